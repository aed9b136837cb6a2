/*
 * Shows one optional date in two calendars and opens a picker for either. Picks and the clear
 * button all end in choose(), which tells the owner but stores nothing; the shown date changes
 * only in setValue. The owner may delete the field while a picker is open or inside the callback,
 * so a guarded pointer is tested before members are used again.
 */
#include "ui/widgets/hr_date_field.h"

#include "base/localization/translate.h"
#include "domain/reports/report_format.h"
#include "ui/state/jalali_picker_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/jalali_date_picker_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

HrDateField::HrDateField(std::optional<QDateTime> value, OnChanged onChanged, QWidget* parent)
    : HrDateField(std::move(value), std::move(onChanged), Options{}, parent)
{
}

HrDateField::HrDateField(std::optional<QDateTime> value, OnChanged onChanged, Options options, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_options(std::move(options))
{
    // Empty pickers are filled in before the widgets are built, because the Solar Hijri line below
    // is handed its picker on construction.
    if (!m_options.picker)
        m_options.picker = pickDayInRange;
    if (!m_options.hijriPicker)
        m_options.hijriPicker = &JalaliDatePickerDialog::pick;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // This call also sets m_text to the label inside the box, which the next line relies on.
    m_box = depotDateBox(QStringLiteral("hrDateBox"), QStringLiteral("hrDateText"), m_text);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_clear = new QToolButton(m_box);
    m_clear->setObjectName(QStringLiteral("hrDateClear"));
    m_clear->setAutoRaise(true);
    m_clear->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_clear->setToolTip(kv::t(QStringLiteral("clear")));
    // Clearing passes false, so the focus does not jump to the next control as it does after a
    // pick.
    connect(m_clear, &QToolButton::clicked, this, [this] { choose(std::nullopt, false); });
    // The cast is unchecked: the box must come with a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_box->layout())->addWidget(m_clear);
    connect(m_box, &QPushButton::clicked, this, &HrDateField::open);
    column->addWidget(new DepotFocusable(
        m_box, [this] { open(); }, this));

    // m_value is still empty here, so the line starts from the present day; setValue at the end
    // gives it the real date.
    m_hijri = new HijriDateLine(
        startDate(), [this](const QDateTime& picked) { choose(picked, true); }, this, m_options.hijriPicker);
    m_hijri->setObjectName(QStringLiteral("hrHijriLine"));
    column->addWidget(m_hijri);
    m_solar = new QToolButton(this);
    m_solar->setObjectName(QStringLiteral("hrSolarHijriLine"));
    m_solar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_solar->setAutoRaise(true);
    m_solar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_solar->setText(kv::t(QStringLiteral("solarHijriDate")));
    m_solar->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @accent; border: none; }")));
    connect(m_solar, &QToolButton::clicked, this, &HrDateField::openSolar);
    column->addWidget(m_solar);
    // The box's underline follows its focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The signal tells of focus moves in the whole program, and only those that enter or leave
        // the box change its look.
        if (old == m_box || now == m_box)
            restyle();
    });
    // Comes last because setValue touches the label, the clear button and both lines.
    setValue(value);
}

// Does not call m_onChanged, so the owner can call it from inside that callback without starting a
// loop.
void HrDateField::setValue(const std::optional<QDateTime>& value)
{
    m_value = value;
    m_text->setText(value ? fmtDate(*value) : kv::t(QStringLiteral("selectDate")));
    // The box's text is its label's: a reader of the screen names the box by it.
    m_box->setAccessibleName(m_text->text());
    const ThemeColors colours = ThemeColors::of(this);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg((value ? colours.text : colours.muted).name()));
    m_clear->setVisible(m_options.clearable && value.has_value());
    // Exactly one of the two lines is meant to show: the day when there is one, otherwise the
    // offer to pick.
    m_hijri->setVisible(value.has_value());
    m_solar->setVisible(!value.has_value());
    if (value)
        m_hijri->setDate(*value);
    restyle();
}

QString HrDateField::text() const
{
    return m_text->text();
}

QDateTime HrDateField::startDate() const
{
    const QDateTime start = m_value.value_or(QDateTime::currentDateTime());
    // A day outside the range moves to the nearest end: 1 May 1935 starts the picker at 1 January
    // 1940. The last date must not lie before the first, since std::clamp is undefined for a
    // reversed range.
    return std::clamp(start, firstDate(), m_options.lastDate);
}

void HrDateField::open()
{
    const QPointer<HrDateField> alive(this);
    const QDateTime start = startDate();
    const std::optional<QDate> day = m_options.picker(this, start.date(), firstDate().date(), m_options.lastDate.date());
    // The pointer covers a field deleted while the picker was open; an empty day means it was
    // cancelled.
    if (!alive || !day)
        return;
    // A picked day keeps the time of the day it replaces.
    choose(QDateTime(*day, m_value ? m_value->time() : QTime(0, 0)), true);
}

void HrDateField::openSolar()
{
    const QPointer<HrDateField> alive(this);
    const std::optional<JalaliDate> picked = m_options.hijriPicker(this, jalaliFromGregorian(startDate().date()));
    if (!alive || !picked)
        return;
    // The line that leads here shows only while there is no day, so there is no earlier time to
    // keep and midnight is used.
    choose(QDateTime(gregorianFromJalali(*picked), QTime(0, 0)), true);
}

void HrDateField::choose(const std::optional<QDateTime>& date, bool moveOn)
{
    const QPointer<HrDateField> alive(this);
    if (m_onChanged)
        m_onChanged(date);
    // The callback may have deleted or hidden the field, and the focus moves on only from one that
    // is still on screen.
    if (moveOn && alive && isVisible())
        depotFocusNext(m_box, this);
}

void HrDateField::restyle()
{
    // The underline depends on the focus at this moment, so the whole sheet is built again at each
    // call. The added rule names the box, which keeps it off other buttons.
    m_box->setStyleSheet(depotUnderlineBox(m_box, m_box->hasFocus(), QStringLiteral("QPushButton#hrDateBox"))
                         + QStringLiteral("QPushButton#hrDateBox { background: transparent; text-align: left; }"));
}
