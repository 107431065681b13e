/*
 * Holds the framework's user-visible texts as compile-time constants and declares the functions
 * that translate and format them. Code with a message to show passes an entry to LoadResString, or
 * to FormatResString when the text has placeholders. As the entries are inline constexpr, each has
 * one address in the whole program, which lets All return pointers to them. A new entry also needs
 * a line in the list behind All, or tools that walk that list will miss it.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <span>

// A user-visible text of the framework. Resource entries pass through the translation hook,
// literals are shown as built.
struct TKestrelResString {
    // Spelled like the constant itself. The hook does not receive it; it has to find its
    // translation from the text alone.
    const char* Id;
    // Both the wording shown when no hook is set and the key the hook gets, so rewording an entry
    // here also changes what a translation must be looked up by.
    const char* Text;  // UTF-8
    bool IsResource;
};

// The translation hook: receives the text as built and returns the text to show.
using TKestrelResStringHook = QString (*)(const QString& Text);
// Takes a plain function pointer, so a lambda with captures cannot be passed. Null switches
// translation off again. Strings that were already loaded are not revisited.
void SetResStringHook(TKestrelResStringHook Hook);

// Returns the pattern with its placeholders still in it, which suits entries that have none;
// FormatResString fills them.
QString LoadResString(const TKestrelResString& S);

// Formats a message with "%d", "%u", "%x", "%s" and "%%" placeholders taken in order (the message
// forms of the framework's texts). Missing arguments leave the placeholder as it stands.
QString KestrelFormat(const QString& Format, std::initializer_list<QVariant> Args);
// Arguments go in after translation and by position, so a translated pattern must keep its
// placeholders in the same order. In SXmlParseError, for example, the position has to stay ahead
// of the detail text.
QString FormatResString(const TKestrelResString& S, std::initializer_list<QVariant> Args);

namespace KestrelConsts {

// Core objects, exceptions and collections
inline constexpr TKestrelResString SWin32Error{"SWin32Error", "Systemfehler (Fehlercode: %d).\r\n%s", true};
// The argument is the class name; the quotation marks around it belong to the text, so callers
// pass the bare name.
inline constexpr TKestrelResString SSingletonError{
    "SSingletonError", "Eine zweite Instanz der Klasse \"%s\" ist nicht erlaubt.", true};
inline constexpr TKestrelResString SStaticClassError{
    "SStaticClassError", "Eine Instanz der Klasse \"%s\" darf nicht abgelegt werden.", true};
inline constexpr TKestrelResString SAssignError{"SAssignError", "Inhaltszweisung wird nicht unterstützt.",
                                                true};
inline constexpr TKestrelResString SPersistentPropertyError{
    "SPersistentPropertyError", "Serialisierung der Eigenschaft \"%s\" wird nicht unterstützt.", true};
inline constexpr TKestrelResString SWriteError{"SWriteError",
                                               "Es konnten nicht alle Daten geschrieben werden.", true};
inline constexpr TKestrelResString SReadError{"SReadError", "Es konnten nicht alle Daten gelesen werden.",
                                              true};
inline constexpr TKestrelResString SListIndexError{"SListIndexError",
                                                   "Listenindex überschreitet das Maximum (%d)", true};
inline constexpr TKestrelResString SListCapacityError{"SListCapacityError",
                                                      "Kapazität der Liste ist erschöpft (%d)", true};
inline constexpr TKestrelResString SDuplicateError{"SDuplicateError", "Keine Duplikate in der Liste erlaubt.",
                                                   true};
inline constexpr TKestrelResString SElementNotFound{"SElementNotFound",
                                                    "Angefordertes Listenelement nicht gefunden.", true};
inline constexpr TKestrelResString SIllegalCall{"SIllegalCall", "Illegaler Befehlsaufruf.", true};
inline constexpr TKestrelResString SInitialCapacityError{
    "SInitialCapacityError", "InitialCapacity muss größer oder gleich 0 sein.", true};
inline constexpr TKestrelResString SLoadFactorError{"SLoadFactorError", "LoadFactor muss größer 0 sein.",
                                                    true};
// The placeholder is "%s" although the message is about a number, because the refused input is
// text that could not be read as one.
inline constexpr TKestrelResString SInvalidInteger{"SInvalidInteger", "'%s' ist kein gültiger Integerwert",
                                                   true};
inline constexpr TKestrelResString SInvalidCast{"SInvalidCast", "Ungültige Typumwandlung", true};

// AES cipher
inline constexpr TKestrelResString SInvalidKeySize{"SInvalidKeySize", "Invalid key size", false};
// Not a resource: the English wording appears whatever hook is installed.
inline constexpr TKestrelResString SCipherNotInitialized{"SCipherNotInitialized", "Cipher not initialized",
                                                         false};
inline constexpr TKestrelResString SHashDigestError{
    "SHashDigestError", "Unable to allocate sufficient memory for hash digest", false};

// File system
inline constexpr TKestrelResString SUntitled{"SUntitled", "Unbenannt", true};

// System error texts for the codes the framework maps errors onto (2, 3, 5, 32, 80, 112)
inline constexpr TKestrelResString SSysFileNotFound{
    "SSysFileNotFound", "Das System kann die angegebene Datei nicht finden.", true};
inline constexpr TKestrelResString SSysPathNotFound{
    "SSysPathNotFound", "Das System kann den angegebenen Pfad nicht finden.", true};
// SWin32Error has room for a text like this one: code 5 together with this entry gives
// "Systemfehler (Fehlercode: 5)." and, on the next line, "Zugriff verweigert".
inline constexpr TKestrelResString SSysAccessDenied{"SSysAccessDenied", "Zugriff verweigert", true};
inline constexpr TKestrelResString SSysSharingViolation{
    "SSysSharingViolation",
    "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.", true};
inline constexpr TKestrelResString SSysFileExists{"SSysFileExists", "Die Datei ist bereits vorhanden.", true};
inline constexpr TKestrelResString SSysDiskFull{
    "SSysDiskFull", "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.", true};

// Date, time and durations
inline constexpr TKestrelResString STimeSpanInvalid{"STimeSpanInvalid", "Dauer ist ungültig.", true};
// Stays in English under every hook, whereas STimeSpanInvalid is translated; the date code raises
// both.
inline constexpr TKestrelResString SArgumentOutOfRange{"SArgumentOutOfRange", "Argument is out of range.",
                                                       false};
inline constexpr TKestrelResString SGuidVersionError{"SGuidVersionError", "Version must be either 3 or 5.",
                                                     false};
inline constexpr TKestrelResString SInvalidGuid{"SInvalidGuid", "'%s' ist kein gültiger GUID-Wert", true};
// KestrelDateTime.cpp fills in the whole input rather than the field that failed, so the message
// shows exactly what was passed.
inline constexpr TKestrelResString SInvalidDateTime{"SInvalidDateTime",
                                                    "'%s' ist kein gültiger Datums- und Zeitwert", true};
// From here to SMilliseconds the words serve in two directions: durations are written with them
// and recognised by them. A reworded or translated unit therefore also changes which input
// TKestrelTimeSpan::TryFromString accepts.
inline constexpr TKestrelResString SDay{"SDay", "Tag", true};
// Begins with its singular "Tag", just as the other plurals of this group begin with theirs. A
// reader that compares the start of the input must try the plural first, or "Tage" would match
// "Tag" and leave an "e" behind.
inline constexpr TKestrelResString SDays{"SDays", "Tage", true};
inline constexpr TKestrelResString SHour{"SHour", "Stunde", true};
inline constexpr TKestrelResString SHours{"SHours", "Stunden", true};
inline constexpr TKestrelResString SMinute{"SMinute", "Minute", true};
inline constexpr TKestrelResString SMinutes{"SMinutes", "Minuten", true};
inline constexpr TKestrelResString SSecond{"SSecond", "Sekunde", true};
inline constexpr TKestrelResString SSeconds{"SSeconds", "Sekunden", true};
inline constexpr TKestrelResString SMillisecond{"SMillisecond", "Millisekunde", true};
inline constexpr TKestrelResString SMilliseconds{"SMilliseconds", "Millisekunden", true};

// Text forms and the XML emitter
inline constexpr TKestrelResString SInvalidFloat{"SInvalidFloat", "'%s' ist kein gültiger Gleitkommawert",
                                                 true};
// The element name comes first, then the character as a decimal code, since a character that XML
// forbids may have no visible form.
inline constexpr TKestrelResString SXmlInvalidChar{
    "SXmlInvalidChar", "Das XML-Element \"%s\" enthält ein in XML nicht erlaubtes Zeichen (#%d).", true};
inline constexpr TKestrelResString SXmlInvalidName{"SXmlInvalidName", "\"%s\" ist kein gültiger XML-Name.",
                                                   true};
inline constexpr TKestrelResString SXmlParseError{"SXmlParseError",
                                                  "Die XML-Daten sind fehlerhaft (Position %d): %s", true};
inline constexpr TKestrelResString SXmlDoctypeRefused{
    "SXmlDoctypeRefused", "XML-Daten mit DOCTYPE- oder Entitätsdeklarationen werden nicht unterstützt.",
    true};

// Compressed streams
inline constexpr TKestrelResString SZCompressionError{
    "SZCompressionError", "Die Daten konnten nicht komprimiert werden (zlib-Fehler %d).", true};
// The number in brackets is the zlib error code, which tells apart failures that share this
// sentence.
inline constexpr TKestrelResString SZDataCorrupt{
    "SZDataCorrupt", "Die komprimierten Daten sind beschädigt (zlib-Fehler %d).", true};
inline constexpr TKestrelResString SZDataIncomplete{"SZDataIncomplete",
                                                    "Die komprimierten Daten sind unvollständig.", true};
inline constexpr TKestrelResString SZInvalidOperation{
    "SZInvalidOperation", "Diese Operation ist auf einem komprimierten Datenstrom nicht möglich.", true};

// Typed values, property information and object persistence
inline constexpr TKestrelResString STrueText{"STrueText", "J", true};
// As STrueText and SFalseText are resources, these letters follow the translation: text written
// under one language need not match the letters in force when it is read back.
inline constexpr TKestrelResString SFalseText{"SFalseText", "N", true};
inline constexpr TKestrelResString SPropertyNotFound{"SPropertyNotFound", "Eigenschaft wurde nicht gefunden.",
                                                     true};
inline constexpr TKestrelResString SInvalidPropertyValue{"SInvalidPropertyValue",
                                                         "Ungültiger Eigenschaftswert", true};
inline constexpr TKestrelResString SObjectInstanceNil{"SObjectInstanceNil",
                                                      "Objektinstanz darf nicht NIL sein.", true};
inline constexpr TKestrelResString SNoClassName{"SNoClassName", "Kein Klassenname gefunden.", true};
inline constexpr TKestrelResString SClassNotRegistered{"SClassNotRegistered",
                                                       "Klasse \"%s\" wurde nicht registriert.", true};
inline constexpr TKestrelResString SObjectNestingTooDeep{"SObjectNestingTooDeep",
                                                         "Die Objekte sind zu tief verschachtelt.", true};

// Memory tables
inline constexpr TKestrelResString SMemTableFieldNotFound{"SMemTableFieldNotFound",
                                                          "Feld \"%s\" nicht gefunden.", true};
inline constexpr TKestrelResString SMemTableClosed{
    "SMemTableClosed", "Operation bei geschlossener Tabelle nicht möglich.", true};
// Counterpart of SMemTableClosed: this one is for operations that need the table closed, the other
// for those that need it open.
inline constexpr TKestrelResString SMemTableOpen{"SMemTableOpen",
                                                 "Operation bei geöffneter Tabelle nicht möglich.", true};
// Editors and grids
inline constexpr TKestrelResString SEditorToday{"SEditorToday", "Heute", true};
inline constexpr TKestrelResString SEditorClear{"SEditorClear", "Löschen", true};
// In Qt the "&" makes the next letter the keyboard mnemonic and is not displayed. A translation
// needs its own marks, and the answers offered together should use different letters, as J and N
// do here.
inline constexpr TKestrelResString SAnswerYes{"SAnswerYes", "&Ja", true};
inline constexpr TKestrelResString SAnswerNo{"SAnswerNo", "&Nein", true};
inline constexpr TKestrelResString SAnswerCancel{"SAnswerCancel", "Abbrechen", true};
// The key name is written into the text, so it has to change together with the key that opens the
// calendar.
inline constexpr TKestrelResString SEditorCalendar{"SEditorCalendar", "Kalender öffnen (F4)", true};
// The samples promise three spellings: a four-digit year, a two-digit year and bare digits without
// separators. Input code that shows this text has to accept all three.
inline constexpr TKestrelResString SEditorNoDate{
    "SEditorNoDate", "„%s“ ist kein Datum. Bitte z. B. 15.07.2026, 15.7.26 oder 150726 eingeben.", true};
inline constexpr TKestrelResString SEditorNotInList{
    "SEditorNotInList", "„%s“ steht nicht in der Liste und wurde nicht übernommen.", true};
// The count follows a fixed label, so one text serves every number: "Anzahl: 1" as well as
// "Anzahl: 250".
inline constexpr TKestrelResString SGridRecordCount{"SGridRecordCount", "Anzahl: %d", true};
inline constexpr TKestrelResString SGridFitColumns{"SGridFitColumns", "Optimale Breite", true};
inline constexpr TKestrelResString SGridFitColumnsHint{"SGridFitColumnsHint",
                                                       "Alle Spalten an ihren Inhalt anpassen", true};
// What a screen reader says of a grid cell
inline constexpr TKestrelResString SCellAnnouncement{"SCellAnnouncement", "%s – %s: %s", true};
// Has one slot fewer than SCellAnnouncement, so the argument list must match the entry chosen: two
// arguments given to the longer form would leave its last "%s" in the spoken text.
inline constexpr TKestrelResString SCellAnnouncementNoRow{"SCellAnnouncementNoRow", "%s: %s", true};
inline constexpr TKestrelResString SCellEmpty{"SCellEmpty", "leer", true};
inline constexpr TKestrelResString SCellReadOnly{"SCellReadOnly", "schreibgeschützt", true};
inline constexpr TKestrelResString SShortcutHint{"SShortcutHint", "Tastenkürzel: %s", true};
// Saving
inline constexpr TKestrelResString SBackupImpossible{
    "SBackupImpossible",
    "Die Datei \"%s\" kann nur an ihrem Platz überschrieben werden, aber von ihrem bisherigen Inhalt "
    "ließ sich keine Sicherungskopie anlegen. Die Datei ist unverändert.",
    true};

// Every entry above, for the golden test and the translation tools.
std::span<const TKestrelResString* const> All();

}  // namespace KestrelConsts
