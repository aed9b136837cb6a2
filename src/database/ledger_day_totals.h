#pragma once

#include <QString>

#include <limits>
#include <optional>

class AppDatabase;

// Running totals of the journal: per tenant, chart account and day (whole UTC days since
// 1970), the sums of the lines' base-currency debit and credit and their count. The table is
// local derived data: not in the registry, so never synchronised, exported, wiped into
// payloads or shown; triggers on journal_entries and journal_lines keep it exact in the
// transaction of every change, whoever writes (posting, reversals, pulled changes, repairs).
// Only lines whose entry exists count, under the entry's tenant and date.
inline const QString kLedgerDayTotalsTable = QStringLiteral("ledger_day_totals");

// The day a stored entry date falls in, as the totals key it.
constexpr qint64 ledgerDayOf(qint64 secondsSinceEpoch)
{
    return secondsSinceEpoch / 86400 - (secondsSinceEpoch % 86400 < 0 ? 1 : 0);
}

// The whole days inside from..to (seconds, both ends included; none: open at that end); first
// is past last when no whole day fits. What lies outside them is read from the rows themselves.
struct WholeDays {
    qint64 first = 0;
    qint64 last = 0;
    bool empty() const { return first > last; }
};
inline WholeDays wholeDaysWithin(std::optional<qint64> from, std::optional<qint64> to)
{
    WholeDays days{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    if (from)
        days.first = ledgerDayOf(*from) + (*from == ledgerDayOf(*from) * 86400 ? 0 : 1);
    if (to)
        days.last = ledgerDayOf(*to + 1) - 1;
    return days;
}

// Creates the table and its triggers where missing. When any of them was missing, or when
// rebuild is set (a new or upgraded file), the totals are recomputed from the journal, so
// an open of a file that has them costs only the catalogue look-up.
void ensureLedgerDayTotals(AppDatabase& db, bool rebuild);

// Drops the triggers of both day sums (the next ensure then counts again). Needed before a journal table is
// rebuilt under a new name: the engine checks every trigger's tables when it renames one.
void dropLedgerDayTotalsTriggers(AppDatabase& db);

// Recomputes every total from the journal.
void rebuildLedgerDayTotals(AppDatabase& db);

// The same sums for a period's profit: per tenant, UTC day and chart account, the lines' debit
// and credit as stored (not rounded, so a profit of 0.004 stays 0.004) and their count, of every
// entry except those of kProfitLeftOutKind (income already credited to an owner). Kept by
// triggers on journal_entries and journal_lines like the ledger's; local derived data.
inline const QString kProfitDaySumsTable = QStringLiteral("profit_day_sums");
inline const QString kProfitLeftOutKind = QStringLiteral("other_income");

void ensureProfitDaySums(AppDatabase& db, bool rebuild);
void rebuildProfitDaySums(AppDatabase& db);
