#include "features/pos/till_sale_state.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/payment_service.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <cmath>

TillSale TillSale::of(const CartTab& cart)
{
    TillSale sale;
    sale.cartId = cart.id;
    sale.lines = cart.lines;
    sale.customerId = cart.walkIn ? std::nullopt : cart.customerId;
    sale.paymentMethod = cart.paymentMethod;
    sale.bankAccountId = cart.bankAccountId;
    sale.cashAccountId = cart.cashAccountId;
    sale.subtotal = cart.subtotal();
    sale.discountAmount = cart.discountAmount();
    sale.discountIsPercent = cart.discountIsPercent;
    sale.total = cart.total();
    sale.currency = cart.currency;
    if (cart.paymentMethod == u"credit") {
        sale.tendered = 0.0;
    } else {
        bool ok = false;
        const double typed = cart.receivedText.trimmed().toDouble(&ok);
        sale.tendered = ok && std::isfinite(typed) ? typed : sale.total;
    }
    // The invoice editor's rule: less than a cent short settles the whole total.
    sale.paid = tenderFigures(sale.total, sale.tendered).settled;
    return sale;
}

QString TillSale::paymentStatus() const
{
    return tenderFigures(total, paid).status;
}

SalesInvoiceRequest tillSaleRequest(const TillSale& sale, const QDateTime& date, const std::optional<QString>& userId)
{
    SalesInvoiceRequest request;
    for (const CartLine& line : sale.lines) {
        SaleLineInput input;
        input.productId = line.product.id;
        input.nameEn = line.product.nameEn;
        input.nameAr = line.product.nameAr;
        input.qty = line.qty;
        input.unitFactor = line.unitFactor();
        input.baseQty = line.baseQty();
        input.unitPrice = line.unitPrice;
        input.unitId = line.unit.unitId;
        input.discountRate = line.discount;
        input.lineTotal = line.qty * line.unitPrice;
        input.cost = line.product.purchasePrice;
        for (const ProductImei& imei : line.imeis) {
            input.imeiIds << imei.id;
            input.imeiNumbers << imei.imei;
        }
        request.lines.push_back(std::move(input));
    }
    request.customerId = sale.customerId;
    request.invoiceDate = date;
    request.subtotal = sale.subtotal;
    request.discountAmount = sale.discountAmount;
    request.total = sale.total;
    request.discountIsPercentage = sale.discountIsPercent;
    request.amountPaid = sale.paid;
    request.paymentMethod = sale.paymentMethod;
    request.bankAccountId = sale.bankAccountId;
    request.soldByUserId = userId;
    return request;
}

void recordTillSale(AppDatabase& db, const QString& tenantId, const TillSale& sale, const QString& invoiceId,
                    const QString& invoiceNumber, const QDateTime& date, const std::optional<QString>& userId,
                    const Currency& currency)
{
    db.transaction([&] {
        auto row = SalesInvoicesCompanion::insert(invoiceId, tenantId, invoiceNumber);
        row.customerId = sale.customerId;
        row.subtotal = sale.subtotal;
        row.discountAmount = sale.discountAmount;
        row.discountType = sale.discountIsPercent ? QStringLiteral("percent") : QStringLiteral("flat");
        row.total = sale.total;
        row.amountPaid = sale.paid;
        row.paymentMethod = sale.paymentMethod;
        row.bankAccountId = sale.bankAccountId;
        row.cashAccountId = sale.cashAccountId;
        row.paymentStatus = sale.paymentStatus();
        row.currencyId = std::optional<QString>(currency.id);
        row.exchangeRateAtInvoice = std::optional<double>(currency.exchangeRate);
        row.invoiceDate = date;
        row.soldByUserId = userId;
        db.salesInvoices().insert(row);

        InventoryService stock(db, tenantId);
        ImeiService imeis(db, tenantId);
        std::vector<CostLineRecord> costs;
        OrderedJson items = OrderedJson::array();
        for (const CartLine& line : sale.lines) {
            const double factor = line.unitFactor();
            const double amount = line.qty * line.unitPrice;
            QStringList numbers;
            QStringList ids;
            for (const ProductImei& imei : line.imeis) {
                ids << imei.id;
                numbers << imei.imei;
            }
            auto item = SalesInvoiceItemsCompanion::insert(AppDatabase::newId(), invoiceId, line.product.id, line.product.nameEn,
                                                           line.qty, line.unitPrice, amount);
            item.nameAr = line.product.nameAr;
            item.unitId = line.unit.unitId;
            item.unitFactor = factor;
            item.discountRate = 0.0;
            item.imeiNumbers = numbers.isEmpty() ? std::nullopt : std::optional<QString>(numbers.join(QStringLiteral(", ")));
            db.salesInvoiceItems().insert(item);

            if (!ids.isEmpty())
                imeis.markSold(ids, invoiceId, invoiceNumber);
            const double baseQty = line.qty * factor;
            const ConsumeResult consumed = stock.consumeStock(
                line.product.id, line.product.nameEn, baseQty, QStringLiteral("sales_invoice"), std::nullopt,
                ConsumeOptions{.referenceId = invoiceId, .fallbackUnitCost = line.product.purchasePrice, .movementDate = date});
            if (baseQty > 0)
                costs.push_back({line.product.id, baseQty, consumed.totalCost / baseQty});

            OrderedJson payload = OrderedJson::object();
            payload.set(QStringLiteral("product_id"), line.product.id);
            payload.set(QStringLiteral("name_en"), line.product.nameEn);
            payload.set(QStringLiteral("name_ar"), line.product.nameAr);
            payload.set(QStringLiteral("quantity"), line.qty);
            payload.set(QStringLiteral("unit_price"), line.unitPrice);
            payload.set(QStringLiteral("unit_id"), line.unit.unitId);
            payload.set(QStringLiteral("unit_factor"), factor);
            payload.set(QStringLiteral("discount_rate"), line.discount);
            payload.set(QStringLiteral("total"), amount);
            items.append(std::move(payload));
        }

        PaymentService payments(db, tenantId);
        payments.recordCogs(date, invoiceId, costs);
        PaymentRequest payment;
        payment.bankAccountId = sale.bankAccountId;
        payment.description = QStringLiteral("Sale");
        payment.date = date;
        payment.invoiceId = invoiceId;
        payment.amount = sale.paid;
        payment.total = sale.total;
        payment.invoiceNumber = invoiceNumber;
        payment.isSale = true;
        payment.method = sale.paymentMethod;
        payment.cashAccountId = sale.cashAccountId;
        payment.customerId = sale.customerId;
        payments.processPayment(payment);

        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), invoiceId);
        payload.set(QStringLiteral("customer_id"), sale.customerId);
        payload.set(QStringLiteral("invoice_number"), invoiceNumber);
        payload.set(QStringLiteral("subtotal"), sale.subtotal);
        payload.set(QStringLiteral("discount_amount"), sale.discountAmount);
        payload.set(QStringLiteral("discount_type"), sale.discountIsPercent ? QStringLiteral("percent") : QStringLiteral("flat"));
        payload.set(QStringLiteral("total"), sale.total);
        payload.set(QStringLiteral("amount_paid"), sale.paid);
        payload.set(QStringLiteral("payment_method"), sale.paymentMethod);
        payload.set(QStringLiteral("bank_account_id"), sale.bankAccountId);
        payload.set(QStringLiteral("cash_account_id"), sale.cashAccountId);
        payload.set(QStringLiteral("payment_status"), sale.paymentStatus());
        payload.set(QStringLiteral("currency_id"), currency.id);
        payload.set(QStringLiteral("exchange_rate_at_invoice"), currency.exchangeRate);
        payload.set(QStringLiteral("invoice_date"), payloadDateText(date));
        payload.set(QStringLiteral("sold_by_user_id"), userId);
        payload.set(QStringLiteral("items"), std::move(items));
        queueSyncRecord(db, QStringLiteral("create"), payload, invoiceId, QStringLiteral("sales_invoices"), tenantId);
    });
}
