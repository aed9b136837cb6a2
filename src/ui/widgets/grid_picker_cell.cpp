/*
 * Draws a focusable cell and turns presses, keys and focus changes into callbacks, while the list
 * it stands for is left to the owner. The owner pushes text, enabled and active together through
 * setState, and paintEvent draws from those fields plus the live focus. Presses and keys reach the
 * callbacks only while the cell is enabled, and each callback may be left empty.
 */
#include "ui/widgets/grid_picker_cell.h"

#include "ui/theme/theme_colors.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Return and the keypad's Enter count as one key. A key with no case of its own still goes to
// onKey, as other.
LinePickerState::Key gridPickerKeyOf(const QKeyEvent* event)
{
    using Key = LinePickerState::Key;
    switch (event->key()) {
    case Qt::Key_Down:
        return Key::down;
    case Qt::Key_Up:
        return Key::up;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::enter;
    case Qt::Key_Escape:
        return Key::escape;
    default:
        return Key::other;
    }
}

GridPickerCell::GridPickerCell(int height, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
}

void GridPickerCell::setState(const QString& text, bool enabled, bool active)
{
    const bool changed = text != m_text || enabled != m_enabled || active != m_active;
    m_text = text;
    m_enabled = enabled;
    m_active = active;
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    // The focus policy only governs how focus is gained, so a cell that already holds it must let
    // go here. That runs focusOutEvent, and onFocusOut then sees the new fields.
    if (!enabled && hasFocus())
        clearFocus();
    if (changed)
        update();
}

void GridPickerCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = QColor::fromRgba(accentColor);
    const QRect box = rect().adjusted(2, 2, -2, -2);
    if (m_active) {
        QColor tint = accent;
        tint.setAlphaF(0.16f);
        painter.setBrush(tint);
        painter.setPen(accent);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(hasFocus() ? accent : colors.border);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the one-pixel outline on whole pixels: a box starting at 2 is stroked
    // around 2.5, covering 2 to 3.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    QColor ink = colors.text;
    if (!m_enabled)
        ink.setAlphaF(0.45f);
    painter.setPen(ink);
    const QRect text = box.adjusted(6, 0, -14, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, text.width()));
    if (m_enabled) {
        // A small chevron at the far end says a list opens here.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int x = rtl ? box.left() + 7 : box.right() - 9;
        const int y = box.center().y();
        painter.setPen(QPen(colors.muted, 1.4));
        painter.drawLine(QPointF(x - 3, y - 1.5), QPointF(x, y + 1.5));
        painter.drawLine(QPointF(x, y + 1.5), QPointF(x + 3, y - 1.5));
    }
}

void GridPickerCell::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus is asked for first, so a cell that gains it here runs onFocusIn before onTap.
    setFocus(Qt::MouseFocusReason);
    if (onTap)
        onTap();
}

void GridPickerCell::keyPressEvent(QKeyEvent* event)
{
    // True from onKey ends the key here; otherwise the base class passes it on towards the parent.
    if (m_enabled && onKey && onKey(gridPickerKeyOf(event)))
        return;
    QWidget::keyPressEvent(event);
}

void GridPickerCell::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    if (onFocusIn)
        onFocusIn();
}

void GridPickerCell::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
    if (onFocusOut)
        onFocusOut();
}
