/*
 * Shows a date as a line of text and, on a click, runs a picker and hands the outcome to the
 * owner's callback. A pick does not change the line by itself: the text moves only when setDate is
 * called.
 */
#include "ui/widgets/hijri_date_line.h"

#include "ui/theme/theme_colors.h"
#include "ui/widgets/jalali_date_picker_dialog.h"

#include <QPointer>
#include <QStyle>

HijriDateLine::HijriDateLine(QDateTime date, OnChanged onChanged, QWidget* parent, Picker picker)
    : QToolButton(parent)
    , m_onChanged(std::move(onChanged))
    , m_picker(picker ? std::move(picker) : Picker(&JalaliDatePickerDialog::pick))
{
    setObjectName(QStringLiteral("hijriDateLine"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @accent; border: none; }")));
    // The text's own width is ignored, so a long date cannot widen the form around it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, &HijriDateLine::openPicker);
    setDate(date);
}

void HijriDateLine::setDate(const QDateTime& date)
{
    m_date = date;
    setText(hijriDateLineText(date));
}

void HijriDateLine::openPicker()
{
    // The picker waits in a loop of its own, in which the screen may delete this line.
    const QPointer<HijriDateLine> self(this);
    const std::optional<JalaliDate> picked = m_picker(this, jalaliFromGregorian(m_date.date()));
    if (!self)
        return;
    // No pick means a cancelled picker, and the owner hears nothing.
    if (picked && m_onChanged)
        m_onChanged(hijriDateLineResult(*picked, m_date));
}
