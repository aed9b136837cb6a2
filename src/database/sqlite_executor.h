#pragma once

#include "database/query_executor.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <chrono>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// What a statement that comes from outside the program (a computer on the local network) may
// do: read and write the listed tables, and open savepoints only when allowed. Everything else
// is refused while it compiles: pragmas, ATTACH and DETACH, VACUUM, schema changes, the schema
// table, transactions and the cipher's own functions.
struct ForeignStatementRules {
    QSet<QString> tables;
    // Every other table of the file: never read. A name in neither list is a common table
    // expression or a subquery of the statement itself, which may be read.
    QSet<QString> otherTables;
    bool savepoints = false;
    // Raised from another thread to stop the statement; it then fails with SQLITE_INTERRUPT.
    const std::atomic<bool>* cancelled = nullptr;
    // Past this the statement fails with SQLITE_INTERRUPT too, so nobody else's work waits on it long.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    // Read but never written by the statement itself (the file's triggers keep them).
    QSet<QString> readOnlyTables;
};

struct ForeignStatementResult {
    SqlResult rows;
    qint64 changes = 0;
    qint64 lastInsertRowId = 0;
    QSet<QString> writtenTables;
};

// The local engine connection: owns one sqlite3 handle and a cache of prepared statements.
class SqliteExecutor final : public QueryExecutor {
public:
    // Opens (creating when missing) a business file and keys it; see applySqlCipherPragmas.
    static std::unique_ptr<SqliteExecutor> openEncrypted(const QString& path, const QString& keyHex);
    // Opens an existing business file to read only, as it lies: nothing is written to it or
    // beside it (no log, no lock file), so a file that is not in use can be checked safely.
    static std::unique_ptr<SqliteExecutor> openEncryptedReadOnly(const QString& path, const QString& keyHex);
    // Opens a file without any key or cipher settings.
    static std::unique_ptr<SqliteExecutor> openPlain(const QString& path);

    explicit SqliteExecutor(sqlite3* handle);
    ~SqliteExecutor() override;
    SqliteExecutor(const SqliteExecutor&) = delete;
    SqliteExecutor& operator=(const SqliteExecutor&) = delete;

    SqlResult select(const QString& sql, const SqlArgs& args = {}) override;
    qint64 execute(const QString& sql, const SqlArgs& args = {}) override;
    QString lastError() const override { return m_lastError; }
    bool isOpen() const override { return m_handle != nullptr; }
    void close() override;

    sqlite3* handle() const { return m_handle; }
    // Whether the engine itself is inside a transaction (it can end one on its own).
    bool inEngineTransaction() const;

    // Runs one outside statement under rules. It is compiled afresh, never taken from or put in
    // the cache, so nothing the program prepared for itself runs on an outsider's behalf.
    ForeignStatementResult runForeign(const QString& sql, const SqlArgs& args, const ForeignStatementRules& rules);

protected:
    bool keepsDeferredInserts() const override { return true; }

private:
    // Prepared, reset and with cleared bindings; owned by the cache.
    sqlite3_stmt* prepare(const QString& sql);
    void bind(sqlite3_stmt* statement, const SqlArgs& args);
    [[noreturn]] void fail(int code);
    void finalizeAll();
    void readRows(sqlite3_stmt* statement, SqlResult& result);

    sqlite3* m_handle = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    QString m_lastError;
};
