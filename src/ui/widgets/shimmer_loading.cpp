/*
 * Paints a rounded placeholder block with a light band that moves across it. An endless animation
 * runs from 0 to 1 and asks for a repaint at each step, and paintEvent turns the current value
 * into gradient positions. The animation runs only between showEvent and hideEvent, so a hidden
 * block causes no repaints.
 */
#include "ui/widgets/shimmer_loading.h"

#include "ui/state/display_sizing.h"
#include "ui/theme/palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

// A given dimension is rounded to whole pixels and fixed, so 119.6 becomes 120; a missing one
// expands with the layout.
ShimmerLoading::ShimmerLoading(std::optional<double> width, std::optional<double> height, double cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_radius(cornerRadius)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("shimmerLoading"));
    QSizePolicy policy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    setSizePolicy(policy);
    if (width)
        setFixedWidth(int(std::lround(*width)));
    if (height)
        setFixedHeight(int(std::lround(*height)));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kShimmerPeriodMs);
    // A loop count of -1 repeats until stop() is called.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

double ShimmerLoading::value() const
{
    return m_animation->currentValue().toDouble();
}

void ShimmerLoading::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ShimmerEnds ends = shimmerGradientEnds(value());
    // Maps -1..1 to the block's width: at 200 wide, -1 gives 0, 0 gives 100 and 1 gives 200.
    // Values beyond that range fall outside the block, which lets the band enter and leave.
    const auto toX = [this](double p) { return (p + 1) / 2 * width(); };
    QLinearGradient gradient(QPointF(toX(ends.begin), 0), QPointF(toX(ends.end), 0));
    gradient.setColorAt(0, QColor::fromRgba(hue::silver));
    gradient.setColorAt(0.5, QColor::fromRgba(hue::smoke));
    gradient.setColorAt(1, QColor::fromRgba(hue::silver));
    QPainterPath block;
    block.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(block, gradient);
}

void ShimmerLoading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

void ShimmerLoading::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}
