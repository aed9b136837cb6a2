/*
 * Makes a derived table with its triggers from a definition and refills it from its sources unless
 * everything was already there. Dropping the triggers is enough to make the next ensure refill it,
 * since their absence shows in the count.
 */
#include "database/derived_tables.h"

#include "base/log.h"
#include "database/app_database.h"

void ensureDerivedTable(AppDatabase& db, const DerivedTable& table, bool rebuild)
{
    SqlArgs names{table.name};
    QStringList marks{QStringLiteral("?")};
    for (const DerivedTrigger& trigger : table.triggers) {
        names.push_back(trigger.name);
        marks.append(QStringLiteral("?"));
    }
    // Counts the table and its triggers by name: with three triggers, 4 means complete. The names
    // must therefore be distinct.
    const qint64 present
        = db.customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'trigger') AND name IN (%1)")
                              .arg(marks.join(u',')),
                          names)
              .scalar()
              .toInt();
    if (present == qint64(names.size()) && !rebuild)
        return;
    // Every statement here is fixed text of the definitions, never input.
    for (const QString& statement : table.create)
        db.executor().execute(statement);
    for (const DerivedTrigger& trigger : table.triggers)
        db.executor().execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 FOR EACH ROW BEGIN %3 END")
                                  .arg(trigger.name, trigger.event, trigger.body));
    // Emptied before the recount, whose statements would otherwise add to old rows.
    db.executor().execute(QStringLiteral("DELETE FROM ") + table.name);
    for (const QString& statement : table.recount)
        db.executor().execute(statement);
    // Nothing present means a first creation, which isn't logged.
    if (present > 0 && present < qint64(names.size()))
        logDebug("AppDatabase", QStringLiteral("%1 was incomplete and was made again").arg(table.name));
}

void dropDerivedTriggers(AppDatabase& db, const DerivedTable& table)
{
    for (const DerivedTrigger& trigger : table.triggers)
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger.name);
}
