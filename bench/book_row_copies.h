#pragma once

#include "database/app_database.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Rows of a table copied in SQL to grow a generated book: every row the template's where clause
// finds, once per number n.i from first to end (exclusive); the columns named in `replaced`
// take the SQL given (over n.i and t, the template row), the others the template's value.
inline void copyRowsOf(AppDatabase& db, const QString& table, const QString& templateWhere, const SqlArgs& args, qint64 first,
                       qint64 end, const QMap<QString, QString>& replaced)
{
    QStringList columns;
    QStringList values;
    for (const auto& row : db.customSelect(QStringLiteral("PRAGMA table_info(") + table + u')').rows) {
        const QString column = row[1].toText();
        columns << u'"' + column + u'"';
        values << replaced.value(column, QStringLiteral("t.\"") + column + u'"');
    }
    SqlArgs bound{first, end};
    bound.insert(bound.end(), args.begin(), args.end());
    db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                                      "INSERT INTO \"%1\" (%2) SELECT %3 FROM n, (SELECT * FROM \"%1\" WHERE %4) AS t")
                           .arg(table, columns.join(u','), values.join(u','), templateWhere),
                       bound);
}
