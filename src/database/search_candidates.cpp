#include "database/search_candidates.h"

#include "database/app_database.h"

#include <QList>

#include <algorithm>

namespace {

// The index stores three-letter pieces: a shorter text cannot be asked of it.
constexpr qsizetype kIndexedLength = 3;
constexpr qsizetype kTailLength = 6;
// More three-letter pieces than this are one long query: the caller reads the list instead.
constexpr qsizetype kMostPairPieces = 300;
// A letter's pieces are asked only where few rows hold it: a piece no row holds costs the
// index one look-up.
constexpr qsizetype kMostLetterPieces = 1000;

} // namespace

QString searchIndexPhrase(const QString& text)
{
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}

namespace {

bool namesFew(AppDatabase& db, const QString& index, const QString& phrase, int few)
{
    return db.customSelect(QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %1 MATCH ? LIMIT ?)").arg(index),
                           {phrase, qint64(few) + 1})
               .scalar()
               .toInt()
        <= few;
}

// Every three-letter piece of points[from, end), once each, as terms that must all be held.
QString piecesPhrase(const QList<uint>& points, qsizetype from)
{
    QStringList pieces;
    for (qsizetype i = from; i + kIndexedLength <= points.size(); ++i)
        pieces << searchIndexPhrase(QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), kIndexedLength));
    pieces.removeDuplicates();
    return pieces.join(QStringLiteral(" AND "));
}

} // namespace

QStringList piecesPhrases(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() < kIndexedLength)
        return {};
    QStringList phrases{piecesPhrase(points, points.size() - std::min(points.size(), kTailLength))};
    if (points.size() > kTailLength)
        phrases << piecesPhrase(points, 0);
    return phrases;
}

std::optional<QString> fewPiecesPhrase(AppDatabase& db, const QString& index, const QString& text, int few)
{
    for (const QString& phrase : piecesPhrases(text))
        if (namesFew(db, index, phrase, few))
            return phrase;
    return std::nullopt;
}

std::optional<QString> fewCandidatesPhrase(AppDatabase& db, const QString& index, const QString& text, int few)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() < kIndexedLength)
        return std::nullopt;
    const auto isFew = [&](const QString& phrase) { return namesFew(db, index, phrase, few); };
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

namespace {

// The three-letter pieces a row holding the pair inside a longer text holds: the pair with each
// letter that a pair around it puts after or before it.
void addPairPieces(const QList<uint>& typed, const QStringList& pairsAround, QStringList& pieces)
{
    for (const QString& around : pairsAround) {
        const QList<uint> points = around.toUcs4();
        if (points.size() != 2)
            continue;
        if (points[0] == typed[1]) {
            const char32_t after[3] = {char32_t(typed[0]), char32_t(typed[1]), char32_t(points[1])};
            pieces << searchIndexPhrase(QString::fromUcs4(after, 3));
        }
        if (points[1] == typed[0]) {
            const char32_t before[3] = {char32_t(points[0]), char32_t(typed[0]), char32_t(typed[1])};
            pieces << searchIndexPhrase(QString::fromUcs4(before, 3));
        }
    }
}

std::optional<QString> phraseOf(QStringList pieces, qsizetype most)
{
    pieces.removeDuplicates();
    if (pieces.isEmpty() || pieces.size() > most)
        return std::nullopt;
    return pieces.join(QStringLiteral(" OR "));
}

} // namespace

std::optional<QString> pairCandidatesPhrase(const QString& pair, const QStringList& pairsAround)
{
    const QList<uint> typed = pair.toUcs4();
    if (typed.size() != 2)
        return std::nullopt;
    QStringList pieces;
    addPairPieces(typed, pairsAround, pieces);
    return phraseOf(pieces, kMostPairPieces);
}

std::optional<QString> letterCandidatesPhrase(const QString& letter, const QStringList& pairs)
{
    const QList<uint> typed = letter.toUcs4();
    if (typed.size() != 1)
        return std::nullopt;
    // Every three-letter piece holding the letter starts or ends with a pair holding it.
    QStringList pieces;
    for (const QString& pair : pairs) {
        const QList<uint> points = pair.toUcs4();
        if (points.size() == 2 && (points[0] == typed[0] || points[1] == typed[0]))
            addPairPieces(points, pairs, pieces);
    }
    return phraseOf(pieces, kMostLetterPieces);
}
