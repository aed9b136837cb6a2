/*
 * Fills carts in the till's state, completes the sale and then reads back what the database, the
 * journal, the outbox and the receipt callback received. The fixture supplies a product with
 * stock, a customer, a bank account and an environment whose callbacks record notifications,
 * pushes and serial pickers. Loops over cases rebuild the business where a sale would disturb the
 * next case, and clear the recorded lists they count. Besides completed sales, the tests cover
 * refused and failed ones, which must leave both the rows and the cart as they were.
 */
#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "domain/stock/imei_service.h"
#include "features/pos/pos_screen_state.h"
#include "features/pos/till_sale_state.h"
#include "pos_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Sales completed from the till's state on a real encrypted business file.
class PosCheckoutTest : public PosTest {
protected:
    // Ten pieces of p1 at a cost of 40 and a price of 120 are the base of the amounts below: four
    // sold make 480 in sales and 160 in cost, and leave 6 in stock.
    void SetUp() override
    {
        PosTest::SetUp();
        addProduct(QStringLiteral("p1"), 40.0, 120.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
    }

    // Builds a state on the fixture's environment and records completed sales, both as the sale
    // itself and as an event. The callback holds this fixture, so the state must not outlive the
    // test.
    std::unique_ptr<PosScreenState> till()
    {
        auto state = std::make_unique<PosScreenState>(env());
        state->onSold = [this](const TillSale& sale, const QString&, const QString& number, const QDateTime&) {
            m_sold.push_back(sale);
            m_events << QStringLiteral("sold ") + number;
        };
        return state;
    }

    // Reads the product anew on each call, so a cart gets the row as it stands after earlier
    // writes. The result is dereferenced unchecked: the id must exist.
    Product row(const QString& id) { return *db().products().findByKey(id); }

    // Each journal line as "code debit credit", entries in order, each led by its reference.
    QStringList legs()
    {
        QStringList out;
        for (const GoldenEntry& entry : journal()) {
            // The bracketed reference marks where an entry begins, so two entries of two lines
            // cannot pass for one entry of four.
            out << QStringLiteral("[") + entry.referenceType + QStringLiteral("]");
            for (const GoldenLine& line : entry.lines)
                out << QStringLiteral("%1 %2 %3").arg(line.code).arg(line.debit).arg(line.credit);
        }
        return out;
    }

    std::vector<TillSale> m_sold;
};

TEST_F(PosCheckoutTest, EachWayOfPayingPostsItsLegs)
{
    // paid is what the invoice records and tendered is what the receipt gets; they differ when the
    // customer hands over more than the total or an amount with fractions of a cent.
    struct Case {
        const char* name;
        QString method;
        QString received;
        bool withCustomer;
        bool withBank;
        double paid;
        const char* status;
        double tendered;
        QStringList legs;
    };
    // Four pieces at a cost of 40 make 160. The lines are the same for each way of paying and come
    // first, because the journal is compared in order.
    const QStringList cogs = {"[sales_invoice]", "5000 160 0", "1300 0 160"};
    // The total is 4 x 120 = 480 throughout. A walk-in's 479.995 is 0.005 short, so the invoice
    // counts as paid with 480 while the receipt still gets 479.995. For 300.004 the remainder is
    // 179.996, and the legs become 300 and 180, which add up to the total again.
    const Case cases[] = {
        {"cash, nothing typed: paid in full", "cash", "", false, false, 480, "paid", 480,
         cogs + QStringList{"[sales_invoice]", "1000-1 480 0", "4000 0 480"}},
        {"cash, 500 on 480: a leg of 480", "cash", "500", false, false, 480, "paid", 500,
         cogs + QStringList{"[sales_invoice]", "1000-1 480 0", "4000 0 480"}},
        {"cash 300 from a customer: the rest on credit", "cash", "300", true, false, 300, "partial", 300,
         cogs + QStringList{"[sales_invoice]", "1000-1 300 0", "4000 0 300", "[sales_invoice]", "1200 180 0", "4000 0 180"}},
        {"bank into the chosen account", "bank", "", false, true, 480, "paid", 480,
         cogs + QStringList{"[sales_invoice]", "1100-1 480 0", "4000 0 480"}},
        {"credit to a customer within the limit", "credit", "", true, false, 0, "unpaid", 0,
         cogs + QStringList{"[sales_invoice]", "1200 480 0", "4000 0 480"}},
        {"a walk-in's 479.995: less than a cent short settles the sale", "cash", "479.995", false, false, 480, "paid", 479.995,
         cogs + QStringList{"[sales_invoice]", "1000-1 480 0", "4000 0 480"}},
        {"300.004 from a customer: paid and credit in cents", "cash", "300.004", true, false, 300, "partial", 300.004,
         cogs + QStringList{"[sales_invoice]", "1000-1 300 0", "4000 0 300", "[sales_invoice]", "1200 180 0", "4000 0 180"}},
    };
    for (const Case& c : cases) {
        // A new business per case keeps the expectations absolute: one invoice in the table, one
        // set of journal entries and 6 pieces left of 10.
        freshBusiness();
        m_sold.clear();
        m_events.clear();
        auto state = till();
        state->addProduct(row(QStringLiteral("p1")));
        state->setQty(0, 4);
        CartTab& cart = state->activeCart();
        cart.paymentMethod = c.method;
        cart.receivedText = c.received;
        if (c.withCustomer) {
            // Both fields are needed for a sale to a customer: with walkIn off and no id, a credit
            // sale is refused, as a later test shows.
            cart.walkIn = false;
            cart.customerId = customer;
        }
        if (c.withBank)
            cart.bankAccountId = bank;
        // A refusal is explained to the user in a notification, so the titles are added to the
        // message to show why a case did not complete.
        ASSERT_EQ(state->completeSale(), PosScreenState::Checkout::completed)
            << c.name << " " << noteTitles().join(u'|').toStdString();
        const auto invoices = db().salesInvoices().select();
        ASSERT_EQ(invoices.size(), 1u) << c.name;
        const SalesInvoice& invoice = invoices.front();
        EXPECT_DOUBLE_EQ(invoice.total, 480) << c.name;
        EXPECT_DOUBLE_EQ(invoice.amountPaid, c.paid) << c.name;
        EXPECT_EQ(invoice.paymentStatus, QString::fromLatin1(c.status)) << c.name;
        EXPECT_EQ(invoice.customerId, c.withCustomer ? std::optional<QString>(customer) : std::nullopt) << c.name;
        EXPECT_EQ(invoice.currencyId, std::optional<QString>(afn)) << c.name;
        EXPECT_EQ(invoice.soldByUserId, std::optional<QString>(cashier)) << c.name;
        EXPECT_EQ(legs(), c.legs) << c.name;
        EXPECT_DOUBLE_EQ(productQty(QStringLiteral("p1")), 6) << c.name;
        ASSERT_EQ(m_sold.size(), 1u) << c.name;
        // With 500 handed over on 480 the journal and the invoice hold 480, and the 500 survives
        // here alone.
        EXPECT_DOUBLE_EQ(m_sold.front().tendered, c.tendered) << c.name << ": the receipt is given what was handed over";
        EXPECT_EQ(m_events.filter(QStringLiteral("push")).size(), 1) << c.name;
        EXPECT_TRUE(state->activeCart().lines.empty()) << c.name;
    }
}

TEST_F(PosCheckoutTest, TheInvoiceItemsAndOutboxFollowTheCart)
{
    // The box unit must be set up before the product is read for the cart, since the line is
    // expected to sell by the box without the test choosing a unit.
    boxesOfTwelve(QStringLiteral("p1"));
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 20, 40, 2);
    auto state = till();
    state->addProduct(row(QStringLiteral("p1")));
    state->setQty(0, 2);
    // Ten percent of the whole cart: 2 boxes at 12 x 120 = 1440 make 2880, the discount is 288 and
    // the invoice total 2592.
    state->activeCart().discountValue = 10;
    state->activeCart().discountIsPercent = true;
    ASSERT_EQ(state->completeSale(), PosScreenState::Checkout::completed);

    const auto items = db().salesInvoiceItems().select();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items.front().quantity, 2);
    EXPECT_DOUBLE_EQ(items.front().unitFactor, 12);
    EXPECT_EQ(items.front().unitId, std::optional<QString>(QStringLiteral("u-box")));
    EXPECT_DOUBLE_EQ(items.front().unitPrice, 1440);
    EXPECT_DOUBLE_EQ(items.front().discountRate, 0) << "the cart's discount is not spread over the items";
    EXPECT_DOUBLE_EQ(productQty(QStringLiteral("p1")), 30 - 24) << "2 boxes of 12 consume 24";
    const SalesInvoice invoice = db().salesInvoices().select().front();
    EXPECT_DOUBLE_EQ(invoice.subtotal, 2880);
    EXPECT_DOUBLE_EQ(invoice.discountAmount, 288);
    EXPECT_EQ(invoice.discountType, QStringLiteral("percent"));
    // The stock was received into w1, yet the invoice names no warehouse.
    EXPECT_FALSE(invoice.warehouseId.has_value());
    EXPECT_TRUE(invoice.invoiceNumber.startsWith(QStringLiteral("INV-D-00001-")));

    const auto records = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'sales_invoices'")});
    ASSERT_EQ(records.size(), 1u);
    const QJsonObject payload = QJsonDocument::fromJson(records.front().payload.toUtf8()).object();
    // The payload's own order, as written.
    QStringList keys;
    const QString text = records.front().payload;
    // QJsonObject returns its keys sorted by name, not in the order of the text, so they are
    // collected here and then put back in order by where they stand in the payload.
    for (const QString& key : payload.keys())
        keys << key;
    std::sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        // Searching with the quotes keeps total from being found inside subtotal. Keys that also
        // occur within the items are placed correctly because items comes last, so the first match
        // is the outer one.
        return text.indexOf(QLatin1Char('"') + a + QLatin1Char('"')) < text.indexOf(QLatin1Char('"') + b + QLatin1Char('"'));
    });
    EXPECT_EQ(keys,
              (QStringList{"id", "customer_id", "invoice_number", "subtotal", "discount_amount", "discount_type", "total",
                           "amount_paid", "payment_method", "bank_account_id", "cash_account_id", "payment_status", "currency_id",
                           "exchange_rate_at_invoice", "invoice_date", "sold_by_user_id", "items"}));
    EXPECT_EQ(payload.value(QStringLiteral("items")).toArray().first().toObject().value(QStringLiteral("unit_factor")).toDouble(),
              12);
    // And the whole text: the till's own shorter shape, its date in local time without a zone.
    const QString expected
        = QStringLiteral(R"({"id":"%1","customer_id":null,"invoice_number":"%2","subtotal":2880.0,"discount_amount":288.0,)"
                         R"("discount_type":"percent","total":2592.0,"amount_paid":2592.0,"payment_method":"cash",)"
                         R"("bank_account_id":null,"cash_account_id":%3,"payment_status":"paid","currency_id":"%4",)"
                         R"("exchange_rate_at_invoice":1.0,"invoice_date":"%5","sold_by_user_id":%6,)"
                         R"("items":[{"product_id":"p1","name_en":"%7","name_ar":null,"quantity":2.0,"unit_price":1440.0,)"
                         R"("unit_id":"u-box","unit_factor":12.0,"discount_rate":0.0,"total":2880.0}]})")
              .arg(invoice.id, invoice.invoiceNumber,
                   invoice.cashAccountId ? QLatin1Char('"') + *invoice.cashAccountId + QLatin1Char('"') : QStringLiteral("null"),
                   invoice.currencyId.value_or(QString()),
                   invoice.invoiceDate.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                   invoice.soldByUserId ? QLatin1Char('"') + *invoice.soldByUserId + QLatin1Char('"') : QStringLiteral("null"),
                   items.front().nameEn);
    // Compares character for character, so key order, null for missing values and whole amounts
    // written as 2880.0 all count. The item's total is 2880.0, before the discount, while the
    // invoice's is 2592.0.
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

// Two outcomes are told apart: refused, for a sale stopped with a request to the user or the
// credit dialog, and failed, for one that reports saleFailed with the cause in its text.
TEST_F(PosCheckoutTest, RefusalsAndFailuresWriteNothingAndKeepTheCart)
{
    struct Case {
        const char* name;
        std::function<void(PosScreenState&)> arrange;
        PosScreenState::Checkout result;
        QString note;       // the start of the one notification
        const char* detail; // a piece of its text
        int creditDialogs;
    };
    // Each case changes one thing in a cart that would otherwise sell, four pieces for 480 in
    // cash. A limit of 300 is below that total, and a quantity of 11 is one more than the stock of
    // ten.
    const Case cases[] = {
        {"credit over the limit: the dialog",
         [this](PosScreenState& s) {
             auto limit = CurrencyBalancesCompanion::insert(QStringLiteral("cb"), tenant, QStringLiteral("customer_credit"),
                                                            customer, afn);
             limit.amount = 300.0;
             db().currencyBalances().insert(limit);
             s.activeCart().paymentMethod = QStringLiteral("credit");
             s.activeCart().walkIn = false;
             s.activeCart().customerId = customer;
         },
         PosScreenState::Checkout::refused,
         {},
         "",
         1},
        {"bank without a bank account", [](PosScreenState& s) { s.activeCart().paymentMethod = QStringLiteral("bank"); },
         PosScreenState::Checkout::refused, kv::t(QStringLiteral("selectBankAccount")), "", 0},
        {"a walk-in sale left partly on credit", [](PosScreenState& s) { s.activeCart().receivedText = QStringLiteral("100"); },
         PosScreenState::Checkout::refused, kv::t(QStringLiteral("walkInNeedsAmountReceived")), "", 0},
        {"credit with the customer option but nobody chosen",
         [](PosScreenState& s) {
             s.activeCart().paymentMethod = QStringLiteral("credit");
             s.activeCart().walkIn = false;
         },
         PosScreenState::Checkout::refused, kv::t(QStringLiteral("selectCustomer")), "", 0},
        {"more than the stock", [](PosScreenState& s) { s.setQty(0, 11); }, PosScreenState::Checkout::failed,
         kv::t(QStringLiteral("saleFailed")) + QStringLiteral(": "), "p1", 0},
        {"a closed period",
         [this](PosScreenState&) {
             // The failure has to name this year, so the sale's date must fall inside 2026 for the
             // case to reach the closed period.
             auto year = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"),
                                                      QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
             year.isClosed = true;
             db().fiscalYears().insert(year);
         },
         PosScreenState::Checkout::failed, kv::t(QStringLiteral("saleFailed")) + QStringLiteral(": "), "FY 2026", 0},
    };
    for (const Case& c : cases) {
        freshBusiness();
        m_events.clear();
        clearNotes();
        std::vector<CreditLimitViolation> violations;
        PosEnvironment e = env();
        // Replaces the dialog with a recorder. It is set on the environment before the state is
        // built from it, and the list it captures by reference is declared first so that it
        // outlives the state.
        e.showCreditLimit = [&](QWidget*, const CreditLimitViolation& violation) { violations.push_back(violation); };
        PosScreenState state(e);
        state.addProduct(row(QStringLiteral("p1")));
        state.setQty(0, 4);
        c.arrange(state);
        // Counted after the case is arranged, so the credit limit or fiscal year it inserts is not
        // taken for something the sale wrote.
        const auto before = allRowCounts();
        // A copy, not a reference: the comparisons below need the cart as it was before the
        // attempt.
        const CartTab cart = state.activeCart();
        EXPECT_EQ(state.completeSale(), c.result) << c.name;
        EXPECT_EQ(allRowCounts(), before) << c.name << ": nothing written";
        EXPECT_EQ(static_cast<int>(violations.size()), c.creditDialogs) << c.name;
        // A busy flag left on after a refusal or failure would show the till as still working on a
        // sale that has already ended.
        EXPECT_FALSE(state.busy) << c.name;
        EXPECT_TRUE(m_events.filter(QStringLiteral("push")).isEmpty()) << c.name;
        ASSERT_EQ(state.activeCart().lines.size(), 1u) << c.name << ": the cart stays";
        EXPECT_DOUBLE_EQ(state.activeCart().lines.front().qty, cart.lines.front().qty) << c.name;
        EXPECT_EQ(state.activeCart().paymentMethod, cart.paymentMethod) << c.name;
        const QStringList titles = noteTitles();
        // The credit limit is reported through the dialog alone, so a notification beside it would
        // be an error. The other cases must give exactly one.
        if (c.note.isEmpty()) {
            EXPECT_TRUE(titles.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(titles.size(), 1) << c.name;
            EXPECT_TRUE(titles.first().startsWith(c.note)) << c.name << " " << titles.first().toStdString();
            EXPECT_TRUE(titles.first().contains(QString::fromLatin1(c.detail))) << c.name << " " << titles.first().toStdString();
        }
    }
}

TEST_F(PosCheckoutTest, ASerialChosenInTwoCartsSellsOnce)
{
    const QString serial = addImei(QStringLiteral("p1"), QStringLiteral("IMEI-1"));
    auto state = till();
    // Read once, before any sale, so both carts hold the same serial and the second sale works
    // from a choice that is out of date by then.
    const auto available = ImeiService(db(), tenant).availableFor(QStringLiteral("p1"));
    for (int cart = 0; cart < 2; ++cart) {
        if (cart == 1)
            state->addTab();
        state->addProduct(row(QStringLiteral("p1")));
        state->activeCart().lines.front().imeis = QList<ProductImei>(available.begin(), available.end());
    }
    // The second cart is the active one and sells first. Closing it brings back the first, which
    // still holds IMEI-1.
    ASSERT_EQ(state->completeSale(), PosScreenState::Checkout::completed);
    EXPECT_EQ(db().productImeis().findByKey(serial)->status, QStringLiteral("sold"));
    EXPECT_EQ(db().salesInvoiceItems().select().front().imeiNumbers, std::optional<QString>(QStringLiteral("IMEI-1")));
    ASSERT_EQ(state->tabs.size(), 1u) << "the sold one of two carts is closed";
    const auto before = allRowCounts();
    // The serial is already marked sold, so this attempt ends as failed and must leave no rows
    // behind, with the cart kept for the cashier to correct.
    EXPECT_EQ(state->completeSale(), PosScreenState::Checkout::failed);
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_EQ(state->activeCart().lines.size(), 1u);
    EXPECT_EQ(m_events.filter(QStringLiteral("push")).size(), 1) << "one push, after the commit only";
}

TEST_F(PosCheckoutTest, TheSoldCartIsResetAloneOrClosedAmongOthers)
{
    // sold is the cart's position before the sale and activeAfter the active position once it has
    // closed, so the two count over lists of different length.
    struct Case {
        const char* name;
        int carts;
        int sold;
        int activeAfter;
        QStringList namesAfter;
    };
    // The expected position is one below the sold one but not below 0: selling 2 leads to 1,
    // selling 1 leads to 0, and selling 0 stays at 0.
    const Case cases[] = {
        {"one cart is reset and keeps its name", 1, 0, 0, {"Cart 1"}},
        {"the second of three closes, the first becomes active", 3, 1, 0, {"Cart 1", "Cart 3"}},
        {"the first of three closes, the next first stays active", 3, 0, 0, {"Cart 2", "Cart 3"}},
        {"the last of three closes, the one before becomes active", 3, 2, 1, {"Cart 1", "Cart 2"}},
    };
    for (const Case& c : cases) {
        freshBusiness();
        auto state = till();
        // Starts at 1 because a new state already has one cart.
        for (int i = 1; i < c.carts; ++i)
            state->addTab();
        state->switchTab(c.sold);
        const QString soldId = state->activeCart().id;
        state->addProduct(row(QStringLiteral("p1")));
        // Moves several fields away from their defaults, so the single cart's reset shows in more
        // than its lines. The customer option is on with nobody chosen, which a sale paid by bank
        // accepts.
        state->activeCart().walkIn = false;
        state->activeCart().paymentMethod = QStringLiteral("bank");
        state->activeCart().bankAccountId = bank;
        state->activeCart().discountValue = 5;
        ASSERT_EQ(state->completeSale(), PosScreenState::Checkout::completed) << c.name;
        QStringList names;
        for (const CartTab& cart : state->tabs)
            names << cart.name;
        EXPECT_EQ(names, c.namesAfter) << c.name;
        EXPECT_EQ(state->activeIndex, c.activeAfter) << c.name;
        EXPECT_FALSE(state->busy) << c.name;
        EXPECT_FALSE(state->cartOpen) << c.name;
        if (c.carts == 1) {
            const CartTab& cart = state->activeCart();
            // The same id shows that the lone cart was emptied in place and not replaced by
            // another.
            EXPECT_EQ(cart.id, soldId) << c.name;
            EXPECT_TRUE(cart.lines.empty() && cart.walkIn && cart.paymentMethod == u"cash" && !cart.bankAccountId
                        && cart.discountValue == 0)
                << c.name;
        }
        ASSERT_EQ(m_sold.size(), 1u);
        EXPECT_EQ(m_sold.front().lines.size(), 1u) << c.name << ": the receipt keeps the sold lines";
        // Cleared at the end of each round, since the check above expects exactly one recorded
        // sale and the list outlives the state.
        m_sold.clear();
    }
}

TEST_F(PosCheckoutTest, SerialsMustMatchTheQuantityInImeiMode)
{
    // Set before till() builds its environment, so the state is created with serial tracking on.
    m_useImei = true;
    ProductsCompanion tracked;
    tracked.trackImei = true;
    db().products().update(tracked, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    addImei(QStringLiteral("p1"), QStringLiteral("IMEI-1"));
    auto state = till();
    // Stands for a picker closed without a choice. It must be in place before the product is
    // added, because adding a tracked product may already ask for serials; the line is expected to
    // stay without any.
    m_imeiAnswer = [](const QList<ProductImei>&) { return std::optional<QList<ProductImei>>(); };
    state->addProduct(row(QStringLiteral("p1")));
    const auto available = ImeiService(db(), tenant).availableFor(QStringLiteral("p1"));
    struct Case {
        double qty;
        int serials;
        QString note;
    };
    // The first case has no serial for one piece, the second has one serial for two. They give
    // different notes, and the second states both numbers, 2 and 1.
    const Case cases[] = {
        {1, 0, kv::t(QStringLiteral("selectImeiFirst"), {{QStringLiteral("name"), QStringLiteral("Product p1")}})},
        {2, 1,
         kv::t(QStringLiteral("imeiCountMismatch"),
               {{QStringLiteral("name"), QStringLiteral("Product p1")},
                {QStringLiteral("qty"), QStringLiteral("2")},
                {QStringLiteral("count"), QStringLiteral("1")}})},
    };
    for (const Case& c : cases) {
        clearNotes();
        CartLine& line = state->activeCart().lines.front();
        // Written straight into the line, so each case has its exact mix of quantity and serials.
        // The cart survives a refusal, so the second case reuses the same line.
        line.qty = c.qty;
        line.imeis = c.serials ? QList<ProductImei>(available.begin(), available.end()) : QList<ProductImei>{};
        // Earlier steps may have opened pickers too, so the check below looks at the increase and
        // not at the total.
        const size_t pickersBefore = m_imeiOffers.size();
        EXPECT_EQ(state->completeSale(), PosScreenState::Checkout::refused);
        EXPECT_EQ(noteTitles(), QStringList{c.note});
        EXPECT_EQ(m_imeiOffers.size(), pickersBefore + 1) << "the picker opens for the line";
        EXPECT_TRUE(db().salesInvoices().select().empty());
    }
}

} // namespace
