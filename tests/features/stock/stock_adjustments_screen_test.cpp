/*
 * Drives the stock adjustments screen as real widgets over the fixture's database and checks what
 * can be found on it. SetUp writes four adjustments whose types, statuses and amounts the later
 * counts rest on. openAt builds a screen at a chosen content width, open shows one row in its
 * detail panel, and find looks widgets up by object name. Both openers end in settle, so queued
 * events and deferred deletions are done before a lookup. The last test needs no fixture and
 * checks the screen registry.
 */
#include "features/stock/stock_adjustments_screen.h"
#include "features/stock/stock_screens.h"
#include "stock_screen_fixture.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

class AdjustmentsScreenTest : public StockScreenTest {
protected:
    void SetUp() override
    {
        StockScreenTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        grantAdjustments(PermActionSet::all());
        // Gives a1 as a completed +2, a2 as a completed damage of -5 and a3 as a cancelled +2. The
        // net is therefore -3 without the cancelled row and would be -1 with it.
        for (int i = 1; i <= 3; ++i) {
            auto row = StockAdjustmentsCompanion::insert(QStringLiteral("a%1").arg(i), tenant, QStringLiteral("w1"),
                                                         QStringLiteral("ADJ-0000%1").arg(i));
            row.adjustmentDate = day(i);
            row.adjustmentType = QString::fromLatin1(i == 2 ? "damage" : "adjustment");
            row.totalValueImpact = i == 2 ? -5.0 : 2.0;
            row.status = QString::fromLatin1(i == 3 ? "cancelled" : "completed");
            db().stockAdjustments().insert(row);
        }
        // Only the id prefix and the damage type mark this row as one recorded by production.
        // Status and impact stay at their insert defaults, and number 9 is the highest, so the
        // next saved adjustment becomes ADJ-00010.
        auto locked = StockAdjustmentsCompanion::insert(QStringLiteral("adj_prod_manual_e9"), tenant, QStringLiteral("w1"),
                                                        QStringLiteral("ADJ-00009"));
        locked.adjustmentDate = day(9);
        locked.adjustmentType = QStringLiteral("damage");
        db().stockAdjustments().insert(locked);
    }
    void TearDown() override
    {
        // The screen goes first, while the notification host and the fixture's database still
        // exist.
        m_screen.reset();
        m_host.reset();
        StockScreenTest::TearDown();
    }
    void grantAdjustments(PermActionSet actions)
    {
        // The map starts empty, so the rights passed on name this one module and no other.
        PermissionMap map;
        map.set(StockAdjustmentsScreen::kModule, actions);
        rights.setPermissions(map);
    }
    static void settle()
    {
        QApplication::processEvents();
        // processEvents alone does not carry out deleteLater here, because no event loop is
        // running to return to. Without this line findChild could still find widgets that are
        // already on their way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    StockAdjustmentsScreen& openAt(int innerWidth)
    {
        // Replaces the screen of an earlier call, so a reference returned before is dead from here
        // on.
        m_screen = std::make_unique<StockAdjustmentsScreen>(env());
        // The margins are added on both sides so that innerWidth is the width left for the
        // content, which is what the breakpoints are tested against.
        m_screen->resize(innerWidth + 2 * StockAdjustmentsScreen::kMargin, 700);
        m_screen->show();
        settle();
        return *m_screen;
    }
    template <class T>
    T* find(const QString& name) const
    {
        return m_screen->findChild<T*>(name);
    }
    void open(const char* id)
    {
        // The row is read afresh and dereferenced at once, so the id must be in the table.
        m_screen->openAdjustment(*db().stockAdjustments().findByKey(QString::fromLatin1(id)));
        settle();
    }

    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<StockAdjustmentsScreen> m_screen;
};

TEST_F(AdjustmentsScreenTest, TheListAreaAndTheToolbarFollowTheirBreakpoints)
{
    struct Case {
        int width;
        bool wideList;
        bool compactToolbar;
    };
    // One pixel on each side of both limits: the table starts at 900 and the full toolbar at 1000,
    // so 999 has the table with the compact toolbar.
    for (const Case c : {Case{899, false, true}, Case{900, true, true}, Case{999, true, true}, Case{1000, true, false}}) {
        SCOPED_TRACE(c.width);
        StockAdjustmentsScreen& screen = openAt(c.width);
        EXPECT_EQ(screen.wideList(), c.wideList);
        EXPECT_EQ(screen.compactToolbar(), c.compactToolbar);
        EXPECT_EQ(find<QWidget>(QStringLiteral("adjToolbarCompact")) != nullptr, c.compactToolbar);
        EXPECT_EQ(screen.findChildren<AdjRow*>().size(), c.wideList ? 4 : 0);
        EXPECT_EQ(screen.findChildren<MobileAdjCard*>().size(), c.wideList ? 0 : 4);
        open("a1");
        auto* panel = find<QWidget>(QStringLiteral("adjDetailPanel"));
        ASSERT_NE(panel, nullptr);
        // Beside the table 380 wide; over the cards below 900.
        if (c.wideList) {
            EXPECT_EQ(panel->width(), StockAdjustmentsScreen::kPanelWidth);
        }
        // Holds at every width: a wide screen had no cards to begin with, and on a narrow one the
        // open panel takes their place.
        EXPECT_EQ(screen.findChildren<MobileAdjCard*>().size(), 0);
    }
}

TEST_F(AdjustmentsScreenTest, StatisticsCountCancelledRowsOnlyInTheNumber)
{
    openAt(1200);
    // The labels put a left-to-right mark, U+200E, before the figure, so a comparison with the
    // bare digits would fail.
    EXPECT_EQ(find<QLabel>(QStringLiteral("statCount"))->text(), QChar(0x200E) + QStringLiteral("4"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("statDamage"))->text(), QChar(0x200E) + QStringLiteral("2"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("statNet"))->text(), QChar(0x200E) + QStringLiteral("-3.00"));
}

TEST_F(AdjustmentsScreenTest, ThePanelOffersCancelOnlyForALiveAdjustmentThatProductionDidNotRecord)
{
    openAt(1200);
    open("a1");
    EXPECT_NE(find<QPushButton>(QStringLiteral("cancelAdjustmentButton")), nullptr);
    open("a3");
    EXPECT_NE(find<QLabel>(QStringLiteral("cancelledBadge")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("cancelAdjustmentButton")), nullptr);
    open("adj_prod_manual_e9");
    EXPECT_NE(find<QLabel>(QStringLiteral("productionLockedNote")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("cancelAdjustmentButton")), nullptr);
    // a1 had the button a moment ago, so the missing right is the only thing that can take it
    // away.
    grantAdjustments({PermAction::view});
    open("a1");
    EXPECT_EQ(find<QPushButton>(QStringLiteral("cancelAdjustmentButton")), nullptr) << "no delete right, no button";
}

TEST_F(AdjustmentsScreenTest, NoNewButtonWithoutTheAddRightAndTheFormSavesThroughTheService)
{
    grantAdjustments({PermAction::view});
    openAt(1200);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("newAdjustmentButton")), nullptr);

    grantAdjustments(PermActionSet::all());
    addUnitProduct(QStringLiteral("p1"), QStringLiteral("Soap"));
    StockAdjustmentsScreen& screen = openAt(1200);
    auto* add = find<QPushButton>(QStringLiteral("newAdjustmentButton"));
    ASSERT_NE(add, nullptr);
    add->click();
    settle();
    ASSERT_NE(screen.createForm(), nullptr);
    // Refers into the open form, which is gone once the save has settled; it must not be used
    // after that.
    AdjustmentCreateFormState& form = screen.createForm()->state();
    form.setLineProduct(0, *db().products().findByKey(QStringLiteral("p1")));
    form.setLineQty(0, QStringLiteral("3"));
    screen.createForm()->submit();
    settle();
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(screen.createForm(), nullptr) << "a saved form gives the list back";
    // The four rows from SetUp and the one just saved.
    EXPECT_EQ(screen.state().titleCount(), 5);
    bool told = false;
    // Searches the whole queue, so the test does not depend on where the note stands among others.
    for (const AppNote& note : m_host->queue().notes())
        told = told || note.title == u"ADJ-00010 Saved";
    EXPECT_TRUE(told);
}

TEST(StockScreenRegistry, TheThreeStockRoutesHaveTheirScreensInPlaceOfPlaceholders)
{
    registerStockScreens();
    for (const char* screen : {"WarehousesScreen", "WarehouseTransfersScreen", "StockAdjustmentsScreen"})
        EXPECT_TRUE(isScreenRegistered(QString::fromLatin1(screen))) << screen;
}

} // namespace
