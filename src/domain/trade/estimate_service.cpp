/*
 * Saves quotations, cancels them and turns sale quotations into invoices. Saving filters the
 * lines, works out the totals from those kept and writes header, items and a sync record together.
 * Cancelling and converting read the estimate again inside their own transaction, so they act on
 * its present status. Converting checks stock first, maps the stored items to a sale request,
 * hands it to createSalesInvoice and then links the estimate to the resulting invoice. The changes
 * to an estimate are queued under "estimates" in the transaction that makes them.
 */
#include "domain/trade/estimate_service.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Reduces a line to the figures the trade rules judge. The counted-line test and the subtotal both
// use it, so they see the same values.
EstimateLineFigures figuresOf(const EstimateLineInput& line)
{
    return {line.productId.has_value(), line.quantity, line.unitPrice, line.discountPercent};
}

} // namespace

EstimateService::EstimateService(AppDatabase& db, QString tenantId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

// Asks nextEstimateNumber for a month without estimates and drops the last four characters, which
// leaves the part that month's numbers share. The stored numbers with that beginning then go back
// into the same function to find the next one. The chop must stay in step with the length of the
// suffix that function appends.
QString genEstimateNo(AppDatabase& db, const QString& tenantId, const QDateTime& moment)
{
    // The month is taken in local time, so a moment just after local midnight on the first counts
    // for the new month even if UTC is still in the old one.
    const QDate month = moment.toLocalTime().date();
    const QString prefix = nextEstimateNumber(month, {}).chopped(4);
    QStringList numbers;
    // Comparing with substr matches the prefix literally, with none of the wildcard meaning LIKE
    // would give to some characters.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT \"estimate_no\" FROM \"estimates\" WHERE \"tenant_id\" = ? AND substr(\"estimate_no\", 1, ?) = ?"),
        {tenantId, static_cast<qint64>(prefix.size()), prefix});
    for (const auto& row : result.rows)
        numbers.append(row.front().toText());
    return nextEstimateNumber(month, numbers);
}

EstimateSaveResult EstimateService::save(const EstimateSaveRequest& request)
{
    if (request.estimateType != EstimateType::sale && request.estimateType != EstimateType::purchase)
        throw std::invalid_argument("unknown estimate type");
    // Points into request.lines instead of copying. The request is held by const reference for the
    // whole call, so the pointers stay valid inside the transaction.
    std::vector<const EstimateLineInput*> counted;
    QList<EstimateLineFigures> figures;
    for (const EstimateLineInput& line : request.lines) {
        if (!isCountedEstimateLine(figuresOf(line)))
            continue;
        counted.push_back(&line);
        figures.append(figuresOf(line));
    }
    if (counted.empty())
        throw std::invalid_argument("an estimate needs at least one counted line");

    // Subtotal and total come from the counted lines, not from the caller, so a skipped line
    // cannot affect the stored sums.
    const double subtotal = estimateSubtotal(figures);
    const double total = estimateTotal(subtotal, request.discountAmount);
    const QString trimmedNotes = request.notes.trimmed();
    const std::optional<QString> notes = trimmedNotes.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNotes);
    const bool editing = request.estimateId.has_value();

    EstimateSaveResult result;
    result.operation = editing ? QStringLiteral("update") : QStringLiteral("create");
    m_db.transaction([&] {
        // A new estimate starts as a draft; an edit replaces this with the stored status, so
        // saving never changes the status.
        QString status = QString(EstimateStatus::draft);
        if (editing) {
            const auto stored = m_db.estimates().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                 .args = {*request.estimateId, m_tenantId}});
            if (!stored)
                throw std::invalid_argument("the estimate to rewrite is not one of this business");
            result.id = stored->id;
            result.number = stored->estimateNo;
            status = stored->status;
        } else {
            result.id = AppDatabase::newId();
            result.number = genEstimateNo(m_db, m_tenantId, tradeNow(m_clock));
        }

        // For an edit the companion starts empty, so the update touches only the columns set below
        // and leaves key, number and status alone. A new one starts from insert(), which supplies
        // the id, tenant and number.
        EstimatesCompanion header;
        if (!editing)
            header = EstimatesCompanion::insert(result.id, m_tenantId, result.number);
        header.estimateType = request.estimateType;
        header.customerId = request.customerId;
        header.customerName = std::optional<QString>(request.customerName);
        header.subtotal = subtotal;
        header.discountAmount = request.discountAmount;
        header.total = total;
        header.estimateDate = request.estimateDate;
        header.validUntil = request.validUntil;
        header.notes = notes;
        header.currencyId = request.currencyId;
        header.exchangeRateAtEstimate = std::optional<double>(request.rate);
        if (editing) {
            m_db.estimates().update(header, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {result.id, m_tenantId});
            // The lines are replaced as a whole: the old rows go and the counted lines are
            // inserted with new ids. An item id read before an edit therefore no longer names a
            // line, which matters for the serial numbers that a conversion looks up by item id.
            m_db.estimateItems().deleteWhere(QStringLiteral("\"estimate_id\" = ?"), {result.id});
        } else {
            header.status = status;
            m_db.estimates().insert(header);
        }

        std::vector<EstimateItemsCompanion> sentItems;
        for (const EstimateLineInput* line : counted) {
            const double factor = line->unitFactor > 0.0 ? line->unitFactor : 1.0;
            const double lineTotal = estimateLineTotal(line->quantity, line->unitPrice, line->discountPercent);
            auto item = EstimateItemsCompanion::insert(AppDatabase::newId(), result.id, line->productName);
            item.productId = line->productId;
            item.productCode = line->productCode;
            item.unitName = line->unitName;
            item.unitId = line->unitId;
            item.unitFactor = factor;
            item.warehouseId = line->warehouseId;
            item.quantity = line->quantity;
            item.unitPrice = line->unitPrice;
            item.discountPercent = line->discountPercent;
            item.lineTotal = lineTotal;
            m_db.estimateItems().insert(item);

            sentItems.push_back(item);
        }

        // An edit sends the whole header too: its key, number and kept status with what changed.
        EstimatesCompanion sent = header;
        sent.id = result.id;
        // insert() has set the tenant on a new header but an edit's header has none. Clearing it
        // gives both payloads the same form; the tenant goes to queueSyncRecord as its own
        // argument.
        sent.tenantId = Value<QString>::absent();
        sent.estimateNo = result.number;
        sent.status = status;
        queueSyncRecord(m_db, result.operation, syncPayload(sent, sentItems), result.id, QStringLiteral("estimates"), m_tenantId);
    });
    return result;
}

namespace {

// The arguments must be given in this order: the row's id, then the tenant. Used for estimates,
// products and warehouses alike.
const QString kWhereTenantId = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?");

std::optional<Estimate> tenantEstimate(AppDatabase& db, const QString& tenantId, const QString& estimateId)
{
    return db.estimates().selectOne(Query{.where = kWhereTenantId, .args = {estimateId, tenantId}});
}

// An empty id counts as no product, just like a missing one.
bool hasProduct(const EstimateItem& item)
{
    return item.productId && !item.productId->isEmpty();
}

// A factor not above 0 reads as 1, as the estimate's own save stores it.
double usableFactor(double factor)
{
    // NaN and infinity also become 1, so one damaged factor cannot spoil the quantities multiplied
    // by it.
    return factor > 0.0 && std::isfinite(factor) ? factor : 1.0;
}

} // namespace

void cancelEstimate(AppDatabase& db, const QString& tenantId, const QString& estimateId)
{
    db.transaction([&] {
        const auto stored = tenantEstimate(db, tenantId, estimateId);
        if (!stored)
            throw DomainInputError(QStringLiteral("estimateNotFound"));
        if (isFinalEstimateStatus(stored->status))
            throw DomainInputError(QStringLiteral("estimateAlreadyClosed"),
                                   {DomainInputError::text(QStringLiteral("no"), stored->estimateNo)});
        // Only the status is written. The id is added after the update so that the payload can
        // name the row.
        EstimatesCompanion change;
        change.status = QString(EstimateStatus::cancelled);
        db.estimates().update(change, kWhereTenantId, {estimateId, tenantId});
        change.id = estimateId;
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), estimateId, QStringLiteral("estimates"), tenantId);
    });
}

// toStdString gives UTF-8, so what() must be read as UTF-8 to keep translated text intact.
EstimateShortfallException::EstimateShortfallException(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

// Compares in base units: 2 of a unit with factor 12 need 24. Lines without a product are passed
// over, since they have no stock to check.
QStringList estimateStockShortfalls(AppDatabase& db, const QString& tenantId, const std::vector<EstimateItem>& items)
{
    InventoryService stock(db, tenantId);
    QStringList shortfalls;
    for (const EstimateItem& item : items) {
        if (!hasProduct(item))
            continue;
        const double need = item.quantity * usableFactor(item.unitFactor);
        // Written as a negation so that a NaN need is skipped along with zero and negative ones.
        if (!(need > 0.0))
            continue;
        const double available = stock.availableQty(*item.productId, item.warehouseId);
        // The small allowance absorbs floating-point error: 3 × 0.1 comes out slightly above 0.3
        // and would otherwise be reported short against a stock of 0.3.
        if (need <= available + 0.000001)
            continue;
        QString where;
        if (!item.warehouseId) {
            where = kv::t(QStringLiteral("anyWarehouse"));
        } else {
            // The name is only for the message, so a warehouse row that is not found gives a
            // general wording instead of an error.
            const auto warehouse = db.warehouses().selectOne(
                Query{.where = kWhereTenantId, .args = {*item.warehouseId, tenantId}});
            where = warehouse ? warehouse->nameEn : kv::t(QStringLiteral("selectedWarehouse"));
        }
        shortfalls << item.productName + QStringLiteral(": ")
                + kv::t(QStringLiteral("stockShortfall"), {{QStringLiteral("need"), QString::number(need, 'f', 2)},
                                                           {QStringLiteral("only"), QString::number(available, 'f', 2)},
                                                           {QStringLiteral("where"), where}});
    }
    return shortfalls;
}

// With a total of 100, 120 received gives 100, -5 gives 0, and no amount or a non-finite one gives
// 100. The upper bound is kept at 0 or more because std::clamp needs its limits in order; a
// negative total therefore gives 0.
double estimateConversionPaid(const QString& method, std::optional<double> amountReceived, double total)
{
    if (method == InvoicePaymentMethod::credit)
        return 0.0;
    const double received = amountReceived && std::isfinite(*amountReceived) ? *amountReceived : total;
    return std::clamp(received, 0.0, std::max(0.0, total));
}

// A quantity of 2.5 asks for 3 and 2.4 for 2; NaN or infinity asks for none.
int estimateImeiCount(double quantity)
{
    return std::isfinite(quantity) ? static_cast<int>(std::round(quantity)) : 0;
}

EstimateConversionResult convertEstimateToInvoice(AppDatabase& db, const QString& tenantId,
                                                  const EstimateConversionRequest& request)
{
    EstimateConversionResult result;
    db.transaction([&] {
        // Read here, not when the panel opened: a second tap, another device or a network client
        // may have converted or cancelled it meanwhile.
        const auto estimate = tenantEstimate(db, tenantId, request.estimateId);
        if (!estimate || estimate->status != EstimateStatus::draft || estimate->estimateType != EstimateType::sale)
            throw DomainInputError(QStringLiteral("estimateNotDraft"));
        const std::vector<EstimateItem> items = db.estimateItems().select(
            Query{.where = QStringLiteral("\"estimate_id\" = ?"), .args = {estimate->id}, .orderBy = QStringLiteral("rowid")});

        // Checked over all lines before the sale is built, so the message can list every short
        // line at once.
        const QStringList shortfalls = estimateStockShortfalls(db, tenantId, items);
        if (!shortfalls.isEmpty())
            throw EstimateShortfallException(kv::t(QStringLiteral("insufficientStock")) + QString::fromUtf8(" \u2014 ")
                                             + shortfalls.join(QStringLiteral("; ")));

        SalesInvoiceRequest sale;
        for (const EstimateItem& item : items) {
            SaleLineInput line;
            line.productId = item.productId.value_or(QString());
            line.nameEn = item.productName;
            line.qty = item.quantity;
            // The quantity and price stay in the sold unit while baseQty carries the stock amount:
            // 2 boxes with factor 12 give qty 2 and baseQty 24.
            line.unitFactor = usableFactor(item.unitFactor);
            line.baseQty = item.quantity * line.unitFactor;
            line.unitPrice = item.unitPrice;
            line.unitId = item.unitId;
            line.discountRate = item.discountPercent;
            // Line totals, like the subtotal, discount and total further down, are copied as
            // stored and not worked out again, so the invoice carries the figures that were
            // quoted.
            line.lineTotal = item.lineTotal;
            line.warehouseId = item.warehouseId;
            if (hasProduct(item)) {
                // Stock the lots do not cover is taken at the product's purchase price.
                if (const auto product = db.products().selectOne(Query{.where = kWhereTenantId, .args = {*item.productId, tenantId}}))
                    line.cost = product->purchasePrice;
            }
            // value() gives an empty list for a line with no chosen serials. Ids and numbers are
            // appended together, so equal positions in the two lists belong to the same item.
            for (const ProductImei& imei : request.imeis.value(item.id)) {
                line.imeiIds << imei.id;
                line.imeiNumbers << imei.imei;
            }
            // The invoice takes the first warehouse found among its lines: with none, B and A in
            // that order it takes B. Each line still keeps its own.
            if (!sale.warehouseId && item.warehouseId)
                sale.warehouseId = item.warehouseId;
            sale.lines.push_back(std::move(line));
        }
        sale.customerId = estimate->customerId;
        sale.currencyId = estimate->currencyId;
        sale.invoiceDate = request.invoiceDate;
        sale.subtotal = estimate->subtotal;
        sale.discountAmount = estimate->discountAmount;
        sale.total = estimate->total;
        sale.paymentMethod = request.paymentMethod;
        sale.amountPaid = estimateConversionPaid(request.paymentMethod, request.amountReceived, estimate->total);
        // An account left over from an earlier choice is ignored unless the payment is by bank.
        if (request.paymentMethod == InvoicePaymentMethod::bank)
            sale.bankAccountId = request.bankAccountId;
        const QString notes = request.notes.trimmed();
        // Trimming only decides whether the notes are blank; notes that are not blank are passed
        // on as typed.
        sale.notes = notes.isEmpty() ? estimate->notes : std::optional<QString>(request.notes);
        sale.soldByUserId = request.soldByUserId;

        // The sale comes before the estimate's update because its id and number are written there.
        // If it throws, the status change below is never reached.
        const SaleResult invoice = createSalesInvoice(db, tenantId, sale);
        result.invoiceId = invoice.id;
        result.invoiceNumber = invoice.invoiceNumber;

        EstimatesCompanion change;
        change.status = QString(EstimateStatus::converted);
        change.convertedInvoiceId = std::optional<QString>(invoice.id);
        change.convertedInvoiceNo = std::optional<QString>(invoice.invoiceNumber);
        db.estimates().update(change, kWhereTenantId, {estimate->id, tenantId});
        change.id = estimate->id;
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), estimate->id, QStringLiteral("estimates"), tenantId);
    });
    return result;
}
