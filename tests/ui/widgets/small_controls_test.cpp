/*
 * Checks small display widgets by showing them, forcing a layout or a grab, and then reading
 * geometry, state or the pixels drawn. Where a property could be right while the picture is wrong,
 * as with logos, clipped labels and column headings, the grabbed image is examined instead.
 * Animated widgets are followed through show and hide, because they are meant to run only in
 * between. Layout direction is part of several checks, and the one test that sets it for the whole
 * application puts it back at its end.
 */
#include "support/temp_folder.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_logo_full.h"
#include "ui/widgets/app_logo_mark.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/entry_grid_parts.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/widgets/report_page_chip.h"
#include "ui/widgets/report_pager_button.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/returns_table_header.h"
#include "ui/widgets/shimmer_loading.h"
#include "ui/widgets/transfer_filter_field.h"
#include "ui/widgets/transfer_table_header.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <optional>

namespace small_controls_test {

TEST(ShimmerLoading, AnimatesOnlyWhileShownAndFillsAnUnboundedSpace)
{
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    // No width and no height means it takes what the layout offers, whereas the second block is
    // fixed at 60 by 10.
    auto* fill = new ShimmerLoading(std::nullopt, std::nullopt);
    auto* line = new ShimmerLoading(60, 10, 0);
    layout->addWidget(fill);
    layout->addWidget(line, 0, Qt::AlignTop);
    EXPECT_NE(fill->animation()->state(), QAbstractAnimation::Running) << "not started before it is shown";

    host.resize(400, 200);
    host.show();
    QApplication::processEvents();
    EXPECT_EQ(line->size(), QSize(60, 10));
    EXPECT_EQ(fill->height(), 200);
    // The row is 400 wide and the fixed block takes 60; the layout's spacing is left to the style,
    // so a lower bound is checked and not an exact width.
    EXPECT_GE(fill->width(), 300) << "takes what the parent gives";
    EXPECT_EQ(fill->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fill->animation()->duration(), 1200);
    // In Qt a loop count of -1 repeats until the animation is stopped.
    EXPECT_EQ(fill->animation()->loopCount(), -1);

    // 1500 ms less one full round of 1200 leaves 300, and 300 / 1200 = 0.25.
    fill->animation()->setCurrentTime(1500); // second round, a quarter in
    EXPECT_DOUBLE_EQ(fill->value(), 0.25);
    // At a quarter the light band's middle is still the block's centre.
    const QImage frame = fill->grab().toImage();
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    const QColor edge = frame.pixelColor(1, frame.height() / 2);
    // The centre and a pixel near the edge come from the same row, so the difference in lightness
    // is due to the band's position.
    EXPECT_GT(middle.lightness(), edge.lightness());

    host.hide();
    EXPECT_NE(fill->animation()->state(), QAbstractAnimation::Running) << "released when no longer shown";
}

// Writes its own icon files under a temporary folder and passes that folder to the widgets as
// their root, so the colours and sizes checked below are known exactly.
class LogoTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Saving an image does not create missing folders, so this has to come before the first
        // write.
        QDir().mkpath(path("icons"));
        writeImage("icons/dark_logo.png", QSize(403, 100), Qt::black);
        writeImage("icons/white_logo.png", QSize(403, 100), Qt::white);
        // Twice as wide as tall, with blue in columns 50 to 149: exactly the centre square that a
        // crop to a square should keep.
        QImage mark(200, 100, QImage::Format_ARGB32);
        mark.fill(Qt::red);
        for (int y = 0; y < 100; ++y) // the middle square is blue, the ends red
            for (int x = 50; x < 150; ++x)
                mark.setPixelColor(x, y, Qt::blue);
        ASSERT_TRUE(mark.save(path("icons/icon.png")));
    }
    void writeImage(const char* name, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path(name)));
    }
    QString root() const { return path(QString()); }
};

TEST_F(LogoTest, TheWideLogoFollowsTheWindowWidthAndTheBrightness)
{
    // The shown height is the requested one, held down by a limit that depends on the window: 30
    // at a width of 500 and 40 at 800. A request of 35 at 800 lies below the limit and is left
    // alone.
    const struct {
        int window;
        double requested;
        double shown;
    } cases[] = {{500, 48, 30}, {800, 48, 40}, {1920, 48, 48}, {800, 35, 35}};
    for (const auto& c : cases) {
        QWidget window;
        // The widget judges brightness by the palette it gets from its window, so the palette is
        // set on the parent before the logo is made.
        window.setPalette(QPalette(QColor(245, 245, 245)));
        auto* logo = new AppLogoFull(c.requested, &window, root());
        window.resize(c.window, 200);
        window.show();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(logo->shownHeight(), c.shown) << c.window;
        EXPECT_EQ(logo->height(), int(std::ceil(c.shown))) << c.window;
        // Rendering comes before the image is read, so the picture examined is the one for the
        // current size. For a shown height of 30 it is 90 pixels tall.
        logo->grab();
        EXPECT_EQ(logo->image().height(), int(std::lround(3 * c.shown))) << "decoded at three times";
        EXPECT_EQ(logo->assetName(), "icons/dark_logo.png") << "the dark logo on a light theme";
    }

    QWidget window;
    window.setPalette(QPalette(ThemeColors::dark().background));
    auto* logo = new AppLogoFull(32, &window, root());
    window.resize(800, 200);
    window.show();
    logo->grab();
    EXPECT_EQ(logo->assetName(), "icons/white_logo.png");
    // The name alone would not show that the file was read; a white pixel does.
    EXPECT_EQ(logo->image().pixelColor(5, 5), QColor(Qt::white));

    window.resize(1200, 200);
    QApplication::processEvents();
    // A wider window raises the limit but does not enlarge the logo past the 32 that was asked
    // for.
    EXPECT_DOUBLE_EQ(logo->shownHeight(), 32);
    // This one has no parent and a root without icons, and it still has to survive being drawn.
    AppLogoFull missing(32, nullptr, path("nowhere"));
    missing.grab();
    EXPECT_TRUE(missing.image().isNull()) << "a missing image leaves the space empty";
}

TEST_F(LogoTest, TheMarkFillsItsSquareCroppedAndClipped)
{
    AppLogoMark mark(44, 10, nullptr, root());
    EXPECT_EQ(mark.size(), QSize(44, 44));
    // Decoded at three times the side as well: 3 * 44 = 132.
    ASSERT_EQ(mark.image().size(), QSize(132, 132));
    // Scaled to a height of 132 the source is 264 wide, and 66 columns fall away on each side,
    // which is all of the red. Squeezing the whole picture into the square instead would leave red
    // in the outer 33 columns, where these two samples lie.
    EXPECT_EQ(mark.image().pixelColor(4, 66), QColor(Qt::blue)) << "the red ends are cropped away";
    EXPECT_EQ(mark.image().pixelColor(127, 66), QColor(Qt::blue));

    const QImage drawn = mark.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(22, 22), QColor(Qt::blue));
    EXPECT_NE(drawn.pixelColor(0, 0), QColor(Qt::blue)) << "the corner is clipped by the radius";
}

TEST(HorizontalScrollArea, ScrollsAWideChildSidewaysWithTheBarAlwaysShown)
{
    auto* table = new QWidget;
    table->setFixedWidth(1600);
    HorizontalScrollArea area(table);
    area.resize(500, 300);
    area.show();
    QApplication::processEvents();
    EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(area.horizontalScrollBar()->isHidden());
    // The range is the child's 1600 less the width of the view, so about 1100 here.
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 1000);
    area.horizontalScrollBar()->setValue(700);
    // The new range still reaches past 700, so the value would not be clamped by the resize and
    // any change would be a real loss of position.
    area.resize(520, 300);
    QApplication::processEvents();
    EXPECT_EQ(area.horizontalScrollBar()->value(), 700) << "the position lives as long as the area";
    EXPECT_EQ(table->x(), -700);
    // The child is as tall as the view, so it only has to be scrolled sideways.
    EXPECT_EQ(table->height(), area.viewport()->height());
}

TEST(ResponsiveHeaderBar, TitleAndActionsShareALineUntilTheWindowIsNarrow)
{
    auto* title = new QLabel("Sales");
    title->setFixedSize(200, 30);
    QList<QWidget*> actions;
    // Title and actions need at least 200 + 100 + 80 = 380, which fits in 700 but not in 300.
    for (int w : {100, 80}) {
        auto* b = new QPushButton("x");
        b->setFixedSize(w, 34);
        actions.append(b);
    }
    ResponsiveHeaderBar bar(title, actions);
    bar.resize(700, 34);
    bar.show();
    QApplication::processEvents();
    EXPECT_FALSE(bar.actionsBelow());
    EXPECT_EQ(title->geometry().left(), 0);
    // QRect::right() is the last pixel inside, so 699 is the edge of a bar 700 wide. The last
    // action touches it and the title touches the other side.
    EXPECT_EQ(actions[1]->geometry().right(), 699);

    bar.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(title->geometry().right(), 699) << "mirrored in right to left";
    EXPECT_EQ(actions[1]->geometry().left(), 0);

    bar.setLayoutDirection(Qt::LeftToRight);
    bar.resize(300, 80);
    QApplication::processEvents();
    EXPECT_TRUE(bar.actionsBelow());
    EXPECT_GT(actions[0]->geometry().top(), title->geometry().bottom());
    // Title height, gap and action height, one above the other: 72 in all.
    EXPECT_EQ(bar.heightForWidth(300), 30 + 8 + 34);

    ResponsiveHeaderBar alone(new QLabel("Staff"), {});
    alone.resize(100, 30);
    // With no actions there is nothing to move below, however narrow the bar is.
    EXPECT_FALSE(alone.actionsBelow());
    // The title is the sole child, so no empty holder is left behind for the absent actions.
    EXPECT_EQ(alone.children().size(), 1);
}

TEST(ResponsiveHeaderBar, AnActionTakenAwayIsNoLongerPlacedEvenOnceItIsGone)
{
    auto* kept = new QPushButton("kept");
    kept->setFixedSize(80, 34);
    auto* carried = new QLineEdit;
    carried->setFixedSize(200, 34);
    ResponsiveHeaderBar bar(new QLabel("Sales"), {carried, kept});
    // The bar now knows this widget both as an action and as the one that grows, and it has to let
    // go of it in both places.
    bar.setGrowing(carried);
    bar.resize(600, 40);
    bar.show();
    QApplication::processEvents();
    // A list carries its search over to the next redraw and may let it go before the old bar.
    QWidget elsewhere;
    carried->setParent(&elsewhere);
    // Deleted through its new parent's side while the bar lives on, so a plain pointer kept by the
    // bar would dangle.
    delete carried;
    // Posting the request forces a fresh layout pass, which is where a stale entry would be used.
    // The event queue takes ownership of the event.
    QCoreApplication::postEvent(&bar, new QEvent(QEvent::LayoutRequest));
    QApplication::processEvents();
    EXPECT_EQ(kept->geometry().right(), 599);
    // One row as tall as the remaining button; the removed field takes part in neither the placing
    // nor the height.
    EXPECT_EQ(bar.heightForWidth(600), 34);
}

TEST(ReportPager, OnlyAnotherPagesChipMovesAndADisabledButtonIsFaint)
{
    int selectedTaps = 0;
    int otherTaps = 0;
    // Pages are counted from 0 inside and from 1 on the chip, so index 2 reads "3".
    ReportPageChip selected(2, true, [&] { ++selectedTaps; });
    ReportPageChip other(4, false, [&] { ++otherTaps; });
    selected.show();
    other.show();
    EXPECT_EQ(selected.text(), "3");
    EXPECT_EQ(other.text(), "5");
    EXPECT_GE(selected.width(), 28);
    EXPECT_GE(selected.height(), 28);
    QTest::mouseClick(&selected, Qt::LeftButton);
    QTest::mouseClick(&other, Qt::LeftButton);
    // The current page's chip has a callback too, so it is the chip itself that ignores the press.
    EXPECT_EQ(selectedTaps, 0);
    EXPECT_EQ(otherTaps, 1);

    const QImage filled = selected.grab().toImage();
    // Sampled 3 px in from the left at half height, inside the border and away from the digit.
    EXPECT_EQ(filled.pixelColor(3, filled.height() / 2), QColor::fromRgba(accentColor));
    const QImage outlined = other.grab().toImage();
    EXPECT_NE(outlined.pixelColor(3, outlined.height() / 2), QColor::fromRgba(accentColor));

    int nextTaps = 0;
    const QIcon arrow = QApplication::style()->standardIcon(QStyle::SP_ArrowRight);
    ReportPagerButton next(arrow, [&] { ++nextTaps; });
    // An empty callback is how the button learns that there is nowhere to go, and it disables
    // itself.
    ReportPagerButton previous(arrow, {});
    EXPECT_EQ(next.size(), QSize(32, 32));
    next.click();
    previous.click();
    EXPECT_EQ(nextTaps, 1);
    EXPECT_FALSE(previous.isEnabled());
    EXPECT_EQ(next.iconColor(), ThemeColors::of(&next).text);
    // QColor::rgb() leaves out the transparency, so the hue is compared here and the faintness on
    // its own below, with a tolerance for rounding.
    EXPECT_EQ(previous.iconColor().rgb(), ThemeColors::of(&previous).muted.rgb());
    EXPECT_NEAR(previous.iconColor().alphaF(), 0.35, 0.01);
}

TEST(SmallCells, HeadersAndTheFilterFrameCarryTheirAlignmentAndContent)
{
    TransferTableHeader left("ITEM", false);
    TransferTableHeader right("QTY", true);
    EXPECT_TRUE(left.alignment().testFlag(Qt::AlignLeft));
    EXPECT_TRUE(right.alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(right.font().bold());

    auto* combo = new QComboBox;
    TransferFilterField field("Warehouse", combo);
    EXPECT_EQ(field.label()->text(), "Warehouse");
    // The frame takes the combo box over as its child, so the caller no longer owns it.
    EXPECT_EQ(combo->parentWidget(), field.box());
    EXPECT_EQ(field.box()->layout()->contentsMargins(), QMargins(8, 6, 8, 6));

    QWidget row;
    auto* line = new QHBoxLayout(&row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* a = new ReturnsTableHeader("Return", 2, false);
    auto* b = new ReturnsTableHeader("Amount", 2, true);
    auto* c = new QLabel("x");
    // The flex value is not applied by the header itself; whoever lays out the row passes it on as
    // the stretch factor.
    line->addWidget(a, a->flex());
    line->addWidget(b, b->flex());
    line->addWidget(c, 1);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row.resize(500, 40);
    row.show();
    QApplication::processEvents();
    EXPECT_EQ(a->contentsMargins(), QMargins(16, 12, 16, 12));
    EXPECT_TRUE(b->alignment().testFlag(Qt::AlignRight));
    // Stretches of 2, 2 and 1 share 500 px at 100 each. Margins and spacing were set to zero so
    // that the sum comes out exact.
    EXPECT_EQ(a->width(), 200) << "two shares of five";
}

// At the width its hint asks for, a title is whole, in every size; narrower, it is cut.
TEST(ElidedLabel, AtItsHintedWidthTheTextIsWhole)
{
    for (const int pixels : {11, 13, 15, 17, 19, 23}) {
        for (const char* text : {"Journal Entries", "Currencies", "Fiscal Years", "Chart of Accounts"}) {
            QWidget host;
            auto* label = new ElidedLabel(QString::fromUtf8(text), &host);
            QFont font = label->font();
            font.setPixelSize(pixels);
            font.setWeight(QFont::DemiBold);
            label->setFont(font);
            host.show();
            // The hint is read after the font is set, so it has to follow the font in use and not
            // the one the label was made with.
            label->resize(label->sizeHint().width(), label->sizeHint().height());
            EXPECT_EQ(label->text(), QString::fromUtf8(text)) << text << " at " << pixels;
            label->resize(label->sizeHint().width() - 2, label->sizeHint().height());
            // text() returns what the label shows, so a difference from the full title means it
            // was shortened. Two pixels less is enough, which keeps the hint from being generous.
            EXPECT_NE(label->text(), QString::fromUtf8(text)) << text << " at " << pixels;
        }
    }
}

// A chip's border makes the label set its text in from the edge; the hint must make room for that.
TEST(ElidedLabel, AFramedLabelAtItsHintedWidthDrawsItsLastLetter)
{
    // Counts the dark pixels, those with a grey value under 128, as a measure of how much of the
    // text was really painted.
    const auto inkOf = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    for (const char* text : {"Partial", "Unpaid", "Paid"}) {
        QWidget host;
        auto* label = new ElidedLabel(QString::fromUtf8(text), &host);
        label->setContentsMargins(6, 0, 6, 0);
        // The border is white on white, so it takes up room without adding to the count of dark
        // pixels.
        label->setStyleSheet(QStringLiteral("QLabel { color: black; background: white; border: 1px solid white; "
                                            "font-weight: 600; border-radius: 4px; }"));
        host.show();
        const QSize hint = label->sizeHint();
        // With 40 px to spare nothing can be cut, so this count is the reference for the whole
        // word.
        label->resize(hint.width() + 40, hint.height());
        const int roomy = inkOf(label->grab().toImage());
        label->resize(hint);
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        // Guards the comparison below, which two blank pictures would also pass.
        EXPECT_GT(roomy, 0) << text;
        // The text is whole as a string even if the contents rectangle cuts its last letter during
        // painting, so the pixels are compared.
        EXPECT_EQ(inkOf(label->grab().toImage()), roomy) << text << ": cut at its hinted width";
    }
}

// Latin text (a number, a date) in a right-to-left screen stands at the start edge like Dari text.
TEST(ElidedLabel, StartAndEndAlignmentsFollowTheLayoutDirectionNotTheText)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        std::optional<Qt::Alignment> asked;
        Qt::Alignment horizontal;
    };
    // Qt swaps left and right alignment in a right-to-left widget unless AlignAbsolute is set. So
    // asking for right means the end edge, which is the left side in the third case, while the
    // fourth keeps its left because it is absolute.
    const Case cases[] = {
        {"default in a left-to-right screen", Qt::LeftToRight, std::nullopt, Qt::AlignLeft},
        {"default in a right-to-left screen", Qt::RightToLeft, std::nullopt, Qt::AlignRight},
        {"end edge in a right-to-left screen", Qt::RightToLeft, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft},
        {"an absolute left is kept", Qt::RightToLeft, Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignLeft},
        {"centred stays centred", Qt::RightToLeft, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        QWidget host;
        host.setLayoutDirection(c.direction);
        auto* label = new ElidedLabel(QStringLiteral("INV-D-1060"), &host);
        if (c.asked)
            label->setAlignment(*c.asked);
        host.resize(300, 40);
        label->resize(300, 20);
        host.show();
        // Vertical flags and the absolute marker are masked out, leaving just the side on which
        // the text stands.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute, c.horizontal) << c.name;
    }

    QWidget host;
    auto* label = new ElidedLabel(QStringLiteral("15/03/2026"), &host);
    host.show();
    // Set on the parent after the label is shown; the label inherits it and has to work out its
    // side again.
    host.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight) << "a direction change moves it to the new start edge";
    host.setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft) << "and back";
}

TEST(ProgressRing, TurnsOnlyWhileShownAndDrawsItsArcInItsColour)
{
    QWidget host;
    auto* ring = new ProgressRing(20, QColor(Qt::red), 2.4, &host);
    EXPECT_EQ(ring->size(), QSize(20, 20));
    EXPECT_FALSE(ring->isTurning()) << "not shown yet";
    host.show();
    // No events are processed after show(), so turning has to begin with the show itself and not
    // with a later timer.
    EXPECT_TRUE(ring->isTurning());
    const int start = ring->angle();
    QTest::qWait(200);
    EXPECT_NE(ring->angle(), start);
    ring->hide();
    EXPECT_FALSE(ring->isTurning());
    ring->show();
    // Taken after hiding and showing again, so the ring has to draw properly in its second run
    // too.
    const QImage drawn = ring->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Wide bounds, because smoothing blends the arc's rim with the ground and few pixels
            // are pure red.
            if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                ++red;
        }
    EXPECT_GT(red, 10) << "the arc is drawn";
}

TEST(ProgressRing, ABusyButtonShowsOneRingInPlaceOfItsLabelAndGivesTheLabelBack)
{
    QWidget host;
    auto* button = new QPushButton(QStringLiteral("Record"), &host);
    button->setFixedHeight(30);
    host.show();
    int presses = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    EXPECT_EQ(buttonBusyRing(button), nullptr) << "no ring until it is first busy";
    // The second round finds the ring from the first already there, so it tests reuse as well as
    // creation.
    for (int round = 0; round < 2; ++round) {
        setButtonBusy(button, true, QStringLiteral("Record"), Qt::white);
        ProgressRing* ring = buttonBusyRing(button);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(ring->isVisible());
        EXPECT_TRUE(ring->isTurning());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(presses, 0) << "a busy button takes no press";
        // The label that comes back is the one passed in this call, not one remembered from
        // before, so a caller can change the wording when the work ends.
        setButtonBusy(button, false, QStringLiteral("Update"), Qt::white);
        EXPECT_EQ(button->text(), QStringLiteral("Update"));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(ring->isVisible());
        EXPECT_FALSE(ring->isTurning());
    }
    // Two busy rounds leave one ring: it is hidden between them, not deleted and made again.
    EXPECT_EQ(button->findChildren<ProgressRing*>().size(), 1) << "the ring is made once";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
}

// Where a widget draws its ink, from 0 (left edge) to 1 (right edge): the middle of the columns
// that differ clearly from the ground at its left edge.
double inkCentre(QWidget& widget)
{
    // A fixed pixel format with no transparency makes the grey values comparable between widgets.
    const QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The ground is sampled near the left edge at half height, so the measure needs that spot to
    // be free of ink. The outer 2 px are skipped on all sides to keep a frame from counting.
    const int ground = qGray(picture.pixel(2, picture.height() / 2));
    int first = -1;
    int last = -1;
    for (int x = 2; x < picture.width() - 2; ++x)
        for (int y = 2; y < picture.height() - 2; ++y)
            if (std::abs(qGray(picture.pixel(x, y)) - ground) > 60) {
                // One clear pixel settles a column, hence the break; first keeps the earliest such
                // column and last moves on with the scan.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    // Ink from column 80 to 110 in a width of 120 gives 95 / 120, about 0.79, so on the right.
    // With no ink the result is -1, which callers have to rule out before comparing sides.
    return first < 0 ? -1.0 : (first + last) / 2.0 / picture.width();
}

// In Dari a figure column's heading stood at the left while its figures stood at the right,
// so each heading read as the next column's; heading and figures now share their side.
TEST(EntryGridParts, AFigureHeadingStandsOnTheSideOfItsFiguresInBothDirections)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        const char* heading;
    };
    const Case cases[] = {{"English", Qt::LeftToRight, "Price"}, {"Dari", Qt::RightToLeft, "قیمت"}};
    for (const Case& c : cases) {
        // Set for the application before the widgets are made, so heading and field take their
        // direction from it as they would in a running interface.
        QGuiApplication::setLayoutDirection(c.direction);
        QWidget host;
        host.setStyleSheet(QStringLiteral("background: white; color: black;"));
        auto* column = new QVBoxLayout(&host);
        // Heading and field are both made for a width of 120, and the last argument marks the
        // column as one of figures.
        QLabel* heading = entryGridHeaderLabel(QString::fromUtf8(c.heading), 120, true);
        heading->setStyleSheet(QStringLiteral("color: black;"));
        QLineEdit* figure = entryGridNumberField(120, 32);
        figure->setText(QStringLiteral("600"));
        column->addWidget(heading);
        column->addWidget(figure);
        host.show();
        QApplication::processEvents();
        const double head = inkCentre(*heading);
        const double cell = inkCentre(*figure);
        ASSERT_GE(head, 0.0) << c.name;
        ASSERT_GE(cell, 0.0) << c.name;
        // Compares the halves and not the exact centres, since a word and a number differ in width
        // even when they share an edge.
        EXPECT_EQ(head > 0.5, cell > 0.5) << c.name << ": heading at " << head << ", figures at " << cell;
    }
    // The direction is shared by the whole process, so it goes back for the tests that run
    // afterwards.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace small_controls_test
