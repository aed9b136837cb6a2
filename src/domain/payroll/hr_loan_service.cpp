/*
 * Keeps employee loans together with the money postings, payslip recoveries and sync queue entries
 * that belong to them. Creating, editing and deleting check their terms and posting periods first,
 * then write the loan row, its payout and its queue entry inside one transaction. Postings are not
 * rewritten: an edit or deletion adds an opposite entry at the loan's stored rate. Payroll
 * recovery works on the repayment rows, and a loan's progress and status are worked out again from
 * those rows after each change. The allocation and release methods open no transaction of their
 * own, so atomicity is up to their caller.
 */
#include "domain/payroll/hr_loan_service.h"
#include "domain/payroll/payroll_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/hr/hr_rules.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace {

const QString kLoansTable = QStringLiteral("hr_loans");
const QString kRepaymentsTable = QStringLiteral("hr_loan_repayments");
const QString kDisbursementType = QStringLiteral("hr_loan");
const QString kRepaymentReversalType = QStringLiteral("hr_loan_repayment_delete");
const QString kReceivableCode = QStringLiteral("1250");
const QString kReceivableName = QStringLiteral("Employee Loans Receivable");
// An amount has to be above this to count, so exactly 0.01 left on a loan, or left to recover
// from, is treated as nothing.
constexpr double kSettledBelow = 0.01;

const QString& tenantRowWhere()
{
    static const QString where = QStringLiteral("\"tenant_id\" = ?");
    return where;
}

// Being noreturn, it lets callers dereference an optional straight after the check that refuses an
// empty one.
[[noreturn]] void refuse(const char* key)
{
    throw LoanException(QString::fromLatin1(key));
}

// A text of blanks only is stored as no value, so "  " and "" both end up as none.
std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The cash or bank side of a loan posting: the party account's own chart account, else the
// standard bank or cash account.
struct MoneySide {
    // Empty when no account was named or its row was not found. The callers then post the journal
    // entry alone, without ledger row, balance change or bank movement.
    std::optional<Account> party;
    JournalLineRecord line;
};

// Leaves the debit and credit figures to the caller. A bank account without its own chart account
// gives 1100 Bank; a till without one, or no account at all, gives 1000 Cash.
MoneySide moneySideOf(AppDatabase& db, const std::optional<QString>& accountId)
{
    MoneySide side;
    if (accountId && !accountId->isEmpty())
        side.party = db.accounts().findByKey(*accountId);
    std::optional<CoaAccount> chart;
    if (side.party && side.party->coaAccountId)
        chart = db.coaAccounts().findByKey(*side.party->coaAccountId);
    const bool bank = side.party && side.party->type == PartyType::bank;
    side.line.code = chart ? chart->accountCode : (bank ? QStringLiteral("1100") : QStringLiteral("1000"));
    side.line.name = chart ? chart->nameEn : (bank ? QStringLiteral("Bank") : QStringLiteral("Cash"));
    side.line.nature = QString(LedgerDirection::debit);
    side.line.type = QString(ChartAccountType::asset);
    return side;
}

JournalLineRecord receivableLine(double debit, double credit)
{
    // The record is filled by position with credit ahead of debit, the reverse of this function's
    // parameters. Swapping them here would turn each receivable posting round.
    return {kReceivableCode, credit, debit, kReceivableName, QString(LedgerDirection::debit), QString(ChartAccountType::asset)};
}

// A loan stored without a rate is taken as already being in base currency.
double rateOf(const HrLoan& loan)
{
    return loan.exchangeRateAtLoan.value_or(1.0);
}

// --- Payslips whose loan recovery is given back ----------------------------------------------

// Lowers the payslip's loan deduction (and its deductions) by what its loans no longer recover,
// queues it and posts its accrual again: the deduction stays the sum of its repayment rows.
void lowerPayslipLoanDeduction(AppDatabase& db, const PayrollRecord& payslip, double released, const QDateTime& now,
                               const std::optional<QString>& userId)
{
    PayrollRecordsCompanion change;
    // Both figures drop by the same amount and stop at zero. With a loan deduction of 300,
    // deductions of 450 and 100 released, they become 200 and 350.
    change.loanDeduction = std::max(0.0, roundMoney(payslip.loanDeduction - released));
    change.deductions = std::max(0.0, roundMoney(payslip.deductions - released));
    change.updatedAt = now;
    if (userId)
        change.updatedBy = userId;
    db.payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {payslip.id});
    // Read back after the update so that the queued payload carries the row as stored, not the
    // caller's older copy.
    const auto stored = db.payrollRecords().findByKey(payslip.id);
    if (!stored)
        return;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(*stored), stored->id, QStringLiteral("payroll_records"),
                    stored->tenantId);
    // its accrual again, by payroll's own rule and at the rate it was first posted at
    PayrollService(db, stored->tenantId, userId).postAccrual(stored->id);
}

} // namespace

HrLoanService::HrLoanService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

// An empty clock means the system time. Update stamps and the date of payout reversals come from
// here, so a given clock controls both.
QDateTime HrLoanService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// --- Reads -----------------------------------------------------------------------------------

std::vector<HrLoan> HrLoanService::loans() const
{
    return m_db.hrLoans().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                       .args = {m_tenantId},
                                       .orderBy = QStringLiteral("\"loan_date\" DESC, \"created_at\" DESC")});
}

// The query captures a copy of the tenant id and builds its own service on the database it is
// handed, so it does not depend on this object still being alive when it runs again.
std::shared_ptr<LiveQuery> HrLoanService::watchLoans(std::function<void(std::vector<HrLoan>)> onResult) const
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kLoansTable}, [tenantId](AppDatabase& db) { return HrLoanService(db, tenantId).loans(); }, std::move(onResult));
}

std::shared_ptr<LiveQuery> HrLoanService::watchRepayments(std::function<void(std::vector<HrLoanRepayment>)> onResult) const
{
    const QString tenantId = m_tenantId;
    return m_db.watch(
        {kRepaymentsTable},
        [tenantId](AppDatabase& db) { return db.hrLoanRepayments().select(Query{.where = tenantRowWhere(), .args = {tenantId}}); },
        std::move(onResult));
}

// Looks up by id alone, so deleted loans and those of other tenants are found too. Use ownLoan
// where the tenant matters.
std::optional<HrLoan> HrLoanService::byId(const QString& loanId) const
{
    return m_db.hrLoans().findByKey(loanId);
}

// Deleted loans are still returned. Callers test isDeleted themselves because editing refuses such
// a loan while deleting it again is a quiet no-op.
std::optional<HrLoan> HrLoanService::ownLoan(const QString& loanId) const
{
    return m_db.hrLoans().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {loanId, m_tenantId}});
}

std::vector<HrLoanRepayment> HrLoanService::repaymentsOf(const QString& loanId) const
{
    return m_db.hrLoanRepayments().select(
        Query{.where = QStringLiteral("\"loan_id\" = ?"), .args = {loanId}, .orderBy = QStringLiteral("rowid")});
}

// An unknown loan yields default figures rather than an error. A loan of 1200 in 12 installments
// with two repayments of 100 shows an installment of 100 and 200 repaid.
LoanProgress HrLoanService::progressOf(const QString& loanId) const
{
    const auto loan = byId(loanId);
    if (!loan)
        return {};
    QList<double> repaid;
    LoanProgress progress;
    for (const HrLoanRepayment& row : repaymentsOf(loanId)) {
        repaid << row.amount;
        progress.repaid += row.amount;
    }
    progress.amount = loan->amount;
    // Guards the division for stored rows with no installments, although validate refuses such
    // terms.
    progress.installment = loan->installmentCount == 0 ? 0.0 : loan->amount / loan->installmentCount;
    progress.remaining = loanOutstanding(loan->amount, repaid);
    return progress;
}

QString HrLoanService::nextLoanNumber() const
{
    // Every number the book carries counts, another tenant's pulled rows included: a number is
    // never given twice. The highest is read from its index (made at the file's open,
    // createDocumentNumberIndexes).
    static const QString highest = QStringLiteral("SELECT ") + hrLoanSequenceExpression()
        + QStringLiteral(" FROM \"hr_loans\" ORDER BY ") + hrLoanSequenceExpression() + QStringLiteral(" DESC LIMIT 1");
    const SqlResult found = m_db.customSelect(highest);
    // With no loans in the table, the number after 0 is given.
    return loanNumberAfter(found.empty() ? 0 : found.scalar().toInt());
}

// Gives both the loan's stored end date and, in allocateForPayroll, the due date of each
// installment, so the two follow one rule.
QDateTime HrLoanService::lastInstallmentDateFor(const QDateTime& first, int installmentNumber)
{
    return lastInstallmentDate(first, installmentNumber);
}

// --- Creating, editing, deleting -------------------------------------------------------------

void HrLoanService::validate(const LoanTerms& terms) const
{
    if (terms.employeeId.isEmpty())
        refuse("selectEmployee");
    // Written as a negated comparison so that NaN is refused as well; infinity passes the
    // comparison and is caught by the second test.
    if (!(terms.amount > 0.0) || !std::isfinite(terms.amount))
        refuse("loanAmountInvalid");
    // The share per installment is a division by this count, so at least one is required.
    if (terms.installmentCount < 1)
        refuse("loanInstallmentsInvalid");
    const QString type = terms.loanType;
    if (type != LoanType::personal && type != LoanType::emergency && type != LoanType::housing && type != LoanType::other)
        refuse("loanTypeInvalid");
    const QString method = terms.repaymentMethod;
    if (method != LoanRepaymentMethod::salary && method != LoanRepaymentMethod::manual && method != LoanRepaymentMethod::both)
        refuse("loanRepaymentMethodInvalid");
    // Money leaves one of the business's own tills or banks, or none is named.
    if (terms.paymentAccountId && !terms.paymentAccountId->isEmpty()) {
        // The lookup is limited to the tenant's undeleted accounts, so a foreign or deleted
        // account is refused in the same way as one of the wrong type.
        const auto payer = m_db.accounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                           .args = {*terms.paymentAccountId, m_tenantId}});
        if (!payer || (payer->type != PartyType::cash && payer->type != PartyType::bank))
            refuse("advanceAccountInvalid");
    }
}

void HrLoanService::assertPostingDatesOpen(const LoanTerms& terms) const
{
    // Without a payment day both checks fall on the loan date, which is also the date the payout
    // is then posted with.
    assertPeriodOpen(m_db, m_tenantId, terms.loanDate);
    // The payout entry is dated its payment day: a closed year takes no posting either.
    assertPeriodOpen(m_db, m_tenantId, terms.paymentDate.value_or(terms.loanDate));
}

QString HrLoanService::createLoan(const LoanTerms& terms, const std::optional<QString>& existingId,
                                  const std::optional<QString>& existingNumber)
{
    // Terms and periods are checked before the transaction opens, so a refusal here has written
    // nothing.
    validate(terms);
    assertPostingDatesOpen(terms);
    return m_db.transaction([&] { return writeLoan(terms, existingId, existingNumber); });
}

QString HrLoanService::writeLoan(const LoanTerms& terms, const std::optional<QString>& existingId,
                                 const std::optional<QString>& existingNumber)
{
    // Has to run inside the caller's transaction, because the loan row, its payout and its queue
    // entry must stand or fall together. createLoan and updateLoan both come through here.
    const QString id = existingId.value_or(AppDatabase::newId());
    // Read inside the writing transaction, so two saves on this computer never share a number.
    const QString number = existingNumber.value_or(nextLoanNumber());
    // Converting one unit yields the rate itself. An edit looks it up again, while the reversal of
    // the old payout uses the rate stored before.
    const double rate = toBaseAmount(m_db, 1.0, terms.currencyId, m_tenantId).rate;

    HrLoansCompanion values;
    values.loanNumber = number;
    values.employeeId = terms.employeeId;
    values.loanType = terms.loanType;
    values.amount = terms.amount;
    values.currencyId = terms.currencyId;
    values.exchangeRateAtLoan = std::optional<double>(rate);
    values.description = trimmedOrNone(terms.description);
    values.loanDate = terms.loanDate;
    values.repaymentMethod = terms.repaymentMethod;
    values.installmentCount = terms.installmentCount;
    values.firstInstallmentDate = terms.firstInstallmentDate;
    values.lastInstallmentDate = lastInstallmentDateFor(terms.firstInstallmentDate, terms.installmentCount);
    // A payout without a chosen till leaves the tenant's system cash account, with its ledger row.
    std::optional<QString> payer = terms.paymentAccountId;
    if (!payer || payer->isEmpty())
        payer = resolveDefaultCashAccountId(m_db, m_tenantId);
    // The resolved account is stored, not the empty choice, so a later reversal puts the money
    // back into the very account it left.
    values.paymentAccountId = payer;
    values.paymentDate = terms.paymentDate;
    values.referenceNo = trimmedOrNone(terms.referenceNo);
    values.paidByUserId = terms.paidByUserId ? terms.paidByUserId : m_userId;
    values.updatedAt = now();
    // An id given for a row this book does not hold yet makes the row rather than update nothing.
    const bool existed = existingId && m_db.hrLoans().findByKey(id);
    if (existed) {
        m_db.hrLoans().update(values, QStringLiteral("\"id\" = ?"), {id});
    } else {
        // Id and tenant are set only for a new row; an update leaves both as they are.
        values.id = id;
        values.tenantId = m_tenantId;
        m_db.hrLoans().insert(values);
    }
    // Posted with the same rate that was just stored on the loan, which lets reverseDisbursement
    // arrive at the same base figure later.
    postDisbursement(payer, terms.currencyId, terms.paymentDate.value_or(terms.loanDate), id, number,
                     terms.amount, rate, QString(), false);
    queueLoan(id, existed ? QStringLiteral("update") : QStringLiteral("create"));
    return id;
}

void HrLoanService::updateLoan(const QString& loanId, const LoanTerms& terms)
{
    // Only the tenant's own loans are edited or deleted; another's is not found.
    const auto stored = ownLoan(loanId);
    // This check comes first because the steps after it read the stored row.
    if (!stored)
        refuse("loanNotFound");
    if (stored->isDeleted)
        refuse("loanAlreadyDeleted");
    // Any repayment blocks the edit, since its amounts were worked out from the loan's present
    // terms and rate.
    if (!repaymentsOf(loanId).empty())
        refuse("loanHasRepayments");
    assertPeriodOpenForMove(m_db, m_tenantId, stored->loanDate, terms.loanDate);
    validate(terms);
    // The reversal is dated today and the new payout its payment day: both must be open.
    assertPeriodOpen(m_db, m_tenantId, now());
    assertPostingDatesOpen(terms);
    // The stored copy was read before the transaction, so the reversal uses the old amount, rate
    // and account. writeLoan then posts the new payout under the same id and number.
    m_db.transaction([&] {
        reverseDisbursement(*stored, QStringLiteral("edit"));
        writeLoan(terms, loanId, stored->loanNumber);
    });
}

void HrLoanService::deleteLoan(const QString& loanId)
{
    const auto loan = ownLoan(loanId);
    if (!loan)
        refuse("loanNotFound");
    // A second deletion does nothing, so the payout cannot be reversed twice.
    if (loan->isDeleted)
        return;
    assertPeriodOpen(m_db, m_tenantId, loan->loanDate);
    const std::vector<HrLoanRepayment> repayments = repaymentsOf(loanId);

    // Where each repayment is undone: a salary recovery on its payslip, any other against the
    // account it came into. Every check runs before the first write.
    std::map<QString, PayrollRecord> payslips;
    for (const HrLoanRepayment& row : repayments) {
        if (row.source == LoanRepaymentSource::salary && row.payrollRecordId) {
            const auto payslip = m_db.payrollRecords().findByKey(*row.payrollRecordId);
            // A recovery whose payslip no longer exists has nothing to lower. It is passed over
            // here, and below its row is just removed and queued.
            if (!payslip)
                continue;
            // A paid payslip cannot have its deduction changed any more, so one such recovery
            // refuses the whole deletion.
            if (payslip->status == PayrollStatus::paid)
                refuse("loanHasRepayments");
            payslips.emplace(payslip->id, *payslip);
        } else {
            // The reversal of this repayment is dated its own day, not today, so that day's period
            // must be open.
            assertPeriodOpen(m_db, m_tenantId, row.repaymentDate);
        }
    }
    assertPeriodOpen(m_db, m_tenantId, now());

    m_db.transaction([&] {
        // Releases are summed per payslip and applied once. Lowering starts from the payslip copy
        // read above, so a second call for the same payslip would overwrite the first: with 300
        // deducted and releases of 50 and 70, it would end at 230 instead of 180.
        std::map<QString, double> releasedByPayslip;
        std::vector<QString> payslipOrder;
        for (const HrLoanRepayment& row : repayments) {
            const bool salary = row.source == LoanRepaymentSource::salary && row.payrollRecordId;
            if (salary) {
                if (payslips.count(*row.payrollRecordId)) {
                    // Keeps the payslips in the order their repayments were made, which the map,
                    // sorted by id, would lose.
                    if (!releasedByPayslip.count(*row.payrollRecordId))
                        payslipOrder.push_back(*row.payrollRecordId);
                    releasedByPayslip[*row.payrollRecordId] += row.amount;
                }
            } else {
                postRepaymentReversal(row, *loan);
            }
            queueRepaymentDeleted(row.id);
        }
        m_db.hrLoanRepayments().deleteWhere(QStringLiteral("\"loan_id\" = ?"), {loanId});
        for (const QString& payslipId : payslipOrder)
            lowerPayslipLoanDeduction(m_db, payslips.at(payslipId), releasedByPayslip.at(payslipId), now(), m_userId);
        // With the repayments put back on the receivable first, reversing the full payout takes
        // off the whole loan amount, not just the part still owed.
        reverseDisbursement(*loan, QStringLiteral("delete"));
        HrLoansCompanion change;
        // The row stays in the table, so its number still counts in nextLoanNumber; that is also
        // why the deletion is queued as an update.
        change.isDeleted = true;
        change.updatedAt = now();
        m_db.hrLoans().update(change, QStringLiteral("\"id\" = ?"), {loanId});
        queueLoan(loanId, QStringLiteral("update"));
    });
}

// --- Postings --------------------------------------------------------------------------------

void HrLoanService::postDisbursement(const std::optional<QString>& paymentAccountId, const std::optional<QString>& currencyId,
                                     const QDateTime& date, const QString& loanId, const QString& loanNumber, double amount,
                                     double rate, const QString& refSuffix, bool reverse)
{
    // A payout debits the receivable and credits the cash or bank account; a reversal swaps the
    // two sides. For 100 at a rate of 1.25, each side carries 125.
    MoneySide side = moneySideOf(m_db, paymentAccountId);
    // The one rounding of the payout: journal, ledger row, bank row and balance carry this figure.
    const double base = roundMoney(amount * rate);
    const QString description = QStringLiteral("Employee loan - ") + loanNumber;
    // The suffix keeps the entries of one loan apart: "hr_loan" for the payout, "hr_loan_edit" and
    // "hr_loan_delete" for its reversals.
    const QString referenceType = kDisbursementType + refSuffix;
    side.line.credit = reverse ? 0.0 : base;
    side.line.debit = reverse ? base : 0.0;
    postCompoundJournalEntry(m_db, {.description = description,
                                    .entryDate = date,
                                    .lines = {reverse ? receivableLine(0.0, base) : receivableLine(base, 0.0), side.line},
                                    .referenceId = loanId,
                                    .referenceType = referenceType,
                                    .tenantId = m_tenantId});
    if (!side.party)
        return;
    const Account& party = *side.party;
    // The ledger row holds the amount in the loan's currency and is handed the rate and rounded
    // base figure, so it does not have to convert anew.
    const CurrencyLedgerPostResult posted
        = postCurrencyLedgerEntry(m_db, {.amount = amount,
                                         .currencyId = currencyId,
                                         .description = description,
                                         .direction = QString(reverse ? LedgerDirection::debit : LedgerDirection::credit),
                                         .entityId = party.id,
                                         .entityType = party.type,
                                         .referenceType = referenceType,
                                         .tenantId = m_tenantId,
                                         .referenceId = loanId,
                                         .entryDate = date,
                                         .rate = rate,
                                         .baseAmount = base});
    // The flag gives the direction: true on a reversal, when money comes back into the account,
    // and false on a payout.
    updateAccountAggregateBalance(m_db, m_tenantId, party.type, party.id, reverse, posted.baseAmount);
    // A till has no bank movement; its ledger row and balance are enough.
    if (party.type == PartyType::bank)
        insertBankMovement(m_db, m_tenantId,
                           {party.id, amount, QString(reverse ? CashFlowDirection::in : CashFlowDirection::out), loanId, referenceType,
                            description, date},
                           posted);
}

void HrLoanService::reverseDisbursement(const HrLoan& loan, const QString& suffix)
{
    // Uses the stored amount and rate, so the base figure equals that of the payout. The entry is
    // dated today, which is why callers check today's period first.
    postDisbursement(loan.paymentAccountId, loan.currencyId, now(), loan.id, loan.loanNumber, loan.amount, rateOf(loan),
                     QStringLiteral("_") + suffix, true);
}

void HrLoanService::postRepaymentReversal(const HrLoanRepayment& repayment, const HrLoan& loan)
{
    // Takes the repaid money out of the account it came into and debits the receivable by the same
    // figure. The loan's rate applies, as for its payout.
    MoneySide side = moneySideOf(m_db, repayment.accountId);
    const double base = roundMoney(repayment.amount * rateOf(loan));
    const QString description = QStringLiteral("Loan repayment - ") + loan.loanNumber;
    side.line.credit = base;
    postCompoundJournalEntry(m_db, {.description = description,
                                    .entryDate = repayment.repaymentDate,
                                    .lines = {side.line, receivableLine(base, 0.0)},
                                    .referenceId = repayment.id,
                                    .referenceType = kRepaymentReversalType,
                                    .tenantId = m_tenantId});
    if (!side.party)
        return;
    const Account& party = *side.party;
    const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, {.amount = repayment.amount,
                                                                           .currencyId = loan.currencyId,
                                                                           .description = description,
                                                                           .direction = QString(LedgerDirection::credit),
                                                                           .entityId = party.id,
                                                                           .entityType = party.type,
                                                                           .referenceType = kRepaymentReversalType,
                                                                           .tenantId = m_tenantId,
                                                                           .referenceId = repayment.id,
                                                                           .entryDate = repayment.repaymentDate,
                                                                           .rate = rateOf(loan),
                                                                           .baseAmount = base});
    updateAccountAggregateBalance(m_db, m_tenantId, party.type, party.id, false, posted.baseAmount);
    if (party.type == PartyType::bank)
        insertBankMovement(m_db, m_tenantId,
                           {party.id, repayment.amount, QString(CashFlowDirection::out), repayment.id, kRepaymentReversalType,
                            description, repayment.repaymentDate},
                           posted);
}

// --- Payroll ---------------------------------------------------------------------------------

double HrLoanService::allocateForPayroll(const QString& employeeId, const QString& payrollRecordId, const QDateTime& periodEnd,
                                         double available)
{
    // Must come first: recoveries left from an earlier run of this payslip would count as repaid
    // and as installments already taken. It also means a payslip with nothing available still
    // gives its old recoveries back.
    releaseForPayroll(payrollRecordId);
    if (!(available > 0.0))
        return 0.0;
    const auto open = m_db.hrLoans().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"employee_id\" = ? AND \"is_deleted\" = 0"),
              .args = {m_tenantId, employeeId},
              .orderBy = QStringLiteral("\"loan_date\" ASC")});
    double recovered = 0.0;
    for (const HrLoan& loan : open) {
        if (!(available > kSettledBelow))
            break;
        // Loans repaid by salary or by both methods go on; only purely manual ones are left out.
        if (loan.repaymentMethod == LoanRepaymentMethod::manual)
            continue;
        const auto rows = repaymentsOf(loan.id);
        double repaid = 0.0;
        int salaryRows = 0;
        for (const HrLoanRepayment& row : rows) {
            // Every repayment lowers what is left, but only salary rows count as installments
            // already taken by payroll.
            repaid += row.amount;
            if (row.source == LoanRepaymentSource::salary)
                ++salaryRows;
        }
        const double remaining = loan.amount - repaid;
        if (!(remaining > kSettledBelow))
            continue;
        int fallen = 0;
        for (int i = 1; i <= loan.installmentCount; ++i)
            if (lastInstallmentDateFor(loan.firstInstallmentDate, i) <= periodEnd)
                ++fallen;
        // Missed installments add up. With three fallen by the period's end and one salary row,
        // two are due now.
        const int due = fallen - salaryRows;
        if (due < 1)
            continue;
        // For 1200 in 12 installments with two due, this is 200, unless less is left on the loan
        // or available. At least one installment has fallen here, so the count cannot be zero.
        double take = std::min(remaining, loan.amount / loan.installmentCount * due);
        take = std::min(take, available);
        if (!(take > kSettledBelow))
            continue;
        const QString id = AppDatabase::newId();
        auto row = HrLoanRepaymentsCompanion::insert(id, m_tenantId, loan.id, take, periodEnd, QString(LoanRepaymentSource::salary));
        row.baseAmount = loanRepaymentBaseAmount(take, loan.exchangeRateAtLoan);
        // This link is what releaseForPayroll and deleteLoan use to find the recovery again.
        row.payrollRecordId = payrollRecordId;
        m_db.hrLoanRepayments().insert(row);
        if (const auto stored = m_db.hrLoanRepayments().findByKey(id))
            queueSyncRecord(m_db, QStringLiteral("update"), syncRecoveryPayload(*stored), id, kRepaymentsTable, m_tenantId, false);
        // Called after the insert, because the status is worked out from the stored rows.
        settleIfCleared(loan.id);
        recovered += take;
        // The next loan gets only what is left. With 250 available and 200 and 100 due on two
        // loans, they recover 200 and 50.
        available -= take;
    }
    return recovered;
}

void HrLoanService::releaseForPayroll(const QString& payrollRecordId)
{
    const auto rows = m_db.hrLoanRepayments().select(
        Query{.where = QStringLiteral("\"payroll_record_id\" = ?"), .args = {payrollRecordId}, .orderBy = QStringLiteral("rowid")});
    if (rows.empty())
        return;
    std::vector<QString> loanIds;
    for (const HrLoanRepayment& row : rows) {
        m_db.hrLoanRepayments().deleteByKey(row.id);
        queueRepaymentDeleted(row.id);
        // Each loan is noted once, so one with several rows on this payslip is updated and queued
        // a single time.
        if (std::find(loanIds.begin(), loanIds.end(), row.loanId) == loanIds.end())
            loanIds.push_back(row.loanId);
    }
    // Runs after all the rows are gone, so no status is based on a recovery about to be deleted.
    for (const QString& loanId : loanIds)
        settleIfCleared(loanId);
}

void HrLoanService::settleIfCleared(const QString& loanId)
{
    const LoanProgress progress = progressOf(loanId);
    HrLoansCompanion change;
    // The status is set afresh in both directions, so a loan counted as settled can open again
    // when its recoveries are released.
    change.status = loanStatusFor(progress.remaining);
    change.updatedAt = now();
    // Queued only if a loan row was really updated.
    if (m_db.hrLoans().update(change, QStringLiteral("\"id\" = ?"), {loanId}) > 0)
        queueLoan(loanId, QStringLiteral("update"));
}

// --- Outbox ----------------------------------------------------------------------------------

void HrLoanService::queueLoan(const QString& loanId, const QString& operation)
{
    // Reads the loan back, so it must be called after the write it reports. If the row is not
    // found, nothing is queued.
    if (const auto row = byId(loanId))
        queueSyncRecord(m_db, operation, syncPayload(*row), loanId, kLoansTable, m_tenantId);
}

void HrLoanService::queueRepaymentDeleted(const QString& repaymentId)
{
    // The payload is built from the key alone, so it does not matter whether the row is deleted
    // before this call, as in releaseForPayroll, or after it, as in deleteLoan.
    queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(repaymentId), repaymentId, kRepaymentsTable, m_tenantId);
}
