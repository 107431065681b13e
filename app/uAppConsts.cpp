#include "uAppConsts.h"

namespace uAppConsts {

std::span<const TKestrelResString* const> All() {
    // One entry per line keeps merges of new texts simple.
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SStoragePath,
        &SViewsStorageSubdir,
        &SFormsStorageDir,
        &SApplicationButton,
        &SRecentDocuments,
        // The export of a grid.
        &SExportDialogTitle,
        &SExportDialogFilter,
    };
    // clang-format on
    return Entries;
}

}  // namespace uAppConsts
