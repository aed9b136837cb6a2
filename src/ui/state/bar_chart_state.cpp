/*
 * Turns chart figures into an axis, grid lines, bar rectangles and hit tests, and blends two sets
 * of figures for a transition. The axis is worked out first and travels inside the chart data; the
 * geometry copies it, lays out its bars once on construction and answers barAt from them.
 * Non-finite figures are skipped for the axis and drawn as 0.
 */
#include "ui/state/bar_chart_state.h"

#include <algorithm>
#include <cmath>

std::vector<double> BarChartAxis::gridValues() const
{
    // Quarters of the side above zero (of the side below when nothing is above), so that zero is
    // always a line and the steps read as round shares of the largest value.
    std::vector<double> values;
    // Values 80 and -20 give an axis from -25 to 100, so the step is 25 and k runs from -1 to 4.
    const double step = (max > 0.0 ? max : -min) / 4.0;
    if (!(step > 0.0))
        return {min, max};
    // The tiny tolerance keeps an end line whose quotient lands just beside a whole number through
    // rounding.
    const int lowest = int(std::ceil(min / step - 1e-9));
    const int highest = int(std::floor(max / step + 1e-9));
    for (int k = lowest; k <= highest; ++k)
        values.push_back(step * k);
    return values;
}

BarChartAxis barChartAxis(const std::vector<double>& values)
{
    // Starting both at 0 keeps the zero line inside the axis even when all values share one sign.
    double high = 0.0;
    double low = 0.0;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        high = std::max(high, v);
        low = std::min(low, v);
    }
    if (high == 0.0 && low == 0.0)
        return {0.0, 1.0};
    return {low * 1.25, high * 1.25};
}

double BarChartData::value(std::size_t group, std::size_t s) const
{
    if (group >= values.size() || s >= values[group].size())
        return 0.0;
    const double v = values[group][s];
    return std::isfinite(v) ? v : 0.0;
}

BarChartGeometry::BarChartGeometry(const BarChartData& data, const QRectF& plot)
    : m_plot(plot)
    , m_axis(data.axis)
    , m_groups(data.groupLabels.size())
{
    const std::size_t seriesCount = data.series.size();
    const double barWidth = std::max(1, data.barWidth);
    // yOf and groupCentre read the plot, axis and group count, which the initialiser list has
    // already set.
    const double zero = yOf(0.0);
    for (std::size_t g = 0; g < m_groups; ++g) {
        const double left = groupCentre(g) - barWidth * static_cast<double>(seriesCount) / 2.0;
        for (std::size_t s = 0; s < seriesCount; ++s) {
            const double v = data.value(g, s);
            const double y = yOf(v);
            BarChartBar bar;
            bar.group = g;
            bar.series = s;
            bar.value = v;
            // Ordering the two heights keeps the rectangle upright for negative values, whose bars
            // hang below the zero line.
            bar.rect = QRectF(QPointF(left + barWidth * static_cast<double>(s), std::min(y, zero)),
                              QPointF(left + barWidth * static_cast<double>(s + 1), std::max(y, zero)));
            m_bars.push_back(bar);
        }
    }
}

double BarChartGeometry::yOf(double value) const
{
    const double span = m_axis.max - m_axis.min;
    if (span <= 0.0)
        return m_plot.bottom();
    const double clamped = std::clamp(value, m_axis.min, m_axis.max);
    // Screen y grows downwards: on an axis of 0 to 100 in a plot 200 high, 25 stands 50 above the
    // bottom.
    return m_plot.bottom() - (clamped - m_axis.min) / span * m_plot.height();
}

double BarChartGeometry::groupCentre(std::size_t group) const
{
    if (m_groups == 0)
        return m_plot.center().x();
    // Three groups in a width of 300 get slots of 100, with centres at 50, 150 and 250 from the
    // left.
    const double slot = m_plot.width() / static_cast<double>(m_groups);
    return m_plot.left() + slot * (static_cast<double>(group) + 0.5);
}

std::optional<BarChartBar> BarChartGeometry::barAt(const QPointF& point) const
{
    if (!m_plot.adjusted(0, -4, 0, 4).contains(point))
        return std::nullopt;
    for (const BarChartBar& bar : m_bars) {
        // A short bar is hard to hit: its column over the whole plot counts.
        const QRectF column(bar.rect.left(), m_plot.top(), bar.rect.width(), m_plot.height());
        if (column.contains(point) || bar.rect.adjusted(0, -4, 0, 4).contains(point))
            return bar;
    }
    return std::nullopt;
}

std::vector<std::vector<double>> barChartBlend(const std::vector<std::vector<double>>& from,
                                               const std::vector<std::vector<double>>& to, double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    std::vector<std::vector<double>> blended(to.size());
    for (std::size_t g = 0; g < to.size(); ++g) {
        blended[g].resize(to[g].size());
        for (std::size_t s = 0; s < to[g].size(); ++s) {
            // The result takes the shape of the new values; 10 going to 30 at progress 0.25 gives
            // 15.
            const double start = g < from.size() && s < from[g].size() ? from[g][s] : 0.0;
            blended[g][s] = start + (to[g][s] - start) * t;
        }
    }
    return blended;
}
