/*
 * Builds a small business with known balances for tests of loans, salary tax and payslips, and
 * turns its books into plain tuples. A test acts through a service, then compares journal, ledger
 * and bank rows, or takes bookCounts before and after to show that a refusal wrote nothing.
 * Services and readers work on the one database of the fixture, and the loan and tax services also
 * share its clock, the member now. Opening balances are set directly on the accounts, so they have
 * no journal or ledger rows behind them.
 */
#pragma once

#include "base/domain_exceptions.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/hr/hr_fixture.h"
#include "domain/payroll/hr_loan_service.h"
#include "domain/payroll/salary_tax_service.h"

#include <tuple>

// A journal line as an accountant reads it: the account's code, debit and credit.
using CodeLine = std::tuple<QString, double, double>;
// A ledger row: the party, currency, amount, direction and base amount.
using LedgerRow = std::tuple<QString, QString, double, QString, double>;
// A bank-ledger row: the bank, amount, direction, base amount and reference type.
using BankRow = std::tuple<QString, double, QString, double, QString>;

// A Kabul business with an afghani base, dollars at 80, a cash box holding 100,000 (no chart
// account of its own), a bank holding 50,000 on its own chart account 1120, one employee of the
// sales department and a closed year 2024.
class PayrollFileTest : public HrServiceTest {
protected:
    const QString cash = QStringLiteral("cash-main");
    const QString bank = QStringLiteral("bank-azizi");
    const QString employee = QStringLiteral("emp-karim");
    const QString usd = QStringLiteral("usd");

    void SetUp() override
    {
        HrServiceTest::SetUp();
        auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                               QStringLiteral("Afghani"));
        afn.isBase = true;
        afn.exchangeRate = 1.0;
        db().currencies().insert(afn);
        auto dollars = CurrenciesCompanion::insert(usd, tenant, QStringLiteral("USD"), QStringLiteral("$"), QStringLiteral("Dollar"));
        dollars.exchangeRate = 80.0;
        db().currencies().insert(dollars);

        // With no chart account set, a payslip paid from this box is credited to code 1000, as the
        // payment tests show.
        auto box = AccountsCompanion::insert(cash, tenant, QStringLiteral("cash"), QStringLiteral("Main till"));
        box.balance = 100000.0;
        db().accounts().insert(box);
        // The chart account has to exist before the bank row, which stores its id below. That link
        // is what sends a payment from this bank to 1120 and not to the general bank code 1100.
        const CoaAccount bankChart = getOrCreateCoaAccount(db(), QStringLiteral("1120"), QStringLiteral("Azizi Bank"),
                                                           QStringLiteral("debit"), tenant, QStringLiteral("asset"));
        auto azizi = AccountsCompanion::insert(bank, tenant, QStringLiteral("bank"), QStringLiteral("Azizi Bank"));
        azizi.balance = 50000.0;
        azizi.coaAccountId = bankChart.id;
        db().accounts().insert(azizi);

        db().departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-sales"), tenant, QStringLiteral("Sales")));
        // The shift named here gets its row in PayrollGenerationTest, where worked time is turned
        // into pay.
        db().employees().insert(EmployeesCompanion::insert(employee, tenant, QStringLiteral("Karim Ahmadi"), QStringLiteral("male"),
                                                           day(2024, 1, 10), QStringLiteral("monthly"), 30000, QStringLiteral("shift-day"),
                                                           QStringLiteral("dept-sales"), QStringLiteral("desig-clerk")));
        // Postings dated in this year are refused with ClosedPeriodException. The employee joined
        // early in the same year, so a payroll run for one of its later months has someone to pay
        // and reaches that check.
        auto closed = FiscalYearsCompanion::insert(QStringLiteral("fy24"), tenant, QStringLiteral("FY 2024"), day(2024, 1, 1),
                                                   day(2024, 12, 31, 23, 59));
        closed.isClosed = true;
        db().fiscalYears().insert(closed);
    }

    // The clock reads now each time the service asks, so a test may move the time after making the
    // service. The lambda holds this, so the service must not outlive the fixture.
    HrLoanService loans() { return HrLoanService(db(), tenant, QStringLiteral("u1"), [this] { return now; }); }
    SalaryTaxService taxes(const QString& tenantId = {})
    {
        // An empty tenant id means the fixture's own tenant; pass another to see the same books
        // from a different business.
        return SalaryTaxService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("u1"), [this] { return now; });
    }

    // A personal loan of the amount from the cash box, paid on 1 March 2026, 12 instalments from
    // 31 March, recovered from salary.
    LoanTerms terms(double amount = 1200.0, int count = 12) const
    {
        // The defaults give round instalments: 1200 over 12 months is 100 each. A test changes
        // single fields of the returned copy to build its own case.
        LoanTerms t;
        t.loanDate = day(2026, 3, 1, 10, 30);
        t.employeeId = employee;
        t.amount = amount;
        t.loanType = QStringLiteral("personal");
        // The blanks around the description, and the reference number below that is nothing but a
        // blank, are real input: a test that compares the stored text has to allow for them.
        t.description = QStringLiteral("  Wedding  ");
        t.repaymentMethod = QStringLiteral("salary");
        t.installmentCount = count;
        t.firstInstallmentDate = day(2026, 3, 31);
        t.paymentAccountId = cash;
        t.paymentDate = day(2026, 3, 1, 10, 30);
        t.referenceNo = QStringLiteral(" ");
        return t;
    }

    // The id has to exist, because the result is dereferenced without a check. The copy does not
    // follow later changes, so read it again after a posting.
    Account account(const QString& id) { return *db().accounts().findByKey(id); }
    double balanceOf(const QString& id) { return account(id).balance; }

    std::vector<CodeLine> journal(const QString& referenceType, const QString& referenceId)
    {
        // Lines are found by what the entry refers to, not by its id, so several entries for one
        // reference come out one after another in the order they were written. The inner join on
        // the chart means a line without a chart account would be absent from the result.
        std::vector<CodeLine> lines;
        for (const auto& row : db().customSelect(
                                       QStringLiteral("SELECT c.account_code, l.debit, l.credit FROM journal_lines l "
                                                      "JOIN journal_entries e ON e.id = l.journal_entry_id "
                                                      "JOIN coa_accounts c ON c.id = l.coa_account_id "
                                                      "WHERE e.reference_type = ? AND e.reference_id = ? ORDER BY e.rowid, l.rowid"),
                                       {referenceType, referenceId})
                                   .rows)
            lines.emplace_back(row[0].toText(), row[1].toReal(), row[2].toReal());
        return lines;
    }
    std::vector<LedgerRow> ledger(const QString& referenceType)
    {
        // Filters by reference type alone: with two paid payslips the rows of both appear, in
        // insertion order.
        std::vector<LedgerRow> rows;
        for (const CurrencyLedgerEntry& row : db().currencyLedgerEntries().select(
                 Query{.where = QStringLiteral("\"reference_type\" = ?"), .args = {referenceType}, .orderBy = QStringLiteral("rowid")}))
            rows.emplace_back(row.entityId, row.currencyId, row.amount, row.direction, row.baseAmount);
        return rows;
    }
    std::vector<BankRow> bankLedger()
    {
        std::vector<BankRow> rows;
        // A missing base amount reads as -1, which keeps it apart from a real zero, and a missing
        // reference type reads as an empty string. The whole table is returned, so an empty result
        // means no bank moved at all.
        for (const BankAccountLedgerData& row : db().bankAccountLedger().select(Query{.orderBy = QStringLiteral("rowid")}))
            rows.emplace_back(row.bankAccountId, row.amount, row.direction, row.baseAmount.value_or(-1),
                              row.referenceType.value_or(QString()));
        return rows;
    }
    // The balances queued for an account, oldest first.
    std::vector<double> queuedBalances(const QString& accountId)
    {
        std::vector<double> balances;
        for (const HrOutboxRecord& record : outbox(QStringLiteral("accounts")))
            if (record.recordId == accountId)
                balances.push_back(QJsonDocument::fromJson(record.payload.toUtf8()).object().value(QStringLiteral("balance")).toDouble());
        return balances;
    }

    // Every table a loan or a tax payment writes, counted.
    std::map<QString, qint64> bookCounts()
    {
        // Equal maps mean no rows were added or removed, but a changed field in an existing row
        // goes unseen, apart from the two extra figures below. Tests that care about a payslip's
        // status therefore check it as well.
        std::map<QString, qint64> counts;
        for (const char* table : {"hr_loans", "hr_loan_repayments", "journal_entries", "journal_lines", "currency_ledger_entries",
                                  "currency_running_balances", "bank_account_ledger", "sync_records", "salary_tax_payments",
                                  "payroll_records"})
            counts[QString::fromLatin1(table)]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromLatin1(table))).scalar().toInt();
        // Deleting a loan by its flag leaves the count of hr_loans as it was; this figure is the
        // one that drops.
        counts[QStringLiteral("live loans")] = db().hrLoans().count(Query{.where = QStringLiteral("\"is_deleted\" = 0")});
        // The sum is taken in whole cents so that the comparison is between integers: 100,000 +
        // 50,000 gives 15,000,000. A shift of money between two accounts leaves it unchanged.
        counts[QStringLiteral("balance cents")] = qRound64(
            db().customSelect(QStringLiteral("SELECT COALESCE(SUM(balance), 0) FROM accounts")).scalar().toReal() * 100);
        return counts;
    }

    // An unpaid payslip of the employee for a Gregorian month, made on the period's last day.
    PayrollRecord payslip(int year, int month, double earnings, double tax, const QString& status = QStringLiteral("unpaid"),
                          const std::optional<QString>& currencyId = std::nullopt, const QString& tenantId = {})
    {
        const auto period = payrollPeriod(QStringLiteral("gregorian"), year, month);
        // The tenant id is added to the key so that two tenants can each hold a payslip for the
        // same employee and month. For the fixture's own tenant the id is the plain one the
        // service would work out.
        const QString id = payrollRecordId(employee, QStringLiteral("gregorian"), year, month) + (tenantId.isEmpty() ? QString() : tenantId);
        // Tax is passed as the whole of the deductions, so the net is earnings less tax.
        auto row = PayrollRecordsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, employee, QStringLiteral("gregorian"), year,
                                                   month, period->periodStart, period->periodEnd, QStringLiteral("monthly"), earnings,
                                                   earnings, tax);
        row.taxDeduction = tax;
        row.status = status;
        row.currencyId = currencyId;
        row.createdAt = period->periodEnd.addDays(1);
        db().payrollRecords().insert(row);
        // The row is read back so the caller also gets the column values that were not set here.
        return *db().payrollRecords().findByKey(id);
    }
};

// As a plain function this is preferred over googletest's own template for tuples, and it prints
// the code as readable text. LedgerRow and BankRow have five parts and do not match it.
inline void PrintTo(const CodeLine& line, std::ostream* out)
{
    *out << "(" << std::get<0>(line).toStdString() << ", " << std::get<1>(line) << ", " << std::get<2>(line) << ")";
}
