#include "ui/theme/theme_colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

ThemeColors ThemeColors::dark()
{
    return {QColor::fromRgba(0xFF0B1120), QColor::fromRgba(0xFF111827), QColor::fromRgba(0xFF161E2E),
            QColor::fromRgba(0xFFF1F5F9), QColor::fromRgba(0xFF94A3B8), QColor::fromRgba(0xFF1F2A3C),
            QColor::fromRgba(0xFFFB7185)};
}

ThemeColors ThemeColors::light()
{
    return {QColor::fromRgba(0xFFF5F5F5), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFE8E8E8),
            QColor::fromRgba(0xFF1A1A1A), QColor::fromRgba(0xFF666666), QColor::fromRgba(0xFFBFBFBF),
            QColor::fromRgba(0xFFCC0000)};
}

ThemeColors ThemeColors::of(const QWidget* widget)
{
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString themedSheet(QString sheet)
{
    return sheet.replace(QLatin1String("@accent"), QColor::fromRgba(accentColor).name(QColor::HexRgb).toUpper());
}
