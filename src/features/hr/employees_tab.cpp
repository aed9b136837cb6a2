/*
 * Shows a tenant's employees as a table or as cards and opens the form to add or edit one. A
 * search, filter or page change goes into the state and then through reload(), whose delivered
 * page is stored before a render is requested. render() builds the content anew from the state, so
 * widgets hold no data that has to be kept in step. Handlers that may replace the widget they were
 * called from are queued. Closing the form and a successful delete both end in reload().
 */
#include "features/hr/employees_tab.h"

#include "features/hr/hr_list_parts.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/hr/employee_service.h"
#include "features/hr/employee_form_page.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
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

QString hrText(const QString& key)
{
    return kv::t(key);
}
QString hrText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Tests the trimmed text but returns it untouched. The table uses it to fill blank cells; the
// cards leave blank parts out instead.
QString orDash(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("\u2014") : text;
}

constexpr int kSerialWidth = 48;
constexpr int kStatusWidth = 100;
constexpr int kActionWidth = 170;

} // namespace

EmployeesTab::EmployeesTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("employees"), employeeListTables(), breakpoint::wide, parent)
    , m_state(std::make_unique<EmployeesState>())
{
    // reload() and render() read m_state, so the state is built in the initialiser list, before
    // the search is connected and start() is called.
    m_frame->search()->setPlaceholderText(hrText("searchEmployees"));
    connect(m_frame->search(), &QLineEdit::textChanged, this, &EmployeesTab::setSearch);
    start();
}

// Null while no form is open, as closeForm() clears the pointer.
EmployeeFormPage* EmployeesTab::form() const
{
    return m_form.data();
}

// The filter is built as a value at the call, so later typing does not change the one handed over.
// The delivered page must be stored before the render is requested, because render() reads nothing
// but the state.
void EmployeesTab::reload()
{
    if (!m_reader)
        return;
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadEmployeePage, [this](EmployeeListPage page) {
        m_state->setResult(std::move(page));
        requestRender();
    });
}

void EmployeesTab::setSearch(const QString& text)
{
    const QString query = text.trimmed();
    // Outer blanks and letter case do not count as a change: with "ali" stored, typing "Ali "
    // trims and lowers to "ali" and starts no new read.
    if (query.toLower() == m_state->search())
        return;
    m_state->setSearch(query);
    reload();
}

// Renders at once as well as on delivery, so the rebuilt select shows the choice while the read is
// under way. Until setResult() replaces them, the rows shown are still those of the last page.
void EmployeesTab::setStatusFilter(const QString& status)
{
    m_state->setStatusFilter(status);
    reload();
    requestRender();
}

// Works as setStatusFilter() does; an empty id stands for every department.
void EmployeesTab::setDepartmentFilter(const QString& departmentId)
{
    m_state->setDepartmentFilter(departmentId);
    reload();
    requestRender();
}

// Requests no render of its own: the old page stays until the new one is delivered.
void EmployeesTab::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void EmployeesTab::render()
{
    // Everything down to endContent() is built under this new page widget, so the parts are
    // parented to it and not to the tab.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("employeesContent"));
    QWidget* page = column->parentWidget();
    const EmployeeListPage& result = m_state->result();

    auto* status = new HrSearchSelect(
        {QString(), QStringLiteral("active"), QStringLiteral("inactive")}, m_state->statusFilter(),
        [](const QString& item) { return item.isEmpty() ? hrText("allStatuses") : hrText(item); },
        [this](const QString& picked) {
            // Applied once the select's own handler has returned, since setStatusFilter() leads to
            // a rebuild of the content that holds the select.
            QMetaObject::invokeMethod(
                this, [this, picked] { setStatusFilter(picked); }, Qt::QueuedConnection);
        },
        hrText("allStatuses"), page);
    status->setObjectName(QStringLiteral("employeesStatusFilter"));
    status->setMinimumWidth(140);
    // The empty first item stands for no filter and is the value the state and the query use for
    // it; its label comes from the text function below.
    QStringList departmentItems{QString()};
    QHash<QString, QString> departmentNames;
    for (const Department& department : m_state->liveDepartments()) {
        departmentItems.append(department.id);
        departmentNames.insert(department.id, department.name);
    }
    const QString chosenDepartment
        = departmentItems.contains(m_state->departmentFilter()) ? m_state->departmentFilter() : QString();
    // The names are captured by value, because the select asks for item texts after this method
    // and its locals are gone.
    auto* department = new HrSearchSelect(
        departmentItems, chosenDepartment,
        [departmentNames](const QString& item) {
            return item.isEmpty() ? hrText("allDepartments") : departmentNames.value(item);
        },
        [this](const QString& picked) {
            QMetaObject::invokeMethod(
                this, [this, picked] { setDepartmentFilter(picked); }, Qt::QueuedConnection);
        },
        hrText("allDepartments"), page);
    department->setObjectName(QStringLiteral("employeesDepartmentFilter"));
    department->setMinimumWidth(160);

    QList<QWidget*> actions;
    // Leaving the button out is for display; openNew() tests the right again before a form opens.
    if (m_rights.can(PermAction::add)) {
        auto* add = new QPushButton(QStringLiteral("\u002B ") + hrText("addEmployee"), page);
        add->setObjectName(QStringLiteral("employeesAdd"));
        add->setStyleSheet(
            QStringLiteral("QPushButton#employeesAdd { background: %1; color: %2; border: none; border-radius: 6px; "
                           "padding: 7px 14px; font-weight: 600; }")
                .arg(QColor::fromRgba(tone::accent).name(), QColor::fromRgba(tone::onAccent).name()));
        connect(add, &QPushButton::clicked, this,
                [this] { QMetaObject::invokeMethod(this, &EmployeesTab::openNew, Qt::QueuedConnection); });
        actions.append(add);
    }

    ListFrameHeader parts;
    parts.name = QStringLiteral("employeesHeader");
    parts.title = hrText("hrEmployees");
    parts.titleName = QStringLiteral("employeesTitle");
    // No count until a page was delivered, so the header does not claim 0 employees while loading.
    // It is the count before the search and filters, and does not shrink as the user types.
    parts.count = m_state->delivered() ? std::optional<int>(result.employeeCount) : std::nullopt;
    parts.countName = QStringLiteral("employeesCount");
    parts.countMuted = true;
    parts.filters = {status, department};
    parts.actions = actions;
    column->addWidget(m_frame->header(parts, page));

    const PageSlice<Employee>& slice = result.slice;
    if (slice.rows.isEmpty()) {
        // delivered() is asked first: before the first page employeeCount is still 0, and
        // emptyKey() would answer "noEmployeesYet" for a list that is only loading.
        column->addWidget(hrEmptyState(QStringLiteral("\U0001F465"), m_state->delivered() ? hrText(m_state->emptyKey()) : hrText("loading"),
                                       QStringLiteral("employeesEmpty"), QStringLiteral("employeesEmptyText"), page));
    } else {
        // The builder captures locals by reference, so it must run within this call. The pager's
        // handler outlives it and therefore captures this alone.
        column->addWidget(hrListScroll(page, QStringLiteral("employeesScroll"),
                                       [&](QVBoxLayout* rows, QWidget* holder) {
                                           rows->addWidget(isWide() ? buildTable(slice, holder) : buildCards(slice, holder));
                                           // The pager can be null, in which case no row is added
                                           // for it.
                                           if (ListPager* pager = ListFrame::pager(
                                                   slice, [this](int chosen) { setPage(chosen); }, holder)) {
                                               pager->setObjectName(QStringLiteral("employeesPager"));
                                               rows->addWidget(pager);
                                           }
                                       }),
                          1);
    }
    m_frame->endContent();
}

// The table and the cards both take their salary line from here, so the currency code, the tax
// part and the reading direction agree in the two layouts.
QString EmployeesTab::salaryText(const Employee& employee) const
{
    // A line that starts with a figure still reads from the right in Dari and Pashto.
    const QString direction = isRightToLeft() ? QStringLiteral("\u200F") : QString();
    return direction + employeeSalaryText(employee, m_state->lookups().currencyCode(employee.currencyId), [](const QString& key) {
               return kv::t(key);
           });
}

QWidget* EmployeesTab::statusChip(const QString& status, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    // Any status other than "active" gets the muted colour. The status is also the translation key
    // of the chip's text.
    const QColor colour = status == QLatin1StringView("active") ? QColor::fromRgba(tone::accent) : colours.muted;
    QColor tint = colour;
    tint.setAlphaF(0.14);
    auto* chip = new QLabel(hrText(status), parent);
    chip->setObjectName(QStringLiteral("employeeStatusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setAlignment(Qt::AlignCenter);
    // The tint needs HexArgb to keep its alpha; the plain name() used for the text colour drops
    // it, and the background would come out in the full colour, hiding the text.
    chip->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px; font-weight: 600; border: none;")
            .arg(colour.name(), tint.name(QColor::HexArgb)));
    return chip;
}

// The handlers hold their own copy of the employee. A reference into the slice would dangle once
// setResult() replaces the page, which can happen while the buttons are still on screen. Both
// actions are queued, so the click handler has returned before a form or a confirmation opens.
QWidget* EmployeesTab::rowActions(const Employee& employee, QWidget* parent)
{
    auto* buttons = new DepotEditDeleteButtons(
        {.print = {},
         .edit =
             [this, employee] {
                 QMetaObject::invokeMethod(
                     this, [this, employee] { openEdit(employee); }, Qt::QueuedConnection);
             },
         .remove =
             [this, employee] {
                 QMetaObject::invokeMethod(
                     this, [this, employee] { deleteEmployee(employee); }, Qt::QueuedConnection);
             }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("employeeRowActions"));
    return buttons;
}

// Lays out one grid: the header in row 0, then two grid rows per employee, a divider in the odd
// row and the cells in the even one below it.
QWidget* EmployeesTab::buildTable(const PageSlice<Employee>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const EmployeeLookups& lookups = m_state->lookups();
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("employeesTable"));
    table->setStyleSheet(
        QStringLiteral("QFrame#employeesTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // A column has either a fixed width and share 0, or width 0 and a share of the spare width;
    // the shares add up to 15, so the name column takes 4 parts of 15. The order must match the
    // column numbers used for the cells further down: 0 and 1, 2 to 6, then 7 and 8.
    const struct {
        const char* key;
        int width;
        int share;
    } columns[] = {{"srNo", kSerialWidth, 0},
                   {"hrEmployees", 0, 4},
                   {"department", 0, 2},
                   {"designation", 0, 2},
                   {"shift", 0, 2},
                   {"phone", 0, 2},
                   {"salary", 0, 3},
                   {"status", kStatusWidth, 0},
                   {"action", kActionWidth, 0}};
    // Counts the columns and ends at 9, which the dividers below use as their span.
    int c = 0;
    for (const auto& col : columns) {
        auto* head
            = hrPlainLabel(hrText(col.key), table, QStringLiteral("font-size: @fontCaption; font-weight: 700; padding: 8px 0;"),
                         QStringLiteral("employeesHeaderCell"));
        head->setAlignment(col.width > 0 ? Qt::AlignCenter : (Qt::AlignLeading | Qt::AlignVCenter));
        if (col.width > 0)
            head->setFixedWidth(col.width);
        grid->addWidget(head, 0, c);
        grid->setColumnStretch(c, col.share);
        if (col.width > 0)
            grid->setColumnMinimumWidth(c, col.width);
        ++c;
    }
    const QString cellSheet = QStringLiteral("font-size: @fontSmall; padding: 6px 0;");
    int row = 1;
    for (const Employee& employee : slice.rows) {
        auto* divider = new QFrame(table);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        // The increment moves on from the divider's row to the row of the cells.
        grid->addWidget(divider, row++, 0, 1, c);
        // row is already the cell row here: 2 for the first employee, 4 for the second. With
        // slice.start 20 they give 20 + 1/2 + 1 = 21 and 20 + 3/2 + 1 = 22 in whole-number
        // division. Starting from slice.start keeps the numbers running on across pages.
        auto* serial = hrPlainLabel(QString::number(slice.start + (row - 1) / 2 + 1), table, cellSheet,
                                  QStringLiteral("employeeSerialCell"));
        serial->setAlignment(Qt::AlignCenter);
        grid->addWidget(serial, row, 0);

        auto* who = new QWidget(table);
        auto* whoRow = new QHBoxLayout(who);
        whoRow->setContentsMargins(0, 4, 0, 4);
        whoRow->setSpacing(8);
        whoRow->addWidget(new HrAvatar(employee.photo, employee.name, 36, who));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(hrPlainLabel(employee.name, who, QStringLiteral("font-size: @fontBody; font-weight: 700;"),
                                    QStringLiteral("employeeNameCell")));
        names->addWidget(
            hrPlainLabel(employee.email.value_or(QString()), who, QStringLiteral("color: palette(mid); font-size: @fontCaption;")));
        whoRow->addLayout(names, 1);
        grid->addWidget(who, row, 1);

        // texts and names2 are paired by index and fill grid columns 2 to 6, in the order of the
        // headers above. A new entry needs its place in both arrays, in the loop bound and in the
        // columns, and it shifts the chip and the buttons from 7 and 8.
        const QString texts[] = {lookups.departmentName(employee.departmentId), lookups.designationName(employee.designationId),
                                 lookups.shiftName(employee.shiftId), employee.phone.value_or(QString()), salaryText(employee)};
        const char* names2[] = {"employeeDepartmentCell", "employeeDesignationCell", "employeeShiftCell", "employeePhoneCell",
                                "employeeSalaryCell"};
        for (int i = 0; i < 5; ++i) {
            auto* cell = hrPlainLabel(orDash(texts[i]), table, cellSheet, QString::fromLatin1(names2[i]));
            cell->setWordWrap(true);
            grid->addWidget(cell, row, 2 + i);
        }
        grid->addWidget(statusChip(employee.status, table), row, 7, Qt::AlignCenter);
        grid->addWidget(rowActions(employee, table), row, 8, Qt::AlignCenter);
        // Steps to the next divider's row, so the pair of rows stays odd and even.
        ++row;
    }
    return table;
}

// The narrow layout: the same chip, actions and salary line as the table, one card per employee,
// without a serial number.
QWidget* EmployeesTab::buildCards(const PageSlice<Employee>& slice, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const EmployeeLookups& lookups = m_state->lookups();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("employeesCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const Employee& employee : slice.rows) {
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("employeeCard"));
        card->setStyleSheet(QStringLiteral("QFrame#employeeCard { border: 1px solid %1; border-radius: 8px; background: %2; }")
                                .arg(colours.border.name(), colours.surface.name()));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 10, 12, 10);
        lines->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(10);
        top->addWidget(new HrAvatar(employee.photo, employee.name, 44, card));
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        names->addWidget(hrPlainLabel(employee.name, card, QStringLiteral("font-size: @fontBodyLarge; font-weight: 700;"),
                                    QStringLiteral("employeeCardName")));
        // Designation, then department, without the blank ones, so no separator is left hanging.
        // If both are blank, the line is not added at all.
        QStringList where;
        for (const QString& part :
             {lookups.designationName(employee.designationId), lookups.departmentName(employee.departmentId)})
            if (!part.trimmed().isEmpty())
                where.append(part);
        if (!where.isEmpty())
            names->addWidget(hrPlainLabel(where.join(QStringLiteral(" \u00B7 ")), card,
                                        QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                                        QStringLiteral("employeeCardPlace")));
        top->addLayout(names, 1);
        top->addWidget(statusChip(employee.status, card), 0, Qt::AlignTop);
        lines->addLayout(top);
        QStringList facts;
        if (employee.phone && !employee.phone->trimmed().isEmpty())
            facts.append(QStringLiteral("\u260E ") + *employee.phone);
        const QString shift = lookups.shiftName(employee.shiftId);
        if (!shift.trimmed().isEmpty())
            facts.append(QStringLiteral("\u23F0 ") + shift);
        // The salary is added without a test, so this line is never empty even when phone and
        // shift are missing.
        facts.append(QStringLiteral("\U0001F4B5 ") + salaryText(employee));
        auto* factLine = hrPlainLabel(facts.join(QStringLiteral("   ")), card, QStringLiteral("font-size: @fontSmall;"),
                                    QStringLiteral("employeeCardFacts"));
        factLine->setWordWrap(true);
        lines->addWidget(factLine);
        auto* actionRow = new QHBoxLayout;
        actionRow->addStretch(1);
        actionRow->addWidget(rowActions(employee, card));
        lines->addLayout(actionRow);
        column->addWidget(card);
    }
    return box;
}

// The right is tested before the form is built; a refused user stays on the list.
void EmployeesTab::openNew()
{
    if (!m_rights.guard(PermAction::add))
        return;
    openForm(std::nullopt);
}

void EmployeesTab::openEdit(const Employee& employee)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    openForm(employee);
}

// Opens the form for a new employee when given none, else for editing the one given. Both ways
// out, the back action and the form's own callback, go through closeForm().
void EmployeesTab::openForm(std::optional<Employee> employee)
{
    // Read before employee is moved into the form below.
    const bool editing = employee.has_value();
    QVBoxLayout* layout = m_frame->newFormPage(QStringLiteral("employeeFormPage"),
                                               hrText(editing ? "editEmployee" : "addEmployee"), [this] {
                                                   // Asking about typed input may let other events run,
                                                   // and the tab can be gone afterwards. The pointer is
                                                   // taken before the question and tested after it,
                                                   // before closeForm() touches a member.
                                                   const QPointer<EmployeesTab> self(this);
                                                   if (!mayDropTypedInput() || !self)
                                                       return;
                                                   closeForm();
                                               });
    // The form's parent is the frame's form page, so newFormPage() has to come first. Its callback
    // ignores the flag and queues closeForm(), which lets the form finish its own handler before
    // it is put away.
    m_form = new EmployeeFormPage(
        m_env, std::move(employee), m_rights,
        [this](bool) { QMetaObject::invokeMethod(this, &EmployeesTab::closeForm, Qt::QueuedConnection); }, m_frame->formPage());
    layout->addWidget(m_form, 1);
    // Shown last, when the form is already in the layout.
    m_frame->showFormPage();
}

// False with no form open; otherwise the form's state compares its entries with those it opened
// with.
bool EmployeesTab::holdsTypedInput() const
{
    return m_form && m_form->state().holdsUnsavedInput();
}

// The pointer is cleared first, so form() and holdsTypedInput() no longer see a form while the
// list comes back. The list is read again on every close, whether or not anything was saved.
void EmployeesTab::closeForm()
{
    m_form = nullptr;
    m_frame->showList();
    reload();
}

// Confirms, removes on a worker, then reports and reads the list again. The environment's own
// confirmation is used when it is set, else the common one; both receive the delete guard.
void EmployeesTab::deleteEmployee(const Employee& employee)
{
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<EmployeesTab> self(this);
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    // The confirmation may outlast the tab, so self is tested before m_env is read again below.
    if (!self || !confirmed)
        return;
    // The worker gets these as copies and never touches the tab, which may change or be destroyed
    // while the removal runs.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = employee.id;
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db, [tenant, user, id](AppDatabase& db) { EmployeeService(db, tenant, user).remove(id); },
        [self, env](std::exception_ptr error) {
            // A failed removal ends here with its message: no push, no success note and no reload,
            // so the row stays as it was shown.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            // Called on the copied environment and ahead of the self test, so a successful removal
            // is pushed even when the tab was closed meanwhile.
            env.push();
            if (self) {
                AppNotify::success(hrText("employeeDeleted"));
                self->reload();
            }
        });
}
