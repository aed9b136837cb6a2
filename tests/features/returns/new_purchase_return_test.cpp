/*
 * Follows goods bought from a vendor on their way back, through the state behind the dialog, the
 * dialog itself and the list where a return can be cancelled. The fixture buys goods into a test
 * database; a state or dialog then reads the invoices, takes typed quantities and a way of
 * settlement, and hands a request to PurchaseReturnService, whose rows are read back. A state
 * keeps what it read when it was loaded, so the tests load a new one to see later writes. Dialogs
 * and screens share the fixture's database, clock, permissions and push counter through env().
 */
#include "features/purchases/new_purchase_return_dialog.h"
#include "features/purchases/new_purchase_return_state.h"
#include "features/purchases/purchase_returns_screen.h"
#include "purchase_fixture.h"
#include "session/permission_state.h"
#include "support/refusal_languages.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/localization/builtin_catalogue.h"
#include "base/permission_catalogue.h"
#include "domain/trade/purchase_return_service.h"

namespace new_purchase_return_test {

namespace {

// UTF-8, because some of the expected hints contain a long dash that Latin-1 would break into
// wrong characters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A purchase business (base AFN, USD at 70, a system till, the bank HBL, the vendor Zarif) seen
// through the purchase returns list and its new-return dialog.
class NewPurchaseReturnTest : public PurchaseTest {
protected:
    // env() hands out a pointer to this, so it has to outlive the dialogs and screens made from
    // it.
    PermissionState rights;
    // Receives the messages that the dialog raises; lastNote() reads them from its queue.
    std::unique_ptr<NotificationHost> host;

    void SetUp() override
    {
        PurchaseTest::SetUp();
        rights.setPermissions(allPermissions());
        host = std::make_unique<NotificationHost>(new QWidget);
    }
    void TearDown() override
    {
        host.reset();
        PurchaseTest::TearDown();
    }
    // The title of the newest message, or an empty text when there is none, so a refusal that says
    // nothing fails the comparison with its expected text.
    QString lastNote() const
    {
        const auto& notes = host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    ReturnsListEnvironment env()
    {
        // Each call gives a new environment over the same fixture. The lambdas keep a pointer to
        // the fixture, so a dialog must not live longer than the test.
        ReturnsListEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database. The empty deleter keeps the last shared pointer from
        // destroying it while the test still uses it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        // Counts the requests to push and sends nothing, so a test can tell whether a save asked
        // for one.
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        e.baseSymbol = [] { return std::optional<QString>(QStringLiteral("AFN")); };
        return e;
    }
    // Starts at 0 in each test, as gtest makes a new fixture for it, but runs on across the cases
    // of a loop.
    int pushes = 0;

    // Reads everything anew from the database and picks the invoice together with its lines. An id
    // that is not among the loaded invoices leaves the state without a picked invoice.
    NewPurchaseReturnState stateWith(const QString& invoiceId)
    {
        NewPurchaseReturnState state;
        state.setData(loadNewPurchaseReturnData(db(), tenant));
        for (const PurchaseInvoice& invoice : state.data().invoices)
            if (invoice.id == invoiceId)
                state.pickInvoice(invoice, loadPurchaseInvoiceLines(db(), tenant, invoiceId));
        return state;
    }

    // Every row that a return or its cancel writes, compared whole in insertion order.
    std::vector<std::string> writes()
    {
        // The rows come grouped by table and, within a table, in the order they were written. A
        // cancel therefore adds its rows inside the groups and not at the end of the list.
        std::vector<std::string> out;
        const auto add = [&](const QString& sql) {
            for (const auto& row : db().customSelect(sql).rows) {
                std::string text;
                // Real numbers are written with four decimals, so tiny rounding differences do not
                // show. A blank follows each value, which is why the expected texts end with one.
                for (const SqlValue& value : row)
                    text += (value.type() == SqlValue::Type::Real ? QString::number(value.toReal(), 'f', 4) : value.toText())
                                .toStdString()
                        + " ";
                out.push_back(text);
            }
        };
        // The pattern also takes in purchase_return_cancel, so the rows of a return and of its
        // cancel appear together.
        add(QStringLiteral("SELECT 'move', product_id, warehouse_id, qty_delta, unit_cost, movement_type FROM stock_movements "
                           "WHERE movement_type LIKE 'purchase_return%' ORDER BY rowid"));
        // Not filtered: the lot that the purchase itself opened is listed too, with what is left
        // of it.
        add(QStringLiteral("SELECT 'lot', product_id, warehouse_id, qty_remaining FROM inventory_lots ORDER BY rowid"));
        // The joins bring in the account's code, such as 1000, because the ids of the rows are of
        // no use in an expected text.
        add(QStringLiteral("SELECT 'line', e.reference_type, a.account_code, l.debit, l.credit FROM journal_lines l JOIN "
                           "journal_entries e ON e.id = l.journal_entry_id JOIN coa_accounts a ON a.id = l.coa_account_id WHERE "
                           "e.reference_type LIKE 'purchase_return%' ORDER BY e.rowid, l.rowid"));
        add(QStringLiteral("SELECT 'party', entity_type, entity_id, amount, direction, reference_type FROM currency_ledger_entries "
                           "WHERE reference_type LIKE 'purchase_return%' ORDER BY rowid"));
        add(QStringLiteral("SELECT 'bank', bank_account_id, amount, direction, reference_type FROM bank_account_ledger WHERE "
                           "reference_type LIKE 'purchase_return%' ORDER BY rowid"));
        add(QStringLiteral("SELECT 'outbox', entity_table, operation FROM sync_records WHERE entity_table = 'purchase_returns' "
                           "ORDER BY rowid"));
        return out;
    }
};

TEST_F(NewPurchaseReturnTest, TheReturnableQuantityFollowsWhatCameInAndWhatWentBack)
{
    // 10 of p2 received; 5 of p1 still in transit.
    const PurchaseResult received = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    // The last argument keeps these goods from being received, so they stay in transit.
    const PurchaseResult transit
        = buy(purchase({line(QStringLiteral("p1"), 5, 100)}, 0, 0, QStringLiteral("credit"), std::nullopt, false));
    NewPurchaseReturnState inTransit = stateWith(transit.id);
    ASSERT_EQ(inTransit.lines().size(), 1u);
    EXPECT_TRUE(inTransit.lines()[0].notReceivedYet());
    EXPECT_FALSE(inTransit.lines()[0].editable());
    EXPECT_EQ(inTransit.lines()[0].hint(), s("Not received yet — receive it in Transit first"));

    struct Typed {
        const char* name;
        const char* text;
        double counted;
    };
    const Typed typed[] = {{"12 where 10 may go counts 10", "12", 10}, {"letters count 0", "ab", 0},
                           {"a negative number counts 0", "-3", 0}, {"2.5 as typed", " 2.5 ", 2.5}};
    // One state serves all the cases, as each setTyped replaces the text before it.
    NewPurchaseReturnState state = stateWith(received.id);
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.name);
        state.setTyped(0, QString::fromLatin1(t.text));
        // The typed text and the counted quantity are kept apart: " 2.5 " stays in the field with
        // its blanks and counts as 2.5.
        EXPECT_EQ(state.lines()[0].qty(), t.counted);
        EXPECT_EQ(state.lines()[0].typed, QString::fromLatin1(t.text)) << "the field keeps what was typed";
    }
    state.setTyped(0, QStringLiteral("12"));
    // The request carries the limited quantity: 12 typed over 10 returnable asks the service for
    // 10.
    EXPECT_EQ(state.request({}).lines.at(0).quantity, 10.0);
    const PurchaseReturnResult all = PurchaseReturnService(db(), tenant, tradeClock).createPurchaseReturn(state.request({}));

    // The earlier state was read before the return was recorded, so a new one is needed to see
    // that nothing is left.
    NewPurchaseReturnState after = stateWith(received.id);
    EXPECT_EQ(after.lines()[0].maxQty(), 0.0);
    EXPECT_EQ(after.lines()[0].hint(), s("Returnable: 0.00"));
    EXPECT_FALSE(after.lines()[0].editable());
    PurchaseReturnService(db(), tenant, tradeClock).cancelPurchaseReturn(all.id);
    EXPECT_EQ(stateWith(received.id).lines()[0].hint(), s("Returnable: 10.00")) << "a cancelled return gives its goods back";
}

// 20 bought, 7 sold since: only the 13 left in the warehouse can go back, and the hint says why;
// in a box of 12 the same stock is a part of a box; a business that lets stock go below zero is
// bounded by the invoice alone.
TEST_F(NewPurchaseReturnTest, TheReturnableQuantityIsNoMoreThanTheWarehouseStillHolds)
{
    struct Case {
        const char* name;
        double bought;
        // How many base units one unit on the invoice holds: 12 for a box of 12, 1 for single
        // pieces.
        double factor;
        double sold; // base units, from the invoice's warehouse
        bool negativeAllowed;
        // In the invoice's unit, unlike sold, which is in base units.
        double returnable;
        const char* hint;
    };
    // In the case with boxes, 2 × 12 = 24 pieces came in and 18 were sold. The 6 that are left
    // make 6 / 12 = 0.5 of a box, and this is both the limit and the figure in the hint.
    const Case cases[] = {
        {"stock below what is open", 20, 1, 7, false, 13, "Returnable: 13.00 (only 13.00 left in stock)"},
        {"stock above what is open", 20, 1, 0, false, 20, "Returnable: 20.00"},
        {"boxes of 12, 18 pieces sold", 2, 12, 18, false, 0.5, "Returnable: 0.50 (only 0.50 left in stock)"},
        {"all sold", 20, 1, 20, false, 0, "Returnable: 0.00 (only 0.00 left in stock)"},
        {"negative stock allowed", 20, 1, 7, true, 20, "Returnable: 20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goods left over from the case before would raise what the warehouse holds and change the
        // limit.
        freshBusiness();
        // The setting has to be stored before the state is loaded below. With it the 7 sold no
        // longer lower the limit, which stays at the 20 of the invoice.
        if (c.negativeAllowed) {
            auto row
                = PosSettingsCompanion::insert(QStringLiteral("s-negative"), tenant, QStringLiteral("inventory_allow_negative"));
            row.settingValue = QStringLiteral("true");
            db().posSettings().insert(row);
        }
        const PurchaseResult bought
            = buy(purchase({line(QStringLiteral("p2"), c.bought, 10, c.factor)}, 0, 0, QStringLiteral("credit")));
        // Takes the goods out of w1 through the stock engine, so the warehouse holds less while
        // the invoice keeps its full quantity.
        if (c.sold > 0)
            engine().consumeStock(QStringLiteral("p2"), QStringLiteral("p2"), c.sold, QStringLiteral("sales_invoice"),
                                  QStringLiteral("w1"));
        NewPurchaseReturnState state = stateWith(bought.id);
        ASSERT_EQ(state.lines().size(), 1u);
        EXPECT_DOUBLE_EQ(state.lines()[0].maxQty(), c.returnable);
        EXPECT_EQ(state.lines()[0].hint(), s(c.hint));
        // 20 is at or above the limit in all five cases, so the counted quantity has to equal the
        // limit.
        state.setTyped(0, QStringLiteral("20"));
        EXPECT_DOUBLE_EQ(state.lines()[0].qty(), c.returnable) << "no more is asked of the service than it can take";
    }
}

TEST_F(NewPurchaseReturnTest, TheChecksBeforeTheSaveAndTheProposedAccount)
{
    PurchaseInvoiceInput paidByBank = purchase({line(QStringLiteral("p2"), 10, 10)}, 0, -1, QStringLiteral("bank"));
    const PurchaseResult invoice = buy(paidByBank);
    NewPurchaseReturnState none;
    none.setData(loadNewPurchaseReturnData(db(), tenant));
    // check() gives the key of the first thing that is missing, or nothing when the return can be
    // saved. This test meets them in turn: the invoice, a quantity above zero, then the account.
    EXPECT_EQ(none.check(), QStringLiteral("selectInvoiceFirst"));

    NewPurchaseReturnState state = stateWith(invoice.id);
    EXPECT_EQ(state.check(), QStringLiteral("addAtLeastOneItemToReturn")) << "all zero";
    state.setTyped(0, QStringLiteral("1"));
    EXPECT_EQ(state.check(), std::nullopt) << "a credit return needs no account";
    state.pickSettlement(QStringLiteral("bank"));
    EXPECT_EQ(state.selectedAccountId(), bank) << "the invoice's own bank account";
    state.pickSettlement(QStringLiteral("cash"));
    EXPECT_EQ(state.selectedAccountId(), till) << "the system till when the invoice names no cash account";

    // A second bank, first by name and a system one: the invoice's own account still wins; without it the system one.
    const QString alpha = addParty(QStringLiteral("bank"), QStringLiteral("Alpha"));
    const QString beta = addParty(QStringLiteral("bank"), QStringLiteral("Beta"));
    AccountsCompanion system;
    system.isSystem = true;
    // Makes Beta the system bank while Alpha stays first by name, so a proposal that simply took
    // the first account of the list would be noticed.
    db().accounts().update(system, QStringLiteral("\"id\" = ?"), {beta});
    PurchaseInvoiceInput cashInvoice = purchase({line(QStringLiteral("p2"), 1, 10)}, 0, 0, QStringLiteral("credit"));
    const PurchaseResult other = buy(cashInvoice);
    // This invoice was bought on credit and names no bank account, so the proposal has to come
    // from the list of banks.
    NewPurchaseReturnState proposal = stateWith(other.id);
    proposal.pickSettlement(QStringLiteral("bank"));
    EXPECT_EQ(proposal.selectedAccountId(), beta);
    EXPECT_EQ(proposal.accountsFor(QStringLiteral("bank")).front().id, alpha) << "ordered by name";

    // No cash account at all: nothing proposed, and the save stops with its message.
    AccountsCompanion gone;
    gone.isDeleted = true;
    // Marks the cash accounts as deleted, the till among them, and leaves their rows in the table.
    db().accounts().update(gone, QStringLiteral("\"type\" = 'cash'"), {});
    // Loaded after the deletion, because the accounts on offer are read together with the
    // invoices.
    NewPurchaseReturnState noCash = stateWith(invoice.id);
    noCash.setTyped(0, QStringLiteral("1"));
    noCash.pickSettlement(QStringLiteral("cash"));
    EXPECT_TRUE(noCash.accountsFor(QStringLiteral("cash")).empty()) << "deleted accounts are not offered";
    EXPECT_EQ(noCash.check(), QStringLiteral("returnSelectAccount"));
}

TEST_F(NewPurchaseReturnTest, TheSearchTakesEveryPieceInAnyOrder)
{
    PurchaseInvoice invoice;
    invoice.invoiceNumber = QStringLiteral("PUR-0042");
    invoice.invoiceDate = QDateTime(QDate(2024, 5, 7), QTime(9, 0));
    invoice.total = 1500;
    struct Case {
        const char* query;
        bool matches;
    };
    // The query is split at its blanks and each piece has to be found in the number, the date, the
    // total or the vendor's name, in capitals or not. "acme 1600" fails because 1600 is found
    // nowhere, although acme is. An empty query has no pieces and so matches, and "07/05" finds 7
    // May with the day first.
    const Case cases[] = {{"", true},         {"acme 1500", true},   {"1500 ACME", true}, {"2024 acme", true},
                          {"07/05", true},    {"acme 1600", false},  {"zarif", false},    {"  pur-0042  ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(purchaseInvoiceMatchesQuery(invoice, QString::fromLatin1(c.query), QStringLiteral("Acme Traders")), c.matches);
    }
}

TEST_F(NewPurchaseReturnTest, TheTotalShownIsWhatTheServiceRecordsInTheInvoicesCurrency)
{
    // 20 at 10 USD with 10 % tax: five back are 50 and a tax share of 5.
    const PurchaseResult invoice
        = buy(purchase({line(QStringLiteral("p2"), 20, 10, 1, 0, 10)}, 0, 0, QStringLiteral("credit"), usd));
    // Set before the state is loaded, so that the total is shown with this symbol.
    db().customStatement(QStringLiteral("UPDATE currencies SET symbol = '$' WHERE id = ?"), {usd});
    NewPurchaseReturnState state = stateWith(invoice.id);
    state.setTyped(0, QStringLiteral("5"));
    // The whole tax is 10 % of 200, that is 20, and 5 of the 20 pieces take a quarter of it with
    // them.
    EXPECT_EQ(state.totalText(), QStringLiteral("$55.00")) << "the invoice's symbol and its tax share";
    const PurchaseReturnResult result = PurchaseReturnService(db(), tenant, tradeClock).createPurchaseReturn(state.request({}));
    // The stored total is compared with the state's own, so that the figure the user saw before
    // the save is the one in the books.
    EXPECT_NEAR(db().purchaseReturns().findByKey(result.id)->returnedTotal, state.value().total, 1e-9);
}

TEST_F(NewPurchaseReturnTest, TheDialogRecordsThroughTheServiceAndKeepsEverythingOnARefusal)
{
    const PurchaseResult invoice = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    PurchaseInvoicesCompanion noVendor;
    // An empty value that is set is written, so the update below clears the supplier of the
    // invoice; a field left unset would leave the supplier as it is.
    noVendor.supplierId = std::optional<QString>();
    const PurchaseResult anonymous = buy(purchase({line(QStringLiteral("p2"), 4, 10)}, 0, 0, QStringLiteral("credit")));
    db().purchaseInvoices().update(noVendor, QStringLiteral("\"id\" = ?"), {anonymous.id});
    // pickInvoice takes a position in the dialog's own list, so the id has to be looked up there.
    // The result is -1 when the list does not hold it.
    const auto indexOf = [&](NewPurchaseReturnDialog& dialog, const QString& id) {
        const auto& invoices = dialog.state().data().invoices;
        for (size_t i = 0; i < invoices.size(); ++i)
            if (invoices[i].id == id)
                return int(i);
        return -1;
    };

    struct Refusal {
        const char* name;
        QString invoiceId;
        const char* typed;
        std::function<void()> meanwhile; // what another screen does between the read and the save
        QString key;
        kv::Placeholders placeholders;
    };
    // In the second case 10 came in and 4 go back while the dialog is open. The dialog still
    // believes in 10 and asks for them, so the service has to notice that 6 are left, and the
    // message names those 6.
    const Refusal refusals[] = {
        {"credit without a supplier", anonymous.id, "1", [] {}, QStringLiteral("purchaseReturnVendorRequired"), {}},
        {"the last goods went back from another screen meanwhile", invoice.id, "10",
         [&] {
             PurchaseReturnService(db(), tenant, tradeClock)
                 .createPurchaseReturn(
                     {.lines = {{QStringLiteral("p2"), QStringLiteral("Product p2"), 4, 1, 10, QStringLiteral("w1"), {}}},
                      .originalInvoiceId = invoice.id,
                      .paymentMethod = QStringLiteral("credit"),
                      .supplierId = vendor});
         },
         QStringLiteral("purchaseReturnMoreThanReturnable"),
         {{QStringLiteral("qty"), QStringLiteral("6.00")}, {QStringLiteral("product"), QStringLiteral("Product p2")}}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // In Dari: the refusal speaks the user's language.
        kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
        // Built before meanwhile() runs, so that it holds the old quantities when it saves.
        NewPurchaseReturnDialog dialog(env());
        dialog.pickInvoice(indexOf(dialog, r.invoiceId));
        dialog.setQuantity(0, QString::fromLatin1(r.typed));
        r.meanwhile();
        // Counted after the other screen's return, whose rows are not the dialog's. Equal counts
        // after save() show that the refused return left no rows behind.
        const auto counts = allRowCounts();
        dialog.save();
        kv::setTranslateHook({});
        // Entry 2 of the catalogue's texts is the Dari one, the language the hook gave while the
        // dialog saved.
        EXPECT_EQ(lastNote(), catalogueTexts(r.key, r.placeholders).at(2));
        // The technical prefix of an exception must not reach the user.
        EXPECT_FALSE(lastNote().contains(QStringLiteral("Exception: ")));
        EXPECT_EQ(allRowCounts(), counts);
        // The mark of a running save has to be cleared after a refusal as well, so that the user
        // can correct the entry and save again.
        EXPECT_FALSE(dialog.state().saving());
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "the dialog stays open";
        EXPECT_EQ(dialog.state().lines().at(0).typed, QString::fromLatin1(r.typed)) << "what was typed is kept";
        EXPECT_EQ(pushes, 0);
    }
}

// Before an invoice is chosen the search stands near the top under its caption, and the list of
// invoices it opens lies inside the dialog.
TEST_F(NewPurchaseReturnTest, TheInvoiceSearchStandsAtTheTopWithItsListInsideTheDialog)
{
    // The list needs at least one invoice to offer.
    buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    NewPurchaseReturnDialog dialog(env());
    dialog.show();
    // The dialog gets its real layout once it is shown and its events are handled; positions read
    // before that would mean nothing.
    QApplication::processEvents();
    auto* picker = dialog.findChild<SearchablePickerField*>(QStringLiteral("invoicePicker"));
    ASSERT_NE(picker, nullptr);
    // The picker may lie inside other widgets, so its corner is converted to the dialog's
    // coordinates before it is compared with the dialog's height.
    const QRect field(picker->mapTo(&dialog, QPoint(0, 0)), picker->size());
    EXPECT_LT(field.bottom(), dialog.height() / 3) << "the search at " << field.top() << " of " << dialog.height();
    picker->setFocus();
    // Typing is what opens the list of matches.
    QTest::keyClicks(picker, QStringLiteral("P"));
    QApplication::processEvents();
    // Without this flag the test would also pass if no list had opened, because the loop would
    // have nothing to check.
    bool listShown = false;
    for (QWidget* panel : dialog.findChildren<QWidget*>(QStringLiteral("floatingPanel"))) {
        if (!panel->isVisible())
            continue;
        listShown = true;
        const QRect list(panel->mapTo(&dialog, QPoint(0, 0)), panel->size());
        EXPECT_LE(list.bottom(), dialog.height()) << "the list ends at " << list.bottom() << " of " << dialog.height();
    }
    EXPECT_TRUE(listShown);
}

// In Dari: the invoice reads by the number the purchase list shows, the till the program made by
// its name in the reader's language, an account a user named as typed.
TEST_F(NewPurchaseReturnTest, TheInvoiceAndTheTillReadAsTheListsShowThemInTheReadersLanguage)
{
    const PurchaseResult invoice = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    const QString made = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("chartAccount1000"));
    // An empty text here would mean that the catalogue has no Dari name for the till, and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(made.isEmpty());
    struct Case {
        const char* name;
        const char* number;  // as stored
        const char* shown;   // as the purchase list shows it
        const char* tillName;
        bool system;
        QString tillShown;
    };
    // A number loses its last part in the counter's form alone; the device's number also ends in
    // letters and digits and stays whole. The till's name is translated when the account is a
    // system one and still called Cash. The last two cases each miss one of these conditions and
    // keep the name as stored.
    const Case cases[] = {
        {"a counter's number with its clock part", "PUR-D-00007-mz1k2q3", "PUR-D-00007", "Cash", true, made},
        {"a device's number, shown whole", "PUR-1798615267583-ff1276", "PUR-1798615267583-ff1276", "Cash", true, made},
        {"a cash box a user called Cash", "PUR-0042", "PUR-0042", "Cash", false, QStringLiteral("Cash")},
        {"a till the user renamed", "PUR-0042", "PUR-0042", "Drawer 2", true, QStringLiteral("Drawer 2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Number and name go straight into the tables, and before the dialog is built, since it
        // reads the invoices and accounts at that moment.
        db().customStatement(QStringLiteral("UPDATE purchase_invoices SET invoice_number = ? WHERE id = ?"),
                             {QString::fromLatin1(c.number), invoice.id});
        db().customStatement(QStringLiteral("UPDATE accounts SET name = ?, is_system = ? WHERE id = ?"),
                             {QString::fromLatin1(c.tillName), c.system ? 1 : 0, till});
        kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
        NewPurchaseReturnDialog dialog(env());
        dialog.show();
        dialog.pickInvoice(0);
        dialog.setQuantity(0, QStringLiteral("1"));
        // A return settled in cash needs an account, so this brings up the account picker with the
        // till already proposed.
        dialog.pickSettlement(QStringLiteral("cash"));
        QApplication::processEvents();
        ASSERT_NE(dialog.invoicePicker(), nullptr);
        EXPECT_EQ(dialog.invoicePicker()->text(), QString::fromLatin1(c.shown) + QStringLiteral("  ·  Zarif"));
        auto* account = dialog.findChild<SearchablePickerField*>(QStringLiteral("accountPicker"));
        ASSERT_NE(account, nullptr);
        // The choice goes by id, so it is the till in all four cases, whatever name the picker
        // shows.
        EXPECT_EQ(dialog.state().selectedAccountId(), till);
        EXPECT_EQ(account->text(), c.tillShown);
        kv::setTranslateHook({});
    }
}

TEST_F(NewPurchaseReturnTest, ARefundAndItsCancelWriteTheBooksWhole)
{
    // 10 of p2 at 10 bought on credit; 3 go back as cash into the till, then the return is cancelled.
    const PurchaseResult invoice = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    NewPurchaseReturnDialog dialog(env());
    const auto& invoices = dialog.state().data().invoices;
    ASSERT_EQ(invoices.size(), 1u);
    dialog.pickInvoice(0);
    dialog.setQuantity(0, QStringLiteral("3"));
    dialog.pickSettlement(QStringLiteral("cash"));
    // Saves through the same path as the button's user would see: the rows are written, the dialog
    // is accepted and one push is asked for.
    dialog.save();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(pushes, 1);
    const std::vector<std::string> recorded = writes();
    // 3 pieces at 10 make 30. The lot falls from 10 to 7, account 1000 is debited and account 1300
    // credited with 30, and the till's ledger takes the same 30 as a debit. There is no bank row,
    // because the refund was in cash.
    const std::vector<std::string> expected{
        "move p2 w1 -3.0000 10.0000 purchase_return ",
        "lot p2 w1 7.0000 ",
        "line purchase_return 1000 30.0000 0.0000 ",
        "line purchase_return 1300 0.0000 30.0000 ",
        "party cash " + till.toStdString() + " 30.0000 debit purchase_return ",
        "outbox purchase_returns create ",
    };
    EXPECT_EQ(recorded, expected);

    const PurchaseReturn stored = db().purchaseReturns().select().front();
    EXPECT_EQ(stored.paymentMethod, QStringLiteral("cash"));
    EXPECT_EQ(stored.originalInvoiceNo, invoice.invoiceNumber);
    ReturnsListEnvironment confirming = env();
    // Answers yes in place of the question to the user, so that the cancel goes on without waiting
    // for a click.
    confirming.confirmCancel = [](QWidget*, const QString&, const QString&, const QString&, const QString&) { return true; };
    // Created after the save, so that its list already holds the new return.
    PurchaseReturnsScreen screen(confirming);
    ASSERT_EQ(screen.state().returns().size(), 1);
    // The header's count and amount, as drawn: a cancelled return is listed, not counted.
    const auto header = [&screen] {
        // The label is redrawn by pending events, so these are handled before its text is read.
        QApplication::processEvents();
        const QLabel* count = screen.findChild<QLabel*>(QStringLiteral("countCardValue"));
        return std::make_pair(count ? count->text() : QStringLiteral("<none>"), screen.state().totalAmount());
    };
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("1"), 30.0));
    screen.selectReturn(screen.state().returns().at(0));
    ASSERT_TRUE(screen.state().selected());
    screen.cancelReturn();
    EXPECT_FALSE(screen.state().selected()) << "back to the list";
    // The cancel asks for a push of its own, on top of the one from the save.
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(screen.state().returns().at(0).status, QStringLiteral("cancelled"));
    EXPECT_EQ(header(), std::make_pair(QStringLiteral("0"), 0.0)) << "the only return, cancelled";
    // The rows of the return stay as they were and the cancel adds opposite ones. Each insert
    // moves the later rows down, so the positions count the rows already added and the order of
    // these lines matters.
    std::vector<std::string> undone = expected;
    undone.insert(undone.begin() + 1, "move p2 w1 3.0000 10.0000 purchase_return_cancel ");
    // The goods come back as a new lot of 3; the old lot stays at 7 and is not filled up to 10
    // again.
    undone.insert(undone.begin() + 3, "lot p2 w1 3.0000 ");
    // Debit and credit change places, so each account ends at zero over the return and its cancel.
    undone.insert(undone.begin() + 6, "line purchase_return_cancel 1000 0.0000 30.0000 ");
    undone.insert(undone.begin() + 7, "line purchase_return_cancel 1300 30.0000 0.0000 ");
    undone.insert(undone.begin() + 9, "party cash " + till.toStdString() + " 30.0000 credit purchase_return_cancel ");
    // The return itself is kept and changes its status, so the outbox gets an update and not a
    // second create.
    undone.push_back("outbox purchase_returns update ");
    EXPECT_EQ(writes(), undone);
}


} // namespace

} // namespace new_purchase_return_test
