#include "database/data_wipe.h"

#include "database/app_database.h"

#include "base/log.h"
#include "base/permission_catalogue.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <vector>

namespace {

bool survivesWipe(const QString& table)
{
    static const QSet<QString> survivors = {
        QStringLiteral("languages"),  QStringLiteral("translations"), QStringLiteral("app_preferences"),
        QStringLiteral("currencies"), QStringLiteral("tenants"),      QStringLiteral("pos_settings"),
        QStringLiteral("users"),
    };
    return survivors.contains(table);
}

// The users keep their role ids, so the built-in roles come back with their default
// rights under the fixed creation stamp every device uses.
void seedBuiltinRoles(AppDatabase& db)
{
    const QString tenantId = db.getPref(QStringLiteral("tenant_id")).value_or(QString());
    const QDateTime stamp(QDate(2026, 1, 1), QTime(0, 0));
    const std::pair<const char*, const char*> roles[] = {{"admin", "Admin"}, {"manager", "Manager"}, {"cashier", "Cashier"}};
    // Raw like the deletes: the one refresh after the commit covers the roles too.
    for (const auto& [id, name] : roles) {
        db.executor().execute(
            QStringLiteral("INSERT OR IGNORE INTO roles (id, tenant_id, name, permissions, is_system, created_at, "
                           "updated_at) VALUES (?, ?, ?, ?, 1, ?, ?)"),
            {QString::fromLatin1(id), tenantId, QString::fromLatin1(name),
             encodePermissions(builtinDefaultPermissions(QString::fromLatin1(id))), stamp.toSecsSinceEpoch(),
             stamp.toSecsSinceEpoch()});
    }
}

QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The row triggers of the wiped tables keep derived tables (totals, counts, search indexes) by
// one statement per row: on a big book that is most of the wipe. They are set aside in the
// wipe's transaction, the tables they keep are emptied whole beside the tables they follow,
// and they are made again before the commit, so a kill still leaves all or nothing.
struct SetAsideTriggers {
    std::vector<std::pair<QString, QString>> dropped; // name, CREATE text
    QStringList keptTables;                            // emptied whole
    QStringList searchIndexes;                         // emptied with their own command
};

SetAsideTriggers setAsideTriggers(AppDatabase& db, const QSet<QString>& wiped)
{
    static const QRegularExpression written(
        QStringLiteral(R"((?:INSERT(?:\s+OR\s+\w+)?\s+INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+["`\[]?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    struct Trigger {
        QString name;
        QString table;
        QString sql;
        QSet<QString> writes;
    };
    // Every table of the file, and whether it is a search index.
    QHash<QString, bool> isSearchIndex;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'")).rows)
        isSearchIndex.insert(row[0].toText(), row[1].toText().startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive));
    std::vector<Trigger> triggers;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' AND sql IS NOT NULL"))
             .rows) {
        Trigger trigger{row[0].toText(), row[1].toText(), row[2].toText(), {}};
        // Only names of tables: "DO UPDATE SET" of an upsert names none.
        for (auto match = written.globalMatch(trigger.sql); match.hasNext();)
            if (const QString table = match.next().captured(1); isSearchIndex.contains(table))
                trigger.writes.insert(table);
        triggers.push_back(std::move(trigger));
    }
    // Only a trigger that keeps figures may be set aside: one that writes nothing, or may
    // refuse, always runs.
    const auto keepsFigures = [](const Trigger& trigger) {
        return !trigger.writes.isEmpty() && !trigger.sql.contains(QLatin1String("RAISE"), Qt::CaseInsensitive);
    };
    // The tables that end empty: the wiped ones, then every table kept only by triggers of
    // tables that end empty (a total of a kept table of the journal too), until none is added.
    // A table also kept from a surviving table keeps its triggers and is wiped row by row.
    QSet<QString> gone = wiped;
    QStringList emptiedInOrder;
    for (bool grew = true; grew;) {
        grew = false;
        QSet<QString> candidates;
        for (const Trigger& trigger : triggers)
            candidates.unite(trigger.writes);
        for (const QString& table : candidates) {
            if (gone.contains(table) || survivesWipe(table))
                continue;
            const bool onlyFromGone = std::all_of(triggers.begin(), triggers.end(), [&](const Trigger& trigger) {
                return !trigger.writes.contains(table) || (gone.contains(trigger.table) && keepsFigures(trigger));
            });
            if (onlyFromGone) {
                gone.insert(table);
                emptiedInOrder << table;
                grew = true;
            }
        }
    }
    SetAsideTriggers aside;
    for (const QString& table : emptiedInOrder)
        (isSearchIndex.value(table) ? aside.searchIndexes : aside.keptTables).append(table);
    for (const Trigger& trigger : triggers) {
        const bool whole = std::all_of(trigger.writes.begin(), trigger.writes.end(),
                                       [&](const QString& table) { return gone.contains(table); });
        if (gone.contains(trigger.table) && keepsFigures(trigger) && whole)
            aside.dropped.emplace_back(trigger.name, trigger.sql);
    }
    return aside;
}

// A book of at most this many rows in its wiped tables is wiped with its triggers running: that
// costs less than taking them away and making them again, a schema change that makes every
// prepared statement of every connection to the file prepare again.
constexpr qint64 kRowsWipedWithTriggers = 5000;

bool fewRowsToWipe(AppDatabase& db, const QStringList& tables)
{
    // One statement, the same text at every wipe of this schema, counting no table past the limit.
    QStringList counts;
    for (const QString& table : tables)
        counts << QStringLiteral("(SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?1))").arg(quoted(table));
    if (counts.isEmpty())
        return true;
    return db.customSelect(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), {kRowsWipedWithTriggers + 1})
               .scalar()
               .toInt()
        <= kRowsWipedWithTriggers;
}

qint64 totalChanges(AppDatabase& db)
{
    return db.customSelect(QStringLiteral("SELECT total_changes()")).scalar().toInt();
}

// Set in the wipe's transaction, taken away once the file is built again.
const QString kRebuildOwed = QStringLiteral("wipe_rebuild_owed");

} // namespace

void rebuildFileIfWipeOwed(AppDatabase& db)
{
    if (db.executor().transactionDepth() > 0 || !db.getPref(kRebuildOwed))
        return;
    // The wipe itself is committed: a rebuild that fails (a full disk) stays owed to the next
    // open and fails neither the wipe nor the open.
    try {
        db.executor().execute(QStringLiteral("VACUUM"));
        db.customStatement(QStringLiteral("DELETE FROM app_preferences WHERE \"key\" = ?"), {kRebuildOwed},
                           {QStringLiteral("app_preferences")});
        // The log then holds the whole smaller file; copied back, the file ends at its last page.
        db.executor().select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const std::exception& error) {
        logWarning("DataWipe", QStringLiteral("the file was not built again after the wipe: %1").arg(QString::fromUtf8(error.what())));
    }
}

void AppDatabase::flashAllData()
{
    flashAllDataWith(*this, {});
}

void flashAllDataWith(AppDatabase& db, const std::function<void()>& alsoInTransaction, const WipeProgress& progress)
{
    db.executor().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    const qint64 secureDelete = db.customSelect(QStringLiteral("PRAGMA secure_delete")).scalar().toInt();
    const auto restore = [&] {
        db.executor().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        db.executor().execute(QStringLiteral("PRAGMA secure_delete = %1").arg(secureDelete ? 1 : 0));
    };
    // Built again right after the commit, the file keeps no freed page: they need not be written
    // over one by one. Inside an outer transaction that waits for the next open, so they are.
    if (db.executor().transactionDepth() == 0)
        db.executor().execute(QStringLiteral("PRAGMA secure_delete = OFF"));
    try {
        db.transaction([&] {
            QStringList tables;
            QSet<QString> wiped;
            for (const TableInfo* table : GeneratedDatabase::registry())
                if (!survivesWipe(table->sqlName)) {
                    tables << table->sqlName;
                    wiped.insert(table->sqlName);
                }
            SetAsideTriggers aside = setAsideTriggers(db, wiped);
            const bool withTriggers = fewRowsToWipe(db, tables);
            if (withTriggers)
                aside.dropped.clear();
            // Names from the file's own schema, quoted.
            for (const auto& [name, sql] : aside.dropped)
                db.executor().execute(QStringLiteral("DROP TRIGGER ") + quoted(name));
            const int total = static_cast<int>(tables.size() + aside.keptTables.size() + aside.searchIndexes.size()) + 1;
            int done = 0;
            const auto step = [&] {
                if (progress)
                    progress(++done, total);
            };
            const auto deleteAll = [&](bool tell) {
                for (const QStringList* list : {&tables, &aside.keptTables})
                    for (const QString& table : *list) {
                        db.executor().execute(QStringLiteral("DELETE FROM ") + quoted(table));
                        if (tell)
                            step();
                    }
            };
            deleteAll(true);
            // A running trigger may have written a table already emptied: empty them all again
            // until a round changes nothing.
            for (int round = 0; withTriggers && round < 8; ++round) {
                const qint64 before = totalChanges(db);
                deleteAll(false);
                if (totalChanges(db) == before)
                    break;
            }
            // An index over a table's own rows forgets them all at once.
            for (const QString& index : aside.searchIndexes) {
                db.executor().execute(QStringLiteral("INSERT INTO %1(%1) VALUES('delete-all')").arg(quoted(index)));
                step();
            }
            for (const auto& [name, sql] : aside.dropped)
                db.executor().execute(sql);
            seedBuiltinRoles(db);
            if (alsoInTransaction)
                alsoInTransaction();
            db.setPref(kRebuildOwed, QStringLiteral("1"));
            step();
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
    rebuildFileIfWipeOwed(db);
    db.refreshAll();
}
