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
// The cloud marks of the sync controls: a cloud with a tick (nothing left to send), a cloud
// with an upward arrow (waiting to be sent), two circling arrows (changes to send) and the
// circling arrows around an exclamation mark (a sync that failed).
QIcon cloudDoneIcon(const QColor& colour, int size = 16);
QIcon cloudUploadIcon(const QColor& colour, int size = 16);
QIcon syncArrowsIcon(const QColor& colour, int size = 16);
QIcon syncProblemIcon(const QColor& colour, int size = 16);
