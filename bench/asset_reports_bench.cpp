// The fixed-asset report tabs, cold: each tab's figures and its first page as the screen asks for
// them, over the book's last year (the valuation: every date), with no chip and then with each of
// the tab's chips chosen alone, and shown in a display currency other than the base one (the valuation: an as-of day in the middle of the book alone and
// with a category as well; the depreciation: also a range that leaves vouchers out), each time on
// a new connection with the file evicted from the system's cache. The reads run on a worker thread
// ("onInterfaceThread" counts those that did not); CPU is the process's. Each figure carries the
// load average.
//
// The book: KESTROVAN_BENCH_SYNTHETIC assets (default 100000) over 500 categories and 20 locations,
// one in seven written down, acquired over three years (2023-2025) on vouchers of ten lines, a
// third in dollars, from two suppliers and two payment accounts; ten depreciation lines per asset
// (ten monthly vouchers of the whole register), one disposal line per hundred assets and one
// maintenance record per asset, written straight into a fresh business file.
//
// KESTROVAN_BENCH_THROUGH_SERVICES=N writes the book as the screens would instead: N assets over
// 50 categories registered and acquired (vouchers of ten lines) through the asset services, 100
// monthly depreciation vouchers of the whole register from the schedule (N x 100 lines, from
// 2017 to April 2025), one maintenance record per asset, a third posted, and one disposal per hundred assets.
#include "domain/accounting/journal_posting.h"
#include "domain/assets/asset_maintenance_service.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "features/reports/fixed_asset_reports_screen.h"
#include "report_tab_cold_bench.h"

#include <chrono>
#include <cstdio>

#include <QCoreApplication>

namespace {

const QString kTenant = QStringLiteral("t1");

void write(AppDatabase& db, qint64 assets)
{
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    const auto run = [&](const QString& sql, const SqlArgs& args) { db.customStatement(sql, args); };
    db.transaction([&] {
        run(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
                           "('afn', ?1, 'AFN', '؋', 'Afghani', 1, 1), ('usd', ?1, 'USD', '$', 'Dollar', 70, 0)"),
            {kTenant});
        run(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
                           "('cash', ?1, '1000', 'Cash', 'asset'), ('bank', ?1, '1010', 'Bank', 'asset')"),
            {kTenant});
        run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('v1', ?1, 'vendor', 'Kabul Motors'), "
                           "('v2', ?1, 'vendor', 'Herat Traders')"),
            {kTenant});
        run(rows + QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) SELECT printf('wh-%02d', i), ?, printf('Store %02d', i) FROM n"),
            {qint64(20), kTenant});
        run(rows + QStringLiteral("INSERT INTO fixed_asset_categories (id, tenant_id, code, name_en) "
                                  "SELECT printf('cat-%03d', i), ?, printf('C%03d', i), printf('Category %03d', i) FROM n"),
            {qint64(500), kTenant});
        // Asset i is bought on day i % 1095 from 2023; its acquisition is on voucher i / 10.
        run(rows + QStringLiteral("INSERT INTO fixed_assets (id, tenant_id, code, name, category_id, acquisition_date, put_to_use_date, "
                                  "original_cost, depreciation_method, useful_life_months, wdv_rate_percent, location_id, status, "
                                  "accumulated_depreciation) "
                                  "SELECT printf('fa-%07d', i), ?, printf('FA-%07d', i), printf('Machine %07d', i), "
                                  "printf('cat-%03d', i % 500), 1672531200 + (i % 1095) * 86400, 1672531200 + (i % 1095) * 86400, "
                                  "12000 + (i % 97) * 10, CASE WHEN i % 7 = 0 THEN 'written_down_value' ELSE 'straight_line' END, 60, "
                                  "CASE WHEN i % 7 = 0 THEN 20 ELSE 0 END, printf('wh-%02d', i % 20), CASE WHEN i % 100 = 0 THEN 'disposed' ELSE 'active' END, 2000 FROM n"),
            {assets, kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                                  "counter_account_id, vendor_account_id, currency_id, exchange_rate, total_amount) "
                                  "SELECT printf('acq-%06d', i), ?, 'acquisition', printf('AA-%06d', i), "
                                  "1672531200 + ((i * 10) % 1095) * 86400, 'posted', CASE WHEN i % 4 = 0 THEN 'bank' ELSE 'cash' END, "
                                  "CASE WHEN i % 2 = 0 THEN 'v2' ELSE 'v1' END, "
                                  "CASE WHEN i % 3 = 0 THEN 'usd' ELSE 'afn' END, CASE WHEN i % 3 = 0 THEN 70 ELSE 1 END, 120000 FROM n"),
            {(assets + 9) / 10, kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount) "
                                  "SELECT printf('acql-%07d', i), ?, printf('acq-%06d', i / 10), printf('fa-%07d', i), "
                                  "12000 + (i % 97) * 10 FROM n"),
            {assets, kTenant});
        // Ten months of depreciation of 2025, each one voucher over the whole register.
        run(rows + QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                                  "period_from, period_to, total_amount) SELECT printf('dep-%02d', i), ?, 'depreciation', "
                                  "printf('DV-%06d', i), CAST(strftime('%s', date('2025-01-01', '+' || (i + 1) || ' months', '-1 day')) "
                                  "AS INTEGER), 'posted', CAST(strftime('%s', date('2025-01-01', '+' || i || ' months')) AS INTEGER), "
                                  "CAST(strftime('%s', date('2025-01-01', '+' || (i + 1) || ' months', '-1 day')) AS INTEGER), 0 FROM n"),
            {qint64(10), kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, period_from, period_to) "
                                  "SELECT printf('depl-%08d', i), ?, v.id, printf('fa-%07d', i / 10), 200, v.period_from, v.period_to "
                                  "FROM n JOIN asset_vouchers v ON v.id = printf('dep-%02d', i % 10)"),
            {assets * 10, kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, voucher_date, status, "
                                  "counter_account_id, total_amount) SELECT printf('dis-%06d', i), ?, 'disposal', printf('AD-%06d', i), "
                                  "1735689600 + (i % 365) * 86400, 'posted', 'cash', 9000 FROM n"),
            {assets / 100, kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount, book_value, "
                                  "accumulated_at_post, disposal_type) SELECT printf('disl-%06d', i), ?, printf('dis-%06d', i), "
                                  "printf('fa-%07d', i * 100), 9000, 10000, 2000, CASE WHEN i % 2 = 0 THEN 'sale' END FROM n"),
            {assets / 100, kTenant});
        run(rows + QStringLiteral("INSERT INTO asset_maintenances (id, tenant_id, maintenance_no, asset_id, maintenance_date, "
                                  "maintenance_type, cost, status, vendor_name) SELECT printf('mt-%07d', i), ?, printf('MT-%07d', i), "
                                  "printf('fa-%07d', (i * 7919) % ?), 1672531200 + (i % 1095) * 86400, "
                                  "CASE i % 4 WHEN 0 THEN 'service' WHEN 1 THEN 'repair' WHEN 2 THEN 'inspection' ELSE 'upgrade' END, "
                                  "10 + i % 500, CASE WHEN i % 3 = 0 THEN 'posted' ELSE 'draft' END, 'Garage ' || (i % 20) FROM n"),
            {assets, kTenant, assets});
    });
}

void writeThroughServices(AppDatabase& db, qint64 count)
{
    const auto started = std::chrono::steady_clock::now();
    db.customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
                                      "('afn', ?1, 'AFN', '؋', 'Afghani', 1, 1)"),
                       {kTenant});
    db.customStatement(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('v1', ?, 'vendor', 'Kabul Motors')"),
                       {kTenant});
    const QString cash = getOrCreateCoaAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), kTenant,
                                               QStringLiteral("asset"))
                             .id;
    FixedAssetService register_(db, kTenant);
    AssetVoucherService vouchers(db, kTenant);
    AssetMaintenanceService maintenance(db, kTenant);
    std::vector<QString> categories;
    for (int i = 0; i < 50; ++i)
        categories.push_back(register_.createCategory({.code = QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                                       .nameEn = QStringLiteral("Category %1").arg(i, 3, 10, QLatin1Char('0')),
                                                       .depreciationMethod = QStringLiteral("straight_line"),
                                                       .usefulLifeMonths = 120}));
    const QDateTime bought(QDate(2016, 12, 15), QTime(10, 0));
    std::vector<QString> ids;
    db.transaction([&] {
        for (qint64 i = 0; i < count; ++i)
            ids.push_back(register_.registerAsset({.name = QStringLiteral("Machine %1").arg(i),
                                                   .categoryId = categories[std::size_t(i % 50)],
                                                   .acquisitionDate = bought,
                                                   .putToUseDate = bought,
                                                   .originalCost = 12000.0 + double(i % 97) * 10.0,
                                                   .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
                                                   .usefulLifeMonths = 120}));
        for (std::size_t first = 0; first < ids.size(); first += 10) {
            AssetVoucherInput acquisition{.counterAccountId = cash, .voucherDate = bought, .post = true};
            acquisition.vendorAccountId = QStringLiteral("v1");
            for (std::size_t i = first; i < std::min(ids.size(), first + 10); ++i)
                acquisition.lines.push_back({.amount = 0.0, .assetId = ids[i]});
            vouchers.saveAcquisition(acquisition);
        }
    });
    std::fprintf(stderr, "registered and acquired in %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    for (int month = 0; month < 100; ++month) {
        const QDate from = QDate(2017, 1, 1).addMonths(month);
        const QDateTime to = from.addMonths(1).addDays(-1).startOfDay();
        vouchers.saveDepreciation(to, vouchers.unpostedSchedule(from), QString(), from.startOfDay(), to, true);
    }
    db.transaction([&] {
        for (std::size_t i = 0; i < ids.size(); ++i)
            maintenance.save({.assetId = ids[(i * 7919) % ids.size()],
                              .maintenanceDate = QDateTime(QDate(2023, 1, 1).addDays(qint64(i % 1095)), QTime(9, 0)),
                              .maintenanceType = QString(i % 2 == 0 ? MaintenanceType::repair : MaintenanceType::service),
                              .cost = 10.0 + double(i % 500),
                              .vendorName = QStringLiteral("Garage %1").arg(i % 20),
                              .counterAccountId = cash,
                              .post = i % 3 == 0});
        for (std::size_t i = 0; i < ids.size(); i += 100)
            vouchers.saveDisposal({.counterAccountId = cash,
                                   .voucherDate = QDateTime(QDate(2025, 6, 1), QTime(10, 0)),
                                   .lines = {{.amount = i % 200 == 0 ? 5000.0 : 0.0,
                                              .assetId = ids[i],
                                              .disposalType = QString(i % 200 == 0 ? DisposalType::sale : DisposalType::scrap)}},
                                   .post = true});
    });
    std::fprintf(stderr, "wrote %lld assets through the services in %.1f s\n", static_cast<long long>(count),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

ColdReportBook& book()
{
    static ColdReportBook* kept = [] {
        auto* b = new ColdReportBook;
        const qint64 assets = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC")
                                  ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
                                  : 100000;
        b->file = std::make_unique<BenchBusiness>();
        b->path = b->file->dir.filePath(QStringLiteral("b.db"));
        if (const qint64 served = qEnvironmentVariable("KESTROVAN_BENCH_THROUGH_SERVICES").toLongLong(); served > 0)
            writeThroughServices(*b->file->db, served);
        else
            write(*b->file->db, assets);
        dropBenchIndexes(*b->file->db);
        planAsOnUsersFiles(*b->file->db);
        return b;
    }();
    return *kept;
}

// One case: a name and the chips it chooses (each a chip id and its value).
struct ChipCase {
    const char* name;
    QList<std::pair<const char*, const char*>> chips;
};

// A value for each chip the tabs declare, each one that keeps many rows of the book.
const QHash<QString, QString> kChipValues{
    {QStringLiteral("asset"), QStringLiteral("FA-0050100")},
    {QStringLiteral("category"), QStringLiteral("Category 007")},
    {QStringLiteral("location"), QStringLiteral("Store 03")},
    {QStringLiteral("assetStatus"), QStringLiteral("active")},
    {QStringLiteral("method"), QStringLiteral("straight_line")},
    {QStringLiteral("supplier"), QStringLiteral("Kabul Motors")},
    {QStringLiteral("paymentAccount"), QStringLiteral("Cash")},
    {QStringLiteral("currency"), QStringLiteral("USD")},
    {QStringLiteral("maintenanceType"), QStringLiteral("repair")},
    {QStringLiteral("serviceProvider"), QStringLiteral("Garage 3")},
    {QStringLiteral("postingStatus"), QStringLiteral("posted")},
    {QStringLiteral("disposalMethod"), QStringLiteral("sale")},
    {QStringLiteral("gainLoss"), QStringLiteral("loss")},
    {QStringLiteral("asOf"), QStringLiteral("2024-06-30")},
};

void registerCase(const ReportTabSpec& tab, const std::string& name, const ReportParams& params)
{
    benchmark::RegisterBenchmark((tab.id.toStdString() + "/" + name).c_str(),
                                 [tab, params](benchmark::State& state) { timeReportTabCold(state, book(), tab, params); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

void registerAll()
{
    for (const ReportTabSpec& tab : fixedAssetReportTabs()) {
        ReportParams plain;
        plain.tenant = kTenant;
        plain.tr = [](const QString& key) { return key; };
        plain.currency = ReportCurrencyView{1.0, QStringLiteral("؋"), QStringLiteral("AFN"), true};
        if (tab.readsPeriod) {
            plain.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
            plain.to = QDateTime(QDate(2025, 12, 31), QTime(0, 0));
        }
        registerCase(tab, "plain", plain);
        // Shown in dollars: each row's figures divided by the rate and rounded before they are added.
        ReportParams dollars = plain;
        dollars.currency = ReportCurrencyView{70.0, QStringLiteral("$"), QStringLiteral("USD"), false};
        registerCase(tab, "inDollars", dollars);
        for (const ReportFilterSpec& filter : tab.filters) {
            ReportParams params = plain;
            params.choices.insert(filter.id, kChipValues.value(filter.id));
            registerCase(tab, filter.id.toStdString(), params);
        }
        if (tab.id == QLatin1String("asset_valuation")) {
            ReportParams params = plain;
            params.choices.insert(QStringLiteral("asOf"), kChipValues.value(QStringLiteral("asOf")));
            params.choices.insert(QStringLiteral("category"), kChipValues.value(QStringLiteral("category")));
            registerCase(tab, "asOf+category", params);
        }
        // A range that cuts through the posted depreciation: its charges are read line by line.
        if (tab.id == QLatin1String("asset_depreciation")) {
            ReportParams params = plain;
            params.to = QDateTime(QDate(2025, 6, 30), QTime(0, 0));
            registerCase(tab, "halfYear", params);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    book().file.reset();
    return 0;
}
