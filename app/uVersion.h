#pragma once

// The program's version, as the build sets it; the build number is always 0.
struct TProgramVersion {
    int Major;
    int Minor;
    int Release;
    int Build;
};

inline constexpr TProgramVersion ProgramVersion{MYALBATROS_VERSION_MAJOR, MYALBATROS_VERSION_MINOR,
                                                MYALBATROS_VERSION_PATCH, 0};
