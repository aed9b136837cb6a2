#pragma once

#include "database/app_database.h"
#include "database/sqlite_executor.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a generated business is made of. The same options and seed give the same documents,
// lines and amounts; only record ids and clock times differ between two runs.
struct GeneratorOptions {
    qint64 invoices = 1000; // sales invoices; the other documents follow in proportion
    int products = 60;
    int parties = 40; // customers; suppliers are a quarter of this, at least two
    quint64 seed = 1;
    QString path;
    QString password;      // never stored or printed; the file is keyed with its SHA-256
    bool encrypted = true; // false: a plain file of the same engine, for comparisons
    int documentsPerTransaction = 1000;
    // The staff, through the HR services after the trading: employees (with three departments,
    // four designations and two shifts), leave types, leave requests (none overlapping another of
    // its employee) and overtime entries, all dated within the two trading years.
    int employees = 24;
    int leaveTypes = 4;
    int leaveRequests = 120;
    int overtimeEntries = 240;
    // Working days of attendance from 1 January 2025: one sheet a shift and day, a row for each
    // active employee of the shift, saved as the attendance tab saves it.
    int attendanceDays = 0;
};

struct GeneratorReport {
    bool reused = false; // the file was already the output of these options
    qint64 documents = 0;
    qint64 refused = 0; // documents a service refused (their rows were rolled back)
    double seconds = 0.0;
    qint64 fileBytes = 0;
};

// The administrator of every generated business signs in with this address and the file's password.
inline const QString generatedAdminEmail = QStringLiteral("admin@kabul-traders.af");

// The options that decide the contents, as stored in the file to recognise it later.
QString generatorFingerprint(const GeneratorOptions& options);

// An opened generated business: the connection keyed as the program keys it (or plain, with the
// same page cache and journal mode) and the migrated database on it.
struct OpenedBusiness {
    std::unique_ptr<SqliteExecutor> connection;
    std::unique_ptr<AppDatabase> db;
    QString tenantId;
};
OpenedBusiness openGeneratedBusiness(const QString& path, const QString& password, bool encrypted);

// Whether path holds a finished file that these options made (read without changing it).
bool isGeneratedWith(const GeneratorOptions& options);

// Builds the business at options.path through the services, or reuses the file when it is
// already the output of the same options. Refuses (std::runtime_error, nothing touched) a file
// that exists and is anything else. The file appears under its name only when complete.
// progress, when given, hears the number of invoices written so far.
GeneratorReport generateBusiness(const GeneratorOptions& options, const std::function<void(qint64)>& progress = {});

// The standard book of the benchmarks: invoices earlier sales with a fixed catalogue, parties
// and seed, in dir as "book-<invoices>-<encrypted|plain>.db". The password is the caller's.
GeneratorOptions standardBook(qint64 invoices, bool encrypted, const QString& dir, const QString& password);

// A copy of a generated book at workPath (side files of an earlier copy removed first), opened
// as the program opens it: the book itself stays as it was made, so the next run reuses it.
OpenedBusiness openWorkingCopy(const QString& bookPath, const QString& workPath, const QString& password, bool encrypted);
// Closes a working copy and removes it with its side files.
void dropWorkingCopy(OpenedBusiness& opened, const QString& workPath);
// Where the benchmarks keep their books: KESTROVAN_BOOK_DIR, or a folder in the temporary folder.
QString benchBookDir();
// The machine's load average over 1, 5 and 15 minutes, as "load a b c", for a figure's label.
std::string benchLoadAverage();

// The standard encrypted book a benchmark runs on, generated or reused before this returns: the
// password from KESTROVAN_BENCH_PASSWORD, the folder from KESTROVAN_BOOK_DIR (a folder in the
// temporary folder when unset), the invoices from the variable named or the default. None, with
// a message, when no password is set.
std::optional<GeneratorOptions> generatedBenchBook(const char* invoicesVariable, qint64 defaultInvoices);

// A fresh copy of the book beside it (the name given the suffix), for a run that changes it;
// throws when it cannot be made. removeBookCopy takes it away with its journal files.
QString freshBookCopy(const GeneratorOptions& options, const QString& suffix);
void removeBookCopy(const QString& path);
