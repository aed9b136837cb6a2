/*
 * Draws the attendance sheet of one shift and day, takes the user's marks and writes them all in
 * one save. A change of shift or day goes into the AttendanceState and starts a read through
 * reload(), while a page, status, time or note acts on rows already held. render() builds new
 * widgets from that state, so whatever has to outlast a render lives in the state and not in a
 * widget. Callbacks that lead to a render are put off until the widget that fired them has
 * returned. save() copies the entries, hands them to the worker job and returns to the state in
 * its completion callback.
 */
#include "features/hr/attendance_tab.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "features/hr/hr_hub_screen.h"
#include "features/hr/hr_tab_parts.h"
#include "features/hr/shifts_state.h"
#include "features/hr/shifts_tab.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString tx(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Gives the colour for a row's edge, the counters and the leave label. Anything other than late,
// absent or leave falls through to emerald, so a row that has no state yet and passes an empty
// status gets the same edge as a present one.
QColor statusColour(const QString& status)
{
    if (status == AttendanceStatus::late)
        return QColor::fromRgba(hue::amber500);
    if (status == AttendanceStatus::absent)
        return QColor::fromRgba(hue::red500);
    if (status == AttendanceStatus::leave)
        return QColor::fromRgba(hue::blue500);
    return QColor::fromRgba(hue::emerald500);
}

// No value gives an em dash. Midnight does not, because the test is on the optional and not on the
// number: a stored 0 is still formatted as a time.
QString minutesText(const std::optional<int>& minutes)
{
    return minutes ? ShiftsTab::timeText(shiftTimeOf(*minutes)) : QStringLiteral("\u2014");
}

// The side a line starts on: style sheets name the physical side, a right-to-left screen starts on the right.
QString startEdge(const QWidget* widget)
{
    return widget->layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left");
}

// Feeds both the counters of the bottom bar and the choices of each status picker, so a status
// added here turns up in both. It then also needs a branch in statusColour(), or it is drawn in
// emerald.
const QStringList kStatuses{QStringLiteral("present"), QStringLiteral("late"), QStringLiteral("absent"), QStringLiteral("leave")};

} // namespace

// The base class takes over env by move before m_state is built, which is why the clock is read
// from m_env and not from the parameter. Only the date of the clock's answer is kept as the first
// day shown. The system clock stands in when the environment has no clock.
AttendanceTab::AttendanceTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), hrTabModule(QStringLiteral("hrAttendance")).value_or(QString()), QStringLiteral("attendance"),
                QSet<QString>{QStringLiteral("shifts"), QStringLiteral("employees"), QStringLiteral("attendance_records"),
                              QStringLiteral("leave_requests"), QStringLiteral("leave_types"), QStringLiteral("designations")},
                kTableWidth, parent)
    , m_state(std::make_unique<AttendanceState>((m_env.clock ? m_env.clock() : QDateTime::currentDateTime()).date()))
{
    // Called from this body and not by the base constructor: reload() and render() both
    // dereference m_state, and during base construction virtual calls would not reach the
    // overrides of this class.
    start();
}

void AttendanceTab::resizeEvent(QResizeEvent* event)
{
    HrListTab::resizeEvent(event);
    // Only crossing kBarWidth asks for a render. Going from 820 to 710 px leaves the flag true and
    // does nothing, while 710 to 690 px turns it false and moves the buttons under the counters.
    const bool barWide = event->size().width() >= kBarWidth;
    if (barWide != m_barWide) {
        m_barWide = barWide;
        requestRender();
    }
}

// Reads the sheet for the shift and day chosen at this moment. The filter is built at the call, so
// the choice has to be stored in the state first, as chooseShift() and setDay() do.
void AttendanceTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), 0, loadAttendanceSheet, [this](AttendanceSheetData data) {
        m_state->setData(std::move(data));
        requestRender();
    });
}

void AttendanceTab::chooseShift(const QString& id)
{
    m_state->chooseShift(id);
    reload();
}

void AttendanceTab::setDay(const QDate& day)
{
    m_state->setDay(day);
    reload();
}

// Needs no read: the state holds the employees of every page and pageRows() cuts the shown slice
// out of them.
void AttendanceTab::setPage(int page)
{
    m_state->setPage(page);
    requestRender();
}

void AttendanceTab::setStatus(const QString& employeeId, const QString& status)
{
    m_state->setStatus(employeeId, status);
    // The whole sheet is drawn again because a status also decides the row's edge colour, whether
    // its time buttons are enabled and two of the counters.
    requestRender();
}

void AttendanceTab::pickTime(const QString& employeeId, bool checkIn)
{
    // This pointer is for use before the picker opens. The state may change while the user picks,
    // so the result is stored by employee id further down and not through the pointer.
    const AttendanceRowState* row = m_state->rowState(employeeId);
    const std::optional<Shift> shift = m_state->shift();
    // A row whose status carries no times takes none here either, which matches the disabled
    // button of timeButton().
    if (!row || !shift || !attendanceHasTimes(row->status))
        return;
    const std::optional<int> current = checkIn ? row->checkIn : row->checkOut;
    // The picker opens at the row's own time if it has one, else at the start or end of the shift.
    // With a check-out still unset and a shift ending at minute 1020, it opens at the time for
    // 1020.
    const QTime initial = shiftTimeOf(current.value_or(static_cast<int>(checkIn ? shift->checkInMinutes : shift->checkOutMinutes)));
    // The picker answers only once the user is done, and the tab can be destroyed in the meantime.
    // The guarded pointer is tested before any member is touched again; a cancelled pick ends at
    // the same test.
    const QPointer<AttendanceTab> self(this);
    const std::optional<QTime> picked = m_env.pickTime ? m_env.pickTime(this, initial) : pickTimeOfDay(this, initial);
    if (!self || !picked)
        return;
    if (checkIn)
        m_state->setCheckIn(employeeId, shiftMinutesOf(*picked));
    else
        m_state->setCheckOut(employeeId, shiftMinutesOf(*picked));
    requestRender();
}

void AttendanceTab::markAllPresent()
{
    m_state->markAllPresent();
    requestRender();
}

// Builds the content between beginContent() and endContent(). Each way out of this method has to
// call endContent(), including the early return for an empty sheet.
void AttendanceTab::render()
{
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("attendanceContent"));
    QWidget* page = column->parentWidget();

    // The selector bar: the shift and the day.
    const QList<Shift> offered = m_state->offeredShifts();
    QStringList ids;
    // The picker's label function gets its own copy of this map, since the local one is gone once
    // render() returns.
    QHash<QString, QString> labels;
    for (const Shift& shift : offered) {
        ids.append(shift.id);
        labels.insert(shift.id, shift.name + QStringLiteral(" (") + ShiftsTab::timeText(shiftTimeOf(static_cast<int>(shift.checkInMinutes)))
                                    + QStringLiteral(" \u2013 ") + ShiftsTab::timeText(shiftTimeOf(static_cast<int>(shift.checkOutMinutes)))
                                    + u')');
    }
    auto* bar = new QWidget(page);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(0, 0, 0, 0);
    barLine->setSpacing(16);
    auto* shiftPick = new HrSearchSelect(
        ids, m_state->shiftId(), [labels](const QString& id) { return labels.value(id); },
        [this](const QString& picked) {
            // Queued so that chooseShift() runs after the picker's own callback has returned,
            // because the render that follows puts a new picker in its place.
            QMetaObject::invokeMethod(
                this, [this, picked] { chooseShift(picked); }, Qt::QueuedConnection);
        },
        tx("shift"), bar);
    shiftPick->setObjectName(QStringLiteral("attendanceShiftPicker"));
    shiftPick->setMinimumWidth(280);
    HrDateField::Options dayOptions;
    // Days ahead can be opened too, up to 366 days from now.
    dayOptions.lastDate = QDateTime::currentDateTime().addDays(366);
    dayOptions.picker = m_env.pickDay;
    dayOptions.hijriPicker = m_env.pickSolarDay;
    auto* dayField = new HrDateField(
        QDateTime(m_state->day(), QTime(0, 0)),
        [this](const std::optional<QDateTime>& date) {
            // A field without a date reports nothing to go by, so the sheet stays on its day. The
            // date is copied into the queued call because the reference ends with this callback.
            if (date)
                QMetaObject::invokeMethod(
                    this, [this, day = date->date()] { setDay(day); }, Qt::QueuedConnection);
        },
        dayOptions, bar);
    dayField->setObjectName(QStringLiteral("attendanceDayField"));
    barLine->addWidget(shiftPick, 1);
    barLine->addWidget(dayField, 1);
    column->addWidget(bar);
    // Before the first read the list is empty simply because nothing has arrived. Without the
    // delivered() test the red line would show on every opening until the data came.
    if (m_state->delivered() && offered.isEmpty()) {
        column->addWidget(hrPlainLabel(tx("addInTabFirst").replace(QStringLiteral("{tab}"), tx("hrShifts")), page,
                                QStringLiteral("color: %1;").arg(QColor::fromRgba(hue::red500).name()),
                                QStringLiteral("attendanceAddShiftFirst")));
    }

    const std::optional<Shift> shift = m_state->shift();
    // Two cases share this branch: no shift found asks the user to select one, and a shift without
    // employees says so. Both leave out the table and the bottom bar, so there is no save button
    // for a sheet with no rows.
    if (!shift || m_state->rows().isEmpty()) {
        auto* empty = hrPlainLabel(tx(shift ? "noEmployeesInShift" : "attendanceSelectShift"), page,
                            QStringLiteral("color: palette(mid); font-size: @fontBody; padding: 48px 0;"),
                            QStringLiteral("attendanceEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        column->addStretch(1);
        m_frame->endContent();
        return;
    }

    const PageSlice<Employee> slice = m_state->pageRows();
    const bool wide = isWide();
    if (wide)
        column->addWidget(buildHeader(page));
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(wide ? QStringLiteral("attendanceTable") : QStringLiteral("attendanceCards"));
    auto* lines = new QVBoxLayout(holder);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(wide ? 0 : 8);
    // The serial number runs on over the pages: with a slice that starts at 15, its first row (i =
    // 0) reads 15 + 0 + 1 = 16. Cards show no number and are not given one.
    for (int i = 0; i < slice.rows.size(); ++i)
        lines->addWidget(wide ? buildRow(slice.rows[i], slice.start + i + 1, holder) : buildCard(slice.rows[i], holder));
    // The pager can be null, in which case the list simply ends after its rows.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int chosen) { later([this, chosen] { setPage(chosen); }); }, holder)) {
        pager->setObjectName(QStringLiteral("attendancePager"));
        lines->addWidget(pager);
    }
    lines->addStretch(1);
    scroll->setWidget(holder);
    // The stretch of 1 gives the spare height to the scroll area, so the bottom bar keeps its
    // place below it and does not scroll away with the rows.
    column->addWidget(scroll, 1);

    // The bottom bar: the counters over every page, and the two actions, beside them when the
    // bar is wide enough, else under them.
    auto* bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("attendanceBottomBar"));
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    auto* counters = new QHBoxLayout;
    for (const QString& status : kStatuses) {
        auto* counter = hrPlainLabel(kv::t(attendanceStatusLabelKey(status)) + QStringLiteral(": ") + QString::number(m_state->count(status)),
                              bottom, QStringLiteral("color: %1; font-weight: 700;").arg(statusColour(status).name()),
                              QStringLiteral("attendanceCount_") + status);
        counters->addWidget(counter);
    }
    counters->addStretch(1);
    bottomColumn->addLayout(counters);
    // Either right is enough to see the buttons. Which one a given sheet really needs depends on
    // its rows and is checked in save().
    if (m_rights.can(PermAction::add) || m_rights.can(PermAction::edit)) {
        auto* all = new QPushButton(tx("markAllPresent"), bottom);
        all->setObjectName(QStringLiteral("attendanceMarkAll"));
        all->setEnabled(!m_state->saving());
        connect(all, &QPushButton::clicked, this, [this] { later([this] { markAllPresent(); }); });
        auto* saveButton = new QPushButton(tx("save"), bottom);
        saveButton->setObjectName(QStringLiteral("attendanceSave"));
        // A render during a save makes a new button, so the busy look has to be set again from the
        // state.
        setButtonBusy(saveButton, m_state->saving(), tx("save"), QColor::fromRgba(tone::accent));
        connect(saveButton, &QPushButton::clicked, this, [this] { later([this] { save(); }); });
        // Kept so that save() can turn the button busy at once, ahead of the next render. The
        // guarded pointer goes null by itself when the button is destroyed.
        m_save = saveButton;
        // On a wide bar the buttons join the counters' line, to the right of its stretch; below
        // kBarWidth they get a line of their own.
        QHBoxLayout* actions = counters;
        if (!m_barWide) {
            actions = new QHBoxLayout;
            actions->addStretch(1);
            bottomColumn->addLayout(actions);
        }
        actions->addWidget(all);
        actions->addWidget(saveButton);
    }
    column->addWidget(bottom);
    m_frame->endContent();
}

QWidget* AttendanceTab::buildHeader(QWidget* parent) const
{
    auto* head = new QFrame(parent);
    head->setObjectName(QStringLiteral("attendanceHeader"));
    // The rows' status mark is matched by a clear one, so the heads stand over their cells.
    head->setStyleSheet(QStringLiteral("QFrame#attendanceHeader { border: none; border-%2: 3px solid transparent; border-bottom: 1px "
                                       "solid %1; }")
                            .arg(ThemeColors::of(this).border.name(), startEdge(this)));
    auto* line = new QHBoxLayout(head);
    line->setContentsMargins(8, 4, 8, 4);
    line->setSpacing(8);
    // A column has either a fixed width or a share of the rest, with 0 for the one it does not
    // use. These numbers have to equal those in buildRow(), or the heads drift off their cells.
    // The fixed ones add up to 44 + 150 + 150 + 180 = 524 px, and the two columns with share 3
    // divide what is left equally.
    const QList<Column> columns{{"srNo", 44, 0},      {"attendanceEmployee", 0, 3}, {"checkIn", 150, 0},
                                {"checkOut", 150, 0}, {"status", 180, 0},           {"attendanceNote", 0, 3}};
    for (const Column& c : columns) {
        QLabel* label = cell(tx(c.key), QStringLiteral("attendanceHeadCell"), head, true);
        label->setWordWrap(true);
        if (c.width > 0)
            label->setFixedWidth(c.width);
        line->addWidget(label, c.share);
    }
    return head;
}

// Shared by rows and cards. The tick and its tooltip depend on the row's saved flag, and a missing
// row state counts as not saved. An unknown designation id gives an empty second line.
QWidget* AttendanceTab::employeeCell(const Employee& employee, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    auto* who = new QWidget(parent);
    auto* whoLine = new QHBoxLayout(who);
    whoLine->setContentsMargins(0, 0, 0, 0);
    whoLine->addWidget(new HrAvatar(employee.photo, employee.name, 36, who));
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    QString title = employee.name;
    if (row && row->saved)
        title += QStringLiteral(" \u2713");
    auto* name = hrPlainLabel(title, who, QStringLiteral("font-weight: 700;"), QStringLiteral("attendanceName"));
    if (row && row->saved)
        name->setToolTip(tx("attendanceSavedBadge"));
    names->addWidget(name);
    names->addWidget(hrPlainLabel(m_state->data().designationName.value(employee.designationId), who,
                           QStringLiteral("color: palette(mid); font-size: @fontCaption;")));
    whoLine->addLayout(names, 1);
    return who;
}

QPushButton* AttendanceTab::timeButton(const Employee& employee, bool checkIn, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    // With a status that has no times the button shows the dash and is disabled, even if the row
    // still holds minutes from before.
    const bool timed = row && attendanceHasTimes(row->status);
    auto* button = new QPushButton((checkIn ? QStringLiteral("\u21E5 ") : QStringLiteral("\u21E4 "))
                                       + (timed ? minutesText(checkIn ? row->checkIn : row->checkOut) : QStringLiteral("\u2014")),
                                   parent);
    button->setObjectName(checkIn ? QStringLiteral("attendanceCheckIn") : QStringLiteral("attendanceCheckOut"));
    button->setEnabled(timed);
    // The employee reference points into the slice local to render(), so the click handler has to
    // carry a copy of the id.
    const QString id = employee.id;
    connect(button, &QPushButton::clicked, this, [this, id, checkIn] { later([this, id, checkIn] { pickTime(id, checkIn); }); });
    return button;
}

QWidget* AttendanceTab::statusControl(const Employee& employee, QWidget* parent)
{
    // An employee on leave gets a label where the picker would be, so the status cannot be changed
    // from the sheet. The leave type follows after a dot, and the dot is left out when the type
    // has no name.
    if (m_state->onLeave(employee.id)) {
        const QString type = m_state->data().leaveTypeName.value(employee.id);
        return hrPlainLabel(tx("attendanceLeave") + (type.isEmpty() ? QString() : QStringLiteral(" \u00B7 ") + type), parent,
                            QStringLiteral("color: %1; font-weight: 600;").arg(statusColour(QStringLiteral("leave")).name()),
                            QStringLiteral("attendanceLeaveLock"));
    }
    const AttendanceRowState* row = m_state->rowState(employee.id);
    const QString id = employee.id;
    auto* select = new HrSearchSelect(
        kStatuses, row ? row->status : QString(), [](const QString& s) { return kv::t(attendanceStatusLabelKey(s)); },
        [this, id](const QString& picked) { later([this, id, picked] { setStatus(id, picked); }); }, tx("status"), parent);
    select->setObjectName(QStringLiteral("attendanceStatus"));
    return select;
}

QLineEdit* AttendanceTab::noteField(const Employee& employee, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    auto* note = new QLineEdit(row ? row->note : QString(), parent);
    note->setObjectName(QStringLiteral("attendanceNote"));
    note->setPlaceholderText(tx("attendanceNote"));
    note->setFixedHeight(40);
    const QString id = employee.id;
    // Goes straight into the state without asking for a render, which would replace the field
    // under the user's cursor. The next render, whatever causes it, fills the new field from the
    // stored note. textEdited fires for typing only, so filling the field does not count as an
    // edit.
    connect(note, &QLineEdit::textEdited, this, [this, id](const QString& text) { m_state->setNote(id, text); });
    return note;
}

// Builds one table line; its widths and shares repeat the columns of buildHeader().
QWidget* AttendanceTab::buildRow(const Employee& employee, int position, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    const QString status = row ? row->status : QString();
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("attendanceRow"));
    // All lines share one object name, so the id is what tells them apart.
    line->setProperty("employeeId", employee.id);
    line->setStyleSheet(QStringLiteral("QFrame#attendanceRow { border: none; border-%3: 3px solid %1; border-bottom: 1px solid %2; }")
                            .arg(statusColour(status).name(), ThemeColors::of(this).border.name(), startEdge(this)));
    auto* grid = new QHBoxLayout(line);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setSpacing(8);
    auto* serial = hrPlainLabel(QString::number(position), line, QStringLiteral("font-size: @fontSmall;"), QStringLiteral("attendanceSerial"));
    serial->setFixedWidth(44);
    grid->addWidget(serial);
    grid->addWidget(employeeCell(employee, line), 3);
    for (const bool checkIn : {true, false}) {
        QPushButton* button = timeButton(employee, checkIn, line);
        button->setFixedWidth(150);
        grid->addWidget(button);
    }
    QWidget* control = statusControl(employee, line);
    control->setFixedWidth(180);
    grid->addWidget(control);
    grid->addWidget(noteField(employee, line), 3);
    return line;
}

// The narrow form of buildRow(): the same parts stacked, without fixed widths, and the two time
// buttons sharing one line equally.
QWidget* AttendanceTab::buildCard(const Employee& employee, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    const QString status = row ? row->status : QString();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("attendanceCard"));
    card->setProperty("employeeId", employee.id);
    // The wider coloured edge comes after the general border because the later rule wins for that
    // one side. The arguments fill %1 status colour, %2 border colour and %3 the starting side,
    // whatever their order in the text.
    card->setStyleSheet(QStringLiteral("QFrame#attendanceCard { border: 1px solid %2; border-%3: 4px solid %1; border-radius: 6px; }")
                            .arg(statusColour(status).name(), ThemeColors::of(this).border.name(), startEdge(this)));
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(10, 8, 10, 8);
    lines->setSpacing(6);
    lines->addWidget(employeeCell(employee, card));
    lines->addWidget(statusControl(employee, card));
    auto* times = new QHBoxLayout;
    times->setSpacing(8);
    for (const bool checkIn : {true, false})
        times->addWidget(timeButton(employee, checkIn, card), 1);
    lines->addLayout(times);
    lines->addWidget(noteField(employee, card));
    return card;
}

// Saves the rows of all pages, not just the shown one. The steps are: check, mark as saving, copy
// what the job needs, run it, then settle the state in the callback.
void AttendanceTab::save()
{
    const std::optional<Shift> shift = m_state->shift();
    if (m_state->saving() || !shift || m_state->rows().isEmpty())
        return;
    // A sheet can hold both new and already recorded rows, and then both rights are needed. Either
    // refusal ends the save before anything has changed.
    if (m_state->needsAdd() && !m_rights.guard(PermAction::add))
        return;
    if (m_state->needsEdit() && !m_rights.guard(PermAction::edit))
        return;
    // Set before the job is handed over, so that a second click finds saving() true and returns at
    // the top.
    m_state->setSaving(true);
    if (m_save)
        setButtonBusy(m_save, true, tx("save"), QColor::fromRgba(tone::accent));
    requestRender();
    const QPointer<AttendanceTab> self(this);
    // The job works on these copies and touches neither the tab nor its state, as it may run on
    // another thread and outlive the tab. The copies also pin the save to the shift and day it was
    // started for, even if the user moves on meanwhile.
    const QString tenant = m_env.tenant();
    const QDate day = m_state->day();
    const QString shiftId = shift->id;
    const std::vector<AttendanceEntry> entries = m_state->entries();
    const HrEnvironment env = m_env;
    // Carries the count out of the job into the completion callback; both hold the pointer, so the
    // number lives as long as either.
    auto saved = std::make_shared<int>(0);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, day, shiftId, entries, saved](AppDatabase& db) {
            *saved = AttendanceService(db, tenant).saveDay(QDateTime(day, QTime(0, 0)), shiftId, entries);
        },
        [self, env, saved](std::exception_ptr error) {
            // Stands before the test on self, because the rows are stored even when the tab has
            // been closed in the meantime. It uses the copied environment for the same reason.
            if (!error)
                env.push();
            if (!self)
                return;
            // Cleared after success and failure alike, or the sheet could not be saved again.
            // After an error the rows get no saved mark and the user's edits stay in place for
            // another try.
            self->m_state->setSaving(false);
            if (error) {
                AppNotify::error(exceptionText(error));
            } else {
                self->m_state->markSaved();
                AppNotify::success(tx("attendanceSaved").replace(QStringLiteral("{count}"), QString::number(*saved)));
            }
            self->requestRender();
        });
}
