/*
 * Decides from plain sizes whether a report page scrolls and how its tiles are arranged.
 */
#include "ui/state/report_page_layout.h"

#include "ui/theme/breakpoints.h"

#include <algorithm>

bool reportPageScrolls(int width, std::optional<int> height)
{
    return !height || width < breakpoint::wide || *height < 640;
}

int reportStatColumns(int width, int tileCount)
{
    const int perLine = width < breakpoint::tablet ? 2 : (width < breakpoint::wide ? 3 : 4);
    // The inner max keeps the upper bound at one or more, as clamp needs, and so the loop step in
    // reportStatGrid above zero.
    return std::clamp(perLine, 1, std::max(1, tileCount));
}

QList<QList<int>> reportStatGrid(int width, int tileCount)
{
    QList<QList<int>> lines;
    const int columns = reportStatColumns(width, tileCount);
    for (int first = 0; first < tileCount; first += columns) {
        QList<int> line;
        for (int i = first; i < first + columns; ++i)
            line.append(i < tileCount ? i : -1);
        lines.append(line);
    }
    return lines;
}

double reportStatWidth(double width, int windowWidth)
{
    return windowWidth < breakpoint::phone ? std::clamp(width, 0.0, 132.0) : width;
}
