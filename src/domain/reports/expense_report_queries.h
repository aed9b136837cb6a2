#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// One row of the expense reports: an expense type's name or a month ("2024-03"), how many
// expenses and their sum at the rate of entry, in whole cents of the base currency.
struct ExpenseReportLine {
    QString name;
    qint64 count = 0;
    qint64 cents = 0;
    bool operator==(const ExpenseReportLine&) const = default;
};

// The signed-in tenant's expenses of the period (from its own instant to the last second of
// to's local day; none: open), per expense type, largest total first. Expenses whose type the
// tenant does not have (or none) are one row under uncategorized.
std::vector<ExpenseReportLine> loadExpensesByType(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                                  const std::optional<QDateTime>& to, const QString& uncategorized);

// The same expenses per calendar month of the computer's local time, newest month first;
// months without expenses are left out.
std::vector<ExpenseReportLine> loadExpensesByMonth(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                                   const std::optional<QDateTime>& to);

// The sum of the lines' cents.
qint64 expenseReportCents(const std::vector<ExpenseReportLine>& lines);
