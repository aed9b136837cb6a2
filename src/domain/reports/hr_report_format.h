#pragma once

#include <QString>

#include <functional>
#include <optional>

// A count or an hour figure of the HR reports: a whole number when it lies within 0.05 of one
// (2.96 is "3"), else one decimal (2.94 is "2.9").
QString hrNum(double x);
// Minutes as "45m", "1h", "2h 15m"; below one minute the em dash.
QString hrDuration(qint64 minutes);
// The same in the screen's language: the unit words from tr ("hrDurationHours" "{h}h",
// "hrDurationMinutes" "{m}m", "hrDurationHoursMinutes" "{h}h {m}m"), so a Dari screen shows no
// Latin letters.
QString hrDuration(qint64 minutes, const std::function<QString(const QString&)>& tr);
// A minute of the day as "08:30" (taken modulo a day, never negative); none is the em dash.
QString hrClockText(std::optional<int> minutes);
// A payslip's month as the reader reads it: "2026-12" in the payslip's own calendar; on a Dari
// or Pashto screen or print the Solar Hijri months by name with the year in Persian digits, a
// Solar Hijri payslip by its own month ("قوس ۱۴۰۵") and a Gregorian one by the months it spans
// ("قوس–جدی ۱۴۰۵"). A month that does not exist stays as stored.
QString hrPayslipMonthText(const QString& calendar, int year, int month);
