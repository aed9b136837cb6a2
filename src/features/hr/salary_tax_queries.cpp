/*
 * Reads all the salary tax tab shows in one call, months and payments through SalaryTaxService and
 * accounts and currencies straight from their tables, and names the tables that make this read
 * stale.
 */
#include "features/hr/salary_tax_queries.h"

#include "database/app_database.h"

QSet<QString> salaryTaxTables()
{
    return {QStringLiteral("payroll_records"), QStringLiteral("salary_tax_payments"), QStringLiteral("journal_entries"),
            QStringLiteral("journal_lines"), QStringLiteral("currencies"), QStringLiteral("accounts")};
}

SalaryTaxView loadSalaryTaxView(AppDatabase& db, const QString& tenantId)
{
    SalaryTaxView view;
    const SalaryTaxService service(db, tenantId);
    view.months = service.months();
    view.payments = service.payments();
    for (Account& row : db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('cash', 'bank')"),
                                                   .args = {tenantId},
                                                   .orderBy = QStringLiteral("\"name\", \"id\"")})) {
        // A live account is copied here before the next step moves the row away; a deleted one
        // goes to namingAccounts alone.
        if (!row.isDeleted)
            view.payers.append(row);
        view.namingAccounts.append(std::move(row));
    }
    for (Currency& row : db.currencies().select(Query{.orderBy = QStringLiteral("rowid")}))
        view.currencies.append(std::move(row));
    return view;
}
