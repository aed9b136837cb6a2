/*
 * Keeps what the tab shows in m_state and redraws from it. A filter or page change is written to
 * the state, reload() reads the matching page through m_reader, and the answer is stored there
 * before a redraw is asked for. The form takes its own route: showForm() reads the lookups through
 * the database runner, buildForm() creates the widgets and refreshForm() fills them from the
 * state's form. Input handlers change that form first, and save() reads the form rather than the
 * widgets. Work that may finish after the tab is gone holds copies and a QPointer instead of
 * relying on the tab.
 */
#include "features/hr/advances_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/stock/inventory_rules.h"
#include "features/hr/hr_list_parts.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/unsaved_input.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"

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
namespace advances_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Carries what the worker read to the completion callback, both holding it through one shared
// pointer. An empty number means none was asked for, as when an advance is being edited.
struct FormOutcome {
    AdvanceFormLookups lookups;
    QString number;
};

} // namespace advances_tab
} // namespace

// start() is called last, when m_state has been created, because reload() and render() both
// dereference it.
AdvancesTab::AdvancesTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("advances"), advanceListTables(), kTableWidth, parent)
    , m_state(std::make_unique<AdvancesState>())
{
    // The state is asked each time the callback runs, so the answer follows what has been typed by
    // then.
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    start();
}

void AdvancesTab::reload()
{
    // The filter and page setters call reload() without checking for a reader. Without one their
    // change stays in the state and nothing is read.
    if (!m_reader)
        return;
    // Filter and page are taken from the state at the moment of the call, so setters must write
    // them first. The result is stored before the redraw is requested because render() takes its
    // rows from m_state.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadAdvancePage, [this](AdvanceListPage page) {
        m_state->setResult(std::move(page));
        requestRender();
    });
}

void AdvancesTab::setEmployeeFilter(const QString& employeeId)
{
    // The filter must be in the state before reload() builds its query from it. The redraw is
    // requested here as well, without waiting for the read's answer.
    m_state->setEmployeeFilter(employeeId);
    reload();
    requestRender();
}

void AdvancesTab::setDepartmentFilter(const QString& departmentId)
{
    m_state->setDepartmentFilter(departmentId);
    reload();
    requestRender();
}

void AdvancesTab::setPage(int page)
{
    // Unlike the filter setters this requests no redraw of its own; the one in reload()'s callback
    // follows once the page has arrived.
    m_state->setPage(page);
    reload();
}

void AdvancesTab::render()
{
    using namespace advances_tab;
    // Everything between beginContent() and endContent() is built anew on each render, with the
    // column's parent widget as the Qt parent of the new widgets.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("advancesContent"));
    QWidget* page = column->parentWidget();
    const AdvanceListPage& result = m_state->result();

    // Builds one filter picker; the employee and department filters differ only in options, text
    // keys, object name and the setter they call.
    const auto select = [&](const QList<std::pair<QString, QString>>& options, const QString& value, const char* allKey,
                            const char* hintKey, const char* name, std::function<void(const QString&)> picked) {
        // The empty id comes first and stands for no filter, which the label callback shows as the
        // text of allKey.
        QStringList ids{QString()};
        QHash<QString, QString> names;
        for (const auto& [id, label] : options) {
            ids << id;
            // A label of spaces only would look like an empty line in the list, so it is replaced
            // by a dash while its id stays selectable.
            names.insert(id, label.trimmed().isEmpty() ? QStringLiteral("\u2014") : label);
        }
        // A value that is not among the options is shown as the empty choice. The pick is passed
        // on through later() and not from within the picker's own callback, since the filter
        // change asks for a redraw that builds new pickers.
        auto* box = new HrSearchSelect(
            ids, ids.contains(value) ? value : QString(),
            [names, allKey](const QString& id) { return id.isEmpty() ? text(allKey) : names.value(id); },
            [this, picked](const QString& chosen) { later([picked, chosen] { picked(chosen); }); }, text(hintKey), page);
        box->setObjectName(QString::fromLatin1(name));
        box->setFixedWidth(240);
        return box;
    };
    auto* employee = select(result.employeeOptions, m_state->employeeFilter(), "all", "attendanceEmployee", "advancesEmployeeFilter",
                            [this](const QString& id) { setEmployeeFilter(id); });
    auto* department = select(result.departmentOptions, m_state->departmentFilter(), "allDepartments", "department",
                              "advancesDepartmentFilter", [this](const QString& id) { setDepartmentFilter(id); });

    const PageSlice<AdvanceRow>& slice = result.slice;
    QWidget* rows = nullptr;
    ListPager* pager = nullptr;
    // With no rows both pointers stay null and placeList() is called without a table, cards or
    // pager.
    if (!slice.rows.isEmpty()) {
        rows = isWide() ? buildTable(slice, page) : buildCards(slice, page);
        pager = ListFrame::pager(slice, [this](int chosen) { later([this, chosen] { setPage(chosen); }); }, page);
    }
    // Until the first result is delivered the total is passed as nullopt, which keeps "not known
    // yet" apart from a real count of 0.
    placeList(column, text("hrAdvances"), m_state->delivered() ? std::optional<int>(slice.total) : std::nullopt, {employee, department},
              [this] { openNew(); }, rows, pager, QStringLiteral("noAdvancesYet"));
    m_frame->endContent();
}

QLabel* AdvancesTab::statusChip(AdvanceStatus status, QWidget* parent)
{
    using namespace advances_tab;
    // The chip knows two cases: receivedBySalary is shown as received, and every other status
    // falls to the due text and colour.
    const bool received = status == AdvanceStatus::receivedBySalary;
    return pill(text(received ? "advanceStatusReceived" : "advanceStatusDue"), QColor::fromRgba(received ? tone::success : tone::danger),
                16, QStringLiteral("advanceStatusChip"), parent);
}

QWidget* AdvancesTab::rowActions(const AdvanceRow& row, QWidget* parent)
{
    // The lambdas hold their own copy of the row, because a later reload can replace the result it
    // came from while the buttons still exist.
    return editDeleteButtons([this, row] { openEdit(row); }, [this, row](QAbstractButton* pressed) { deleteAdvance(row, pressed); },
                             QStringLiteral("advanceRowActions"), parent);
}

// Builds the wide layout. The twelve cells given to addRow() must stay in the order of the twelve
// columns, as only their position ties a value to its heading.
QWidget* AdvancesTab::buildTable(const PageSlice<AdvanceRow>& slice, QWidget* parent)
{
    using namespace advances_tab;
    // The dual date, names and accounts take shares and wrap rather than push the actions off the page.
    const QList<Column> columns{{"srNo", 40, 0, true},      {"date", 0, 2},           {"advanceNo", 96, 0},
                                {"attendanceEmployee", 0, 3}, {"department", 0, 2},     {"previousAdvance", 90, 0},
                                {"newAdvance", 90, 0},        {"totalAdvanceDue", 100, 0}, {"paidAccount", 0, 2},
                                {"paidBy", 64, 0},            {"status", 100, 0, true},  {"action", 0, 0, true}};
    QFrame* table = newTable(QStringLiteral("advancesTable"), columns, parent);
    for (int i = 0; i < slice.rows.size(); ++i) {
        const AdvanceRow& row = slice.rows[i];
        // The number runs on across pages: with a slice start of 15, the first row (i = 0) shows
        // 16.
        QLabel* position = cell(QString::number(slice.start + i + 1), QStringLiteral("advancePositionCell"), table);
        position->setStyleSheet(QStringLiteral("color: palette(mid); border: none;"));
        // A paidBy value other than "bank" is shown as cash, so an unexpected value still gets a
        // label.
        addRow(table, columns,
               {position, cell(dualDateText(row.advance.advanceDate), QStringLiteral("advanceDateCell"), table),
                cell(row.advance.advanceNumber, QStringLiteral("advanceNumberCell"), table),
                cell(row.employeeName, QStringLiteral("advanceEmployeeCell"), table, true),
                cell(row.departmentName, QStringLiteral("advanceDepartmentCell"), table),
                cell(depotMoney(row.previousDue), QStringLiteral("advancePreviousCell"), table),
                cell(depotMoney(row.advance.amount), QStringLiteral("advanceAmountCell"), table, true),
                cell(depotMoney(row.totalDue), QStringLiteral("advanceTotalCell"), table, true),
                cell(row.paidFromName, QStringLiteral("advancePaidFromCell"), table),
                cell(text(row.advance.paidBy == QLatin1StringView("bank") ? "bank" : "cash"), QStringLiteral("advancePaidByCell"), table),
                statusChip(row.status, table), rowActions(row, table)});
    }
    return table;
}

// Builds the narrow layout from the same slice. A card leaves out the row number, the previous due
// and the way of payment that the table shows.
QWidget* AdvancesTab::buildCards(const PageSlice<AdvanceRow>& slice, QWidget* parent)
{
    using namespace advances_tab;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("advancesCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const AdvanceRow& row : slice.rows) {
        // newBlock() sets this pointer to the card's own layout, so nothing can be added to it
        // before that call.
        QVBoxLayout* lines = nullptr;
        QFrame* card = newBlock(QStringLiteral("advanceCard"), box, lines);
        auto* top = new QHBoxLayout;
        // The stretch of 1 gives the name the spare width and keeps the amount at the far end of
        // the line.
        top->addWidget(cell(row.employeeName, QStringLiteral("advanceCardName"), card, true), 1);
        top->addWidget(cell(depotMoney(row.advance.amount), QStringLiteral("advanceCardAmount"), card, true));
        lines->addLayout(top);
        const QString muted = QStringLiteral("color: palette(mid); font-size: @fontSmall;");
        auto* place = hrPlainLabel(dualDateText(row.advance.advanceDate) + QStringLiteral(" \u00B7 ") + row.advance.advanceNumber
                                       + QStringLiteral(" \u00B7 ") + row.departmentName,
                                   card, muted, QStringLiteral("advanceCardPlace"));
        // A QLabel without word wrap asks for the full width of its text, and the three joined
        // parts could then force the card wider than the tab.
        place->setWordWrap(true);
        lines->addWidget(place);
        auto* due = hrPlainLabel(text("totalAdvanceDue") + u' ' + depotMoney(row.totalDue) + QStringLiteral(" \u00B7 ") + row.paidFromName,
                                 card, muted, QStringLiteral("advanceCardDue"));
        due->setWordWrap(true);
        lines->addWidget(due);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(statusChip(row.status, card));
        bottom->addStretch(1);
        bottom->addWidget(rowActions(row, card));
        lines->addLayout(bottom);
        column->addWidget(card);
    }
    return box;
}

// --- The form --------------------------------------------------------------------------------

void AdvancesTab::openNew()
{
    // The right is checked before any lookup is read, so a refused user does not reach the form.
    // save() checks again before writing.
    if (!m_rights.guard(PermAction::add))
        return;
    showForm(AdvanceFormValues::fresh(m_env.now()));
}

void AdvancesTab::openEdit(const AdvanceRow& row)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    showForm(AdvanceFormValues::of(row));
}

// Reads what the form needs and opens it only when the read has succeeded. A new advance also gets
// its next number in the same database job.
void AdvancesTab::showForm(AdvanceFormValues values)
{
    using namespace advances_tab;
    if (!m_db)
        return;
    // Stays false until the completion has built the widgets, and also when the read fails, so
    // formReady() tells whether this opening has finished.
    m_formReady = false;
    // Tenant and user are copied here so that the database job uses no member of the tab.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const bool fresh = !values.editingId;
    auto outcome = std::make_shared<FormOutcome>();
    // The pointer turns null if the tab is destroyed before the answer comes; the completion tests
    // it before touching a member.
    const QPointer<AdvancesTab> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, fresh, outcome](AppDatabase& db) {
            outcome->lookups = loadAdvanceFormLookups(db, tenant);
            if (fresh)
                outcome->number = EmployeeAdvanceService(db, tenant, user).nextNumber();
        },
        [self, outcome, values](std::exception_ptr error) mutable {
            if (!self)
                return;
            // On failure the message is the only effect: the lookups and the state's form keep
            // what they held before.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            // Only a new advance brings a number back. When editing, the string is empty and the
            // advance keeps its own number.
            if (!outcome->number.isEmpty())
                values.number = outcome->number;
            // The order matters: buildForm() reads both m_lookups and the state's form, so they
            // must be in place first, and the ready flag is raised only after the widgets exist.
            self->m_lookups = std::move(outcome->lookups);
            self->m_state->openForm(std::move(values));
            self->buildForm();
            self->m_formReady = true;
        });
}

// Finds the currency of the chosen employee. With no employee chosen, or one missing from the
// lookups, the id stays nullopt and depotCurrencyCode() settles the result from the currency list.
QString AdvancesTab::currencySymbol() const
{
    const AdvanceFormValues& form = m_state->form();
    std::optional<QString> currencyId;
    for (const Employee& row : m_lookups.employees)
        if (form.employeeId && row.id == *form.employeeId)
            currencyId = row.currencyId;
    QHash<QString, Currency> byId;
    for (const Currency& row : m_lookups.currencies)
        byId.insert(row.id, row);
    return depotCurrencyCode(byId, currencyId, m_lookups.currencies);
}

// Creates the form's widgets from the state and the lookups, then lets refreshForm() fill the
// derived values. The handlers write to m_state, so the widgets hold nothing that save() needs to
// collect.
void AdvancesTab::buildForm()
{
    using namespace advances_tab;
    const ThemeColors colours = ThemeColors::of(this);
    AdvanceFormValues& form = m_state->form();
    // Going back is ignored while a write is running. Otherwise closing needs the consent of
    // mayDropTypedInput() and is deferred, so the page is not left from within its own handler.
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("advanceFormPage"), text("advanceEntry"), [this] {
        if (busy())
            return;
        // The tab may be destroyed while the question is open, so the pointer is taken before
        // asking and tested after it, ahead of any use of this.
        const QPointer<AdvancesTab> self(this);
        if (!mayDropTypedInput() || !self)
            return;
        later([this] { closeForm(); });
    });
    QWidget* holder = m_frame->formPage();
    auto* card = new QFrame(holder);
    card->setObjectName(QStringLiteral("advanceFormCard"));
    auto* cardColumn = new QVBoxLayout(card);
    QList<HrGridItem> items;
    // Wraps a control in its label and queues it for the grid. The order of these calls is the
    // order of the items, and a field spans 1 unless told otherwise.
    const auto field = [&](const char* key, bool required, QWidget* control, int span = 1) {
        items.append(HrGridItem{new DepotLabeled(text(key), required, control, card), span});
    };
    field("advanceNo", false, hrPlainLabel(form.number, card, QStringLiteral("font-weight: 700;"), QStringLiteral("advanceFormNumber")));
    // The date callback needs the field it belongs to, which does not exist until the constructor
    // has returned. The shared slot is captured empty and filled right afterwards; the QPointer in
    // it does not own the widget.
    auto slot = std::make_shared<QPointer<HrDateField>>();
    auto* date = new HrDateField(
        form.date,
        [this, slot](const std::optional<QDateTime>& picked) {
            // A cleared date keeps the one before.
            if (picked)
                m_state->form().date = *picked;
            // After a clear this puts the kept date back into the field, so that field and state
            // show the same day.
            if (*slot)
                (*slot)->setValue(m_state->form().date);
        },
        HrDateField::Options{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay}, card);
    *slot = date;
    date->setObjectName(QStringLiteral("advanceFormDate"));
    field("date", true, date);

    // Without employees there is nothing to pick, so a notice naming the employees tab takes the
    // picker's place. refreshForm() therefore has to cope with a missing picker.
    if (m_lookups.employees.isEmpty()) {
        field("selectEmployee", true,
              hrPlainLabel(text("addInTabFirst").replace(QStringLiteral("{tab}"), text("hrEmployees")), card,
                           QStringLiteral("color: %1;").arg(colours.danger.name()), QStringLiteral("advanceFormNoEmployees")));
    } else {
        QStringList ids;
        QHash<QString, QString> names;
        for (const Employee& row : m_lookups.employees) {
            ids << row.id;
            names.insert(row.id, row.name);
        }
        // The name map is captured by value because the local one ends with this function while
        // the picker goes on asking for labels.
        auto* pick = new HrSearchSelect(
            ids, form.employeeId, [names](const QString& id) { return names.value(id); },
            [this](const QString& id) { later([this, id] { pickEmployee(id); }); }, text("selectEmployee"), card);
        pick->setObjectName(QStringLiteral("advanceFormEmployee"));
        m_employeePick = pick;
        field("selectEmployee", true, pick);
    }
    // This label and the ones for previous due, currency and total start blank; refreshForm()
    // gives them their text before the page is shown.
    m_department = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormDepartment"));
    field("department", false, m_department);
    m_previousDue = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormPreviousDue"));
    field("previousAdvanceDue", false, m_previousDue);
    m_amount = new QLineEdit(form.amountText, card);
    m_amount->setObjectName(QStringLiteral("advanceFormAmount"));
    m_amount->setPlaceholderText(QStringLiteral("0"));
    // textEdited is emitted for the user's typing but not for setText(), so setAmountText() can
    // write to the field without calling itself again.
    connect(m_amount, &QLineEdit::textEdited, this, &AdvancesTab::setAmountText);
    // Enter in the amount field takes the same path as the Save button, with the same checks.
    connect(m_amount, &QLineEdit::returnPressed, this, [this] { later([this] { save(); }); });
    field("newAdvanceAmount", true, m_amount);
    m_currency = hrPlainLabel(QString(), card, QString(), QStringLiteral("advanceFormCurrency"));
    field("currency", false, m_currency);
    if (m_lookups.payers.empty()) {
        field("paymentAccount", true,
              hrPlainLabel(text("payrollNoCashAccounts"), card, QStringLiteral("color: %1;").arg(colours.danger.name()),
                           QStringLiteral("advanceFormNoAccounts")));
    } else {
        QStringList ids;
        QHash<QString, QString> labels;
        for (const Account& row : m_lookups.payers) {
            ids << row.id;
            // The type is added so that two accounts of similar name can be told apart. A type
            // other than "bank" is shown as cash.
            labels.insert(row.id, row.name + QStringLiteral(" \u00B7 ") + text(row.type == QLatin1StringView("bank") ? "bank" : "cash"));
        }
        auto* pick = new HrSearchSelect(
            ids, form.accountId, [labels](const QString& id) { return labels.value(id); },
            [this](const QString& id) { later([this, id] { pickAccount(id); }); }, text("paymentAccount"), card);
        pick->setObjectName(QStringLiteral("advanceFormAccount"));
        m_accountPick = pick;
        field("paymentAccount", true, pick);
    }
    auto* notes = new QLineEdit(form.notes, card);
    notes->setObjectName(QStringLiteral("advanceFormNotes"));
    notes->setPlaceholderText(text("notes"));
    // Notes go straight into the state with no refresh, since no other part of the form is derived
    // from them.
    connect(notes, &QLineEdit::textEdited, this, [this](const QString& typed) { m_state->form().notes = typed; });
    field("notes", false, notes, 2);
    cardColumn->addWidget(new HrFieldGrid(items, 6, 260, card));
    auto* totalBar = new QHBoxLayout;
    totalBar->addWidget(hrPlainLabel(text("totalAdvanceDue"), card, QStringLiteral("color: palette(mid);")));
    totalBar->addStretch(1);
    m_total = hrPlainLabel(QString(), card, QStringLiteral("font-weight: 700;"), QStringLiteral("advanceFormTotal"));
    totalBar->addWidget(m_total);
    cardColumn->addLayout(totalBar);
    // Whether the form corrects a stored advance is read from editingId, which selects "update" or
    // "save" as the button text.
    auto* buttons = new DepotSaveCancel(
        false, [this] { later([this] { save(); }); }, [this] { later([this] { closeForm(); }); },
        text(form.editingId ? "update" : "save"), card);
    // The button is kept because refreshForm() enables or disables it and save() hands it to
    // runWrite().
    m_saveButton = buttons->saveButton();
    cardColumn->addWidget(buttons);
    page->addWidget(card);
    page->addStretch(1);
    refreshForm();
    m_frame->showFormPage();
}

// Brings the widgets in line with the state and can be called at any time. The widget members are
// QPointers that are null when a widget was not built or is gone, hence the test before each use.
void AdvancesTab::refreshForm()
{
    const AdvanceFormValues& form = m_state->form();
    const QString symbol = currencySymbol();
    if (m_department) {
        // The name stays empty, and the label blank, when no employee is chosen or the department
        // id is not in the lookups.
        QString name;
        for (const Employee& row : m_lookups.employees)
            if (form.employeeId && row.id == *form.employeeId)
                name = m_lookups.departments.value(row.departmentId);
        m_department->setText(name);
    }
    // With an empty symbol the joining space would stand at the front of the text; trimmed()
    // removes it. The total below is joined in the same way.
    if (m_previousDue)
        m_previousDue->setText((symbol + u' ' + depotMoney(form.previousDue)).trimmed());
    if (m_currency)
        m_currency->setText(symbol);
    if (m_total)
        m_total->setText((symbol + u' ' + depotMoney(m_state->totalDue())).trimmed());
    if (m_saveButton)
        m_saveButton->setEnabled(!busy());
    // The pickers show what the form holds.
    if (m_employeePick)
        m_employeePick->set(m_employeePick->items(), form.employeeId);
    // The picker gets its own items back, so its choices stay and only the selection changes.
    if (m_accountPick)
        m_accountPick->set(m_accountPick->items(), form.accountId);
}

void AdvancesTab::closeForm()
{
    // The form's state and the ready flag are reset together in the callback given to leaveForm(),
    // not directly in this method.
    leaveForm([this] {
        m_state->closeForm();
        m_formReady = false;
    });
}

// Works in two steps: the choice is stored and shown at once, then the employee's outstanding sum
// is read and shown when it arrives.
void AdvancesTab::pickEmployee(const QString& employeeId)
{
    m_state->pickEmployee(employeeId);
    refreshForm();
    if (!m_db)
        return;
    const QString tenant = m_env.tenant();
    // Written by the database job and read by the completion; shared ownership keeps it alive for
    // both after this method has returned.
    auto outstanding = std::make_shared<double>(0.0);
    const QPointer<AdvancesTab> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, employeeId, outstanding](AppDatabase& db) { *outstanding = EmployeeAdvanceService(db, tenant).outstandingFor(employeeId); },
        [self, employeeId, outstanding](std::exception_ptr error) {
            if (!self || error)
                return;
            // The id travels with the sum so that the state can match the two. If A is picked and
            // then B, A's late answer still carries A's id and can be told from B's.
            self->m_state->outstandingArrived(employeeId, *outstanding);
            self->refreshForm();
        });
}

void AdvancesTab::pickAccount(const QString& accountId)
{
    m_state->form().accountId = accountId;
    refreshForm();
}

void AdvancesTab::setAmountText(const QString& typed)
{
    m_state->form().amountText = typed;
    // When the call comes from typing, the field already holds this text, and setting it again
    // would move the cursor to the end. Only a call from elsewhere in the program changes the
    // field here.
    if (m_amount && m_amount->text() != typed)
        m_amount->setText(typed);
    refreshForm();
}

// Checks the right, employee, account and amount in that order and stops at the first failure,
// before anything is written. Only then does the write go to the service.
void AdvancesTab::save()
{
    using namespace advances_tab;
    // Enter and the Save button both lead here, so a second press during a running write has to
    // end at this test.
    if (busy() || !m_db)
        return;
    // A copy, so that typing during the write cannot change what is being saved.
    const AdvanceFormValues form = m_state->form();
    if (!m_rights.guard(form.editingId ? PermAction::edit : PermAction::add))
        return;
    if (!form.employeeId) {
        AppNotify::error(text("advanceEmployeeRequired"));
        return;
    }
    // The account must be among the payers loaded with the form. An id that is not in that list is
    // refused with the same message as no choice at all.
    std::optional<Account> account;
    for (const Account& row : m_lookups.payers)
        if (form.accountId && row.id == *form.accountId)
            account = row;
    if (!account) {
        AppNotify::error(text("advanceAccountInvalid"));
        return;
    }
    // Text that is no number is refused here, not saved as 0.
    const std::optional<double> amount = parseAdvanceAmount(form.amountText);
    if (!amount) {
        AppNotify::error(text("advanceAmountInvalid"));
        return;
    }
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString notes = form.notes.trimmed();
    const bool editing = form.editingId.has_value();
    runWrite(
        m_saveButton,
        [tenant, user, form, notes, account, amount](AppDatabase& db) {
            // The optionals are dereferenced without a test because the checks above have returned
            // on empty ones. Notes of spaces only were trimmed to nothing and are stored as no
            // notes.
            EmployeeAdvanceService(db, tenant, user)
                .save(form.date, *form.employeeId, form.editingId, notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
                      *account, *amount);
        },
        [this, editing] {
            AppNotify::success(text(editing ? "advanceUpdated" : "advanceSaved"));
            closeForm();
        },
        [this](std::exception_ptr error) {
            // The form stays open and filled.
            AppNotify::error(exceptionText(error));
            // Asks busy() again, so that the Save button follows the state after the failed write.
            refreshForm();
        });
    // Called after runWrite() so that the Save button reflects a write now under way.
    refreshForm();
}

void AdvancesTab::deleteAdvance(const AdvanceRow& row, QAbstractButton* pressed)
{
    if (!m_db)
        return;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    // The job keeps a copy of the id, as the row is only a reference that need not outlive this
    // call.
    const QString id = row.advance.id;
    deleteRow(
        pressed, [tenant, user, id](AppDatabase& db) { EmployeeAdvanceService(db, tenant, user).remove(id); },
        QStringLiteral("advanceDeleted"));
}
