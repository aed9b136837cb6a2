/*
 * Checks the two colour sets, the application themes made from them, the contrast of text on its
 * backgrounds and the stored choice of theme. Colours are followed from ThemeColors into an
 * AppTheme palette and style sheet, and back out of a widget's palette through ThemeColors::of.
 * The contrast tests read the finished palette and sheet, so a changed colour is measured where it
 * is used. The preference tests work on settings files in a temporary folder, reopened to show
 * what really reached the disk.
 */
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_prefs.h"

#include "support/temp_folder.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST(ThemeColors, TheTwoSetsHoldTheirSevenColours)
{
    const ThemeColors dark = ThemeColors::dark();
    // rgba() packs alpha, red, green and blue in that order, so the leading FF also states that
    // the colour is opaque.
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
    EXPECT_EQ(light.muted.rgba(), 0xFF666666u);
    EXPECT_EQ(light.border.rgba(), 0xFFBFBFBFu);
    EXPECT_EQ(light.danger.rgba(), 0xFFCC0000u);
}

TEST(ThemeColors, AWidgetReadsAllSevenFromTheThemeItIsShownWith)
{
    QWidget widget;
    // ThemeColors::of sees nothing but the widget here, so the seven colours must all be
    // recoverable from the palette. A colour that is missing there, or shares a palette role with
    // another, would break the comparison.
    widget.setPalette(AppTheme::dark().palette);
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::dark());
    widget.setPalette(AppTheme::light().palette);
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::light());
}

TEST(AppTheme, OnlyLightModeGivesTheLightTheme)
{
    EXPECT_EQ(AppTheme::forMode(ThemeMode::Light).palette.color(QPalette::Window), QColor(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(AppTheme::forMode(ThemeMode::Dark).palette.color(QPalette::Window), QColor(0x0B, 0x11, 0x20));
    // System mode gives the dark window colour; the platform's own setting is not asked.
    EXPECT_EQ(AppTheme::forMode(ThemeMode::System).palette.color(QPalette::Window), QColor(0x0B, 0x11, 0x20));
    EXPECT_EQ(AppTheme::dark().palette.color(QPalette::Highlight), QColor(0x10, 0xB9, 0x81)) << "dark uses the accent";
    EXPECT_EQ(AppTheme::light().palette.color(QPalette::Highlight), QColor(0x1A, 0x1A, 0x1A)) << "light is black on white";
    // Names in the sheet's source are written as @name, so an @ left over means a name that was
    // not replaced.
    EXPECT_FALSE(AppTheme::light().styleSheet.contains('@')) << "every colour name was filled in";
    EXPECT_TRUE(AppTheme::dark().styleSheet.contains("#10B981"));
}

TEST(AppTheme, ApplyingPutsThePaletteOnTheApplication)
{
    // The theme goes on a QApplication; if the test program ran with a plain QCoreApplication, the
    // cast would give null and the test would stop here.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    applyTheme(*app, ThemeMode::Light);
    QWidget widget;
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::light());
    applyTheme(*app, ThemeMode::Dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(ThemeColors::of(&widget), ThemeColors::dark()) << "a widget already shown switches too";
    // The application object is shared by the tests of this program, so the sheet is taken off
    // again. The dark palette stays in place.
    app->setStyleSheet(QString());
}

namespace {

struct Theme {
    const char* name;
    AppTheme theme;
    ThemeColors colours;
};

// These are built while the program's globals are initialised, normally before main() has made a
// QApplication, so dark() and light() must work without one.
const Theme themes[] = {{"dark", AppTheme::dark(), ThemeColors::dark()}, {"light", AppTheme::light(), ThemeColors::light()}};

// Body text needs 4.5:1 on every background it is drawn on; hints, badges and disabled labels 3:1.
TEST(Contrast, EveryTextColourReadsOnItsBackgrounds)
{
    // Two known ratios pin the formula before it is used. Black on white is (1 + 0.05) / (0 +
    // 0.05) = 21, and the grey 0x77 on white gives 4.48, just short of the 4.5 asked for body text
    // below.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    for (const Theme& t : themes) {
        const ThemeColors& c = t.colours;
        struct Pair {
            const char* what;
            QColor text;
            QColor background;
            double least;
        };
        const QPalette& p = t.theme.palette;
        const QColor accent = QColor::fromRgba(accentColor);
        const QColor onAccent = QColor::fromRgba(onAccentColor);
        std::vector<Pair> pairs = {
            {"text on the page", c.text, c.background, 4.5},
            {"muted on the page", c.muted, c.background, 4.5},
            {"danger on the page", c.danger, c.background, 4.5},
            // Screens take the accent for text from the palette: the fixed green is too light
            // for text on the light page, where the theme's highlight is black.
            {"highlight as text on the page", p.color(QPalette::Highlight), p.color(QPalette::Window), 4.5},
            {"text on the accent", onAccent, accent, 4.5},
            {"window text", p.color(QPalette::WindowText), p.color(QPalette::Window), 4.5},
            {"field text", p.color(QPalette::Text), p.color(QPalette::Base), 4.5},
            {"button text", p.color(QPalette::ButtonText), p.color(QPalette::Button), 4.5},
            {"selected text", p.color(QPalette::HighlightedText), p.color(QPalette::Highlight), 4.5},
            {"muted text (palette mid) on a field", p.color(QPalette::Mid), p.color(QPalette::Base), 4.5},
            {"muted text on the page", p.color(QPalette::Mid), p.color(QPalette::Window), 4.5},
            {"muted text on a striped row", p.color(QPalette::Mid), p.color(QPalette::AlternateBase), 4.5},
            {"muted text on a hovered row", p.color(QPalette::Mid), p.color(QPalette::Midlight), 4.5},
            {"hint", p.color(QPalette::PlaceholderText), p.color(QPalette::Base), 3.0},
            {"hint on a striped row", p.color(QPalette::PlaceholderText), p.color(QPalette::AlternateBase), 3.0},
            {"disabled label", p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window), 3.0},
        };
        // Three backgrounds by three text colours add nine pairs to the list. The surfaces get
        // their checks here, as the entries above name only the page among the seven colours'
        // backgrounds.
        for (const QColor& background : {c.background, c.surface, c.surfaceAlt})
            for (const QColor& text : {c.text, c.muted, c.danger})
                pairs.push_back({"a seven-colour pair", text, background, 4.5});
        for (const Pair& pair : pairs)
            EXPECT_GE(contrastRatio(pair.text, pair.background), pair.least)
                << t.name << ": " << pair.what << " " << pair.text.name().toStdString() << " on "
                << pair.background.name().toStdString();
    }
}

// Rules of the style sheet that give both a background and a text colour must read too.
TEST(Contrast, StyleSheetRulesThatSetBothColoursRead)
{
    // Splits the sheet into selector and body. This relies on bodies without nested braces, as in
    // Qt style sheets.
    static const QRegularExpression rule(QStringLiteral(R"(([^{}]+)\{([^}]*)\})"));
    // The name must follow the start, a semicolon or white space, and its colon must come directly
    // after it. So "background-color: #FFFFFF" counts neither as a background nor, through its
    // ending, as a text colour. Values other than a six-digit hex colour do not match, and such a
    // rule is skipped.
    static const QRegularExpression background(QStringLiteral(R"((?:^|[;\s])background:\s*(#[0-9A-Fa-f]{6}))"));
    static const QRegularExpression colour(QStringLiteral(R"((?:^|[;\s])color:\s*(#[0-9A-Fa-f]{6}))"));
    for (const Theme& t : themes) {
        int checked = 0;
        for (const QRegularExpressionMatch& m : rule.globalMatch(t.theme.styleSheet)) {
            const QString selector = m.captured(1).trimmed();
            const QString body = m.captured(2);
            const auto bg = background.match(body);
            const auto fg = colour.match(body);
            if (!bg.hasMatch() || !fg.hasMatch())
                continue;
            ++checked;
            // The lower limit applies to the whole rule, even if ":disabled" stands in only one
            // part of a selector list.
            const double least = selector.contains(QStringLiteral(":disabled")) ? 3.0 : 4.5;
            EXPECT_GE(contrastRatio(QColor(fg.captured(1)), QColor(bg.captured(1))), least)
                << t.name << ": " << selector.toStdString() << " " << fg.captured(1).toStdString() << " on "
                << bg.captured(1).toStdString();
        }
        // Without this floor the test would pass without measuring anything if the sheet changed
        // its form and the expressions matched nothing.
        EXPECT_GE(checked, 5) << t.name << ": the rules with both colours were found";
    }
}

class ThemePrefsTest : public TempFolderTest {
protected:
    // QSettings cannot be copied, so the object is built directly in the caller's variable.
    // Separate calls open the same file, which is how the tests below act out a restart.
    QSettings settings() { return QSettings(path("prefs.ini"), QSettings::IniFormat); }
};

TEST_F(ThemePrefsTest, LoadsOnlyTheTwoKnownValues)
{
    struct Case {
        QVariant stored;
        std::optional<ThemeMode> loaded;
    };
    // The match is exact: "Light" with a capital is refused, and so is "system", although
    // ThemeMode has a value of that name.
    const Case cases[] = {
        {QVariant(), std::nullopt}, {"light", ThemeMode::Light}, {"dark", ThemeMode::Dark},
        {"Light", std::nullopt},    {"system", std::nullopt},    {"", std::nullopt},
    };
    for (const Case& c : cases) {
        QSettings store = settings();
        // An invalid QVariant stands for a missing key. The cases share one file, so the key has
        // to be removed or the value of an earlier case would be read.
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
        // The inner block ends the life of the QSettings object, whose destructor writes unsaved
        // changes to the file before it is opened again.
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
    broken.write("[General\napp_theme_mode=light\n\x01\x02");
    broken.close();
    QSettings store(path("broken.ini"), QSettings::IniFormat);
    // The section header lacks its closing bracket, which makes the file malformed. This check
    // proves that QSettings noticed; otherwise the empty result below could just mean that the key
    // was not found.
    ASSERT_EQ(store.status(), QSettings::FormatError);
    EXPECT_EQ(ThemePrefs::load(store), std::nullopt);
}

} // namespace
