/*
 * Builds the loan form on the tab's LoanFormValues and writes each edit straight back into them,
 * so a save reads the values and never the widgets. The constructor fills in a default payer, lays
 * out the three sections and ends with follow(), which works out the last date and the instalment
 * line; typing an amount or count, or picking the first date, calls it again. save() checks the
 * rights, the employee and the terms, then hands copies to the worker and ends in a callback that
 * may outlive the form. In between, m_saving holds back a second save and the cancel button. State
 * and rights are kept by reference, so both must outlive the form.
 */
#include "features/hr/loan_form.h"

#include "base/depot_money.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/hr/loan_form_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/hr_field_grid.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace loan_form {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// All three sections hand these two limits to their grid, so a change here reaches them alike.
constexpr int kLeastFieldWidth = 260;
constexpr int kLargestColumns = 6;

// Stands where a field would, for a value the form shows but does not let the user type. Plain
// text keeps a name such as "<b>A</b>" as it is written instead of rendering it, and the minimum
// height holds the row open while the text is still empty.
QLabel* readOnly(const QString& value, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(38);
    return label;
}

} // namespace loan_form
} // namespace

// The default cash account must be in the values before payoutSection() runs, because the payer
// picker takes its starting value when it is built. Only a new loan gets the default: an existing
// loan stored without a payer keeps showing none, and a payer already chosen is left alone.
LoanForm::LoanForm(HrEnvironment env, LoansState& state, LoanFormLookups lookups, const PermissionGuard& rights,
                   std::function<void()> close, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_state(state)
    , m_lookups(std::move(lookups))
    , m_rights(rights)
    , m_close(std::move(close))
{
    using namespace loan_form;
    setObjectName(QStringLiteral("loanForm"));
    LoanFormValues& values = m_state.form();
    // A new loan is paid from the system cash box unless the user picks another.
    if (!values.editingId && !values.paymentAccountId && !m_lookups.defaultCashAccountId.isEmpty())
        values.paymentAccountId = m_lookups.defaultCashAccountId;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool editing = values.editingId.has_value();
    // The frame's form page carries the title and the back control.
    column->addWidget(loanSection());
    column->addWidget(scheduleSection());
    column->addWidget(payoutSection());
    column->addSpacing(2);
    m_buttons = new DepotSaveCancel(
        false, [this] { save(); },
        [this] {
            // Leaving is held back while a save runs, so a refusal finds the form and its typed
            // values still on screen.
            if (!m_saving && m_close)
                m_close();
        },
        text(editing ? "update" : "save"), this);
    m_buttons->setObjectName(QStringLiteral("loanFormButtons"));
    column->addWidget(m_buttons);
    column->addStretch(1);
    // The fields get their starting text before their signals are connected, so nothing has filled
    // the derived lines yet; this first call does.
    follow();
}

// The number hint only steers an on-screen keyboard and checks nothing. Letters can still be typed
// here, and loanTermsOf() turns them down at the save.
QLineEdit* LoanForm::textField(const QString& value, const QString& hint, const QString& name, bool numeric,
                               std::function<void(const QString&)> changed)
{
    auto* field = new QLineEdit(value, this);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    if (numeric)
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected after the starting text is set, so building the form never counts as typing. With
    // the form as context the connection ends with it, which matters because the callbacks capture
    // the form.
    connect(field, &QLineEdit::textChanged, this, [changed = std::move(changed)](const QString& typed) { changed(typed); });
    return field;
}

// Goes from employee to department through the loaded lookups, without a query. The dash stands
// for no employee chosen, an employee not in the list, and a department not in the list; deleted
// rows are not loaded, so they end there too.
QString LoanForm::departmentOf(const std::optional<QString>& employeeId) const
{
    if (!employeeId)
        return QStringLiteral("\u2014");
    for (const Employee& row : m_lookups.employees)
        if (row.id == *employeeId)
            for (const Department& department : m_lookups.departments)
                if (department.id == row.departmentId)
                    return department.name;
    return QStringLiteral("\u2014");
}

// The caller's function stores a pick and returns the day the form holds afterwards, which is then
// written back to the field. With 5 March stored, clearing the field passes none, the function
// returns 5 March and the field shows it again.
HrDateField* LoanForm::dateField(const QDateTime& value, const QString& name,
                                 std::function<QDateTime(const std::optional<QDateTime>&)> kept)
{
    // A cleared pick keeps the day there was: the field shows what the form keeps.
    auto slot = std::make_shared<QPointer<HrDateField>>();
    // The callback has to reach a field that does not exist yet when the lambda is made, so it
    // goes through a shared pointer filled in right after. A call before that, or after the field
    // is gone, finds null and skips the write.
    auto* field = new HrDateField(
        value,
        [slot, kept = std::move(kept)](const std::optional<QDateTime>& picked) {
            const QDateTime day = kept(picked);
            if (*slot)
                (*slot)->setValue(day);
        },
        HrDateField::Options{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay}, this);
    *slot = field;
    field->setObjectName(name);
    return field;
}

QWidget* LoanForm::loanSection()
{
    using namespace loan_form;
    LoanFormValues& values = m_state.form();
    auto* section = new HrSection(QStringLiteral("\U0001F4B0"), text("loanInformation"), nullptr, this);
    section->setObjectName(QStringLiteral("loanInformationSection"));
    QList<HrGridItem> items;
    // For a new loan this number is provisional; the one really given comes back from the save and
    // is shown in its success notice.
    items.append({new DepotLabeled(text("loanNo"), false, readOnly(values.loanNumber, QStringLiteral("loanNumberField"), this), this)});
    auto* loanDate = dateField(values.loanDate, QStringLiteral("loanDateField"), [this](const std::optional<QDateTime>& picked) {
        if (picked)
            m_state.form().loanDate = *picked;
        return m_state.form().loanDate;
    });
    items.append({new DepotLabeled(text("date"), true, loanDate, this)});

    QWidget* employee = nullptr;
    // With no employees a red line takes the picker's place and m_employeePick stays null, which
    // pickEmployee() has to allow for.
    if (m_lookups.employees.isEmpty()) {
        auto* none = readOnly(text("addInTabFirst").replace(QStringLiteral("{tab}"), text("hrEmployees")),
                              QStringLiteral("loanNoEmployees"), this);
        none->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).danger.name()));
        employee = none;
    } else {
        // The picker works on ids and looks up names only for display, so two employees of the
        // same name stay apart. Its lambda copies the name table, as the local one ends with this
        // method.
        QStringList ids;
        QHash<QString, QString> names;
        for (const Employee& row : m_lookups.employees) {
            ids << row.id;
            names.insert(row.id, row.name);
        }
        auto* pick = new HrSearchSelect(
            ids, values.employeeId, [names](const QString& id) { return names.value(id); },
            [this](const QString& picked) { employeeChosen(picked); }, text("attendanceEmployee"), this);
        pick->setObjectName(QStringLiteral("loanEmployeeField"));
        m_employeePick = pick;
        employee = pick;
    }
    items.append({new DepotLabeled(text("attendanceEmployee"), true, employee, this)});
    m_department = readOnly(departmentOf(values.employeeId), QStringLiteral("loanDepartmentField"), this);
    items.append({new DepotLabeled(text("hrDepartments"), false, m_department, this)});
    // The fixed key is what the loan stores; the label is translated from it, "housing" through
    // "loanType_housing". A new type therefore needs a translation under that prefix as well.
    auto* type = new HrSearchSelect(
        {QStringLiteral("personal"), QStringLiteral("emergency"), QStringLiteral("housing"), QStringLiteral("other")},
        values.loanType, [](const QString& item) { return kv::t(QStringLiteral("loanType_") + item); },
        [this](const QString& picked) { m_state.form().loanType = picked; }, text("loanType"), this);
    type->setObjectName(QStringLiteral("loanTypeField"));
    items.append({new DepotLabeled(text("loanType"), true, type, this)});
    // The text is kept exactly as typed and parsed only when a number is needed, so a half-typed
    // amount is never rewritten under the cursor.
    m_amount = textField(values.amountText, QStringLiteral("0"), QStringLiteral("loanAmountField"), true, [this](const QString& typed) {
        m_state.form().amountText = typed;
        follow();
    });
    items.append({new DepotLabeled(text("loanAmount"), true, m_amount, this)});
    m_description = textField(values.descriptionText, text("anyRemarks"), QStringLiteral("loanDescriptionField"), false,
                              [this](const QString& typed) { m_state.form().descriptionText = typed; });
    items.append({new DepotLabeled(text("description"), false, m_description, this), 2});
    section->content()->addWidget(new HrFieldGrid(items, kLargestColumns, kLeastFieldWidth, section));
    return section;
}

QWidget* LoanForm::scheduleSection()
{
    using namespace loan_form;
    LoanFormValues& values = m_state.form();
    auto* section = new HrSection(QStringLiteral("\U0001F4C5"), text("repaymentSchedule"), nullptr, this);
    section->setObjectName(QStringLiteral("repaymentScheduleSection"));
    QList<HrGridItem> items;
    auto* method = new HrSearchSelect(
        {QStringLiteral("salary"), QStringLiteral("manual"), QStringLiteral("both")}, values.repaymentMethod,
        [](const QString& item) { return kv::t(QStringLiteral("repaymentMethod_") + item); },
        [this](const QString& picked) { m_state.form().repaymentMethod = picked; }, text("repaymentMethod"), this);
    method->setObjectName(QStringLiteral("loanMethodField"));
    items.append({new DepotLabeled(text("repaymentMethod"), true, method, this)});
    m_count = textField(values.installmentCountText, QStringLiteral("1"), QStringLiteral("loanCountField"), true,
                        [this](const QString& typed) {
                            m_state.form().installmentCountText = typed;
                            follow();
                        });
    items.append({new DepotLabeled(text("numberOfInstallments"), true, m_count, this)});
    // Unlike the other two dates this one moves the last instalment's date, so follow() runs here,
    // and only after the new day is stored, since it reads the stored values.
    auto* first = dateField(values.firstInstallmentDate, QStringLiteral("loanFirstInstallmentField"),
                            [this](const std::optional<QDateTime>& picked) {
                                if (picked)
                                    m_state.form().firstInstallmentDate = *picked;
                                follow();
                                return m_state.form().firstInstallmentDate;
                            });
    items.append({new DepotLabeled(text("firstInstallmentDate"), true, first, this)});
    // This label and the instalment line start out empty; follow() fills them once all sections
    // are built.
    m_last = readOnly(QString(), QStringLiteral("loanLastInstallmentField"), this);
    items.append({new DepotLabeled(text("lastInstallmentDate"), false, m_last, this)});
    section->content()->addWidget(new HrFieldGrid(items, kLargestColumns, kLeastFieldWidth, section));
    m_installment = readOnly(QString(), QStringLiteral("loanInstallmentLine"), this);
    m_installment->setStyleSheet(QStringLiteral("font-weight: 700;"));
    section->content()->addWidget(m_installment);
    return section;
}

// The payer may be left empty although its label is marked as required: save() does not refuse it,
// and the payout then falls to the system cash account.
QWidget* LoanForm::payoutSection()
{
    using namespace loan_form;
    LoanFormValues& values = m_state.form();
    auto* section = new HrSection(QStringLiteral("\U0001F3E6"), text("paymentAccounting"), nullptr, this);
    section->setObjectName(QStringLiteral("paymentAccountingSection"));
    QList<HrGridItem> items;
    QStringList payers;
    QHash<QString, QString> payerNames;
    for (const Account& row : m_lookups.payers) {
        payers << row.id;
        payerNames.insert(row.id, row.name);
    }
    auto* payer = new HrSearchSelect(
        payers, values.paymentAccountId, [payerNames](const QString& id) { return payerNames.value(id); },
        [this](const QString& picked) { pickPayer(picked); }, text("paymentAccount"), this);
    payer->setObjectName(QStringLiteral("loanPayerField"));
    items.append({new DepotLabeled(text("paymentAccount"), true, payer, this)});
    auto* paid = dateField(values.paymentDate, QStringLiteral("loanPaymentDateField"), [this](const std::optional<QDateTime>& picked) {
        if (picked)
            m_state.form().paymentDate = *picked;
        return m_state.form().paymentDate;
    });
    items.append({new DepotLabeled(text("paymentDate"), false, paid, this)});
    m_reference = textField(values.referenceText, text("referenceNo"), QStringLiteral("loanReferenceField"), false,
                            [this](const QString& typed) { m_state.form().referenceText = typed; });
    items.append({new DepotLabeled(text("referenceNo"), false, m_reference, this)});
    QStringList users;
    QHash<QString, QString> userNames;
    for (const User& row : m_lookups.users) {
        users << row.id;
        userNames.insert(row.id, row.name);
    }
    auto* by = new HrSearchSelect(
        users, values.paidByUserId, [userNames](const QString& id) { return userNames.value(id); },
        [this](const QString& picked) { m_state.form().paidByUserId = picked; }, text("paidBy"), this);
    by->setObjectName(QStringLiteral("loanPaidByField"));
    items.append({new DepotLabeled(text("paidBy"), false, by, this)});
    section->content()->addWidget(new HrFieldGrid(items, kLargestColumns, kLeastFieldWidth, section));
    return section;
}

// Works from the stored values, so a caller must store its edit first. Amount "1,200" with count
// "12" gives 100 an instalment; count "0" turns the date into a dash and hides the amount line.
// The null checks matter because the amount field is built before these labels.
void LoanForm::follow()
{
    using namespace loan_form;
    const LoanFormValues& values = m_state.form();
    if (m_last)
        m_last->setText(values.lastInstallmentText());
    if (m_installment) {
        const std::optional<double> each = values.installmentAmount();
        m_installment->setVisible(each.has_value());
        m_installment->setText(each ? text("installmentAmount") + QStringLiteral(": ") + depotMoney(*each) : QString());
    }
}

// Shared by the picker and pickEmployee(). An empty id becomes none, so that the test in save()
// recognises a missing employee.
void LoanForm::employeeChosen(const QString& employeeId)
{
    m_state.form().employeeId = employeeId.isEmpty() ? std::nullopt : std::optional<QString>(employeeId);
    if (m_department)
        m_department->setText(departmentOf(m_state.form().employeeId));
}

// Chooses an employee from code. The values and the department line change first; an id the picker
// does not list leaves the picker itself as it was.
void LoanForm::pickEmployee(const QString& employeeId)
{
    employeeChosen(employeeId);
    // Not from the picker's own signal: the picker may be made afresh here.
    if (m_employeePick && m_employeePick->items().contains(employeeId))
        m_employeePick->set(m_employeePick->items(), employeeId);
}

// Turns an empty id into none and changes the stored value only; the picker is not told.
void LoanForm::pickPayer(const QString& accountId)
{
    m_state.form().paymentAccountId = accountId.isEmpty() ? std::nullopt : std::optional<QString>(accountId);
}

// The flag is the real lock, as save() can also be called directly; the disabled buttons only show
// it. The cancel button may be absent, hence its check.
void LoanForm::setSaving(bool saving)
{
    m_saving = saving;
    if (m_buttons) {
        m_buttons->saveButton()->setEnabled(!saving);
        if (m_buttons->cancelButton())
            m_buttons->cancelButton()->setEnabled(!saving);
    }
}

// Everything up to the worker call runs on the interface thread, and each refusal returns before
// anything is locked or written, with the typed values kept.
void LoanForm::save()
{
    using namespace loan_form;
    if (m_saving)
        return;
    // A copy, because the fields stay editable while the worker runs; what is typed meanwhile does
    // not reach this save.
    const LoanFormValues values = m_state.form();
    if (!m_rights.guard(values.editingId ? PermAction::edit : PermAction::add))
        return;
    // Asked here ahead of loanTermsOf(), since the currency search below dereferences the
    // employee.
    if (!values.employeeId) {
        AppNotify::warning(text("selectEmployee"));
        return;
    }
    // The loan takes its employee's currency. It stays none when the employee is not among the
    // loaded ones.
    std::optional<QString> currency;
    for (const Employee& row : m_lookups.employees)
        if (row.id == *values.employeeId)
            currency = row.currencyId;
    const auto checked = loanTermsOf(values, currency);
    if (const QString* refusal = std::get_if<QString>(&checked)) {
        AppNotify::error(kv::t(*refusal));
        return;
    }
    const LoanTerms terms = std::get<LoanTerms>(checked);
    // Locked only after the last check; from here the callback must unlock on success and on
    // failure alike.
    setSaving(true);
    const QPointer<LoanForm> self(this);
    const HrEnvironment env = m_env;
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    // Carries the number from the worker to the callback. After a failure it is not read.
    auto savedNumber = std::make_shared<QString>();
    // The work captures copies only and never the form, which belongs to the interface thread and
    // may be gone before the work ends.
    runOnWorkerOrLater(
        m_env.runOnWorker, this, db,
        [env, values, terms, savedNumber](AppDatabase& book) {
            *savedNumber = saveLoan(book, env.tenant(), env.user(), values, terms, env.clock);
        },
        [self, env, savedNumber](std::exception_ptr error) {
            if (error) {
                AppNotify::error(exceptionText(error));
                if (self)
                    self->setSaving(false);
                return;
            }
            // The loan is stored by now, so the push and the notice happen even if the form was
            // closed meanwhile.
            env.push();
            // The number the loan was saved under, which another device may have moved on.
            AppNotify::success(text("savedSuccessfully"), AppNotifyOptions{.message = *savedNumber});
            if (self) {
                // Unlocked before closing, because the close callback may destroy the form;
                // nothing may touch it afterwards.
                self->setSaving(false);
                if (self->m_close)
                    self->m_close();
            }
        });
}
