#include "domain/trade/estimate_service.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/trade/trade_rules.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

namespace {

EstimateLineFigures figuresOf(const EstimateLineInput& line)
{
    return {line.productId.has_value(), line.quantity, line.unitPrice, line.discountPercent};
}

OrderedJson optionalDate(const std::optional<QDateTime>& moment)
{
    return moment ? OrderedJson(payloadDateText(*moment)) : OrderedJson();
}

} // namespace

EstimateService::EstimateService(AppDatabase& db, QString tenantId, TradeClock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

QString genEstimateNo(AppDatabase& db, const QString& tenantId, const QDateTime& moment)
{
    const QDate month = moment.toLocalTime().date();
    const QString prefix = nextEstimateNumber(month, {}).chopped(4);
    QStringList numbers;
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

    const double subtotal = estimateSubtotal(figures);
    const double total = estimateTotal(subtotal, request.discountAmount);
    const QString trimmedNotes = request.notes.trimmed();
    const std::optional<QString> notes = trimmedNotes.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNotes);
    const bool editing = request.estimateId.has_value();

    EstimateSaveResult result;
    result.operation = editing ? QStringLiteral("update") : QStringLiteral("create");
    m_db.transaction([&] {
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
            m_db.estimateItems().deleteWhere(QStringLiteral("\"estimate_id\" = ?"), {result.id});
        } else {
            header.status = status;
            m_db.estimates().insert(header);
        }

        OrderedJson items = OrderedJson::array();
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

            OrderedJson map = OrderedJson::object();
            map.set(QStringLiteral("product_id"), line->productId);
            map.set(QStringLiteral("product_name"), line->productName);
            map.set(QStringLiteral("product_code"), line->productCode);
            map.set(QStringLiteral("unit_name"), line->unitName);
            map.set(QStringLiteral("unit_id"), line->unitId);
            map.set(QStringLiteral("unit_factor"), factor);
            map.set(QStringLiteral("warehouse_id"), line->warehouseId);
            map.set(QStringLiteral("quantity"), line->quantity);
            map.set(QStringLiteral("unit_price"), line->unitPrice);
            map.set(QStringLiteral("discount_percent"), line->discountPercent);
            map.set(QStringLiteral("line_total"), lineTotal);
            items.append(std::move(map));
        }

        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), result.id);
        payload.set(QStringLiteral("estimate_no"), result.number);
        payload.set(QStringLiteral("estimate_type"), request.estimateType);
        payload.set(QStringLiteral("customer_id"), request.customerId);
        payload.set(QStringLiteral("customer_name"), request.customerName);
        payload.set(QStringLiteral("subtotal"), subtotal);
        payload.set(QStringLiteral("discount_amount"), request.discountAmount);
        payload.set(QStringLiteral("total"), total);
        payload.set(QStringLiteral("status"), status);
        payload.set(QStringLiteral("estimate_date"), payloadDateText(request.estimateDate));
        payload.set(QStringLiteral("valid_until"), optionalDate(request.validUntil));
        payload.set(QStringLiteral("notes"), notes);
        payload.set(QStringLiteral("currency_id"), request.currencyId);
        payload.set(QStringLiteral("exchange_rate_at_estimate"), request.rate);
        payload.set(QStringLiteral("items"), std::move(items));
        queueSyncRecord(m_db, result.operation, payload, result.id, QStringLiteral("estimates"), m_tenantId);
    });
    return result;
}
