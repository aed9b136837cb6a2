/*
 * Drives the pager, the column filter, the sort button and pull-to-refresh as real widgets, with
 * clicks, wheel turns and drags sent to them and their parts looked up by object name. A widget
 * here reports through a callback, and the test plays the owner: it records what was asked or
 * changes its own state and hands that back through a setter. The pager takes and reports
 * zero-based pages while its chips read from 1, so the expected numbers differ by one. Where work
 * is put off to the event loop, the place of processEvents() in a test is part of what it checks.
 */
#include "ui/theme/app_theme.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/sort_order_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The chips and gaps as the bar shows them, in its row's order.
QStringList chipTexts(const ListPager& pager)
{
    QStringList texts;
    // Reads the layout instead of findChildren(), so the texts come out in the order the user
    // sees. A bar without a layout gives an empty list.
    QLayout* row = pager.layout();
    for (int i = 0; row && i < row->count(); ++i) {
        // Null for a spacer or an inner layout, which the next check passes over. That check asks
        // isHidden() rather than !isVisible() because the single-page test reads a bar that was
        // never shown, and none of its children count as visible.
        QWidget* item = row->itemAt(i)->widget();
        if (!item || item->isHidden())
            continue;
        // The object name alone decides the cast, with no runtime check: "chip" has to stay on a
        // QToolButton and "gap" on a QLabel.
        if (item->objectName() == u"chip")
            texts.append(static_cast<QToolButton*>(item)->text());
        else if (item->objectName() == u"gap")
            texts.append(static_cast<QLabel*>(item)->text());
    }
    return texts;
}

// Gives null when the bar has no such button. The compact bar's test relies on that for "first"
// and "last", so a caller that clicks the result at once must know the bar is a full one.
QToolButton* pagerButton(const ListPager& pager, const char* name)
{
    return pager.findChild<QToolButton*>(QLatin1String(name));
}

} // namespace

TEST(ListPager, FullBarShowsChipsAndEnablesTheRightButtons)
{
    QList<int> asked;
    // Page 5 is the sixth page: its chip reads "6" and stands with a neighbour on either side,
    // between the two end chips. At 15 rows a page, 75 rows come before it, hence the range 76–90.
    ListPager pager(5, 10, 150, [&](int page) { asked.append(page); });
    pager.resize(800, 40);
    pager.show();
    EXPECT_FALSE(pager.isCompact());
    EXPECT_EQ(chipTexts(pager).join(u' '), QStringLiteral("1 … 5 6 7 … 10"));
    EXPECT_EQ(pager.findChild<QLabel*>(QStringLiteral("range"))->text(), QStringLiteral("76–90 / 150"));

    pagerButton(pager, "first")->click();
    pagerButton(pager, "previous")->click();
    pagerButton(pager, "next")->click();
    pagerButton(pager, "last")->click();
    for (QToolButton* chip : pager.findChildren<QToolButton*>(QStringLiteral("chip"))) {
        if (chip->text() == u"6")
            chip->click(); // the current page's chip answers too
    }
    // The bar asks but does not turn itself: previous and next both count from page 5 and give 4
    // and 6, even though other pages were asked for in between. First gives 0, last gives 10 - 1 =
    // 9, and the chip "6" gives 5.
    EXPECT_EQ(asked, (QList<int>{0, 4, 6, 9, 5}));
}

TEST(ListPager, NarrowBarIsCompactWithPageOfText)
{
    ListPager pager(2, 8, 120, [](int) {});
    pager.resize(400, 40);
    pager.show();
    QApplication::processEvents();
    EXPECT_TRUE(pager.isCompact());
    EXPECT_EQ(pagerButton(pager, "first"), nullptr);
    EXPECT_EQ(pagerButton(pager, "last"), nullptr);
    EXPECT_TRUE(pager.findChildren<QToolButton*>(QStringLiteral("chip")).isEmpty());
    EXPECT_EQ(pager.findChild<QLabel*>(QStringLiteral("pageOf"))->text(), QStringLiteral("Page 3 of 8"));

    // The same bar becomes full again when widened, so the compact line lies above 400 pixels and
    // no higher than 520.
    pager.resize(520, 40);
    QApplication::processEvents();
    EXPECT_FALSE(pager.isCompact());
}

TEST(ListPager, EdgesAndASinglePageDisableTheirButtons)
{
    ListPager first(0, 3, 40, [](int) {});
    first.resize(800, 40);
    EXPECT_FALSE(pagerButton(first, "first")->isEnabled());
    EXPECT_FALSE(pagerButton(first, "previous")->isEnabled());
    EXPECT_TRUE(pagerButton(first, "next")->isEnabled());

    // A single page is the first and the last at once, so the buttons of both ends are disabled.
    ListPager single(0, 1, 4, [](int) {});
    single.resize(800, 40);
    EXPECT_EQ(chipTexts(single), QStringList{QStringLiteral("1")});
    for (const char* name : {"first", "previous", "next", "last"})
        EXPECT_FALSE(pagerButton(single, name)->isEnabled()) << name;

    // Fifteen rows just fill one page, and forSlice() then makes no bar. The sixteenth starts a
    // second page holding one row, so its range reads 16–16. The bar made here has no parent,
    // which is why a unique_ptr takes it.
    QList<int> rows(15);
    EXPECT_EQ(ListPager::forSlice(PageSlice<int>::of(rows, 0), [](int) {}), nullptr);
    rows.append(16);
    std::unique_ptr<ListPager> two(ListPager::forSlice(PageSlice<int>::of(rows, 1), [](int) {}));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->findChild<QLabel*>(QStringLiteral("range"))->text(), QStringLiteral("16–16 / 16"));
}

// A shown bar turned to another page keeps its widgets and shows the page at once: the same
// picture, chips and answers as a bar made at that page, under no sheet and under each theme's,
// every chip shown before the loop runs (one added to a shown bar otherwise showed a turn later
// and the bar was drawn twice).
TEST(ListPager, AnotherPageIsShownInTheBarsOwnWidgets)
{
    // The theme is set on the whole application, so its palette and sheet are kept here and put
    // back at the end. Otherwise later tests in the same process would run under the dark theme.
    const QPalette palette = qApp->palette();
    const QString sheet = qApp->styleSheet();
    // The case with no sheet has to come first: nothing inside the loop takes a theme off again
    // once applyTheme() has run.
    const std::optional<ThemeMode> themes[] = {std::nullopt, ThemeMode::Light, ThemeMode::Dark};
    for (const std::optional<ThemeMode>& theme : themes) {
        SCOPED_TRACE(theme ? (*theme == ThemeMode::Light ? "light theme" : "dark theme") : "no sheet");
        if (theme)
            applyTheme(*qApp, *theme);
        // Both pages are zero-based, so a turn to 1333 of 1334 lands on the last page.
        const struct {
            int from;
            int to;
            int pageCount;
            int width;
        } turns[] = {
            {0, 1, 1334, 800},    // four items to five: a chip more, the gap moves
            {1, 0, 1334, 800},    // and back: a chip fewer
            {0, 1333, 1334, 800}, // the other end: the gap before the chips
            {5, 6, 10, 800},      // two gaps kept, the chips renumbered
            {1, 2, 4, 800},       // no gap, the current chip moves
            {2, 3, 8, 400},       // compact: "Page n of m"
        };
        for (const auto& t : turns) {
            SCOPED_TRACE(
                QStringLiteral("%1 -> %2 of %3 at %4 px").arg(t.from).arg(t.to).arg(t.pageCount).arg(t.width).toStdString());
            // Fifteen rows a page with the last page full: 1334 pages make 20010 rows.
            const int total = t.pageCount * 15;
            QList<int> asked;
            ListPager turned(t.from, t.pageCount, total, [&](int page) { asked.append(page); });
            turned.resize(t.width, 40);
            turned.show();
            QApplication::processEvents();
            // A QPointer turns null if its widget is deleted. A label that was replaced would
            // therefore fail the comparison below instead of matching by way of a reused address.
            const QPointer<QLabel> range = turned.findChild<QLabel*>(QStringLiteral("range"));
            const QPointer<QToolButton> previous = pagerButton(turned, "previous");
            // The event loop must not run between this call and the visibility checks. A widget
            // whose showing was merely queued would then appear in time and the check would prove
            // nothing.
            turned.showPage(t.to, t.pageCount, total);
            for (QWidget* item : turned.findChildren<QWidget*>())
                EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName()) << " shown at once";
            EXPECT_EQ(turned.findChild<QLabel*>(QStringLiteral("range")), range.data());
            EXPECT_EQ(pagerButton(turned, "previous"), previous.data());

            // The yardstick: a bar built at the target page with the same size. Page, chips and
            // range are compared first, so a differing picture alone points at style or placement.
            ListPager made(t.to, t.pageCount, total, [](int) {});
            made.resize(t.width, 40);
            made.show();
            QApplication::processEvents();
            EXPECT_EQ(turned.isCompact(), made.isCompact());
            EXPECT_EQ(chipTexts(turned), chipTexts(made));
            EXPECT_EQ(range->text(), made.findChild<QLabel*>(QStringLiteral("range"))->text());
            EXPECT_EQ(turned.grab().toImage(), made.grab().toImage()) << "drawn as a bar made at that page";

            // Each button and chip asks for the page it shows now.
            QList<int> expected;
            // Buttons that are absent (first and last on a compact bar) or disabled add nothing to
            // the expected list. After the turn 0 -> 1 of 1334 the four give 0, 0, 2 and 1333.
            for (const char* name : {"first", "previous", "next", "last"}) {
                QToolButton* button = pagerButton(turned, name);
                if (!button || !button->isEnabled())
                    continue;
                button->click();
                const int to = QByteArray(name) == "first" ? 0
                    : QByteArray(name) == "previous"       ? t.to - 1
                    : QByteArray(name) == "next"           ? t.to + 1
                                                           : t.pageCount - 1;
                expected.append(to);
            }
            // Chips are clicked in row order, the order in which their pages are added to the
            // expected list, since the two lists are compared element by element.
            QLayout* row = turned.layout();
            for (int i = 0; i < row->count(); ++i)
                if (auto* chip = qobject_cast<QToolButton*>(row->itemAt(i)->widget()); chip && chip->objectName() == u"chip") {
                    EXPECT_EQ(chip->isChecked(), chip->text().toInt() - 1 == t.to) << qPrintable(chip->text());
                    chip->click();
                    expected.append(chip->text().toInt() - 1);
                }
            EXPECT_EQ(asked, expected);
        }
        // A shown bar narrowed across the compact line shows its new widgets at once too.
        ListPager narrowed(2, 8, 120, [](int) {});
        // Starts wide and full, so the narrowing below has to swap widgets on a bar that is
        // already on screen.
        narrowed.resize(800, 40);
        narrowed.show();
        QApplication::processEvents();
        // A shown widget gets its resize event inside resize() itself. The compact state can
        // therefore be checked without running the loop, and the new widgets must already be
        // visible.
        narrowed.resize(400, 40);
        ASSERT_TRUE(narrowed.isCompact());
        for (QWidget* item : narrowed.findChildren<QWidget*>())
            EXPECT_TRUE(item->isVisible()) << qPrintable(item->objectName()) << " shown at once when narrowed";
        ListPager compact(2, 8, 120, [](int) {});
        compact.resize(400, 40);
        compact.show();
        QApplication::processEvents();
        EXPECT_EQ(narrowed.grab().toImage(), compact.grab().toImage()) << "narrowed as a bar made narrow";
    }
    qApp->setStyleSheet(sheet);
    qApp->setPalette(palette);
}

TEST(ColumnFilterBar, CountsTicksAndTheLastVisibleColumn)
{
    const QStringList columns = {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Amount"),
                                 QStringLiteral("Payment"), QStringLiteral("Notes")};
    QSet<QString> hidden = {QStringLiteral("Type"), QStringLiteral("Notes")};
    std::unique_ptr<ColumnFilterBar> bar;
    // The callback uses the bar through the reference to the pointer declared above, so it must
    // not run before the assignment is done. It plays the owner: remove() returns false for a key
    // that was not hidden, which is then inserted, so one call toggles either way.
    bar = std::make_unique<ColumnFilterBar>(columns, hidden, [&](const QString& key) {
        if (!hidden.remove(key))
            hidden.insert(key);
        // The new set is handed back to the bar. The count in its text is checked after this round
        // trip: hiding Amount makes three of five hidden, "2/5".
        bar->setHidden(hidden);
    });
    bar->show();
    EXPECT_EQ(bar->text(), QStringLiteral("Columns (3/5)"));

    bar->click();
    ASSERT_TRUE(bar->isMenuOpen());
    QCheckBox* amount = bar->menu()->findChild<QCheckBox*>(QStringLiteral("Amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->isChecked());
    amount->click();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isMenuOpen()) << "a click on an item keeps the menu open";
    EXPECT_EQ(bar->text(), QStringLiteral("Columns (2/5)"));
    // Looked up again, so the check holds whether the menu kept its items or made new ones for the
    // changed set.
    amount = bar->menu()->findChild<QCheckBox*>(QStringLiteral("Amount"));
    EXPECT_FALSE(amount->isChecked());

    // Payment is now the one column left showing. Its item is disabled so that the last column
    // cannot be hidden, while the hidden ones can still be ticked.
    hidden = {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Amount"), QStringLiteral("Notes")};
    bar->setHidden(hidden);
    QApplication::processEvents();
    EXPECT_FALSE(bar->menu()->findChild<QCheckBox*>(QStringLiteral("Payment"))->isEnabled());
    EXPECT_TRUE(bar->menu()->findChild<QCheckBox*>(QStringLiteral("Date"))->isEnabled());

    bar->closeMenu();
    EXPECT_FALSE(bar->isMenuOpen());
}

TEST(ColumnFilterBar, LabelsReplaceKeys)
{
    // An item's object name stays the key and a label changes just its text, so lookups work in
    // any language. Status has no label and shows its key.
    ColumnFilterBar bar({QStringLiteral("Estimate#"), QStringLiteral("Status")}, {}, [](const QString&) {},
                        {{QStringLiteral("Estimate#"), QStringLiteral("شمېره")}});
    bar.show();
    bar.click();
    EXPECT_EQ(bar.menu()->findChild<QCheckBox*>(QStringLiteral("Estimate#"))->text(), QStringLiteral("شمېره"));
    EXPECT_EQ(bar.menu()->findChild<QCheckBox*>(QStringLiteral("Status"))->text(), QStringLiteral("Status"));
}

TEST(SortOrderButton, LabelAndArrowFollowTheOwnersFlag)
{
    bool ascending = true;
    std::unique_ptr<SortOrderButton> button;
    // The flag belongs to the test, not the button: a click flips it and setAscending() tells the
    // button. Ascending is the first label with the arrow down, and one click turns both.
    button = std::make_unique<SortOrderButton>(
        ascending,
        [&] {
            ascending = !ascending;
            button->setAscending(ascending);
        },
        QColor(0x10B981), 34, QStringLiteral("A-Z"), QStringLiteral("Z-A"));
    EXPECT_EQ(button->text(), QStringLiteral("A-Z"));
    EXPECT_TRUE(button->arrowPointsDown());
    button->click();
    EXPECT_EQ(button->text(), QStringLiteral("Z-A"));
    EXPECT_FALSE(button->arrowPointsDown());
    EXPECT_EQ(button->height(), 34);
}

namespace {

// Sends a plain mouse wheel turn; 120 is one notch, and a positive delta scrolls towards the top.
// sendEvent() returns after the handlers have run, so whatever happens later was put off to the
// event loop.
void turnWheel(QWidget* viewport, int delta)
{
    const QPointF at(20, 20);
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

TEST(PullToRefresh, PullingPastTheTopRefreshesOnceAndScrollingDoesNot)
{
    QScrollArea area;
    auto* content = new QWidget;
    // Far taller than the 300 pixel area, so there is a range to scroll and "at the top" is a real
    // position.
    content->setMinimumHeight(2000);
    area.setWidget(content);
    area.resize(300, 300);
    area.show();
    int pulls = 0;
    PullToRefresh::attach(&area, [&pulls] { ++pulls; });

    // Two turns at the top before the loop runs must end in one refresh, not two.
    turnWheel(area.viewport(), 120);
    turnWheel(area.viewport(), 120);
    EXPECT_EQ(pulls, 0) << "the refresh runs after the event";
    QApplication::processEvents();
    EXPECT_EQ(pulls, 1);

    area.verticalScrollBar()->setValue(500);
    turnWheel(area.viewport(), 120);
    turnWheel(area.viewport(), 120);
    QApplication::processEvents();
    EXPECT_EQ(pulls, 1) << "away from the top the wheel only scrolls";

    // Back to the top first, because a drag counts as a pull from there.
    area.verticalScrollBar()->setValue(0);
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
    // Built by hand to carry the held left button: a move names no button of its own but lists the
    // left one as down. It goes from y 10 to y 120, a pull of 110 pixels.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 120), area.viewport()->mapToGlobal(QPointF(50, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(50, 120));
    QApplication::processEvents();
    EXPECT_EQ(pulls, 2) << "a drag down from the top";
}
