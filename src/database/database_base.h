#pragma once

#include "database/query_executor.h"

#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// A query that re-runs whenever one of the tables it reads is written. It stays registered
// while its owner holds it; dropping the pointer or cancel() ends it.
class LiveQuery {
public:
    LiveQuery(QSet<QString> tables, std::function<void()> run)
        : m_tables(std::move(tables))
        , m_run(std::move(run))
    {
    }
    const QSet<QString>& tables() const { return m_tables; }
    bool active() const { return static_cast<bool>(m_run); }
    void cancel() { m_run = nullptr; }
    void run()
    {
        if (m_run)
            m_run();
    }

private:
    QSet<QString> m_tables;
    std::function<void()> m_run;
};

// The typed access layer's database: the connection, raw statements with bound values,
// transactions, and the live queries of this object.
class DatabaseBase {
public:
    explicit DatabaseBase(QueryExecutor& executor);
    virtual ~DatabaseBase();
    DatabaseBase(const DatabaseBase&) = delete;
    DatabaseBase& operator=(const DatabaseBase&) = delete;

    QueryExecutor& executor() const { return m_executor; }

    SqlResult customSelect(const QString& sql, const SqlArgs& args = {}) const;
    // A raw write; name the tables it changes so their live queries re-run.
    qint64 customStatement(const QString& sql, const SqlArgs& args = {}, const QSet<QString>& updates = {});

    // Runs body inside a transaction (a savepoint when one is open): commits when it
    // returns, rolls back and rethrows when it throws.
    template <class Body>
    auto transaction(Body&& body) -> std::invoke_result_t<Body>
    {
        Transaction tx(m_executor);
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            tx.commit();
        } else {
            auto result = body();
            tx.commit();
            return result;
        }
    }

    // Runs body inside the transaction already open, without a savepoint of its own, or in a new
    // transaction when none is open. A failure inside undoes the whole open transaction as it
    // passes through: for the steps of a posting, whose callers never catch a failure and go
    // on. A step whose failure must be undone alone keeps transaction().
    template <class Body>
    auto joinTransaction(Body&& body) -> std::invoke_result_t<Body>
    {
        if (m_executor.transactionDepth() > 0)
            return body();
        return transaction(std::forward<Body>(body));
    }

    // Tells every database object on the connection that these tables changed.
    void notifyUpdates(const QSet<QString>& tables);

    // Registers a live query and runs it once now.
    std::shared_ptr<LiveQuery> addLiveQuery(QSet<QString> tables, std::function<void()> run);

private:
    void tablesUpdated(const QSet<QString>& tables);

    QueryExecutor& m_executor;
    int m_listenerId = 0;
    std::vector<std::weak_ptr<LiveQuery>> m_liveQueries;
};
