/*
 * Checks that turning a stored estimate into an invoice leaves the same rows as entering that sale
 * directly, and that a refused conversion leaves the data as it was. The fixture writes estimates
 * straight into the tables, builds the conversion request or the equivalent sale request, and can
 * dump the database as normalised text for comparison. The main test runs the conversion in one
 * fresh business and the plain sale in another, then compares the two dumps. Further tests cover
 * serial numbers, repeated conversion, currency and notes, the amount paid, and cancelling.
 */
#include "sale_fixture.h"

#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "domain/trade/estimate_service.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

// One line of an estimate as it is stored.
struct StoredLine {
    std::optional<QString> product; // none: a free-text line
    double qty = 1.0;
    double price = 0.0;
    double discount = 0.0;
    // When this is empty, the line names no warehouse and its stock may come from any of them.
    std::optional<QString> warehouse = QStringLiteral("w1");
    // How many base units one sold unit holds: a box with factor 12 and quantity 2 takes 24. Zero
    // is stored as given, to test how the conversion reads it.
    double factor = 1.0;
    std::optional<QString> unitId;
};

class EstimateConversionTest : public SaleTest {
protected:
    const QDateTime invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(10, 0));

    // A stored sale estimate of those lines (totals as the estimate rules make them).
    QString addEstimate(const std::vector<StoredLine>& lines, std::optional<QString> customerId, double discount = 0.0,
                        std::optional<QString> currency = std::nullopt, std::optional<double> rate = std::nullopt,
                        std::optional<QString> notes = std::nullopt, const QString& id = QStringLiteral("est-1"))
    {
        // The header is built from the lines so the stored estimate agrees with itself: lines of
        // 50 and 40 give a subtotal of 90, and a flat discount of 5 leaves a total of 85.
        double subtotal = 0.0;
        int n = 0;
        for (const StoredLine& l : lines) {
            const double total = estimateLineTotal(l.qty, l.price, l.discount);
            subtotal += total;
            // Line ids count from 1, as in "est-1-line-1". The serial number test uses that exact
            // id as its key, so changing the pattern breaks it.
            auto item = EstimateItemsCompanion::insert(id + QStringLiteral("-line-") + QString::number(++n), id,
                                                       l.product ? QStringLiteral("Product ") + *l.product : QStringLiteral("Labour"));
            item.productId = l.product;
            item.unitId = l.unitId;
            item.unitFactor = l.factor;
            item.warehouseId = l.warehouse;
            item.quantity = l.qty;
            item.unitPrice = l.price;
            item.discountPercent = l.discount;
            item.lineTotal = total;
            db().estimateItems().insert(item);
        }
        // After the loop n is the number of lines, so a two-line estimate ends in 1002 and one
        // without lines in 1000.
        auto header = EstimatesCompanion::insert(id, tenant, QStringLiteral("EST-2603") + QString::number(1000 + n));
        header.customerId = customerId;
        header.customerName = customerId ? std::optional<QString>(QStringLiteral("Ali")) : std::nullopt;
        header.subtotal = subtotal;
        header.discountAmount = discount;
        header.total = estimateTotal(subtotal, discount);
        header.estimateDate = QDateTime(QDate(2026, 2, 20), QTime(9, 0));
        header.currencyId = currency;
        header.exchangeRateAtEstimate = rate;
        header.notes = notes;
        db().estimates().insert(header);
        return id;
    }

    // Leaving received empty stands for a cashier who typed no amount, which is different from
    // typing 0. The bank account is filled in for the bank method only.
    EstimateConversionRequest conversion(const QString& method, std::optional<double> received = std::nullopt,
                                         const QString& id = QStringLiteral("est-1"))
    {
        EstimateConversionRequest request;
        request.estimateId = id;
        request.paymentMethod = method;
        if (method == QLatin1String("bank"))
            request.bankAccountId = bank;
        request.amountReceived = received;
        request.invoiceDate = invoiceDate;
        request.soldByUserId = QStringLiteral("user-1");
        return request;
    }

    // The sale the sale editor enters for the same lines.
    SalesInvoiceRequest saleOf(const std::vector<StoredLine>& lines, std::optional<QString> customerId, double paid,
                               const QString& method, double discount = 0.0)
    {
        // Each line must name a product that is already in the database, because both the product
        // id and the row found for it are dereferenced. Free-text lines therefore cannot go
        // through here.
        std::vector<SaleLineInput> inputs;
        std::optional<QString> warehouse;
        for (const StoredLine& l : lines) {
            // A factor of 0 becomes 1 here, which makes this sale the yardstick for what the
            // conversion must do with such a line.
            SaleLineInput input = line(*l.product, l.qty, l.price, l.discount, 0.0, l.warehouse, l.factor > 0 ? l.factor : 1.0);
            input.unitId = l.unitId;
            // The cost comes from the product's current purchase price, since a stored estimate
            // line carries none.
            input.cost = db().products().findByKey(*l.product)->purchasePrice;
            // The header takes the first warehouse that a line names; lines without one are passed
            // over and later ones change nothing. With lines in w1 and then w2, the header gets
            // w1.
            if (!warehouse)
                warehouse = l.warehouse;
            inputs.push_back(input);
        }
        SalesInvoiceRequest request = sale(std::move(inputs), paid, method, customerId, discount);
        request.warehouseId = warehouse;
        request.invoiceDate = invoiceDate;
        request.soldByUserId = QStringLiteral("user-1");
        if (method == QLatin1String("bank"))
            request.bankAccountId = bank;
        return request;
    }

    // Every row of the book but the estimates' own, with fresh ids, number suffixes and write
    // times taken out, so two books that recorded the same sale read the same.
    std::vector<std::string> book()
    {
        static const QRegularExpression uuid(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
        // Masks only what follows the five digits: "-D-00001-k3x" becomes "-D-00001-<t>". The
        // digits themselves are still compared, so both books must have used the same sequence
        // number.
        static const QRegularExpression suffix(QStringLiteral("(-D-\\d{5})-[0-9a-z]+"));
        static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)?"));
        std::vector<std::string> rows;
        // Walking the registry instead of a fixed list means a table added to it later is compared
        // without touching this test.
        for (const TableInfo* table : AppDatabase::registry()) {
            if (table->sqlName == QLatin1String("estimates") || table->sqlName == QLatin1String("estimate_items"))
                continue;
            const SqlResult result = db().customSelect(QStringLiteral("SELECT * FROM \"%1\"").arg(table->sqlName));
            for (const auto& r : result.rows) {
                QString text = table->sqlName + u':';
                bool estimateRecord = false;
                for (int i = 0; i < result.columns.size(); ++i) {
                    const QString& column = result.columns[i];
                    // The row's own id and its write times differ between two runs, so they are
                    // dropped. Columns that point to other rows stay, with generated ids masked as
                    // "<id>" and fixed ones such as "p1" compared as they are.
                    if (column.endsWith(QLatin1String("_at")) || column == QLatin1String("id"))
                        continue;
                    QString value = r[size_t(i)].isNull() ? QStringLiteral("null") : r[size_t(i)].toText();
                    // The conversion also queues a sync record for the estimate, which a plain
                    // sale never does. The row is marked here and left out once all its columns
                    // have been read.
                    if (table->sqlName == QLatin1String("sync_records") && column == QLatin1String("entity_table")
                        && value == QLatin1String("estimates"))
                        estimateRecord = true;
                    value.replace(uuid, QStringLiteral("<id>"));
                    value.replace(suffix, QStringLiteral("\\1-<t>"));
                    value.replace(stamp, QStringLiteral("<moment>"));
                    text += column + u'=' + value + u' ';
                }
                if (!estimateRecord)
                    rows.push_back(text.toStdString());
            }
        }
        // The queries ask for no order, so the rows are sorted before comparison. Equal rows are
        // kept, so a row written twice still shows up as a difference.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Puts 10 of p1 in w1 at a cost of 30 and 40 of p2 in w2 at a cost of 12. The refusal cases
    // depend on these amounts: 11 of p1 or 41 of p2 must fall just short, so change them together.
    void stock()
    {
        addProduct(QStringLiteral("p1"), 30.0, 50.0);
        addProduct(QStringLiteral("p2"), 12.0, 20.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 30.0, 1);
        receive(QStringLiteral("p2"), QStringLiteral("w2"), 40, 12.0, 1);
    }

    std::map<QString, qint64> countsBefore;
};

// Each case is played twice, as a conversion and as the sale it should equal, and the resulting
// books must match row for row.
TEST_F(EstimateConversionTest, ConversionWritesWhatTheSameSaleWrites)
{
    struct Case {
        const char* name;
        std::vector<StoredLine> lines;
        bool customer;
        QString method;
        std::optional<double> received;
        double paid; // what the equivalent sale records as paid
        double discount = 0.0;
    };
    // The paid amounts follow from the lines. In the over-tender case 4 x 50 + 30 x 20 makes 800,
    // so 1000 handed over is recorded as 800; the same goods with 300 handed over record 300. In
    // the bank case 50 + 2 x 20 - 5 makes 85, and no typed amount means all of it.
    const std::vector<Case> cases = {
        {"cash with nothing typed pays the whole total", {{QStringLiteral("p1"), 2, 50}}, false, QStringLiteral("cash"), std::nullopt, 100},
        {"credit leaves all of it on the customer", {{QStringLiteral("p1"), 2, 50, 10}}, true, QStringLiteral("credit"), std::nullopt, 0},
        {"over-tender counts only the total", {{QStringLiteral("p1"), 4, 50}, {QStringLiteral("p2"), 30, 20, 0, QStringLiteral("w2")}}, false,
         QStringLiteral("cash"), 1000.0, 800},
        {"part paid leaves the rest on credit", {{QStringLiteral("p1"), 4, 50}, {QStringLiteral("p2"), 30, 20, 0, QStringLiteral("w2")}}, true,
         QStringLiteral("cash"), 300.0, 300},
        {"bank with a flat discount", {{QStringLiteral("p1"), 1, 50}, {QStringLiteral("p2"), 2, 20, 0, QStringLiteral("w2")}}, true,
         QStringLiteral("bank"), std::nullopt, 85, 5},
        {"a zero factor reads as one unit", {{QStringLiteral("p1"), 3, 50, 0, QStringLiteral("w1"), 0.0}}, false,
         QStringLiteral("cash"), std::nullopt, 150},
        {"a line without a warehouse takes from any", {{QStringLiteral("p2"), 5, 20, 0, std::nullopt}}, false, QStringLiteral("cash"),
         std::nullopt, 100},
        {"a box of 12 takes 12 base units", {{QStringLiteral("p2"), 2, 200, 0, QStringLiteral("w2"), 12, QStringLiteral("box")}},
         true, QStringLiteral("credit"), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        stock();
        const std::optional<QString> who = c.customer ? std::optional<QString>(customer) : std::nullopt;
        addEstimate(c.lines, who, c.discount);
        // Taken after the estimate is stored, so the records read later come from the conversion
        // alone.
        const qint64 mark = outboxMark();
        const EstimateConversionResult done = convertEstimateToInvoice(db(), tenant, conversion(c.method, c.received));
        // The local variable hides the fixture method of the same name, so the call needs this->
        // to reach it.
        const SalesInvoice invoice = this->invoice(done.invoiceId);
        EXPECT_DOUBLE_EQ(invoice.amountPaid, c.paid);
        EXPECT_EQ(done.invoiceNumber, invoice.invoiceNumber);
        const Estimate estimate = *db().estimates().findByKey(QStringLiteral("est-1"));
        EXPECT_EQ(estimate.status, QStringLiteral("converted"));
        EXPECT_EQ(estimate.convertedInvoiceId, done.invoiceId);
        EXPECT_EQ(estimate.convertedInvoiceNo, done.invoiceNumber);
        // The sale's record first, the estimate's last, in the same transaction.
        const std::vector<StockOutboxRecord> sent = outboxSince(mark);
        // Has to stop the test, because calling back() on an empty list is undefined.
        ASSERT_FALSE(sent.empty());
        // The record carries the id and the three changed fields only, not the whole estimate row.
        EXPECT_EQ(sent.back(), StockTest::record(QStringLiteral("estimates"), QStringLiteral("update"), QStringLiteral("est-1"),
                                      jsonObject({{"id", QStringLiteral("est-1")},
                                                  {"status", QStringLiteral("converted")},
                                                  {"converted_invoice_id", done.invoiceId},
                                                  {"converted_invoice_no", done.invoiceNumber}})));
        // The book must be read before the business is replaced below, or the conversion's rows
        // would no longer be there to compare.
        const std::vector<std::string> converted = book();

        freshBusiness();
        stock();
        std::vector<StoredLine> lines = c.lines;
        // No estimate is stored on this side. The comparison still holds because the book leaves
        // out the estimate tables and the estimate's sync records.
        createSalesInvoice(db(), tenant, saleOf(lines, who, c.paid, c.method, c.discount));
        EXPECT_EQ(converted, book());
    }
}

TEST_F(EstimateConversionTest, SerialNumbersAreSoldWithTheLine)
{
    stock();
    // Only the tracking flag is set in this companion, so the update leaves the other columns of
    // p1 alone. It comes after stock(), which creates the product.
    ProductsCompanion tracked;
    tracked.trackImei = true;
    db().products().update(tracked, QStringLiteral("\"id\" = 'p1'"), {});
    const QString a = addImei(QStringLiteral("p1"), QStringLiteral("111"));
    const QString b = addImei(QStringLiteral("p1"), QStringLiteral("222"));
    addEstimate({{QStringLiteral("p1"), 2, 50}}, customer);
    EstimateConversionRequest request = conversion(QStringLiteral("cash"));
    // Serial numbers are handed over per estimate line, keyed by the line's id. They are given as
    // b then a on purpose: the invoice line must read "222, 111", keeping the order chosen and not
    // the order in which they were added.
    request.imeis.insert(QStringLiteral("est-1-line-1"), {*db().productImeis().findByKey(b), *db().productImeis().findByKey(a)});
    const EstimateConversionResult done = convertEstimateToInvoice(db(), tenant, request);
    const auto items = db().salesInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {done.invoiceId}});
    // The single line is read with front() next, so any other count has to end the test here.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().imeiNumbers, QStringLiteral("222, 111"));
    for (const QString& id : {a, b}) {
        const ProductImei imei = *db().productImeis().findByKey(id);
        EXPECT_EQ(imei.status, QStringLiteral("sold"));
        EXPECT_EQ(imei.referenceId, done.invoiceId);
    }
    // A line of 2.5 asks for 3, which the sale refuses for 2.5 units.
    EXPECT_EQ(estimateImeiCount(2.5), 3);
    // Together with the 2.5 above, this pins rounding to the nearest whole number with halves
    // going up: 2.4 asks for 2.
    EXPECT_EQ(estimateImeiCount(2.4), 2);
    EXPECT_EQ(estimateImeiCount(1), 1);
}

// Each case stores an estimate that cannot be converted, tries it, and checks both the reason and
// that nothing changed. Refusals with a catalogue key are compared by key; the others are
// recognised by a piece of their message.
TEST_F(EstimateConversionTest, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString method;
        std::optional<double> received;
        const char* key; // the refusal's catalogue key, or null for a shortfall or stock error
        const char* textHas;
    };
    // Returns a function instead of storing the estimate at once, because the case list is built
    // before the loop sets up a business for each case. The lines are captured by copy so they are
    // still alive when the function runs.
    const auto addOn = [this](std::vector<StoredLine> lines, bool withCustomer) {
        return [this, lines, withCustomer] { addEstimate(lines, withCustomer ? std::optional<QString>(customer) : std::nullopt); };
    };
    // Stores an estimate that would convert, then alters it through the given change, so the
    // altered column is the one reason for the refusal. The condition "1" matches every estimate
    // row.
    const auto changed = [this](std::function<void(EstimatesCompanion&)> change) {
        return [this, change] {
            addEstimate({{QStringLiteral("p1"), 1, 50}}, customer);
            EstimatesCompanion values;
            change(values);
            db().estimates().update(values, QStringLiteral("1"), {});
        };
    };
    // The first two cases differ in where the shortage shows. Two lines of 6 each fit the stock of
    // 10 alone but need 12 together, while a single line of 11 is short by itself and is named
    // with its warehouse. A walk-in who pays 20 of 50 would leave 30 owing with no customer to
    // carry it.
    const std::vector<Case> cases = {
        {"two lines short together: the stock engine stops it",
         addOn({{QStringLiteral("p1"), 6, 50}, {QStringLiteral("p1"), 6, 50}}, true), QStringLiteral("credit"), std::nullopt,
         nullptr, "Not enough stock for \"Product p1\""},
        {"one line short is named with its warehouse", addOn({{QStringLiteral("p1"), 11, 50}}, true), QStringLiteral("credit"),
         std::nullopt, nullptr, "Product p1: Need 11.00, only 10.00 in Store w1"},
        {"a line without a warehouse short of every warehouse", addOn({{QStringLiteral("p2"), 41, 20, 0, std::nullopt}}, true),
         QStringLiteral("credit"), std::nullopt, nullptr, "in any warehouse"},
        {"a walk-in on credit", addOn({{QStringLiteral("p1"), 1, 50}}, false), QStringLiteral("credit"), std::nullopt, nullptr,
         "needs a customer"},
        {"a walk-in paying part", addOn({{QStringLiteral("p1"), 1, 50}}, false), QStringLiteral("cash"), 20.0, nullptr,
         "needs a customer"},
        {"an estimate without lines", addOn({}, true), QStringLiteral("cash"), std::nullopt, "saleNeedsLineOrService", ""},
        {"a free-text line", addOn({{std::nullopt, 1, 50}}, true), QStringLiteral("cash"), std::nullopt, "saleLineNeedsProduct", ""},
        {"a cancelled estimate", changed([](EstimatesCompanion& c) { c.status = QStringLiteral("cancelled"); }),
         QStringLiteral("cash"), std::nullopt, "estimateNotDraft", ""},
        {"another business's estimate", changed([](EstimatesCompanion& c) { c.tenantId = QStringLiteral("tenant-b"); }),
         QStringLiteral("cash"), std::nullopt, "estimateNotDraft", ""},
        {"a purchase estimate", changed([](EstimatesCompanion& c) { c.estimateType = QStringLiteral("purchase"); }),
         QStringLiteral("cash"), std::nullopt, "estimateNotDraft", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        stock();
        c.arrange();
        // The snapshot is taken after the case has stored its estimate, so only what the
        // conversion attempt writes can make a difference.
        const auto before = allRowCounts();
        // Looked up by id alone, which is why this also finds the estimate that was moved to
        // tenant-b.
        const Estimate estimate = *db().estimates().findByKey(QStringLiteral("est-1"));
        try {
            convertEstimateToInvoice(db(), tenant, conversion(c.method, c.received));
            // Records the failure without throwing, so the checks after the try block still run
            // and show what was written.
            ADD_FAILURE() << "converted";
        } catch (const DomainInputError& error) {
            // This handler must stand before the std::exception one, which would otherwise catch
            // keyed refusals as well. A null key means the case expected an error without a key.
            ASSERT_NE(c.key, nullptr) << error.what();
            EXPECT_EQ(error.key(), QString::fromLatin1(c.key));
        } catch (const std::exception& error) {
            // Keyed cases have an empty text that any message contains, so this check is what
            // fails them when the wrong kind of error arrives.
            EXPECT_EQ(c.key, nullptr) << error.what();
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.textHas))) << error.what();
        }
        EXPECT_EQ(allRowCounts(), before);
        // Row counts would miss a changed status, so the whole estimate row is compared as well.
        EXPECT_EQ(*db().estimates().findByKey(QStringLiteral("est-1")), estimate);
    }
}

// The first conversion moves the estimate out of draft, so the second meets the same
// "estimateNotDraft" refusal as a cancelled one. Stock is not the reason: 1 of 10 was taken.
TEST_F(EstimateConversionTest, ASecondConversionIsRefusedAndWritesNothing)
{
    stock();
    addEstimate({{QStringLiteral("p1"), 1, 50}}, customer);
    convertEstimateToInvoice(db(), tenant, conversion(QStringLiteral("cash")));
    const auto before = allRowCounts();
    try {
        convertEstimateToInvoice(db(), tenant, conversion(QStringLiteral("cash")));
        ADD_FAILURE() << "converted twice";
    } catch (const DomainInputError& error) {
        EXPECT_EQ(error.key(), QStringLiteral("estimateNotDraft"));
    }
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_EQ(db().salesInvoices().count(Query{}), 1);
}

TEST_F(EstimateConversionTest, ForeignCurrencyTakesTodaysRateAndNotesFallBack)
{
    stock();
    // The estimate was stored with a rate of 60 while the invoice must carry 70, which shows that
    // the stored rate is not copied over.
    addEstimate({{QStringLiteral("p1"), 1, 50}}, customer, 0.0, usd, 60.0, QStringLiteral("Deliver on Friday"));
    const EstimateConversionResult done = convertEstimateToInvoice(db(), tenant, conversion(QStringLiteral("credit")));
    const SalesInvoice invoice = this->invoice(done.invoiceId);
    EXPECT_EQ(invoice.currencyId, usd);
    EXPECT_DOUBLE_EQ(*invoice.exchangeRateAtInvoice, 70.0);
    EXPECT_EQ(invoice.notes, QStringLiteral("Deliver on Friday"));

    // The second half stores another estimate under the same default id, so it starts from a fresh
    // business.
    freshBusiness();
    stock();
    addEstimate({{QStringLiteral("p1"), 1, 50}}, customer, 0.0, std::nullopt, std::nullopt, QStringLiteral("Old note"));
    EstimateConversionRequest request = conversion(QStringLiteral("cash"));
    // Notes given with the request win over those on the estimate; the estimate's notes are used
    // when the request has none, as in the first half.
    request.notes = QStringLiteral("Paid at the counter");
    const SalesInvoice second = this->invoice(convertEstimateToInvoice(db(), tenant, request).invoiceId);
    EXPECT_EQ(second.notes, QStringLiteral("Paid at the counter"));
    // An estimate stored without a currency still yields an invoice with one, the fixture's afn.
    EXPECT_EQ(second.currencyId, afn);
}

// Pure arithmetic, so it runs without the database fixture.
TEST(EstimateConversionRulesTest, AmountPaid)
{
    struct Case {
        const char* method;
        std::optional<double> received;
        double total;
        double paid;
    };
    // Credit records 0 even when 500 was typed. For cash, nothing typed means the full 800, 1000
    // is capped at 800, 300 stays 300, and -5 is raised to 0.
    const Case cases[] = {
        {"credit", 500.0, 800, 0}, {"cash", std::nullopt, 800, 800}, {"cash", 1000.0, 800, 800},
        {"cash", 300.0, 800, 300}, {"bank", 300.0, 800, 300},        {"cash", -5.0, 800, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(estimateConversionPaid(QString::fromLatin1(c.method), c.received, c.total), c.paid) << c.method;
}

TEST_F(EstimateConversionTest, CancelSetsTheStatusWithItsRecordOnce)
{
    // A free-text line blocks a conversion but not a cancellation, and no stock has to be set up
    // because cancelling does not need any here.
    addEstimate({{std::nullopt, 1, 50}}, customer);
    const qint64 mark = outboxMark();
    cancelEstimate(db(), tenant, QStringLiteral("est-1"));
    EXPECT_EQ(db().estimates().findByKey(QStringLiteral("est-1"))->status, QStringLiteral("cancelled"));
    // The whole list is compared, so a second record or an extra field would fail as surely as a
    // missing one.
    EXPECT_EQ(outboxSince(mark), (std::vector<StockOutboxRecord>{StockTest::record(QStringLiteral("estimates"), QStringLiteral("update"),
                                                                   QStringLiteral("est-1"),
                                                                   jsonObject({{"id", QStringLiteral("est-1")},
                                                                               {"status", QStringLiteral("cancelled")}}))}));
    // Cancelled, converted elsewhere, or not this business's: refused, nothing written.
    const auto before = allRowCounts();
    // By now est-1 is already cancelled and est-missing was never stored; both are tried under the
    // owning tenant and under another one.
    for (const char* id : {"est-1", "est-missing"}) {
        EXPECT_THROW(cancelEstimate(db(), tenant, QString::fromLatin1(id)), DomainInputError) << id;
        EXPECT_THROW(cancelEstimate(db(), QStringLiteral("tenant-b"), QString::fromLatin1(id)), DomainInputError) << id;
    }
    EXPECT_EQ(allRowCounts(), before);
}

} // namespace
