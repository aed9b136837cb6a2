/*
 * Shows one payslip with its employee, its editable amounts and the employee's payslip ledger, and
 * lets the user save, recalculate, pay, unpay and print it. Live queries feed the state object,
 * set the delivered flags and ask for a later redraw, which shows a placeholder until the needed
 * answers are in, then builds the body once and refreshes it from then on. An edit action passes
 * the rights guard, begins in the state, works through the worker runner on copied values and ends
 * in finish(). Callbacks hold the page by QPointer, so an answer may come after the page is gone.
 */
#include "features/hr/payroll_detail_page.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/hr_list_parts.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_print.h"
#include "ui/state/live_query_cancel.h"
#include "ui/theme/palette.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/unsaved_input.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace payroll_detail_page {

// Keys are read as Latin-1, so they must stay plain ASCII literals.
QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// A named function with one plain signature, so it can be handed as the translator to the state's
// text builders and to payrollPeriodLabel().
QString translate(const QString& key)
{
    return kv::t(key);
}

// A refusal of a paid payslip reads as the page's own words; any other failure as its text.
QString failureText(const std::exception_ptr& error)
{
    // An exception_ptr does not tell its type, so it is thrown again and caught by type. It must
    // not be null, which is why the callers come here only after testing the error.
    try {
        std::rethrow_exception(error);
    } catch (const PayrollAlreadyPaidException&) {
        return text("payrollEditPaidBlocked");
    } catch (...) {
        // The pointer still holds the exception after the rethrow, so its text can be taken from
        // the same argument.
        return exceptionText(error);
    }
}

// Half of a hundredth is the tolerance: 100.004 typed over a stored 100.00 is the same amount,
// 100.01 is a change. Text that gives no number is not the same as any stored amount, so it counts
// as a change.
bool sameAmount(std::optional<double> typed, double stored)
{
    return typed && std::abs(*typed - stored) < 0.005;
}

} // namespace payroll_detail_page
} // namespace

// The database is opened through the member m_env, because the parameter has been moved from by
// then; m_env therefore has to be initialised before m_db.
PayrollDetailPage::PayrollDetailPage(HrEnvironment env, QString payslipId, PermissionGuard rights, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_payslipId(std::move(payslipId))
    , m_rights(std::move(rights))
    , m_db(m_env.openDatabase())
{
    using namespace payroll_detail_page;
    setObjectName(QStringLiteral("payrollDetailPage"));
    // The edit right is read once here for what the page shows. Each action that writes asks the
    // guard again when it runs.
    m_state.setCanEdit(m_rights.can(PermAction::edit));
    // This must exist before the watches start, as their callbacks call request() on it without a
    // test.
    m_later = new LaterRender(this, [this] { render(); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    m_placeholder = hrPlainLabel(text("loading"), m_stack, QStringLiteral("color: palette(mid); font-size: @fontBody;"),
                                 QStringLiteral("payrollDetailPlaceholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_placeholder);

    // Lets the surrounding program ask whether leaving this page would lose typing; the answer is
    // worked out at the time of the question.
    registerUnsavedInput(this, [this] { return holdsUnsavedInput(); });

    // Without a database the state is told the same as when the watched record is missing, and the
    // page draws once. No watch is started, so nothing asks for another redraw.
    if (!m_db) {
        m_state.setPayslip(std::nullopt);
        render();
        return;
    }
    const QString tenant = m_env.tenant();
    // The callbacks take this guarded pointer instead of the bare page, as a delivery can be on
    // its way while the page is being destroyed.
    const QPointer<PayrollDetailPage> self(this);
    PayrollService service(*m_db, tenant, m_env.user());
    // Delivers the record, and again after changes to it, so a save or a payment made here comes
    // back to the page by this route and not through the action's own callback.
    m_payslipWatch = service.watchRecord(m_payslipId, [self](std::optional<PayrollRecord> payslip) {
        if (!self)
            return;
        // The employee id is read before the next statement moves the record into the state; in
        // the other order it would be read from a moved-from value.
        if (payslip)
            self->startEmployeeWatches(payslip->employeeId);
        self->m_state.setPayslip(std::move(payslip));
        self->m_later->request();
    });
    // Both name tables are read in one query, so departments and designations arrive together and
    // one flag is enough for ready().
    m_namesWatch = m_db->watch(
        {QStringLiteral("departments"), QStringLiteral("designations")},
        [tenant](AppDatabase& db) {
            const Query scoped{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")};
            return std::make_pair(db.departments().select(scoped), db.designations().select(scoped));
        },
        [self](std::pair<std::vector<Department>, std::vector<Designation>> names) {
            if (!self)
                return;
            self->m_state.setNames(std::move(names.first), std::move(names.second));
            // An empty result sets the flag too: a tenant without departments must not keep the
            // page on its loading text.
            self->m_namesDelivered = true;
            self->m_later->request();
        });
    // The currencies are not part of ready(). The page may draw before they arrive, and this
    // delivery asks for the redraw that looks the code up again.
    m_currenciesWatch = m_db->watch(
        {QStringLiteral("currencies")},
        [tenant](AppDatabase& db) {
            return db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}, .orderBy = QStringLiteral("rowid")});
        },
        [self](std::vector<Currency> currencies) {
            if (!self)
                return;
            self->m_state.setCurrencies(std::move(currencies));
            self->m_later->request();
        });
    // Deleted accounts are rows too: a payslip paid from one still names it.
    m_accountsWatch = m_db->watch(
        {QStringLiteral("accounts")},
        [tenant](AppDatabase& db) {
            return db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}});
        },
        [self](std::vector<Account> accounts) {
            if (!self)
                return;
            self->m_state.setAccounts(std::move(accounts));
            self->m_later->request();
        });
    // Puts up the first view at once; the deliveries above ask for the later ones.
    render();
}

// The watches were started by this page, so they end with it. Some may not have been started: the
// employee and ledger watches wait for a payslip, and without a database none of the six has
// begun.
PayrollDetailPage::~PayrollDetailPage()
{
    cancelLiveQueries({m_payslipWatch, m_employeeWatch, m_ledgerWatch, m_namesWatch, m_currenciesWatch, m_accountsWatch});
}

// Runs on each delivery of the payslip, but starts over only when the employee differs. Without
// that early return, every saved amount would drop the two flags and send the page back to its
// loading text.
void PayrollDetailPage::startEmployeeWatches(const QString& employeeId)
{
    if (employeeId == m_watchedEmployee || !m_db)
        return;
    // The former employee's watches are cancelled before the new ones replace their handles, as
    // afterwards nothing would be left to cancel them by.
    cancelLiveQueries({m_employeeWatch, m_ledgerWatch});
    m_watchedEmployee = employeeId;
    // With both flags down ready() is false, so a new employee's payslip is not drawn beside the
    // former employee's name or ledger.
    m_employeeDelivered = false;
    m_ledgerDelivered = false;
    const QString tenant = m_env.tenant();
    const QPointer<PayrollDetailPage> self(this);
    m_employeeWatch = m_db->watch(
        {QStringLiteral("employees")},
        [tenant, employeeId](AppDatabase& db) {
            // The tenant is part of the condition, so an id belonging to another tenant finds no
            // row.
            return db.employees().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {employeeId, tenant}});
        },
        [self](std::optional<Employee> employee) {
            if (!self)
                return;
            self->m_state.setEmployee(std::move(employee));
            // Set even when no employee was found. The page then draws with an empty name and no
            // photo instead of waiting for a row that does not exist.
            self->m_employeeDelivered = true;
            self->m_later->request();
        });
    // The service is a temporary that is gone at the end of this statement, so the callback must
    // hold only the guarded page pointer and nothing of the service.
    m_ledgerWatch = PayrollService(*m_db, tenant, m_env.user()).watchEmployee(employeeId, [self](std::vector<PayrollRecord> payslips) {
        if (!self)
            return;
        // Latest period first, as the query orders them.
        self->m_state.setLedger(std::move(payslips));
        self->m_ledgerDelivered = true;
        self->m_later->request();
    });
}

// Names the four answers the body needs. Currencies and accounts are left out, since the texts
// that use them are set again at each refresh.
bool PayrollDetailPage::ready() const
{
    return m_state.payslip() && m_employeeDelivered && m_ledgerDelivered && m_namesDelivered;
}

// Compares what is typed with the stored record instead of keeping a changed flag, so typing a
// value and then typing the old one back leaves nothing unsaved. It is false until the state has
// been filled from a payslip.
bool PayrollDetailPage::holdsUnsavedInput() const
{
    using namespace payroll_detail_page;
    const auto& stored = m_state.payslip();
    if (!stored || !m_state.filled())
        return false;
    // A missing note and a blank one are equal here: a stored null against a typed "  " gives two
    // empty strings after trimming. An amount field holding unreadable text does count as unsaved.
    return !sameAmount(m_state.earnings(), stored->earnings) || !sameAmount(m_state.deductions(), stored->deductions)
        || m_state.narration.trimmed() != stored->note.value_or(QString()).trimmed();
}

// Shared by the page's period line and the pay dialog's request, so both name the period in the
// same words.
QString PayrollDetailPage::periodText(const PayrollRecord& payslip) const
{
    using namespace payroll_detail_page;
    return payrollPeriodLabel(payrollPeriodOf(payslip), isRightToLeft(), translate);
}

// The single place that picks the visible view. It may run often: the body is built on the first
// ready pass only, and later passes just refresh it.
void PayrollDetailPage::render()
{
    using namespace payroll_detail_page;
    // Must come before the ready() test. A missing payslip also makes ready() false, so in the
    // other order the page would say it is loading for good.
    if (m_state.showsNoResults()) {
        m_placeholder->setText(text("noResults"));
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // Also reached after the body has been shown, when the payslip moves to another employee and
    // the two new watches have not yet answered.
    if (!ready()) {
        m_placeholder->setText(text("loading"));
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    // Building waits for ready(), so the input fields can take their first text from a state that
    // already has the payslip.
    if (!m_bodyBuilt)
        buildBody();
    refresh();
    m_stack->setCurrentWidget(m_body);
}

// Creates the widgets that refresh() and refreshButtons() then use without null tests, so it has
// to run before either of them.
void PayrollDetailPage::buildBody()
{
    m_bodyBuilt = true;
    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("payrollDetailScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(QStringLiteral("payrollDetailBody"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(employeeSection(holder));
    column->addWidget(amountsSection(holder));
    column->addWidget(ledgerSection(holder));
    // Takes up the spare height, which keeps the sections together at the top of a tall window.
    column->addStretch(1);
    scroll->setWidget(holder);
    m_body = scroll;
    m_stack->addWidget(m_body);
}

// Makes the name, place, period and paid labels empty, since refresh() follows in the same render
// pass and fills them.
QWidget* PayrollDetailPage::employeeSection(QWidget* parent)
{
    using namespace payroll_detail_page;
    m_chip = new QLabel(parent);
    m_chip->setObjectName(QStringLiteral("payrollDetailStatus"));
    // Plain text keeps Qt from guessing that a label's content is rich text.
    m_chip->setTextFormat(Qt::PlainText);
    m_chip->setAlignment(Qt::AlignCenter);
    auto* section = new HrSection(QStringLiteral("\U0001F464"), text("attendanceEmployee"), m_chip, parent);
    section->setObjectName(QStringLiteral("payrollDetailEmployee"));
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    const auto& employee = m_state.employee();
    // No member keeps the avatar; refresh() finds it again by its type.
    line->addWidget(new HrAvatar(employee ? employee->photo : std::nullopt, employee ? employee->name : QString(), 52, section),
                    0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_name = hrPlainLabel(QString(), section, QStringLiteral("font-size: @fontBody; font-weight: 700;"), QStringLiteral("payrollDetailName"));
    m_place = hrPlainLabel(QString(), section, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                           QStringLiteral("payrollDetailPlace"));
    m_period = hrPlainLabel(QString(), section, QStringLiteral("font-size: @fontSmall;"), QStringLiteral("payrollDetailPeriod"));
    m_paid = hrPlainLabel(QString(), section, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                          QStringLiteral("payrollDetailPaidLine"));
    for (QLabel* label : {m_name, m_place, m_period, m_paid})
        lines->addWidget(label);
    line->addLayout(lines, 1);
    section->content()->addLayout(line);
    return section;
}

// The name given here is more than a handle for lookup: the paid toggle's style sheet selects its
// button by it.
QPushButton* PayrollDetailPage::actionButton(const QString& name, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(kv::t(key), parent);
    button->setObjectName(name);
    return button;
}

// Builds the inputs, the notes, the net line and the buttons. The inputs write each edit into the
// state, and save() reads the state and not the widgets.
QWidget* PayrollDetailPage::amountsSection(QWidget* parent)
{
    using namespace payroll_detail_page;
    auto* section = new HrSection(QStringLiteral("\U0001F4B5"), text("payrollAmounts"), nullptr, parent);
    section->setObjectName(QStringLiteral("payrollDetailAmounts"));
    const QPointer<PayrollDetailPage> self(this);

    auto* basicBox = new QWidget(section);
    auto* basicLine = new QHBoxLayout(basicBox);
    basicLine->setContentsMargins(0, 0, 0, 0);
    // The basic salary is for reading only, and save() does not send it: only the note, the
    // earnings and the deductions are written.
    m_basic = new DepotTextField({.numeric = true, .enabled = false}, basicBox);
    m_basic->setObjectName(QStringLiteral("payrollDetailBasic"));
    m_basic->setReadOnly(true);
    m_basicCode = hrPlainLabel(QString(), basicBox, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                               QStringLiteral("payrollDetailBasicCode"));
    basicLine->addWidget(m_basic, 1);
    basicLine->addWidget(m_basicCode);

    // An edit stores the text first and then redraws the net line alone. The order matters, as the
    // net is worked out from the state; a full refresh here would rebuild the ledger table at each
    // keystroke.
    m_earnings = new DepotTextField({.numeric = true,
                                     .onChanged =
                                         [this](const QString& typed) {
                                             m_state.earningsText = typed;
                                             refreshNet();
                                         }},
                                    section);
    m_earnings->setObjectName(QStringLiteral("payrollDetailEarnings"));
    // The first text comes from the state. After this only recalculate() writes into the field, so
    // redraws leave the user's typing alone.
    m_earnings->setText(m_state.earningsText);
    m_deductions = new DepotTextField({.numeric = true,
                                       .onChanged =
                                           [this](const QString& typed) {
                                               m_state.deductionsText = typed;
                                               refreshNet();
                                           }},
                                      section);
    m_deductions->setObjectName(QStringLiteral("payrollDetailDeductions"));
    m_deductions->setText(m_state.deductionsText);
    m_narration = new DepotTextArea({.onChanged = [this](const QString& typed) { m_state.narration = typed; }}, 2, section);
    m_narration->setObjectName(QStringLiteral("payrollDetailNarration"));
    m_narration->setPlainText(m_state.narration);

    auto* grid = new HrFieldGrid({{new DepotLabeled(text("basicSalary"), false, basicBox), 1},
                                  {new DepotLabeled(text("payrollEarnings"), true, m_earnings), 1},
                                  {new DepotLabeled(text("payrollDeductions"), false, m_deductions), 1},
                                  {new DepotLabeled(text("narration"), false, m_narration), 3}},
                                 3, 260, section);
    section->content()->addWidget(grid);

    // The notes get a box and layout of their own, so refresh() can clear them without touching
    // the fields above or the net line below.
    auto* notesBox = new QWidget(section);
    notesBox->setObjectName(QStringLiteral("payrollDetailNotes"));
    m_notes = new QVBoxLayout(notesBox);
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(2);
    section->content()->addWidget(notesBox);

    m_net = hrPlainLabel(QString(), section, QStringLiteral("font-size: @fontBody; font-weight: 700;"), QStringLiteral("payrollDetailNet"));
    section->content()->addWidget(m_net);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_recalculate = actionButton(QStringLiteral("payrollDetailRecalculate"), QStringLiteral("payrollRecalculate"), section);
    m_printPayslip = actionButton(QStringLiteral("payrollDetailPrintPayslip"), QStringLiteral("payrollPrintPayslip"), section);
    m_printLedger = actionButton(QStringLiteral("payrollDetailPrintLedger"), QStringLiteral("payrollPrintLedger"), section);
    m_toggle = actionButton(QStringLiteral("payrollDetailToggle"), QStringLiteral("payrollMarkPaid"), section);
    m_save = actionButton(QStringLiteral("payrollDetailSave"), QStringLiteral("save"), section);
    // Each press runs on a later turn: a redraw the action asks for never meets its own button's handler.
    const auto later = [this](QPushButton* button, void (PayrollDetailPage::*action)()) {
        // The queued call belongs to the page, so Qt drops it if the page is destroyed first. As
        // two presses can be queued before the first one runs, the actions that write test for
        // themselves whether they may start.
        connect(button, &QPushButton::clicked, this, [this, action] { QMetaObject::invokeMethod(this, action, Qt::QueuedConnection); });
    };
    later(m_recalculate, &PayrollDetailPage::recalculate);
    later(m_printPayslip, &PayrollDetailPage::printThisPayslip);
    later(m_printLedger, &PayrollDetailPage::printLedger);
    later(m_toggle, &PayrollDetailPage::togglePaid);
    later(m_save, &PayrollDetailPage::save);
    for (QPushButton* button : {m_recalculate, m_printPayslip, m_printLedger, m_toggle, m_save})
        buttons->addWidget(button);
    section->content()->addLayout(buttons);
    return section;
}

QWidget* PayrollDetailPage::ledgerSection(QWidget* parent)
{
    using namespace payroll_detail_page;
    auto* section = new HrSection(QStringLiteral("\U0001F4D2"), text("payrollLedger"), nullptr, parent);
    section->setObjectName(QStringLiteral("payrollDetailLedger"));
    // Only the content layout is kept; fillLedger() puts the rows in and replaces them at each
    // refresh.
    m_ledger = section->content();
    return section;
}

// Rebuilds the whole table instead of updating cells, so it need not match old rows with new ones
// when payslips are added, removed or reordered.
void PayrollDetailPage::fillLedger()
{
    using namespace payroll_detail_page;
    // The old table or the empty text has to go first, or each refresh would add another one below
    // it.
    clearLayout(m_ledger);
    QWidget* section = m_ledger->parentWidget();
    const auto rows = m_state.ledgerRows(isRightToLeft(), translate);
    if (rows.empty()) {
        m_ledger->addWidget(hrPlainLabel(text("noResults"), section, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                                         QStringLiteral("payrollLedgerEmpty")));
        return;
    }
    auto* table = new QWidget(section);
    table->setObjectName(QStringLiteral("payrollLedgerTable"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // Figures and their heads stand at the cells' far side in the page's own direction, whatever
    // direction their own letters run.
    const Qt::Alignment trailing = Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight);
    // The order here is the column order the rows below rely on: period in 0, the three figures in
    // 1 to 3, net in 4 and status in 5.
    const char* heads[] = {"payrollMonth", "basicSalary", "payrollEarnings", "payrollDeductions", "payrollNetSalary", "status"};
    for (int c = 0; c < 6; ++c) {
        QLabel* head = hrPlainLabel(text(heads[c]), table, QStringLiteral("font-size: @fontCaption; font-weight: 700;"));
        // Columns 1 to 4 hold money and are aligned like their cells; the month and status heads
        // keep the default side.
        if (c >= 1 && c <= 4)
            head->setAlignment(trailing);
        grid->addWidget(head, 0, c);
        // The month is half again as wide as each figure.
        grid->setColumnStretch(c, c == 0 ? 3 : 2);
    }
    // Row 0 holds the heads, so the first payslip goes into row 1.
    int r = 1;
    for (const auto& row : rows) {
        const QString cell = QStringLiteral("font-size: @fontSmall;");
        grid->addWidget(hrPlainLabel(row.period, table, cell, QStringLiteral("payrollLedgerPeriod")), r, 0);
        const QString figures[] = {row.basic, row.earnings, row.deductions};
        for (int c = 0; c < 3; ++c) {
            QLabel* figure = hrPlainLabel(figures[c], table, cell);
            figure->setAlignment(trailing);
            // Shifted by one for the period column: the basic salary at c = 0 lands in column 1,
            // the deductions at c = 2 in column 3.
            grid->addWidget(figure, r, 1 + c);
        }
        QLabel* net = hrPlainLabel(row.net, table, cell + QStringLiteral(" font-weight: 700;"), QStringLiteral("payrollLedgerNet"));
        net->setAlignment(trailing);
        grid->addWidget(net, r, 4);
        grid->addWidget(hrPlainLabel(row.paid ? text("payrollPaid") : text("payrollUnpaid"), table,
                                     cell + QStringLiteral(" font-weight: 600; color: %1;")
                                                .arg(QColor::fromRgba(row.paid ? tone::success : tone::danger).name()),
                                     QStringLiteral("payrollLedgerStatus")),
                        r, 5);
        ++r;
    }
    m_ledger->addWidget(table);
}

// Called for each edit of an amount and from refresh(). The earnings and deductions fields get
// their handlers before the net label is made, hence the test.
void PayrollDetailPage::refreshNet()
{
    using namespace payroll_detail_page;
    if (m_net)
        m_net->setText(m_state.netLine(translate));
}

// Besides refresh(), the actions call this straight after begin(), so the busy look shows at once
// instead of at the next redraw. The payslip print button has no rule here and stays as it was
// built.
void PayrollDetailPage::refreshButtons()
{
    using namespace payroll_detail_page;
    const PayrollDetailState::Buttons shown = m_state.buttons();
    const bool paid = m_state.payslip() && m_state.payslip()->status == PayrollStatus::paid;
    // The busy look first: it enables a button that is not busy, and the rules below decide.
    const QColor ring = QColor::fromRgba(tone::accent);
    setButtonBusy(m_recalculate, m_state.running(PayrollDetailState::Action::recalculate), text("payrollRecalculate"), ring);
    // The label comes from the state because it changes with the payslip's status, while the other
    // two busy buttons keep one text.
    setButtonBusy(m_toggle, m_state.running(PayrollDetailState::Action::toggle), kv::t(shown.toggleKey), ring);
    setButtonBusy(m_save, m_state.running(PayrollDetailState::Action::save), text("save"), ring);
    m_recalculate->setVisible(shown.editShown);
    m_recalculate->setEnabled(shown.recalculateEnabled);
    m_printLedger->setEnabled(shown.printLedgerEnabled);
    m_toggle->setVisible(shown.editShown);
    m_toggle->setEnabled(shown.toggleEnabled);
    // Red to take a payment back, green to pay; the label on the button's own colour.
    m_toggle->setStyleSheet(QStringLiteral("QPushButton#payrollDetailToggle { background: %1; color: %2; }")
                                .arg(QColor::fromRgba(paid ? tone::danger : tone::success).name(), QColor::fromRgba(tone::onAccent).name()));
    m_save->setVisible(shown.editShown);
    m_save->setEnabled(shown.saveEnabled);
}

// Needs a payslip and a finished body; render() calls it only after both are certain, so the
// optional is dereferenced without a test. It leaves the earnings, deductions and narration fields
// alone, so a delivery in the middle of typing does not overwrite them.
void PayrollDetailPage::refresh()
{
    using namespace payroll_detail_page;
    const PayrollRecord& payslip = *m_state.payslip();
    const bool paid = payslip.status == PayrollStatus::paid;
    m_chip->setText(paid ? text("payrollPaid") : text("payrollUnpaid"));
    m_chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 10px; font-weight: 700; border: none;")
                              .arg(QColor::fromRgba(tone::onAccent).name(), QColor::fromRgba(paid ? tone::success : tone::danger).name()));
    const auto& employee = m_state.employee();
    // Takes the first avatar found below the page. A second one added to the page would make this
    // lookup ambiguous.
    if (auto* avatar = findChild<HrAvatar*>()) {
        avatar->setName(employee ? employee->name : QString());
        avatar->setPhoto(employee ? employee->photo : std::nullopt);
    }
    // A Latin name on a right-to-left page still starts at the page's own side.
    const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel* label : {m_name, m_place, m_period, m_paid})
        label->setAlignment(side);
    m_name->setText(employee ? employee->name : QString());
    // Only names that are present are joined, so no separator is left hanging: a department
    // "Sales" without a designation reads "Sales", and with neither the line is hidden and takes
    // no room.
    QStringList place;
    for (const QString& part : {m_state.departmentName(), m_state.designationName()})
        if (!part.isEmpty())
            place << part;
    m_place->setText(place.join(QStringLiteral(" \u00B7 ")));
    m_place->setVisible(!place.isEmpty());
    // The payslip's type is stored as a translation key, so it goes through the translator like a
    // fixed label.
    m_period->setText(periodText(payslip) + QStringLiteral("  \u00B7  ") + kv::t(payslip.payslipType));
    const QString paidLine = m_state.paidLine(translate);
    m_paid->setText(paidLine);
    m_paid->setVisible(!paidLine.isEmpty());

    // Looked up at each refresh and not kept, so a code that was not known at the first draw
    // appears once the currencies have been delivered.
    const QString code = m_state.currencyCode(payslip.currencyId);
    m_basic->setText(depotMoney(payslip.basicSalary));
    m_basicCode->setText(code);
    // Notes depend on the current state, so the old labels are removed before the new ones are
    // added; otherwise they would pile up with each redraw.
    clearLayout(m_notes);
    for (const QString& note : m_state.notes(translate))
        m_notes->addWidget(hrPlainLabel(note, m_notes->parentWidget(), QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                                        QStringLiteral("payrollDetailNote")));
    refreshNet();
    refreshButtons();
    fillLedger();
}

// The fields are filled by position, so their order must follow the struct. The last one tells two
// cases apart: no employee gives no value, while an employee without a national id gives an empty
// string.
PayrollPrintEmployee PayrollDetailPage::printEmployee() const
{
    const auto& employee = m_state.employee();
    return PayrollPrintEmployee{m_state.departmentName(), m_state.designationName(), employee ? employee->name : QString(),
                                employee ? std::optional<QString>(employee->nationalId.value_or(QString())) : std::nullopt};
}

// Every started action has to end here, whether it succeeds, fails or is cancelled; otherwise the
// state keeps it as running and the next press is refused. The button loses its busy look at the
// redraw asked for here.
void PayrollDetailPage::finish(PayrollDetailState::Action action)
{
    m_state.end(action);
    m_later->request();
}

// Checks first, then begins, then hands the write to the runner. The refusals come before begin(),
// so an early return leaves no action to finish.
void PayrollDetailPage::save()
{
    using namespace payroll_detail_page;
    if (!m_db || !m_state.payslip() || m_state.running(PayrollDetailState::Action::save))
        return;
    if (!m_rights.guard(PermAction::edit))
        return;
    // The state judges the typed values and gives the key of the message to show, or nothing when
    // they may be saved.
    if (const auto refusal = m_state.saveRefusal()) {
        AppNotify::error(kv::t(*refusal));
        return;
    }
    if (!m_state.begin(PayrollDetailState::Action::save))
        return;
    refreshButtons();
    // The work gets plain copies, so it reads neither the page nor its state, which may change or
    // vanish while it runs.
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = m_payslipId;
    const QString note = m_state.narration;
    // Both optionals are dereferenced without a test, so this line relies on saveRefusal() having
    // turned away text that gives no amount.
    const double earnings = *m_state.earnings();
    const double deductions = *m_state.deductions();
    const QPointer<PayrollDetailPage> self(this);
    // A copy of the environment lets the callback push a finished write even when the page has
    // been closed meanwhile.
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, note, earnings, deductions](AppDatabase& db) {
            // The service is built on the database handed to the work, not on the page's m_db.
            PayrollService(db, tenant, user).updateAmounts(id, note, earnings, deductions);
        },
        [self, env](std::exception_ptr error) {
            // The failure is logged whether or not the page still exists; the message to the user
            // needs the page.
            if (error) {
                logWarning("Payroll", QStringLiteral("[Payroll] saving a payslip failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(failureText(error));
            } else {
                // Not tied to the page: the write has been made, so it is pushed even if the user
                // has left.
                env.push();
                if (self)
                    AppNotify::success(text("payrollSaved"));
            }
            if (self)
                self->finish(PayrollDetailState::Action::save);
        });
}

// Has the service work the payslip out again from the records, then brings the stored result back
// into the fields.
void PayrollDetailPage::recalculate()
{
    using namespace payroll_detail_page;
    if (!m_db || !m_state.payslip() || !m_state.buttons().recalculateEnabled)
        return;
    // The guard comes first, so a refused user never starts the action. A false begin() ends the
    // press without a message.
    if (!m_rights.guard(PermAction::edit) || !m_state.begin(PayrollDetailState::Action::recalculate))
        return;
    refreshButtons();
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = m_payslipId;
    // Shared between the two lambdas: the work puts the record in and the callback reads it
    // afterwards. It stays empty if the work throws before the read or the record is not found.
    auto stored = std::make_shared<std::optional<PayrollRecord>>();
    const QPointer<PayrollDetailPage> self(this);
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, stored](AppDatabase& db) {
            // The record is read again after the recomputation, so the fields get what was stored
            // and not a figure worked out on the page.
            PayrollService(db, tenant, user).recomputeFromRecords(id);
            *stored = db.payrollRecords().findByKey(id);
        },
        [self, env, stored](std::exception_ptr error) {
            if (error) {
                logWarning("Payroll", QStringLiteral("[Payroll] recalculating a payslip failed: ") + exceptionText(error));
                if (self) {
                    AppNotify::error(failureText(error));
                    self->finish(PayrollDetailState::Action::recalculate);
                }
                // The failure branch has already finished the action, and nothing is pushed
                // because the recalculation did not complete.
                return;
            }
            env.push();
            if (!self)
                return;
            // Empty when the record was not found after the recomputation; the fields then keep
            // their text.
            if (*stored) {
                self->m_state.applyRecalculated(**stored);
                // Set by the program, not typed: the fields' edit handlers stay quiet, the redraw shows the net.
                self->m_earnings->setText(self->m_state.earningsText);
                // Both fields are written by hand because refresh() does not touch them. Without
                // this they would go on showing the old amounts while the state holds the new
                // ones.
                self->m_deductions->setText(self->m_state.deductionsText);
            }
            AppNotify::success(text("payrollDeductionsUpdated"));
            self->finish(PayrollDetailState::Action::recalculate);
        });
}

// One button with two ways: a paid payslip is set back to unpaid directly, an unpaid one first
// asks for account and date in a dialog. Both run as the same toggle action.
void PayrollDetailPage::togglePaid()
{
    using namespace payroll_detail_page;
    // An open pay dialog blocks the press as well, so a second dialog cannot be opened over the
    // first.
    if (!m_db || !m_state.payslip() || m_payDialog || m_state.running(PayrollDetailState::Action::toggle))
        return;
    // The action begins before the dialog opens and stays running while it is open, so each way
    // out of the dialog has to lead to finish().
    if (!m_rights.guard(PermAction::edit) || !m_state.begin(PayrollDetailState::Action::toggle))
        return;
    refreshButtons();
    // A copy, because a delivery may replace the state's record while the dialog is open or the
    // work is running.
    const PayrollRecord payslip = *m_state.payslip();
    const QPointer<PayrollDetailPage> self(this);
    const HrEnvironment env = m_env;
    if (payslip.status == PayrollStatus::paid) {
        const QString tenant = m_env.tenant();
        const QString user = m_env.user();
        const QString id = payslip.id;
        runOnWorkerOrLater(
            m_env.runOnWorker, this, m_db, [tenant, user, id](AppDatabase& db) { PayrollService(db, tenant, user).markUnpaid(id); },
            [self, env](std::exception_ptr error) {
                if (error) {
                    logWarning("Payroll", QStringLiteral("[Payroll] unpaying a payslip failed: ") + exceptionText(error));
                    if (self)
                        AppNotify::error(exceptionText(error));
                } else {
                    env.push();
                    if (self)
                        AppNotify::success(text("payrollMarkedUnpaid"));
                }
                if (self)
                    self->finish(PayrollDetailState::Action::toggle);
            });
        return;
    }
    const auto& employee = m_state.employee();
    PayrollPayRequest request{m_state.currencyCode(payslip.currencyId), employee ? employee->name : QString(), periodText(payslip),
                              payslip};
    m_payDialog = showPayrollPayDialog(this, m_env, std::move(request), [self](std::optional<PayrollPayDialogState::Choice> choice) {
        if (!self)
            return;
        // A cancelled dialog posts nothing and says nothing.
        if (!choice) {
            // Cancelling still has to end the action that began before the dialog opened.
            self->finish(PayrollDetailState::Action::toggle);
            return;
        }
        // The running toggle action passes on to markPaid(), whose callback ends it, so finish()
        // is not called here.
        self->markPaid(self->m_payslipId, choice->account, choice->date);
    });
}

// Expects the toggle action to be running already and ends it itself. Account and date come in as
// references into the dialog's choice and are captured by value, as that choice may be gone when
// the work runs.
void PayrollDetailPage::markPaid(const QString& payslipId, const Account& account, const QDateTime& date)
{
    using namespace payroll_detail_page;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QPointer<PayrollDetailPage> self(this);
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, payslipId, account, date](AppDatabase& db) { PayrollService(db, tenant, user).markPaid(payslipId, account, date); },
        [self, env](std::exception_ptr error) {
            if (error) {
                logWarning("Payroll", QStringLiteral("[Payroll] paying a payslip failed: ") + exceptionText(error));
                if (self)
                    AppNotify::error(exceptionText(error));
            } else {
                env.push();
                if (self)
                    AppNotify::success(text("payrollMarkedPaid"));
            }
            if (self)
                self->finish(PayrollDetailState::Action::toggle);
        });
}

// Prints the record the state holds, so amounts typed but not yet saved are not on the paper.
void PayrollDetailPage::printThisPayslip()
{
    if (!m_state.payslip())
        return;
    const PayrollRecord& payslip = *m_state.payslip();
    printPayslip(this, m_env, m_state.currencyCode(payslip.currencyId), printEmployee(), payslip);
}

// Prints the employee's whole ledger in the order the state holds it, not just the payslip on the
// page. With no payslips there is nothing to print and the press ends quietly.
void PayrollDetailPage::printLedger()
{
    if (m_state.ledger().empty())
        return;
    std::vector<PayrollLedgerLine> lines;
    lines.reserve(m_state.ledger().size());
    // The currency code is looked up for each payslip by its own currency id, so an employee paid
    // in two currencies gets the right code on each line.
    for (const PayrollRecord& payslip : m_state.ledger())
        lines.push_back({payslip, m_state.currencyCode(payslip.currencyId)});
    printPayrollLedger(this, m_env, printEmployee(), lines);
}
