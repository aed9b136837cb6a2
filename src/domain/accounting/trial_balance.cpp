/*
 * Sums debits and credits per chart account over a period. The fast path adds stored day sums for
 * whole days to journal lines for the partial days at either end, while the checking path reads
 * lines alone. Both collect into one hash keyed by account id, which is then given codes and names
 * and sorted. Inclusive period ends become half-open ranges of epoch seconds on the way to the
 * queries.
 */
#include "domain/accounting/trial_balance.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

constexpr qint64 kDay = 86400;

// An open end becomes the extreme value, so comparisons need no special case. Adding to such an
// extreme would overflow, so arithmetic on a bound is done only where the period really has that
// end.
struct Bounds {
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 to = std::numeric_limits<qint64>::max(); // included
};

Bounds boundsOf(const LedgerPeriod& period)
{
    Bounds bounds;
    if (period.from)
        bounds.from = period.from->toSecsSinceEpoch();
    if (period.to)
        bounds.to = period.to->toSecsSinceEpoch();
    return bounds;
}

using Sums = QHash<QString, AccountTotals>;

void add(Sums& sums, const SqlResult& result)
{
    for (const auto& row : result.rows) {
        // Adds to what is already there, so an account found in the day sums and again in the edge
        // lines ends up as one total.
        AccountTotals& totals = sums[row[0].toText()];
        totals.coaAccountId = row[0].toText();
        totals.debit += row[1].toReal();
        totals.credit += row[2].toReal();
    }
}

// Adds " AND <clause>" with its value when there is one.
template <class T>
void andWhere(QString& sql, SqlArgs& args, const char* clause, const std::optional<T>& value)
{
    if (!value)
        return;
    // The placeholders are positional: clause and value are appended together, and calls must
    // follow the order wanted in the text.
    sql += QStringLiteral(" AND ") + QLatin1String(clause);
    args.push_back(*value);
}

// Lines of entries dated in [from, until), optionally of one account.
void addLines(AppDatabase& db, Sums& sums, const QString& tenantId, const std::optional<QString>& account,
              std::optional<qint64> from, std::optional<qint64> until)
{
    // Each line is rounded before summing, so two lines of 10.004 give 20.00, not 20.01. SQLite's
    // total() yields 0.0 where sum() would yield NULL.
    QString sql = QStringLiteral("SELECT l.coa_account_id, total(round(l.debit, 2)), total(round(l.credit, 2)) FROM journal_entries e "
                                 "JOIN journal_lines l ON l.journal_entry_id = e.id WHERE e.tenant_id = ?");
    SqlArgs args{tenantId};
    andWhere(sql, args, "e.entry_date >= ?", from);
    andWhere(sql, args, "e.entry_date < ?", until);
    andWhere(sql, args, "l.coa_account_id = ?", account);
    add(sums, db.customSelect(sql + QStringLiteral(" GROUP BY l.coa_account_id"), args));
}

// Day sums of days in [firstDay, endDay).
void addDays(AppDatabase& db, Sums& sums, const QString& tenantId, const std::optional<QString>& account,
             std::optional<qint64> firstDay, std::optional<qint64> endDay)
{
    // Day rows without lines are skipped, or an account with no movement left would still be
    // listed.
    QString sql = QStringLiteral("SELECT coa_account_id, total(debit), total(credit) FROM ledger_day_totals "
                                 "WHERE tenant_id = ? AND line_count > 0");
    SqlArgs args{tenantId};
    andWhere(sql, args, "coa_account_id = ?", account);
    andWhere(sql, args, "day >= ?", firstDay);
    andWhere(sql, args, "day < ?", endDay);
    add(sums, db.customSelect(sql + QStringLiteral(" GROUP BY coa_account_id"), args));
}

Sums fromTotals(AppDatabase& db, const QString& tenantId, const std::optional<QString>& account, const LedgerPeriod& period)
{
    const Bounds bounds = boundsOf(period);
    Sums sums;
    if (bounds.from > bounds.to)
        return sums;
    // Whole days inside the period come from the day sums; the first day starting at or after
    // the period's start, up to the day holding the second after its end.
    const std::optional<qint64> firstDay
        = period.from ? std::optional<qint64>(ledgerDayOf(bounds.from + kDay - 1)) : std::nullopt;
    // Example: from 100000 to 400000 gives firstDay 2 and endDay 4. Days 2 and 3 come from the day
    // sums, seconds 100000 to 172799 and 345600 to 400000 from the lines.
    const std::optional<qint64> endDay = period.to ? std::optional<qint64>(ledgerDayOf(bounds.to + 1)) : std::nullopt;
    // No whole day fits, as with 100 to 200, where firstDay is 1 and endDay 0. One read of the
    // lines covers the period; two edge reads would overlap.
    if (firstDay && endDay && *firstDay >= *endDay) {
        addLines(db, sums, tenantId, account, bounds.from, bounds.to + 1);
        return sums;
    }
    addDays(db, sums, tenantId, account, firstDay, endDay);
    // Skipped when the period starts exactly on a day boundary, as that day is then already in the
    // day sums.
    if (firstDay && bounds.from < *firstDay * kDay)
        addLines(db, sums, tenantId, account, bounds.from, *firstDay * kDay);
    // Skipped when the period ends on a day's last second: for 345599, endDay is 4 and starts at
    // 345600, past the end.
    if (endDay && *endDay * kDay <= bounds.to)
        addLines(db, sums, tenantId, account, *endDay * kDay, bounds.to + 1);
    return sums;
}

std::vector<AccountTotals> withAccounts(AppDatabase& db, const Sums& sums)
{
    std::vector<AccountTotals> result;
    result.reserve(static_cast<size_t>(sums.size()));
    QStringList marks;
    SqlArgs ids;
    for (const AccountTotals& totals : sums) {
        result.push_back(totals);
        marks.append(QStringLiteral("?"));
        ids.push_back(totals.coaAccountId);
    }
    // An empty IN list is never sent; with no movement the result is simply empty.
    if (!result.empty()) {
        QHash<QString, std::pair<QString, QString>> accounts;
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT id, account_code, name_en FROM coa_accounts WHERE id IN (%1)").arg(marks.join(u',')), ids);
        for (const auto& row : rows.rows)
            accounts.insert(row[0].toText(), {row[1].toText(), row[2].toText()});
        for (AccountTotals& totals : result) {
            // An account missing from the chart keeps its empty code and so sorts ahead of the
            // coded ones.
            const auto found = accounts.constFind(totals.coaAccountId);
            if (found != accounts.constEnd())
                std::tie(totals.accountCode, totals.nameEn) = *found;
        }
    }
    // Hash order is arbitrary; the id as second key fixes the order of accounts sharing a code.
    std::sort(result.begin(), result.end(), [](const AccountTotals& a, const AccountTotals& b) {
        return std::tie(a.accountCode, a.coaAccountId) < std::tie(b.accountCode, b.coaAccountId);
    });
    return result;
}

} // namespace

std::vector<AccountTotals> trialBalance(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period)
{
    return withAccounts(db, fromTotals(db, tenantId, std::nullopt, period));
}

AccountTotals accountBalance(AppDatabase& db, const QString& tenantId, const QString& coaAccountId, const LedgerPeriod& period)
{
    const auto rows = withAccounts(db, fromTotals(db, tenantId, coaAccountId, period));
    // The account filter leaves at most one group, so the first row is the whole answer.
    if (!rows.empty())
        return rows.front();
    AccountTotals none;
    none.coaAccountId = coaAccountId;
    return none;
}

std::vector<AccountTotals> trialBalanceFromLines(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period)
{
    const Bounds bounds = boundsOf(period);
    Sums sums;
    // The end is included, hence the added second under a "before" comparison. Open ends are
    // passed as absent, which also keeps the addition away from the maximum value.
    if (bounds.from <= bounds.to)
        addLines(db, sums, tenantId, std::nullopt, period.from ? std::optional<qint64>(bounds.from) : std::nullopt,
                 period.to ? std::optional<qint64>(bounds.to + 1) : std::nullopt);
    return withAccounts(db, sums);
}
