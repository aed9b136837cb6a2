#include "database/search_candidates.h"

#include "database/app_database.h"

#include <QList>

#include <algorithm>

namespace {

// The index stores three-letter pieces: a shorter text cannot be asked of it.
constexpr qsizetype kIndexedLength = 3;
constexpr qsizetype kTailLength = 6;

} // namespace

QString searchIndexPhrase(const QString& text)
{
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}

std::optional<QString> fewCandidatesPhrase(AppDatabase& db, const QString& index, const QString& text, int few)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() < kIndexedLength)
        return std::nullopt;
    const auto isFew = [&](const QString& phrase) {
        return db
                   .customSelect(QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)").arg(index),
                                 {phrase, qint64(few) + 1})
                   .scalar()
                   .toInt()
            <= few;
    };
    const QList<uint> last = points.mid(points.size() - std::min(points.size(), kTailLength));
    const QString tail = searchIndexPhrase(QString::fromUcs4(reinterpret_cast<const char32_t*>(last.constData()), last.size()));
    if (isFew(tail))
        return tail;
    if (points.size() <= kTailLength)
        return std::nullopt;
    const QString whole = searchIndexPhrase(text);
    if (isFew(whole))
        return whole;
    return std::nullopt;
}
