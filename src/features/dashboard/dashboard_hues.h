#pragma once

#include "ui/theme/palette.h"

// The dashboard's accents are the theme's hues by name, so that the panels, tiles and charts
// say which hue they draw with and never spell a colour value.
namespace dashboard_hue {
using namespace hue;
} // namespace dashboard_hue
