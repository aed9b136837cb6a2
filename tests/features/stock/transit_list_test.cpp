/*
 * Tests the transit list at three levels: the helpers that make the tile texts, the state with its
 * paging, search and voiding, and the screen with its widgets. A hand-fired pause replaces the
 * search timer, so a test decides when typed text takes effect. openState and openScreen give that
 * pause away to the object they build and keep a plain pointer for firing it. The transits are
 * booked through the real service, so a void has actual stock to take back.
 */
#include "features/stock/transit_list_screen.h"
#include "features/stock/transit_list_state.h"
#include "transit_fixture.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/transit_exception.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The search pause, fired by the test.
class ManualPause : public SearchPause {
public:
    explicit ManualPause(int* starts)
        : m_starts(starts)
    {
    }
    // A new start overwrites the callback still waiting, so only the last text typed within a
    // pause can take effect. Nothing fires until the test calls pending.
    void start(int milliseconds, std::function<void()> fire) override
    {
        lastMs = milliseconds;
        pending = std::move(fire);
        ++*m_starts;
    }
    // Leaves an empty function behind. Calling pending after this throws std::bad_function_call,
    // so a test may fire only a pause that has been started.
    void cancel() override { pending = nullptr; }
    std::function<void()> pending;
    int lastMs = 0;

private:
    // Belongs to the fixture, which must outlive the pause.
    int* m_starts;
};

class TransitListTest : public TransitScreenTest {
public:
    // n receipts of one unit each from one purchase, the first the oldest.
    std::vector<QString> receipts(int n)
    {
        // One unit more is bought than is received, so the purchase is never used up: 17 receipts
        // come from 18 units and leave one in transit.
        const QString invoice = inTransit({line(QStringLiteral("p1"), n + 1, 5)});
        std::vector<QString> ids;
        // The days repeat after twenty, and the added seconds keep the dates apart: receipt 20
        // falls on the day of receipt 0 again, but 20 seconds later, so the first stays the
        // oldest.
        for (int i = 0; i < n; ++i)
            ids.push_back(transits().createTransit({receiving(invoice, 0, 1)}, {}, vendor, day(1 + i % 20).addSecs(i)).transitId);
        return ids;
    }
    std::unique_ptr<TransitListState> openState()
    {
        auto pause = std::make_unique<ManualPause>(&pauseStarts);
        // Taken before the move, since the unique pointer is empty afterwards. It is valid only
        // while the state lives.
        m_pause = pause.get();
        auto state = std::make_unique<TransitListState>(env(), std::move(pause));
        // Set before start(), so that changes reported by the first load are counted too.
        state->setOnChange([this] { ++changes; });
        state->start();
        return state;
    }
    static void settle()
    {
        // Deferred deletes are sent explicitly because processEvents leaves them waiting, and the
        // rounds repeat because a redraw can queue further work.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void TearDown() override
    {
        // The screen goes before its host and before the base teardown, while the database it
        // refers to is still there. m_pause points into the screen and must not be used from here
        // on.
        m_screen.reset();
        m_host.reset();
        TransitScreenTest::TearDown();
    }
    TransitListScreen& openScreen()
    {
        m_host = std::make_unique<NotificationHost>(new QWidget);
        auto pause = std::make_unique<ManualPause>(&pauseStarts);
        m_pause = pause.get();
        m_screen = std::make_unique<TransitListScreen>(env(), std::move(pause));
        m_screen->resize(900, 700);
        m_screen->show();
        settle();
        return *m_screen;
    }
    int pauseStarts = 0;
    int changes = 0;
    ManualPause* m_pause = nullptr;
    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<TransitListScreen> m_screen;
};

TEST_F(TransitListTest, TheTileTextsJoinCapAndCountInUnitOne)
{
    struct Case {
        QStringList texts;
        const char* joined;
    };
    // The first two texts are spelled out and the rest only counted, so five give two names and
    // +3.
    const Case cases[] = {
        {{}, ""},
        {{QStringLiteral("PI-1")}, "PI-1"},
        {{QStringLiteral("PI-1"), QStringLiteral("PI-2")}, "PI-1, PI-2"},
        {{QStringLiteral("PI-1"), QStringLiteral("PI-2"), QStringLiteral("PI-3")}, "PI-1, PI-2 +1"},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}, "a, b +3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinCapped(c.texts), QString::fromLatin1(c.joined)) << c.texts.join(QLatin1Char('|')).toStdString();

    Product boxed = *db().products().findByKey(QStringLiteral("p1"));
    boxed.unitId = QStringLiteral("pcs");
    boxed.unit2Id = QStringLiteral("box");
    boxed.unit2Factor = 12;
    TransitListRow row;
    TransitLine inBoxes;
    inBoxes.item.receivedQtyBase = 30;
    inBoxes.item.realUnitCostBase = 2.5;
    inBoxes.product = boxed;
    TransitLine noProduct;
    noProduct.item.receivedQtyBase = 1.5;
    noProduct.item.realUnitCostBase = 4;
    row.lines = {inBoxes, noProduct};
    // 30 pieces are 2.5 boxes of twelve. The line without a product has no larger unit and counts
    // as it stands, which makes 4 in all.
    EXPECT_DOUBLE_EQ(receivedUnitOne(row), 30.0 / 12 + 1.5);
    const QHash<QString, QString> names{{QStringLiteral("pcs"), QStringLiteral("Piece")},
                                        {QStringLiteral("box"), QStringLiteral("Box")}};
    // 30 = 2 x 12 + 6, so the whole boxes come first and the remainder follows in pieces.
    EXPECT_EQ(transitLineQtyText(inBoxes, names), QStringLiteral("2 Box 6 Piece"));
    EXPECT_EQ(transitLineQtyText(noProduct, names), QStringLiteral("1.50")) << "without its product, in base units";
    // This 30 is a cost, 12 x 2.5, and equals the received quantity only by coincidence.
    EXPECT_DOUBLE_EQ(transitLineUnitOneCost(inBoxes), 30.0) << "a box of twelve at 2.50 each";
    EXPECT_DOUBLE_EQ(transitLineUnitOneCost(noProduct), 4.0);
}

TEST_F(TransitListTest, TheSearchWaitsForThePauseAndStartsAgainFromTheFirstPage)
{
    receipts(17);
    auto state = openState();
    // No settle() is needed: the fixture runs reads at once, so the first page is there when
    // start() returns.
    ASSERT_TRUE(state->current().has_value());
    EXPECT_EQ(state->current()->total, 17);
    // Pages count from zero, so this is the second one, where 17 - 15 leaves two rows.
    state->goToPage(1);
    EXPECT_EQ(state->current()->rows.size(), 2u);

    state->onSearchChanged(QStringLiteral("x"));
    state->onSearchChanged(QString()); // typed and deleted within the pause
    EXPECT_EQ(m_pause->lastMs, 250);
    m_pause->pending();
    EXPECT_EQ(state->page(), 1) << "back to the query in force: nothing read";
    EXPECT_EQ(state->query(), QString());

    // The blanks around the text must not reach the query. This time the query really changes, so
    // the list goes back from page 1 to page 0.
    state->onSearchChanged(QStringLiteral("  TR-  "));
    EXPECT_EQ(state->current()->total, 17) << "nothing changes before the pause ends";
    m_pause->pending();
    EXPECT_EQ(state->query(), QStringLiteral("TR-"));
    EXPECT_EQ(state->page(), 0);
    EXPECT_EQ(state->current()->rows.size(), 15u);
    state->onSearchChanged(QStringLiteral("no such transit"));
    m_pause->pending();
    EXPECT_EQ(state->current()->total, 0);
}

TEST_F(TransitListTest, VoidingTheOnlyTransitOfTheLastPageMovesBackAPage)
{
    // One more than a page holds, so the second page has a single row and the void below empties
    // it.
    const auto ids = receipts(16);
    TransitListScreen& screen = openScreen();
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("transitListPager")), nullptr) << "sixteen transits take two pages";
    screen.state().goToPage(1);
    settle();
    ASSERT_EQ(screen.state().current()->rows.size(), 1u);
    EXPECT_EQ(screen.state().current()->rows.front().transit.id, ids.front()) << "the oldest is last";

    EXPECT_EQ(screen.state().voidTransit(ids.front()).kind, TransitListState::VoidOutcome::Kind::voided);
    EXPECT_EQ(pushes, 1);
    settle();
    // Page 1 no longer exists after the void, so the state has to step back by itself instead of
    // showing an empty page.
    EXPECT_EQ(screen.state().page(), 0);
    EXPECT_EQ(screen.state().current()->rows.size(), 15u);
    EXPECT_EQ(screen.findChild<QWidget*>(QStringLiteral("transitListPager")), nullptr) << "fifteen fit on one page";
    EXPECT_FALSE(db().transits().findByKey(ids.front()).has_value());
}

TEST_F(TransitListTest, AVoidOfStockAlreadySoldIsRefusedWithTheServiceText)
{
    const auto ids = receipts(1);
    // Uses up the one unit that the receipt put into w1, so the void would have to take back stock
    // that is gone.
    engine().consumeStock(QStringLiteral("p1"), QStringLiteral("Product p1"), 1, QStringLiteral("sales_invoice"),
                          QStringLiteral("w1"));
    auto state = openState();
    const auto outcome = state->voidTransit(ids.front());
    EXPECT_EQ(outcome.kind, TransitListState::VoidOutcome::Kind::failed);
    // The expected text comes from the same exception type, so the check does not depend on the
    // wording or the language.
    EXPECT_EQ(outcome.error, TransitException(TransitException::Reason::StockAlreadyUsed).message());
    EXPECT_FALSE(state->voiding()) << "the button is free again";
    EXPECT_TRUE(db().transits().findByKey(ids.front()).has_value());
    EXPECT_EQ(pushes, 0);
}

TEST_F(TransitListTest, TilesShowInvoicesCappedAndTheVoidOnlyWithTheDeleteRight)
{
    const QString a = inTransit({line(QStringLiteral("p1"), 1, 5)});
    const QString b = inTransit({line(QStringLiteral("p1"), 1, 5)});
    const QString c = inTransit({line(QStringLiteral("p2"), 1, 5)});
    // The fixture's clock numbers every purchase alike; three numbers of their own.
    for (const QString& invoice : {a, b, c})
        db().customStatement(QStringLiteral("UPDATE purchase_invoices SET invoice_number = ? WHERE id = ?"),
                             {QStringLiteral("PI-") + invoice, invoice}, {QStringLiteral("purchase_invoices")});
    // One transit over three invoices has one number more than a tile spells out, which gives the
    // +1 checked below.
    const QString id
        = transits().createTransit({receiving(a, 0, 1), receiving(b, 0, 1), receiving(c, 0, 1)}, {}, vendor, day(3)).transitId;
    const QStringList numbers{invoiceRow(a).invoiceNumber, invoiceRow(b).invoiceNumber, invoiceRow(c).invoiceNumber};

    grant(PermActionSet{PermAction::view});
    TransitListScreen& screen = openScreen();
    TransitTile* tile = screen.tileOf(id);
    ASSERT_NE(tile, nullptr);
    const auto* invoices = tile->findChild<QLabel*>(QStringLiteral("transitInvoices"));
    ASSERT_NE(invoices, nullptr);
    // The lines were written in one instant, so which two come first is the items' order.
    const QString prefix = kv::t(QStringLiteral("purchaseInvoice")) + QStringLiteral(": ");
    ASSERT_TRUE(invoices->text().startsWith(prefix)) << invoices->text().toStdString();
    ASSERT_TRUE(invoices->text().endsWith(QStringLiteral(" +1"))) << invoices->text().toStdString();
    // Takes off the label in front and the three characters of " +1" at the end, so that only the
    // two spelled-out numbers are left to split.
    const QStringList shown = invoices->text().mid(prefix.size()).chopped(3).split(QStringLiteral(", "));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0], shown[1]);
    for (const QString& n : shown)
        EXPECT_TRUE(numbers.contains(n)) << n.toStdString();
    EXPECT_EQ(tile->voidButton(), nullptr) << "no delete right, no void";
    // The tile is still closed here; findChildren also finds hidden widgets, so all three lines
    // are counted.
    EXPECT_EQ(tile->findChildren<QLabel*>(QStringLiteral("transitLineQty")).size(), 3);

    grant(PermActionSet::all());
    // openScreen replaces the host before the screen, so the old screen is destroyed here first
    // and does not outlive its host. The old tile goes with it and is looked up again below.
    m_screen.reset();
    TransitListScreen& again = openScreen();
    tile = again.tileOf(id);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->voidButton(), nullptr);
    EXPECT_FALSE(tile->voidButton()->isVisible()) << "closed tiles hide their lines and the void";
    tile->setOpen(true);
    EXPECT_TRUE(tile->voidButton()->isVisible());
}

TEST_F(TransitListTest, TheEmptyListSaysWhetherASearchFoundNothing)
{
    TransitListScreen& screen = openScreen();
    auto* empty = screen.findChild<QLabel*>(QStringLiteral("transitListEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), kv::t(QStringLiteral("noTransitsYet")));
    screen.state().onSearchChanged(QStringLiteral("abc"));
    m_pause->pending();
    settle();
    // Looked up again because the search may have rebuilt the list, and settle() has then deleted
    // the earlier label.
    empty = screen.findChild<QLabel*>(QStringLiteral("transitListEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), kv::t(QStringLiteral("noResults")));
}

} // namespace
