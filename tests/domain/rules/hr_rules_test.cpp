/*
 * Checks the date, money and numbering arithmetic of staff records: attendance, payslips, shifts,
 * leave, overtime, advances and loans. Most tests run a table of named cases through one function,
 * while the leave tests build small requests and look at whole days. Later results rest on earlier
 * ones, as when the outstanding amount of a loan decides its status. One test changes the time
 * zone of the process and relies on a guard object declared before the change.
 */
#include "domain/hr/hr_rules.h"
#include "qstring_printer.h"
#include "support/time_zone_restore.h"

#include <QTime>

#include <gtest/gtest.h>

namespace hr_rules_test {

TEST(HrIds, AttendanceIdsPadMonthAndDayButNotTheYear)
{
    EXPECT_EQ(attendanceRecordId("e1", QDate(2025, 3, 7)), "att_e1_20250307");
    EXPECT_EQ(attendanceRecordId("e1", QDate(2025, 11, 23)), "att_e1_20251123");
    // A year below 1000 keeps its three digits, so the date part is 9870102 and one character
    // shorter than usual. Code that splits such an id must not count on a fixed width.
    EXPECT_EQ(attendanceRecordId("e1", QDate(987, 1, 2)), "att_e1_9870102");
}

TEST(HrIds, PayslipIdsCarryTheCalendarYearAndTwoDigitMonth)
{
    struct Case {
        const char* calendar;
        int year, month;
        const char* key;
    };
    const Case cases[] = {
        {"gregorian", 2025, 3, "gregorian_2025_03"},
        {"gregorian", 2025, 11, "gregorian_2025_11"},
        {"gregorian", 2025, 12, "gregorian_2025_12"},
        {"hijri", 1403, 7, "hijri_1403_07"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(payrollPeriodKey(c.calendar, c.year, c.month), c.key);
        // The payslip id is the period key behind pay_ and the employee, so the calendar is part
        // of it. Gregorian and hijri payslips of one employee cannot collide even with equal year
        // and month numbers.
        EXPECT_EQ(payrollRecordId("emp9", c.calendar, c.year, c.month), QStringLiteral("pay_emp9_") + c.key);
    }
    // The recovery id contains the full payslip id, so one advance has one recovery per payslip
    // and a repeated run arrives at the same id.
    EXPECT_EQ(advanceRecoveryId("pay_emp9_gregorian_2025_03", "adv4"), "adv_rec_pay_emp9_gregorian_2025_03_adv4");
}

// Truncation is towards zero, not down: -1500 ms gives -1 where rounding down would give -2, and
// -200 ms gives 0. This only matters for moments before 1970.
TEST(HrStorage, FractionsOfASecondAreDroppedTowardsZero)
{
    struct Case {
        const char* name;
        qint64 ms;
        qint64 seconds;
    };
    const Case cases[] = {
        {"0.7 s after a whole second stores that second", 12700, 12},
        {"a whole second stores itself", 12000, 12},
        {"1.5 s before 1970 stores -1, not -2", -1500, -1},
        {"0.2 s before 1970 stores 0", -200, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hrStoredSeconds(QDateTime::fromMSecsSinceEpoch(c.ms)), c.seconds) << c.name;
}

// Arguments are minutes after midnight. When the end is smaller than the start, a day of 1440
// minutes is added: 360 - 1320 + 1440 = 480.
TEST(Shifts, AShiftMayEndOnTheNextDay)
{
    EXPECT_EQ(shiftLengthMinutes(1320, 360), 480) << "22:00 to 06:00";
    EXPECT_EQ(shiftLengthMinutes(540, 1020), 480) << "09:00 to 17:00";
    EXPECT_EQ(shiftLengthMinutes(0, 1439), 1439);
    EXPECT_EQ(shiftLengthMinutes(1439, 0), 1);
}

TEST(Leave, DaysCountBothEnds)
{
    EXPECT_EQ(leaveDays(QDate(2025, 4, 10), QDate(2025, 4, 10)), 1);
    EXPECT_EQ(leaveDays(QDate(2025, 2, 27), QDate(2025, 3, 2)), 4);
}

TEST(Overtime, HourlyPayIsRoundedHalfAwayFromZero)
{
    EXPECT_DOUBLE_EQ(hourlyOvertimeAmount(2.5, 12.25), 30.63) << "30.625";
    EXPECT_DOUBLE_EQ(hourlyOvertimeAmount(1, 10.004), 10.0);
    // The double nearest to 1.005 lies slightly below it, so scaling and rounding the exact value
    // would give 1.00. The rounding has to treat such a typed half as a half. Negative amounts
    // move away from zero too, which keeps a correction equal in size to the entry it reverses.
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(1.005, 2), 1.01) << "a typed half just below in binary";
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(-30.625, 2), -30.63);
}

// Days are counted by the calendar, so the night a clock springs forward still counts a whole day.
TEST(Leave, DaysBetweenTwoMomentsCountTheirDatesBothEnds)
{
    // Declared before TZ is changed, so it is constructed while the former zone is still in force
    // and destroyed when the test ends. Moving it below qputenv would defeat its purpose and let
    // Berlin time reach later tests.
    const TimeZoneRestore restore;
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library read TZ again; changing the variable alone need not affect local time
    // conversions.
    tzset();
    const auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    // The end is earlier in the day than the start, yet both fall on one date, so the result is 1
    // and not 0.
    EXPECT_EQ(leaveDaysBetween(at(2026, 3, 10, 17), at(2026, 3, 10, 8)), 1);
    EXPECT_EQ(leaveDaysBetween(at(2024, 2, 28), at(2024, 3, 1)), 3) << "a leap February";
    // Clocks go forward on 29 March, so these two midnights are only 47 hours apart. Dividing by
    // 24 hours would give one whole day and a count of 2; the dates give 3.
    EXPECT_EQ(leaveDaysBetween(at(2026, 3, 28), at(2026, 3, 30)), 3) << "across the change to summer time";
    // Only 26 hours pass here, including the repeated one, but they touch the 24th, 25th and 26th.
    EXPECT_EQ(leaveDaysBetween(at(2026, 10, 24, 23), at(2026, 10, 26)), 3) << "across the change back";
}

// The count is the overlap of two date ranges, both ends included. The request runs from 28
// January to 3 February: February takes the 1st to the 3rd, January the 28th to the 31st, and 3 +
// 4 is the full seven days. Splitting a request by month therefore neither loses nor repeats a
// day.
TEST(Leave, DaysInARangeAreTheRequestsDaysInsideIt)
{
    LeaveRequest request;
    request.fromDate = QDateTime(QDate(2026, 1, 28), QTime(15, 0));
    request.toDate = QDateTime(QDate(2026, 2, 3), QTime(0, 0));
    const QDateTime februaryStart(QDate(2026, 2, 1), QTime(0, 0));
    const QDateTime februaryEnd(QDate(2026, 2, 28), QTime(0, 0));
    EXPECT_EQ(leaveDaysInRange(request, februaryStart, februaryEnd), 3);
    EXPECT_EQ(leaveDaysInRange(request, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(23, 0))), 4);
    EXPECT_EQ(leaveDaysInRange(request, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(0, 0))), 0)
        << "wholly outside";
    // The range ends earlier in the day than it starts, which is still one valid day because times
    // are ignored.
    EXPECT_EQ(leaveDaysInRange(request, QDateTime(QDate(2026, 2, 3), QTime(18, 0)), QDateTime(QDate(2026, 2, 3), QTime(0, 0))), 1)
        << "the last day alone, by date";
}

TEST(Leave, WhoIsOnApprovedLeaveOnADay)
{
    const auto requestOf = [](const char* id, const char* employee, const char* type, int fromDay, int toDay, const char* status,
                              bool deleted = false) {
        LeaveRequest r;
        r.id = QString::fromLatin1(id);
        r.employeeId = QString::fromLatin1(employee);
        r.leaveTypeId = QString::fromLatin1(type);
        r.fromDate = QDateTime(QDate(2026, 6, fromDay), QTime(0, 0));
        r.toDate = QDateTime(QDate(2026, 6, toDay), QTime(0, 0));
        r.status = QString::fromLatin1(status);
        r.isDeleted = deleted;
        return r;
    };
    LeaveType annual;
    annual.id = QStringLiteral("annual");
    annual.name = QStringLiteral("Annual");
    const std::map<QString, LeaveType> types{{annual.id, annual}};
    // On 5 June both r1 and r5 cover the same employee, and r3 names a type absent from the map.
    // r2 and r4 also cover that day but are left out, one for its status and the other because it
    // is deleted although approved.
    const std::vector<LeaveRequest> requests{
        requestOf("r1", "karim", "annual", 1, 5, "approved"),  requestOf("r2", "nadia", "annual", 5, 9, "pending"),
        requestOf("r3", "hamid", "gone", 5, 5, "approved"),    requestOf("r4", "zahra", "annual", 3, 8, "approved", true),
        requestOf("r5", "karim", "annual", 5, 6, "approved"),
    };
    struct Case {
        const char* name;
        QDateTime day;
        std::map<QString, QString> expected; // employee: request id, "?" after it when the type is unknown
    };
    const Case cases[] = {
        {"the first day", QDateTime(QDate(2026, 6, 1), QTime(12, 0)), {{"karim", "r1"}}},
        {"the last day of one, a later one of the same employee wins, a missing type",
         QDateTime(QDate(2026, 6, 5), QTime(23, 59)),
         {{"karim", "r5"}, {"hamid", "r3?"}}},
        {"pending and deleted leave count for nothing", QDateTime(QDate(2026, 6, 8), QTime(0, 0)), {}},
    };
    for (const Case& c : cases) {
        std::map<QString, QString> found;
        // A missing leave type does not remove the employee from the result; only the type is
        // empty. Callers have to check it before use, as done here.
        for (const auto& [employee, onLeave] : leaveByEmployeeOn(c.day, requests, types))
            found[employee] = onLeave.request.id + (onLeave.type ? QString() : QStringLiteral("?"));
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(Labels, StatusAndModeKeys)
{
    EXPECT_EQ(leaveStatusLabelKey(QStringLiteral("approved")), "leaveApproved");
    EXPECT_EQ(leaveStatusLabelKey(QStringLiteral("pending")), "leavePending");
    // An empty status falls back to the general key.
    EXPECT_EQ(leaveStatusLabelKey(QString()), "leave");
    EXPECT_EQ(overtimeModeLabelKey(QStringLiteral("fixed")), "overtimeFixed");
    EXPECT_EQ(overtimeModeLabelKey(QStringLiteral("hourly")), "overtimeHourly");
    // Matching is exact, so "Fixed" is not the fixed mode and falls to hourly, the default for
    // unknown words.
    EXPECT_EQ(overtimeModeLabelKey(QStringLiteral("Fixed")), "overtimeHourly");
}

// Fixed mode takes the last argument and ignores the others: 500.005 becomes 500.01, not 3 * 50.
// Other modes multiply the first two and ignore the last, so the 999 has no effect.
TEST(Overtime, TheAmountOfAnEntryIsItsModesToTheCent)
{
    EXPECT_DOUBLE_EQ(overtimeAmountOf(QStringLiteral("hourly"), 1.25, 0.5, 999), 0.63) << "0.625";
    EXPECT_DOUBLE_EQ(overtimeAmountOf(QStringLiteral("fixed"), 3, 50, 500.005), 500.01);
    EXPECT_DOUBLE_EQ(overtimeAmountOf(QStringLiteral("weekly"), 2, 10.125, 1), 20.25) << "any other mode multiplies";
}

// The calendar named "hijri" is the solar one, so its months start around the 20th of a Gregorian
// month. The end is midnight at the start of the last day; comparing moments directly against it
// would leave out the rest of that day.
TEST(Payroll, PeriodsRunFromTheFirstToTheLastDayAtMidnight)
{
    struct Case {
        const char* name;
        const char* calendar;
        int year, month;
        QDate start, end;
    };
    const Case cases[] = {
        {"February 2024 ends on the 29th", "gregorian", 2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"February 2025 ends on the 28th", "gregorian", 2025, 2, QDate(2025, 2, 1), QDate(2025, 2, 28)},
        {"Solar Hijri 1403/07 starts on 22 September 2024", "hijri", 1403, 7, QDate(2024, 9, 22), QDate(2024, 10, 21)},
        {"Solar Hijri 1403/01 starts at Nowruz 2024", "hijri", 1403, 1, QDate(2024, 3, 20), QDate(2024, 4, 19)},
    };
    for (const Case& c : cases) {
        const auto period = payrollPeriod(c.calendar, c.year, c.month);
        ASSERT_TRUE(period) << c.name;
        EXPECT_EQ(period->periodStart, QDateTime(c.start, QTime(0, 0))) << c.name;
        EXPECT_EQ(period->periodEnd, QDateTime(c.end, QTime(0, 0))) << c.name;
    }
    // A month that does not exist gives no period, so the result must be tested before use.
    EXPECT_FALSE(payrollPeriod("gregorian", 2025, 13));
}

TEST(Payroll, NetPayIsEarningsLessDeductions)
{
    const double earnings = payrollEarnings(1500, 120);
    const double deductions = payrollDeductions(50, 75, 100, 200);
    EXPECT_DOUBLE_EQ(earnings, 1620);
    EXPECT_DOUBLE_EQ(deductions, 425);
    EXPECT_DOUBLE_EQ(payrollNetPay(earnings, deductions), 1195);
    // Unpaid leave is recovered by subtraction: 425 - 75 - 100 - 200 = 50. A new kind of deduction
    // added to the total but not subtracted here would show up as unpaid leave.
    EXPECT_DOUBLE_EQ(unpaidLeaveDeduction(deductions, 75, 100, 200), 50) << "the unstored part is what remains";
}

// Recoveries of 0.009 or less are not written, while a full cent is. What is owed is the advance
// less the sum of its recoveries, 500 - 250 = 250.
TEST(Advances, RecoveriesAboveNineThousandthsAreWrittenAndReduceWhatIsOwed)
{
    EXPECT_FALSE(isRecordedAdvanceRecovery(0.009));
    EXPECT_TRUE(isRecordedAdvanceRecovery(0.01));
    EXPECT_DOUBLE_EQ(advanceOutstanding(500, {100, 150}), 250);
    EXPECT_EQ(salaryTaxPaymentDescription(2025, "March"), "Salary TAX paid - 2025, March");
}

// The function sees only the numbers handed to it, so the caller has to include those of deleted
// rows or a number could be issued twice. A number without digits at the end, like "old advance",
// counts as 0 and the sequence starts at 1.
TEST(HrNumbers, AdvanceAndLoanNumbersCountDeletedRowsAndGrowPastSixDigits)
{
    EXPECT_EQ(nextAdvanceNumber({}), "ADV-000001");
    EXPECT_EQ(nextAdvanceNumber({"ADV-000003", "ADV-000001"}), "ADV-000004");
    EXPECT_EQ(nextAdvanceNumber({"ADV-999999"}), "ADV-1000000");
    EXPECT_EQ(nextAdvanceNumber({"ADV-1000000"}), "ADV-1000001");
    EXPECT_EQ(nextAdvanceNumber({"old advance"}), "ADV-000001");
    EXPECT_EQ(nextLoanNumber({"LN-000002", "LN-000001"}), "LN-000003");
    EXPECT_EQ(nextLoanNumber({"LN-999999"}), "LN-1000000");
}

// The last date is the first plus count - 1 months, counted from the first date and not step by
// step. Three from 31 January reach 31 March; stepping through 28 February would end on 28 March.
// A single instalment returns the first date untouched, while longer plans drop the time of day.
TEST(StaffLoans, TheLastInstalmentFallsOnTheSameDayOrTheMonthsLastDay)
{
    struct Case {
        const char* name;
        QDateTime first;
        int count;
        QDateTime last;
    };
    const QDateTime firstWithTime(QDate(2025, 5, 10), QTime(14, 30));
    const Case cases[] = {
        {"2 from 31 Jan 2025 end on 28 Feb", QDateTime(QDate(2025, 1, 31), QTime(0, 0)), 2,
         QDateTime(QDate(2025, 2, 28), QTime(0, 0))},
        {"2 from 31 Jan 2024 end on 29 Feb", QDateTime(QDate(2024, 1, 31), QTime(0, 0)), 2,
         QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"3 from 31 Jan end on 31 Mar", QDateTime(QDate(2025, 1, 31), QTime(0, 0)), 3,
         QDateTime(QDate(2025, 3, 31), QTime(0, 0))},
        {"12 from 15 Mar 2025 end on 15 Feb 2026", QDateTime(QDate(2025, 3, 15), QTime(0, 0)), 12,
         QDateTime(QDate(2026, 2, 15), QTime(0, 0))},
        {"one instalment keeps the first date and its time", firstWithTime, 1, firstWithTime},
        {"two instalments land at midnight", firstWithTime, 2, QDateTime(QDate(2025, 6, 10), QTime(0, 0))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lastInstallmentDate(c.first, c.count), c.last) << c.name;
}

// Outstanding stays between 0 and the loan amount: 1100 repaid leaves 0, and a repayment of -50
// does not raise the debt above 1000.
TEST(StaffLoans, ALoanIsSettledOnceLessThanACentIsOutstanding)
{
    struct Case {
        const char* name;
        QList<double> repayments;
        const char* status;
    };
    // In binary, 1000 - 999.99 is slightly less than 0.01, so a plain comparison with one cent
    // would settle the loan too early. A remaining cent must keep it active, whereas 0.005 settles
    // it.
    const Case cases[] = {
        {"600 and 399.995 leave 0.005 and settle", {600, 399.995}, "settled"},
        {"600 and 399.98 leave 0.02 and stay active", {600, 399.98}, "active"},
        {"repayments above the amount leave 0", {700, 400}, "settled"},
        {"no repayment leaves it active", {}, "active"},
        {"600 and 399.99 leave a cent in binary dust and stay active", {600, 399.99}, "active"},
        {"999.99 in one leaves a cent and stays active", {999.99}, "active"},
        {"1000.004 repaid settles", {1000.004}, "settled"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loanStatusFor(loanOutstanding(1000, c.repayments)), c.status) << c.name;
    EXPECT_DOUBLE_EQ(loanOutstanding(1000, {700, 400}), 0.0);
    EXPECT_DOUBLE_EQ(loanOutstanding(1000, {-50}), 1000.0) << "outstanding never exceeds the amount";
    EXPECT_DOUBLE_EQ(loanRepaymentBaseAmount(100, 70.0), 7000);
    // A missing rate counts as 1, as with the currency conversions.
    EXPECT_DOUBLE_EQ(loanRepaymentBaseAmount(100, std::nullopt), 100);
    // A repayment stored without a source is read as manual; a given source is kept.
    EXPECT_EQ(storedRepaymentSource(std::nullopt), "manual");
    EXPECT_EQ(storedRepaymentSource(QString("salary")), "salary");
}

} // namespace hr_rules_test
