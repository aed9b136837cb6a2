/*
 * Works out one day in three calendars and formats each for display. Qt's Jalali calendar supplies
 * the solar date and ICU the lunar one; if ICU fails, the lunar block is left out and the other
 * two remain. headerCalendarBlocks joins the parts, picking month names by number and passing both
 * Hijri dates through persianDigits.
 */
#include "ui/shell/header_calendars.h"

#include "base/localization/translate.h"

#include <QCalendar>
#include <QLocale>

#include <unicode/ucal.h>

#include <memory>

namespace {

const char16_t* const solarMonths[]
    = {u"حمل", u"ثور", u"جوزا", u"سرطان", u"اسد", u"سنبله", u"میزان", u"عقرب", u"قوس", u"جدی", u"دلو", u"حوت"};
const char* const lunarMonths[]
    = {"Muharram", "Safar",    "Rabi' Al-Awwal", "Rabi' Al-Thani", "Jumada Al-Awwal", "Jumada Al-Thani",
       "Rajab",    "Sha'aban", "Ramadan",        "Shawwal",        "Dhu Al-Qi'dah",   "Dhu Al-Hijjah"};

// Lets unique_ptr close the ICU calendar on every return path.
struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};

// Day first and without zero padding: day 5 of month 1 in 1403 reads ۵ / ۱ / ۱۴۰۳.
QString hijriLine(const CalendarDate& date)
{
    return persianDigits(QStringLiteral("%1 / %2 / %3").arg(date.day).arg(date.month).arg(date.year));
}

} // namespace

CalendarDate solarHijriDateOf(const QDate& date)
{
    const QCalendar::YearMonthDay parts = QCalendar(QCalendar::System::Jalali).partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

std::optional<CalendarDate> lunarHijriDateOf(const QDate& date)
{
    UErrorCode status = U_ZERO_ERROR;
    const char16_t utc[] = u"UTC";
    std::unique_ptr<UCalendar, CalendarCloser> calendar(ucal_open(utc, 3, "en@calendar=islamic-umalqura", UCAL_DEFAULT, &status));
    if (U_FAILURE(status) || !calendar)
        return std::nullopt;
    // Noon of the day in UTC, so the day never slips across midnight.
    const QDateTime noon(date, QTime(12, 0), Qt::UTC);
    ucal_setMillis(calendar.get(), static_cast<UDate>(noon.toMSecsSinceEpoch()), &status);
    CalendarDate result;
    result.year = ucal_get(calendar.get(), UCAL_YEAR, &status);
    // ICU counts months from 0, so the ninth month arrives as 8 and is stored as 9.
    result.month = ucal_get(calendar.get(), UCAL_MONTH, &status) + 1;
    result.day = ucal_get(calendar.get(), UCAL_DATE, &status);
    // ICU functions do nothing once status holds a failure, so this one check covers all the calls
    // above.
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

QString persianDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // Both digit ranges run in sequence, so the distance from zero carries over: '7' is 7 past
        // '0' and becomes U+06F7. Other characters, such as the slashes, stay as they are.
        if (c >= u'0' && c <= u'9')
            c = QChar(static_cast<char16_t>(u'\u06F0' + (c.unicode() - u'0')));
    }
    return out;
}

// Needs a valid date, because the month numbers index the name tables directly, less one for the
// zero-based arrays.
HeaderCalendarBlocks headerCalendarBlocks(const QDate& today)
{
    HeaderCalendarBlocks blocks;
    const CalendarDate solar = solarHijriDateOf(today);
    blocks.solarHijri
        = {persianDigits(QString::number(solar.day)), QString::fromUtf16(solarMonths[solar.month - 1]), hijriLine(solar)};
    if (const auto lunar = lunarHijriDateOf(today)) {
        const QString english = QString::fromLatin1(lunarMonths[lunar->month - 1]);
        // Month 9, for example, looks up lunarMonth9 with "Ramadan" as the English fallback. The
        // solar names above are fixed and not looked up.
        blocks.lunarHijri
            = CalendarBlock{persianDigits(QString::number(lunar->day)),
                            kv::t(QStringLiteral("lunarMonth") + QString::number(lunar->month), english), hijriLine(*lunar)};
    }
    const QLocale english(QLocale::English);
    // The month's name in the interface language; the English one is the fallback.
    blocks.gregorian = {QString::number(today.day()),
                        kv::t(QStringLiteral("gregorianMonth") + QString::number(today.month()),
                              english.standaloneMonthName(today.month(), QLocale::LongFormat)),
                        today.toString(QStringLiteral("d/M/yyyy"))};
    return blocks;
}
