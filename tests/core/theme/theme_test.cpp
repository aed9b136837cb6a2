/*
 * Checks the two colour sets, the palettes and style sheets built from them, and the saved choice
 * of mode. Colours travel from a theme's palette to a widget and are read back with
 * ThemeColors::of(), so a colour the palette does not carry shows up as a mismatch. The preference
 * tests work on ini files in a temporary folder, while the applying test changes the application
 * object that the whole process shares.
 */
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_prefs.h"

#include "support/temp_folder.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ThemeColors, TheTwoSetsHoldTheirSevenColours)
{
    const ThemeColors dark = ThemeColors::dark();
    // rgba() is laid out as AARRGGBB, so the leading FF also requires each colour to be fully
    // opaque.
    EXPECT_EQ(dark.background.rgba(), 0xFF0B1120u);
    EXPECT_EQ(dark.surface.rgba(), 0xFF111827u);
    EXPECT_EQ(dark.surfaceAlt.rgba(), 0xFF161E2Eu);
    EXPECT_EQ(dark.text.rgba(), 0xFFF1F5F9u);
    EXPECT_EQ(dark.muted.rgba(), 0xFF94A3B8u);
    EXPECT_EQ(dark.border.rgba(), 0xFF1F2A3Cu);
    EXPECT_EQ(dark.danger.rgba(), 0xFFFB7185u);

    const ThemeColors light = ThemeColors::light();
    EXPECT_EQ(light.background.rgba(), 0xFFF5F5F5u);
    EXPECT_EQ(light.surface.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.surfaceAlt.rgba(), 0xFFE8E8E8u);
    EXPECT_EQ(light.text.rgba(), 0xFF1A1A1Au);
    EXPECT_EQ(light.muted.rgba(), 0xFF888888u);
    EXPECT_EQ(light.border.rgba(), 0xFFBFBFBFu);
    EXPECT_EQ(light.danger.rgba(), 0xFFCC0000u);
}

TEST(ThemeColors, AWidgetReadsAllSevenFromTheThemeItIsShownWith)
{
    QWidget widget;
    widget.setPalette(AppTheme::dark().palette);
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::dark());
    widget.setPalette(AppTheme::light().palette);
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::light());
}

TEST(AppTheme, OnlyLightModeGivesTheLightTheme)
{
    EXPECT_EQ(AppTheme::forMode(ThemeMode::Light).palette.color(QPalette::Window), QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(AppTheme::forMode(ThemeMode::Dark).palette.color(QPalette::Window), QColor(0x0B, 0x11, 0x20));
    // System is not looked up from the desktop here: it is expected to give the same window colour
    // as Dark.
    EXPECT_EQ(AppTheme::forMode(ThemeMode::System).palette.color(QPalette::Window), QColor(0x0B, 0x11, 0x20));
    EXPECT_EQ(AppTheme::dark().palette.color(QPalette::Highlight), QColor(0x10, 0xB9, 0x81)) << "dark uses the accent";
    EXPECT_EQ(AppTheme::light().palette.color(QPalette::Highlight), QColor(0x1A, 0x1A, 0x1A)) << "light is black on white";
    // An @ left in the finished sheet would be a colour name that was not replaced.
    EXPECT_FALSE(AppTheme::light().styleSheet.contains('@')) << "every colour name was filled in";
    EXPECT_TRUE(AppTheme::dark().styleSheet.contains("#10B981"));
}

TEST(AppTheme, ApplyingPutsThePaletteOnTheApplication)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The cast gives null unless the test program runs a full QApplication, and applyTheme() below
    // dereferences the pointer.
    ASSERT_NE(app, nullptr);
    applyTheme(*app, ThemeMode::Light);
    // Made after the light theme is applied and kept through the switch, so one widget shows both
    // taking up the current palette and following a change.
    QWidget widget;
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::light());
    applyTheme(*app, ThemeMode::Dark);
    // Lets queued events be handled before the widget's colours are read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::dark()) << "a widget already shown switches too";
    // The style sheet belongs to the application and would otherwise stay on for later tests in
    // the same process.
    app->setStyleSheet(QString());
}

class ThemePrefsTest : public TempFolderTest {
protected:
    // Each call opens the same ini file through a new object. QSettings cannot be copied, so this
    // has to return the temporary directly.
    QSettings settings() { return QSettings(path("prefs.ini"), QSettings::IniFormat); }
};

TEST_F(ThemePrefsTest, LoadsOnlyTheTwoKnownValues)
{
    struct Case {
        QVariant stored;
        std::optional<ThemeMode> loaded;
    };
    // Matching is exact: "Light" with a capital loads as none, and so does "system", although
    // ThemeMode has a System value.
    const Case cases[] = {
        {QVariant(), std::nullopt},
        {"light", ThemeMode::Light},
        {"dark", ThemeMode::Dark},
        {"Light", std::nullopt},
        {"system", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        QSettings store = settings();
        // Only the row with an invalid QVariant stands for a missing key. The empty string is a
        // valid value and is stored. All rows share one file, so the missing case removes the key
        // explicitly.
        if (c.stored.isValid())
            store.setValue("app_theme_mode", c.stored);
        else
            store.remove("app_theme_mode");
        EXPECT_EQ(ThemePrefs::load(store), c.loaded) << c.stored.toString().toStdString();
    }
}

TEST_F(ThemePrefsTest, SavesLightAsLightAndAnythingElseAsDarkAndSurvivesARestart)
{
    {
        // The inner scope destroys the store before the value is read, and the QSettings
        // destructor writes out pending changes.
        QSettings store = settings();
        ThemePrefs::save(store, ThemeMode::System);
    }
    EXPECT_EQ(settings().value("app_theme_mode").toString(), "dark");
    {
        QSettings store = settings();
        ThemePrefs::save(store, ThemeMode::Light);
    }
    QSettings reopened = settings();
    EXPECT_EQ(ThemePrefs::load(reopened), ThemeMode::Light);
}

TEST_F(ThemePrefsTest, AnUnreadableStoreLoadsAsNone)
{
    QFile broken(path("broken.ini"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The section header lacks its closing bracket, which makes the ini text malformed even though
    // a readable "light" line follows.
    broken.write("[General\napp_theme_mode=light\n\x01\x02");
    // Closing flushes the bytes to disk before QSettings reads the file.
    broken.close();
    QSettings store(path("broken.ini"), QSettings::IniFormat);
    // Makes sure Qt did reject the file. Otherwise the none below could merely mean that the key
    // was not found.
    ASSERT_EQ(store.status(), QSettings::FormatError);
    EXPECT_EQ(ThemePrefs::load(store), std::nullopt);
}
