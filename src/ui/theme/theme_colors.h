#pragma once

#include "ui/theme/palette.h"

#include <QColor>
#include <QString>

class QWidget;

// The colours screens draw with themselves, per brightness: seven that differ between dark and
// light, then the status tokens (src/ui/theme/palette.h), the same in both.
struct ThemeColors {
    QColor background;
    QColor surface;
    QColor surfaceAlt;
    QColor text;
    QColor muted;
    QColor border;
    QColor danger;
    QColor accent{QColor::fromRgba(tone::accent)};
    QColor onAccent{QColor::fromRgba(tone::onAccent)};
    QColor accentTint{QColor::fromRgba(tone::accentTint)};
    QColor success{QColor::fromRgba(tone::success)};
    QColor successTint{QColor::fromRgba(tone::successTint)};
    QColor warning{QColor::fromRgba(tone::warning)};
    QColor warningTint{QColor::fromRgba(tone::warningTint)};
    QColor info{QColor::fromRgba(tone::info)};
    QColor infoTint{QColor::fromRgba(tone::infoTint)};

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
inline constexpr QRgb accentColor = tone::accent;
inline constexpr QRgb onAccentColor = tone::onAccent;

// A style sheet (or rich text) with every token replaced by its value, so that a sheet names a
// colour or a size instead of spelling it: "@danger", "@warning", "@accent" ... (tone::), "@red600"
// ... (hue::) give "#RRGGBB"; "@fontCaption" ... (fontPx::) give "11px". A word after "@" that
// names no token is left as it is.
QString themedSheet(QString sheet);
// The value a token of themedSheet stands for; empty for an unknown name.
QString themeToken(QStringView name);
