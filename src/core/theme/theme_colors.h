#pragma once

#include <QColor>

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

// The program's one accent, used in both brightnesses by screens that draw it themselves.
inline constexpr QRgb accentColor = 0xFF10B981;
