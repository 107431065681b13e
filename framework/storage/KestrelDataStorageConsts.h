/*
 * Defines the German texts for faults in loading and storing objects as XML, JSON or binary data,
 * and declares the two functions that work on them. Each constant pairs its own identifier, as a
 * string, with the text, so a rename has to change both. The constants are inline, so the whole
 * program shares one object for each, and the fault table and the list behind All can refer to
 * them by address. Placeholders are filled by position, so their number, order and kind are a
 * contract with the code that formats the text.
 */
#pragma once

#include "KestrelConsts.h"

#include <span>

namespace KestrelDataStorageConsts {

// Takes no arguments, as a nil instance has no name or ID to report.
inline constexpr TKestrelResString SObjectInstanceNil{"SObjectInstanceNil",
                                                      "Objektinstanz darf nicht NIL sein.", true};
inline constexpr TKestrelResString SNoClassName{"SNoClassName", "Kein Klassenname gefunden.", true};
// The single %s is the class name that was not found.
inline constexpr TKestrelResString SClassNotRegistered{"SClassNotRegistered",
                                                       "Klasse \"%s\" wurde nicht registriert.", true};
// The object comes first and the class second; swapping the arguments would still format but give
// a wrong statement.
inline constexpr TKestrelResString SObjectClassMismatch{
    "SObjectClassMismatch", "Das Objekt %s ist nicht von der Klasse \"%s\".", true};
inline constexpr TKestrelResString SObjectOwnedTwice{"SObjectOwnedTwice",
                                                     "Das Objekt %s ist mehrfach gespeichert.", true};
// Speaks of objects and names no place, unlike SJsonNestingTooDeep, which gives line and column,
// and SXmlNestingTooDeep, which names the node.
inline constexpr TKestrelResString SNestingTooDeep{"SNestingTooDeep",
                                                   "Die Objekte sind zu tief verschachtelt.", true};
inline constexpr TKestrelResString SNotXmlData{"SNotXmlData", "Daten liegen nicht im XML-Format vor", true};
inline constexpr TKestrelResString SNotBinaryData{"SNotBinaryData", "Daten liegen nicht im Binärformat vor",
                                                  true};
inline constexpr TKestrelResString SNotJsonData{"SNotJsonData", "Daten liegen nicht im JSON-Format vor",
                                                true};
// Line first, then column. Both are %s here, whereas SXmlMalformed takes its line and column as
// %d.
inline constexpr TKestrelResString SJsonSyntaxError{
    "SJsonSyntaxError", "Die JSON-Daten sind in Zeile %s, Spalte %s fehlerhaft", true};
inline constexpr TKestrelResString SJsonNestingTooDeep{
    "SJsonNestingTooDeep", "Die JSON-Daten sind in Zeile %s, Spalte %s zu tief verschachtelt", true};
inline constexpr TKestrelResString SJsonNoObject{"SJsonNoObject", "Die JSON-Daten sind kein JSON-Objekt",
                                                 true};
// The file comes first, then the reason, which follows a colon and ends the message.
inline constexpr TKestrelResString SJsonFileError{"SJsonFileError",
                                                  "Die Datei \"%s\" kann nicht gelesen werden: %s", true};
// The node being read comes first, then the JSON element expected there. SXmlTagExpected and
// SXmlAttributeExpected keep the same order.
inline constexpr TKestrelResString SJsonMemberExpected{
    "SJsonMemberExpected", "Knoten %s konnte nicht gelesen werden: JSON-Element \"%s\" erwartet.", true};
inline constexpr TKestrelResString SXmlTagExpected{
    "SXmlTagExpected", "Knoten %s konnte nicht gelesen werden: XML-Tag \"%s\" erwartet.", true};
inline constexpr TKestrelResString SXmlAttributeExpected{
    "SXmlAttributeExpected", "Knoten %s konnte nicht gelesen werden: XML-Attribut \"%s\" erwartet.", true};
inline constexpr TKestrelResString SXmlNestingTooDeep{
    "SXmlNestingTooDeep", "Knoten %s konnte nicht gelesen werden: Die XML-Daten sind zu tief verschachtelt.",
    true};
inline constexpr TKestrelResString SFileNotExists{"SFileNotExists", "Die Datei \"%s\" existiert nicht.",
                                                  true};
inline constexpr TKestrelResString SPathInvalid{"SPathInvalid", "Der Pfad \"%s\" ist ungültig.", true};
// The only argument is the file. The blank line sets the statement apart from the two possible
// causes, which the text offers as alternatives without deciding between them.
inline constexpr TKestrelResString SFileAccessDenied{
    "SFileAccessDenied",
    "Der Zugriff auf die Datei \"%s\" ist nicht möglich.\r\n\r\nEntweder Sie haben nicht die nötige "
    "Berechtigung "
    "oder auf die Datei wird durch einen anderen Prozess zugegriffen.",
    true};
inline constexpr TKestrelResString SErrorCaption{"SErrorCaption", "Fehler", true};
// Tells the user two things: the file was read only in part, and the data will not be saved. Use
// it only where saving is really held back.
inline constexpr TKestrelResString SLoadIncomplete{
    "SLoadIncomplete",
    "Die Datei \"%s\" wurde nicht vollständig gelesen; die Daten werden nicht gespeichert.", true};
// A failure whose own message does not say which file it is about.
inline constexpr TKestrelResString SFileError{"SFileError", "Fehler bei der Datei \"%s\":\r\n%s", true};

// Faults of XML documents. libxml2's own texts never reach the user: its fault codes map to these.
inline constexpr TKestrelResString SXmlMalformed{
    "SXmlMalformed", "Die XML-Daten sind fehlerhaft (Zeile %d, Spalte %d): %s", true};
// The second %s stands after the full stop, so what goes there has to be a sentence of its own.
inline constexpr TKestrelResString SXmlFileMalformed{
    "SXmlFileMalformed", "Die Datei \"%s\" enthält keine gültigen Daten im XML-Format. %s", true};
// Has no placeholder, so the position or the file must come from a text around it.
inline constexpr TKestrelResString SXmlTooDeep{"SXmlTooDeep", "Die Elemente sind zu tief verschachtelt.",
                                               true};
// In the fault table this answers XML_ERR_DOCTYPE_NOT_FINISHED, so even a broken DOCTYPE is
// reported as unsupported and not as a syntax error.
inline constexpr TKestrelResString SXmlDoctype{
    "SXmlDoctype", "Eine DOCTYPE-Deklaration (und mit ihr jede Entitätsdeklaration) wird nicht unterstützt.",
    true};
// The fallback of XmlFaultText; %d takes the libxml2 code, the only clue to the fault in this
// message.
inline constexpr TKestrelResString SXmlFaultOther{"SXmlFaultOther",
                                                  "Das Dokument ist nicht wohlgeformt (Fehler %d).", true};
inline constexpr TKestrelResString SXmlFaultEmpty{"SXmlFaultEmpty", "Das Dokument enthält kein Element.",
                                                  true};
inline constexpr TKestrelResString SXmlFaultExtraContent{
    "SXmlFaultExtraContent", "Nach dem Ende des Wurzelelements folgen weitere Daten.", true};
// Shared by malformed hexadecimal and decimal references and by those found at the end of the data
// or outside the root element.
inline constexpr TKestrelResString SXmlFaultCharRef{"SXmlFaultCharRef",
                                                    "Der Zeichenverweis ist ungültig oder bezeichnet ein "
                                                    "in XML nicht erlaubtes Zeichen.",
                                                    true};
// Covers two faults: a character that XML forbids, and bytes that do not decode in the document's
// encoding.
inline constexpr TKestrelResString SXmlFaultInvalidChar{
    "SXmlFaultInvalidChar",
    "Die Daten enthalten ein in XML nicht erlaubtes Zeichen oder Bytes, die in der Zeichenkodierung des "
    "Dokuments ungültig sind.",
    true};
// The %s is the name of the encoding, for a name that is unknown as well as for one that is known
// but unsupported. A malformed name gets SXmlFaultEncodingName, which quotes nothing.
inline constexpr TKestrelResString SXmlFaultEncoding{
    "SXmlFaultEncoding", "Die Zeichenkodierung \"%s\" wird nicht unterstützt.", true};
// Needs two arguments, the declared encoding and then the one from the byte order mark.
// XmlFaultText supplies only one, so this text cannot serve as a row of its table.
inline constexpr TKestrelResString SXmlFaultMarkMismatch{
    "SXmlFaultMarkMismatch",
    "Die Deklaration nennt die Zeichenkodierung \"%s\", die Byte-Reihenfolge-Markierung aber \"%s\".", true};
inline constexpr TKestrelResString SXmlFaultEncodingName{
    "SXmlFaultEncodingName", "Die Angabe der Zeichenkodierung ist ungültig.", true};
// The %s is the entity's name. The five entities listed are the ones XML predefines; they are
// written out as references, so a display that interprets HTML would show the bare characters
// instead.
inline constexpr TKestrelResString SXmlFaultEntity{
    "SXmlFaultEntity",
    "Die Entität \"%s\" ist nicht definiert; nur &amp;, &lt;, &gt;, &quot; und &apos; "
    "sind erlaubt.",
    true};
// Also stands for parameter entity references and for entities that refer to themselves in a loop.
inline constexpr TKestrelResString SXmlFaultReference{"SXmlFaultReference",
                                                      "Ein Verweis mit \"&\" ist unvollständig.", true};
inline constexpr TKestrelResString SXmlFaultLtInAttribute{
    "SXmlFaultLtInAttribute", "Ein Attributwert enthält das Zeichen \"<\".", true};
inline constexpr TKestrelResString SXmlFaultAttribute{"SXmlFaultAttribute",
                                                      "Ein Attribut ist fehlerhaft geschrieben.", true};
inline constexpr TKestrelResString SXmlFaultAttributeTwice{
    "SXmlFaultAttributeTwice", "Das Attribut \"%s\" steht mehrfach im selben Element.", true};
inline constexpr TKestrelResString SXmlFaultComment{
    "SXmlFaultComment", "Ein Kommentar ist fehlerhaft oder nicht abgeschlossen.", true};
// Also reached through XML_ERR_RESERVED_XML_NAME, which libxml2 reports when an XML declaration
// does not stand at the very start, for instance after a blank line.
inline constexpr TKestrelResString SXmlFaultInstruction{
    "SXmlFaultInstruction", "Eine Verarbeitungsanweisung ist fehlerhaft oder nicht abgeschlossen.", true};
inline constexpr TKestrelResString SXmlFaultDeclaration{"SXmlFaultDeclaration",
                                                        "Die XML-Deklaration ist fehlerhaft.", true};
// Besides an unclosed section this covers the closing mark of a CDATA section in ordinary text,
// where XML does not allow it.
inline constexpr TKestrelResString SXmlFaultCData{
    "SXmlFaultCData", "Ein CDATA-Abschnitt ist fehlerhaft oder nicht abgeschlossen.", true};
inline constexpr TKestrelResString SXmlFaultName{"SXmlFaultName", "Ein Name fehlt oder ist ungültig.", true};
inline constexpr TKestrelResString SXmlFaultTag{"SXmlFaultTag",
                                                "Ein Tag ist fehlerhaft oder nicht abgeschlossen.", true};
// The %s is the element that is still open, not the name found in the end tag.
inline constexpr TKestrelResString SXmlFaultMismatch{
    "SXmlFaultMismatch", "Das Ende-Tag passt nicht zum geöffneten Element \"%s\".", true};
inline constexpr TKestrelResString SXmlFaultUnfinished{
    "SXmlFaultUnfinished", "Das Dokument endet, bevor alle Elemente geschlossen sind.", true};
inline constexpr TKestrelResString SXmlFaultMarkup{
    "SXmlFaultMarkup", "An dieser Stelle ist das Zeichen oder die Auszeichnung nicht erlaubt.", true};
inline constexpr TKestrelResString SXmlFaultSpace{"SXmlFaultSpace", "Hier fehlt ein Leerraum.", true};
inline constexpr TKestrelResString SXmlFaultTooLarge{
    "SXmlFaultTooLarge", "Ein Name oder Text überschreitet die erlaubte Länge.", true};

// The German text for a fault code of libxml2; Detail is its first string argument (the name of
// an encoding, an entity, an attribute, an element).
QString XmlFaultText(int Code, const QString& Detail);

// The span refers to static storage, so callers may keep it; the pointers lead to the constants
// above.
std::span<const TKestrelResString* const> All();

}  // namespace KestrelDataStorageConsts
