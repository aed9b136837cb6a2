/*
 * Spells whole numbers in English words and writes a date and time as padded digits. numberToWords
 * names the highest group of a number and leaves the remainder to withRest, which calls it again.
 * The remainder is smaller at each step, so the recursion ends.
 */
#include "print/print_service.h"

#include <QDateTime>

#include <limits>

namespace {

const char* const kUnits[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const kTeens[]
    = {"Ten", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
// The first two entries only hold the places of 0 and 1, so that the tens digit is the index;
// numbers below 20 are answered before this table is used.
const char* const kTens[] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// A zero rest adds neither a word nor a space; otherwise 100 would read "One Hundred Zero".
QString withRest(const QString& head, qint64 rest)
{
    return rest == 0 ? head : head + QLatin1Char(' ') + PrintService::numberToWords(rest);
}

} // namespace

QString PrintService::numberToWords(qint64 number)
{
    if (number == 0)
        return QStringLiteral("Zero");
    if (number < 0) {
        // The lowest value has no positive twin; it is far beyond the words anyway.
        if (number == std::numeric_limits<qint64>::min())
            return QStringLiteral("Negative ") + QString::number(number).mid(1);
        return QStringLiteral("Negative ") + numberToWords(-number);
    }
    if (number < 10)
        return QLatin1String(kUnits[number]);
    if (number < 20)
        return QLatin1String(kTeens[number - 10]);
    if (number < 100) {
        const QString tens = QLatin1String(kTens[number / 10]);
        return number % 10 == 0 ? tens : tens + QLatin1Char(' ') + QLatin1String(kUnits[number % 10]);
    }
    if (number < 1000)
        return withRest(QLatin1String(kUnits[number / 100]) + QStringLiteral(" Hundred"), number % 100);
    if (number < 1'000'000)
        return withRest(numberToWords(number / 1000) + QStringLiteral(" Thousand"), number % 1000);
    // 1,234,005 becomes "One Million", then "Two Hundred Thirty Four Thousand" for 234,005, then
    // "Five".
    if (number < 1'000'000'000)
        return withRest(numberToWords(number / 1'000'000) + QStringLiteral(" Million"), number % 1'000'000);
    // A negative number ends here too: -2,000,000,000 reads "Negative 2000000000".
    return QString::number(number);
}

QString PrintService::formatDate(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(date.day()) + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') + QString::number(date.year())
        + QLatin1Char(' ') + two(time.hour()) + QLatin1Char(':') + two(time.minute());
}
