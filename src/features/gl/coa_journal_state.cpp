/*
 * Keeps the date filter, order, page number and rows of a journal list, and reads them through the
 * database the environment opens. reload() counts the entries, moves the page number into range
 * and reads that page by offset. nextPage() and previousPage() start from the keys of the rows
 * already held, so they do nothing until a reload has filled them. Changing the dates or the order
 * leaves count and rows as they were until the caller reloads.
 */
#include "features/gl/coa_journal_state.h"

#include "base/signed_money.h"
#include "domain/reports/report_format.h"
#include "database/app_database.h"

#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxPages = 999999;
constexpr double kBalancedWithin = 0.01;

} // namespace

CoaJournalState::CoaJournalState(GlEnvironment environment)
    : m_env(std::move(environment))
{
}

void CoaJournalState::loadCurrency()
{
    if (m_env.baseSymbol)
        m_currency = m_env.baseSymbol();
}

void CoaJournalState::clearDates()
{
    m_from.reset();
    m_to.reset();
}

JournalListFilter CoaJournalState::filter() const
{
    JournalListFilter f;
    f.tenantId = m_env.tenant();
    f.ascending = m_sortAsc;
    if (m_from)
        f.fromSecs = QDateTime(*m_from, QTime(0, 0)).toSecsSinceEpoch();
    if (m_to)
        f.toSecs = QDateTime(*m_to, QTime(23, 59, 59)).toSecsSinceEpoch();
    return f;
}

bool CoaJournalState::inRange(const QDateTime& entryDate) const
{
    const JournalListFilter f = filter();
    const qint64 secs = entryDate.toSecsSinceEpoch();
    return (!f.fromSecs || secs >= *f.fromSecs) && (!f.toSecs || secs <= *f.toSecs);
}

int CoaJournalState::pageCount() const
{
    // Rounds up: 30 entries give 44 / 15 = 2 pages, 31 give 45 / 15 = 3. An empty list gives 0,
    // which the clamp lifts to 1.
    const qint64 pages = (m_count + kJournalPageSize - 1) / kJournalPageSize;
    return int(std::clamp<qint64>(pages, 1, kMaxPages));
}

void CoaJournalState::reload()
{
    const auto db = m_env.openDatabase();
    if (!db) {
        m_count = 0;
        m_rows.clear();
        m_page = 1;
        return;
    }
    // The count comes first because the clamp uses it. On page 4 with 31 entries left, the page
    // becomes 3 and the offset 30.
    m_count = countJournalEntries(*db, filter());
    m_page = std::clamp(m_page, 1, pageCount());
    m_rows = loadJournalPageAt(*db, filter(), qint64(m_page - 1) * kJournalPageSize);
}

void CoaJournalState::nextPage()
{
    if (!canGoOn())
        return;
    const auto db = m_env.openDatabase();
    if (!db || m_rows.empty())
        return;
    auto rows = loadJournalPageAfter(*db, filter(), m_rows.back().key());
    // An empty answer leaves rows and page number untouched, so the two stay in step.
    if (rows.empty())
        return;
    m_rows = std::move(rows);
    ++m_page;
}

void CoaJournalState::previousPage()
{
    if (!canGoBack())
        return;
    const auto db = m_env.openDatabase();
    if (!db || m_rows.empty())
        return;
    auto rows = loadJournalPageBefore(*db, filter(), m_rows.front().key());
    if (rows.empty())
        return;
    m_rows = std::move(rows);
    --m_page;
}

QString CoaJournalState::money(double amount) const
{
    return signedMoneyText(m_currency, amount);
}

QString CoaJournalState::shortId(const QString& id)
{
    return shortRefCode(id);
}

bool CoaJournalState::Details::balanced() const
{
    return std::abs(diff()) <= kBalancedWithin;
}

CoaJournalState::Details CoaJournalState::loadDetails(const QString& entryId) const
{
    Details details;
    const auto db = m_env.openDatabase();
    if (!db)
        return details;
    details.lines = loadJournalEntryLines(*db, m_env.tenant(), entryId);
    for (const JournalDetailLine& line : details.lines) {
        details.debit += line.debit;
        details.credit += line.credit;
    }
    return details;
}
