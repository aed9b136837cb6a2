/*
 * Asks which account and date a payslip is paid with and hands that choice back; the payment
 * itself is not written here. Account deliveries, worker replies and picks go into m_state, then
 * ask m_later for a render, which redraws the summary, notice, picker, tags and Pay button from
 * that state. The one write made here is applying pending adjustments, which recomputes the stored
 * payslip and reads it again. Worker jobs get copies of what they need, and their replies check
 * that the dialog still exists and is open before they touch the state.
 */
#include "features/hr/payroll_pay_dialog.h"

#include "base/depot_money.h"
#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/period_lock.h"
#include "features/hr/hr_list_parts.h"
#include "ui/state/live_query_cancel.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_date_field.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
namespace payroll_pay_dialog {

QString text(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// Alpha counts to 255, so the 40 used for tags is about 16 % and the 36 behind the notice about 14
// %: the colour stays recognisable while text on it remains readable.
QString tinted(const QColor& colour, int alpha)
{
    QColor pale = colour;
    pale.setAlpha(alpha);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(pale.red()).arg(pale.green()).arg(pale.blue()).arg(pale.alpha());
}

QLabel* tag(const QString& value, const QColor& colour, QWidget* parent, const QString& name)
{
    auto* label = hrPlainLabel(value, parent,
                               QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px; "
                                              "font-size: @fontCaption; font-weight: 600;")
                                   .arg(colour.name(), tinted(colour, 40)),
                               name);
    return label;
}

} // namespace payroll_pay_dialog
} // namespace

// The initialisers read m_env and m_request, not the parameters, which have been moved from by
// then. Members are initialised in the order of their declaration, so m_env has to stay declared
// before m_db, and both m_env and m_request before m_state.
PayrollPayDialog::PayrollPayDialog(HrEnvironment env, PayrollPayRequest request, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_db(m_env.openDatabase())
    , m_request(std::move(request))
    , m_state(m_request.payslip, m_env.now())
{
    using namespace payroll_pay_dialog;
    setObjectName(QStringLiteral("payrollPayDialog"));
    setWindowTitle(text("payrollPayTitle"));
    setFixedWidth(460);
    const ThemeColors colours = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    column->addWidget(hrPlainLabel(QStringLiteral("\U0001F4B3 ") + text("payrollPayTitle"), this,
                                   QStringLiteral("font-weight: 700; font-size: @fontBodyLarge;"), QStringLiteral("payrollPayTitle")));

    m_summary = new QVBoxLayout;
    m_summary->setContentsMargins(0, 0, 0, 0);
    m_summary->setSpacing(10);
    column->addLayout(m_summary);

    // The account: the picker, or the red line when the business has no cash or bank account.
    auto* payFrom = new QWidget(this);
    auto* payFromColumn = new QVBoxLayout(payFrom);
    payFromColumn->setContentsMargins(0, 0, 0, 0);
    payFromColumn->setSpacing(6);
    // This line and the picker share one place in the form; render() shows one and hides the other
    // depending on whether there are accounts.
    m_noAccounts = hrPlainLabel(text("payrollNoCashAccounts"), payFrom, QStringLiteral("color: %1;").arg(colours.danger.name()),
                                QStringLiteral("payrollPayNoAccounts"));
    m_noAccounts->setWordWrap(true);
    payFromColumn->addWidget(m_noAccounts);
    SearchablePickerOptions options;
    // The picker knows accounts only as positions in m_state.accounts(), and each callback looks
    // the row up at the moment it is called. A changed list therefore has to be followed by
    // setItems() with the new count, which render() does; at() throws for a position past the end.
    options.labelOf = [this](int i) {
        const Account& account = m_state.accounts().at(std::size_t(i));
        return account.name + QStringLiteral(" \u00B7 ") + typeLabel(account);
    };
    options.titleOf = [this](int i) { return m_state.accounts().at(std::size_t(i)).name; };
    options.subtitleOf = [this](int i) {
        const Account& account = m_state.accounts().at(std::size_t(i));
        return account.isSystem ? typeLabel(account) + QStringLiteral(" \u00B7 ") + text("systemBadge") : typeLabel(account);
    };
    options.trailingOf = [this](int i) { return depotMoney(m_state.accounts().at(std::size_t(i)).balance); };
    // Name and type label are lowered here but the query is not, so it has to arrive in lower
    // case: "Bank" would not be found in "bank". Matching the label lets a search for the account
    // type list its accounts.
    options.matches = [this](int i, const QString& query) {
        const Account& account = m_state.accounts().at(std::size_t(i));
        return account.name.toLower().contains(query) || typeLabel(account).toLower().contains(query);
    };
    options.hintText = text("payrollSelectAccount");
    options.emptyText = text("noResults");
    m_picker = new SearchablePickerField(std::move(options), payFrom);
    m_picker->setObjectName(QStringLiteral("payrollPayAccount"));
    // The position is turned into an id at once, because a new delivery could reorder the accounts
    // before the queued call runs. Queuing lets the picker finish its own selection first.
    m_picker->setOnSelected([this](int i) {
        const QString id = m_state.accounts().at(std::size_t(i)).id;
        QMetaObject::invokeMethod(this, [this, id] { pickAccount(id); }, Qt::QueuedConnection);
    });
    payFromColumn->addWidget(m_picker);
    m_tags = new QVBoxLayout;
    m_tags->setContentsMargins(0, 0, 0, 0);
    payFromColumn->addLayout(m_tags);
    column->addWidget(new DepotLabeled(text("payrollPayFrom"), true, payFrom, this));

    // The picked date goes through pickDate() on a later turn, because that call sets the field's
    // value again and would otherwise do so from inside the field's own callback.
    m_date = new HrDateField(
        m_state.date(),
        [this](const std::optional<QDateTime>& picked) {
            QMetaObject::invokeMethod(this, [this, picked] { pickDate(picked); }, Qt::QueuedConnection);
        },
        HrDateField::Options{.picker = m_env.pickDay, .hijriPicker = m_env.pickSolarDay}, this);
    m_date->setObjectName(QStringLiteral("payrollPayDateField"));
    column->addWidget(new DepotLabeled(text("payrollPayDate"), true, m_date, this));
    m_closed = hrPlainLabel(QString(), this, QStringLiteral("color: %1;").arg(colours.danger.name()), QStringLiteral("payrollPayClosed"));
    m_closed->setWordWrap(true);
    m_closed->hide();
    column->addWidget(m_closed);

    auto* posted = hrPlainLabel(QStringLiteral("\u2139 ") + text("payrollPostedNote"), this, QStringLiteral("color: palette(mid);"),
                                QStringLiteral("payrollPayPostedNote"));
    posted->setWordWrap(true);
    column->addWidget(posted);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(text("cancel"), this);
    cancel->setObjectName(QStringLiteral("payrollPayCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_pay = new QPushButton(QStringLiteral("\u2713 ") + text("payrollPayNow"), this);
    m_pay->setObjectName(QStringLiteral("payrollPayNow"));
    // Enter presses this button; while render() keeps it disabled, Enter pays nothing.
    m_pay->setDefault(true);
    // Queued so that the click has been dealt with before payNow() closes the dialog.
    connect(m_pay, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &PayrollPayDialog::payNow, Qt::QueuedConnection); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_pay);
    column->addLayout(buttons);

    // Created ahead of the watch and the two reads below, as their replies call request() on it.
    m_later = new LaterRender(this, [this] { render(); });
    if (m_db) {
        const QString tenant = m_env.tenant();
        // The query's callback can come after the dialog is gone; the guarded pointer then reads
        // null, where a captured this would dangle.
        const QPointer<PayrollPayDialog> self(this);
        m_accountsWatch = m_db->watch(
            {QStringLiteral("accounts")}, [tenant](AppDatabase& db) { return payrollPaymentAccounts(db, tenant); },
            [self](std::vector<Account> accounts) {
                if (!self)
                    return;
                self->m_state.setAccounts(std::move(accounts));
                self->m_later->request();
            });
    }
    // Drawn once before anything is delivered, so the dialog opens with its summary and a fitting
    // height. The pending figures and the date check then bring their own renders.
    render();
    loadPending();
    checkDate();
}

// Also covers a dialog destroyed without going through done(), for instance along with its parent;
// after done() the watch is already reset.
PayrollPayDialog::~PayrollPayDialog()
{
    cancelLiveQueries({m_accountsWatch});
    // Hiding moves the focus out of the picker, which reads the accounts: do it while they live.
    hide();
    // Deleted by hand because its callbacks read m_state. Left to the base class, the picker would
    // go with the other child widgets, after the members of this class had been destroyed.
    delete m_picker;
}

QString PayrollPayDialog::money(double amount, const QString& code)
{
    return code.isEmpty() ? depotMoney(amount) : depotMoney(amount) + u' ' + code;
}

// Every type other than "bank" reads as cash, so a further account type in the list would need its
// own case here.
QString PayrollPayDialog::typeLabel(const Account& account) const
{
    using namespace payroll_pay_dialog;
    return account.type == QLatin1StringView("bank") ? text("bank") : text("cash");
}

// Nothing is left in flight: no read of the pending figures, the date's check answered, no
// adjustment running and no render waiting. A date whose check failed keeps this false until a
// check succeeds.
bool PayrollPayDialog::settled() const
{
    return m_pendingReads == 0 && m_state.dateChecked() && !m_state.busy() && !m_later->pending();
}

// Accepting and rejecting both end here. The flag drops before QDialog::done() announces the
// result, so worker replies arriving from then on see a closed dialog and leave the state alone.
void PayrollPayDialog::done(int result)
{
    m_open = false;
    cancelLiveQueries({m_accountsWatch});
    m_accountsWatch.reset();
    QDialog::done(result);
}

// Reads what the attendance and leave records would now make of the payslip, without changing it.
// The continuation runs after success and after failure, and at once without a database; it is
// dropped only when the dialog has been destroyed. It can run on a closed dialog, so it has to
// check for that itself.
void PayrollPayDialog::loadPending(std::function<void()> then)
{
    if (!m_db) {
        if (then)
            then();
        return;
    }
    ++m_pendingReads;
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = m_state.record().id;
    // Shared by both lambdas: the job fills it and the reply reads it, and it outlives the dialog
    // if that goes first.
    auto fresh = std::make_shared<std::optional<PayrollAdjustments>>();
    const QPointer<PayrollPayDialog> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, fresh](AppDatabase& db) { *fresh = PayrollService(db, tenant, user).pendingAdjustments(id); },
        [self, fresh, then](std::exception_ptr error) {
            if (!self)
                return;
            // Counted down before the error and the open flag are looked at; otherwise one failed
            // read would keep settled() false for good.
            --self->m_pendingReads;
            // A failed read is not reported, and the figures from an earlier read stay in place.
            if (self->m_open && !error) {
                self->m_state.setPending(*fresh);
                self->m_pendingLoaded = true;
                self->m_later->request();
            }
            if (then)
                then();
        });
}

void PayrollPayDialog::checkDate()
{
    // The date is remembered with the question. If another day is picked before the answer comes,
    // the late answer still carries the day it belongs to and is not passed off as one for the new
    // day.
    const QDateTime asked = m_state.date();
    if (!m_db) {
        // With no database there is no fiscal year to look up, so the date is answered straight
        // away as not closed.
        m_state.setClosedYear(asked, std::nullopt);
        return;
    }
    const QString tenant = m_env.tenant();
    auto closed = std::make_shared<std::optional<QString>>();
    const QPointer<PayrollPayDialog> self(this);
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, asked, closed](AppDatabase& db) {
            // The exception is built for its wording and not thrown: a closed year is an ordinary
            // answer here, while the error path is kept for a check that could not be made.
            if (const std::optional<FiscalYear> year = closedFiscalYearFor(db, tenant, asked))
                *closed = ClosedPeriodException(asked, year->name).message();
        },
        [self, asked, closed](std::exception_ptr error) {
            if (!self || !self->m_open)
                return;
            // A failed check leaves the date unchecked: the payment stays off rather than fail later.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            self->m_state.setClosedYear(asked, *closed);
            self->m_later->request();
        });
}

void PayrollPayDialog::pickAccount(const QString& accountId)
{
    m_state.selectAccount(accountId);
    m_later->request();
}

void PayrollPayDialog::pickDate(const std::optional<QDateTime>& date)
{
    // Kept to tell a real change from picking the same day again, which needs no new check.
    const QDateTime before = m_state.date();
    m_state.setDate(date);
    // The field is set from the state rather than from what was picked, so both show the same date
    // even when the pick was empty.
    m_date->setValue(m_state.date());
    if (m_state.date() != before)
        checkDate();
    m_later->request();
}

// Stores the recomputed payslip, then reads the pending figures again. Busy stays up across both
// steps, which refuses a second press and keeps the button off while the notice still rests on the
// old figures.
void PayrollPayDialog::applyAdjustments()
{
    using namespace payroll_pay_dialog;
    if (m_state.busy() || !m_db)
        return;
    m_state.setBusy(true);
    m_later->request();
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = m_state.record().id;
    auto stored = std::make_shared<std::optional<PayrollRecord>>();
    const QPointer<PayrollPayDialog> self(this);
    // A copy of its own, since the reply may have to push after the dialog, and m_env with it, has
    // been destroyed.
    const HrEnvironment env = m_env;
    runOnWorkerOrLater(
        m_env.runOnWorker, this, m_db,
        [tenant, user, id, stored](AppDatabase& db) {
            // The payslip is read back in the same job, after the recompute, so the summary gets
            // the figures as stored.
            PayrollService(db, tenant, user).recomputeFromRecords(id);
            *stored = db.payrollRecords().findByKey(id);
        },
        [self, env, stored](std::exception_ptr error) {
            // Comes before the checks on the dialog: the write has been made even if the dialog
            // was closed meanwhile, and still has to be pushed.
            if (!error)
                env.push();
            if (!self || !self->m_open)
                return;
            // Checks the dialog again because on success it runs a whole worker round later, when
            // the dialog may have been closed.
            const auto finish = [self] {
                if (!self || !self->m_open)
                    return;
                self->m_state.setBusy(false);
                self->m_later->request();
            };
            if (error) {
                // Rethrown to sort by type: a payslip paid in the meantime gets its own wording,
                // and other errors show their general text.
                try {
                    std::rethrow_exception(error);
                } catch (const PayrollAlreadyPaidException&) {
                    AppNotify::error(text("payrollEditPaidBlocked"));
                } catch (...) {
                    AppNotify::error(exceptionText(std::current_exception()));
                }
                finish();
                return;
            }
            // When no row comes back, the record already shown is kept.
            if (*stored)
                self->m_state.setRecord(**stored);
            // The success message reports the recompute, which is already stored, so it appears
            // even if this second read fails.
            self->loadPending([self, finish] {
                if (self && self->m_open)
                    AppNotify::success(text("payrollDeductionsUpdated"));
                finish();
            });
        });
}

void PayrollPayDialog::payNow()
{
    const std::optional<PayrollPayDialogState::Choice> choice = m_state.choice();
    // Without a complete choice the dialog stays open. The queued call can run after the state has
    // changed, so an enabled button at the time of the click is not enough.
    if (!choice)
        return;
    // Stored before accept(), because the finished signal goes out during that call and its
    // handler asks the dialog for the choice.
    m_result = choice;
    accept();
}

QWidget* PayrollPayDialog::breakdownRow(const QString& label, const QString& value, const std::optional<QColor>& colour,
                                        QWidget* parent, const QString& name)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* left = hrPlainLabel(label, row, QStringLiteral("color: palette(mid);"));
    left->setMinimumWidth(40);
    // The label's own width is ignored, so a long translation is cut off instead of pushing the
    // amount out of the fixed 460 pixels; the tooltip holds the full text.
    left->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->setToolTip(label);
    line->addWidget(left, 1);
    auto* right = hrPlainLabel(value, row,
                               colour ? QStringLiteral("font-weight: 600; color: %1;").arg(colour->name())
                                      : QStringLiteral("font-weight: 600;"),
                               name);
    line->addWidget(right);
    return row;
}

QWidget* PayrollPayDialog::summaryCard(QWidget* parent)
{
    using namespace payroll_pay_dialog;
    const ThemeColors colours = ThemeColors::of(this);
    const PayrollRecord& record = m_state.record();
    const QString& code = m_request.currencyCode;
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("payrollPaySummary"));
    // The selector names this one frame. A bare QFrame rule would also draw the border around the
    // labels and the divider inside, as QLabel is a QFrame too.
    card->setStyleSheet(QStringLiteral("QFrame#payrollPaySummary { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(colours.surfaceAlt.name(), colours.border.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    auto* who = new QVBoxLayout;
    who->setSpacing(0);
    who->addWidget(hrPlainLabel(m_request.employeeName, card, QStringLiteral("font-weight: 700;"), QStringLiteral("payrollPayEmployee")));
    who->addWidget(hrPlainLabel(m_request.periodLabel, card, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                                QStringLiteral("payrollPayPeriod")));
    top->addLayout(who, 1);
    auto* amount = new QVBoxLayout;
    amount->setSpacing(0);
    auto* caption = hrPlainLabel(text("payrollPayAmount"), card, QStringLiteral("color: palette(mid); font-size: @fontSmall;"));
    caption->setAlignment(Qt::AlignTrailing);
    amount->addWidget(caption);
    auto* net = hrPlainLabel(money(m_state.net(), code), card,
                             QStringLiteral("font-weight: 700; font-size: @fontBodyLarge; color: %1;").arg(colours.success.name()),
                             QStringLiteral("payrollPayNet"));
    net->setAlignment(Qt::AlignTrailing);
    amount->addWidget(net);
    top->addLayout(amount);
    column->addLayout(top);
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colours.border.name()));
    column->addWidget(divider);
    column->addWidget(breakdownRow(text("basicSalary"), money(record.basicSalary, code), std::nullopt, card, QStringLiteral("payrollPayBasic")));
    if (record.overtimeAmount != 0.0)
        column->addWidget(breakdownRow(text("payrollOvertime") + QStringLiteral(" \u00B7 ") + payrollHoursLabel(int(record.overtimeMinutes)),
                                       QStringLiteral("+ ") + money(record.overtimeAmount, code), colours.success, card,
                                       QStringLiteral("payrollPayOvertime")));
    if (record.deductions != 0.0) {
        // No unpaid days gives the general label, 2 days the leave note with 2 filled in. The
        // amount beside it is the record's whole deductions in both cases.
        const QString label = record.unpaidLeaveDays < 1
            ? text("payrollDeductions")
            : text("payrollUnpaidLeaveNote").replace(QStringLiteral("{days}"), QString::number(record.unpaidLeaveDays));
        column->addWidget(breakdownRow(label, QStringLiteral("- ") + money(record.deductions, code), colours.danger, card,
                                       QStringLiteral("payrollPayDeductions")));
    }
    // A payslip is paid whole: no part payment, so no amount to type.
    auto* whole = hrPlainLabel(text("payrollPaidWhole"), card, QStringLiteral("color: palette(mid); font-size: @fontSmall;"),
                               QStringLiteral("payrollPayWhole"));
    whole->setWordWrap(true);
    column->addWidget(whole);
    return card;
}

// May be called only while the state holds pending figures, as they are dereferenced unchecked;
// render() does so only when notice() returned something.
QWidget* PayrollPayDialog::staleNotice(const PayrollPendingFigures& figures, QWidget* parent)
{
    using namespace payroll_pay_dialog;
    const ThemeColors colours = ThemeColors::of(this);
    const PayrollAdjustments& fresh = *m_state.pending();
    const QString& code = m_request.currencyCode;
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("payrollPayNotice"));
    box->setStyleSheet(QStringLiteral("QFrame#payrollPayNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(tinted(colours.warning, 36), colours.warning.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    auto* head = hrPlainLabel(QStringLiteral("\u26A0 ") + text("payrollPendingAdjustments"), box, QStringLiteral("font-weight: 700;"),
                              QStringLiteral("payrollPayNoticeTitle"));
    head->setWordWrap(true);
    column->addWidget(head);
    if (figures.overtimeChanged)
        column->addWidget(breakdownRow(text("payrollOvertime") + QStringLiteral(" \u00B7 ") + payrollHoursLabel(fresh.overtimeMinutes),
                                       QStringLiteral("+ ") + money(fresh.overtimeAmount, code), colours.success, box,
                                       QStringLiteral("payrollPayNoticeOvertime")));
    if (figures.unpaidChanged)
        column->addWidget(breakdownRow(text("payrollUnpaidLeaveNote").replace(QStringLiteral("{days}"), QString::number(fresh.unpaidDays)),
                                       QStringLiteral("- ") + money(fresh.unpaidDeduction, code), colours.danger, box,
                                       QStringLiteral("payrollPayNoticeUnpaid")));
    // The sign is written apart from the amount, which is why the amount is passed as an absolute
    // value: a difference of -150 with a projected net of 9850 reads "- 150.00 → 9,850.00", each
    // with the currency code if there is one. A difference of zero takes the plus.
    const QString sign = figures.difference >= 0.0 ? QStringLiteral("+") : QStringLiteral("-");
    column->addWidget(breakdownRow(text("payrollNetSalary"),
                                   sign + u' ' + money(std::abs(figures.difference), code) + QStringLiteral(" \u2192 ")
                                       + money(figures.projectedNet, code),
                                   std::nullopt, box, QStringLiteral("payrollPayNoticeNet")));
    const QString label = text("payrollApplyAdjustments");
    auto* apply = new QPushButton(QStringLiteral("\u21BB ") + label, box);
    apply->setObjectName(QStringLiteral("payrollApplyAdjustments"));
    // Each render makes a new button, so its busy look has to come from the state; set on the
    // clicked button alone, it would be lost with the next redraw.
    setButtonBusy(apply, m_state.busy(), QStringLiteral("\u21BB ") + label, colours.warning);
    apply->setEnabled(!m_state.busy());
    connect(apply, &QPushButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, &PayrollPayDialog::applyAdjustments, Qt::QueuedConnection); });
    column->addWidget(apply, 0, Qt::AlignTrailing);
    return box;
}

// Redraws from m_state alone and may run any number of times. The card, notice and tags are thrown
// away and rebuilt, while the picker, date field and Pay button are kept and updated, so focus in
// them survives a delivery.
void PayrollPayDialog::render()
{
    using namespace payroll_pay_dialog;
    // Shown at once rather than on the layout's later turn, so that the size below counts them.
    clearLayout(m_summary);
    QWidget* card = summaryCard(this);
    m_summary->addWidget(card);
    card->show();
    if (const std::optional<PayrollPendingFigures> figures = m_state.notice()) {
        QWidget* notice = staleNotice(*figures, this);
        m_summary->addWidget(notice);
        notice->show();
    }

    const std::vector<Account>& accounts = m_state.accounts();
    const std::optional<Account> chosen = m_state.selectedAccount();
    // The chosen account is found again by its id, as its position may differ in a newly delivered
    // list. With no match the index stays empty and the picker shows no selection.
    std::optional<int> index;
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (chosen && accounts[i].id == chosen->id)
            index = int(i);
    m_noAccounts->setVisible(accounts.empty());
    m_picker->setVisible(!accounts.empty());
    // Passed on at every render, even when the list is empty, so that the picker's count follows
    // the accounts its callbacks read.
    m_picker->setItems(int(accounts.size()), index);

    clearLayout(m_tags);
    if (chosen) {
        const ThemeColors colours = ThemeColors::of(this);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("payrollPayAccountTags"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const bool bank = chosen->type == QLatin1StringView("bank");
        line->addWidget(tag(typeLabel(*chosen), bank ? colours.info : colours.success, row, QStringLiteral("payrollPayAccountType")));
        if (chosen->isSystem)
            line->addWidget(tag(text("systemBadge"), colours.warning, row, QStringLiteral("payrollPayAccountSystem")));
        line->addWidget(hrPlainLabel(text("balance") + QStringLiteral(": ") + depotMoney(chosen->balance), row,
                                     QStringLiteral("color: palette(mid); font-size: @fontSmall;"), QStringLiteral("payrollPayAccountBalance")));
        line->addStretch(1);
        m_tags->addWidget(row);
        row->show();
    }

    m_closed->setText(m_state.closedText().value_or(QString()));
    m_closed->setVisible(m_state.closedText().has_value());
    m_pay->setEnabled(m_state.canPay());
    // The notice and the tags come and go: the height follows what is shown, never below what
    // the lines need (a word-wrapped layout's own minimum is lower than that).
    const int needed = sizeHint().height();
    // Has to come before the resize, which cannot go below the minimum: shrinking from 520 to 430
    // would stop at 520 while the old minimum stood.
    setMinimumHeight(needed);
    resize(width(), needed);
}

// Opens the dialog and returns at once; the outcome comes through the callback, after a cancel as
// well as after Pay. The dialog deletes itself once closed, so a caller that keeps the returned
// pointer should hold it in a QPointer.
PayrollPayDialog* showPayrollPayDialog(QWidget* screen, const HrEnvironment& env, PayrollPayRequest request,
                                       std::function<void(std::optional<PayrollPayDialogState::Choice>)> done)
{
    auto* dialog = new PayrollPayDialog(env, std::move(request), screen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Finished is sent while the dialog still exists, as deletion on close waits for a later turn
    // of the event loop, so reading its choice here works.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int) {
        if (done)
            done(dialog->choice());
    });
    dialog->open();
    return dialog;
}
