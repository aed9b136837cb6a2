/*
 * Paints the PIN cells itself while QLineEdit keeps the text, the focus and the key handling. The
 * lock flag and the length of the text decide how each cell looks, and cellWidth() gives the size
 * hint and the painting the same measure.
 */
#include "features/users/pin_field.h"

#include "ui/theme/palette.h"
#include "ui/theme/typography.h"

#include <QPainter>

#include <algorithm>

namespace {
// Also the maximum text length, so it must stay equal to LoginScreenState::kPinLength.
constexpr int kCells = 4;
constexpr int kGap = 10;
} // namespace

PinField::PinField(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(kCells);
    setInputMethodHints(Qt::ImhDigitsOnly);
    setFrame(false);
}

void PinField::setLocked(bool locked)
{
    m_locked = locked;
    setReadOnly(locked);
    update();
}

int PinField::cellWidth(int availableWidth)
{
    // The 30 is the three gaps of kGap between the cells and must follow a change of either
    // constant.
    return std::clamp((availableWidth - 30) / kCells, 36, 54);
}

QSize PinField::sizeHint() const
{
    // (260 − 30) / 4 is 57, clamped to 54, so the hint is 4 × 54 + 30 = 246 wide and 58 high.
    const int cell = cellWidth(260);
    return {kCells * cell + (kCells - 1) * kGap, cell + 4};
}

void PinField::paintEvent(QPaintEvent*)
{
    // The base paintEvent() is not called, as it would draw the line edit's own text and cursor.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int cell = cellWidth(width());
    const int total = kCells * cell + (kCells - 1) * kGap;
    int x = (width() - total) / 2;
    QFont font = painter.font();
    font.setPixelSize(fontPx::display);
    painter.setFont(font);
    const int filled = int(text().size());
    for (int i = 0; i < kCells; ++i, x += cell + kGap) {
        // The half-pixel offset puts a one-pixel border exactly on a pixel row, which keeps it
        // sharp under antialiasing.
        const QRectF box(x + 0.5, 0.5, cell - 1, std::min(height(), cell + 4) - 1);
        QColor border = palette().color(QPalette::Dark);
        if (m_locked)
            border = QColor::fromRgba(tone::danger);
        else if (hasFocus() && i == std::min(filled, kCells - 1))
            border = QColor::fromRgba(tone::accent);
        // With all four filled the minimum is 3, so the last cell keeps the highlight.
        painter.setPen(QPen(border, hasFocus() && !m_locked && i == std::min(filled, kCells - 1) ? 2 : 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 8, 8);
        if (i < filled) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("●"));
        }
    }
}
