/*
 * Sets up a small trading business for sale tests and supplies the requests and snapshots they
 * work with. SetUp creates currencies, warehouses, accounts and parties; line, service and sale
 * then build a request for record to post, while returns and editUnchanged undo or repeat a
 * posting. bookState and allRowCounts capture the database, so a test can compare it before and
 * after a round trip. Products are not part of the setup: a test adds them itself, for example
 * through stockTwoProducts or addTeaFromForm.
 */
#pragma once

#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/product_writes.h"
#include "domain/stock/stock_fixture.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

// A business ready to sell: base AFN and USD at 70, two warehouses, a till and a bank with
// their own chart accounts, a customer and a vendor.
class SaleTest : public StockTest {
protected:
    // Row ids filled in by SetUp: two currencies, then four accounts.
    QString afn, usd, till, bank, customer, vendor;
    QString tillChart, bankChart;

    // Chart accounts are created before the parties, because the till and the bank are handed the
    // id of their chart account on creation.
    void SetUp() override
    {
        StockTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        addWarehouse(QStringLiteral("w1"), true);
        addWarehouse(QStringLiteral("w2"));
        tillChart = addChart(QStringLiteral("1000-1"), QStringLiteral("Till"));
        bankChart = addChart(QStringLiteral("1100-1"), QStringLiteral("Azizi Bank"));
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 0.0, tillChart);
        // The till is marked as a system account by a separate update on its id; the bank gets no
        // such update.
        AccountsCompanion system;
        system.isSystem = true;
        db().accounts().update(system, QStringLiteral("\"id\" = ?"), {till});
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Azizi"), 0.0, bankChart);
        customer = addParty(QStringLiteral("customer"), QStringLiteral("Ali"));
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Karim"));
    }

    // p1 bought at 40 and sold at 100, p2 bought at 30 and sold at 50, ten of each in Main.
    void stockTwoProducts()
    {
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        addProduct(QStringLiteral("p2"), 30.0, 50.0);
        // The products must exist before goods are received for them. The stock is then worth 10 ×
        // 40 + 10 × 30 = 700 at cost.
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 10, 30, 1);
    }

    // Adds an asset account and returns its id, which follows from the code: 1000-1 becomes
    // coa-1000-1.
    QString addChart(const QString& code, const QString& name)
    {
        const QString id = QStringLiteral("coa-") + code;
        auto row = CoaAccountsCompanion::insert(id, tenant, code, name, QStringLiteral("asset"));
        db().coaAccounts().insert(row);
        return id;
    }

    static SaleLineInput line(const QString& product, double qty, double price, double discount = 0.0, double tax = 0.0,
                              std::optional<QString> warehouse = QStringLiteral("w1"), double factor = 1.0)
    {
        // sale() calls the same helper with the same inputs, which keeps the line's totals and the
        // invoice header in agreement.
        const InvoiceLineAmounts amounts = invoiceLineAmounts(qty, price, discount, tax);
        SaleLineInput input;
        input.productId = product;
        input.nameEn = QStringLiteral("Product ") + product;
        input.qty = qty;
        // Quantity in base units: 2 boxes with a factor of 12 give 24, while the price and the
        // line amounts stay tied to the 2 boxes.
        input.baseQty = qty * factor;
        input.unitPrice = price;
        input.unitFactor = factor;
        input.discountRate = discount;
        input.taxPercent = tax;
        input.taxAmount = amounts.taxAmount;
        input.lineTotal = amounts.total;
        input.warehouseId = warehouse;
        return input;
    }

    // A sale whose totals follow from its lines, as the sale editor computes them.
    static SalesInvoiceRequest sale(std::vector<SaleLineInput> lines, double paid, const QString& method = QStringLiteral("cash"),
                                    std::optional<QString> customerId = std::nullopt, double discount = 0.0,
                                    std::vector<AdditionalServiceEntry> services = {})
    {
        SalesInvoiceRequest request;
        double net = 0.0;
        double tax = 0.0;
        // Amounts are worked out again from quantity, price and rates, not read from the line's
        // taxAmount and lineTotal. A test that alters a line after line() built it must update
        // those two fields itself, or line and header will disagree.
        for (const SaleLineInput& l : lines) {
            const InvoiceLineAmounts amounts = invoiceLineAmounts(l.qty, l.unitPrice, l.discountRate, l.taxPercent);
            net += amounts.net;
            tax += amounts.taxAmount;
        }
        request.lines = std::move(lines);
        // Must run before services is moved away below. The total uses salePrice, which service()
        // leaves at 0: an entry of quantity 2 typed at 15 adds nothing until
        // convertAdditionalService has filled that price, and 30 after a conversion at rates 1 and
        // 1.
        request.subtotal = net + additionalServicesSaleTotal(services);
        request.additionalServices = std::move(services);
        request.discountAmount = discount;
        request.taxAmount = tax;
        request.total = invoiceTotal(request.subtotal, discount, tax);
        request.amountPaid = paid;
        request.paymentMethod = method;
        request.customerId = std::move(customerId);
        request.warehouseId = QStringLiteral("w1");
        // Later than the 20 February of addTeaFromForm, so that opening stock is dated before the
        // sale.
        request.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        return request;
    }

    // Builds an entry as typed, with prices in its own currency and the converted cost and
    // salePrice left at 0. Without a currency, its cost is posted in the base currency at rate 1.
    AdditionalServiceEntry service(const QString& vendorId, const QString& description, double qty, double entryCost,
                                   double entrySalePrice, std::optional<QString> currency = std::nullopt)
    {
        AdditionalServiceEntry entry{vendorId, description, qty, std::nullopt, currency, entryCost, entrySalePrice, 0.0, 0.0};
        return entry;
    }

    SaleResult record(const SalesInvoiceRequest& request) { return createSalesInvoice(db(), tenant, request); }
    SaleReturnService returns() { return SaleReturnService(db(), tenant, std::nullopt, clock); }
    // The id must belong to a stored invoice, since the lookup result is dereferenced at once.
    SalesInvoice invoice(const QString& id) { return *db().salesInvoices().findByKey(id); }

    // What the sale editor does on save: reverse, rewrite the items and the header, post again.
    void editUnchanged(const QString& invoiceId, const SalesInvoiceRequest& request)
    {
        // One transaction spans the steps, so that a failure midway does not leave the invoice
        // reversed but not posted again. The request must match the one first recorded, because
        // the header keeps its old totals and gains just isEdited.
        db().transaction([&] {
            // Comes first, as posting the lines again on top of the old posting would count the
            // sale twice.
            returns().reverseForEdit(invoiceId);
            db().salesInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {invoiceId});
            SalesInvoicesCompanion change;
            change.isEdited = true;
            db().salesInvoices().update(change, QStringLiteral("\"id\" = ?"), {invoiceId});
            // Loads the header again, so the posting works with the row as updated above.
            postSalesInvoiceLines(db(), tenant, invoice(invoiceId), request.lines, request.additionalServices, true);
        });
    }

    // Green tea at 40, sold at 100, saved from the product form with 20 typed on hand in Main
    // on 20 February, as a new user enters a product and its opening stock.
    void addTeaFromForm(const QString& id)
    {
        ProductSaveRequest form;
        form.newId = id;
        form.tenantId = tenant;
        form.now = QDateTime(QDate(2026, 2, 20), QTime(9, 0));
        form.nameEn = QStringLiteral("Green tea");
        form.purchasePrice = 40;
        form.sellingPrice = 100;
        form.productType = QStringLiteral("finished_goods");
        // At a purchase price of 40, these 20 pieces make an opening stock worth 800.
        addQuantity(form.target, QStringLiteral("w1"), 20);
        saveProductForm(db(), form);
    }

    QString addImei(const QString& product, const QString& number)
    {
        // Registers the number, then fetches the new row's id by that number. The lookup does not
        // filter on product, so a test should use a number once.
        ImeiService(db(), tenant, clock).addImeis({number}, product);
        return db().productImeis().selectOne(Query{.where = QStringLiteral("\"imei\" = ?"), .args = {number}})->id;
    }

    // Rows of every table of the business, outbox and audit included.
    std::map<QString, qint64> allRowCounts()
    {
        std::map<QString, qint64> counts;
        // Walks the table registry, so a newly registered table is counted without a change here.
        // The counts reveal added or removed rows, not changed values.
        for (const TableInfo* table : AppDatabase::registry())
            counts[table->sqlName]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"") + table->sqlName + QStringLiteral("\""))
                      .scalar()
                      .toInt();
        return counts;
    }

    // The state a round trip must give back: balances of parties (base and per currency), of
    // chart codes, the lots that hold stock, stock rows, product totals and the IMEI register.
    std::vector<std::string> bookState(bool lotCosts = true)
    {
        // Each row becomes one line of text that starts with a tag such as account or lot, so a
        // failed comparison shows which area differs. The queries sort their rows because vectors
        // are compared position by position.
        std::vector<std::string> state;
        const auto add = [&](const QString& sql) {
            for (const auto& row : db().customSelect(sql).rows) {
                std::string text;
                for (const SqlValue& value : row) {
                    // Rounding to six decimals hides floating-point residue from posting and
                    // reversing. Adding 0.0 turns a negative zero into a plain one: -0.0000001
                    // rounds to -0 and would otherwise print as -0.000000.
                    if (value.type() == SqlValue::Type::Real)
                        text += QString::number(std::round(value.toReal() * 1e6) / 1e6 + 0.0, 'f', 6).toStdString();
                    else
                        text += value.toText().toStdString();
                    text += " ";
                }
                state.push_back(text);
            }
        };
        add(QStringLiteral("SELECT 'account', id, balance FROM accounts ORDER BY id"));
        // A reversal leaves the running balance row in place at 0, so near-zero rows are skipped
        // to make it equal to no row.
        add(QStringLiteral("SELECT 'running', entity_type, entity_id, currency_id, balance FROM currency_running_balances "
                           "WHERE ABS(balance) > 1e-7 ORDER BY id"));
        // Nets debit against credit per account code, so a code whose lines cancel out looks the
        // same as one without lines.
        add(QStringLiteral("SELECT 'code', a.account_code, TOTAL(l.debit - l.credit) FROM journal_lines l JOIN coa_accounts "
                           "a ON a.id = l.coa_account_id GROUP BY a.account_code HAVING ABS(TOTAL(l.debit - l.credit)) > "
                           "1e-7 ORDER BY a.account_code"));
        // Used-up lots are left out. With lotCosts false, a lot's own unit cost may differ between
        // snapshots, but the product's total value in the next query must still match.
        add(lotCosts ? QStringLiteral("SELECT 'lot', id, qty_remaining, unit_cost FROM inventory_lots WHERE qty_remaining > "
                                      "1e-9 ORDER BY id")
                     : QStringLiteral("SELECT 'lot', id, qty_remaining FROM inventory_lots WHERE qty_remaining > 1e-9 "
                                      "ORDER BY id"));
        add(QStringLiteral("SELECT 'value', product_id, TOTAL(qty_remaining * unit_cost) FROM inventory_lots GROUP BY "
                           "product_id ORDER BY product_id"));
        // No threshold here: a stock row left at 0 differs from no row.
        add(QStringLiteral("SELECT 'stock', product_id, warehouse_id, quantity FROM product_warehouse_stock ORDER BY "
                           "product_id, warehouse_id"));
        add(QStringLiteral("SELECT 'product', id, quantity FROM products ORDER BY id"));
        add(QStringLiteral("SELECT 'imei', id, status, reference_type, reference_id, reference_no FROM product_imeis "
                           "ORDER BY id"));
        // Compares just the number of service lines, not their content.
        add(QStringLiteral("SELECT 'services', COUNT(*) FROM sale_additional_services"));
        return state;
    }
};
