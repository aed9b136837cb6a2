#pragma once

#include "ui/theme/theme_mode.h"

#include <optional>

class QSettings;

// The theme choice kept in the per-user preferences of the computer, outside any business,
// so that it applies before a business is opened.
class ThemePrefs {
public:
    ThemePrefs() = delete;

    // Light or dark as stored; none for a missing or unknown value or an unreadable store.
    static std::optional<ThemeMode> load(QSettings& settings);
    static std::optional<ThemeMode> load();

    // Stores "light" for light and "dark" for any other mode; failures are ignored.
    static void save(QSettings& settings, ThemeMode mode);
    static void save(ThemeMode mode);
};
