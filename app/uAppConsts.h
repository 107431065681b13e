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

// The export of a grid.
inline constexpr TKestrelResString SExportDialogTitle{"SExportDialogTitle", "Liste exportieren nach", true};
inline constexpr TKestrelResString SExportDialogFilter{
    "SExportDialogFilter", "Excel-Format (*.xlsx)|*.xlsx|HTML-Format (*.html)|*.html", true};

std::span<const TKestrelResString* const> All();

}  // namespace uAppConsts
