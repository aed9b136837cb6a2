/*
 * Compares dotted version numbers part by part and checks the strict form a version needs for use
 * in file names. The comparison is lenient and the form check strict, so text that compares as
 * newer can still fail the second test.
 */
#include "platform/updates/version_compare.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>

namespace {

QList<qint64> parseVersion(const QString& text)
{
    qsizetype cut = text.size();
    // The earliest mark wins: "1.4.0-rc+7" is cut at the "-" and gives 1, 4, 0.
    for (const QChar mark : {QLatin1Char('+'), QLatin1Char('-')}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    QList<qint64> parts;
    for (const QString& part : text.left(cut).trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = part.trimmed().toLongLong(&ok);
        parts.append(ok ? value : 0);
    }
    return parts;
}

} // namespace

bool isNewerVersion(const QString& installed, const QString& candidate)
{
    const QList<qint64> a = parseVersion(installed);
    const QList<qint64> b = parseVersion(candidate);
    const qsizetype length = std::max(a.size(), b.size());
    // The first differing part decides, as numbers: 1.9.3 against 1.10.0 stops at 9 < 10 and
    // returns true, where a text comparison would not.
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x < y)
            return true;
        if (x > y)
            return false;
    }
    return false;
}

bool isPlainVersionText(const QString& version)
{
    // \z, not $: a "$" would also let a trailing newline through into script and file names.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,5}\\z"));
    return plain.match(version).hasMatch();
}
