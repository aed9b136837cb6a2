/*
 * Holds the theme choice as one function-local static, created on first use.
 */
#include "ui/theme/theme_mode.h"

Pod<ThemeMode>& themeModePod()
{
    static Pod<ThemeMode> pod(ThemeMode::Dark);
    return pod;
}
