#pragma once

#include "domain/accounting/fx_gain_loss.h"
#include "domain/reports/statement_queries.h"

#include <vector>

class AppDatabase;

// What the general ledger, expense and exchange tabs show for a period, read off the interface
// thread once one of them is first shown; their filters and direction then work on it alone.
struct LedgerTabsData {
    StatementPeriod period;
    LedgerSources sources;
    GeneralLedgerBook ledger; // every row of the period, ascending
    std::vector<FxGainLossRow> fx;
};
LedgerTabsData loadLedgerTabs(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                              const std::vector<CoaAccount>& accounts, const TranslateFunction& tr);
