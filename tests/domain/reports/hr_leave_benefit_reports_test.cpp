/*
 * Checks the leave, advance, loan and repayment reports against a small staff written by raw SQL.
 * One fixture holds the currencies, departments and employees, and a second one derived from it
 * adds payslips, advances and loans, while the leave tests call leaveBook() for their requests.
 * The figures are reached in two ways, summed in SQL and recounted from the listed rows, and the
 * two must agree under the filters tried. Sorted lists are also read page by page and must join up
 * to the whole list. Rows of deleted records and of other tenants lie beside the rest, to prove
 * that they stay out.
 */
#include "domain/reports/hr_benefit_report_queries.h"
#include "domain/reports/hr_leave_report_queries.h"
#include "domain/payroll/employee_advance_service.h"

#include "support/business_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace hr_leave_benefit_reports_test {

const QString kTenant = QStringLiteral("t1");

// Seconds since 1970 at local midnight, the form in which dates are written to the tables here.
// dayOf() gives the same moment as a QDateTime, for filters and expected rows.
qint64 on(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0)).toSecsSinceEpoch();
}
QDateTime dayOf(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// The end is the midnight with which 31 January begins, yet the reports count that day in full: a
// leave over the whole month gives 31 days, not 30.
HrReportFilter january()
{
    HrReportFilter f;
    f.from = dayOf(2026, 1, 1);
    f.to = dayOf(2026, 1, 31);
    return f;
}

// Staff with leave, advances and loans written straight into a real encrypted business file,
// with a deleted employee's and another tenant's rows beside them that no read may show.
class HrLeaveBenefitReportsTest : public BusinessFileTest {
protected:
    // The base SetUp has to come first, as everything after it writes through db().
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // The four rates matter to the tests below: the base currency at 1, the dollar at 80, the
        // rial at 0, which stands for no usable rate, and a currency of t2 that must not be looked
        // up for t1.
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 80, 0),"
             "('irr', 't1', 'IRR', 'ريال', 'Rial', 0, 0), ('x', 't2', 'EUR', '€', 'Euro', 80, 1)");
        exec("INSERT INTO departments (id, tenant_id, name) VALUES ('d1', 't1', 'Sales'), ('d2', 't1', 'Store')");
        exec("INSERT INTO designations (id, tenant_id, name) VALUES ('g1', 't1', 'Clerk')");
        exec("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('cash1', 't1', 'cash', 'Till')");
        // Bashir has a capital and amina has not. The expected summaries put e2 before e1, while a
        // plain order by character code would put B before a. e3 is deleted and e9 belongs to t2.
        employee("e1", "Bashir", "d1", "usd");
        employee("e2", "amina", "d2", nullptr);
        employee("e3", "Gone", "d1", nullptr, true);
        employee("e9", "Their man", "d1", nullptr, false, "t2");
    }
    // Writing statements go through customSelect as well, and the result is dropped. The text is
    // read as UTF-8, which the currency symbols need.
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    // A null currency is stored as NULL, not as an empty text, and means an employee without a
    // currency of their own.
    void employee(const char* id, const char* name, const char* dept, const char* currency, bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, payslip_type, salary, currency_id,"
                                         " shift_id, department_id, designation_id, is_deleted) VALUES (?, ?, ?, 'male', 0, 'monthly', 100,"
                                         " ?, 'day', ?, 'g1', ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(QString::fromUtf8(dept)),
                           SqlValue(qint64(deleted ? 1 : 0))});
    }
    // Zero default days mean a type without an allowance, for which the balances show no remaining
    // days.
    void leaveType(const char* id, const char* name, int defaultDays, bool paid, bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO leave_types (id, tenant_id, name, default_days, is_paid, is_deleted) VALUES (?, ?, ?, ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           SqlValue(qint64(defaultDays)), SqlValue(qint64(paid ? 1 : 0)), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // The days are stored as given and are not worked out from the dates, so a test can tell the
    // stored days from those counted in the range.
    void request(const char* id, const char* emp, const char* type, qint64 from, qint64 to, int days, const char* status,
                 bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status,"
                                         " is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)),
                           SqlValue(QString::fromUtf8(type)), SqlValue(from), SqlValue(to), SqlValue(qint64(days)),
                           SqlValue(QString::fromUtf8(status)), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // Writes the requests that the leave tests count on. For January, r1 and r4 cross its bounds,
    // r5 has the status "Pending" with a capital, which is no known status, and a deleted type,
    // and r6 names a type that does not exist. r7 lies in February, r8 is deleted, r9 is a deleted
    // employee's and r10 another tenant's. It is not part of SetUp, so a test that needs it must
    // call it before it loads anything.
    void leaveBook()
    {
        leaveType("annual", "Annual", 20, true);
        leaveType("unpaid", "Unpaid leave", 0, false);
        leaveType("old", "Old type", 5, true, true);
        leaveType("their", "Theirs", 9, true, false, "t2");
        request("r1", "e1", "annual", on(2025, 12, 28), on(2026, 1, 3), 7, "approved");
        request("r2", "e1", "annual", on(2026, 1, 10), on(2026, 1, 12), 3, "pending");
        request("r3", "e1", "unpaid", on(2026, 1, 20), on(2026, 1, 21), 2, "approved");
        request("r4", "e2", "annual", on(2025, 12, 25), on(2026, 2, 3), 41, "approved");
        request("r5", "e2", "old", on(2026, 1, 5), on(2026, 1, 5), 1, "Pending");
        request("r6", "e2", "ghost", on(2026, 1, 6), on(2026, 1, 7), 2, "rejected");
        request("r7", "e1", "annual", on(2026, 2, 10), on(2026, 2, 11), 2, "approved");
        request("r8", "e1", "annual", on(2026, 1, 14), on(2026, 1, 14), 1, "approved", true);
        request("r9", "e3", "annual", on(2026, 1, 14), on(2026, 1, 14), 1, "approved");
        request("r10", "e9", "their", on(2026, 1, 14), on(2026, 1, 14), 1, "approved", false, "t2");
    }
    HrLookups lookups() { return HrLookups::load(db(), kTenant); }
    // Keeps the order of the rows, so comparing two results also compares their sorting.
    static QStringList idsOf(const std::vector<HrLeaveRequestLine>& lines)
    {
        QStringList ids;
        for (const HrLeaveRequestLine& l : lines)
            ids << l.id;
        return ids;
    }
};

TEST(HrLeaveDaysInPeriod, CountsOnlyTheDaysInsideAndOpenBoundsDoNotCut)
{
    struct Case {
        const char* name;
        QDateTime from, to;
        std::optional<QDateTime> rangeFrom, rangeTo;
        int days;
    };
    // Both end days count. 28 December to 3 January cut to January leaves the 1st to the 3rd, 3
    // days, and 7 without a range. In the last case the leave begins at 23:00 on the 31st, after
    // the midnight that bounds the range, and still gives 1, because days are compared and not
    // hours.
    const std::vector<Case> cases{
        {"28 Dec to 3 Jan in January", dayOf(2025, 12, 28), dayOf(2026, 1, 3), dayOf(2026, 1, 1), dayOf(2026, 1, 31), 3},
        {"25th to the 3rd", dayOf(2025, 12, 25), dayOf(2026, 1, 3), dayOf(2026, 1, 1), dayOf(2026, 1, 31), 3},
        {"spanning the whole range", dayOf(2025, 12, 1), dayOf(2026, 3, 1), dayOf(2026, 1, 1), dayOf(2026, 1, 31), 31},
        {"inside", dayOf(2026, 1, 10), dayOf(2026, 1, 12), dayOf(2026, 1, 1), dayOf(2026, 1, 31), 3},
        {"after the range", dayOf(2026, 2, 1), dayOf(2026, 2, 2), dayOf(2026, 1, 1), dayOf(2026, 1, 31), 0},
        {"no range", dayOf(2025, 12, 28), dayOf(2026, 1, 3), std::nullopt, std::nullopt, 7},
        {"open start", dayOf(2025, 12, 28), dayOf(2026, 1, 3), std::nullopt, dayOf(2025, 12, 30), 3},
        {"a late hour on the last day counts the day", dayOf(2026, 1, 31).addSecs(23 * 3600), dayOf(2026, 2, 2), dayOf(2026, 1, 1),
         dayOf(2026, 1, 31), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hrLeaveDaysInPeriod(c.from, c.to, c.rangeFrom, c.rangeTo), c.days) << c.name;
}

TEST_F(HrLeaveBenefitReportsTest, LeaveSummaryCountsEveryOverlappingRequestWithItsDaysInTheRange)
{
    leaveBook();
    const HrLookups l = lookups();
    const auto types = loadHrLeaveTypes(db(), kTenant);
    struct Case {
        const char* name;
        HrLeaveFilter filter;
        std::vector<HrLeaveSummaryLine> lines;
    };
    HrLeaveFilter jan{.scope = january()};
    // Each filter starts as a copy of the January one, so it differs from it in just the field set
    // here.
    HrLeaveFilter oldType = jan;
    oldType.leaveTypeId = QStringLiteral("old");
    HrLeaveFilter store = jan;
    store.scope.departmentId = QStringLiteral("d2");
    // Department and employee apply together: e1 works in d1, so asking for e1 within d2 finds
    // nobody.
    HrLeaveFilter otherDepartmentsEmployee = jan;
    otherDepartmentsEmployee.scope.departmentId = QStringLiteral("d2");
    otherDepartmentsEmployee.scope.employeeId = QStringLiteral("e1");
    HrLeaveFilter june;
    june.scope.from = dayOf(2026, 6, 1);
    june.scope.to = dayOf(2026, 6, 30);
    // After the employee come the number of requests, the approved, pending and rejected days, and
    // the approved days split into paid and unpaid. Bashir has 3 requests, 3 + 2 = 5 approved
    // days, 3 pending, none rejected, then 3 paid and 2 unpaid. Amina's r5 adds to her 3 requests
    // but to none of the day columns.
    const std::vector<Case> cases{
        // amina: r4 spans January (31 days), r5 has an unknown status and a deleted type, r6 an unknown type.
        // Bashir: r1 crosses the start (3 of 7 days), r3 is unpaid leave.
        {"January",
         jan,
         {{"e2", 3, 31, 0, 2, 31, 0}, {"e1", 3, 5, 3, 0, 3, 2}}},
        {"a deleted type still counts its requests", oldType, {{"e2", 1, 0, 0, 0, 0, 0}}},
        {"one department", store, {{"e2", 3, 31, 0, 2, 31, 0}}},
        {"an employee of another department", otherDepartmentsEmployee, {}},
        {"no requests", june, {}},
    };
    // Counted in SQL as the tab reads them, and request by request by the calendar.
    for (const Case& c : cases) {
        // hrScopedEmployees decides whose lines may appear, so the same scope has to go into the
        // loading and into the summary.
        EXPECT_EQ(hrLeaveSummary(loadHrLeaveDayGroups(db(), kTenant, c.filter), types, hrScopedEmployees(l, c.filter.scope)), c.lines)
            << c.name;
        EXPECT_EQ(hrLeaveSummary(hrLeaveDayGroups(loadHrLeaveRequests(db(), kTenant, c.filter)), types, hrScopedEmployees(l, c.filter.scope)),
                  c.lines)
            << c.name;
    }
    // Open bounds and a time of day on the first: the days counted in SQL are the calendar's.
    HrLeaveFilter everyDate, fromMidday, upTo;
    fromMidday.scope.from = QDateTime(QDate(2026, 1, 2), QTime(13, 30));
    upTo.scope.to = dayOf(2026, 1, 2);
    for (const HrLeaveFilter& f : {everyDate, fromMidday, upTo}) {
        const auto inSql = hrLeaveSummary(loadHrLeaveDayGroups(db(), kTenant, f), types, hrScopedEmployees(l, f.scope));
        // Two empty results would be equal as well, so the comparison below says something only if
        // there are lines.
        EXPECT_FALSE(inSql.empty());
        EXPECT_EQ(inSql, hrLeaveSummary(hrLeaveDayGroups(loadHrLeaveRequests(db(), kTenant, f)), types, hrScopedEmployees(l, f.scope)));
    }
}

TEST_F(HrLeaveBenefitReportsTest, LeaveBalancesKeepTheAllowanceAndATypeWithoutOneHasNoBalance)
{
    leaveBook();
    const HrLookups l = lookups();
    const auto types = loadHrLeaveTypes(db(), kTenant);
    // Counted in SQL as the tab reads them; by the calendar request by request, the same.
    const auto balances = [&](HrLeaveFilter f) {
        const auto inSql = hrLeaveBalances(loadHrLeaveDayGroups(db(), kTenant, f), types, hrScopedEmployees(l, f.scope), f.leaveTypeId);
        EXPECT_EQ(hrLeaveBalances(hrLeaveDayGroups(loadHrLeaveRequests(db(), kTenant, f)), types, hrScopedEmployees(l, f.scope), f.leaveTypeId),
                  inSql);
        return inSql;
    };
    // The line ends with allowance, approved days, pending days and balance. Amina has 20 - 31 =
    // -11, so a balance may fall below zero. Bashir has 20 - 3 = 17: his 3 pending days are shown
    // but not taken off. The unpaid type has an allowance of 0 and therefore no balance instead of
    // -2.
    HrLeaveFilter jan{.scope = january()};
    // Rejected r6 and the unknown-status r5 never reduce a balance; r4's days past January do not either.
    EXPECT_EQ(balances(jan), (std::vector<HrLeaveBalanceLine>{{"e2", "annual", "Annual", 20, 31, 0, -11},
                                                               {"e1", "annual", "Annual", 20, 3, 3, 17},
                                                               {"e1", "unpaid", "Unpaid leave", 0, 2, 0, std::nullopt}}));
    // No request touches June. The unpaid type, with neither allowance nor requests, is then left
    // out, while the annual type stays for both employees.
    HrLeaveFilter june;
    june.scope.from = dayOf(2026, 6, 1);
    june.scope.to = dayOf(2026, 6, 30);
    EXPECT_EQ(balances(june), (std::vector<HrLeaveBalanceLine>{{"e2", "annual", "Annual", 20, 0, 0, 20}, {"e1", "annual", "Annual", 20, 0, 0, 20}}))
        << "without requests every type with an allowance shows it whole";
    // The summary still counts r5 under its deleted type, but the balances need a live type to
    // take an allowance from.
    HrLeaveFilter old = jan;
    old.leaveTypeId = QStringLiteral("old");
    EXPECT_TRUE(balances(old).empty()) << "a deleted type holds no balance";
}

TEST_F(HrLeaveBenefitReportsTest, LeaveTransactionsAreNarrowedByStatusAndEachPageInEverySortCutsTheWholeList)
{
    leaveBook();
    HrLeaveFilter jan{.scope = january()};
    // The totals are rows, stored days and days in range. For January these are 7 + 3 + 2 + 41 + 1
    // + 2 = 56 stored and 3 + 3 + 2 + 31 + 1 + 2 = 42 in range. The three statuses add up to 5
    // rows, not 6, because "Pending" of r5 matches none of them.
    const std::vector<std::pair<std::optional<QString>, HrLeaveTotals>> byStatus{
        {std::nullopt, {6, 56, 42}}, {QStringLiteral("approved"), {3, 50, 36}}, {QStringLiteral("pending"), {1, 3, 3}},
        {QStringLiteral("rejected"), {1, 2, 2}}};
    for (const auto& [status, totals] : byStatus) {
        HrLeaveFilter f = jan;
        f.status = status;
        EXPECT_EQ(loadHrLeaveTransactionTotals(db(), kTenant, f), totals) << status.value_or("all").toStdString();
        // The totals' days, counted in SQL, as the page's rows count them by the calendar.
        qint64 inRange = 0;
        // The page is given as offset, size, sort key and direction. A hundred rows from the start
        // take in the whole list.
        for (const HrLeaveRequestLine& line : loadHrLeaveTransactionPage(db(), kTenant, f, {0, 100, std::nullopt, true}))
            inRange += line.daysInRange;
        EXPECT_EQ(inRange, totals.daysInRange) << status.value_or("all").toStdString();
    }
    // Without a sort key the tab's own order applies, newest first even though ascending is true.
    // r1 and r4, which began in December, come last.
    const auto whole = loadHrLeaveTransactionPage(db(), kTenant, jan, {0, 100, std::nullopt, true});
    EXPECT_EQ(idsOf(whole), (QStringList{"r3", "r2", "r6", "r5", "r1", "r4"})) << "newest from date first";
    const auto r1 = std::find_if(whole.begin(), whole.end(), [](const HrLeaveRequestLine& x) { return x.id == "r1"; });
    ASSERT_NE(r1, whole.end());
    EXPECT_EQ(r1->days, 7) << "the stored days beside the days in range";
    EXPECT_EQ(r1->daysInRange, 3);
    // The last key is no column, and such a key must still give a full list that can be paged.
    for (const char* key : {"srNo", "attendanceEmployee", "department", "leaveType", "leaveFrom", "leaveTo", "leaveDays",
                            "hrLeaveDaysInRange", "leaveIsPaid", "status", "attendanceNote", "unknown"})
        for (bool ascending : {true, false}) {
            const HrReportPage all{0, 100, QString::fromLatin1(key), ascending};
            const auto list = loadHrLeaveTransactionPage(db(), kTenant, jan, all);
            QStringList paged;
            // Two pages of four cover the six rows. Many rows tie on columns such as the status or
            // the paid mark, so the pages join up to the whole list only if ties are broken the
            // same way in each read; otherwise a row could show twice or not at all.
            for (int offset = 0; offset < 8; offset += 4)
                paged << idsOf(loadHrLeaveTransactionPage(db(), kTenant, jan, {offset, 4, QString::fromLatin1(key), ascending}));
            EXPECT_EQ(paged, idsOf(list)) << key << ascending;
            // Sorted by id, the list must hold exactly the six requests, so no sort key may drop
            // or double a row, for instance through the missing type of r6.
            QStringList sorted = idsOf(list);
            sorted.sort();
            EXPECT_EQ(sorted, (QStringList{"r1", "r2", "r3", "r4", "r5", "r6"})) << key;
        }
    const auto byDays = loadHrLeaveTransactionPage(db(), kTenant, jan, {0, 100, QStringLiteral("hrLeaveDaysInRange"), false});
    EXPECT_EQ(byDays.front().id, QStringLiteral("r4")) << "the days in range sort, not the stored ones";
}

// Without a first day the totals are summed per employee before the staff scope is tested: in
// every scope, status, type and bound they must still be the recount of the tab's own rows.
TEST_F(HrLeaveBenefitReportsTest, LeaveTransactionTotalsInEveryScopeAndBoundAreTheRecountOfTheRows)
{
    leaveBook();
    struct Case {
        const char* name;
        // Changes a filter that starts without bounds, status or type, so a case states just what
        // it narrows.
        std::function<void(HrLeaveFilter&)> narrow;
        QStringList ids;
    };
    // A request belongs to a period if it overlaps it: "from February" lists r4, which began in
    // December and ends on 3 February. e3 gives nothing even when asked for by id, and d1 leaves
    // out the request r9 of that deleted employee.
    const std::vector<Case> cases{
        {"every date", [](HrLeaveFilter&) {}, {"r7", "r3", "r2", "r6", "r5", "r1", "r4"}},
        {"up to January's end", [](HrLeaveFilter& f) { f.scope.to = dayOf(2026, 1, 31); }, {"r3", "r2", "r6", "r5", "r1", "r4"}},
        {"from February", [](HrLeaveFilter& f) { f.scope.from = dayOf(2026, 2, 1); }, {"r7", "r4"}},
        {"a department with a deleted employee", [](HrLeaveFilter& f) { f.scope.departmentId = QStringLiteral("d1"); },
         {"r7", "r3", "r2", "r1"}},
        {"another department", [](HrLeaveFilter& f) { f.scope.departmentId = QStringLiteral("d2"); }, {"r6", "r5", "r4"}},
        {"a deleted employee", [](HrLeaveFilter& f) { f.scope.employeeId = QStringLiteral("e3"); }, {}},
        {"approved", [](HrLeaveFilter& f) { f.status = QStringLiteral("approved"); }, {"r7", "r3", "r1", "r4"}},
        {"a type, to January's end", [](HrLeaveFilter& f) { f.leaveTypeId = QStringLiteral("annual"); f.scope.to = dayOf(2026, 1, 31); },
         {"r2", "r1", "r4"}},
    };
    // Loads the rows first and stops at a wrong list, as a recount of the wrong rows would say
    // nothing about the totals.
    const auto check = [&](const std::vector<Case>& table) {
        for (const Case& c : table) {
            HrLeaveFilter f;
            c.narrow(f);
            const auto rows = loadHrLeaveTransactionPage(db(), kTenant, f, {0, 100, std::nullopt, true});
            ASSERT_EQ(idsOf(rows), c.ids) << c.name;
            // The row count is set here and the two sums start at zero, so a case without rows
            // expects totals of zero.
            HrLeaveTotals recount{qint64(rows.size())};
            for (const HrLeaveRequestLine& l : rows) {
                recount.days += l.days;
                recount.daysInRange += l.daysInRange;
            }
            EXPECT_EQ(loadHrLeaveTransactionTotals(db(), kTenant, f), recount) << c.name;
        }
    };
    // This has to run before r11 is written, which would otherwise join the lists that have no
    // first day.
    check(cases);
    // Days before 1970 are counted by the calendar too: 30 December 1969 at ten in the morning to
    // 2 January 1970 is four days, three of them up to New Year's day and two from it.
    request("r11", "e2", "annual", on(1969, 12, 30) + 36000, on(1970, 1, 2), 4, "approved");
    check({
        {"every date, across 1970", [](HrLeaveFilter&) {}, {"r7", "r3", "r2", "r6", "r5", "r1", "r4", "r11"}},
        {"up to New Year's day 1970", [](HrLeaveFilter& f) { f.scope.to = dayOf(1970, 1, 1); }, {"r11"}},
        {"from New Year's day 1970 to its month's end",
         [](HrLeaveFilter& f) { f.scope.from = dayOf(1970, 1, 1); f.scope.to = dayOf(1970, 1, 31); }, {"r11"}},
    });
    // The 30th and 31st of December and the 1st of January make 3. r11 is the only request this
    // old, so the total is its share alone.
    HrLeaveFilter upToNewYear;
    upToNewYear.scope.to = dayOf(1970, 1, 1);
    EXPECT_EQ(loadHrLeaveTransactionTotals(db(), kTenant, upToNewYear).daysInRange, 3);
}

// ---- Benefits ------------------------------------------------------------------------------------

class HrBenefitReportsTest : public HrLeaveBenefitReportsTest {
protected:
    // p1 and p3 are paid payslips and p2 is an unpaid one, and this difference decides below
    // whether a recovery counts as paid. They are written before the recoveries that name them.
    void SetUp() override
    {
        HrLeaveBenefitReportsTest::SetUp();
        exec("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end,"
             " payslip_type, basic_salary, earnings, deductions, status) VALUES ('p1', 't1', 'e1', 'gregorian', 2026, 1, 0, 0, 'monthly', 100, 100, 0, 'paid'),"
             " ('p2', 't1', 'e1', 'gregorian', 2026, 2, 0, 0, 'monthly', 100, 100, 0, 'unpaid'), ('p3', 't1', 'e2', 'gregorian', 2026, 1, 0, 0, 'monthly', 100, 100, 0, 'paid')");
        // 100 dollars posted at 80, with 30 recovered by the paid p1 and 20 by the unpaid p2. That
        // leaves 50 owing, and the status stays "due".
        advance("a1", "e1", on(2026, 1, 5), 100, "usd");
        ledger("a1", 80);
        recovery("a1", "p1", 30);
        recovery("a1", "p2", 20);
        advance("a2", "e2", on(2026, 1, 10), 50, nullptr);
        ledger("a2", 1);
        recovery("a2", "p3", 50);
        // Pulled from another device: more recovered than was advanced.
        advance("a3", "e2", on(2026, 1, 15), 40, nullptr);
        ledger("a3", 1);
        recovery("a3", "p3", 60);
        // The next four must be missing from January's list, each for another reason: a4 is dated
        // in December, a5 belongs to a deleted employee, a6 to t2, and a7 is deleted itself.
        // Without a bound on the date a4 does appear.
        advance("a4", "e1", on(2025, 12, 20), 10, nullptr);
        advance("a5", "e3", on(2026, 1, 6), 10, nullptr);
        advance("a6", "e9", on(2026, 1, 6), 10, nullptr, false, "t2");
        advance("a7", "e1", on(2026, 1, 7), 10, nullptr, true);
        // No ledger row: only this one is at today's rate.
        advance("a8", "e1", on(2026, 1, 20), 10, "usd");

        // 1000 dollars at 80. Its repayments of 300, 200 and 100 make 600, although rp2 lies
        // before the loan's own date and outside January.
        loan("l1", "LN-1", "e1", "personal", 1000, "usd", 80.0, on(2026, 1, 3), "active");
        repayment("rp1", "l1", 300, 24000, on(2026, 1, 15), "salary");
        repayment("rp2", "l1", 200, 16000, on(2025, 12, 15), "manual", "cash1");
        // An old row kept without its base amount: valued at the loan's rate.
        repayment("rp5", "l1", 100, 0, on(2026, 1, 25), "manual", "cash1", "by hand");
        // Repaid with 130 of 100, so it is overpaid by 30. The account of rp3 does not exist, and
        // the repayment must be listed all the same.
        loan("l2", "LN-2", "e2", "emergency", 100, nullptr, std::nullopt, on(2026, 1, 8), "settled");
        repayment("rp3", "l2", 130, 130, on(2026, 1, 20), "manual", "gone-account");
        // A stored rate of 0 is expected back as no rate, and the unknown status "odd" is expected
        // to count as active.
        loan("l3", "LN-3", "e2", "housing", 50, "irr", 0.0, on(2026, 1, 9), "odd");
        // The repayment rp4 is not deleted itself; it has to disappear because its loan is.
        loan("l4", "LN-4", "e1", "personal", 10, nullptr, std::nullopt, on(2026, 1, 9), "active", true);
        repayment("rp4", "l4", 5, 5, on(2026, 1, 10), "manual");
        loan("l5", "LN-5", "e3", "personal", 10, nullptr, std::nullopt, on(2026, 1, 9), "active");
        loan("l6", "LN-6", "e9", "personal", 10, nullptr, std::nullopt, on(2026, 1, 9), "active", false, "t2");
        repayment("rp6", "l6", 5, 5, on(2026, 1, 10), "manual", nullptr, nullptr, "t2");
        loan("l7", "LN-7", "e1", "other", 10, nullptr, std::nullopt, on(2025, 11, 1), "active");
    }
    // The advance number is made from the id, so a1 is expected as "ADV-a1". The advances here are
    // all paid from cash1, which leaves amount, currency, date and owner to vary.
    void advance(const char* id, const char* emp, qint64 date, double amount, const char* currency, bool deleted = false,
                 const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount,"
                                         " currency_id, paid_from_account_id, paid_by, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, 'cash1', 'cash', ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QStringLiteral("ADV-") + id),
                           SqlValue(date), SqlValue(QString::fromUtf8(emp)), SqlValue(amount),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // Writes the posting that gives an advance its rate. Amount, base amount and currency are the
    // same whatever the advance, so the report may take nothing but the rate from this row, found
    // by the reference to the advance.
    void ledger(const char* advanceId, double rate)
    {
        db().customSelect(QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount,"
                                         " direction, exchange_rate_at_entry, base_amount, reference_type, reference_id)"
                                         " VALUES (?, 't1', 'cash', 'cash1', 'usd', 1, 'credit', ?, 1, 'employee_advance', ?)"),
                          {SqlValue(QStringLiteral("cl-") + advanceId), SqlValue(rate), SqlValue(QString::fromUtf8(advanceId))});
    }
    // The id joins payslip and advance, as in "p1_a1". The same pair written twice would give the
    // same id, so a test that repeats a pair must delete the earlier row first.
    void recovery(const char* advanceId, const char* payslip, double amount)
    {
        db().customSelect(QStringLiteral("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount)"
                                         " VALUES (?, 't1', ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(payslip) + u'_' + advanceId), SqlValue(QString::fromUtf8(advanceId)),
                           SqlValue(QString::fromUtf8(payslip)), SqlValue(amount)});
    }
    // The terms are fixed at four installments, with the first and the last on the day of the loan
    // itself. A missing currency or rate is stored as NULL.
    void loan(const char* id, const char* number, const char* emp, const char* type, double amount, const char* currency,
              std::optional<double> rate, qint64 date, const char* status, bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, currency_id,"
                                         " exchange_rate_at_loan, loan_date, repayment_method, installment_count, first_installment_date,"
                                         " last_installment_date, payment_account_id, status, is_deleted)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'salary', 4, ?, ?, 'cash1', ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(number)),
                           SqlValue(QString::fromUtf8(emp)), SqlValue(QString::fromUtf8(type)), SqlValue(amount),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), rate ? SqlValue(*rate) : SqlValue(), SqlValue(date),
                           SqlValue(date), SqlValue(date), SqlValue(QString::fromUtf8(status)), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // A base amount of 0 stands for one that was never stored. The report then values the
    // repayment by the loan's rate, or by today's if the loan has none.
    void repayment(const char* id, const char* loanId, double amount, double base, qint64 date, const char* source,
                   const char* account = nullptr, const char* note = nullptr, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, base_amount, repayment_date, source,"
                                         " account_id, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(loanId)),
                           SqlValue(amount), SqlValue(base), SqlValue(date), SqlValue(QString::fromUtf8(source)),
                           account ? SqlValue(QString::fromUtf8(account)) : SqlValue(), note ? SqlValue(QString::fromUtf8(note)) : SqlValue()});
    }
    // The totals row as the tab sums its rows, each valued at its posting's rate, else today's.
    static HrAdvanceTotals totalsOf(const std::vector<HrAdvanceLine>& lines, const HrLookups& lookups)
    {
        // Starts with the row count and zero sums, so an empty list gives the totals expected for
        // a period without advances.
        HrAdvanceTotals totals{qint64(lines.size())};
        for (const HrAdvanceLine& l : lines) {
            // The posted rate goes before today's: a1 counts at 80 whatever the dollar is worth
            // now, while a8, which has no posting, takes today's 80 from the currencies.
            const double rate = l.postedRate.value_or(lookups.rateFor(l.currencyId));
            totals.amount += l.amount * rate;
            totals.recovered += l.recovered * rate;
            // due() does not fall below zero, so a3 with 60 recovered of 40 adds nothing here
            // instead of lowering the sum by 20.
            totals.due += l.due() * rate;
            // An advance without a currency is in base money and needs no rate, so it is not
            // counted here even if it has no posting, as with a4.
            totals.atTodaysRate += !l.postedRate && l.currencyId ? 1 : 0;
        }
        return totals;
    }
    // Hides the base fixture's function of the same name and takes rows of any type with an id, as
    // the tests here list advances, loans and repayments.
    static QStringList idsOf(const auto& lines)
    {
        QStringList ids;
        for (const auto& l : lines)
            ids << l.id;
        return ids;
    }
};

TEST_F(HrBenefitReportsTest, AdvancesCarryTheirPostingRateAndWhatUnpaidPayslipsRecovered)
{
    HrBenefitFilter jan{.scope = january()};
    const auto lines = loadHrAdvances(db(), kTenant, jan);
    const QDateTime d5 = dayOf(2026, 1, 5), d10 = dayOf(2026, 1, 10), d15 = dayOf(2026, 1, 15), d20 = dayOf(2026, 1, 20);
    // Newest first. The last two figures are what was recovered in all and the part not taken by a
    // paid payslip: for a1 they are 30 + 20 = 50 and 20. a8 has no posting and therefore no rate,
    // which is not the same as the rate 1.0 of a2 and a3.
    const std::vector<HrAdvanceLine> expected{
        {"a8", "ADV-a8", d20, "e1", "d1", 10, QStringLiteral("usd"), std::nullopt, "cash1", "cash", 0, 0},
        {"a3", "ADV-a3", d15, "e2", "d2", 40, std::nullopt, 1.0, "cash1", "cash", 60, 0},
        {"a2", "ADV-a2", d10, "e2", "d2", 50, std::nullopt, 1.0, "cash1", "cash", 50, 0},
        {"a1", "ADV-a1", d5, "e1", "d1", 100, QStringLiteral("usd"), 80.0, "cash1", "cash", 50, 20},
    };
    EXPECT_EQ(lines, expected) << "outside the range, a deleted employee's, a deleted and another tenant's advance never show";
    // The service adds up the recoveries by itself, so the report and the advances tab are held to
    // the same sums. An advance missing from its map, such as a8, counts as 0.
    const QHash<QString, double> byService = EmployeeAdvanceService(db(), kTenant).recoveredByAdvance();
    for (const HrAdvanceLine& line : lines)
        EXPECT_DOUBLE_EQ(line.recovered, byService.value(line.id, 0.0)) << "the advances tab's own sums: " << line.id.toStdString();
    struct Figures {
        const char* id;
        double due;
        bool isDue;
    };
    // a1: 30 of 100 by a paid payslip and 20 by one not yet paid: 50 due, still "Due".
    // a3: 60 recovered of 40: nothing due, not a negative debt.
    for (const Figures& f : std::vector<Figures>{{"a8", 10, true}, {"a3", 0, false}, {"a2", 0, false}, {"a1", 50, true}}) {
        // Looked up by id, so these figures do not depend on the order of the list, which is
        // checked above.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const HrAdvanceLine& l) { return l.id == f.id; });
        ASSERT_NE(line, lines.end());
        EXPECT_DOUBLE_EQ(line->due(), f.due) << f.id;
        EXPECT_EQ(line->isDue(), f.isDue) << f.id;
    }
    // The two statuses split January's four advances without overlap, and each part keeps the
    // newest-first order.
    const std::vector<std::pair<QString, QStringList>> byStatus{{"due", {"a8", "a1"}}, {"received", {"a3", "a2"}}};
    for (const auto& [status, ids] : byStatus) {
        HrBenefitFilter f = jan;
        f.advanceStatus = status;
        EXPECT_EQ(idsOf(loadHrAdvances(db(), kTenant, f)), ids) << status.toStdString();
    }
}

// A recovery counts as paid only by a paid payslip of its own tenant: one whose payslip is gone,
// not yet paid or another tenant's keeps its advance "Due", in the list, the chip, its totals and
// its pages. A recovery below 0 (pulled from another device) can make the paid part larger than
// the whole: an advance owing after all its recoveries is then still "Received" when its paid
// payslips took it all.
TEST_F(HrBenefitReportsTest, OnlyItsTenantsPaidPayslipMakesARecoveryPaid)
{
    // p9 is paid but belongs to t2, so it tells a check of the status alone from one that also
    // looks at the tenant.
    exec("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end,"
         " payslip_type, basic_salary, earnings, deductions, status) VALUES ('p9', 't2', 'e9', 'gregorian', 2026, 1, 0, 0, 'monthly',"
         " 100, 100, 0, 'paid')");
    struct Taken {
        const char* payslip;
        double amount;
    };
    // An advance is due while its amount exceeds recovered minus unpaid, the part taken by paid
    // payslips. With 10 by p3 and -5 by p2, recovered is 5 and unpaid -5, so the paid part is 5 +
    // 5 = 10 and covers the 10: received. With 6 and -1 it is 5 + 1 = 6, which leaves the advance
    // due.
    struct Case {
        std::vector<Taken> recoveries;
        double recovered;
        double unpaid;
        bool due;
    };
    // a8: 10 in dollars.
    const std::vector<Case> cases{
        {{{"p3", 10}}, 10, 0, false},
        {{{"p2", 10}}, 10, 10, true},
        {{{"gone", 10}}, 10, 10, true},
        {{{"p9", 10}}, 10, 10, true},
        {{{"p2", 4}}, 4, 4, true},
        {{{"p3", 10}, {"p2", -5}}, 5, -5, false},
        {{{"p3", 12}, {"gone", -4}}, 8, -4, false},
        {{{"p3", 6}, {"p2", -1}}, 5, -1, true},
    };
    const HrLookups lookups = HrLookups::load(db(), kTenant);
    HrBenefitFilter jan{.scope = january()};
    // The first filter names period and employee and the second has neither, so the status is
    // tested under a narrow and an open reading.
    jan.scope.employeeId = QStringLiteral("e1");
    HrBenefitFilter everyDate;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.recoveries.size()) + " recoveries, first by " + c.recoveries.front().payslip);
        // Each case starts without recoveries for a8. The payslips repeat from case to case, and
        // so would the ids made from them.
        db().customSelect(QStringLiteral("DELETE FROM employee_advance_recoveries WHERE advance_id = 'a8'"));
        for (const Taken& t : c.recoveries)
            recovery("a8", t.payslip, t.amount);
        const auto lines = loadHrAdvances(db(), kTenant, jan);
        const auto a8 = std::find_if(lines.begin(), lines.end(), [](const HrAdvanceLine& l) { return l.id == "a8"; });
        ASSERT_NE(a8, lines.end());
        EXPECT_DOUBLE_EQ(a8->recovered, c.recovered);
        EXPECT_DOUBLE_EQ(a8->recoveredUnpaid, c.unpaid);
        EXPECT_EQ(a8->isDue(), c.due);
        for (const HrBenefitFilter& scope : {jan, everyDate})
            for (const char* status : {"due", "received"}) {
                HrBenefitFilter f = scope;
                f.advanceStatus = QString::fromLatin1(status);
                const auto chosen = loadHrAdvances(db(), kTenant, f);
                const bool shown = std::any_of(chosen.begin(), chosen.end(), [](const HrAdvanceLine& l) { return l.id == "a8"; });
                // Compares two truths: an advance that is due must show under "due" and must not
                // show under "received", and the other way round.
                EXPECT_EQ(shown, c.due == (QLatin1String(status) == QLatin1String("due"))) << status;
                // The totals are recounted from the rows of the same status, so a row that changes
                // sides has to move its money with it.
                EXPECT_EQ(loadHrAdvanceTotals(db(), kTenant, f), totalsOf(chosen, lookups)) << status;
                EXPECT_EQ(loadHrAdvancePage(db(), kTenant, f, {0, 100, std::nullopt, true}), chosen) << status;
            }
    }
}

// The tab reads its totals and its pages apart: both must agree with the whole list, valued as
// the tab values each row, in every status, period and sort.
TEST_F(HrBenefitReportsTest, AdvanceTotalsAndPagesInEverySortAgreeWithTheWholeList)
{
    // The same day as a1, in rials (today's rate 0, so 1) posted at 0: valued at today's rate.
    advance("a9", "e2", on(2026, 1, 5), 70, "irr");
    // The posting exists, but a rate of 0 counts as none. The rial's own rate is 0 as well and
    // gives 1, so the 70 - 30 = 40 still owing are valued at 40.
    ledger("a9", 0);
    recovery("a9", "p2", 30);
    const HrLookups lookups = HrLookups::load(db(), kTenant);
    // Takes a copy and orders it by id, to compare what two lists hold without regard to their
    // sorting.
    const auto byId = [](std::vector<HrAdvanceLine> lines) {
        std::sort(lines.begin(), lines.end(), [](const HrAdvanceLine& a, const HrAdvanceLine& b) { return a.id < b.id; });
        return lines;
    };
    struct Case {
        const char* name;
        std::function<void(HrBenefitFilter&)> narrow;
        qint64 rows;
    };
    // January holds a1, a2, a3, a8 and a9. Of these a1, a8 and a9 are due and a2 and a3 received,
    // so the two statuses add up to the 5. Without bounds a4 joins them and makes 6.
    const std::vector<Case> cases{
        {"January", [](HrBenefitFilter&) {}, 5},
        {"due", [](HrBenefitFilter& f) { f.advanceStatus = QStringLiteral("due"); }, 3},
        {"received", [](HrBenefitFilter& f) { f.advanceStatus = QStringLiteral("received"); }, 2},
        {"every date", [](HrBenefitFilter& f) { f.scope.from.reset(); f.scope.to.reset(); }, 6},
        {"an employee", [](HrBenefitFilter& f) { f.scope.employeeId = QStringLiteral("e2"); }, 3},
        {"nothing in December 2024", [](HrBenefitFilter& f) { f.scope.from = dayOf(2024, 12, 1); f.scope.to = dayOf(2024, 12, 31); }, 0},
    };
    for (const Case& c : cases) {
        HrBenefitFilter f{.scope = january()};
        c.narrow(f);
        const auto whole = loadHrAdvances(db(), kTenant, f);
        ASSERT_EQ(qint64(whole.size()), c.rows) << c.name;
        EXPECT_EQ(loadHrAdvanceTotals(db(), kTenant, f), totalsOf(whole, lookups)) << c.name;
        EXPECT_EQ(loadHrAdvancePage(db(), kTenant, f, {0, 100, std::nullopt, true}), whole) << c.name << ": the tab's own order";
        for (const char* key : {"srNo", "date", "advanceNo", "attendanceEmployee", "department", "newAdvance", "hrRecovered",
                                "totalAdvanceDue", "currency", "paidAccount", "paidBy", "status"})
            for (bool ascending : {true, false}) {
                const auto list = loadHrAdvancePage(db(), kTenant, f, {0, 100, QString::fromLatin1(key), ascending});
                std::vector<HrAdvanceLine> paged;
                // Three pages of two reach six rows, the size of the largest case. A case with
                // more rows would need more pages here, or the comparison would fail.
                for (int offset = 0; offset < 6; offset += 2)
                    for (HrAdvanceLine& l : loadHrAdvancePage(db(), kTenant, f, {offset, 2, QString::fromLatin1(key), ascending}))
                        paged.push_back(std::move(l));
                // Two checks together: the pages must follow the sorted list row by row, and the
                // sorted list must hold the same rows as the unsorted one.
                EXPECT_EQ(paged, list) << c.name << ' ' << key << ascending;
                EXPECT_EQ(byId(list), byId(whole)) << c.name << ' ' << key;
            }
    }
    HrBenefitFilter jan{.scope = january()};
    // The serial number is the place in the newest-first list, so descending turns that list
    // round. a1 and a9 share 5 January, and the one written first comes to the front.
    const auto newest = loadHrAdvancePage(db(), kTenant, jan, {0, 100, QStringLiteral("srNo"), false});
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.front().id, QStringLiteral("a1")) << "a descending serial is the oldest first: a1 was written before a9";
    // Money owing is 50 * 80 + 10 * 80 + 40 * 1 = 4840. a2 and a3 add nothing.
    const auto figures = loadHrAdvanceTotals(db(), kTenant, jan);
    EXPECT_EQ(figures.atTodaysRate, 2) << "a8 without its ledger row and a9 posted at 0";
    EXPECT_DOUBLE_EQ(figures.due, 50 * 80 + 10 * 80 + 40) << "a1 50 at 80, a8 10 at 80, a9 40 at 1; a3's excess lowers nothing";
}

// The tab follows each write to a8's recoveries, their payslip and its posting at once, and a
// file opened without the figures of those writes fills them at the open: the list, the chip,
// the totals and the page stay the recount of the rows after every step.
TEST_F(HrBenefitReportsTest, EachWriteToAnAdvancesRowsReachesItsRowChipAndTotals)
{
    // The figures are those of a8 once the step's statements have run in order. An empty rate
    // means that no posting is found.
    struct Step {
        const char* name;
        std::vector<const char*> sql;
        double recovered;
        double unpaid;
        std::optional<double> rate;
        bool due;
    };
    // The steps build on one another and cannot be reordered or run alone. The recovery w1 stays
    // at 10 while its payslip p2 goes from unpaid to paid and back. When p2 is paid and then
    // deleted, the 10 count as unpaid again, so a recovery needs its payslip to be there and not
    // just to have been paid once.
    const std::vector<Step> steps{
        {"recovered by an unpaid payslip", {"INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount)"
                                            " VALUES ('w1', 't1', 'a8', 'p2', 10)"}, 10, 10, std::nullopt, true},
        {"the payslip paid", {"UPDATE payroll_records SET status = 'paid' WHERE id = 'p2'"}, 10, 0, std::nullopt, false},
        {"posted at 75", {"INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                          " exchange_rate_at_entry, base_amount, reference_type, reference_id) VALUES ('cl-a8', 't1', 'cash', 'cash1',"
                          " 'usd', 10, 'credit', 75, 750, 'employee_advance', 'a8')"}, 10, 0, 75.0, false},
        {"the payslip unpaid", {"UPDATE payroll_records SET status = 'unpaid' WHERE id = 'p2'"}, 10, 10, 75.0, true},
        {"paid, then deleted", {"UPDATE payroll_records SET status = 'paid' WHERE id = 'p2'", "DELETE FROM payroll_records WHERE id = 'p2'"},
         10, 10, 75.0, true},
        {"the recovery edited and the posting taken back", {"UPDATE employee_advance_recoveries SET amount = 4 WHERE id = 'w1'",
                                                             "DELETE FROM currency_ledger_entries WHERE id = 'cl-a8'"}, 4, 4, std::nullopt, true},
        {"the recovery removed", {"DELETE FROM employee_advance_recoveries WHERE id = 'w1'"}, 0, 0, std::nullopt, true},
    };
    HrBenefitFilter jan{.scope = january()};
    // Runs twice for each step, after the write and after the reopening, against the same expected
    // figures.
    const auto check = [&](const Step& step) {
        const auto lines = loadHrAdvances(db(), kTenant, jan);
        const auto a8 = std::find_if(lines.begin(), lines.end(), [](const HrAdvanceLine& l) { return l.id == "a8"; });
        ASSERT_NE(a8, lines.end());
        EXPECT_DOUBLE_EQ(a8->recovered, step.recovered);
        EXPECT_DOUBLE_EQ(a8->recoveredUnpaid, step.unpaid);
        EXPECT_EQ(a8->postedRate, step.rate);
        EXPECT_EQ(a8->isDue(), step.due);
        // Loaded anew on each call, as the file may have been closed and opened again since the
        // last one.
        const HrLookups lookups = HrLookups::load(db(), kTenant);
        EXPECT_EQ(loadHrAdvanceTotals(db(), kTenant, jan), totalsOf(lines, lookups));
        for (const char* status : {"due", "received"}) {
            HrBenefitFilter f = jan;
            f.advanceStatus = QString::fromLatin1(status);
            const auto chosen = loadHrAdvances(db(), kTenant, f);
            const bool shown = std::any_of(chosen.begin(), chosen.end(), [](const HrAdvanceLine& l) { return l.id == "a8"; });
            EXPECT_EQ(shown, step.due == (QLatin1String(status) == QLatin1String("due"))) << status;
            EXPECT_EQ(loadHrAdvanceTotals(db(), kTenant, f), totalsOf(chosen, lookups)) << status;
            // The chosen rows share one status, so sorting by it leaves nothing but ties, and the
            // page has to fall back on the order of the list.
            EXPECT_EQ(loadHrAdvancePage(db(), kTenant, f, {0, 100, QStringLiteral("status"), true}), chosen) << status;
        }
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const char* sql : step.sql)
            exec(sql);
        check(step);
        // As an older file would open: the figures gone with their triggers, the rows kept.
        exec("DROP TABLE employee_advance_figures");
        // In SQLite, dropping a table takes along only the triggers attached to it. Those on other
        // tables that write to it would stay and make the next write fail, so they are found by
        // name and dropped one by one. GLOB takes the underscore literally, where LIKE would match
        // any character. A trigger's name cannot be bound as an argument and is put into the text
        // in quotes.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB"
                                                                " 'employee_advance_figures_*'")).rows)
            db().customSelect(QStringLiteral("DROP TRIGGER \"%1\"").arg(row[0].toText()));
        // Opening has to bring back the figures from the kept rows, and the triggers too, since
        // the next step writes again and expects its change to show.
        reopen();
        check(step);
    }
}

TEST_F(HrBenefitReportsTest, LoansFloorTheOutstandingAndKeepEveryRepaymentEverMade)
{
    HrBenefitFilter jan{.scope = january()};
    const auto lines = loadHrLoans(db(), kTenant, jan);
    // The last figure is the money repaid over the whole life of the loan: 300 + 200 + 100 = 600
    // for l1, though just two of these fall in January. The period chooses loans by their own date
    // and does not cut their repayments.
    const std::vector<HrLoanLine> expected{
        {"l3", "LN-3", dayOf(2026, 1, 9), "e2", "housing", 50, QStringLiteral("irr"), std::nullopt, 4, "salary", "cash1", "odd", 0},
        {"l2", "LN-2", dayOf(2026, 1, 8), "e2", "emergency", 100, std::nullopt, std::nullopt, 4, "salary", "cash1", "settled", 130},
        {"l1", "LN-1", dayOf(2026, 1, 3), "e1", "personal", 1000, QStringLiteral("usd"), 80.0, 4, "salary", "cash1", "active", 600},
    };
    EXPECT_EQ(lines, expected) << "the December repayment of l1 counts; deleted loans and employees, other tenants never";
    // Stops here if the count is wrong, since the checks below use fixed places in the list.
    ASSERT_EQ(lines.size(), 3u);
    // What is owed and what is overpaid are kept apart and neither goes below zero: 100 - 130
    // gives 0 outstanding and 30 overpaid, and 1000 - 600 gives 400 and 0.
    EXPECT_DOUBLE_EQ(lines[1].outstanding(), 0) << "overpaid loans owe nothing";
    EXPECT_DOUBLE_EQ(lines[1].overpaid(), 30);
    EXPECT_DOUBLE_EQ(lines[2].outstanding(), 400);
    EXPECT_DOUBLE_EQ(lines[2].overpaid(), 0);
    struct Case {
        const char* name;
        std::function<void(HrBenefitFilter&)> narrow;
        QStringList ids;
    };
    // "active" and "settled" together must take in each loan, so the unknown status of l3 falls
    // under "active" instead of under neither.
    const std::vector<Case> cases{
        {"active is any status but settled", [](HrBenefitFilter& f) { f.loanStatus = QStringLiteral("active"); }, {"l3", "l1"}},
        {"settled", [](HrBenefitFilter& f) { f.loanStatus = QStringLiteral("settled"); }, {"l2"}},
        {"a type", [](HrBenefitFilter& f) { f.loanType = QStringLiteral("emergency"); }, {"l2"}},
        {"an employee", [](HrBenefitFilter& f) { f.scope.employeeId = QStringLiteral("e1"); }, {"l1"}},
        {"a department", [](HrBenefitFilter& f) { f.scope.departmentId = QStringLiteral("d2"); }, {"l3", "l2"}},
        {"nothing in December 2024", [](HrBenefitFilter& f) { f.scope.from = dayOf(2024, 12, 1); f.scope.to = dayOf(2024, 12, 31); }, {}},
    };
    for (const Case& c : cases) {
        HrBenefitFilter f = jan;
        c.narrow(f);
        EXPECT_EQ(idsOf(loadHrLoans(db(), kTenant, f)), c.ids) << c.name;
    }
}

TEST_F(HrBenefitReportsTest, RepaymentsAreValuedAsBookedAndEachPageInEverySortCutsTheWholeList)
{
    HrBenefitFilter jan{.scope = january()};
    // Here the date of the repayment itself decides, so rp2 of December is out although it counts
    // in the loan's repaid sum. rp5 has no base amount and is valued at 100 * 80 = 8000, which
    // makes 32130 in all. The last field stays false, as no repayment needed today's rate.
    EXPECT_EQ(loadHrRepaymentTotals(db(), kTenant, jan), (HrRepaymentTotals{3, 24000 + 8000 + 130, false}));
    const auto whole = loadHrRepaymentPage(db(), kTenant, jan, {0, 100, std::nullopt, true});
    // A repayment without an account gives an empty text, as for rp1, while one without a note
    // gives no value at all. rp3 keeps the id of an account that does not exist.
    const std::vector<HrRepaymentLine> expected{
        {"rp5", dayOf(2026, 1, 25), "l1", "LN-1", "e1", 100, 8000, false, "manual", "cash1", QStringLiteral("by hand")},
        {"rp3", dayOf(2026, 1, 20), "l2", "LN-2", "e2", 130, 130, false, "manual", "gone-account", std::nullopt},
        {"rp1", dayOf(2026, 1, 15), "l1", "LN-1", "e1", 300, 24000, false, "salary", "", std::nullopt},
    };
    EXPECT_EQ(whole, expected);
    // The sources divide the 32130 into 24000 by salary and 8000 + 130 = 8130 by hand.
    const std::vector<std::pair<QString, HrRepaymentTotals>> bySource{{"salary", {1, 24000, false}}, {"manual", {2, 8130, false}}};
    for (const auto& [source, totals] : bySource) {
        HrBenefitFilter f = jan;
        f.repaymentSource = source;
        EXPECT_EQ(loadHrRepaymentTotals(db(), kTenant, f), totals) << source.toStdString();
    }
    // A row without its base amount on a loan without its rate: today's rate, and said so.
    repayment("rp7", "l2", 7, 0, on(2026, 1, 26), "manual");
    // l2 has no currency, so the 7 count as 7 and the sum becomes 32137. The flag concerns the
    // whole total: one such row is enough to set it.
    EXPECT_EQ(loadHrRepaymentTotals(db(), kTenant, jan), (HrRepaymentTotals{4, 24000 + 8000 + 130 + 7, true}));
    // Read after rp7 was written, so the list to compare with holds four rows.
    const QStringList all = idsOf(loadHrRepaymentPage(db(), kTenant, jan, {0, 100, std::nullopt, true}));
    for (const char* key : {"srNo", "date", "hrLoanNo", "attendanceEmployee", "department", "amount", "hrRepaymentSource", "paidAccount",
                            "attendanceNote"})
        for (bool ascending : {true, false}) {
            const QStringList list = idsOf(loadHrRepaymentPage(db(), kTenant, jan, {0, 100, QString::fromLatin1(key), ascending}));
            QStringList paged;
            // The pages start at 0 and 3 and hold three rows and one, so the last page is a short
            // one.
            for (int offset = 0; offset < 4; offset += 3)
                paged << idsOf(loadHrRepaymentPage(db(), kTenant, jan, {offset, 3, QString::fromLatin1(key), ascending}));
            EXPECT_EQ(paged, list) << key << ascending;
            // Copies are sorted here, so that the order of list, already checked against the
            // pages, is left alone.
            QStringList a = list, b = all;
            a.sort();
            b.sort();
            EXPECT_EQ(a, b) << key;
        }
}

TEST_F(HrBenefitReportsTest, NothingOfAnotherTenantAndNoRows)
{
    // t2 owns one advance, one loan and one repayment of 5 in this period, so its results prove
    // that the tenant passed in decides, and not merely that t1 is shown.
    HrBenefitFilter theirs{.scope = january()};
    EXPECT_TRUE(loadHrAdvances(db(), QStringLiteral("t2"), theirs).size() == 1u) << "their own advance only";
    EXPECT_EQ(idsOf(loadHrLoans(db(), QStringLiteral("t2"), theirs)), QStringList{"l6"});
    EXPECT_EQ(loadHrRepaymentTotals(db(), QStringLiteral("t2"), theirs), (HrRepaymentTotals{1, 5, false}));
    // t3 has no rows at all. A SUM over no rows is NULL in SQL, and the totals must still come
    // back as zeros, equal to a fresh HrRepaymentTotals.
    EXPECT_TRUE(loadHrAdvances(db(), QStringLiteral("t3"), theirs).empty());
    EXPECT_TRUE(loadHrLoans(db(), QStringLiteral("t3"), theirs).empty());
    EXPECT_EQ(loadHrRepaymentTotals(db(), QStringLiteral("t3"), theirs), HrRepaymentTotals{});
}

} // namespace hr_leave_benefit_reports_test
