#pragma once

#include "domain/stock/product_import.h"
#include "features/catalogue/catalogue_environment.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

enum class ImportPhase { idle, preparing, running, done, cancelled, error };

// What the import dialog shows of a run.
struct ImportProgress {
    ImportPhase phase = ImportPhase::idle;
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    int rowsProcessed = 0;
    int successCount = 0;
    int failCount = 0;
    qint64 elapsedMs = 0;
    std::optional<QString> fatalError;
    // After a cancel or a stopping failure: the first row the run did not read; 0 otherwise.
    int firstRowNotRead = 0;

    double fraction() const;
    double rowsPerSec() const;
    // Whole seconds left by the byte rate; 0 when it cannot be told.
    qint64 etaSeconds() const;
};

// The bulk import dialog without widgets: its phase, the progress of the run, the error file,
// the template and the duration texts. The run goes chunk by chunk as jobs on the database
// worker; between chunks the interface thread takes the counts and asks for the next chunk,
// so the screen stays live and a cancel is seen before the next row.
// A QObject only as the receiver of the worker's answers: they are dropped once it is gone.
class BulkImportState : public QObject, public std::enable_shared_from_this<BulkImportState> {
public:
    static constexpr int kPublishEveryMs = 120;

    explicit BulkImportState(CatalogueEnvironment env, ImportMessages messages = {});
    ~BulkImportState() override;

    const ImportProgress& progress() const { return m_progress; }
    ImportPhase phase() const { return m_progress.phase; }
    bool busy() const { return m_progress.phase == ImportPhase::preparing || m_progress.phase == ImportPhase::running; }
    const std::optional<QString>& fileName() const { return m_fileName; }
    QString errorFilePath() const { return m_errorFilePath; }
    int errorLinesWritten() const { return m_errorLinesWritten; }

    // Starts a run over the file; the folder receives the error file.
    void start(const QString& filePath, const QString& errorFolder);
    void cancel() { m_cancel->store(true); }
    bool cancelRequested() const { return m_cancel->load(); }
    void resetForAnotherFile();
    // The dialog is gone: the run goes on to its end without publishing.
    void dispose();

    // The two lines of the import template.
    static QString templateText();
    // 42s, 3m 7s, 2h 5m.
    static QString fmtDuration(qint64 seconds);

    // Called on every published change of the progress, unless disposed.
    void setOnProgress(std::function<void()> onProgress) { m_onProgress = std::move(onProgress); }

private:
    void runStep(std::function<bool(AppDatabase&)> step);
    void afterStep(std::exception_ptr error, bool more);
    void finish(ImportPhase phase, std::optional<QString> fatalError);
    void takeTally(bool publish);
    void setProgress(const ImportProgress& progress);

    CatalogueEnvironment m_env;
    ImportMessages m_messages;
    ImportProgress m_progress;
    std::optional<QString> m_fileName;
    QString m_errorFilePath;
    int m_errorLinesWritten = 0;
    bool m_disposed = false;
    std::function<void()> m_onProgress;

    std::shared_ptr<ProductImportRun> m_run;
    std::shared_ptr<std::atomic<bool>> m_cancel = std::make_shared<std::atomic<bool>>(false);
    // The step's result, written on the worker before its completion is posted.
    std::shared_ptr<std::optional<ImportTally>> m_stepTally;
    QElapsedTimer m_clock;
    qint64 m_lastPublishMs = 0;
    std::shared_ptr<BulkImportState> m_keepAlive;
};
