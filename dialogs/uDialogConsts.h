#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the editing dialogs.
namespace uDialogConsts {

// Shared button captions.
inline constexpr TKestrelResString SOKButton{"SOKButton", "OK", true};
inline constexpr TKestrelResString SCancelButton{"SCancelButton", "Abbrechen", true};

// The password dialog.
inline constexpr TKestrelResString SPasswordDialogCaption{"SPasswordDialogCaption", "Kennwort - Eingabe",
                                                          true};
inline constexpr TKestrelResString SPasswordDialogPrompt{
    "SPasswordDialogPrompt", "Die Datei ist kennwortgeschützt. Bitte geben Sie das korrekte Kennwort ein.",
    true};

std::span<const TKestrelResString* const> All();

}  // namespace uDialogConsts
