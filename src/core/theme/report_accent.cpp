/*
 * Gives a lighter green on dark palettes and a darker one on light.
 */
#include "core/theme/report_accent.h"

#include "core/theme/theme_colors.h"

QColor repAccentText(const QWidget* context)
{
    return ThemeColors::of(context) == ThemeColors::dark() ? QColor::fromRgba(0xFF10B981) : QColor::fromRgba(0xFF047857);
}
