#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The wide logo's width per unit of height.
inline constexpr double kLogoAspect = 4.03;

// The height the wide logo is shown at on a window of the given width: capped at 30 below
// 600 px and at 40 below 1024 px (heights up to 34 never are), and never wider than 55 % of
// the window.
double appLogoFullHeight(double requestedHeight, double windowWidth);

// Images are decoded at three times the logical size, so they stay sharp on dense screens.
int logoDecodePixels(double logicalSize);

// The shimmer's animation value at a time: 0 to 1 over 1200 ms, then again from 0.
inline constexpr int kShimmerPeriodMs = 1200;
double shimmerValueAt(qint64 elapsedMs);

// The ends of the shimmer's gradient on the block's horizontal axis, from -1 (left edge) to
// 1 (right edge): the light middle stays at the centre while the ends swap over a period.
struct ShimmerEnds {
    double begin;
    double end;
};
ShimmerEnds shimmerGradientEnds(double value);

// Where the header bar puts its title and its actions within a width: on one line at
// opposite ends when they fit with spacing between, otherwise the actions on the lines
// below, wrapping among themselves 4 px apart. Left to right; the widget mirrors it.
// A growing action (a list's search) takes the room its line leaves, up to growMax wide.
struct HeaderBarGeometry {
    QRect title;
    QList<QRect> actions;
    int height = 0;
    bool actionsBelow = false;
};
inline constexpr int kHeaderActionGap = 4;
HeaderBarGeometry layoutHeaderBar(QSize title, const QList<QSize>& actions, int width, int spacing, int growing = -1,
                                  int growMax = 0);

// Where a wrapping row puts its items within a width, left to right (the layout mirrors it):
// lines of items spacing apart, a new line whenever the next item would pass the edge; an
// item wider than the width gets a line of its own, cut to the width. Items from trailingFrom
// on stand at the end of the first line when everything fits on one line. The narrowest width
// the row needs is its widest item, so a row never holds its window wider than one item.
struct WrapRowGeometry {
    QList<QRect> items;
    int height = 0;
    int lines = 0;
};
WrapRowGeometry layoutWrapRow(const QList<QSize>& items, int width, int spacing, int trailingFrom = -1);
