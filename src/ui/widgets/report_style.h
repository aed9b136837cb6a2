#pragma once

#include "ui/theme/palette.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>

class QPainter;
class QWidget;

// The report green, the placeholder and fiscal-year amber, and a colour at a share of its
// opacity, as the report controls draw them.
inline constexpr QRgb reportGreen = tone::accent;
inline constexpr QRgb reportAmber = tone::warning;
QColor reportTint(QColor colour, double opacity);

// The widget's font at a size given in logical pixels (12.5 is allowed) and a weight.
QFont reportFont(const QWidget* widget, double pixels, int weight = 400);

// The line glyphs of the report controls, drawn in one colour into a box.
enum class ReportGlyph {
    Filter,
    ArrowDown,
    ArrowUp,
    Search,
    DateRange,
    Close,
    Calendar,
    Print,
    Hourglass,
    Check,
    Export,
    Back,
    ChevronLeft,
    ChevronRight,
    FirstPage,
    LastPage,
    Inbox,
    SearchOff,
    ChevronEnd,
    Chart
};
void drawReportGlyph(QPainter& painter, ReportGlyph glyph, const QRectF& box, const QColor& colour);
QIcon reportGlyphIcon(ReportGlyph glyph, const QColor& colour, int size);
