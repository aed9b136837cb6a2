/*
 * Checks how withheld salary tax is gathered by month, paid and taken back. The helpers write
 * payslips, accruals and earlier payments straight to the tables, and the tests then go through
 * the service from taxes() to list months, pay and delete. Results are read back from the month
 * list, the journal, the cash and bank ledgers, the running balances and the outbox, so a payment
 * that reaches one place and misses another shows. Refused attempts are checked by comparing
 * bookCounts() from before and after.
 */
#include "domain/payroll/payroll_fixture.h"

#include "domain/accounting/accounting_rules.h"

namespace {

// Rows from slip() and paymentRow() do not pass through the service's checks. That lets a case
// start from an overpaid month, or from a payment dated in a closed year, which pay() would
// refuse.
class SalaryTaxServiceTest : public PayrollFileTest {
protected:
    // A payslip of any calendar written as payroll stores it; no accrual entry unless asked.
    void slip(const QString& id, const QString& calendar, int year, int month, double tax,
              const std::optional<QString>& currencyId = std::nullopt, const QString& tenantId = {})
    {
        // The month must exist in the given calendar, because the period is dereferenced at once;
        // its first and last day are stored on the payslip.
        const auto period = payrollPeriod(calendar, year, month);
        auto row = PayrollRecordsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, employee, calendar, year, month,
                                                   period->periodStart, period->periodEnd, QStringLiteral("monthly"), 30000, 30000, tax);
        row.taxDeduction = tax;
        // Without a currency the tax counts as base money: 1000 stays 1000, while 10 in usd counts
        // as 800 at the rate of 80.
        row.currencyId = currencyId;
        db().payrollRecords().insert(row);
    }
    // The accrual of a payslip as payroll posted it: its tax credited to 2060 at the rate of that day.
    void accrual(const QString& payslipId, double taxInBase)
    {
        JournalEntryWrite entry;
        entry.tenantId = tenant;
        // The entry id is derived from the payslip id, which ties the credit to that one payslip.
        // The caller passes the tax already converted, since nothing here applies a rate.
        entry.entryId = payrollAccrualJournalEntryId(payslipId);
        entry.referenceId = payslipId;
        entry.referenceType = QStringLiteral("payroll_accrual");
        entry.entryDate = day(2026, 2, 28);
        // Journal lines name their accounts by id, so both accounts are fetched, or created on
        // first use, before the lines are built.
        const QString expense = getOrCreateCoaAccount(db(), QStringLiteral("5100"), QStringLiteral("Salaries & Wages"),
                                                      QStringLiteral("debit"), tenant, QStringLiteral("expense"))
                                    .id;
        const QString tax = getOrCreateCoaAccount(db(), QStringLiteral("2060"), QStringLiteral("Salary Tax Payable"),
                                                  QStringLiteral("credit"), tenant, QStringLiteral("liability"))
                                .id;
        // One amount on both sides keeps the entry balanced: 800 debited to 5100 and 800 credited
        // to 2060.
        entry.lines = {{.coaAccountId = expense, .debit = taxInBase}, {.coaAccountId = tax, .credit = taxInBase}};
        db().transaction([&] { writeJournal(db(), entry); });
    }
    void paymentRow(const QString& id, const QString& calendar, int year, int month, double base, const QDateTime& paid)
    {
        // The same figure fills the amount and the base amount, so the payment is in base money.
        // It gets no journal or ledger line here, so taxPayableBalance() does not see it.
        db().salaryTaxPayments().insert(
            SalaryTaxPaymentsCompanion::insert(id, tenant, calendar, year, month, cash, base, base, paid));
    }
    double taxPayableBalance()
    {
        // Credits less debits, so tax still owed reads positive. COALESCE turns the null sum of an
        // empty journal into 0. The query has no tenant filter and sums the 2060 accounts of every
        // tenant.
        return db().customSelect(QStringLiteral("SELECT COALESCE(SUM(l.credit - l.debit), 0) FROM journal_lines l "
                                                "JOIN coa_accounts c ON c.id = l.coa_account_id WHERE c.account_code = '2060'"))
            .scalar()
            .toReal();
    }
    SalaryTaxMonth month(const QString& calendar, int year, int m)
    {
        // Year and month number are not enough to find a month: 1404/3 exists in both calendars,
        // so the calendar is compared too.
        for (const SalaryTaxMonth& found : taxes().months())
            if (found.calendar == calendar && found.year == year && found.month == m)
                return found;
        // A month that is not listed comes back as a default record instead of failing, so callers
        // compare against figures that a missing month would not give.
        return {};
    }
};

TEST_F(SalaryTaxServiceTest, MonthsGatherTheTenantsWithheldTaxAndPayments)
{
    auto zero = CurrenciesCompanion::insert(QStringLiteral("zero"), tenant, QStringLiteral("ZZZ"), QStringLiteral("z"), QStringLiteral("Zero"));
    // A rate of 0 would wipe out the tax of p-zero if it were multiplied in; the expected 40 shows
    // that it counts as 1.
    zero.exchangeRate = 0.0;
    db().currencies().insert(zero);
    const QString g = QStringLiteral("gregorian");
    const QString h = QStringLiteral("hijri");
    // January 2026 has a payslip but neither tax nor payment, and it is absent from the expected
    // list: such a month is not shown.
    slip(QStringLiteral("p-none"), g, 2026, 1, 0);
    slip(QStringLiteral("p-afn"), g, 2026, 2, 1000);
    slip(QStringLiteral("p-usd"), g, 2026, 2, 10, usd);
    slip(QStringLiteral("p-zero"), g, 2025, 11, 40, QStringLiteral("zero"));
    slip(QStringLiteral("p-unknown"), g, 2025, 10, 50, QStringLiteral("gone"));
    // Both calendars get a payslip for year 1404, month 3. Grouping by the numbers alone would
    // merge them into one month of 160.
    slip(QStringLiteral("p-h"), h, 1404, 3, 70);
    slip(QStringLiteral("p-g"), g, 1404, 3, 90);
    slip(QStringLiteral("p-other"), g, 2026, 2, 5000, std::nullopt, otherTenant);
    paymentRow(QStringLiteral("t-feb24"), g, 2024, 2, 300, day(2024, 3, 5));
    paymentRow(QStringLiteral("t-h1402"), h, 1402, 12, 10, day(2024, 3, 25));
    paymentRow(QStringLiteral("t-h1403"), h, 1403, 12, 20, day(2025, 3, 25));
    // The payment exceeds the 1800 withheld by 0.004. The month keeps 1800.004 as paid, yet what
    // remains is 0 and not -0.004.
    paymentRow(QStringLiteral("t-feb26"), g, 2026, 2, 1800.004, day(2026, 3, 5));
    paymentRow(QStringLiteral("t-nov25"), g, 2025, 11, 100, day(2025, 12, 5));

    struct Expected {
        QString calendar;
        int year;
        int month;
        QDateTime periodEnd;
        double withheld;
        double paid;
        double remaining;
    };
    // Listed from the latest period end to the earliest across both calendars, not by year number:
    // Hijri 1404/3 ends in June 2025 and so stands between October 2025 and March 2025.
    const std::vector<Expected> expected = {
        {g, 2026, 2, day(2026, 2, 28), 1800, 1800.004, 0},         // two currencies in base; 0.004 counts 0
        {g, 2025, 11, day(2025, 11, 30), 40, 100, -60},            // rate 0 counts 1; overpaid stays negative
        {g, 2025, 10, day(2025, 10, 31), 50, 0, 50},               // an unknown currency counts 1
        {h, 1404, 3, payrollPeriod(h, 1404, 3)->periodEnd, 70, 0, 70}, // the calendars stay apart (its Gregorian twin is last)
        {h, 1403, 12, day(2025, 3, 20), 0, 20, -20},               // a leap year's last month has 30 days
        {h, 1402, 12, day(2024, 3, 19), 0, 10, -10},               // otherwise 29
        {g, 2024, 2, day(2024, 2, 29), 0, 300, -300},              // payments only
        {g, 1404, 3, day(1404, 3, 31), 90, 0, 90},
    };
    const auto months = taxes().months();
    // The sizes must match before the loop, which indexes both lists with the same i; ASSERT stops
    // the test where EXPECT would read past the end.
    ASSERT_EQ(months.size(), expected.size());
    for (size_t i = 0; i < months.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(months[i].calendar, expected[i].calendar);
        EXPECT_EQ(months[i].year, expected[i].year);
        EXPECT_EQ(months[i].month, expected[i].month);
        EXPECT_EQ(months[i].periodEnd, expected[i].periodEnd);
        EXPECT_NEAR(months[i].withheld, expected[i].withheld, 1e-9);
        EXPECT_NEAR(months[i].paid, expected[i].paid, 1e-9);
        EXPECT_NEAR(months[i].remaining(), expected[i].remaining, 1e-9);
    }
    // The other tenant sees one month, from its own payslip of 5000, and none of the payments
    // above.
    EXPECT_EQ(taxes(otherTenant).months().size(), 1u);
}

TEST_F(SalaryTaxServiceTest, WithheldTaxIsWhatTheAccrualCreditedWhateverTheRateToday)
{
    slip(QStringLiteral("p-usd"), QStringLiteral("gregorian"), 2026, 2, 10, usd);
    accrual(QStringLiteral("p-usd"), 800);
    // From here a fresh conversion of the 10 dollars would give 850. The month must still say 800,
    // the credit of the accrual.
    db().currencies().update(CurrenciesCompanion{.exchangeRate = 85.0}, QStringLiteral("\"id\" = ?"), {usd});
    const SalaryTaxMonth feb = month(QStringLiteral("gregorian"), 2026, 2);
    EXPECT_DOUBLE_EQ(feb.withheld, 800);
    // Paying 300 of the 800 leaves 500 both in the month list and on account 2060, so the two
    // views of the debt agree.
    taxes().pay(account(cash), QStringLiteral("gregorian"), 2026, 2, 300, day(2026, 3, 5, 16, 40));
    EXPECT_DOUBLE_EQ(month(QStringLiteral("gregorian"), 2026, 2).remaining(), 500);
    EXPECT_DOUBLE_EQ(taxPayableBalance(), 500);
}

TEST_F(SalaryTaxServiceTest, APaymentPostsFromCashOrBankAndDeletesWhole)
{
    // Large enough that the three payments below, 500, 1000 and 60000 in base money, stay under
    // the tax withheld and none is refused as an overpayment.
    slip(QStringLiteral("p-feb"), QStringLiteral("gregorian"), 2026, 2, 70000);
    const QString fromCash = taxes().pay(account(cash), QStringLiteral("gregorian"), 2026, 2, 500, day(2026, 3, 5, 16, 40),
                                         std::nullopt, QStringLiteral("Salary tax February 2026"));
    EXPECT_EQ(journal(QStringLiteral("salary_tax_payment"), fromCash),
              (std::vector<CodeLine>{{QStringLiteral("2060"), 500, 0}, {QStringLiteral("1000"), 0, 500}}));
    EXPECT_EQ(ledger(QStringLiteral("salary_tax_payment")), (std::vector<LedgerRow>{{cash, QStringLiteral("afn"), 500, QStringLiteral("credit"), 500}}));
    EXPECT_TRUE(bankLedger().empty());
    EXPECT_DOUBLE_EQ(balanceOf(cash), 99500);
    // The queued record carries the paid day at midnight although 16:40 was passed in, and a null
    // currency for a payment in base money.
    EXPECT_EQ(lastOutbox(QStringLiteral("salary_tax_payments")),
              (HrOutboxRecord{tenant, QStringLiteral("salary_tax_payments"), fromCash, QStringLiteral("create"),
                              QStringLiteral("{\"id\":\"") + fromCash
                                  + QStringLiteral("\",\"tenant_id\":\"tenant-a\",\"calendar\":\"gregorian\",\"period_year\":2026,"
                                                   "\"period_month\":2,\"account_id\":\"cash-main\",\"amount\":500.0,\"currency_id\":null,"
                                                   "\"base_amount\":500.0,\"paid_date\":\"2026-03-05T00:00:00.000\","
                                                   "\"description\":\"Salary tax February 2026\",\"created_by\":\"u1\"}")}));

    // 12.50 dollars at 80 from the bank, then more than the bank holds: it goes below zero, queued.
    const QString dollars = taxes().pay(account(bank), QStringLiteral("gregorian"), 2026, 2, 12.5, day(2026, 3, 6), usd);
    // The bank goes from 50000 to 49000 with the dollars and then to -11000. An account running
    // short does not refuse a tax payment.
    const QString overdraft = taxes().pay(account(bank), QStringLiteral("gregorian"), 2026, 2, 60000, day(2026, 3, 7));
    EXPECT_EQ(journal(QStringLiteral("salary_tax_payment"), dollars),
              (std::vector<CodeLine>{{QStringLiteral("2060"), 1000, 0}, {QStringLiteral("1120"), 0, 1000}}));
    EXPECT_EQ(bankLedger(), (std::vector<BankRow>{{bank, 12.5, QStringLiteral("out"), 1000, QStringLiteral("salary_tax_payment")},
                                                  {bank, 60000, QStringLiteral("out"), 60000, QStringLiteral("salary_tax_payment")}}));
    EXPECT_DOUBLE_EQ(balanceOf(bank), -11000);
    // Each payment queues the balance it left behind, in order, not just the final one.
    EXPECT_EQ(queuedBalances(bank), (std::vector<double>{49000, -11000}));
    // The sum is in base money: 500 + 1000 + 60000, with the 12.5 dollars counted as 1000.
    EXPECT_DOUBLE_EQ(month(QStringLiteral("gregorian"), 2026, 2).paid, 61500);

    // Deleting the dollar payment gives back its 1000, so the bank rises from -11000 to -10000,
    // its dollar balance returns to 0 and the month's paid sum falls to 60500. The other two
    // payments keep their lines.
    taxes().deletePayment(dollars);
    EXPECT_TRUE(journal(QStringLiteral("salary_tax_payment"), dollars).empty());
    EXPECT_EQ(bankLedger(), (std::vector<BankRow>{{bank, 60000, QStringLiteral("out"), 60000, QStringLiteral("salary_tax_payment")}}));
    EXPECT_EQ(ledger(QStringLiteral("salary_tax_payment")).size(), 2u);
    EXPECT_DOUBLE_EQ(balanceOf(bank), -10000);
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), usd, bank, QStringLiteral("bank"), tenant), 0.0);
    EXPECT_DOUBLE_EQ(month(QStringLiteral("gregorian"), 2026, 2).paid, 60500);
    EXPECT_EQ(lastOutbox(QStringLiteral("salary_tax_payments")),
              (HrOutboxRecord{tenant, QStringLiteral("salary_tax_payments"), dollars, QStringLiteral("delete"),
                              QStringLiteral("{\"id\":\"") + dollars + QStringLiteral("\"}")}));

    const auto before = bookCounts();
    // An unknown id and another tenant's payment are both passed over quietly: no exception, and
    // no row added or removed.
    taxes().deletePayment(QStringLiteral("never-made"));
    taxes(otherTenant).deletePayment(overdraft);
    EXPECT_EQ(bookCounts(), before);
}

TEST_F(SalaryTaxServiceTest, ARefusedPaymentSaysWhyAndWritesNothing)
{
    slip(QStringLiteral("p-feb"), QStringLiteral("gregorian"), 2026, 2, 1000);
    auto customer = AccountsCompanion::insert(QStringLiteral("cust-1"), tenant, QStringLiteral("customer"), QStringLiteral("Haji Rahim"));
    db().accounts().insert(customer);
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cash-other"), otherTenant, QStringLiteral("cash"), QStringLiteral("Their till")));
    // Leaves 600 of the 1000 open, the limit that the overpayment case and the last payment are
    // measured against.
    taxes().pay(account(cash), QStringLiteral("gregorian"), 2026, 2, 400, day(2026, 3, 5));
    struct Case {
        const char* key;
        const char* name;
        QString accountId;
        double amount;
    };
    const Case cases[] = {
        {"amountMustBePositive", "zero", QStringLiteral("cash-main"), 0},
        {"amountMustBePositive", "negative", QStringLiteral("cash-main"), -5},
        {"payrollSelectAccount", "a customer pays no tax", QStringLiteral("cust-1"), 100},
        {"payrollSelectAccount", "another business's till", QStringLiteral("cash-other"), 100},
        {"salaryTaxOverpay", "more than remains after the earlier payment", QStringLiteral("cash-main"), 600.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so a row left by one refusal is charged to that case and not
        // to the next.
        const auto before = bookCounts();
        EXPECT_EQ(refusalMessages([&] {
                      taxes().pay(account(c.accountId), QStringLiteral("gregorian"), 2026, 2, c.amount, day(2026, 3, 6));
                  }),
                  expectedMessages(QString::fromLatin1(c.key), std::nullopt));
        EXPECT_EQ(bookCounts(), before);
    }
    // A cent over what remains is taken: the month ends a cent overpaid.
    taxes().pay(account(cash), QStringLiteral("gregorian"), 2026, 2, 600.01, day(2026, 3, 6));
    // With 600 open, 600.02 was refused and 600.01 is accepted. The cent stays visible as -0.01,
    // unlike the 0.004 of the month list, which counts as 0.
    EXPECT_NEAR(month(QStringLiteral("gregorian"), 2026, 2).remaining(), -0.01, 1e-9);
}

TEST_F(SalaryTaxServiceTest, AClosedYearTakesNoPaymentAndKeepsItsPayments)
{
    slip(QStringLiteral("p-dec"), QStringLiteral("gregorian"), 2024, 12, 1000);
    // Written straight to the table, because pay() refuses a date in 2024 and the deletion below
    // needs a payment to be refused on.
    paymentRow(QStringLiteral("t-dec"), QStringLiteral("gregorian"), 2024, 12, 100, day(2024, 12, 30));
    const auto before = bookCounts();
    // The time of day does not matter: 18:00 on the last day of December still belongs to the
    // closed year.
    EXPECT_THROW(taxes().pay(account(cash), QStringLiteral("gregorian"), 2024, 12, 100, day(2024, 12, 31, 18, 0)), ClosedPeriodException);
    EXPECT_THROW(taxes().deletePayment(QStringLiteral("t-dec")), ClosedPeriodException);
    EXPECT_EQ(bookCounts(), before);
    // Paid in the new year, the December tax goes through.
    taxes().pay(account(cash), QStringLiteral("gregorian"), 2024, 12, 100, day(2025, 1, 10));
    // The day of payment decides, not the month the tax belongs to. Of the 1000, the old 100 and
    // the new 100 are paid, which leaves 800.
    EXPECT_DOUBLE_EQ(month(QStringLiteral("gregorian"), 2024, 12).remaining(), 800);
}

} // namespace
