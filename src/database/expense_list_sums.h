#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// Two local tables kept by triggers in the transaction of every change, whoever writes (the
// expense service, the depot, automatic production, the sync worker); not in the registry, so
// never synchronised or exported.
// - expense_pool_sums: per tenant, the expenses' count and their sum at the rate of entry (1
//   without one), and the expenses absorbed by automatic production runs. Each figure is kept
//   in whole cents, as the journal posts it, so adding and taking away leaves no residue.
// - expense_day_counts: the expenses per tenant, whole UTC day, type and payment method, so the
//   expense list counts a year's rows from a few thousand buckets instead of the rows themselves.
inline const QString kExpensePoolSumsTable = QStringLiteral("expense_pool_sums");
inline const QString kExpenseDayCountsTable = QStringLiteral("expense_day_counts");

struct ExpensePoolSums {
    qint64 expenses = 0;
    qint64 overallCents = 0;
    qint64 usedCents = 0;
};
ExpensePoolSums readExpensePoolSums(AppDatabase& db, const QString& tenantId);

// How many expenses and their sum at the rate of entry (1 without one), in whole cents, each
// expense rounded to the cent once, as the journal posts it.
struct ExpenseFigures {
    qint64 expenses = 0;
    qint64 cents = 0;
    bool operator==(const ExpenseFigures&) const = default;
};

// The tenant's expenses dated from..to (whole seconds, both ends included; none: open), per
// expense type ("" for none), of one payment method or all. The whole days inside come from
// the kept buckets, the parts of a day at either end from the expenses themselves.
QHash<QString, ExpenseFigures> expenseFiguresByType(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                                    std::optional<qint64> to, const std::optional<QString>& paymentMethod);
QHash<QString, qint64> expenseCountsByType(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                           std::optional<qint64> to, const std::optional<QString>& paymentMethod);

// The tenant's expenses in each of the given periods (whole seconds, both ends included), which
// follow one another without overlapping: one read of the buckets for all of them, and the
// rows of a day only where a period starts or ends inside it.
struct ExpensePeriod {
    qint64 first = 0;
    qint64 last = 0;
};
std::vector<ExpenseFigures> expenseFiguresOfPeriods(AppDatabase& db, const QString& tenantId,
                                                    const std::vector<ExpensePeriod>& periods);
// The first and last expense date of the tenant; none without expenses.
std::optional<ExpensePeriod> expenseDateSpan(AppDatabase& db, const QString& tenantId);

// Creates both tables, their triggers and the expense list's indexes where missing; when any
// was missing, or when rebuild is set, the figures are taken again.
void ensureExpenseListSums(AppDatabase& db, bool rebuild);
// Drops their triggers before expenses or auto_production_entries is rebuilt.
void dropExpenseListSumsTriggers(AppDatabase& db);
