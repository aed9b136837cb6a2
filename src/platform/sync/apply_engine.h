#pragma once

#include "database/value.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

class AppDatabase;
class TableBase;

// A pulled change for a table the apply step has no case for.
class UnsupportedSyncTableError : public std::runtime_error {
public:
    explicit UnsupportedSyncTableError(const QString& table);
    QString table;
};

// A page that cannot be read as change envelopes: the whole page is refused.
class MalformedSyncPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes and proves a numbered backup of the business before a pulled wipe; throws when it
// cannot, and the wipe is then refused.
using PulledWipeBackup = std::function<void(AppDatabase& db)>;

struct PulledApplyOptions {
    PulledWipeBackup backupBeforeWipe;                 // without one a pulled wipe is refused
    std::function<QDateTime()> clock;                  // the apply time; the current time when unset
    std::function<QString()> newId;                    // record ids of new lines; AppDatabase::newId when unset
    std::function<void(qsizetype index)> beforeChange; // watches a page's progress; may raise to stop it
};

enum class PulledWritePath { UpdateThenInsert, InsertOrUpdate, PlainInsert, BySettingKey };

enum class PulledListShape {
    Objects,      // a list whose elements must all be objects
    ObjectsOnly,  // a list whose elements that are not objects are passed over
    NameEntries,  // an object mapping a language code to a name
    JournalLines, // a list of lines naming their chart account by code
};

struct PulledChildList {
    QString key;
    QString table;
    QString parentColumn;
    PulledListShape shape = PulledListShape::Objects;
};

struct PulledTableCase {
    QString table;
    PulledWritePath path;
    std::vector<PulledChildList> children;
    bool pendingPasswordReset = false; // users: a cloud sign-in's waiting password
    bool receivedFlag = false;         // purchases: whether the goods are in, for their lines
};

// The tables a pulled change may write, in the order they are matched; a case whose mapping is
// not declared yet answers UnsupportedSyncTableError like a table without a case.
const std::vector<PulledTableCase>& pulledDispatchTable();

// A document that counts on its business date: a pulled change may not add, change or remove
// one dated inside a closed fiscal year. The lines a document's case writes with it are dated
// by their document.
struct PulledDatedTable {
    QString table;
    QString dateColumn;
};
const std::vector<PulledDatedTable>& pulledDatedTables();

// One page's worth of apply: the table objects by name, the clock and the tenant.
class PulledApplyRun {
public:
    PulledApplyRun(AppDatabase& db, QString tenantId, const PulledApplyOptions& options);

    void applyOne(const QString& table, const QString& operation, const QJsonObject& payload, const QString& recordId);
    // The update-then-insert path: update the row with the values' key, insert when none was.
    void upsert(TableBase& table, const ColumnValues& values);
    void applyPendingPasswordReset(const QJsonObject& payload);
    // Puts back the password of a pulled user whose change of password waits in this device's outbox.
    void keepUnsentPassword(const QJsonObject& payload);
    // Gives a chart account made here for a pulled journal line the id of the same account pulled later.
    void adoptUnsentChartAccount(const ColumnValues& values);

private:
    void wipe();
    void write(const PulledTableCase& tableCase, const QJsonObject& payload);
    void writeChildren(const PulledTableCase& tableCase, const PulledChildList& list, const QJsonObject& payload,
                       const QJsonValue& value);
    void writeSetting(const QJsonObject& payload);
    // The stored business date of a dated document; NULL when the table is not dated or holds no such row.
    SqlValue storedDate(const QString& table, const SqlValue& id);
    // Throws when the row to be removed is, or belongs to, a document of a closed fiscal year.
    void refuseClosedYearRemoval(const QString& table, const QString& recordId);
    // Throws when the date lies in a closed fiscal year of the tenant.
    void refuseInClosedYear(const SqlValue& date);
    // Throws when the entry's lines differ by more than half a cent or carry a negative amount.
    void refuseUnbalancedEntry(const SqlValue& entryId);
    void writeRow(TableBase& table, const ColumnValues& values, PulledWritePath path);
    TableBase& tableNamed(const QString& name);

    AppDatabase& m_db;
    QString m_tenantId;
    const PulledApplyOptions& m_options;
    QDateTime m_now;
    bool m_received = true; // the purchase being written: whether its goods are in
    QHash<QString, TableBase*> m_tables;
};
