/*
 * Generates a period's payslips and moves them between unpaid and paid, with the postings each
 * step needs. generate picks the payable employees, reads the period's leave, overtime and
 * attendance once, works out each payslip and then posts the accruals. markPaid settles the salary
 * liability through postPayment, and markUnpaid takes that back through reversePayment. Each of
 * these runs in one transaction and reads the state it decides on inside it, so repeating generate
 * or markPaid skips payslips that are already there or already paid.
 */
#include "domain/payroll/payroll_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/payroll/employee_advance_service.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/settings/settings_service.h"

#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Ties a payment's ledger, bank and journal rows to the payslip. markUnpaid looks the journal
// entries up by this text, so changing it would leave payments already stored unfound.
const QString paymentReference = QStringLiteral("payroll");
// Below half a cent an exchange difference is no difference.
constexpr double kDifferenceFloor = 0.005;

// Dates are compared as local calendar days, so the time of day in a joining or leaving date plays
// no part.
QDate localDay(const QDateTime& moment)
{
    return moment.toLocalTime().date();
}

// An exclusive upper bound for queries: a period ending on 31 March gives 1 April 00:00 local
// time, so a row stamped at any hour of the 31st still falls inside.
QDateTime dayAfter(const PayrollPeriod& period)
{
    return QDateTime(localDay(period.periodEnd).addDays(1), QTime(0, 0));
}

// Both ends count. For 1 to 31 March, an employee who joins on the 31st or leaves on the 1st is
// payable, while one who left on 28 February is not. Without a leaving date there is no upper
// limit.
bool isPayable(const Employee& employee, const PayrollPeriod& period, const QString& tenantId)
{
    if (employee.tenantId != tenantId || employee.isDeleted || employee.status != EmployeeStatus::active)
        return false;
    if (localDay(employee.joiningDate) > localDay(period.periodEnd))
        return false;
    return !employee.leavingDate || localDay(*employee.leavingDate) >= localDay(period.periodStart);
}

// An employee without rows gets an empty list, so the calculations in generate need no special
// case for a missing key.
template <typename Row>
std::vector<Row> ofEmployee(const std::map<QString, std::vector<Row>>& rows, const QString& employeeId)
{
    const auto found = rows.find(employeeId);
    return found == rows.end() ? std::vector<Row>{} : found->second;
}

// Rows keep their relative order within each employee, so the rowid order of the queries survives
// the grouping. The rows are moved out of the by-value argument, not copied.
template <typename Row>
std::map<QString, std::vector<Row>> byEmployee(std::vector<Row> rows)
{
    std::map<QString, std::vector<Row>> grouped;
    for (Row& row : rows)
        grouped[row.employeeId].push_back(std::move(row));
    return grouped;
}

// A blank name gives "Payroll:", the same as a missing employee, because the outer trim removes
// the space left after the colon.
QString payrollDescription(const std::optional<Employee>& employee)
{
    return employee ? (QStringLiteral("Payroll: ") + employee->name.trimmed()).trimmed() : QStringLiteral("Payroll:");
}

} // namespace

// Sorted by name regardless of case, with equal names left in the order given. generate walks this
// list, so it also sets the order in which payslips are written and advances and loans are
// recovered.
std::vector<Employee> employeesForPayroll(const std::vector<Employee>& employees, const PayrollPeriod& period,
                                          const QString& tenantId)
{
    std::vector<Employee> payable;
    for (const Employee& employee : employees)
        if (isPayable(employee, period, tenantId))
            payable.push_back(employee);
    std::stable_sort(payable.begin(), payable.end(), [](const Employee& a, const Employee& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return payable;
}

// Refuses any value but the three known bases before saving, so an unknown basis is not stored
// through here.
void savePayrollDayBasis(AppDatabase& db, const QString& tenantId, const QString& basis)
{
    if (basis != PayrollDayBasis::thirty && basis != PayrollDayBasis::twentySix && basis != PayrollDayBasis::actual)
        throw DomainInputError(QStringLiteral("payrollDayBasisInvalid"), {DomainInputError::text(QStringLiteral("value"), basis)});
    saveBusinessSetting(db, tenantId, QStringLiteral("payroll_day_basis"), basis);
}

std::vector<Account> payrollPaymentAccounts(AppDatabase& db, const QString& tenantId)
{
    auto accounts = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"type\" IN ('cash', 'bank')"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"name\", \"id\"")});
    // System accounts come first, then cash before bank, then names regardless of case; a system
    // bank account therefore stands ahead of an ordinary cash account. What still ties keeps the
    // query's order by name and id.
    std::stable_sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) {
        if (a.isSystem != b.isSystem)
            return a.isSystem;
        const bool aCash = a.type == PartyType::cash;
        if (aCash != (b.type == PartyType::cash))
            return aCash;
        return a.name.toLower() < b.name.toLower();
    });
    return accounts;
}

// Yields how many payslips were created and which employees were left out, with the reason. With
// nobody payable or an invalid period date it returns an empty result without opening a
// transaction.
PayrollGeneration PayrollService::generate(const std::vector<Employee>& employees, const PayrollPeriod& period)
{
    PayrollGeneration result;
    const std::vector<Employee> payable = employeesForPayroll(employees, period, m_tenantId);
    if (payable.empty() || !period.periodStart.isValid() || !period.periodEnd.isValid())
        return result;
    // The range is half-open: from is the period start as given, until is the midnight after its
    // last day. The queries below therefore test with >= from and < until.
    const qint64 from = hrStoredSeconds(period.periodStart);
    const qint64 until = hrStoredSeconds(dayAfter(period));

    m_db.transaction([&] {
        // Read where it is written: a generation of another desk that committed first counts.
        QSet<QString> generated;
        std::map<QString, bool> overlapping;
        // Finds every payslip that overlaps the period. One of the same calendar, year and month
        // means the employee is done and is skipped silently; any other overlap, such as a month
        // of another calendar sharing some days, puts the employee in leftOut so that those days
        // are not paid twice. An employee with both counts as done.
        for (const PayrollRecord& existing : m_db.payrollRecords().select(
                 Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"period_start\" < ? AND \"period_end\" >= ?"),
                       .args = {m_tenantId, until, from}})) {
            if (existing.calendar == period.calendar && existing.periodYear == period.year
                && existing.periodMonth == period.month)
                generated.insert(existing.employeeId);
            else
                overlapping[existing.employeeId] = true;
        }
        std::vector<Employee> pending;
        for (const Employee& employee : payable) {
            if (generated.contains(employee.id))
                continue;
            if (overlapping.count(employee.id) > 0)
                result.leftOut.push_back({employee.id, employee.name.trimmed(), PayrollLeftOutReason::otherCalendar});
            else
                pending.push_back(employee);
        }
        // This leaves only the transaction's lambda; the employees already put in leftOut are
        // still returned.
        if (pending.empty())
            return;

        // The period's rows of the tenant, read once for the whole run.
        const QString dayBasis = loadPayrollDayBasis(m_db);
        // Leave is matched by overlap, not by its start: leave from 28 March to 2 April is read
        // for both March and April, and the period is passed on so that the calculation can tell
        // the days apart. Overtime and attendance have a single date and must lie inside the
        // range.
        const auto requests = byEmployee(m_db.leaveRequests().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"status\" = 'approved' AND "
                                          "\"from_date\" < ? AND \"to_date\" >= ?"),
                  .args = {m_tenantId, until, from},
                  .orderBy = QStringLiteral("rowid")}));
        const auto overtime = byEmployee(m_db.overtimeEntries().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"date\" >= ? AND \"date\" < ?"),
                  .args = {m_tenantId, from, until},
                  .orderBy = QStringLiteral("rowid")}));
        const auto attendance = byEmployee(m_db.attendanceRecords().select(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"date\" >= ? AND \"date\" < ?"),
                  .args = {m_tenantId, from, until},
                  .orderBy = QStringLiteral("rowid")}));
        std::map<QString, LeaveType> types;
        for (LeaveType& type : m_db.leaveTypes().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}}))
            types.emplace(type.id, std::move(type));
        std::map<QString, Shift> shifts;
        for (Shift& shift : m_db.shifts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}}))
            shifts.emplace(shift.id, std::move(shift));

        // Every accrual of the run is dated now or at the period's end, whichever comes first.
        PayrollRecord probe;
        // The probe is never inserted. It serves to work out the accrual date and check it against
        // closed periods before the first payslip is written.
        probe.tenantId = m_tenantId;
        probe.periodEnd = period.periodEnd;
        probe.createdAt = QDateTime::currentDateTime();
        assertPeriodOpen(m_db, m_tenantId, payrollAccrualDate(probe));

        EmployeeAdvanceService advances(m_db, m_tenantId, m_userId);
        // May be null, in which case no loan is recovered and the loan deduction stays 0.
        std::unique_ptr<PayrollLoanRecovery> recovery = loans();
        std::vector<QString> written;
        for (const Employee& employee : pending) {
            // A shift id not found among the tenant's shifts becomes an empty optional, which the
            // calculations receive as no shift.
            const auto shiftFound = shifts.find(employee.shiftId);
            const std::optional<Shift> shift = shiftFound == shifts.end() ? std::nullopt : std::optional<Shift>(shiftFound->second);
            const auto leave = ofEmployee(requests, employee.id);
            const double basic =
                payrollBasicForPeriod(employee, period, ofEmployee(attendance, employee.id), leave, types, shift);
            // Only daily and hourly employees are left out for want of worked time; other payslip
            // types get a payslip even at a basic of 0. Leaving here, before the allocations
            // below, means no advance or loan is recovered for a payslip that will not exist.
            const bool timed = employee.payslipType == PayslipType::daily || employee.payslipType == PayslipType::hourly;
            if (timed && basic <= 0.0) {
                result.leftOut.push_back({employee.id, employee.name.trimmed(), PayrollLeftOutReason::noTimeWorked});
                continue;
            }
            // Needed before the row exists, because the advance and loan allocations below are
            // made against this id.
            const QString id = payrollRecordId(employee.id, period.calendar, period.year, period.month);
            const PayrollUnpaidLeave unpaid = unpaidLeaveForPeriod(dayBasis, employee, period, leave, shift, types);
            const PayrollOvertime extra = overtimeForPeriod(employee.id, ofEmployee(overtime, employee.id), period);
            // Each deduction is taken from what the earlier ones left, so the order matters:
            // unpaid leave and tax, then advances, then loans. With basic 1000, overtime 100,
            // unpaid leave 50 and tax 80, earnings are 1100 and advances are offered 970; if they
            // take 200, loans are offered 770. If loans take 150, the deductions total 480.
            const double earnings = roundMoney(basic + extra.amount);
            const double tax = roundMoney(payrollTaxFor(employee, basic, earnings, unpaid.amount));
            const double advance = roundMoney(advances.allocateForPayroll(employee.id, id, earnings - unpaid.amount - tax));
            double loan = 0.0;
            if (recovery)
                loan = roundMoney(
                    recovery->allocateForPayroll(employee.id, id, period.periodEnd, earnings - unpaid.amount - tax - advance));

            auto row = PayrollRecordsCompanion::insert(id, m_tenantId, employee.id, period.calendar, period.year, period.month,
                                                       period.periodStart, period.periodEnd, employee.payslipType, basic,
                                                       earnings, roundMoney(unpaid.amount + tax + advance + loan));
            // Loan, advance and tax are stored beside the total that already contains them, so
            // they must not be deducted again. Unpaid leave is stored here as days; its amount
            // goes into the total only.
            row.loanDeduction = loan;
            row.unpaidLeaveDays = unpaid.days;
            row.advanceRecovered = advance;
            row.taxDeduction = tax;
            row.overtimeMinutes = extra.minutes;
            row.overtimeAmount = extra.amount;
            row.currencyId = employee.currencyId;
            row.status = QString(PayrollStatus::unpaid);
            row.updatedBy = m_userId;
            m_db.payrollRecords().insert(row);
            written.push_back(id);
        }
        // A second pass, begun once all payslips of the run are inserted but still in the same
        // transaction, so rows and accruals are committed together.
        for (const QString& id : written) {
            postAccrual(id);
            queue(id, QStringLiteral("create"));
        }
        result.created = static_cast<int>(written.size());
    });
    return result;
}

// Builds the credit side of a payment. The account's own chart account is used when it exists for
// this tenant; a missing link, or one that leads to nothing there, falls back to 1100 for a bank
// account and 1000 otherwise, created if need be.
JournalLineWrite PayrollService::accountGlLine(const Account& account, double credit, const QString& description)
{
    std::optional<CoaAccount> chart;
    if (account.coaAccountId)
        chart = m_db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                   .args = {*account.coaAccountId, m_tenantId}});
    if (!chart) {
        const bool bank = account.type == PartyType::bank;
        chart = getOrCreateCoaAccount(m_db, bank ? QStringLiteral("1100") : QStringLiteral("1000"),
                                      bank ? QStringLiteral("Bank Account") : QStringLiteral("Cash"), LedgerDirection::debit,
                                      m_tenantId, ChartAccountType::asset);
    }
    return JournalLineWrite{.coaAccountId = chart->id, .debit = 0.0, .credit = credit, .description = description};
}

// Expects a net above 0, an account already checked as cash or bank, an open period and a running
// transaction; markPaid sees to all four. The ledger entry is posted first because its rate and
// base amount feed the journal, the bank row and the balance.
void PayrollService::postPayment(const PayrollRecord& payslip, const Account& account, const QDateTime& payDate,
                                 const QString& description, double net)
{
    // 2050 is cleared by what the accrual credited it, at the accrual's rate; the account pays at
    // the day's rate, and the difference is an exchange gain or loss.
    const double accruedRate = accrualRate(payslip);
    const double cleared = roundMoney(net * accruedRate);
    const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, {.amount = net,
                                                                           .currencyId = payslip.currencyId,
                                                                           .description = description,
                                                                           .direction = QString(LedgerDirection::credit),
                                                                           .entityId = account.id,
                                                                           .entityType = account.type,
                                                                           .referenceType = paymentReference,
                                                                           .tenantId = m_tenantId,
                                                                           .referenceId = payslip.id,
                                                                           .entryDate = payDate,
                                                                           .baseInCents = true});
    const double paid = roundMoney(posted.baseAmount);
    // One rate other than 1 is enough to mark both lines as foreign. They then carry the same
    // original amount, each with its own rate, so the exchange difference can be traced.
    const bool foreign = posted.rate != 1.0 || accruedRate != 1.0;

    const CoaAccount payables = getOrCreateCoaAccount(m_db, QStringLiteral("2050"), QStringLiteral("Salaries Payable"),
                                                      LedgerDirection::credit, m_tenantId, ChartAccountType::liability);
    JournalLineWrite debit{.coaAccountId = payables.id, .debit = cleared, .credit = 0.0, .description = description};
    JournalLineWrite credit = accountGlLine(account, paid, description);
    if (foreign) {
        debit.currencyId = posted.currencyId;
        debit.rate = accruedRate;
        debit.originalAmount = net;
        credit.currencyId = posted.currencyId;
        credit.rate = posted.rate;
        credit.originalAmount = net;
    }
    JournalEntryWrite entry{.tenantId = m_tenantId,
                            .referenceId = payslip.id,
                            .referenceType = paymentReference,
                            .description = description,
                            .entryDate = payDate,
                            .userId = m_userId};
    entry.lines.push_back(debit);
    entry.lines.push_back(credit);
    // The third line makes the entry balance. For a net of 100 accrued at 3.50, 350 is cleared; if
    // the payment comes to 360, the difference is -10, a loss debited to 4300, and 350 + 10 equals
    // the credit of 360. If it comes to 340, the gain of 10 is credited, and 340 + 10 equals the
    // 350 cleared.
    const double difference = roundMoney(cleared - paid);
    if (std::fabs(difference) >= kDifferenceFloor) {
        const CoaAccount gainLoss = getOrCreateCoaAccount(m_db, QStringLiteral("4300"), QStringLiteral("Exchange Gain/Loss"),
                                                          LedgerDirection::credit, m_tenantId, ChartAccountType::income);
        const bool isGain = difference > 0.0;
        // Looked up for the wording only; without a match the description is built with an empty
        // name and the amounts are unaffected.
        const auto payer = m_db.coaAccounts().findByKey(credit.coaAccountId);
        entry.lines.push_back({.coaAccountId = gainLoss.id,
                               .debit = isGain ? 0.0 : -difference,
                               .credit = isGain ? difference : 0.0,
                               .description = fxLineDescription(payslip.id, payer ? payer->nameEn : QString(), isGain,
                                                                payables.nameEn)});
    }
    writeJournal(m_db, std::move(entry));

    // Only bank accounts get a bank-ledger row. It is given the net in the payslip's currency
    // together with the posted result, while the account balance below moves by the amount in base
    // currency.
    if (account.type == PartyType::bank)
        insertBankMovement(m_db, m_tenantId,
                           {account.id, net, QString(CashFlowDirection::out), payslip.id, paymentReference, description, payDate},
                           posted);
    // Not clamped: paying more than the account holds shows as an overdraft; queued.
    updateAccountAggregateBalance(m_db, m_tenantId, account.type, account.id, false, paid);
}

void PayrollService::markPaid(const QString& payslipId, const Account& account, const QDateTime& date)
{
    // The time of day is dropped: a payment entered at 16:30 is dated 00:00 of that local day in
    // every posting and on the payslip.
    const QDateTime payDate(localDay(date), QTime(0, 0));
    m_db.transaction([&] {
        // Read and checked where it is written: a payment of another desk that committed first
        // leaves this one nothing to do.
        const auto payslip = m_db.payrollRecords().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
        if (!payslip || payslip->status == PayrollStatus::paid)
            return;
        // Only the id of the account passed in is used. Its type and deletion state come from the
        // stored row, so an account deleted since the caller loaded it is refused.
        const auto payer = m_db.accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {account.id, m_tenantId}});
        if (!payer || (payer->type != PartyType::cash && payer->type != PartyType::bank))
            throw DomainInputError(QStringLiteral("payrollAccountNotCashOrBank"));
        const double net = roundMoney(payrollNet(*payslip));
        if (net < 0.0)
            throw DomainInputError(QStringLiteral("payrollNetNegative"), {DomainInputError::number(QStringLiteral("net"), net)});
        // Comes before postPayment, so a closed period refuses the payment before any posting is
        // made.
        assertPeriodOpen(m_db, m_tenantId, payDate);

        // A net of 0, where deductions equal earnings, moves no money and posts nothing, yet the
        // payslip is still marked paid with its date and account.
        if (net > 0.0)
            postPayment(*payslip, *payer, payDate, payrollDescription(m_db.employees().findByKey(payslip->employeeId)), net);
        PayrollRecordsCompanion change;
        change.status = QString(PayrollStatus::paid);
        change.paidDate = std::optional<QDateTime>(payDate);
        change.paidFromAccountId = std::optional<QString>(payer->id);
        change.updatedBy = m_userId;
        change.updatedAt = QDateTime::currentDateTime();
        // The id alone is enough here, because the select above has already established that the
        // payslip belongs to the tenant.
        m_db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslipId});
        queue(payslipId, QStringLiteral("update"));
    });
}

// Returns quietly when the tenant has no such payslip. The date checks, the reversal and the
// cleared payment fields share one transaction, so the payslip does not read unpaid while its
// postings remain.
void PayrollService::markUnpaid(const QString& payslipId)
{
    m_db.transaction([&] {
        const auto payslip = m_db.payrollRecords().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {payslipId, m_tenantId}});
        if (!payslip)
            return;
        // The payment's own entries and its stored date: none of them may lie in a closed year.
        if (payslip->paidDate)
            assertPeriodOpen(m_db, m_tenantId, *payslip->paidDate);
        // All dates are checked before the reversal starts, so a refusal comes before any posting
        // is touched. A payment with a net of 0 left no journal entries, and then only the paid
        // date counts.
        for (const JournalEntry& entry : m_db.journalEntries().select(
                 Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_id\" = ? AND \"reference_type\" = ?"),
                       .args = {m_tenantId, payslipId, paymentReference}}))
            assertPeriodOpen(m_db, m_tenantId, entry.entryDate);

        reversePayment(payslipId);
        PayrollRecordsCompanion change;
        change.status = QString(PayrollStatus::unpaid);
        // An empty optional is assigned on purpose to clear the stored date, and likewise the
        // account below; otherwise the unpaid payslip would still name its former payment.
        change.paidDate = std::optional<QDateTime>();
        change.paidFromAccountId = std::optional<QString>();
        change.updatedBy = m_userId;
        change.updatedAt = QDateTime::currentDateTime();
        m_db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslipId});
        queue(payslipId, QStringLiteral("update"));
    });
}
