#pragma once

#include <QColor>
#include <QIcon>

// Small icons drawn in one colour, for the glyphs the platform's style has none of.
QIcon calculatorIcon(const QColor& colour, int size = 16);
// A calendar page crossed out: no year to report in.
QIcon calendarBusyIcon(const QColor& colour, int size = 16);
QIcon calendarIcon(const QColor& colour, int size = 16);
QIcon binIcon(const QColor& colour, int size = 16);
QIcon lockIcon(const QColor& colour, int size = 16);
