/*
 * Holds the dark and light colour sets and picks one by the lightness of the window colour.
 */
#include "core/theme/theme_colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

ThemeColors ThemeColors::dark()
{
    // Filled by position, so the values must follow the order of the struct's fields.
    return {QColor::fromRgba(0xFF0B1120), QColor::fromRgba(0xFF111827), QColor::fromRgba(0xFF161E2E),
            QColor::fromRgba(0xFFF1F5F9), QColor::fromRgba(0xFF94A3B8), QColor::fromRgba(0xFF1F2A3C),
            QColor::fromRgba(0xFFFB7185)};
}

ThemeColors ThemeColors::light()
{
    return {QColor::fromRgba(0xFFF5F5F5), QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFFE8E8E8),
            QColor::fromRgba(0xFF1A1A1A), QColor::fromRgba(0xFF888888), QColor::fromRgba(0xFFBFBFBF),
            QColor::fromRgba(0xFFCC0000)};
}

ThemeColors ThemeColors::of(const QWidget* widget)
{
    // A null widget falls back to the application's palette. Lightness runs from 0 to 255: 127
    // gives the dark set, 128 the light one.
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Window).lightness() < 128 ? dark() : light();
}
