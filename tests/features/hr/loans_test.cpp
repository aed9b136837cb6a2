// The loans tab without widgets on real encrypted business files: the page read with its filters
// in SQL and the page's repaid sums, the progress each row shows, the form's first values and its
// checks before the service, and saves compared with the rows they write.
#include "domain/payroll/payroll_fixture.h"

#include "base/solar_hijri.h"
#include "domain/hr/hr_rules.h"
#include "features/hr/loan_form_state.h"
#include "features/hr/loans_state.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Tests the loans tab's logic on the database, tenant, employee and fixed clock that
// PayrollFileTest supplies. List tests write loans through the service, or as raw rows where the
// service would not make such data, read them back with loadLoanPage and hand the page to a
// LoansState. Form tests take LoanFormValues through loanTermsOf, which gives either terms or a
// message key, and saving tests pass those terms on to saveLoan. Refused saves are checked by
// comparing table counts taken before and after.
class LoansTabStateTest : public PayrollFileTest {
protected:
    // The filter is taken by value so the tenant can be filled in here; the cases below leave it
    // out. Page indexes start at 0.
    LoanListPage page(LoanListFilter filter, int pageIndex = 0)
    {
        filter.tenantId = tenant;
        return loadLoanPage(db(), filter, pageIndex);
    }

    // A loan of the amount dated at the moment, paid from the cash box.
    QString lend(double amount, const QDateTime& at, const QString& type = QStringLiteral("personal"))
    {
        LoanTerms t = terms(amount, 2);
        t.loanDate = at;
        t.paymentDate = at;
        t.firstInstallmentDate = at.addMonths(1);
        t.loanType = type;
        return loans().createLoan(t);
    }

    // Writes the repayment row alone and leaves the loan's stored status as it was. A test that
    // filters by that status must call storeStatus afterwards.
    void repay(const QString& loanId, double amount, const QString& tenantId = {})
    {
        const QString id = QStringLiteral("rep-%1").arg(++m_repayments);
        // An empty tenantId stands for the fixture's own tenant.
        auto row = HrLoanRepaymentsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, loanId, amount, now,
                                                     QStringLiteral("manual"));
        db().hrLoanRepayments().insert(row);
    }

    // A loan row as a pull from another device writes it.
    void rawLoan(const QString& id, const QString& tenantId, const QString& number, const QDateTime& at)
    {
        // Going round the service lets a test choose the number itself, even one the service would
        // draw next, and place the loan under another tenant.
        db().hrLoans().insert(HrLoansCompanion::insert(id, tenantId, number, employee, QStringLiteral("personal"), 50, at,
                                                       QStringLiteral("salary"), 1, at, at));
    }

    // The status the service stores after a repayment, by its own rule.
    void storeStatus(const QString& loanId, double remaining)
    {
        // The remaining sum may be below zero: 1000 lent and 1000.004 repaid passes -0.004 and is
        // stored as settled.
        db().customStatement(QStringLiteral("UPDATE hr_loans SET status = ? WHERE id = ?"), {loanStatusFor(remaining), loanId},
                             {QStringLiteral("hr_loans")});
    }

    // Keeps the order of the rows, so comparing the result checks the sorting as well as which
    // loans were found.
    static QStringList numbers(const LoanListPage& page)
    {
        QStringList shown;
        for (const LoanListRow& row : page.slice.rows)
            shown << row.loan.loanNumber;
        return shown;
    }

    // Gives each repayment its own id, rep-1, rep-2 and so on. GoogleTest makes a new fixture for
    // each test, so the count starts again at 0.
    int m_repayments = 0;
};

// The text depends on loanCount, which ignores the filter. With no loans at all it is noLoansYet;
// with one loan hidden by the filter it is noResults.
TEST_F(LoansTabStateTest, EmptyTextSaysWhetherThereAreLoansAtAll)
{
    LoansState state;
    state.setResult(page({}));
    EXPECT_EQ(state.result().loanCount, 0);
    EXPECT_EQ(state.emptyKey(), QStringLiteral("noLoansYet"));

    // lend makes a personal loan unless told otherwise, so the housing filter below hides it.
    lend(500, day(2026, 3, 2, 9));
    state.setTypeFilter(QStringLiteral("housing"));
    state.setResult(page(state.filter(tenant)));
    EXPECT_TRUE(state.result().slice.rows.isEmpty());
    EXPECT_EQ(state.result().loanCount, 1);
    EXPECT_EQ(state.emptyKey(), QStringLiteral("noResults"));
}

// What remains never goes below zero, and a rest such as 0.004 counts as nothing: 1000 less
// 999.996 shows 0 and is not outstanding, while 1000 less 999.99 leaves 0.01 and is.
TEST_F(LoansTabStateTest, ProgressFollowsTheStoredStatusRule)
{
    const struct {
        const char* what;
        double amount;
        double repaid;
        double remaining;
        bool outstanding;
    } cases[] = {
        {"overpaid by a fraction", 1000.0, 1000.004, 0.0, false},
        {"below a cent left", 1000.0, 999.996, 0.0, false},
        {"a cent left", 1000.0, 999.99, 0.01, true},
        {"nothing repaid", 1000.0, 0.0, 1000.0, true},
        {"repaid more than lent", 100.0, 250.0, 0.0, false},
    };
    for (const auto& c : cases) {
        const LoanRowProgress progress = loanRowProgress(c.amount, c.repaid);
        // A tolerance is needed because 1000 - 999.99 is not exactly 0.01 in binary floating
        // point.
        EXPECT_NEAR(progress.remaining, c.remaining, 1e-9) << c.what;
        EXPECT_EQ(progress.outstanding, c.outstanding) << c.what;
    }
}

// Three loans on different days carry all the cases: one repaid in full, one a cent short and one
// not repaid at all. Each filter case sets a single field, so a failure points to that condition.
TEST_F(LoansTabStateTest, FiltersRunInSqlWithThePagesRepaidSumsOnly)
{
    // Lent at 18:00 so that the case ending on 10 March, given as midnight, would lose it if the
    // bound were not stretched to the end of the day.
    const QString settled = lend(1000, day(2026, 3, 10, 18));
    const QString owed = lend(1000, day(2026, 3, 11, 9), QStringLiteral("emergency"));
    const QString early = lend(300, day(2026, 3, 5, 9));
    repay(settled, 600);
    repay(settled, 400.004);
    // The repayments come to 600 + 400.004 = 1000.004. The filter reads the stored status, which
    // repay does not touch, so it is written here.
    storeStatus(settled, 1000 - 1000.004);
    // One cent stays owed, the smallest rest that keeps this loan among the outstanding ones.
    repay(owed, 999.99);
    storeStatus(owed, 0.01);
    // Another tenant's loan and repayment are never read.
    rawLoan(QStringLiteral("loan-b"), otherTenant, QStringLiteral("LN-000099"), day(2026, 3, 10));
    repay(QStringLiteral("loan-b"), 10, otherTenant);

    // The service draws the numbers, so they are read back rather than assumed.
    const QString number = db().hrLoans().findByKey(settled)->loanNumber;
    const QString owedNumber = db().hrLoans().findByKey(owed)->loanNumber;
    const QString earlyNumber = db().hrLoans().findByKey(early)->loanNumber;
    // Expected lists run from the latest loan date to the earliest: 11 March, 10 March, 5 March.
    const struct {
        const char* what;
        LoanListFilter filter;
        QStringList expected;
    } cases[] = {
        {"all, latest first", {}, {owedNumber, number, earlyNumber}},
        {"settled by the stored status", {.remaining = QStringLiteral("settled")}, {number}},
        {"outstanding", {.remaining = QStringLiteral("outstanding")}, {owedNumber, earlyNumber}},
        {"type", {.loanType = QStringLiteral("emergency")}, {owedNumber}},
        {"to 10 March keeps 18:00 of that day", {.to = day(2026, 3, 10)}, {number, earlyNumber}},
        {"from 10 March at noon takes the whole day", {.from = day(2026, 3, 10, 12)}, {owedNumber, number}},
        {"department", {.departmentId = QStringLiteral("dept-sales")}, {owedNumber, number, earlyNumber}},
        {"another department", {.departmentId = QStringLiteral("dept-none")}, {}},
        {"another employee", {.employeeId = QStringLiteral("emp-none")}, {}},
    };
    for (const auto& c : cases) {
        const LoanListPage result = page(c.filter);
        EXPECT_EQ(numbers(result), c.expected) << c.what;
        // total counts the loans that match the filter, while loanCount stays at 3 even when
        // nothing matches. That also shows the other tenant's loan is left out.
        EXPECT_EQ(result.slice.total, c.expected.size()) << c.what;
        EXPECT_EQ(result.loanCount, 3) << c.what;
    }
    const LoanListPage all = page({});
    // Stops the test here if rows are missing, since the lines below index them.
    ASSERT_EQ(all.slice.rows.size(), 3);
    EXPECT_NEAR(all.slice.rows[0].repaid, 999.99, 1e-9);
    // Two repayments added up for one row; the row after it has none and must read as 0.
    EXPECT_NEAR(all.slice.rows[1].repaid, 1000.004, 1e-9);
    EXPECT_EQ(all.slice.rows[2].repaid, 0.0);
    LoansState state;
    state.setResult(all);
    EXPECT_EQ(state.employeeName(employee), QStringLiteral("Karim Ahmadi"));
    EXPECT_EQ(state.departmentNameOf(employee), QStringLiteral("Sales"));
    // An id with no employee behind it shows a dash instead of an empty cell.
    EXPECT_EQ(state.employeeName(QStringLiteral("gone")), QStringLiteral("\u2014"));
}

// The expected sizes follow from 15 rows to a page: 40 loans fill pages of 15, 15 and 10, and the
// 20 housing loans fill 15 and 5.
TEST_F(LoansTabStateTest, AFilterOnALaterPageShowsTheLastPageThatExists)
{
    // 40 loans: three pages, the housing ones fill two.
    for (int i = 0; i < 40; ++i)
        lend(100 + i, day(2026, 3, 1, 9).addSecs(60 * i), i < 20 ? QStringLiteral("housing") : QStringLiteral("personal"));
    LoansState state;
    state.pageToLoad();
    state.setPage(2);
    EXPECT_EQ(state.pageToLoad(), 2);
    state.setResult(page(state.filter(tenant), 2));
    EXPECT_EQ(state.page(), 2);
    EXPECT_EQ(state.result().slice.rows.size(), 10);

    // A filter goes back to the first page; a page asked beyond the last settles on the last.
    state.setTypeFilter(QStringLiteral("housing"));
    EXPECT_EQ(state.pageToLoad(), 0);
    // Asks for index 2 on purpose, although the filtered list has only pages 0 and 1. The loader
    // answers with page 1, and the state takes its page from that answer.
    state.setResult(page(state.filter(tenant), 2));
    EXPECT_EQ(state.page(), 1);
    EXPECT_EQ(state.result().slice.pageCount, 2);
    EXPECT_EQ(state.result().slice.rows.size(), 5);
}

// The moment, number and user are passed in, so the proposed values can be compared exactly. The
// paying account is left unset, which at saving means the system cash account.
TEST_F(LoansTabStateTest, AFreshFormProposesTheFirstValuesAtTheClocksNow)
{
    LoansState state;
    EXPECT_FALSE(state.formOpen());
    const LoanFormValues fresh = LoanFormValues::fresh(now, QStringLiteral("LN-000007"), QStringLiteral("u1"));
    EXPECT_EQ(fresh.loanType, QStringLiteral("personal"));
    EXPECT_EQ(fresh.repaymentMethod, QStringLiteral("salary"));
    EXPECT_EQ(fresh.installmentCountText, QStringLiteral("1"));
    EXPECT_EQ(fresh.loanDate, now);
    EXPECT_EQ(fresh.firstInstallmentDate, now);
    EXPECT_EQ(fresh.paymentDate, now);
    EXPECT_FALSE(fresh.editingId);
    EXPECT_FALSE(fresh.paymentAccountId);
    EXPECT_EQ(fresh.paidByUserId, QStringLiteral("u1"));
    state.openForm(fresh);
    state.form().amountText = QStringLiteral("250");
    // Closing only hides the form: the typed text is still there afterwards.
    state.closeForm();
    EXPECT_FALSE(state.formOpen());
    EXPECT_EQ(state.form().amountText, QStringLiteral("250"));
}

// The instalment needs both a valid amount and a valid count, but the last date needs only the
// count and the first date. That is why the case with letters still shows 30 April.
TEST_F(LoansTabStateTest, TypedTextsAreCheckedBeforeTheService)
{
    // The last date is the first plus count - 1 months, held to the month's end: 31 March in 2
    // ends on 30 April, and 31 January in 2 on 28 February. Grouping commas and outer spaces are
    // accepted, so "1,250" in 2 gives 625.
    const struct {
        const char* what;
        QString amount;
        QString count;
        QDateTime first;
        std::optional<double> instalment;
        QString lastShown;
        QString refusal;
    } cases[] = {
        {"letters are no amount", QStringLiteral("abc"), QStringLiteral("2"), day(2026, 3, 31), std::nullopt,
         dualDateText(day(2026, 4, 30)), QStringLiteral("loanAmountInvalid")},
        {"count 0", QStringLiteral("1200"), QStringLiteral("0"), day(2026, 3, 31), std::nullopt, QStringLiteral("\u2014"),
         QStringLiteral("loanInstallmentsInvalid")},
        {"empty count", QStringLiteral("1200"), QString(), day(2026, 3, 31), std::nullopt, QStringLiteral("\u2014"),
         QStringLiteral("loanInstallmentsInvalid")},
        {"31 January in 2 goes to February's last day", QStringLiteral("1,250"), QStringLiteral("2"), day(2026, 1, 31), 625.0,
         dualDateText(day(2026, 2, 28)), QString()},
        {"one instalment", QStringLiteral(" 300.5 "), QStringLiteral("1"), day(2026, 3, 9), 300.5, dualDateText(day(2026, 3, 9)),
         QString()},
    };
    for (const auto& c : cases) {
        LoanFormValues values = LoanFormValues::fresh(now);
        values.employeeId = employee;
        values.amountText = c.amount;
        values.installmentCountText = c.count;
        values.firstInstallmentDate = c.first;
        // Exact comparison works here because 625 and 300.5 have exact binary forms.
        EXPECT_EQ(values.installmentAmount(), c.instalment) << c.what;
        EXPECT_EQ(values.lastInstallmentText(), c.lastShown) << c.what;
        const auto terms = loanTermsOf(values, std::nullopt);
        // The kind of answer is asserted before it is opened, since std::get throws on the wrong
        // alternative.
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(std::holds_alternative<LoanTerms>(terms)) << c.what;
        } else {
            ASSERT_TRUE(std::holds_alternative<QString>(terms)) << c.what;
            EXPECT_EQ(std::get<QString>(terms), c.refusal) << c.what;
        }
    }
    // Amount and count are both valid here, the count being the form's own 1, so the missing
    // employee is the sole ground for refusal.
    LoanFormValues nobody = LoanFormValues::fresh(now);
    nobody.amountText = QStringLiteral("100");
    EXPECT_EQ(std::get<QString>(loanTermsOf(nobody, std::nullopt)), QStringLiteral("selectEmployee"));
}

TEST_F(LoansTabStateTest, ANewLoanWithoutAPayerIsPaidFromTheSystemCashAccountUnderTheNumberDrawnAtSaving)
{
    // Six loans use up LN-000001 to LN-000006, so the form proposes LN-000007.
    for (int i = 0; i < 6; ++i)
        lend(100, day(2026, 3, 1, 9));
    LoanFormValues values = LoanFormValues::fresh(now, loans().nextLoanNumber(), QStringLiteral("u1"));
    // The number in the form is only a proposal and reserves nothing; saveLoan draws its own.
    EXPECT_EQ(values.loanNumber, QStringLiteral("LN-000007"));
    values.employeeId = employee;
    values.amountText = QStringLiteral("1200");
    values.installmentCountText = QStringLiteral("3");
    values.firstInstallmentDate = day(2026, 3, 31);
    // Another device's loan arrives meanwhile: the saved number moves on.
    rawLoan(QStringLiteral("loan-pulled"), tenant, QStringLiteral("LN-000007"), day(2026, 3, 1));
    const auto terms = std::get<LoanTerms>(loanTermsOf(values, std::nullopt));
    // Counted after the pulled loan was inserted, so the differences below belong to the save
    // alone.
    const auto before = bookCounts();
    // The clock is passed as a function, which ties the save to the fixture's fixed moment.
    const QString saved = saveLoan(db(), tenant, QStringLiteral("u1"), values, terms, [this] { return now; });
    EXPECT_EQ(saved, QStringLiteral("LN-000008"));

    // saveLoan returns the loan's number, not its id, so the row is looked up by number.
    const auto loan = db().hrLoans().selectOne(Query{.where = QStringLiteral("\"loan_number\" = 'LN-000008'")});
    ASSERT_TRUE(loan);
    // The form named no paying account, so the expected one is found by its system flag and cash
    // type.
    const auto system = db().accounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND is_system = 1 AND type = 'cash'"), .args = {tenant}});
    ASSERT_TRUE(system);
    EXPECT_EQ(loan->paymentAccountId, system->id);
    EXPECT_EQ(loan->amount, 1200.0);
    EXPECT_EQ(loan->installmentCount, 3);
    // Three instalments from 31 March fall on 31 March, 30 April and 31 May. The day goes back to
    // 31 after the shorter month.
    EXPECT_EQ(loan->lastInstallmentDate, day(2026, 5, 31));
    EXPECT_EQ(loan->status, QStringLiteral("active"));
    // Debit and credit are both 1200, so the entry balances: the loan is debited to 1250 and the
    // cash leaves 1000.
    EXPECT_EQ(journal(QStringLiteral("hr_loan"), loan->id),
              (std::vector<CodeLine>{{QStringLiteral("1250"), 1200.0, 0.0}, {QStringLiteral("1000"), 0.0, 1200.0}}));
    // The cash box's ledger shows the money leaving.
    EXPECT_EQ(ledger(QStringLiteral("hr_loan")).back(),
              (LedgerRow{system->id, QStringLiteral("afn"), 1200.0, QStringLiteral("credit"), 1200.0}));
    const auto after = bookCounts();
    EXPECT_EQ(after.at(QStringLiteral("hr_loans")), before.at(QStringLiteral("hr_loans")) + 1);
    EXPECT_EQ(after.at(QStringLiteral("currency_ledger_entries")), before.at(QStringLiteral("currency_ledger_entries")) + 1);
    // Paying from the cash box leaves the bank ledger alone.
    EXPECT_EQ(after.at(QStringLiteral("bank_account_ledger")), before.at(QStringLiteral("bank_account_ledger")));
    // The queued record must carry what was finally stored, LN-000008 and the cash account, not
    // the number and the empty account the form held.
    const HrOutboxRecord queued = lastOutbox(QStringLiteral("hr_loans"));
    EXPECT_EQ(queued.recordId, loan->id);
    EXPECT_EQ(queued.operation, QStringLiteral("create"));
    const QJsonObject payload = QJsonDocument::fromJson(queued.payload.toUtf8()).object();
    EXPECT_EQ(payload.value(QStringLiteral("loan_number")).toString(), QStringLiteral("LN-000008"));
    EXPECT_EQ(payload.value(QStringLiteral("payment_account_id")).toString(), system->id);
}

TEST_F(LoansTabStateTest, RefusedSavesWriteNothingAndSayWhyInEachLanguage)
{
    const QString loanId = loans().createLoan(terms());
    // Payroll has begun to recover it on a paid payslip.
    const PayrollRecord paid = payslip(2026, 3, 30000, 0, QStringLiteral("paid"));
    auto recovery = HrLoanRepaymentsCompanion::insert(QStringLiteral("rep-salary"), tenant, loanId, 100, day(2026, 3, 31),
                                                      QStringLiteral("salary"));
    // Ties the repayment to the paid payslip, which is the situation the delete case below names.
    recovery.payrollRecordId = paid.id;
    db().hrLoanRepayments().insert(recovery);
    LoanFormValues edit = LoanFormValues::of(*db().hrLoans().findByKey(loanId));
    EXPECT_EQ(edit.amountText, QStringLiteral("1200"));
    EXPECT_EQ(edit.installmentCountText, QStringLiteral("12"));
    EXPECT_EQ(edit.paymentAccountId, cash);
    // The edited values pass the form's own checks, so the refusal tested below has to come from
    // the saving step.
    const LoanTerms editTerms = std::get<LoanTerms>(loanTermsOf(edit, std::nullopt));

    LoanFormValues closed = LoanFormValues::fresh(now);
    closed.employeeId = employee;
    closed.amountText = QStringLiteral("100");
    // Both the loan and its payment are moved to June 2024, inside the closed year.
    closed.loanDate = closed.paymentDate = day(2024, 6, 1);
    const LoanTerms closedTerms = std::get<LoanTerms>(loanTermsOf(closed, std::nullopt));

    // Taken once all the setup rows exist. The same counts must hold after the three refused
    // attempts, so nothing may be written between here and the last check except by those
    // attempts.
    const auto before = bookCounts();
    const struct {
        const char* what;
        // Each attempt is kept as a function so that refusalMessages can run it itself and collect
        // the messages.
        std::function<void()> attempt;
        QString key;
    } cases[] = {
        {"edit with a recovery", [&] { saveLoan(db(), tenant, QStringLiteral("u1"), edit, editTerms); },
         QStringLiteral("loanHasRepayments")},
        {"delete with a recovery on a paid payslip", [&] { loans().deleteLoan(loanId); }, QStringLiteral("loanHasRepayments")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalMessages(c.attempt), expectedMessages(c.key, std::nullopt)) << c.what;
    // A closed year's loan without a payer: not even the system cash account is made.
    db().customStatement(QStringLiteral("UPDATE accounts SET is_system = 0"), {}, {QStringLiteral("accounts")});
    // With the flag cleared on every account there is no system cash account left, so a save that
    // got as far as paying would have to make one. The count would then rise.
    const auto accounts = db().accounts().count();
    // Only the refusal is checked here, not its wording.
    EXPECT_THROW(saveLoan(db(), tenant, QStringLiteral("u1"), closed, closedTerms), std::exception);
    EXPECT_EQ(db().accounts().count(), accounts);
    // The total alone would miss an existing account being flagged as system again, so the flag is
    // counted as well.
    EXPECT_EQ(db().accounts().count(Query{.where = QStringLiteral("is_system = 1")}), 0);
    EXPECT_EQ(bookCounts(), before);
}

} // namespace
