#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the program's shell.
namespace uAppConsts {

// Where the program keeps its preferences, and the folders of the views' layouts below it.
inline constexpr TKestrelResString SStoragePath{"SStoragePath", "Norvane\\Albatros 7 - MyAlbatros", false};
inline constexpr TKestrelResString SViewsStorageSubdir{"SViewsStorageSubdir", "Ansichten", false};
inline constexpr TKestrelResString SFormsStorageDir{"SFormsStorageDir", "Forms", false};

// The ribbon's application button and its menu.
inline constexpr TKestrelResString SApplicationButton{"SApplicationButton", "Datei", true};
inline constexpr TKestrelResString SRecentDocuments{"SRecentDocuments", "Zuletzt geöffnete Dokumente", true};

// Course grids: column captions and the reminder kinds
inline constexpr TKestrelResString SColCourse{"SColCourse", "Kurs", false};
inline constexpr TKestrelResString SColSubject{"SColSubject", "Fach", false};
inline constexpr TKestrelResString SColPosition{"SColPosition", "Position", false};
inline constexpr TKestrelResString SColFaktor{"SColFaktor", "Faktor", false};
inline constexpr TKestrelResString SColLastname{"SColLastname", "Nachname", false};
inline constexpr TKestrelResString SColFirstname{"SColFirstname", "Vorname", false};
inline constexpr TKestrelResString SColBirthday{"SColBirthday", "Geburtsdatum", false};
inline constexpr TKestrelResString SColClass{"SColClass", "Klasse", false};
inline constexpr TKestrelResString SColGradeType{"SColGradeType", "Beurteilungsart", false};
inline constexpr TKestrelResString SMahnung{"SMahnung", "Mahnung", false};
inline constexpr TKestrelResString SNachmahnung{"SNachmahnung", "Nachmahnung", false};
inline constexpr TKestrelResString SNachpruefung{"SNachpruefung", "Nachprüfung", false};

std::span<const TKestrelResString* const> All();

}  // namespace uAppConsts
