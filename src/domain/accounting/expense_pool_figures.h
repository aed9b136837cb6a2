#pragma once

#include <QString>

class AppDatabase;

// The tenant's expense pool: every expense at its rate of entry (1 without one), what automatic
// production runs have absorbed of it, and what is left. Read from the kept sums, so it costs
// one row whatever the size of the book; exact to the cent.
struct ExpensePoolFigures {
    double overall = 0.0;
    double used = 0.0;
    double available = 0.0;
    qint64 expenses = 0; // every expense row of the tenant
    bool operator==(const ExpensePoolFigures&) const = default;
};

ExpensePoolFigures expensePoolFigures(AppDatabase& db, const QString& tenantId);
