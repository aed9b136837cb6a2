/*
 * Records, edits and deletes purchase invoices together with what they do to stock, prices, money
 * accounts, the payable, the journal and the sync queue. A new invoice is validated, its header
 * inserted, its effects posted and the whole document queued for sync. An edit reverses the stored
 * invoice and then posts the new one through the same posting function; a delete reverses it and
 * removes the rows. The reversal reads the stored item rows, so it has to run before they are
 * deleted. Each operation wraps its writes in one transaction, so that they stand or fall
 * together.
 */
#include "domain/trade/purchase_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/purchase_reversal_exception.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Written on the lots as their reference type. The SQL in ownLots spells the same text out, so the
// two must change together or a purchase no longer finds its lots.
const QString purchaseReference = QStringLiteral("purchase_invoice");

// A refusal under the catalogue key.
void require(bool condition, const char* key)
{
    if (!condition)
        throw DomainInputError(QString::fromLatin1(key));
}

// Relative tolerance with a floor: up to a size of 1 the quantities may differ by 1e-9, at
// 1,000,000 by 0.001, which leaves room for the rounding of a large product of quantity and unit
// factor.
bool sameQuantity(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

double lineNet(const PurchaseLineInput& line)
{
    return invoiceLineAmounts(line.qty, line.unitCost, line.discountPercent, line.taxPercent).net;
}

} // namespace

// Throws on the first rule broken and writes nothing. Lines are checked before the totals because
// the totals are compared with sums built up from the lines.
void validatePurchaseInvoiceInput(const PurchaseInvoiceInput& input)
{
    require(!input.lines.empty(), "purchaseNeedsLine");
    double nets = 0.0;
    double taxes = 0.0;
    for (const PurchaseLineInput& line : input.lines) {
        // Finiteness comes first because infinity would pass comparisons such as qty > 0 further
        // down.
        for (double value : {line.qty, line.baseQty, line.unitCost, line.unitFactor, line.discountPercent, line.taxPercent,
                             line.taxAmount, line.lineTotal})
            require(std::isfinite(value), "purchaseLineAmountsNotNumbers");
        require(!line.productId.isEmpty(), "purchaseLineNeedsProduct");
        require(!line.warehouseId.isEmpty(), "purchaseLineNeedsWarehouse");
        require(line.qty > 0.0, "purchaseQuantityNotPositive");
        require(line.unitFactor > 0.0, "unitFactorNotPositive");
        // Stock is received in base units while the invoice counts in its own unit, so both must
        // tell the same story: 3 cartons of 12 have to arrive with a baseQty of 36.
        require(sameQuantity(line.baseQty, line.qty * line.unitFactor), "baseQuantityMismatch");
        require(line.unitCost >= 0.0, "unitCostNegative");
        require(line.discountPercent >= 0.0 && line.discountPercent <= 100.0, "lineDiscountOutOfRange");
        require(line.taxPercent >= 0.0, "taxRateNegative");
        // The line is computed again from quantity, cost and percentages, and the tax and total
        // sent with it are accepted when they agree to the cent.
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitCost, line.discountPercent, line.taxPercent);
        require(withinCent(line.taxAmount, amounts.taxAmount), "lineTaxMismatch");
        require(withinCent(line.lineTotal, amounts.total), "lineTotalMismatch");
        // The sums take the recomputed amounts, not the sent ones, so small deviations allowed per
        // line do not pile up in the header check.
        nets += amounts.net;
        taxes += amounts.taxAmount;
    }
    for (double value : {input.subtotal, input.discountAmount, input.taxAmount, input.total, input.amountPaid})
        require(std::isfinite(value), "purchaseTotalsNotNumbers");
    require(withinCent(input.subtotal, nets), "purchaseSubtotalMismatch");
    // The half cent of slack lets a discount that equals the subtotal through when the two were
    // rounded differently; the paid amount gets the same slack against the total.
    require(input.discountAmount >= 0.0 && input.discountAmount <= input.subtotal + 0.005, "invoiceDiscountOutOfRange");
    require(withinCent(input.taxAmount, taxes), "purchaseTaxMismatch");
    require(withinCent(input.total, invoiceTotal(input.subtotal, input.discountAmount, input.taxAmount)),
            "purchaseTotalMismatch");
    require(input.amountPaid >= 0.0 && input.amountPaid <= input.total + 0.005, "amountPaidOutOfRange");

    const QString& method = input.paymentMethod;
    require(method == InvoicePaymentMethod::cash || method == InvoicePaymentMethod::bank
                || method == InvoicePaymentMethod::credit,
            "paymentMethodInvalid");
    // The account and credit rules below depend on money having moved: a bank purchase with
    // nothing paid yet needs no bank account, and a credit purchase must have a paid amount of 0.
    const bool paid = input.amountPaid > 0.0;
    require(!(paid && method == InvoicePaymentMethod::bank && (!input.bankAccountId || input.bankAccountId->isEmpty())),
            "selectPayingBankAccount");
    require(!(paid && method == InvoicePaymentMethod::credit), "creditPurchasePaysNothing");
    // The unpaid part is owed to someone, or the goods would be in stock with no payable for them.
    require(!(input.total - input.amountPaid > 0.005 && (!input.vendorId || input.vendorId->isEmpty())), "selectVendorForUnpaid");
}

OrderedJson purchaseItemsPayload(const std::vector<PurchaseInvoiceItem>& items)
{
    OrderedJson list = OrderedJson::array();
    for (const PurchaseInvoiceItem& item : items)
        list.append(syncPayload(item));
    return list;
}

// Shared by create and edit, so both store the same columns. The transit status is left out on
// purpose of the shared set: create sets it on its own header, and an edit thereby leaves the
// stored one as it is.
void writePurchaseHeader(PurchaseInvoicesCompanion& header, const PurchaseInvoice& invoice)
{
    header.warehouseId = invoice.warehouseId;
    header.supplierId = invoice.supplierId;
    header.subtotal = invoice.subtotal;
    header.discountAmount = invoice.discountAmount;
    header.discountType = invoice.discountType;
    header.taxAmount = invoice.taxAmount;
    header.total = invoice.total;
    header.amountPaid = invoice.amountPaid;
    header.paymentMethod = invoice.paymentMethod;
    header.bankAccountId = invoice.bankAccountId;
    // An empty optional is a value and clears the column; leaving the field unassigned would keep
    // whatever the row held before an edit.
    header.cashAccountId = std::optional<QString>();
    header.paymentStatus = invoice.paymentStatus;
    header.notes = invoice.notes;
    header.currencyId = invoice.currencyId;
    header.exchangeRateAtInvoice = invoice.exchangeRateAtInvoice;
    header.invoiceDate = invoice.invoiceDate;
    header.updatedAt = invoice.updatedAt;
    header.isEdited = invoice.isEdited;
    if (invoice.isEdited)
        header.editedByUserId = invoice.editedByUserId;
}

OrderedJson purchaseInvoicePayload(const PurchaseInvoice& invoice, const std::vector<PurchaseInvoiceItem>& items, bool edited)
{
    // A purchase is paid from no till; an edit says who edited it, a new invoice its transit state.
    PurchaseInvoicesCompanion sent = valuesOf(invoice);
    // An empty optional is sent as null, whereas the {} assignments below take a field out of the
    // payload altogether.
    sent.cashAccountId = std::optional<QString>();
    if (edited) {
        sent.isEdited = true;
        sent.transitStatus = {};
    } else {
        sent.isEdited = {};
        sent.editedByUserId = {};
    }
    return syncPayload(sent, items);
}

namespace {

// The product takes the lot's cost as its purchase price, keeping its margin, and the line's
// expiry when one was typed.
void repriceFromPurchase(AppDatabase& db, const QString& tenantId, const PurchaseLineInput& line, double unitCost,
                         const QDateTime& now)
{
    // Read again for each line, so when one product stands on several lines each repricing starts
    // from the prices the previous one stored, and the last line decides the purchase price.
    const std::optional<Product> product = db.products().findByKey(line.productId);
    if (!product)
        return;
    ProductsCompanion change;
    change.purchasePrice = unitCost;
    // Needs the product's old selling and purchase price together, since the margin to keep lies
    // between them; unitCost is per base unit in base currency.
    change.sellingPrice = sellingPriceKeepingMargin(unitCost, product->sellingPrice, product->purchasePrice);
    if (line.expiryDate) {
        change.expiryDate = std::optional<QDateTime>(*line.expiryDate);
        // A product that gets an expiry date but has no alert period is given one month; a period
        // already set is kept.
        if (!product->expiryAlertMonths)
            change.expiryAlertMonths = std::optional<qint64>(1);
    }
    change.updatedAt = now;
    db.products().update(change, QStringLiteral("\"id\" = ?"), {line.productId});
    queueProductSync(db, tenantId, line.productId, QStringLiteral("update"));
}

} // namespace

// Writes the item rows, lots, product prices and payment of an invoice whose header the caller has
// already stored, and returns the items as written so that the caller can build the sync payload
// without reading them back.
std::vector<PurchaseInvoiceItem> postPurchaseInvoiceEffects(AppDatabase& db, const QString& tenantId,
                                                            const PurchaseInvoice& invoice,
                                                            const std::vector<PurchaseLineInput>& lines, const TradeClock& clock)
{
    // Decides the whole path: received goods get lots and are booked to Inventory, others just get
    // item rows with a received quantity of 0 and are booked to Goods in Transit.
    const bool receiveNow = invoice.transitStatus == TransitStatus::received;
    const double rate = purchaseInvoiceRate(db, tenantId, invoice);
    std::vector<double> nets;
    nets.reserve(lines.size());
    for (const PurchaseLineInput& line : lines)
        nets.push_back(lineNet(line));
    // One value per line in the order of lines, because the loop below picks them by index. The
    // total and tax go in too, so that a discount given on the whole invoice reaches the cost of
    // each line.
    const std::vector<double> goodsValues = purchaseLineGoodsValues(nets, invoice.total, invoice.taxAmount);

    return db.transaction([&] {
        InventoryService stock(db, tenantId, clock);
        std::vector<PurchaseInvoiceItem> written;
        for (size_t i = 0; i < lines.size(); ++i) {
            const PurchaseLineInput& line = lines[i];
            auto item = PurchaseInvoiceItemsCompanion::insert(AppDatabase::newId(), invoice.id, line.productId, line.nameEn,
                                                              line.qty, line.unitCost, line.lineTotal);
            item.nameAr = line.nameAr;
            item.warehouseId = std::optional<QString>(line.warehouseId);
            item.unitId = line.unitId;
            item.unitFactor = line.unitFactor;
            item.discountRate = line.discountPercent;
            item.taxPercent = line.taxPercent;
            item.taxAmount = line.taxAmount;
            // Counted in the line's unit, not in base units; the reversal multiplies it by the
            // unit factor to get back to stock quantities.
            item.receivedQty = receiveNow ? line.qty : 0.0;
            db.purchaseInvoiceItems().insert(item);
            // Mirrors the row just inserted, field by field and by position. A column added to the
            // insert has to be added here too, or the synced item differs from the stored one.
            written.push_back(PurchaseInvoiceItem{item.id.value(), invoice.id, line.productId, line.nameEn, line.nameAr,
                                                  line.warehouseId, line.qty, line.unitCost, line.unitId, line.unitFactor,
                                                  line.discountPercent, line.taxPercent, line.taxAmount, line.lineTotal,
                                                  receiveNow ? line.qty : 0.0});
            if (!receiveNow)
                continue;
            // The lot carries what the goods cost after every discount, so Inventory equals the lots.
            const double unitCost = netUnitCostBase(goodsValues[i], rate, line.baseQty);
            // The reference type and invoice id tie the lot to this purchase, and ownLots finds it
            // again by them. The receipt date is the invoice date, so a purchase entered late
            // still sorts by when it was made.
            stock.receiveStock(line.productId, purchaseReference, line.warehouseId, line.baseQty, unitCost,
                               ReceiveOptions{.batchNumber = line.batchNumber,
                                              .expiryDate = line.expiryDate,
                                              .receivedAt = invoice.invoiceDate,
                                              .referenceId = invoice.id});
            repriceFromPurchase(db, tenantId, line, unitCost, tradeNow(clock));
        }

        PaymentService payments(db, tenantId);
        // Sent once for the whole invoice after its lines, also when amountPaid is 0, because the
        // total, vendor, tax and goods account have to be booked for an unpaid purchase as well.
        payments.processPayment(PaymentRequest{
            .bankAccountId = invoice.bankAccountId,
            .currencyId = invoice.currencyId,
            .description = QStringLiteral("Purchase"),
            .date = invoice.invoiceDate,
            .invoiceId = invoice.id,
            .amount = invoice.amountPaid,
            .total = invoice.total,
            .invoiceNumber = invoice.invoiceNumber,
            .isSale = false,
            .method = invoice.paymentMethod,
            .cashAccountId = invoice.cashAccountId,
            .vendorId = invoice.supplierId,
            .taxAmount = invoice.taxAmount,
            .purchaseAssetCode = receiveNow ? QStringLiteral("1300") : QStringLiteral("1350"),
            .purchaseAssetName = receiveNow ? QStringLiteral("Inventory") : QStringLiteral("Goods in Transit"),
            // The rate the lots were valued at: an edit that keeps its stored rate posts at it too.
            .rate = rate,
        });
        return written;
    });
}

// Validation, the period check and the currency lookup come before the transaction, so a refusal
// there leaves nothing behind.
PurchaseResult createPurchaseInvoice(AppDatabase& db, const QString& tenantId, const PurchaseInvoiceInput& input,
                                     const TradeClock& clock)
{
    validatePurchaseInvoiceInput(input);
    assertPeriodOpen(db, tenantId, input.invoiceDate);
    const Currency currency = resolveCurrency(db, tenantId, input.currencyId);
    const QDateTime now = tradeNow(clock);

    PurchaseInvoice invoice;
    invoice.id = AppDatabase::newId();
    invoice.tenantId = tenantId;
    invoice.warehouseId = input.warehouseId;
    invoice.supplierId = input.vendorId;
    invoice.invoiceNumber = deviceDocumentNumber(db, QStringLiteral("PUR-"), now);
    invoice.subtotal = input.subtotal;
    invoice.discountAmount = input.discountAmount;
    invoice.discountType = input.discountIsPercent ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.taxAmount = input.taxAmount;
    invoice.total = input.total;
    // Paid to the cent is paid in full: no payable of dust stays behind a "paid" invoice.
    invoice.amountPaid = roundMoney(input.amountPaid) >= roundMoney(input.total) ? input.total : input.amountPaid;
    invoice.paymentMethod = input.paymentMethod;
    invoice.bankAccountId = input.bankAccountId;
    // Status is judged on the same rounded amounts as the line that sets amountPaid. With a total
    // of 100.004 and 100.00 paid, both round to 100.00, so the stored payment becomes 100.004 and
    // the status is computed from equal figures.
    invoice.paymentStatus = paymentStatusFor(roundMoney(input.amountPaid), roundMoney(input.total));
    invoice.notes = input.notes;
    invoice.currencyId = currency.id;
    // Freezes the current rate on the invoice, so a later edit in the same currency can go on
    // using it.
    invoice.exchangeRateAtInvoice = currency.exchangeRate;
    invoice.invoiceDate = input.invoiceDate;
    invoice.updatedAt = now;
    // Here "none" stands for goods not yet received; the reversal reads it as goods in transit.
    invoice.transitStatus = input.receiveNow ? QString(TransitStatus::received) : QString(TransitStatus::none);

    db.transaction([&] {
        auto header = PurchaseInvoicesCompanion::insert(invoice.id, tenantId, invoice.invoiceNumber);
        writePurchaseHeader(header, invoice);
        header.transitStatus = invoice.transitStatus;
        // The header goes in before the effects, which store rows carrying its id, and the sync
        // record comes last because its payload needs the items they return.
        db.purchaseInvoices().insert(header);

        const std::vector<PurchaseInvoiceItem> items = postPurchaseInvoiceEffects(db, tenantId, invoice, input.lines, clock);

        const OrderedJson payload = purchaseInvoicePayload(invoice, items, false);
        queueSyncRecord(db, QStringLiteral("create"), payload, invoice.id, QStringLiteral("purchase_invoices"), tenantId);
    });
    return PurchaseResult{invoice.id, invoice.invoiceNumber};
}

PurchaseInvoice updatePurchaseInvoice(AppDatabase& db, const QString& tenantId, const PurchaseInvoice& stored,
                                      const PurchaseInvoiceInput& input, const QString& editedByUserId, const TradeClock& clock)
{
    // The same checks as a new purchase, before the old one is undone.
    validatePurchaseInvoiceInput(input);
    // Takes both dates, since an edit undoes the purchase as stored and posts it again under the
    // date just entered.
    assertPeriodOpenForMove(db, tenantId, stored.invoiceDate, input.invoiceDate);
    const Currency currency = resolveCurrency(db, tenantId, input.currencyId);
    const QDateTime now = tradeNow(clock);
    const double paidNow = input.amountPaid;
    const double sum = input.total;

    // Starting from a copy keeps the id, number, tenant and transit status. The edit does not read
    // receiveNow, so goods in transit stay in transit.
    PurchaseInvoice invoice = stored;
    invoice.warehouseId = input.warehouseId;
    invoice.supplierId = input.vendorId;
    invoice.subtotal = input.subtotal;
    invoice.discountAmount = input.discountAmount;
    invoice.discountType = input.discountIsPercent ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.taxAmount = input.taxAmount;
    invoice.total = sum;
    // Paid to the cent is paid in full, as on a new purchase.
    invoice.amountPaid = roundMoney(paidNow) >= roundMoney(sum) ? sum : paidNow;
    invoice.paymentMethod = input.paymentMethod;
    invoice.bankAccountId = input.bankAccountId;
    // Cleared in the new version alone. The reversal below is given stored, which still names the
    // account the old payment was made from.
    invoice.cashAccountId.reset();
    invoice.paymentStatus = paymentStatusFor(roundMoney(paidNow), roundMoney(sum));
    invoice.notes = input.notes;
    invoice.currencyId = currency.id;
    // The purchase keeps the rate it was bought at unless its currency changes.
    const Currency storedCurrency = resolveCurrency(db, tenantId, stored.currencyId);
    // Compares resolved currencies rather than the raw ids, so a stored invoice without a currency
    // id still counts as unchanged when it resolves to the one now chosen.
    const bool sameCurrency = storedCurrency.id == currency.id;
    // An invoice bought at 1.25 stays at 1.25 when just its notes change, even if the currency now
    // stands at 1.30. After a change of currency, or when no rate was stored, the current rate is
    // taken.
    invoice.exchangeRateAtInvoice = sameCurrency && stored.exchangeRateAtInvoice ? stored.exchangeRateAtInvoice
                                                                                 : std::optional<double>(currency.exchangeRate);
    invoice.invoiceDate = input.invoiceDate;
    invoice.updatedAt = now;
    invoice.isEdited = true;
    invoice.editedByUserId = std::optional<QString>(editedByUserId);

    db.transaction([&] {
        // Undoes the old version with its own amounts, accounts and rate. It must come before the
        // item rows are deleted, as it reads them to learn what was received, and a refusal thrown
        // here ends the edit before any row has changed.
        reversePurchaseEffects(db, stored, QStringLiteral("Edit reversal"), QStringLiteral("purchase_edit"), tenantId, clock);
        db.purchaseInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {stored.id});
        // Holds just the columns writePurchaseHeader sets, so the update leaves the number and
        // transit status of the row alone.
        PurchaseInvoicesCompanion header;
        writePurchaseHeader(header, invoice);
        db.purchaseInvoices().update(header, QStringLiteral("\"id\" = ?"), {stored.id});

        const std::vector<PurchaseInvoiceItem> items = postPurchaseInvoiceEffects(db, tenantId, invoice, input.lines, clock);

        const OrderedJson payload = purchaseInvoicePayload(invoice, items, true);
        queueSyncRecord(db, QStringLiteral("update"), payload, invoice.id, QStringLiteral("purchase_invoices"), tenantId);
    });
    return invoice;
}

void deletePurchaseInvoice(AppDatabase& db, const PurchaseInvoice& invoice, const QString& tenantId, const TradeClock& clock)
{
    db.transaction([&] {
        // Goes first for the same reason as in an edit: once the items are gone, there is no
        // record of which quantities to take out of stock.
        reversePurchaseEffects(db, invoice, QStringLiteral("Delete reversal"), QStringLiteral("purchase_delete"), tenantId,
                               clock);
        db.customStatement(QStringLiteral("DELETE FROM purchase_invoice_items WHERE invoice_id = ?"), {invoice.id},
                           {QStringLiteral("purchase_invoice_items")});
        db.customStatement(QStringLiteral("DELETE FROM purchase_invoices WHERE id = ?"), {invoice.id},
                           {QStringLiteral("purchase_invoices")});
        // A delete sends just the key, because the row's contents no longer exist.
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(invoice.id), invoice.id, QStringLiteral("purchase_invoices"),
                        tenantId);
    });
}

// --- Reversal --------------------------------------------------------------------------------

namespace {

// What one invoice line brought into stock, in base units. The item pointer refers into the vector
// read at the start of the reversal, which has to outlive it and must not grow.
struct ReceivedGoods {
    const PurchaseInvoiceItem* item = nullptr;
    QString warehouseId;
    double baseQty = 0.0;
};

// The purchase's goods still in stock: its own lots, and the lots that the cancel of one of its
// returns brought back (those goods are the purchase's again).
std::vector<InventoryLot> ownLots(AppDatabase& db, const QString& invoiceId, const QString& productId, const QString& warehouseId)
{
    // Oldest receipt first, with creation time and id as tie-breakers, so the order is the same on
    // every run. Lots holding no more than the stock tolerance are treated as empty.
    return db.inventoryLots().select(Query{
        .where = QStringLiteral("((\"reference_type\" = 'purchase_invoice' AND \"reference_id\" = ?) "
                                "OR (\"reference_type\" = 'purchase_return_cancel' AND \"reference_id\" IN (SELECT \"id\" "
                                "FROM \"purchase_returns\" WHERE \"original_invoice_id\" = ? AND \"status\" = 'cancelled'))) "
                                "AND \"product_id\" = ? AND \"warehouse_id\" = ? AND \"qty_remaining\" > ?"),
        .args = {invoiceId, invoiceId, productId, warehouseId, stockQuantityTolerance},
        .orderBy = QStringLiteral("\"received_at\", \"created_at\", \"id\"")});
}

// Counts just the lots that belong to this purchase. Stock of the same product from another
// purchase does not help, because taking it would remove goods at a foreign cost.
double heldByOwnLots(AppDatabase& db, const QString& invoiceId, const QString& productId, const QString& warehouseId)
{
    double held = 0.0;
    for (const InventoryLot& lot : ownLots(db, invoiceId, productId, warehouseId))
        held += lot.qtyRemaining;
    return held;
}

} // namespace

// Works in two phases: it checks that the purchase can be undone at all, then takes the goods out
// of their lots, returns the paid money, lowers the payable and writes the balancing journal. The
// label goes into the texts, and referenceType marks the entries as belonging to an edit or a
// delete.
void reversePurchaseEffects(AppDatabase& db, const PurchaseInvoice& invoice, const QString& label, const QString& referenceType,
                            const QString& tenantId, const TradeClock& clock)
{
    const std::vector<PurchaseInvoiceItem> items = db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")});

    // Refusals first, reading only.
    if (db.purchaseReturns().count(
            Query{.where = QStringLiteral("\"original_invoice_id\" = ? AND \"status\" <> 'cancelled'"), .args = {invoice.id}})
        > 0)
        throw PurchaseReversalException(PurchaseReversalException::Reason::ReturnExists);
    // Goods received through transit came in by receipts of their own, so those have to be voided
    // before the purchase is undone.
    if (db.transitItems().count(Query{.where = QStringLiteral("\"purchase_invoice_id\" = ?"), .args = {invoice.id}}) > 0)
        throw PurchaseReversalException(PurchaseReversalException::Reason::TransitReceiptExists);

    std::vector<ReceivedGoods> received;
    // Summed per product and warehouse, since lines that share one would each pass alone: with 8
    // left in the lots, two lines of 5 look fine singly but need 10 together.
    std::map<std::pair<QString, QString>, double> needed;
    for (const PurchaseInvoiceItem& item : items) {
        const double factor = item.unitFactor > 0.0 ? item.unitFactor : 1.0;
        const double baseQty = item.receivedQty * factor;
        // An item without a warehouse of its own falls back to the invoice's; with neither, it is
        // skipped, as there is no place to take goods from.
        const std::optional<QString> warehouse = item.warehouseId ? item.warehouseId : invoice.warehouseId;
        // Goods still in transit have a received quantity of 0 and drop out here, so no lots are
        // looked up for them. The negated comparison also drops a quantity that is not a number.
        if (!(baseQty > 0.0) || !warehouse)
            continue;
        received.push_back({&item, *warehouse, baseQty});
        needed[{item.productId, *warehouse}] += baseQty;
    }
    for (const auto& [key, quantity] : needed)
        if (heldByOwnLots(db, invoice.id, key.first, key.second) < quantity - documentQuantityTolerance)
            throw PurchaseReversalException(PurchaseReversalException::Reason::StockNoLongerHeld);

    // The function that gave the posting its rate gives it here too, so the amounts taken back
    // match those booked.
    const double rate = purchaseInvoiceRate(db, tenantId, invoice);
    // The reversal is dated at the moment it happens, not at the invoice date.
    const QDateTime now = tradeNow(clock);

    db.transaction([&] {
        InventoryService stock(db, tenantId, clock);
        double costRemoved = 0.0;
        for (const ReceivedGoods& goods : received) {
            double remaining = goods.baseQty;
            // Queried afresh for each line, so a second line of the same product sees what the
            // first one left.
            for (const InventoryLot& lot : ownLots(db, invoice.id, goods.item->productId, goods.warehouseId)) {
                if (remaining <= stockQuantityTolerance)
                    break;
                // Names the lot to draw from, so the goods leave the purchase's own lots at those
                // lots' cost. For 10 units and lots of 6 and 7, the first gives 6 and the second
                // 4.
                const ConsumeResult taken = stock.consumeFromLot(lot.id, now, QStringLiteral("purchase_reversal"), invoice.id,
                                                                 referenceType, std::min(remaining, lot.qtyRemaining));
                // Counts what was really taken rather than what was asked for.
                for (const StockAllocation& allocation : taken.allocations)
                    remaining -= allocation.qty;
                costRemoved += taken.totalCost;
            }
        }

        // Holds the paid part between 0 and the total, so paid and owed add up to the total: 130
        // paid on 100 counts as 100 paid and 0 owed, 30 paid as 30 and 70. A negative total makes
        // both 0.
        const double paid = std::clamp(invoice.amountPaid, 0.0, std::max(0.0, invoice.total));
        const double owed = std::clamp(invoice.total - paid, 0.0, std::max(0.0, invoice.total));
        const double basePaid = paid * rate;
        const double baseOwed = owed * rate;
        const QString documentText = label + QString::fromUtf8(" — ") + invoice.invoiceNumber;
        std::vector<TradeJournalLine> lines;

        if (basePaid > 0.0) {
            // Anything that is not a bank payment with an account id is given back in cash, to the
            // till named on the invoice or else to the default one.
            const bool bank = invoice.paymentMethod == InvoicePaymentMethod::bank && invoice.bankAccountId
                && !invoice.bankAccountId->isEmpty();
            const QString partyType = bank ? QString(PartyType::bank) : QString(PartyType::cash);
            const QString partyId = bank
                ? *invoice.bankAccountId
                : (invoice.cashAccountId && !invoice.cashAccountId->isEmpty() ? *invoice.cashAccountId
                                                                              : resolveDefaultCashAccountId(db, tenantId));
            // The flag is true because money comes back to the account; the vendor call further
            // down passes false because the debt shrinks.
            updateAccountAggregateBalance(db, tenantId, partyType, partyId, true, basePaid);
            // The bank row is written when the account still exists. It keeps the amount in the
            // invoice currency and, beside it, the rate and base amount.
            if (bank && db.accounts().findByKey(partyId)) {
                auto row
                    = BankAccountLedgerCompanion::insert(AppDatabase::newId(), partyId, tenantId, paid, CashFlowDirection::in);
                row.referenceId = std::optional<QString>(invoice.id);
                row.referenceType = std::optional<QString>(referenceType);
                row.currencyId = invoice.currencyId;
                row.description = std::optional<QString>(documentText);
                row.exchangeRateAtEntry = std::optional<double>(rate);
                row.baseAmount = std::optional<double>(basePaid);
                row.entryDate = now;
                insertBankLedgerSynced(db, tenantId, row);
            }
            // The currency ledger gets the amount in the invoice currency, while the aggregate
            // balance and the journal work in base currency.
            postCurrencyLedgerEntry(db,
                                    CurrencyLedgerPosting{.amount = paid,
                                                          .currencyId = invoice.currencyId,
                                                          .description = documentText,
                                                          .direction = QString(LedgerDirection::debit),
                                                          .entityId = partyId,
                                                          .entityType = partyType,
                                                          .referenceType = referenceType,
                                                          .tenantId = tenantId,
                                                          .referenceId = invoice.id,
                                                          .entryDate = now});
            lines.push_back(
                {moneyChartAccount(db, tenantId, partyType, partyId).id, basePaid, 0.0,
                 (bank ? QStringLiteral("Bank refund (") : QStringLiteral("Cash refund (")) + label + QLatin1Char(')')});
        }

        // Validation asks for a vendor whenever more than half a cent is unpaid, so an invoice
        // that passed it has a payable to lower here if it owes more than that.
        if (baseOwed > 0.0 && invoice.supplierId && !invoice.supplierId->isEmpty()) {
            updateAccountAggregateBalance(db, tenantId, PartyType::vendor, *invoice.supplierId, false, baseOwed);
            postCurrencyLedgerEntry(db,
                                    CurrencyLedgerPosting{.amount = owed,
                                                          .currencyId = invoice.currencyId,
                                                          .description = documentText,
                                                          .direction = QString(LedgerDirection::debit),
                                                          .entityId = *invoice.supplierId,
                                                          .entityType = QString(PartyType::vendor),
                                                          .referenceType = referenceType,
                                                          .tenantId = tenantId,
                                                          .referenceId = invoice.id,
                                                          .entryDate = now});
            lines.push_back({getOrCreateCoaAccount(db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"),
                                                   LedgerDirection::credit, tenantId, ChartAccountType::liability)
                                 .id,
                             baseOwed, 0.0, QStringLiteral("Accounts Payable reversal (") + label + QLatin1Char(')')});
        }

        // Picks the account the purchase was booked to, 1350 for goods in transit and 1300 for
        // received ones, so that the reversal empties the same one.
        const bool inTransit = invoice.transitStatus == TransitStatus::none;
        const CoaAccount goodsAccount = inTransit
            ? getOrCreateCoaAccount(db, QStringLiteral("1350"), QStringLiteral("Goods in Transit"), LedgerDirection::debit,
                                    tenantId, ChartAccountType::asset)
            : getOrCreateCoaAccount(db, QStringLiteral("1300"), QStringLiteral("Inventory"), LedgerDirection::debit, tenantId,
                                    ChartAccountType::asset);
        const double baseTax = invoice.taxAmount * rate;
        // A tax of zero or less moves nothing, and the second journal entry below is then left
        // out.
        const double taxBack = baseTax > 0.0 ? baseTax : 0.0;
        // At this point lines holds just the money and payable debits, so their sum is what the
        // goods side has to balance.
        double moneyBack = 0.0;
        for (const TradeJournalLine& line : lines)
            moneyBack += line.debit;
        // Goods in transit were never in stock: their whole value goes back out of 1350. Received
        // goods leave 1300 at the cost taken out of the lots (the tax the second entry moves back
        // rides on this line, as it rode on the purchase's).
        const double goodsCredit = inTransit ? moneyBack : costRemoved + taxBack;
        lines.push_back(
            {goodsAccount.id, 0.0, goodsCredit, goodsAccount.nameEn + QStringLiteral(" reversal (") + label + QLatin1Char(')')});
        // Paid 110 with 10 tax and lots costing 100: the credit is 100 + 10 and nothing is left
        // over. Had the lots cost 97, the credit would be 107 and the missing 3 goes to equity as
        // a credit; at 104 the credit is 114 and equity is debited 4.
        const double difference = moneyBack - goodsCredit;
        if (std::abs(difference) > documentQuantityTolerance) {
            // Only amounts stored by other devices can differ from the lots' value.
            const QString equity = getOrCreateCoaAccount(db, QStringLiteral("3900"), QStringLiteral("Opening Balance Equity"),
                                                         LedgerDirection::credit, tenantId, ChartAccountType::equity)
                                       .id;
            lines.push_back({equity, difference < 0.0 ? -difference : 0.0, difference > 0.0 ? difference : 0.0,
                             QStringLiteral("Goods no longer on hand (") + label + QLatin1Char(')')});
        }
        writeTradeJournal(db, tenantId, invoice.id, referenceType, documentText, now, lines);

        // Moves the tax part back from Tax Receivable to the goods account. In the example above,
        // goods were credited 110 and are debited 10 here, a net 100, which is what the goods
        // themselves cost.
        if (taxBack > 0.0) {
            const QString taxAccount = getOrCreateCoaAccount(db, QStringLiteral("1400"), QStringLiteral("Tax Receivable"),
                                                             LedgerDirection::debit, tenantId, ChartAccountType::asset)
                                           .id;
            writeTradeJournal(db, tenantId, invoice.id, referenceType,
                              QString::fromUtf8("Purchase input tax reversal — ") + invoice.invoiceNumber, now,
                              {{goodsAccount.id, taxBack, 0.0, QStringLiteral("Reverse input-tax reclass")},
                               {taxAccount, 0.0, taxBack, QStringLiteral("Reverse recoverable input tax")}});
        }
    });
}
