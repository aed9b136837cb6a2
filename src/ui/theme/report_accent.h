#pragma once

#include <QColor>

class QWidget;

// The colour of accented report text (active filters, the sort column, a converted display
// currency): the report green on dark, a darker green that reads on light.
QColor repAccentText(const QWidget* context);
