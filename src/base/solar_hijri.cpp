/*
 * Converts dates between the Gregorian and Solar Hijri calendars, lays out month grids, and writes
 * the dates, amounts and number words of vouchers. The conversions share one Jalali QCalendar.
 * Number words are built in layers: threeDigits words a group below 1000, voucherNumberToWords
 * joins the groups with their scale words, and voucherAmountInWords adds cents, sign and currency.
 */
#include "base/solar_hijri.h"

#include <QCalendar>

#include <cmath>

namespace {

// Built on the first call and kept, so the conversions do not construct a calendar each time.
const QCalendar& jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

} // namespace

// An invalid date has no parts in the calendar, and its month then falls outside 1 to 12, which
// voucherHijriStr tests for.
JalaliDate jalaliFromGregorian(QDate date)
{
    const QCalendar::YearMonthDay parts = jalali().partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

// A day that does not exist, such as 30 Hoot in a common year, gives an invalid QDate.
QDate gregorianFromJalali(JalaliDate date)
{
    return jalali().dateFromParts(date.year, date.month, date.day);
}

bool jalaliIsLeapYear(int year)
{
    return jalali().isLeapYear(year);
}

// Expects month 1 to 12; the comparisons do not reject anything else.
int jalaliMonthLength(int year, int month)
{
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return jalaliIsLeapYear(year) ? 30 : 29;
}

int jalaliLeadingCells(int year, int month)
{
    // Qt counts Monday 1 ... Sunday 7; Saturday (6) must come out as 0.
    const int dayOfWeek = gregorianFromJalali({year, month, 1}).dayOfWeek();
    // Saturday gives (6 + 1) % 7 = 0, Sunday (7 + 1) % 7 = 1 and Friday (5 + 1) % 7 = 6.
    return (dayOfWeek + 1) % 7;
}

int gregorianLeadingCells(QDate firstOfMonth)
{
    // Sunday is 7 in Qt and wraps to 0, while Monday to Saturday keep 1 to 6.
    return firstOfMonth.dayOfWeek() % 7;
}

int monthGridRows(int leadingCells, int daysInMonth)
{
    // Adding 6 before the integer division rounds up to whole weeks: 5 leading cells and 31 days
    // give 42 / 7 = 6 rows, 4 and 31 give 41 / 7 = 5.
    return (leadingCells + daysInMonth + 6) / 7;
}

JalaliDate shiftJalaliMonth(JalaliDate month, int step)
{
    // Months are counted from year 0 with Hamal as 0, so a step crosses years by itself: 1403/1
    // with step -1 gives 16835, which is year 1402 and month 16835 - 16824 + 1 = 12.
    const int index = month.year * 12 + (month.month - 1) + step;
    // Integer division truncates toward zero; taking 11 off a negative index makes it round down,
    // so index -1 gives year -1, month 12 instead of year 0, month 0.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    return {year, index - year * 12 + 1, 1};
}

const QStringList& afghanMonthNames()
{
    static const QStringList names = {
        QStringLiteral("حمل"), QStringLiteral("ثور"),   QStringLiteral("جوزا"),  QStringLiteral("سرطان"),
        QStringLiteral("اسد"), QStringLiteral("سنبله"), QStringLiteral("میزان"), QStringLiteral("عقرب"),
        QStringLiteral("قوس"), QStringLiteral("جدی"),   QStringLiteral("دلو"),   QStringLiteral("حوت"),
    };
    return names;
}

const QStringList& jalaliWeekdayLetters()
{
    static const QStringList letters = {
        QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
        QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج"),
    };
    return letters;
}

QString toPersianDigits(const QString& text)
{
    static const QString digits = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'0' && c <= u'9')
            c = digits.at(c.unicode() - u'0');
    }
    return result;
}

QString solarHijriText(const QDateTime& dateTime)
{
    const JalaliDate date = jalaliFromGregorian(dateTime.date());
    return toPersianDigits(QStringLiteral("%1 / %2 / %3").arg(date.year).arg(date.month).arg(date.day));
}

QString dualDateText(const QDateTime& dateTime)
{
    // This half keeps ASCII digits, since only solarHijriText converts its own.
    const QDate date = dateTime.date();
    return QStringLiteral("%1/%2/%3 | ")
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.year())
        + solarHijriText(dateTime);
}

namespace {

// One language's word tables. teens is indexed by the value less 10, tens by the tens digit and
// scales by the thousands group, so the order of each row must be kept.
struct NumberWords {
    const char16_t* units[10];
    const char16_t* teens[10];
    const char16_t* tens[10];
    const char16_t* scales[4];
    const char16_t* zero;
    // Stands between the parts of one group and between the groups alike.
    const char16_t* joiner;
};

const NumberWords kEnglishWords = {
    {u"", u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine"},
    {u"Ten", u"Eleven", u"Twelve", u"Thirteen", u"Fourteen", u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"},
    {u"", u"", u"Twenty", u"Thirty", u"Forty", u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"},
    {u"", u"Thousand", u"Million", u"Billion"},
    u"Zero",
    u" ",
};

const NumberWords kDariWords = {
    {u"", u"یک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"},
    {u"ده", u"یازده", u"دوازده", u"سیزده", u"چهارده", u"پانزده", u"شانزده", u"هفده", u"هجده", u"نوزده"},
    {u"", u"", u"بیست", u"سی", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"},
    {u"", u"هزار", u"میلیون", u"میلیارد"},
    u"صفر",
    u" و ",
};

// Dari has a single word for each hundred, where English puts " Hundred" after the unit.
const char16_t* const kDariHundreds[10]
    = {u"", u"صد", u"دویست", u"سیصد", u"چهارصد", u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};

// Expects 0 to 999, because the hundreds digit indexes a ten-entry table. 121 in English becomes
// "One Hundred", "Twenty" and "One", joined by spaces; 0 has no parts and gives an empty text.
QString threeDigits(int n, bool dari)
{
    const NumberWords& words = dari ? kDariWords : kEnglishWords;
    QStringList parts;
    const int hundreds = n / 100;
    const int rest = n % 100;
    if (hundreds > 0) {
        parts << (dari ? QString::fromUtf16(kDariHundreds[hundreds])
                       : QString::fromUtf16(words.units[hundreds]) + QStringLiteral(" Hundred"));
    }
    // 10 to 19 are one word each, so they are caught before tens and units are split.
    if (rest >= 10 && rest <= 19) {
        parts << QString::fromUtf16(words.teens[rest - 10]);
    } else {
        if (rest / 10 > 0)
            parts << QString::fromUtf16(words.tens[rest / 10]);
        if (rest % 10 > 0)
            parts << QString::fromUtf16(words.units[rest % 10]);
    }
    return parts.join(QString::fromUtf16(words.joiner));
}

} // namespace

QString voucherNumberToWords(qint64 number, bool dari)
{
    const NumberWords& words = dari ? kDariWords : kEnglishWords;
    if (number < 0)
        return {};
    if (number == 0)
        return QString::fromUtf16(words.zero);
    if (number >= 1'000'000'000'000)
        return QString::number(number);
    QStringList groups;
    // Groups run from billions down to units, so the largest is worded first. 1,000,005 gives "One
    // Million" and "Five"; the zero thousands group is skipped and leaves no stray scale word.
    for (int group = 3; group >= 0; --group) {
        qint64 divisor = 1;
        for (int i = 0; i < group; ++i)
            divisor *= 1000;
        const int value = static_cast<int>((number / divisor) % 1000);
        if (value == 0)
            continue;
        QString text = threeDigits(value, dari);
        if (group > 0)
            text += QLatin1Char(' ') + QString::fromUtf16(words.scales[group]);
        groups << text;
    }
    return groups.join(QString::fromUtf16(words.joiner));
}

QString voucherThreeDigits(int number, bool dari)
{
    // threeDigits indexes its tables unchecked, so the range is enforced here.
    if (number < 1 || number > 999)
        return {};
    return threeDigits(number, dari);
}

QString voucherAmountInWords(double amount, bool dari)
{
    // NaN and infinity cannot be converted to the integers used below.
    if (!std::isfinite(amount))
        return {};
    // Cents counted once, so 12.995 reads as 13 and no "100/100" can appear.
    const double cents = std::round(std::fabs(amount) * 100.0);
    if (cents >= 1e17) // beyond whole cents of a 64-bit count: past the scale words anyway
        return QString::number(amount, 'f', 2);
    // Taking both halves from the rounded cents keeps them in step: 1000.56 is 100056 cents, so
    // whole is 1000 and fraction 56, read as "One Thousand and 56/100".
    const auto whole = static_cast<qint64>(std::floor(cents / 100.0));
    const int fraction = static_cast<int>(cents - double(whole) * 100.0);
    QString text = voucherNumberToWords(whole, dari);
    if (fraction > 0)
        text += (dari ? QStringLiteral(" و ") : QStringLiteral(" and ")) + QStringLiteral("%1/100").arg(fraction, 2, 10, QLatin1Char('0'));
    // The sign also depends on the rounded cents, so -0.004 reads as "Zero" without "minus".
    if (amount < 0.0 && cents > 0.0)
        text.prepend(dari ? QStringLiteral("منفی ") : QStringLiteral("minus "));
    return text;
}

QString voucherAmountInWords(double amount, const QString& currencyCode, bool dari)
{
    // The inner call sees only the magnitude, so it never adds its "minus" word.
    return voucherAmountInWords(std::fabs(amount), dari) + u' ' + voucherCurrencyName(currencyCode, dari);
}

QString voucherCurrencyName(const QString& code, bool dari)
{
    struct Name {
        const char* code;
        const char16_t* english;
        const char16_t* dari;
    };
    static const Name names[] = {
        {"AFN", u"Afghani", u"افغانی"}, {"USD", u"Dollar", u"دالر"}, {"EUR", u"Euro", u"یورو"},   {"GBP", u"Pound", u"پوند"},
        {"PKR", u"Rupee", u"کلدار"},    {"IRR", u"Rial", u"ریال"},   {"INR", u"Rupee", u"روپیه"},
    };
    for (const Name& name : names) {
        // The comparison is case-sensitive, so "usd" finds no name and comes back as given.
        if (code == QLatin1String(name.code))
            return QString::fromUtf16(dari ? name.dari : name.english);
    }
    return code;
}

const QStringList& afghanMonthNamesLatin()
{
    static const QStringList names = {
        QStringLiteral("Hamal"), QStringLiteral("Sawr"),    QStringLiteral("Jawza"), QStringLiteral("Saratan"),
        QStringLiteral("Asad"),  QStringLiteral("Sunbula"), QStringLiteral("Mizan"), QStringLiteral("Aqrab"),
        QStringLiteral("Qaws"),  QStringLiteral("Jadi"),    QStringLiteral("Dalw"),  QStringLiteral("Hoot"),
    };
    return names;
}

QString voucherHijriStr(QDate date, bool dari)
{
    const QStringList& englishMonths = afghanMonthNamesLatin();
    const JalaliDate jalali = jalaliFromGregorian(date);
    // Keeps month - 1 inside the twelve-entry lists when the date was invalid.
    if (jalali.month < 1 || jalali.month > 12)
        return {};
    if (dari) {
        return toPersianDigits(QString::number(jalali.day)) + QStringLiteral(" - ") + afghanMonthNames().at(jalali.month - 1)
            + QStringLiteral(" - ") + toPersianDigits(QString::number(jalali.year));
    }
    return QStringLiteral("%1 %2, %3").arg(englishMonths.at(jalali.month - 1)).arg(jalali.day).arg(jalali.year);
}

QString voucherPersianDigits(const QString& text)
{
    return toPersianDigits(text);
}

QString voucherMoney(double amount)
{
    // Formatting the magnitude leaves only digits and a point to group; the sign is put back at
    // the end.
    const QString fixed = QString::number(std::abs(amount), 'f', 2);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(point);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of 3:
        // in 1234567 at i = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += whole.at(i);
    }
    return (amount < 0 ? QStringLiteral("-") : QString()) + grouped + fixed.mid(point);
}
