/*
 * Loads the ledger sources of a period, then builds the exchange gain and loss rows from them.
 */
#include "features/reports/ledger_tabs_state.h"

#include "database/app_database.h"

LedgerTabsData loadLedgerTabs(AppDatabase& db, const QString& tenantId, const StatementPeriod& period,
                              const std::vector<CoaAccount>& accounts)
{
    LedgerTabsData data;
    data.period = period;
    data.sources = loadLedgerSources(db, tenantId, period, accounts);
    // An open end of the period stays empty; otherwise only the day is kept.
    const auto day
        = [](const std::optional<QDateTime>& moment) { return moment ? std::optional<QDate>(moment->date()) : std::nullopt; };
    data.fx = buildFxGainLossRows(accounts, data.sources.entries, day(period.from), data.sources.exchangeLines, day(period.to));
    return data;
}
