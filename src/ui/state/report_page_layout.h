#pragma once

#include <QList>

#include <optional>

// The layout rules of a report tab, apart from its widgets.

// Whether the whole page scrolls (compact) instead of the table inside it (wide): a height
// that is unbounded (none) or below 640, or a width below 900. Exactly 900 x 640 is wide.
bool reportPageScrolls(int width, std::optional<int> height);

// Tiles per line of a tile row offered width: 2 below 600, 3 below 900, else 4; never more
// than there are tiles, never fewer than one.
int reportStatColumns(int width, int tileCount);

// The tiles in lines of reportStatColumns, in order; a short last line is filled up with -1
// (an empty share), so its tiles are as wide as those above. No tiles, no lines.
QList<QList<int>> reportStatGrid(int width, int tileCount);

// A tile's fixed width on a window that wide: below 480 it is held to 0..132.
double reportStatWidth(double width, int windowWidth);
