/*
 * Holds the message and label texts as compile-time constants, each made of a name equal to its
 * identifier, the text and a flag. As inline variables they have one address in the whole program,
 * so the pointers from All() refer to the same objects that callers name directly. Texts with %s
 * or %d are templates: the number, order and kind of the placeholders are an agreement with the
 * code that fills them, and a new wording has to keep them. Renaming a constant means changing its
 * string as well.
 */
#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the teacher data model.
namespace uMyAlbatrosConsts {

// The flag is true here and in the other German texts; SSourceItemNotFound, which is English, has
// false.
inline constexpr TKestrelResString SUnsupportedFileKind{"SUnsupportedFileKind",
                                                        "Der Dateityp \"%s\" wird nicht unterstützt.", true};

// Thrown by EncryptedXmlPassPhrase() when neither the environment variable nor a setting has a
// value. The name in parentheses is the one that function looks up, so the two have to match. The
// text is loaded without arguments and so takes no placeholder.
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
// The spaces line up the three counts: 12 characters plus 9 spaces here, 11 plus 10 and 20 plus 1
// below, so each number starts at the 22nd character in a fixed-width font. A changed label needs
// its spaces recounted.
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
// SImportAmbiguousSubject quotes this caption when it says that the column "Kurs" is missing; a
// new wording has to go into both.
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
inline constexpr TKestrelResString SExportTempFolderName{
    "SExportTempFolderName",
    "Der Name des Ordners für temporäre Dateien \"%s\" enthält Zeichen, die dieses Windows dort nicht "
    "verarbeiten kann. Bitte TEMP auf einen anderen Ordner setzen.",
    true};

// Grade means and suggestions.
inline constexpr TKestrelResString SGradeMeanHeading{"SGradeMeanHeading", "Schnitt aus den Noten 1-5:", true};
// Value and weight are %s too, so they have to arrive as formatted text. Filled with A, 2, 2,0 and
// 1 it reads "A: 2 (Wert 2,0, Gewicht 1)".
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
// The grade's value is %d here but %s in SCheckGradeNotForClass, so the arguments of one do not
// fit the other.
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
// XML 1.0 cannot hold most control characters, not even escaped. "U+" is part of the text, so only
// the hex digits are passed: 0001 gives "(U+0001)".
inline constexpr TKestrelResString SCheckXmlCharacter{
    "SCheckXmlCharacter", "%s: %s enthält ein Zeichen, das XML nicht aufnehmen kann (U+%s).", true};
inline constexpr TKestrelResString SCheckNoFindings{"SCheckNoFindings", "Keine Probleme gefunden.", true};

// Changes between two states of a file.
inline constexpr TKestrelResString SDiffStudentLine{"SDiffStudentLine", "%s · %s: %s → %s", true};
// Takes one placeholder more than SDiffStudentLine: three parts before the colon, then the values
// on either side of the arrow. Filled with A, B, C, (leer) and 2 it reads "A · B · C: (leer) → 2".
inline constexpr TKestrelResString SDiffCourseLine{"SDiffCourseLine", "%s · %s · %s: %s → %s", true};
// Makes an empty value visible, which would otherwise leave a gap in a line; SDiffAbsent instead
// says that something is not there at all.
inline constexpr TKestrelResString SDiffEmpty{"SDiffEmpty", "(leer)", true};
inline constexpr TKestrelResString SDiffPresent{"SDiffPresent", "vorhanden", true};
inline constexpr TKestrelResString SDiffAbsent{"SDiffAbsent", "fehlt", true};
inline constexpr TKestrelResString SDiffStudent{"SDiffStudent", "Schüler", true};
inline constexpr TKestrelResString SDiffCourse{"SDiffCourse", "Kurs", true};
inline constexpr TKestrelResString SDiffComment{"SDiffComment", "Zeugnisbemerkung", true};
inline constexpr TKestrelResString SDiffWithoutStudent{"SDiffWithoutStudent", "(ohne Schüler)", true};
inline constexpr TKestrelResString SDiffNoChanges{"SDiffNoChanges", "Keine Änderungen.", true};

// The span views a static array in the .cpp, so it stays valid and must not be freed. A text gets
// into it by its own line there; declaring a constant here does not add it.
std::span<const TKestrelResString* const> All();

// Importing grades and texts from a spreadsheet.
inline constexpr TKestrelResString SImportReadError{"SImportReadError", "Die Tabelle \"%s\" kann nicht gelesen werden: %s", true};
// The two extensions here and the patterns in SImportFilter belong together: a further file kind
// has to be added to both.
inline constexpr TKestrelResString SImportFileKind{"SImportFileKind", "Nur Excel-Dateien (.xlsx) und CSV-Dateien (.csv) lassen sich importieren.", true};
// Worded to follow the colon of SImportReadError, where "Sie" refers back to "Die Tabelle". With
// "noten.csv" and SImportTooLarge the whole reads: Die Tabelle "noten.csv" kann nicht gelesen
// werden: Sie ist zu groß für einen Import. A reworded reason has to keep that reference.
inline constexpr TKestrelResString SImportNoWorkbook{"SImportNoWorkbook", "Sie ist keine Excel-Arbeitsmappe (.xlsx) oder ist beschädigt.", true};
inline constexpr TKestrelResString SImportPartMissing{"SImportPartMissing", "Der Teil \"%s\" der Arbeitsmappe fehlt.", true};
inline constexpr TKestrelResString SImportPartDamaged{"SImportPartDamaged", "Der Teil \"%s\" der Arbeitsmappe ist beschädigt: %s", true};
inline constexpr TKestrelResString SImportTooLarge{"SImportTooLarge", "Sie ist zu groß für einen Import.", true};
inline constexpr TKestrelResString SImportNoSheets{"SImportNoSheets", "Sie enthält kein Tabellenblatt.", true};
inline constexpr TKestrelResString SImportSheetMissing{"SImportSheetMissing", "Das Tabellenblatt \"%s\" gibt es darin nicht.", true};
inline constexpr TKestrelResString SImportUnclosedQuote{"SImportUnclosedQuote", "Ein Feld in Anführungszeichen endet nicht (ab Zeile %s).", true};
// Has the form Qt's file dialogs expect: a label, then the patterns in parentheses, separated by
// spaces. Only the word in front may be reworded freely.
inline constexpr TKestrelResString SImportFilter{"SImportFilter", "Tabellen (*.xlsx *.csv)", true};
inline constexpr TKestrelResString SImportNoHeader{"SImportNoHeader", "Es gibt darin keine Zeile mit Spaltenüberschriften.", true};
inline constexpr TKestrelResString SImportNoStudentColumn{"SImportNoStudentColumn", "Keine Spalte ist dem Schüler zugeordnet (Nachname mit Vorname, Geburtsdatum, Personalnummer oder ID).", true};
inline constexpr TKestrelResString SImportNoSubjectColumn{"SImportNoSubjectColumn", "Keine Spalte ist dem Fach zugeordnet.", true};
inline constexpr TKestrelResString SImportNoFieldColumn{"SImportNoFieldColumn", "Keine Spalte ist einer Note oder einem Text zugeordnet.", true};
inline constexpr TKestrelResString SImportUnknownStudent{"SImportUnknownStudent", "Kein Schüler der Datei passt zu dieser Zeile.", true};
inline constexpr TKestrelResString SImportAmbiguousStudent{"SImportAmbiguousStudent", "Mehrere Schüler der Datei passen zu dieser Zeile.", true};
inline constexpr TKestrelResString SImportUnknownSubject{"SImportUnknownSubject", "Der Schüler hat keinen Kurs im Fach \"%s\".", true};
inline constexpr TKestrelResString SImportAmbiguousSubject{"SImportAmbiguousSubject", "Der Schüler hat mehrere Kurse im Fach \"%s\"; die Spalte \"Kurs\" fehlt.", true};
inline constexpr TKestrelResString SImportNoSubject{"SImportNoSubject", "In dieser Zeile steht kein Fach.", true};
inline constexpr TKestrelResString SImportNotEditable{"SImportNotEditable", "Die Spalte \"%s\" darf laut Datei nicht bearbeitet werden.", true};
// Speaks of one class, so the catalog may still hold the token; SImportTokenUnknown rules it out
// for the catalog as a whole.
inline constexpr TKestrelResString SImportTokenRefused{"SImportTokenRefused", "\"%s\" ist für die Klasse \"%s\" (%s) keine zulässige Note.", true};
inline constexpr TKestrelResString SImportTokenUnknown{"SImportTokenUnknown", "\"%s\" ist keine zulässige Note des Katalogs.", true};
inline constexpr TKestrelResString SImportTokenAmbiguous{"SImportTokenAmbiguous", "\"%s\" passt zu mehreren Noten des Katalogs.", true};
inline constexpr TKestrelResString SImportTextTooLong{"SImportTextTooLong", "Der Text ist länger als %s Zeichen.", true};
// The quoted value is the one the earlier row set, not the one in the row the message is about.
inline constexpr TKestrelResString SImportDuplicate{"SImportDuplicate", "Eine frühere Zeile setzt dasselbe Feld schon auf \"%s\".", true};
inline constexpr TKestrelResString SImportStatusChange{"SImportStatusChange", "neu", true};
inline constexpr TKestrelResString SImportStatusConflict{"SImportStatusConflict", "Konflikt", true};
inline constexpr TKestrelResString SImportStatusRefused{"SImportStatusRefused", "abgelehnt", true};
inline constexpr TKestrelResString SImportTargetIgnore{"SImportTargetIgnore", "(nicht importieren)", true};
inline constexpr TKestrelResString SImportTargetId{"SImportTargetId", "Schüler-ID", true};
inline constexpr TKestrelResString SImportTargetPersonalnr{"SImportTargetPersonalnr", "Personalnummer", true};
// Three counts passed as text, in the order of the status words above: "neu", "Konflikt",
// "abgelehnt". With 3, 2 and 0 it reads "3 Änderungen, 2 Konflikte, 0 abgelehnt."
inline constexpr TKestrelResString SImportSummary{"SImportSummary", "%s Änderungen, %s Konflikte, %s abgelehnt.", true};
inline constexpr TKestrelResString SImportNoChanges{"SImportNoChanges", "Die Tabelle ändert nichts an der Datei.", true};
// A mapping can fail on either side: here its target is unknown, in the next text its column is
// not in the table.
inline constexpr TKestrelResString SImportMappingTarget{"SImportMappingTarget", "Die Zuordnung \"%s\" nennt kein bekanntes Ziel.", true};
inline constexpr TKestrelResString SImportMappingColumn{"SImportMappingColumn", "Die Tabelle hat keine Spalte \"%s\".", true};

}  // namespace uMyAlbatrosConsts
