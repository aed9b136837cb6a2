/*
 * Checks the payroll list query on a real business file: which payslips a search, status and month
 * select, how they are cut into pages, and which names and months come with them. The fixture adds
 * the department, designation and user that the rows refer to, then each test hires employees and
 * inserts payslips before it asks for a page. One test compares with fixed numbers. Another
 * changes payslips step by step and compares each filter with a plain SQL count over the same
 * table.
 */
#include "features/hr/payroll_queries.h"

#include "database/app_database.h"
#include "support/kabul_business_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace payroll_list_test {

namespace {

const QString tenant = QStringLiteral("tenant-a");

class PayrollListTest : public KabulBusinessFileTest {
protected:
    // The base fixture is set up first because db() is used right after it.
    void SetUp() override
    {
        KabulBusinessFileTest::SetUp();
        db().departments().insert(DepartmentsCompanion::insert(QStringLiteral("dept-sales"), tenant, QStringLiteral("Sales")));
        db().designations().insert(DesignationsCompanion::insert(QStringLiteral("desig-clerk"), tenant, QStringLiteral("Clerk")));
        db().users().insert(UsersCompanion::insert(QStringLiteral("u1"), tenant, QStringLiteral("Zahra")));
    }
    // Employees land in the test tenant unless another is named. A second tenant supplies rows
    // that must never show up in the results.
    void hire(const QString& id, const QString& name, const QString& tenantId = tenant)
    {
        db().employees().insert(EmployeesCompanion::insert(id, tenantId, name, QStringLiteral("male"), QDateTime(QDate(2024, 1, 1), QTime()),
                                                           QStringLiteral("monthly"), 30000, QStringLiteral("shift"),
                                                           QStringLiteral("dept-sales"), QStringLiteral("desig-clerk")));
    }
    // The row id is built from employee, calendar, year and month, so one employee can have one
    // payslip a month here. The employee row is not looked up, which lets a test insert a payslip
    // for an employee who does not exist.
    void payslip(const QString& employeeId, int month, const char* status = "unpaid", const QString& tenantId = tenant)
    {
        const PayrollPeriod period = *payrollPeriod(QStringLiteral("gregorian"), 2026, month);
        auto row = PayrollRecordsCompanion::insert(payrollRecordId(employeeId, period.calendar, 2026, month), tenantId, employeeId,
                                                   period.calendar, 2026, month, period.periodStart, period.periodEnd,
                                                   QStringLiteral("monthly"), 30000, 30000, 1000);
        row.status = QString::fromLatin1(status);
        // Points at the user added in SetUp, so the list can show "Zahra" as the one who last
        // changed the row.
        row.updatedBy = QStringLiteral("u1");
        db().payrollRecords().insert(row);
    }
    // An empty search, status or period means that filter is off. Pages count from 0.
    PayrollListPage page(const QString& search, const QString& status, const QString& period, int at = 0)
    {
        return loadPayrollPage(db(), {tenant, search, status, period}, at);
    }
};

TEST_F(PayrollListTest, NothingYetCountsNone)
{
    // With no payslips at all the query must still answer with zeros and empty lists.
    const PayrollListPage none = page({}, {}, {});
    EXPECT_EQ(none.payslipCount, 0);
    EXPECT_EQ(none.slice.total, 0);
    EXPECT_TRUE(none.slice.rows.isEmpty());
    EXPECT_TRUE(none.periods.empty());
}

TEST_F(PayrollListTest, TheFilterTheSearchAndThePageAreReadInSql)
{
    // Gives 16 March payslips, of which emp-00 to emp-02 are paid. The two February ones below
    // bring the tenant to 18, with 3 paid and 15 unpaid. Only emp-00 is named Karim in this
    // tenant.
    for (int i = 0; i < 16; ++i) {
        const QString id = QStringLiteral("emp-%1").arg(i, 2, 10, QLatin1Char('0'));
        hire(id, i == 0 ? QStringLiteral("Karim Ahmadi") : QStringLiteral("Staff %1").arg(i));
        payslip(id, 3, i < 3 ? "paid" : "unpaid");
    }
    payslip(QStringLiteral("emp-01"), 2);
    payslip(QStringLiteral("emp-gone"), 2); // its employee row is missing
    // Another tenant's Karim with a January payslip: if the tenant were ignored, the name search
    // would find 2, the count would be 19 and January would join the months.
    hire(QStringLiteral("emp-x"), QStringLiteral("Karim Other"), QStringLiteral("tenant-b"));
    payslip(QStringLiteral("emp-x"), 1, "unpaid", QStringLiteral("tenant-b"));

    struct Case {
        const char* name;
        const char* search;
        const char* status;
        const char* period;
        int page;
        int total;
        int shownPage;
        int rows;
    };
    // A page holds 15 rows, so 18 payslips split into 15 and 3, and the 16 of March leave 1 on the
    // second page. Page 3 of the 15 unpaid ones does not exist, so the answer falls back to page 0
    // and reports that number. A period key that cannot be read selects nothing and does not
    // switch the filter off.
    const Case cases[] = {
        {"all, first page", "", "", "", 0, 18, 0, 15},
        {"all, second page", "", "", "", 1, 18, 1, 3},
        {"paid only", "", "paid", "", 0, 3, 0, 3},
        {"one month", "", "", "gregorian_2026_02", 0, 2, 0, 2},
        {"March, 16 rows", "", "", "gregorian_2026_03", 1, 16, 1, 1},
        {"a name in another case", "kARIM", "", "", 0, 1, 0, 1},
        {"no match keeps the count", "nobody", "", "", 0, 0, 0, 0},
        {"page 3 narrowed to one page", "", "unpaid", "", 3, 15, 0, 15},
        {"a key that is no period", "", "", "march", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PayrollListPage shown = page(QString::fromLatin1(c.search), QString::fromLatin1(c.status), QString::fromLatin1(c.period), c.page);
        // payslipCount ignores the filters and stays at 18 even when nothing matches, which tells
        // an empty result apart from an empty list.
        EXPECT_EQ(shown.payslipCount, 18);
        EXPECT_EQ(shown.slice.total, c.total);
        EXPECT_EQ(shown.slice.page, c.shownPage);
        EXPECT_EQ(shown.slice.rows.size(), c.rows);
    }

    const PayrollListPage february = page({}, {}, QStringLiteral("gregorian_2026_02"));
    ASSERT_EQ(february.slice.rows.size(), 2);
    QStringList periods;
    for (const PayrollPeriod& period : february.periods)
        periods << period.key();
    // The month list is not narrowed by the chosen month: March is still offered while February is
    // selected.
    EXPECT_EQ(periods, (QStringList{"gregorian_2026_03", "gregorian_2026_02"}));
    // The rows are told apart by employee id because the order within the month is not part of
    // this check.
    for (const PayrollListRow& row : february.slice.rows) {
        EXPECT_EQ(row.updatedByName, std::optional<QString>(QStringLiteral("Zahra")));
        if (row.payslip.employeeId == QLatin1String("emp-gone")) {
            // A payslip without its employee row is still listed. The missing name is reported as
            // no value, the missing department as an empty text.
            EXPECT_FALSE(row.employeeName.has_value());
            EXPECT_TRUE(row.departmentName.isEmpty());
        } else {
            EXPECT_EQ(row.employeeName, std::optional<QString>(QStringLiteral("Staff 1")));
            EXPECT_EQ(row.departmentName, QStringLiteral("Sales"));
            EXPECT_EQ(row.designationName, QStringLiteral("Clerk"));
            EXPECT_EQ(row.payslip.earnings, 30000.0);
        }
    }
    // A missing employee has no name to match, not even an empty one.
    EXPECT_EQ(page(QStringLiteral("Staff"), {}, QStringLiteral("gregorian_2026_02")).slice.total, 1);
}

// The totals and months come from kept counts; after every kind of change each filter's total
// is the plain count of the payslips it names, and the months stay newest first across calendars.
TEST_F(PayrollListTest, EveryFiltersTotalFollowsEachChangeOfAPayslip)
{
    hire(QStringLiteral("emp-01"), QStringLiteral("Karim Ahmadi"));
    // "Karimi" contains "karim", so the KARIM search finds both employees of this tenant, while
    // "zahra" finds only this one.
    hire(QStringLiteral("emp-02"), QStringLiteral("Zahra Karimi"));
    hire(QStringLiteral("emp-x"), QStringLiteral("Karim Other"), QStringLiteral("tenant-b"));
    const PayrollPeriod hamal = *payrollPeriod(QStringLiteral("hijri"), 1405, 1); // 21 March 2026 onwards
    const auto hijriPayslip = [&](const QString& employeeId) {
        auto row = PayrollRecordsCompanion::insert(payrollRecordId(employeeId, hamal.calendar, 1405, 1), tenant, employeeId,
                                                   hamal.calendar, 1405, 1, hamal.periodStart, hamal.periodEnd,
                                                   QStringLiteral("monthly"), 30000, 30000, 1000);
        db().payrollRecords().insert(row);
    };
    // Only the status is set in the change, so the update is about that one column. It goes
    // through the table's update call, as a real status change would have to keep the counts
    // right.
    const auto setStatus = [&](const QString& id, const char* status) {
        PayrollRecordsCompanion change;
        change.status = QString::fromLatin1(status);
        db().payrollRecords().update(change, QStringLiteral("\"id\" = ?"), {id});
    };
    // Built from the same parts as in payslip(), so it names the March row that the first step
    // inserts for emp-01.
    const QString march01 = payrollRecordId(QStringLiteral("emp-01"), QStringLiteral("gregorian"), 2026, 3);
    // The steps run in order on the same data and build on one another. The tenant's total goes to
    // 3, then 4 with the Hijri payslip, stays 4 through both status changes and ends at 3 after
    // the deletion.
    const struct {
        const char* step;
        std::function<void()> act;
    } steps[] = {
        {"two months of two employees", [&] {
             payslip(QStringLiteral("emp-01"), 2);
             payslip(QStringLiteral("emp-01"), 3);
             payslip(QStringLiteral("emp-02"), 3, "paid");
             payslip(QStringLiteral("emp-x"), 3, "unpaid", QStringLiteral("tenant-b"));
         }},
        {"a Solar Hijri month", [&] { hijriPayslip(QStringLiteral("emp-02")); }},
        {"one paid", [&] { setStatus(march01, "paid"); }},
        {"paid taken back", [&] { setStatus(march01, "unpaid"); }},
        {"one deleted", [&] { db().payrollRecords().deleteByKey(march01); }},
    };
    // Together with the months and searches this makes 3 x 4 x 4 = 48 filters, all checked again
    // after each step. An empty entry leaves that filter out.
    const char* statuses[] = {"", "paid", "unpaid"};
    const char* months[] = {"", "gregorian_2026_02", "gregorian_2026_03", "hijri_1405_01"};
    const char* searches[] = {"", "KARIM", "zahra", "nobody"};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        for (const char* status : statuses)
            for (const char* month : months)
                for (const char* search : searches) {
                // The expected total is counted straight from the payslip rows. The arguments are
                // pushed in the order in which their question marks join the text, so a clause and
                // its arguments must move together.
                QString sql = QStringLiteral("SELECT COUNT(*) FROM payroll_records WHERE tenant_id = ?");
                SqlArgs args{tenant};
                if (*search) {
                    sql += QStringLiteral(" AND employee_id IN (SELECT id FROM employees WHERE tenant_id = ? AND instr(lower(name), ?) > 0)");
                    args.push_back(tenant);
                    args.push_back(QString::fromLatin1(search).toLower());
                }
                if (*status) {
                    sql += QStringLiteral(" AND status = ?");
                    args.push_back(QString::fromLatin1(status));
                }
                if (*month) {
                    // Rebuilds the period key in SQL, with the month padded to two digits: 2026
                    // and 3 give gregorian_2026_03.
                    sql += QStringLiteral(" AND calendar || '_' || period_year || '_' || printf('%02d', period_month) = ?");
                    args.push_back(QString::fromLatin1(month));
                }
                const int plain = static_cast<int>(db().customSelect(sql, args).scalar().toInt());
                const PayrollListPage shown = page(QString::fromLatin1(search), QString::fromLatin1(status), QString::fromLatin1(month));
                EXPECT_EQ(shown.slice.total, plain) << status << " " << month << " " << search;
                // Rows and total can be compared directly because there are never more than 4
                // payslips here, which fit on the first page.
                EXPECT_EQ(shown.slice.rows.size(), plain) << status << " " << month << " " << search;
            }
    }
    QStringList periods;
    for (const PayrollPeriod& period : page({}, {}, {}).periods)
        periods << period.key();
    // Hijri 1405 comes first because its month starts on 21 March 2026, after 1 March. Sorting by
    // the year number would put it last. March stays listed after the deletion because emp-02
    // still has a payslip in it.
    EXPECT_EQ(periods, (QStringList{"hijri_1405_01", "gregorian_2026_03", "gregorian_2026_02"}));
    EXPECT_EQ(page({}, {}, {}).payslipCount, 3);
}

} // namespace

} // namespace payroll_list_test
