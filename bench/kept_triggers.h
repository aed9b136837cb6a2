#pragma once

#include "database/app_database.h"

#include <QRegularExpression>
#include <QStringList>

// The tables an open keeps by triggers: the parts its schema marks name that are tables of rows
// (the search indexes are virtual tables, part of the documents' own write set).
inline QStringList benchKeptTables(AppDatabase& db)
{
    QStringList names;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT m.name FROM schema_marks k JOIN sqlite_master m ON m.name = k.part "
                                                          "AND m.type = 'table' WHERE m.sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY 1"))
                               .rows)
        names << row[0].toText();
    return names;
}

// Drops every trigger that writes to a kept table whose name matches, or that watches one, and
// names them. The next open of the file finds them missing, makes them again and takes their
// figures again from the rows in one pass: a bench writing a big book in SQL is done in minutes
// instead of keeping the figures row by row.
inline QStringList dropBenchKeptTriggers(AppDatabase& db, const QRegularExpression& tables = QRegularExpression(QStringLiteral(".*")))
{
    QStringList matched;
    for (const QString& table : benchKeptTables(db))
        if (tables.match(table).hasMatch())
            matched << QRegularExpression::escape(table);
    if (matched.isEmpty())
        return {};
    const QRegularExpression writes(
        QStringLiteral("(INSERT\\s+(OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|UPDATE(\\s+OR\\s+\\w+)?|DELETE\\s+FROM)\\s+\"?(%1)\\b")
            .arg(matched.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression watched(QStringLiteral("^(%1)$").arg(matched.join(u'|')));
    QStringList dropped;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger'")).rows)
        if (writes.match(row[2].toText()).hasMatch() || watched.match(row[1].toText()).hasMatch())
            dropped << row[0].toText();
    // Names read from the file's own schema, quoted.
    for (const QString& name : dropped)
        db.customStatement(QStringLiteral("DROP TRIGGER \"%1\"").arg(QString(name).replace(u'"', QStringLiteral("\"\""))));
    return dropped;
}
