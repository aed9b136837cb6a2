// Opening a big generated book, cold (a new connection: the engine's page cache empty; the
// system's file cache is not emptied, as other work shares this machine), its connection and
// its own steps apart, and each repair that runs at an open or when the workspace first shows,
// alone on a new connection, with the schema steps as they cost when they look. Goal: the open
// in 0.1 s with no repair reading anything when nothing needs repair.
//   KESTROVAN_OPEN_BOOK=path of a generated business file; the password from
//   KESTROVAN_BENCH_PASSWORD.
#include "bench_business.h"
#include "bench_messages.h"
#include "business_generator.h"
#include "database/account_list_counts.h"
#include "database/coa_type_repair.h"
#include "database/estimate_day_totals.h"
#include "database/expense_journal_lines.h"
#include "database/expense_list_sums.h"
#include "database/general_ledger_lines.h"
#include "database/invoice_day_counts.h"
#include "database/journal_entry_sides.h"
#include "database/ledger_day_totals.h"
#include "database/party_ledger_day_totals.h"
#include "database/purchase_line_day_totals.h"
#include "database/return_day_counts.h"
#include "database/row_counts.h"
#include "database/sales_kept_totals.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "database/stock_month_totals.h"
#include "database/pos_settings_repair.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/accounting/system_cash_account.h"
#include "platform/localization/translation_seeding.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

namespace {

OpenedBusiness openBook()
{
    const QString path = qEnvironmentVariable("KESTROVAN_OPEN_BOOK");
    if (path.isEmpty())
        throw std::runtime_error("KESTROVAN_OPEN_BOOK names no file");
    return openGeneratedBusiness(path, qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD"), true);
}

void close(OpenedBusiness& opened)
{
    opened.db.reset();
    if (opened.connection)
        opened.connection->close();
}

void BM_OpenCold(benchmark::State& state)
{
    for (auto _ : state) {
        OpenedBusiness opened = openBook();
        state.PauseTiming();
        close(opened);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The open's two parts: the connection (the key and the engine reading the schema) and the
// open's own steps, which look only at what changed since the last complete open.
void BM_ConnectCold(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("KESTROVAN_OPEN_BOOK");
    const QString key = databaseKeyForPassword(qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD"));
    for (auto _ : state) {
        auto connection = SqliteExecutor::openEncrypted(path, key);
        state.PauseTiming();
        connection->close();
        state.ResumeTiming();
    }
    // What the engine parses at a connection's first read: the schema's text and its objects.
    auto connection = SqliteExecutor::openEncrypted(path, key);
    const SqlResult schema = connection->select(QStringLiteral(
        "SELECT sum(length(sql)), sum(type = 'table'), sum(type = 'index'), sum(type = 'trigger'), "
        "sum(CASE WHEN type = 'trigger' THEN length(sql) ELSE 0 END) FROM sqlite_master"));
    const char* names[] = {"schema_bytes", "tables", "indexes", "triggers", "trigger_bytes"};
    for (int i = 0; i < 5; ++i)
        state.counters[names[i]] = double(schema.rows.front()[i].toInt());
    connection->close();
}
BENCHMARK(BM_ConnectCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MigrateCold(benchmark::State& state)
{
    const QString path = qEnvironmentVariable("KESTROVAN_OPEN_BOOK");
    const QString key = databaseKeyForPassword(qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD"));
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = SqliteExecutor::openEncrypted(path, key);
        AppDatabase db(*connection);
        state.ResumeTiming();
        db.migrate();
        state.PauseTiming();
        connection->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MigrateCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

struct Step {
    const char* name;
    std::function<void(AppDatabase&, const QString&)> run;
};

const std::vector<Step>& steps()
{
    static const std::vector<Step> all = {
        // The received-quantity repair as it was: every purchase line read.
        {"repairReceivedQty_before",
         [](AppDatabase& db, const QString&) {
             db.customStatement(QStringLiteral("UPDATE purchase_invoice_items NOT INDEXED SET received_qty = quantity "
                                               "WHERE received_qty = 0 AND quantity > 0 AND invoice_id IN "
                                               "(SELECT id FROM purchase_invoices WHERE transit_status = 'received')"));
         }},
        {"repairReceivedQty", [](AppDatabase& db, const QString&) { db.repairReceivedQty(); }},
        {"seedDefaultTranslations", [](AppDatabase& db, const QString&) { db.transaction([&] { seedDefaultTranslations(db); }); }},
        {"ensureFiscalYearCoversToday", [](AppDatabase& db, const QString&) { ensureFiscalYearCoversToday(db); }},
        {"repairDuplicateBaseCurrencies", [](AppDatabase& db, const QString&) { repairDuplicateBaseCurrencies(db); }},
        {"ensureSystemCashAccount", [](AppDatabase& db, const QString&) { ensureSystemCashAccount(db); }},
        {"repairLegacyCurrencyTenantId", [](AppDatabase& db, const QString& tenant) { repairLegacyCurrencyTenantId(db, tenant); }},
        {"repairLegacyBusinessAddressKey", [](AppDatabase& db, const QString&) { repairLegacyBusinessAddressKey(db); }},
        {"repairDuplicatePosSettings", [](AppDatabase& db, const QString&) { repairDuplicatePosSettings(db); }},
        {"repairLegacyCoaAccountTypes", [](AppDatabase& db, const QString& tenant) { repairLegacyCoaAccountTypes(db, tenant); }},
        // What the open's schema steps cost when they look, as after a change of the schema.
        {"reconcileSchema_looked", [](AppDatabase& db, const QString&) { db.transaction([&] { db.reconcileSchema(); }); }},
        {"keptTables_looked",
         [](AppDatabase& db, const QString&) {
             db.transaction([&] {
                 ensureLedgerDayTotals(db, false);
                 ensurePartyLedgerDayTotals(db, false);
                 ensureRowCounts(db, imeiStatusCounts(), false);
                 ensureAccountListCounts(db, false);
                 ensureExpenseJournalLines(db, false);
                 ensureExpenseListSums(db, false);
                 ensureGeneralLedgerLines(db, false);
                 ensureInvoiceDayCounts(db, false);
                 ensureStockMonthTotals(db, false);
                 ensureEstimateDayTotals(db, false);
                 ensureJournalEntrySides(db, false);
                 ensureReturnDayCounts(db, false);
                 ensurePurchaseLineDayTotals(db, false);
                 ensureSalesProductTotals(db, false);
                 ensureSalesCustomerTotals(db, false);
             });
         }},
    };
    return all;
}

void BM_RepairCold(benchmark::State& state)
{
    const Step& step = steps()[size_t(state.range(0))];
    state.SetLabel(step.name);
    for (auto _ : state) {
        state.PauseTiming();
        OpenedBusiness opened = openBook();
        state.ResumeTiming();
        step.run(*opened.db, opened.tenantId);
        state.PauseTiming();
        close(opened);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RepairCold)->DenseRange(0, 11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    showOnlyWarnings();
    return runBenchmarksClosingFiles(argc, argv);
}
