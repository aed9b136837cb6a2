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
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString tx(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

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

QString minutesText(const std::optional<int>& minutes)
{
    return minutes ? ShiftsTab::timeText(shiftTimeOf(*minutes)) : QStringLiteral("\u2014");
}

const QStringList kStatuses{QStringLiteral("present"), QStringLiteral("late"), QStringLiteral("absent"), QStringLiteral("leave")};

} // namespace

AttendanceTab::AttendanceTab(HrEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, hrTabModule(QStringLiteral("hrAttendance")).value_or(QString()))
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<AttendanceState>((m_env.clock ? m_env.clock() : QDateTime::currentDateTime()).date()))
{
    setObjectName(QStringLiteral("attendanceTab"));
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("attendanceSearch"), QString());
    m_frame->listLayout()->setContentsMargins(16, 16, 16, 16);
    m_later = new LaterRender(this, [this] { render(); });
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db,
            QSet<QString>{QStringLiteral("shifts"), QStringLiteral("employees"), QStringLiteral("attendance_records"),
                          QStringLiteral("leave_requests"), QStringLiteral("leave_types"), QStringLiteral("designations")},
            [this] { reload(); });
    render();
    reload();
}

AttendanceTab::~AttendanceTab()
{
    if (m_reader)
        m_reader->stop();
}

void AttendanceTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), 0, loadAttendanceSheet, [this](AttendanceSheetData data) {
        m_state->setData(std::move(data));
        m_later->request();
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

void AttendanceTab::setPage(int page)
{
    m_state->setPage(page);
    m_later->request();
}

void AttendanceTab::setStatus(const QString& employeeId, const QString& status)
{
    m_state->setStatus(employeeId, status);
    m_later->request();
}

void AttendanceTab::pickTime(const QString& employeeId, bool checkIn)
{
    const AttendanceRowState* row = m_state->rowState(employeeId);
    const std::optional<Shift> shift = m_state->shift();
    if (!row || !shift || !attendanceHasTimes(row->status))
        return;
    const std::optional<int> current = checkIn ? row->checkIn : row->checkOut;
    const QTime initial = shiftTimeOf(current.value_or(static_cast<int>(checkIn ? shift->checkInMinutes : shift->checkOutMinutes)));
    const QPointer<AttendanceTab> self(this);
    const std::optional<QTime> picked = m_env.pickTime ? m_env.pickTime(this, initial) : pickTimeOfDay(this, initial);
    if (!self || !picked)
        return;
    if (checkIn)
        m_state->setCheckIn(employeeId, shiftMinutesOf(*picked));
    else
        m_state->setCheckOut(employeeId, shiftMinutesOf(*picked));
    m_later->request();
}

void AttendanceTab::markAllPresent()
{
    m_state->markAllPresent();
    m_later->request();
}

void AttendanceTab::render()
{
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("attendanceContent"));
    QWidget* page = column->parentWidget();

    // The selector bar: the shift and the day.
    const QList<Shift> offered = m_state->offeredShifts();
    QStringList ids;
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
            QMetaObject::invokeMethod(
                this, [this, picked] { chooseShift(picked); }, Qt::QueuedConnection);
        },
        tx("shift"), bar);
    shiftPick->setObjectName(QStringLiteral("attendanceShiftPicker"));
    shiftPick->setMinimumWidth(280);
    HrDateField::Options dayOptions;
    dayOptions.lastDate = QDateTime::currentDateTime().addDays(366);
    dayOptions.picker = m_env.pickDay;
    dayOptions.hijriPicker = m_env.pickSolarDay;
    auto* dayField = new HrDateField(
        QDateTime(m_state->day(), QTime(0, 0)),
        [this](const std::optional<QDateTime>& date) {
            if (date)
                QMetaObject::invokeMethod(
                    this, [this, day = date->date()] { setDay(day); }, Qt::QueuedConnection);
        },
        dayOptions, bar);
    dayField->setObjectName(QStringLiteral("attendanceDayField"));
    barLine->addWidget(shiftPick, 1);
    barLine->addWidget(dayField, 1);
    column->addWidget(bar);
    if (m_state->delivered() && offered.isEmpty()) {
        column->addWidget(hrPlainLabel(tx("addInTabFirst").replace(QStringLiteral("{tab}"), tx("hrShifts")), page,
                                QStringLiteral("color: %1;").arg(QColor::fromRgba(hue::red500).name()),
                                QStringLiteral("attendanceAddShiftFirst")));
    }

    const std::optional<Shift> shift = m_state->shift();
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
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget(scroll);
    auto* lines = new QVBoxLayout(holder);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    for (int i = 0; i < slice.rows.size(); ++i)
        lines->addWidget(buildRow(slice.rows[i], slice.start + i + 1, holder));
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int chosen) { setPage(chosen); }, holder)) {
        pager->setObjectName(QStringLiteral("attendancePager"));
        lines->addWidget(pager);
    }
    lines->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    // The bottom bar: the counters over every page, and the two actions.
    auto* bottom = new QWidget(page);
    auto* bottomLine = new QHBoxLayout(bottom);
    bottomLine->setContentsMargins(0, 0, 0, 0);
    for (const QString& status : kStatuses) {
        auto* counter = hrPlainLabel(kv::t(attendanceStatusLabelKey(status)) + QStringLiteral(": ") + QString::number(m_state->count(status)),
                              bottom, QStringLiteral("color: %1; font-weight: 700;").arg(statusColour(status).name()),
                              QStringLiteral("attendanceCount_") + status);
        bottomLine->addWidget(counter);
    }
    bottomLine->addStretch(1);
    if (m_rights.can(PermAction::add) || m_rights.can(PermAction::edit)) {
        auto* all = new QPushButton(tx("markAllPresent"), bottom);
        all->setObjectName(QStringLiteral("attendanceMarkAll"));
        all->setEnabled(!m_state->saving());
        connect(all, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &AttendanceTab::markAllPresent, Qt::QueuedConnection); });
        auto* save = new QPushButton(tx("save"), bottom);
        save->setObjectName(QStringLiteral("attendanceSave"));
        setButtonBusy(save, m_state->saving(), tx("save"), QColor::fromRgba(tone::accent));
        connect(save, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &AttendanceTab::save, Qt::QueuedConnection); });
        m_save = save;
        bottomLine->addWidget(all);
        bottomLine->addWidget(save);
    }
    column->addWidget(bottom);
    m_frame->endContent();
}

QWidget* AttendanceTab::buildRow(const Employee& employee, int position, QWidget* parent)
{
    const AttendanceRowState* row = m_state->rowState(employee.id);
    const QString status = row ? row->status : QString();
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("attendanceRow"));
    line->setProperty("employeeId", employee.id);
    line->setStyleSheet(QStringLiteral("QFrame#attendanceRow { border: none; border-left: 3px solid %1; }").arg(statusColour(status).name()));
    auto* grid = new QHBoxLayout(line);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setSpacing(8);
    auto* serial = hrPlainLabel(QString::number(position), line, QStringLiteral("font-size: @fontSmall;"), QStringLiteral("attendanceSerial"));
    serial->setFixedWidth(44);
    grid->addWidget(serial);
    auto* who = new QWidget(line);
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
    grid->addWidget(who, 3);
    const bool timed = attendanceHasTimes(status);
    for (const bool checkIn : {true, false}) {
        auto* button = new QPushButton((checkIn ? QStringLiteral("\u21E5 ") : QStringLiteral("\u21E4 "))
                                           + (timed && row ? minutesText(checkIn ? row->checkIn : row->checkOut) : QStringLiteral("\u2014")),
                                       line);
        button->setObjectName(checkIn ? QStringLiteral("attendanceCheckIn") : QStringLiteral("attendanceCheckOut"));
        button->setEnabled(timed);
        button->setFixedWidth(150);
        const QString id = employee.id;
        connect(button, &QPushButton::clicked, this, [this, id, checkIn] {
            QMetaObject::invokeMethod(
                this, [this, id, checkIn] { pickTime(id, checkIn); }, Qt::QueuedConnection);
        });
        grid->addWidget(button);
    }
    if (m_state->onLeave(employee.id)) {
        const QString type = m_state->data().leaveTypeName.value(employee.id);
        auto* lock = hrPlainLabel(tx("attendanceLeave") + (type.isEmpty() ? QString() : QStringLiteral(" \u00B7 ") + type), line,
                           QStringLiteral("color: %1; font-weight: 600;").arg(statusColour(QStringLiteral("leave")).name()),
                           QStringLiteral("attendanceLeaveLock"));
        lock->setFixedWidth(180);
        grid->addWidget(lock);
    } else {
        const QString id = employee.id;
        auto* select = new HrSearchSelect(
            kStatuses, status, [](const QString& s) { return kv::t(attendanceStatusLabelKey(s)); },
            [this, id](const QString& picked) {
                QMetaObject::invokeMethod(
                    this, [this, id, picked] { setStatus(id, picked); }, Qt::QueuedConnection);
            },
            tx("status"), line);
        select->setObjectName(QStringLiteral("attendanceStatus"));
        select->setFixedWidth(180);
        grid->addWidget(select);
    }
    auto* note = new QLineEdit(row ? row->note : QString(), line);
    note->setObjectName(QStringLiteral("attendanceNote"));
    note->setPlaceholderText(tx("attendanceNote"));
    note->setFixedHeight(40);
    const QString id = employee.id;
    connect(note, &QLineEdit::textEdited, this, [this, id](const QString& text) { m_state->setNote(id, text); });
    grid->addWidget(note, 3);
    return line;
}

void AttendanceTab::save()
{
    const std::optional<Shift> shift = m_state->shift();
    if (m_state->saving() || !shift || m_state->rows().isEmpty())
        return;
    if (m_state->needsAdd() && !m_rights.guard(PermAction::add))
        return;
    if (m_state->needsEdit() && !m_rights.guard(PermAction::edit))
        return;
    m_state->setSaving(true);
    if (m_save)
        setButtonBusy(m_save, true, tx("save"), QColor::fromRgba(tone::accent));
    m_later->request();
    const QPointer<AttendanceTab> self(this);
    const QString tenant = m_env.tenant();
    const QDate day = m_state->day();
    const QString shiftId = shift->id;
    const std::vector<AttendanceEntry> entries = m_state->entries();
    const HrEnvironment env = m_env;
    auto saved = std::make_shared<int>(0);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, day, shiftId, entries, saved](AppDatabase& db) {
            *saved = AttendanceService(db, tenant).saveDay(QDateTime(day, QTime(0, 0)), shiftId, entries);
        },
        [self, env, saved](std::exception_ptr error) {
            if (!error)
                env.push();
            if (!self)
                return;
            self->m_state->setSaving(false);
            if (error) {
                AppNotify::error(exceptionText(error));
            } else {
                self->m_state->markSaved();
                AppNotify::success(tx("attendanceSaved").replace(QStringLiteral("{count}"), QString::number(*saved)));
            }
            self->m_later->request();
        });
}
