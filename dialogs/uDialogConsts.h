/*
 * Holds the on-screen texts of the editing dialogs as compile-time resource strings, each pairing
 * a key equal to the constant's own identifier with its wording. The spell check menu reads them
 * through LoadResString, or through FormatResString where a %s has to be filled. Because the
 * constants are inline, each has one address in the whole program, so pointers to them, such as
 * All() returns, mean the same object everywhere. Some wordings carry markup that a rewording must
 * keep: & before an access key, %s for a value, \r\n for a line break.
 */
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
// What a screen reader calls the password editor and the spell check's view of the text.
inline constexpr TKestrelResString SAccPassword{"SAccPassword", "Kennwort", true};
inline constexpr TKestrelResString SAccSpellContext{"SAccSpellContext", "Textstelle", true};

// The assessment text, certificate comment and batch certificate data dialogs.
inline constexpr TKestrelResString SSaveAndCloseCommand{"SSaveAndCloseCommand", "Speichern und Schließen",
                                                        true};
// The word "Schließen" exists three times, here, as SWizardCloseButton and as SSpellClose. Each
// has its own key, so changing one leaves the other two as they are.
inline constexpr TKestrelResString SCloseCommand{"SCloseCommand", "Schließen", true};
// Same wording as SSpellAdd under a separate key, so the two can be reworded independently.
inline constexpr TKestrelResString SAddCommand{"SAddCommand", "Hinzufügen", true};
// The three dots follow the usual convention for a command that opens a dialog.
// TSpellChecker::Active() drives whether this command is enabled.
inline constexpr TKestrelResString SCheckSpellingCommand{"SCheckSpellingCommand", "Rechtschreibung prüfen...",
                                                         true};
// The question is put so that agreeing keeps the edited text and declining drops it. Code that
// maps the answer depends on this sense, so a rewording must not turn it round.
inline constexpr TKestrelResString SKeepChangesQuestion{
    "SKeepChangesQuestion", "Der Text wurde geändert.\r\nMöchten Sie die Änderungen übernehmen?", true};
inline constexpr TKestrelResString SZeugnisbeurteilungDialogCaption{"SZeugnisbeurteilungDialogCaption",
                                                                    "Zeugnisbeurteilung editieren", true};
inline constexpr TKestrelResString SZeugnisbeurteilungGroup{"SZeugnisbeurteilungGroup",
                                                            "Zeugsnisbeurteilung des Schülers", true};
inline constexpr TKestrelResString SZeugnisbeurteilungCatalogGroup{"SZeugnisbeurteilungCatalogGroup",
                                                                   "Katalog der Zeugnisbeurteilungen", true};
inline constexpr TKestrelResString SSubjectLabel{"SSubjectLabel", "Fach", true};
inline constexpr TKestrelResString SBeurteilungLabel{"SBeurteilungLabel", "Beurteilung", true};
// Singular for the dialog's title, while the two group captions below use the plural.
inline constexpr TKestrelResString SCertificateCommentDialogCaption{"SCertificateCommentDialogCaption",
                                                                    "Zeugnisbemerkung", true};
inline constexpr TKestrelResString SCertificateCommentGroup{"SCertificateCommentGroup",
                                                            "Zeugnisbemerkungen des Schülers", true};
inline constexpr TKestrelResString SCertificateCommentCatalogGroup{"SCertificateCommentCatalogGroup",
                                                                   "Katalog der Zeugnisbemerkungen", true};
inline constexpr TKestrelResString SPositionLabel{"SPositionLabel", "Position", true};
inline constexpr TKestrelResString SAttributeLabel{"SAttributeLabel", "Merkmal", true};
inline constexpr TKestrelResString STextLabel{"STextLabel", "Text", true};
// The escaped quotes are part of the caption and appear on screen.
inline constexpr TKestrelResString SBatchDialogCaption{"SBatchDialogCaption",
                                                       "Sammelzuweisung \"Zeugnisdaten\"", true};
// The & makes the letter after it the access key. The four wizard captions use Z, W, F and S,
// which are all different; a new wording has to keep them distinct, or one key would stand for two
// buttons.
inline constexpr TKestrelResString SWizardBackButton{"SWizardBackButton", "&Zurück", true};
inline constexpr TKestrelResString SWizardNextButton{"SWizardNextButton", "&Weiter", true};
inline constexpr TKestrelResString SWizardFinishButton{"SWizardFinishButton", "&Fertigstellen", true};
inline constexpr TKestrelResString SWizardCloseButton{"SWizardCloseButton", "&Schließen", true};
inline constexpr TKestrelResString SSelectStudentsTitle{"SSelectStudentsTitle", "Schüler auswählen", true};
// Quotes the caption of SWizardNextButton without its &. If that button is renamed, this sentence
// has to follow, or it would point to a button the user cannot find.
inline constexpr TKestrelResString SSelectStudentsDescription{
    "SSelectStudentsDescription",
    "Wählen Sie die Schüler aus und klicken Sie auf \"Weiter\", um fortzufahren.", true};
inline constexpr TKestrelResString SSelectDataTitle{"SSelectDataTitle", "Daten auswählen", true};
// Names the button of SWizardFinishButton, where the student page names "Weiter": here the
// assignment is carried out instead of moving on. The compiler joins the two literals into one
// sentence, so the blank at the end of the first is needed to keep "auf" and "Fertigstellen"
// apart.
inline constexpr TKestrelResString SSelectDataDescription{
    "SSelectDataDescription",
    "Wählen Sie die Felder aus und tragen Sie die Werte für die Sammelzuweisung ein. Klicken Sie auf "
    "Fertigstellen, um die Sammelzuweisung auszuführen.",
    true};
inline constexpr TKestrelResString SSelectAllStudents{"SSelectAllStudents", "Alle auswählen", true};
inline constexpr TKestrelResString SAbschlussdatenGroup{"SAbschlussdatenGroup", "Abschlussdaten", true};
inline constexpr TKestrelResString SVersetzungsdatenGroup{"SVersetzungsdatenGroup",
                                                          "Versetzungs- und Zeugnisdaten", true};
// The captions for the first and the second Abschluss run in parallel: name, Art, Datum and Note,
// told apart only by the digit at the end. A change to one set normally needs the same change in
// the other.
inline constexpr TKestrelResString SAbschluss1Caption{"SAbschluss1Caption", "Abschluss 1", true};
inline constexpr TKestrelResString SAbschluss1ArtCaption{"SAbschluss1ArtCaption", "Abschlussart 1", true};
inline constexpr TKestrelResString SAbschluss1DatumCaption{"SAbschluss1DatumCaption", "Abschlussdatum 1",
                                                           true};
inline constexpr TKestrelResString SAbschluss1NoteCaption{"SAbschluss1NoteCaption", "Abschlussnote 1", true};
inline constexpr TKestrelResString SAbschluss2Caption{"SAbschluss2Caption", "Abschluss 2", true};
inline constexpr TKestrelResString SAbschluss2ArtCaption{"SAbschluss2ArtCaption", "Abschlussart 2", true};
inline constexpr TKestrelResString SAbschluss2DatumCaption{"SAbschluss2DatumCaption", "Abschlussdatum 2",
                                                           true};
inline constexpr TKestrelResString SAbschluss2NoteCaption{"SAbschluss2NoteCaption", "Abschlussnote 2", true};
// The field's caption, with a capital letter. The value "versetzt" is a text of its own,
// SVersetztChoice, so the two must not be swapped.
inline constexpr TKestrelResString SVersetztCaption{"SVersetztCaption", "Versetzt", true};
inline constexpr TKestrelResString SVersetzungsartCaption{"SVersetzungsartCaption", "Versetzungsart", true};
inline constexpr TKestrelResString SZeugniskonferenzCaption{"SZeugniskonferenzCaption", "Zeugniskonferenz",
                                                            true};
inline constexpr TKestrelResString SZeugnisdatumCaption{"SZeugnisdatumCaption", "Zeugnisdatum", true};
inline constexpr TKestrelResString SLeistungsanforderungCaption{"SLeistungsanforderungCaption",
                                                                "Leistungsanforderung", true};
// The four choices form two pairs, versetzt or nicht versetzt and erreicht or nicht erreicht. They
// are written in lower case as values, unlike the field captions above.
inline constexpr TKestrelResString SVersetztChoice{"SVersetztChoice", "versetzt", true};
inline constexpr TKestrelResString SNichtVersetztChoice{"SNichtVersetztChoice", "nicht versetzt", true};
inline constexpr TKestrelResString SErreichtChoice{"SErreichtChoice", "erreicht", true};
inline constexpr TKestrelResString SNichtErreichtChoice{"SNichtErreichtChoice", "nicht erreicht", true};
// One sentence built from two literals; the blank after "werden" separates it from "können." once
// they are joined.
inline constexpr TKestrelResString SBatchNoRightsMessage{
    "SBatchNoRightsMessage",
    "Sie besitzen nicht die erforderlichen Rechte auf die Daten, die per Sammelzuweisung gesetzt werden "
    "können.",
    true};
// Reports success and asks in the same message, so it fits only after the assignment has gone
// through. Agreeing means another round.
inline constexpr TKestrelResString SBatchFinishedQuestion{
    "SBatchFinishedQuestion",
    "Die Sammelzuweisung wurde erfolgreich beendet.\r\nMöchten Sie weitere Sammelzuweisungen durchführen?",
    true};
inline constexpr TKestrelResString SConfirmCaption{"SConfirmCaption", "Bestätigen", true};
// Spell checking: the options dialog, the check dialog and the editors' context menu.
inline constexpr TKestrelResString SSpellOptionsCaption{"SSpellOptionsCaption", "Rechtschreibung", true};
// The blank at the end belongs to the text, so a comparison with the displayed wording has to
// include it.
inline constexpr TKestrelResString SSpellOptionsExplanation{
    "SSpellOptionsExplanation",
    "Legen Sie hier fest, ob und mit welchen Optionen die Rechtschreibprüfung bei Beurteilungstexten und "
    "Zeugnisbemerkungen verwendet werden soll. ",
    true};
// The blanks around this and the following option captions are part of the strings. Here there is
// one in front and two behind, so code that compares or measures captions must not expect trimmed
// text.
inline constexpr TKestrelResString SSpellOptionAktiv{"SSpellOptionAktiv", " Rechtschreibprüfung aktiv  ",
                                                     true};
// The wording for what TSpellCheckSettings holds as CheckWhileTyping. It concerns underlining
// during input, while the caption above concerns the check as a whole.
inline constexpr TKestrelResString SSpellOptionEingabe{"SSpellOptionEingabe",
                                                       " Rechtschreibkorrektur während der Eingabe ", true};
inline constexpr TKestrelResString SSpellOptionGross{"SSpellOptionGross",
                                                     " Wörter in GROSSBUCHSTABEN ignorieren ", true};
// The odd capitals are deliberate: the word is itself an example of the mixed case that the rule
// passes over. Normalising its spelling would take away the explanation.
inline constexpr TKestrelResString SSpellOptionMischfaelle{"SSpellOptionMischfaelle",
                                                           " Wörter in MiScHfÄlLeN ignorieren ", true};
inline constexpr TKestrelResString SSpellOptionZahl{"SSpellOptionZahl", " Wörter mit Zahlen ignorieren ",
                                                    true};
// The one ignore rule that TSpellCheckRules leaves off by default, so a doubled word such as "der
// der" is flagged until this is switched on.
inline constexpr TKestrelResString SSpellOptionWiederholt{"SSpellOptionWiederholt",
                                                          " Wiederholte Wörter ignorieren ", true};
inline constexpr TKestrelResString SSpellOptionEmail{"SSpellOptionEmail",
                                                     " E-Mails ignorieren (lehrer@schule.de) ", true};
inline constexpr TKestrelResString SSpellOptionURL{"SSpellOptionURL",
                                                   " Web-Adressen ignorieren (www.schule.de) ", true};
inline constexpr TKestrelResString SSpellCheckCaption{"SSpellCheckCaption", "Rechtschreibprüfung", true};
// This label and SSpellRepeatedWord name the two kinds of find: a word the dictionary rejects, and
// a word that repeats the one before it.
inline constexpr TKestrelResString SSpellNotInDictionary{"SSpellNotInDictionary",
                                                         "Nicht im Wörterbuch:", true};
inline constexpr TKestrelResString SSpellRepeatedWord{"SSpellRepeatedWord", "Wiederholtes Wort:", true};
inline constexpr TKestrelResString SSpellChangeTo{"SSpellChangeTo", "Ändern in:", true};
inline constexpr TKestrelResString SSpellSuggestions{"SSpellSuggestions", "Vorschläge:", true};
inline constexpr TKestrelResString SSpellChange{"SSpellChange", "Ändern", true};
// The caption has two scopes. In the editors' context menu it calls TSpellDictionary::Ignore,
// which holds for the word everywhere until the program ends; in the check dialog's walk
// "Ignorieren" passes over one place, and SSpellIgnoreAll is the wide form.
inline constexpr TKestrelResString SSpellIgnore{"SSpellIgnore", "Ignorieren", true};
inline constexpr TKestrelResString SSpellIgnoreAll{"SSpellIgnoreAll", "Alle ignorieren", true};
inline constexpr TKestrelResString SSpellAdd{"SSpellAdd", "Hinzufügen", true};
inline constexpr TKestrelResString SSpellClose{"SSpellClose", "Schließen", true};
inline constexpr TKestrelResString SSpellFinished{"SSpellFinished",
                                                  "Die Rechtschreibprüfung ist abgeschlossen.", true};
// The longer form for the context menu, where no dialog around it explains what the word is added
// to.
inline constexpr TKestrelResString SSpellAddToDictionary{"SSpellAddToDictionary", "Hinzufügen zum Wörterbuch",
                                                         true};
// Shown as a disabled menu entry when the suggestion list is empty. The brackets set it apart from
// a real suggestion.
inline constexpr TKestrelResString SSpellNoSuggestions{"SSpellNoSuggestions", "(Keine Vorschläge)", true};
// Offered in the context menu for a repeated word, where it removes the second occurrence by
// replacing it with an empty text.
inline constexpr TKestrelResString SSpellDeleteWord{"SSpellDeleteWord", "Wort löschen", true};
// The %s stands on a line of its own, which leaves room for a long path, and the double \r\n puts
// a blank line before the reassurance that editing still works.
inline constexpr TKestrelResString SSpellDictionaryMissing{
    "SSpellDictionaryMissing",
    "Das Wörterbuch für die Rechtschreibprüfung wurde nicht gefunden:\r\n%s\r\n\r\nDie Texte lassen sich "
    "weiter bearbeiten, werden aber nicht geprüft.",
    true};
// The first %s takes the word and the second the user dictionary's file name, in the order
// TSpellContextMenu::AddWord passes them. The last sentence holds because TSpellDictionary::Add
// accepts the word before it tries to write the file.
inline constexpr TKestrelResString SSpellUserDictionaryError{
    "SSpellUserDictionaryError",
    "Das Wort \"%s\" konnte nicht in das Benutzerwörterbuch \"%s\" geschrieben werden. Es gilt nur bis zum "
    "Programmende.",
    true};

// The span owns nothing and leads to constants through constant pointers, so callers can read the
// texts but change neither the list nor its entries.
std::span<const TKestrelResString* const> All();

}  // namespace uDialogConsts
