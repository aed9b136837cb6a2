/*
 * Reads ledger numbers such as SINV-00012 back out of a row's description. shareholderSequenceIn
 * applies one pattern per reference type to find the number in its fixed place, and
 * shareholderNumberMarksJson joins that result with a scan of the whole text into a small JSON
 * array. An unknown reference type gives no value or an empty array.
 */
#include "base/shareholder_numbers.h"

#include <QRegularExpression>

#include <set>

namespace {

std::optional<qint64> sequenceOfMatch(const QRegularExpressionMatch& match)
{
    if (!match.hasMatch())
        return std::nullopt;
    // The patterns admit a digit run of any length, so one past the qint64 range fails here and
    // counts as no number instead of 0.
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString shareholderNumberPrefix(const QString& referenceType)
{
    if (referenceType == ShareholderReference::investment)
        return QStringLiteral("SINV");
    if (referenceType == ShareholderReference::withdrawal)
        return QStringLiteral("SWD");
    if (referenceType == ShareholderReference::distribution)
        return QStringLiteral("DIST");
    if (referenceType == ShareholderReference::otherIncome)
        return QStringLiteral("OI");
    return {};
}

std::optional<qint64> shareholderSequenceIn(const QString& referenceType, const QString& description)
{
    // Where each kind writes its number: last for an investment, first for a withdrawal and
    // other income, just before the period for a distribution.
    static const QRegularExpression investment(QStringLiteral("SINV-(\\d+)$"));
    // After the digits must come " - " or the end, so "SWD-12x" does not match at all.
    static const QRegularExpression withdrawal(QStringLiteral("^SWD-(\\d+)(?: - |$)"));
    static const QRegularExpression distribution(
        QString::fromUtf8("(?:^| - )DIST-(\\d+) - \\d{2}/\\d{2}/\\d{4}\\s*[–-]\\s*\\d{2}/\\d{2}/\\d{4}"));
    static const QRegularExpression otherIncome(QString::fromUtf8("^OI-(\\d+)(?: · |$)"));
    if (referenceType == ShareholderReference::investment)
        return sequenceOfMatch(investment.match(description));
    if (referenceType == ShareholderReference::withdrawal)
        return sequenceOfMatch(withdrawal.match(description));
    if (referenceType == ShareholderReference::otherIncome)
        return sequenceOfMatch(otherIncome.match(description));
    // Several DIST numbers with a period may stand in one description. The last one that converts
    // wins; a later one that overflows leaves the earlier value standing.
    if (referenceType == ShareholderReference::distribution) {
        std::optional<qint64> last;
        auto it = distribution.globalMatch(description);
        while (it.hasNext()) {
            if (auto found = sequenceOfMatch(it.next()))
                last = found;
        }
        return last;
    }
    return std::nullopt;
}

QByteArray shareholderNumberMarksJson(const QString& referenceType, const QString& description)
{
    const QString prefix = shareholderNumberPrefix(referenceType);
    if (prefix.isEmpty())
        return QByteArrayLiteral("[]");
    // The set drops repeats and sorts by the pair, so [0, s] entries precede the [1, s] one. An
    // investment described as "SINV-00004" gives [[0,4],[1,4]].
    std::set<std::pair<int, qint64>> marks;
    if (auto placed = shareholderSequenceIn(referenceType, description))
        marks.insert({1, *placed});
    // The digits run whole: the number's own text is prefix-, then at least five digits with
    // no zero before the first of them beyond the five.
    const QRegularExpression anywhere(QRegularExpression::escape(prefix + QLatin1Char('-')) + QStringLiteral("(\\d+)"));
    for (auto it = anywhere.globalMatch(description); it.hasNext();) {
        const QString digits = it.next().captured(1);
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        // Rebuilding the padded text rejects other spellings: "00004" gives 4 and matches, while
        // "0004" and "000004" both rebuild as "00004" and are skipped.
        if (ok && QString::number(value).rightJustified(5, QLatin1Char('0')) == digits)
            marks.insert({0, value});
    }
    QByteArray json("[");
    for (const auto& [placed, sequence] : marks) {
        if (json.size() > 1)
            json += ',';
        json += '[' + QByteArray::number(placed) + ',' + QByteArray::number(sequence) + ']';
    }
    return json + ']';
}
