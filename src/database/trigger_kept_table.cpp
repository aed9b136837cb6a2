#include "database/trigger_kept_table.h"

#include "base/log.h"
#include "database/app_database.h"

#include <QStringList>

void ensureTriggerKeptTable(AppDatabase& db, const TriggerKeptTable& table, bool rebuild)
{
    QStringList names{table.name};
    for (const KeptTrigger& trigger : table.triggers)
        names.append(trigger.name);
    QStringList marks;
    SqlArgs args;
    for (const QString& name : names) {
        marks.append(QStringLiteral("?"));
        args.push_back(name);
    }
    const qint64 present
        = db.customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'trigger') AND name IN (%1)")
                              .arg(marks.join(u',')),
                          args)
              .scalar()
              .toInt();
    if (present == names.size() && !rebuild)
        return;

    // Fixed text of the callers only: no outside input reaches these statements.
    db.executor().execute(table.createSql);
    for (const QString& index : table.indexSql)
        db.executor().execute(index);
    for (const KeptTrigger& trigger : table.triggers)
        db.executor().execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 FOR EACH ROW BEGIN %3 END")
                                  .arg(trigger.name, trigger.event, trigger.body));
    table.recount(db);
    if (present > 0 && present < names.size())
        logDebug("AppDatabase", table.incompleteNote);
}

void dropKeptTriggers(AppDatabase& db, const TriggerKeptTable& table)
{
    for (const KeptTrigger& trigger : table.triggers)
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger.name);
}
