#pragma once

#include "database/app_database.h"

// A row of the table picked by the test's own random numbers (draw), so a failing run replays
// from its seed, which the engine's random() would not. Null when the table is empty.
inline SqlValue seededRowId(AppDatabase& db, const QString& table, quint64 draw, const QString& column = QStringLiteral("id"))
{
    const qint64 count = db.customSelect(QStringLiteral("SELECT count(*) FROM %1").arg(table)).scalar().toInt();
    if (count == 0)
        return {};
    return db.customSelect(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 LIMIT 1 OFFSET ?").arg(column, table),
                           {qint64(draw % quint64(count))})
        .scalar();
}
