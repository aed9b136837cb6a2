#pragma once

#include "book_bench_env.h"
#include "business_generator.h"
#include "database/app_database.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>

// Extends a generated book by copying one document's rows: each table's rows matching
// templateWhere are inserted again for every copy number in [first, end), columns named in
// `replaced` taking the SQL given over n.i (the copy's number) and t (the template row).
inline void copyBookRows(AppDatabase& db, const QString& table, const QString& templateWhere, const SqlArgs& args, qint64 first,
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

// The book at bookPath extended with `copies` copies of one document, made once and kept beside
// it as bookPath + suffix (a side file marks it done) and reused. copier finds the document to
// copy in the opened copy and gives the writer of the copies [first, end); they are written a
// hundred thousand at a time, each lot one transaction with the log written back after it.
using BookCopyWriter = std::function<void(AppDatabase& db, qint64 first, qint64 end)>;
inline QString extendedBookCopy(const QString& bookPath, const QString& suffix, qint64 copies, const char* what,
                                const std::function<BookCopyWriter(AppDatabase& db)>& copier)
{
    const QString path = bookPath + suffix;
    const QString done = path + QStringLiteral(".done");
    if (QFileInfo::exists(path) && QFileInfo::exists(done))
        return path;
    OpenedBusiness opened = openWorkingCopy(bookPath, path, benchBookPassword(), true);
    AppDatabase& db = *opened.db;
    const BookCopyWriter write = copier(db);
    const auto started = std::chrono::steady_clock::now();
    constexpr qint64 chunk = 100000;
    for (qint64 first = 0; first < copies; first += chunk) {
        const qint64 end = std::min(copies, first + chunk);
        db.transaction([&] { write(db, first, end); });
        db.customStatement(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::fprintf(stderr, "%lld of %lld %s copied\n", static_cast<long long>(end), static_cast<long long>(copies), what);
    }
    std::fprintf(stderr, "extended %s with %lld %s in %.1f s\n", qPrintable(bookPath), static_cast<long long>(copies), what,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    opened.db.reset();
    opened.connection->close();
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("the extended book's marker could not be written");
    return path;
}
