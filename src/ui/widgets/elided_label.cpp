#include "ui/widgets/elided_label.h"

#include <QEvent>

#include <algorithm>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    m_full = text;
    setToolTip(text);
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return {fontMetrics().averageCharWidth() * 3, hint.height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin() + textIndent(),
            QLabel::sizeHint().height()};
}

int ElidedLabel::textIndent() const
{
    // A label with a frame (a chip's border) sets its text in from the aligned edge by half an
    // "x" unless told otherwise; without counting it the last letter is cut behind the border.
    if (!(alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        return 0;
    int inset = indent();
    if (inset < 0 && frameWidth() > 0)
        inset = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    return std::max(inset, 0);
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        followLayoutDirection();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::followLayoutDirection()
{
    // A label aligns its text by the text's own script; Latin text would go to the left of a
    // right-to-left screen. Made absolute here, by the widget's direction.
    const Qt::Alignment current = alignment();
    if (!(current & Qt::AlignAbsolute))
        m_logical = current & (Qt::AlignLeft | Qt::AlignRight);
    else if (current != m_applied)
        m_logical = {}; // an absolute alignment of the caller's own stays as it is
    if (!m_logical)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const bool atRight = (m_logical & Qt::AlignRight) ? !rtl : rtl;
    const Qt::Alignment wanted
        = (current & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute | (atRight ? Qt::AlignRight : Qt::AlignLeft);
    m_applied = wanted;
    if (wanted != current)
        setAlignment(wanted);
}

void ElidedLabel::elide()
{
    followLayoutDirection();
    // Until it is laid out on screen the label has no width of its own to keep to.
    const int room = contentsRect().width() - 2 * margin() - textIndent();
    // A text as wide as the room is shown whole: the eliding measure rounds a fraction of a
    // pixel up and would cut the text the size hint made room for.
    const bool cut = isVisible() && room > 0 && fontMetrics().horizontalAdvance(m_full) > room;
    const QString shown = cut ? fontMetrics().elidedText(m_full, Qt::ElideRight, room) : m_full;
    if (shown != QLabel::text())
        QLabel::setText(shown);
}
