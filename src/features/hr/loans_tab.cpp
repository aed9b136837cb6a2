/*
 * Draws the loans list and carries out its actions, with LoansState as the one source for what is
 * shown. A changed filter or page goes into the state, reload reads the matching page and stores
 * it there, and render builds the controls and rows anew from it. Opening the form and deleting a
 * loan do their database work through runOnWorkerOrLater, and their completions check that the tab
 * still exists before they touch it. Closing the form or deleting a loan ends in another reload,
 * so the list follows what is stored.
 */
#include "features/hr/loans_tab.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/payroll/hr_loan_service.h"
#include "features/hr/loan_form.h"
#include "features/hr/loan_voucher_print.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
namespace loans_tab {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Builds the text labels of both layouts. A sheet passed in must be empty or end with a semicolon,
// since the border rule is appended straight after it.
QLabel* cellLabel(const QString& value, QWidget* parent, const QString& sheet, const QString& name = {})
{
    auto* label = new QLabel(value, parent);
    // Names and loan numbers are stored text, so they are shown literally: with Qt's automatic
    // format a value that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themedSheet(sheet + QStringLiteral(" border: none;")));
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The type values as loans store them. Each also ends a translation key, so "housing" is labelled
// by loanType_housing and a new type needs its own text.
const QStringList& loanTypes()
{
    static const QStringList types{QStringLiteral("personal"), QStringLiteral("emergency"), QStringLiteral("housing"),
                                   QStringLiteral("other")};
    return types;
}

} // namespace loans_tab
} // namespace

LoansTab::LoansTab(HrEnvironment env, QWidget* parent)
    : HrListTab(std::move(env), kModule, QStringLiteral("loans"), loanListTables(), kTableWidth, parent)
    , m_state(std::make_unique<LoansState>())
{
    registerUnsavedInput(this, [this] { return m_state->holdsUnsavedInput(); });
    // Called last, when m_state exists and the object is a LoansTab: reload and render both use
    // the state, and virtual calls made from the base constructor would not reach them.
    start();
}

// Null until a form has been built, again after closeForm, and also when the form widget is
// destroyed in some other way, because the QPointer clears itself.
LoanForm* LoansTab::form() const
{
    return m_form.data();
}

void LoansTab::reload()
{
    // Without a reader there is nothing to load through, so the call leaves the state as it is.
    if (!m_reader)
        return;
    // The filter and page number are taken from the state at this moment, so later changes need a
    // reload of their own. The callback stores the page before it asks for a render, because
    // render looks only at the state.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadLoanPage, [this](LoanListPage page) {
        m_state->setResult(std::move(page));
        requestRender();
    });
}

// The end of each filter setter. The render is asked for here as well as on delivery, so the
// controls can follow the new choice, such as the clear button of the employee filter, without
// depending on the read having finished.
void LoansTab::filtersChanged()
{
    reload();
    requestRender();
}

void LoansTab::setEmployeeFilter(const QString& employeeId)
{
    m_state->setEmployeeFilter(employeeId);
    filtersChanged();
}

void LoansTab::setDepartmentFilter(const QString& departmentId)
{
    m_state->setDepartmentFilter(departmentId);
    filtersChanged();
}

void LoansTab::setTypeFilter(const QString& type)
{
    m_state->setTypeFilter(type);
    filtersChanged();
}

void LoansTab::setRemainingFilter(const QString& remaining)
{
    m_state->setRemainingFilter(remaining);
    filtersChanged();
}

void LoansTab::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_state->setRange(std::move(from), std::move(to));
    filtersChanged();
}

// Asks for no render itself: the rows change when the reload delivers the page.
void LoansTab::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void LoansTab::render()
{
    using namespace loans_tab;
    // Everything up to endContent is created under this page. Nothing is carried over from the
    // previous drawing, so a choice that must survive a render has to live in m_state.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("loansContent"));
    QWidget* page = column->parentWidget();
    const LoanListPage& result = m_state->result();

    QStringList employeeIds;
    // The select's label callback outlives this function, so it captures its own copy of these
    // names instead of a reference.
    QHash<QString, QString> employeeNames;
    for (const Employee& row : result.employees) {
        employeeIds << row.id;
        employeeNames.insert(row.id, row.name);
    }
    // Unlike the other selects, this one has no empty "all" entry: no filter is passed as nullopt,
    // and the clear button below is the way back to every employee. Picks go through later()
    // because applying one leads to a render that replaces the control still making the call.
    auto* employee = new HrSearchSelect(
        employeeIds, m_state->employeeFilter().isEmpty() ? std::nullopt : std::optional<QString>(m_state->employeeFilter()),
        [employeeNames](const QString& id) { return employeeNames.value(id); },
        [this](const QString& picked) { later([this, picked] { setEmployeeFilter(picked); }); }, text("attendanceEmployee"),
        page);
    employee->setObjectName(QStringLiteral("loansEmployeeFilter"));
    employee->setFixedWidth(210);

    // The leading empty id is the "all" choice, and is also what the filter takes as every
    // department.
    QStringList departments{QString()};
    QHash<QString, QString> departmentNames;
    for (const Department& row : result.departments) {
        departments << row.id;
        departmentNames.insert(row.id, row.name);
    }
    // The selection has to be among the ids listed. Before the first delivery the list holds just
    // the empty id, so the select falls back to "all" then, as it does for a department the page
    // does not name.
    auto* department = new HrSearchSelect(
        departments, departments.contains(m_state->departmentFilter()) ? m_state->departmentFilter() : QString(),
        [departmentNames](const QString& id) { return id.isEmpty() ? text("all") : departmentNames.value(id); },
        [this](const QString& picked) { later([this, picked] { setDepartmentFilter(picked); }); }, text("hrDepartments"),
        page);
    department->setObjectName(QStringLiteral("loansDepartmentFilter"));
    department->setFixedWidth(180);

    auto* type = new HrSearchSelect(
        QStringList{QString()} + loanTypes(), m_state->typeFilter(),
        [](const QString& item) { return item.isEmpty() ? text("all") : kv::t(QStringLiteral("loanType_") + item); },
        [this](const QString& picked) { later([this, picked] { setTypeFilter(picked); }); }, text("loanType"), page);
    type->setObjectName(QStringLiteral("loansTypeFilter"));
    type->setFixedWidth(170);

    // These values go unchanged into LoanListFilter::remaining, so they must stay the words the
    // query expects; the translated labels are separate keys.
    auto* remaining = new HrSearchSelect(
        {QString(), QStringLiteral("outstanding"), QStringLiteral("settled")}, m_state->remainingFilter(),
        [](const QString& item) {
            if (item.isEmpty())
                return text("all");
            return text(item == QLatin1StringView("settled") ? "loanSettled" : "loanOutstanding");
        },
        [this](const QString& picked) { later([this, picked] { setRemainingFilter(picked); }); }, text("remaining"), page);
    remaining->setObjectName(QStringLiteral("loansRemainingFilter"));
    remaining->setFixedWidth(170);

    auto* range = new ReportDateFilter(
        m_state->rangeFrom(), m_state->rangeTo(),
        [this](std::optional<QDateTime> from, std::optional<QDateTime> to) {
            later([this, from, to] { setRange(from, to); });
        },
        page);
    range->setObjectName(QStringLiteral("loansDateFilter"));

    QList<QWidget*> filters{employee, department, type, remaining, range};
    // Present only while an employee is chosen, so it comes and goes with the render that follows
    // a filter change.
    if (!m_state->employeeFilter().isEmpty()) {
        auto* clear = new QPushButton(text("clear"), page);
        clear->setObjectName(QStringLiteral("loansClearEmployee"));
        clear->setFlat(true);
        clear->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).danger.name()));
        connect(clear, &QPushButton::clicked, this, [this] { later([this] { setEmployeeFilter(QString()); }); });
        filters << clear;
    }

    QList<QWidget*> actions;
    // Without the right the button is not created at all. openNew checks the right again, since it
    // can also be called directly.
    if (m_rights.can(PermAction::add)) {
        auto* add = new DepotAddButton([this] { later([this] { openNew(); }); },
                                       [this](PermAction action) { return m_rights.can(action); }, page);
        add->setObjectName(QStringLiteral("loansAdd"));
        actions << add;
    }

    ListFrameHeader parts;
    parts.name = QStringLiteral("loansHeader");
    parts.title = text("hrLoans");
    parts.titleName = QStringLiteral("loansTitle");
    // No count is given before the first delivery, when the total would read 0 for a list not yet
    // loaded. Afterwards it counts the loans the filters leave, over all pages.
    parts.count = m_state->delivered() ? std::optional<int>(result.slice.total) : std::nullopt;
    parts.countName = QStringLiteral("loansCount");
    parts.countMuted = true;
    parts.filters = filters;
    parts.actions = actions;
    parts.search = false;
    column->addWidget(m_frame->header(parts, page));

    const PageSlice<LoanListRow>& slice = result.slice;
    // An empty slice has three meanings: nothing delivered yet shows the loading text, and after
    // delivery the state's key tells filters that match nothing from a tenant without loans.
    if (slice.rows.isEmpty()) {
        auto* empty = cellLabel(m_state->delivered() ? kv::t(m_state->emptyKey()) : text("loading"), page,
                                QStringLiteral("color: palette(mid); font-size: @fontBody; padding: 26px 0;"),
                                QStringLiteral("loansEmptyText"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        column->addStretch(1);
    } else {
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(QStringLiteral("loansScroll"));
        // The holder follows the viewport's width, and with the horizontal bar off the content has
        // to fit by stretching and wrapping.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new QWidget(scroll);
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        holderColumn->setSpacing(8);
        holderColumn->addWidget(isWide() ? buildTable(slice, holder) : buildCards(slice, holder));
        // The pager can be null, in which case the rows stand alone. It sits inside the scrolled
        // holder, so it comes after the last row and moves with it.
        if (ListPager* pager = ListFrame::pager(slice, [this](int chosen) { setPage(chosen); }, holder)) {
            pager->setObjectName(QStringLiteral("loansPager"));
            holderColumn->addWidget(pager);
        }
        holderColumn->addStretch(1);
        scroll->setWidget(holder);
        column->addWidget(scroll, 1);
    }
    m_frame->endContent();
}

QWidget* LoansTab::rowActions(const HrLoan& loan, QWidget* parent)
{
    // Each callback holds its own copy of the loan, because the rows belong to the state's result
    // and the next delivery replaces them. The actions are deferred, as opening the form or
    // reloading after a delete can take away the row whose button was pressed.
    auto* buttons = new DepotEditDeleteButtons(
        {.print = [this, loan] { later([this, loan] { printLoan(loan); }); },
         .edit = [this, loan] { later([this, loan] { openEdit(loan); }); },
         .remove = [this, loan] { later([this, loan] { deleteLoan(loan); }); }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("loanRowActions"));
    return buttons;
}

QWidget* LoansTab::buildTable(const PageSlice<LoanListRow>& slice, QWidget* parent)
{
    using namespace loans_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* table = new QFrame(parent);
    table->setObjectName(QStringLiteral("loansTable"));
    // The selector names this frame alone, so the border is not inherited by the labels, dividers
    // and shades inside, which are QFrames too.
    table->setStyleSheet(QStringLiteral("QFrame#loansTable { border: 1px solid %1; border-radius: 8px; }").arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // A width above 0 fixes the heading in pixels, and share is the column's stretch for the space
    // left over. The order must match the cells array below, whose 11 entries fill all columns but
    // the last, kept for the row's buttons.
    const struct {
        const char* key;
        int width;
        int share;
    } columns[] = {{"#", 38, 0},       {"date", 96, 0},          {"loanNo", 104, 0},           {"attendanceEmployee", 0, 3},
                   {"hrDepartments", 0, 2}, {"loanType", 0, 2},   {"loanAmount", 0, 2},         {"installments", 70, 0},
                   {"installmentAmount", 0, 2}, {"totalRepaid", 0, 2}, {"remaining", 0, 2},      {"action", 0, 0}};
    int c = 0;
    for (const auto& col : columns) {
        const QString title = QLatin1StringView(col.key) == QLatin1StringView("#") ? QStringLiteral("#") : text(col.key);
        auto* head = cellLabel(title, table, QStringLiteral("font-size: @fontCaption; font-weight: 700; padding: 8px 0;"),
                               QStringLiteral("loansHeaderCell"));
        if (col.width > 0)
            head->setFixedWidth(col.width);
        grid->addWidget(head, 0, c, QLatin1StringView(col.key) == QLatin1StringView("action") ? Qt::AlignCenter : Qt::Alignment());
        grid->setColumnStretch(c, col.share);
        ++c;
    }
    const QString cellSheet = QStringLiteral("font-size: @fontSmall; padding: 8px 0;");
    const QString danger = colours.danger.name();
    // Grid row 0 holds the headings. Each loan then takes two rows, a divider and its cells: the
    // first uses rows 1 and 2, the second 3 and 4.
    int row = 1;
    for (int i = 0; i < slice.rows.size(); ++i) {
        const LoanListRow& item = slice.rows[i];
        const HrLoan& loan = item.loan;
        const LoanRowProgress progress = loanRowProgress(loan.amount, item.repaid);
        // Numbering runs on across pages: with slice.start at 15, the first row here is number 16.
        const int position = slice.start + i + 1;
        auto* divider = new QFrame(table);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
        grid->addWidget(divider, row++, 0, 1, c);
        // Shading goes by the running number rather than the index, so the stripes continue over a
        // page break of odd length. The shade shares the grid row with the labels and is added
        // before them, which keeps it underneath.
        if (position % 2 == 0) {
            auto* shade = new QFrame(table);
            shade->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.surfaceAlt.name()));
            grid->addWidget(shade, row, 0, 1, c);
        }
        // A count of 0 would make the division infinite, so the instalment is then 0. Otherwise it
        // is an even share of the amount: 1,200 over 12 gives 100.
        const double instalment = loan.installmentCount == 0 ? 0.0 : loan.amount / loan.installmentCount;
        const struct {
            QString value;
            QString sheet;
            const char* name;
        } cells[] = {
            {QString::number(position), QStringLiteral("color: palette(mid);"), "loanPositionCell"},
            {dualDateText(loan.loanDate), QString(), "loanDateCell"},
            {loan.loanNumber, QStringLiteral("font-weight: 700;"), "loanNumberCell"},
            {m_state->employeeName(loan.employeeId), QString(), "loanEmployeeCell"},
            {m_state->departmentNameOf(loan.employeeId), QString(), "loanDepartmentCell"},
            {kv::t(QStringLiteral("loanType_") + loan.loanType), QString(), "loanTypeCell"},
            {depotMoney(loan.amount), QString(), "loanAmountCell"},
            {QString::number(loan.installmentCount), QString(), "loanCountCell"},
            {depotMoney(instalment), QString(), "loanInstallmentCell"},
            {depotMoney(item.repaid), QStringLiteral("font-weight: 700;"), "loanRepaidCell"},
            {depotMoney(progress.remaining),
             QStringLiteral("font-weight: 700; color: %1;").arg(progress.outstanding ? danger : colours.muted.name()),
             "loanRemainingCell"},
        };
        int column = 0;
        for (const auto& cell : cells) {
            auto* label = cellLabel(cell.value, table, cellSheet + cell.sheet, QString::fromLatin1(cell.name));
            // Names and departments wrap rather than lose their ends.
            if (column == 3 || column == 4)
                label->setWordWrap(true);
            grid->addWidget(label, row, column++);
        }
        // After the loop, column is one past the last cell, which is the action column.
        grid->addWidget(rowActions(loan, table), row, column, Qt::AlignCenter);
        ++row;
    }
    return table;
}

// The narrow layout of the same slice, with numbering, progress and instalment worked out as in
// buildTable. A change to those figures has to be made in both.
QWidget* LoansTab::buildCards(const PageSlice<LoanListRow>& slice, QWidget* parent)
{
    using namespace loans_tab;
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("loansCards"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString danger = colours.danger.name();
    for (int i = 0; i < slice.rows.size(); ++i) {
        const LoanListRow& item = slice.rows[i];
        const HrLoan& loan = item.loan;
        const LoanRowProgress progress = loanRowProgress(loan.amount, item.repaid);
        auto* card = new QFrame(box);
        card->setObjectName(QStringLiteral("loanCard"));
        card->setStyleSheet(QStringLiteral("QFrame#loanCard { border: none; border-bottom: 1px solid %1; }").arg(colours.border.name()));
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(0, 10, 0, 10);
        lines->setSpacing(4);
        auto* top = new QHBoxLayout;
        // The title takes the stretch, which pushes the amount to the far end of the line.
        top->addWidget(cellLabel(QString::number(slice.start + i + 1) + QStringLiteral(". ") + loan.loanNumber + QStringLiteral(" \u00B7 ")
                                     + m_state->employeeName(loan.employeeId),
                                 card, QStringLiteral("font-weight: 700;"), QStringLiteral("loanCardTitle")),
                       1);
        top->addWidget(cellLabel(depotMoney(loan.amount), card, QStringLiteral("font-weight: 700;")));
        lines->addLayout(top);
        lines->addWidget(cellLabel(dualDateText(loan.loanDate) + QStringLiteral(" \u00B7 ") + m_state->departmentNameOf(loan.employeeId)
                                       + QStringLiteral(" \u00B7 ") + kv::t(QStringLiteral("loanType_") + loan.loanType),
                                   card, QStringLiteral("color: palette(mid); font-size: @fontSmall;"), QStringLiteral("loanCardPlace")));
        const double instalment = loan.installmentCount == 0 ? 0.0 : loan.amount / loan.installmentCount;
        // One label holds all the repayment figures, so the danger colour covers the whole line
        // while the loan is owed, not just the remaining amount as in the table.
        auto* facts = cellLabel(text("installments") + u' ' + QString::number(loan.installmentCount) + QStringLiteral(" \u00D7 ")
                                    + depotMoney(instalment) + QStringLiteral(" \u00B7 ") + text("totalRepaid") + u' '
                                    + depotMoney(item.repaid) + QStringLiteral(" \u00B7 ") + text("remaining") + u' '
                                    + depotMoney(progress.remaining),
                                card,
                                QStringLiteral("font-size: @fontSmall; color: %1;").arg(progress.outstanding ? danger : colours.text.name()),
                                QStringLiteral("loanCardFacts"));
        facts->setWordWrap(true);
        lines->addWidget(facts);
        auto* actionRow = new QHBoxLayout;
        actionRow->addWidget(rowActions(loan, card));
        actionRow->addStretch(1);
        lines->addLayout(actionRow);
        column->addWidget(card);
    }
    return box;
}

// Opens the form in two steps: the lookups, and the number for a new loan, are read first, and the
// form is built in the completion once they are there. Until then the list stays as it is.
void LoansTab::showForm(LoanFormValues values)
{
    using namespace loans_tab;
    const QString tenant = m_env.tenant();
    // Both are shared because the job fills them and the completion reads them, after this
    // function has returned.
    auto lookups = std::make_shared<LoanFormLookups>();
    auto number = std::make_shared<QString>(values.loanNumber);
    const bool fresh = !values.editingId;
    const QPointer<LoansTab> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [lookups, number, tenant, fresh](AppDatabase& db) {
            *lookups = loadLoanFormLookups(db, tenant);
            // Only a new loan asks for the next number. An edited one keeps its own, which number
            // was given at the start.
            if (fresh)
                *number = HrLoanService(db, tenant).nextLoanNumber();
        },
        [self, lookups, number, values](std::exception_ptr error) mutable {
            // Checked before the tab itself, so a failed read is reported even if the tab has
            // gone. No form opens and the state is not touched.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            if (!self)
                return;
            values.loanNumber = *number;
            // The values are moved away here, so the code below reads the form's copy in the
            // state. This also has to come before the LoanForm is built, since that works on the
            // same state.
            self->m_state->openForm(std::move(values));
            const bool editing = self->m_state->form().editingId.has_value();
            QVBoxLayout* layout = self->m_frame->newFormPage(
                QStringLiteral("loanFormPage"), text(editing ? "edit" : "add") + QStringLiteral(" \u00B7 ") + *number,
                [raw = self.data()] {
                    // No way back while a save runs.
                    if (raw->m_form && raw->m_form->saving())
                        return;
                    // The tab may be destroyed while mayDropTypedInput runs, so raw may be used
                    // afterwards only if this pointer still holds.
                    const QPointer<LoansTab> alive(raw);
                    if (!raw->mayDropTypedInput() || !alive)
                        return;
                    raw->later([raw] { raw->closeForm(); });
                });
            self->m_form = new LoanForm(self->m_env, *self->m_state, std::move(*lookups), self->m_rights,
                                        [raw = self.data()] { raw->later([raw] { raw->closeForm(); }); },
                                        self->m_frame->formPage());
            layout->addWidget(self->m_form, 1);
            // Has to follow the form's construction: a default filled in there would otherwise
            // differ from the snapshot and count as unsaved input.
            self->m_state->markFormDrawn();
            self->m_frame->showFormPage();
        });
}

void LoansTab::openNew()
{
    if (!m_rights.guard(PermAction::add))
        return;
    // The ellipsis only stands in for the number until showForm has read the next one.
    showForm(LoanFormValues::fresh(m_env.now(), QStringLiteral("\u2026"), m_env.user()));
}

void LoansTab::openEdit(const HrLoan& loan)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    showForm(LoanFormValues::of(loan));
}

void LoansTab::closeForm()
{
    // Setting the pointer to null does not delete the widget; it makes form() report none. The
    // state is closed next, so nothing counts as unsaved input by the time the list returns, and
    // the reload brings in what the form may have saved.
    m_form = nullptr;
    m_state->closeForm();
    m_frame->showList();
    reload();
}

void LoansTab::printLoan(const HrLoan& loan)
{
    printLoanVoucher(this, m_env, loan.id);
}

void LoansTab::deleteLoan(const HrLoan& loan)
{
    using namespace loans_tab;
    const PermissionTest guard = m_rights.deleteGuard();
    const QPointer<LoansTab> self(this);
    // A confirmDelete set in the environment takes the place of the standard dialog. Both receive
    // the same delete guard.
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    // The tab can be destroyed while the question is open, so self is tested before any member is
    // read again.
    if (!self || !confirmed)
        return;
    // Everything the job and its completion need is copied out first, so neither depends on the
    // tab or on the loan reference staying alive.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = loan.id;
    const QString number = loan.loanNumber;
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, clock = env.clock](AppDatabase& db) { HrLoanService(db, tenant, user, clock).deleteLoan(id); },
        [self, env, number](std::exception_ptr error) {
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            // The delete has succeeded at this point, so push runs on the copied environment even
            // if the tab has gone. The notice and the reload are left to a tab that still exists.
            env.push();
            if (self) {
                AppNotify::success(text("loanDeleted"), AppNotifyOptions{.message = number});
                self->reload();
            }
        });
}
