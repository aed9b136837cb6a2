/*
 * Checks pure sizing functions by worked numbers: logo height, shimmer phase, and the placing of a
 * header bar and a wrapping row. Nothing is drawn and no state is kept, so each expected rectangle
 * can be traced from the sizes, width and spacing passed in.
 */
#include "ui/state/display_sizing.h"

#include <gtest/gtest.h>

// Heights above 34 are capped at 30 below a window width of 600 and at 40 below 1024; 34 itself is
// left alone. The logo is 4.03 times as wide as high and may take 55 percent of the window: at 235
// that is 129.25, just enough for 32 x 4.03 = 128.96.
TEST(AppLogoFullHeight, CapsByWindowWidthAndNeverTakesMoreThanAHalfOfIt)
{
    const struct {
        const char* name;
        double requested;
        double window;
        double shown;
    } cases[] = {
        {"32 is never capped", 32, 500, 32},
        {"32 on the narrowest window that fits it", 32, 235, 32},
        {"48 below 600 takes the cap 30", 48, 500, 30},
        {"48 below 1024 takes the cap 40", 48, 800, 40},
        {"48 on a wide window stays", 48, 1920, 48},
        {"35 is above 34 but below the cap 40", 35, 800, 35},
        {"34 is not capped below 600", 34, 599, 34},
        {"600 already has the cap 40", 48, 600, 40},
        {"1024 has no cap", 48, 1024, 48},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(appLogoFullHeight(c.requested, c.window), c.shown) << c.name;
    EXPECT_NEAR(appLogoFullHeight(30, 100), 55 / 4.03, 1e-9) << "a 100-wide window allows 55 px of width";
    EXPECT_NEAR(appLogoFullHeight(32, 200), 110 / 4.03, 1e-9);
    // Three pixels are decoded per unit of height, as a whole number: 13.65 x 3 is about 40.9 and
    // gives 41.
    EXPECT_EQ(logoDecodePixels(32), 96);
    EXPECT_EQ(logoDecodePixels(55 / 4.03), 41);
}

TEST(Shimmer, RepeatsEvery1200MsWithTheEndsSwappingAroundTheMiddle)
{
    // The value is the time within the current 1200 ms round divided by 1200, and the ends are 2v
    // - 1 and 1 - 2v. At 600 ms both are 0, after which they have changed sides.
    const struct {
        qint64 ms;
        double value;
        double begin;
        double end;
    } cases[] = {{0, 0, -1, 1},          {300, 0.25, -0.5, 0.5}, {600, 0.5, 0, 0},
                 {900, 0.75, 0.5, -0.5}, {1200, 0, -1, 1},       {1500, 0.25, -0.5, 0.5}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(shimmerValueAt(c.ms), c.value) << c.ms;
        const ShimmerEnds ends = shimmerGradientEnds(c.value);
        EXPECT_DOUBLE_EQ(ends.begin, c.begin) << c.ms;
        EXPECT_DOUBLE_EQ(ends.end, c.end) << c.ms;
    }
}

TEST(HeaderBarLayout, OneLineWhenItFitsOtherwiseActionsBelowAndWrapping)
{
    const QSize title(200, 30);
    const QList<QSize> actions{{100, 34}, {80, 34}, {60, 34}};
    // 200 + 8 + (100 + 4 + 80 + 4 + 60) = 456

    HeaderBarGeometry wide = layoutHeaderBar(title, actions, 600, 8);
    EXPECT_FALSE(wide.actionsBelow);
    EXPECT_EQ(wide.height, 34);
    EXPECT_EQ(wide.title, QRect(0, 2, 200, 30)) << "vertically centred";
    EXPECT_EQ(wide.actions, (QList<QRect>{{352, 0, 100, 34}, {456, 0, 80, 34}, {540, 0, 60, 34}})) << "pushed to the far end";

    EXPECT_FALSE(layoutHeaderBar(title, actions, 456, 8).actionsBelow) << "exactly fits";
    // One pixel short of 456 sends the actions below, starting at the left edge. They begin at 30
    // + 8 = 38, so the height is 38 + 34 = 72.
    HeaderBarGeometry narrow = layoutHeaderBar(title, actions, 455, 8);
    EXPECT_TRUE(narrow.actionsBelow);
    EXPECT_EQ(narrow.title, QRect(0, 0, 200, 30));
    EXPECT_EQ(narrow.actions, (QList<QRect>{{0, 38, 100, 34}, {104, 38, 80, 34}, {188, 38, 60, 34}}));
    EXPECT_EQ(narrow.height, 72);

    // The first two actions need 184 of the 190; the third would need 248, so it starts a line at
    // 38 + 34 + 4 = 76.
    HeaderBarGeometry tight = layoutHeaderBar(title, actions, 190, 8);
    EXPECT_EQ(tight.actions, (QList<QRect>{{0, 38, 100, 34}, {104, 38, 80, 34}, {0, 76, 60, 34}})) << "actions wrap 4 apart";
    EXPECT_EQ(tight.height, 110);

    HeaderBarGeometry none = layoutHeaderBar(title, {}, 100, 8);
    EXPECT_FALSE(none.actionsBelow);
    EXPECT_TRUE(none.actions.isEmpty());
    EXPECT_EQ(none.height, 30);
}

// A list's search grows over the room its line leaves, up to its widest, on one line and below.
TEST(HeaderBar, AGrowingActionTakesTheRoomItsLineLeaves)
{
    const QSize title(200, 30);
    const QList<QSize> actions{{160, 34}, {80, 34}};
    // The last two arguments name the growing action by index and its greatest width. The room
    // left is 900 - 208 - 84 = 608, so it stops at 320; at 500 it is 208, and all of it is taken.
    const HeaderBarGeometry wide = layoutHeaderBar(title, actions, 900, 8, 0, 320);
    EXPECT_FALSE(wide.actionsBelow);
    EXPECT_EQ(wide.actions, (QList<QRect>{{496, 0, 320, 34}, {820, 0, 80, 34}})) << "as wide as it may be";
    const HeaderBarGeometry snug = layoutHeaderBar(title, actions, 500, 8, 0, 320);
    EXPECT_EQ(snug.actions, (QList<QRect>{{208, 0, 208, 34}, {420, 0, 80, 34}})) << "the room there is";
    // Whether one line fits is judged by the width before growing: 208 + 160 + 84 = 452 exceeds
    // 400. Below the title the action then grows to 400 - 84 = 316.
    const HeaderBarGeometry below = layoutHeaderBar(title, actions, 400, 8, 0, 320);
    EXPECT_TRUE(below.actionsBelow);
    EXPECT_EQ(below.actions, (QList<QRect>{{0, 38, 316, 34}, {320, 38, 80, 34}})) << "its line filled";
    const HeaderBarGeometry alone = layoutHeaderBar(title, actions, 200, 8, 0, 320);
    EXPECT_EQ(alone.actions, (QList<QRect>{{0, 38, 200, 34}, {0, 76, 80, 34}})) << "a line of its own";
    EXPECT_EQ(layoutHeaderBar(title, actions, 900, 8).actions, (QList<QRect>{{656, 0, 160, 34}, {820, 0, 80, 34}}))
        << "without a growing action nothing grows";
}

// A wrapping row: one line with the trailing group at the end when all fits, further lines
// when not, and never a line wider than the width.
TEST(WrapRow, FitsOnOneLineOrWrapsWithoutPassingTheEdge)
{
    const QList<QSize> items{{100, 30}, {60, 20}, {60, 20}, {200, 30}};
    // The 3 is the index where the trailing group starts. QRect::right() is the last column inside
    // the rectangle, so 599 is the edge of a 600-wide row.
    const WrapRowGeometry wide = layoutWrapRow(items, 600, 8, 3);
    EXPECT_EQ(wide.lines, 1);
    EXPECT_EQ(wide.height, 30);
    EXPECT_EQ(wide.items[0].topLeft(), QPoint(0, 0));
    EXPECT_EQ(wide.items[1].topLeft(), QPoint(108, 5)) << "centred on the line";
    EXPECT_EQ(wide.items[3].right(), 599) << "the trailing item stands at the end";

    // The first three items take 236, and the fourth would bring that to 444, so it wraps and
    // starts at the left edge instead of being pushed to the end.
    const WrapRowGeometry narrow = layoutWrapRow(items, 300, 8, 3);
    EXPECT_EQ(narrow.lines, 2);
    EXPECT_EQ(narrow.items[2].topLeft(), QPoint(176, 5));
    EXPECT_EQ(narrow.items[3].topLeft(), QPoint(0, 38)) << "the next line, spacing below";
    EXPECT_EQ(narrow.height, 68);
    for (const QRect& item : narrow.items)
        EXPECT_LE(item.right(), 299);

    // With -1 there is no trailing group. The lines hold 100, then 60 + 8 + 60 = 128, then the
    // 200-wide item cut to 150.
    const WrapRowGeometry tight = layoutWrapRow(items, 150, 8, -1);
    EXPECT_EQ(tight.lines, 3) << "what does not fit beside the last item starts a line";
    EXPECT_EQ(layoutWrapRow(items, 150, 8, -1).items[3].width(), 150) << "an item wider than the row is cut to it";
    EXPECT_EQ(layoutWrapRow({}, 300, 8).height, 0);
}
