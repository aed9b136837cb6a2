/*
 * Drives the transfers and warehouses screens through clicks, keys, resizes and direct calls, and
 * checks the result by widget object name, screen state and database rows. transfersAt and
 * warehousesAt build a fresh screen from the fixture's environment, show it at a given width and
 * let it settle. Screens replace widgets as they change, so the tests call settle() again before
 * they look for the outcome of a step.
 */
#include "features/stock/warehouse_transfers_screen.h"
#include "features/stock/warehouses_screen.h"
#include "stock_screen_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class StockScreensTest : public StockScreenTest {
protected:
    void SetUp() override
    {
        StockScreenTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
    }
    void TearDown() override
    {
        // The screens go first, while the database and rights their environment refers to are
        // still in place. Left to the destructors of these members, they would go only after the
        // base TearDown had run.
        m_transfers.reset();
        m_warehouses.reset();
        m_host.reset();
        StockScreenTest::TearDown();
    }
    WarehouseTransfersScreen& transfersAt(int width)
    {
        // The assignment destroys the screen of an earlier call, so references and widget pointers
        // taken from that one must not be used afterwards.
        m_transfers = std::make_unique<WarehouseTransfersScreen>(env());
        m_transfers->resize(width, 700);
        m_transfers->show();
        settle();
        return *m_transfers;
    }
    WarehousesScreen& warehousesAt(int innerWidth)
    {
        m_warehouses = std::make_unique<WarehousesScreen>(env());
        // The argument is the width between the margins, which is what the breakpoints are tested
        // against; both side margins are added to get the outer width.
        m_warehouses->resize(innerWidth + 2 * WarehousesScreen::kMargin, 700);
        m_warehouses->show();
        settle();
        return *m_warehouses;
    }
    // Runs what the screens queued and deletes the widgets they replaced.
    static void settle()
    {
        // processEvents does not deliver DeferredDelete events when called like this, so they are
        // sent explicitly; otherwise a replaced widget would still be found by name. The last
        // round runs whatever the deletions queued.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    template <class T>
    static T* find(QWidget* root, const QString& name)
    {
        // Searches the whole tree below root, hidden widgets included, and gives null when nothing
        // matches. A result proves that the widget exists, not that it can be seen.
        return root->findChild<T*>(name);
    }

    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<WarehouseTransfersScreen> m_transfers;
    std::unique_ptr<WarehousesScreen> m_warehouses;
};

TEST_F(StockScreensTest, TransfersUseTwoPanesFrom800AndTheListOverlayBelow)
{
    addTransfer(QStringLiteral("t1"), QStringLiteral("w1"), QStringLiteral("w2"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    struct Case {
        int width;
        bool narrow;
    };
    // 800 is the first width with two panes and 799 the last narrow one, so the pair pins the
    // breakpoint to the pixel.
    for (const Case c : {Case{800, false}, Case{799, true}}) {
        SCOPED_TRACE(c.width);
        WarehouseTransfersScreen& screen = transfersAt(c.width);
        EXPECT_EQ(screen.state().narrow(), c.narrow);
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("transfersNarrow")) != nullptr, c.narrow);
        EXPECT_NE(find<QWidget>(&screen, QStringLiteral("transferListPanel")), nullptr) << "the list shows first";
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("transferRightPane")) != nullptr, !c.narrow);
        EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("transferRow")).size(), 1);

        auto* add = find<QToolButton>(&screen, QStringLiteral("addTransferButton"));
        ASSERT_NE(add, nullptr);
        add->click();
        settle();
        EXPECT_NE(find<QWidget>(&screen, QStringLiteral("transferCreateForm")), nullptr);
        // On a narrow screen the form hides the list; the menu button brings it back.
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("transferListPanel")) == nullptr, c.narrow);
        auto* menu = find<QToolButton>(&screen, QStringLiteral("openListButton"));
        EXPECT_EQ(menu != nullptr, c.narrow);
        if (menu) {
            menu->click();
            settle();
            EXPECT_NE(find<QWidget>(&screen, QStringLiteral("transferListPanel")), nullptr);
        }
    }
}

TEST_F(StockScreensTest, TheTransferDetailOffersCancelOnlyForCompletedTransfersWithTheDeleteRight)
{
    addTransfer(QStringLiteral("done"), QStringLiteral("w1"), QStringLiteral("w2"), QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    addTransfer(QStringLiteral("wait"), QStringLiteral("w1"), QStringLiteral("w2"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)),
                QStringLiteral("pending"));
    WarehouseTransfersScreen& screen = transfersAt(1000);
    EXPECT_NE(find<QWidget>(&screen, QStringLiteral("selectTransferNote")), nullptr);
    const auto open = [&](const char* id) {
        // The optional row is dereferenced unchecked, so the id must be one of the two added
        // above.
        screen.openTransfer(*db().warehouseTransfers().findByKey(QString::fromLatin1(id)));
        settle();
    };
    open("done");
    EXPECT_NE(find<QPushButton>(&screen, QStringLiteral("cancelTransferButton")), nullptr);
    // addTransfer wrote no lines, so the detail shows its note instead of items.
    EXPECT_NE(find<QWidget>(&screen, QStringLiteral("noItemsNote")), nullptr);
    open("wait");
    EXPECT_EQ(find<QPushButton>(&screen, QStringLiteral("cancelTransferButton")), nullptr);
    // The rights are narrowed while the screen is open. The completed transfer that had the button
    // a moment ago is opened again, so a missing button can only come from the lost delete right.
    grant({PermAction::view, PermAction::add});
    open("done");
    EXPECT_EQ(find<QPushButton>(&screen, QStringLiteral("cancelTransferButton")), nullptr);
}

TEST_F(StockScreensTest, ACreatedTransferAsksForAPushAndShowsItsDetail)
{
    addUnitProduct(QStringLiteral("p1"), QStringLiteral("Soap"), QStringLiteral("box"), 12);
    // The stock is booked into w1 before the screen opens, so that the source chosen below has the
    // product in it.
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 30, 2, 1);
    WarehouseTransfersScreen& screen = transfersAt(1000);
    screen.openCreate();
    settle();
    screen.chooseSource(QStringLiteral("w1"));
    // Runs what the choice of source queued. The product looked up below is dereferenced at once,
    // so it must be in the state by then.
    settle();
    screen.chooseDestination(QStringLiteral("w2"));
    screen.addProduct(*screen.state().productById(QStringLiteral("p1")));
    settle();
    auto* create = find<QPushButton>(&screen, QStringLiteral("createTransferButton"));
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(create->isEnabled());
    create->click();
    settle();
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(db().warehouseTransfers().count(), 1);
    EXPECT_NE(find<QWidget>(&screen, QStringLiteral("transferDetail")), nullptr);
    // The test never asks the list to reload; the new row has to arrive there by itself.
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("transferRow")).size(), 1);
}

TEST_F(StockScreensTest, WarehousesToolbarAndContentFollowTheirBreakpoints)
{
    struct Case {
        int width;
        bool oneRow;
        bool wide;
    };
    // Each pair straddles one breakpoint: 599 and 600 for the toolbar, 899 and 900 for table or
    // cards. A stacked toolbar together with the table cannot occur, since 600 lies below 900.
    for (const Case c : {Case{600, true, false}, Case{599, false, false}, Case{900, true, true}, Case{899, true, false}}) {
        SCOPED_TRACE(c.width);
        WarehousesScreen& screen = warehousesAt(c.width);
        EXPECT_EQ(screen.oneRowToolbar(), c.oneRow);
        EXPECT_EQ(screen.isWide(), c.wide);
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("toolbarOneRow")) != nullptr, c.oneRow);
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("warehouseGrid")) != nullptr, c.wide);
        EXPECT_EQ(find<QWidget>(&screen, QStringLiteral("warehouseCards")) != nullptr, !c.wide);
        // A warehouse appears either as a table row or as a card. The sum is three in both
        // layouts, and leftovers of the other layout would raise it.
        EXPECT_EQ(screen.findChildren<WHDataRow*>().size() + screen.findChildren<WarehouseMobileCard*>().size(), 3);

        // Selecting opens the stock panel: beside the table when wide, over the cards otherwise.
        screen.selectWarehouse(*db().warehouses().findByKey(QStringLiteral("w1")));
        settle();
        ASSERT_NE(screen.stockPanel(), nullptr);
        // In the card layout the list must still exist and merely be hidden. isVisibleTo judges
        // that relative to the screen, whether or not the window itself is on display.
        auto* list = find<QWidget>(&screen, QStringLiteral("warehouseCards"));
        if (!c.wide) {
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(list->isVisibleTo(&screen));
        }
    }
}

TEST_F(StockScreensTest, EnterInThePhoneFieldSavesOnce)
{
    WarehousesScreen& screen = warehousesAt(1000);
    auto* add = find<QPushButton>(&screen, QStringLiteral("addWarehouseButton"));
    ASSERT_NE(add, nullptr);
    add->click();
    settle();
    ASSERT_NE(screen.form(), nullptr);
    screen.form()->field(WarehouseField::nameEn)->setText(QStringLiteral("Bazaar"));
    // The guarded pointer turns null when the field is destroyed, so the second key press below is
    // sent only if the first has not already taken the form away.
    QPointer<QLineEdit> phone = screen.form()->field(WarehouseField::phone);
    phone->setText(QStringLiteral("0700 000 000"));
    QTest::keyClick(phone, Qt::Key_Return);
    // There is no settle() between the two presses, so the second one hits a form whose save has
    // just been set off. It must still end in one row and one push.
    if (phone)
        QTest::keyClick(phone, Qt::Key_Return);
    settle();
    // Counting by name leaves out the three warehouses that SetUp added.
    EXPECT_EQ(db().warehouses().count(Query{.where = QStringLiteral("\"name_en\" = 'Bazaar'")}), 1);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(screen.form(), nullptr) << "a saved form closes";
    EXPECT_EQ(screen.state().warehouses().size(), 4) << "the live list shows the new warehouse";
}

// The search grows with the header instead of standing at 220 px, and keeps every key while the
// list reads its pages and when the screen is laid out anew at a breakpoint.
TEST_F(StockScreensTest, TheWarehouseSearchGrowsAndKeepsItsKeysWhileTheListReloads)
{
    WarehousesScreen& screen = warehousesAt(1200);
    auto* search = find<QLineEdit>(&screen, QStringLiteral("warehouseSearch"));
    ASSERT_NE(search, nullptr);
    EXPECT_GT(search->width(), 220);
    // The focus is set once only, so the check at the end shows that neither the reload nor the
    // new layout took it away.
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("store w"));
    settle();
    EXPECT_EQ(screen.findChildren<WHDataRow*>().size(), 3);
    // A write elsewhere reads the page again under the typing.
    db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("w4"), tenant, QStringLiteral("Store w4")));
    settle();
    QTest::keyClicks(search, QStringLiteral("4"));
    settle();
    screen.resize(700, 700);
    settle();
    // Compares addresses: a field built anew would be another widget, and keys typed during the
    // rebuild could be lost with the old one.
    ASSERT_EQ(find<QLineEdit>(&screen, QStringLiteral("warehouseSearch")), search) << "the same field over the redraw";
    EXPECT_EQ(search->text(), QStringLiteral("store w4"));
    EXPECT_TRUE(search->hasFocus());
    // Seven characters were typed before the reload and one after it, so the cursor stands behind
    // the eighth.
    EXPECT_EQ(search->cursorPosition(), 8);
    // Only the new warehouse matches the full text, and it comes as a card because 700 lies below
    // the 900 breakpoint.
    EXPECT_EQ(screen.findChildren<WarehouseMobileCard*>().size(), 1);
    EXPECT_EQ(find<QLabel>(&screen, QStringLiteral("warehousesCount"))->text(), QStringLiteral("(4)"))
        << "the title counts every warehouse, not the search";
}

TEST_F(StockScreensTest, TheTransfersListHasNoSearchAndPagesFifteenAtATime)
{
    // The ids run from t00 to t16 and the dates from 1 to 17 January, so t00 is the oldest. The
    // padding to two digits keeps the ids in the same order as the dates.
    for (int i = 0; i < 17; ++i)
        addTransfer(QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("w1"), QStringLiteral("w2"),
                    QDateTime(QDate(2026, 1, 1 + i), QTime(9, 0)));
    WarehouseTransfersScreen& screen = transfersAt(1000);
    auto* search = find<QLineEdit>(&screen, QStringLiteral("transferSearchField"));
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isVisibleTo(&screen)) << "the frame's search stays hidden";
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("transferRow")).size(), 15);
    ASSERT_NE(find<QWidget>(&screen, QStringLiteral("transferPager")), nullptr);
    // Pages count from zero, so this is the second one: 17 - 15 leaves two rows. The newest come
    // first, which puts t00 at the very end.
    screen.setPage(1);
    settle();
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("transferRow")).size(), 2);
    EXPECT_EQ(screen.state().rows().constLast().transfer.id, QStringLiteral("t00"));
}

TEST_F(StockScreensTest, NoAddOrEditControlsWithoutTheRights)
{
    // Granted before the screens are built, so they never had more than the view right, and the
    // controls must be missing from the first drawing on.
    grant({PermAction::view});
    WarehousesScreen& screen = warehousesAt(1000);
    EXPECT_EQ(find<QPushButton>(&screen, QStringLiteral("addWarehouseButton")), nullptr);
    EXPECT_EQ(find<QToolButton>(&screen, QStringLiteral("editWarehouseButton")), nullptr);
    WarehouseTransfersScreen& transfers = transfersAt(1000);
    EXPECT_EQ(find<QToolButton>(&transfers, QStringLiteral("addTransferButton")), nullptr);
}

} // namespace
