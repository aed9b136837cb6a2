/*
 * Checks how stored rows turn into printed invoice data: unit quantities, line extras, user name
 * and previous balance. The tests insert rows through the fixture, call a loader and compare the
 * result, mostly with tables of named cases. Line extras are loaded once for a list of product ids
 * and then queried per line, and a counting executor between the database and its connection
 * proves that the number of reads does not grow with the lines. Absent ids, unknown ids and
 * missing rows get their own expectations, since they must give empty results.
 */
#include "invoice_fixture.h"

#include "domain/stock/inventory_rules.h"

namespace {

// Passes every statement on to the file's connection and counts the reads.
class CountingExecutor : public QueryExecutor {
public:
    // Keeps a reference only, so the wrapped executor must outlive this one.
    explicit CountingExecutor(QueryExecutor& inner)
        : m_inner(inner)
    {
    }
    SqlResult select(const QString& sql, const SqlArgs& args) override
    {
        // Counted before the call is passed on, so a statement that fails counts too.
        ++selects;
        return m_inner.select(sql, args);
    }
    qint64 execute(const QString& sql, const SqlArgs& args) override
    {
        ++executes;
        return m_inner.execute(sql, args);
    }
    QString lastError() const override { return m_inner.lastError(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Does nothing on purpose: the connection belongs to the fixture, and the next case wraps it
    // again.
    void close() override {}

    int selects = 0;
    int executes = 0;

private:
    QueryExecutor& m_inner;
};

// Adds ledger rows with a chosen time and reference, the two things that decide whether a row
// counts towards a previous balance.
class InvoiceLoadersTest : public InvoicePrintTest {
protected:
    void addLedgerRow(const QString& entityType, const QString& entityId, double amount, const QString& direction,
                      const QDateTime& createdAt, const QString& referenceId = QStringLiteral("other-doc"),
                      const QString& currencyId = QStringLiteral("usd"))
    {
        // The amount is given twice around a rate of 1.0, so both figures of the row agree
        // whatever the currency.
        auto row = CurrencyLedgerEntriesCompanion::insert(AppDatabase::newId(), tenant, entityType, entityId, currencyId, amount,
                                                          direction, 1.0, amount);
        row.referenceId = std::optional<QString>(referenceId);
        // Set explicitly because the balance is cut off by this time; the order of insertion would
        // not be enough.
        row.createdAt = createdAt;
        db().currencyLedgerEntries().insert(row);
    }
    // All times fall on one day, so the hour alone orders the rows. It must be 0 to 23 to make a
    // valid time.
    QDateTime at(int hour) const { return QDateTime(QDate(2026, 12, 1), QTime(hour, 0)); }
};

TEST(UnitRules, FormatUnitQtyAndBreakdown)
{
    // The cases pin rounding to at most three decimals with trailing zeros removed: 2.0004 becomes
    // 2, and 0.1 + 0.2 shows 0.3 without its binary remainder.
    const struct {
        double number;
        const char* text;
    } cases[] = {{2, "2"},      {2.5, "2.5"},   {1.0 / 3, "0.333"}, {1.25, "1.25"},
                 {2.0004, "2"}, {-1.5, "-1.5"}, {30, "30"},         {0.1 + 0.2, "0.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatUnitQty(c.number), QString::fromLatin1(c.text)) << c.number;

    const QList<UnitLevel> levels
        = unitHierarchy(ProductUnits{QStringLiteral("piece"), QStringLiteral("box"), 12.0, std::nullopt, 1.0});
    // Each part restates the whole quantity in its own unit, largest unit first. With 12 pieces a
    // box, 30 gives 2.5 boxes and also 30 pieces, not 2 boxes and 6 pieces.
    const QList<UnitQuantity> parts = breakdown(levels, 30);
    // An assertion that stops the test, since the lines below index both parts.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_DOUBLE_EQ(parts[0].qty, 2.5);
    EXPECT_EQ(parts[0].unitId, QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(parts[1].qty, 30);
    EXPECT_EQ(parts[1].unitId, QStringLiteral("piece"));
}

TEST_F(InvoiceLoadersTest, LineExtrasReadThreeTimesWhateverTheNumberOfLines)
{
    addUnit(QStringLiteral("piece"), QStringLiteral("Piece"));
    db().brands().insert(BrandsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("Lipton")));
    QList<std::optional<QString>> ids;
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("p%1").arg(i);
        // Even numbers go to another tenant and odd ones to the fixture's own, so the expected 40
        // products show that the loader looks up by id alone.
        auto row = ProductsCompanion::insert(id, i % 2 ? tenant : QStringLiteral("other"), QStringLiteral("Product %1").arg(i));
        row.brandId = std::optional<QString>(QStringLiteral("b1"));
        // p5 is odd and so belongs to the fixture's tenant; deletion is the only thing that sets
        // it apart from its neighbours.
        row.isDeleted = i == 5;
        db().products().insert(row);
        // Each product appears twice with an absent id between, so 120 entries must shrink to 40
        // products.
        ids << id << std::nullopt << id;
    }
    // The full cost is three reads: units, products and brands. Without a usable id only the units
    // are read, and when no product is found there is no brand to look up, which leaves two.
    const struct {
        const char* name;
        QList<std::optional<QString>> ids;
        int selects;
        qsizetype products;
    } cases[] = {
        {"one line", {QStringLiteral("p1")}, 3, 1},
        {"forty products, repeated and absent ids", ids, 3, 40},
        {"no ids: only the units", {std::nullopt}, 1, 0},
        {"unknown ids: no brands to read", {QStringLiteral("nope")}, 2, 0},
    };
    for (const auto& c : cases) {
        // A new counter and database for each case start the count at zero. Whatever the database
        // reads while being constructed would be counted as well, so the exact numbers also
        // require that it reads nothing then.
        CountingExecutor counter(connection());
        AppDatabase counted(counter);
        const InvoiceLineExtras extras = loadInvoiceLineExtras(counted, c.ids);
        EXPECT_EQ(counter.selects, c.selects) << c.name;
        EXPECT_EQ(counter.executes, 0) << c.name;
        EXPECT_EQ(extras.products.size(), c.products) << c.name << ": whatever the tenant or deletion";
        EXPECT_EQ(extras.unitName(QStringLiteral("piece")), QStringLiteral("Piece")) << c.name;
    }
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db(), ids);
    EXPECT_EQ(extras.brandNames.value(QStringLiteral("b1")), QStringLiteral("Lipton"));
    // A deleted product must still be found, because a document that sold it can be printed later.
    EXPECT_TRUE(extras.product(QStringLiteral("p5")).has_value());
    EXPECT_FALSE(extras.product(std::nullopt).has_value());
    EXPECT_FALSE(extras.unitName(std::nullopt).has_value());
    EXPECT_FALSE(extras.unitName(QStringLiteral("gone")).has_value());
}

TEST_F(InvoiceLoadersTest, TheUnitBreakdownOfALine)
{
    addUnit(QStringLiteral("piece"), QStringLiteral("Piece"));
    addUnit(QStringLiteral("box"), QStringLiteral("Box"));
    addBoxedProduct(QStringLiteral("tea"), QStringLiteral("Tea"));
    db().products().insert(ProductsCompanion::insert(QStringLiteral("single"), tenant, QStringLiteral("Single")));
    // Its second unit names a row that is never inserted, so that level has a factor but no name
    // to print.
    auto unnamed = ProductsCompanion::insert(QStringLiteral("unnamed"), tenant, QStringLiteral("Unnamed level"));
    unnamed.unitId = std::optional<QString>(QStringLiteral("piece"));
    unnamed.unit2Id = std::optional<QString>(QStringLiteral("crate-row-missing"));
    unnamed.unit2Factor = 6.0;
    db().products().insert(unnamed);

    const InvoiceLineExtras extras
        = loadInvoiceLineExtras(db(), {QStringLiteral("tea"), QStringLiteral("single"), QStringLiteral("unnamed")});
    using Parts = QList<InvoiceDocLine::UnitPart>;
    // The quantity is given in base units: 24 pieces at 12 a box are 2 boxes.
    EXPECT_EQ(extras.unitBreakdownOf(QStringLiteral("tea"), 24),
              (Parts{{2, QStringLiteral("Box")}, {24, QStringLiteral("Piece")}}));
    EXPECT_EQ(extras.unitBreakdownOf(QStringLiteral("single"), 24), Parts{}) << "one unit level";
    // At a factor of 6 the nameless level would have been 2; it is dropped while the base level
    // keeps its full 12.
    EXPECT_EQ(extras.unitBreakdownOf(QStringLiteral("unnamed"), 12), (Parts{{12, QStringLiteral("Piece")}}))
        << "a level whose unit row is missing is left out";
    EXPECT_EQ(extras.unitBreakdownOf(QStringLiteral("gone"), 12), Parts{});
    EXPECT_EQ(extras.unitBreakdownOf(std::nullopt, 12), Parts{});
}

TEST_F(InvoiceLoadersTest, ADocumentItemBecomesItsPrintedLine)
{
    addUnit(QStringLiteral("piece"), QStringLiteral("Piece"));
    addUnit(QStringLiteral("box"), QStringLiteral("Box"));
    db().brands().insert(BrandsCompanion::insert(QStringLiteral("b1"), tenant, QStringLiteral("Lipton")));
    auto tea = ProductsCompanion::insert(QStringLiteral("tea"), tenant, QStringLiteral("Tea"));
    tea.unitId = std::optional<QString>(QStringLiteral("piece"));
    tea.unit2Id = std::optional<QString>(QStringLiteral("box"));
    tea.unit2Factor = 12.0;
    tea.brandId = std::optional<QString>(QStringLiteral("b1"));
    // The spaces around the name are there to be trimmed; the expected generic name has none.
    tea.nameAr = std::optional<QString>(QStringLiteral("  چای سبز "));
    tea.expiryDate = std::optional<QDateTime>(QDateTime(QDate(2027, 6, 30), QTime(0, 0)));
    // The second custom field stays unset, so a loader that closed the gap and moved the third
    // value up would be caught.
    tea.customField1 = std::optional<QString>(QStringLiteral("Green"));
    tea.customField3 = std::optional<QString>(QStringLiteral("Large"));
    db().products().insert(tea);
    auto blank = ProductsCompanion::insert(QStringLiteral("blank"), tenant, QStringLiteral("Blank"));
    blank.nameAr = std::optional<QString>(QStringLiteral("   "));
    db().products().insert(blank);

    // No product row exists for the last id. Loading must accept it, and the lines made from it
    // later must still work.
    const InvoiceLineExtras extras
        = loadInvoiceLineExtras(db(), {QStringLiteral("tea"), QStringLiteral("blank"), QStringLiteral("gone")});
    // Here the quantity counts the line's own unit, so docLine has to multiply by unitFactor
    // before the breakdown: 2 times 12 gives 24 base units, which then reads as 2 boxes and 24
    // pieces.
    const InvoiceDocLine boxes = extras.docLine({.productId = QStringLiteral("tea"),
                                                 .name = QStringLiteral("Tea"),
                                                 .quantity = 2,
                                                 .rate = 120,
                                                 .total = 240,
                                                 .unitId = QStringLiteral("box"),
                                                 .unitFactor = 12,
                                                 .batch = QStringLiteral("L1"),
                                                 .imeis = {QStringLiteral("111")}});
    EXPECT_EQ(boxes.unit, QStringLiteral("Box"));
    EXPECT_EQ(boxes.brand, QStringLiteral("Lipton"));
    EXPECT_EQ(boxes.genericName, QStringLiteral("چای سبز"));
    EXPECT_EQ(boxes.expiry, QDateTime(QDate(2027, 6, 30), QTime(0, 0)));
    EXPECT_EQ(boxes.custom1, QStringLiteral("Green"));
    EXPECT_EQ(boxes.custom2, std::nullopt);
    EXPECT_EQ(boxes.custom3, QStringLiteral("Large"));
    EXPECT_EQ(boxes.batch, QStringLiteral("L1"));
    EXPECT_EQ(boxes.imeis, QStringList{QStringLiteral("111")});
    EXPECT_EQ(boxes.unitBreakdown, (QList<InvoiceDocLine::UnitPart>{{2, QStringLiteral("Box")}, {24, QStringLiteral("Piece")}}))
        << "2 boxes are 24 base units";

    // Neither a unit nor a factor is given, so the unit's name has to come from the product.
    const InvoiceDocLine pieces = extras.docLine(
        {.productId = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .quantity = 6, .unitId = std::nullopt});
    EXPECT_EQ(pieces.unit, QStringLiteral("Piece")) << "no unit of its own: the product's base unit";

    const InvoiceDocLine plain
        = extras.docLine({.productId = QStringLiteral("blank"), .name = QStringLiteral("Blank"), .quantity = 1});
    EXPECT_EQ(plain.genericName, std::nullopt) << "a blank second name";
    EXPECT_EQ(plain.unit, std::nullopt);

    // The unit name still resolves because units are loaded apart from products; only what hangs
    // on the product row, such as brand and breakdown, is empty.
    const InvoiceDocLine gone = extras.docLine(
        {.productId = QStringLiteral("gone"), .name = QStringLiteral("Gone"), .quantity = 1, .unitId = QStringLiteral("box")});
    EXPECT_EQ(gone.unit, QStringLiteral("Box"));
    EXPECT_EQ(gone.brand, std::nullopt);
    EXPECT_TRUE(gone.unitBreakdown.isEmpty());

    // Quantity 2, sale price 7.5 and cost 5 all differ, so a mix-up shows in the total: the price
    // gives 15, the cost would give 10.
    auto service = SaleAdditionalServicesCompanion::insert(QStringLiteral("s1"), tenant, QStringLiteral("inv-1"),
                                                           QStringLiteral("v1"), QStringLiteral("Delivery"), 2, 7.5, 5);
    service.unitName = std::optional<QString>(QStringLiteral("Trip"));
    db().saleAdditionalServices().insert(service);
    const InvoiceDocLine delivery = additionalServiceDocLine(*db().saleAdditionalServices().findByKey(QStringLiteral("s1")));
    EXPECT_EQ(delivery.name, QStringLiteral("Delivery"));
    EXPECT_DOUBLE_EQ(delivery.rate, 7.5) << "the sale price, not the cost";
    EXPECT_DOUBLE_EQ(delivery.total, 15);
    EXPECT_EQ(delivery.unit, QStringLiteral("Trip"));
    EXPECT_TRUE(delivery.imeis.isEmpty() && delivery.unitBreakdown.isEmpty() && delivery.taxAmount == 0);

    // Numbers are trimmed and the empty piece between the two commas is dropped, so stray
    // separators add no blank IMEI.
    EXPECT_EQ(splitImeiNumbers(QStringLiteral("111, 222,,  333 ")), (QStringList{"111", "222", "333"}));
    EXPECT_TRUE(splitImeiNumbers(std::nullopt).isEmpty());
}

TEST_F(InvoiceLoadersTest, TheUserNameIsTheGivenUserElseTheSignedInOne)
{
    db().users().insert(UsersCompanion::insert(QStringLiteral("u2"), tenant, QStringLiteral("Omar")));
    InvoicePrintRef handle = ref();
    EXPECT_EQ(loadInvoiceUserName(handle, QStringLiteral("u2")), QStringLiteral("Omar"));
    EXPECT_EQ(loadInvoiceUserName(handle, std::nullopt), QStringLiteral("Sara")) << "the signed-in user";
    // An id that was given but matches no row yields an empty name; it does not fall back to the
    // signed-in user.
    EXPECT_EQ(loadInvoiceUserName(handle, QStringLiteral("nobody")), QString()) << "no users row";
    // ref() returns a new handle by value, so signing out here changes this copy alone.
    handle.userId.reset();
    EXPECT_EQ(loadInvoiceUserName(handle, std::nullopt), QString()) << "nobody signed in";
}

TEST_F(InvoiceLoadersTest, ThePreviousBalanceCountsWhatCameBeforeTheDocument)
{
    // The same party id gets identical rows as customer and as vendor, so a loader that ignored
    // the party type would add both sets together.
    for (const char* type : {"customer", "vendor"}) {
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 100, QStringLiteral("debit"), at(8));
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 40, QStringLiteral("credit"), at(9));
        // Falls before the cut-off but belongs to the document being printed, so only the excluded
        // reference keeps it out.
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 500, QStringLiteral("debit"), at(9),
                     QStringLiteral("inv-1"));
        // Sits exactly on the 10 o'clock cut-off and must not count: the limit is exclusive.
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 700, QStringLiteral("debit"), at(10));
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 900, QStringLiteral("debit"), at(11));
        addLedgerRow(QString::fromLatin1(type), QStringLiteral("p1"), 33, QStringLiteral("debit"), at(8), QStringLiteral("x"),
                     QStringLiteral("afn"));
    }
    // The party's only row, rejected both by its time, equal to the cut-off, and by its reference.
    // It separates "rows exist but none count", which gives 0, from "no rows", which gives no
    // balance.
    addLedgerRow(QStringLiteral("customer"), QStringLiteral("p2"), 80, QStringLiteral("debit"), at(12), QStringLiteral("inv-2"));
    // The direction is neither debit nor credit, to show which way such a row counts for a loan.
    addLedgerRow(QStringLiteral("loan"), QStringLiteral("p3"), 80, QStringLiteral("refund"), at(8));

    // The request is filled by position: cut-off, currency, party, party type, excluded document,
    // tenant. For the customer, 100 - 40 gives 60. Dropping the cut-off adds 700 and 900 for 1660,
    // and dropping the exclusion instead adds 500 for 560. The vendor's rows are the same with the
    // sign turned.
    const struct {
        const char* name;
        PreviousBalanceRequest request;
        std::optional<double> expected;
    } cases[] = {
        {"a customer: debits add", {at(10), QStringLiteral("usd"), "p1", "customer", QStringLiteral("inv-1"), tenant}, 60.0},
        {"a supplier: debits subtract", {at(10), QStringLiteral("usd"), "p1", "vendor", QStringLiteral("inv-1"), tenant}, -60.0},
        {"without the cut-off", {std::nullopt, QStringLiteral("usd"), "p1", "customer", QStringLiteral("inv-1"), tenant}, 1660.0},
        {"without the excluded document", {at(10), QStringLiteral("usd"), "p1", "customer", std::nullopt, tenant}, 560.0},
        {"no currency: the base currency", {at(10), std::nullopt, "p1", "customer", std::nullopt, tenant}, 33.0},
        {"every row skipped", {at(12), QStringLiteral("usd"), "p2", "customer", QStringLiteral("inv-2"), tenant}, 0.0},
        {"no rows in that currency", {at(10), QStringLiteral("usd"), "p9", "customer", std::nullopt, tenant}, std::nullopt},
        {"another tenant's party",
         {at(10), QStringLiteral("usd"), "p1", "customer", std::nullopt, QStringLiteral("t2")},
         std::nullopt},
        {"credit-normal loan: other directions add",
         {std::nullopt, QStringLiteral("usd"), "p3", "loan", std::nullopt, tenant},
         80.0},
    };
    for (const auto& c : cases) {
        const std::optional<double> balance = loadPreviousBalance(db(), c.request);
        // Stops the test on a mismatch, so the comparison below never reads an expected value that
        // is absent.
        ASSERT_EQ(balance.has_value(), c.expected.has_value()) << c.name;
        if (balance) {
            EXPECT_DOUBLE_EQ(*balance, *c.expected) << c.name;
        }
    }

    // Comes last because the base-currency case above needs these rows. The afn ledger row is
    // still there, so the empty result comes from having no base currency to choose, not from
    // missing entries.
    db().currencies().deleteAll();
    EXPECT_EQ(loadPreviousBalance(db(), {at(10), std::nullopt, "p1", "customer", std::nullopt, tenant}), std::nullopt)
        << "no base currency";
}

} // namespace
