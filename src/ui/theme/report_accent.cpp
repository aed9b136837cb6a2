/*
 * Picks the accent green by the brightness ThemeColors::of finds for the context widget.
 */
#include "ui/theme/report_accent.h"

#include "ui/theme/theme_colors.h"

QColor repAccentText(const QWidget* context)
{
    return ThemeColors::of(context) == ThemeColors::dark() ? QColor::fromRgba(0xFF10B981) : QColor::fromRgba(0xFF047857);
}
