#include "support/business_file.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/row_scroll.h"
#include "ui/widgets/tap_frame.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts its repaints the way a tinted row does them.
class CountingTapFrame : public TapFrame {
public:
    using TapFrame::TapFrame;
    QList<bool> hoverSeen;

protected:
    void hoverChanged() override { hoverSeen.append(isHovered()); }
};

void release(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList rowTexts(const RowScroll& scroll)
{
    QStringList texts;
    QLayout* column = scroll.rows()->layout();
    for (int i = 0; i < column->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(column->itemAt(i)->widget()))
            texts.append(label->text());
        else if (column->itemAt(i)->spacerItem())
            texts.append(QStringLiteral("<stretch>"));
    }
    return texts;
}

} // namespace

TEST(TapFrame, OnlyALeftReleaseInsideTapsAndTheHoverIsToldBothWays)
{
    int taps = 0;
    CountingTapFrame frame([&] { ++taps; });
    frame.resize(120, 40);
    frame.show();
    EXPECT_EQ(frame.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(taps, 1);
    release(&frame, Qt::RightButton, QPoint(10, 10));
    release(&frame, Qt::LeftButton, QPoint(200, 10)); // pressed inside, dragged off
    EXPECT_EQ(taps, 1);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), frame.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(frame.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&frame, &leave);
    EXPECT_FALSE(frame.isHovered());
    EXPECT_EQ(frame.hoverSeen, (QList<bool>{true, false}));

    TapFrame silent({});
    silent.resize(50, 20);
    silent.show();
    EXPECT_NO_THROW(QTest::mouseClick(&silent, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5))); // no action to run
}

TEST(PagedRows, AnEmptySliceShowsTheNoteAndAFullOneItsPageOfRowsInOrderAndThePager)
{
    struct Case {
        const char* name;
        int rowCount;
        int page;
        QStringList expectedRows; // empty: the note instead of a list
        bool pager;
    };
    const Case cases[] = {
        {"no rows", 0, 0, {}, false},
        {"one short page", 3, 0, {"0:a0", "1:a1", "2:a2", "<stretch>"}, false},
        {"the last of three pages",
         40,
         2,
         {"30:a30", "31:a31", "32:a32", "33:a33", "34:a34", "35:a35", "36:a36", "37:a37", "38:a38", "39:a39", "<stretch>"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> all;
        for (int i = 0; i < c.rowCount; ++i)
            all.append(QStringLiteral("a%1").arg(i));
        const PageSlice<QString> slice = PageSlice<QString>::of(all, c.page);
        QWidget box;
        auto* column = new QVBoxLayout(&box);
        QList<int> asked;
        addPagedRows(
            column, &box, slice, [](QWidget* parent) { return new QLabel(QStringLiteral("none"), parent); },
            [](const QString& row, int place, QWidget* parent) {
                return new QLabel(QStringLiteral("%1:%2").arg(place).arg(row), parent);
            },
            [&](int page) { asked.append(page); });

        auto* scroll = box.findChild<RowScroll*>();
        ASSERT_EQ(scroll != nullptr, !c.expectedRows.isEmpty());
        if (scroll) {
            EXPECT_EQ(rowTexts(*scroll), c.expectedRows);
            EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
            EXPECT_TRUE(scroll->widgetResizable());
        } else {
            ASSERT_EQ(column->count(), 1);
            EXPECT_EQ(qobject_cast<QLabel*>(column->itemAt(0)->widget())->text(), QStringLiteral("none"));
        }
        auto* pager = box.findChild<ListPager*>();
        ASSERT_EQ(pager != nullptr, c.pager);
        if (pager) {
            EXPECT_EQ(column->indexOf(pager), column->count() - 1); // under the list
            pager->findChild<QToolButton*>(QStringLiteral("previous"))->click();
            EXPECT_EQ(asked, QList<int>{c.page - 1});
        }
    }
}

TEST(LayoutClearing, InnerLayoutsAreEmptiedTooAndWidgetsGoAfterTheCurrentEvent)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    QPointer<QLabel> outer = new QLabel(QStringLiteral("outer"), &host);
    QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &host);
    column->addWidget(outer);
    auto* row = new QHBoxLayout;
    row->addWidget(inner);
    column->addLayout(row);
    column->addStretch();
    host.show();

    clearLayout(column);
    EXPECT_EQ(column->count(), 0);
    ASSERT_TRUE(outer && inner); // still there for a handler running inside one
    EXPECT_FALSE(outer->isVisible());
    EXPECT_FALSE(inner->isVisible());
    runDeferredDeletes();
    EXPECT_FALSE(outer);
    EXPECT_FALSE(inner);
}

TEST(LayoutClearing, ARetiredWidgetStaysFindableUntilDeletedADetachedOneDoesNot)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    QPointer<QLabel> retired = new QLabel(&host);
    retired->setObjectName(QStringLiteral("retired"));
    QPointer<QLabel> detached = new QLabel(&host);
    detached->setObjectName(QStringLiteral("detached"));
    column->addWidget(retired);
    column->addWidget(detached);
    host.show();

    retireWidget(column, retired);
    detachWidget(column, detached);
    retireWidget(column, nullptr);
    detachWidget(column, nullptr);
    EXPECT_EQ(column->count(), 0);
    EXPECT_EQ(host.findChild<QLabel*>(QStringLiteral("retired")), retired.data());
    EXPECT_EQ(host.findChild<QLabel*>(QStringLiteral("detached")), nullptr);
    ASSERT_TRUE(retired && detached);
    EXPECT_FALSE(retired->isVisible());
    EXPECT_FALSE(detached->isVisible());
    runDeferredDeletes();
    EXPECT_FALSE(retired);
    EXPECT_FALSE(detached);
}

class HiddenColumnsPrefsTest : public BusinessFileTest {};

TEST_F(HiddenColumnsPrefsTest, TheChoiceIsKeptInTheBusinessWhileItsDatabaseLivesAndIgnoredAfter)
{
    auto open = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
    const HiddenColumns::Load load = hiddenColumnsLoad(open);
    const HiddenColumns::Save save = hiddenColumnsSave(open);
    const QString key = HiddenColumns::prefKey(QStringLiteral("_WarehousesScreenState"));
    EXPECT_EQ(load(key), std::nullopt);
    save(key, QStringLiteral("default"));
    EXPECT_EQ(db().getPref(key), QStringLiteral("default"));
    EXPECT_EQ(load(key), QStringLiteral("default"));

    open.reset(); // the business closed under the screen
    save(key, QStringLiteral("name"));
    EXPECT_EQ(db().getPref(key), QStringLiteral("default"));
    EXPECT_EQ(load(key), std::nullopt);
}
