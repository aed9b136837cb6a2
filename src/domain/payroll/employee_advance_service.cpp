/*
 * Keeps salary advances paid to employees and the share of each that payslips recover. Saving an
 * advance posts its money (ledger row, journal, account balance and, for a bank, a bank movement)
 * in one transaction and then has the employee's unpaid payslips refreshed; removing it takes the
 * money back and refreshes the payslips that had recovered from it. Recovery rows tie a payslip to
 * an advance, and what is still due is worked out from them rather than stored. Once a paid
 * payslip has recovered from an advance, the advance can be neither edited nor removed.
 */
#include "domain/payroll/employee_advance_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payment_reversal.h"
#include "domain/payroll/payroll_service.h"

#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Posting, reversal and the lookup of the first rate all find an advance's money by this type and
// the advance's id, so the three must keep using the same value.
const QString advanceReference = QStringLiteral("employee_advance");
const QString recoveriesTable = QStringLiteral("employee_advance_recoveries");

QString dash()
{
    return QStringLiteral("—");
}

} // namespace

// Blank notes are stored as none: "  tools " becomes "tools", and a text of spaces only becomes no
// value.
std::optional<QString> storedNotes(const std::optional<QString>& notes)
{
    if (!notes)
        return std::nullopt;
    const QString trimmed = notes->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

EmployeeAdvanceService::EmployeeAdvanceService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db), m_tenantId(std::move(tenantId)), m_userId(std::move(userId))
{
}

QString EmployeeAdvanceService::nextNumber()
{
    // Every advance of the book counts, another tenant's pulled rows included; the highest is read
    // from its index (made at the file's open, createDocumentNumberIndexes).
    static const QString highest = QStringLiteral("SELECT ") + employeeAdvanceSequenceExpression()
        + QStringLiteral(" FROM \"employee_advances\" ORDER BY ") + employeeAdvanceSequenceExpression()
        + QStringLiteral(" DESC LIMIT 1");
    const SqlResult found = m_db.customSelect(highest);
    // With no advance in the book yet, the sequence is counted from 0. save() calls this inside
    // its transaction, so the number is read and used in the same unit of work.
    return advanceNumberAfter(found.empty() ? 0 : found.scalar().toInt());
}

// Oldest first, with rowid settling ties, because allocateForPayroll fills the advances in this
// order. Removed advances are left out and so neither count as outstanding nor get recovered.
std::vector<EmployeeAdvance> EmployeeAdvanceService::advancesOf(const QString& employeeId)
{
    return m_db.employeeAdvances().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"employee_id\" = ? AND \"is_deleted\" = 0"),
              .args = {m_tenantId, employeeId},
              .orderBy = QStringLiteral("\"advance_date\" ASC, \"created_at\" ASC, rowid ASC")});
}

// Counts the recoveries of every payslip of the tenant, paid or not: an amount planned on an
// unpaid payslip is already taken off what is due.
QHash<QString, double> EmployeeAdvanceService::recoveredByAdvance()
{
    QHash<QString, double> sums;
    for (const EmployeeAdvanceRecovery& row :
         m_db.employeeAdvanceRecoveries().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}}))
        sums[row.advanceId] += row.amount;
    return sums;
}

// Counts paid payslips only. rows() needs both sums: the full one for the amounts due, this one to
// tell whether the money has really come back through a salary.
QHash<QString, double> EmployeeAdvanceService::recoveredByPaidPayslips()
{
    QHash<QString, double> sums;
    const auto rows = m_db.employeeAdvanceRecoveries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"payroll_record_id\" IN (SELECT \"id\" FROM \"payroll_records\" "
                                      "WHERE \"status\" = 'paid')"),
              .args = {m_tenantId}});
    for (const EmployeeAdvanceRecovery& row : rows)
        sums[row.advanceId] += row.amount;
    return sums;
}

double EmployeeAdvanceService::outstandingFor(const QString& employeeId)
{
    const QHash<QString, double> recovered = recoveredByAdvance();
    double total = 0.0;
    for (const EmployeeAdvance& advance : advancesOf(employeeId))
        total += advance.amount - recovered.value(advance.id, 0.0);
    // The floor applies to the sum, not to each advance: one over-recovered by 20 lowers what is
    // due on another of 50 to 30, and the result never drops below 0.
    return std::max(total, 0.0);
}

std::vector<AdvanceRow> EmployeeAdvanceService::rows()
{
    const auto advances = m_db.employeeAdvances().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
              .args = {m_tenantId},
              .orderBy = QStringLiteral("\"advance_date\" ASC, \"created_at\" ASC, rowid ASC")});
    if (advances.empty())
        return {};
    std::map<QString, Employee> employees;
    for (Employee& row : m_db.employees().select(Query{}))
        employees.emplace(row.id, std::move(row));
    std::map<QString, QString> departments;
    for (const Department& row : m_db.departments().select(Query{}))
        departments.emplace(row.id, row.name);
    std::map<QString, QString> accounts;
    for (const Account& row : m_db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}}))
        accounts.emplace(row.id, row.name);
    const QHash<QString, double> recovered = recoveredByAdvance();
    const QHash<QString, double> paid = recoveredByPaidPayslips();
    // No id and an id without a matching row both show as a dash, so a list row is built even when
    // the department or account it names is gone.
    auto nameIn = [](const std::map<QString, QString>& names, const std::optional<QString>& id) {
        const auto found = id ? names.find(*id) : names.end();
        return found == names.end() ? dash() : found->second;
    };

    // What each employee owes after the advances walked so far; an employee met for the first time
    // starts at 0.
    std::map<QString, double> runningDue;
    std::vector<AdvanceRow> rows;
    rows.reserve(advances.size());
    for (const EmployeeAdvance& advance : advances) {
        AdvanceRow row;
        row.advance = advance;
        const auto employee = employees.find(advance.employeeId);
        row.employeeName = employee == employees.end() ? dash() : employee->second.name;
        std::optional<QString> department = advance.departmentId;
        // The department saved with the advance wins, so a later transfer does not change old
        // rows. The employee's present one only fills in when none was saved.
        if (!department && employee != employees.end())
            department = employee->second.departmentId;
        row.departmentName = nameIn(departments, department);
        row.paidFromName = nameIn(accounts, advance.paidFromAccountId);
        row.previousDue = runningDue[advance.employeeId];
        row.deductedByPayslips = recovered.value(advance.id, 0.0);
        // Advances of 100 with 40 deducted and then 50 with nothing deducted give totals due of 60
        // and 110, the second row showing 60 as its previous due.
        row.totalDue = row.previousDue + advance.amount - row.deductedByPayslips;
        runningDue[advance.employeeId] = row.totalDue;
        // Less than a cent left counts as settled, so float residue does not keep an advance open;
        // a full cent is still due. An advance fully deducted on an unpaid payslip has nothing
        // left in its total but stays "due" until that payslip is paid.
        row.status = advance.amount - paid.value(advance.id, 0.0) <= 0.009 ? AdvanceStatus::receivedBySalary : AdvanceStatus::due;
        rows.push_back(std::move(row));
    }
    // The running totals had to be built oldest first; the list is handed out newest first.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void EmployeeAdvanceService::releaseForPayroll(const QString& payslipId)
{
    // The rows are read before they are deleted, since each one's id is needed to queue its
    // deletion for sync.
    const auto rows = m_db.employeeAdvanceRecoveries().select(
        Query{.where = QStringLiteral("\"payroll_record_id\" = ?"), .args = {payslipId}, .orderBy = QStringLiteral("rowid")});
    if (rows.empty())
        return;
    m_db.employeeAdvanceRecoveries().deleteWhere(QStringLiteral("\"payroll_record_id\" = ?"), {payslipId});
    for (const EmployeeAdvanceRecovery& row : rows)
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, recoveriesTable, m_tenantId, false);
}

// Spreads the amount a payslip can spare over the employee's advances, oldest first, and returns
// what was taken. With 90 available and advances of 100 (30 already recovered) and 50, it takes 70
// from the first and 20 from the second and returns 90.
double EmployeeAdvanceService::allocateForPayroll(const QString& employeeId, const QString& payslipId, double available)
{
    // The payslip's own earlier recoveries go first; left in place, they would count as already
    // recovered and shrink what it may take now. This happens even when nothing is available, so a
    // payslip that can no longer spare anything ends up with no recoveries.
    releaseForPayroll(payslipId);
    if (available <= 0.0)
        return 0.0;
    const auto advances = advancesOf(employeeId);
    if (advances.empty())
        return 0.0;
    const QHash<QString, double> recovered = recoveredByAdvance();
    double total = 0.0;
    for (const EmployeeAdvance& advance : advances) {
        if (available <= 0.009)
            break;
        const double remainder = advance.amount - recovered.value(advance.id, 0.0);
        // Skips advances that are settled to within a cent, so no recovery rows are written for
        // float residue.
        if (remainder <= 0.009)
            continue;
        const double taken = std::min(remainder, available);
        // The id is made from the payslip and the advance instead of drawn fresh, and a row
        // already stored under it is updated rather than doubled.
        const QString id = advanceRecoveryId(payslipId, advance.id);
        const auto row = EmployeeAdvanceRecoveriesCompanion::insert(id, m_tenantId, advance.id, payslipId, taken);
        m_db.employeeAdvanceRecoveries().insertOnConflictUpdate(row);
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(row), id, recoveriesTable, m_tenantId, false);
        total += taken;
        available -= taken;
    }
    return roundMoney(total);
}

// One recovery on a paid payslip is enough, however small: 10 out of 100 locks the whole advance.
// Recoveries on unpaid payslips do not lock, as those payslips can still be recalculated.
bool EmployeeAdvanceService::isLockedByPaidPayslip(const QString& advanceId)
{
    return m_db.employeeAdvanceRecoveries().count(
               Query{.where = QStringLiteral("\"advance_id\" = ? AND \"payroll_record_id\" IN (SELECT \"id\" FROM "
                                             "\"payroll_records\" WHERE \"status\" = 'paid')"),
                     .args = {advanceId}})
        > 0;
}

void EmployeeAdvanceService::reverseMoney(const QString& advanceId)
{
    reverseCashPaymentPostings(m_db, m_tenantId, advanceId, advanceReference);
}

// The payload is the row as stored at this moment, so call this after the row has been written;
// with no such row, nothing is queued.
void EmployeeAdvanceService::queue(const QString& advanceId, const QString& operation)
{
    if (const auto advance = m_db.employeeAdvances().findByKey(advanceId))
        queueSyncRecord(m_db, operation, syncPayload(*advance), advanceId, QStringLiteral("employee_advances"), m_tenantId);
}

// Goes through the payslips by period, earliest first, so that earlier ones are recalculated
// before later ones. Paid payslips are left as they are.
void EmployeeAdvanceService::refreshUnpaidPayslipsOf(const QString& employeeId)
{
    PayrollService payroll(m_db, m_tenantId, m_userId);
    for (const PayrollRecord& payslip : m_db.payrollRecords().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"employee_id\" = ? AND \"status\" = 'unpaid'"),
                   .args = {m_tenantId, employeeId},
                   .orderBy = QStringLiteral("\"period_start\" ASC, rowid ASC")}))
        payroll.refreshAdvanceRecovery(payslip.id);
}

// Creates an advance, or rewrites the one named by editedId under the same id: its old postings
// are reversed and the money is posted afresh, rather than adjusted by the difference.
QString EmployeeAdvanceService::save(const QDateTime& date, const QString& employeeId, const std::optional<QString>& editedId,
                                     const std::optional<QString>& notes, const Account& paidFrom, double amount)
{
    // The finite test is needed beside the comparison: NaN <= 0 is false, so NaN would otherwise
    // pass as an amount.
    if (!std::isfinite(amount) || amount <= 0.0)
        throw AdvanceException(QStringLiteral("advanceAmountInvalid"));
    if (paidFrom.type != QLatin1String("cash") && paidFrom.type != QLatin1String("bank"))
        throw AdvanceException(QStringLiteral("advanceAccountInvalid"));
    // The time of day is dropped: 15:30 becomes local midnight of that day. The period check, the
    // advance row and every posting then share one date.
    const QDateTime day(date.toLocalTime().date(), QTime(0, 0));
    QString id;
    m_db.transaction([&] {
        // Every check reads inside the writing transaction, so nothing can change between them.
        const auto employee = m_db.employees().findByKey(employeeId);
        if (!employee)
            throw AdvanceException(QStringLiteral("advanceEmployeeRequired"));
        // An edit passes both the stored and the new date to the period check, because it takes
        // money back from one day and posts it on the other.
        const std::optional<EmployeeAdvance> edited = editedId ? m_db.employeeAdvances().findByKey(*editedId) : std::nullopt;
        if (edited)
            assertPeriodOpenForMove(m_db, m_tenantId, edited->advanceDate, day);
        else
            assertPeriodOpen(m_db, m_tenantId, day);
        if (editedId && isLockedByPaidPayslip(*editedId))
            throw AdvanceException(QStringLiteral("advanceAlreadyRecovered"));

        id = editedId.value_or(AppDatabase::newId());
        const QString number = edited ? edited->advanceNumber : nextNumber();
        const std::optional<QString> currency = employee->currencyId;
        const QString description = (QStringLiteral("Advance: ") + employee->name).trimmed();

        // An edit in the same currency keeps the rate it was first posted at.
        std::optional<double> keptRate;
        // Read before reverseMoney, while the earlier posting is still in place. In a changed
        // currency the old rate would mean nothing, so keptRate stays empty, as it does for a new
        // advance.
        if (edited && edited->currencyId == currency) {
            if (const auto first = m_db.currencyLedgerEntries().selectOne(
                    Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"reference_id\" = ?"),
                          .args = {m_tenantId, advanceReference, id},
                          .orderBy = QStringLiteral("rowid"),
                          .limit = 1}))
                keptRate = first->exchangeRateAtEntry;
        }
        // An advance saved under a new id has no postings to take back.
        if (editedId)
            reverseMoney(id);

        EmployeeAdvancesCompanion row = EmployeeAdvancesCompanion::insert(id, m_tenantId, number, day, employeeId, amount);
        // The department is copied from the employee at the time of saving; rows() relies on this
        // copy when it names the department.
        row.departmentId = std::optional<QString>(employee->departmentId);
        row.currencyId = currency;
        row.paidFromAccountId = std::optional<QString>(paidFrom.id);
        row.paidBy = paidFrom.type == QLatin1String("bank") ? QStringLiteral("bank") : QStringLiteral("cash");
        row.notes = storedNotes(notes);
        row.updatedAt = QDateTime::currentDateTime();
        row.updatedBy = m_userId;
        m_db.employeeAdvances().insertOnConflictUpdate(row);

        // A credit, because money leaves the cash or bank account. The account type can serve as
        // the entity type since anything but "cash" and "bank" was refused at the top.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, CurrencyLedgerPosting{.amount = amount,
                                                                                                   .currencyId = currency,
                                                                                                   .description = description,
                                                                                                   .direction = QStringLiteral("credit"),
                                                                                                   .entityId = paidFrom.id,
                                                                                                   .entityType = paidFrom.type,
                                                                                                   .referenceType = advanceReference,
                                                                                                   .tenantId = m_tenantId,
                                                                                                   .referenceId = id,
                                                                                                   .entryDate = day,
                                                                                                   .rate = keptRate,
                                                                                                   .baseInCents = true});
        const bool bank = paidFrom.type == QLatin1String("bank");
        std::optional<CoaAccount> paidFromChart;
        // The paying account's own chart account is preferred. Without a link, or when the linked
        // account is not found, the general one is used: 1100 for a bank, 1000 for cash.
        if (paidFrom.coaAccountId)
            paidFromChart = m_db.coaAccounts().findByKey(*paidFrom.coaAccountId);
        if (!paidFromChart)
            paidFromChart = bank ? getOrCreateCoaAccount(m_db, QStringLiteral("1100"), QStringLiteral("Bank Account"),
                                                         QStringLiteral("debit"), m_tenantId, QStringLiteral("asset"))
                                 : getOrCreateCoaAccount(m_db, QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"),
                                                         m_tenantId, QStringLiteral("asset"));
        const CoaAccount payable = getOrCreateCoaAccount(m_db, QStringLiteral("2050"), QStringLiteral("Salaries Payable"),
                                                         QStringLiteral("credit"), m_tenantId, QStringLiteral("liability"));
        JournalEntryWrite entry{.tenantId = m_tenantId,
                                .referenceId = id,
                                .referenceType = advanceReference,
                                .description = description,
                                .entryDate = day,
                                .userId = m_userId};
        // The advance is set against salaries owed: one of 200 in base debits Salaries Payable by
        // 200 and credits the paying account's chart account by 200, so the entry balances.
        entry.lines.push_back({.coaAccountId = payable.id, .debit = posted.baseAmount, .credit = 0.0, .description = description});
        entry.lines.push_back({.coaAccountId = paidFromChart->id, .debit = 0.0, .credit = posted.baseAmount, .description = description});
        writeJournal(m_db, std::move(entry));

        // The paying account's balance follows its ledger: down by the whole amount, queued.
        updateAccountAggregateBalance(m_db, m_tenantId, paidFrom.type, paidFrom.id, false, posted.baseAmount);
        // Only bank accounts get a movement row. It carries the amount as entered, with the ledger
        // result passed beside it, while journal and account balance take the base amount.
        if (bank)
            insertBankMovement(m_db, m_tenantId,
                               BankMovement{.bankAccountId = paidFrom.id,
                                            .amount = amount,
                                            .direction = QStringLiteral("out"),
                                            .referenceId = id,
                                            .referenceType = advanceReference,
                                            .description = description,
                                            .date = day},
                               posted);
        queue(id, edited ? QStringLiteral("update") : QStringLiteral("create"));
        // Has to follow the write of the advance, so that the unpaid payslips are refreshed
        // against the new amount and not the old one.
        refreshUnpaidPayslipsOf(employeeId);
    });
    return id;
}

void EmployeeAdvanceService::remove(const QString& advanceId)
{
    m_db.transaction([&] {
        if (isLockedByPaidPayslip(advanceId))
            throw AdvanceException(QStringLiteral("advanceAlreadyRecovered"));
        // An advance the tenant does not hold ends the call quietly, with nothing written and no
        // error.
        const auto advance = m_db.employeeAdvances().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {advanceId, m_tenantId}});
        if (!advance)
            return;
        assertPeriodOpen(m_db, m_tenantId, advance->advanceDate);
        // Gathered before the deletion below: the rows give both the ids to queue for sync and the
        // payslips to refresh afterwards.
        const auto recoveries = m_db.employeeAdvanceRecoveries().select(
            Query{.where = QStringLiteral("\"advance_id\" = ?"), .args = {advanceId}, .orderBy = QStringLiteral("rowid")});
        QSet<QString> payslips;
        for (const EmployeeAdvanceRecovery& row : recoveries)
            payslips.insert(row.payrollRecordId);

        reverseMoney(advanceId);
        m_db.employeeAdvanceRecoveries().deleteWhere(QStringLiteral("\"advance_id\" = ?"), {advanceId});
        for (const EmployeeAdvanceRecovery& row : recoveries)
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, recoveriesTable, m_tenantId, false);
        // The row is kept and only marked, which takes it out of advancesOf() and rows(). That is
        // why the change is queued as an update, while the recovery rows, which really go, are
        // queued as deletes.
        EmployeeAdvancesCompanion gone;
        gone.isDeleted = true;
        gone.updatedAt = QDateTime::currentDateTime();
        m_db.employeeAdvances().update(gone, QStringLiteral("\"id\" = ?"), {advanceId});
        queue(advanceId, QStringLiteral("update"));
        PayrollService payroll(m_db, m_tenantId, m_userId);
        // A QSet has no dependable order, so the ids are sorted to refresh the payslips in the
        // same order each time. It runs last, when the advance and its recoveries no longer count.
        QStringList ordered(payslips.begin(), payslips.end());
        ordered.sort();
        for (const QString& payslipId : ordered)
            payroll.refreshAdvanceRecovery(payslipId);
    });
}
