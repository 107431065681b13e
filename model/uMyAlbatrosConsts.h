#pragma once

#include "KestrelConsts.h"

#include <span>

// The texts of the teacher data model.
namespace uMyAlbatrosConsts {

inline constexpr TKestrelResString SUnsupportedFileKind{"SUnsupportedFileKind",
                                                        "Der Dateityp \"%s\" wird nicht unterstützt.", true};

std::span<const TKestrelResString* const> All();

}  // namespace uMyAlbatrosConsts
