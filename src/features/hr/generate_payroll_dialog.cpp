/*
 * Builds the dialog that picks a payroll period and day basis, and carries the choice to the
 * database worker and then to the caller. The four pickers are views of m_state: a pick changes
 * the state on a later turn of the loop, then refresh() writes the state back into every picker.
 * The constructor fills the pickers with defaults and asks the worker for the stored basis.
 * confirm() saves the basis first and only on success closes the dialog and hands over the period.
 * Worker answers reach the dialog through a QPointer, since it may be gone by then.
 */
#include "features/hr/generate_payroll_dialog.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace generate_payroll_dialog {
QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}
} // namespace generate_payroll_dialog
} // namespace

GeneratePayrollDialog::GeneratePayrollDialog(std::shared_ptr<AppDatabase> db, QString tenantId, WorkerRun runOnWorker,
                                             GeneratePayrollState::Today today, std::function<void(PayrollPeriod)> onChosen,
                                             QWidget* parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_tenantId(std::move(tenantId))
    , m_runOnWorker(std::move(runOnWorker))
    , m_onChosen(std::move(onChosen))
    , m_state(std::move(today))
{
    using namespace generate_payroll_dialog;
    setObjectName(QStringLiteral("generatePayrollDialog"));
    setWindowTitle(text("generatePayroll"));
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    auto* title = new QLabel(text("generatePayroll"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    column->addWidget(title);

    // Makes one labelled picker and stores it through slot, so the member pointers are set by the
    // time refresh() first uses them. The function picked is copied into the handler because the
    // handler outlives this constructor. Each item is shown as its own text until refresh() gives
    // the picker its label function.
    const auto picker = [&](const char* labelKey, bool required, HrSearchSelect*& slot, const char* name,
                            std::function<void(const QString&)> picked) {
        slot = new HrSearchSelect({}, std::nullopt, [](const QString& item) { return item; },
                                  [this, picked](const QString& value) {
                                      // Queued, because refresh() refills the very picker whose
                                      // handler is running; on a later turn that handler has
                                      // returned. With this as the context object, a pick still
                                      // waiting when the dialog is destroyed is never run.
                                      QMetaObject::invokeMethod(
                                          this, [this, picked, value] { picked(value); refresh(); }, Qt::QueuedConnection);
                                  },
                                  text(labelKey), this);
        slot->setObjectName(QString::fromLatin1(name));
        column->addWidget(new DepotLabeled(text(labelKey), required, slot, this));
    };
    // The calendar goes through pickCalendar() since it also resets year and month; the others
    // change one value each. Picker items are strings, so year and month come back through
    // toInt().
    picker("payrollCalendar", true, m_calendar, "generatePayrollCalendar", [this](const QString& v) { pickCalendar(v); });
    picker("payrollYear", true, m_year, "generatePayrollYear", [this](const QString& v) { m_state.setYear(v.toInt()); });
    picker("payrollMonth", true, m_month, "generatePayrollMonth", [this](const QString& v) { m_state.setMonth(v.toInt()); });
    picker("payrollDayBasis", false, m_basis, "generatePayrollBasis", [this](const QString& v) { m_state.setDayBasis(v); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(text("cancel"), this);
    cancel->setObjectName(QStringLiteral("generatePayrollCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_generate = new QPushButton(text("generate"), this);
    m_generate->setObjectName(QStringLiteral("generatePayrollConfirm"));
    m_generate->setDefault(true);
    connect(m_generate, &QPushButton::clicked, this, &GeneratePayrollDialog::confirm);
    buttons->addWidget(cancel);
    buttons->addWidget(m_generate);
    column->addLayout(buttons);
    // Fills the pickers at once from the state's defaults, before the stored basis is known, so
    // the dialog can be used while the read runs. It has to come after the four picker() calls,
    // whose pointers it uses.
    refresh();

    if (m_db) {
        // The worker writes the string and the callback reads it afterwards. Shared ownership
        // keeps it alive between the two, long after this constructor has returned.
        auto stored = std::make_shared<QString>();
        const QPointer<GeneratePayrollDialog> self(this);
        runOnWorkerOrLater(
            m_runOnWorker, this, m_db, [stored](AppDatabase& db) { *stored = loadPayrollDayBasis(db); },
            [self, stored](std::exception_ptr error) {
                // A failed read is passed over quietly: the basis simply stays as the state has
                // it, and the user can still pick one.
                if (!self || error)
                    return;
                self->m_state.storedBasisArrived(*stored);
                self->refresh();
            });
    }
}

GeneratePayrollDialog::~GeneratePayrollDialog() = default;

// accept() and reject() both end here, so the state is closed on either way out, and before
// QDialog announces the result. From then on period() gives nothing and a late stored basis is
// ignored.
void GeneratePayrollDialog::done(int result)
{
    m_state.close();
    QDialog::done(result);
}

// Rewrites labels, items and selection of all four pickers from the state. Everything is redone on
// each pick because a new calendar changes the list of years, the month names and the selected
// values together.
void GeneratePayrollDialog::refresh()
{
    using namespace generate_payroll_dialog;
    const bool rtl = layoutDirection() == Qt::RightToLeft || isRightToLeft();
    m_calendar->setLabel([](const QString& item) {
        return item == PayrollCalendar::hijri ? text("payrollHijri") : text("payrollGregorian");
    });
    m_calendar->set({PayrollCalendar::gregorian, PayrollCalendar::hijri}, m_state.calendar());
    QStringList years;
    for (int year : m_state.years())
        years << QString::number(year);
    // The label functions hold a pointer to the state, so they use the calendar of the moment they
    // are called. The reading direction is copied instead and stays as it was at this refresh.
    const GeneratePayrollState* state = &m_state;
    m_year->setLabel([state, rtl](const QString& item) { return state->yearLabel(item.toInt(), rtl); });
    m_year->set(years, QString::number(m_state.year()));
    QStringList months;
    // The items are the numbers 1 to 12 as text in both calendars; only the label depends on the
    // calendar.
    for (int month = 1; month <= 12; ++month)
        months << QString::number(month);
    m_month->setLabel([state, rtl](const QString& item) {
        return state->monthLabel(item.toInt(), rtl, [](const QString& key) { return kv::t(key); });
    });
    m_month->set(months, QString::number(m_state.month()));
    m_basis->setLabel([](const QString& item) { return kv::t(GeneratePayrollState::dayBasisLabelKey(item)); });
    m_basis->set(GeneratePayrollState::dayBases(), m_state.dayBasis());
}

void GeneratePayrollDialog::pickCalendar(const QString& calendar)
{
    m_state.setCalendar(calendar);
    refresh();
}

void GeneratePayrollDialog::confirm()
{
    const std::optional<PayrollPeriod> period = m_state.period();
    // The disabled button doubles as the sign that a save is running. confirm() is public and can
    // be called without a click, so the check keeps a second call from starting a second save.
    if (!period || !m_generate->isEnabled())
        return;
    m_generate->setEnabled(false);
    const QString basis = m_state.dayBasis();
    const QString tenant = m_tenantId;
    const QPointer<GeneratePayrollDialog> self(this);
    // Period, basis and tenant are copied now, so picks made while the save runs change neither
    // what is stored nor what the caller receives.
    const PayrollPeriod chosen = *period;
    runOnWorkerOrLater(
        m_runOnWorker, this, m_db, [tenant, basis](AppDatabase& db) { savePayrollDayBasis(db, tenant, basis); },
        [self, chosen](std::exception_ptr error) {
            // Cancelling during the save does not undo it: the basis may still be stored, but the
            // period is not handed over.
            if (!self || !self->m_state.isOpen())
                return;
            if (error) {
                AppNotify::error(exceptionText(error));
                // After a failure the dialog stays open with its choices, and the button works
                // again for another try.
                self->m_generate->setEnabled(true);
                return;
            }
            // Copied out before accept(), because closing can lead to the dialog's destruction and
            // the callback must not be read from it afterwards.
            const auto onChosen = self->m_onChosen;
            self->accept();
            if (onChosen)
                onChosen(chosen);
        });
}
