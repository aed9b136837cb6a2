/*
 * Holds a date range picked by preset or by tapping days, along with the month shown in a
 * Gregorian and a Jalali calendar. Presets and taps both write m_from and m_to; the preset key
 * records which of them did so last, and result() depends on it. Taps fill the two ends in turn,
 * and the range is kept in order after each one. Both month views stand on the first day of a
 * month.
 */
#include "ui/state/date_range_state.h"

#include "base/localization/translate.h"

#include <tuple>

DateRangeState::DateRangeState(std::optional<QDateTime> initialFrom, std::optional<QDateTime> initialTo, Clock clock)
    : m_clock(std::move(clock))
    , m_from(std::move(initialFrom))
    , m_to(std::move(initialTo))
{
    // The calendar opens on the end of the range, else on its start, else on today.
    const QDate anchor = m_to ? m_to->date() : m_from ? m_from->date() : today();
    moveViewsTo(anchor);
    detectPreset();
}

const QStringList& DateRangeState::presetKeys()
{
    static const QStringList keys = {
        QStringLiteral("custom"),  QStringLiteral("today"),   QStringLiteral("yesterday"),
        QStringLiteral("last7"),   QStringLiteral("last30"),  QStringLiteral("last90"),
        QStringLiteral("last180"), QStringLiteral("last360"), QStringLiteral("allTimes"),
    };
    return keys;
}

QString DateRangeState::presetLabel(const QString& key)
{
    if (key == u"custom")
        return kv::t(QStringLiteral("customRange"), QStringLiteral("Custom"));
    if (key == u"today")
        return kv::t(QStringLiteral("today"), QStringLiteral("Today"));
    if (key == u"yesterday")
        return kv::t(QStringLiteral("yesterday"), QStringLiteral("Yesterday"));
    if (key == u"allTimes")
        return kv::t(QStringLiteral("allTimes"), QStringLiteral("All Times"));
    // The number is cut from the key itself: "last30" gives "30". A new key of this kind needs no
    // label of its own.
    return kv::t(QStringLiteral("lastNDays"), QStringLiteral("Last {n} Days"), {{QStringLiteral("n"), key.mid(4)}});
}

std::pair<std::optional<QDateTime>, std::optional<QDateTime>> DateRangeState::presetRange(const QString& key) const
{
    // Calendar days, not multiples of 24 hours: a day with a clock change is still one day.
    const QDate now = today();
    if (key == u"custom")
        return {m_from, m_to};
    if (key == u"today")
        return {startOfDay(now), endOfDay(now)};
    if (key == u"yesterday")
        return {startOfDay(now.addDays(-1)), endOfDay(now.addDays(-1))};
    if (key == u"allTimes")
        return {startOfDay(QDate(2020, 1, 1)), endOfDay(now)};
    if (key.startsWith(u"last")) {
        const int days = key.mid(4).toInt();
        // Today counts as one of the days, hence the minus one: on 10 March "last7" runs from 4
        // March to 10 March.
        return {startOfDay(now.addDays(-(days - 1))), endOfDay(now)};
    }
    return {std::nullopt, std::nullopt};
}

void DateRangeState::detectPreset()
{
    m_presetKey = QStringLiteral("custom");
    if (!m_from || !m_to)
        return;
    for (const QString& key : presetKeys()) {
        // "custom" has to be skipped: its range is the current one, so it would match itself
        // before any real preset was tried.
        if (key == u"custom")
            continue;
        const auto [from, to] = presetRange(key);
        // Only the dates are compared, so a range given with other times of day still finds its
        // preset.
        if (from && to && from->date() == m_from->date() && to->date() == m_to->date()) {
            m_presetKey = key;
            return;
        }
    }
}

void DateRangeState::applyPreset(const QString& key)
{
    m_presetKey = key;
    m_activeEndpoint = Endpoint::From;
    // Choosing "custom" keeps the dates and the months shown; only the next tap is set to the
    // start.
    if (key == u"custom")
        return;
    std::tie(m_from, m_to) = presetRange(key);
    moveViewsTo(m_to ? m_to->date() : today());
}

void DateRangeState::tapDay(QDate day)
{
    if (m_activeEndpoint == Endpoint::From) {
        m_from = startOfDay(day);
        m_activeEndpoint = Endpoint::To;
    } else {
        m_to = endOfDay(day);
        m_activeEndpoint = Endpoint::From;
    }
    // A tap can put the ends in the wrong order: with 5 to 10 March set, tapping 20 as the start
    // gives 10 to 20 March. The times are rebuilt so that the start is again at the beginning of
    // its day and the end at the close of its day.
    if (m_from && m_to && *m_from > *m_to) {
        const QDate oldFrom = m_from->date();
        m_from = startOfDay(m_to->date());
        m_to = endOfDay(oldFrom);
    }
    m_presetKey = QStringLiteral("custom");
}

void DateRangeState::changeMonth(int step)
{
    // Only the calendar on display moves; setCalendarType() brings the other one into line when it
    // is switched to.
    if (m_calendarType == CalendarType::Gregorian)
        m_viewMonth = m_viewMonth.addMonths(step);
    else
        m_viewMonthJalali = shiftJalaliMonth(m_viewMonthJalali, step);
}

void DateRangeState::setCalendarType(CalendarType type)
{
    if (type == m_calendarType)
        return;
    if (type == CalendarType::Hijri) {
        // The new view is the month containing the first day of the old one: March 2024 leads to
        // month 12 of 1402, because 1 March is its 11th day.
        const JalaliDate containing = jalaliFromGregorian(m_viewMonth);
        m_viewMonthJalali = {containing.year, containing.month, 1};
    } else {
        const QDate first = gregorianFromJalali(m_viewMonthJalali);
        m_viewMonth = QDate(first.year(), first.month(), 1);
    }
    m_calendarType = type;
}

DateRangeResult DateRangeState::result() const
{
    // "allTimes" has real dates for display, starting in 2020, but is handed back as an empty
    // result instead of those limits.
    if (m_presetKey == u"allTimes")
        return {};
    return {m_from, m_to};
}

DateRangeState::DayMark DateRangeState::markOf(QDate day) const
{
    // The start is tested first, so a range of a single day is marked as From.
    if (m_from && m_from->date() == day)
        return DayMark::From;
    if (m_to && m_to->date() == day)
        return DayMark::To;
    if (m_from && m_to) {
        const QDateTime midnight = startOfDay(day);
        if (midnight > *m_from && midnight < *m_to)
            return DayMark::Inside;
    }
    return DayMark::None;
}

void DateRangeState::moveViewsTo(QDate day)
{
    m_viewMonth = QDate(day.year(), day.month(), 1);
    const JalaliDate containing = jalaliFromGregorian(day);
    m_viewMonthJalali = {containing.year, containing.month, 1};
}
