/*
 * Draws and sizes a small clickable chip, with or without a check box in front of its label. A
 * click only runs the given action; the look changes when the owner calls the setter or builds a
 * new chip. The size hint and the painting share one label font and the same padding and icon
 * constants, so a change to one has to be carried into the other or the text no longer fits.
 */
#include "ui/widgets/print_option_chip.h"

#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"

#include <QPainter>
#include <QPainterPath>

PrintOptionChip::PrintOptionChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("printOptionChip"));
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The action is moved into the connection and may be empty, in which case a click does
    // nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
}

// Changes the look without running the tap action, so an owner can call it from inside that action
// without a loop.
void PrintOptionChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void PrintOptionChip::setShowsCheckBox(bool shows)
{
    // The check box is part of the size hint, so the layout has to be told as well as the painter.
    m_checkBox = shows;
    updateGeometry();
    update();
}

QFont PrintOptionChip::labelFont() const
{
    QFont label = font();
    label.setPixelSize(fontPx::small);
    label.setWeight(QFont::Bold);
    return label;
}

namespace {
constexpr int kChipHeight = 34;
constexpr int kChipPadding = 10;
constexpr int kBoxIcon = 16;
constexpr int kIconGap = 6;
} // namespace

QSize PrintOptionChip::sizeHint() const
{
    // A label 60 pixels wide needs 60 + 22 + 20 = 102 pixels with the check box and 80 without it.
    const int icon = m_checkBox ? kBoxIcon + kIconGap : 0;
    return QSize(QFontMetrics(labelFont()).horizontalAdvance(text()) + icon + 2 * kChipPadding, kChipHeight);
}

void PrintOptionChip::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ThemeColors::of(this);
    const QColor accent = QColor::fromRgba(accentColor);
    const QColor ink = m_selected ? accent : colors.muted;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = accent;
    fill.setAlphaF(0.15);
    painter.setPen(QPen(m_selected ? accent : colors.border, 1));
    painter.setBrush(m_selected ? QBrush(fill) : QBrush(Qt::transparent));
    painter.drawRoundedRect(box, 6, 6);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect content = rect().adjusted(kChipPadding, 0, -kChipPadding, 0);
    if (m_checkBox) {
        // A ticked box when on, an empty one when off, drawn as lines of the label's colour.
        const int x = rtl ? content.right() - kBoxIcon + 1 : content.left();
        const QRectF square(x + 2, (height() - kBoxIcon) / 2.0 + 2, kBoxIcon - 4, kBoxIcon - 4);
        painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(square, 2, 2);
        if (m_selected) {
            // The tick's points are fractions of the square, so it follows a change of the icon
            // size.
            QPainterPath tick;
            tick.moveTo(square.left() + square.width() * 0.22, square.top() + square.height() * 0.52);
            tick.lineTo(square.left() + square.width() * 0.43, square.top() + square.height() * 0.74);
            tick.lineTo(square.left() + square.width() * 0.80, square.top() + square.height() * 0.28);
            painter.drawPath(tick);
        }
        // The space of the icon and its gap is taken from the side the icon stands on, so the
        // label cannot run into it.
        if (rtl)
            content.setRight(content.right() - kBoxIcon - kIconGap);
        else
            content.setLeft(content.left() + kBoxIcon + kIconGap);
    }
    painter.setFont(labelFont());
    painter.setPen(ink);
    // Beside a check box the label starts next to it; a mode chip has no icon and centres its
    // label.
    painter.drawText(content, Qt::AlignVCenter | (m_checkBox ? Qt::AlignLeading : Qt::AlignHCenter), text());
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
    }
}

// The selected look is fixed here by comparing the two values. A tap does not change it, so the
// owner has to rebuild or update the chips after a choice.
QAbstractButton* printModeChip(const QString& label, bool value, bool current, std::function<void(bool)> onSelect,
                               QWidget* parent)
{
    auto* chip = new PrintOptionChip(
        label, value == current,
        [value, onSelect = std::move(onSelect)] {
            if (onSelect)
                onSelect(value);
        },
        parent);
    chip->setObjectName(QStringLiteral("printModeChip"));
    chip->setShowsCheckBox(false);
    return chip;
}
