/*
 * Checks payroll from choosing who is paid, through generating payslips and their accruals, to
 * paying a payslip and taking the payment back. The helpers write employees, leave, attendance and
 * advances directly, and generation then turns them into payslips whose figures are compared as
 * tuples. Payment tests build on this: they generate one payslip first, and its accrual is the
 * debt that the payment clears. Many tests take bookCounts or booksWithoutOutbox before an action
 * and compare afterwards, so the snapshot has to come after all the preparation.
 */
#include "domain/payroll/payroll_fixture.h"

#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A payslip as an accountant checks it: id, basic, earnings, deductions, tax, unpaid days,
// overtime, advance recovered and loan taken.
using Slip = std::tuple<QString, double, double, double, double, qint64, double, double, double>;

// Adds what generation needs beyond the base fixture: a shift and an unpaid leave type. The
// fixture's employee is on the payroll in each test, so he counts in the expected totals along
// with those a test hires.
class PayrollGenerationTest : public PayrollFileTest {
protected:
    const PayrollPeriod march = *payrollPeriod(QStringLiteral("gregorian"), 2026, 3);

    void SetUp() override
    {
        PayrollFileTest::SetUp();
        // The shift runs from minute 480 to minute 960 of the day, which is 8 hours.
        db().shifts().insert(ShiftsCompanion::insert(QStringLiteral("shift-day"), tenant, QStringLiteral("Day"), 480, 960));
        auto unpaid = LeaveTypesCompanion::insert(QStringLiteral("lt-unpaid"), tenant, QStringLiteral("Unpaid"));
        // Being unpaid is what makes a leave of this type cost pay.
        unpaid.isPaid = false;
        db().leaveTypes().insert(unpaid);
    }

    PayrollService payroll(const QString& tenantId = {})
    {
        return PayrollService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("u1"));
    }

    // The defaults describe an active monthly employee who joined long before March 2026 and pays
    // no tax, so a test names just what differs. Designated initialisers must follow the order of
    // the fields here, so moving a field breaks the callers.
    struct Hire {
        const char* id;
        const char* name;
        const char* type = "monthly";
        double salary = 30000;
        QDateTime joined = day(2024, 1, 10);
        std::optional<QDateTime> left = std::nullopt;
        const char* status = "active";
        bool deleted = false;
        const char* taxType = "percent";
        double taxValue = 0;
        std::optional<QString> currency = std::nullopt;
        QString tenantId = {};
    };
    void hire(const Hire& h)
    {
        auto row = EmployeesCompanion::insert(QString::fromLatin1(h.id), h.tenantId.isEmpty() ? tenant : h.tenantId,
                                              QString::fromLatin1(h.name), QStringLiteral("male"), h.joined,
                                              QString::fromLatin1(h.type), h.salary, QStringLiteral("shift-day"),
                                              QStringLiteral("dept-sales"), QStringLiteral("desig-clerk"));
        row.leavingDate = h.left;
        row.status = QString::fromLatin1(h.status);
        row.isDeleted = h.deleted;
        row.taxType = QString::fromLatin1(h.taxType);
        row.taxValue = h.taxValue;
        row.currencyId = h.currency;
        db().employees().insert(row);
    }
    // The number of days is stored as given, not worked out from the dates, so the caller keeps
    // the two in step. The id is made from the employee's, which allows one leave for each
    // employee.
    void unpaidLeave(const char* employeeId, const QDateTime& from, const QDateTime& to, qint64 days)
    {
        auto row = LeaveRequestsCompanion::insert(QStringLiteral("leave-") + QLatin1String(employeeId), tenant,
                                                  QString::fromLatin1(employeeId), QStringLiteral("lt-unpaid"), from, to, days);
        row.status = QStringLiteral("approved");
        db().leaveRequests().insert(row);
    }
    void worked(const char* employeeId, int days, std::optional<qint64> checkIn = {}, std::optional<qint64> checkOut = {})
    {
        // Marks the first days of March 2026 as present, one row a day, so days must not exceed
        // 31. Without check-in and check-out times the rows still count for someone paid by the
        // day; hourly pay needs the times.
        for (int d = 1; d <= days; ++d) {
            auto row = AttendanceRecordsCompanion::insert(QStringLiteral("att-%1-%2").arg(QLatin1String(employeeId)).arg(d), tenant,
                                                          QString::fromLatin1(employeeId), QStringLiteral("shift-day"),
                                                          day(2026, 3, d, 8), QStringLiteral("present"));
            row.checkInMinutes = checkIn;
            row.checkOutMinutes = checkOut;
            db().attendanceRecords().insert(row);
        }
    }
    // Dated in the month before the payroll, so the advance is already owed when March is
    // generated. One advance for each employee, as the id is made from the employee's.
    void advance(const char* employeeId, double amount)
    {
        db().employeeAdvances().insert(EmployeeAdvancesCompanion::insert(QStringLiteral("adv-") + QLatin1String(employeeId), tenant,
                                                                         QStringLiteral("ADV-000001"), day(2026, 2, 1),
                                                                         QString::fromLatin1(employeeId), amount));
    }
    // A payslip already stored for the employee and month of the calendar.
    void stored(const char* employeeId, const QString& calendar, int year, int month)
    {
        // Written directly, so no accrual is posted and nothing is queued for the payslip. Its
        // fixed 20000 differs from the default salary of 30000, which shows whether generation has
        // overwritten it.
        const PayrollPeriod period = *payrollPeriod(calendar, year, month);
        db().payrollRecords().insert(PayrollRecordsCompanion::insert(
            payrollRecordId(QString::fromLatin1(employeeId), calendar, year, month), tenant, QString::fromLatin1(employeeId),
            calendar, year, month, period.periodStart, period.periodEnd, QStringLiteral("monthly"), 20000, 20000, 0));
    }

    // Returns deleted, inactive and other tenants' employees too; leaving them out is the job of
    // the code under test.
    std::vector<Employee> everyone() { return db().employees().select(Query{.orderBy = QStringLiteral("rowid")}); }

    std::vector<Slip> slips()
    {
        // Sorted by payslip id, so expected lists have to be in that order and not in the order of
        // hiring. Payslips of the other calendar are left out, and the tenant is not filtered.
        std::vector<Slip> rows;
        for (const PayrollRecord& p : db().payrollRecords().select(
                 Query{.where = QStringLiteral("\"calendar\" = 'gregorian' AND \"period_month\" = 3"), .orderBy = QStringLiteral("\"id\"")}))
            rows.emplace_back(p.id, p.basicSalary, p.earnings, p.deductions, p.taxDeduction, p.unpaidLeaveDays, p.overtimeAmount,
                              p.advanceRecovered, p.loanDeduction);
        return rows;
    }
    QStringList queuedPayslips(const QString& operation)
    {
        // Keeps the order of the outbox, which for one run is the order in which the payslips were
        // made.
        QStringList ids;
        for (const HrOutboxRecord& record : outbox(QStringLiteral("payroll_records")))
            if (record.operation == operation)
                ids << record.recordId;
        return ids;
    }
    static QString slipId(const char* employeeId)
    {
        return payrollRecordId(QString::fromLatin1(employeeId), QStringLiteral("gregorian"), 2026, 3);
    }
};

// Sets each limit of the month against its neighbour: joining late on the last day or leaving on
// the first still counts, while leaving the day before or joining the day after does not.
// Inactive, deleted and other tenants' staff drop out. The result is by name, so emp-first comes
// ahead of emp-late although it was hired later.
TEST_F(PayrollGenerationTest, PayableEmployeesAreTheTenantsLiveStaffOfThePeriodByName)
{
    hire({.id = "emp-late", .name = "zia late", .joined = day(2026, 3, 31, 17)});
    hire({.id = "emp-first", .name = "Bashir First", .left = day(2026, 3, 1, 9)});
    hire({.id = "emp-gone", .name = "Gone Before", .left = day(2026, 2, 28, 23)});
    hire({.id = "emp-future", .name = "Future Hire", .joined = day(2026, 4, 1)});
    hire({.id = "emp-idle", .name = "Idle", .status = "inactive"});
    hire({.id = "emp-deleted", .name = "Deleted", .deleted = true});
    hire({.id = "emp-other", .name = "Other Tenant", .tenantId = otherTenant});

    QStringList ids;
    for (const Employee& employee : employeesForPayroll(everyone(), march, tenant))
        ids << employee.id;
    EXPECT_EQ(ids, (QStringList{"emp-first", "emp-karim", "emp-late"}));
}

// One run over many employees, each hired to hit a single rule, so a wrong row in the expected
// list points at the rule that broke.
TEST_F(PayrollGenerationTest, GenerationWritesEachPayableEmployeesPayslipWithItsRecoveriesAndAccrual)
{
    // Sets a tax of 10 percent and leaves the employee's other fields alone, since the companion
    // holds just the value set on it.
    db().employees().update([] {
        EmployeesCompanion c;
        c.taxValue = 10.0;
        return c;
    }(), QStringLiteral("\"id\" = ?"), {employee});
    // In the evening of the last day, so the period has to reach to the end of that day for this
    // overtime to be paid.
    auto extra = OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, employee, day(2026, 3, 31, 20), QStringLiteral("hourly"), 1500);
    extra.hours = 3.0;
    db().overtimeEntries().insert(extra);
    advance("emp-karim", 2000);

    // Part months are paid by calendar days: one day of 31 at 31000 is 1000. This joiner and the
    // leaver below test both ends of the month.
    hire({.id = "emp-late", .name = "Late Joiner", .salary = 31000, .joined = day(2026, 3, 31)});
    hire({.id = "emp-first", .name = "First Day Leaver", .salary = 31000, .left = day(2026, 3, 1)});
    hire({.id = "emp-daily", .name = "Daily Worker", .type = "daily", .salary = 1000});
    worked("emp-daily", 18);
    hire({.id = "emp-hourly", .name = "Hourly Worker", .type = "hourly", .salary = 200});
    // Five days of 480 minutes are 40 hours, and 40 x 200 = 8000.
    worked("emp-hourly", 5, 480, 960);
    // Paid by the day with no day marked, so there is nothing to pay and no payslip is made.
    hire({.id = "emp-absent", .name = "Absent Worker", .type = "daily", .salary = 1000});
    hire({.id = "emp-hijri", .name = "Hijri Paid", .salary = 20000});
    stored("emp-hijri", QStringLiteral("hijri"), 1404, 12); // 20 February to 20 March 2026
    hire({.id = "emp-jadi", .name = "Jadi Paid", .salary = 20000});
    stored("emp-jadi", QStringLiteral("hijri"), 1404, 10); // 22 December 2025 to 20 January 2026
    // Leave is charged on the 30-day basis: 3000 / 30 = 100 a day, and 31 days make 3100, more
    // than the salary. The net is -100, so the fixed tax of 100 becomes 0 and the advance of 500
    // stays owed.
    hire({.id = "emp-leave", .name = "Long Leave", .salary = 3000, .taxType = "fixed", .taxValue = 100});
    unpaidLeave("emp-leave", day(2026, 3, 1), day(2026, 3, 31), 31);
    advance("emp-leave", 500);
    // Ten days at 6000 / 30 = 200 cost 2000, which leaves 4000. The fixed tax of 5000 is cut to
    // that 4000, so deductions are 6000 and the net is exactly zero, not negative.
    hire({.id = "emp-capped", .name = "Capped Tax", .salary = 6000, .taxType = "fixed", .taxValue = 5000});
    unpaidLeave("emp-capped", day(2026, 3, 1), day(2026, 3, 10), 10);
    hire({.id = "emp-done", .name = "Done Already"});
    stored("emp-done", QStringLiteral("gregorian"), 2026, 3);
    hire({.id = "emp-other", .name = "Other Tenant", .tenantId = otherTenant});

    const PayrollGeneration first = payroll().generate(everyone(), march);
    // The eight are the nine expected payslips less emp-done, which was there before the run.
    EXPECT_EQ(first.created, 8);
    // The order is part of the comparison: the payslip of another calendar comes before the absent
    // worker, although by name it would be the other way round. An employee already paid in this
    // calendar is not reported at all.
    EXPECT_EQ(first.leftOut, (std::vector<PayrollLeftOut>{{"emp-hijri", "Hijri Paid", PayrollLeftOutReason::otherCalendar},
                                                          {"emp-absent", "Absent Worker", PayrollLeftOutReason::noTimeWorked}}));
    const std::vector<Slip> expected{
        {slipId("emp-capped"), 6000, 6000, 6000, 4000, 10, 0, 0, 0},        // tax cut to the pay after leave
        {slipId("emp-daily"), 18000, 18000, 0, 0, 0, 0, 0, 0},              // 18 days marked
        {slipId("emp-done"), 20000, 20000, 0, 0, 0, 0, 0, 0},               // kept as it was
        {slipId("emp-first"), 1000, 1000, 0, 0, 0, 0, 0, 0},                // one day of 31
        {slipId("emp-hourly"), 8000, 8000, 0, 0, 0, 0, 0, 0},               // 40 hours
        {slipId("emp-jadi"), 20000, 20000, 0, 0, 0, 0, 0, 0},               // other days, not blocked
        {slipId("emp-karim"), 30000, 31500, 5000, 3000, 0, 1500, 2000, 0},  // tax on basic, advance after it
        {slipId("emp-late"), 1000, 1000, 0, 0, 0, 0, 0, 0},                 // joined on the last day
        {slipId("emp-leave"), 3000, 3000, 3100, 0, 31, 0, 0, 0},            // leave above pay: no tax, nothing recovered
    };
    EXPECT_EQ(slips(), expected);
    // Earnings of 31500 are the expense. The tax of 3000 goes to 2060 and the rest, 28500, to
    // 2050. The advance of 2000 is not split off here: 28500 is the net of 26500 plus that 2000.
    EXPECT_EQ(journal(QStringLiteral("payroll_accrual"), slipId("emp-karim")),
              (std::vector<CodeLine>{{"5100", 31500, 0}, {"2050", 0, 28500}, {"2060", 0, 3000}}));
    // The payslip kept from before is absent from the queue, and the others follow the order of
    // the employees' names.
    EXPECT_EQ(queuedPayslips(QStringLiteral("create")),
              (QStringList{slipId("emp-capped"), slipId("emp-daily"), slipId("emp-first"), slipId("emp-hourly"), slipId("emp-jadi"),
                           slipId("emp-karim"), slipId("emp-late"), slipId("emp-leave")}));
    EXPECT_EQ(db().payrollRecords().count(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {otherTenant}}), 0);

    // A second run has to be harmless: the same people are left out, no payslip is made, and the
    // outbox, which is among the counts, does not grow either.
    const auto before = bookCounts();
    const PayrollGeneration again = payroll().generate(everyone(), march);
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.leftOut, first.leftOut);
    EXPECT_EQ(bookCounts(), before);
}

TEST_F(PayrollGenerationTest, RefusalsLeaveEveryRowAsItWas)
{
    // A month of the closed year 2024 would date its accruals there.
    const auto before = bookCounts();
    EXPECT_THROW(payroll().generate(everyone(), *payrollPeriod(QStringLiteral("gregorian"), 2024, 6)), ClosedPeriodException);
    EXPECT_EQ(bookCounts(), before);

    // The basis is checked before anything is stored. With no setting row, loading gives the
    // default of 30, so the last check is needed to tell that default from a stored value.
    EXPECT_EQ(refusalMessages([&] { savePayrollDayBasis(db(), tenant, QStringLiteral("31")); }),
              expectedMessages(QStringLiteral("payrollDayBasisInvalid"), std::nullopt, {{"value", "31"}}));
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("30"));
    EXPECT_EQ(db().posSettings().count(Query{.where = QStringLiteral("\"setting_key\" = 'payroll_day_basis'")}), 0);
}

// Saving the same value twice keeps one settings row but queues two changes. The second is an
// update that carries the row's existing id, so the cloud does not end up with two settings.
TEST_F(PayrollGenerationTest, TheDayBasisIsOneBusinessSettingQueuedForTheCloud)
{
    savePayrollDayBasis(db(), tenant, QStringLiteral("26"));
    savePayrollDayBasis(db(), tenant, QStringLiteral("26"));
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("26"));
    const auto rows = db().posSettings().select(Query{.where = QStringLiteral("\"setting_key\" = 'payroll_day_basis'")});
    ASSERT_EQ(rows.size(), 1u);
    const HrOutboxRecord last = lastOutbox(QStringLiteral("pos_settings"));
    EXPECT_EQ(last, (HrOutboxRecord{tenant, QStringLiteral("pos_settings"), rows.front().id, QStringLiteral("update"),
                                    QStringLiteral("{\"id\":\"%1\",\"setting_key\":\"payroll_day_basis\",\"setting_value\":\"26\"}")
                                        .arg(rows.front().id)}));
    EXPECT_EQ(outbox(QStringLiteral("pos_settings")).size(), 2u);
}

TEST_F(PayrollGenerationTest, SolarHijriPayslipsAreKeyedByTheirMonth)
{
    hire({.id = "E", .name = "Esmat"});
    const PayrollPeriod jawza = *payrollPeriod(QStringLiteral("hijri"), 1403, 3);
    // The month is padded to two digits, so 3 becomes 03; the payslip id below ends in this same
    // key.
    EXPECT_EQ(jawza.key(), QStringLiteral("hijri_1403_03"));
    // Jawza 1403 falls in May and June 2024, a closed year.
    EXPECT_THROW(payroll().generate(everyone(), jawza), ClosedPeriodException);
    // Removing the closed year is all that changes between the refused run and the one that
    // succeeds, so the refusal came from the year and not from the calendar. Both employees are
    // then paid, hence 2.
    db().fiscalYears().deleteWhere(QStringLiteral("1 = 1"), {});
    EXPECT_EQ(payroll().generate(everyone(), jawza).created, 2);
    EXPECT_TRUE(db().payrollRecords().findByKey(QStringLiteral("pay_E_hijri_1403_03")).has_value());
}

// Paying and unpaying one generated payslip of Karim (30,000 a month, March 2026).
class PayslipPaymentTest : public PayrollGenerationTest {
protected:
    // Empty until generateMarch() has run, because the payslip does not exist before that.
    QString id;
    void SetUp() override
    {
        PayrollGenerationTest::SetUp();
        // Two banks that lack a usable chart account in different ways: this one names none, and
        // the next names one that has no row. Payments from both are expected to go to the general
        // bank code 1100.
        auto plain = AccountsCompanion::insert(QStringLiteral("bank-plain"), tenant, QStringLiteral("bank"), QStringLiteral("Plain Bank"));
        plain.balance = 50000.0;
        db().accounts().insert(plain);
        auto orphan = AccountsCompanion::insert(QStringLiteral("bank-orphan"), tenant, QStringLiteral("bank"), QStringLiteral("Orphan Bank"));
        orphan.balance = 50000.0;
        orphan.coaAccountId = QStringLiteral("coa-missing");
        db().accounts().insert(orphan);
    }
    void generateMarch()
    {
        // The count of 1 holds while the fixture's employee is the only one to pay, so a test that
        // hires more has to call generate() itself. A failed ASSERT leaves just this helper, and
        // the test would go on with an empty id.
        ASSERT_EQ(payroll().generate(everyone(), march).created, 1);
        id = slipId("emp-karim");
    }
    // Every count but the outbox's, which grows with each change, and the running balances, which
    // stay (at their old figure) once an account has moved in a currency.
    std::map<QString, qint64> booksWithoutOutbox()
    {
        auto counts = bookCounts();
        counts.erase(QStringLiteral("sync_records"));
        counts.erase(QStringLiteral("currency_running_balances"));
        return counts;
    }
};

// Pays and unpays the same payslip once for each kind of account. Each round depends on the one
// before having put everything back, as a payslip left paid would make the next markPaid do
// nothing.
TEST_F(PayslipPaymentTest, APaymentCreditsThePayingAccountsOwnChartAccountAndUnpayingTakesItAllBack)
{
    struct Case {
        const char* account;
        const char* creditCode;
        double balanceBefore;
        bool bank;
    };
    // The credit code shows the choice: 1000 for cash without a chart account, the bank's own 1120
    // where it is linked, and 1100 where the link is absent or leads nowhere.
    const Case cases[] = {
        {"cash-main", "1000", 100000, false},
        {"bank-azizi", "1120", 50000, true},
        {"bank-plain", "1100", 50000, true},
        {"bank-orphan", "1100", 50000, true},
    };
    generateMarch();
    // Taken once before the loop: paying and unpaying must leave the accrual alone, since the
    // salary is still owed after an unpay.
    const auto accrual = journal(QStringLiteral("payroll_accrual"), id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const QString accountId = QString::fromLatin1(c.account);
        // Chart accounts are not among the counts, so one that a first payment creates does not
        // upset the comparison at the end of the round.
        const auto before = booksWithoutOutbox();
        payroll().markPaid(id, account(accountId), day(2026, 4, 2, 15, 40));

        const PayrollRecord paid = *db().payrollRecords().findByKey(id);
        EXPECT_EQ(paid.status, QStringLiteral("paid"));
        // Paid at 15:40 but stored as the start of that day: the time is dropped.
        EXPECT_EQ(paid.paidDate, std::optional<QDateTime>(day(2026, 4, 2)));
        EXPECT_EQ(paid.paidFromAccountId, std::optional<QString>(accountId));
        // With no tax, advance or overtime the net is the full 30000. The payment debits the debt
        // in 2050 and credits the paying account.
        EXPECT_EQ(journal(QStringLiteral("payroll"), id),
                  (std::vector<CodeLine>{{"2050", 30000, 0}, {QString::fromLatin1(c.creditCode), 0, 30000}}));
        // The payslip has no currency of its own, so the row is in the base currency and both
        // amounts are equal.
        EXPECT_EQ(ledger(QStringLiteral("payroll")), (std::vector<LedgerRow>{{accountId, QStringLiteral("afn"), 30000, "credit", 30000}}));
        // The bank ledger gets a row for bank accounts and none for the cash box.
        if (c.bank)
            EXPECT_EQ(bankLedger(), (std::vector<BankRow>{{accountId, 30000, "out", 30000, "payroll"}}));
        else
            EXPECT_TRUE(bankLedger().empty());
        EXPECT_EQ(balanceOf(accountId), c.balanceBefore - 30000);
        // The queued balance is compared with the stored one, so the cloud learns the figure after
        // the payment and not the one before it.
        EXPECT_EQ(queuedBalances(accountId).back(), c.balanceBefore - 30000);
        EXPECT_EQ(lastOutbox(QStringLiteral("payroll_records")).operation, QStringLiteral("update"));

        payroll().markUnpaid(id);
        const PayrollRecord unpaid = *db().payrollRecords().findByKey(id);
        EXPECT_EQ(unpaid.status, QStringLiteral("unpaid"));
        EXPECT_FALSE(unpaid.paidDate.has_value());
        EXPECT_FALSE(unpaid.paidFromAccountId.has_value());
        EXPECT_TRUE(journal(QStringLiteral("payroll"), id).empty());
        EXPECT_TRUE(ledger(QStringLiteral("payroll")).empty());
        EXPECT_TRUE(bankLedger().empty());
        EXPECT_EQ(balanceOf(accountId), c.balanceBefore);
        // Zero and not the account's balance, because the opening balance was set without a ledger
        // row. Payment and reversal cancel out to exactly nothing.
        EXPECT_EQ(getRunningBalance(db(), QStringLiteral("afn"), accountId, account(accountId).type, tenant), 0.0);
        EXPECT_EQ(journal(QStringLiteral("payroll_accrual"), id), accrual);
        auto after = booksWithoutOutbox();
        EXPECT_EQ(after, before);
    }
}

// A short balance does not block a payment: 100 - 30000 = -29900. Nothing is clipped at zero,
// which is why the reversal can return to exactly 100.
TEST_F(PayslipPaymentTest, ABalanceSmallerThanThePaymentGoesBelowZeroAndComesBackExactly)
{
    generateMarch();
    db().accounts().update([] {
        AccountsCompanion c;
        c.balance = 100.0;
        return c;
    }(), QStringLiteral("\"id\" = ?"), {cash});
    payroll().markPaid(id, account(cash), day(2026, 4, 2));
    EXPECT_EQ(balanceOf(cash), -29900.0);
    EXPECT_EQ(queuedBalances(cash).back(), -29900.0);
    payroll().markUnpaid(id);
    EXPECT_EQ(balanceOf(cash), 100.0);
    EXPECT_EQ(queuedBalances(cash).back(), 100.0);
}

// The whole row is compared along with the counts, because a second payment that merely replaced
// the account or date would leave the counts as they were. The outbox is counted too, so the
// repeat queues nothing.
TEST_F(PayslipPaymentTest, PayingTwiceDoesNothingTheSecondTime)
{
    generateMarch();
    payroll().markPaid(id, account(cash), day(2026, 4, 2));
    const auto paid = bookCounts();
    const PayrollRecord first = *db().payrollRecords().findByKey(id);
    // Another account and date, as a second desk that opened the same payslip would send.
    payroll().markPaid(id, account(bank), day(2026, 4, 9));
    EXPECT_EQ(bookCounts(), paid);
    EXPECT_EQ(*db().payrollRecords().findByKey(id), first);
    EXPECT_EQ(balanceOf(bank), 50000.0);
}

TEST_F(PayslipPaymentTest, ASecondDeskPayingAPayslipItShowedUnpaidFindsItPaidAndPaysNothing)
{
    generateMarch();
    // The second desk, on its own connection to the same file, still shows the payslip unpaid.
    auto connection = SqliteExecutor::openEncrypted(filePath(), databaseKeyForPassword(QStringLiteral("secret1")));
    // The connection is declared first and has to stay open for as long as other is used.
    AppDatabase other(*connection);
    // Read before the first desk pays, so this copy goes on saying unpaid. The later call passes
    // just the id, and the service has to look at the stored row again to find the payslip paid.
    const PayrollRecord seen = *other.payrollRecords().findByKey(id);
    ASSERT_EQ(seen.status, QStringLiteral("unpaid"));
    payroll().markPaid(id, account(cash), day(2026, 4, 2));
    PayrollService(other, tenant, QStringLiteral("u2")).markPaid(seen.id, account(bank), day(2026, 4, 3));
    EXPECT_EQ(journal(QStringLiteral("payroll"), id), (std::vector<CodeLine>{{"2050", 30000, 0}, {"1000", 0, 30000}}));
    EXPECT_EQ(db().payrollRecords().findByKey(id)->paidFromAccountId, std::optional<QString>(cash));
    EXPECT_EQ(balanceOf(bank), 50000.0);
}

// The debt was booked at one rate and is paid at another. Clearing it at the payment rate would
// leave a remainder on 2050 for good, so the difference needs a line of its own.
TEST_F(PayslipPaymentTest, AForeignPayslipClears2050AtItsAccrualRateAndBooksTheDifference)
{
    // Replaces the fixture's dollar rate of 80; called once before the accrual and once before the
    // payment.
    auto setRate = [&](double rate) {
        CurrenciesCompanion c;
        c.exchangeRate = rate;
        db().currencies().update(c, QStringLiteral("\"id\" = ?"), {usd});
    };
    db().employees().update([&] {
        EmployeesCompanion c;
        c.salary = 1000.0;
        c.currencyId = std::optional<QString>(usd);
        return c;
    }(), QStringLiteral("\"id\" = ?"), {employee});
    setRate(70.0);
    generateMarch();
    EXPECT_EQ(journal(QStringLiteral("payroll_accrual"), id), (std::vector<CodeLine>{{"5100", 70000, 0}, {"2050", 0, 70000}}));
    setRate(72.0);
    payroll().markPaid(id, account(cash), day(2026, 4, 2));
    // 1000 dollars were accrued at 70 and cost 72000 at 72. 2050 is cleared at 70000, cash gives
    // 72000, and the 2000 lost on the rate is debited to 4300, so debits and credits both come to
    // 72000.
    EXPECT_EQ(journal(QStringLiteral("payroll"), id),
              (std::vector<CodeLine>{{"2050", 70000, 0}, {"1000", 0, 72000}, {"4300", 2000, 0}}));
    EXPECT_EQ(ledger(QStringLiteral("payroll")), (std::vector<LedgerRow>{{cash, usd, 1000, "credit", 72000}}));
    // Adds up all the lines on 2050, accrual and payment together. At the payment rate the debit
    // would have been 72000 and this sum -2000.
    const double payable = db().customSelect(QStringLiteral("SELECT SUM(l.credit - l.debit) FROM journal_lines l JOIN coa_accounts c "
                                                            "ON c.id = l.coa_account_id WHERE c.account_code = '2050'"))
                               .scalar()
                               .toReal();
    EXPECT_EQ(payable, 0.0);
    EXPECT_EQ(balanceOf(cash), 100000.0 - 72000.0);
}

TEST_F(PayslipPaymentTest, RefusedPaymentsSayWhyAndWriteNothing)
{
    // The same case as in the generation test: 31 days of leave at 100 against a salary of 3000
    // give a net of -100, which cannot be paid out.
    hire({.id = "emp-leave", .name = "Long Leave", .salary = 3000});
    unpaidLeave("emp-leave", day(2026, 3, 1), day(2026, 3, 31), 31);
    ASSERT_EQ(payroll().generate(everyone(), march).created, 2);
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cust-1"), tenant, QStringLiteral("customer"), QStringLiteral("Customer")));
    auto gone = AccountsCompanion::insert(QStringLiteral("cash-gone"), tenant, QStringLiteral("cash"), QStringLiteral("Old till"));
    gone.isDeleted = true;
    db().accounts().insert(gone);
    const QString karim = slipId("emp-karim");

    // Taken after both payslips and the extra accounts exist, so the single comparison at the end
    // covers all the refusals together.
    const auto before = bookCounts();
    EXPECT_EQ(refusalMessages([&] { payroll().markPaid(slipId("emp-leave"), account(cash), day(2026, 4, 2)); }),
              expectedMessages(QStringLiteral("payrollNetNegative"), std::nullopt, {{"net", "-100"}}));
    // One account is of the wrong type and the other is cash but deleted; both get the same
    // message.
    for (const char* refused : {"cust-1", "cash-gone"})
        EXPECT_EQ(refusalMessages([&] { payroll().markPaid(karim, account(QString::fromLatin1(refused)), day(2026, 4, 2)); }),
                  expectedMessages(QStringLiteral("payrollAccountNotCashOrBank"), std::nullopt))
            << refused;
    // The payslip belongs to an open year, so it is the payment date alone that is refused.
    EXPECT_THROW(payroll().markPaid(karim, account(cash), day(2024, 12, 30)), ClosedPeriodException);
    EXPECT_EQ(bookCounts(), before);
    EXPECT_EQ(db().payrollRecords().findByKey(karim)->status, QStringLiteral("unpaid"));
}

// Zero is the limit between paying and refusing: a negative net is turned away, while this one is
// marked paid with date and account but moves no money.
TEST_F(PayslipPaymentTest, ANetOfZeroIsPaidWithoutPostings)
{
    generateMarch();
    // Deductions are raised to the full earnings of 30000 directly in the row, so the accrual
    // already posted stays as it is.
    db().payrollRecords().update([] {
        PayrollRecordsCompanion c;
        c.deductions = 30000.0;
        return c;
    }(), QStringLiteral("\"id\" = ?"), {id});
    const auto before = booksWithoutOutbox();
    payroll().markPaid(id, account(bank), day(2026, 4, 2));
    const PayrollRecord paid = *db().payrollRecords().findByKey(id);
    EXPECT_EQ(paid.status, QStringLiteral("paid"));
    EXPECT_EQ(paid.paidDate, std::optional<QDateTime>(day(2026, 4, 2)));
    EXPECT_EQ(paid.paidFromAccountId, std::optional<QString>(bank));
    EXPECT_EQ(booksWithoutOutbox(), before);
}

TEST_F(PayslipPaymentTest, AnUnpayDatedInAClosedYearIsRefused)
{
    generateMarch();
    // The paid state is written directly, because markPaid itself would refuse a date in the
    // closed year.
    db().payrollRecords().update([] {
        PayrollRecordsCompanion c;
        c.status = QStringLiteral("paid");
        c.paidDate = std::optional<QDateTime>(QDateTime(QDate(2024, 12, 30), QTime(0, 0)));
        return c;
    }(), QStringLiteral("\"id\" = ?"), {id});
    const auto before = bookCounts();
    // Taking a payment back would change the books of the year it was paid in, so the stored
    // payment date decides, although the salary month lies in an open year.
    EXPECT_THROW(payroll().markUnpaid(id), ClosedPeriodException);
    EXPECT_EQ(bookCounts(), before);
    EXPECT_EQ(db().payrollRecords().findByKey(id)->status, QStringLiteral("paid"));
}

TEST_F(PayslipPaymentTest, TheAccountsOfferedAreSystemCashFirstThenCashThenBankByName)
{
    // The name would sort last, so its first place in the result comes from the system flag alone.
    auto till = AccountsCompanion::insert(QStringLiteral("cash-sys"), tenant, QStringLiteral("cash"), QStringLiteral("zz Cash in Hand"));
    till.isSystem = true;
    db().accounts().insert(till);
    // The lower-case name tells how names are compared: it comes before "Main till", which a plain
    // comparison of character codes would put first.
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cash-a"), tenant, QStringLiteral("cash"), QStringLiteral("a petty cash")));
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cust-1"), tenant, QStringLiteral("customer"), QStringLiteral("Customer")));
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("loan-1"), tenant, QStringLiteral("loan"), QStringLiteral("A loan")));
    auto gone = AccountsCompanion::insert(QStringLiteral("cash-gone"), tenant, QStringLiteral("cash"), QStringLiteral("B old"));
    gone.isDeleted = true;
    db().accounts().insert(gone);
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("cash-b"), otherTenant, QStringLiteral("cash"), QStringLiteral("B other")));

    QStringList ids;
    for (const Account& a : payrollPaymentAccounts(db(), tenant))
        ids << a.id;
    // Customer and loan accounts, the deleted till and the other tenant's cash are all absent. The
    // two groups are each sorted by name, with cash ahead of the banks.
    EXPECT_EQ(ids, (QStringList{"cash-sys", "cash-a", "cash-main", "bank-azizi", "bank-orphan", "bank-plain"}));
}

} // namespace
