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

std::span<const TKestrelResString* const> All();

}  // namespace uMyAlbatrosConsts
