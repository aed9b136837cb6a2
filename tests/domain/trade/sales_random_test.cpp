/*
 * Drives the sale, return and stock services with random operations and compares the database
 * before and after each one. The test body draws a number, runOne turns it into one operation on
 * whatever documents exist by then, and the snapshot, lot value and account readings taken
 * beforehand are the yardstick for the checks that follow. Random choices come from one generator
 * shared by the helpers, so the sequence of draws is part of a replay: adding, removing or moving
 * a draw changes what an old seed does. A thrown domain error counts as an allowed outcome, as
 * long as the rows are as they were.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/stock/stock_invariants.h"
#include "sale_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// Sales, edits, cancellations, returns and their cancellations from a seed, with purchases in
// between, under one costing method with negative stock off. After every operation the stock
// books hold (the stock random test's invariants), 1300 moves exactly as the lots' value, every
// entry balances, every party's balance is the sum of its ledger rows, sold IMEIs belong to a
// live document, and a refused operation changed no row.
// KESTROVAN_SALES_SEED replays a run; KESTROVAN_SALES_OPS changes its length.
class SalesRandomTest : public SaleTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::mt19937_64 rng;
    std::vector<QString> products;
    std::vector<QString> warehouseIds{QStringLiteral("w1"), QStringLiteral("w2")};
    std::unique_ptr<StockBookWatcher> watcher;

    // Gives 0 to n - 1. n must be above zero, since the remainder of a division by zero is
    // undefined.
    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    template <class T>
    const T& any(const std::vector<T>& items)
    {
        // The vector must not be empty, because pick(0) would divide by zero; callers return early
        // on empty lists. The result refers into the vector, so it has to outlive the use.
        return items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }
    // One draw in four gives a fractional quantity from 1.000 to 3.999, the rest whole numbers
    // from 1 to 4. It does not go below 1.
    double quantity() { return pick(4) == 0 ? 1 + pick(3) + pick(1000) / 1000.0 : 1 + pick(4); }
    // From 0.01 to 200.00 in whole cents: a draw of 1233 gives 1234 / 100 = 12.34.
    double money() { return (1 + pick(20000)) / 100.0; }

    void SetUp() override
    {
        SaleTest::SetUp();
        // These draws happen before the test body seeds the generator, so they come from its
        // default state and are the same for every seed.
        for (const char* p : {"p1", "p2", "p3"})
            products.push_back(addProduct(QString::fromLatin1(p), 5 + pick(20), 40));
        setCosting(QString::fromLatin1(GetParam()));
        watcher = std::make_unique<StockBookWatcher>(db());
    }

    std::vector<QString> liveInvoices()
    {
        std::vector<QString> ids;
        // The order by rowid keeps the list stable, so the same draw picks the same invoice when a
        // seed is replayed.
        for (const SalesInvoice& row : db().salesInvoices().select(
                 Query{.where = QStringLiteral("\"payment_status\" <> 'cancelled'"), .orderBy = QStringLiteral("rowid")}))
            ids.push_back(row.id);
        return ids;
    }

    SalesInvoiceRequest randomSale()
    {
        std::vector<SaleLineInput> lines;
        // Shared by the lines of this sale: two lines may hold the same product, and without it
        // both could take the same unit.
        QStringList claimed;
        // n is drawn once, in the loop's initialiser, giving one to three lines. Drawing it in the
        // condition would use up a random number on each pass.
        for (int i = 0, n = 1 + pick(3); i < n; ++i) {
            const QString product = any(products);
            const std::optional<QString> warehouse = pick(3) == 0 ? std::nullopt : std::optional<QString>(any(warehouseIds));
            SaleLineInput l = line(product, quantity(), money(), pick(3) == 0 ? pick(30) : 0, pick(2) ? 0 : 10, warehouse);
            l.cost = pick(5);
            if (pick(4) == 0) {
                for (const ProductImei& unit : ImeiService(db(), tenant).availableFor(product)) {
                    // Attaches no more units than the whole part of the base quantity. With 2.7
                    // the cast gives 2, so two units are taken and the third is passed over
                    // because 2 + 1 > 2.
                    if (claimed.contains(unit.id) || l.imeiIds.size() + 1 > static_cast<qsizetype>(l.baseQty))
                        continue;
                    l.imeiIds << unit.id;
                    claimed << unit.id;
                }
            }
            lines.push_back(l);
        }
        std::vector<AdditionalServiceEntry> services;
        if (pick(4) == 0)
            services.push_back(
                convertAdditionalService(service(vendor, QStringLiteral("Delivery"), 1 + pick(2), money(), money()), 1, 1));
        SalesInvoiceRequest request = sale(lines, 0, QStringLiteral("cash"), std::nullopt, 0, services);
        // Capped at the subtotal, so a random discount larger than a small sale cannot push the
        // discounted amount below zero.
        request.discountAmount = pick(3) == 0 ? std::min(request.subtotal, money()) : 0.0;
        // Must follow the discount and come before the payment cases, which derive the paid amount
        // from this total.
        request.total = invoiceTotal(request.subtotal, request.discountAmount, request.taxAmount);
        // Covers a sale paid in full, a customer paying half (a total of 50 pays 25), a customer
        // buying on credit, and a bank payment in full with or without a customer.
        switch (pick(4)) {
        case 0:
            request.amountPaid = request.total;
            break;
        case 1:
            request.customerId = customer;
            request.amountPaid = request.total / 2;
            break;
        case 2:
            request.customerId = customer;
            request.paymentMethod = QStringLiteral("credit");
            break;
        default:
            request.customerId = pick(2) ? std::optional<QString>(customer) : std::nullopt;
            request.paymentMethod = QStringLiteral("bank");
            request.bankAccountId = bank;
            request.amountPaid = request.total;
            break;
        }
        if (pick(5) == 0)
            request.currencyId = usd;
        request.invoiceDate = clockTime;
        return request;
    }

    void editInvoice(const QString& id, const SalesInvoiceRequest& request)
    {
        // One transaction spans the whole edit, because posting the new lines can throw after the
        // old ones are already reversed and deleted. The test then expects the invoice exactly as
        // it was before the edit.
        db().transaction([&] {
            // The reversal runs while the old items and amounts are still stored; the steps below
            // replace them.
            returns().reverseForEdit(id);
            db().salesInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {id});
            // Worked out once and used for both the paid amount and the status, so the two columns
            // cannot disagree.
            const double settled = settledSaleAmount(request.amountPaid, request.total);
            // Only amounts, status and the edited flag are written. Customer, payment method, bank
            // account, currency and date stay as the row has them, whatever the request says.
            SalesInvoicesCompanion change;
            change.subtotal = request.subtotal;
            change.discountAmount = request.discountAmount;
            change.taxAmount = request.taxAmount;
            change.total = request.total;
            change.amountPaid = settled;
            change.paymentStatus = paymentStatusFor(settled, request.total);
            change.isEdited = true;
            db().salesInvoices().update(change, QStringLiteral("\"id\" = ?"), {id});
            // The invoice is read again here, after the update, so posting sees the new totals and
            // not the old ones.
            postSalesInvoiceLines(db(), tenant, invoice(id), request.lines, request.additionalServices, true);
        });
    }

    // Of the 13 equally likely choices, three receive stock, three sell, two edit, one cancels a
    // sale, two return goods and two cancel a return. The label is set before the service call, so
    // a step that throws can still be named. A choice that finds no document to work on returns
    // quietly with an empty label and counts as done.
    void runOne(int choice, QString& what)
    {
        // Drawn for every choice although only the purchase and its label use it; moving it into
        // that case would shift the draws of the others.
        const QString product = any(products);
        switch (choice) {
        case 0:
        case 1:
        case 2: {
            const QString warehouse = any(warehouseIds);
            const double q = 2 + pick(10);
            what = QStringLiteral("receive %1 of %2 into %3").arg(q).arg(product, warehouse);
            // Half of the receipts have no batch, and the rest split evenly between A and B, so
            // batched and unbatched stock of one product can meet in a warehouse.
            const std::optional<QString> batch
                = pick(2) ? std::nullopt : std::optional<QString>(pick(2) ? QStringLiteral("A") : QStringLiteral("B"));
            // Dividing by 10 gives unit costs finer than a cent, such as 12.34 / 10 = 1.234. That
            // is why lot values and journal amounts can differ by rounding.
            engine().receiveStock(product, QStringLiteral("purchase_invoice"), warehouse, q, money() / 10,
                                  ReceiveOptions{.batchNumber = batch, .referenceId = QStringLiteral("pur")});
            // The number comes from the row count, so it is new as long as unit rows are not
            // deleted.
            if (pick(3) == 0)
                addImei(product, QStringLiteral("IMEI-%1").arg(db().productImeis().count() + 1));
            return;
        }
        case 3:
        case 4:
        case 5: {
            const SalesInvoiceRequest request = randomSale();
            what = QStringLiteral("sell %1 lines").arg(request.lines.size());
            record(request);
            return;
        }
        case 6:
        case 7: {
            const auto live = liveInvoices();
            if (live.empty())
                return;
            const QString id = any(live);
            const SalesInvoice row = invoice(id);
            SalesInvoiceRequest request = randomSale();
            // An edit keeps who the sale was for and how it was paid.
            request.customerId = row.customerId;
            request.paymentMethod = row.paymentMethod;
            request.bankAccountId = row.bankAccountId;
            // A credit sale stays unpaid, a customer pays a third (a new total of 90 pays 30), and
            // a sale without a customer is paid in full, leaving no balance that nobody owes.
            request.amountPaid = row.paymentMethod == QStringLiteral("credit") ? 0.0
                : row.customerId                                               ? request.total / 3
                                                                               : request.total;
            what = QStringLiteral("edit %1").arg(row.invoiceNumber);
            editInvoice(id, request);
            return;
        }
        case 8: {
            const auto live = liveInvoices();
            if (live.empty())
                return;
            const QString id = any(live);
            what = QStringLiteral("cancel %1").arg(invoice(id).invoiceNumber);
            returns().cancelSale(id);
            return;
        }
        case 9:
        case 10: {
            const auto live = liveInvoices();
            if (live.empty())
                return;
            const QString id = any(live);
            const auto items
                = db().salesInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {id}});
            if (items.empty())
                return;
            const SalesInvoiceItem& item = any(items);
            // The line's value after its own discount; the invoice-wide discount is taken off
            // separately below.
            const double net = invoiceLineAmounts(item.quantity, item.unitPrice, item.discountRate, 0).net;
            const SalesInvoice row = invoice(id);
            // The part of the subtotal given away by the invoice discount: 10 off 200 is 0.05. A
            // zero subtotal gives no share instead of a division by zero.
            const double share = row.subtotal > 0 ? std::clamp(row.discountAmount / row.subtotal, 0.0, 1.0) : 0.0;
            // What one unit really cost the buyer. A net of 60 for 3 units with a share of 0.05
            // gives 60 * 0.95 / 3 = 19.
            const double price = item.quantity > 0 ? net * (1 - share) / item.quantity : 0;
            std::vector<SaleReturnLine> exchange;
            // One return in three also hands out a unit of a random product, so exchanges draw on
            // stock and can run short.
            if (pick(3) == 0)
                exchange.push_back({any(products), QStringLiteral("Swap"), 1, std::nullopt, 1, money(), 0, std::nullopt, {}});
            const QString methods[] = {QStringLiteral("cash"), QStringLiteral("bank"), QStringLiteral("credit_note")};
            const QString method = methods[pick(3)];
            what = QStringLiteral("return 1 of %1 from %2 (%3)").arg(item.productId, row.invoiceNumber, method);
            // The price is cut down to whole cents, 6.666 becoming 6.66, so rounding does not ask
            // for more than was paid. Earlier returns of the item are not looked at, so a one-unit
            // line can be drawn twice; such over-returns are wanted as refusals.
            returns().createSaleReturn(id, clockTime,
                                       {{item.productId,
                                         item.nameEn,
                                         std::min(1.0, item.quantity),
                                         std::nullopt,
                                         1,
                                         std::floor(price * 100) / 100,
                                         item.taxPercent,
                                         std::nullopt,
                                         {}}},
                                       exchange, method, bank);
            return;
        }
        default: {
            const auto live = db().salesReturns().select(Query{.where = QStringLiteral("\"status\" <> 'cancelled'")});
            if (live.empty())
                return;
            const SalesReturn& ret = any(live);
            what = QStringLiteral("cancel return %1").arg(ret.returnNo);
            returns().cancelReturn(ret.id);
            return;
        }
        }
    }

    // Reduces the tables to a few texts that can be compared for equality. The highest rowid
    // beside a count shows an old row lost and a new one appended, which leaves the count
    // unchanged. COALESCE matters for the IMEI list: joining a status to NULL gives NULL, which
    // group_concat skips, so a unit without a reference would drop out.
    std::vector<QString> snapshotAll()
    {
        return watcher->snapshot(
            {QStringLiteral("SELECT COUNT(*), TOTAL(payment_status = 'cancelled'), TOTAL(total) FROM sales_invoices"),
             QStringLiteral("SELECT COUNT(*) FROM sales_invoice_items"),
             QStringLiteral("SELECT COUNT(*), TOTAL(status = 'cancelled') FROM sales_returns"),
             QStringLiteral("SELECT COUNT(*), MAX(rowid) FROM currency_ledger_entries"),
             QStringLiteral("SELECT TOTAL(balance) FROM accounts"),
             QStringLiteral("SELECT TOTAL(balance) FROM currency_running_balances"),
             QStringLiteral("SELECT COUNT(*) FROM sale_additional_services"),
             QStringLiteral("SELECT COUNT(*), MAX(rowid) FROM bank_account_ledger"),
             QStringLiteral("SELECT group_concat(status || COALESCE(reference_id, '')) FROM product_imeis")});
    }

    // Recomputes each account's balance from its ledger rows. The sign of a row depends on the
    // account's type as well as the direction, so rows of 100 and 40 in opposite directions must
    // leave 60 or -60. An account without rows must stand at 0.
    void checkParties(const std::string& where)
    {
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT a.id, a.type, a.balance, (SELECT group_concat(direction || ':' || base_amount, ';') FROM "
                           "currency_ledger_entries e WHERE e.entity_id = a.id) FROM accounts a"));
        for (const auto& row : rows.rows) {
            double sum = 0.0;
            for (const QString& part : row[3].toText().split(QLatin1Char(';'), Qt::SkipEmptyParts))
                sum += signedLedgerDelta(row[1].toText(), part.section(QLatin1Char(':'), 0, 0),
                                         part.section(QLatin1Char(':'), 1).toDouble());
            // The amounts pass through text and are added as doubles, hence the small tolerance. A
            // failed ASSERT leaves only this method; the test body notices it through HasFailure.
            ASSERT_NEAR(row[2].toReal(), sum, 1e-6)
                << where << ": balance of " << row[0].toText().toStdString() << " is not the sum of its ledger rows";
        }
        // A sold unit belongs to a live invoice or a live return.
        const qint64 stray = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM product_imeis i WHERE i.status = 'sold' AND "
                                                              "NOT EXISTS (SELECT 1 FROM sales_invoices s "
                                                              "WHERE s.id = i.reference_id AND s.payment_status <> 'cancelled') "
                                                              "AND NOT EXISTS (SELECT 1 FROM sales_returns r "
                                                              "WHERE r.id = i.reference_id AND r.status <> 'cancelled')"))
                                 .scalar()
                                 .toInt();
        ASSERT_EQ(stray, 0) << where << ": a sold IMEI without a live document";
    }
};

TEST_P(SalesRandomTest, SalesEditsReturnsAndCancelsKeepTheBooksInStep)
{
    const char* seedText = std::getenv("KESTROVAN_SALES_SEED");
    const char* opsText = std::getenv("KESTROVAN_SALES_OPS");
    // Without the variable each costing method's run draws its own seed; with it, all of them use
    // the same one.
    const quint64 seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device()();
    const qint64 operations = opsText ? std::atoll(opsText) : 300;
    rng.seed(seed);
    // Adds the seed and costing method to failure messages, including those of an ASSERT that
    // leaves the test at once.
    SCOPED_TRACE(testing::Message() << "replay with KESTROVAN_SALES_SEED=" << seed << " (" << GetParam() << ")");

    qint64 refused = 0;
    qint64 done = 0;
    for (qint64 step = 0; step < operations; ++step) {
        // Moves the clock on a minute, so documents of later steps carry later times.
        clockTime = clockTime.addSecs(60);
        const int choice = pick(13);
        // These readings must be taken before runOne, as both the refusal check and the comparison
        // with 1300 are differences against them.
        const auto before = snapshotAll();
        const double lotsBefore = watcher->lotValue();
        const double inventoryBefore = accountBalance(QStringLiteral("1300"));
        QString what;
        bool failed = false;
        // Only these two exception types count as refusals. Another type escapes the loop and
        // fails the test.
        try {
            runOne(choice, what);
        } catch (const DomainException&) {
            failed = true;
        } catch (const std::invalid_argument&) {
            failed = true;
        }
        const std::string where = QStringLiteral("step %1 (%2)").arg(step).arg(what).toStdString();
        if (failed) {
            ++refused;
            ASSERT_EQ(snapshotAll(), before) << where << ": a refused operation left rows behind";
        } else {
            ++done;
            // Service entries are deleted and written again, so new lines can reuse old row
            // numbers: the whole book is read instead of the lines past the last one seen.
            const double inventoryMoved = accountBalance(QStringLiteral("1300")) - inventoryBefore;
            // Sums every entry in the journal, not just this step's. The limit of half a cent
            // absorbs floating-point noise, while an entry one cent out is still caught.
            const qint64 unbalanced
                = db()
                      .customSelect(QStringLiteral(
                          "SELECT COUNT(*) FROM (SELECT journal_entry_id FROM journal_lines GROUP BY journal_entry_id HAVING "
                          "ABS(TOTAL(debit) - TOTAL(credit)) > 0.005)"))
                      .scalar()
                      .toInt();
            ASSERT_EQ(unbalanced, 0) << where << ": an entry does not balance";
            // Choices 0 to 2 call the stock engine directly without posting an invoice, so 1300 is
            // not held to the lots in those steps.
            if (choice > 2) {
                // Journal lines are cents and the lots are not: each of the step's few lines on
                // 1300 may stand up to half a cent from the lots' value.
                EXPECT_NEAR(inventoryMoved, watcher->lotValue() - lotsBefore, 0.005 * 10)
                    << where << ": 1300 did not move with the lots";
            }
            // The last argument is true on every hundredth step and on the final one: steps 0,
            // 100, 200 and 299 in a run of 300.
            watcher->checkInvariants(products, where, step % 100 == 0 || step + 1 == operations);
            checkParties(where);
        }
        // Prints the stock movements in row order and then the journal, only when a check has
        // failed and the variable is set to some value.
        if (HasFailure() && std::getenv("KESTROVAN_SALES_DUMP")) {
            for (const auto& row : db().customSelect(QStringLiteral("SELECT rowid, reference_type, reference_id, product_id, "
                                                                    "warehouse_id, qty_delta, unit_cost, movement_type, "
                                                                    "batch_number FROM stock_movements ORDER BY rowid"))
                                       .rows) {
                QStringList parts;
                for (const SqlValue& v : row)
                    parts << v.toText();
                std::fprintf(stderr, "M %s\n", qPrintable(parts.join(QLatin1Char(' '))));
            }
            for (const GoldenEntry& e : journal()) {
                std::fprintf(stderr, "J %s %s\n", qPrintable(e.referenceType), qPrintable(e.description));
                for (const GoldenLine& l : e.lines)
                    std::fprintf(stderr, "    %s %f %f\n", qPrintable(l.code), l.debit, l.credit);
            }
        }
        // Stops at the first broken step, since later ones would build on wrong books and bury the
        // cause.
        if (HasFailure()) {
            std::fprintf(stderr, "sales random test failed; replay with KESTROVAN_SALES_SEED=%llu\n",
                         static_cast<unsigned long long>(seed));
            return;
        }
    }
    // Guards against a run that passes because little happened. At 300 steps each choice comes up
    // about 23 times; a shorter replay may miss some, so it is exempt.
    if (operations >= 300) {
        EXPECT_GT(refused, 0) << "short stock and over-returns must come up";
        EXPECT_GT(db().salesReturns().count(), 0);
        EXPECT_GT(db().salesInvoices().count(Query{.where = QStringLiteral("\"payment_status\" = 'cancelled'")}), 0);
        EXPECT_GT(db().salesInvoices().count(Query{.where = QStringLiteral("\"is_edited\" = 1")}), 0);
    }
    // Also fails a run of zero steps, which is what a length variable without a leading number
    // gives.
    EXPECT_GT(done, 0);
}

// The name reaches setCosting through GetParam, so each method gets its own run with a fresh
// fixture.
INSTANTIATE_TEST_SUITE_P(CostingMethods, SalesRandomTest, ::testing::Values("fifo", "lifo", "average"));

} // namespace
