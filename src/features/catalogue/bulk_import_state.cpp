/*
 * Runs a product import as a chain of short steps and publishes its progress. The first step
 * prepares the run, and each later one handles a chunk of rows. runStep sends a step to the
 * environment's worker, or to a later turn of the event loop if there is none; afterStep takes the
 * result, and either queues the next step or calls finish. Only one step is under way at a time,
 * so the run object is never used from two sides at once. The step leaves its counts in a shared
 * tally, which is read only after the step has ended.
 */
#include "features/catalogue/bulk_import_state.h"

#include "base/csv_writer.h"
#include "base/exception_text.h"
#include "database/app_database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

// An unknown or zero size gives 0 and avoids the division. The clamp holds the result between 0
// and 1 even if more bytes are counted than the total says.
double ImportProgress::fraction() const
{
    if (totalBytes < 1)
        return 0.0;
    return std::clamp(double(bytesRead) / double(totalBytes), 0.0, 1.0);
}

// An average over the whole run, preparation included, because the clock starts before the first
// step.
double ImportProgress::rowsPerSec() const
{
    const double seconds = double(elapsedMs) / 1000.0;
    return seconds > 0.0 ? rowsProcessed / seconds : 0.0;
}

// Assumes that the rest of the file is read at the average speed so far: 1000 of 5000 bytes after
// 2 seconds is 500 bytes a second, so the remaining 4000 take 8 seconds. Answers 0 when there is
// nothing to estimate from.
qint64 ImportProgress::etaSeconds() const
{
    const double seconds = double(elapsedMs) / 1000.0;
    if (seconds <= 0.0 || bytesRead <= 0 || totalBytes <= 0)
        return 0;
    const double rate = double(bytesRead) / seconds;
    const qint64 remaining = totalBytes - bytesRead;
    if (rate <= 0.0 || remaining <= 0)
        return 0;
    return qint64(std::llround(double(remaining) / rate));
}

BulkImportState::BulkImportState(CatalogueEnvironment env, ImportMessages messages)
    : m_env(std::move(env))
    , m_messages(std::move(messages))
{
}

BulkImportState::~BulkImportState() = default;

QString BulkImportState::templateText()
{
    CsvWriter writer;
    writer.addRow({QStringLiteral("Name"), QStringLiteral("Generic Name"), QStringLiteral("Barcode"), QStringLiteral("SKU"),
                   QStringLiteral("Category"), QStringLiteral("Brand"), QStringLiteral("Manufacturer"),
                   QStringLiteral("Unit 1 (largest)"), QStringLiteral("Unit 2"), QStringLiteral("Unit 2 per Unit 1"),
                   QStringLiteral("Unit 3"), QStringLiteral("Unit 3 per Unit 1"), QStringLiteral("Buy Price (per Unit 1)"),
                   QStringLiteral("Sell Price (per Unit 1)"), QStringLiteral("Opening Quantity (per Unit 1)"),
                   QStringLiteral("Low Stock Threshold"), QStringLiteral("Product Type")});
    writer.addRow({QStringLiteral("Sample Product"), QStringLiteral("د بېلګې محصول"), QStringLiteral("1234567890123"),
                   QStringLiteral("SKU-001"), QStringLiteral("General"), QStringLiteral("Nike"),
                   QStringLiteral("Vietnam Factory"), QStringLiteral("Carton"), QStringLiteral("Dozen"), QStringLiteral("12"),
                   QStringLiteral("Piece"), QStringLiteral("144"), QStringLiteral("10.00"), QStringLiteral("15.00"),
                   QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("Finished Goods")});
    return writer.text();
}

// Shows the two largest units at most and drops the rest: 125 gives "2m 5s" and 3725 gives "1h
// 2m". Negative values count as 0.
QString BulkImportState::fmtDuration(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    if (seconds < 60)
        return QStringLiteral("%1s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1m %2s").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1h %2m").arg(seconds / 3600).arg((seconds % 3600) / 60);
}

// The progress is stored even after dispose; only the callback is skipped. The callback runs
// synchronously, so fields the view reads must be set before this call.
void BulkImportState::setProgress(const ImportProgress& progress)
{
    m_progress = progress;
    if (!m_disposed && m_onProgress)
        m_onProgress();
}

void BulkImportState::start(const QString& filePath, const QString& errorFolder)
{
    if (busy())
        return;
    // The flag is shared with the steps and may still be set from an earlier run, which would end
    // this one after its first step.
    m_cancel->store(false);
    m_errorFilePath.clear();
    m_errorLinesWritten = 0;
    m_fileName = QFileInfo(filePath).fileName();
    ImportProgress preparing;
    preparing.phase = ImportPhase::preparing;
    setProgress(preparing);
    m_run = std::make_shared<ProductImportRun>(filePath, m_env.tenant(), m_messages, errorFolder);
    m_clock.start();
    m_lastPublishMs = 0;
    runStep([run = m_run](AppDatabase& db) { return run->prepare(db); });
}

// Tally and result are held by shared pointers because the work may run on another thread and both
// lambdas need them. Each step gets a fresh tally, so a step that never reaches the run leaves it
// empty.
void BulkImportState::runStep(std::function<bool(AppDatabase&)> step)
{
    auto tally = std::make_shared<std::optional<ImportTally>>();
    auto more = std::make_shared<bool>(false);
    m_stepTally = tally;
    std::function<void(AppDatabase&)> work = [step = std::move(step), tally, more, run = m_run](AppDatabase& db) {
        // The counts are taken on failure too, so the error view can say how many rows went in
        // before the stop.
        try {
            *more = step(db);
        } catch (...) {
            tally->emplace(run->tally());
            throw;
        }
        tally->emplace(run->tally());
    };
    std::function<void(std::exception_ptr)> done = [this, more](std::exception_ptr error) { afterStep(error, *more); };
    if (m_env.runOnWorker) {
        m_env.runOnWorker(this, std::move(work), std::move(done));
        return;
    }
    // Without a worker the step runs in a later turn of the event loop, as it would with one.
    QMetaObject::invokeMethod(
        this,
        [this, work = std::move(work), done = std::move(done)]() mutable {
            // Whatever is thrown, a missing database included, is carried to afterStep as an
            // exception pointer, just as the done callback of a worker takes it.
            std::exception_ptr error;
            try {
                const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
                if (!db)
                    throw std::runtime_error("No active database. Please select an account.");
                work(*db);
            } catch (...) {
                error = std::current_exception();
            }
            done(error);
        },
        Qt::QueuedConnection);
}

// An empty tally keeps the earlier counts. Without publishing, the counts are still stored, so the
// next publication or finish starts from them.
void BulkImportState::takeTally(bool publish)
{
    if (!m_stepTally || !*m_stepTally)
        return;
    const ImportTally& t = **m_stepTally;
    ImportProgress next = m_progress;
    next.bytesRead = t.bytesRead;
    next.totalBytes = t.totalBytes;
    next.rowsProcessed = t.rowsProcessed;
    next.successCount = t.successCount;
    next.failCount = t.failCount;
    next.elapsedMs = m_clock.elapsed();
    m_errorLinesWritten = t.errorLinesWritten;
    m_errorFilePath = m_run ? m_run->errorFilePath() : QString();
    if (publish)
        setProgress(next);
    else
        m_progress = next;
}

// An error is looked at first, so a step that fails ends as an error even if cancel was pressed
// meanwhile.
void BulkImportState::afterStep(std::exception_ptr error, bool more)
{
    if (error) {
        takeTally(false);
        finish(ImportPhase::error, exceptionText(error));
        return;
    }
    // Read before takeTally and the phase change below, which would otherwise hide that this was
    // the preparing step.
    const bool first = m_progress.phase == ImportPhase::preparing;
    const bool ended = !more || m_cancel->load() || (*m_stepTally && (*m_stepTally)->finished);
    if (first && more && !m_cancel->load()) {
        takeTally(false);
        ImportProgress running = m_progress;
        running.phase = ImportPhase::running;
        setProgress(running);
        m_lastPublishMs = m_clock.elapsed();
    } else if (ended) {
        takeTally(false);
        finish(m_cancel->load() ? ImportPhase::cancelled : ImportPhase::done, std::nullopt);
        return;
    } else {
        // Chunks can end faster than a view is worth rebuilding, so progress goes out only once
        // kPublishEveryMs have passed since the last time.
        const bool due = m_clock.elapsed() - m_lastPublishMs >= kPublishEveryMs;
        takeTally(due);
        if (due)
            m_lastPublishMs = m_clock.elapsed();
    }
    // The lambda holds its own shares of the run and the flag and does not touch the members from
    // the worker. The flag goes into the chunk as well.
    runStep([run = m_run, cancel = m_cancel](AppDatabase& db) {
        return run->processChunk(db, ProductImportRun::kChunkRows, *cancel);
    });
}

void BulkImportState::finish(ImportPhase phase, std::optional<QString> fatalError)
{
    ImportProgress last = m_progress;
    last.phase = phase;
    last.elapsedMs = m_clock.elapsed();
    if (fatalError)
        last.fatalError = fatalError;
    const ImportTally* t = m_stepTally && *m_stepTally ? &**m_stepTally : nullptr;
    // Set only for a run that stopped early: a cancel with row 501 next gives 501, while a
    // finished file gives 0.
    last.firstRowNotRead = phase != ImportPhase::done && t && !t->finished ? t->nextRow : 0;
    if (m_run) {
        // The worker is done with the run: nothing else touches it now.
        if (last.firstRowNotRead > 0) {
            // Must come before close, and the path is read again after it, so the final view gets
            // the current one.
            m_run->noteStop(fatalError);
            m_errorFilePath = m_run->errorFilePath();
        }
        m_run->close();
    }
    // Rows imported before a cancel or an error stay, so they are pushed as well.
    if (last.successCount > 0)
        m_env.push();
    setProgress(last);
    // Released in a later turn: this very call may be the last thing holding the object.
    if (m_keepAlive)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [keep = std::exchange(m_keepAlive, nullptr)] {}, Qt::QueuedConnection);
}

// Leftovers of the last run are cleared before the empty progress is published, because the
// rebuild reads them.
void BulkImportState::resetForAnotherFile()
{
    if (busy())
        return;
    m_fileName.reset();
    m_errorFilePath.clear();
    m_errorLinesWritten = 0;
    m_run.reset();
    m_stepTally.reset();
    setProgress(ImportProgress{});
}

void BulkImportState::dispose()
{
    m_disposed = true;
    m_onProgress = nullptr;
    // The dialog is gone: the run goes on to the end of the file, keeping this object.
    if (busy()) {
        // The steps refer back to this object, so it holds itself until finish lets go.
        // shared_from_this throws if no shared_ptr owns the object, and then there is no such
        // hold.
        try {
            m_keepAlive = shared_from_this();
        } catch (const std::bad_weak_ptr&) {
        }
    }
}
