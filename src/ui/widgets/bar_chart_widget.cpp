/*
 * Paints grouped bars from chart data and finds the bar under the pointer or finger. Layout and
 * hit testing work in left-to-right coordinates; a right-to-left layout mirrors rectangles when
 * painting and the pointer's x when testing. setData starts a slide that moves m_progress from 0
 * to 1, and each paint takes the values for that moment from shownData(). Hit testing uses the
 * final values in m_data instead. The static paintChart holds the drawing itself and needs no
 * widget.
 */
#include "ui/widgets/bar_chart_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLegendHeight = 20.0;
constexpr double kGap = 6.0;
constexpr double kCorner = 3.0;

// A bar with its far corners rounded: the top of a bar above zero, the bottom of one below.
QPainterPath barPath(const QRectF& rect, bool negative)
{
    QPainterPath path;
    // The radius is limited so that the two curves neither cross nor exceed the bar: a bar 4 wide
    // and 10 high gets min(3, 2, 10) = 2. A flat bar gets 0 and stays a plain rectangle.
    const double r = std::min({kCorner, rect.width() / 2.0, rect.height()});
    if (r <= 0.0) {
        path.addRect(rect);
        return path;
    }
    if (!negative) {
        path.moveTo(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + r);
        path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
        path.lineTo(rect.right() - r, rect.top());
        path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
        path.lineTo(rect.bottomRight());
    } else {
        path.moveTo(rect.topLeft());
        path.lineTo(rect.topRight());
        path.lineTo(rect.right(), rect.bottom() - r);
        path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
        path.lineTo(rect.left() + r, rect.bottom());
        path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
    }
    path.closeSubpath();
    return path;
}

QString axisText(const BarChartData& data, double value)
{
    return data.axisLabel ? data.axisLabel(value) : QString::number(value, 'f', 0);
}

// The chart is drawn left to right and mirrored as a whole in a right-to-left layout; texts
// are placed at mirrored positions, never drawn mirrored.
QRectF mirrored(const QRectF& rect, const QRectF& within)
{
    // Within 0 to 100, a rectangle from 10 to 30 moves to 0 + 100 - 30 = 70 and so covers 70 to
    // 90. Its width and vertical place stay.
    return QRectF(within.left() + within.right() - rect.right(), rect.top(), rect.width(), rect.height());
}

} // namespace

BarChartWidget::BarChartWidget(QWidget* parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    // Without tracking, move events arrive only while a button is held, so hovering would show no
    // tooltip. Touch events likewise need their attribute to be delivered.
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    // Palette colours stand in until the owner calls setLook.
    m_look.grid = palette().color(QPalette::Mid);
    m_look.muted = palette().color(QPalette::PlaceholderText);
    m_look.text = palette().color(QPalette::WindowText);
    m_look.tooltipFill = palette().color(QPalette::AlternateBase);
    m_look.tooltipBorder = palette().color(QPalette::Mid);
    m_look.labelFont = font();
    m_look.valueFont = font();
}

BarChartWidget::~BarChartWidget() = default;

void BarChartWidget::setLook(const BarChartLook& look)
{
    m_look = look;
    update();
}

void BarChartWidget::setData(BarChartData data, bool animate)
{
    // Take the shown values before m_data is replaced, since shownData() reads it. A slide
    // interrupted halfway then gives its present heights as the start of the next one, and the
    // bars do not jump.
    m_from = animate ? shownData().values : std::vector<std::vector<double>>{};
    m_data = std::move(data);
    // The hovered bar carries the index, value and rectangle of the old data.
    m_hovered.reset();
    // Starting a running animation has no effect, so it is stopped first to begin again from 0.
    // Without animate, the stop also keeps later ticks from overwriting the progress of 1.
    m_animation->stop();
    if (animate) {
        m_progress = 0.0;
        m_animation->start();
    } else {
        m_progress = 1.0;
    }
    update();
}

bool BarChartWidget::animating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

BarChartData BarChartWidget::shownData() const
{
    // Only the values are blended; axis, labels and series are already the new ones, so the bars
    // slide against the new scale.
    BarChartData shown = m_data;
    if (m_progress < 1.0)
        shown.values = barChartBlend(m_from, m_data.values, m_progress);
    return shown;
}

QRectF BarChartWidget::plotRectIn(const QRectF& rect, const BarChartData& data, const BarChartLook& look)
{
    const QFontMetricsF metrics(look.labelFont);
    double axisWidth = 0.0;
    for (double v : data.axis.gridValues())
        axisWidth = std::max(axisWidth, metrics.horizontalAdvance(axisText(data, v)));
    // Half a text height is kept above the plot because axis labels are centred on their grid
    // lines. With a 320x200 rectangle, a legend, text 14 high and a widest label of 30, the plot
    // runs from x = 36 to 318 and from y = 27 to 180. In a very low widget the bottom is held 1
    // below the top, so the height stays positive.
    const double top = rect.top() + (data.legend && !data.series.empty() ? kLegendHeight : 0.0) + metrics.height() / 2.0;
    const double bottom = rect.bottom() - metrics.height() - kGap;
    return QRectF(QPointF(rect.left() + axisWidth + kGap, top), QPointF(rect.right() - 2.0, std::max(top + 1.0, bottom)));
}

QRectF BarChartWidget::plotRect() const
{
    return plotRectIn(QRectF(rect()), m_data, m_look);
}

void BarChartWidget::paintChart(QPainter& painter, const QRectF& rect, const BarChartData& data, const BarChartLook& look,
                                const std::optional<BarChartBar>& hovered, Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    // Geometry stays left to right up to this point; rectangles pass through place just before
    // they are drawn.
    const auto place = [&](const QRectF& r) { return rtl ? mirrored(r, rect) : r; };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(look.labelFont);
    const QFontMetricsF metrics(look.labelFont);
    const QRectF plot = plotRectIn(rect, data, look);
    const BarChartGeometry geometry(data, plot);

    // The legend: a dot and a label per series, from the end side.
    if (data.legend && !data.series.empty()) {
        // Walks the series backwards from the right edge, so they read in their own order. With
        // the edge at 320 and a label 40 wide, the text covers 276 to 316, the dot 264 to 272, and
        // the next label ends at 252.
        double x = rect.right() - 4.0;
        for (auto it = data.series.rbegin(); it != data.series.rend(); ++it) {
            const double textWidth = metrics.horizontalAdvance(it->label);
            const QRectF text(x - textWidth, rect.top(), textWidth, kLegendHeight);
            const QRectF dot(text.left() - 12.0, rect.top() + kLegendHeight / 2.0 - 4.0, 8.0, 8.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(it->colour);
            painter.drawEllipse(place(dot));
            painter.setPen(look.muted);
            painter.drawText(place(text), Qt::AlignVCenter | Qt::AlignLeft, it->label);
            x = dot.left() - 12.0;
        }
    }

    // Grid lines every quarter, the zero line a little stronger when the axis goes below it.
    for (double v : data.axis.gridValues()) {
        // The half pixel centres a 1 px line on a pixel row: 99.7 becomes 100.5 and fills row 100.
        // On a whole coordinate, antialiasing would spread it over two rows.
        const double y = std::round(geometry.yOf(v)) + 0.5;
        painter.setPen(QPen(look.grid, 1.0));
        painter.drawLine(place(QRectF(plot.left(), y, plot.width(), 0.0)).topLeft(),
                         place(QRectF(plot.left(), y, plot.width(), 0.0)).topRight());
        const QRectF label(rect.left(), y - metrics.height() / 2.0, plot.left() - rect.left() - kGap, metrics.height());
        painter.setPen(look.muted);
        // The label hugs the plot, which lies to the left of the label's box once mirrored, so the
        // alignment switches sides.
        painter.drawText(place(label), Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight), axisText(data, v));
    }
    // Drawn after the grid to cover its line at zero, and before the bars.
    if (data.axis.min < 0.0) {
        const double y = std::round(geometry.yOf(0.0)) + 0.5;
        painter.setPen(QPen(look.muted, 1.0));
        const QRectF zero = place(QRectF(plot.left(), y, plot.width(), 0.0));
        painter.drawLine(zero.topLeft(), zero.topRight());
    }

    for (const BarChartBar& bar : geometry.bars()) {
        if (bar.rect.height() <= 0.0)
            continue;
        QColor colour = data.series[bar.series].colour;
        // Matched by indexes, not by rectangle: the hovered bar was found in the final geometry,
        // while these bars may still be sliding.
        if (hovered && hovered->group == bar.group && hovered->series == bar.series)
            colour = colour.lighter(115);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(barPath(place(bar.rect), bar.value < 0.0));
    }

    painter.setPen(look.muted);
    for (std::size_t g = 0; g < data.groupLabels.size(); ++g) {
        const double centre = geometry.groupCentre(g);
        // Each label gets an equal share of the plot around its group's centre, for example 75 of
        // 300 with four groups.
        const double slot = plot.width() / static_cast<double>(std::max<std::size_t>(1, data.groupLabels.size()));
        const QRectF label(centre - slot / 2.0, plot.bottom() + kGap / 2.0, slot, metrics.height());
        painter.drawText(place(label), Qt::AlignHCenter | Qt::AlignTop, data.groupLabels[g]);
    }

    if (hovered && hovered->series < data.series.size()) {
        const BarChartSeries& series = data.series[hovered->series];
        const QString value = data.valueLabel ? data.valueLabel(hovered->value) : QString::number(hovered->value, 'f', 2);
        const QFontMetricsF valueMetrics(look.valueFont);
        const double width = std::max(metrics.horizontalAdvance(series.label), valueMetrics.horizontalAdvance(value)) + 16.0;
        const double height = metrics.height() + valueMetrics.height() + 10.0;
        // The tooltip is placed from the bar's mirrored rectangle, so its own box must not be
        // mirrored again.
        const QRectF barRect = place(hovered->rect);
        double left = barRect.center().x() - width / 2.0;
        // Keeps the box inside the chart: a box 80 wide around x = 310 in a 320 wide chart starts
        // at 240, not 270. The inner max keeps the upper limit from falling below the lower one,
        // which std::clamp requires, when the box is wider than the chart.
        left = std::clamp(left, rect.left(), std::max(rect.left(), rect.right() - width));
        double top = std::min(barRect.top(), geometry.yOf(0.0)) - height - 6.0;
        top = std::max(rect.top(), top);
        const QRectF box(left, top, width, height);
        painter.setPen(QPen(look.tooltipBorder, 1.0));
        painter.setBrush(look.tooltipFill);
        painter.drawRoundedRect(box, 6.0, 6.0);
        painter.setPen(series.colour);
        painter.drawText(QRectF(box.left(), box.top() + 5.0, box.width(), metrics.height()), Qt::AlignHCenter, series.label);
        painter.setFont(look.valueFont);
        painter.setPen(look.text);
        // Amounts read left to right in every language.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(QRectF(box.left(), box.top() + 5.0 + metrics.height(), box.width(), valueMetrics.height()),
                         Qt::AlignHCenter, value);
    }
    painter.restore();
}

void BarChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintChart(painter, QRectF(rect()), shownData(), m_look, m_hovered, layoutDirection());
}

void BarChartWidget::touchAt(const std::optional<QPointF>& point)
{
    std::optional<BarChartBar> hit;
    if (point) {
        QPointF logical = *point;
        // Undoes the mirroring of the drawing: in a widget 320 wide, a pointer at x = 50 tests x =
        // 270.
        if (layoutDirection() == Qt::RightToLeft)
            logical.setX(width() - logical.x());
        hit = BarChartGeometry(m_data, plotRect()).barAt(logical);
    }
    // The first comparison makes sure that both or neither hold a bar before they are
    // dereferenced. Moving within one bar causes no repaint.
    const bool same = hit.has_value() == m_hovered.has_value()
        && (!hit || (hit->group == m_hovered->group && hit->series == m_hovered->series));
    m_hovered = hit;
    if (!same)
        update();
}

void BarChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    touchAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void BarChartWidget::mousePressEvent(QMouseEvent* event)
{
    // A press shows the tooltip even when no move came before it.
    touchAt(event->position());
    QWidget::mousePressEvent(event);
}

void BarChartWidget::leaveEvent(QEvent* event)
{
    touchAt(std::nullopt);
    QWidget::leaveEvent(event);
}

bool BarChartWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: {
        const auto* touch = static_cast<QTouchEvent*>(event);
        if (!touch->points().isEmpty())
            touchAt(touch->points().first().position());
        // Accepting the begin event is what brings the updates that follow it. The end of a touch
        // does not clear the tooltip, so it stays readable after the finger lifts.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

QSize BarChartWidget::sizeHint() const
{
    return {320, 200};
}

QSize BarChartWidget::minimumSizeHint() const
{
    return {160, 140};
}
