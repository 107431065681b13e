/*
 * Collects pointers to text constants from the header in one static array, so that code can walk
 * them without knowing their names.
 */
#include "uDialogConsts.h"

namespace uDialogConsts {

std::span<const TKestrelResString* const> All() {
    // Static, because the returned span only refers to the array and must outlive the call. A new
    // constant does not appear here by itself; it needs its own entry.
    static const TKestrelResString* const Entries[] = {
        &SOKButton,
        &SCancelButton,
        &SPasswordDialogCaption,
        &SPasswordDialogPrompt,
        // Spell checking
        &SSpellOptionsCaption,
        &SSpellOptionsExplanation,
        &SSpellOptionAktiv,
        &SSpellOptionEingabe,
        &SSpellOptionGross,
        &SSpellOptionMischfaelle,
        &SSpellOptionZahl,
        &SSpellOptionWiederholt,
        &SSpellOptionEmail,
        &SSpellOptionURL,
        &SSpellCheckCaption,
        &SSpellNotInDictionary,
        &SSpellRepeatedWord,
        &SSpellChangeTo,
        &SSpellSuggestions,
        &SSpellChange,
        &SSpellIgnore,
        &SSpellIgnoreAll,
        &SSpellAdd,
        &SSpellClose,
        &SSpellFinished,
        &SSpellAddToDictionary,
        &SSpellNoSuggestions,
        &SSpellDeleteWord,
        &SSpellDictionaryMissing,
        &SSpellUserDictionaryError,
    };
    return Entries;
}

}  // namespace uDialogConsts
