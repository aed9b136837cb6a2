/*
 * Keeps stored payslips in step with their accrual entries, their advance and loan recoveries and
 * the sync queue. A change first checks that the payslip is unpaid and its accrual period open,
 * then stores the record, and only then calls postAccrual and queue, because both read the record
 * back from the database. Each accrual lives under an id derived from its payslip, so posting
 * again replaces the entry instead of adding a second one. Two repair functions,
 * backfillPayrollAccruals and healPayrollAccrualDates, walk the whole database and leave closed
 * fiscal years as they are.
 */
#include "domain/payroll/payroll_service.h"

#include "domain/payroll/hr_loan_service.h"

#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/payroll/payment_reversal.h"
#include "domain/payroll/payroll_rules.h"

#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Written on each accrual and used again to find it by the repairs and by remove, so a changed
// value would hide the entries already stored.
const QString accrualReferenceType = QStringLiteral("payroll_accrual");

// The rate and currency the entry's lines were first written at, when they carry one.
struct PostedRate {
    QString currencyId;
    double rate = 1.0;
};

std::optional<PostedRate> postedRateOf(AppDatabase& db, const QString& journalId)
{
    // The condition asks for both columns, which is what makes reading the two optionals of the
    // first line valid below. An entry with no such line, as for a base-currency payslip, gives no
    // posted rate.
    const auto lines = db.journalLines().select(
        Query{.where = QStringLiteral("\"journal_entry_id\" = ? AND \"currency_id\" IS NOT NULL AND "
                                      "\"exchange_rate_at_entry\" IS NOT NULL"),
              .args = {journalId},
              .orderBy = QStringLiteral("rowid"),
              .limit = 1});
    if (lines.empty())
        return std::nullopt;
    return PostedRate{*lines.front().currencyId, *lines.front().exchangeRateAtEntry};
}

} // namespace

PayrollService::PayrollService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db), m_tenantId(std::move(tenantId)), m_userId(std::move(userId))
{
}

// Gives the factor from the payslip's currency to the base currency. No currency, an unknown one,
// the base itself or a stored rate of 0 all count as 1; multiplying by 0 would wipe out the
// amounts.
double PayrollService::baseRate(const std::optional<QString>& currencyId)
{
    if (!currencyId)
        return 1.0;
    const auto currency = m_db.currencies().findByKey(*currencyId);
    if (!currency || currency->isBase || currency->exchangeRate == 0.0)
        return 1.0;
    return currency->exchangeRate;
}

// Makes the same choice as the start of postAccrual and has to stay in line with it, or sums
// converted here would no longer match the posted lines. A posted rate counts only for the
// payslip's present currency.
double PayrollService::accrualRate(const PayrollRecord& payslip)
{
    const std::optional<PostedRate> posted = postedRateOf(m_db, payrollAccrualJournalId(payslip.id));
    if (posted && payslip.currencyId && posted->currencyId == *payslip.currencyId)
        return posted->rate;
    return baseRate(payslip.currencyId);
}

void PayrollService::removeJournal(const QString& journalId)
{
    removeJournalEntry(m_db, m_tenantId, journalId);
}

// Rebuilds the whole accrual from the stored payslip, so callers must save their changes before
// calling it. It checks neither the paid status nor the period; that is left to the caller.
void PayrollService::postAccrual(const QString& payslipId)
{
    const auto payslip = m_db.payrollRecords().findByKey(payslipId);
    if (!payslip)
        return;
    const QString journalId = payrollAccrualJournalId(payslip->id);

    // The lines of a foreign-currency payslip keep their currency and the rate of the first posting,
    // so a later rate change never moves an old month's expense.
    std::optional<QString> lineCurrency;
    double rate = 1.0;
    // Must be read before the old lines are deleted further down, since those lines are where the
    // first rate is kept.
    const std::optional<PostedRate> posted = postedRateOf(m_db, journalId);
    if (posted && payslip->currencyId && posted->currencyId == *payslip->currencyId) {
        lineCurrency = posted->currencyId;
        rate = posted->rate;
    } else {
        rate = baseRate(payslip->currencyId);
        // For a base or unknown currency lineCurrency stays empty, and the lines are then written
        // without a currency, rate or original amount.
        if (payslip->currencyId) {
            const auto currency = m_db.currencies().findByKey(*payslip->currencyId);
            if (currency && !currency->isBase)
                lineCurrency = currency->id;
        }
    }

    // Two sets of figures run side by side: the original ones in the payslip's currency and the
    // converted ones for debit and credit. Conversion starts from the unrounded figure, so
    // rounding is not applied twice.
    const double original = roundMoney(payrollAccrualAmount(*payslip));
    const double amount = roundMoney(payrollAccrualAmount(*payslip) * rate);
    // Deductions that are not recoveries can use up the earnings and leave nothing to accrue. An
    // entry from an earlier posting has to go then, or it would keep showing an expense that no
    // longer exists.
    if (amount <= 0.0) {
        removeJournal(journalId);
        return;
    }
    // The advance gets no line of its own, so its share stays in salaries payable. Earnings of
    // 1000 with an advance of 200, a loan of 50 and a tax of 100 debit 1000 to the expense and
    // credit 50 to loans, 100 to tax and 850 to payables.
    const double originalLoan = roundMoney(payrollLoanCredit(*payslip));
    const double originalTax = roundMoney(payrollTaxCredit(*payslip));
    const double loan = roundMoney(payrollLoanCredit(*payslip) * rate);
    const double tax = roundMoney(payrollTaxCredit(*payslip) * rate);
    // Salaries payable takes what is left, so the entry balances to the cent.
    const double payable = roundMoney(amount - loan - tax);
    // The same remainder is taken in the payslip's currency, so the original amounts balance as
    // well.
    const double originalPayable = roundMoney(original - originalLoan - originalTax);

    const auto employee = m_db.employees().findByKey(payslip->employeeId);
    const QString description =
        employee ? (QStringLiteral("Payroll: ") + employee->name.trimmed()).trimmed() : QStringLiteral("Payroll:");

    // The payslip was looked up by its key alone, so the tenant of the entry and its accounts is
    // taken from the row itself.
    const QString tenant = payslip->tenantId;
    const CoaAccount expense = getOrCreateCoaAccount(m_db, QStringLiteral("5100"), QStringLiteral("Salaries & Wages"),
                                                     QStringLiteral("debit"), tenant, QStringLiteral("expense"));
    const CoaAccount payables = getOrCreateCoaAccount(m_db, QStringLiteral("2050"), QStringLiteral("Salaries Payable"),
                                                      QStringLiteral("credit"), tenant, QStringLiteral("liability"));
    // These two accounts are fetched only for an amount above zero, so a payslip without tax or
    // loan neither creates them nor gets empty lines.
    std::optional<CoaAccount> taxPayable;
    std::optional<CoaAccount> loans;
    if (tax > 0.0)
        taxPayable = getOrCreateCoaAccount(m_db, QStringLiteral("2060"), QStringLiteral("Salary Tax Payable"),
                                           QStringLiteral("credit"), tenant, QStringLiteral("liability"));
    if (loan > 0.0)
        loans = getOrCreateCoaAccount(m_db, QStringLiteral("1250"), QStringLiteral("Employee Loans Receivable"),
                                      QStringLiteral("debit"), tenant, QStringLiteral("asset"));

    // Sets currency, rate and original amount together or not at all; postedRateOf depends on
    // finding currency and rate on the same line at the next posting.
    auto line = [&](const CoaAccount& account, double debit, double credit, double originalAmount) {
        JournalLineWrite written{.coaAccountId = account.id, .debit = debit, .credit = credit, .description = description};
        if (lineCurrency) {
            written.currencyId = lineCurrency;
            written.rate = rate;
            written.originalAmount = originalAmount;
        }
        return written;
    };
    JournalEntryWrite entry{.tenantId = tenant,
                            .entryId = journalId,
                            .referenceId = payslip->id,
                            .referenceType = accrualReferenceType,
                            .description = description,
                            .entryDate = payrollAccrualDate(*payslip)};
    entry.lines.push_back(line(expense, amount, 0.0, original));
    entry.lines.push_back(line(payables, 0.0, payable, originalPayable));
    if (loans)
        entry.lines.push_back(line(*loans, 0.0, loan, originalLoan));
    if (taxPayable)
        entry.lines.push_back(line(*taxPayable, 0.0, tax, originalTax));

    // The writer updates an entry kept under its id in place; its old lines go first.
    m_db.journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {journalId});
    writeJournal(m_db, std::move(entry));
}

// Tests the date the accrual should have and the date it is posted at, since reposting could
// otherwise pull an entry out of a closed year into an open one. It answers with a bool for
// callers that skip such a payslip quietly.
bool PayrollService::accrualIsOpen(const PayrollRecord& payslip)
{
    const QDateTime target = payrollAccrualDate(payslip);
    if (closedFiscalYearFor(m_db, payslip.tenantId, target))
        return false;
    const auto entry = m_db.journalEntries().findByKey(payrollAccrualJournalId(payslip.id));
    return !entry || !closedFiscalYearFor(m_db, payslip.tenantId, entry->entryDate);
}

// Covers the same two dates as accrualIsOpen, but through the asserting helpers, for changes that
// must stop. Without an entry there is just the target date to check.
void PayrollService::assertAccrualOpen(const PayrollRecord& payslip)
{
    const QDateTime target = payrollAccrualDate(payslip);
    if (const auto entry = m_db.journalEntries().findByKey(payrollAccrualJournalId(payslip.id)))
        assertPeriodOpenForMove(m_db, payslip.tenantId, entry->entryDate, target);
    else
        assertPeriodOpen(m_db, payslip.tenantId, target);
}

namespace {

// Collected once up front, so the backfill needs no query per payslip to see whether an accrual
// exists.
QSet<QString> accruedPayslipIds(AppDatabase& db)
{
    QSet<QString> ids;
    for (const JournalEntry& entry : db.journalEntries().select(
             Query{.where = QStringLiteral("\"reference_type\" = ?"), .args = {accrualReferenceType}})) {
        if (entry.referenceId)
            ids.insert(*entry.referenceId);
    }
    return ids;
}

void logSkipped(const char* repair, int skipped)
{
    if (skipped > 0)
        logDebug("Payroll", QStringLiteral("%1 left %2 payslips of closed fiscal years alone").arg(QLatin1String(repair)).arg(skipped));
}

} // namespace

// Returns the number of accruals written. Payslips that already have one are passed over, so a
// second run does not post them again, while those skipped or with nothing to accrue are looked at
// afresh each time.
int backfillPayrollAccruals(AppDatabase& db)
{
    int written = 0;
    int skipped = 0;
    db.transaction([&] {
        const QSet<QString> accrued = accruedPayslipIds(db);
        for (const PayrollRecord& payslip : db.payrollRecords().select(Query{.orderBy = QStringLiteral("rowid")})) {
            if (accrued.contains(payslip.id))
                continue;
            // Payslips of all tenants are walked, so each gets a service bound to its own tenant.
            PayrollService service(db, payslip.tenantId);
            if (!service.accrualIsOpen(payslip)) {
                ++skipped;
                continue;
            }
            service.postAccrual(payslip.id);
            // postAccrual leaves no entry when there is nothing to accrue, so the entry is looked
            // up before it is counted.
            if (db.journalEntries().findByKey(payrollAccrualJournalId(payslip.id)))
                ++written;
        }
    });
    logSkipped("backfillPayrollAccruals", skipped);
    return written;
}

// Moves accrual entries whose date differs from payrollAccrualDate and returns how many were
// moved. Amounts, lines and rates stay as posted.
int healPayrollAccrualDates(AppDatabase& db)
{
    int moved = 0;
    int skipped = 0;
    db.transaction([&] {
        // Loaded once and keyed by id, so each entry finds its payslip without a query of its own.
        // Entries whose payslip is gone are passed over.
        std::map<QString, PayrollRecord> payslips;
        for (PayrollRecord& payslip : db.payrollRecords().select(Query{}))
            payslips.emplace(payslip.id, std::move(payslip));
        if (payslips.empty())
            return;
        const auto entries = db.journalEntries().select(Query{.where = QStringLiteral("\"reference_type\" = ?"),
                                                              .args = {accrualReferenceType},
                                                              .orderBy = QStringLiteral("rowid")});
        for (const JournalEntry& entry : entries) {
            if (!entry.referenceId)
                continue;
            const auto payslip = payslips.find(*entry.referenceId);
            if (payslip == payslips.end())
                continue;
            const QDateTime target = payrollAccrualDate(payslip->second);
            // Compared in whole seconds, so a difference of milliseconds does not count as a wrong
            // date and cause an update on each run.
            if (entry.entryDate.toSecsSinceEpoch() == target.toSecsSinceEpoch())
                continue;
            const QString tenant = payslip->second.tenantId;
            // Both years must be open, as a move changes the figures of the year the entry leaves
            // and of the year it enters.
            if (closedFiscalYearFor(db, tenant, entry.entryDate) || closedFiscalYearFor(db, tenant, target)) {
                ++skipped;
                continue;
            }
            JournalEntriesCompanion dated;
            dated.entryDate = target;
            db.journalEntries().update(dated, QStringLiteral("\"id\" = ?"), {entry.id});
            // The push is given just the entry's id, so the new date has to be stored first.
            pushJournalEntry(db, entry.id, tenant, QStringLiteral("update"));
            ++moved;
        }
    });
    logSkipped("healPayrollAccrualDates", skipped);
    return moved;
}

namespace {

// One slot shared by all services of the process, created on first use and empty until
// setPayrollLoanRecovery fills it.
PayrollLoanRecoveryFactory& loanRecoveryFactory()
{
    static PayrollLoanRecoveryFactory factory;
    return factory;
}

// Names the table both for the sync queue and for the live queries, which watch it for changes.
const QString payrollTable = QStringLiteral("payroll_records");
// Differs from the accrual's type so that reversePayment can name the payment postings alone;
// remove looks for both.
const QString paymentReferenceType = QStringLiteral("payroll");


// The first moment of the day after the period, for reads of rows dated inside it.
QDateTime dayAfter(const QDateTime& periodEnd)
{
    // Used as an exclusive upper bound: for a period ending on 31 March, rows before 1 April 00:00
    // local time match, whatever their time on the last day.
    return QDateTime(periodEnd.toLocalTime().date().addDays(1), QTime(0, 0));
}

} // namespace

// Replaces the source of loan recoveries for services already made as well, since the factory is
// looked up at each use. Passing an empty one brings back the staff loans.
void setPayrollLoanRecovery(PayrollLoanRecoveryFactory factory)
{
    loanRecoveryFactory() = std::move(factory);
}

namespace {

// The staff loans as payroll takes them: the loans service itself, inside the payslip's transaction.
class StaffLoanRecovery : public PayrollLoanRecovery {
public:
    StaffLoanRecovery(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId)
        : m_loans(db, tenantId, userId)
    {
    }
    double allocateForPayroll(const QString& employeeId, const QString& payslipId, const QDateTime& periodEnd,
                              double available) override
    {
        return m_loans.allocateForPayroll(employeeId, payslipId, periodEnd, available);
    }
    void releaseForPayroll(const QString& payslipId) override { m_loans.releaseForPayroll(payslipId); }

private:
    HrLoanService m_loans;
};

} // namespace

// A factory that was set may return null, which the callers check for and treat as no loan
// recovery.
std::unique_ptr<PayrollLoanRecovery> PayrollService::loans()
{
    if (loanRecoveryFactory())
        return loanRecoveryFactory()(m_db, m_tenantId, m_userId);
    return std::make_unique<StaffLoanRecovery>(m_db, m_tenantId, m_userId);
}

// Works out what the payslip's figures would be from today's records and writes nothing;
// recomputeFromRecords stores the result. A payslip of another tenant is treated as not found.
std::optional<PayrollAdjustments> PayrollService::pendingAdjustments(const QString& payslipId)
{
    const auto payslip = m_db.payrollRecords().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
    if (!payslip)
        return std::nullopt;
    const auto employee = m_db.employees().findByKey(payslip->employeeId);
    // Without the employee row nothing can be worked out afresh, so the stored figures are handed
    // back and a recompute does not reset them to zero.
    if (!employee)
        return PayrollAdjustments{*payslip,
                                  static_cast<int>(payslip->overtimeMinutes),
                                  payslip->overtimeAmount,
                                  static_cast<int>(payslip->unpaidLeaveDays),
                                  payrollStoredUnpaidLeave(*payslip),
                                  payslip->basicSalary};
    const PayrollPeriod period = payrollPeriodOf(*payslip);
    const QDateTime after = dayAfter(period.periodEnd);
    // Only the employee's rows that can meet the period are read.
    const auto overtime = m_db.overtimeEntries().select(
        Query{.where = QStringLiteral("\"employee_id\" = ? AND \"is_deleted\" = 0 AND \"date\" >= ? AND \"date\" < ?"),
              .args = {employee->id, hrStoredSeconds(period.periodStart), hrStoredSeconds(after)},
              .orderBy = QStringLiteral("rowid")});
    // Selects by overlap, not containment: starting before the period is over and ending no
    // earlier than its start. Leave from 28 February to 2 March is therefore read for March, and
    // the rules cut it to the period.
    const auto requests = m_db.leaveRequests().select(
        Query{.where = QStringLiteral("\"employee_id\" = ? AND \"is_deleted\" = 0 AND \"status\" = 'approved' AND "
                                      "\"from_date\" < ? AND \"to_date\" >= ?"),
              .args = {employee->id, hrStoredSeconds(after), hrStoredSeconds(period.periodStart)},
              .orderBy = QStringLiteral("rowid")});
    std::map<QString, LeaveType> types;
    // Each known type is read once, however many requests use it. A type that is not found stays
    // out of the map, and the rules then ignore its requests.
    for (const LeaveRequest& request : requests) {
        if (types.count(request.leaveTypeId) == 0) {
            if (auto type = m_db.leaveTypes().findByKey(request.leaveTypeId))
                types.emplace(request.leaveTypeId, *type);
        }
    }
    const std::optional<Shift> shift = m_db.shifts().findByKey(employee->shiftId);
    const PayrollOvertime fresh = overtimeForPeriod(employee->id, overtime, period);
    const PayrollUnpaidLeave unpaid = unpaidLeaveForPeriod(loadPayrollDayBasis(m_db), *employee, period, requests, shift, types);
    // A monthly payslip keeps the basic pay it was stored with, so a salary changed later does not
    // alter it here.
    double basic = payslip->basicSalary;
    if (employee->payslipType == PayslipType::daily || employee->payslipType == PayslipType::hourly) {
        // Paid leave counts as time worked: the employee's approved requests of any type are read.
        const auto attendance = m_db.attendanceRecords().select(
            Query{.where = QStringLiteral("\"employee_id\" = ? AND \"date\" >= ? AND \"date\" < ?"),
                  .args = {employee->id, hrStoredSeconds(period.periodStart), hrStoredSeconds(after)},
                  .orderBy = QStringLiteral("rowid")});
        basic = payrollBasicForPeriod(*employee, period, attendance, requests, types, shift);
    }
    return PayrollAdjustments{*payslip, fresh.minutes, fresh.amount, unpaid.days, unpaid.amount, basic};
}

// Replaces the payslip's figures with those of pendingAdjustments, including totals entered by
// hand through updateAmounts. An unknown payslip gives a default result without an error.
PayrollRecomputed PayrollService::recomputeFromRecords(const QString& payslipId)
{
    PayrollRecomputed result;
    m_db.transaction([&] {
        const auto adjustments = pendingAdjustments(payslipId);
        if (!adjustments)
            return;
        const PayrollRecord& payslip = adjustments->record;
        // Both checks come before the allocations and the update, so a refused payslip is left as
        // it was.
        if (payslip.status == PayrollStatus::paid)
            throw PayrollAlreadyPaidException();
        assertAccrualOpen(payslip);
        const double unpaid = adjustments->unpaidDeduction;
        const double basic = adjustments->basicPay;
        const double earnings = roundMoney(basic + adjustments->overtimeAmount);
        double tax = 0.0;
        // With the employee gone the tax can't be worked out again; the stored tax is kept, cut to
        // what earnings leave after unpaid leave and never below 0.
        if (const auto employee = m_db.employees().findByKey(payslip.employeeId))
            tax = payrollTaxFor(*employee, basic, earnings, unpaid);
        else
            tax = std::min(payslip.taxDeduction, std::max(earnings - unpaid, 0.0));
        tax = roundMoney(tax);
        // The order decides who is served when pay is short: tax, then advances, then loans, each
        // from what the one before left. Earnings of 1000 with unpaid leave of 100 and tax of 90
        // offer 810 to advances; if they take 300, loans are offered 510.
        const double advance = EmployeeAdvanceService(m_db, m_tenantId, m_userId)
                                   .allocateForPayroll(payslip.employeeId, payslip.id, earnings - unpaid - tax);
        double loan = 0.0;
        if (auto recovery = loans())
            loan = roundMoney(
                recovery->allocateForPayroll(payslip.employeeId, payslip.id, payslip.periodEnd, earnings - unpaid - tax - advance));

        PayrollRecordsCompanion change;
        change.basicSalary = basic;
        change.earnings = earnings;
        change.overtimeMinutes = adjustments->overtimeMinutes;
        change.overtimeAmount = adjustments->overtimeAmount;
        change.unpaidLeaveDays = adjustments->unpaidDays;
        // The total must hold exactly these four parts, because payrollStoredUnpaidLeave later
        // gets the unpaid leave back by subtraction: 690 less 590 for tax, advance and loan gives
        // 100.
        change.deductions = roundMoney(unpaid + tax + advance + loan);
        change.loanDeduction = loan;
        change.advanceRecovered = advance;
        change.taxDeduction = tax;
        change.updatedBy = m_userId;
        change.updatedAt = QDateTime::currentDateTime();
        // The record is stored before the next two calls, which load it again by id; in another
        // order they would post and queue the old figures.
        m_db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslip.id});
        postAccrual(payslip.id);
        queue(payslip.id, QStringLiteral("update"));
        result = {unpaid, adjustments->overtimeAmount, adjustments->overtimeMinutes, adjustments->unpaidDays};
    });
    return result;
}

// Sets the two totals and the note by hand. A payslip that is not found under this tenant is
// passed over without an error.
void PayrollService::updateAmounts(const QString& payslipId, const std::optional<QString>& note, double earnings,
                                   double deductions)
{
    // Infinity and NaN are tested on their own because NaN < 0 is false, so the sign checks alone
    // would let it through.
    if (!std::isfinite(earnings) || !std::isfinite(deductions) || earnings < 0.0 || deductions < 0.0)
        throw DomainInputError(QStringLiteral("payrollAmountsNegative"));
    m_db.transaction([&] {
        const auto payslip = m_db.payrollRecords().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
        if (!payslip)
            return;
        if (payslip->status == PayrollStatus::paid)
            throw PayrollAlreadyPaidException();
        assertAccrualOpen(*payslip);
        // The advance, loan and tax fields stay as they are. If deductions are set to 50 while the
        // stored advance is 200, the accrual counts 50 as recovered, and no loan or tax line is
        // written.
        PayrollRecordsCompanion change;
        change.earnings = roundMoney(earnings);
        change.deductions = roundMoney(deductions);
        change.note = storedNotes(note);
        change.updatedBy = m_userId;
        change.updatedAt = QDateTime::currentDateTime();
        m_db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslipId});
        postAccrual(payslipId);
        queue(payslipId, QStringLiteral("update"));
    });
}

// Allocates the advance again while the other deductions stay fixed. It opens no transaction
// itself, so a caller that needs record, accrual and queue to change together has to hold one.
void PayrollService::refreshAdvanceRecovery(const QString& payslipId)
{
    const auto payslip = m_db.payrollRecords().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
    // A paid payslip, or one whose accrual lies in a closed year, keeps what it recovered.
    if (!payslip || payslip->status == PayrollStatus::paid || !accrualIsOpen(*payslip))
        return;
    // The old advance is taken out of the deductions first, so the amount offered is as if none
    // had been recovered. With earnings of 1000 and deductions of 400, of which 150 are advance,
    // 750 is available; a new advance of 200 makes the deductions 450.
    const double advance = EmployeeAdvanceService(m_db, m_tenantId, m_userId)
                               .allocateForPayroll(payslip->employeeId, payslip->id,
                                                   payslip->earnings - (payslip->deductions - payslip->advanceRecovered));
    // An unchanged advance ends here, so no new update time, posting or sync record is made for
    // nothing.
    if (advance == payslip->advanceRecovered)
        return;
    PayrollRecordsCompanion change;
    change.deductions = roundMoney(payslip->deductions - payslip->advanceRecovered + advance);
    change.advanceRecovered = advance;
    change.updatedBy = m_userId;
    change.updatedAt = QDateTime::currentDateTime();
    m_db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslip->id});
    postAccrual(payslip->id);
    queue(payslip->id, QStringLiteral("update"));
}

// Loads the record again so that the payload carries what was really stored.
void PayrollService::queue(const QString& payslipId, const QString& operation)
{
    if (const auto payslip = m_db.payrollRecords().findByKey(payslipId))
        queueSyncRecord(m_db, operation, syncPayload(*payslip), payslipId, payrollTable, m_tenantId);
}

void PayrollService::reversePayment(const QString& payslipId)
{
    reverseCashPaymentPostings(m_db, m_tenantId, payslipId, paymentReferenceType);
}

// Takes the payslip away together with its payment, its accrual and its recoveries, all in one
// transaction. A paid payslip is allowed here, unlike in the methods that change amounts.
void PayrollService::remove(const QString& payslipId)
{
    m_db.transaction([&] {
        const auto payslip = m_db.payrollRecords().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
        if (!payslip)
            return;
        // Every posting that goes is checked before the first write: the accrual and the payment.
        const auto postings = m_db.journalEntries().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ? AND \"reference_type\" IN (?, ?)"),
                  .args = {m_tenantId, payslipId, accrualReferenceType, paymentReferenceType}});
        for (const JournalEntry& entry : postings)
            assertPeriodOpen(m_db, m_tenantId, entry.entryDate);
        // The payment date is checked in its own right, so a closed period holds the payslip even
        // if no posting is dated there.
        if (payslip->paidDate)
            assertPeriodOpen(m_db, m_tenantId, *payslip->paidDate);

        reversePayment(payslipId);
        removeJournal(payrollAccrualJournalId(payslipId));
        // The recoveries are tied to the payslip's id, so both services release theirs before the
        // row is deleted.
        EmployeeAdvanceService(m_db, m_tenantId, m_userId).releaseForPayroll(payslipId);
        if (auto recovery = loans())
            recovery->releaseForPayroll(payslipId);
        m_db.payrollRecords().deleteByKey(payslipId);
        // The row is gone by now and queue would find nothing to send, so the deletion is queued
        // directly with a payload made from the key.
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(payslipId), payslipId, payrollTable, m_tenantId);
    });
}

namespace {
// The condition is appended as it stands and must start with " AND "; its arguments follow the
// tenant's, in the order of the placeholders. The newest period comes first, and rowid settles
// ties so the order stays the same between reads.
Query tenantPayslips(const QString& tenantId, const QString& condition = {}, SqlArgs args = {})
{
    SqlArgs bound{tenantId};
    bound.insert(bound.end(), args.begin(), args.end());
    return Query{.where = QStringLiteral("\"tenant_id\" = ?") + condition,
                 .args = bound,
                 .orderBy = QStringLiteral("\"period_start\" DESC, \"updated_at\" DESC, rowid DESC")};
}
} // namespace

std::vector<PayrollRecord> PayrollService::all() const
{
    return m_db.payrollRecords().select(tenantPayslips(m_tenantId));
}

// The query is built once and captured by value, because the live query runs it after this call
// has returned. The callback gets an empty optional when the payslip does not exist, for instance
// after its deletion.
std::shared_ptr<LiveQuery> PayrollService::watchRecord(const QString& payslipId,
                                                       std::function<void(std::optional<PayrollRecord>)> onResult) const
{
    return m_db.watch(
        {payrollTable},
        [query = tenantPayslips(m_tenantId, QStringLiteral(" AND \"id\" = ?"), {payslipId})](AppDatabase& db) {
            return db.payrollRecords().selectOne(query);
        },
        std::move(onResult));
}

// Only the payslip table is watched, so a change to the employee's own row does not run the query
// again.
std::shared_ptr<LiveQuery> PayrollService::watchEmployee(const QString& employeeId,
                                                         std::function<void(std::vector<PayrollRecord>)> onResult) const
{
    return m_db.watch(
        {payrollTable},
        [query = tenantPayslips(m_tenantId, QStringLiteral(" AND \"employee_id\" = ?"), {employeeId})](AppDatabase& db) {
            return db.payrollRecords().select(query);
        },
        std::move(onResult));
}

std::shared_ptr<LiveQuery> PayrollService::watchAll(std::function<void(std::vector<PayrollRecord>)> onResult) const
{
    return m_db.watch(
        {payrollTable}, [query = tenantPayslips(m_tenantId)](AppDatabase& db) { return db.payrollRecords().select(query); },
        std::move(onResult));
}

// What the recoveries don't explain counts as unpaid leave, including corrections made by hand.
// The cap must match recoveriesOf in the payroll rules and keeps the result from going below 0:
// deductions of 250 with recoveries of 180 give 70, with recoveries of 300 they give 0.
double payrollStoredUnpaidLeave(const PayrollRecord& payslip)
{
    return payslip.deductions
        - std::min(payslip.advanceRecovered + payslip.loanDeduction + payslip.taxDeduction, payslip.deductions);
}
