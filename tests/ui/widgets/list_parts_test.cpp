/*
 * Checks what a list screen is assembled from: tap frames and rows, paged lists, the clearing of
 * layouts, the stored choice of columns and the frame that redraws a screen's content. Much of it
 * is about lifetime, since a redraw may delete the very widget whose handler is still running.
 * QPointer and weak_ptr watch when something really goes, and deferred deletions are delivered by
 * hand to separate "hidden now" from "deleted later". The list frame's tests share one small
 * screen that can be rendered again and again with different content.
 */
#include "support/business_file.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/register_rows.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/row_scroll.h"
#include "ui/widgets/tap_frame.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace list_parts_test {

namespace {

// Counts its repaints the way a tinted row does them.
class CountingTapFrame : public TapFrame {
public:
    using TapFrame::TapFrame;
    QList<bool> hoverSeen;

protected:
    // Reads the state inside the hook, so the frame has to update isHovered() before calling it.
    // An enter and a leave then record true, false.
    void hoverChanged() override { hoverSeen.append(isHovered()); }
};

// Sends a release with no press before it, which is enough for a tap. The button is named as the
// one that changed while none is listed as held, as in a real release. The widget may be deleted
// during the call and is not used after it.
void release(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void runDeferredDeletes()
{
    // Delivers the pending deleteLater() calls of all objects. processEvents() would not do: Qt
    // holds deferred deletes back for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lists the labels in layout order and marks a stretch, so a test can tell that the rows are
// pushed to the top by one stretch at the end. Items of other kinds are left out.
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
    // Neither release may tap: one has the wrong button, the other lands at x 200 on a frame 120
    // wide.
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

    // Calling an empty std::function throws bad_function_call, so the frame has to look before it
    // calls.
    TapFrame silent({});
    silent.resize(50, 20);
    silent.show();
    EXPECT_NO_THROW(QTest::mouseClick(&silent, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5))); // no action to run
}

namespace {

// A register row made from a test: the row classes' makers are for the registers only.
class TapTestGridRow : public RegisterGridRow {
public:
    explicit TapTestGridRow(std::function<void()> onTap)
        : RegisterGridRow(QColor(Qt::white), false, std::move(onTap), nullptr)
    {
    }
};

// What the tap deleting its own widget saw. File-wide, since the tap must not read its own
// captures once the widget (and the action it kept) may be gone.
QWidget* tapDeletesTarget = nullptr;
// Weak, so that watching the action's token does not itself keep it alive.
std::weak_ptr<int> tapDeletesWatch;
bool tapDeletesOwnCapturesLived = false;

} // namespace

// A tap whose action redraws the list and so deletes the row it was given on: the action runs on
// a copy, so what it holds lives until it returns, and nothing of the row is touched after.
TEST(TapWidgets, ATapThatDeletesItsOwnWidgetKeepsItsActionAliveUntilItReturns)
{
    using Make = std::function<QWidget*(std::function<void()>)>;
    // The makers hand over a plain pointer without a parent. Nothing here deletes the widget
    // afterwards, because the tap does.
    const std::pair<const char*, Make> cases[] = {
        {"tap frame", [](std::function<void()> tap) { return new TapFrame(std::move(tap)); }},
        {"register row", [](std::function<void()> tap) { return new TapTestGridRow(std::move(tap)); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // The one strong reference moves into the action below. From then on the token lives
        // exactly as long as some copy of that action, which is what the watch measures.
        auto held = std::make_shared<int>(1);
        tapDeletesWatch = held;
        // File-wide, so it still holds the result of the case before.
        tapDeletesOwnCapturesLived = false;
        int taps = 0;
        // Points to a local that outlives the widget. The count goes up before the delete, while
        // the captures can still be read.
        int* counter = &taps;
        QWidget* widget = make([held = std::move(held), counter] {
            ++*counter;
            delete tapDeletesTarget;
            // Expired here would mean that the closure went with the widget while it was still
            // running.
            tapDeletesOwnCapturesLived = !tapDeletesWatch.expired();
        });
        tapDeletesTarget = widget;
        widget->resize(120, 40);
        widget->show();
        const QPointer<QWidget> alive(widget);
        // The widget pointer dangles once this returns; what follows reads just the QPointer, the
        // counter and the file-wide results.
        release(widget, Qt::LeftButton, QPoint(10, 10));
        EXPECT_EQ(taps, 1);
        EXPECT_FALSE(alive);
        EXPECT_TRUE(tapDeletesOwnCapturesLived);
        EXPECT_TRUE(tapDeletesWatch.expired()) << "the copy goes once the tap returned";
    }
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
    // Forty rows at 15 a page make pages of 15, 15 and 10, so page 2 starts at row 30. The number
    // before the colon is the row's place in the whole list, not on its page.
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
        // Three makers go in: the note for an empty slice, a row with its place, and the receiver
        // of the pager's requests. The parent is passed to the makers, so what they build belongs
        // to the tree from the start.
        addPagedRows(
            column, &box, slice, [](QWidget* parent) { return new QLabel(QStringLiteral("none"), parent); },
            [](const QString& row, int place, QWidget* parent) {
                return new QLabel(QStringLiteral("%1:%2").arg(place).arg(row), parent);
            },
            [&](int page) { asked.append(page); });

        auto* scroll = box.findChild<RowScroll*>();
        // Stops the case on a mismatch, since either branch below would otherwise look into the
        // wrong kind of content.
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
            // From page 2, previous asks for page 1.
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
    // A layout inside the layout: clearing that went over the outer items alone would leave
    // "inner" on screen.
    auto* row = new QHBoxLayout;
    row->addWidget(inner);
    column->addLayout(row);
    column->addStretch();
    host.show();

    // Takes out labels, inner row and stretch alike, and hides the labels at once. Their deletion
    // is merely posted, so both still exist until the deferred deletes run.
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

    // Both calls take the widget out of the layout, hide it and put off its deletion. A retired
    // one keeps its place in the widget tree, so findChild() still meets it; a detached one leaves
    // the tree at once, which matters when new content reuses its object name.
    retireWidget(column, retired);
    detachWidget(column, detached);
    // Null is accepted and does nothing.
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
    // The fixture owns the database, hence the deleter that does nothing. The shared pointer just
    // stands for "the business is open".
    auto open = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
    const HiddenColumns::Load load = hiddenColumnsLoad(open);
    const HiddenColumns::Save save = hiddenColumnsSave(open);
    const QString key = HiddenColumns::prefKey(QStringLiteral("_WarehousesScreenState"));
    EXPECT_EQ(load(key), std::nullopt);
    save(key, QStringLiteral("default"));
    EXPECT_EQ(db().getPref(key), QStringLiteral("default"));
    EXPECT_EQ(load(key), QStringLiteral("default"));

    // The two functions were made from the pointer but must not keep it alive. After this reset a
    // save is dropped and a load finds nothing, although the fixture's database still answers and
    // still holds "default".
    open.reset(); // the business closed under the screen
    save(key, QStringLiteral("name"));
    EXPECT_EQ(db().getPref(key), QStringLiteral("default"));
    EXPECT_EQ(load(key), std::nullopt);
}

namespace {

// A screen on the list frame, as a new list screen builds one.
struct FramedList {
    // Declared before the frame, so the frame is destroyed first, while the screen it was given
    // still exists.
    QWidget screen;
    std::unique_ptr<ListFrame> frame;
    // QPointers, because the next render replaces the content and these would otherwise dangle.
    QPointer<ResponsiveHeaderBar> header;
    QPointer<QWidget> rows;
    QPointer<QWidget> detail;

    FramedList()
    {
        frame = std::make_unique<ListFrame>(&screen, QStringLiteral("listSearch"), QStringLiteral("Search"));
    }
    // One redraw, in the order the frame needs: begin the content, add header, body and pager,
    // then end it. Everything made here is parented to the new content widget and so goes with it
    // at the next redraw.
    void render(bool withDetail, bool wide)
    {
        QVBoxLayout* layout = frame->beginContent(QStringLiteral("listContent"));
        QWidget* content = layout->parentWidget();
        ListFrameHeader parts;
        parts.name = QStringLiteral("listHeader");
        parts.title = QStringLiteral("Adjustments");
        parts.titleName = QStringLiteral("listTitle");
        parts.count = 42;
        parts.countName = QStringLiteral("listCount");
        // Fixed sizes make the width the header needs predictable: three chips of 90 and a button
        // of 100 take 370 pixels before title and search.
        for (const char* chip : {"All", "Damage", "Adjustment"}) {
            auto* button = new QToolButton(content);
            button->setText(QString::fromLatin1(chip));
            button->setFixedSize(90, 30);
            parts.chips.append(button);
        }
        auto* add = new QToolButton(content);
        add->setObjectName(QStringLiteral("addButton"));
        add->setFixedSize(100, 34);
        parts.actions.append(add);
        header = frame->header(parts, content);
        layout->addWidget(header);
        rows = new QLabel(QStringLiteral("rows"), content);
        detail = withDetail ? new QLabel(QStringLiteral("detail"), content) : nullptr;
        // The 300 is the width the detail gets beside the rows. Without a detail the pointer is
        // null and the rows stand alone.
        ListFrame::placeBody(layout, rows, detail, wide, 300);
        const PageSlice<int> slice = PageSlice<int>::of(QList<int>(40, 1), 1);
        // Forty rows make three pages, so there is a pager here; a null one would simply not be
        // added.
        if (ListPager* pager = ListFrame::pager(slice, [](int) {}, content))
            layout->addWidget(pager);
        frame->endContent();
    }
};

} // namespace

TEST(ListFrame, TheHeaderWrapsAndItsSearchGrowsInsteadOfStandingAtAFixedWidth)
{
    FramedList list;
    list.screen.resize(1400, 600);
    list.screen.show();
    list.render(false, true);
    QApplication::processEvents();
    ASSERT_TRUE(list.header);
    EXPECT_EQ(list.header->objectName(), QStringLiteral("listHeader"));
    EXPECT_FALSE(list.header->actionsBelow());
    auto* count = list.screen.findChild<QLabel*>(QStringLiteral("listCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("42"));
    EXPECT_EQ(list.frame->search()->width(), ListFrame::kSearchMaxWidth) << "a wide window gives it its widest";
    EXPECT_NE(list.screen.findChild<ListPager*>(), nullptr) << "40 rows need a pager";

    // No new render: the header already on screen has to rearrange itself. At 420 pixels the chips
    // and the button leave 50 for title and search, so they cannot share a line.
    list.screen.resize(420, 600);
    QApplication::processEvents();
    EXPECT_TRUE(list.header->actionsBelow()) << "the search, chips and actions go below the title";
    // QRect::right() is the last pixel inside, one less than the edge, hence the width less 1.
    EXPECT_LE(list.frame->search()->geometry().right(), list.header->width() - 1) << "never past the edge";
    EXPECT_GE(list.frame->search()->width(), ListFrame::kSearchMinWidth);
}

TEST(ListFrame, TheSearchKeepsItsTextAndFocusOverARedrawAndTheDetailStandsBesideOrInstead)
{
    FramedList list;
    list.screen.resize(1200, 600);
    list.screen.show();
    list.render(false, true);
    list.frame->search()->setFocus();
    QTest::keyClicks(list.frame->search(), QStringLiteral("adj"));
    // Redrawn in the middle of typing. The search must come through the change of content around
    // it, or the user would lose text and cursor while the list filters.
    list.render(true, true);
    QApplication::processEvents();
    EXPECT_EQ(list.frame->search()->text(), QStringLiteral("adj"));
    EXPECT_TRUE(list.frame->search()->hasFocus());
    ASSERT_TRUE(list.detail);
    EXPECT_EQ(list.detail->width(), 300);
    EXPECT_TRUE(list.rows->isVisible()) << "beside the rows on a wide window";

    list.render(true, false);
    QApplication::processEvents();
    EXPECT_TRUE(list.detail->isVisible());
    // Passes whether the rows were hidden or never kept, since what counts is that the user does
    // not see them.
    EXPECT_TRUE(!list.rows || !list.rows->isVisible()) << "in their place on a narrow one";
}

TEST(ListFrame, ARedrawDeletesTheLastContentAtOnceButInsideADialogsLoopOnlyAfterItReturns)
{
    FramedList list;
    list.frame->setDeletesContentAtOnce(true);
    list.screen.resize(1000, 600);
    list.screen.show();
    list.render(false, true);
    const QPointer<QWidget> first = list.rows;
    // Called straight from the test body: no handler of the old content is running, so nothing can
    // still need it.
    list.render(false, true);
    EXPECT_FALSE(first) << "from the loop itself the last content goes at once";
    const QPointer<QWidget> second = list.rows;
    bool keptInside = false;
    bool keptAfter = false;
    QEventLoop application;
    // Runs inside the application loop and starts a second loop within it, as a modal dialog
    // opened from a click does. The render below therefore happens while the outer handler is
    // still waiting to go on.
    QTimer::singleShot(0, &application, [&] {
        // A control of the content opened a dialog; the list is drawn again meanwhile.
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            list.render(false, true);
            // Two things at once: the old rows still exist, and they are no longer among the
            // screen's children, so lookups find the new content alone.
            keptInside = second && !list.screen.findChildren<QWidget*>().contains(second.data());
            dialog.quit();
        });
        dialog.exec();
        // Read after the dialog's loop has ended but before this handler returns, the moment when
        // a control's own code would use its widget again.
        keptAfter = second;
        application.quit();
    });
    application.exec();
    EXPECT_TRUE(keptInside) << "out of the tree, not deleted, while the dialog runs";
    EXPECT_TRUE(keptAfter) << "still there when the control's handler goes on";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

} // namespace list_parts_test
