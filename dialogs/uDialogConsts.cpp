#include "uDialogConsts.h"

namespace uDialogConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SOKButton,
        &SCancelButton,
        &SPasswordDialogCaption,
        &SPasswordDialogPrompt,
    };
    return Entries;
}

}  // namespace uDialogConsts
