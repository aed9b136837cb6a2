#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/sort_order_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QStringList chipTexts(const ListPager& pager)
{
    QStringList texts;
    for (QObject* child : pager.children()) {
        if (child->objectName() == u"chip")
            texts.append(static_cast<QToolButton*>(child)->text());
        else if (child->objectName() == u"gap")
            texts.append(static_cast<QLabel*>(child)->text());
    }
    return texts;
}

QToolButton* pagerButton(const ListPager& pager, const char* name)
{
    return pager.findChild<QToolButton*>(QLatin1String(name));
}

} // namespace

TEST(ListPager, FullBarShowsChipsAndEnablesTheRightButtons)
{
    QList<int> asked;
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

    ListPager single(0, 1, 4, [](int) {});
    single.resize(800, 40);
    EXPECT_EQ(chipTexts(single), QStringList{QStringLiteral("1")});
    for (const char* name : {"first", "previous", "next", "last"})
        EXPECT_FALSE(pagerButton(single, name)->isEnabled()) << name;

    QList<int> rows(15);
    EXPECT_EQ(ListPager::forSlice(PageSlice<int>::of(rows, 0), [](int) {}), nullptr);
    rows.append(16);
    std::unique_ptr<ListPager> two(ListPager::forSlice(PageSlice<int>::of(rows, 1), [](int) {}));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->findChild<QLabel*>(QStringLiteral("range"))->text(), QStringLiteral("16–16 / 16"));
}

TEST(ColumnFilterBar, CountsTicksAndTheLastVisibleColumn)
{
    const QStringList columns = {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Amount"),
                                 QStringLiteral("Payment"), QStringLiteral("Notes")};
    QSet<QString> hidden = {QStringLiteral("Type"), QStringLiteral("Notes")};
    std::unique_ptr<ColumnFilterBar> bar;
    bar = std::make_unique<ColumnFilterBar>(columns, hidden, [&](const QString& key) {
        if (!hidden.remove(key))
            hidden.insert(key);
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
    amount = bar->menu()->findChild<QCheckBox*>(QStringLiteral("Amount"));
    EXPECT_FALSE(amount->isChecked());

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
    content->setMinimumHeight(2000);
    area.setWidget(content);
    area.resize(300, 300);
    area.show();
    int pulls = 0;
    PullToRefresh::attach(&area, [&pulls] { ++pulls; });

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

    area.verticalScrollBar()->setValue(0);
    QTest::mousePress(area.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 120), area.viewport()->mapToGlobal(QPointF(50, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &move);
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(50, 120));
    QApplication::processEvents();
    EXPECT_EQ(pulls, 2) << "a drag down from the top";
}
