/*
 * Posts one fixed series of documents through the trade, depot and service code, dumps the
 * database as text and compares it line by line with a stored file. SetUp pins the clock, the
 * user, the device id and the audit platform, so that a difference comes from what the code
 * writes. The documents and their order are part of the expected text, because ids are numbered as
 * the dump meets them. A step added, removed or moved in postTheRun() therefore calls for a new
 * golden file.
 */
#include "database/sync_queue.h"
#include "domain/depot/depot_service.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/service_invoice_service.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "sale_fixture.h"
#include "support/fake_audit_platform.h"
#include "support/row_dump.h"
#include "support/wait.h"

#include <QFile>
#include <QRegularExpression>

#include <map>

namespace {

// Every row of every table after a fixed run of sales, purchase returns and their cancels,
// as text that does not depend on the run: generated ids become #1, #2 … in the order the
// dump meets them, and the time of the run becomes NOW. The text must equal the one the
// posting wrote before its statements were rearranged (golden/posting_rows.txt); set
// KESTROVAN_WRITE_POSTING_GOLDEN=1 to write it again after a deliberate change.
class PostingRowsTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        // AuditContext is shared through static calls, so what an earlier test left in it is
        // cleared before the sources and the user are set.
        AuditContext::reset();
        // The clock given here points into this fixture. TearDown has to reset the context before
        // the fixture is gone.
        AuditContext::setSources({[this] { return clockTime; }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        db().setPref(QStringLiteral("device_id"), QStringLiteral("0190c3a2-7b1e-7000-8000-00000a1b2c3d"));
        installAuditTrail();
        // The description of this computer is read now, not while the run writes.
        AuditContext::device(db());
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        addProduct(QStringLiteral("p2"), 20.0, 50.0);
        addProduct(QStringLiteral("p3"), 7.5, 12.0);
    }
    void TearDown() override
    {
        // A reload may still be under way and could use the context, so it is waited out first.
        // Then the recorder hook is removed before the context is reset, so that no write is
        // recorded against an empty context.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        SaleTest::TearDown();
    }

    // Turns tuples of product, quantity and unit cost into an unpaid purchase on credit with 10 %
    // tax on each line. The first purchase of the run has 20 x 40 + 30 x 20 + 50 x 7.5 = 1775 net
    // and 177.5 tax.
    PurchaseInvoiceInput purchase(const std::vector<std::tuple<QString, double, double>>& lines)
    {
        PurchaseInvoiceInput input;
        input.vendorId = vendor;
        input.warehouseId = QStringLiteral("w1");
        input.invoiceDate = QDateTime(QDate(2026, 2, 10), QTime(9, 0));
        input.paymentMethod = QStringLiteral("credit");
        for (const auto& [product, qty, cost] : lines) {
            PurchaseLineInput l;
            l.productId = product;
            l.nameEn = QStringLiteral("Product ") + product;
            l.qty = qty;
            // No unit factor is used here, so the quantity in base units equals the quantity
            // bought.
            l.baseQty = qty;
            l.unitCost = cost;
            l.taxPercent = 10;
            const InvoiceLineAmounts amounts = invoiceLineAmounts(qty, cost, 0, l.taxPercent);
            l.taxAmount = amounts.taxAmount;
            l.lineTotal = amounts.total;
            l.warehouseId = QStringLiteral("w1");
            // The subtotal adds up the net amounts and keeps the tax apart, because invoiceTotal()
            // adds the tax itself; summing the line totals would count it twice.
            input.subtotal += amounts.net;
            input.taxAmount += amounts.taxAmount;
            input.lines.push_back(l);
        }
        input.total = invoiceTotal(input.subtotal, 0, input.taxAmount);
        input.amountPaid = 0;
        return input;
    }

    // The fixed run: two purchases, five sales of every kind this path posts, a cancel,
    // purchase returns on credit, in cash and to the bank, one of them cancelled, a depot stock
    // in and out and a service invoice.
    void postTheRun()
    {
        const QString first = createPurchaseInvoice(db(), tenant,
                                                    purchase({{QStringLiteral("p1"), 20, 40}, {QStringLiteral("p2"), 30, 20},
                                                              {QStringLiteral("p3"), 50, 7.5}}))
                                  .id;
        clockTime = clockTime.addSecs(60);
        // Buys p1 and p3 again at other costs: p1 now has 20 bought at 40 and 10 at 44. The costs
        // that the later sales and returns write depend on how these are told apart.
        const QString second
            = createPurchaseInvoice(db(), tenant, purchase({{QStringLiteral("p1"), 10, 44}, {QStringLiteral("p3"), 40, 8}})).id;
        clockTime = clockTime.addSecs(60);

        std::vector<SaleLineInput> five;
        // Gives p1, p2, p3, p1, p2 with quantities 1 to 5 and prices 100, 93, 86, 79 and 72. The
        // third line has the 5 and the second and fourth have the 10, so one invoice mixes plain
        // and adjusted lines and repeats two products.
        for (int i = 0; i < 5; ++i)
            five.push_back(line(QStringLiteral("p%1").arg(i % 3 + 1), 1 + i, 100 - 7 * i, i == 2 ? 5 : 0, i % 2 ? 10 : 0));
        SalesInvoiceRequest cash = sale(five, -1);
        // Paid in full: the amount is copied from the total that sale() has worked out.
        cash.amountPaid = cash.total;
        record(cash);
        // The services and the audit context read the same clock, so moving it between documents
        // gives what follows a later time in both.
        clockTime = clockTime.addSecs(15);

        SalesInvoiceRequest credit = sale({line(QStringLiteral("p1"), 2, 100, 0, 10)}, 0, QStringLiteral("credit"), customer);
        // The id is kept because this sale is cancelled further down.
        const QString creditId = record(credit).id;
        clockTime = clockTime.addSecs(15);

        // The goods come to 3 x 50 + 4 x 12 = 198 and 60 is paid, so this cash sale leaves a rest
        // that the customer owes.
        SalesInvoiceRequest partly = sale({line(QStringLiteral("p2"), 3, 50), line(QStringLiteral("p3"), 4, 12, 0, 5)}, 60,
                                          QStringLiteral("cash"), customer, 2);
        record(partly);
        clockTime = clockTime.addSecs(15);

        SalesInvoiceRequest banked = sale({line(QStringLiteral("p3"), 6, 12)}, -1, QStringLiteral("bank"));
        banked.amountPaid = banked.total;
        banked.bankAccountId = bank;
        record(banked);
        clockTime = clockTime.addSecs(15);

        // The price is 2 because the invoice is in dollars, where the other sales of p1 are priced
        // in the base currency.
        SalesInvoiceRequest inDollars = sale({line(QStringLiteral("p1"), 1, 2)}, -1);
        inDollars.amountPaid = inDollars.total;
        inDollars.currencyId = usd;
        record(inDollars);
        clockTime = clockTime.addSecs(15);

        // Three more sales were posted after this one, so the cancel works on stock and balances
        // that have moved on since.
        returns().cancelSale(creditId);
        clockTime = clockTime.addSecs(15);

        PurchaseReturnService purchaseReturns(db(), tenant, [this] { return clockTime; });
        const auto returned = [](const char* product, double qty, double price) {
            return PurchaseReturnLine{QString::fromLatin1(product),
                                      QStringLiteral("Product ") + QString::fromLatin1(product),
                                      qty,
                                      1.0,
                                      price,
                                      QStringLiteral("w1"),
                                      std::nullopt};
        };
        // Goes back to the first purchase at the costs paid there: 2 x 40 and 1 x 20, 100 in all.
        // The two returns after it take p3 from different purchases, at 8 and at 7.5.
        const PurchaseReturnResult onCredit = purchaseReturns.createPurchaseReturn(
            {.lines = {returned("p1", 2, 40), returned("p2", 1, 20)}, .originalInvoiceId = first,
             .paymentMethod = QStringLiteral("credit"), .supplierId = vendor});
        clockTime = clockTime.addSecs(15);
        purchaseReturns.createPurchaseReturn({.lines = {returned("p3", 5, 8)}, .originalInvoiceId = second,
                                              .paymentMethod = QStringLiteral("cash"), .supplierId = vendor});
        clockTime = clockTime.addSecs(15);
        purchaseReturns.createPurchaseReturn({.bankAccountId = bank, .lines = {returned("p3", 3, 7.5)},
                                              .originalInvoiceId = first, .paymentMethod = QStringLiteral("bank"),
                                              .supplierId = vendor});
        clockTime = clockTime.addSecs(15);
        // Cancels the credit return after the cash and bank returns were posted, so its undo must
        // leave those two as they are.
        purchaseReturns.cancelPurchaseReturn(onCredit.id);
        clockTime = clockTime.addSecs(15);

        // New depot records and a new service invoice: their writers take the rows as stored
        // instead of reading them back, and their audit entries must not change by it.
        DepotService depot(db(), tenant);
        // The id of the item is needed by both movements below: 12 boxes come in and 2 go out.
        const QString paper = depot.saveItem({.name = QStringLiteral("Paper"), .unit = QStringLiteral("box")});
        depot.saveStockIn({.entryDate = clockTime,
                           .accountId = vendor,
                           .itemId = paper,
                           .billNo = QStringLiteral("D-1"),
                           .unit = QStringLiteral("box"),
                           .qty = 12,
                           .cost = 37.5});
        clockTime = clockTime.addSecs(15);
        // Inserted directly under a fixed id, and before the stock out that refers to it.
        db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("type-office"), tenant, QStringLiteral("Office")));
        depot.saveStockOut({.entryDate = clockTime, .itemId = paper, .qty = 2, .expenseTypeId = QStringLiteral("type-office")});
        clockTime = clockTime.addSecs(15);
        ServiceInvoiceService services(db(), tenant, QStringLiteral("u1"), [this] { return clockTime; });
        ServiceInvoiceInput repair;
        repair.received = QStringLiteral("50");
        repair.cashAccountId = till;
        repair.customerId = customer;
        repair.invoiceDate = clockTime;
        repair.lines = {ServiceLine{0.0, QStringLiteral("Repair"), 2, QStringLiteral("svc-1"), 10, std::nullopt, 40}};
        services.createInvoice(repair);
    }

    QString dump() { return everyRowAsText(db()); }
};

TEST_F(PostingRowsTest, EveryRowOfTheFixedRunIsWrittenAsBefore)
{
    postTheRun();
    const QString written = dump();
    // Stands before the golden file is written, so a run that posted next to nothing stops here
    // and cannot replace the file with an almost empty one.
    ASSERT_GT(written.count(QLatin1Char('\n')), 200) << "the run wrote next to nothing";
    const QString path = QStringLiteral(KESTROVAN_POSTING_GOLDEN);
    // A run that writes the file then reads it back and compares the text with itself, so it
    // passes whatever was posted. The changes have to be judged from the difference in the file.
    if (qEnvironmentVariableIntValue("KESTROVAN_WRITE_POSTING_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(written.toUtf8());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    // Files are written and read as bytes and split at the line feed alone, so a golden file saved
    // with carriage returns would differ on its lines.
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = written.split(QLatin1Char('\n'));
    // The first lines that differ say more than the whole text.
    for (int shown = 0; shown < 5; ++shown) {
        // Reports up to five differences and stops at the first search that finds none.
        // ADD_FAILURE lets the test go on, so they all appear in one run.
        const RowDumpDifference difference = firstDifference(expected, actual, shown);
        if (!difference.found)
            break;
        ADD_FAILURE() << "line " << difference.line << "\nexpected: " << qPrintable(difference.expected)
                      << "\nwritten:  " << qPrintable(difference.actual);
    }
    // Shows a missing or surplus part as a number, also when the five reports above were used up
    // by earlier lines.
    EXPECT_EQ(actual.size(), expected.size());
}

} // namespace
