/*
 * Keeps the theme choice as one text setting, "light" or "dark". The overloads without a store
 * open the application's default QSettings and pass it on.
 */
#include "ui/theme/theme_prefs.h"

#include <QSettings>

namespace {
const QString preferenceKey = QStringLiteral("app_theme_mode");
}

std::optional<ThemeMode> ThemePrefs::load(QSettings& settings)
{
    if (settings.status() != QSettings::NoError)
        return std::nullopt;
    const QString stored = settings.value(preferenceKey).toString();
    if (stored == u"light")
        return ThemeMode::Light;
    if (stored == u"dark")
        return ThemeMode::Dark;
    return std::nullopt;
}

std::optional<ThemeMode> ThemePrefs::load()
{
    QSettings settings;
    return load(settings);
}

void ThemePrefs::save(QSettings& settings, ThemeMode mode)
{
    // System is not kept as such: it is written as "dark" and loads back as Dark.
    settings.setValue(preferenceKey, mode == ThemeMode::Light ? QStringLiteral("light") : QStringLiteral("dark"));
    settings.sync();
}

void ThemePrefs::save(ThemeMode mode)
{
    QSettings settings;
    save(settings, mode);
}
