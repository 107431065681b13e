// A second process for tests that need one. Commands:
//   hold FILE OPENMODE ACCESSMODE  - opens FILE, prints "ready" and keeps it open until stdin closes
//   open FILE OPENMODE ACCESSMODE  - tries to open FILE, prints "ok" or "error CODE MESSAGE"
// Modes are named as in code: fomOpenRead, famShareDenyWrite, ...
#include "KestrelFileStreams.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

template <class TMode, size_t N>
std::optional<TMode> ModeByName(const char* Name, const char* const (&Names)[N]) {
    for (size_t I = 0; I < N; ++I) {
        if (std::strcmp(Name, Names[I]) == 0) {
            return static_cast<TMode>(I);
        }
    }
    return std::nullopt;
}

constexpr const char* OpenModeNames[] = {"fomCreate", "fomOpenRead", "fomOpenWrite", "fomOpenReadWrite",
                                         "fomOpenReadWriteOrCreate"};
constexpr const char* AccessModeNames[] = {"famShareExclusive", "famShareDenyWrite", "famShareDenyRead",
                                           "famShareDenyNone"};

void Say(const QString& Line) {
    std::fputs(Line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WaitForStdinToClose() {
    char Buffer[256];
    while (std::fread(Buffer, 1, sizeof Buffer, stdin) > 0) {
    }
}

int Run(const char* Command, const QString& FileName, TKestrelFileOpenMode OpenMode,
        TKestrelFileAccessMode AccessMode) {
    try {
        TKestrelFileStream Stream(FileName, OpenMode, AccessMode);
        if (std::strcmp(Command, "hold") == 0) {
            Say(QStringLiteral("ready"));
            WaitForStdinToClose();
        } else {
            Say(QStringLiteral("ok"));
        }
        return 0;
    } catch (const EKestrelFileHandleError& E) {
        Say(QStringLiteral("error %1 %2").arg(E.ErrorCode()).arg(E.Message()));
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "hold") != 0 && std::strcmp(argv[1], "open") != 0)) {
        std::puts("usage: hold|open FILE OPENMODE ACCESSMODE");
        return 2;
    }
    const auto OpenMode = ModeByName<TKestrelFileOpenMode>(argv[3], OpenModeNames);
    const auto AccessMode = ModeByName<TKestrelFileAccessMode>(argv[4], AccessModeNames);
    if (!OpenMode || !AccessMode) {
        std::puts("unknown mode");
        return 2;
    }
    return Run(argv[1], QString::fromLocal8Bit(argv[2]), *OpenMode, *AccessMode);
}
