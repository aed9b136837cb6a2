#include "domain/reports/hr_report_format.h"

#include <cmath>

namespace {
const QString kDash = QStringLiteral("—");
}

QString hrNum(double x)
{
    const double r = std::round(x);  // halves away from zero
    if (std::abs(x - r) < 0.05)
        return QString::number(static_cast<qint64>(r) == 0 ? qint64(0) : static_cast<qint64>(r));
    return QString::number(x, 'f', 1);
}

QString hrDuration(qint64 minutes)
{
    if (minutes < 1)
        return QStringLiteral("—");
    const qint64 h = minutes / 60;
    const qint64 m = minutes % 60;
    if (h == 0)
        return QString::number(m) + u'm';
    if (m == 0)
        return QString::number(h) + u'h';
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + u'm';
}

QString hrDuration(qint64 minutes, const std::function<QString(const QString&)>& tr)
{
    if (minutes < 1 || !tr)
        return hrDuration(minutes);
    const QString h = QString::number(minutes / 60);
    const QString m = QString::number(minutes % 60);
    if (minutes < 60)
        return tr(QStringLiteral("hrDurationMinutes")).replace(QStringLiteral("{m}"), m);
    if (minutes % 60 == 0)
        return tr(QStringLiteral("hrDurationHours")).replace(QStringLiteral("{h}"), h);
    return tr(QStringLiteral("hrDurationHoursMinutes")).replace(QStringLiteral("{h}"), h).replace(QStringLiteral("{m}"), m);
}

QString hrClockText(std::optional<int> minutes)
{
    if (!minutes)
        return kDash;
    const int v = ((*minutes % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(v / 60, 2, 10, QLatin1Char('0')).arg(v % 60, 2, 10, QLatin1Char('0'));
}
