#pragma once

#include "ui/state/bar_chart_state.h"

#include <QFont>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// The colours and faces a bar chart draws with; the owner takes them from the theme.
struct BarChartLook {
    QColor grid;
    QColor muted;
    QColor text;
    QColor tooltipFill;
    QColor tooltipBorder;
    QFont labelFont;
    QFont valueFont; // the tooltip's amount
};

// Draws a bar chart over a fixed axis: grid lines every quarter, the axis labels at the start
// side, group labels under the bars, bars of a fixed pixel width with rounded far corners, an
// optional legend, and a tooltip for the bar under the pointer or finger. A change of values
// slides in over 150 ms.
class BarChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit BarChartWidget(QWidget* parent = nullptr);
    ~BarChartWidget() override;

    void setLook(const BarChartLook& look);
    // Without animate the values stand at once (the first data, tests).
    void setData(BarChartData data, bool animate = true);
    const BarChartData& data() const { return m_data; }
    // Shows the tooltip of the bar at the point, as a hover would; none clears it.
    void touchAt(const std::optional<QPointF>& point);
    std::optional<BarChartBar> hoveredBar() const { return m_hovered; }
    // The plot rectangle in the widget's coordinates at its current size.
    QRectF plotRect() const;
    bool animating() const;

    // Draws the chart into rect with the given values (the widget passes its blended ones).
    static void paintChart(QPainter& painter, const QRectF& rect, const BarChartData& data, const BarChartLook& look,
                           const std::optional<BarChartBar>& hovered, Qt::LayoutDirection direction);
    static QRectF plotRectIn(const QRectF& rect, const BarChartData& data, const BarChartLook& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    BarChartData shownData() const;

    BarChartData m_data;
    BarChartLook m_look;
    std::vector<std::vector<double>> m_from;
    double m_progress = 1.0;
    QVariantAnimation* m_animation = nullptr;
    std::optional<BarChartBar> m_hovered;
};
