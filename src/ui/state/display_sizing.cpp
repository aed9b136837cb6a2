/*
 * Turns requested sizes, window widths and elapsed time into the sizes, positions and gradient
 * values a widget paints with. Nothing is kept between calls, so equal arguments give equal
 * results. Both layout functions first try to fit everything on one line and return early if that
 * works; otherwise they walk the items, wrapping at the width and finishing each line once its
 * last item is placed.
 */
#include "ui/state/display_sizing.h"

#include "ui/theme/breakpoints.h"

#include <algorithm>
#include <cmath>
#include <optional>

double appLogoFullHeight(double requestedHeight, double windowWidth)
{
    std::optional<double> cap;
    if (windowWidth < breakpoint::tablet)
        cap = 30;
    else if (windowWidth < breakpoint::desktop)
        cap = 40;
    double h = requestedHeight;
    // The test on 34 lets small logos pass the cap: at a width of 500 a request of 36 becomes 30,
    // while 34 stays 34.
    if (cap && h > 34 && h > *cap)
        h = *cap;
    // This limit comes last and binds small logos too: a window 200 wide allows a logo 110 wide,
    // about 27.3 high.
    if (kLogoAspect * h > 0.55 * windowWidth)
        h = 0.55 * windowWidth / kLogoAspect;
    return h;
}

int logoDecodePixels(double logicalSize)
{
    return int(std::lround(3 * logicalSize));
}

double shimmerValueAt(qint64 elapsedMs)
{
    // % keeps the sign of a negative time, so the period is added and taken off again: -300 gives
    // 900, a value of 0.75.
    const qint64 inPeriod = ((elapsedMs % kShimmerPeriodMs) + kShimmerPeriodMs) % kShimmerPeriodMs;
    return double(inPeriod) / kShimmerPeriodMs;
}

ShimmerEnds shimmerGradientEnds(double value)
{
    return {2 * value - 1, 1 - 2 * value};
}

HeaderBarGeometry layoutHeaderBar(QSize title, const QList<QSize>& actions, int width, int spacing, int growing, int growMax)
{
    HeaderBarGeometry g;
    const bool grows = growing >= 0 && growing < actions.size();
    int actionsWidth = 0;
    int actionsHeight = 0;
    for (const QSize& a : actions) {
        actionsWidth += a.width();
        actionsHeight = std::max(actionsHeight, a.height());
    }
    if (!actions.isEmpty())
        actionsWidth += kHeaderActionGap * int(actions.size() - 1);

    // Without actions there is nothing to wrap, so even a title wider than the bar takes this
    // branch.
    if (actions.isEmpty() || title.width() + spacing + actionsWidth <= width) {
        QList<QSize> sizes = actions;
        if (grows) {
            const int room = width - (title.width() + spacing + actionsWidth);
            // The outer max keeps an action already wider than growMax at its own size instead of
            // shrinking it.
            const int extra = std::max(0, std::min(room, growMax - sizes[growing].width()));
            sizes[growing].rwidth() += extra;
            // The row is placed back from the right edge, so its total must grow by the same
            // amount or the last action would pass the edge.
            actionsWidth += extra;
        }
        g.height = std::max(title.height(), actionsHeight);
        g.title = QRect(QPoint(0, (g.height - title.height()) / 2), title);
        int x = width - actionsWidth;
        for (const QSize& a : sizes) {
            g.actions.append(QRect(QPoint(x, (g.height - a.height()) / 2), a));
            x += a.width() + kHeaderActionGap;
        }
        return g;
    }

    g.actionsBelow = true;
    g.title = QRect(QPoint(0, 0), title);
    int y = title.height() + spacing;
    int x = 0;
    int lineHeight = 0;
    int lineStart = 0;
    // The growing action widens over the room left at the end of its line; those after it move along.
    const auto endLine = [&](int end) {
        if (!grows || growing < lineStart || growing >= end)
            return;
        // QRect::right() is x + width - 1, hence the + 1.
        const int used = g.actions[end - 1].right() + 1;
        const int extra = std::max(0, std::min(width - used, growMax - g.actions[growing].width()));
        g.actions[growing].setWidth(g.actions[growing].width() + extra);
        for (int i = growing + 1; i < end; ++i)
            g.actions[i].translate(extra, 0);
    };
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QSize& a = actions[i];
        // Testing x > 0 keeps an action wider than the bar from leaving an empty line before it.
        if (x > 0 && x + a.width() > width) {
            endLine(int(i));
            lineStart = int(i);
            y += lineHeight + kHeaderActionGap;
            x = 0;
            lineHeight = 0;
        }
        g.actions.append(QRect(QPoint(x, y), a));
        x += a.width() + kHeaderActionGap;
        lineHeight = std::max(lineHeight, a.height());
    }
    // The loop ends a line only when another follows, so the last one is ended here.
    endLine(int(actions.size()));
    g.height = y + lineHeight;
    return g;
}

WrapRowGeometry layoutWrapRow(const QList<QSize>& items, int width, int spacing, int trailingFrom)
{
    WrapRowGeometry g;
    if (items.isEmpty())
        return g;
    width = std::max(width, 1);
    int total = 0;
    int tallest = 0;
    for (const QSize& item : items) {
        total += item.width();
        tallest = std::max(tallest, item.height());
    }
    total += spacing * int(items.size() - 1);
    if (total <= width) {
        // One line: the trailing items are pushed to the end.
        g.lines = 1;
        g.height = tallest;
        int x = 0;
        // With a total of 200 in a width of 300, the items from trailingFrom on move 100 to the
        // right.
        const int push = trailingFrom >= 0 && trailingFrom < items.size() ? width - total : 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i == trailingFrom)
                x += push;
            const QSize& item = items[i];
            g.items.append(QRect(QPoint(x, (tallest - item.height()) / 2), item));
            x += item.width() + spacing;
        }
        return g;
    }
    // Lines of items; each line's items are centred on the line's height.
    int y = 0;
    int x = 0;
    int lineHeight = 0;
    qsizetype lineStart = 0;
    const auto closeLine = [&](qsizetype end) {
        // A line's height is known only after its last item, so items are first placed at the
        // line's top and centred here.
        for (qsizetype i = lineStart; i < end; ++i)
            g.items[i].moveTop(y + (lineHeight - g.items[i].height()) / 2);
        ++g.lines;
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        QSize item = items[i].boundedTo(QSize(width, items[i].height()));
        if (x > 0 && x + item.width() > width) {
            // The line must be closed before y, lineHeight and lineStart change, because closeLine
            // reads all three.
            closeLine(i);
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
            lineStart = i;
        }
        g.items.append(QRect(QPoint(x, y), item));
        x += item.width() + spacing;
        lineHeight = std::max(lineHeight, item.height());
    }
    closeLine(items.size());
    g.height = y + lineHeight;
    return g;
}
