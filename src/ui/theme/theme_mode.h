#pragma once

#include "base/pod.h"

enum class ThemeMode { Light, Dark, System };

// The look of every window for the whole run; dark until the saved choice or a toggle says
// otherwise.
Pod<ThemeMode>& themeModePod();
