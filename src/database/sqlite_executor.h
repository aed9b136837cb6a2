#pragma once

#include "database/query_executor.h"

#include <QHash>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The local engine connection: owns one sqlite3 handle and a cache of prepared statements.
class SqliteExecutor final : public QueryExecutor {
public:
    // Opens (creating when missing) a business file and keys it; see applySqlCipherPragmas.
    static std::unique_ptr<SqliteExecutor> openEncrypted(const QString& path, const QString& keyHex);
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

private:
    // Prepared, reset and with cleared bindings; owned by the cache.
    sqlite3_stmt* prepare(const QString& sql);
    void bind(sqlite3_stmt* statement, const SqlArgs& args);
    [[noreturn]] void fail(int code);
    void finalizeAll();

    sqlite3* m_handle = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    QString m_lastError;
};
