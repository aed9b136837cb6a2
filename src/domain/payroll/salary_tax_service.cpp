/*
 * Works out, for each payroll month of a tenant, how much salary tax was withheld and how much of
 * it has been paid over, and records or takes back those payments. The month figures are not
 * stored: they are summed afresh from payslips, accrual entries and payment rows on each read. A
 * payment is checked against that sum, then posted in one transaction to the account's ledger, the
 * journal, the bank movements for a bank account, the account balance, its own row and the sync
 * queue. Its id and one reference type tie the postings together, and deletion uses that pair to
 * reverse them.
 */
#include "domain/payroll/salary_tax_service.h"

#include "domain/payroll/payment_reversal.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/hr/hr_rules.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kPaymentsTable = QStringLiteral("salary_tax_payments");
// Stamped on the ledger, journal and bank rows of a payment and handed to the reversal on
// deletion, so both sides must use the same value.
const QString kReferenceType = QStringLiteral("salary_tax_payment");
// Half a cent in base units: a smaller leftover of a month comes from floating-point sums or
// rates, not from a debt.
constexpr double kCountsAsZero = 0.005;
// Slack for a month total that is not a whole number of cents. With 249.996 left, a payment
// rounded to 250.00 passes, since the limit is 250.006; 250.02 is refused.
constexpr double kOverpayTolerance = 0.01;

// Per month of the tenant's books: the tax its payslips withheld, valued at what each payslip's
// accrual credited to 2060 (the liability the books carry), a payslip without an accrual at its
// currency's stored rate; and the base amounts its payments paid.
const QString kMonthsSql = QStringLiteral(R"(
SELECT "calendar", "y", "m", MAX("pe"), SUM("w"), SUM("pd"), SUM("slips") FROM (
  SELECT p."calendar" AS "calendar", p."period_year" AS "y", p."period_month" AS "m", p."period_end" AS "pe",
    CASE WHEN je."id" IS NOT NULL THEN COALESCE((
        SELECT SUM(jl."credit" - jl."debit") FROM "journal_lines" jl
        JOIN "coa_accounts" c ON c."id" = jl."coa_account_id"
        WHERE jl."journal_entry_id" = je."id" AND c."account_code" = '2060'), 0)
      ELSE p."tax_deduction" * (CASE WHEN cu."id" IS NULL OR cu."is_base" = 1 OR cu."exchange_rate" = 0 THEN 1
                                     ELSE cu."exchange_rate" END)
    END AS "w",
    0 AS "pd", 1 AS "slips"
  FROM "payroll_records" p
  LEFT JOIN "journal_entries" je ON je."id" = 'je_payroll_accrual_' || p."id" AND je."reference_type" = 'payroll_accrual'
  LEFT JOIN "currencies" cu ON cu."id" = p."currency_id"
  WHERE p."tenant_id" = ?1 AND p."tax_deduction" > 0 %1
  UNION ALL
  SELECT s."calendar", s."period_year", s."period_month", NULL, 0, s."base_amount", 0
  FROM "salary_tax_payments" s WHERE s."tenant_id" = ?1 %2
) GROUP BY "calendar", "y", "m")");

// Positional placeholders: the arguments must come as tenant, calendar, year, month. The calendar
// belongs to the key because the same year and month numbers can occur in two calendars.
const QString kMonthWhere = QStringLiteral("\"tenant_id\" = ? AND \"calendar\" = ? AND \"period_year\" = ? AND \"period_month\" = ?");

// Runs the month query for the whole tenant or, with oneMonth, for a single month. oneMonth must
// hold calendar, year and month in that order, because they are bound as ?2, ?3 and ?4 after the
// tenant in ?1.
std::vector<SalaryTaxMonth> readMonths(AppDatabase& db, const QString& tenantId, const std::optional<SqlArgs>& oneMonth = {})
{
    SqlArgs args{tenantId};
    QString payslipMonth;
    QString paymentMonth;
    if (oneMonth) {
        payslipMonth = QStringLiteral("AND p.\"calendar\" = ?2 AND p.\"period_year\" = ?3 AND p.\"period_month\" = ?4");
        paymentMonth = QStringLiteral("AND s.\"calendar\" = ?2 AND s.\"period_year\" = ?3 AND s.\"period_month\" = ?4");
        args.insert(args.end(), oneMonth->begin(), oneMonth->end());
    }
    // Both halves of the union share the numbered parameters, so each value is bound once. Without
    // oneMonth the two fragments are empty and the query covers all months.
    const QString sql = kMonthsSql.arg(payslipMonth, paymentMonth);
    std::vector<SalaryTaxMonth> months;
    for (const auto& row : db.customSelect(sql, args).rows) {
        SalaryTaxMonth month;
        month.calendar = row[0].toText();
        month.year = static_cast<int>(row[1].toInt());
        month.month = static_cast<int>(row[2].toInt());
        // Already in base units. A payslip with 100 of tax accrued at 3.67 counts 367 even if its
        // currency's stored rate is 3.70 by now; without an accrual it counts 370.
        month.withheld = row[4].toReal();
        month.paid = row[5].toReal();
        // The payment half of the union yields a null period end, so a month known from payments
        // alone takes its end from the calendar rules instead.
        if (row[6].toInt() > 0 && !row[3].isNull()) {
            month.periodEnd = QDateTime::fromSecsSinceEpoch(row[3].toInt());
        } else if (const auto period = payrollPeriod(month.calendar, month.year, month.month)) {
            month.periodEnd = period->periodEnd;
        }
        // A month whose payslips withheld nothing and that no payment names is no month.
        if (row[6].toInt() == 0 && month.paid == 0.0 && month.withheld == 0.0 && !oneMonth)
            continue;
        months.push_back(month);
    }
    // Newest period first. The period end is compared rather than year and month, whose numbers
    // cannot be ordered across calendars.
    std::stable_sort(months.begin(), months.end(),
                     [](const SalaryTaxMonth& a, const SalaryTaxMonth& b) { return a.periodEnd > b.periodEnd; });
    return months;
}

// The paid-from account's side of the entry: its own chart account, else the standard bank or
// cash account.
JournalLineRecord accountGlLine(AppDatabase& db, const Account& account, double credit)
{
    // A link to a chart account that no longer exists falls through to the standard account below
    // instead of failing.
    if (account.coaAccountId)
        if (const auto chart = db.coaAccounts().findByKey(*account.coaAccountId))
            return {chart->accountCode, credit, 0.0, chart->nameEn, chart->accountNature, chart->accountType};
    const bool bank = account.type == PartyType::bank;
    return {bank ? QStringLiteral("1100") : QStringLiteral("1000"), credit, 0.0,
            bank ? QStringLiteral("Bank") : QStringLiteral("Cash"), QString(LedgerDirection::debit),
            QString(ChartAccountType::asset)};
}

} // namespace

// Negative when more was paid than is withheld now, for example after a payslip was removed: 300
// withheld and 350 paid gives -50. Paying then refuses further amounts, as they exceed the limit.
double SalaryTaxMonth::remaining() const
{
    const double left = withheld - paid;
    return std::abs(left) < kCountsAsZero ? 0.0 : left;
}

SalaryTaxService::SalaryTaxService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

std::vector<SalaryTaxMonth> SalaryTaxService::months() const
{
    return readMonths(m_db, m_tenantId);
}

SalaryTaxMonth SalaryTaxService::monthOf(const QString& calendar, int year, int month) const
{
    const auto found = readMonths(m_db, m_tenantId, SqlArgs{calendar, qint64(year), qint64(month)});
    if (!found.empty())
        return found.front();
    // The query groups rows, so a month with neither taxed payslips nor payments yields no row at
    // all. The caller still gets a month carrying the key it asked for.
    SalaryTaxMonth none;
    none.calendar = calendar;
    none.year = year;
    none.month = month;
    return none;
}

std::shared_ptr<LiveQuery> SalaryTaxService::watchMonths(std::function<void(std::vector<SalaryTaxMonth>)> onResult) const
{
    // The tenant is copied into the callback, which therefore does not depend on this service
    // object still existing when the query runs again.
    const QString tenantId = m_tenantId;
    // Currencies and journal tables are watched beside payslips and payments because a changed
    // rate or a rewritten accrual changes the withheld amount.
    return m_db.watch(
        {QStringLiteral("payroll_records"), kPaymentsTable, QStringLiteral("currencies"), QStringLiteral("journal_entries"),
         QStringLiteral("journal_lines")},
        [tenantId](AppDatabase& db) { return readMonths(db, tenantId); }, std::move(onResult));
}

std::vector<SalaryTaxPayment> SalaryTaxService::payments() const
{
    return m_db.salaryTaxPayments().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}, .orderBy = QStringLiteral("\"paid_date\" DESC")});
}

std::vector<SalaryTaxPayment> SalaryTaxService::paymentsOf(const QString& calendar, int year, int month) const
{
    return m_db.salaryTaxPayments().select(Query{.where = kMonthWhere,
                                                 .args = {m_tenantId, calendar, qint64(year), qint64(month)},
                                                 .orderBy = QStringLiteral("\"paid_date\" DESC")});
}

std::shared_ptr<LiveQuery> SalaryTaxService::watchPayments(std::function<void(std::vector<SalaryTaxPayment>)> onResult) const
{
    const QString tenantId = m_tenantId;
    // Each run builds a short-lived service on the database it is given, so the list and the live
    // query share one select.
    return m_db.watch(
        {kPaymentsTable}, [tenantId](AppDatabase& db) { return SalaryTaxService(db, tenantId).payments(); },
        std::move(onResult));
}

// Pays part or all of a month's tax and yields the new payment's id. The amount is in the given
// currency, while the limit, the journal and the balance work in base units. Input, account and
// closed period are checked before the transaction starts.
QString SalaryTaxService::pay(const Account& account, const QString& calendar, int year, int month, double amount,
                              const QDateTime& date, const std::optional<QString>& currencyId,
                              const std::optional<QString>& description)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(amount) || amount <= 0.0)
        throw DomainInputError(QStringLiteral("amountMustBePositive"));
    // The account as the book holds it now: the tenant's own, live, and cash or bank.
    const auto payer = m_db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {account.id, m_tenantId}});
    if (!payer || (payer->type != PartyType::cash && payer->type != PartyType::bank))
        throw DomainInputError(QStringLiteral("payrollSelectAccount"));
    // Cut to local midnight: a payment entered at 17:45 is dated 00:00 of that day. The period
    // check and all postings use this one value.
    const QDateTime paidDate(date.toLocalTime().date(), QTime(0, 0));
    assertPeriodOpen(m_db, m_tenantId, paidDate);
    // Made before any posting, because the ledger, journal and bank rows refer to it.
    const QString id = AppDatabase::newId();
    m_db.transaction([&] {
        // Checked where it is written: a payment made meanwhile on another desk counts.
        const double base = roundMoney(toBaseAmount(m_db, amount, currencyId, m_tenantId).baseAmount);
        // The new row is not inserted yet, so the remaining sum does not count this payment twice.
        // Throwing here comes before the first write.
        if (base > monthOf(calendar, year, month).remaining() + kOverpayTolerance)
            throw DomainInputError(QStringLiteral("salaryTaxOverpay"));
        // The base amount this returns is used for all that follows, so the payment row, journal
        // and balance cannot differ by a rounding. For 100 at a rate of 3.6725, each carries
        // 367.25.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db, {.amount = amount,
                                                                               .currencyId = currencyId,
                                                                               .description = description,
                                                                               .direction = QString(LedgerDirection::credit),
                                                                               .entityId = payer->id,
                                                                               .entityType = payer->type,
                                                                               .referenceType = kReferenceType,
                                                                               .tenantId = m_tenantId,
                                                                               .referenceId = id,
                                                                               .entryDate = paidDate,
                                                                               .baseInCents = true});
        // Keeps the amount in the paid currency and its base value side by side; the month query
        // sums the base value as paid.
        auto values = SalaryTaxPaymentsCompanion::insert(id, m_tenantId, calendar, year, month, payer->id, amount,
                                                         posted.baseAmount, paidDate);
        values.currencyId = currencyId;
        values.description = description;
        values.createdBy = m_userId;
        m_db.salaryTaxPayments().insert(values);
        // Debits 2060, which lowers the tax owed, and credits the paying account by the same base
        // amount, so the entry balances.
        postCompoundJournalEntry(m_db, {.description = description.value_or(QString()),
                                        .entryDate = paidDate,
                                        .lines = {{QStringLiteral("2060"), 0.0, posted.baseAmount, QStringLiteral("Salary Tax Payable"),
                                                   QString(LedgerDirection::credit), QString(ChartAccountType::liability)},
                                                  accountGlLine(m_db, *payer, posted.baseAmount)},
                                        .referenceId = id,
                                        .referenceType = kReferenceType,
                                        .tenantId = m_tenantId});
        // Cash accounts get no bank movement; their ledger entry and balance carry the payment.
        if (payer->type == PartyType::bank)
            insertBankMovement(m_db, m_tenantId,
                               {payer->id, amount, QString(CashFlowDirection::out), id, kReferenceType,
                                description.value_or(QString()), paidDate},
                               posted);
        // Not clamped: paying more than the account holds shows as an overdraft; queued.
        updateAccountAggregateBalance(m_db, m_tenantId, payer->type, payer->id, false, posted.baseAmount);
        // The row is read back so that the queued payload describes what the table holds.
        if (const auto stored = m_db.salaryTaxPayments().findByKey(id))
            queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(*stored), id, kPaymentsTable, m_tenantId);
    });
    return id;
}

// Takes a payment back with its postings. The month's remaining tax rises again by itself, because
// the row no longer enters the sum. An unknown id, or one of another tenant, is silently ignored.
void SalaryTaxService::deletePayment(const QString& paymentId)
{
    const auto payment
        = m_db.salaryTaxPayments().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {paymentId, m_tenantId}});
    if (!payment)
        return;
    // The payment's own date decides, not the day of deletion, since the reversal changes the
    // books of that earlier period.
    assertPeriodOpen(m_db, m_tenantId, payment->paidDate);
    m_db.transaction([&] {
        reverseCashPaymentPostings(m_db, m_tenantId, paymentId, kReferenceType);
        m_db.salaryTaxPayments().deleteByKey(paymentId);
        // The row is gone by now, so the queued deletion carries just its key.
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(paymentId), paymentId, kPaymentsTable, m_tenantId);
    });
}
