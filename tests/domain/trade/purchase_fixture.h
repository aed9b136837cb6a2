/*
 * Sets up a business that can buy goods and gives tests the means to post a purchase and compare
 * the books around it. line() and purchase() work out an input with its totals, buy() posts it at
 * the fixture's time, and invoiceRow() and itemsOf() read it back. allRowCounts() shows whether
 * rows were added, while moneyAndStock() and books() turn balances and stock into text, so that
 * the state after an undo can be compared with the one before.
 */
#pragma once

#include "domain/accounting/journal_posting.h"
#include "domain/stock/stock_fixture.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/trade_rules.h"

#include <vector>

// A business with a base and a foreign currency, two warehouses, two products, a till and a
// bank account each linked to a chart account of its own, and a vendor.
class PurchaseTest : public StockTest {
public:
    // Public, so that the tables of cases can drive the fixture.
    using BusinessFileTest::db;
    using PostingTest::tenant;
    using StockTest::clockTime;
    using StockTest::day;
    using StockTest::engine;
    // Reads clockTime at the moment it is called, so a test can move the time between two
    // postings. It points into the fixture and must not be kept beyond it.
    TradeClock tradeClock = [this] { return clockTime; };
    // These five hold ids that SetUp fills in; they are empty until it has run.
    QString base;
    QString usd;
    QString till;
    QString bank;
    QString vendor;

    void SetUp() override
    {
        StockTest::SetUp();
        base = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        addWarehouse(QStringLiteral("w1"), true);
        addWarehouse(QStringLiteral("w2"));
        addProduct(QStringLiteral("p1"), 100.0, 150.0);
        addProduct(QStringLiteral("p2"), 4.0, 6.0);
        // The chart account is created first and its id handed to the party, so money in the till
        // shows under 1000 and money in the bank under 1110. moneyAndStock() prints both codes.
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 0.0, chartAccount("1000", "Cash"));
        AccountsCompanion system;
        system.isSystem = true;
        // Only isSystem is set on the companion, so the other columns of the till keep their
        // values.
        db().accounts().update(system, QStringLiteral("\"id\" = ?"), {till});
        bank = addParty(QStringLiteral("bank"), QStringLiteral("HBL"), 0.0, chartAccount("1110", "HBL Bank"));
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Zarif"));
        db().setPref(QStringLiteral("device_id"), QStringLiteral("0190c3a2-7b1e-7000-8000-00000a1b2c3d"));
    }

    // Returns the id of the account with this code, creating it when there is none. The side and
    // type are fixed to debit and asset, so it does not suit a liability or income account.
    QString chartAccount(const char* code, const char* name)
    {
        return getOrCreateCoaAccount(db(), QString::fromLatin1(code), QString::fromLatin1(name), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
            .id;
    }

    static PurchaseLineInput line(const QString& product, double qty, double unitCost, double factor = 1.0, double discount = 0.0,
                                  double tax = 0.0, const QString& warehouse = QStringLiteral("w1"))
    {
        // The amounts use the quantity and cost of the unit bought, and the factor affects the
        // base quantity alone: 2 boxes at 100 with factor 12 cost 200 before tax and give a
        // baseQty of 24.
        const InvoiceLineAmounts amounts = invoiceLineAmounts(qty, unitCost, discount, tax);
        PurchaseLineInput input;
        input.productId = product;
        input.nameEn = QStringLiteral("Product ") + product;
        input.qty = qty;
        input.baseQty = qty * factor;
        input.unitCost = unitCost;
        input.unitFactor = factor;
        input.discountPercent = discount;
        input.taxPercent = tax;
        input.taxAmount = amounts.taxAmount;
        input.lineTotal = amounts.total;
        input.warehouseId = warehouse;
        return input;
    }

    // Totals as the editor computes them; paid < 0 means "all of it".
    PurchaseInvoiceInput purchase(std::vector<PurchaseLineInput> lines, double discount, double paid, const QString& method,
                                  std::optional<QString> currency = std::nullopt, bool receiveNow = true)
    {
        PurchaseInvoiceInput input;
        for (const PurchaseLineInput& l : lines) {
            // The net amount is worked out again because the line stores its total with the tax.
            // Two units at 100 with 10 % tax add 200 to the subtotal and 20 to the tax.
            input.subtotal += invoiceLineAmounts(l.qty, l.unitCost, l.discountPercent, l.taxPercent).net;
            input.taxAmount += l.taxAmount;
        }
        input.discountAmount = discount;
        input.total = invoiceTotal(input.subtotal, discount, input.taxAmount);
        // Zero is a real amount, an invoice with nothing paid, so a negative value has to mark
        // "paid in full".
        input.amountPaid = paid < 0 ? input.total : paid;
        input.paymentMethod = method;
        if (method == InvoicePaymentMethod::bank)
            input.bankAccountId = bank;
        input.vendorId = vendor;
        // The header names w1 even when a line was built for w2; each line keeps its own
        // warehouse.
        input.warehouseId = QStringLiteral("w1");
        input.currencyId = currency;
        input.invoiceDate = day(10);
        // The lines are moved away here, so the sums over them have to be finished above.
        input.lines = std::move(lines);
        input.receiveNow = receiveNow;
        return input;
    }

    PurchaseResult buy(const PurchaseInvoiceInput& input) { return createPurchaseInvoice(db(), tenant, input, tradeClock); }
    // The result is dereferenced at once, so the id must be that of a stored invoice.
    PurchaseInvoice invoiceRow(const QString& id) { return *db().purchaseInvoices().findByKey(id); }
    // Rowid order is the order of insertion, which lets a test match items to its input lines by
    // index.
    std::vector<PurchaseInvoiceItem> itemsOf(const QString& invoiceId)
    {
        return db().purchaseInvoiceItems().select(
            Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
    }

    // Stores a closed fiscal year from the 1st to the last second of 28 February 2026. The date
    // purchase() uses, day(10), falls inside it, so a test calls this to see how posting behaves
    // in a closed period.
    void closeFebruary()
    {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-feb"), tenant, QStringLiteral("February"), day(1, 0),
                                                 QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }

    // Every row count a purchase, return or transit may change, outbox included.
    std::vector<qint64> allRowCounts()
    {
        // The counts are compared by position, so two results can be compared as long as both come
        // from this method.
        std::vector<qint64> counts = rowCounts();
        for (qint64 n : stockRowCounts())
            counts.push_back(n);
        for (qint64 n : {db().purchaseInvoices().count(), db().purchaseInvoiceItems().count(), db().purchaseReturns().count(),
                         db().purchaseReturnItems().count(), db().transits().count(), db().transitItems().count(),
                         db().transitExpenses().count()})
            counts.push_back(n);
        return counts;
    }

    // Balances, stock per product and warehouse (quantity and value) and the accounts' totals.
    std::string moneyAndStock()
    {
        QStringList lines;
        addRows(lines, QStringLiteral("SELECT id, balance FROM accounts ORDER BY id"));
        // Rows within 1e-9 of zero are left out here and in the stock queries below. A row that
        // was created and then brought back to zero thus reads the same as one that was never
        // there.
        addRows(lines, QStringLiteral("SELECT id, balance FROM currency_running_balances WHERE ABS(balance) > 1e-9 ORDER BY id"));
        // Lots are summed per product and warehouse, so an undo may split or reopen lots as long
        // as quantity and value agree: 5 at 10 and 5 at 12 read as 10 and 110.
        addRows(lines,
                QStringLiteral("SELECT product_id, warehouse_id, TOTAL(qty_remaining), TOTAL(qty_remaining * unit_cost) "
                               "FROM inventory_lots WHERE qty_remaining > 1e-9 GROUP BY product_id, warehouse_id ORDER BY "
                               "product_id, warehouse_id"));
        addRows(lines,
                QStringLiteral("SELECT product_id, warehouse_id, quantity FROM product_warehouse_stock "
                               "WHERE ABS(quantity) > 1e-9 ORDER BY product_id, warehouse_id"));
        addRows(lines, QStringLiteral("SELECT id, quantity FROM products ORDER BY id"));
        for (const char* code : {"1000", "1110", "1300", "1350", "1400", "2000", "4400", "5700"})
            lines << QStringLiteral("%1 %2")
                         .arg(QString::fromLatin1(code))
                         .arg(accountBalance(QString::fromLatin1(code)), 0, 'f', 6);
        return lines.join(QLatin1Char('\n')).toStdString();
    }
    // With the products' prices and the purchase lines' received quantities: what an undo of a
    // receipt or a return puts back.
    std::string books()
    {
        QStringList lines;
        addRows(lines, QStringLiteral("SELECT id, purchase_price, selling_price FROM products ORDER BY id"));
        // The ids are part of the text, so two results can be compared within one test database
        // but not between runs that generate new ids.
        addRows(lines, QStringLiteral("SELECT id, received_qty FROM purchase_invoice_items ORDER BY rowid"));
        return moneyAndStock() + "\n" + lines.join(QLatin1Char('\n')).toStdString();
    }
    void addRows(QStringList& lines, const QString& sql)
    {
        // Text is kept as it is, and other values are read as real numbers and printed with six
        // decimals. An integer 5 and a real 5.0 therefore look alike, and rounding noise below the
        // sixth decimal disappears.
        for (const auto& row : db().customSelect(sql).rows) {
            QStringList cells;
            for (const SqlValue& value : row)
                cells << (value.type() == SqlValue::Type::Text ? value.toText() : QString::number(value.toReal(), 'f', 6));
            lines << cells.join(QLatin1Char(' '));
        }
    }

    // The journal with "{n}" in the expected descriptions standing for a document number.
    static std::vector<GoldenEntry> withNumber(std::vector<GoldenEntry> entries, const QString& number)
    {
        // The entries were taken by value, so a table of expected journals can be used again with
        // another number.
        for (GoldenEntry& entry : entries)
            entry.description.replace(QStringLiteral("{n}"), number);
        return entries;
    }
};
