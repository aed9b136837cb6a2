#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The value range of a bar chart's axis. A chart whose values are all 0 (or that has none)
// keeps 0 to 1; otherwise the axis reaches a quarter past the largest value and, when a value
// is negative, a quarter past the smallest below the zero line.
struct BarChartAxis {
    double min = 0.0;
    double max = 1.0;

    // The values at the grid lines: zero and every quarter of the largest value, up to max and
    // down to min.
    std::vector<double> gridValues() const;
    bool operator==(const BarChartAxis&) const = default;
};
BarChartAxis barChartAxis(const std::vector<double>& values);

struct BarChartSeries {
    QString label;
    QColor colour;
};

// What a bar chart shows: groups of bars side by side, one bar per series in each group, over a
// fixed axis. values[group][series]; a missing value counts 0.
struct BarChartData {
    std::vector<BarChartSeries> series;
    std::vector<QString> groupLabels;
    std::vector<std::vector<double>> values;
    BarChartAxis axis;
    std::function<QString(double)> axisLabel;  // the left labels at the grid lines
    std::function<QString(double)> valueLabel; // a bar's value in its tooltip
    int barWidth = 10;                         // pixels
    bool legend = true;

    double value(std::size_t group, std::size_t series) const;
};

// Where each bar stands in a plot rectangle, and which bar a point touches. Plain geometry, so
// the drawing and the tooltip are tested without a window.
struct BarChartBar {
    std::size_t group = 0;
    std::size_t series = 0;
    double value = 0.0;
    QRectF rect;
};

class BarChartGeometry {
public:
    // The plot rectangle holds the bars; labels and legend stand outside it.
    BarChartGeometry(const BarChartData& data, const QRectF& plot);

    double yOf(double value) const;
    // The centre of a group: the groups spread with equal space around them.
    double groupCentre(std::size_t group) const;
    const std::vector<BarChartBar>& bars() const { return m_bars; }
    // The bar under the point; a bar lower than a few pixels is touched across its group's slot.
    std::optional<BarChartBar> barAt(const QPointF& point) const;

private:
    QRectF m_plot;
    BarChartAxis m_axis;
    std::size_t m_groups = 0;
    std::vector<BarChartBar> m_bars;
};

// The values drawn part of the way from the old to the new ones (progress 0 to 1), so a change
// of figures slides rather than jumps. Groups or series that come and go start from 0.
std::vector<std::vector<double>> barChartBlend(const std::vector<std::vector<double>>& from,
                                               const std::vector<std::vector<double>>& to, double progress);
