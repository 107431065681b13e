#pragma once

#include "KestrelConsts.h"

#include <span>

namespace KestrelDataStorageConsts {

inline constexpr TKestrelResString SObjectInstanceNil{"SObjectInstanceNil",
                                                      "Objektinstanz darf nicht NIL sein.", true};
inline constexpr TKestrelResString SNoClassName{"SNoClassName", "Kein Klassenname gefunden.", true};
inline constexpr TKestrelResString SClassNotRegistered{"SClassNotRegistered",
                                                       "Klasse \"%s\" wurde nicht registriert.", true};
inline constexpr TKestrelResString SObjectClassMismatch{
    "SObjectClassMismatch", "Das Objekt %s ist nicht von der Klasse \"%s\".", true};
inline constexpr TKestrelResString SObjectOwnedTwice{"SObjectOwnedTwice",
                                                     "Das Objekt %s ist mehrfach gespeichert.", true};
inline constexpr TKestrelResString SNestingTooDeep{"SNestingTooDeep",
                                                   "Die Objekte sind zu tief verschachtelt.", true};
inline constexpr TKestrelResString SNotXmlData{"SNotXmlData", "Daten liegen nicht im XML-Format vor", true};
inline constexpr TKestrelResString SNotBinaryData{"SNotBinaryData", "Daten liegen nicht im Binärformat vor",
                                                  true};
inline constexpr TKestrelResString SNotJsonData{"SNotJsonData", "Daten liegen nicht im JSON-Format vor",
                                                true};
inline constexpr TKestrelResString SJsonSyntaxError{
    "SJsonSyntaxError", "Die JSON-Daten sind in Zeile %s, Spalte %s fehlerhaft", true};
inline constexpr TKestrelResString SJsonNestingTooDeep{
    "SJsonNestingTooDeep", "Die JSON-Daten sind in Zeile %s, Spalte %s zu tief verschachtelt", true};
inline constexpr TKestrelResString SJsonNoObject{"SJsonNoObject", "Die JSON-Daten sind kein JSON-Objekt",
                                                 true};
inline constexpr TKestrelResString SJsonFileError{"SJsonFileError",
                                                  "Die Datei \"%s\" kann nicht gelesen werden: %s", true};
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
inline constexpr TKestrelResString SFileAccessDenied{
    "SFileAccessDenied",
    "Der Zugriff auf die Datei \"%s\" ist nicht möglich.\r\n\r\nEntweder Sie haben nicht die nötige "
    "Berechtigung "
    "oder auf die Datei wird durch einen anderen Prozess zugegriffen.",
    true};
inline constexpr TKestrelResString SErrorCaption{"SErrorCaption", "Fehler", true};
inline constexpr TKestrelResString SLoadIncomplete{
    "SLoadIncomplete",
    "Die Datei \"%s\" wurde nicht vollständig gelesen; die Daten werden nicht gespeichert.", true};

std::span<const TKestrelResString* const> All();

}  // namespace KestrelDataStorageConsts
