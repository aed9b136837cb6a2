#include "features/stock/stock_adjustments_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/stock_adjustment_service.h"
#include "features/stock/stock_queries.h"

#include <cmath>

void StockAdjustmentsState::load(AppDatabase& db, const QString& tenantId)
{
    m_loading = true;
    QList<StockAdjustment> kept;
    for (StockAdjustment& a : tenantAdjustments(db, tenantId)) {
        if (m_from && a.adjustmentDate < *m_from)
            continue;
        if (m_to && a.adjustmentDate > *m_to)
            continue;
        if (m_typeFilter && a.adjustmentType != *m_typeFilter)
            continue;
        kept.append(std::move(a));
    }
    const auto warehouses = tenantWarehouses(db, tenantId);
    const auto products = tenantProducts(db, tenantId);
    m_userNames = userNameMap(db);
    m_adjustments = std::move(kept);
    m_warehouses = QList<Warehouse>(warehouses.begin(), warehouses.end());
    m_products = QList<Product>(products.begin(), products.end());
    m_loading = false;
}

void StockAdjustmentsState::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_from = std::move(from);
    m_to = std::move(to);
}

QList<StockAdjustment> StockAdjustmentsState::filtered() const
{
    if (m_search.isEmpty())
        return m_adjustments;
    QList<StockAdjustment> shown;
    for (const StockAdjustment& a : m_adjustments) {
        if (a.adjustmentNo.toLower().contains(m_search) || (a.reason && a.reason->toLower().contains(m_search)))
            shown.append(a);
    }
    return shown;
}

PageSlice<StockAdjustment> StockAdjustmentsState::paged()
{
    if (m_search != m_pagedSearch) {
        m_pagedSearch = m_search;
        m_page = 0;
    }
    PageSlice<StockAdjustment> slice = PageSlice<StockAdjustment>::of(filtered(), m_page);
    m_page = slice.page;
    return slice;
}

AdjustmentStats StockAdjustmentsState::stats() const
{
    AdjustmentStats stats;
    for (const StockAdjustment& a : filtered()) {
        ++stats.count;
        if (a.status == AdjustmentStatus::cancelled)
            continue;
        if (a.adjustmentType == AdjustmentType::damage)
            ++stats.damageCount;
        stats.netImpact += a.totalValueImpact;
    }
    return stats;
}

QString StockAdjustmentsState::warehouseName(const QString& warehouseId) const
{
    for (const Warehouse& w : m_warehouses) {
        if (w.id == warehouseId)
            return w.nameEn;
    }
    return QStringLiteral("—");
}

std::optional<QString> StockAdjustmentsState::creatorName(const StockAdjustment& adjustment) const
{
    if (!adjustment.createdByUserId)
        return std::nullopt;
    const auto name = m_userNames.constFind(*adjustment.createdByUserId);
    return name == m_userNames.constEnd() ? kv::t(QStringLiteral("someone")) : *name;
}

void StockAdjustmentsState::loadDetail(AppDatabase& db, const StockAdjustment& adjustment)
{
    m_selected = adjustment;
    m_loadingDetail = true;
    const auto items = adjustmentItems(db, adjustment.id);
    // A second detail chosen meanwhile keeps its own lines.
    if (m_selected && m_selected->id == adjustment.id)
        m_items = QList<StockAdjustmentItem>(items.begin(), items.end());
    m_loadingDetail = false;
}

void StockAdjustmentsState::closeDetail()
{
    m_selected.reset();
    m_items.clear();
}

bool StockAdjustmentsState::productionLocked(const StockAdjustment& adjustment)
{
    return adjustment.status != AdjustmentStatus::cancelled && isProductionDamageAdjustmentId(adjustment.id);
}

bool StockAdjustmentsState::cancellable(const StockAdjustment& adjustment)
{
    return adjustment.status != AdjustmentStatus::cancelled && !isProductionDamageAdjustmentId(adjustment.id);
}

AdjustmentCancelOutcome StockAdjustmentsState::cancelSelected(AppDatabase& db, const QString& tenantId,
                                                              const std::optional<QString>& userId, const Clock& clock)
{
    using Kind = AdjustmentCancelOutcome::Kind;
    if (!m_selected || m_cancelling)
        return {Kind::skipped, {}, {}};
    const StockAdjustment adjustment = *m_selected;
    m_cancelling = true;
    try {
        StockAdjustmentService(db, tenantId, userId, clock).cancelAdjustment(adjustment.id);
    } catch (...) {
        m_cancelling = false;
        return {Kind::failed, adjustment.adjustmentNo, failureText(std::current_exception())};
    }
    m_cancelling = false;
    closeDetail();
    load(db, tenantId);
    return {Kind::done, adjustment.adjustmentNo, {}};
}

QString StockAdjustmentsState::signedMoney(double amount)
{
    return amount >= 0 ? QStringLiteral("+") + QString::number(amount, 'f', 2) : QString::number(amount, 'f', 2);
}

QString StockAdjustmentsState::signedQty(double quantity)
{
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    const QString text = QString::number(quantity, 'f', whole ? 0 : 2);
    return quantity >= 0 ? QStringLiteral("+") + text : text;
}
