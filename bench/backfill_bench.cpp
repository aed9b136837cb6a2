// The first full backfill of a business that held data before it was linked: every row of every
// synchronised table queued once, on a business made by the generator (10^5 invoices unless
// KESTROVAN_BACKFILL_INVOICES says otherwise), in transactions of 500 rows against one commit
// per row. Reports rows queued per second for both and their ratio.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated book (required).
// KESTROVAN_BOOK_DIR: where the book is kept (default: a folder in the temporary folder).
// KESTROVAN_BACKFILL_BATCHED_ONLY: skip the run with one commit per row (it takes long on big books).
#include "business_generator.h"
#include "database/sync_queue.h"
#include "platform/audit/audit_recorder.h"
#include "platform/sync/full_backfill.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

struct Run {
    double seconds = 0.0;
    qint64 rows = 0;
};

Run backfillCopy(const GeneratorOptions& options, int rowsPerTransaction)
{
    const QString work = options.path + QStringLiteral(".backfill");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(work + QString::fromLatin1(suffix));
    if (!QFile::copy(options.path, work))
        throw std::runtime_error("could not copy the book");
    Run run;
    {
        OpenedBusiness opened = openGeneratedBusiness(work, options.password, options.encrypted);
        AppDatabase& db = *opened.db;
        // A book made before linking: no markers and an empty outbox.
        db.customStatement(QStringLiteral("DELETE FROM sync_records"));
        db.customStatement(QStringLiteral("DELETE FROM app_preferences WHERE key LIKE 'sync_%backfill%'"));
        const auto start = std::chrono::steady_clock::now();
        backfillFullSync(db, opened.tenantId, rowsPerTransaction);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.rows = db.syncRecords().count();
        opened.db.reset();
        opened.connection->close();
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(work + QString::fromLatin1(suffix));
    return run;
}

} // namespace

int main()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    const QString password = qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
    if (password.isEmpty()) {
        std::fprintf(stderr, "set KESTROVAN_BENCH_PASSWORD to the password of the generated book\n");
        return 2;
    }
    QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("kestrovan-books"));
    QDir().mkpath(dir);
    const qint64 invoices = qEnvironmentVariableIsSet("KESTROVAN_BACKFILL_INVOICES")
                                ? qEnvironmentVariable("KESTROVAN_BACKFILL_INVOICES").toLongLong()
                                : 100000;
    const GeneratorOptions options = standardBook(invoices, true, dir, password);
    const GeneratorReport made = generateBusiness(options);
    if (!made.reused)
        std::fprintf(stderr, "generated %lld invoices in %.1f s\n", static_cast<long long>(invoices), made.seconds);
    // As in the application: products pass through the audit trail.
    installAuditTrail();
    const Run batched = backfillCopy(options, kBackfillBatchRows);
    const bool batchedOnly = qEnvironmentVariableIsSet("KESTROVAN_BACKFILL_BATCHED_ONLY");
    const Run single = batchedOnly ? Run{} : backfillCopy(options, 1);
    setAuditRecorderHook(nullptr);
    std::printf("%-24s %12s %10s %14s\n", "backfill", "rows", "seconds", "rows per s");
    std::printf("%-24s %12lld %10.2f %14.0f\n", "500 rows a transaction", static_cast<long long>(batched.rows), batched.seconds,
                batched.rows / batched.seconds);
    if (batchedOnly)
        return 0;
    std::printf("%-24s %12lld %10.2f %14.0f\n", "one commit per row", static_cast<long long>(single.rows), single.seconds,
                single.rows / single.seconds);
    std::printf("batched / per row: %.1fx\n", (batched.rows / batched.seconds) / (single.rows / single.seconds));
    return 0;
}
