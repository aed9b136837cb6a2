/*
 * Checks the payroll rules as plain functions: small builders make rows in memory, a rule is
 * called on them, and the result is compared with a figure worked out by hand. Most tests are
 * tables of cases run in a loop, where the case name is printed when a comparison fails. The
 * builders share the employee id "emp-1", which ties leave and attendance rows to the employee the
 * rules are asked about. The last test differs: it writes a setting into a business file and reads
 * it back through the loader.
 */
#include "base/localization/builtin_catalogue.h"
#include "database/pos_settings_store.h"
#include "domain/payroll/payroll_rules.h"
#include "support/kabul_business_file.h"

#include <gtest/gtest.h>

#include <QTime>

namespace {

// Builds a local-time value, midnight unless a time is given. Period bounds are made the same way,
// so the two compare equal without any zone conversion.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Unwraps the result with value(), which throws when the rule returns nothing. A test that expects
// a refused month therefore has to call payrollPeriod directly.
PayrollPeriod period(const char* calendar, int year, int month)
{
    return payrollPeriod(QString::fromLatin1(calendar), year, month).value();
}

// The joining date of 2020 lies before the Gregorian months of 2024 used below and no leaving date
// is set, so basic pay is not cut unless a test changes one of the two. The default tax is 0
// percent.
Employee employee(const char* type, double salary, const char* taxType = "percent", double taxValue = 0.0)
{
    Employee row;
    row.id = QStringLiteral("emp-1");
    row.payslipType = QString::fromLatin1(type);
    row.salary = salary;
    row.taxType = QString::fromLatin1(taxType);
    row.taxValue = taxValue;
    row.joiningDate = at(2020, 1, 1);
    return row;
}

// Times are minutes after midnight: 540 is 09:00 and 1320 is 22:00. A check-out smaller than the
// check-in means the shift runs past midnight.
Shift shift(int checkIn, int checkOut)
{
    Shift row;
    row.id = QStringLiteral("shift-1");
    row.checkInMinutes = checkIn;
    row.checkOutMinutes = checkOut;
    return row;
}

// The id comes from the month and day of the first date, so two requests starting on the same day
// would share an id.
LeaveRequest leave(const char* type, const char* status, QDateTime from, QDateTime to, const char* employeeId = "emp-1")
{
    LeaveRequest row;
    row.id = QStringLiteral("leave-") + from.toString(QStringLiteral("MMdd"));
    row.employeeId = QString::fromLatin1(employeeId);
    row.leaveTypeId = QString::fromLatin1(type);
    row.status = QString::fromLatin1(status);
    row.fromDate = from;
    row.toDate = to;
    // The stored day count is derived from the same dates, so the row cannot contradict itself.
    row.days = leaveDaysBetween(from, to);
    return row;
}

// Holds one paid and one unpaid type, keyed by id. An id that is not in the map, such as "gone",
// plays a leave type that has been removed.
std::map<QString, LeaveType> leaveTypes()
{
    LeaveType paid;
    paid.id = QStringLiteral("annual");
    paid.isPaid = true;
    LeaveType unpaid;
    unpaid.id = QStringLiteral("unpaid");
    unpaid.isPaid = false;
    return {{paid.id, paid}, {unpaid.id, unpaid}};
}

// The row id is derived from employee and day, as the rules' own helper does it, so one employee
// has one id per day.
AttendanceRecord attendance(QDate day, const char* status, std::optional<int> in = std::nullopt,
                            std::optional<int> out = std::nullopt)
{
    AttendanceRecord row;
    row.id = attendanceRecordId(QStringLiteral("emp-1"), day);
    row.employeeId = QStringLiteral("emp-1");
    row.date = QDateTime(day, QTime(0, 0));
    row.status = QString::fromLatin1(status);
    // Times that are not given stay as the row type leaves them, which is how a day without a
    // check-out is made.
    if (in)
        row.checkInMinutes = *in;
    if (out)
        row.checkOutMinutes = *out;
    return row;
}

} // namespace

TEST(PayrollPeriods, RunFromTheFirstToTheLastDayOfEitherCalendar)
{
    struct Case {
        const char* name;
        const char* calendar;
        int year, month;
        QDate start, end;
        const char* key;
    };
    const Case cases[] = {
        {"February 2024 ends on the 29th", "gregorian", 2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29), "gregorian_2024_02"},
        {"March 2024", "gregorian", 2024, 3, QDate(2024, 3, 1), QDate(2024, 3, 31), "gregorian_2024_03"},
        {"December ends the year", "gregorian", 2024, 12, QDate(2024, 12, 1), QDate(2024, 12, 31), "gregorian_2024_12"},
        {"Hoot of the common year 1402 has 29 days", "hijri", 1402, 12, QDate(2024, 2, 20), QDate(2024, 3, 19), "hijri_1402_12"},
        {"Hoot of the leap year 1403 has 30 days", "hijri", 1403, 12, QDate(2025, 2, 19), QDate(2025, 3, 20), "hijri_1403_12"},
        {"Dalw 1403", "hijri", 1403, 11, QDate(2025, 1, 20), QDate(2025, 2, 18), "hijri_1403_11"},
    };
    for (const Case& c : cases) {
        const PayrollPeriod p = period(c.calendar, c.year, c.month);
        // Both bounds are midnights. The end is the start of the last day, not its last second, so
        // code that tests whether a moment lies in the period must compare by day.
        EXPECT_EQ(p.periodStart, QDateTime(c.start, QTime(0, 0))) << c.name;
        EXPECT_EQ(p.periodEnd, QDateTime(c.end, QTime(0, 0))) << c.name;
        EXPECT_EQ(p.key(), QString::fromLatin1(c.key)) << c.name;
        // Wrapping the pointer in a QByteArray compares the characters; comparing two const char*
        // would compare addresses.
        EXPECT_EQ(p.isHijri(), QByteArray(c.calendar) == "hijri") << c.name;
    }
    // The first six Solar Hijri months have 31 days. daysTo gives the distance between the bounds,
    // so one is added to count both ends: 20 March to 19 April 2024 is 30 days apart and 31 days
    // long.
    for (int month = 1; month <= 6; ++month) {
        const PayrollPeriod p = period("hijri", 1403, month);
        EXPECT_EQ(p.periodStart.daysTo(p.periodEnd) + 1, 31) << "Solar Hijri month " << month;
    }
    // A month outside 1 to 12 gives no period instead of rolling over into the next or previous
    // year; one bound is tried in each calendar.
    EXPECT_FALSE(payrollPeriod(QStringLiteral("hijri"), 1403, 13));
    EXPECT_FALSE(payrollPeriod(QStringLiteral("gregorian"), 2024, 0));
}

TEST(PayrollPeriods, TheCurrentPeriodAndAPayslipsPeriodAreOneValue)
{
    EXPECT_EQ(currentPayrollPeriod(QStringLiteral("gregorian"), QDate(2024, 3, 17)), period("gregorian", 2024, 3));
    // 17 March 2024 is the 27th of Hoot 1402; 20 March is Nowruz 1403.
    EXPECT_EQ(currentPayrollPeriod(QStringLiteral("hijri"), QDate(2024, 3, 17)), period("hijri", 1402, 12));
    EXPECT_EQ(currentPayrollPeriod(QStringLiteral("hijri"), QDate(2024, 3, 20)), period("hijri", 1403, 1));
    // Year and month numbers are the same here, so the calendar has to take part in the
    // comparison. Without it a Hijri and a Gregorian payslip could be taken for one month.
    EXPECT_NE(period("hijri", 1403, 1), period("gregorian", 1403, 1));

    // Just the calendar, year and month are filled in, so the period has to be rebuilt from these
    // three and not from the payslip's stored dates.
    PayrollRecord payslip;
    payslip.calendar = QStringLiteral("hijri");
    payslip.periodYear = 1403;
    payslip.periodMonth = 11;
    EXPECT_EQ(payrollPeriodOf(payslip), period("hijri", 1403, 11));
    EXPECT_EQ(payrollPeriodOf(payslip).key(), QStringLiteral("hijri_1403_11"));
}

TEST(PayrollPeriods, LabelsNameTheMonthInTheReadersLanguage)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    // Returns a lookup bound to one language, the form in which the label rule takes its texts.
    // The inner lambda keeps the language as a bare pointer, which is fine for the string literals
    // passed here.
    auto in = [&catalogue](const char* language) {
        return [&catalogue, language](const QString& key) { return catalogue.ownText(QString::fromLatin1(language), key); };
    };
    // The flag goes with the reader's language. Its effect on digits depends on the calendar: with
    // it set, a Gregorian year keeps its ASCII digits while a Hijri year is written in Persian
    // digits.
    EXPECT_EQ(payrollPeriodLabel(period("gregorian", 2024, 3), false, in("en")), QStringLiteral("Mar 2024"));
    EXPECT_EQ(payrollPeriodLabel(period("gregorian", 2024, 3), true, in("fa")),
              catalogue.ownText(QStringLiteral("fa"), QStringLiteral("monthMar")) + QStringLiteral(" 2024"));
    EXPECT_EQ(payrollPeriodLabel(period("hijri", 1403, 1), true, in("fa")), QStringLiteral("حمل ۱۴۰۳"));
    EXPECT_EQ(payrollPeriodLabel(period("hijri", 1403, 1), false, in("en")), QStringLiteral("Hamal 1403"));
    EXPECT_EQ(payrollPeriodLabel(period("hijri", 1403, 12), true, in("fa")), QStringLiteral("حوت ۱۴۰۳"));
}

TEST(PayrollFigures, OvertimeCountsTheEmployeesLiveRowsInsideThePeriod)
{
    struct Case {
        const char* name;
        const char* employeeId;
        QDateTime date;
        const char* mode;
        double hours;
        double amount;
        bool deleted;
        PayrollOvertime expected;
    };
    // The expected pair is amount and minutes. Two hours give 120 minutes, and 1.25 hours give 75;
    // a fixed entry adds its amount but no minutes. The entry at 18:30 on 29 February is later
    // than the period's end value, yet it belongs to the month. The amount 62.505 is rounded to
    // 62.51.
    const Case cases[] = {
        {"dated on the last day", "emp-1", at(2024, 2, 29, 18, 30), "hourly", 2.0, 600.0, false, {600.0, 120}},
        {"dated on the first day", "emp-1", at(2024, 2, 1), "fixed", 0.0, 250.0, false, {250.0, 0}},
        {"the day after the period", "emp-1", at(2024, 3, 1), "hourly", 2.0, 600.0, false, {}},
        {"the day before the period", "emp-1", at(2024, 1, 31, 23, 59), "fixed", 0.0, 250.0, false, {}},
        {"deleted", "emp-1", at(2024, 2, 10), "hourly", 2.0, 600.0, true, {}},
        {"another employee's", "emp-2", at(2024, 2, 10), "hourly", 2.0, 600.0, false, {}},
        {"a quarter hour rounds to whole minutes", "emp-1", at(2024, 2, 10), "hourly", 1.25, 62.505, false, {62.51, 75}},
    };
    for (const Case& c : cases) {
        OvertimeEntry row;
        row.employeeId = QString::fromLatin1(c.employeeId);
        row.date = c.date;
        row.mode = QString::fromLatin1(c.mode);
        row.hours = c.hours;
        row.amount = c.amount;
        row.isDeleted = c.deleted;
        // A row that does not count must give a default result, so neither its amount nor its
        // minutes may leak into the payslip.
        EXPECT_EQ(overtimeForPeriod(QStringLiteral("emp-1"), {row}, period("gregorian", 2024, 2)), c.expected) << c.name;
    }
}

TEST(PayrollFigures, OnlyApprovedLeaveOfAnUnpaidTypeIsDeducted)
{
    const PayrollPeriod february = period("gregorian", 2024, 2);
    const auto types = leaveTypes();
    struct Case {
        const char* name;
        LeaveRequest request;
        Employee who;
        PayrollUnpaidLeave expected;
    };
    // The expected pair is the amount to deduct and the number of unpaid days. 3000 ÷ 30 is 100 a
    // day, so two days cost 200. Leave from 30 January to 2 February is four days long, but two of
    // them are in February. Daily and hourly staff still get the days counted, at a cost of 0,
    // because a day that was not worked is not in their basic pay to begin with.
    const Case cases[] = {
        {"approved leave of a paid type", leave("annual", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 3000), {}},
        {"pending unpaid leave", leave("unpaid", "pending", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 3000), {}},
        {"rejected unpaid leave", leave("unpaid", "rejected", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 3000), {}},
        {"a type that no longer exists", leave("gone", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 3000), {}},
        {"another employee's leave", leave("unpaid", "approved", at(2024, 2, 5), at(2024, 2, 6), "emp-2"), employee("monthly", 3000), {}},
        {"no unpaid days without a salary", leave("annual", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 0), {}},
        {"two unpaid days at 3000 ÷ 30", leave("unpaid", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("monthly", 3000), {200.0, 2}},
        {"only the days inside the period", leave("unpaid", "approved", at(2024, 1, 30), at(2024, 2, 2)), employee("monthly", 3000), {200.0, 2}},
        {"a daily wage already pays only days worked", leave("unpaid", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("daily", 500), {0.0, 2}},
        {"so does an hourly wage", leave("unpaid", "approved", at(2024, 2, 5), at(2024, 2, 6)), employee("hourly", 50), {0.0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unpaidLeaveForPeriod(QStringLiteral("30"), c.who, february, {c.request}, std::nullopt, types), c.expected) << c.name;
    // The builder leaves the deleted flag alone, so this case is set up by hand. Apart from the
    // flag it is the request that costs 200 above.
    LeaveRequest deleted = leave("unpaid", "approved", at(2024, 2, 5), at(2024, 2, 6));
    deleted.isDeleted = true;
    EXPECT_EQ(unpaidLeaveForPeriod(QStringLiteral("30"), employee("monthly", 3000), february, {deleted}, std::nullopt, types),
              PayrollUnpaidLeave{});
}

TEST(PayrollFigures, TheDailyRateFollowsTheDayBasisAndTheShift)
{
    const PayrollPeriod february = period("gregorian", 2024, 2);
    struct Case {
        const char* name;
        const char* basis;
        Employee who;
        std::optional<Shift> workday;
        double expected;
    };
    // A monthly salary is divided by the basis: 2900 ÷ 29 for the real length of February 2024, or
    // a fixed 30 or 26. An hourly wage is multiplied by the shift length instead. From 1320 to 360
    // the length wraps over midnight: 360 − 1320 + 1440 = 480 minutes, or 8 hours. From 540 to 930
    // is 390 minutes, so 6.5 × 50 = 325.
    const Case cases[] = {
        {"actual days of February 2024", "actual", employee("monthly", 2900), std::nullopt, 100.0},
        {"thirty days", "30", employee("monthly", 3000), std::nullopt, 100.0},
        {"twenty-six days", "26", employee("monthly", 2600), std::nullopt, 100.0},
        {"a daily wage is the rate", "actual", employee("daily", 450), std::nullopt, 450.0},
        {"an hourly wage without a shift works 8 hours", "30", employee("hourly", 50), std::nullopt, 400.0},
        {"a night shift from 22:00 to 06:00 is 8 hours", "30", employee("hourly", 50), shift(1320, 360), 400.0},
        {"a shift whose check-in equals its check-out is 8 hours", "30", employee("hourly", 50), shift(540, 540), 400.0},
        {"a shift from 09:00 to 15:30", "30", employee("hourly", 50), shift(540, 930), 325.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(payrollDailyRate(QString::fromLatin1(c.basis), c.who, february, c.workday), c.expected) << c.name;
}

TEST(PayrollFigures, TaxIsCappedAtOneHundredPercentAndAtWhatThePayslipCanGive)
{
    struct Case {
        const char* name;
        const char* type;
        double pay, value, expected;
    };
    const Case cases[] = {
        {"150 percent is taken as 100", "percent", 20000, 150, 20000},
        {"10 percent", "percent", 20000, 10, 2000},
        {"a fixed tax of 0 is no tax", "fixed", 20000, 0, 0},
        {"a negative value is no tax", "percent", 20000, -5, 0},
        {"a fixed tax is the month's amount", "fixed", 20000, 500, 500},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(employeeTaxAmount(QString::fromLatin1(c.type), c.pay, c.value), c.expected) << c.name;

    // The cap is what remains after the other deductions, the last argument. Here 1000 − 1000
    // leaves 0; in the next case 1000 − 800 leaves 200, so a fixed tax of 300 is cut to 200.
    EXPECT_DOUBLE_EQ(payrollTaxFor(employee("monthly", 1000, "percent", 10), 1000, 1000, 1000), 0) << "nothing left to tax";
    EXPECT_DOUBLE_EQ(payrollTaxFor(employee("monthly", 1000, "fixed", 300), 1000, 1000, 800), 200) << "capped at 200";
    // 11500 is 23 days at 500. Ten percent of that is 1150, where one day's wage would give 50.
    EXPECT_DOUBLE_EQ(payrollTaxFor(employee("daily", 500, "percent", 10), 11500, 11500, 0), 1150)
        << "a percentage of the period's basic pay, not of one day's wage";
    // A fixed tax may exceed one day's wage: 700 is taken whole because the period's pay covers
    // it.
    EXPECT_DOUBLE_EQ(payrollTaxFor(employee("daily", 500, "fixed", 700), 11500, 11500, 0), 700);
}

TEST(PayrollFigures, BasicPayIsForTheDaysEmployedOrTheTimeWorked)
{
    const PayrollPeriod march = period("gregorian", 2024, 3);
    const auto types = leaveTypes();

    Employee joining = employee("monthly", 3100);
    // The hour of joining must not matter: starting at 10:00 still pays the 21st as a full day, so
    // 21 to 31 March is 11 days at 3100 ÷ 31 = 100.
    joining.joiningDate = at(2024, 3, 21, 10, 0);
    Employee leaving = employee("monthly", 3100);
    leaving.leavingDate = at(2024, 3, 10);
    Employee later = employee("monthly", 3100);
    later.joiningDate = at(2024, 4, 2);
    Employee third = employee("monthly", 1000);
    third.joiningDate = at(2024, 3, 11);
    struct Case {
        const char* name;
        Employee who;
        double expected;
    };
    // The share is employed days over the days of the month, rounded to the cent at the end: 1000
    // × 21 ÷ 31 = 677.419…, which gives 677.42. Rounding a daily rate first would give 32.26 × 21
    // = 677.46.
    const Case monthly[] = {
        {"the whole month", employee("monthly", 3100), 3100.0},
        {"joining on the 21st pays 11 of 31 days", joining, 1100.0},
        {"leaving on the 10th pays 10 of 31 days", leaving, 1000.0},
        {"joining after the month pays nothing", later, 0.0},
        {"21 of 31 days of 1000, to the cent", third, 677.42},
    };
    // No attendance and no leave are passed in, and the whole month is still paid: a monthly
    // salary depends on employment dates, not on the sheet.
    for (const Case& c : monthly)
        EXPECT_DOUBLE_EQ(payrollBasicForPeriod(c.who, march, {}, {}, types, std::nullopt), c.expected) << c.name;

    // 20 present and 2 late days, 1 absent, 1 day of paid leave; a day outside March and a
    // paid-leave day that was also worked count once.
    std::vector<AttendanceRecord> sheet;
    for (int day = 1; day <= 20; ++day)
        sheet.push_back(attendance(QDate(2024, 3, day), "present"));
    sheet.push_back(attendance(QDate(2024, 3, 21), "late"));
    sheet.push_back(attendance(QDate(2024, 3, 22), "late"));
    sheet.push_back(attendance(QDate(2024, 3, 23), "absent"));
    sheet.push_back(attendance(QDate(2024, 4, 1), "present"));
    // The three requests are a paid day that was not worked (24 March), a paid day that was also
    // worked (20 March) and an unpaid day. Just the first adds to the pay: 20 present + 2 late + 1
    // = 23.
    const std::vector<LeaveRequest> requests = {leave("annual", "approved", at(2024, 3, 24), at(2024, 3, 24)),
                                                leave("annual", "approved", at(2024, 3, 20), at(2024, 3, 20)),
                                                leave("unpaid", "approved", at(2024, 3, 25), at(2024, 3, 25))};
    EXPECT_DOUBLE_EQ(payrollBasicForPeriod(employee("daily", 500), march, sheet, requests, types, std::nullopt), 23 * 500.0)
        << "23 days";

    // Three days on a 09:00-17:00 shift: 09:00-13:30, 08:00-18:15 and one without a check-out.
    const std::vector<AttendanceRecord> hours = {attendance(QDate(2024, 3, 4), "present", 540, 810),
                                                 attendance(QDate(2024, 3, 5), "late", 480, 1095),
                                                 attendance(QDate(2024, 3, 6), "present", 545)};
    // 540 to 810 is 4.5 hours and 480 to 1095 is 10.25, so time outside the shift is paid as
    // recorded. The day without a check-out pays 8 hours. Together that is 22.75 hours, or 910 at
    // 40 an hour.
    const double worked = 4.5 + 10.25 + 8;
    EXPECT_DOUBLE_EQ(payrollBasicForPeriod(employee("hourly", 40), march, hours, {}, types, shift(540, 1020)), 40 * worked);
    // The request is for 24 March, a day missing from the sheet, so it adds 8 hours: 40 × 30.75 =
    // 1230.
    EXPECT_DOUBLE_EQ(payrollBasicForPeriod(employee("hourly", 40), march, hours, {requests.front()}, types, shift(540, 1020)),
                     40 * (worked + 8))
        << "a paid-leave day pays the shift's hours";
}

TEST(PayrollAccrualRules, RecoveriesCountUpToTheStoredDeductions)
{
    struct Case {
        const char* name;
        double earnings, deductions, advance, loan, tax;
        double amount, loanCredit, taxCredit;
    };
    // Stored deductions are used up in the order advance, loan, tax. With 3000 stored, the advance
    // takes 2000, the loan gets the remaining 1000 of its 1500 and tax gets 0. What exceeds the
    // three together is unpaid leave and lowers the accrual: 5000 − 4500 = 500, so 30000 becomes
    // 29500. When the deductions are below that sum, the accrual stays at the full earnings.
    const Case cases[] = {
        {"unpaid leave 500, tax 1000, advance 2000, loan 1500", 30000, 5000, 2000, 1500, 1000, 29500, 1500, 1000},
        {"corrected down to 3000", 30000, 3000, 2000, 1500, 1000, 30000, 1000, 0},
        {"corrected below the advance", 30000, 1000, 2000, 1500, 1000, 30000, 0, 0},
        {"no recoveries", 30000, 500, 0, 0, 0, 29500, 0, 0},
        {"all unpaid leave", 1000, 1000, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PayrollRecord payslip;
        payslip.earnings = c.earnings;
        payslip.deductions = c.deductions;
        payslip.advanceRecovered = c.advance;
        payslip.loanDeduction = c.loan;
        payslip.taxDeduction = c.tax;
        EXPECT_DOUBLE_EQ(payrollAccrualAmount(payslip), c.amount) << c.name;
        EXPECT_DOUBLE_EQ(payrollLoanCredit(payslip), c.loanCredit) << c.name;
        EXPECT_DOUBLE_EQ(payrollTaxCredit(payslip), c.taxCredit) << c.name;
        EXPECT_DOUBLE_EQ(payrollNet(payslip), c.earnings - c.deductions) << c.name;
    }
    // The journal id is a fixed prefix plus the payslip id, so the accrual of a payslip can be
    // found by key without a search.
    EXPECT_EQ(payrollAccrualJournalId(QStringLiteral("pay_e1_gregorian_2024_03")),
              QStringLiteral("je_payroll_accrual_pay_e1_gregorian_2024_03"));
}

TEST(PayrollAccrualRules, AnAccrualIsDatedTheDayItWasMadeOrTheMonthsLastDay)
{
    struct Case {
        const char* name;
        QDateTime created;
        QDateTime expected;
    };
    // The results match the earlier of two moments: the last second of the day it was made, and
    // the period's end at midnight. On 31 March the day's last second is later than that midnight,
    // so the midnight is used.
    const Case cases[] = {
        {"made during March", at(2024, 3, 10, 14, 20), at(2024, 3, 10, 23, 59, 59)},
        {"made after March", at(2024, 4, 3, 9, 0), at(2024, 3, 31)},
        {"made on the month's last day", at(2024, 3, 31, 8, 0), at(2024, 3, 31)},
    };
    for (const Case& c : cases) {
        PayrollRecord payslip;
        payslip.periodEnd = period("gregorian", 2024, 3).periodEnd;
        payslip.createdAt = c.created;
        EXPECT_EQ(payrollAccrualDate(payslip), c.expected) << c.name;
    }
}

class PayrollDayBasisTest : public KabulBusinessFileTest {};

// Reading must not fail on an unknown value, since the basis is used as a divisor: whatever is not
// recognised is read as 30. The match is exact, so "Actual" with a capital is unknown too.
TEST_F(PayrollDayBasisTest, OnlyTheThreeKnownValuesAreRead)
{
    EXPECT_EQ(loadPayrollDayBasis(db()), QStringLiteral("30")) << "nothing stored";
    // The order matters a little: "Actual" follows "actual", so reading 30 there shows that the
    // fallback is fixed and not the value read before.
    const std::pair<const char*, const char*> cases[] = {
        {"31", "30"}, {"", "30"}, {"26", "26"}, {"actual", "actual"}, {"Actual", "30"}, {"30", "30"}};
    for (const auto& [stored, read] : cases) {
        // Writes to the same key in each round, so a case replaces the value of the one before it.
        writePosSetting(db(), QStringLiteral("payroll_day_basis"), QString::fromLatin1(stored), QStringLiteral("tenant-a"));
        EXPECT_EQ(loadPayrollDayBasis(db()), QString::fromLatin1(read)) << "stored " << stored;
    }
}
