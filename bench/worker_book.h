#pragma once

#include "bench_business.h"
#include "database/business_database.h"
#include "database/interface_database.h"
#include "platform/business_files/active_account.h"
#include "ui/state/list_frame_reader.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>

#include <functional>
#include <memory>

#include <time.h>

// A synthetic book of KESTROVAN_BENCH_SYNTHETIC rows (default 1000000) written straight into a
// fresh file, then opened again on the business's own worker as the application holds it, so a
// list's reads run off the calling thread.
struct WorkerBook {
    std::unique_ptr<BenchBusiness> file;
    std::shared_ptr<BusinessDatabase> business;
    std::shared_ptr<AppDatabase> interfaceDb;
    qint64 rows = 0;
};

inline WorkerBook* writtenWorkerBook(const std::function<void(AppDatabase& db, qint64 rows)>& write)
{
    auto* b = new WorkerBook;
    b->rows = qEnvironmentVariableIsSet("KESTROVAN_BENCH_SYNTHETIC")
        ? qEnvironmentVariable("KESTROVAN_BENCH_SYNTHETIC").toLongLong()
        : 1000000;
    b->file = std::make_unique<BenchBusiness>();
    write(*b->file->db, b->rows);
    dropBenchIndexes(*b->file->db);
    const QString path = b->file->dir.filePath(QStringLiteral("b.db"));
    b->file->db.reset();
    b->file->connection.reset();
    b->business = std::make_shared<BusinessDatabase>(path, databaseKeyForPassword(QStringLiteral("bench")));
    b->business->waitUntilOpen();
    b->interfaceDb = interfaceDatabaseOver(b->business);
    AccountMeta meta;
    meta.id = QStringLiteral("bench");
    meta.name = QStringLiteral("Bench");
    meta.dbPath = path;
    ActiveAccount::set(b->interfaceDb, meta, b->business);
    return b;
}

inline qint64 workerBookThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Times one page of a list on the book as its screen asks for it: through the list frame's
// reader on the business's worker, delivered on the interface thread. Counters: the book's rows,
// the rows the filter leaves ("listed"), the rows shown and the reads that ran on the interface
// thread (0 when the worker serves them). slice(page) answers the page's PageSlice.
template <class Filter, class LoadPage, class Slice>
void timeWorkerBookPage(benchmark::State& state, WorkerBook& book, const QSet<QString>& tables, const Filter& filter, int page,
                        LoadPage loadPage, Slice slice)
{
    QObject owner;
    ListFrameReader reader(&owner, book.interfaceDb, tables, [] {});
    std::atomic<int> onInterface{0};
    std::atomic<qint64> readNs{0};
    QThread* const interfaceThread = QThread::currentThread();
    int total = 0;
    int shown = 0;
    for (auto _ : state) {
        bool delivered = false;
        reader.load(
            filter, page,
            [&onInterface, &readNs, interfaceThread, loadPage](AppDatabase& db, const Filter& asked, int pageAsked) {
                if (QThread::currentThread() == interfaceThread)
                    ++onInterface;
                const qint64 before = workerBookThreadCpuNs();
                auto read = loadPage(db, asked, pageAsked);
                readNs += workerBookThreadCpuNs() - before;
                return read;
            },
            [&](auto read) {
                total = slice(read).total;
                shown = int(slice(read).rows.size());
                benchmark::DoNotOptimize(read);
                delivered = true;
            });
        while (!delivered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    state.counters["rows"] = double(book.rows);
    state.counters["listed"] = double(total);
    state.counters["shown"] = double(shown);
    state.counters["onInterfaceThread"] = double(onInterface.load());
    // The reading thread's own CPU per page: what the read costs whatever else the machine runs.
    state.counters["read_cpu_ms"] = benchmark::Counter(double(readNs.load()) / 1e6, benchmark::Counter::kAvgIterations);
}
