// The wipe of all business data on a generated book (the generator's standard book of
// KESTROVAN_WIPE_INVOICES invoices, 125,000 unless set: about a million journal lines): the kept
// tables emptied whole beside the tables they follow, against the row-by-row wipe whose triggers
// fire for every deleted row (only with KESTROVAN_WIPE_ROW_BY_ROW set: it takes many minutes on
// the big book). Wall and CPU seconds of one run each, on a fresh copy of the book, and the
// megabytes of the file with its log before and once the wipe has returned.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated book (required).
// KESTROVAN_BOOK_DIR: where the book is kept (default: a folder in the temporary folder).
// KESTROVAN_WIPE_BOOK: a business file of that password to wipe instead (a small generated book
// extended to a million journal lines by copying rows, as depot_bench keeps one); a copy of it
// is wiped, the file itself is left as it is.
#include "bench_messages.h"
#include "book_bench_env.h"
#include "business_generator.h"
#include "database/data_wipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace {

const QStringList kWipeBenchSurvivors = {"languages", "translations", "app_preferences", "currencies",
                                         "tenants",   "pos_settings", "users"};

struct WipeRun {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    qint64 journalLines = 0;
    qint64 bytesBefore = 0;
    qint64 bytesAfter = 0; // the file and its log once the wipe has returned
};

qint64 bytesOnDisk(const QString& file)
{
    return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
}

WipeRun wipeCopy(const GeneratorOptions& options, bool rowByRow)
{
    const QString work = freshBookCopy(options, QStringLiteral(".wipe"));
    WipeRun run;
    {
        OpenedBusiness opened = openGeneratedBusiness(work, options.password, options.encrypted);
        AppDatabase& db = *opened.db;
        run.journalLines = db.customSelect(QStringLiteral("SELECT count(*) FROM journal_lines")).scalar().toInt();
        run.bytesBefore = bytesOnDisk(work);
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        if (rowByRow) {
            db.executor().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            db.transaction([&] {
                for (const TableInfo* table : GeneratedDatabase::registry())
                    if (!kWipeBenchSurvivors.contains(table->sqlName))
                        db.executor().execute(QStringLiteral("DELETE FROM \"%1\"").arg(table->sqlName));
            });
        } else {
            flashAllDataWith(db, {});
        }
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        run.bytesAfter = bytesOnDisk(work);
    } // the copy closes with its scope, before it is taken away
    removeBookCopy(work);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    showOnlyWarnings();
    std::optional<GeneratorOptions> book;
    if (const QString given = qEnvironmentVariable("KESTROVAN_WIPE_BOOK"); !given.isEmpty()) {
        book = GeneratorOptions{};
        book->path = given;
        book->password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
        book->encrypted = true;
    } else {
        book = generatedBenchBook("KESTROVAN_WIPE_INVOICES", 125000);
    }
    if (!book)
        return 2;
    const auto measure = [options = *book](bool rowByRow) {
        return [options, rowByRow](benchmark::State& state) {
            for (auto _ : state) {
                const WipeRun run = wipeCopy(options, rowByRow);
                state.SetIterationTime(run.wallSeconds);
                state.counters["cpu_s"] = run.cpuSeconds;
                state.counters["journal_lines"] = static_cast<double>(run.journalLines);
                state.counters["mb_before"] = double(run.bytesBefore) / 1e6;
                state.counters["mb_after"] = double(run.bytesAfter) / 1e6;
            }
            state.SetLabel(benchLoadAverage());
        };
    };
    benchmark::RegisterBenchmark("wipe/kept_tables_emptied_whole", measure(false))
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    if (qEnvironmentVariableIsSet("KESTROVAN_WIPE_ROW_BY_ROW"))
        benchmark::RegisterBenchmark("wipe/row_by_row", measure(true))->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
