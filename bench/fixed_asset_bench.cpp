// The fixed-asset register on a big book: the unposted depreciation schedule of 10^4 active
// assets with 10^5 posted depreciation lines, read cold (a fresh connection each time), and an
// asset registration (row, outbox and audit, one transaction) timed one at a time, p50 and p99,
// on generated books of several sizes; a one-line acquisition voucher saved and posted (voucher,
// journal, asset, outbox and audit, one transaction), p50 and p99; and a depreciation voucher of
// 10^3 lines saved and posted. Each figure carries the machine's load average. The counted forms
// time the same two writes with what each costs the connection (CPU, statements, engine steps,
// pages written), with the assets' kept depreciation sums and without their triggers ("/bare"),
// which is what those triggers add to every voucher write. Under callgrind
// (--instr-atstart=no) only the counted writes are instrumented.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000000; build the big one
// ahead with generate_business --book N --dir DIR).
// KESTROVAN_BOOK_COPIES: posted documents copied onto each book first, as hr_writes_bench does
// (default 0).
// KESTROVAN_BENCH_ASSETS: active assets added to each book (default 10000); each gets ten
// posted monthly depreciation lines.
// KESTROVAN_BENCH_PAD_JOURNAL_LINES: balanced journal lines added to the working copy by SQL,
// four to an entry, to stand in for a bigger book's journal where none was generated (default 0).
#include "book_bench_env.h"
#include "business_generator.h"
#include "journal_book_copies.h"
#include "journal_padding.h"
#include "timed_each.h"
#include "database/asset_depreciation_sums.h"
#include "domain/accounting/journal_posting.h"
#include "domain/assets/asset_rules.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_recorder.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KESTROVAN_CALLGRIND_ON() CALLGRIND_START_INSTRUMENTATION
#define KESTROVAN_CALLGRIND_OFF() CALLGRIND_STOP_INSTRUMENTATION
#else
#define KESTROVAN_CALLGRIND_ON() ((void)0)
#define KESTROVAN_CALLGRIND_OFF() ((void)0)
#endif

namespace {




int assetCount()
{
    const int wanted = qEnvironmentVariable("KESTROVAN_BENCH_ASSETS").toInt();
    return wanted > 0 ? wanted : 10000;
}

constexpr int chargedMonths = 10;

// A working copy of a generated book with its asset register: every asset registered through the
// service, made active as a posted acquisition leaves it, and charged for ten months by posted
// depreciation vouchers of 1000 lines each, as the voucher service stores them.
struct AssetBook {
    QString bookPath;
    QString workPath;
    OpenedBusiness opened;
    qint64 journalLines = 0;
    ~AssetBook() { dropWorkingCopy(opened, workPath); }
};

void addRegister(AppDatabase& db, const QString& tenant)
{
    FixedAssetService assets(db, tenant);
    const QString category = assets.createCategory(
        {.code = QStringLiteral("EQ"), .nameEn = QStringLiteral("Equipment"), .depreciationMethod = QStringLiteral("straight_line")});
    const QDate start(2025, 1, 1);
    std::vector<QString> ids;
    db.transaction([&] {
        for (int i = 0; i < assetCount(); ++i) {
            const QDateTime used(start.addDays(i % 28), QTime(10, 0));
            ids.push_back(assets.registerAsset({.name = QStringLiteral("Machine %1").arg(i),
                                                .categoryId = category,
                                                .acquisitionDate = used,
                                                .putToUseDate = used,
                                                .originalCost = 12000.0 + (i % 97) * 10.0,
                                                .salvageValue = (i % 3) * 250.0,
                                                .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
                                                .usefulLifeMonths = 36 + (i % 5) * 12}));
        }
        // Registered a day before: the audit trail then meets each asset as an old record, however
        // long the setup took (an asset made within the minute is audited as a fresh one).
        db.customStatement(QStringLiteral("UPDATE fixed_assets SET status = 'active', created_at = created_at - 86400 WHERE tenant_id = ?"),
                           {tenant}, {QStringLiteral("fixed_assets")});
    });
    db.transaction([&] {
        int voucherNo = 0;
        for (int month = 0; month < chargedMonths; ++month) {
            const QDate from = start.addMonths(month);
            const QDate to = from.addMonths(1).addDays(-1);
            for (size_t first = 0; first < ids.size(); first += 1000) {
                const QString voucher = AppDatabase::newId();
                auto head = AssetVouchersCompanion::insert(voucher, tenant, QString(AssetVoucherType::depreciation),
                                                           assetVoucherNumber(QString(AssetVoucherType::depreciation), ++voucherNo));
                head.status = QString(AssetDocumentStatus::posted);
                head.voucherDate = to.startOfDay();
                head.periodFrom = std::optional<QDateTime>(from.startOfDay());
                head.periodTo = std::optional<QDateTime>(to.startOfDay());
                db.assetVouchers().insert(head);
                for (size_t i = first; i < std::min(ids.size(), first + 1000); ++i) {
                    auto line = AssetVoucherLinesCompanion::insert(AppDatabase::newId(), tenant, voucher, ids[i]);
                    line.amount = 250.0;
                    line.periodFrom = std::optional<QDateTime>(from.startOfDay());
                    line.periodTo = std::optional<QDateTime>(to.startOfDay());
                    db.assetVoucherLines().insertAtCommit(line);
                }
            }
        }
        db.customStatement(QStringLiteral("UPDATE fixed_assets SET accumulated_depreciation = %1 WHERE tenant_id = ?").arg(250.0 * chargedMonths),
                           {tenant}, {QStringLiteral("fixed_assets")});
    });
}

std::unique_ptr<AssetBook> openAssetBook(qint64 invoices)
{
    const GeneratorOptions options = standardBook(invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    const qint64 copies = qEnvironmentVariable("KESTROVAN_BOOK_COPIES").toLongLong();
    auto book = std::make_unique<AssetBook>();
    book->bookPath = copies > 0 ? extendedJournalBook(options.path, copies) : options.path;
    book->workPath = book->bookPath + QStringLiteral(".assets");
    book->opened = openWorkingCopy(book->bookPath, book->workPath, benchBookPassword(), true);
    // A big copy is still being written back; the writes' own syncs would wait for it.
    if (copies > 0)
        ::sync();
    const auto started = std::chrono::steady_clock::now();
    padJournal(*book->opened.db, book->opened.tenantId, qEnvironmentVariable("KESTROVAN_BENCH_PAD_JOURNAL_LINES").toLongLong());
    addRegister(*book->opened.db, book->opened.tenantId);
    std::fprintf(stderr, "padded and added %d assets in %.1f s\n", assetCount(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    book->journalLines = book->opened.db->customSelect(QStringLiteral("SELECT COUNT(*) FROM journal_lines")).scalar().toInt();
    installAuditTrail();
    return book;
}

// One timed step in the manual-time figures, in microseconds.
void recordIteration(benchmark::State& state, std::vector<double>& micros, std::chrono::steady_clock::time_point start)
{
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    micros.push_back(elapsed * 1e6);
}

void reportPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.SetLabel(benchLoadAverage());
}

void scheduleCold(benchmark::State& state, qint64 invoices)
{
    const auto book = openAssetBook(invoices);
    const QString tenant = book->opened.tenantId;
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh connection: nothing of the file in its page cache.
        book->opened.db.reset();
        book->opened.connection.reset();
        book->opened = openGeneratedBusiness(book->workPath, benchBookPassword(), true);
        state.ResumeTiming();
        rows = AssetVoucherService(*book->opened.db, tenant).unpostedSchedule(QDate(2025, 12, 31)).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["journal_lines"] = static_cast<double>(book->journalLines);
    state.SetLabel(benchLoadAverage());
}

void assetSave(benchmark::State& state, qint64 invoices)
{
    const auto book = openAssetBook(invoices);
    AppDatabase& db = *book->opened.db;
    FixedAssetService assets(db, book->opened.tenantId);
    const QString category = assets.categories().front().id;
    const QDateTime used(QDate(2026, 6, 1), QTime(10, 0));
    const FixedAssetInput input{.name = QStringLiteral("Forklift"),
                                .categoryId = category,
                                .acquisitionDate = used,
                                .putToUseDate = used,
                                .originalCost = 45000.0,
                                .salvageValue = 5000.0,
                                .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
                                .usefulLifeMonths = 60};
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(assets.registerAsset(input));
        recordIteration(state, micros, start);
    }
    reportPercentiles(state, micros);
}

// The asset the voucher benches acquire, at its cost.
FixedAssetInput forklift(const QString& category, const QDateTime& used)
{
    return {.name = QStringLiteral("Forklift"),
            .categoryId = category,
            .acquisitionDate = used,
            .putToUseDate = used,
            .originalCost = 45000.0,
            .depreciationMethod = QString(AssetDepreciationMethod::straightLine),
            .usefulLifeMonths = 60};
}

// The chart's cash account, which pays for the acquisitions.
QString cashAccount(AppDatabase& db, const QString& tenant)
{
    return getOrCreateCoaAccount(db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant, QStringLiteral("asset")).id;
}

// A registered asset acquired by a one-line voucher paid from the chart's cash account.
void voucherPost(benchmark::State& state, qint64 invoices)
{
    const auto book = openAssetBook(invoices);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    FixedAssetService assets(db, tenant);
    AssetVoucherService vouchers(db, tenant);
    const QString category = assets.categories().front().id;
    const QString cash = cashAccount(db, tenant);
    const QDateTime used(QDate(2026, 6, 1), QTime(10, 0));
    std::vector<double> micros;
    for (auto _ : state) {
        const QString asset = assets.registerAsset(forklift(category, used));
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(vouchers.saveAcquisition(
            {.counterAccountId = cash, .voucherDate = used, .lines = {{.amount = 45000.0, .assetId = asset}}, .post = true}));
        recordIteration(state, micros, start);
    }
    reportPercentiles(state, micros);
}

// The next uncharged month of the first 10^3 assets of the schedule, saved and posted as one
// voucher; each round charges the month after the last.
void depreciationVoucher(benchmark::State& state, qint64 invoices)
{
    const auto book = openAssetBook(invoices);
    AppDatabase& db = *book->opened.db;
    AssetVoucherService vouchers(db, book->opened.tenantId);
    QDate month(2025, 11, 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<DepreciationScheduleRow> rows = vouchers.unpostedSchedule(month);
        rows.resize(std::min<size_t>(rows.size(), 1000));
        const QDateTime to = month.addMonths(1).addDays(-1).startOfDay();
        state.ResumeTiming();
        benchmark::DoNotOptimize(vouchers.saveDepreciation(to, rows, QString(), month.startOfDay(), to, true));
        state.counters["lines"] = static_cast<double>(rows.size());
        month = month.addMonths(1);
    }
    state.SetLabel(benchLoadAverage());
}

// The counted forms: one write per iteration, the assets registered and the lines made beforehand.
void countedVoucherPost(benchmark::State& state, qint64 invoices, bool bare)
{
    const auto book = openAssetBook(invoices);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    if (bare)
        dropAssetDepreciationSumsTriggers(db);
    FixedAssetService assets(db, tenant);
    AssetVoucherService vouchers(db, tenant);
    const QString category = assets.categories().front().id;
    const QString cash = cashAccount(db, tenant);
    const QDateTime used(QDate(2026, 6, 1), QTime(10, 0));
    std::vector<QString> ids;
    db.transaction([&] {
        for (qint64 i = 0; i <= state.max_iterations; ++i)
            ids.push_back(assets.registerAsset(forklift(category, used)));
    });
    KESTROVAN_CALLGRIND_ON();
    timeEachCountedWrite(state, book->opened.connection->handle(), [&](qint64 n) {
        vouchers.saveAcquisition(
            {.counterAccountId = cash, .voucherDate = used, .lines = {{.amount = 45000.0, .assetId = ids[std::size_t(n)]}}, .post = true});
    });
    KESTROVAN_CALLGRIND_OFF();
}

// The first 10^3 assets of the schedule charged one month more each round, from the same lines.
void countedDepreciationVoucher(benchmark::State& state, qint64 invoices, bool bare)
{
    const auto book = openAssetBook(invoices);
    AppDatabase& db = *book->opened.db;
    if (bare)
        dropAssetDepreciationSumsTriggers(db);
    AssetVoucherService vouchers(db, book->opened.tenantId);
    const QDate first(2025, 11, 1);
    std::vector<DepreciationScheduleRow> rows = vouchers.unpostedSchedule(first);
    rows.resize(std::min<size_t>(rows.size(), 1000));
    for (DepreciationScheduleRow& row : rows)
        row.months = 1;
    KESTROVAN_CALLGRIND_ON();
    timeEachCountedWrite(state, book->opened.connection->handle(), [&](qint64 n) {
        const QDate month = first.addMonths(int(n));
        const QDateTime to = month.addMonths(1).addDays(-1).startOfDay();
        for (DepreciationScheduleRow& row : rows) {
            row.amount = 100.0;
            row.periodFrom = month.startOfDay();
            row.periodTo = to;
        }
        vouchers.saveDepreciation(to, rows, QString(), month.startOfDay(), to, true);
    });
    KESTROVAN_CALLGRIND_OFF();
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    for (const qint64 size : benchBookSizes()) {
        const std::string book = std::to_string(size);
        benchmark::RegisterBenchmark(("BM_AssetScheduleCold/" + book).c_str(), scheduleCold, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark(("BM_AssetRegister/" + book).c_str(), assetSave, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(500);
        benchmark::RegisterBenchmark(("BM_AssetVoucherPost/" + book).c_str(), voucherPost, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(300);
        benchmark::RegisterBenchmark(("BM_AssetDepreciationVoucher1000/" + book).c_str(), depreciationVoucher, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
        for (const bool bare : {false, true}) {
            const std::string form = bare ? "/bare" : "/kept";
            benchmark::RegisterBenchmark(("BM_AssetVoucherPostCounted/" + book + form).c_str(), countedVoucherPost, size, bare)
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(200);
            benchmark::RegisterBenchmark(("BM_AssetDepreciationVoucher1000Counted/" + book + form).c_str(), countedDepreciationVoucher,
                                         size, bare)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(8);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
