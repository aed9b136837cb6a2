/*
 * Keeps the data behind the transit list: the page on show, the search text, the unit names and
 * whether a void is running. start opens the database and two watches, one for the page and one
 * for the units; a new query or page replaces the page watch. Results are stored first and then
 * announced through the change callback. Callbacks that may outlive the object share the m_alive
 * flag and return once it is false.
 */
#include "features/stock/transit_list_state.h"

#include "base/page_slice.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "domain/stock/production_units.h"
#include "domain/stock/unit_hierarchy.h"
#include "domain/trade/transit_service.h"
#include "session/data_refresh.h"

#include <exception>

TransitListState::TransitListState(StockEnvironment env, std::unique_ptr<SearchPause> pause)
    : m_env(std::move(env))
    , m_pause(std::move(pause))
{
}

TransitListState::~TransitListState()
{
    *m_alive = false;
    if (m_pause)
        m_pause->cancel();
    if (m_feed)
        m_feed->cancel();
    if (m_units)
        m_units->cancel();
}

void TransitListState::changed() const
{
    if (m_onChange)
        m_onChange();
}

void TransitListState::start()
{
    m_db = m_env.openDatabase();
    resubscribe();
    if (!m_db)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    m_units = m_db->watch(
        {QStringLiteral("units")}, [](AppDatabase& db) { return unitNameMap(db); },
        [this, alive](const QHash<QString, QString>& names) {
            // The flag is tested through the captured shared pointer, which outlives the object;
            // reading m_alive through this would touch freed memory.
            if (!*alive)
                return;
            m_unitNames = names;
            changed();
        });
}

void TransitListState::resubscribe()
{
    if (m_feed)
        m_feed->cancel();
    m_feed.reset();
    if (!m_db)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    // The feed is replaced, not its page: the last page stays shown until the new one comes.
    m_feed = watchTransitPage(*m_db, m_page, m_query, [this, alive](const TransitListPage& page) {
        if (!*alive)
            return;
        m_current = page;
        changed();
    });
}

int TransitListState::pageCount() const
{
    const int total = m_current ? m_current->total : 0;
    // Rounds up, with a minimum of one page: at a page size of 15, 31 records give (31 + 14) / 15
    // = 3, and 0 records give 1.
    return std::max(1, (total + PageSlice<int>::kPageSize - 1) / PageSlice<int>::kPageSize);
}

std::optional<int> TransitListState::pastEndPage() const
{
    // All conditions must hold: a page has arrived, it is empty, records do exist, and the index
    // is beyond the last page. With 30 records at 15 a page, index 2 yields 1.
    if (!m_current || !m_current->rows.empty() || m_current->total <= 0 || m_page < pageCount())
        return std::nullopt;
    return pageCount() - 1;
}

void TransitListState::onSearchChanged(const QString& text)
{
    if (!m_pause)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    m_pause->start(kSearchPauseMs, [this, alive, text] {
        if (!*alive)
            return;
        const QString trimmed = text.trimmed();
        // Text that differs only in outer spaces does not restart the feed. A real change returns
        // to the first page, as the old index may not exist in the new result.
        if (trimmed == m_query)
            return;
        m_query = trimmed;
        m_page = 0;
        resubscribe();
    });
}

void TransitListState::goToPage(int page)
{
    // Only the lower bound is enforced here; an index that is too high is found by pastEndPage
    // once its empty page arrives.
    m_page = std::max(0, page);
    resubscribe();
}

void TransitListState::refreshAll()
{
    if (m_db)
        refetchAll(*m_db);
}

TransitListState::VoidOutcome TransitListState::voidTransit(const QString& transitId)
{
    if (m_voiding || !m_db)
        return {VoidOutcome::Kind::busy, {}};
    // Set before changed(), so the listener already sees voiding() as true and a second call made
    // from it returns busy.
    m_voiding = true;
    changed();
    const std::shared_ptr<bool> alive = m_alive;
    VoidOutcome outcome{VoidOutcome::Kind::voided, {}};
    try {
        TransitService(*m_db, m_env.tenant(), m_env.clock).voidTransit(transitId);
        m_env.push();
    } catch (...) {
        outcome = {VoidOutcome::Kind::failed, failureText(std::current_exception())};
    }
    // The callback or the push could have led to this object's destruction, so members are touched
    // only if the local flag copy still says alive; outcome is a local and can be returned either
    // way.
    if (*alive) {
        m_voiding = false;
        changed();
    }
    return outcome;
}

QString joinCapped(const QStringList& texts)
{
    // Up to two texts are shown in full; five become the first two followed by " +3".
    if (texts.size() <= 2)
        return texts.join(QStringLiteral(", "));
    return texts.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(" +") + QString::number(texts.size() - 2);
}

double receivedUnitOne(const TransitListRow& row)
{
    double total = 0.0;
    // A line without its product cannot be converted, so its base quantity is added unchanged.
    for (const TransitLine& line : row.lines)
        total += line.product ? stockInUnitOne(*line.product, line.item.receivedQtyBase) : line.item.receivedQtyBase;
    return total;
}

QString transitLineQtyText(const TransitLine& line, const QHash<QString, QString>& unitNames)
{
    return productQtyText(line.item.receivedQtyBase, line.product, unitNames);
}

double transitLineUnitOneCost(const TransitLine& line)
{
    // Follows the same fallback as receivedUnitOne: without a product the base unit cost is
    // returned as stored.
    return line.product ? productionUnitOneCost(*line.product, line.item.realUnitCostBase) : line.item.realUnitCostBase;
}
