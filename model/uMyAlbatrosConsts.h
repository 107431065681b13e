#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the teacher data model.
namespace uMyAlbatrosConsts {

inline constexpr TKestrelResString SUnsupportedFileKind{"SUnsupportedFileKind",
                                                        "Der Dateityp \"%s\" wird nicht unterstützt.", true};

inline constexpr TKestrelResString SPassPhraseMissing{
    "SPassPhraseMissing",
    "Für verschlüsselte Dateien ist kein Schlüssel (EncryptedXmlPassPhrase) eingerichtet.", true};
inline constexpr TKestrelResString SWrongPassPhrase{
    "SWrongPassPhrase",
    "Die Datei \"%s\" konnte nicht entschlüsselt werden: Der Schlüssel passt nicht zur Datei oder die Datei "
    "ist beschädigt.",
    true};
inline constexpr TKestrelResString SPasswordIncorrect{
    "SPasswordIncorrect", "Das angegebene Passwort ist nicht korrekt. Datei wird geschlossen.", true};

// The summary of missing grades.
inline constexpr TKestrelResString SMissingGradesHeading{"SMissingGradesHeading",
                                                         "Folgende Noten sind noch einzugeben:", true};
inline constexpr TKestrelResString SMissingNoten1To5{"SMissingNoten1To5", "  Noten 1-5:         %d", true};
inline constexpr TKestrelResString SMissingEndnote1{"SMissingEndnote1", "  Endnoten:          %d", true};
inline constexpr TKestrelResString SMissingEndnote2{"SMissingEndnote2", "  Endnoten (Gesamt): %d", true};
inline constexpr TKestrelResString SNoGradesMissing{"SNoGradesMissing", "Keine Noten einzugeben", true};

// Grid data sources
inline constexpr TKestrelResString SSourceItemNotFound{"SSourceItemNotFound", "%d not found", false};
// Exported lists.
inline constexpr TKestrelResString SExportStudentTitle{"SExportStudentTitle",
                                                       "Lehrkraft: %s   Zeitraum: %s   Schüler: %s", true};
inline constexpr TKestrelResString SExportSubjectTitle{"SExportSubjectTitle",
                                                       "Lehrkraft: %s   Zeitraum: %s   Fach: %s", true};
inline constexpr TKestrelResString SExportCaptionKurs{"SExportCaptionKurs", "Kurs", true};
inline constexpr TKestrelResString SExportCaptionFach{"SExportCaptionFach", "Fach", true};
inline constexpr TKestrelResString SExportCaptionNachname{"SExportCaptionNachname", "Nachname", true};
inline constexpr TKestrelResString SExportCaptionVorname{"SExportCaptionVorname", "Vorname", true};
inline constexpr TKestrelResString SExportCaptionGeburtsdatum{"SExportCaptionGeburtsdatum", "Geburtsdatum",
                                                              true};
inline constexpr TKestrelResString SExportCaptionKlasse{"SExportCaptionKlasse", "Klasse", true};
inline constexpr TKestrelResString SExportCaptionPosition{"SExportCaptionPosition", "Position", true};
inline constexpr TKestrelResString SExportCaptionFaktor{"SExportCaptionFaktor", "Faktor", true};
inline constexpr TKestrelResString SExportCaptionBeurteilungsart{"SExportCaptionBeurteilungsart",
                                                                 "Beurteilungsart", true};
inline constexpr TKestrelResString SExportMahnung{"SExportMahnung", "Mahnung", true};
inline constexpr TKestrelResString SExportNachmahnung{"SExportNachmahnung", "Nachmahnung", true};
inline constexpr TKestrelResString SExportNachpruefung{"SExportNachpruefung", "Nachprüfung", true};
inline constexpr TKestrelResString SExportSheetName{"SExportSheetName", "Tabelle", true};
inline constexpr TKestrelResString SExportPageTitle{"SExportPageTitle", "MyAlbatros - Export", true};
inline constexpr TKestrelResString SExportWriteError{
    "SExportWriteError", "Die Datei \"%s\" konnte nicht geschrieben werden: %s", true};

// Grade means and suggestions.
inline constexpr TKestrelResString SGradeMeanHeading{"SGradeMeanHeading", "Schnitt aus den Noten 1-5:", true};
inline constexpr TKestrelResString SGradeMeanTerm{"SGradeMeanTerm", "%s: %s (Wert %s, Gewicht %s)", true};
inline constexpr TKestrelResString SGradeMeanResult{"SGradeMeanResult", "Schnitt: %s", true};
inline constexpr TKestrelResString SGradeMeanSuggestion{"SGradeMeanSuggestion", "Vorschlag: %s", true};
inline constexpr TKestrelResString SGradeMeanNone{"SGradeMeanNone", "Noch keine Noten mit Zahlenwert", true};

// Consistency checks of a file.
inline constexpr TKestrelResString SCheckCourse{"SCheckCourse", "Kurs %d (%s)", true};
inline constexpr TKestrelResString SCheckStudent{"SCheckStudent", "Schüler %d (%s %s)", true};
inline constexpr TKestrelResString SCheckDuplicateId{"SCheckDuplicateId",
                                                     "Die Objekt-ID %s ist mehrfach vergeben.", true};
inline constexpr TKestrelResString SCheckDuplicateCourseNumber{
    "SCheckDuplicateCourseNumber", "Die Kursnummer %d ist mehrfach vergeben.", true};
inline constexpr TKestrelResString SCheckGradeNotInCatalog{
    "SCheckGradeNotInCatalog", "%s: Die Note %s = %d ist nicht im Notenkatalog.", true};
inline constexpr TKestrelResString SCheckTokenNotInCatalog{
    "SCheckTokenNotInCatalog", "%s: %s \"%s\" ist nicht im Katalog \"%s\".", true};
inline constexpr TKestrelResString SCheckStudentNotListed{
    "SCheckStudentNotListed", "%s: Der Schüler ist nicht in der Schülerliste.", true};
inline constexpr TKestrelResString SCheckTrailingBytes{
    "SCheckTrailingBytes", "Nach dem Ende der Daten folgen %d weitere Bytes; sie werden nicht gelesen.",
    true};
inline constexpr TKestrelResString SCheckMissingGrade{"SCheckMissingGrade", "%s: Die Note \"%s\" fehlt.",
                                                      true};
inline constexpr TKestrelResString SCheckGradeNotForClass{
    "SCheckGradeNotForClass", "%s: Die Note %s = %s passt nicht zur Beurteilungsart \"%s\" der Klasse.",
    true};
inline constexpr TKestrelResString SCheckXmlCharacter{
    "SCheckXmlCharacter", "%s: %s enthält ein Zeichen, das XML nicht aufnehmen kann (U+%s).", true};
inline constexpr TKestrelResString SCheckNoFindings{"SCheckNoFindings", "Keine Probleme gefunden.", true};

// Changes between two states of a file.
inline constexpr TKestrelResString SDiffStudentLine{"SDiffStudentLine", "%s · %s: %s → %s", true};
inline constexpr TKestrelResString SDiffCourseLine{"SDiffCourseLine", "%s · %s · %s: %s → %s", true};
inline constexpr TKestrelResString SDiffEmpty{"SDiffEmpty", "(leer)", true};
inline constexpr TKestrelResString SDiffPresent{"SDiffPresent", "vorhanden", true};
inline constexpr TKestrelResString SDiffAbsent{"SDiffAbsent", "fehlt", true};
inline constexpr TKestrelResString SDiffStudent{"SDiffStudent", "Schüler", true};
inline constexpr TKestrelResString SDiffCourse{"SDiffCourse", "Kurs", true};
inline constexpr TKestrelResString SDiffComment{"SDiffComment", "Zeugnisbemerkung", true};
inline constexpr TKestrelResString SDiffWithoutStudent{"SDiffWithoutStudent", "(ohne Schüler)", true};
inline constexpr TKestrelResString SDiffNoChanges{"SDiffNoChanges", "Keine Änderungen.", true};

std::span<const TKestrelResString* const> All();

}  // namespace uMyAlbatrosConsts
