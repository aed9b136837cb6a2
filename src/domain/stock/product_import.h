#pragma once

#include "domain/stock/master_data_service.h"
#include "domain/stock/product_import_reader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;

// The bulk product import: one product per data row of a CSV file, with the categories,
// brands, manufacturers and units the rows name, the opening stock received into the default
// warehouse with its journal entry, and a file of the refused rows. It only creates: a row
// whose barcode or SKU is already taken is refused.
//
// The run is driven in steps that each run on the database worker: prepare() once, then
// processChunk() until it answers false. Every chunk is one transaction and every row a
// savepoint inside it, so a row that fails leaves nothing and a failing chunk leaves the
// chunks before it. Between steps the object is only touched by the next step.

// The texts of row refusals, translated on the interface thread before the run.
struct ImportMessages {
    QString missingName = QStringLiteral("Name is missing");
    QString barcodeExists = QStringLiteral("Barcode already exists");
    QString skuExists = QStringLiteral("SKU already exists");
    QString unclosedQuote = QStringLiteral("A quote is not closed on this line");
    QString invalidBytes = QStringLiteral("The line holds bytes that are not valid text");
    QString lineTooLong = QStringLiteral("The line is longer than 64 KiB");
    QString notANumber = QStringLiteral("{field} is not a number"); // {field}: the column's field
    QString negativePrice = QStringLiteral("A price cannot be negative");
    // The error report's last line after a cancel or a stopping failure, on the first row not
    // read; a failure's own text follows it.
    QString stoppedHere = QStringLiteral("Stopped before this row: {imported} imported, {refused} refused");
};

struct ImportTally {
    qint64 bytesRead = 0;
    qint64 totalBytes = 0;
    int rowsProcessed = 0;
    int successCount = 0;
    int failCount = 0;
    int errorLinesWritten = 0;
    // The row number the next data line would get: after a stop, the first row not read.
    int nextRow = 2;
    bool finished = false; // the file has ended
};

class ProductImportRun {
public:
    static constexpr int kChunkRows = 300;
    static constexpr int kMaxErrorLines = 5000;

    // errorFolder: where the error file is made at the first refusal.
    ProductImportRun(QString filePath, QString tenantId, ImportMessages messages, QString errorFolder,
                     std::function<QDateTime()> clock = {});
    ~ProductImportRun();

    // Opens the file, reads its first line and the tenant's lookups. Answers false when the
    // file holds no non-empty line (nothing to import). Throws when the file cannot be read.
    bool prepare(AppDatabase& db);
    // Up to maxRows data rows in one transaction; cancel is read before each row. Answers
    // whether a row was processed. A failure outside the rows rolls the chunk back, counts
    // and error lines included, and is thrown.
    bool processChunk(AppDatabase& db, int maxRows, const std::atomic<bool>& cancel);

    const ImportTally& tally() const { return m_tally; }
    // The error file, "" while no row was refused.
    QString errorFilePath() const { return m_errorPath; }
    // Ends the error report of a run that stopped before the end of the file with the first
    // row not read and the counts, so the report alone says where to go on. A failure also
    // makes the report when no row was refused. Never throws: the summary says the same.
    void noteStop(const std::optional<QString>& failure);
    // Releases the file; the counts stay.
    void close();

    // Called after each row with the counts so far (tests cancel at a chosen row with it).
    void setRowObserver(std::function<void(const ImportTally&)> observer) { m_rowObserver = std::move(observer); }
    // Reads chunks of this size (tests choose small ones).
    void setChunkBytes(qsizetype bytes) { m_chunkBytes = bytes; }

private:
    struct Maps;
    void processRow(AppDatabase& db, const ImportLine& line, const QStringList& cells, int rowNumber);
    void refuse(int rowNumber, const QString& name, const QString& message);
    std::optional<QString> ensureName(AppDatabase& db, MasterTable table, QHash<QString, QString>& map, const QString& name);
    std::optional<QString> ensureUnit(AppDatabase& db, const QString& name);
    void logError(int rowNumber, const QString& name, const QString& message);
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QString m_path;
    QString m_tenant;
    ImportMessages m_messages;
    QString m_errorFolder;
    std::function<QDateTime()> m_clock;
    qsizetype m_chunkBytes = ImportLineReader::kDefaultChunk;
    std::function<void(const ImportTally&)> m_rowObserver;

    std::unique_ptr<QFile> m_file;
    std::unique_ptr<ImportLineReader> m_reader;
    ImportColumns m_columns;
    std::optional<ImportLine> m_pendingFirst;
    std::unique_ptr<Maps> m_maps;
    std::optional<QString> m_warehouseId;

    ImportTally m_tally;
    QString m_errorPath;
    std::unique_ptr<QFile> m_errorFile;
};
