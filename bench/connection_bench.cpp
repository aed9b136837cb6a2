// Cost of the encryption: open + first query, and inserts of a 20-column row in one
// transaction and with one transaction per insert, on an encrypted file and on a plain
// file written by the same engine build.
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Computed once during static initialization, so turning the password into a key is in none of the
// timings.
const QString kKey = databaseKeyForPassword(QStringLiteral("bench-password"));

// The plain branch sets its busy timeout and switches to WAL here, after opening; the encrypted
// branch returns what openEncrypted gives it.
std::unique_ptr<SqliteExecutor> open(const QString& file, bool encrypted)
{
    if (encrypted)
        return SqliteExecutor::openEncrypted(file, kKey);
    auto db = SqliteExecutor::openPlain(file);
    db->execute(QStringLiteral("PRAGMA busy_timeout = 5000;"));
    switchToWal(*db);
    return db;
}

QString createTableSql()
{
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS wide (\"id\" TEXT NOT NULL");
    // Odd columns are nullable text and even ones REAL NOT NULL: t1, r2, up to t19, which with the
    // id makes 20.
    for (int c = 1; c < 20; ++c)
        sql += c % 2 ? QStringLiteral(", \"t%1\" TEXT NULL").arg(c) : QStringLiteral(", \"r%1\" REAL NOT NULL").arg(c);
    return sql + QStringLiteral(", PRIMARY KEY (\"id\"))");
}

QString insertSql()
{
    // The insert names no columns, so its 20 placeholders bind by position and must keep step with
    // createTableSql and rowArgs.
    QString sql = QStringLiteral("INSERT INTO wide VALUES (?");
    for (int c = 1; c < 20; ++c)
        sql += QStringLiteral(", ?");
    return sql + u')';
}

// Values follow the table's column order: for n = 2 the id is "row-2", t1 is "text value 1 of row
// 2" and r2 is 2 * 1.25 + 2 = 4.5.
SqlArgs rowArgs(qint64 n)
{
    SqlArgs args{QStringLiteral("row-%1").arg(n)};
    for (int c = 1; c < 20; ++c) {
        if (c % 2)
            args.emplace_back(QStringLiteral("text value %1 of row %2").arg(c).arg(n));
        else
            args.emplace_back(static_cast<double>(n) * 1.25 + c);
    }
    return args;
}

void BM_OpenAndFirstQuery(benchmark::State& state)
{
    const bool encrypted = state.range(0) != 0;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("open.db"));
    // The temporary connection ends with this statement, so the loop opens a file that already
    // holds the table.
    open(file, encrypted)->execute(createTableSql());
    for (auto _ : state) {
        // Declared inside the loop, so releasing the connection is timed too.
        auto db = open(file, encrypted);
        benchmark::DoNotOptimize(db->select(QStringLiteral("SELECT count(*) FROM wide")).scalar().toInt());
    }
    state.SetLabel(encrypted ? "encrypted" : "plain");
}

void BM_InsertsInOneTransaction(benchmark::State& state)
{
    const bool encrypted = state.range(0) != 0;
    // Declared before the connection, so it is destroyed after it and the directory outlives the
    // open file.
    QTemporaryDir dir;
    auto db = open(dir.filePath(QStringLiteral("bulk.db")), encrypted);
    db->execute(createTableSql());
    const QString sql = insertSql();
    // Runs on across iterations, since a repeated id would break the primary key: the second
    // iteration starts at row-1000.
    qint64 n = 0;
    for (auto _ : state) {
        Transaction tx(*db);
        for (int i = 0; i < 1000; ++i)
            db->execute(sql, rowArgs(n++));
        tx.commit();
    }
    // Counts rows, not iterations, so the rate compares directly with the one-transaction-each
    // benchmark.
    state.SetItemsProcessed(n);
    state.SetLabel(encrypted ? "encrypted" : "plain");
}

void BM_InsertsOneTransactionEach(benchmark::State& state)
{
    const bool encrypted = state.range(0) != 0;
    QTemporaryDir dir;
    auto db = open(dir.filePath(QStringLiteral("each.db")), encrypted);
    db->execute(createTableSql());
    const QString sql = insertSql();
    qint64 n = 0;
    for (auto _ : state) {
        Transaction tx(*db);
        db->execute(sql, rowArgs(n++));
        tx.commit();
    }
    state.SetItemsProcessed(n);
    state.SetLabel(encrypted ? "encrypted" : "plain");
}

} // namespace

BENCHMARK(BM_OpenAndFirstQuery)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertsInOneTransaction)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertsOneTransactionEach)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
