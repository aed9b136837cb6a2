/*
 * Shows the tenant's leave requests as a table or as blocks, with a status filter, pages, approve
 * and reject buttons, and a form page for adding and editing. LeaveRequestsState holds what is
 * shown and typed, and the widgets are drawn from it. reload() asks the reader for a page; its
 * delivery updates the state first, then the open form's pickers, then requests a redraw. List
 * controls act on a later turn, since a redraw builds them anew. Saves, status changes and deletes
 * go through the base tab's single write at a time, which also reads the page again after success.
 */
#include "features/hr/leave_requests_tab.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/hr/leave_service.h"
#include "domain/reports/report_format.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace leave_requests_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The empty status stands for the filter's entry without a restriction and has no label key of its
// own, so it is answered before leaveStatusLabelKey is asked.
QString statusText(const QString& status)
{
    return status.isEmpty() ? text("allStatuses") : kv::t(leaveStatusLabelKey(status));
}

QColor statusColour(const QString& status)
{
    if (status == QLatin1StringView("approved"))
        return QColor::fromRgba(hue::emerald500);
    if (status == QLatin1StringView("rejected"))
        return QColor::fromRgba(hue::red500);
    // Pending lands here, and so would a status value the two tests above do not know.
    return QColor::fromRgba(hue::amber500);
}

} // namespace leave_requests_tab
} // namespace

LeaveRequestsTab::LeaveRequestsTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("leaveRequestsTab"), leaveRequestListTables(), kTableWidth, parent)
    , m_state(std::make_unique<LeaveRequestsState>())
{
    // The question reads the state when it is asked, so it follows the form as it opens, changes
    // and closes.
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    // Stays last: start() draws through render(), which reads m_state. The base constructor could
    // not do this, as m_state does not exist yet while it runs.
    start();
}

void LeaveRequestsTab::reload()
{
    if (!m_reader)
        return;
    // Filter and page are taken at the moment of the call, so a change to either needs another
    // reload() to have an effect on the rows.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadLeaveRequestPage,
                   [this](LeaveRequestListPage page) {
                       // The result goes in before the two calls below, because both read it from
                       // the state. The pickers are refilled here since a delivery can arrive
                       // while the form is open.
                       m_state->setResult(std::move(page));
                       refreshPickers();
                       requestRender();
                   });
}

void LeaveRequestsTab::setStatusFilter(const QString& status)
{
    // The state changes before reload(), which builds its filter from it. The redraw is asked for
    // at once, so until the read delivers the tab shows the new filter over the former rows.
    m_state->setStatusFilter(status);
    reload();
    requestRender();
}

void LeaveRequestsTab::setPage(int page)
{
    // No redraw is requested here; it follows when the page is delivered.
    m_state->setPage(page);
    reload();
}

QLabel* LeaveRequestsTab::statusChip(const QString& status, QWidget* parent) const
{
    using namespace leave_requests_tab;
    // The 14 is the opacity in percent of the pill's background, drawn in the status colour.
    return pill(statusText(status), statusColour(status), 14, QStringLiteral("leaveStatusChip"), parent);
}

void LeaveRequestsTab::render()
{
    using namespace leave_requests_tab;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("leaveRequestsContent"));
    QWidget* page = column->parentWidget();
    // The empty string put in front of the statuses is the choice that lifts the filter. The pick
    // is handled on a later turn because it leads to a redraw, and that replaces this very
    // control.
    auto* filter = new HrSearchSelect(QStringList{QString()} + LeaveRequestsState::statuses(), m_state->statusFilter(), statusText,
                                      [this](const QString& picked) { later([this, picked] { setStatusFilter(picked); }); },
                                      text("allStatuses"), page);
    filter->setObjectName(QStringLiteral("leaveStatusFilter"));
    filter->setFixedWidth(170);
    const PageSlice<LeaveRequest>& slice = m_state->result().slice;
    // Both stay null for an empty page, which makes placeList show the empty text instead.
    QWidget* rows = nullptr;
    ListPager* pager = nullptr;
    if (!slice.rows.isEmpty()) {
        rows = isWide() ? buildTable(slice, page) : buildBlocks(slice, page);
        pager = ListFrame::pager(slice, [this](int chosen) { later([this, chosen] { setPage(chosen); }); }, page);
    }
    // Until the first delivery the count is left out, so the title does not claim zero requests
    // before anything was read.
    placeList(column, text("leaveRequests"), m_state->delivered() ? std::optional<int>(slice.total) : std::nullopt, {filter},
              [this] { openNew(); }, rows, pager, QStringLiteral("noLeaveRequestsYet"));
    m_frame->endContent();
}

QWidget* LeaveRequestsTab::rowActions(const LeaveRequest& request, QWidget* parent)
{
    using namespace leave_requests_tab;
    // The status decides approve and reject, the rights decide all four: an approved request seen
    // with the edit right but not the delete right gets reject and edit.
    const LeaveRowActions shown = leaveRowActions(request.status, m_rights.can(PermAction::edit), m_rights.can(PermAction::delete_));
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leaveRowActions"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Captures by reference, which holds because it is called just within this function; the click
    // handler inside it copies what it needs.
    const auto statusButton = [&](const char* name, const QString& glyph, const QColor& colour, const QString& status) {
        auto* button = new QPushButton(glyph, box);
        button->setObjectName(QString::fromLatin1(name));
        button->setFlat(true);
        button->setToolTip(kv::t(leaveStatusLabelKey(status)));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; padding: 3px 8px; border: none; }")
                                  .arg(colour.name()));
        // The click acts on a later turn, and a redraw may have removed the button by then. The
        // QPointer turns null in that case where a plain pointer would dangle.
        const QPointer<QPushButton> pressed(button);
        // The request is copied into the handler: the reference points into the state's result,
        // which the next delivery replaces.
        connect(button, &QPushButton::clicked, this,
                [this, request, status, pressed] { later([this, request, status, pressed] { setStatus(request, status, pressed); }); });
        row->addWidget(button);
    };
    if (shown.approve)
        statusButton("leaveApprove", QStringLiteral("\u2713"), statusColour(QStringLiteral("approved")), QStringLiteral("approved"));
    if (shown.reject)
        statusButton("leaveReject", QStringLiteral("\u2715"), statusColour(QStringLiteral("rejected")), QStringLiteral("rejected"));
    // No later() around these two, as editDeleteButtons already runs them on a later turn.
    auto* editDelete = editDeleteButtons([this, request] { startEdit(request); },
                                         [this, request](QAbstractButton* pressed) { deleteRequest(request, pressed); },
                                         QStringLiteral("leaveEditDelete"), box);
    row->addWidget(editDelete);
    return box;
}

QWidget* LeaveRequestsTab::buildTable(const PageSlice<LeaveRequest>& slice, QWidget* parent)
{
    // Each entry is key, fixed width, share, centred. The fixed widths add up to 676, and the rest
    // is split 3:2:3 among employee, type and note: 400 pixels left over would give 150, 100 and
    // 150.
    const QList<Column> columns{{"srNo", 56, 0, true},      {"attendanceEmployee", 0, 3}, {"leaveType", 0, 2},
                                {"leaveFrom", 120, 0, true}, {"leaveTo", 120, 0, true},   {"leaveDays", 70, 0, true},
                                {"status", 120, 0, true},    {"attendanceNote", 0, 3},     {"action", 190, 0, true}};
    QFrame* table = newTable(QStringLiteral("leaveRequestsTable"), columns, parent);
    for (int i = 0; i < slice.rows.size(); ++i) {
        const LeaveRequest& request = slice.rows[i];
        const QString note = request.note.value_or(QString());
        // Cells pair with columns by position, so a column added, moved or dropped above needs the
        // same change here. The first cell counts across pages: with a slice start of 20, the
        // first row shows 21.
        addRow(table, columns,
               {cell(QString::number(slice.start + i + 1), QStringLiteral("leavePositionCell"), table),
                cell(m_state->employeeName(request.employeeId), QStringLiteral("leaveEmployeeCell"), table, true),
                cell(m_state->typeName(request.leaveTypeId), QStringLiteral("leaveTypeCell"), table),
                cell(fmtDate(request.fromDate), QStringLiteral("leaveFromCell"), table),
                cell(fmtDate(request.toDate), QStringLiteral("leaveToCell"), table),
                cell(QString::number(request.days), QStringLiteral("leaveDaysCell"), table), statusChip(request.status, table),
                cell(note.isEmpty() ? QStringLiteral("\u2014") : note, QStringLiteral("leaveNoteCell"), table),
                rowActions(request, table)});
    }
    return table;
}

// The narrow form of the same rows. It leaves out the position number and puts type, days and note
// on lines that wrap, so nothing depends on a column's width.
QWidget* LeaveRequestsTab::buildBlocks(const PageSlice<LeaveRequest>& slice, QWidget* parent)
{
    using namespace leave_requests_tab;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("leaveRequestsBlocks"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const LeaveRequest& request : slice.rows) {
        QVBoxLayout* lines = nullptr;
        // newBlock sets lines through its reference parameter; before this call the pointer is
        // null.
        QFrame* block = newBlock(QStringLiteral("leaveRequestBlock"), box, lines);
        auto* top = new QHBoxLayout;
        QLabel* name = cell(m_state->employeeName(request.employeeId), QStringLiteral("leaveBlockEmployee"), block, true);
        name->setWordWrap(true);
        top->addWidget(name, 1);
        top->addWidget(statusChip(request.status, block));
        lines->addLayout(top);
        const QString dot = QStringLiteral(" \u00B7 ");
        // Reads as type, dot, first day, dash, last day, dot, then the stored day count with its
        // label, for example 3 followed by the translated word.
        QLabel* facts = cell(m_state->typeName(request.leaveTypeId) + dot + fmtDate(request.fromDate) + QStringLiteral(" \u2013 ")
                                 + fmtDate(request.toDate) + dot + QString::number(request.days) + u' ' + text("leaveDays"),
                             QStringLiteral("leaveBlockFacts"), block);
        facts->setWordWrap(true);
        lines->addWidget(facts);
        // An absent note and an empty one are treated alike and get no line, where the table shows
        // a dash. Past this test the optional holds a value, which the dereference below relies
        // on.
        if (!request.note.value_or(QString()).isEmpty()) {
            QLabel* note = cell(*request.note, QStringLiteral("leaveBlockNote"), block);
            note->setWordWrap(true);
            lines->addWidget(note);
        }
        auto* actionRow = new QHBoxLayout;
        actionRow->addStretch(1);
        actionRow->addWidget(rowActions(request, block));
        lines->addLayout(actionRow);
        column->addWidget(block);
    }
    return box;
}

// Refills the employee and type pickers from the state. It runs when the form opens, after each
// delivery and after a type is chosen, so a type added elsewhere appears without reopening the
// form.
void LeaveRequestsTab::refreshPickers()
{
    if (!m_state->formOpen())
        return;
    const LeaveRequestForm& form = m_state->form();
    fillEmployeePicker(m_employee, m_state->result().employees, form.employeeId);
    if (m_type) {
        QStringList ids;
        QHash<QString, QString> names;
        for (const LeaveType& row : m_state->offeredTypes()) {
            ids << row.id;
            names.insert(row.id, row.name);
        }
        // The label function keeps its own copy of the names, since the picker calls it after this
        // function has returned.
        m_type->setLabel([names](const QString& id) { return names.value(id); });
        // A chosen type that the loaded list does not contain shows as an empty picker; the form's
        // id is not touched, so a later delivery that contains it brings the choice back.
        m_type->set(ids, form.leaveTypeId && ids.contains(*form.leaveTypeId) ? form.leaveTypeId : std::nullopt);
    }
}

// Shows the length of the span, or hides the line when a day is unset or the last day lies before
// the first.
void LeaveRequestsTab::refreshDays()
{
    using namespace leave_requests_tab;
    if (!m_days)
        return;
    const std::optional<int> days = m_state->form().days();
    m_days->setVisible(days.has_value());
    if (days)
        m_days->setText(text("leaveDays") + QStringLiteral(": ") + QString::number(*days));
}

void LeaveRequestsTab::showForm(LeaveRequestForm values)
{
    using namespace leave_requests_tab;
    // The state takes the values first, because everything below reads them back from it. The
    // reference taken next points into the state, so it sees the same form that the fields'
    // callbacks change.
    m_state->openForm(std::move(values));
    const LeaveRequestForm& form = m_state->form();
    const bool editing = form.editingId.has_value();
    QVBoxLayout* layout = openFormPage(QStringLiteral("leaveRequestFormPage"), editing, [this] { closeForm(); });
    QWidget* page = m_frame->formPage();
    auto* card = new DepotFormCard(page);
    card->setObjectName(QStringLiteral("leaveRequestFormCard"));

    QWidget* employee = nullptr;
    // With no live employee a hint naming the employees tab takes the picker's place, as there
    // would be nothing to choose.
    if (m_state->result().employees.isEmpty()) {
        employee = addInTabFirst(QStringLiteral("hrEmployees"), QStringLiteral("leaveNoEmployees"), ThemeColors::of(this).danger, card);
    } else {
        // Created without items or choice; refreshPickers() at the end fills it.
        m_employee = new HrSearchSelect({}, std::nullopt, {}, [this](const QString& id) { chooseEmployee(id); },
                                        text("attendanceEmployee"), card);
        m_employee->setObjectName(QStringLiteral("leaveEmployeePicker"));
        employee = m_employee;
    }
    QWidget* type = nullptr;
    // offeredTypes() counts the request's own type even when deleted, so editing an old request
    // still gets a picker although no live type is left.
    if (m_state->offeredTypes().isEmpty()) {
        type = addInTabFirst(QStringLiteral("leaveTypes"), QStringLiteral("leaveNoTypes"), ThemeColors::of(this).danger, card);
    } else {
        m_type = new HrSearchSelect({}, std::nullopt, {}, [this](const QString& id) { chooseType(id); }, text("leaveType"), card);
        m_type->setObjectName(QStringLiteral("leaveTypePicker"));
        type = m_type;
    }
    const HrDateField::Options dates{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay};
    // The fields report to chooseFrom and chooseTo instead of writing the state themselves,
    // because a new first day can also move the last one.
    m_from = new HrDateField(form.from, [this](const std::optional<QDateTime>& day) { chooseFrom(day); }, dates, card);
    m_from->setObjectName(QStringLiteral("leaveFromField"));
    m_to = new HrDateField(form.to, [this](const std::optional<QDateTime>& day) { chooseTo(day); }, dates, card);
    m_to->setObjectName(QStringLiteral("leaveToField"));
    m_status = new HrSearchSelect(LeaveRequestsState::statuses(), form.status, statusText,
                                  [this](const QString& status) { chooseStatus(status); }, text("status"), card);
    m_status->setObjectName(QStringLiteral("leaveStatusPicker"));
    // Each change of the text goes straight into the state, which is what save() and the unsaved
    // input question read. Submitting the field saves like the button does.
    m_note = new DepotTextField({.hint = text("attendanceNote"),
                                 .onChanged = [this](const QString& typed) { m_state->form().note = typed; },
                                 .onSubmitted = [this] { save(); }},
                                card);
    m_note->setObjectName(QStringLiteral("leaveNoteField"));
    m_note->setText(form.note);
    QList<HrGridItem> items{{new DepotLabeled(text("attendanceEmployee"), true, employee, card)},
                            {new DepotLabeled(text("leaveType"), true, type, card)},
                            {new DepotLabeled(text("leaveFrom"), true, m_from, card)},
                            {new DepotLabeled(text("leaveTo"), true, m_to, card)},
                            {new DepotLabeled(text("status"), true, m_status, card)},
                            {new DepotLabeled(text("attendanceNote"), false, m_note, card)}};
    card->content()->addWidget(new HrFieldGrid(items, 6, 260, card));
    m_days = new QLabel(card);
    m_days->setObjectName(QStringLiteral("leaveDaysLine"));
    m_days->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(ThemeColors::of(this).success.name()));
    card->content()->addWidget(m_days);
    // Cancel waits for a later turn because it leaves the page this button sits on. Save can start
    // directly, as the page is left only once the write has succeeded.
    m_buttons = new DepotSaveCancel(false, [this] { save(); }, [this] { later([this] { closeForm(); }); },
                                    text(editing ? "update" : "save"), card);
    m_buttons->setObjectName(QStringLiteral("leaveRequestFormButtons"));
    card->content()->addWidget(m_buttons);
    layout->addWidget(card);
    layout->addStretch(1);
    // Both refreshes need the widgets made above, and they run before the page is shown so that it
    // appears already filled.
    refreshPickers();
    refreshDays();
    m_frame->showFormPage();
}

void LeaveRequestsTab::openNew()
{
    // The default values carry no editing id, which later makes save() check the add right and
    // create a request, with pending as the starting status.
    showForm({});
}

void LeaveRequestsTab::startEdit(const LeaveRequest& request)
{
    showForm(LeaveRequestForm::of(request));
}

void LeaveRequestsTab::closeForm()
{
    // Clearing is handed over as a callback, so while a write runs leaveForm does nothing and the
    // typed values stay.
    leaveForm([this] { m_state->closeForm(); });
}

void LeaveRequestsTab::chooseEmployee(const QString& id)
{
    // An empty id becomes unset, so clearing the picker of a new form makes it equal to its first
    // values again and leaves nothing unsaved.
    m_state->form().employeeId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

void LeaveRequestsTab::chooseType(const QString& id)
{
    m_state->form().leaveTypeId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    // The offered types depend on the chosen one: moving from a deleted type to a live one takes
    // the deleted type off the list.
    refreshPickers();
}

void LeaveRequestsTab::chooseFrom(const std::optional<QDateTime>& day)
{
    LeaveRequestForm& form = m_state->form();
    // setFrom may have moved the last day as well, so both fields are set from the form
    // afterwards. Otherwise the last day's field could show 5 March while the form already holds
    // 10 March.
    form.setFrom(day);
    if (m_from)
        m_from->setValue(form.from);
    if (m_to)
        m_to->setValue(form.to);
    refreshDays();
}

void LeaveRequestsTab::chooseTo(const std::optional<QDateTime>& day)
{
    // Unlike the first day, this one moves nothing: a last day before the first is kept as chosen,
    // and refreshDays() then hides the day count.
    m_state->form().to = day;
    if (m_to)
        m_to->setValue(day);
    refreshDays();
}

void LeaveRequestsTab::chooseStatus(const QString& status)
{
    m_state->form().status = status;
}

// Creates or updates the request from the form. On failure the form stays open with its values, as
// closing it is part of the success step alone.
void LeaveRequestsTab::save()
{
    using namespace leave_requests_tab;
    // Submitting the note field reaches this without the save button, so a running write and a
    // closed form are ruled out here.
    if (busy() || !m_state->formOpen())
        return;
    // The worker gets its own copy, so input typed while the save runs does not change what is
    // being written.
    const LeaveRequestForm form = m_state->form();
    // The editing id picks the right to check: edit when it is set, add when it is not.
    if (!m_rights.guard(form.editingId ? PermAction::edit : PermAction::add))
        return;
    // Copied so that the work captures no pointer to the tab, which may be closed before the write
    // ends.
    const HrEnvironment env = m_env;
    runWrite(
        m_buttons ? m_buttons->saveButton() : nullptr,
        [env, form](AppDatabase& db) {
            LeaveService service(db, env.tenant(), env.user(), env.clock);
            // An employee or type not chosen goes on as an empty string, an unset day as an empty
            // optional. The tab makes no check of its own; a refusal by the service reaches the
            // user as the message of a failed write.
            const QString employee = form.employeeId.value_or(QString());
            const QString type = form.leaveTypeId.value_or(QString());
            if (form.editingId)
                service.updateRequest(*form.editingId, employee, type, form.from, form.to, form.status, form.note);
            else
                service.createRequest(employee, type, form.from, form.to, form.status, form.note);
        },
        [this, editing = form.editingId.has_value()] {
            AppNotify::success(text(editing ? "leaveUpdated" : "leaveSaved"));
            // The state's form is cleared before the list returns, so the saved values no longer
            // count as unsaved input. No reload() is needed, since runWrite reads the page again
            // after this step.
            m_state->closeForm();
            m_frame->showList();
        });
}

// Approves or rejects straight from a row, without the form. The rights are checked again at this
// point because the click is handled on a later turn than the one that drew the button.
void LeaveRequestsTab::setStatus(const LeaveRequest& request, const QString& status, QAbstractButton* pressed)
{
    if (busy() || !m_rights.guard(PermAction::edit))
        return;
    const HrEnvironment env = m_env;
    // Just the id and the new status go to the worker; the other values of the row, which may be
    // outdated by now, are not written back.
    const QString id = request.id;
    runWrite(
        pressed, [env, id, status](AppDatabase& db) { LeaveService(db, env.tenant(), env.user(), env.clock).setStatus(id, status); },
        [status] { AppNotify::success(kv::t(leaveStatusLabelKey(status))); });
}

void LeaveRequestsTab::deleteRequest(const LeaveRequest& request, QAbstractButton* pressed)
{
    // The running write, the delete right and the question to the user are all handled in
    // deleteRow, so none of them is tested here. The environment and the id are copied into the
    // work, which therefore needs neither the tab nor the row.
    deleteRow(
        pressed, [env = m_env, id = request.id](AppDatabase& db) { LeaveService(db, env.tenant(), env.user(), env.clock).deleteRequest(id); },
        QStringLiteral("leaveDeleted"));
}
