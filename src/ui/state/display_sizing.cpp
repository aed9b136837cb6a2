#include "ui/state/display_sizing.h"

#include <algorithm>
#include <cmath>
#include <optional>

double appLogoFullHeight(double requestedHeight, double windowWidth)
{
    std::optional<double> cap;
    if (windowWidth < 600)
        cap = 30;
    else if (windowWidth < 1024)
        cap = 40;
    double h = requestedHeight;
    if (cap && h > 34 && h > *cap)
        h = *cap;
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
    const qint64 inPeriod = ((elapsedMs % kShimmerPeriodMs) + kShimmerPeriodMs) % kShimmerPeriodMs;
    return double(inPeriod) / kShimmerPeriodMs;
}

ShimmerEnds shimmerGradientEnds(double value)
{
    return {2 * value - 1, 1 - 2 * value};
}

HeaderBarGeometry layoutHeaderBar(QSize title, const QList<QSize>& actions, int width, int spacing)
{
    HeaderBarGeometry g;
    int actionsWidth = 0;
    int actionsHeight = 0;
    for (const QSize& a : actions) {
        actionsWidth += a.width();
        actionsHeight = std::max(actionsHeight, a.height());
    }
    if (!actions.isEmpty())
        actionsWidth += kHeaderActionGap * int(actions.size() - 1);

    if (actions.isEmpty() || title.width() + spacing + actionsWidth <= width) {
        g.height = std::max(title.height(), actionsHeight);
        g.title = QRect(QPoint(0, (g.height - title.height()) / 2), title);
        int x = width - actionsWidth;
        for (const QSize& a : actions) {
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
    for (const QSize& a : actions) {
        if (x > 0 && x + a.width() > width) {
            y += lineHeight + kHeaderActionGap;
            x = 0;
            lineHeight = 0;
        }
        g.actions.append(QRect(QPoint(x, y), a));
        x += a.width() + kHeaderActionGap;
        lineHeight = std::max(lineHeight, a.height());
    }
    g.height = y + lineHeight;
    return g;
}
