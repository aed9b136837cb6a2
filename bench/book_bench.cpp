// A business book as it grows: one book written through postCompoundJournalEntry (two-line
// entries, 1,000 to a transaction, a fixed seed), then, on that book, the trial balance from the
// running totals and from the lines, cold (a new connection) and warm, the open of the file,
// and single postings of a sale-like 4-line entry with party ledger and outbox rows, on an
// empty book and on this one. When the `ledger` program is on the path it is timed on the same
// journal. Environment: BOOK_BENCH_ENTRIES the size (small by default), BOOK_BENCH_DIR a folder
// for the files instead of a temporary one, BOOK_BENCH_REUSE keeps a book already written there,
// BOOK_BENCH_CACHE_KIB another page cache, BOOK_BENCH_ZONE_LOOKUPS leaves the zone unpinned.
#include "base/local_time_zone.h"
#include "base/money.h"
#include "bench_business.h"
#include "domain/accounting/trial_balance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

const QString kTenant = QStringLiteral("bench-tenant");
// Worked out once for the process, so the timed opens do not include this call.
const QString kKey = databaseKeyForPassword(QStringLiteral("bench"));
constexpr int kPerTransaction = 1000;
constexpr int kAccounts = 40;

// The size of the book; an unset, unreadable, zero or negative value falls back to 20,000.
int entryCount()
{
    const int count = qEnvironmentVariableIntValue("BOOK_BENCH_ENTRIES");
    return count > 0 ? count : 20000;
}

// Processor time of this process since it began, useful only as a difference between two calls.
// Time spent waiting for the disk is not in it, nor that of a child process such as the ledger
// tool.
double cpuSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Sorts its own copy, so the caller's values keep their order. The index is the fraction of the
// size, rounded down: of 5 values, 0.5 gives index 2, the middle one; of 2,000 values, 0.99 gives
// index 1980. The cap keeps a fraction of 1 on the last value.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

// An open, migrated database file. db is built on *executor and declared after it, so it is
// destroyed first, while the executor still exists; keep the two in this order.
struct Connection {
    std::unique_ptr<SqliteExecutor> executor;
    std::unique_ptr<AppDatabase> db;
    explicit Connection(const QString& file)
    {
        executor = SqliteExecutor::openEncrypted(file, kKey);
        // Another page cache size, to compare with the one every connection gets.
        if (const int kib = qEnvironmentVariableIntValue("BOOK_BENCH_CACHE_KIB"); kib > 0)
            executor->execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kib));
        // Made after the cache setting, so the migration already runs with the chosen page cache.
        db = std::make_unique<AppDatabase>(*executor);
        db->migrate();
    }
};

// The state the benchmarks share: the folder, the connection to book.db and the path of the ledger
// text. temporary is declared before open, so the connection is destroyed before the folder is
// removed.
struct Book {
    QTemporaryDir temporary;
    QString folder;
    std::unique_ptr<Connection> open;
    QString ledgerJournal; // the same entries as ledger text, when that tool is installed

    Book()
    {
        folder = qEnvironmentVariableIsSet("BOOK_BENCH_DIR") ? qEnvironmentVariable("BOOK_BENCH_DIR") : temporary.path();
        QDir().mkpath(folder);
    }
    QString file(const QString& name) const { return folder + QStringLiteral("/") + name; }
    // Needs a reopen() before it, as open starts out null. The reference ends with the next
    // reopen(), so the benchmarks ask for it again after one.
    AppDatabase& db() { return *open->db; }
    void reopen()
    {
        // The old connection closes before the new one is made; a plain assignment would build the
        // new one first and hold the file open twice. The new connection starts with an empty page
        // cache, which is what the cold figures rely on, though nothing here empties the system's
        // file cache.
        open.reset();
        open = std::make_unique<Connection>(file(QStringLiteral("book.db")));
    }
};

// Made on the first call and kept for the run, so what one benchmark loads is there for the next.
// main closes its connection by hand.
Book& book()
{
    static Book instance;
    return instance;
}

// Account 0 is 1000, account 1 is 1010 and the last, 39, is 1390.
QString code(int account)
{
    return QString::number(1000 + account * 10);
}

void addBaseCurrency(AppDatabase& db)
{
    auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), kTenant, QStringLiteral("AFN"), QStringLiteral("A"),
                                            QStringLiteral("Afghani"));
    base.isBase = true;
    db.currencies().insertOnConflictUpdate(base);
}

// A fixed start in UTC keeps the entries' dates the same whatever the computer's date or zone.
const QDateTime kStart(QDate(2023, 1, 1), QTime(8, 0), QTimeZone::utc());

// Writes the book the later benchmarks read, so it is registered first. CPU per entry is taken
// over about five stretches of the load, to show whether an entry costs more as the book grows.
void BM_LoadBook(benchmark::State& state)
{
    Book& b = book();
    const int total = entryCount();
    const int checkpoints = 5;
    for (auto _ : state) {
        // A reused book skips the writing and ends the iteration here, with no load figures in the
        // counters.
        if (qEnvironmentVariableIsSet("BOOK_BENCH_REUSE") && QFile::exists(b.file(QStringLiteral("book.db")))) {
            b.reopen();
            std::printf("load: reusing the book in %s (%lld journal lines)\n", qPrintable(b.folder),
                        static_cast<long long>(b.db().journalLines().count()));
            continue;
        }
        // The log and shared-memory files go with the database, since SQLite would otherwise find
        // an old book's log beside the new file.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(b.file(QStringLiteral("book.db")) + suffix);
        b.reopen();
        AppDatabase& db = b.db();
        addBaseCurrency(db);
        // The fixed seed gives the same accounts, amounts and dates on each run of the same size.
        // The draws are taken in the order debit, credit, amount, date; adding or moving one
        // changes the whole book.
        std::mt19937_64 rng(20261217);
        const bool withLedger = !QStandardPaths::findExecutable(QStringLiteral("ledger")).isEmpty();
        // The ledger text grows in memory and goes to disk after the last chunk has been timed.
        QString journal;
        QTextStream text(&journal);
        // Two years of entries in date order, a few seconds apart.
        const qint64 span = 2LL * 365 * 86400;
        std::printf("load: %d two-line entries, %d to a transaction\n", total, kPerTransaction);
        std::printf("  %10s %12s %14s\n", "entries", "entries/s", "cpu us/entry");
        std::vector<double> cpuPerEntry;
        double chunkCpu = cpuSeconds();
        QElapsedTimer chunkWall;
        chunkWall.start();
        int chunkStart = 0;
        for (int done = 0; done < total;) {
            // The last transaction may be short: 2,500 entries go in as 1,000, 1,000 and 500.
            const int batch = std::min(kPerTransaction, total - done);
            db.transaction([&] {
                for (int i = 0; i < batch; ++i) {
                    const int n = done + i;
                    const int debit = static_cast<int>(rng() % kAccounts);
                    // Adds 1 to 39 to the debit account and wraps at 40, so an entry never has the
                    // same account on both sides. Debit 39 with a draw of 0 gives credit account
                    // 0; debit 5 with a draw of 38 gives 4.
                    const int credit = (debit + 1 + static_cast<int>(rng() % (kAccounts - 1))) % kAccounts;
                    // From 0.01 to 10,000.00 in whole cents.
                    const double amount = static_cast<double>(1 + rng() % 1000000) / 100.0;
                    // Spreads the entries evenly over the span and adds up to an hour. With 20,000
                    // entries the step is about 3,153 seconds, so the random part can date an
                    // entry before its predecessor. span is 64-bit, which keeps the product from
                    // overflowing in a large book.
                    const QDateTime date = kStart.addSecs(span * n / total + static_cast<qint64>(rng() % 3600));
                    // In a line the credit amount stands before the debit amount. Both accounts
                    // are given as debit-type assets, because the draw can put an account on
                    // either side.
                    postCompoundJournalEntry(db,
                                             {QStringLiteral("Entry %1").arg(n),
                                              date,
                                              {{code(debit), 0.0, amount, QStringLiteral("Account %1").arg(debit),
                                                QStringLiteral("debit"), QStringLiteral("asset")},
                                               {code(credit), amount, 0.0, QStringLiteral("Account %1").arg(credit),
                                                QStringLiteral("debit"), QStringLiteral("asset")}},
                                              QStringLiteral("doc-%1").arg(n),
                                              QStringLiteral("bench"),
                                              kTenant});
                    // The debit is written as a positive amount and the credit as the same amount
                    // negated, so the entry sums to zero. The two spaces matter: ledger needs them
                    // to tell the account name from the amount.
                    if (withLedger)
                        text << date.toString(QStringLiteral("yyyy/MM/dd")) << " Entry " << n << "\n    A" << code(debit) << "  "
                             << QString::number(amount, 'f', 2) << "\n    A" << code(credit) << "  "
                             << QString::number(-amount, 'f', 2) << "\n\n";
                }
            });
            done += batch;
            // True when this transaction crosses a fifth of the total. With 20,000 entries, done =
            // 4,000 gives 1 where 3,000 gave 0, so a line is printed every 4,000. The last
            // transaction always closes a chunk, so cpuPerEntry is not empty after the loop.
            if (done * checkpoints / total != (done - batch) * checkpoints / total || done == total) {
                const double cpu = cpuSeconds() - chunkCpu;
                const int entries = done - chunkStart;
                const double wall = static_cast<double>(chunkWall.nsecsElapsed()) / 1e9;
                cpuPerEntry.push_back(cpu / entries * 1e6);
                std::printf("  %10d %12.0f %14.1f\n", done, entries / wall, cpuPerEntry.back());
                // Both clocks start again after the printing, which therefore counts in neither
                // chunk.
                chunkCpu = cpuSeconds();
                chunkWall.restart();
                chunkStart = done;
            }
        }
        if (withLedger) {
            b.ledgerJournal = b.file(QStringLiteral("book.ledger"));
            QFile out(b.ledgerJournal);
            if (out.open(QIODevice::WriteOnly))
                out.write(journal.toUtf8());
        }
        // Near 1 when an entry costs as much at the end as at the start; exactly 1 when the load
        // was a single chunk.
        const double ratio = cpuPerEntry.back() / cpuPerEntry.front();
        std::printf("  cpu per entry, last chunk / first: %.2f\n", ratio);
        state.counters["entries"] = total;
        state.counters["cpu_us_first"] = cpuPerEntry.front();
        state.counters["cpu_us_last"] = cpuPerEntry.back();
        state.counters["last_over_first"] = ratio;
    }
}

// Wall seconds of the work; the process's CPU seconds go to cpu when given.
double seconds(const std::function<void()>& work, double* cpu = nullptr)
{
    const double cpuStart = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    work();
    if (cpu)
        *cpu = cpuSeconds() - cpuStart;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Compares by position, so both lists must come in the same account order. Amounts are rounded
// first because adding doubles in another order can change their last bits.
bool sameToTheCent(const std::vector<AccountTotals>& a, const std::vector<AccountTotals>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].coaAccountId != b[i].coaAccountId || roundMoney(a[i].debit) != roundMoney(b[i].debit)
            || roundMoney(a[i].credit) != roundMoney(b[i].credit))
            return false;
    }
    return true;
}

// Times both ways of getting the trial balance and checks that they agree. The first call after a
// reopen() is the cold one, the second on the same connection the warm one.
void BM_TrialBalance(benchmark::State& state)
{
    Book& b = book();
    struct Case {
        const char* name;
        LedgerPeriod period;
    };
    // The empty period sets no bounds. The entries run from the start of 2023 to the end of 2024,
    // so the one-year case takes in about the later half of them.
    const Case cases[] = {
        {"whole book", {}},
        {"one year", {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))}},
    };
    for (auto _ : state) {
        std::printf("trial balance, wall s (cpu s)  %18s %18s %18s %18s  agree\n", "totals cold", "totals warm", "lines cold",
                    "lines warm");
        for (const Case& c : cases) {
            std::vector<AccountTotals> fast, slow;
            double cpu[4];
            b.reopen();
            const double fastCold = seconds([&] { fast = trialBalance(b.db(), kTenant, c.period); }, &cpu[0]);
            const double fastWarm = seconds([&] { fast = trialBalance(b.db(), kTenant, c.period); }, &cpu[1]);
            // A new connection again, or the slow way would start with pages the fast way had
            // read.
            b.reopen();
            const double slowCold = seconds([&] { slow = trialBalanceFromLines(b.db(), kTenant, c.period); }, &cpu[2]);
            const double slowWarm = seconds([&] { slow = trialBalanceFromLines(b.db(), kTenant, c.period); }, &cpu[3]);
            const bool agree = sameToTheCent(fast, slow);
            std::printf("  %-28s %9.4f (%6.4f) %9.4f (%6.4f) %9.3f (%6.3f) %9.3f (%6.3f)  %s (%zu accounts)\n", c.name, fastCold,
                        cpu[0], fastWarm, cpu[1], slowCold, cpu[2], slowWarm, cpu[3], agree ? "yes" : "NO", fast.size());
            // Any name not starting with w is stored under year, so a further case needs its own
            // key or it overwrites those counters.
            const std::string key = c.name[0] == 'w' ? "whole" : "year";
            state.counters[key + "_totals_cold_s"] = fastCold;
            state.counters[key + "_lines_cold_s"] = slowCold;
            state.counters[key + "_agree"] = agree ? 1 : 0;
        }
    }
}

// Compares opening the book with opening a file that has the schema and no entries; the difference
// is what the book's size adds.
void BM_OpenBook(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        const QString empty = b.file(QStringLiteral("empty.db"));
        QFile::remove(empty);
        {
            // Creates and migrates the file beforehand, then closes it at the end of the block, so
            // the timed opens find the schema in place.
            Connection first(empty);
        }
        // Closed here so that the first timed reopen() has no old connection to close.
        b.open.reset();
        std::vector<double> emptyTimes, bigTimes;
        for (int i = 0; i < 5; ++i) {
            // The two files take turns, so a slow moment on the computer falls on both. Closing is
            // timed too: here the connection ends inside the work, and below a later reopen()
            // closes the one before it.
            emptyTimes.push_back(seconds([&] { Connection again(empty); }));
            bigTimes.push_back(seconds([&] { b.reopen(); }));
        }
        const double emptyOpen = percentile(emptyTimes, 0.5);
        const double bigOpen = percentile(bigTimes, 0.5);
        std::printf("open + migrate (median of 5): empty %.4f s, book %.4f s, difference %.4f s\n", emptyOpen, bigOpen,
                    bigOpen - emptyOpen);
        state.counters["open_empty_s"] = emptyOpen;
        state.counters["open_book_s"] = bigOpen;
    }
}

// Posts 2,000 sales one at a time, so each measured time takes in a whole transaction with its
// commit. Wall time is kept per sale for the percentiles, CPU time only as an average over the
// loop.
void timeSales(benchmark::State& state, AppDatabase& db, const char* label)
{
    constexpr int kSales = 2000;
    for (auto _ : state) {
        std::vector<double> millis;
        const double cpuStart = cpuSeconds();
        for (int n = 0; n < kSales; ++n) {
            const auto started = std::chrono::steady_clock::now();
            postBenchSale(db, kTenant, n, QDateTime::currentDateTime());
            millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        const double cpuPerSale = (cpuSeconds() - cpuStart) / kSales * 1e3;
        std::printf("sale posting on %s: p50 %.3f ms, p99 %.3f ms, cpu %.3f ms a sale (%d sales)\n", label,
                    percentile(millis, 0.5), percentile(millis, 0.99), cpuPerSale, kSales);
        state.counters["cpu_ms"] = cpuPerSale;
        state.counters["p50_ms"] = percentile(millis, 0.5);
        state.counters["p99_ms"] = percentile(millis, 0.99);
    }
}

// Preparing the file stays outside the state loop and so outside the benchmark's own time.
void BM_SaleOnEmptyBook(benchmark::State& state)
{
    Book& b = book();
    const QString file = b.file(QStringLiteral("sales.db"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    Connection empty(file);
    addBaseCurrency(*empty.db);
    timeSales(state, *empty.db, "an empty book");
}

// The sales stay in the book, so this is registered last; earlier it would change what the other
// benchmarks read.
void BM_SaleOnTheBook(benchmark::State& state)
{
    Book& b = book();
    b.reopen();
    timeSales(state, b.db(), "the loaded book");
}

// Times the ledger program from its start to its exit, reading the whole text, against the trial
// balance from the running totals.
void BM_LedgerTool(benchmark::State& state)
{
    Book& b = book();
    for (auto _ : state) {
        if (b.ledgerJournal.isEmpty()) {
            std::printf("ledger: not installed, no comparison\n");
            state.counters["ledger_s"] = 0;
            continue;
        }
        QProcess tool;
        const double toolSeconds = seconds([&] {
            tool.start(QStringLiteral("ledger"), {QStringLiteral("-f"), b.ledgerJournal, QStringLiteral("bal")});
            // Waits without a limit, since a large journal can outlast the default of 30 seconds.
            tool.waitForFinished(-1);
        });
        // Outside the timing, so ours is the cold query without the opening of the file.
        b.reopen();
        const double ours = seconds([&] { trialBalance(b.db(), kTenant, {}); });
        std::printf("ledger bal: %.3f s; trial balance from the totals, cold: %.4f s; ratio %.0fx\n", toolSeconds, ours,
                    toolSeconds / ours);
        state.counters["ledger_s"] = toolSeconds;
        state.counters["ratio"] = toolSeconds / ours;
    }
}

} // namespace

// The benchmarks run in the order registered here, and that order matters: the load comes first
// and the sales on the book last. One iteration is enough because the bodies take and print their
// own times, and a second load would write the book again.
BENCHMARK(BM_LoadBook)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_OpenBook)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_TrialBalance)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LedgerTool)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SaleOnEmptyBook)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SaleOnTheBook)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    // Line buffering shows the progress of a long load at once, even when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!qEnvironmentVariableIsSet("BOOK_BENCH_ZONE_LOOKUPS"))
        pinLocalTimeZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closed before the crypto library's own exit handlers run.
    book().open.reset();
    return 0;
}
