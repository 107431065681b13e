#include "uAppConsts.h"

namespace uAppConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SStoragePath, &SViewsStorageSubdir, &SFormsStorageDir, &SApplicationButton, &SRecentDocuments,
    };
    return Entries;
}

}  // namespace uAppConsts
