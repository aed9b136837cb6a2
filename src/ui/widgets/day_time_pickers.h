#pragma once

#include <QDate>
#include <QTime>

#include <optional>

class QWidget;

// A modal calendar between the given days; none when cancelled. A double click picks.
std::optional<QDate> pickDayInRange(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last);
// A modal hour and minute; none when cancelled.
std::optional<QTime> pickTimeOfDay(QWidget* parent, const QTime& initial);
