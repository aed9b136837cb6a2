#pragma once

#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/statement_queries.h"

#include <vector>

class AppDatabase;

// What the expense and exchange tabs show for a period, read off the interface thread once one
// of them is first shown; their filters then work on it alone.
struct LedgerTabsData {
    StatementPeriod period;
    LedgerSources sources;
    std::vector<FxGainLossRow> fx;
};
LedgerTabsData loadLedgerTabs(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                              const std::vector<CoaAccount>& accounts);
