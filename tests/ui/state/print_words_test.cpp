#include "base/solar_hijri.h"
#include "print/print_service.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace print_words_test {

TEST(VoucherWords, NumbersInEnglishAndDari)
{
    struct Case {
        qint64 number;
        const char* english;
        const char* dari;
    };
    const Case cases[] = {
        {0, "Zero", "صفر"},
        {10, "Ten", "ده"},
        {11, "Eleven", "یازده"},
        {19, "Nineteen", "نوزده"},
        {20, "Twenty", "بیست"},
        {21, "Twenty One", "بیست و یک"},
        {100, "One Hundred", "صد"},
        {110, "One Hundred Ten", "صد و ده"},
        {200, "Two Hundred", "دویست"},
        {1000, "One Thousand", "یک هزار"},
        {1234, "One Thousand Two Hundred Thirty Four", "یک هزار و دویست و سی و چهار"},
        {1'000'005, "One Million Five", "یک میلیون و پنج"},
        {2'000'000'000, "Two Billion", "دو میلیارد"},
        {999'999'999'999,
         "Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine "
         "Thousand Nine Hundred Ninety Nine",
         "نهصد و نود و نه میلیارد و نهصد و نود و نه میلیون و نهصد و نود و نه هزار و نهصد و نود و نه"},
        // Past the scale words the digits stand for themselves.
        {1'000'000'000'000, "1000000000000", "1000000000000"},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voucherNumberToWords(c.number, false), QString::fromUtf8(c.english)) << c.number;
        EXPECT_EQ(voucherNumberToWords(c.number, true), QString::fromUtf8(c.dari)) << c.number;
    }
}

TEST(VoucherWords, AmountsKeepTheirCentsAsHundredths)
{
    struct Case {
        double amount;
        const char* code;
        const char* english;
        const char* dari;
    };
    const Case cases[] = {
        {1234.56, "AFN", "One Thousand Two Hundred Thirty Four and 56/100 Afghani",
         "یک هزار و دویست و سی و چهار و 56/100 افغانی"},
        {0, "AFN", "Zero Afghani", "صفر افغانی"},
        // Cents in two figures, as a cheque writes them.
        {0.05, "USD", "Zero and 05/100 Dollar", "صفر و 05/100 دالر"},
        {12500, "AFN", "Twelve Thousand Five Hundred Afghani", "دوازده هزار و پانصد افغانی"},
        // A figure a hair below the cent reads as the voucher prints it, the sign dropped.
        {-99.995, "USD", "One Hundred Dollar", "صد دالر"},
        {1000000, "XYZ", "One Million XYZ", "یک میلیون XYZ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voucherAmountInWords(c.amount, QString::fromLatin1(c.code), false), QString::fromUtf8(c.english)) << c.amount;
        EXPECT_EQ(voucherAmountInWords(c.amount, QString::fromLatin1(c.code), true), QString::fromUtf8(c.dari)) << c.amount;
    }
}

TEST(VoucherWords, CurrencyNamesAreLookedUpByTheExactCode)
{
    struct Case {
        const char* code;
        const char* english;
        const char* dari;
    };
    const Case cases[] = {
        {"AFN", "Afghani", "افغانی"},
        {"USD", "Dollar", "دالر"},
        {"PKR", "Rupee", "کلدار"},
        {"INR", "Rupee", "روپیه"},
        {"afn", "afn", "afn"},
        {"CHF", "CHF", "CHF"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voucherCurrencyName(QString::fromUtf8(c.code), false), QString::fromUtf8(c.english)) << c.code;
        EXPECT_EQ(voucherCurrencyName(QString::fromUtf8(c.code), true), QString::fromUtf8(c.dari)) << c.code;
    }
}

TEST(VoucherWords, SolarHijriDatesDigitsAndMoney)
{
    EXPECT_EQ(voucherHijriStr(QDate(2024, 3, 20), false), QStringLiteral("Hamal 1, 1403"));
    EXPECT_EQ(voucherHijriStr(QDate(2024, 3, 20), true), QStringLiteral("۱ - حمل - ۱۴۰۳"));
    EXPECT_EQ(voucherHijriStr(QDate(2025, 3, 21), false), QStringLiteral("Hamal 1, 1404"));
    EXPECT_EQ(voucherHijriStr(QDate(2025, 3, 21), true), QStringLiteral("۱ - حمل - ۱۴۰۴"));
    EXPECT_EQ(voucherHijriStr(QDate(2024, 3, 24), false), QStringLiteral("Hamal 5, 1403"));
    EXPECT_EQ(voucherHijriStr(QDate(2025, 3, 19), false), QStringLiteral("Hoot 29, 1403"));

    EXPECT_EQ(voucherPersianDigits(QStringLiteral("Total: 12.5")), QStringLiteral("Total: ۱۲.۵"));

    struct Money {
        double amount;
        const char* text;
    };
    const Money amounts[] = {{1234567.891, "1,234,567.89"},
                             {-1234.5, "-1,234.50"},
                             {999.999, "1,000.00"},
                             {0, "0.00"},
                             {-0.004, "-0.00"},
                             {100, "100.00"},
                             {123456, "123,456.00"}};
    for (const Money& m : amounts)
        EXPECT_EQ(voucherMoney(m.amount), QLatin1String(m.text)) << m.amount;
}

TEST(PrintServiceWords, ReceiptWordsStopAtTheMillions)
{
    struct Case {
        qint64 number;
        const char* words;
    };
    const Case cases[] = {
        {0, "Zero"},
        {7, "Seven"},
        {15, "Fifteen"},
        {40, "Forty"},
        {45, "Forty Five"},
        {100, "One Hundred"},
        {101, "One Hundred One"},
        {1000, "One Thousand"},
        {100'000, "One Hundred Thousand"},
        {999'999, "Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {1'000'001, "One Million One"},
        {999'999'999, "Nine Hundred Ninety Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine"},
        {1'500'000'000, "1500000000"},
        {-5, "Negative Five"},
        {-1'500'000'000, "Negative 1500000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintService::numberToWords(c.number), QLatin1String(c.words)) << c.number;
}

TEST(PrintServiceWords, DatesCarryTwoDigitFieldsAndThePlainYear)
{
    EXPECT_EQ(PrintService::formatDate(QDateTime(QDate(2025, 2, 3), QTime(9, 5))), QStringLiteral("03-02-2025 09:05"));
    EXPECT_EQ(PrintService::formatDate(QDateTime(QDate(2024, 12, 31), QTime(23, 59))), QStringLiteral("31-12-2024 23:59"));
    EXPECT_EQ(PrintService::formatDate(QDateTime(QDate(987, 1, 2), QTime(0, 0))), QStringLiteral("02-01-987 00:00"));
}

} // namespace print_words_test
