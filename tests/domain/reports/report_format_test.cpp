/*
 * Pins down the exact text that reports print for money, statement figures, quantities, dates,
 * short codes and grouped digits. The number formatters do not agree with each other: 2.675 is
 * 2.67 as money and 2.68 in a statement, and -0.004 is -0.00 in one and 0 in the other. Tables of
 * values and texts cover the edge cases, and a sweep checks reportFixed() against integer
 * arithmetic. The last test changes the interface language, which it has to set back.
 */
#include "domain/reports/report_format.h"

#include "base/localization/translate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    const char* name;
    double value;
    const char* text;
};

TEST(ReportFormat, MoneyTakesTheStoredValueToTwoDecimalsAndGroupsAfterRounding)
{
    const NumberCase cases[] = {
        {"zero", 0.0, "0.00"},
        {"negative zero has no sign", -0.0, "0.00"},
        {"an exact tie goes up", 0.125, "0.13"},
        {"an exact negative tie goes to the larger magnitude", -0.375, "-0.38"},
        {"1.005 is stored below the half", 1.005, "1.00"},
        {"2.675 is stored below the half", 2.675, "2.67"},
        {"rounding carries into a new group", 999.995, "1,000.00"},
        {"a tiny negative keeps its sign", -0.004, "-0.00"},
        {"millions are grouped", 1234567.891, "1,234,567.89"},
        {"a negative amount", -1234.5, "-1,234.50"},
        {"three digits stay ungrouped", 123.0, "123.00"},
        {"a whole tie to even would go down", 0.625, "0.63"},
        {"carry through every digit", 9999.999, "10,000.00"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(fmtMoney(c.value), QString::fromUtf8(c.text)) << c.name;
}

// The value is multiplied by 100 first, and that product is itself a rounded double: 2.675 lands
// on 267.5, goes to 268 cents and prints 2.68. Sign and decimals are then decided on whole cents.
// -0.004 is -0.4 cents, becomes 0 and loses its sign; -0.005 becomes -1 cent and prints (0.01).
TEST(ReportFormat, StatementNumbersRoundCentsFirstAndDropDecimalsOfWholeResults)
{
    const NumberCase cases[] = {
        {"2.675 times 100 is exactly 267.5", 2.675, "2.68"},
        {"999.999 rounds to a whole thousand", 999.999, "1,000"},
        {"a negative that rounds to nothing", -0.004, "0"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"a tie", 0.125, "0.13"},
        {"a tenth keeps two decimals", 0.1, "0.10"},
        {"a whole amount", 1000.0, "1,000"},
        {"a negative whole amount", -1000.0, "(1,000)"},
        {"a negative amount in parentheses", -1234.567, "(1,234.57)"},
        {"a half cent away from zero", -0.005, "(0.01)"},
        {"grouped with decimals", 1234.5, "1,234.50"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(_pdfNum(c.value), QString::fromUtf8(c.text)) << c.name;
}

// Whether decimals are dropped is decided before rounding: 2.999 is not whole, so it prints 3.00.
// Statement numbers decide after rounding and print 999.999 as 1,000.
TEST(ReportFormat, QuantitiesAreWholeWithoutDecimalsOtherwiseTwoAndNeverGrouped)
{
    const NumberCase cases[] = {
        {"whole", 5.0, "5"},
        {"half", 0.5, "0.50"},
        {"large whole numbers are not grouped", 12345.0, "12345"},
        {"a negative whole", -3.0, "-3"},
        {"negative zero", -0.0, "0"},
        {"rounds up to a whole text with decimals", 2.999, "3.00"},
        {"a tie", 1.125, "1.13"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(fmtQty(c.value), QString::fromUtf8(c.text)) << c.name;
}

TEST(ReportFormat, AValueThatIsNotAFiniteNumberPrintsADash)
{
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    const QString dash = QString::fromUtf8("—");
    for (const double value : values) {
        EXPECT_EQ(fmtMoney(value), dash) << value;
        EXPECT_EQ(fmtQty(value), dash) << value;
        EXPECT_EQ(_pdfNum(value), dash) << value;
    }
    // A default-constructed QDateTime is invalid and has no day to print, so it gets the same
    // dash.
    EXPECT_EQ(fmtDate(QDateTime()), dash);
}

TEST(ReportFormat, DatesShowTheirOwnCalendarDayWithAnUnpaddedYear)
{
    EXPECT_EQ(fmtDate(QDateTime(QDate(2024, 3, 5), QTime(14, 30))), QStringLiteral("05/03/2024"));
    EXPECT_EQ(fmtDate(QDateTime(QDate(999, 12, 31), QTime(0, 0))), QStringLiteral("31/12/999"));
    // 23:30 UTC on the 5th is the 6th at UTC+1: the date-time's own fields count.
    const QDateTime lateUtc(QDate(2024, 3, 5), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(fmtDate(lateUtc), QStringLiteral("05/03/2024"));
    // The same instant one hour further east is 00:30 on the 6th. A formatter that first converted
    // to one fixed zone would print the same day twice and fail one of these two checks.
    EXPECT_EQ(fmtDate(lateUtc.toTimeZone(QTimeZone(3600))), QStringLiteral("06/03/2024"));
}

// Hyphens are left out before the last eight characters are taken. A text shorter than eight comes
// back whole, without padding.
TEST(ReportFormat, ShortCodesAreTheLastEightCharactersInUpperCase)
{
    EXPECT_EQ(shortRefCode(QStringLiteral("abc")), QStringLiteral("ABC"));
    // The random tail of a time-ordered id, not its clock head.
    EXPECT_EQ(shortRefCode(QStringLiteral("0190f3a2-7b4c-7d11-9e8f-1a2b3c4d5e6f")), QStringLiteral("3C4D5E6F"));
    // A hyphen inside the tail is not counted.
    EXPECT_EQ(shortRefCode(QStringLiteral("0190f3a2-7b4c-7d11-9e8f-1a2b3c4d")), QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(shortRefCode(QStringLiteral("abcdefgh")), QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(shortRefCode(QString()), QString());
}

// The input is bare digits, without sign or decimals. Counting starts at the end, so a length
// divisible by three must not get a comma in front: 123456 gives 123,456.
TEST(ReportFormat, GroupingPutsACommaBeforeEveryThirdDigitFromTheEnd)
{
    EXPECT_EQ(reportGroupThousands(QStringLiteral("1234567")), QStringLiteral("1,234,567"));
    EXPECT_EQ(reportGroupThousands(QStringLiteral("123")), QStringLiteral("123"));
    EXPECT_EQ(reportGroupThousands(QStringLiteral("1234")), QStringLiteral("1,234"));
    EXPECT_EQ(reportGroupThousands(QStringLiteral("123456")), QStringLiteral("123,456"));
}

// Every 3-decimal value from -5 to 5 against exact integer arithmetic: a value n/1000 held
// as a double lies on one side of the half unless it is exactly representable.
TEST(ReportFormat, FixedTwoDecimalsAgreesWithExactArithmeticOnEveryThousandth)
{
    for (int n = -5000; n <= 5000; ++n) {
        const double value = n / 1000.0;
        const QString text = reportFixed(value, 2);
        // ldexp(value, 3) is value × 8. As 1000 is 8 × 125, a thousandth fits a double exactly
        // only when it is a multiple of 1/8, such as 0.125 or 0.375.
        const bool exact = std::ldexp(value, 3) == std::floor(std::ldexp(value, 3));
        const int lastDigit = std::abs(n) % 10;
        // The cents start cut off and go up when the last digit asks for it: n = 2676 starts at
        // 267 and goes to 268, and n = 125 is an exact tie that goes from 12 to 13.
        int cents = std::abs(n) / 10;
        if (lastDigit > 5 || (lastDigit == 5 && exact))
            ++cents;
        else if (lastDigit == 5) {
            // Not exact: the stored double decides.
            const long double stored = std::abs(value);
            // The product is taken in long double because rounding it to a double could land on n
            // itself and hide the side on which the value lies. For n = 1005 it stays below 1005,
            // so the cents stay at 100.
            if (stored * 1000.0L > std::abs(n))
                ++cents;
        }
        // The sign follows the value and not the cents, so n = -4 expects -0.00. The remainder is
        // padded to two digits: 105 cents are 1.05.
        const QString expected = (value < 0 ? QStringLiteral("-") : QString())
            + QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(text, expected) << n;
    }
}

// A summary's day and a table's date in the calendar of the reader: Solar Hijri in Persian
// digits, year first, on a Dari or Pashto screen; as written otherwise.
TEST(ReportFormat, DaysAndDatesReadInTheCalendarOfTheScreensLanguage)
{
    struct Case {
        const char* language;
        const char* day;
        const char* dayShown;
        const char* dateShown;
    };
    // 21 March 2025 is the first day of 1404 and the day before is the 30th of the twelfth month
    // of 1403, so the cases stand on both sides of a new year. The word total is not a date and
    // must come back unchanged; nullptr skips the date check for it.
    const Case cases[] = {
        {"en", "2025-03-21", "2025-03-21", "21/03/2025"},
        {"fa", "2025-03-21", "۱۴۰۴/۰۱/۰۱", "۱۴۰۴/۰۱/۰۱"},
        {"ps", "2025-03-20", "۱۴۰۳/۱۲/۳۰", "۱۴۰۳/۱۲/۳۰"},
        {"fa", "total", "total", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.day);
        kv::setInterfaceLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(reportReaderDayText(QString::fromLatin1(c.day)), QString::fromUtf8(c.dayShown));
        if (c.dateShown) {
            // An hour before midnight checks that the conversion keeps the calendar day.
            EXPECT_EQ(reportReaderDate(QDateTime(QDate::fromString(QString::fromLatin1(c.day), Qt::ISODate), QTime(23, 0))),
                      QString::fromUtf8(c.dateShown));
        }
    }
    // The language would otherwise stay at the last case's value for tests that run later in the
    // same process.
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

} // namespace
