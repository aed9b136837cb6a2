/*
 * Exercises HrLoanService through a database fixture: loans are created, edited and deleted,
 * payroll recovers instalments from them, and the resulting rows, journals, ledgers, balances and
 * queued outbox records are compared with worked figures. A small derived fixture adds helpers
 * that recover instalments for a payslip or insert rows directly where the service would choose
 * the values itself. Refusals are checked by comparing book counts before and after the attempt.
 * The cases share the fixture's clock, accounts and default loan terms, so a case that changes the
 * clock or closes years affects whatever runs after it in the same body.
 */
#include "domain/payroll/payroll_fixture.h"

#include "domain/accounting/accounting_rules.h"

namespace {

class HrLoanServiceTest : public PayrollFileTest {
protected:
    // Recovers the payslip's instalments inside its own transaction, as payroll does.
    double recover(const QString& payslipId, const QDateTime& periodEnd, double available)
    {
        // The value handed back is the total taken over the employee's loans, which can be less
        // than what was available.
        return db().transaction([&] { return loans().allocateForPayroll(employee, payslipId, periodEnd, available); });
    }
    std::vector<double> recoveredOn(const QString& payslipId)
    {
        std::vector<double> amounts;
        // Sorting by rowid gives the list a defined order instead of whatever order the query
        // happens to produce.
        for (const HrLoanRepayment& row : db().hrLoanRepayments().select(
                 Query{.where = QStringLiteral("\"payroll_record_id\" = ?"), .args = {payslipId}, .orderBy = QStringLiteral("rowid")}))
            amounts.push_back(row.amount);
        return amounts;
    }
    // Inserts the row directly, so the number is stored exactly as given and no payout, journal or
    // outbox record comes with it. An empty tenant id means the fixture's own tenant.
    QString loanWithNumber(const QString& number, bool deleted = false, const QString& tenantId = {})
    {
        const QString id = AppDatabase::newId();
        HrLoansCompanion row;
        row.id = id;
        row.tenantId = tenantId.isEmpty() ? tenant : tenantId;
        row.loanNumber = number;
        row.employeeId = employee;
        row.loanType = QStringLiteral("other");
        row.amount = 10.0;
        row.loanDate = day(2026, 1, 1);
        row.repaymentMethod = QStringLiteral("manual");
        row.installmentCount = 1;
        row.firstInstallmentDate = day(2026, 1, 1);
        row.lastInstallmentDate = day(2026, 1, 1);
        row.isDeleted = deleted;
        db().hrLoans().insert(row);
        return id;
    }
    // A payslip that recovered the loan's first instalment, with its accrual as payroll posted it.
    PayrollRecord recoveredPayslip(const QString& status)
    {
        // The payslip is stored first without any loan deduction, because the amount taken is
        // known only after the recovery has run. With a default loan of 1200 over 12 instalments,
        // 100 is taken, so the deductions become 1000 + 100 = 1100.
        const PayrollRecord slip = payslip(2026, 3, 30000, 1000, status);
        // 29000 is the gross 30000 less the 1000 already deducted, so a recovery can never exceed
        // what the employee would be paid.
        const double taken = recover(slip.id, slip.periodEnd, 29000);
        PayrollRecordsCompanion change;
        change.loanDeduction = taken;
        change.deductions = 1000 + taken;
        db().payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {slip.id});
        JournalEntryWrite accrual;
        accrual.tenantId = tenant;
        // The entry id is derived from the payslip id, which ties this accrual to its payslip.
        accrual.entryId = payrollAccrualJournalEntryId(slip.id);
        accrual.referenceId = slip.id;
        accrual.referenceType = QStringLiteral("payroll_accrual");
        accrual.entryDate = slip.periodEnd;
        // Finds the account by code or creates it, so the accrual can be written whether or not
        // the chart already holds that account.
        const auto chart = [&](const char* code, const char* name, const char* nature, const char* type) {
            return getOrCreateCoaAccount(db(), QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(nature), tenant,
                                         QString::fromLatin1(type))
                .id;
        };
        // Debits and credits must be equal. With 100 taken: 30000 debit against 28900 payable, 100
        // off the loan receivable and 1000 tax.
        accrual.lines = {{.coaAccountId = chart("5100", "Salaries & Wages", "debit", "expense"), .debit = 30000},
                         {.coaAccountId = chart("2050", "Salaries Payable", "credit", "liability"), .credit = 29000 - taken},
                         {.coaAccountId = chart("1250", "Employee Loans Receivable", "debit", "asset"), .credit = taken},
                         {.coaAccountId = chart("2060", "Salary Tax Payable", "credit", "liability"), .credit = 1000}};
        db().transaction([&] { writeJournal(db(), accrual); });
        // Read back because the local copy still holds the deductions from before the update.
        return *db().payrollRecords().findByKey(slip.id);
    }
};

// The n-th instalment falls n - 1 months after the first, counted from the first date and not from
// the previous instalment. That is why 31 January 2024 with 13 instalments ends on 31 January
// 2025, although the February in between was cut to the 29th. A count of 1 or 0 returns the first
// date with its time intact; a later instalment falls at midnight, so 09:45 is dropped.
TEST_F(HrLoanServiceTest, InstalmentDatesKeepTheDayWithinTheMonth)
{
    struct Case {
        QDateTime first;
        int n;
        QDateTime expected;
    };
    const Case cases[] = {
        {day(2023, 1, 31), 2, day(2023, 2, 28)},
        {day(2024, 1, 31, 9, 45), 2, day(2024, 2, 29)},
        {day(2024, 1, 31), 13, day(2025, 1, 31)},
        {day(2024, 1, 31, 14, 30), 1, day(2024, 1, 31, 14, 30)},
        {day(2024, 1, 31, 14, 30), 0, day(2024, 1, 31, 14, 30)},
        {day(2024, 3, 15, 8, 0), 4, day(2024, 6, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HrLoanService::lastInstallmentDateFor(c.first, c.n), c.expected)
            << c.first.toString(Qt::ISODate).toStdString() << " n=" << c.n;
}

// The next number is one more than the largest run of trailing digits among the stored loans,
// written with at least six digits. Deleted loans and those of other tenants count as well.
TEST_F(HrLoanServiceTest, NumbersFollowTheHighestEverGivenOnThisComputer)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, bool>> stored; // number, deleted
        QString otherTenantNumber;
        QString expected;
    };
    // Comparison is by value, not by text: "LN-9" sorts after "LN-000010" as a string, yet 10 is
    // larger and gives 11. Leading zeros do not make a run too large, so 23 digits with the value
    // 42 give 43. Twenty nines do not fit a 64-bit integer and count as 0, which leaves 6 as the
    // highest and gives 7.
    const std::vector<Case> cases = {
        {"first loan", {}, {}, QStringLiteral("LN-000001")},
        {"a deleted one counts", {{QStringLiteral("LN-000042"), true}, {QStringLiteral("LN-000007"), false}}, {}, QStringLiteral("LN-000043")},
        {"trailing digits only", {{QStringLiteral("X-7"), false}}, {}, QStringLiteral("LN-000008")},
        {"no digits count 0", {{QStringLiteral("ADVANCE"), false}}, {}, QStringLiteral("LN-000001")},
        {"a pulled number is never given again", {{QStringLiteral("LN-000042"), false}}, QStringLiteral("LN-000043"), QStringLiteral("LN-000044")},
        {"shorter text, larger number", {{QStringLiteral("LN-000010"), false}, {QStringLiteral("LN-9"), false}}, {}, QStringLiteral("LN-000011")},
        {"leading zeros past nineteen digits", {{QStringLiteral("LN-00000000000000000000042"), false}}, {}, QStringLiteral("LN-000043")},
        {"a run too large counts as 0", {{QStringLiteral("LN-000006"), false}, {QStringLiteral("LN-99999999999999999999"), false}}, {},
         QStringLiteral("LN-000007")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbering reads the stored rows, so loans left from the previous case would raise the
        // expected number.
        db().hrLoans().deleteAll();
        for (const auto& [number, deleted] : c.stored)
            loanWithNumber(number, deleted);
        if (!c.otherTenantNumber.isEmpty())
            loanWithNumber(c.otherTenantNumber, false, otherTenant);
        EXPECT_EQ(loans().nextLoanNumber(), c.expected);
        QStringList every;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT loan_number FROM hr_loans")).rows)
            every << row[0].toText();
        // The service's answer must match the free function applied to the full list of numbers,
        // so the two ways of finding the highest cannot drift apart.
        EXPECT_EQ(loans().nextLoanNumber(), nextLoanNumber(every));
        // Asking for the next number reserves nothing: two calls gave the same answer, and the
        // loan created now must still receive it.
        const QString id = loans().createLoan(terms());
        EXPECT_EQ(loans().byId(id)->loanNumber, c.expected);
    }
    // The highest edited lower, then taken out of the file: the sequence reads what is left.
    db().hrLoans().deleteAll();
    const QString low = loanWithNumber(QStringLiteral("LN-000004"));
    const QString high = loanWithNumber(QStringLiteral("LN-000009"));
    // With 9 rewritten to 2 the highest left is 4, so the next is 5. Once the row holding 4 is
    // removed as well, only 2 remains and the next is 3.
    connection().execute(QStringLiteral("UPDATE hr_loans SET loan_number = 'LN-000002' WHERE id = ?"), {high});
    EXPECT_EQ(loans().nextLoanNumber(), QStringLiteral("LN-000005"));
    connection().execute(QStringLiteral("DELETE FROM hr_loans WHERE id = ?"), {low});
    EXPECT_EQ(loans().nextLoanNumber(), QStringLiteral("LN-000003"));
}

// Each refusal must carry the message of its own key and leave the book counts as they were, so
// validation has to finish before the first write stays in the database.
TEST_F(HrLoanServiceTest, ARefusalSaysWhyAndWritesNothing)
{
    // A real account of the wrong type, used below to show that a payment account must be more
    // than an existing id.
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cust-1"), tenant, QStringLiteral("customer"), QStringLiteral("Haji Rahim")));
    LoanTerms manual = terms();
    manual.repaymentMethod = QStringLiteral("manual");
    const QString loanId = loans().createLoan(manual);
    const QString recovered = loans().createLoan(terms());
    recover(payslip(2026, 3, 30000, 0).id, day(2026, 3, 31), 30000);
    // Created after the recovery, so no instalment has been taken from it and it can be deleted.
    const QString deleted = loans().createLoan(terms());
    loans().deleteLoan(deleted);

    struct Case {
        const char* key;
        std::function<void()> attempt;
    };
    // Starts from terms the service accepts and changes one thing, so the refusal can only come
    // from that change.
    const auto withTerms = [&](const std::function<void(LoanTerms&)>& change) {
        LoanTerms t = terms();
        change(t);
        return t;
    };
    // Loan types are matched with their case: "Personal" is refused although "personal" is valid.
    // A loan of another tenant is reported as not found, exactly like an id that does not exist.
    // Editing a deleted loan is an error, whereas deleting it a second time is accepted without
    // effect.
    const std::vector<Case> cases = {
        {"selectEmployee", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.employeeId.clear(); })); }},
        {"loanAmountInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.amount = 0; })); }},
        {"loanAmountInvalid", [&] { loans().updateLoan(loanId, withTerms([](LoanTerms& t) { t.amount = -5; })); }},
        {"loanInstallmentsInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.installmentCount = 0; })); }},
        {"loanTypeInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.loanType = QStringLiteral("Personal"); })); }},
        {"loanRepaymentMethodInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.repaymentMethod = QStringLiteral("cash"); })); }},
        {"advanceAccountInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.paymentAccountId = QStringLiteral("cust-1"); })); }},
        {"advanceAccountInvalid", [&] { loans().createLoan(withTerms([](LoanTerms& t) { t.paymentAccountId = QStringLiteral("gone"); })); }},
        {"loanNotFound", [&] { loans().updateLoan(QStringLiteral("nope"), terms()); }},
        {"loanNotFound", [&] { loans().deleteLoan(QStringLiteral("nope")); }},
        {"loanNotFound", [&] { HrLoanService(db(), otherTenant).deleteLoan(loanId); }},
        {"loanAlreadyDeleted", [&] { loans().updateLoan(deleted, terms()); }},
        {"loanHasRepayments", [&] { loans().updateLoan(recovered, terms()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto before = bookCounts();
        EXPECT_EQ(refusalMessages(c.attempt), expectedMessages(QString::fromLatin1(c.key), std::nullopt));
        EXPECT_EQ(bookCounts(), before);
    }
}

// A write is refused if any date it would post to lies in a closed year: the loan date, the payout
// date, the date of a repayment being reversed, or today's date for the reversal itself. For an
// edit both the stored dates and the new ones matter.
TEST_F(HrLoanServiceTest, AClosedYearRefusesEveryWriteThatWouldPostIntoIt)
{
    // Made before the year was closed: the file keeps such loans.
    LoanTerms old = terms();
    old.loanDate = old.firstInstallmentDate = day(2024, 6, 1);
    // The payout is in 2025, so it is the 2024 loan date that places this loan in the closed year.
    old.paymentDate = day(2025, 1, 5);
    // The condition matches every fiscal year, so all of them are open while the old loan is
    // created; otherwise the service would refuse it.
    db().fiscalYears().update(FiscalYearsCompanion{.isClosed = false}, QStringLiteral("1 = 1"), {});
    const QString oldLoan = loans().createLoan(old);
    const QString manualLoan = loans().createLoan(terms());
    // The loan itself has the default 2026 dates; only this repayment lies in 2024. Deleting the
    // loan must therefore look at its repayments too.
    auto manual = HrLoanRepaymentsCompanion::insert(QStringLiteral("rep-manual"), tenant, manualLoan, 100, day(2024, 11, 30),
                                                    QStringLiteral("manual"));
    manual.accountId = cash;
    db().hrLoanRepayments().insert(manual);
    db().fiscalYears().update(FiscalYearsCompanion{.isClosed = true}, QStringLiteral("1 = 1"), {});
    // Created after closing, which shows that the default dates are outside the closed years.
    const QString current = loans().createLoan(terms());

    LoanTerms closedDate = terms();
    closedDate.loanDate = day(2024, 12, 20);
    LoanTerms closedPayout = terms();
    closedPayout.paymentDate = day(2024, 12, 20);
    struct Case {
        const char* name;
        std::function<void()> attempt;
    };
    const std::vector<Case> cases = {
        {"create dated in the closed year", [&] { loans().createLoan(closedDate); }},
        {"create paid out in the closed year", [&] { loans().createLoan(closedPayout); }},
        {"edit of a loan dated in the closed year", [&] { loans().updateLoan(oldLoan, terms()); }},
        {"edit moving a loan into the closed year", [&] { loans().updateLoan(current, closedDate); }},
        {"delete of a loan dated in the closed year", [&] { loans().deleteLoan(oldLoan); }},
        {"delete reversing a repayment of the closed year", [&] { loans().deleteLoan(manualLoan); }},
        {"a reversal dated today in a closed year", [&] {
             // The reversal takes its date from the fixture's clock, so the clock is moved into
             // 2024 for this attempt only. It is put back on both paths, and the exception is
             // rethrown because the check below expects to receive it.
             const QDateTime kept = now;
             now = day(2024, 12, 30, 9, 0);
             try {
                 loans().deleteLoan(current);
             } catch (...) {
                 now = kept;
                 throw;
             }
             now = kept;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = bookCounts();
        EXPECT_THROW(c.attempt(), ClosedPeriodException);
        EXPECT_EQ(bookCounts(), before);
    }
}

// The rate is stored with the loan and used again for the reversal. 1000 at 80 takes 80000 from
// the cash account, leaving 20000 of 100000. At the later rate of 85 the reversal would return
// 85000 and leave the account 5000 too high.
TEST_F(HrLoanServiceTest, APayoutIsReversedAtTheRateItWasMadeAt)
{
    LoanTerms t = terms(1000);
    t.currencyId = usd;
    const QString id = loans().createLoan(t);
    EXPECT_EQ(journal(QStringLiteral("hr_loan"), id),
              (std::vector<CodeLine>{{QStringLiteral("1250"), 80000, 0}, {QStringLiteral("1000"), 0, 80000}}));
    EXPECT_EQ(ledger(QStringLiteral("hr_loan")), (std::vector<LedgerRow>{{cash, usd, 1000, QStringLiteral("credit"), 80000}}));
    EXPECT_DOUBLE_EQ(balanceOf(cash), 20000);
    EXPECT_EQ(queuedBalances(cash), std::vector<double>{20000});
    EXPECT_DOUBLE_EQ(*loans().byId(id)->exchangeRateAtLoan, 80.0);

    db().currencies().update(CurrenciesCompanion{.exchangeRate = 85.0}, QStringLiteral("\"id\" = ?"), {usd});
    loans().deleteLoan(id);
    EXPECT_EQ(journal(QStringLiteral("hr_loan_delete"), id),
              (std::vector<CodeLine>{{QStringLiteral("1250"), 0, 80000}, {QStringLiteral("1000"), 80000, 0}}));
    EXPECT_EQ(ledger(QStringLiteral("hr_loan_delete")), (std::vector<LedgerRow>{{cash, usd, 1000, QStringLiteral("debit"), 80000}}));
    EXPECT_DOUBLE_EQ(balanceOf(cash), 100000);
    EXPECT_EQ(queuedBalances(cash), (std::vector<double>{20000, 100000}));
    // The foreign currency balance has to return to zero as well, not only the converted one.
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), usd, cash, QStringLiteral("cash"), tenant), 0.0);
    EXPECT_TRUE(loans().byId(id)->isDeleted);
    // Deleting a loan keeps its row and sets a flag, so it is queued as an update whose payload
    // carries is_deleted, not as a delete.
    const HrOutboxRecord deleted = lastOutbox(QStringLiteral("hr_loans"));
    EXPECT_EQ(deleted.operation, QStringLiteral("update"));
    EXPECT_TRUE(QJsonDocument::fromJson(deleted.payload.toUtf8()).object().value(QStringLiteral("is_deleted")).toBool());

    // Deleting it again changes nothing.
    const auto before = bookCounts();
    loans().deleteLoan(id);
    EXPECT_EQ(bookCounts(), before);
}

// An edit reverses the whole earlier payout and posts the new one; it does not post the
// difference. The bank goes from 50000 to -10000, back up by 60000 and down by 20000 to 30000, and
// the deletion returns it to 50000.
TEST_F(HrLoanServiceTest, ABankPayoutLeavesTheBankAndComesBackWithTheLoan)
{
    LoanTerms t = terms(60000);
    t.paymentAccountId = bank;
    const QString id = loans().createLoan(t);
    EXPECT_EQ(journal(QStringLiteral("hr_loan"), id),
              (std::vector<CodeLine>{{QStringLiteral("1250"), 60000, 0}, {QStringLiteral("1120"), 0, 60000}}));
    // More than the bank held: it goes below zero, and other devices hear of it.
    EXPECT_DOUBLE_EQ(balanceOf(bank), -10000);
    EXPECT_EQ(queuedBalances(bank), std::vector<double>{-10000});

    now = now.addDays(2);
    LoanTerms edited = t;
    edited.amount = 20000;
    loans().updateLoan(id, edited);
    EXPECT_EQ(journal(QStringLiteral("hr_loan_edit"), id),
              (std::vector<CodeLine>{{QStringLiteral("1250"), 0, 60000}, {QStringLiteral("1120"), 60000, 0}}));
    EXPECT_DOUBLE_EQ(balanceOf(bank), 30000);
    loans().deleteLoan(id);
    EXPECT_DOUBLE_EQ(balanceOf(bank), 50000);
    // Four movements, in order: an edit leaves an incoming row for the old amount and an outgoing
    // row for the new one.
    EXPECT_EQ(bankLedger(), (std::vector<BankRow>{{bank, 60000, QStringLiteral("out"), 60000, QStringLiteral("hr_loan")},
                                                  {bank, 60000, QStringLiteral("in"), 60000, QStringLiteral("hr_loan_edit")},
                                                  {bank, 20000, QStringLiteral("out"), 20000, QStringLiteral("hr_loan")},
                                                  {bank, 20000, QStringLiteral("in"), 20000, QStringLiteral("hr_loan_delete")}}));
    // The deleted loan can still be read, with the number it was first given and the amount from
    // the edit.
    const HrLoan stored = *loans().byId(id);
    EXPECT_EQ(stored.loanNumber, QStringLiteral("LN-000001"));
    EXPECT_DOUBLE_EQ(stored.amount, 20000);
}

// A recovery on a paid payslip blocks both editing and deleting the loan. Once the payslip is
// unpaid, deletion is allowed and corrects the payslip itself instead of posting a separate
// reversal.
TEST_F(HrLoanServiceTest, ARecoveryIsUndoneOnThePayslipThatMadeIt)
{
    const QString loanId = loans().createLoan(terms());
    const PayrollRecord paid = recoveredPayslip(QStringLiteral("paid"));

    for (const auto& attempt : std::vector<std::function<void()>>{[&] { loans().deleteLoan(loanId); },
                                                                  [&] { loans().updateLoan(loanId, terms()); }}) {
        const auto before = bookCounts();
        EXPECT_EQ(refusalMessages(attempt), expectedMessages(QStringLiteral("loanHasRepayments"), std::nullopt));
        EXPECT_EQ(bookCounts(), before);
    }

    // Marked unpaid, the payslip gives its recovery back when the loan goes.
    db().payrollRecords().update(PayrollRecordsCompanion{.status = QStringLiteral("unpaid")}, QStringLiteral("\"id\" = ?"), {paid.id});
    loans().deleteLoan(loanId);
    // The accrual is restated under the same payslip: the 100 credited to 1250 is gone, 2050 rises
    // from 28900 to 29000, and the tax line stays at 1000.
    EXPECT_EQ(journal(QStringLiteral("payroll_accrual"), paid.id),
              (std::vector<CodeLine>{{QStringLiteral("5100"), 30000, 0}, {QStringLiteral("2050"), 0, 29000}, {QStringLiteral("2060"), 0, 1000}}));
    // The instalment was withheld from salary and never entered a cash or bank account, so undoing
    // it must post no movement of its own.
    EXPECT_TRUE(journal(QStringLiteral("hr_loan_repayment_delete"), loanId).empty());
    EXPECT_TRUE(ledger(QStringLiteral("hr_loan_repayment_delete")).empty());
    const PayrollRecord after = *db().payrollRecords().findByKey(paid.id);
    EXPECT_DOUBLE_EQ(after.loanDeduction, 0.0);
    EXPECT_DOUBLE_EQ(after.deductions, 1000.0);
    EXPECT_TRUE(recoveredOn(paid.id).empty());
    EXPECT_EQ(lastOutbox(QStringLiteral("payroll_records")).recordId, paid.id);
    // Only the payout returns to cash. Had the recovered 100 been treated as money received, this
    // balance would be off by that amount.
    EXPECT_DOUBLE_EQ(balanceOf(cash), 100000);
}

// A manual repayment did bring money into an account, so deleting the loan takes it out again and
// posts a reversal under the repayment's id, not the loan's.
TEST_F(HrLoanServiceTest, AManualRepaymentIsCreditedBackToItsAccount)
{
    const QString loanId = loans().createLoan(terms());
    // Inserted directly, so the bank balance is not raised by 300 first. The reversal therefore
    // brings it from 50000 to 49700. The loan was paid out of cash and does not affect this
    // figure.
    auto manual = HrLoanRepaymentsCompanion::insert(QStringLiteral("rep-1"), tenant, loanId, 300, day(2026, 4, 2),
                                                    QStringLiteral("manual"));
    manual.accountId = bank;
    db().hrLoanRepayments().insert(manual);
    loans().deleteLoan(loanId);
    EXPECT_EQ(journal(QStringLiteral("hr_loan_repayment_delete"), QStringLiteral("rep-1")),
              (std::vector<CodeLine>{{QStringLiteral("1120"), 0, 300}, {QStringLiteral("1250"), 300, 0}}));
    EXPECT_EQ(ledger(QStringLiteral("hr_loan_repayment_delete")),
              (std::vector<LedgerRow>{{bank, QStringLiteral("afn"), 300, QStringLiteral("credit"), 300}}));
    EXPECT_DOUBLE_EQ(balanceOf(bank), 49700);
    // Unlike the loan, the repayment row is really removed, and its outbox record is a delete that
    // carries nothing but the id.
    EXPECT_EQ(lastOutbox(QStringLiteral("hr_loan_repayments")),
              (HrOutboxRecord{tenant, QStringLiteral("hr_loan_repayments"), QStringLiteral("rep-1"), QStringLiteral("delete"),
                              QStringLiteral("{\"id\":\"rep-1\"}")}));
}

// A payslip takes the instalments that are due by its period end and not yet taken, limited by the
// amount available and by what remains of the loan.
TEST_F(HrLoanServiceTest, PayslipsRecoverTheInstalmentsDueOldestLoanFirst)
{
    struct Case {
        const char* name;
        std::vector<std::tuple<double, int, QDateTime>> loans; // amount, count, first instalment
        std::vector<std::tuple<QDateTime, double>> payslips; // period end, available
        std::vector<double> expected;
    };
    // In the first case four instalments are due by 30 June and one was taken, so 3 x 100 follows.
    // In the second, 10:00 is after the midnight period end, so nothing is due until April, when
    // two are. With 150 for two loans, the second gets 50, which still counts as one instalment:
    // April takes 100 from each, 200 and not 250. In the last, 200.01 - 100.005 - 100 leaves
    // 0.005, which is too little to recover.
    const std::vector<Case> cases = {
        {"one instalment, then three months caught up", {{1200, 12, day(2026, 3, 31)}}, {{day(2026, 3, 31), 30000}, {day(2026, 6, 30), 30000}}, {100, 300}},
        {"a first instalment later that day is not yet due", {{1200, 12, day(2026, 3, 31, 10, 0)}}, {{day(2026, 3, 31), 30000}, {day(2026, 4, 30), 30000}}, {0, 200}},
        {"nothing available gives nothing", {{1200, 12, day(2026, 3, 31)}}, {{day(2026, 3, 31), 0}}, {0}},
        {"150 over two loans, the short one still an instalment", {{1200, 12, day(2026, 3, 31)}, {600, 6, day(2026, 3, 31)}},
         {{day(2026, 3, 31), 150}, {day(2026, 4, 30), 30000}}, {150, 200}},
        {"0.005 left is settled and skipped", {{200.01, 2, day(2026, 3, 31)}}, {{day(2026, 3, 31), 30000}, {day(2026, 4, 30), 100}, {day(2026, 5, 31), 30000}},
         {100.005, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Payslip ids start again at pay-1 in each case, so the repayments have to be cleared
        // together with the loans.
        db().hrLoans().deleteAll();
        db().hrLoanRepayments().deleteAll();
        std::vector<QString> ids;
        int days = 0;
        for (const auto& [amount, count, first] : c.loans) {
            LoanTerms t = terms(amount, count);
            t.firstInstallmentDate = first;
            // Gives each loan a date one day after the previous one, so the order of recovery is
            // fixed.
            t.loanDate = t.loanDate.addDays(days++);
            ids.push_back(loans().createLoan(t));
        }
        std::vector<double> got;
        int slip = 0;
        for (const auto& [end, available] : c.payslips)
            got.push_back(recover(QStringLiteral("pay-%1").arg(++slip), end, available));
        ASSERT_EQ(got.size(), c.expected.size());
        // A tolerance is needed because amounts such as 100.005 have no exact binary form.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << "payslip " << i + 1;
    }
    // The last case's loan was left below a cent: settled.
    EXPECT_EQ(db().hrLoans().select().front().status, QStringLiteral("settled"));
}

// Age is decided by the loan date, not by the order of creation: the newer loan is inserted first
// on purpose. Of the 150 available, the older loan takes its full 100 and the newer one gets the
// remaining 50.
TEST_F(HrLoanServiceTest, TheOlderLoanIsRecoveredFirst)
{
    LoanTerms newer = terms(1200, 12);
    newer.loanDate = day(2026, 3, 5);
    const QString newerId = loans().createLoan(newer);
    const QString olderId = loans().createLoan(terms(1200, 12));
    recover(QStringLiteral("pay-1"), day(2026, 3, 31), 150);
    EXPECT_DOUBLE_EQ(loans().progressOf(olderId).repaid, 100);
    EXPECT_DOUBLE_EQ(loans().progressOf(newerId).repaid, 50);
    // An unknown loan id yields empty progress rather than an exception.
    EXPECT_EQ(loans().progressOf(QStringLiteral("missing")), LoanProgress{});
    EXPECT_EQ(loans().progressOf(olderId), (LoanProgress{1200, 100, 1100, 100}));
}

// Running payroll twice for one payslip must not recover twice. The earlier rows are removed and
// the instalments worked out afresh, so the amount is again 200, for the two instalments due by 30
// April.
TEST_F(HrLoanServiceTest, RecoveringAgainReplacesTheRowsAndQueuesTheirDeletion)
{
    loans().createLoan(terms());
    recover(QStringLiteral("pay-1"), day(2026, 4, 30), 30000);
    const auto first = db().hrLoanRepayments().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(first.size(), 1u);
    recover(QStringLiteral("pay-1"), day(2026, 4, 30), 30000);
    const auto second = db().hrLoanRepayments().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(second.size(), 1u);
    // The replacement is a new row with its own id, which is why other devices must be told to
    // delete the old one.
    EXPECT_NE(second[0].id, first[0].id);
    EXPECT_DOUBLE_EQ(second[0].amount, first[0].amount);
    EXPECT_EQ(second[0].repaymentDate, first[0].repaymentDate);
    EXPECT_DOUBLE_EQ(second[0].amount, 200);
    const auto records = outbox(QStringLiteral("hr_loan_repayments"));
    // The order matters to whoever applies the queue: first row written, that row deleted,
    // replacement written. New repayments are queued as "update", not "create".
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].operation, QStringLiteral("update"));
    EXPECT_EQ(records[1], (HrOutboxRecord{tenant, QStringLiteral("hr_loan_repayments"), first[0].id, QStringLiteral("delete"),
                                          QStringLiteral("{\"id\":\"") + first[0].id + QStringLiteral("\"}")}));
    EXPECT_EQ(records[2].recordId, second[0].id);
}

// The payloads are compared as text, so key order, number format and explicit nulls are all part
// of what is being held fixed. Whole amounts keep a decimal, as in 1200.0.
TEST_F(HrLoanServiceTest, TheLoanAndRepaymentPayloadsAreTheWireFormat)
{
    LoanTerms t = terms();
    t.currencyId = usd;
    // The surrounding spaces are there to show that the reference is trimmed before it is stored
    // and sent.
    t.referenceNo = QStringLiteral(" REF-9 ");
    // The second argument fixes the loan's id, so that the expected payload can be written out in
    // full.
    const QString id = loans().createLoan(t, QStringLiteral("loan-1"));
    EXPECT_EQ(id, QStringLiteral("loan-1"));
    EXPECT_EQ(lastOutbox(QStringLiteral("hr_loans")),
              (HrOutboxRecord{tenant, QStringLiteral("hr_loans"), id, QStringLiteral("create"),
                              QStringLiteral("{\"id\":\"loan-1\",\"tenant_id\":\"tenant-a\",\"loan_number\":\"LN-000001\","
                                             "\"employee_id\":\"emp-karim\",\"loan_type\":\"personal\",\"amount\":1200.0,"
                                             "\"currency_id\":\"usd\",\"exchange_rate_at_loan\":80.0,\"description\":\"Wedding\","
                                             "\"loan_date\":\"2026-03-01T10:30:00.000\",\"repayment_method\":\"salary\","
                                             "\"installment_count\":12,\"first_installment_date\":\"2026-03-31T00:00:00.000\","
                                             "\"last_installment_date\":\"2027-02-28T00:00:00.000\",\"payment_account_id\":\"cash-main\","
                                             "\"payment_date\":\"2026-03-01T10:30:00.000\",\"reference_no\":\"REF-9\","
                                             "\"paid_by_user_id\":\"u1\",\"status\":\"active\",\"is_deleted\":false}")}));
    recover(QStringLiteral("pay-1"), day(2026, 3, 31), 30000);
    const HrLoanRepayment row = db().hrLoanRepayments().select().front();
    // Loan dates are sent as local time without a zone, but the repayment date is sent in UTC:
    // midnight on 31 March at +04:30 becomes 19:30 on 30 March. The base amount uses the rate
    // stored with the loan, 100 x 80 = 8000.
    EXPECT_EQ(lastOutbox(QStringLiteral("hr_loan_repayments")),
              (HrOutboxRecord{tenant, QStringLiteral("hr_loan_repayments"), row.id, QStringLiteral("update"),
                              QStringLiteral("{\"id\":\"") + row.id
                                  + QStringLiteral("\",\"tenant_id\":\"tenant-a\",\"loan_id\":\"loan-1\",\"amount\":100.0,"
                                                   "\"base_amount\":8000.0,\"repayment_date\":\"2026-03-30T19:30:00.000Z\","
                                                   "\"source\":\"salary\",\"payroll_record_id\":\"pay-1\",\"account_id\":null,"
                                                   "\"note\":null}")}));
}

} // namespace
