#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The seven colours screens draw with themselves, per brightness.
struct ThemeColors {
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor text;
    QColor muted;
    QColor border;
    QColor danger;

    static ThemeColors dark();
    static ThemeColors light();
    // The set matching the brightness of the palette the widget is drawn with.
    static ThemeColors of(const QWidget* widget);

    bool operator==(const ThemeColors&) const = default;
};

// How far apart two colours are to the eye, by relative luminance: 1 for equal colours, 21 for
// black on white. Text wants 4.5 on its background, large or secondary marks 3.
double contrastRatio(const QColor& a, const QColor& b);

// The program's one accent, used in both brightnesses by screens that draw it themselves,
// and the text colour that reads on it (white on this green stays below 4.5:1).
inline constexpr QRgb accentColor = 0xFF10B981;
inline constexpr QRgb onAccentColor = 0xFF0B1120;

// A style sheet with every "@accent" replaced by the accent colour, so that a sheet names the
// accent instead of spelling its value.
QString themedSheet(QString sheet);
