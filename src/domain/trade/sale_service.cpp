/*
 * Checks a sale request against the trade rules, then records it as a new invoice or as an edit of
 * a stored one and posts what follows from it. Creating and editing both validate first, copy the
 * request into a SalesInvoice and then open one transaction in which postSalesInvoiceLines does
 * the posting from that copy. The posting takes stock line by line, and the cost of what was taken
 * feeds the cost entry, which comes before the payment, the services and the sync record. An edit
 * has SaleReturnService undo the earlier posting first, so the new lines are posted in full and
 * not as a difference.
 */
#include "domain/trade/sale_service.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/period_lock.h"
#include "domain/parties/credit_limit.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_flow_exception.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/trade_rules.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Amounts typed on the screen and the same amounts as the rules compute them may differ by
// the rounding of a cent, never by more.
constexpr double centTolerance = 0.01 + 1e-9;

// A header amount under the catalogue key of its name.
void requireFinite(double value, const char* fieldKey)
{
    if (!std::isfinite(value))
        throw DomainInputError(QStringLiteral("valueNotFinite"),
                               {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(fieldKey))});
}

void requireNotNegative(double value, const char* fieldKey)
{
    // The finite check has to come first: NaN < 0.0 is false, so a NaN would slip past the sign
    // check below.
    requireFinite(value, fieldKey);
    if (value < 0.0)
        throw DomainInputError(QStringLiteral("valueNegative"),
                               {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(fieldKey))});
}

// A refusal of the line at index, counted from 1 for the reader.
DomainInputError lineError(const char* key, size_t index, std::vector<DomainInputError::Placeholder> more = {})
{
    more.insert(more.begin(), DomainInputError::text(QStringLiteral("line"), QString::number(index + 1)));
    return DomainInputError(QString::fromLatin1(key), std::move(more));
}

void requireLineFinite(size_t index, double value, const char* fieldKey)
{
    if (!std::isfinite(value))
        throw lineError("lineValueNotFinite", index,
                        {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(fieldKey))});
}

void requireLineNotNegative(size_t index, double value, const char* fieldKey)
{
    requireLineFinite(index, value, fieldKey);
    if (value < 0.0)
        throw lineError("lineValueNegative", index,
                        {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(fieldKey))});
}

// The extra 1e-9 in the tolerance lets a difference of one whole cent pass although binary
// fractions rarely hit it exactly: 10.01 against 10.00 passes, 10.02 does not.
bool withinCent(double a, double b)
{
    return std::abs(a - b) <= centTolerance;
}

} // namespace

// Validation, the credit check and the stored amountPaid take the settled part from here, so they
// cannot disagree on what is still owed. Mind the argument order, which is the reverse of
// tenderFigures.
double settledSaleAmount(double amountPaid, double total)
{
    return tenderFigures(total, amountPaid).settled;
}

// Throws at the first broken rule and writes nothing, so it can run before a transaction is
// opened. The order matters: amounts are proved finite before they are compared, and lines are
// checked one by one before their sums are held against the header.
void validateSalesInvoice(AppDatabase& db, const QString& tenantId, const SalesInvoiceRequest& request)
{
    requireNotNegative(request.subtotal, "saleFieldSubtotal");
    requireNotNegative(request.discountAmount, "saleFieldDiscount");
    requireNotNegative(request.taxAmount, "saleFieldTax");
    requireNotNegative(request.total, "saleFieldTotal");
    // Only finiteness is asked here. How much of the payment counts towards the total is decided
    // by settledSaleAmount.
    requireFinite(request.amountPaid, "saleFieldAmountPaid");
    if (!request.invoiceDate.isValid())
        throw DomainInputError(QStringLiteral("saleNeedsDate"));

    const QString& method = request.paymentMethod;
    if (method != InvoicePaymentMethod::cash && method != InvoicePaymentMethod::bank && method != InvoicePaymentMethod::credit)
        throw DomainInputError(QStringLiteral("paymentMethodInvalid"));
    if (method == InvoicePaymentMethod::bank) {
        // The account must belong to this tenant, be a bank and not be deleted. The tests for a
        // missing or empty id stand first, so the query runs, and the optional is read, only when
        // there is an id.
        const bool named = request.bankAccountId && !request.bankAccountId->isEmpty()
            && db.accounts().count(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" = ? AND "
                                                                 "\"is_deleted\" = 0"),
                                         .args = {*request.bankAccountId, tenantId, QString(PartyType::bank)}})
                > 0;
        if (!named)
            throw DomainInputError(QStringLiteral("bankPaymentNeedsBankAccount"));
    }
    // Nothing posts money taken on a credit sale: it would be lost between the legs.
    if (method == InvoicePaymentMethod::credit && settledSaleAmount(request.amountPaid, request.total) > 0.0)
        throw DomainInputError(QStringLiteral("creditSaleTakesNoPayment"));
    // In business-to-business mode the editor sells to vendors too: both are trade parties.
    if (request.customerId
        && db.accounts().count(
               Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" IN (?, ?)"),
                     .args = {*request.customerId, tenantId, QString(PartyType::customer), QString(PartyType::vendor)}})
            == 0)
        throw DomainInputError(QStringLiteral("saleCustomerNotFound"));

    // Holds the service entries that count. The subtotal check and the test for an empty sale use
    // this list and not the request's, so a dropped entry can neither add to the sum nor make a
    // sale valid.
    std::vector<AdditionalServiceEntry> kept;
    for (const AdditionalServiceEntry& entry : request.additionalServices) {
        // Runs for dropped entries too, because the filter below reads the entry and should not
        // have to judge a NaN.
        for (double value : {entry.qty, entry.entryCost, entry.entrySalePrice, entry.cost, entry.salePrice})
            requireFinite(value, "saleFieldServiceAmounts");
        // Entries dropped here are spared the rules that follow, so one that does not count may
        // lack a vendor.
        if (!isKeptAdditionalService(entry))
            continue;
        for (double value : {entry.entryCost, entry.entrySalePrice, entry.cost, entry.salePrice})
            requireNotNegative(value, "saleFieldServicePrice");
        if (entry.vendorId.isEmpty())
            throw DomainInputError(QStringLiteral("serviceNeedsVendor"));
        kept.push_back(entry);
    }
    // A sale of services alone is valid; only a request with neither lines nor kept services is
    // refused.
    if (request.lines.empty() && kept.empty())
        throw DomainInputError(QStringLiteral("saleNeedsLineOrService"));

    // These sums add up the recomputed line amounts, not the ones sent. Three lines that are each
    // a cent off pass their own checks, yet the three cents do not pile up in the figure the
    // header is compared with.
    double net = 0.0;
    double tax = 0.0;
    // Lives outside the loop, so an IMEI repeated on another line is refused just like one
    // repeated within a line.
    QSet<QString> imeisSeen;
    for (size_t i = 0; i < request.lines.size(); ++i) {
        const SaleLineInput& line = request.lines[i];
        if (line.productId.isEmpty())
            throw lineError("saleLineNeedsProduct", i);
        requireLineNotNegative(i, line.qty, "lineFieldQuantity");
        requireLineNotNegative(i, line.baseQty, "lineFieldBaseQuantity");
        requireLineNotNegative(i, line.unitPrice, "lineFieldPrice");
        // A negative rate is a surcharge the editor allows: 2 at 10 with -10 % is 22.
        requireLineFinite(i, line.discountRate, "lineFieldDiscount");
        requireLineNotNegative(i, line.taxPercent, "lineFieldTaxPercent");
        requireLineFinite(i, line.taxAmount, "lineFieldTax");
        requireLineFinite(i, line.lineTotal, "lineFieldTotal");
        requireLineNotNegative(i, line.cost, "lineFieldCost");
        requireLineFinite(i, line.unitFactor, "lineFieldUnitFactor");
        // A factor of 0 would turn every quantity into a base quantity of 0, and the sale would
        // take no stock.
        if (line.unitFactor <= 0.0)
            throw lineError("saleLineUnitFactorNotPositive", i);
        const double expectedBase = line.qty * line.unitFactor;
        // The tolerance grows with the quantity but never falls below 1e-9. 3 units with a factor
        // of 12 expect 36 and may be off by 3.6e-8; an expected 0.5 may be off by 1e-9.
        if (std::abs(line.baseQty - expectedBase) > 1e-9 * std::max(1.0, std::abs(expectedBase)))
            throw lineError("saleLineBaseQuantityMismatch", i);
        // The line's tax and total must agree with what the rules compute from quantity, price,
        // discount and tax rate. Comparing here, and not just in the sums, lets the refusal name
        // the line.
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitPrice, line.discountRate, line.taxPercent);
        if (!withinCent(line.taxAmount, amounts.taxAmount) || !withinCent(line.lineTotal, amounts.total))
            throw lineError("saleLineAmountsMismatch", i);
        net += amounts.net;
        tax += amounts.taxAmount;

        // The ids are what gets checked and marked as sold; the numbers are only text for the
        // item. They may be left out, but when given there must be one for each id.
        if (!line.imeiNumbers.isEmpty() && line.imeiNumbers.size() != line.imeiIds.size())
            throw lineError("saleLineImeiNeedsRecord", i);
        // Having fewer IMEIs than units is accepted: 5 units with 3 ids pass. The count is held
        // against the base quantity, so a box of 10 can carry 10 ids.
        if (static_cast<double>(line.imeiIds.size()) > line.baseQty + stockQuantityTolerance)
            throw lineError("saleLineImeiMoreThanUnits", i);
        for (const QString& imeiId : line.imeiIds) {
            if (imeisSeen.contains(imeiId))
                throw lineError("saleLineImeiSoldTwice", i);
            imeisSeen.insert(imeiId);
            // With the tenant in the query, another tenant's IMEI counts as not found. The record
            // must also belong to the product on this line, or the wrong item would be marked as
            // sold.
            const auto record = db.productImeis().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {imeiId, tenantId}});
            if (!record || record->productId != line.productId)
                throw lineError("saleLineImeiWrongProduct", i);
        }
    }

    // The subtotal is the lines' net, after line discounts and before tax, plus the sale prices of
    // the kept services.
    if (!withinCent(request.subtotal, net + additionalServicesSaleTotal(kept)))
        throw DomainInputError(QStringLiteral("saleSubtotalMismatch"));
    if (request.discountAmount > request.subtotal + centTolerance)
        throw DomainInputError(QStringLiteral("saleDiscountExceedsSubtotal"));
    if (!withinCent(request.taxAmount, tax))
        throw DomainInputError(QStringLiteral("saleTaxMismatch"));
    // Built from the request's own subtotal, discount and tax. The subtotal and tax were tied to
    // the lines just above, so this check closes the chain from the lines to the total.
    if (!withinCent(request.total, invoiceTotal(request.subtotal, request.discountAmount, request.taxAmount)))
        throw DomainInputError(QStringLiteral("saleTotalMismatch"));

    // No cent of tolerance here: any remainder above zero needs a customer to owe it. With a total
    // of 100 and 60 settled, 40 stays open and a sale without a customer is refused.
    const double settled = settledSaleAmount(request.amountPaid, request.total);
    if (request.total - settled > 0.0 && !request.customerId)
        throw SaleFlowException(kv::t(QStringLiteral("saleCreditNeedsCustomer"),
                                      QStringLiteral("A walk-in customer pays in full: a sale left on credit needs a "
                                                     "customer.")));
}

// Every refusal made here, the credit limit included, comes before the transaction opens, so a
// sale turned down by them uses up no invoice number.
SaleResult createSalesInvoice(AppDatabase& db, const QString& tenantId, const SalesInvoiceRequest& request)
{
    validateSalesInvoice(db, tenantId, request);
    assertPeriodOpen(db, tenantId, request.invoiceDate);
    const Currency currency = resolveCurrency(db, tenantId, request.currencyId);
    const bool isBase = countsAsBase(db, tenantId, currency);

    const double settled = settledSaleAmount(request.amountPaid, request.total);
    // With a total of 100 and 30 settled the credit is 70. The clamp keeps it between nothing and
    // the whole total; it needs a total of at least 0, which validation has ensured, since
    // std::clamp is undefined when the lower bound exceeds the upper.
    const double creditPart = std::clamp(request.total - settled, 0.0, request.total);
    // Only the part left owing is held against the limit, so a sale settled in full skips the
    // check.
    if (creditPart > 0.0 && request.customerId) {
        if (auto violation = checkCreditLimit(db, creditPart, request.currencyId, *request.customerId, tenantId))
            throw CreditLimitExceededException(*violation);
    }

    // The working copy that the posting and the sync record read. The row built further down is
    // filled from it, so a new field has to be set in both.
    SalesInvoice invoice;
    invoice.id = AppDatabase::newId();
    invoice.tenantId = tenantId;
    invoice.warehouseId = request.warehouseId;
    invoice.customerId = request.customerId;
    invoice.subtotal = request.subtotal;
    invoice.discountAmount = request.discountAmount;
    invoice.discountType = request.discountIsPercentage ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.taxAmount = request.taxAmount;
    invoice.total = request.total;
    invoice.amountPaid = settled;
    invoice.paymentMethod = request.paymentMethod;
    invoice.bankAccountId = request.bankAccountId;
    // Status and amountPaid both come from the settled amount and not from the sum handed over, so
    // the two stay in step.
    invoice.paymentStatus = paymentStatusFor(settled, request.total);
    invoice.notes = request.notes;
    invoice.currencyId = currency.id;
    // The base counts as 1 whatever its row stores.
    invoice.exchangeRateAtInvoice = isBase ? 1.0 : currency.exchangeRate;
    invoice.invoiceDate = request.invoiceDate;
    invoice.updatedAt = QDateTime::currentDateTime();
    invoice.soldByUserId = request.soldByUserId;

    db.transaction([&] {
        // Taken inside the transaction, so the number and the invoice that uses it are kept or
        // dropped together.
        invoice.invoiceNumber = nextSalesInvoiceNumber(db, tenantId);
        auto row = SalesInvoicesCompanion::insert(invoice.id, tenantId, invoice.invoiceNumber);
        row.warehouseId = invoice.warehouseId;
        row.customerId = invoice.customerId;
        row.subtotal = invoice.subtotal;
        row.discountAmount = invoice.discountAmount;
        row.discountType = invoice.discountType;
        row.taxAmount = invoice.taxAmount;
        row.total = invoice.total;
        row.amountPaid = invoice.amountPaid;
        row.paymentMethod = invoice.paymentMethod;
        row.bankAccountId = invoice.bankAccountId;
        // A new sale names no cash account, unlike an edit, which may carry over the stored one.
        row.cashAccountId = std::optional<QString>();
        row.paymentStatus = invoice.paymentStatus;
        row.notes = invoice.notes;
        row.currencyId = invoice.currencyId;
        row.exchangeRateAtInvoice = invoice.exchangeRateAtInvoice;
        row.invoiceDate = invoice.invoiceDate;
        row.updatedAt = invoice.updatedAt;
        row.isEdited = false;
        row.soldByUserId = invoice.soldByUserId;
        // The row has not been inserted yet. Passing its address leaves that to the posting, which
        // does it after the items and money are written.
        postSalesInvoiceLines(db, tenantId, invoice, request.lines, request.additionalServices, SalePosting::newSale, &row);
    });
    return SaleResult{invoice.id, invoice.invoiceNumber};
}

// Replaces a stored sale under the same id and number. It starts from a copy of the stored
// invoice, so whatever the request does not carry, such as the seller, stays as it was.
SaleResult updateSalesInvoice(AppDatabase& db, const QString& tenantId, const QString& invoiceId,
                              const SalesInvoiceRequest& request, const std::optional<QString>& editedByUserId)
{
    validateSalesInvoice(db, tenantId, request);
    const auto stored = db.salesInvoices().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {invoiceId, tenantId}});
    if (!stored)
        throw DomainInputError(QStringLiteral("invoiceNotFound"));
    // Both dates are handed over because an edit can move the sale from one period to another.
    assertPeriodOpenForMove(db, tenantId, stored->invoiceDate, request.invoiceDate);
    const Currency currency = resolveCurrency(db, tenantId, request.currencyId);
    const bool isBase = countsAsBase(db, tenantId, currency);
    // A stored invoice without a currency counts as one in the base currency, so editing it in the
    // base is no change of currency.
    const bool sameCurrency = stored->currencyId ? *stored->currencyId == currency.id : isBase;

    const double settled = settledSaleAmount(request.amountPaid, request.total);
    SalesInvoice invoice = *stored;
    invoice.warehouseId = request.warehouseId;
    invoice.customerId = request.customerId;
    invoice.subtotal = request.subtotal;
    invoice.discountAmount = request.discountAmount;
    invoice.discountType = request.discountIsPercentage ? QString(DiscountType::percent) : QString(DiscountType::flat);
    invoice.taxAmount = request.taxAmount;
    invoice.total = request.total;
    invoice.amountPaid = settled;
    invoice.paymentMethod = request.paymentMethod;
    invoice.bankAccountId = request.bankAccountId;
    // The money went into that cash box at that rate; only another currency restates them.
    const bool storedRateUsable = stored->exchangeRateAtInvoice && *stored->exchangeRateAtInvoice > 0.0;
    // A sale stored at 1.25 stays at 1.25 even if the currency now stands at 1.30. The current
    // rate is used when the currency changes or the stored rate is missing or not above 0, and for
    // the base that rate is 1.
    invoice.exchangeRateAtInvoice
        = sameCurrency && storedRateUsable ? *stored->exchangeRateAtInvoice : (isBase ? 1.0 : currency.exchangeRate);
    // The stored cash account survives only while the sale stays a cash sale in the same currency.
    // The payment is posted with this field, so an old cash box must not follow a sale that turns
    // into a bank or credit sale.
    if (!sameCurrency || request.paymentMethod != InvoicePaymentMethod::cash)
        invoice.cashAccountId.reset();
    invoice.paymentStatus = paymentStatusFor(settled, request.total);
    invoice.notes = request.notes;
    invoice.currencyId = currency.id;
    invoice.invoiceDate = request.invoiceDate;
    invoice.updatedAt = QDateTime::currentDateTime();
    invoice.isEdited = true;
    invoice.editedByUserId = editedByUserId;

    db.transaction([&] {
        // Has to run before anything is rewritten, because it undoes the sale as it is still
        // stored. It also refuses a cancelled invoice or one with a live return, and at this point
        // nothing has been changed.
        SaleReturnService(db, tenantId, editedByUserId).reverseForEdit(invoice.id);
        // The posting inserts a full new set of items, so the old ones must go or the invoice
        // would list both.
        db.salesInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {invoice.id});
        // Names neither the invoice number nor the seller, as an edit changes neither of them.
        SalesInvoicesCompanion row;
        row.warehouseId = invoice.warehouseId;
        row.customerId = invoice.customerId;
        row.subtotal = invoice.subtotal;
        row.discountAmount = invoice.discountAmount;
        row.discountType = invoice.discountType;
        row.taxAmount = invoice.taxAmount;
        row.total = invoice.total;
        row.amountPaid = invoice.amountPaid;
        row.paymentMethod = invoice.paymentMethod;
        row.bankAccountId = invoice.bankAccountId;
        row.cashAccountId = invoice.cashAccountId;
        row.paymentStatus = invoice.paymentStatus;
        row.notes = invoice.notes;
        row.currencyId = invoice.currencyId;
        row.exchangeRateAtInvoice = invoice.exchangeRateAtInvoice;
        row.invoiceDate = invoice.invoiceDate;
        row.updatedAt = invoice.updatedAt;
        row.isEdited = true;
        row.editedByUserId = invoice.editedByUserId;
        db.salesInvoices().update(row, QStringLiteral("\"id\" = ?"), {invoice.id});
        // No header goes along: the row already exists and was updated just above.
        postSalesInvoiceLines(db, tenantId, invoice, request.lines, request.additionalServices, true);
    });
    return SaleResult{invoice.id, invoice.invoiceNumber};
}

// For callers that only tell a new sale from an edit. The till's way of posting can be chosen only
// through the overload below.
void postSalesInvoiceLines(AppDatabase& db, const QString& tenantId, const SalesInvoice& invoice,
                           const std::vector<SaleLineInput>& lines, const std::vector<AdditionalServiceEntry>& additionalServices,
                           bool isEdit)
{
    postSalesInvoiceLines(db, tenantId, invoice, lines, additionalServices, isEdit ? SalePosting::edit : SalePosting::newSale);
}

// Carries out the posting for new sales, edits and the till. The invoice must be complete
// beforehand, with id, number, date, rate and settled amount, as all of these are copied into
// other records. A header is given when the invoice row is still to be inserted, and is null when
// the caller has already written it.
void postSalesInvoiceLines(AppDatabase& db, const QString& tenantId, const SalesInvoice& invoice,
                           const std::vector<SaleLineInput>& lines, const std::vector<AdditionalServiceEntry>& additionalServices,
                           SalePosting posting, const SalesInvoicesCompanion* header)
{
    const bool isEdit = posting == SalePosting::edit;
    const bool till = posting == SalePosting::till;
    // Joins the transaction the caller holds, so stock, items, money and the invoice row succeed
    // or fail as one.
    db.joinTransaction([&] {
        InventoryService stock(db, tenantId);
        ImeiService imeis(db, tenantId);
        std::vector<CostLineRecord> costs;
        std::vector<SalesInvoiceItemsCompanion> items;
        for (const SaleLineInput& line : lines) {
            // Stays empty when the line takes no stock: no slices, so no batch numbers, and a
            // total cost of 0.
            ConsumeResult consumed;
            // The till takes every line's stock, however small.
            if (till || line.baseQty > stockQuantityTolerance)
                consumed = stock.consumeStock(line.productId, line.nameEn, line.baseQty, QStringLiteral("sales_invoice"),
                                              line.warehouseId,
                                              ConsumeOptions{.referenceId = invoice.id,
                                                             .fallbackUnitCost = line.cost,
                                                             .movementDate = invoice.invoiceDate,
                                                             .preferredLotId = line.lotId});
            // One line may be served from several lots. The batch number of each slice is gathered
            // for the item, and slices without one add nothing.
            QStringList batches;
            for (const StockAllocation& slice : consumed.allocations)
                if (slice.batchNumber)
                    batches << *slice.batchNumber;
            // The till's items name no batch.
            const std::optional<QString> batchNumber = till ? std::nullopt : joinedBatchNumbers(batches);
            // An item without IMEI numbers stores null and not an empty text.
            const std::optional<QString> imeiNumbers
                = line.imeiNumbers.isEmpty() ? std::nullopt : std::optional<QString>(joinedImeiNumbers(line.imeiNumbers));

            auto item = SalesInvoiceItemsCompanion::insert(AppDatabase::newId(), invoice.id, line.productId, line.nameEn,
                                                           line.qty, line.unitPrice, line.lineTotal);
            item.nameAr = line.nameAr;
            item.unitId = line.unitId;
            item.unitFactor = line.unitFactor;
            item.discountRate = line.discountRate;
            // Items from the till leave warehouse, tax and batch unset.
            if (!till) {
                item.warehouseId = line.warehouseId;
                item.taxPercent = line.taxPercent;
                item.taxAmount = line.taxAmount;
                item.batchNumber = batchNumber;
            }
            item.imeiNumbers = imeiNumbers;
            db.salesInvoiceItems().insert(item);

            // Records the invoice number along with the id, so the number has to be assigned
            // before the posting starts.
            if (!line.imeiIds.isEmpty())
                imeis.markSold(line.imeiIds, invoice.id, invoice.invoiceNumber);
            // The unit cost is the average over the slices: 4 units at 5 and 6 at 7.5 cost 65, so
            // 10 units go in at 6.5. The guard prevents a division by zero, and a line with no
            // quantity adds no cost entry.
            if (line.baseQty > 0.0)
                costs.push_back({line.productId, line.baseQty, consumed.totalCost / line.baseQty});

            items.push_back(item);
        }

        PaymentService payments(db, tenantId);
        // Called once, after the loop, because the costs are known only when every line has taken
        // its stock.
        payments.recordCogs(invoice.invoiceDate, invoice.id, costs);
        PaymentRequest payment;
        payment.bankAccountId = invoice.bankAccountId;
        payment.description = isEdit ? QStringLiteral("Sale (edited)") : QStringLiteral("Sale");
        payment.date = invoice.invoiceDate;
        payment.invoiceId = invoice.id;
        // This is the settled part, with the full total beside it: a sale of 100 with 60 settled
        // passes 60 and 100, which shows the 40 still owed.
        payment.amount = invoice.amountPaid;
        payment.total = invoice.total;
        payment.invoiceNumber = invoice.invoiceNumber;
        payment.isSale = true;
        payment.method = invoice.paymentMethod;
        payment.cashAccountId = invoice.cashAccountId;
        payment.customerId = invoice.customerId;
        // The till pays in the base currency at its rate of the day and takes no tax.
        if (!till) {
            payment.currencyId = invoice.currencyId;
            payment.taxAmount = invoice.taxAmount;
            // A missing or non-positive rate is not passed on; the request then keeps its default.
            if (invoice.exchangeRateAtInvoice && *invoice.exchangeRateAtInvoice > 0.0)
                payment.rate = *invoice.exchangeRateAtInvoice;
        }
        payments.processPayment(payment);

        if (till) {
            if (header)
                db.salesInvoices().insert(*header);
            // The till's record keeps its own shorter shape, as the till has always sent it.
            queueSyncRecord(db, QStringLiteral("create"), syncTillPayload(invoice, items), invoice.id,
                            QStringLiteral("sales_invoices"), tenantId);
            // Leaves only the lambda, and ends the till's posting: the services and the fuller
            // sync record below are for the other two ways.
            return;
        }

        // A new invoice without services has none to take back either: nothing names its id yet.
        if (isEdit || !additionalServices.empty())
            SaleAdditionalServiceService(db, tenantId)
                .post(invoice.invoiceDate, invoice.invoiceNumber, additionalServices, invoice.id);
        // A new sale's row is answered as stored, defaults filled, for the audit trail.
        SqlResult storedHeader;
        // Null on an edit, whose row is already there. The stored row is declared outside this
        // branch because the audit data further down points to it and it must still exist then.
        if (header)
            storedHeader = db.salesInvoices().insertReturningRow(*header);

        // An edit says who edited it, a new sale who sold it.
        SalesInvoicesCompanion sent = valuesOf(invoice);
        // The copy starts with every value of the invoice, so the fields that do not fit the case
        // have to be cleared.
        if (isEdit) {
            sent.isEdited = true;
            sent.soldByUserId = {};
        } else {
            sent.isEdited = {};
            sent.editedByUserId = {};
        }
        // Uses the items collected in the loop, so the record carries the same ids and values that
        // were inserted.
        const OrderedJson payload = syncPayload(sent, items);
        const QString table = QStringLiteral("sales_invoices");
        // A new sale whose row was inserted here tells the audit that the record is new and hands
        // over the stored row. When the caller wrote the row itself, neither is known here and an
        // empty AuditKnown goes along.
        if (isEdit)
            queueSyncRecord(db, QStringLiteral("update"), payload, invoice.id, table, tenantId);
        else
            queueSyncRecord(db, QStringLiteral("create"), payload, invoice.id, table, tenantId,
                            header ? AuditKnown{.newRecord = true, .storedRow = &storedHeader} : AuditKnown{});
    });
}
