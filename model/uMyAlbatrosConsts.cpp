#include "uMyAlbatrosConsts.h"

namespace uMyAlbatrosConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SUnsupportedFileKind,
        &SPassPhraseMissing,
        &SWrongPassPhrase,
        &SPasswordIncorrect,
    };
    return Entries;
}

}  // namespace uMyAlbatrosConsts
