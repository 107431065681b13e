#pragma once

#include "KestrelPanels.h"
#include "uMyAlbatrosTypes.h"

#include <optional>

// The form class the main window embeds for a view; none for a view this build does not have.
std::optional<TKestrelFormClass> ViewClass(TMyAlbatrosViews View);
