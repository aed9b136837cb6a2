#include "domain/reports/report_format.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Correctly rounded fixed notation; an exact tie goes to the even digit.
QString fixedTiesToEven(double value, int decimals)
{
    // 10^308 with its digits and 1100 decimals is far below this.
    std::array<char, 1600> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return reportMissingValueText();
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Adds one unit of the last digit to a digit text that may hold a point: "0.12" -> "0.13",
// "9.99" -> "10.00".
QString incrementLastDigit(QString text)
{
    qsizetype i = text.size() - 1;
    for (; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'.')
            continue;
        if (c == u'9') {
            text[i] = u'0';
            continue;
        }
        text[i] = QChar(c.unicode() + 1);
        return text;
    }
    return QStringLiteral("1") + text;
}

} // namespace

QString reportMissingValueText()
{
    return QString::fromUtf8("—");
}

QString reportFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return reportMissingValueText();
    const double magnitude = std::abs(value);
    const QString sign = std::signbit(value) ? QStringLiteral("-") : QString();
    // A double lies exactly halfway between two n-decimal values only when it is an odd
    // multiple of 2^-(n+1): then it has exactly n+1 decimals, the last one a 5. Multiplying by
    // a power of two is exact, so the test is too.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    const bool exactTie = std::isfinite(scaled) && std::floor(scaled) == scaled && std::fmod(scaled, 2.0) == 1.0;
    if (!exactTie)
        return sign + fixedTiesToEven(magnitude, decimals);
    QString longer = fixedTiesToEven(magnitude, decimals + 1);
    longer.chop(1);
    if (longer.endsWith(u'.'))
        longer.chop(1);
    return sign + incrementLastDigit(longer);
}

QString reportGroupThousands(const QString& digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}

QString fmtMoney(double amount)
{
    if (!std::isfinite(amount))
        return reportMissingValueText();
    const double working = amount == 0.0 ? 0.0 : std::abs(amount);
    const QString fixed = reportFixed(working, 2);
    const qsizetype point = fixed.indexOf(u'.');
    // The sign comes from the unrounded amount: -0.004 reads "-0.00".
    return (amount < 0.0 ? QStringLiteral("-") : QString()) + reportGroupThousands(fixed.left(point)) + fixed.mid(point);
}

QString fmtQty(double quantity)
{
    if (!std::isfinite(quantity))
        return reportMissingValueText();
    if (quantity == 0.0)
        return QStringLiteral("0");
    return reportFixed(quantity, quantity == std::round(quantity) ? 0 : 2);
}

QString fmtDate(const QDateTime& moment)
{
    if (!moment.isValid())
        return reportMissingValueText();
    const QDate day = moment.date();
    return QStringLiteral("%1/%2/%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

QString reportReaderDate(const QDateTime& moment)
{
    if (!moment.isValid() || !kv::interfaceReadsDariNames())
        return fmtDate(moment);
    // As narrow as the Gregorian form, so the column that holds one holds the other.
    const JalaliDate day = jalaliFromGregorian(moment.date());
    return toPersianDigits(QStringLiteral("%1/%2/%3").arg(day.year).arg(day.month, 2, 10, QLatin1Char('0')).arg(day.day, 2, 10, QLatin1Char('0')));
}

QString reportReaderDayText(const QString& isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    if (!day.isValid() || !kv::interfaceReadsDariNames())
        return isoDay;
    return reportReaderDate(QDateTime(day, QTime(12, 0)));
}

QString shortRefCode(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('-'));
    return digits.right(8).toUpper();
}

QString _pdfNum(double amount)
{
    if (!std::isfinite(amount))
        return reportMissingValueText();
    const double magnitude = amount == 0.0 ? 0.0 : std::abs(amount);
    // Rounds the value times 100 (2.675 * 100 is exactly 267.5), unlike fmtMoney.
    const double cents = std::round(magnitude * 100.0) / 100.0;
    if (!std::isfinite(cents))
        return reportMissingValueText();
    const bool negative = amount < 0.0 && cents >= 0.01;
    const QString fixed = reportFixed(cents, cents == std::floor(cents) ? 0 : 2);
    const qsizetype point = fixed.indexOf(u'.');
    const QString text = point < 0 ? reportGroupThousands(fixed) : reportGroupThousands(fixed.left(point)) + fixed.mid(point);
    return negative ? u'(' + text + u')' : text;
}
