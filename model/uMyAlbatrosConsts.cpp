#include "uMyAlbatrosConsts.h"

namespace uMyAlbatrosConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SUnsupportedFileKind,
        &SPassPhraseMissing,
        &SWrongPassPhrase,
        &SPasswordIncorrect,
        &SMissingGradesHeading,
        &SMissingNoten1To5,
        &SMissingEndnote1,
        &SMissingEndnote2,
        &SNoGradesMissing,
    };
    return Entries;
}

}  // namespace uMyAlbatrosConsts
