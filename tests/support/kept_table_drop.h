#pragma once

#include "database/app_database.h"

#include <QString>

// A kept table and its triggers taken away, as a file made before it holds neither.
inline void dropKeptTable(AppDatabase& db, const QString& table)
{
    db.customStatement(QStringLiteral("DROP TABLE %1").arg(table));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB '%1_*'")
                                               .arg(table))
                               .rows)
        db.customStatement(QStringLiteral("DROP TRIGGER \"%1\"").arg(row[0].toText()));
}
