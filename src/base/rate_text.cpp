/*
 * Reads typed numbers and formats numbers for three uses; each format sends whole numbers down a
 * branch of their own.
 */
#include "base/rate_text.h"

#include <QLocale>

#include <cmath>

namespace {

bool isWhole(double value)
{
    return std::isfinite(value) && value == std::floor(value);
}

// Fixed decimals, then trailing zeros and a trailing point dropped.
QString trimmedDecimals(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Only zeros after a point may go: without this test "100" would shrink to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

} // namespace

std::optional<double> finiteNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString currencyRateText(double value)
{
    if (isWhole(value) && std::fabs(value) < 100000.0)
        return QString::number(value, 'f', 1);
    // 100000 is first written as "100000.00000000" and comes back as "100000".
    const QString text = trimmedDecimals(value, 8);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString calculatorResultText(double value)
{
    if (isWhole(value) && std::fabs(value) < 1000000.0)
        return QString::number(value, 'f', 0);
    return trimmedDecimals(value, 10);
}

QString plainRateText(double value)
{
    if (isWhole(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
