// The depot on a big book: a stock-in save (row, outbox, supplier ledger and balance, journal
// and audit, one transaction) and a stock-out save (row, expense, journal) timed one at a time, p50 and p99 of wall and CPU time
// with the statements it ran, on generated books of several sizes; the opening repair of 10^4 depot records without journals; the
// repair at an opening where nothing is missing; the floor of one commit's sync; and the program's cold opening of such a book,
// step by step, beside the repair's look as it was (every depot record against the journal). Each figure carries the machine's
// load average.
//
// A book size "N+dM" is the generated book of N invoices extended with M more stock ins, each a
// copy of one the depot service wrote there (its row, ledger row, journal with its lines, outbox
// record and audit entry under new ids): the tables a save writes hold a million depot
// documents without the hours the generator needs for a million invoices. The extended book is
// kept beside the generated one and reused.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000+d1000000).
// KESTROVAN_BENCH_SAVES: stock ins timed per book (default 500).
#include "book_bench_env.h"
#include "book_row_copies.h"
#include "business_generator.h"
#include "database/sync_queue.h"
#include "domain/depot/depot_journals.h"
#include "domain/depot/depot_service.h"
#include "platform/audit/audit_recorder.h"
#include "posting_counters.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/accounting/expense_coa_account.h"
#include "session/business_opening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct DepotBookSize {
    qint64 invoices = 0;
    qint64 depotCopies = 0;
    std::string name;
};

DepotBookSize depotBookSize(const QString& text)
{
    DepotBookSize size;
    const QStringList parts = text.trimmed().split(QStringLiteral("+d"));
    size.invoices = parts.value(0).toLongLong();
    size.depotCopies = parts.size() > 1 ? parts.value(1).toLongLong() : 0;
    size.name = text.trimmed().toStdString();
    return size;
}

// The generated book with `copies` more stock ins, made once and kept.
QString extendedBook(const QString& bookPath, qint64 copies)
{
    return extendedBookCopy(bookPath, QStringLiteral(".d") + QString::number(copies), copies, "stock ins", [](AppDatabase& db) {
        const auto stockIn = db.depotStockIns().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1});
        if (stockIn.empty())
            throw std::runtime_error("the generated book holds no stock in to copy");
        const QString from = stockIn.front().id;
        return BookCopyWriter([from](AppDatabase& db, qint64 first, qint64 end) {
            const QString journal = QStringLiteral("je_depot_in_") + from;
            const QString copyId = QStringLiteral("printf('bdi-%08d', n.i)");
            const QString older = QStringLiteral("t.entry_date - (n.i % 730) * 86400");
            // Two years of stock ins, a day apart in turn.
            copyBookRows(db, QStringLiteral("depot_stock_ins"), QStringLiteral("id = ?"), {from}, first, end,
                         {{QStringLiteral("id"), copyId},
                          {QStringLiteral("entry_date"), older},
                          {QStringLiteral("bill_no"), QStringLiteral("printf('B-%07d', n.i)")}});
            copyBookRows(db, QStringLiteral("currency_ledger_entries"),
                         QStringLiteral("reference_type = 'depot_in' AND reference_id = ?"), {from}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("printf('bdl-%08d', n.i)")},
                          {QStringLiteral("reference_id"), copyId},
                          {QStringLiteral("entry_date"), older}});
            copyBookRows(db, QStringLiteral("journal_entries"), QStringLiteral("id = ?"), {journal}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("'je_depot_in_' || ") + copyId},
                          {QStringLiteral("reference_id"), copyId},
                          {QStringLiteral("entry_date"), older}});
            copyBookRows(db, QStringLiteral("journal_lines"), QStringLiteral("journal_entry_id = ?"), {journal}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("t.id || printf('-%08d', n.i)")},
                          {QStringLiteral("journal_entry_id"), QStringLiteral("'je_depot_in_' || ") + copyId}});
            // Sent long ago: the outbox holds them as done.
            copyBookRows(db, QStringLiteral("sync_records"), QStringLiteral("entity_table = 'depot_stock_ins' AND record_id = ?"),
                         {from}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("printf('bds-%08d', n.i)")},
                          {QStringLiteral("record_id"), copyId},
                          {QStringLiteral("status"), QStringLiteral("'synced'")}});
            copyBookRows(
                db, QStringLiteral("audit_logs"), QStringLiteral("entity_table = 'depot_stock_ins' AND record_id = ?"), {from},
                first, end,
                {{QStringLiteral("id"), QStringLiteral("printf('bda-%08d', n.i)")}, {QStringLiteral("record_id"), copyId}});
        });
    });
}

// A working copy of a generated book; the book itself stays as it was made.
struct DepotBook {
    QString workPath;
    OpenedBusiness opened;
    QString vendor = QStringLiteral("vend-00001");
    QString item;
    ~DepotBook() { dropWorkingCopy(opened, workPath); }
};

std::unique_ptr<DepotBook> openBook(const DepotBookSize& size)
{
    const GeneratorOptions options = standardBook(size.invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    const GeneratorReport made = generateBusiness(options);
    installAuditTrail();
    if (!made.reused)
        std::fprintf(stderr, "generated %s in %.1f s (%lld documents)\n", qPrintable(options.path), made.seconds,
                     static_cast<long long>(made.documents));
    const QString source = size.depotCopies > 0 ? extendedBook(options.path, size.depotCopies) : options.path;
    auto book = std::make_unique<DepotBook>();
    book->workPath = options.path + QStringLiteral(".depot");
    book->opened = openWorkingCopy(source, book->workPath, benchBookPassword(), true);
    book->item = book->opened.db->depotItems().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1}).front().id;
    return book;
}

void stockInSave(benchmark::State& state, DepotBookSize size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    DepotService depot(db, book->opened.tenantId);
    const DepotStockInEntry entry{.entryDate = QDateTime(QDate(2026, 12, 30), QTime(11, 0)),
                                  .accountId = book->vendor,
                                  .itemId = book->item,
                                  .billNo = QStringLiteral("BENCH"),
                                  .unit = QStringLiteral("box"),
                                  .qty = 12,
                                  .cost = 37.5};
    depot.saveStockIn(entry); // the first of a run finds its accounts made
    {
        // Wall and CPU p50/p99, statements and pages written per save.
        PostingCounters counters(book->opened.connection->handle());
        for (auto _ : state)
            counters.time(state, [&] { benchmark::DoNotOptimize(depot.saveStockIn(entry)); });
        counters.report(state);
    }
    state.counters["stock_ins"] = static_cast<double>(db.depotStockIns().count());
    state.SetLabel(benchLoadAverage());
}

// A stock out of the item the most stock ins name (its average cost and what the depot holds
// are read inside the save), timed as the stock-in save is.
void stockOutSave(benchmark::State& state, DepotBookSize size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    DepotService depot(db, book->opened.tenantId);
    const QString item = db.customSelect(QStringLiteral("SELECT item_id FROM depot_stock_ins GROUP BY item_id "
                                                        "ORDER BY count(*) DESC LIMIT 1"))
                             .scalar()
                             .toText();
    const QString type = db.customSelect(QStringLiteral("SELECT id FROM expense_types WHERE tenant_id = ? AND is_active = 1 "
                                                        "ORDER BY rowid LIMIT 1"),
                                         {book->opened.tenantId})
                             .scalar()
                             .toText();
    const DepotStockOutEntry entry{.entryDate = QDateTime(QDate(2026, 12, 30), QTime(11, 0)),
                                   .itemId = item,
                                   .qty = 0.001,
                                   .expenseTypeId = type.isEmpty() ? QStringLiteral("exp-type-1") : type};
    depot.saveStockOut(entry); // the first of a run finds its accounts made
    {
        PostingCounters counters(book->opened.connection->handle());
        for (auto _ : state)
            counters.time(state, [&] { benchmark::DoNotOptimize(depot.saveStockOut(entry)); });
        counters.report(state);
    }
    state.counters["stock_ins"] = static_cast<double>(db.depotStockIns().count());
    state.SetLabel(benchLoadAverage());
}

// The floor under every save on this machine: a transaction that writes one small row to a
// table of the working copy (one page and the commit's sync of the log), timed as the saves are.
// A save's wall time above this figure is its own work; the rest is the disk's.
void commitFloor(benchmark::State& state, DepotBookSize size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    db.customStatement(QStringLiteral("CREATE TABLE bench_commit_floor (n INTEGER)"));
    const QString sql = QStringLiteral("INSERT INTO bench_commit_floor (n) VALUES (?)");
    qint64 n = 0;
    {
        PostingCounters counters(book->opened.connection->handle());
        for (auto _ : state)
            counters.time(state, [&] { db.transaction([&] { db.customSelect(sql, {++n}); }); });
        counters.report(state);
    }
    state.SetLabel(benchLoadAverage());
}

// 5000 stock ins (half never posted, half with their ledger row) and 5000 stock outs, none with
// a journal: the repair values and posts all 10^4 in one transaction.
void backfillMissing(benchmark::State& state, DepotBookSize size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    const QString tenant = book->opened.tenantId;
    DepotService depot(db, tenant);
    const QDateTime date(QDate(2026, 12, 30), QTime(10, 0));
    db.transaction([&] {
        for (int i = 0; i < 5000; ++i) {
            if (i % 2 == 0) {
                depot.saveStockIn({.entryDate = date,
                                   .accountId = book->vendor,
                                   .itemId = book->item,
                                   .billNo = QStringLiteral("M"),
                                   .unit = QStringLiteral("box"),
                                   .qty = 3,
                                   .cost = 11});
            } else {
                db.depotStockIns().insert(DepotStockInsCompanion::insert(AppDatabase::newId(), tenant, date, book->vendor,
                                                                         book->item, QStringLiteral("M"), QStringLiteral("box"),
                                                                         3, 11));
            }
            db.depotStockOuts().insert(
                DepotStockOutsCompanion::insert(AppDatabase::newId(), tenant, date, book->item, 1, QStringLiteral("exp-type-1")));
        }
    });
    const auto dropJournals = [&] {
        db.customStatement(QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id IN (SELECT id FROM journal_entries "
                                          "WHERE reference_type IN ('depot_in', 'depot_out') AND entry_date = %1)")
                               .arg(date.toSecsSinceEpoch()));
        db.customStatement(QStringLiteral("DELETE FROM journal_entries WHERE reference_type IN ('depot_in', 'depot_out') "
                                          "AND entry_date = %1")
                               .arg(date.toSecsSinceEpoch()));
    };
    int posted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropJournals();
        state.ResumeTiming();
        posted = backfillDepotJournals(db);
    }
    state.counters["posted"] = posted;
    state.SetLabel(benchLoadAverage());
}

void backfillNoneMissing(benchmark::State& state, DepotBookSize size)
{
    const auto book = openBook(size);
    AppDatabase& db = *book->opened.db;
    int posted = 0;
    for (auto _ : state)
        posted = backfillDepotJournals(db);
    state.counters["posted"] = posted;
    state.counters["depot_rows"] = static_cast<double>(db.depotStockIns().count() + db.depotStockOuts().count());
    state.SetLabel(benchLoadAverage());
}

// The book a cold open reads: the extended one itself (its working copy is left alone), with
// the engine's page cache empty at each open (a new connection; the system's file cache is
// shared with other work on this machine and not emptied).
QString bookFileOf(const DepotBookSize& size)
{
    const GeneratorOptions options = standardBook(size.invoices, true, benchBookDir(), benchBookPassword());
    setAuditRecorderHook(nullptr);
    generateBusiness(options);
    installAuditTrail();
    return size.depotCopies > 0 ? extendedBook(options.path, size.depotCopies) : options.path;
}

// The program's opening of a local business: the key, the schema's checks and every opening
// step with the repairs the program installs, none of them finding anything to repair.
void openCold(benchmark::State& state, DepotBookSize size)
{
    const QString path = bookFileOf(size);
    setOpeningStepHook(QStringLiteral("repairMispostedExpenseJournals"), [](AppDatabase& db) { repairMispostedExpenseJournals(db); });
    setOpeningStepHook(QStringLiteral("backfillDepotJournals"), [](AppDatabase& db) { backfillDepotJournals(db); });
    const QList<OpeningStep> steps = openingSteps();
    // The first open may make what a file of this build keeps (the gaps on an older file).
    {
        OpenedBusiness first = openGeneratedBusiness(path, benchBookPassword(), true);
        runOpeningSteps(*first.db, steps);
        first.db.reset();
        first.connection->close();
    }
    std::vector<double> stepMillis(static_cast<size_t>(steps.size()), 0.0);
    for (auto _ : state) {
        OpenedBusiness opened = openGeneratedBusiness(path, benchBookPassword(), true);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const auto started = std::chrono::steady_clock::now();
            const QStringList failed = runOpeningSteps(*opened.db, {steps[i]});
            stepMillis[size_t(i)] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            if (!failed.isEmpty())
                state.SkipWithError("an opening step failed");
        }
        state.PauseTiming();
        opened.db.reset();
        opened.connection->close();
        state.ResumeTiming();
    }
    for (qsizetype i = 0; i < steps.size(); ++i)
        state.counters[steps[i].name.toStdString() + "_ms"] = stepMillis[size_t(i)] / double(state.iterations());
    state.SetLabel(benchLoadAverage());
}

// The repair's look as it was before the gaps were kept: every depot record against the journal,
// on a new connection.
void oldLookCold(benchmark::State& state, DepotBookSize size)
{
    const QString path = bookFileOf(size);
    const QString key = databaseKeyForPassword(benchBookPassword());
    qint64 found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto connection = SqliteExecutor::openEncrypted(path, key);
        AppDatabase db(*connection);
        state.ResumeTiming();
        found = db.customSelect(QStringLiteral("SELECT count(*) FROM depot_stock_ins s WHERE NOT EXISTS (SELECT 1 FROM "
                                               "journal_entries e WHERE e.reference_id = s.id AND e.reference_type = 'depot_in')"))
                    .scalar()
                    .toInt()
              + db.customSelect(QStringLiteral("SELECT count(*) FROM depot_stock_outs s WHERE NOT EXISTS (SELECT 1 FROM "
                                               "journal_entries e WHERE e.reference_id = s.id AND e.reference_type = 'depot_out')"))
                    .scalar()
                    .toInt();
        state.PauseTiming();
        connection->close();
        state.ResumeTiming();
    }
    state.counters["missing"] = static_cast<double>(found);
    state.SetLabel(benchLoadAverage());
}

std::vector<DepotBookSize> bookSizes()
{
    std::vector<DepotBookSize> sizes;
    for (const QString& size :
         qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("1000,1000+d1000000")).split(u',', Qt::SkipEmptyParts))
        sizes.push_back(depotBookSize(size));
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    if (benchBookPassword().isEmpty()) {
        std::fprintf(stderr, "KESTROVAN_BENCH_PASSWORD is required\n");
        return 1;
    }
    const qint64 saves = std::max<qint64>(1, qEnvironmentVariable("KESTROVAN_BENCH_SAVES").toLongLong());
    for (const DepotBookSize& size : bookSizes()) {
        const std::string& book = size.name;
        benchmark::RegisterBenchmark(("BM_DepotStockInSave/" + book).c_str(), stockInSave, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariable("KESTROVAN_BENCH_SAVES").isEmpty() ? 500 : saves);
        benchmark::RegisterBenchmark(("BM_DepotStockOutSave/" + book).c_str(), stockOutSave, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariable("KESTROVAN_BENCH_SAVES").isEmpty() ? 500 : saves);
        benchmark::RegisterBenchmark(("BM_DepotCommitFloor/" + book).c_str(), commitFloor, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(qEnvironmentVariable("KESTROVAN_BENCH_SAVES").isEmpty() ? 500 : saves);
        benchmark::RegisterBenchmark(("BM_DepotBackfill10kMissing/" + book).c_str(), backfillMissing, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_DepotOpeningNoneMissing/" + book).c_str(), backfillNoneMissing, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
        // Medians of single cold opens.
        benchmark::RegisterBenchmark(("BM_DepotOpenCold/" + book).c_str(), openCold, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_DepotRepairLookBeforeCold/" + book).c_str(), oldLookCold, size)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
