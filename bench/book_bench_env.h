#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

// What the benchmarks over generated books read from their environment, and the load figure each
// result carries.
//
// KESTROVAN_BENCH_PASSWORD: the password of the generated books (required).
// KESTROVAN_BOOK_DIR: where the books are kept (default: a folder in the temporary folder).
// KESTROVAN_BOOK_SIZES: comma-separated book sizes (default 1000,1000000).

inline QString benchBookDir()
{
    const QString dir = qEnvironmentVariable("KESTROVAN_BOOK_DIR");
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("kestrovan-books")) : dir;
}

inline QString benchBookPassword()
{
    return qEnvironmentVariable("KESTROVAN_BENCH_PASSWORD");
}

inline std::string benchLoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "load ?";
    return "load " + file.readLine().split(' ').mid(0, 3).join(' ').toStdString();
}

inline std::vector<qint64> benchBookSizes()
{
    std::vector<qint64> sizes;
    for (const QString& size :
         qEnvironmentVariable("KESTROVAN_BOOK_SIZES", QStringLiteral("1000,1000000")).split(u',', Qt::SkipEmptyParts))
        sizes.push_back(size.trimmed().toLongLong());
    return sizes;
}
