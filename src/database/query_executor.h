#pragma once

#include "database/sql_value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// An engine error of one statement; the text is the engine's own message.
class DatabaseException : public std::runtime_error {
public:
    DatabaseException(const QString& message, int code)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }
    // The engine's extended result code, or -1 when the error did not come from the engine.
    int code() const { return m_code; }
    // The primary result code (the low byte of the extended code).
    int primaryCode() const { return m_code < 0 ? m_code : (m_code & 0xff); }

private:
    int m_code;
};

// Raised when a business file cannot be read with the key made from the password.
class InvalidAccountPasswordException : public std::runtime_error {
public:
    InvalidAccountPasswordException()
        : std::runtime_error("Invalid password for this database.")
    {
    }
};

struct SqlResult {
    QStringList columns;
    std::vector<std::vector<SqlValue>> rows;

    bool empty() const { return rows.empty(); }
    int columnIndex(const QString& name) const { return static_cast<int>(columns.indexOf(name)); }
    // First value of the first row, or NULL when there is no row.
    SqlValue scalar() const { return rows.empty() || rows.front().empty() ? SqlValue() : rows.front().front(); }
};

// The seam every database object sits on: the local engine connection, and later the
// connection of a business opened over the local network, implement it. Not thread-safe:
// one connection is used by one worker at a time.
class QueryExecutor {
public:
    virtual ~QueryExecutor() = default;

    // Runs one statement with bound values and returns every row it answers.
    virtual SqlResult select(const QString& sql, const SqlArgs& args = {}) = 0;
    // Runs one statement with bound values and returns the number of rows it changed.
    virtual qint64 execute(const QString& sql, const SqlArgs& args = {}) = 0;
    virtual QString lastError() const = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Transactions nest: the outermost is BEGIN/COMMIT, inner ones are savepoints, so an
    // inner rollback undoes only the inner writes.
    void beginTransaction();
    void commitTransaction();
    // Never throws: a rollback runs on paths that are already failing.
    void rollbackTransaction() noexcept;
    int transactionDepth() const { return m_depth; }
    // Which outermost transaction is open, counted from 1; what one transaction reads of rows
    // it does not write may be kept under it.
    qint64 transactionSerial() const { return m_serial; }

    // Table-change notifications of this connection. Every database object on the
    // connection listens; a write records its tables, and they are announced at once
    // outside a transaction, or after the outermost COMMIT (a rollback drops them).
    using UpdateListener = std::function<void(const QSet<QString>& tables)>;
    int addUpdateListener(UpdateListener listener);
    void removeUpdateListener(int id);
    void recordTableUpdates(const QSet<QString>& tables);
    void recordTableUpdate(const QString& table);

    // An insert kept until the outermost transaction commits, then written with the other rows
    // of the same statement head in as few statements as their count allows, in the order they
    // came. head is "INSERT INTO "t" ("a", "b") VALUES ", marks "(?, ?)". Outside a transaction,
    // or on a connection that does not keep them, it runs at once. A statement that names the
    // table writes its kept rows first, so reads inside the transaction see them.
    void deferInsert(const QString& table, const QString& head, const QString& marks, SqlArgs values);

protected:
    virtual bool keepsDeferredInserts() const { return false; }
    // Writes the kept rows not written yet, when the statement names one of their tables.
    void writeDeferredInsertsFor(const QString& sql)
    {
        if (m_unwrittenDeferred > 0 && !m_writingDeferred)
            writeDeferredInsertsNamedIn(sql);
    }

    // How one level of a transaction begins, commits and rolls back on this connection; level 0
    // is the outermost. The engine connection runs BEGIN IMMEDIATE / SAVEPOINT and their ends;
    // a connection that forwards to another one overrides them to open that one's levels.
    virtual void beginLevel(int level);
    virtual void commitLevel(int level);
    virtual void rollbackLevel(int level);

private:
    QString savepointName(int depth) const;
    void announce(const QSet<QString>& tables);
    void writeDeferredInsertsNamedIn(const QString& sql);
    void writeDeferredInserts();
    void dropDeferredInserts(int level) noexcept;
    void dropWrittenAtOutermost();

    struct DeferredInsert {
        QString table;
        QString head;
        QString marks;
        SqlArgs values;
        int writtenAt = -1; // the transaction level the rows went to the engine in; -1 while kept
    };
    // Held until the outermost commit: a savepoint rolled back after an early write must see
    // the outer rows it undid kept again.
    std::vector<DeferredInsert> m_deferred;
    std::vector<size_t> m_deferredMarks; // m_deferred's size at each level's start
    std::vector<QString> m_deferredTables; // the tables of this transaction's kept rows
    size_t m_unwrittenDeferred = 0;
    bool m_writingDeferred = false;

    int m_depth = 0;
    qint64 m_serial = 0;
    std::vector<QSet<QString>> m_pendingUpdates; // one set per open transaction level
    std::map<int, UpdateListener> m_listeners;
    int m_nextListener = 1;
};

// Scope guard of one transaction: leaving the scope without commit() rolls back.
class Transaction {
public:
    explicit Transaction(QueryExecutor& executor)
        : m_executor(executor)
    {
        m_executor.beginTransaction();
    }
    ~Transaction()
    {
        if (!m_done)
            m_executor.rollbackTransaction();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        m_executor.commitTransaction();
        m_done = true;
    }

private:
    QueryExecutor& m_executor;
    bool m_done = false;
};
