#include "domain/reports/report_local_day.h"

#include <QTimeZone>

ReportLocalDay::ReportLocalDay(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime start = from ? *from : QDateTime::fromSecsSinceEpoch(0);
    const QDateTime end = to ? to->addDays(1) : QDateTime::currentDateTime().addYears(10);
    if (zone.isValid() && zone.transitions(start, end).isEmpty())
        m_offset = zone.offsetFromUtc(start);
}

QString ReportLocalDay::sql(const QString& column) const
{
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
