/*
 * Holds the German texts of the program's shell as constants, together with its storage folders,
 * file filters and default extensions. Each constant carries its own name as key, the text and a
 * flag. Callers pass one to LoadResString, or to FormatResString with values for its placeholders,
 * in the order in which these stand in the text; a rewording must therefore keep their number,
 * kind and order. Being inline constexpr, the constants can be included by many source files
 * without clashing. All() gives access to those entered in its table.
 */
#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the program's shell.
namespace uAppConsts {

// Where the program keeps its preferences, and the folders of the views' layouts below it.
inline constexpr TKestrelResString SStoragePath{"SStoragePath", "Norvane\\Albatros 7 - MyAlbatros", false};
// Part of a storage path and not a caption, though SViewsBar shows the same word. Respelling it
// would point to another folder, and layouts kept under the old one would no longer be found.
inline constexpr TKestrelResString SViewsStorageSubdir{"SViewsStorageSubdir", "Ansichten", false};
// Like the folder above, a stored name that has to stay as it is. It needs no backslash of its
// own, since GetStoragePath puts them between the parts.
inline constexpr TKestrelResString SFormsStorageDir{"SFormsStorageDir", "Forms", false};

// The ribbon's application button and its menu.
inline constexpr TKestrelResString SApplicationButton{"SApplicationButton", "Datei", true};
inline constexpr TKestrelResString SRecentDocuments{"SRecentDocuments", "Zuletzt geöffnete Dokumente", true};

// The main window, its commands and messages, the splash window, the version dialog and the welcome view.
// clang-format off
inline constexpr TKestrelResString SMainCaption{"SMainCaption", "MyAlbatros 7", false};
// main also makes this the application name of Qt, so a change reaches beyond the display: folders
// that Qt derives from the application name would move as well.
inline constexpr TKestrelResString SApplicationTitle{"SApplicationTitle", "MyAlbatros", false};
inline constexpr TKestrelResString SStartTab{"SStartTab", "Start", false};
inline constexpr TKestrelResString SHelpTab{"SHelpTab", "Hilfe", false};
inline constexpr TKestrelResString SViewsBar{"SViewsBar", "Ansichten", false};
inline constexpr TKestrelResString SNavigationBar{"SNavigationBar", "Navigation", false};
inline constexpr TKestrelResString SExtrasBar{"SExtrasBar", "Extras", false};
inline constexpr TKestrelResString SHelpMenu{"SHelpMenu", "Hilfe", false};
// In Qt's menus the & makes the next letter the access key, here N. The commands of this block use
// N, E, U, S, F, H, V, T and P, no letter twice; a new command shown beside them needs a free one.
// The dots say by convention that a dialog follows.
inline constexpr TKestrelResString SOpenFileCommand{"SOpenFileCommand", "Öff&nen...", false};
inline constexpr TKestrelResString SSaveFileCommand{"SSaveFileCommand", "Sp&eichern", false};
inline constexpr TKestrelResString SSaveFileAsCommand{"SSaveFileAsCommand", "Speichern &unter...", false};
inline constexpr TKestrelResString SCloseApplicationCommand{"SCloseApplicationCommand", "Beenden", false};
inline constexpr TKestrelResString SStudentsViewCommand{"SStudentsViewCommand", "&Schüler anzeigen", false};
inline constexpr TKestrelResString SSubjectsViewCommand{"SSubjectsViewCommand", "&Fächer anzeigen", false};
inline constexpr TKestrelResString SGotoFirstCommand{"SGotoFirstCommand", "Erster Datensatz", false};
inline constexpr TKestrelResString SGotoPrevCommand{"SGotoPrevCommand", "Vorheriger Datensatz", false};
inline constexpr TKestrelResString SGotoNextCommand{"SGotoNextCommand", "Nächster Datensatz", false};
inline constexpr TKestrelResString SGotoLastCommand{"SGotoLastCommand", "Letzter Datensatz", false};
inline constexpr TKestrelResString SGradeTypeFilterCombo{"SGradeTypeFilterCombo", "Beurteilungsart", false};
// The caption itself tells the teacher that nothing can be edited under this choice, so it has to
// change together with that behaviour.
inline constexpr TKestrelResString SGradeTypeAll{"SGradeTypeAll", "Alle (Nicht editierbar!)", false};
// This choice and the two after it have counterparts in SFilteredByValues, SFilteredByPoints and
// SFilteredByTexts; a new kind of grade needs a text in both places.
inline constexpr TKestrelResString SGradeTypeValues{"SGradeTypeValues", "Noten/Füllwerte", false};
inline constexpr TKestrelResString SGradeTypePoints{"SGradeTypePoints", "Punkte/Füllwerte", false};
inline constexpr TKestrelResString SGradeTypeTexts{"SGradeTypeTexts", "Beurteilungstexte", false};
inline constexpr TKestrelResString SEditZeugnisbeurteilungenCommand{"SEditZeugnisbeurteilungenCommand", "Zeugnisbeurteilungen bearbeiten", false};
inline constexpr TKestrelResString SBatchCertificateDataCommand{"SBatchCertificateDataCommand", "Sammelzuweisung...", false};
inline constexpr TKestrelResString SExportToExcelCommand{"SExportToExcelCommand", "Export nach Excel", false};
inline constexpr TKestrelResString SWelcomeViewCommand{"SWelcomeViewCommand", "Willkommen", false};
inline constexpr TKestrelResString SManualCommand{"SManualCommand", "&Handbuch", false};
inline constexpr TKestrelResString SVersionCommand{"SVersionCommand", "&Version", false};
// The placeholder takes the teacher type found: type 1 reads "Lehrertyp 1; erlaubt nur bei 0 und
// 2". The permitted types are plain words here and do not follow a change of the rule in code.
inline constexpr TKestrelResString SCommentsNotForTeacherType{"SCommentsNotForTeacherType", "Zeugnisbemerkungen dürfen Sie bei diesem Schüler nicht bearbeiten (Lehrertyp %d; erlaubt nur bei 0 und 2).", false};
inline constexpr TKestrelResString SKeysCommand{"SKeysCommand", "&Tastenkürzel", false};
// The same word as the command above but without the &, which a window title would show as a
// character.
inline constexpr TKestrelResString SKeysDialogCaption{"SKeysDialogCaption", "Tastenkürzel", false};
inline constexpr TKestrelResString SOpenLogCommand{"SOpenLogCommand", "&Protokoll öffnen", false};
inline constexpr TKestrelResString SNoLogFile{"SNoLogFile", "Es wird kein Protokoll in eine Datei geschrieben.", false};
inline constexpr TKestrelResString SNoProjectLoaded{"SNoProjectLoaded", "Keine Projektdatei geladen.", false};
inline constexpr TKestrelResString SCaptionHint{"SCaptionHint", "Hinweis", true};
inline constexpr TKestrelResString SCaptionError{"SCaptionError", "Fehler", true};
inline constexpr TKestrelResString SSaveQuestion{"SSaveQuestion", "Möchten Sie die aktuelle MyALBATROS-Datei speichern?", true};
// Pairs of caption and pattern, all parted by "|": four pairs here, the last for any file. Qt's
// file dialogs expect filters parted by ";;", so this text cannot be handed to them as it stands.
// A pair must be added or removed whole, or the captions and patterns after it change places.
inline constexpr TKestrelResString SOpenFilter{"SOpenFilter", "MyAlbatros 7 - Binärformat (*.qvb7)|*.qvb7|MyAlbatros 7 - Binärformat (*.qvb, veraltet)|*.qvb|MyAlbatros 7 - XML-Format (*.qvbx, verschlüsselt)|*.qvbx|Alle Dateien|*.*", true};
// Written without dot or star. It matches the first pair of SOpenFilter, while saving under a new
// name has a default of its own, SSaveAsDefaultExt.
inline constexpr TKestrelResString SOpenDefaultExt{"SOpenDefaultExt", "qvb7", true};
// Takes the file first and the system's message second; exchanged, the message would stand in the
// quotation marks. The line break sets the message apart, as it can be long.
inline constexpr TKestrelResString SLoadFailed{"SLoadFailed", "Die MyALBATROS-Datei \"%s\" konnte nicht geladen werden.\r\nSystem-Fehlermeldung: %s", true};
inline constexpr TKestrelResString SFileNotFound{"SFileNotFound", "Die angegebene MyALBATROS-Datei konnte nicht gefunden werden.", true};
inline constexpr TKestrelResString SOpenDialogTitle{"SOpenDialogTitle", "Datei öffnen", false};
inline constexpr TKestrelResString SSaveAsDialogTitle{"SSaveAsDialogTitle", "Datei speichern unter", false};
// Two pairs in the form of SOpenFilter. The first pattern and SSaveAsDefaultExt name the same
// extension and have to change together.
inline constexpr TKestrelResString SSaveAsFilter{"SSaveAsFilter", "MyAlbatros-Dateien|*.qvbx|Alle Dateien|*.*", false};
inline constexpr TKestrelResString SSaveAsDefaultExt{"SSaveAsDefaultExt", "qvbx", false};
// Announces that the file is being closed, so it fits only where a wrong password really ends the
// loading.
inline constexpr TKestrelResString SPasswordRefused{"SPasswordRefused", "Das angegebene Passwort ist nicht korrekt. Datei wird geschlossen.", false};
inline constexpr TKestrelResString SSaveFailed{"SSaveFailed", "Fehler beim Speichern der Datei.\r\n%s", false};
// main fills in the text of the exception when freeing the main window fails at the end of the
// program. By then the window's event loop is over, so the message has no parent window.
inline constexpr TKestrelResString SOptionsSaveFailed{"SOptionsSaveFailed", "Die Einstellungen konnten nicht gespeichert werden.\r\n%s", false};
// An address and not a text to read, so it is not to be translated.
inline constexpr TKestrelResString SManualAddress{"SManualAddress", "https://www.norvane.de/myalbatros/handbuch", false};
inline constexpr TKestrelResString SSplashVersion{"SSplashVersion", "Version %d.%d.%d", false};
inline constexpr TKestrelResString SAboutCaption{"SAboutCaption", "Über MyAlbatros", false};
inline constexpr TKestrelResString SAboutProduct{"SAboutProduct", "MYALBATROS", false};
inline constexpr TKestrelResString SAboutVersion{"SAboutVersion", "Version %d.%d.%d.%d", false};
inline constexpr TKestrelResString SAboutLegal{"SAboutLegal", "Copyright © Norvane. Alle Rechte vorbehalten.", false};
inline constexpr TKestrelResString SAboutClose{"SAboutClose", "Schließen", false};
inline constexpr TKestrelResString SWelcomeCaption{"SWelcomeCaption", "Willkommen", false};
inline constexpr TKestrelResString SWelcomeVersionGroup{"SWelcomeVersionGroup", "Version", false};
inline constexpr TKestrelResString SWelcomeFileGroup{"SWelcomeFileGroup", "Aktuelle Datei", false};
inline constexpr TKestrelResString SWelcomeRemarkGroup{"SWelcomeRemarkGroup", "Bemerkung", false};
// Takes the version as one finished text, unlike SSplashVersion and SAboutVersion, which take its
// numbers one by one.
inline constexpr TKestrelResString SWelcomeVersionText{"SWelcomeVersionText", "Sie arbeiten mit MyAlbatros in der Version %s", true};
inline constexpr TKestrelResString SWelcomeFileVersion{"SWelcomeFileVersion", "Die Datei wurde mit folgender Version erstellt: %s", true};
inline constexpr TKestrelResString SWelcomeFilepath{"SWelcomeFilepath", "Verzeichnis: %s", true};
// The time arrives as finished text, so its format is chosen by the caller and not here; the same
// holds for the next one.
inline constexpr TKestrelResString SWelcomeCreatedOn{"SWelcomeCreatedOn", "Erstellt: %s", true};
inline constexpr TKestrelResString SWelcomeChangedOn{"SWelcomeChangedOn", "Geändert: %s", true};
// A text first and a number second, as in SWelcomePeriod below; the two values are of different
// kinds and cannot be exchanged.
inline constexpr TKestrelResString SWelcomeSignature{"SWelcomeSignature", "Signatur: %s, ID = %d", true};
inline constexpr TKestrelResString SWelcomePeriod{"SWelcomePeriod", "Zeitraum: %s, ID = %d", true};
inline constexpr TKestrelResString SWelcomeTenant{"SWelcomeTenant", "Mandant: %d", true};
inline constexpr TKestrelResString SWelcomeStudents{"SWelcomeStudents", "Anzahl der Schüler: %d", true};
// In lower case, so that it can follow a caption and colon such as "Erstellt: ".
inline constexpr TKestrelResString SWelcomeNoFileTime{"SWelcomeNoFileTime", "unbekannt", false};
// The students view.
inline constexpr TKestrelResString SStudentsViewCaption{"SStudentsViewCaption", "Schüler", false};
inline constexpr TKestrelResString SStudentsTitleDesign{"SStudentsTitleDesign", "Liste der Schüler", false};
inline constexpr TKestrelResString SStudentsTitle{"SStudentsTitle", "Fachdaten nach Schüler", false};
// Reads like the caption of the view, but is a constant of its own, so that one can be reworded
// without touching the other.
inline constexpr TKestrelResString SStudentsListLabel{"SStudentsListLabel", "Schüler", false};
inline constexpr TKestrelResString SAchievementSheet{"SAchievementSheet", "Leistungen", false};
inline constexpr TKestrelResString SCertificateDataSheet{"SCertificateDataSheet", "Zeugnisdaten", false};
inline constexpr TKestrelResString SCertificateCommentsSheet{"SCertificateCommentsSheet", "Zeugnisbemerkungen", false};
inline constexpr TKestrelResString SStudentsFieldKlasse{"SStudentsFieldKlasse", "Klasse", false};
inline constexpr TKestrelResString SStudentsFieldVorname{"SStudentsFieldVorname", "Vorname", false};
inline constexpr TKestrelResString SStudentsFieldNachname{"SStudentsFieldNachname", "Nachname", false};
inline constexpr TKestrelResString SStudentsFieldGeburtsdatum{"SStudentsFieldGeburtsdatum", "Geburtsdatum", false};
inline constexpr TKestrelResString SCommentFieldAttribute{"SCommentFieldAttribute", "Merkmal", false};
inline constexpr TKestrelResString SCommentFieldDescription{"SCommentFieldDescription", "Bemerkung", false};
inline constexpr TKestrelResString SGroupAbschlussdaten{"SGroupAbschlussdaten", "Abschlussdaten", false};
inline constexpr TKestrelResString SGroupVersetzung{"SGroupVersetzung", "Versetzungs- und Zeugnisdaten", false};
inline constexpr TKestrelResString SGroupWeitereDaten{"SGroupWeitereDaten", "Weitere Daten", false};
// The eight captions from here on form two sets of four that differ only in their number. A
// rewording in one set belongs in the other too, or the two blocks no longer read alike.
inline constexpr TKestrelResString SItemAbschluss1{"SItemAbschluss1", "Abschluss 1", false};
inline constexpr TKestrelResString SItemAbschluss1Art{"SItemAbschluss1Art", "Abschlussart 1", false};
inline constexpr TKestrelResString SItemAbschluss1Datum{"SItemAbschluss1Datum", "Abschlussdatum 1", false};
inline constexpr TKestrelResString SItemAbschluss1Note{"SItemAbschluss1Note", "Abschlussnote 1", false};
inline constexpr TKestrelResString SItemAbschluss2{"SItemAbschluss2", "Abschluss 2", false};
inline constexpr TKestrelResString SItemAbschluss2Art{"SItemAbschluss2Art", "Abschlussart 2", false};
inline constexpr TKestrelResString SItemAbschluss2Datum{"SItemAbschluss2Datum", "Abschlussdatum 2", false};
inline constexpr TKestrelResString SItemAbschluss2Note{"SItemAbschluss2Note", "Abschlussnote 2", false};
inline constexpr TKestrelResString SItemVersetzt{"SItemVersetzt", "Versetzt", false};
inline constexpr TKestrelResString SItemVersetzungsart{"SItemVersetzungsart", "Versetzungsart", false};
inline constexpr TKestrelResString SItemZeugniskonferenz{"SItemZeugniskonferenz", "Zeugniskonferenz", false};
inline constexpr TKestrelResString SItemZeugnisdatum{"SItemZeugnisdatum", "Zeugnisdatum", false};
inline constexpr TKestrelResString SItemLeistungsanforderung{"SItemLeistungsanforderung", "Leistungsanforderung", false};
inline constexpr TKestrelResString SItemVerhalten{"SItemVerhalten", "Verhalten", false};
inline constexpr TKestrelResString SItemMitarbeit{"SItemMitarbeit", "Mitarbeit", false};
inline constexpr TKestrelResString SItemUnterrichtstage{"SItemUnterrichtstage", "Unterrichtstage", false};
inline constexpr TKestrelResString SItemVersaeumnisse{"SItemVersaeumnisse", "Versäumnisse", false};
inline constexpr TKestrelResString SItemFehltage{"SItemFehltage", "Fehltage", false};
inline constexpr TKestrelResString SItemFehltageU{"SItemFehltageU", "davon untentschuldigt", false};
inline constexpr TKestrelResString SItemFehlstunden{"SItemFehlstunden", "Fehlstunden", false};
// "davon" refers to the line before it, so this caption makes sense only directly below
// SItemFehlstunden; SItemFehltagePraktikumU depends on its predecessor in the same way.
inline constexpr TKestrelResString SItemFehlstundenU{"SItemFehlstundenU", "davon unentschuldigt", false};
inline constexpr TKestrelResString SItemFehltagePraktikum{"SItemFehltagePraktikum", "Fehltage Praktikum", false};
inline constexpr TKestrelResString SItemFehltagePraktikumU{"SItemFehltagePraktikumU", "davon unentschuldigt", false};
// Two pairs of opposites follow, this one for being moved up and the next for reaching a goal.
// Both halves of a pair should keep the same wording apart from "nicht".
inline constexpr TKestrelResString SChoiceVersetzt{"SChoiceVersetzt", "versetzt", false};
inline constexpr TKestrelResString SChoiceNichtVersetzt{"SChoiceNichtVersetzt", "nicht versetzt", false};
inline constexpr TKestrelResString SChoiceErreicht{"SChoiceErreicht", "erreicht", false};
inline constexpr TKestrelResString SChoiceNichtErreicht{"SChoiceNichtErreicht", "nicht erreicht", false};
inline constexpr TKestrelResString SAddCertificateComment{"SAddCertificateComment", "Hinzufügen", false};
inline constexpr TKestrelResString SEditCertificateComment{"SEditCertificateComment", "Bearbeiten", false};
inline constexpr TKestrelResString SDeleteCertificateComment{"SDeleteCertificateComment", "Löschen", false};
inline constexpr TKestrelResString SDeleteAllCertificateComments{"SDeleteAllCertificateComments", "Alle Löschen", false};
inline constexpr TKestrelResString SConfirmCaption{"SConfirmCaption", "Bestätigen", false};
// Speaks of the selected comments, whereas SDeleteAllCommentsQuestion speaks of all of them. The
// two are kept apart so that the teacher can see how much is about to go.
inline constexpr TKestrelResString SDeleteCommentsQuestion{"SDeleteCommentsQuestion", "Möchten Sie die ausgewählten Zeugnisbemerkungen wirklich löschen?", false};
inline constexpr TKestrelResString SSpellCheckCommand{"SSpellCheckCommand", "Rechtschreibung...", false};
inline constexpr TKestrelResString SCheckFileCommand{"SCheckFileCommand", "Datei prüfen", false};
inline constexpr TKestrelResString SCheckBeforeCloseCommand{"SCheckBeforeCloseCommand", "Vor dem Schließen prüfen", false};
// The list is named in words, so this text has to be changed by hand whenever SCheckPanelCaption
// is. The placeholder takes the number of problems.
inline constexpr TKestrelResString SCheckBeforeCloseQuestion{"SCheckBeforeCloseQuestion", "Die Datei hat noch %d Probleme; sie stehen in der Liste \"Probleme der Datei\". Trotzdem schließen?", false};
inline constexpr TKestrelResString SCheckPanelCaption{"SCheckPanelCaption", "Probleme der Datei", false};
// Uses the numbered places of QString::arg, not the %s and %d found elsewhere here, so
// FormatResString's way of filling does not apply to it. %1 is the total, %2 to %7 are the kinds.
// Thanks to the numbers, the kinds can be put in another order without a change to the calling
// code.
inline constexpr TKestrelResString SCheckPanelCounts{"SCheckPanelCounts", "%1 Probleme: %2 fehlende Noten, %3 unpassende Noten, %4 unbekannte Kürzel, %5 unzulässige Zeichen, %6 Kurse ohne Schüler, %7 in der Datei", false};
inline constexpr TKestrelResString SCheckPanelFileGroup{"SCheckPanelFileGroup", "Datei", false};
inline constexpr TKestrelResString SCheckPanelNoStudent{"SCheckPanelNoStudent", "Ohne Schüler", false};
inline constexpr TKestrelResString SCheckPanelStudentData{"SCheckPanelStudentData", "Schülerdaten", false};
inline constexpr TKestrelResString SDeleteAllCommentsQuestion{"SDeleteAllCommentsQuestion", "Möchten Sie wirklich alle Zeugnisbemerkungen löschen?", false};
// clang-format on
// Course grids: column captions and the reminder kinds
inline constexpr TKestrelResString SColCourse{"SColCourse", "Kurs", false};
// The course grids have column captions of their own, although words such as "Klasse" also occur
// among the captions of the students view.
inline constexpr TKestrelResString SColSubject{"SColSubject", "Fach", false};
inline constexpr TKestrelResString SColClass{"SColClass", "Klasse", false};
inline constexpr TKestrelResString SColGradeType{"SColGradeType", "Beurteilungsart", false};
inline constexpr TKestrelResString SMahnung{"SMahnung", "Mahnung", false};
inline constexpr TKestrelResString SNachmahnung{"SNachmahnung", "Nachmahnung", false};
inline constexpr TKestrelResString SNachpruefung{"SNachpruefung", "Nachprüfung", false};
// The export of a grid.
inline constexpr TKestrelResString SExportDialogTitle{"SExportDialogTitle", "Liste exportieren nach", true};
// The pairs follow the form of SOpenFilter, Excel first. A further format needs a pair here and a
// value in TExportFormat, because the dialog's choice is turned into that type.
inline constexpr TKestrelResString SExportDialogFilter{
    "SExportDialogFilter", "Excel-Format (*.xlsx)|*.xlsx|HTML-Format (*.html)|*.html", true};
// The safety net: backups, changes on disk, autosave and recovery.
// clang-format off
inline constexpr TKestrelResString SChangedOnDiskQuestion{"SChangedOnDiskQuestion", "Die Datei wurde außerhalb von MyAlbatros geändert. Trotzdem speichern?", false};
// Takes the name of the backup copy, which stands in quotation marks so that blanks in a path do
// not blur where it ends.
inline constexpr TKestrelResString SBackupFailed{"SBackupFailed", "Die Sicherungskopie \"%s\" konnte nicht geschrieben werden.", false};
inline constexpr TKestrelResString SRecoveryCaption{"SRecoveryCaption", "Wiederherstellung", false};
// Takes the file first and the time of the automatic copy second. The doubled line break leaves an
// empty line before the question, which asks whether to restore; SRecoveryRestore and
// SRecoveryDiscard are worded as its two answers.
inline constexpr TKestrelResString SRecoveryQuestion{"SRecoveryQuestion", "MyAlbatros wurde nicht ordnungsgemäß beendet. Von der Datei \"%s\" gibt es eine automatische Sicherung vom %s mit nicht gespeicherten Änderungen.\r\n\r\nMöchten Sie sie wiederherstellen?", false};
inline constexpr TKestrelResString SRecoveryRestore{"SRecoveryRestore", "Wiederherstellen", false};
inline constexpr TKestrelResString SRecoveryDiscard{"SRecoveryDiscard", "Verwerfen", false};
// Three values of mixed kind: the file, the seconds until the next try as a number, and the
// reason. The reason stands last because its length is open.
inline constexpr TKestrelResString SAutoSaveFailed{"SAutoSaveFailed", "Die automatische Sicherung der Datei \"%s\" konnte nicht geschrieben werden, neuer Versuch in %d Sekunden: %s", false};
// Two texts around a dash, then the note on write protection. Both values are finished texts, so
// the caption makes no choice about their form.
inline constexpr TKestrelResString SReadOnlyCaption{"SReadOnlyCaption", "%s - %s (schreibgeschützt)", false};
// Quotes the command "Speichern unter" in words, without the & and the dots of SSaveFileAsCommand.
// If that command is renamed, this advice has to follow.
inline constexpr TKestrelResString SReadOnlyStatus{"SReadOnlyStatus", "%s ist schreibgeschützt: Sie können die Datei ansehen, aber nicht ändern. Mit \"Speichern unter\" legen Sie eine Kopie an, die Sie bearbeiten können.", false};
// Says expressly that the restored changes are not saved yet, so it is true only while the file
// still counts as changed.
inline constexpr TKestrelResString SRecoveryRestored{"SRecoveryRestored", "Die Änderungen an der Datei \"%s\" wurden wiederhergestellt und sind noch nicht gespeichert.", false};
// A frame around another text: the first place takes a whole message, the second the file it
// concerns, on a line of its own. The inner message has to be complete before it is put in.
inline constexpr TKestrelResString SAboutFile{"SAboutFile", "%s\r\nDatei: \"%s\"", false};
// The same order as in SLoadFailed, file and then reason, with the reason on its own line.
inline constexpr TKestrelResString SRecoveryFailed{"SRecoveryFailed", "Die automatische Sicherung der Datei \"%s\" konnte nicht geöffnet werden.\r\n%s", false};
// clang-format on

// The subjects view.
// clang-format off
inline constexpr TKestrelResString SSubjectsViewCaption{"SSubjectsViewCaption", "Fächer", false};
inline constexpr TKestrelResString SSubjectsTitleDesign{"SSubjectsTitleDesign", "Fachdaten", false};
// The counterpart of SStudentsTitle: the same data, arranged by subject instead of by student. The
// two titles are worded alike on purpose of comparison and should change together.
inline constexpr TKestrelResString SSubjectsTitle{"SSubjectsTitle", "Fachdaten nach Fächer", false};
inline constexpr TKestrelResString SSubjectsListLabel{"SSubjectsListLabel", "Fächer", false};
inline constexpr TKestrelResString SSubjectsFieldToken{"SSubjectsFieldToken", "Fach", false};
// What a screen reader calls the views' lists and grids
inline constexpr TKestrelResString SAccStudentsList{"SAccStudentsList", "Schülerliste", true};
// These names are spoken and not drawn, so a mistake in them does not show on the screen. They say
// whose data a list holds, which a sighted user takes from its place in the window, and they do
// without & and dots.
inline constexpr TKestrelResString SAccStudentCourses{"SAccStudentCourses", "Leistungen des Schülers", true};
inline constexpr TKestrelResString SAccStudentComments{"SAccStudentComments", "Zeugnisbemerkungen des Schülers", true};
inline constexpr TKestrelResString SAccCommentCommands{"SAccCommentCommands", "Befehle für Zeugnisbemerkungen", true};
inline constexpr TKestrelResString SAccSubjectsList{"SAccSubjectsList", "Fächerliste", true};
inline constexpr TKestrelResString SAccSubjectCourses{"SAccSubjectCourses", "Schüler des Fachs", true};
inline constexpr TKestrelResString SAccMoreCommands{"SAccMoreCommands", "Weitere Befehle", true};
// Tells which kind of grade the list is narrowed to. The three texts match the choices
// SGradeTypeValues, SGradeTypePoints and SGradeTypeTexts; the choice of all kinds has none, as
// nothing is filtered then.
inline constexpr TKestrelResString SFilteredByValues{"SFilteredByValues", "Gefiltert nach Noten", false};
inline constexpr TKestrelResString SFilteredByPoints{"SFilteredByPoints", "Gefiltert nach Punkten", false};
inline constexpr TKestrelResString SFilteredByTexts{"SFilteredByTexts", "Gefiltert nach Beurteilungstexten", false};
// Undo and redo.
inline constexpr TKestrelResString SUndoStepOf{"SUndoStepOf", "%s von %s", false};
inline constexpr TKestrelResString SUndoCommand{"SUndoCommand", "Rückgängig", false};
inline constexpr TKestrelResString SRedoCommand{"SRedoCommand", "Wiederholen", false};
// Names a step that was made, so it lacks the dots of SBatchCertificateDataCommand, which names a
// command.
inline constexpr TKestrelResString SBatchStep{"SBatchStep", "Sammelzuweisung", false};
inline constexpr TKestrelResString SAssessmentStep{"SAssessmentStep", "Beurteilung", false};
inline constexpr TKestrelResString SCommentsStep{"SCommentsStep", "Zeugnisbemerkungen", false};
// clang-format on
// Grade insight: means, suggestions, missing grades, printing and the distribution chart.
inline constexpr TKestrelResString SColSchnitt{"SColSchnitt", "Schnitt", true};
// The placeholder takes the suggested value as finished text. The key is named in words only: if
// the grid's key for accepting a suggestion changes, this hint has to be changed by hand.
inline constexpr TKestrelResString SSuggestionHint{"SSuggestionHint",
                                                   "Vorschlag: %s (Strg+Eingabe übernimmt ihn)", true};
inline constexpr TKestrelResString SNextMissingGradeCommand{"SNextMissingGradeCommand",
                                                            "Nächste fehlende Note", true};
// Names F3 in words, so it has to be kept in step with the shortcut of the command. It also states
// the rule that only visible grades count as missing, as does SNoMissingGrade.
inline constexpr TKestrelResString SNextMissingGradeHint{
    "SNextMissingGradeHint", "Springt zum nächsten Kurs, dessen sichtbare Note noch fehlt (F3)", true};
inline constexpr TKestrelResString SNoMissingGrade{"SNoMissingGrade", "Es fehlt keine sichtbare Note mehr.",
                                                   true};
// Leads to the first course with a gap, whereas SNextMissingGradeCommand goes on to the next one;
// the wording keeps the two apart.
inline constexpr TKestrelResString SMissingGradesLink{"SMissingGradesLink",
                                                      "Zum ersten Kurs mit fehlender Note", true};
inline constexpr TKestrelResString SPrintCommand{"SPrintCommand", "Drucken...", true};
inline constexpr TKestrelResString SPdfCommand{"SPdfCommand", "Als PDF speichern...", true};
inline constexpr TKestrelResString SStudentTextsPdfCommand{"SStudentTextsPdfCommand", "Zeugnistexte (PDF)...",
                                                           true};
// The words of SPdfCommand without its dots, which would make no sense as the title of the dialog
// they announce.
inline constexpr TKestrelResString SPdfDialogTitle{"SPdfDialogTitle", "Als PDF speichern", true};
// A single pair of caption and pattern, without an entry for other files.
inline constexpr TKestrelResString SPdfDialogFilter{"SPdfDialogFilter", "PDF-Dokument (*.pdf)|*.pdf", true};
// DateLine in mGridPrint.cpp fills in the day as finished text and escapes the whole line for HTML
// afterwards, so the wording may contain characters such as & or <.
inline constexpr TKestrelResString SPrintHeader{"SPrintHeader", "Stand: %s", true};
// The page first, then the number of pages: 2 and 5 give "Seite 2 von 5".
inline constexpr TKestrelResString SPrintPageNumber{"SPrintPageNumber", "Seite %d von %d", true};
// Expects page and number of pages in the order in which TPrintProgress reports them, so both can
// be passed on as they come.
inline constexpr TKestrelResString SPrintProgress{"SPrintProgress", "Seite %d von %d wird ausgegeben ...",
                                                  true};
inline constexpr TKestrelResString SPrintCancel{"SPrintCancel", "Abbrechen", true};
// PreviewTable uses this as a window title, so an & for an access key would be visible there.
inline constexpr TKestrelResString SPrintPreviewCommand{"SPrintPreviewCommand", "Druckvorschau", true};
// StudentTextsHtml puts this above the courses' texts and escapes it first, so it is plain text
// and markup in it would be printed literally.
inline constexpr TKestrelResString SStudentTextsAssessments{"SStudentTextsAssessments",
                                                            "Zeugnisbeurteilungen", true};
// The same word as SCertificateCommentsSheet and SCommentsStep, but this one is the heading on
// paper; rewording it leaves the tab and the undo step as they are.
inline constexpr TKestrelResString SStudentTextsComments{"SStudentTextsComments", "Zeugnisbemerkungen", true};
// Printed in italics below either heading of a student's texts when that section is empty, so the
// wording has to suit assessments as well as comments.
inline constexpr TKestrelResString SStudentTextsNone{"SStudentTextsNone", "Keine Einträge", true};
inline constexpr TKestrelResString SChartTitle{"SChartTitle", "Verteilung: %s", true};
// Takes the class first and the average second. The average is a finished text, so rounding and
// decimal sign are settled before it gets here.
inline constexpr TKestrelResString SChartAverage{"SChartAverage", "Schnitt der Klasse %s: %s", true};
// Has one place where SChartAverage has two, since no class is named. The caller must choose
// between the texts before filling them in.
inline constexpr TKestrelResString SChartAverageAll{"SChartAverageAll", "Schnitt aller Klassen: %s", true};
inline constexpr TKestrelResString SClassFilterLabel{"SClassFilterLabel", "Klasse:", true};
inline constexpr TKestrelResString SClassFilterAll{"SClassFilterAll", "Alle Klassen", true};
inline constexpr TKestrelResString SChartEmpty{"SChartEmpty", "Noch keine Noten in dieser Spalte", true};

// The command line, checked before any window.
inline constexpr TKestrelResString SCommandLineUsage{
    "SCommandLineUsage",
    "Aufruf: myalbatros [OPTIONEN] [DATEI]\n"
    "\n"
    "Öffnet die Lehrerdatei DATEI (.qvb7, .qvb, .qvbx, .qvbxr) zum Bearbeiten.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help             diese Hilfe\n"
    "  --version              Version des Programms\n"
    "  --screenshot BILD      das Hauptfenster als Bild speichern und beenden\n"
    "  --quit-after-show      beenden, sobald das Hauptfenster gezeigt ist\n"
    "  -platform NAME, -style NAME und die übrigen Optionen von Qt gelten wie gewohnt.\n"
    "\n"
    "Rückgabewerte: 0 in Ordnung, 2 Aufruffehler.\n",
    false};
// Takes the option in question, in quotation marks to set it off from the sentence.
inline constexpr TKestrelResString SCommandLineUnknownOption{"SCommandLineUnknownOption",
                                                             "Unbekannte Option \"%s\".", false};
// Concerns options such as --screenshot, which needs the path of a picture. TakeRunOptions in
// main.cpp leaves that option in the arguments when it stands last, as there is no path to take
// with it.
inline constexpr TKestrelResString SCommandLineMissingValue{"SCommandLineMissingValue",
                                                            "Die Option \"%s\" braucht einen Wert.", false};

// The list of what changed.
inline constexpr TKestrelResString SChangesCommand{"SChangesCommand", "Änderungen", false};
inline constexpr TKestrelResString SChangesCaption{"SChangesCaption", "Änderungen", true};
// The only value is the number of changes; SChangesAgainstFile below takes the name of a file
// before the number, so the two texts need different argument lists.
inline constexpr TKestrelResString SChangesSinceOpened{"SChangesSinceOpened",
                                                       "Änderungen seit dem Öffnen der Datei: %d", true};
inline constexpr TKestrelResString SChangesAgainstFile{"SChangesAgainstFile",
                                                       "Änderungen gegenüber \"%s\": %d", true};
inline constexpr TKestrelResString SChangesCompareFile{"SChangesCompareFile", "Mit Datei vergleichen...",
                                                       true};
// The way back from a comparison with another file to the state at opening, and so the counterpart
// of SChangesCompareFile.
inline constexpr TKestrelResString SChangesCompareOpened{"SChangesCompareOpened",
                                                         "Mit dem Stand beim Öffnen vergleichen", true};
// The words of SChangesCompareFile without the dots, because this is the title of the dialog
// itself.
inline constexpr TKestrelResString SChangesCompareTitle{"SChangesCompareTitle", "Mit Datei vergleichen",
                                                        true};
inline constexpr TKestrelResString SChangesExcel{"SChangesExcel", "Nach Excel...", true};
inline constexpr TKestrelResString SChangesPdf{"SChangesPdf", "Als PDF...", true};
inline constexpr TKestrelResString SChangesColStudent{"SChangesColStudent", "Schüler", true};
inline constexpr TKestrelResString SChangesColCourse{"SChangesColCourse", "Kurs", true};
inline constexpr TKestrelResString SChangesColField{"SChangesColField", "Feld", true};
inline constexpr TKestrelResString SChangesColOld{"SChangesColOld", "Alt", true};
inline constexpr TKestrelResString SChangesColNew{"SChangesColNew", "Neu", true};

// Importing grades and texts from a spreadsheet.
inline constexpr TKestrelResString SImportCommand{"SImportCommand", "Aus Tabelle importieren…", false};
inline constexpr TKestrelResString SImportCaption{"SImportCaption", "Aus Tabelle importieren", true};
inline constexpr TKestrelResString SImportFileLabel{"SImportFileLabel", "Tabelle: %s", true};
// The & letters of the import texts are B, S, V, K and Ü, no letter twice, so each access key
// reaches one place. On a Qt label the key moves the focus to the control tied to that label.
inline constexpr TKestrelResString SImportSheetLabel{"SImportSheetLabel", "&Blatt:", true};
inline constexpr TKestrelResString SImportAllSheets{"SImportAllSheets", "Alle Blätter", true};
inline constexpr TKestrelResString SImportColumnsLabel{"SImportColumnsLabel", "&Spalten der Tabelle und ihre Bedeutung:", true};
inline constexpr TKestrelResString SImportColColumn{"SImportColColumn", "Spalte", true};
inline constexpr TKestrelResString SImportColTarget{"SImportColTarget", "Bedeutung", true};
inline constexpr TKestrelResString SImportPreviewLabel{"SImportPreviewLabel", "&Vorschau der Änderungen:", true};
inline constexpr TKestrelResString SImportColStatus{"SImportColStatus", "Status", true};
inline constexpr TKestrelResString SImportColReason{"SImportColReason", "Hinweis", true};
// The brackets explain what a conflict is: a field that is already filled. They also promise that
// the table's value wins, so the text must change if the import treats filled fields differently.
inline constexpr TKestrelResString SImportOverwrite{"SImportOverwrite", "&Konflikte überschreiben (gefüllte Felder erhalten den Wert der Tabelle)", true};
inline constexpr TKestrelResString SImportApply{"SImportApply", "&Übernehmen", true};
// Takes the name of the source, in quotation marks, and describes the whole import as one step.
inline constexpr TKestrelResString SImportUndoText{"SImportUndoText", "Import aus \"%s\"", true};
inline constexpr TKestrelResString SImportNothingToApply{"SImportNothingToApply", "Es gibt nichts zu übernehmen.", true};
// Names three possible causes joined by "oder" without saying which one applied. The sheets' names
// arrive as a single text, so the caller has to join them first.
inline constexpr TKestrelResString SImportSkippedSheets{"SImportSkippedSheets", "Übergangen, weil Schüler, Fach oder Noten nicht zugeordnet sind: %s", true};

// The span points to a static table in uAppConsts.cpp and so stays valid while the program runs. A
// constant becomes part of it by being entered there by hand; declaring it in this header is not
// enough.
std::span<const TKestrelResString* const> All();

}  // namespace uAppConsts
