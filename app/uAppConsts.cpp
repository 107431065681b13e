#include "uAppConsts.h"

namespace uAppConsts {

std::span<const TKestrelResString* const> All() {
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SStoragePath,
        &SViewsStorageSubdir,
        &SFormsStorageDir,
        &SApplicationButton,
        &SRecentDocuments,
        // Course grids
        &SColCourse,
        &SColSubject,
        &SColPosition,
        &SColFaktor,
        &SColLastname,
        &SColFirstname,
        &SColBirthday,
        &SColClass,
        &SColGradeType,
        &SMahnung,
        &SNachmahnung,
        &SNachpruefung,
    };
    // clang-format on
    return Entries;
}

}  // namespace uAppConsts
