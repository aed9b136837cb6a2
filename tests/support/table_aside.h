#pragma once

#include "database/database_base.h"

#include <QScopeGuard>
#include <QString>

// Renames a table to put it out of a read's reach, or to bring it back. Under SQLite's present
// rule a rename also rewrites every trigger and view of other tables that names it and then checks
// the whole schema again, about 0.4 s a rename on this file; the legacy rule leaves those alone,
// about 0.1 s. A trigger of another table that names it then fails while it is away, so use this
// for reads, not for writes that must reach the renamed table.
inline void renameTableAside(DatabaseBase& db, const QString& from, const QString& to)
{
    db.customStatement(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    const auto restore = qScopeGuard([&db] { db.customStatement(QStringLiteral("PRAGMA legacy_alter_table = OFF")); });
    db.customStatement(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(from, to));
}
