/*
 * Lets the user pick a period by preset, by endpoint or by tapping days, and returns it when Apply
 * is pressed. The choices live in m_state, and the widgets are throw-away pictures of it. Each
 * click that changes m_state then calls redraw(), which replaces the whole body: title, endpoint
 * boxes, presets, one month grid and footer. Both calendars share monthGrid() and dayCell(), and
 * pass Gregorian days to the state whichever labels they show. A handler that changed the state
 * without a redraw would leave the old picture on screen.
 */
#include "ui/widgets/date_range_dialog.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pasted into style sheets and also parsed by QColor for the tint of the active endpoint box, so
// both must be plain colour values, not whole rules.
const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kRed = cssHex(tone::danger);

QPushButton* flatButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Needs a valid date: month() runs from 1 to 12, so March gives index 2 and "Mar", while an
// invalid date gives 0 and would read before the tables.
QString monthTitleGregorian(QDate month)
{
    static const char* keys[] = {"monthJan", "monthFeb", "monthMar", "monthApr", "monthMay", "monthJun",
                                 "monthJul", "monthAug", "monthSep", "monthOct", "monthNov", "monthDec"};
    static const char* english[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int i = month.month() - 1;
    return kv::t(QString::fromLatin1(keys[i]), QString::fromLatin1(english[i])) + u' ' + QString::number(month.year());
}

// Starts on Sunday because the position in the list is the grid column; gregorianLeadingCells()
// has to count from the same day.
QStringList gregorianWeekdays()
{
    static const char* keys[] = {"weekdaySunShort", "weekdayMonShort", "weekdayTueShort", "weekdayWedShort",
                                 "weekdayThuShort", "weekdayFriShort", "weekdaySatShort"};
    static const char* english[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList names;
    for (int i = 0; i < 7; ++i)
        names.append(kv::t(QString::fromLatin1(keys[i]), QString::fromLatin1(english[i])));
    return names;
}

} // namespace

DateRangeDialog::DateRangeDialog(std::optional<QDateTime> initialFrom, std::optional<QDateTime> initialTo, QWidget* parent,
                                 DateRangeState::Clock clock)
    : QDialog(parent)
    , m_state(std::move(initialFrom), std::move(initialTo), std::move(clock))
{
    setObjectName(QStringLiteral("dateRangeDialog"));
    setMaximumSize(640, 600);
    resize(640, 560);
    m_layout = new QVBoxLayout(this);
    // m_layout must exist first, since redraw() puts the body into it.
    redraw();
}

void DateRangeDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The same sum as in redraw(): a width of 484 leaves 460 and gets the side column, 483 leaves
    // 459 and gets the strip. The body is rebuilt here when the answer flips, not at each step of
    // a resize. If the two sums differed, m_sideColumn could disagree with this test on event
    // after event.
    const bool side = event->size().width() - 24 >= kSideColumnFrom;
    if (side != m_sideColumn)
        redraw();
}

void DateRangeDialog::changeEvent(QEvent* event)
{
    // A new language gives new labels and may match another preset.
    if (event->type() == QEvent::LanguageChange) {
        // Goes before the redraw, which reads presetKey() to mark the selected button.
        m_state.detectPreset();
        redraw();
    }
    QDialog::changeEvent(event);
}

// Keeps nothing of the old widgets, so scroll positions and keyboard focus go with them; whatever
// has to survive a redraw belongs in m_state.
void DateRangeDialog::redraw()
{
    m_sideColumn = width() - 24 >= kSideColumnFrom;
    if (m_body) {
        m_layout->removeWidget(m_body);
        // A redraw often comes from a click on a button inside this body, so deleting it at once
        // would destroy the sender during its own signal. Until the event loop gets to it, the old
        // body remains a child of the dialog beside the new one, with the same object names.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("dateRange"), QStringLiteral("Date Range")), m_body);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titleRow->addWidget(title, 1);
    auto* close = new QToolButton(m_body);
    close->setObjectName(QStringLiteral("close"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto* endpoints = new QHBoxLayout;
    const QString placeholder = kv::t(QStringLiteral("selectDate"), QStringLiteral("Select Date"));
    for (const auto endpoint : {DateRangeState::Endpoint::From, DateRangeState::Endpoint::To}) {
        const bool isFrom = endpoint == DateRangeState::Endpoint::From;
        const std::optional<QDateTime>& value = isFrom ? m_state.from() : m_state.to();
        auto* box = flatButton(value ? dualDateText(*value) : placeholder,
                               isFrom ? QStringLiteral("fromBox") : QStringLiteral("toBox"), m_body);
        box->setIcon(style()->standardIcon(isFrom ? QStyle::SP_FileDialogInfoView : QStyle::SP_DialogApplyButton));
        const bool active = m_state.activeEndpoint() == endpoint;
        const QString colour = isFrom ? kGreen : kRed;
        box->setCheckable(true);
        box->setChecked(active);
        box->setStyleSheet(
            QStringLiteral(
                "QPushButton { text-align: left; padding: 6px; border-radius: 6px; border: %1px solid %2; background: %3; }")
                .arg(active ? 2 : 1)
                .arg(colour, active ? QColor(colour).lighter(180).name() : QStringLiteral("transparent")));
        connect(box, &QPushButton::clicked, this, [this, endpoint] {
            m_state.selectEndpoint(endpoint);
            redraw();
        });
        endpoints->addWidget(box, 1);
    }
    column->addLayout(endpoints);

    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    if (m_sideColumn) {
        auto* row = new QHBoxLayout(inner);
        QWidget* presets = buildPresets();
        presets->setFixedWidth(140);
        row->addWidget(presets, 0, Qt::AlignTop);
        auto* divider = new QFrame(inner);
        divider->setFrameShape(QFrame::VLine);
        row->addWidget(divider);
        row->addWidget(buildCalendar(), 1);
    } else {
        auto* stack = new QVBoxLayout(inner);
        auto* strip = new QScrollArea(inner);
        strip->setObjectName(QStringLiteral("presetStrip"));
        // Without widgetResizable the preset row keeps the width its buttons ask for, so a narrow
        // dialog scrolls it sideways instead of squeezing it.
        strip->setWidget(buildPresets());
        strip->setFixedHeight(52);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        stack->addWidget(strip);
        stack->addWidget(buildCalendar(), 1);
    }
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* cancel = flatButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), QStringLiteral("cancel"), m_body);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* apply = flatButton(kv::t(QStringLiteral("apply"), QStringLiteral("Apply")), QStringLiteral("apply"), m_body);
    apply->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 6px 16px; }").arg(kGreen));
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(cancel);
    footer->addWidget(apply);
    column->addLayout(footer);

    m_layout->addWidget(m_body);
}

QWidget* DateRangeDialog::buildPresets()
{
    // Made without a parent: the row layout or the strip that receives it in redraw() takes
    // ownership. The calendar area is handed over in the same way.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("presets"));
    // The two layout classes have no common type for ?: on their own, so one side is cast to the
    // shared base and the other then converts.
    QBoxLayout* layout = m_sideColumn ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& key : DateRangeState::presetKeys()) {
        auto* button = flatButton(DateRangeState::presetLabel(key), QStringLiteral("preset_") + key, box);
        const bool selected = key == m_state.presetKey();
        button->setCheckable(true);
        button->setChecked(selected);
        button->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 8px; }")
                           .arg(kGreen)
                     : QStringLiteral("QPushButton { border: none; padding: 4px 8px; text-align: left; }"));
        connect(button, &QPushButton::clicked, this, [this, key] {
            m_state.applyPreset(key);
            redraw();
        });
        layout->addWidget(button);
    }
    return box;
}

QWidget* DateRangeDialog::buildCalendar()
{
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* switchRow = new QHBoxLayout;
    const std::pair<DateRangeState::CalendarType, QString> segments[] = {
        {DateRangeState::CalendarType::Gregorian, kv::t(QStringLiteral("payrollGregorian"), QStringLiteral("Gregorian"))},
        {DateRangeState::CalendarType::Hijri, kv::t(QStringLiteral("payrollHijri"), QStringLiteral("Solar Hijri"))},
    };
    for (const auto& [type, label] : segments) {
        const bool selected = type == m_state.calendarType();
        auto* segment = flatButton(
            label, type == DateRangeState::CalendarType::Gregorian ? QStringLiteral("gregorian") : QStringLiteral("hijri"), area);
        segment->setCheckable(true);
        segment->setChecked(selected);
        segment->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px; }").arg(kGreen)
                : QStringLiteral("QPushButton { border: 1px solid palette(dark); border-radius: 6px; padding: 4px; }"));
        connect(segment, &QPushButton::clicked, this, [this, type] {
            m_state.setCalendarType(type);
            redraw();
        });
        switchRow->addWidget(segment, 1);
    }
    layout->addLayout(switchRow);
    layout->addWidget(m_state.calendarType() == DateRangeState::CalendarType::Gregorian ? buildGregorianGrid()
                                                                                        : buildJalaliGrid());
    // Takes up the spare height, so that a month of five weeks and one of six both start at the
    // top.
    layout->addStretch();
    return area;
}

// One day of either calendar. day is the Gregorian day that tapDay(), markOf() and isToday() work
// with; text is just its label. The object name comes from day too, as in day_2024-03-20, so the
// cell keeps its name when the calendar type changes.
QWidget* DateRangeDialog::dayCell(QDate day, const QString& text)
{
    auto* cell = new QToolButton;
    cell->setObjectName(QStringLiteral("day_") + day.toString(Qt::ISODate));
    cell->setText(text);
    cell->setMinimumSize(32, 32);
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Used for days that are no endpoint. On an endpoint the filled circle replaces it, so today
    // loses its outline when it is picked as From or To.
    const QString outline
        = m_state.isToday(day) ? QStringLiteral("border: 1px solid %1;").arg(kGreen) : QStringLiteral("border: none;");
    QString look;
    switch (m_state.markOf(day)) {
    case DateRangeState::DayMark::From:
        look = QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 16px; border: none;").arg(kGreen);
        break;
    case DateRangeState::DayMark::To:
        look = QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 16px; border: none;").arg(kRed);
        break;
    case DateRangeState::DayMark::Inside:
        // Square corners and the grid's zero spacing let neighbouring days join into one band
        // between the endpoints.
        look = QStringLiteral("background: rgba(16,185,129,36); border-radius: 0px; ") + outline;
        break;
    case DateRangeState::DayMark::None:
        look = QStringLiteral("background: transparent; border-radius: 16px; ") + outline;
        break;
    }
    cell->setProperty("mark", int(m_state.markOf(day)));
    cell->setStyleSheet(QStringLiteral("QToolButton { %1 }").arg(look));
    connect(cell, &QToolButton::clicked, this, [this, day] {
        m_state.tapDay(day);
        redraw();
    });
    return cell;
}

namespace {

// Header, weekday row and day cells of one month; leading cells stay empty.
QWidget* monthGrid(const QString& name, const QString& title, const QStringList& weekdays, int leading, int days,
                   const std::function<QWidget*(int day)>& cell, const std::function<void(int step)>& step, bool rtl)
{
    // The grid sets its own direction, apart from the application's: right to left puts column 0
    // at the right edge and turns the header row round, so previous stands at the right and its
    // arrow has to point right.
    auto* grid = new QWidget;
    grid->setObjectName(name);
    grid->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto* layout = new QVBoxLayout(grid);
    auto* header = new QHBoxLayout;
    auto* previous = new QToolButton(grid);
    previous->setObjectName(QStringLiteral("previousMonth"));
    previous->setArrowType(rtl ? Qt::RightArrow : Qt::LeftArrow);
    auto* next = new QToolButton(grid);
    next->setObjectName(QStringLiteral("nextMonth"));
    next->setArrowType(rtl ? Qt::LeftArrow : Qt::RightArrow);
    auto* heading = new QLabel(title, grid);
    heading->setObjectName(QStringLiteral("monthTitle"));
    heading->setAlignment(Qt::AlignCenter);
    // step is copied into each connection. It ends in redraw(), which gets rid of this very grid,
    // and so relies on the deferred delete there.
    QObject::connect(previous, &QToolButton::clicked, grid, [step] { step(-1); });
    QObject::connect(next, &QToolButton::clicked, grid, [step] { step(1); });
    header->addWidget(previous);
    header->addWidget(heading, 1);
    header->addWidget(next);
    layout->addLayout(header);

    auto* cells = new QGridLayout;
    cells->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* weekday = new QLabel(weekdays.at(i), grid);
        weekday->setAlignment(Qt::AlignCenter);
        // The label's own width is ignored and the columns stretch alike, so a long weekday name
        // in some language cannot make its column wider.
        weekday->setMinimumWidth(0);
        weekday->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cells->addWidget(weekday, 0, i);
        cells->setColumnStretch(i, 1);
    }
    for (int day = 1; day <= days; ++day) {
        // With 3 leading cells, day 1 has index 3 and goes to row 1, column 3; day 5 has index 7
        // and starts row 2 at column 0. Row 0 holds the weekday names, hence the 1 + in the row.
        const int index = leading + day - 1;
        cells->addWidget(cell(day), 1 + index / 7, index % 7);
    }
    // cell() makes its widgets without a parent; adding the layout here gives them to grid.
    layout->addLayout(cells);
    return grid;
}

} // namespace

QWidget* DateRangeDialog::buildGregorianGrid()
{
    const QDate month = m_state.viewMonth();
    return monthGrid(
        QStringLiteral("gregorianGrid"), monthTitleGregorian(month), gregorianWeekdays(), gregorianLeadingCells(month),
        month.daysInMonth(),
        [this, month](int day) { return dayCell(QDate(month.year(), month.month(), day), QString::number(day)); },
        [this](int step) {
            m_state.changeMonth(step);
            redraw();
        },
        false);
}

QWidget* DateRangeDialog::buildJalaliGrid()
{
    // Year and month are Solar Hijri here, while each cell gets its Gregorian day from
    // gregorianFromJalali(), so a tap never hands m_state a Jalali day.
    const JalaliDate month = m_state.viewMonthJalali();
    const QString title = afghanMonthNames().at(month.month - 1) + u' ' + toPersianDigits(QString::number(month.year));
    return monthGrid(
        QStringLiteral("jalaliGrid"), title, jalaliWeekdayLetters(), jalaliLeadingCells(month.year, month.month),
        jalaliMonthLength(month.year, month.month),
        [this, month](int day) {
            return dayCell(gregorianFromJalali({month.year, month.month, day}), toPersianDigits(QString::number(day)));
        },
        [this](int step) {
            m_state.changeMonth(step);
            redraw();
        },
        true);
}

std::optional<DateRangeResult> showAppDateRangeDialog(QWidget* parent, std::optional<QDateTime> initialFrom,
                                                      std::optional<QDateTime> initialTo)
{
    // Cancel, the close button and Escape end in reject, so it takes Apply to get past the test
    // below. The result is read while the dialog still lives, since the state is part of it.
    DateRangeDialog dialog(std::move(initialFrom), std::move(initialTo), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.rangeResult();
}
