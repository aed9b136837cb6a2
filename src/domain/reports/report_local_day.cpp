/*
 * Turns stored UTC seconds into local days and date-times, sparing per-row zone work while the
 * offset is constant. One class decides once for a whole period which SQL to emit and how to read
 * its result back. The other decides for each UTC day it meets and keeps the answers.
 */
#include "domain/reports/report_local_day.h"

#include <QTimeZone>

ReportLocalDay::ReportLocalDay(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime start = from ? *from : QDateTime::fromSecsSinceEpoch(0);
    // The extra day lets a change of offset during the last day count too; an open end looks ten
    // years ahead.
    const QDateTime end = to ? to->addDays(1) : QDateTime::currentDateTime().addYears(10);
    if (zone.isValid() && zone.transitions(start, end).isEmpty())
        m_offset = zone.offsetFromUtc(start);
}

QString ReportLocalDay::sql(const QString& column) const
{
    // With an offset of 16200, 72000 gives 88200 / 86400 = 1 in whole numbers, which text() reads
    // as 1970-01-02.
    if (m_offset)
        return QStringLiteral("((") + column + QStringLiteral(" + ") + QString::number(*m_offset) + QStringLiteral(") / 86400)");
    return QStringLiteral("strftime('%Y-%m-%d', ") + column + QStringLiteral(", 'unixepoch', 'localtime')");
}

QString ReportLocalDay::text(const SqlValue& value) const
{
    if (m_offset)
        return QDate(1970, 1, 1).addDays(value.toInt()).toString(QStringLiteral("yyyy-MM-dd"));
    return value.toText();
}

QDateTime ReportLocalMoments::at(qint64 seconds)
{
    // Division truncates towards zero, so a negative remainder steps back one day: second -1
    // belongs to day -1.
    const qint64 day = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    auto found = m_dayOffsets.constFind(day);
    if (found == m_dayOffsets.cend()) {
        const QDateTime start = QDateTime::fromSecsSinceEpoch(day * 86400);
        const QDateTime end = QDateTime::fromSecsSinceEpoch(day * 86400 + 86399);
        const QTimeZone zone = QTimeZone::systemTimeZone();
        std::optional<int> offset;
        if (zone.isValid() && start.offsetFromUtc() == end.offsetFromUtc() && zone.transitions(start, end).isEmpty())
            offset = start.offsetFromUtc();
        // A day without a single offset is stored as an empty entry, so its transitions are not
        // looked up again.
        found = m_dayOffsets.insert(day, offset);
    }
    if (!*found)
        return QDateTime::fromSecsSinceEpoch(seconds);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, **found);
}
