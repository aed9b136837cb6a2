/*
 * Converts a tenant's kept sums from whole cents to amounts.
 */
#include "domain/accounting/expense_pool_figures.h"

#include "database/expense_list_sums.h"

ExpensePoolFigures expensePoolFigures(AppDatabase& db, const QString& tenantId)
{
    const ExpensePoolSums sums = readExpensePoolSums(db, tenantId);
    ExpensePoolFigures figures;
    figures.expenses = sums.expenses;
    figures.overall = double(sums.overallCents) / 100.0;
    figures.used = double(sums.usedCents) / 100.0;
    // Subtracted in cents before dividing, so the remainder picks up no floating-point error.
    figures.available = double(sums.overallCents - sums.usedCents) / 100.0;
    return figures;
}
