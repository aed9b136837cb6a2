// Opening a big generated book, cold (a new connection: the engine's page cache empty; the
// system's file cache is not emptied, as other work shares this machine), and each repair
// that runs at an open or when the workspace first shows, alone on a new connection. Goal:
// the open in 0.1 s with no repair reading anything when nothing needs repair.
//   KESTROVAN_OPEN_BOOK=path of a generated business file; the password from
//   KESTROVAN_BENCH_PASSWORD.
#include "bench_business.h"
#include "bench_messages.h"
#include "business_generator.h"
#include "database/coa_type_repair.h"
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
BENCHMARK(BM_RepairCold)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    showOnlyWarnings();
    return runBenchmarksClosingFiles(argc, argv);
}
