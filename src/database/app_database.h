#pragma once

#include "database/schema_tables.h"

#include <functional>
#include <optional>

class SchemaMarks;

// The open database of one business file: one table object per registry table, raw SQL
// with bound values, transactions, live queries, record ids, and the open-time schema work.
class AppDatabase : public GeneratedDatabase {
public:
    static constexpr int kSchemaVersion = 92;

    // Runs no statement: the opener calls migrate() when this object is the first on the file.
    explicit AppDatabase(QueryExecutor& executor);

    int schemaVersion() const { return kSchemaVersion; }

    // A time-ordered UUID version 7 (ms, then CSPRNG bits), 36 lower-case chars, increasing.
    static QString newId();

    // The trailing run of digits of a sales return's number as an integer (NULL without one, or
    // past 18 digits), as the index of return numbers holds it: a query must spell it the same.
    static QString salesReturnSequenceSql();

    // Replaces the built-in upgrade steps (tests, tools); without it migrate() runs them.
    using UpgradeSteps = std::function<void(AppDatabase& db, int from, int to)>;
    void setUpgradeSteps(UpgradeSteps steps) { m_upgradeSteps = std::move(steps); }

    // Creates a new file's schema or upgrades an older one, heals missing tables and
    // columns, creates the indexes, repairs received quantities and stores the version,
    // all in one transaction: a failure leaves the file as it was. Before an upgrade the
    // file is copied beside itself, keyed alike, as preUpgradeCopyPath(stored version).
    void migrate();
    // "<file>.pre-upgrade-<version>.db"; empty for a database without a file.
    QString preUpgradeCopyPath(int version) const;

    // Per-installation preferences: never synchronised, kept by the wipe. A missing row and
    // a NULL value both read as not set; storing null clears without deleting.
    std::optional<QString> getPref(const QString& key) const;
    void setPref(const QString& key, const std::optional<QString>& value);

    // Erases the business data: every table but languages, translations, preferences,
    // currencies, tenants, settings and users. All or nothing; the built-in roles are
    // seeded again in the same transaction, and every live query is refreshed once after.
    void flashAllData();

    // Folds chart accounts sharing tenant and code into the oldest one, moving journal
    // lines, party accounts, expense types and child accounts to it.
    void dedupeCoaAccounts();

    // Turns stock held before lots existed into opening lots and movements, then recounts
    // stock from the lots. Not repeatable on its own: the upgrade's transaction guards it.
    void backfillOpeningInventoryLots();

    // Re-runs every live query of every database object on the connection, in one batch.
    void refreshAll();

    // Watches a query: runs it now and again after every write to one of tables, handing
    // each result to onResult (and an exception to onError, if given).
    template <class Query, class Listener>
    std::shared_ptr<LiveQuery> watch(QSet<QString> tables, Query query, Listener onResult,
                                     std::function<void(std::exception_ptr)> onError = {})
    {
        return addLiveQuery(
            std::move(tables),
            [this, query = std::move(query), onResult = std::move(onResult), onError = std::move(onError)]() mutable {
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
    // The repair's statement, so that its plan can be looked at.
    static QString receivedQtyRepairSql();
    // What the last complete open checked, while an open runs; none otherwise.
    SchemaMarks* schemaMarks() const { return m_schemaMarks; }

private:
    void createIndexes();
    void createProductSearchIndex();
    // Without positions the index is about a third of the size and each write smaller; it then
    // answers its pieces one by one (fewPiecesPhrase), never a phrase.
    enum class SearchPositions { kept, none };
    void createSearchIndex(const QString& table, const QString& index, const QStringList& searched, bool folded = false,
                           SearchPositions positions = SearchPositions::kept);
    // Each save's small piece of the index waits to be merged with fifteen others.
    void mergeSearchIndexLater(const QString& index);
    void copyBeforeUpgrade(int version);
    void rebuildTable(const TableInfo& table);
    static void reportLiveQueryError(std::exception_ptr error, const std::function<void(std::exception_ptr)>& onError);

    UpgradeSteps m_upgradeSteps;
    SchemaMarks* m_schemaMarks = nullptr;
};
