/*
 * Fills the gaps in a tenant's chart from the standard list inside one transaction, so the
 * accounts of one run are added together or not at all.
 */
#include "domain/accounting/standard_chart.h"

#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/account_coa_linker.h"

int seedStandardCoa(AppDatabase& db, const QString& tenantId)
{
    return db.transaction([&] {
        int inserted = 0;
        for (const ChartAccountSpec& spec : standardChartOfAccounts()) {
            // The code alone decides: a renamed account still counts as present.
            if (db.coaAccounts().count(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = ?"),
                                             .args = {tenantId, spec.code},
                                             .limit = 1})
                > 0)
                continue;
            insertSystemChartAccount(db, tenantId, spec);
            ++inserted;
        }
        return inserted;
    });
}
