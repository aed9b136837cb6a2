/*
 * Turns report figures, durations, clock minutes and payslip months into display text. The plain
 * hrDuration writes fixed unit letters, while the overload with tr fills translated templates and
 * falls back to the plain one. hrPayslipMonthText also depends on the interface language; the
 * other functions work from their arguments alone.
 */
#include "domain/reports/hr_report_format.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "domain/hr/hr_rules.h"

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
    // Calling an empty std::function would throw, so a missing tr takes the plain form, which also
    // supplies the dash below one minute.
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
    // C++ keeps the sign in a remainder, so a day is added before the second one: -30 becomes
    // 1410, shown as 23:30, and 1470 becomes 30, shown as 00:30.
    const int v = ((*minutes % 1440) + 1440) % 1440;
    return QStringLiteral("%1:%2").arg(v / 60, 2, 10, QLatin1Char('0')).arg(v % 60, 2, 10, QLatin1Char('0'));
}

QString hrPayslipMonthText(const QString& calendar, int year, int month)
{
    const QString stored = QString::number(year) + u'-' + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    const std::optional<PayrollPeriod> period = payrollPeriod(calendar, year, month);
    if (!period || !kv::interfaceReadsDariNames())
        return stored;
    const auto named = [](const JalaliDate& day) { return afghanMonthNames().at(day.month - 1); };
    const auto digits = [](int y) { return toPersianDigits(QString::number(y)); };
    const JalaliDate first = jalaliFromGregorian(period->periodStart.date());
    const JalaliDate last = jalaliFromGregorian(period->periodEnd.date());
    // A period inside one month shows a single name, one inside a year shares the year at the end,
    // and one crossing the year end gives each month its own year.
    if (first.year == last.year && first.month == last.month)
        return named(first) + u' ' + digits(first.year);
    if (first.year == last.year)
        return named(first) + u'\u2013' + named(last) + u' ' + digits(first.year);
    return named(first) + u' ' + digits(first.year) + u'\u2013' + named(last) + u' ' + digits(last.year);
}
