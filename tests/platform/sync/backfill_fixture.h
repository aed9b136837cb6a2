#pragma once

#include "database/app_database.h"
#include "platform/sync/backfill_payloads.h"

#include <QHash>
#include <QStringList>

// How a row with its nullable columns NULL fills the columns that cannot be NULL.
enum class RequiredColumns {
    Defaults, // the column's default where it has one, else the set value
    Zeros,    // 0, 0.0, false, or the text
};

// Inserts a fixture row of the table: with every column set (allSet), or with every nullable
// column NULL. A text column holds "<column>-<id>"; when set, a whole number is 7, a real
// 100.0, a boolean 1 and a date the instant; fixed names values of its own.
inline void insertFixtureRow(AppDatabase& db, const QString& table, const QString& id, bool allSet, qint64 instant,
                             RequiredColumns required, const QHash<QString, SqlValue>& fixed = {})
{
    const TableInfo& info = registryTable(table);
    const bool zeros = !allSet && required == RequiredColumns::Zeros;
    QStringList names;
    QStringList marks;
    SqlArgs args;
    for (const ColumnInfo& column : info.columns) {
        SqlValue value;
        if (fixed.contains(column.sqlName)) {
            value = fixed.value(column.sqlName);
        } else if (column.sqlName == QLatin1StringView("id")) {
            value = id;
        } else if (!allSet && column.nullable) {
            value = SqlValue();
        } else if (!allSet && required == RequiredColumns::Defaults && !column.defaultSql.isEmpty()) {
            continue;
        } else {
            switch (column.type) {
            case LogicalType::Text:
                value = column.sqlName + QLatin1Char('-') + id;
                break;
            case LogicalType::Integer:
                value = zeros ? 0 : 7;
                break;
            case LogicalType::Real:
                value = zeros ? 0.0 : 100.0;
                break;
            case LogicalType::Boolean:
                value = zeros ? 0 : 1;
                break;
            case LogicalType::DateTime:
                value = instant;
                break;
            }
        }
        names << QLatin1Char('"') + column.sqlName + QLatin1Char('"');
        marks << QStringLiteral("?");
        args.push_back(value);
    }
    db.customStatement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                           .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                       args, {table});
}
