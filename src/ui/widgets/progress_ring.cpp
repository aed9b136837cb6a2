/*
 * Turns an arc by a timer and lays such a ring over a busy button. Showing or hiding the widget
 * starts or stops the timer, so setButtonBusy just switches visibility. The ring is found again by
 * its object name, so repeated calls reuse it.
 */
#include "ui/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

ProgressRing::ProgressRing(int diameter, const QColor& colour, double stroke, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_stroke(stroke)
{
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(60);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_colour, m_stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the pen's width falls outside the arc's path: a stroke of 2.4 gives an inset of 1.7,
    // which keeps the edge from being clipped.
    const double inset = m_stroke / 2 + 0.5;
    // Angles are sixteenths of a degree, counted counter-clockwise, so the negated start turns the
    // arc clockwise.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

ProgressRing* buttonBusyRing(const QPushButton* button)
{
    return button ? button->findChild<ProgressRing*>(QStringLiteral("busyRing"), Qt::FindDirectChildrenOnly) : nullptr;
}

void setButtonBusy(QPushButton* button, bool busy, const QString& label, const QColor& ringColour)
{
    if (!button)
        return;
    ProgressRing* ring = buttonBusyRing(button);
    if (!ring && busy) {
        // A height of 28 gives 14; 40 would give 26 and is held at 18.
        const int diameter = std::clamp(button->height() - 14, 12, 18);
        ring = new ProgressRing(diameter, ringColour, 2.0, button);
        ring->setObjectName(QStringLiteral("busyRing"));
        auto* centre = new QHBoxLayout(button);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(ring, 0, Qt::AlignCenter);
    }
    if (ring)
        ring->setVisible(busy);
    button->setText(busy ? QString() : label);
    button->setEnabled(!busy);
}
