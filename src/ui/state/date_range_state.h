#pragma once

#include "base/solar_hijri.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A period picked by the user; an absent bound means no bound on that side.
struct DateRangeResult {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};

// Everything the date-range dialog decides, without a window: presets, endpoints, the
// months shown in both calendars and the marking of day cells.
class DateRangeState {
public:
    using Clock = std::function<QDateTime()>;
    enum class Endpoint { From, To };
    enum class CalendarType { Gregorian, Hijri };
    enum class DayMark { None, From, To, Inside };

    DateRangeState(std::optional<QDateTime> initialFrom, std::optional<QDateTime> initialTo,
                   Clock clock = &QDateTime::currentDateTime);

    // "custom", "today", "yesterday", "last7" ... "last360", "allTimes".
    static const QStringList& presetKeys();
    static QString presetLabel(const QString& key);
    // The preset's first and last moment, reading the clock again.
    std::pair<std::optional<QDateTime>, std::optional<QDateTime>> presetRange(const QString& key) const;

    void detectPreset();
    void applyPreset(const QString& key);
    void selectEndpoint(Endpoint endpoint) { m_activeEndpoint = endpoint; }
    void tapDay(QDate day);
    void changeMonth(int step);
    void setCalendarType(CalendarType type);
    DateRangeResult result() const;

    DayMark markOf(QDate day) const;
    bool isToday(QDate day) const { return day == today(); }

    const std::optional<QDateTime>& from() const { return m_from; }
    const std::optional<QDateTime>& to() const { return m_to; }
    const QString& presetKey() const { return m_presetKey; }
    Endpoint activeEndpoint() const { return m_activeEndpoint; }
    CalendarType calendarType() const { return m_calendarType; }
    QDate viewMonth() const { return m_viewMonth; }
    JalaliDate viewMonthJalali() const { return m_viewMonthJalali; }

    static QDateTime startOfDay(QDate day) { return QDateTime(day, QTime(0, 0)); }
    static QDateTime endOfDay(QDate day) { return QDateTime(day, QTime(23, 59, 59)); }

private:
    QDate today() const { return m_clock().date(); }
    void moveViewsTo(QDate day);

    Clock m_clock;
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    QString m_presetKey = QStringLiteral("custom");
    Endpoint m_activeEndpoint = Endpoint::From;
    CalendarType m_calendarType = CalendarType::Gregorian;
    QDate m_viewMonth;
    JalaliDate m_viewMonthJalali;
};
