/*
 * Draws a button with a flag, a dial code and an arrow, and opens a country dialog when clicked. A
 * pick is only reported through m_onChanged; the shown country changes when the owner calls
 * setSelected. sizeHint and paintEvent each work out the row's measures, so a change of font or
 * spacing has to be made in both.
 */
#include "ui/widgets/country_code_picker.h"

#include "ui/theme/typography.h"
#include "ui/widgets/country_dialog.h"

#include <QLineEdit>
#include <QPainter>

CountryCodePicker::CountryCodePicker(PhoneCountry selected, std::function<void(const PhoneCountry&)> onChanged,
                                     CountryPickerColors colors, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(std::move(selected))
    , m_onChanged(std::move(onChanged))
    , m_colors(std::move(colors))
{
    setObjectName(QStringLiteral("countryCodePicker"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(38);
    // dialCode carries no plus sign: 44 is shown as +44.
    setText(QStringLiteral("+") + m_selected.dialCode);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_enabled)
            open();
    });
}

CountryDialog* CountryCodePicker::openDialog() const
{
    return m_dialog.data();
}

// Does not call m_onChanged, so the owner can call it from its own update without a loop. The
// width depends on the code's length, hence updateGeometry as well as the repaint.
void CountryCodePicker::setSelected(const PhoneCountry& country)
{
    m_selected = country;
    setText(QStringLiteral("+") + country.dialCode);
    updateGeometry();
    update();
}

QSize CountryCodePicker::sizeHint() const
{
    QFont code = font();
    code.setPixelSize(fontPx::bodyLarge);
    code.setWeight(QFont::DemiBold);
    const int textWidth = QFontMetrics(code).horizontalAdvance(text());
    // Margin, flag, gap, code, gap, arrow, margin: a code 30 pixels wide gives 88. The flag is
    // allowed a fixed 20 here, while paintEvent measures it.
    return {8 + 20 + 6 + textWidth + 4 + 12 + 8, 38};
}

void CountryCodePicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRect area = rect().adjusted(8, 0, -8, 0);

    QFont flagFont = font();
    flagFont.setPixelSize(fontPx::subtitle);
    QFont code = font();
    code.setPixelSize(fontPx::bodyLarge);
    code.setWeight(QFont::DemiBold);
    const int flagWidth = QFontMetrics(flagFont).horizontalAdvance(m_selected.flag);
    const int codeWidth = QFontMetrics(code).horizontalAdvance(text());

    // Laid out in reading order: flag, code, arrow.
    auto place = [&](int offset, int width) {
        // QRect::right() is left + width - 1, which the + 1 makes up for. With an area from 8 to
        // 91, a flag 20 wide at offset 0 starts at 72 and ends at 91.
        return rtl ? QRect(area.right() - offset - width + 1, area.top(), width, area.height())
                   : QRect(area.left() + offset, area.top(), width, area.height());
    };
    painter.setFont(flagFont);
    painter.setPen(m_colors.text);
    painter.drawText(place(0, flagWidth), Qt::AlignVCenter | Qt::AlignHCenter, m_selected.flag);
    painter.setFont(code);
    painter.drawText(place(flagWidth + 6, codeWidth), Qt::AlignVCenter | Qt::AlignHCenter, text());
    const QRect arrow = place(flagWidth + 6 + codeWidth + 4, 10);
    const QPointF c = arrow.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colors.muted);
    // A triangle pointing down, 8 wide and 5 high, the same in both reading directions.
    painter.drawPolygon(QPolygonF({QPointF(c.x() - 4, c.y() - 2), QPointF(c.x() + 4, c.y() - 2), QPointF(c.x(), c.y() + 3)}));

    painter.setPen(QPen(m_colors.border, 1));
    // Uses the whole rect, not the inset area, so the underline runs the picker's full width.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

void CountryCodePicker::open()
{
    // One dialog at a time; a further call while it is open does nothing.
    if (m_dialog)
        return;
    auto* dialog = new CountryDialog(m_selected, m_colors, this);
    m_dialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // The choice is copied out before the dialog is given up, and m_dialog is cleared before
        // the callback, so the callback finds the picker ready to open again. Closing without a
        // choice calls nothing.
        const std::optional<PhoneCountry> chosen = dialog->chosen();
        m_dialog = nullptr;
        dialog->deleteLater();
        if (chosen && m_onChanged)
            m_onChanged(*chosen);
    });
    // Returns without waiting, so the search field can take the focus right after the dialog is
    // shown; the result arrives through finished.
    m_dialog->open();
    m_dialog->searchField()->setFocus();
}
