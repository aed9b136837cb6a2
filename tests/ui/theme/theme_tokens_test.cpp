/*
 * Checks how @names in a style sheet become colours and sizes, and that the status colours agree
 * wherever they are defined. themedSheet() replaces the names it knows and leaves other text
 * alone, while themeToken() looks up a single name and gives an empty text for an unknown one.
 */
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"

#include <gtest/gtest.h>

TEST(ThemeTokens, ASheetNamesColoursAndSizesAndKeepsWhatIsNoToken)
{
    EXPECT_EQ(themedSheet(QStringLiteral("color: @danger; font-size: @fontCaption; background: @accent;")),
              QStringLiteral("color: #EF4444; font-size: 11px; background: #10B981;"));
    EXPECT_EQ(themedSheet(QStringLiteral("border: 1px solid @accentTint; color: @red600")),
              QStringLiteral("border: 1px solid #6EE7B7; color: #DC2626"))
        << "the longest name is read, not @accent followed by Tint";
    EXPECT_EQ(themedSheet(QStringLiteral("@nothing here, user@example, 50% @ 2x")),
              QStringLiteral("@nothing here, user@example, 50% @ 2x"));
    // The %1 must pass through untouched, so that callers can still fill it with arg() after the
    // colours are in.
    EXPECT_EQ(themedSheet(QStringLiteral("%1 @warning")).arg(QStringLiteral("x")), QStringLiteral("x #F59E0B"));
}

TEST(ThemeTokens, TheStatusTokensAreTheSameInBothBrightnesses)
{
    // Palette code reads ThemeColors and sheets read the tone constants; if the two drifted apart,
    // the same status would show in two shades.
    for (const ThemeColors& colours : {ThemeColors::dark(), ThemeColors::light()}) {
        EXPECT_EQ(colours.accent.rgba(), tone::accent);
        EXPECT_EQ(colours.onAccent.rgba(), tone::onAccent);
        EXPECT_EQ(colours.success.rgba(), tone::success);
        EXPECT_EQ(colours.warning.rgba(), tone::warning);
        EXPECT_EQ(colours.info.rgba(), tone::info);
        EXPECT_EQ(colours.accentTint.rgba(), tone::accentTint);
        EXPECT_EQ(colours.successTint.rgba(), tone::successTint);
        EXPECT_EQ(colours.warningTint.rgba(), tone::warningTint);
        EXPECT_EQ(colours.infoTint.rgba(), tone::infoTint);
    }
    EXPECT_EQ(accentColor, tone::accent);
    EXPECT_EQ(onAccentColor, tone::onAccent);
    EXPECT_NE(ThemeColors::dark().danger.rgba(), tone::danger) << "the application sheet's field error stays its own";
}

TEST(ThemeTokens, CssHexSpellsTheColourInCapitals)
{
    EXPECT_EQ(cssHex(tone::danger), QStringLiteral("#EF4444"));
    EXPECT_EQ(cssHex(hue::white), QStringLiteral("#FFFFFF"));
    // Built from the constant, so the expectation follows a change of the font size.
    EXPECT_EQ(themeToken(u"fontBody"), QString::number(fontPx::body) + QStringLiteral("px"));
    EXPECT_TRUE(themeToken(u"nothing").isEmpty());
}
