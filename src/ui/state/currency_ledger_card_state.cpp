/*
 * Turns one party's ledger into what a card displays: balance chips, summary tiles,
 * brought-forward rows and a statement read page by page. The filters only store values;
 * statementQuery() turns them into a query when reload() runs, so a changed filter has no effect
 * on the rows until then. reload() reads the currencies, the balances and the newest page,
 * loadOlder() puts earlier pages in front, and applyAggregates() brings the sums separately. The
 * display methods then join these parts through the currency map, and have to cope with sums that
 * have not arrived and currencies that are unknown.
 */
#include "ui/state/currency_ledger_card_state.h"

#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"

#include <algorithm>
#include <set>

// Runs during static initialisation to fill kLedgerMinTableWidth, so it should depend on nothing
// but constants such as kLedgerCols.
int ledgerMinTableWidth()
{
    double widest = 0.0;
    int flex = 0;
    for (const LedgerCol& col : kLedgerCols) {
        // The column needing the most width per share sets the width of a share for all. Here that
        // is 112 / 2 = 56; with 13 shares in total the table needs 56 * 13 + 20 = 748.
        widest = std::max(widest, static_cast<double>(col.minWidth) / col.flex);
        flex += col.flex;
    }
    return static_cast<int>(std::ceil(widest * flex)) + 20;
}

CurrencyLedgerCardState::CurrencyLedgerCardState(QString accountType, QString accountId, CurrencyLedgerCardMode mode,
                                                 std::optional<FiscalYearView> fiscalYearView)
    : m_accountType(std::move(accountType))
    , m_accountId(std::move(accountId))
    , m_mode(mode)
    , m_view(std::move(fiscalYearView))
{
}

void CurrencyLedgerCardState::setDateRange(std::optional<QDate> from, std::optional<QDate> to)
{
    m_fromDate = from;
    m_toDate = to;
}

// Both ends are inclusive and a missing end is open. The bounds are built as in statementQuery(),
// but the fiscal year plays no part here.
bool CurrencyLedgerCardState::inRange(const QDateTime& date) const
{
    if (m_fromDate && date < QDateTime(*m_fromDate, QTime(0, 0)))
        return false;
    if (m_toDate && date > endOfDay(QDateTime(*m_toDate, QTime(0, 0))))
        return false;
    return true;
}

LedgerStatementQuery CurrencyLedgerCardState::statementQuery(const QString& tenantId) const
{
    LedgerStatementQuery query;
    query.account = {m_accountType, m_accountId};
    query.tenantId = tenantId;
    query.currencyId = m_selectedCurrencyId;
    query.detailed = m_detailed;
    if (m_fromDate)
        query.from = QDateTime(*m_fromDate, QTime(0, 0));
    if (m_toDate)
        query.to = endOfDay(QDateTime(*m_toDate, QTime(0, 0)));

    // The view lists one year (the one looked back at, else the working one), every date
    // without years, or nothing when years exist but none is worked in.
    std::optional<FiscalYear> listedYear;
    // A year looked back at wins over the working year. A view that knows of no years leaves the
    // date range as the user set it.
    if (m_view) {
        if (m_view->selectedYear)
            listedYear = m_view->selectedYear;
        else if (m_view->hasAnyYears) {
            if (m_view->activeYear)
                listedYear = m_view->activeYear;
            else
                query.listsNothing = true;
        }
        // The query gets the overlap of the user's range and the year: the later start and the
        // earlier end. For a calendar year 2024 and a range from March 2023 to June 2024, it runs
        // from the start of 2024 to the end of June.
        if (listedYear) {
            const QDateTime start = fiscalInstant(listedYear->startDate);
            const QDateTime last = FiscalYearX{*listedYear}.lastInstant();
            query.from = query.from ? std::max(*query.from, start) : start;
            query.to = query.to ? std::min(*query.to, last) : last;
        }
        // Looking back asks for the balance at that year's end, even if the date range stops
        // earlier. Otherwise each closed year is passed as a period to bring forward, also
        // regardless of the date range.
        if (m_view->selectedYear)
            query.closingEnd = endOfDay(m_view->selectedYear->endDate);
        else {
            for (const FiscalYear& year : m_view->closedYears)
                query.broughtForwardPeriods.push_back({fiscalInstant(year.startDate), FiscalYearX{year}.lastInstant()});
        }
    }
    // The overlap can be empty: a range within 2023 against the year 2024 leaves a start after its
    // end.
    if (query.from && query.to && *query.from > *query.to)
        query.listsNothing = true;
    return query;
}

// The account, the mode and the filters survive, so a later reload() shows the same selection.
void CurrencyLedgerCardState::forget()
{
    m_currencies.clear();
    m_balances.clear();
    forgetStatement();
}

// Rows, lookups, boundary, sums and source belong to one query and must go together; a boundary
// left over from an old query would page from the wrong place.
void CurrencyLedgerCardState::forgetStatement()
{
    m_rows.clear();
    m_saleNumbers.clear();
    m_bundle = {};
    m_oldest = {};
    m_aggregates = {};
    m_aggregatesArrived = false;
    m_source.reset();
}

void CurrencyLedgerCardState::reload(AppDatabase& db, const SignedIn& reader, int pageSize, int walkThreshold)
{
    m_currencies.clear();
    for (Currency& currency : db.currencies().select())
        m_currencies.insert(currency.id, std::move(currency));
    m_balances = loadRunningBalances(db, m_accountId, m_accountType, reader.tenantId());

    // Has to come before the first addPage(), which puts rows in front of those held and would
    // otherwise mix two statements.
    forgetStatement();
    // Compact chips need only the balances read above. Without a source loadOlder() returns false
    // and the row list stays empty.
    if (m_mode != CurrencyLedgerCardMode::fullPanel)
        return;
    m_source.emplace(statementQuery(reader.tenantId()), pageSize, walkThreshold);
    // The newest page counts as "older" too: with no rows held, it becomes the whole list and sets
    // the first boundary.
    addPage(m_source->newestPage(db), true);
}

// True means that a page was read, not that it brought rows; an empty one makes addPage() clear
// hasOlder, which ends the paging.
bool CurrencyLedgerCardState::loadOlder(AppDatabase& db)
{
    if (!m_source || !m_oldest.hasOlder)
        return false;
    addPage(m_source->olderPage(db, m_oldest), true);
    return true;
}

// Merges the page's lookups, which the rows need for their descriptions and details; a key already
// held is overwritten. With older false the rows and the boundary stay as they are.
void CurrencyLedgerCardState::addPage(LedgerStatementPage page, bool older)
{
    for (auto it = page.saleNumbers.cbegin(); it != page.saleNumbers.cend(); ++it)
        m_saleNumbers.insert(it.key(), it.value());
    m_bundle.saleItems.insert(page.bundle.saleItems);
    m_bundle.purchaseItems.insert(page.bundle.purchaseItems);
    m_bundle.saleReturnItems.insert(page.bundle.saleReturnItems);
    m_bundle.purchaseReturnItems.insert(page.bundle.purchaseReturnItems);
    m_bundle.journalLines.insert(page.bundle.journalLines);
    m_bundle.expenseDetails.insert(page.bundle.expenseDetails);
    if (older) {
        // Inserting at the front keeps the list oldest first: with rows 51 to 100 held, a page of
        // 1 to 50 gives 1 to 100, and row 1 becomes the boundary.
        m_rows.insert(m_rows.begin(), page.rows.begin(), page.rows.end());
        // Only the boundary is kept to read further back: its first row and balances.
        if (!page.rows.empty() || m_rows.empty()) {
            LedgerStatementPage boundary;
            if (!page.rows.empty())
                boundary.rows.push_back(page.rows.front());
            boundary.hasOlder = page.hasOlder;
            boundary.balancesBefore = std::move(page.balancesBefore);
            m_oldest = std::move(boundary);
        } else {
            // An empty page behind rows already held has no first row to continue from, so the old
            // boundary stays and only the paging stops.
            m_oldest.hasOlder = false;
        }
    }
}

// Nothing here checks which query the sums belong to, so the caller must pass those of the current
// source(). They are replaced as a whole, not added up.
void CurrencyLedgerCardState::applyAggregates(LedgerStatementAggregates aggregates)
{
    m_aggregates = std::move(aggregates);
    m_aggregatesArrived = true;
}

std::vector<CurrencyRunningBalance> CurrencyLedgerCardState::nonZeroBalances() const
{
    std::vector<CurrencyRunningBalance> result;
    for (const CurrencyRunningBalance& row : m_balances) {
        if (row.balance != 0.0)
            result.push_back(row);
    }
    return result;
}

std::optional<Currency> CurrencyLedgerCardState::currency(const QString& id) const
{
    const auto found = m_currencies.constFind(id);
    if (found == m_currencies.cend())
        return std::nullopt;
    return *found;
}

QString CurrencyLedgerCardState::codeOf(const QString& id) const
{
    const auto found = m_currencies.constFind(id);
    return found == m_currencies.cend() ? QStringLiteral("?") : found->code;
}

QString CurrencyLedgerCardState::symbolOf(const QString& id) const
{
    const auto found = m_currencies.constFind(id);
    return found == m_currencies.cend() ? QString() : found->symbol;
}

std::vector<LedgerChip> CurrencyLedgerCardState::chips() const
{
    std::vector<LedgerChip> chips;
    // The sign moves into the flag: -1250.5 with the symbol "$" gives "$1250.50" and negative set.
    for (const CurrencyRunningBalance& row : nonZeroBalances())
        chips.push_back(
            {codeOf(row.currencyId), symbolOf(row.currencyId) + QString::number(std::abs(row.balance), 'f', 2), row.balance < 0});
    return chips;
}

bool CurrencyLedgerCardState::showsCurrencyFilter(bool asked) const
{
    return asked && currencyFilterChips().size() >= 2;
}

// Built from all balances, zero ones included, so a settled currency can still be chosen. The set
// drops repeated ids, and the stable sort keeps currencies with equal codes, such as several "?",
// in the order of the balances.
std::vector<std::pair<QString, QString>> CurrencyLedgerCardState::currencyFilterChips() const
{
    std::vector<std::pair<QString, QString>> chips;
    std::set<QString> seen;
    for (const CurrencyRunningBalance& row : m_balances) {
        if (seen.insert(row.currencyId).second)
            chips.emplace_back(row.currencyId, codeOf(row.currencyId));
    }
    std::stable_sort(chips.begin(), chips.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return chips;
}

std::vector<LedgerTile> CurrencyLedgerCardState::tiles() const
{
    std::vector<LedgerTile> tiles;
    const bool closing = m_view && m_view->selectedYear;
    for (const CurrencyRunningBalance& row : nonZeroBalances()) {
        if (m_selectedCurrencyId && *m_selectedCurrencyId != row.currencyId)
            continue;
        LedgerTile tile;
        tile.currencyId = row.currencyId;
        tile.code = codeOf(row.currencyId);
        tile.symbol = symbolOf(row.currencyId);
        // A currency without sums, as before applyAggregates(), gets default totals instead of
        // failing.
        const LedgerCurrencyTotals totals = m_aggregates.listedTotals.value(row.currencyId);
        tile.credit = totals.credit;
        tile.debit = totals.debit;
        tile.closing = closing;
        if (closing) {
            const auto found = std::find_if(m_aggregates.closing.begin(), m_aggregates.closing.end(),
                                            [&](const auto& pair) { return pair.first == row.currencyId; });
            // A year looked back at shows its own closing amount, or 0 when the sums hold none for
            // this currency. Without such a year the tile shows the running balance, which the
            // date range does not narrow.
            tile.balance = found == m_aggregates.closing.end() ? 0.0 : found->second;
        } else {
            tile.balance = row.balance;
        }
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Empty until the sums arrive. bodyEmpty() relies on this list, so the body can turn from empty to
// filled without a new page.
std::vector<LedgerBroughtForward> CurrencyLedgerCardState::broughtForwardRows() const
{
    std::vector<LedgerBroughtForward> rows;
    for (const auto& [currencyId, amount] : m_aggregates.broughtForward) {
        if (m_selectedCurrencyId && *m_selectedCurrencyId != currencyId)
            continue;
        rows.push_back({currencyId, currency(currencyId), amount});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // An unknown currency sorts as an empty code and so comes first.
        return (a.currency ? a.currency->code : QString()) < (b.currency ? b.currency->code : QString());
    });
    return rows;
}

// The row must hold an entry. A reference found among the sale numbers gives a label such as
// "Sales • 1042"; anything else falls back to the ledger's own description.
QString CurrencyLedgerCardState::entryDescription(const LedgerListRow& row, const LedgerTranslate& translate) const
{
    const CurrencyLedgerEntry& entry = *row.entry;
    QString text;
    const auto number = entry.referenceId ? m_saleNumbers.constFind(*entry.referenceId) : m_saleNumbers.cend();
    if (number != m_saleNumbers.cend()) {
        const bool service = entry.referenceType == QStringLiteral("sale_additional_service");
        text = (service ? translate(QStringLiteral("additionalServices")) : translate(QStringLiteral("sales")))
            + QStringLiteral(" • ") + *number;
    } else {
        text = ledgerDescriptionLabel(translate, entry.description, entry.referenceType);
    }
    // The code is added only while all currencies are listed together; with one selected it would
    // repeat on every row.
    if (!m_selectedCurrencyId) {
        const auto found = m_currencies.constFind(entry.currencyId);
        text += QStringLiteral(" (") + (found == m_currencies.cend() ? QString() : found->code) + QLatin1Char(')');
    }
    return text;
}

// The row must hold an invoice. Any reference type other than "sales_invoice" is labelled as a
// purchase.
QString CurrencyLedgerCardState::invoiceDescription(const LedgerListRow& row, const LedgerTranslate& translate) const
{
    const LedgerInfoInvoice& invoice = *row.invoice;
    const bool sale = invoice.referenceType == QLatin1String("sales_invoice");
    QString text
        = translate(sale ? QStringLiteral("sales") : QStringLiteral("purchases")) + QStringLiteral(" • ") + invoice.invoiceNumber;
    if (!m_selectedCurrencyId) {
        const auto found = invoice.currencyId ? m_currencies.constFind(*invoice.currencyId) : m_currencies.cend();
        text += QStringLiteral(" (") + (found == m_currencies.cend() ? QString() : found->code) + QLatin1Char(')');
    }
    return text;
}

// Only sales have a route, including the entries for additional services, whose reference id is
// used as the sale's id. A row without an entry must hold an invoice, since that is read
// unchecked.
QString CurrencyLedgerCardState::rowLink(const LedgerListRow& row) const
{
    if (row.entry) {
        const auto& type = row.entry->referenceType;
        const bool sale = type == QStringLiteral("sales_invoice") || type == QStringLiteral("sale_additional_service");
        return sale && row.entry->referenceId ? QStringLiteral("/sales/") + *row.entry->referenceId : QString();
    }
    return row.invoice->referenceType == QLatin1String("sales_invoice") ? QStringLiteral("/sales/") + row.invoice->invoiceId
                                                                        : QString();
}

QString CurrencyLedgerCardState::dateRangeLabel(const LedgerTranslate& translate) const
{
    const auto text = [](const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
    if (m_fromDate && m_toDate)
        return text(*m_fromDate) + QStringLiteral(" – ") + text(*m_toDate);
    if (m_fromDate)
        return translate(QStringLiteral("from")) + QLatin1Char(' ') + text(*m_fromDate);
    if (m_toDate)
        return translate(QStringLiteral("to")) + QLatin1Char(' ') + text(*m_toDate);
    return translate(QStringLiteral("dateRange"));
}
