/*
 * Exercises the list of sales and purchase returns against a real database: the paged query, the
 * list state, the detail texts and the two screens. A test writes returns into the table, loads a
 * page through the state's filter or builds a screen from env(), and then checks rows, selection,
 * notes and widgets. The fixture shares its rights, clock, push counter and confirm answer with
 * the screens through pointers and callbacks, so changing a member steers or measures a screen
 * already built. Tests that need translated text install the process-wide translate hook and clear
 * it again before English texts are expected.
 */
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/trade/sale_return_service.h"
#include "features/purchases/purchase_returns_screen.h"
#include "features/sales/sales_returns_screen.h"
#include "features/sales/sales_returns_state.h"
#include "sale_fixture.h"
#include "session/permission_state.h"
#include "support/refusal_languages.h"
#include "ui/state/return_detail_state.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/return_detail_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace returns_list_test {

namespace {

// Decodes as UTF-8 because the expected texts hold characters outside Latin-1, such as the minus
// sign U+2212, the dash and Dari words.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A sales business (base AFN, the customer Ali, p1 in stock) with returns written straight into
// the table for the list, and real returns through the sales return service for the cancels.
class ReturnsListTest : public SaleTest {
protected:
    // The environment holds only a pointer to this, so replacing the permissions here reaches
    // whatever was built from env().
    PermissionState rights;
    std::unique_ptr<NotificationHost> host;
    // Counts calls to schedulePush: a cancel that went through adds one, a failed or dismissed one
    // adds none.
    int pushes = 0;
    // What the confirm question returns without opening a dialog; false plays a user who dismisses
    // it.
    bool confirmAnswer = true;

    // The base fixture goes first, as it prepares the database and tenant the tests use. All
    // rights are granted by default; a test about rights replaces them.
    void SetUp() override
    {
        SaleTest::SetUp();
        rights.setPermissions(allPermissions());
        host = std::make_unique<NotificationHost>(new QWidget);
    }
    // The notification host goes before the base fixture is taken down, the reverse of the set-up
    // order.
    void TearDown() override
    {
        host.reset();
        SaleTest::TearDown();
    }
    // Title of the newest note, or an empty string when nothing was reported, so a missing note
    // fails a comparison instead of reading past the end.
    QString lastNote() const
    {
        const auto& notes = host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    // Builds a fresh environment on each call, but all of them point back into this fixture. A
    // screen made from one must therefore not outlive the test body.
    ReturnsListEnvironment env()
    {
        ReturnsListEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The deleter does nothing because the fixture owns the database; with an ordinary
        // shared_ptr the last screen to go would delete it under the fixture.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        e.baseSymbol = [] { return std::optional<QString>(QStringLiteral("AFN")); };
        // The question's texts are ignored; confirmAnswer is read at the moment of the call, so a
        // test can switch it between two cancels on the same screen.
        e.confirmCancel = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) { return confirmAnswer; };
        return e;
    }

    // The defaults describe a plain completed refund: 100 returned and nothing taken in exchange
    // gives a net of -100. An empty creditNote is stored as NULL, and an empty tenantId means the
    // fixture's own tenant.
    struct Row {
        QString id;
        QDateTime date;
        double returned = 100;
        double net = -100;
        QString creditNote;
        QString status = QStringLiteral("completed");
        QString tenantId;
    };
    // Writes the header row only: no items, stock or payment follow, so such a return suits
    // listing but not a cancel through the service. The return number is the id in capitals, so
    // "r-1" becomes "R-1".
    void addReturn(const Row& row)
    {
        auto insert = SalesReturnsCompanion::insert(row.id, row.tenantId.isEmpty() ? tenant : row.tenantId, row.id.toUpper());
        insert.returnDate = row.date;
        insert.returnedTotal = row.returned;
        insert.netAmount = row.net;
        // Stored as NULL rather than an empty string, so that a return without a credit note is
        // plainly one without a number.
        insert.creditNoteNo = row.creditNote.isEmpty() ? std::optional<QString>() : std::optional<QString>(row.creditNote);
        insert.status = row.status;
        insert.customerName = std::optional<QString>(QStringLiteral("Ali"));
        db().salesReturns().insert(insert);
    }
    // A moment in March 2026, at 10:00 unless told otherwise; tests only vary the day and, for the
    // range limits, the time.
    static QDateTime at(int d, int h = 10, int m = 0, int sec = 0) { return QDateTime(QDate(2026, 3, d), QTime(h, m, sec)); }

    // Takes the filter from the state at the time of the call, so a page loaded before a range or
    // selection change does not know of it. The index counts from 0.
    ReturnsListPage page(const ReturnsListState& state, int index = 0) { return loadReturnsPage(db(), state.filter(tenant), index); }
    // Keeps the order of the rows, so comparing with a list checks the sorting as well as the
    // membership.
    static QStringList ids(const ReturnsListPage& p)
    {
        QStringList out;
        for (const ReturnRow& r : p.slice.rows)
            out << r.id;
        return out;
    }

    // A real return of 2 × p1 at 100 out of a cash sale, refunded in cash.
    SaleReturnResult realReturn()
    {
        // The 10 pieces received cover the 4 sold for 400; taking 2 back at 100 makes a return of
        // 200. It runs through the service, so the cancel has a proper sale and return to undo.
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
        const SaleResult sold = record(sale({line(QStringLiteral("p1"), 4, 100)}, 400, QStringLiteral("cash"), customer));
        return returns().createSaleReturn(sold.id, clockTime,
                                          {SaleReturnLine{QStringLiteral("p1"), QStringLiteral("Product p1"), 2, std::nullopt, 1,
                                                          100, 0, std::nullopt, {}}},
                                          {}, QStringLiteral("cash"));
    }
};

TEST_F(ReturnsListTest, TheRangeTheChipAndThePagesAreReadInSql)
{
    ReturnsListState empty(ReturnsKind::sales);
    const ReturnsListPage none = page(empty);
    EXPECT_EQ(none.slice.total, 0);
    // SUM over no rows is NULL in SQL, so an empty list must still arrive as 0 and print as a
    // normal amount.
    EXPECT_EQ(none.returnedSum, 0.0);
    EXPECT_EQ(none.creditNotes, 0);
    EXPECT_EQ(returnDetail::amountText(QStringLiteral("AFN"), none.returnedSum), QStringLiteral("AFN0.00"));

    addReturn({QStringLiteral("r-start"), at(10, 0, 0, 0), 10, -10, QStringLiteral("CN-1")});
    addReturn({QStringLiteral("r-end"), at(12, 23, 59, 59), 20, 0, {}, QStringLiteral("cancelled")});
    addReturn({QStringLiteral("r-after"), at(13, 0, 0, 0), 40, -40});
    // Belongs to tenant t2 yet falls inside the ranges below and has a credit note. Its 1000 would
    // stand out in any sum that forgot the tenant.
    addReturn({QStringLiteral("r-other"), at(11), 1000, 0, QStringLiteral("CN-9"), QStringLiteral("completed"), QStringLiteral("t2")});
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        bool creditNotes;
        QStringList ids; // cancelled ones listed too
        int standing;    // the figures: of the returns not cancelled
        double sum;
        int notes;
    };
    // In the first case r-start and r-after count, 10 + 40 = 50, while the cancelled r-end is
    // listed without its 20. The end of a range is given as 12 March 08:00 and still takes in
    // r-end at 23:59:59, because the whole end day belongs to the range.
    const Case cases[] = {
        {"everything of the tenant, newest first", {}, {}, false, {"r-after", "r-end", "r-start"}, 2, 50, 1},
        {"the start instant in, 23:59:59 on the end day in, a second later out", at(10, 0), at(12, 8), false,
         {"r-end", "r-start"}, 1, 10, 1},
        {"credit notes only", {}, {}, true, {"r-start"}, 1, 10, 1},
        {"credit notes only without any in the range", at(12, 0), {}, true, {}, 0, 0, 0},
        {"a cancelled return alone", at(12, 0), at(12, 8), false, {"r-end"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, since toggleCreditNotesOnly flips the chip and a reused state
        // would carry the last case's filter along.
        ReturnsListState state(ReturnsKind::sales);
        state.setRange(c.from, c.to);
        if (c.creditNotes)
            state.toggleCreditNotesOnly();
        const ReturnsListPage p = page(state);
        EXPECT_EQ(ids(p), c.ids);
        EXPECT_EQ(p.standing, c.standing);
        EXPECT_EQ(p.returnedSum, c.sum) << "a cancelled return is listed, not counted";
        EXPECT_EQ(p.creditNotes, c.notes);
    }

    // Thirteen older returns join the three of this tenant, making 16, one more than a page of 15
    // holds.
    for (int i = 0; i < 13; ++i)
        addReturn({QStringLiteral("r-%1").arg(i, 2, 10, QLatin1Char('0')), at(1, 8, i)});
    ReturnsListState all(ReturnsKind::sales);
    EXPECT_EQ(page(all).slice.total, 16);
    EXPECT_TRUE(page(all).slice.needsPager()) << "16 returns make two pages";
    EXPECT_EQ(page(all, 1).slice.rows.size(), 1);
    // Ending the range on 12 March drops only r-after from the 13th, which brings the count to
    // exactly 15, the limit at which no pager is needed.
    all.setRange(std::nullopt, at(12));
    EXPECT_EQ(page(all).slice.total, 15);
    EXPECT_FALSE(page(all).slice.needsPager()) << "15 fit on one page";
}

TEST_F(ReturnsListTest, TheChosenReturnFollowsWhatOtherDevicesChange)
{
    addReturn({QStringLiteral("r-1"), at(10)});
    ReturnsListState state(ReturnsKind::sales);
    state.setResult(page(state));
    // A copy, because setResult replaces the list this row came from.
    const ReturnRow chosen = state.returns().at(0);
    const ReturnsListPage before = page(state); // read before the pick: says nothing about it
    state.selectReturn(chosen, {});
    state.setResult(before);
    EXPECT_TRUE(state.selected());

    SalesReturnsCompanion cancelled;
    cancelled.status = QStringLiteral("cancelled");
    // Written straight to the table, past the state, the way a change pulled from another device
    // arrives. The next page read after the pick has to bring it in.
    db().salesReturns().update(cancelled, QStringLiteral("id = 'r-1'"), {});
    state.setResult(page(state));
    ASSERT_TRUE(state.selected());
    EXPECT_EQ(state.selected()->status, QStringLiteral("cancelled")) << "a pulled cancel shows at once";

    db().customStatement(QStringLiteral("DELETE FROM sales_returns WHERE id = 'r-1'"));
    state.setResult(page(state));
    EXPECT_FALSE(state.selected()) << "a pulled delete goes back to the list";
}

TEST_F(ReturnsListTest, TheDetailTextsOfBothKinds)
{
    ReturnRow refund;
    refund.returnNo = QStringLiteral("RET-7");
    refund.returnDate = at(5);
    refund.returnedTotal = 40;
    refund.netAmount = -40;
    refund.creditNoteNo = QStringLiteral("CN-7");
    refund.creditAmount = 40;
    // Returned total and credit note are the only two lines here; fields that are zero or not set
    // add none.
    const std::vector<returnDetail::SummaryLine> lines = returnDetail::summaryLines(ReturnsKind::sales, refund, QStringLiteral("AFN"));
    ASSERT_EQ(lines.size(), 2u) << "no tax rows at 0, no exchange row";
    EXPECT_EQ(lines[1].label, s("Credit Note CN-7"));
    EXPECT_EQ(lines[1].value, QStringLiteral("AFN40.00"));
    EXPECT_EQ(lines[1].role, returnDetail::Role::exchange);

    struct Net {
        const char* name;
        ReturnsKind kind;
        double net;
        bool preview;
        const char* text;
        const char* listText;
        returnDetail::Role role;
    };
    // The sign alone decides: below zero is danger, zero counts with the positive side. The long
    // text uses the true minus U+2212 and the list a plain hyphen; the panel puts two spaces
    // before the bracket, the preview one.
    const Net nets[] = {
        {"a sales refund", ReturnsKind::sales, -40, false, "\u2212AFN 40.00  (Refund)", "-40.00", returnDetail::Role::danger},
        {"zero is a charge", ReturnsKind::sales, 0, false, "AFN 0.00  (Charge)", "0.00", returnDetail::Role::exchange},
        {"-12.5 in the preview", ReturnsKind::sales, -12.5, true, "\u2212AFN 12.50 (Refund)", "-12.50", returnDetail::Role::danger},
        {"zero: the vendor owes us", ReturnsKind::purchase, 0, false, "AFN 0.00  (Vendor owes us)", "0.00",
         returnDetail::Role::exchange},
        {"negative: we owe the vendor", ReturnsKind::purchase, -5, false, "\u2212AFN 5.00  (We owe vendor)", "-5.00",
         returnDetail::Role::danger},
    };
    for (const Net& n : nets) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(returnDetail::netText(n.kind, QStringLiteral("AFN"), n.net, n.preview), s(n.text));
        EXPECT_EQ(returnDetail::listNetText(n.net), s(n.listText));
        EXPECT_EQ(returnDetail::netRole(n.net), n.role);
    }

    struct Status {
        const char* status;
        const char* badge;
        returnDetail::Role role;
        bool offered;
    };
    // An unknown status such as "pending" is shown as stored and muted, yet can still be
    // cancelled; only "cancelled" withdraws the offer.
    const Status statuses[] = {{"completed", "Completed", returnDetail::Role::exchange, true},
                               {"cancelled", "Cancelled", returnDetail::Role::muted, false},
                               {"pending", "pending", returnDetail::Role::muted, true}};
    for (const Status& st : statuses) {
        SCOPED_TRACE(st.status);
        const returnDetail::Badge badge = returnDetail::badgeOf(QString::fromLatin1(st.status));
        EXPECT_EQ(badge.text, QString::fromLatin1(st.badge)) << "the badge never says cancelled while the cancel is offered";
        EXPECT_EQ(badge.role, st.role);
        // The two flags are separate rights for the two kinds. A sales return follows the first
        // and ignores the second, and the first does nothing for a purchase return.
        EXPECT_EQ(returnDetail::cancelOffered(ReturnsKind::sales, QString::fromLatin1(st.status), true, false), st.offered);
        EXPECT_FALSE(returnDetail::cancelOffered(ReturnsKind::sales, QString::fromLatin1(st.status), false, true));
        EXPECT_FALSE(returnDetail::cancelOffered(ReturnsKind::purchase, QString::fromLatin1(st.status), true, false));
    }

    // 2.5 is a tie on purpose: the sales panel keeps two decimals and the unit, while the preview
    // and the purchase panel show whole numbers and must round it up to 3, not to the even 2.
    const ReturnItemRow item{QStringLiteral("Rice"), 2.5, QStringLiteral("kg"), 10, QStringLiteral("return")};
    EXPECT_EQ(returnDetail::panelQuantity(ReturnsKind::sales, item), QStringLiteral("2.50 kg"));
    EXPECT_EQ(returnDetail::previewQuantity(item), s("× 3"));
    EXPECT_EQ(returnDetail::panelQuantity(ReturnsKind::purchase, item), QStringLiteral("3"));
    EXPECT_EQ(returnDetail::orDash(std::nullopt), s("—"));
    struct Payment {
        std::optional<QString> stored;
        const char* panel;
        const char* preview;
    };
    // A stored value with no known name, "voucher", is capitalised in the panel but left as it is
    // in the preview; the known ones read alike in both.
    const Payment payments[] = {{std::nullopt, "—", "—"},
                                {QStringLiteral("cash"), "Cash", "Cash"},
                                {QStringLiteral("credit_note"), "Credit Note", "Credit Note"},
                                {QStringLiteral("voucher"), "Voucher", "voucher"}};
    for (const Payment& p : payments) {
        EXPECT_EQ(returnDetail::paymentText(p.stored, false), s(p.panel));
        EXPECT_EQ(returnDetail::paymentText(p.stored, true), s(p.preview));
    }
    // The hook is global, so it is cleared right after the one check that needs Dari; the date and
    // amount checks below run without it.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    EXPECT_EQ(returnDetail::paymentText(QStringLiteral("credit"), true), s("نسیه")) << "no English word on a Dari screen";
    kv::setTranslateHook({});
    EXPECT_EQ(returnDetail::amountText(s("؋"), 5), s("؋\u200E5.00")) << "the figure stays after a right-to-left symbol";
    // Only the first letter changes and the underscore stays, so this is no substitute for the
    // proper name "Credit Note".
    EXPECT_EQ(returnDetail::capitalise(QStringLiteral("credit_note")), QStringLiteral("Credit_note"));
    EXPECT_EQ(returnDetail::dateText(QDateTime(QDate(2026, 3, 5), QTime(1, 0))), QStringLiteral("05/03/2026"));

    // The flag picks exchange items when true and returned ones when false. "Odd" has the type
    // "gift" and so must not turn up in either result.
    const std::vector<ReturnItemRow> onlyExchange{{QStringLiteral("Tea"), 1, std::nullopt, 5, QStringLiteral("exchange")},
                                                  {QStringLiteral("Odd"), 1, std::nullopt, 5, QStringLiteral("gift")}};
    EXPECT_TRUE(returnDetail::itemsOfType(onlyExchange, false).empty());
    EXPECT_EQ(returnDetail::itemsOfType(onlyExchange, true).size(), 1u) << "other item types show in neither list";
}

TEST_F(ReturnsListTest, TheSalesListCancelsThroughTheServiceAndAFailureKeepsTheReturn)
{
    const SaleReturnResult made = realReturn();
    // The service reports the return number, while the updates below need the row id.
    const QString madeId = db().salesReturns().selectOne(Query{.where = QStringLiteral("return_no = ?"), .args = {made.returnNo}})->id;
    SalesReturnsScreen screen(env());
    screen.resize(1200, 700);
    // The screen has loaded its list by the time its constructor ends, so the row can be picked
    // without showing the window.
    ASSERT_EQ(screen.state().returns().size(), 1);
    screen.selectReturn(screen.state().returns().at(0));
    ASSERT_TRUE(screen.state().selected());
    auto* panel = screen.findChild<ReturnDetailPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->cancelButton());
    EXPECT_TRUE(screen.findChild<ReturnInvoicePreview*>()) << "side by side at 1168 px";

    // Another device removed it meanwhile: "Return not found", in the user's language.
    db().customStatement(QStringLiteral("UPDATE sales_returns SET tenant_id = 'elsewhere' WHERE id = ?"), {madeId});
    // Taken after the update above, so the comparison sees only what the cancel itself adds or
    // removes.
    const auto counts = allRowCounts();
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // The screen still holds the row it read earlier, so the question is answered with yes and the
    // refusal comes from the service, which no longer finds the return for this tenant.
    screen.cancelReturn();
    kv::setTranslateHook({});
    // Entry 2 is the Dari text, matching the hook that was active during the cancel.
    EXPECT_EQ(lastNote(), catalogueTexts(QStringLiteral("returnNotFound")).at(2));
    EXPECT_EQ(allRowCounts(), counts);
    EXPECT_TRUE(screen.state().selected()) << "the return stays selected";
    EXPECT_FALSE(screen.state().cancelling());
    // Looked up again instead of reusing the old pointer, as the panel may have been rebuilt after
    // the failure.
    panel = screen.findChild<ReturnDetailPanel*>();
    ASSERT_TRUE(panel && panel->cancelButton());
    EXPECT_TRUE(panel->cancelButton()->isEnabled()) << "the button is offered again";
    EXPECT_EQ(pushes, 0);

    // Gives the return back to the tenant. No row is added or removed, so the counts taken earlier
    // still hold.
    db().customStatement(QStringLiteral("UPDATE sales_returns SET tenant_id = ? WHERE id = ?"), {tenant, madeId});
    confirmAnswer = false;
    screen.cancelReturn();
    EXPECT_EQ(allRowCounts(), counts) << "a dismissed question changes nothing";
    confirmAnswer = true;
    screen.cancelReturn();
    EXPECT_EQ(db().salesReturns().findByKey(madeId)->status, QStringLiteral("cancelled"));
    // One push in total, which also shows that the dismissed question before it scheduled none.
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(screen.state().selected());
    EXPECT_EQ(screen.state().returns().at(0).status, QStringLiteral("cancelled")) << "the list reads the new status";
}

// A return with returned and exchange items, its summary and the cancel, in the space the sales
// hub leaves the list in a 1366 x 768 window with the sidebar open: the panel needs no scroll
// bar in any of the three languages.
TEST_F(ReturnsListTest, AReturnWithBothListsFitsTheDetailAtTheLaptopHeight)
{
    // The figures agree with the items below: 300 + 180 = 480 returned, 600 taken in exchange, so
    // the customer pays the net of 120. With a credit note number as well, the summary has many
    // rows to fit.
    addReturn({QStringLiteral("r-1"), at(10), 480, 120, QStringLiteral("CN-1")});
    db().customStatement(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_name, quantity, line_total, item_type) "
                                        "VALUES ('i1', 'r-1', 'Green tea 500 g', 2.5, 300, 'return'), ('i2', 'r-1', 'Black tea', 2, "
                                        "180, 'return'), ('i3', 'r-1', 'Teapot, glass', 2, 600, 'exchange')"));
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        SCOPED_TRACE(language.toStdString());
        // Set before the screen is built, so its labels are created in this language. The code is
        // captured by value because the hook is stored and called later.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        SalesReturnsScreen screen(env());
        screen.setLayoutDirection(language == QLatin1String("en") ? Qt::LeftToRight : Qt::RightToLeft);
        screen.resize(1166, 660);
        // A scroll bar inside a window that was never shown reports itself as not visible, so
        // without show() and the event round the check below would pass whatever the height.
        screen.show();
        screen.selectReturn(screen.state().returns().at(0));
        QCoreApplication::processEvents();
        auto* panel = screen.findChild<ReturnDetailPanel*>();
        ASSERT_TRUE(panel && panel->cancelButton());
        auto* scroll = panel->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible())
            << "needs " << scroll->widget()->sizeHint().height() << " of " << scroll->viewport()->height();
        // Cleared on each round so that the last language does not stay behind for the tests that
        // follow.
        kv::setTranslateHook({});
    }
}

TEST_F(ReturnsListTest, RightsAndWidthsDecideWhatIsShown)
{
    addReturn({QStringLiteral("r-1"), at(10)});
    struct Case {
        const char* name;
        PermActionSet sales;
        PermActionSet purchases;
        bool salesCancel;
        bool newReturn;
        bool purchaseCancel;
    };
    // The sales cancel and the purchase cancel both hang on the delete right of their own module,
    // and the new purchase return on the add right.
    const Case cases[] = {
        {"every right", {PermAction::view, PermAction::delete_}, {PermAction::view, PermAction::add, PermAction::delete_}, true,
         true, true},
        {"view only", {PermAction::view}, {PermAction::view}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionMap map;
        map.set(QStringLiteral("sales.returns"), c.sales);
        map.set(QStringLiteral("purchases.returns"), c.purchases);
        // Set before the screens are built, so their buttons are decided under this case's rights.
        // A button without its right is left out altogether, not just disabled.
        rights.setPermissions(map);
        SalesReturnsScreen sales(env());
        sales.selectReturn(sales.state().returns().at(0));
        auto* panel = sales.findChild<ReturnDetailPanel*>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->cancelButton() != nullptr, c.salesCancel);

        auto row = PurchaseReturnsCompanion::insert(QStringLiteral("pr-1"), tenant, QStringLiteral("PRET-1"));
        row.returnDate = at(10);
        // Both cases share one database, so the second round must not insert the id pr-1 again.
        if (db().purchaseReturns().count() == 0)
            db().purchaseReturns().insert(row);
        PurchaseReturnsScreen purchases(env());
        EXPECT_EQ(purchases.findChild<QPushButton*>(QStringLiteral("newReturn")) != nullptr, c.newReturn);
        purchases.selectReturn(purchases.state().returns().at(0));
        panel = purchases.findChild<ReturnDetailPanel*>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->cancelButton() != nullptr, c.purchaseCancel);
    }

    rights.setPermissions(allPermissions());
    SalesReturnsScreen screen(env());
    struct Width {
        int content;
        bool wide;
        bool sideBySide;
    };
    // Each limit is tested one pixel below and exactly on it: 700 starts the wide layout and 900
    // puts panel and preview side by side.
    const Width widths[] = {{699, false, false}, {700, true, false}, {899, true, false}, {900, true, true}};
    for (const Width& w : widths) {
        SCOPED_TRACE(w.content);
        // The content is 32 px narrower than the screen, so 900 px of content takes a screen of
        // 932.
        screen.resize(w.content + 32, 700);
        screen.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.isWideLayout(), w.wide);
        EXPECT_EQ(screen.isSideBySide(), w.sideBySide);
    }
    // The loop ended at 900 px of content, so the selection opens with both parts; narrowing by a
    // single pixel then has to take the preview away while the return stays chosen.
    screen.selectReturn(screen.state().returns().at(0));
    EXPECT_TRUE(screen.findChild<ReturnInvoicePreview*>()) << "900 px: panel and preview";
    screen.resize(899 + 32, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen.findChild<ReturnInvoicePreview*>()) << "899 px: the panel over the preview";
}

TEST_F(ReturnsListTest, APageIsKeptWhileTheCountStaysAndResetWhenItChanges)
{
    // Twenty returns on 1 to 20 March fill one page of 15 and leave 5 for the second, which has
    // index 1.
    for (int i = 0; i < 20; ++i)
        addReturn({QStringLiteral("r-%1").arg(i, 2, 10, QLatin1Char('0')), at(1 + i)});
    SalesReturnsScreen screen(env());
    screen.showPage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.state().page(), 1);
    EXPECT_EQ(screen.state().returns().size(), 5);
    screen.refresh();
    EXPECT_EQ(screen.state().page(), 1) << "same count, same page";
    // The count goes from 20 to 21. Page 1 would still exist, so the jump back comes from the
    // change in the count and not from running out of pages.
    addReturn({QStringLiteral("r-new"), at(25)});
    screen.refresh();
    EXPECT_EQ(screen.state().page(), 0) << "a change in the count goes back to the first page";
}

} // namespace

} // namespace returns_list_test
