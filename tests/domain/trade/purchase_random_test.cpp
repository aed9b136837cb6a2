/*
 * Runs a seeded random mix of purchase, transit, return, sale and transfer operations against the
 * fixture's database and checks the books after every step. The test body draws a choice, takes a
 * snapshot and lets runOne carry the choice out; a refusal must leave the snapshot as it was, a
 * success must leave stock, journal and transit value in agreement. The ids of what can still be
 * edited, voided or cancelled live in three vectors that runOne fills and empties. All draws go
 * through one generator, so their number and order decide what a seed replays.
 */
#include "base/domain_exceptions.h"
#include "database/sync_queue.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/stock/stock_invariants.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/transit_service.h"
#include "purchase_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

// Purchases received and in transit, their edits and deletes, transit receipts and voids,
// purchase returns and cancels, sales and transfers, from a seed. After each operation the stock
// books agree with each other (as in the stock engine's randomized test), every entry balances,
// 1300 Inventory equals the value of the lots and 1350 Goods in Transit the value still in
// transit; an operation that was refused changed no row, outbox included.
// KESTROVAN_PURCHASE_SEED replays a run; KESTROVAN_PURCHASE_OPS changes its length.
class PurchaseRandomTest : public PurchaseTest, public ::testing::WithParamInterface<const char*> {
public:
    std::mt19937_64 rng;
    // Empty until SetUp, because it is built on db() and the base class has to run its own SetUp
    // first.
    std::optional<StockBookWatcher> watcher;
    std::vector<QString> products{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")};
    std::vector<QString> warehouses{QStringLiteral("w1"), QStringLiteral("w2")};
    // Ids of invoices not deleted, receipts not voided and returns not cancelled. An id is added
    // or erased after the database call has returned, so an operation that throws leaves these
    // lists matching the rows.
    std::vector<QString> invoices;
    std::vector<QString> receipts;
    std::vector<QString> returnsMade;

    // Gives 0 to n - 1, so pick(4) yields 0, 1, 2 or 3; n must be above zero. The plain remainder
    // is used on the engine's output, which the standard fixes, while the results of the standard
    // distributions may differ between libraries.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    template <class T>
    const T& any(const std::vector<T>& items)
    {
        // The vector must not be empty, which runOne checks before it draws from one that can be.
        // The result refers into the vector, so callers that erase the entry afterwards copy the
        // id first.
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }
    // The bound is in cents and is itself left out: amount(5000) gives 0.00 to 49.99.
    double amount(int cents) { return pick(cents) / 100.0; }

    void SetUp() override
    {
        PurchaseTest::SetUp();
        addProduct(QStringLiteral("p3"), 7.0, 9.0);
        watcher.emplace(db());
        setCosting(QString::fromLatin1(GetParam()));
    }

    PurchaseLineInput randomLine()
    {
        // One to six pieces, and for one line in four a fraction in thousandths on top, such as
        // 3.257. The quantity is never below 1, so valueInTransit can divide by it.
        const double qty = 1 + pick(6) + (pick(4) == 0 ? pick(1000) / 1000.0 : 0.0);
        // One line in eight is free goods; the others cost 1.00 to 50.99. An invoice made of free
        // lines alone is the zero case that valueInTransit has to step over.
        const double cost = pick(8) == 0 ? 0.0 : 1 + amount(5000);
        const double factor = pick(3) == 0 ? 12.0 : 1.0;
        const double discount = pick(3) == 0 ? pick(30) : 0.0;
        const double tax = pick(3) == 0 ? 5.0 * (1 + pick(2)) : 0.0;
        return line(any(products), qty, cost, factor, discount, tax, any(warehouses));
    }

    PurchaseInvoiceInput randomPurchase(bool receiveNow)
    {
        std::vector<PurchaseLineInput> lines;
        // The number of lines, one to three, is drawn once in the loop's first clause; in the
        // condition it would be drawn anew on each pass.
        for (int i = 0, n = 1 + pick(3); i < n; ++i)
            lines.push_back(randomLine());
        // Built without a discount first, because the discount below is a share of the subtotal
        // that purchase() works out from the lines.
        PurchaseInvoiceInput input = purchase(lines, 0, 0, QStringLiteral("credit"),
                                              pick(3) == 0 ? std::optional<QString>(usd) : std::nullopt, receiveNow);
        // A discount of 0 to 19 percent, cut down to whole cents: 7 percent of 33.33 is 2.3331 and
        // becomes 2.33. The total has to be worked out again after it, since the one from
        // purchase() knew no discount.
        input.discountAmount = pick(3) == 0 ? std::floor(input.subtotal * pick(20)) / 100.0 : 0.0;
        input.total = invoiceTotal(input.subtotal, input.discountAmount, input.taxAmount);
        switch (pick(3)) {
        case 0:
            break; // all on credit
        case 1:
            input.amountPaid = input.total;
            input.paymentMethod = pick(2) ? QStringLiteral("cash") : QStringLiteral("bank");
            break;
        default:
            // Pays 0 to 99 percent of the total, cut to cents. A share of nothing turns the
            // invoice back into a credit purchase, so that a part payment by cash or bank has an
            // amount behind it.
            input.amountPaid = std::floor(input.total * pick(100)) / 100.0;
            input.paymentMethod = pick(2) ? QStringLiteral("cash") : QStringLiteral("bank");
            if (input.amountPaid <= 0.0)
                input.paymentMethod = QStringLiteral("credit");
        }
        // Stands after the switch because a bank payment of zero has become credit by then and
        // takes no bank account.
        if (input.paymentMethod == QStringLiteral("bank"))
            input.bankAccountId = bank;
        input.invoiceDate = clockTime;
        return input;
    }

    // The purchase editor's save of an edited invoice.
    void editInvoice(const QString& id, const PurchaseInvoiceInput& input)
    {
        // Validation and the currency lookup come before the transaction, so a bad input is
        // refused before the first write.
        validatePurchaseInvoiceInput(input);
        const PurchaseInvoice old = invoiceRow(id);
        const Currency currency = resolveCurrency(db(), tenant, input.currencyId);
        // Reversal, new header and new posting form one transaction: if the new lines are refused
        // after the old effects were reversed, the old invoice has to come back whole, which the
        // snapshot in the test body checks.
        db().transaction([&] {
            reversePurchaseEffects(db(), old, QStringLiteral("Edit reversal"), QStringLiteral("purchase_edit"), tenant,
                                   tradeClock);
            // The reversal is handed the header and no lines, so the old item rows stay in place
            // until it has run.
            db().purchaseInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {id});
            // Starts from the old row, so the id, the number, the transit status and the invoice
            // date survive the edit; the date in the input is not taken over.
            PurchaseInvoice edited = old;
            edited.subtotal = input.subtotal;
            edited.discountAmount = input.discountAmount;
            edited.taxAmount = input.taxAmount;
            edited.total = input.total;
            edited.amountPaid = input.amountPaid;
            edited.paymentMethod = input.paymentMethod;
            edited.bankAccountId = input.bankAccountId;
            edited.paymentStatus = paymentStatusFor(input.amountPaid, input.total);
            edited.currencyId = currency.id;
            // The rate is the one the currency has now, not the one the old invoice kept.
            edited.exchangeRateAtInvoice = currency.exchangeRate;
            edited.isEdited = true;
            // Holds the same fields as the edited struct. The struct feeds the posting and this
            // feeds the stored row, so a field set in one of them alone would make the two
            // disagree.
            PurchaseInvoicesCompanion change;
            change.subtotal = edited.subtotal;
            change.discountAmount = edited.discountAmount;
            change.taxAmount = edited.taxAmount;
            change.total = edited.total;
            change.amountPaid = edited.amountPaid;
            change.paymentMethod = edited.paymentMethod;
            change.bankAccountId = edited.bankAccountId;
            change.paymentStatus = edited.paymentStatus;
            change.currencyId = edited.currencyId;
            change.exchangeRateAtInvoice = edited.exchangeRateAtInvoice;
            change.isEdited = true;
            db().purchaseInvoices().update(change, QStringLiteral("\"id\" = ?"), {id});
            postPurchaseInvoiceEffects(db(), tenant, edited, input.lines, tradeClock);
        });
    }

    void deleteInvoice(const QString& id)
    {
        db().transaction([&] {
            // Runs while the invoice and its items still exist; after that the items go before
            // their header. The outbox record is queued in the same transaction, so a refused
            // delete announces nothing to other devices.
            reversePurchaseEffects(db(), invoiceRow(id), QStringLiteral("Delete reversal"), QStringLiteral("purchase_delete"),
                                   tenant, tradeClock);
            db().purchaseInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {id});
            db().purchaseInvoices().deleteByKey(id);
            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("id"), id);
            queueSyncRecord(db(), QStringLiteral("delete"), payload, id, QStringLiteral("purchase_invoices"), tenant);
        });
    }

    TransitExpenseInput randomExpense()
    {
        TransitExpenseInput expense;
        // Both amounts are equal, as for an expense in base currency. One expense in five is zero,
        // the rest run from 0.00 to 29.99.
        expense.amount = expense.convertedAmount = pick(5) == 0 ? 0.0 : amount(3000);
        switch (pick(3)) {
        case 0:
            break;
        case 1:
            expense.settlementMethod = QStringLiteral("bank");
            expense.bankAccountId = bank;
            break;
        default:
            expense.settlementMethod = QStringLiteral("credit");
            expense.accountId = vendor;
        }
        return expense;
    }

    // Runs the operation of one choice out of 16; returns what it did.
    QString runOne(int choice)
    {
        // The case labels are the weights: of 16 choices three buy and receive, two buy into
        // transit, two receive from transit, two return and two sell, while edit, delete, void,
        // cancel and transfer have one each. An empty string means there was nothing to act on,
        // and the test body counts that step as done.
        switch (choice) {
        case 0:
        case 1:
        case 2: {
            invoices.push_back(buy(randomPurchase(true)).id);
            return QStringLiteral("purchase received");
        }
        case 3:
        case 4: {
            invoices.push_back(buy(randomPurchase(false)).id);
            return QStringLiteral("purchase in transit");
        }
        case 5: {
            if (invoices.empty())
                return {};
            const QString id = any(invoices);
            // The new input keeps the invoice's state: a received one is received again, and one
            // with any other status stays a purchase in transit.
            editInvoice(id, randomPurchase(invoiceRow(id).transitStatus == QStringLiteral("received")));
            return QStringLiteral("edit ") + id;
        }
        case 6: {
            if (invoices.empty())
                return {};
            const QString id = any(invoices);
            deleteInvoice(id);
            invoices.erase(std::find(invoices.begin(), invoices.end(), id));
            return QStringLiteral("delete ") + id;
        }
        case 7:
        case 8: {
            std::vector<TransitLineInput> lines;
            for (const QString& id : invoices) {
                if (invoiceRow(id).transitStatus == QStringLiteral("received"))
                    continue;
                for (const PurchaseInvoiceItem& item : itemsOf(id)) {
                    // What is still on its way, in the invoice line's own unit: 6 bought and 4
                    // received leave 2. Remainders up to 1e-6 are rounding and count as nothing.
                    const double pending = item.quantity - item.receivedQty;
                    if (pending <= 1e-6 || pick(2) == 0)
                        continue;
                    // A third of the draws take all that is pending; the others take 1 to 3,
                    // capped at the rest, so with 2.5 pending a draw of 3 gives 2.5. Invoices are
                    // thus often received in several parts.
                    double qty = pick(3) == 0 ? pending : std::min(pending, 1.0 + pick(3));
                    if (pick(10) == 0)
                        qty += 1; // more than is outstanding
                    // The quantity goes in twice, in base units and in the line's unit: 2 at a
                    // factor of 12 is 24 and 2. The warehouse is drawn afresh, so goods may arrive
                    // elsewhere than the invoice line says.
                    lines.push_back({item.nameEn, item.productId, id, item.id, qty * item.unitFactor, qty, 0.0, any(warehouses)});
                }
                // Once there is a line, a coin toss ends the search, so one receipt can cover
                // several invoices.
                if (!lines.empty() && pick(2) == 0)
                    break;
            }
            if (lines.empty())
                return {};
            std::vector<TransitExpenseInput> expenses;
            for (int i = 0, n = pick(3); i < n; ++i)
                expenses.push_back(randomExpense());
            receipts.push_back(
                TransitService(db(), tenant, tradeClock).createTransit(lines, expenses, vendor, clockTime).transitId);
            return QStringLiteral("transit receipt of %1 lines").arg(lines.size());
        }
        case 9: {
            if (receipts.empty())
                return {};
            const QString id = any(receipts);
            TransitService(db(), tenant, tradeClock).voidTransit(id);
            receipts.erase(std::find(receipts.begin(), receipts.end(), id));
            return QStringLiteral("void ") + id;
        }
        case 10:
        case 11: {
            if (invoices.empty())
                return {};
            const QString id = any(invoices);
            const auto items = itemsOf(id);
            if (items.empty())
                return {};
            const PurchaseInvoiceItem& item = any(items);
            PurchaseReturnRequest request;
            // Capped at the quantity bought, but not lowered by earlier returns or by what is
            // still in transit. A second return of the same line can therefore ask for more than
            // is left: after 3 of 3 went back, asking for 1 more must be refused.
            request.lines = {{item.productId, item.nameEn, std::min(item.quantity, 1.0 + pick(4)), item.unitFactor,
                              item.unitPrice, item.warehouseId, item.id}};
            request.originalInvoiceId = id;
            request.supplierId = vendor;
            request.paymentMethod = std::vector<QString>{QStringLiteral("credit"), QStringLiteral("cash"),
                                                         QStringLiteral("bank")}[static_cast<size_t>(pick(3))];
            if (request.paymentMethod == QStringLiteral("bank"))
                request.bankAccountId = bank;
            returnsMade.push_back(PurchaseReturnService(db(), tenant, tradeClock).createPurchaseReturn(request).id);
            return QStringLiteral("return of ") + id;
        }
        case 12: {
            if (returnsMade.empty())
                return {};
            const QString id = any(returnsMade);
            PurchaseReturnService(db(), tenant, tradeClock).cancelPurchaseReturn(id);
            returnsMade.erase(std::find(returnsMade.begin(), returnsMade.end(), id));
            return QStringLiteral("cancel return ") + id;
        }
        case 13:
        case 14: {
            const QString product = any(products);
            const QString warehouse = any(warehouses);
            const double qty = 1 + pick(8);
            // Stock and journal move together, because 1300 must fall by exactly what the lots
            // lose. The quantity is not compared with the stock first, so selling more than the
            // warehouse holds is left to the engine.
            db().transaction([&] {
                const ConsumeResult sold
                    = engine().consumeStock(product, QStringLiteral("Tea"), qty, QStringLiteral("sales_invoice"), warehouse);
                // In these lines the credit stands before the debit: 1300 is credited and 5000
                // debited with the cost the engine reports. Only the cost of the sale is booked,
                // no revenue.
                postCompoundJournalEntry(
                    db(),
                    CompoundJournalEntry{.description = QStringLiteral("Cost of goods sold"),
                                         .entryDate = clockTime,
                                         .lines
                                         = {{QStringLiteral("5000"), 0.0, sold.totalCost, QStringLiteral("Cost of Goods Sold"),
                                             QStringLiteral("debit"), QStringLiteral("expense")},
                                            {QStringLiteral("1300"), sold.totalCost, 0.0, QStringLiteral("Inventory"),
                                             QStringLiteral("debit"), QStringLiteral("asset")}},
                                         .referenceType = QStringLiteral("sales_invoice"),
                                         .tenantId = tenant});
            });
            return QStringLiteral("sell %1 of %2 from %3").arg(qty).arg(product, warehouse);
        }
        default: {
            const QString product = any(products);
            engine().transferStock(QStringLiteral("w1"), product, QStringLiteral("Tea"), QStringLiteral("tr"),
                                   QStringLiteral("w2"), 1 + pick(4));
            return QStringLiteral("transfer ") + product;
        }
        }
    }

    // How many journal lines stand on an account code.
    double linesOn(const QString& code)
    {
        return double(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_lines l JOIN coa_accounts a ON a.id = "
                                                       "l.coa_account_id WHERE a.account_code = ?"),
                                        {code})
                          .scalar()
                          .toInt());
    }

    // What the invoices still in transit are worth in base currency: each line's share of the
    // goods value (after both discounts, before tax) for the part not yet received.
    double valueInTransit()
    {
        double value = 0.0;
        for (const PurchaseInvoice& invoice : db().purchaseInvoices().select()) {
            if (invoice.transitStatus == QStringLiteral("received"))
                continue;
            // An invoice in another currency must carry its rate, since the optional is read
            // unchecked.
            const double rate = invoice.currencyId == base ? 1.0 : *invoice.exchangeRateAtInvoice;
            const auto items = itemsOf(invoice.id);
            double nets = 0.0;
            for (const PurchaseInvoiceItem& item : items)
                nets += invoiceLineAmounts(item.quantity, item.unitPrice, item.discountRate, item.taxPercent).net;
            // Free goods have no value to share out, and dividing by their sum would give no
            // number.
            if (nets <= 0.0)
                continue;
            for (const PurchaseInvoiceItem& item : items) {
                const double net = invoiceLineAmounts(item.quantity, item.unitPrice, item.discountRate, item.taxPercent).net;
                // Nets of 100 and 50 with an invoice discount of 15 leave 135, of which the first
                // line carries 135 * 100 / 150 = 90. At a rate of 70 and with 5 of 10 received, 90
                // * 70 * 5 / 10 = 3150 is still in transit.
                value += (invoice.total - invoice.taxAmount) * net / nets * rate * (item.quantity - item.receivedQty)
                    / item.quantity;
            }
        }
        return value;
    }

    std::string snapshot()
    {
        // The books show changed values and the row counts show added or removed rows. The blank
        // keeps neighbouring counts apart, so 1 and 12 do not read like 11 and 2.
        std::string text = books();
        for (qint64 count : allRowCounts())
            text += " " + std::to_string(count);
        return text;
    }
};

TEST_P(PurchaseRandomTest, PurchasesReceiptsReturnsAndTheirUndoingKeepInventoryAndTransitInStep)
{
    const char* seedText = std::getenv("KESTROVAN_PURCHASE_SEED");
    const char* opsText = std::getenv("KESTROVAN_PURCHASE_OPS");
    // Text that is no number gives seed 0. Without the variable each costing method draws its own
    // seed, which the trace below prints with a failure.
    const quint64 seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device()();
    const qint64 operations = opsText ? std::atoll(opsText) : 150;
    rng.seed(seed);
    SCOPED_TRACE(testing::Message() << "replay with KESTROVAN_PURCHASE_SEED=" << seed << " (" << GetParam() << ")");

    qint64 refused = 0;
    qint64 done = 0;
    for (qint64 step = 0; step < operations; ++step) {
        clockTime = clockTime.addSecs(60);
        const int choice = pick(16);
        // Taken at every step, since a refusal is not known beforehand; runOne's own draws come
        // after it and touch no rows.
        const std::string before = snapshot();
        QString what = QStringLiteral("choice %1").arg(choice);
        bool failed = false;
        // Two kinds of exception count as a refusal. Any other leaves the test body and fails the
        // test.
        try {
            const QString ran = runOne(choice);
            if (!ran.isEmpty())
                what = ran;
        } catch (const DomainException& error) {
            failed = true;
            what += QStringLiteral(" refused: ") + QString::fromUtf8(error.what());
        } catch (const std::invalid_argument& error) {
            failed = true;
            what += QStringLiteral(" refused: ") + QString::fromUtf8(error.what());
        }
        const std::string where = QStringLiteral("step %1 (%2)").arg(step).arg(what).toStdString();
        if (failed) {
            ++refused;
            ASSERT_EQ(snapshot(), before) << where << ": a refused operation left rows behind";
        } else {
            ++done;
            watcher->newPostings(where);
            // The last argument is true on every 25th step and on the final one: with 150
            // operations on steps 0, 25, 50, 75, 100, 125 and 149.
            watcher->checkInvariants(products, where, step % 25 == 0 || step + 1 == operations);
            // The journal holds cents: each line on the account may stand up to half a cent from
            // the value it carries.
            ASSERT_NEAR(accountBalance(QStringLiteral("1300")), lotValue(), 1e-6 + 0.005 * linesOn(QStringLiteral("1300")))
                << where << ": 1300 is not the lots' value";
            ASSERT_NEAR(accountBalance(QStringLiteral("1350")), valueInTransit(), 1e-6 + 0.005 * linesOn(QStringLiteral("1350")))
                << where << ": 1350 is not the value still in transit";
        }
        // A failed ASSERT above leaves the test at once. This stops the run after failures
        // reported inside called helpers such as the watcher, which do not end the test body
        // themselves.
        if (HasFailure()) {
            std::fprintf(stderr, "purchase random test failed; replay with KESTROVAN_PURCHASE_SEED=%llu\n",
                         static_cast<unsigned long long>(seed));
            return;
        }
    }
    // A short run, as when replaying the first few steps of a seed, may hold no refusal at all, so
    // the mix is judged from 100 operations on.
    if (operations >= 100) {
        EXPECT_GT(refused, 0) << "the mix never reached a refusal";
        EXPECT_GT(done, operations / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(CostingMethods, PurchaseRandomTest, ::testing::Values("fifo", "lifo", "average"));

} // namespace
