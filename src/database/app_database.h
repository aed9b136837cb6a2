#pragma once

#include "database/schema_tables.h"

#include <functional>

// The open database of one business file: one table object per registry table, raw SQL
// with bound values, transactions, live queries, record ids, and the open-time schema work.
class AppDatabase : public GeneratedDatabase {
public:
    static constexpr int kSchemaVersion = 92;

    // Runs no statement: the opener calls migrate() when this object is the first on the file.
    explicit AppDatabase(QueryExecutor& executor);

    int schemaVersion() const { return kSchemaVersion; }

    // A random UUID version 4 in its 36-character lower-case form.
    static QString newId();

    // Steps that bring a file of an older (or newer) stored version up to this one.
    using UpgradeSteps = std::function<void(AppDatabase& db, int from, int to)>;
    void setUpgradeSteps(UpgradeSteps steps) { m_upgradeSteps = std::move(steps); }

    // Creates a new file's schema or upgrades an older one, heals missing tables and
    // columns, creates the indexes, repairs received quantities and stores the version,
    // all in one transaction: a failure leaves the file as it was.
    void migrate();

    // Re-runs every live query of every database object on the connection, in one batch.
    void refreshAll();

    // Watches a query: runs it now and again after every write to one of tables, handing
    // each result to onResult (and an exception to onError, if given).
    template <class Query, class Listener>
    std::shared_ptr<LiveQuery> watch(QSet<QString> tables, Query query, Listener onResult,
                                     std::function<void(std::exception_ptr)> onError = {})
    {
        return addLiveQuery(std::move(tables), [this, query = std::move(query), onResult = std::move(onResult),
                                                onError = std::move(onError)]() mutable {
            try {
                onResult(query(*this));
            } catch (...) {
                reportLiveQueryError(std::current_exception(), onError);
            }
        });
    }

    // Schema editing and inspection used by opening and by the upgrade steps.
    QSet<QString> tablesOnDisk() const;
    QSet<QString> columnsOnDisk(const QString& table) const;
    void createTable(const TableInfo& table);
    void dropTable(const QString& table);
    // Adds the column when the table lacks it; an engine refusal is not caught.
    void addColumnIfMissing(const TableInfo& table, const QString& column);
    void reconcileSchema();
    void repairReceivedQty();

private:
    void createIndexes();
    void rebuildTable(const TableInfo& table);
    static void reportLiveQueryError(std::exception_ptr error, const std::function<void(std::exception_ptr)>& onError);

    UpgradeSteps m_upgradeSteps;
};
