/*
 * Holds the ledger read for one product and the part of it that lies in the chosen period. load()
 * queues the read through the environment and passes a good result to applyFilters(), which builds
 * the shown rows anew from all rows read; a new period takes the same path without a read. Changes
 * end in changed(), which tells the screen to redraw.
 */
#include "features/stock/product_ledger_state.h"

#include "base/log.h"
#include "database/app_database.h"

#include <exception>

ProductLedgerState::ProductLedgerState(StockEnvironment env, QString productId, std::optional<QString> warehouseId)
    : m_env(std::move(env))
    , m_productId(std::move(productId))
    , m_warehouseId(std::move(warehouseId))
{
}

// A queued read keeps its own share of this flag, so it can find out that the state is gone
// without touching it.
ProductLedgerState::~ProductLedgerState()
{
    *m_alive = false;
}

void ProductLedgerState::changed() const
{
    if (m_onChange)
        m_onChange();
}

void ProductLedgerState::load()
{
    m_loading = true;
    changed();
    const auto db = m_env.openDatabase();
    if (!db)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    m_env.read([this, alive, db] {
        if (!*alive)
            return;
        ProductLedgerData data;
        try {
            data = loadProductLedger(*db, m_productId, m_warehouseId);
        } catch (const std::exception& error) {
            // The refresh stays disabled: leaving and opening the page reads afresh.
            logWarning("Stock", QStringLiteral("the product ledger was not read: ") + QString::fromUtf8(error.what()));
            return;
        }
        // Tested again after the read, because the state may have been destroyed while it ran; the
        // members below must not be written then.
        if (!*alive)
            return;
        if (!data.product) {
            m_loading = false;
            changed();
            return;
        }
        m_data = std::move(data);
        m_loading = false;
        applyFilters();
    });
}

void ProductLedgerState::applyFilters()
{
    const std::optional<QDateTime> start = m_from ? std::optional<QDateTime>(m_from->startOfDay()) : std::nullopt;
    // Both ends belong to the period: with the 5th as last day a row of the 5th at 23:59:59 stays
    // and one of the 6th at 00:00 goes. A first day after the last leaves no rows.
    const std::optional<QDateTime> end = m_to ? std::optional<QDateTime>(QDateTime(*m_to, QTime(23, 59, 59))) : std::nullopt;
    m_filtered.clear();
    for (const LedgerRow& row : std::as_const(m_data.rows)) {
        if (start && row.date < *start)
            continue;
        if (end && row.date > *end)
            continue;
        m_filtered.append(row);
    }
    changed();
}

void ProductLedgerState::setFrom(std::optional<QDate> day)
{
    m_from = std::move(day);
    applyFilters();
}

void ProductLedgerState::setTo(std::optional<QDate> day)
{
    m_to = std::move(day);
    applyFilters();
}

void ProductLedgerState::resetFilters()
{
    m_from.reset();
    m_to.reset();
    applyFilters();
}

QString ProductLedgerState::allWarehousesRoute() const
{
    return QStringLiteral("/products/") + m_productId + QStringLiteral("/ledger");
}

QDate ProductLedgerState::pickerStart(const std::optional<QDate>& chosen, const QDate& today)
{
    const QDate day = chosen && chosen->isValid() ? *chosen : today;
    if (!day.isValid() || day < kFirstPickable)
        return kFirstPickable;
    if (day > kLastPickable)
        return kLastPickable;
    return day;
}

QString ledgerDateTimeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("dd/MM/yyyy  HH:mm"));
}
