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

// Spell checking: the options dialog, the check dialog and the editors' context menu.
inline constexpr TKestrelResString SSpellOptionsCaption{"SSpellOptionsCaption", "Rechtschreibung", true};
inline constexpr TKestrelResString SSpellOptionsExplanation{
    "SSpellOptionsExplanation",
    "Legen Sie hier fest, ob und mit welchen Optionen die Rechtschreibprüfung bei Beurteilungstexten und "
    "Zeugnisbemerkungen verwendet werden soll. ",
    true};
inline constexpr TKestrelResString SSpellOptionAktiv{"SSpellOptionAktiv", " Rechtschreibprüfung aktiv  ",
                                                     true};
inline constexpr TKestrelResString SSpellOptionEingabe{"SSpellOptionEingabe",
                                                       " Rechtschreibkorrektur während der Eingabe ", true};
inline constexpr TKestrelResString SSpellOptionGross{"SSpellOptionGross",
                                                     " Wörter in GROSSBUCHSTABEN ignorieren ", true};
inline constexpr TKestrelResString SSpellOptionMischfaelle{"SSpellOptionMischfaelle",
                                                           " Wörter in MiScHfÄlLeN ignorieren ", true};
inline constexpr TKestrelResString SSpellOptionZahl{"SSpellOptionZahl", " Wörter mit Zahlen ignorieren ",
                                                    true};
inline constexpr TKestrelResString SSpellOptionWiederholt{"SSpellOptionWiederholt",
                                                          " Wiederholte Wörter ignorieren ", true};
inline constexpr TKestrelResString SSpellOptionEmail{"SSpellOptionEmail",
                                                     " E-Mails ignorieren (lehrer@schule.de) ", true};
inline constexpr TKestrelResString SSpellOptionURL{"SSpellOptionURL",
                                                   " Web-Adressen ignorieren (www.schule.de) ", true};
inline constexpr TKestrelResString SSpellCheckCaption{"SSpellCheckCaption", "Rechtschreibprüfung", true};
inline constexpr TKestrelResString SSpellNotInDictionary{"SSpellNotInDictionary",
                                                         "Nicht im Wörterbuch:", true};
inline constexpr TKestrelResString SSpellRepeatedWord{"SSpellRepeatedWord", "Wiederholtes Wort:", true};
inline constexpr TKestrelResString SSpellChangeTo{"SSpellChangeTo", "Ändern in:", true};
inline constexpr TKestrelResString SSpellSuggestions{"SSpellSuggestions", "Vorschläge:", true};
inline constexpr TKestrelResString SSpellChange{"SSpellChange", "Ändern", true};
inline constexpr TKestrelResString SSpellIgnore{"SSpellIgnore", "Ignorieren", true};
inline constexpr TKestrelResString SSpellIgnoreAll{"SSpellIgnoreAll", "Alle ignorieren", true};
inline constexpr TKestrelResString SSpellAdd{"SSpellAdd", "Hinzufügen", true};
inline constexpr TKestrelResString SSpellClose{"SSpellClose", "Schließen", true};
inline constexpr TKestrelResString SSpellFinished{"SSpellFinished",
                                                  "Die Rechtschreibprüfung ist abgeschlossen.", true};
inline constexpr TKestrelResString SSpellAddToDictionary{"SSpellAddToDictionary", "Hinzufügen zum Wörterbuch",
                                                         true};
inline constexpr TKestrelResString SSpellNoSuggestions{"SSpellNoSuggestions", "(Keine Vorschläge)", true};
inline constexpr TKestrelResString SSpellDeleteWord{"SSpellDeleteWord", "Wort löschen", true};
inline constexpr TKestrelResString SSpellDictionaryMissing{
    "SSpellDictionaryMissing",
    "Das Wörterbuch für die Rechtschreibprüfung wurde nicht gefunden:\r\n%s\r\n\r\nDie Texte lassen sich "
    "weiter bearbeiten, werden aber nicht geprüft.",
    true};
inline constexpr TKestrelResString SSpellUserDictionaryError{
    "SSpellUserDictionaryError",
    "Das Wort \"%s\" konnte nicht in das Benutzerwörterbuch \"%s\" geschrieben werden. Es gilt nur bis zum "
    "Programmende.",
    true};

std::span<const TKestrelResString* const> All();

}  // namespace uDialogConsts
