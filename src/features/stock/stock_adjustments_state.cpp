/*
 * Holds what the adjustments page shows: the last page read, the selected adjustment with its
 * lines and creator, and the flags for work under way. The filters come from the base class,
 * loadStockAdjustmentsPage() turns them into a page, and setResult() stores it. A detail is chosen
 * first and filled in later, matched by id, so an answer may arrive late. cancelSelected() writes
 * through StockAdjustmentService, then closes the detail and reads the page again.
 */
#include "features/stock/stock_adjustments_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/stock_adjustment_service.h"
#include "features/stock/stock_queries.h"

#include <cmath>

StockAdjustmentsFilter StockAdjustmentsState::filter(const QString& tenantId) const
{
    return {tenantId, rangeFrom(), rangeTo(), chip(), search()};
}

void StockAdjustmentsState::load(AppDatabase& db, const QString& tenantId)
{
    m_loading = true;
    setResult(loadStockAdjustmentsPage(db, filter(tenantId), pageToLoad()));
}

void StockAdjustmentsState::setResult(StockAdjustmentsPage page)
{
    m_result = std::move(page);
    // The page number comes from the result, so the frame and the rows agree even if another one
    // was asked for.
    setPage(m_result.slice.page);
    m_loading = false;
}

QString StockAdjustmentsState::warehouseName(const QString& warehouseId) const
{
    const auto name = m_result.warehouseNames.constFind(warehouseId);
    return name == m_result.warehouseNames.constEnd() ? QStringLiteral("—") : *name;
}

std::optional<QString> StockAdjustmentsState::creatorName(const StockAdjustment& adjustment) const
{
    if (!adjustment.createdByUserId)
        return std::nullopt;
    // For the selected adjustment the name read with its detail wins over the names read with the
    // page.
    if (m_selected && m_selected->id == adjustment.id && m_selectedCreator)
        return m_selectedCreator;
    const auto name = m_result.userNames.constFind(*adjustment.createdByUserId);
    return name == m_result.userNames.constEnd() ? kv::t(QStringLiteral("someone")) : *name;
}

void StockAdjustmentsState::loadDetail(AppDatabase& db, const StockAdjustment& adjustment)
{
    chooseDetail(adjustment);
    setDetail(adjustment.id, loadAdjustmentDetail(db, adjustment));
}

void StockAdjustmentsState::chooseDetail(const StockAdjustment& adjustment)
{
    m_selected = adjustment;
    // Dropped at once: creatorName() would otherwise give the former creator for the new
    // selection.
    m_selectedCreator.reset();
    m_loadingDetail = true;
}

void StockAdjustmentsState::setDetail(const QString& adjustmentId, AdjustmentDetail detail)
{
    // A second detail chosen meanwhile keeps its own lines.
    if (!m_selected || m_selected->id != adjustmentId)
        return;
    m_items = std::move(detail.items);
    m_selectedCreator = std::move(detail.creatorName);
    m_loadingDetail = false;
}

void StockAdjustmentsState::closeDetail()
{
    m_selected.reset();
    m_items.clear();
    m_selectedCreator.reset();
}

bool StockAdjustmentsState::productionLocked(const StockAdjustment& adjustment)
{
    // For a live adjustment exactly one of productionLocked() and cancellable() is true; for a
    // cancelled one both are false.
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
    // A copy, because closeDetail() resets m_selected before the outcome takes the number.
    const StockAdjustment adjustment = *m_selected;
    m_cancelling = true;
    try {
        StockAdjustmentService(db, tenantId, userId, clock).cancelAdjustment(adjustment.id);
    } catch (...) {
        // Left set, the flag would make every later call return skipped.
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
    // So 3 gives "+3", 2.5 gives "+2.50" and -4 gives "-4".
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    const QString text = QString::number(quantity, 'f', whole ? 0 : 2);
    return quantity >= 0 ? QStringLiteral("+") + text : text;
}
