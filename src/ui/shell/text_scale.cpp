/*
 * Turns a window width into a text factor along three width bands.
 */
#include "ui/shell/text_scale.h"

#include "ui/theme/breakpoints.h"

#include <algorithm>

double textScaleForWidth(double width)
{
    double factor = 0;
    if (width >= breakpoint::wide)
        factor = 1.08;
    else if (width >= breakpoint::tablet)
        factor = 1.02 + (width - 600) / 300 * 0.06;
    else
        factor = 0.95 + (width - 360) / 240 * 0.07;
    // Widths under 360 fall below 0.95 and are raised here.
    return std::clamp(factor, 0.95, 1.1);
}
