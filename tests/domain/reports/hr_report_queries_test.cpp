/*
 * Checks the staff reports by writing known rows into a business file and comparing what the
 * loaders return with figures worked out by hand or read back from the rows. Plain tests cover
 * number, duration, clock and month text and the late and early rule; the fixture seeds two
 * tenants, and its helpers add attendance and overtime rows. Page loaders give lines, totals
 * loaders give their sums, and several tests hold the two against each other. The kept span counts
 * are tested through row and shift edits, a rebuild of their table and the query plans that read
 * them. Interface language and the statement trace outlive a call, so the tests using them put
 * them back.
 */
#include "domain/reports/hr_report_format.h"
#include "domain/reports/hr_report_queries.h"

#include "support/business_file.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/attendance_span_counts.h"
#include "domain/reports/report_sql_filter.h"
#include "database/sqlite_executor.h"

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

namespace hr_report_queries_test {

// The tenant the loaders are asked for. Rows written under 't2' exist to show up as a wrong result
// if a read forgets its tenant condition.
const QString kTenant = QStringLiteral("t1");

// Reads the date and time in the machine's local zone, as dayOf does, so stored seconds and filter
// bounds agree wherever the tests run.
qint64 on(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute, second)).toSecsSinceEpoch();
}
// Gives the midnight that opens the day. Used as a filter's 'to' it still stands for the whole
// day, as the range test below shows.
QDateTime dayOf(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0));
}

// Staff, shifts and attendance written straight into a real encrypted business file, with a
// second tenant's rows beside them that no read may show.
class HrReportQueriesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below go through db().
        BusinessFileTest::SetUp();
        // Rates of 0 and -3 are there for the lookup test, which expects both to be read as 1. The
        // base currency of 't2' must not be taken for the one of 't1'.
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 70, 0),"
             "('irr', 't1', 'IRR', 'ريال', 'Rial', 0, 0), ('pkr', 't1', 'PKR', 'Rs', 'Rupee', -3, 0),"
             "('x', 't2', 'EUR', '€', 'Euro', 80, 1)");
        // Department 'd2' is soft-deleted yet employee 'e2' still belongs to it, so its name has
        // to stay readable; 'g2' below plays the same part for designations.
        exec("INSERT INTO departments (id, tenant_id, name, is_deleted) VALUES ('d1', 't1', 'Sales', 0), ('d2', 't1', 'archive', 1),"
             "('d9', 't2', 'Other', 0)");
        exec("INSERT INTO designations (id, tenant_id, name, is_deleted) VALUES ('g1', 't1', 'Clerk', 0), ('g2', 't1', 'Old title', 1)");
        // Hours are minutes after midnight: 540 to 1020 is 09:00 to 17:00. The night shift's 1320
        // to 360 is 22:00 to 06:00, and its end being smaller than its start is what marks it as
        // crossing midnight.
        exec("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES "
             "('day', 't1', 'Day', 540, 1020), ('night', 't1', 'Night', 1320, 360), ('t2s', 't2', 'Theirs', 0, 60)");
        // Inserted with bashir before Amina, so a list in name order differs from one in insertion
        // order. 'e3' is soft-deleted and 'e9' belongs to the other tenant; neither may appear in
        // a report for 't1'.
        employee("e1", "bashir", "d1", "g1", "usd");
        employee("e2", "Amina", "d2", "g2", std::nullopt);
        employee("e3", "Gone", "d1", "g1", std::nullopt, true);
        employee("e9", "Their man", "d9", "g1", std::nullopt, false, "t2");
    }
    // Binds nothing and drops the result, so it suits fixed statements. The text is taken as UTF-8
    // because the currency symbols are not ASCII.
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    // An absent currency is bound as NULL, not as an empty text. Everyone gets the 'day' shift, so
    // a report that filtered by the employee's shift instead of the attendance row's would give
    // wrong counts for 'night'.
    void employee(const char* id, const char* name, const char* dept, const char* desig, std::optional<const char*> currency,
                  bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, payslip_type, salary, currency_id,"
                                         " shift_id, department_id, designation_id, is_deleted) VALUES (?, ?, ?, 'male', 0, 'monthly', 100,"
                                         " ?, 'day', ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           currency ? SqlValue(QString::fromUtf8(*currency)) : SqlValue(), SqlValue(QString::fromUtf8(dept)),
                           SqlValue(QString::fromUtf8(desig)), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // Missing clock times and notes go in as NULL. The shift id is not checked here, which lets a
    // test write a row whose shift does not exist. A row for 'e9' needs its tenant passed as well,
    // since the default is 't1'.
    void record(const QString& id, const char* emp, const char* shift, qint64 date, std::optional<int> in, std::optional<int> out,
                const char* status, const char* note = nullptr, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes,"
                                         " check_out_minutes, status, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {SqlValue(id), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)),
                           SqlValue(QString::fromUtf8(shift)), SqlValue(date), in ? SqlValue(qint64(*in)) : SqlValue(),
                           out ? SqlValue(qint64(*out)) : SqlValue(), SqlValue(QString::fromUtf8(status)),
                           note ? SqlValue(QString::fromUtf8(note)) : SqlValue()});
    }
    // The amount is stored as given with a rate of 0, so a sum that recomputed hours times rate
    // would come out as 0 and be noticed.
    void overtime(const char* id, const char* emp, qint64 date, double hours, double amount, bool deleted = false, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount, is_deleted)"
                                         " VALUES (?, ?, ?, ?, 'hourly', ?, 0, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)), SqlValue(date),
                           SqlValue(hours), SqlValue(amount), SqlValue(qint64(deleted ? 1 : 0))});
    }
    // Loads afresh on each call, so a test that edits currencies or employees sees the change by
    // calling it again.
    HrLookups lookups() { return HrLookups::load(db(), kTenant); }
    // Keeps the order of the lines, so comparing the ids also checks the sort.
    static QStringList idsOf(const std::vector<HrAttendanceLine>& lines)
    {
        QStringList ids;
        for (const HrAttendanceLine& l : lines)
            ids << l.id;
        return ids;
    }
};

TEST(HrReportFormat, NumbersDurationsAndClockTimes)
{
    // One decimal at most, with a trailing zero dropped: 2.96 rounds to 3.0 and shows as "3". A
    // small negative that rounds to nothing must read "0", not "-0".
    const std::vector<std::pair<double, QString>> numbers{{2.96, "3"}, {2.94, "2.9"}, {0, "0"}, {-1.02, "-1"}, {7.5, "7.5"},
                                                          {66.666, "66.7"}, {-0.01, "0"}, {80, "80"}};
    for (const auto& [x, text] : numbers)
        EXPECT_EQ(hrNum(x), text) << x;
    // Zero and negative durations both show the dash. A part that is zero is left out, so 60 gives
    // "1h" while 135, which is 2 * 60 + 15, gives "2h 15m".
    const std::vector<std::pair<qint64, QString>> durations{{0, "—"}, {-5, "—"}, {45, "45m"}, {59, "59m"}, {60, "1h"},
                                                            {61, "1h 1m"}, {135, "2h 15m"}, {480, "8h"}};
    for (const auto& [minutes, text] : durations)
        EXPECT_EQ(hrDuration(minutes), text) << minutes;
    // In the screen's language: the unit words are the catalogue's, never Latin letters.
    const auto dari = [](const QString& key) {
        // Stands in for the catalogue: the key picks a whole pattern and the numbers are put in
        // for {h} and {m}, so a language can place its words freely. A key that is not found comes
        // back as itself and would show up in the compared text.
        const QHash<QString, QString> words{{"hrDurationHours", "{h} ساعت"}, {"hrDurationMinutes", "{m} دقیقه"},
                                            {"hrDurationHoursMinutes", "{h} ساعت {m} دقیقه"}};
        return words.value(key, key);
    };
    const std::vector<std::pair<qint64, QString>> translated{{0, "—"}, {59, "59 دقیقه"}, {60, "1 ساعت"}, {135, "2 ساعت 15 دقیقه"}};
    for (const auto& [minutes, text] : translated)
        EXPECT_EQ(hrDuration(minutes, dari), text) << minutes;
    // Minutes outside the day wrap by 1440: 1440 becomes 0 and reads "00:00", and -30 becomes
    // 1410, which is "23:30". No value at all is the dash, unlike 0, which is a real midnight.
    const std::vector<std::pair<std::optional<int>, QString>> clocks{{510, "08:30"}, {1439, "23:59"}, {1440, "00:00"}, {-30, "23:30"},
                                                                     {std::nullopt, "—"}};
    for (const auto& [minutes, text] : clocks)
        EXPECT_EQ(hrClockText(minutes), text) << minutes.value_or(-1);
}

TEST(HrReportFormat, PayslipMonthsReadInTheCalendarOfTheReadersLanguage)
{
    // The stored calendar and the reader's language are separate inputs; the text depends on both.
    struct Case {
        const char* language;
        const char* calendar;
        int year, month;
        const char* shown;
    };
    // In English the stored year and month are shown as numbers in whichever calendar they were
    // kept. In "fa" and "ps" a Gregorian month covers parts of two solar months, so both are
    // named, with the year written once if they share it and twice if it turns between them. A
    // month outside 1 to 12 has no name and falls back to the plain numbers.
    const Case cases[] = {
        {"en", "gregorian", 2026, 12, "2026-12"},
        {"en", "hijri", 1405, 9, "1405-09"},
        // 1 December 2026 is 10 Qaws 1405, 31 December 10 Jadi.
        {"fa", "gregorian", 2026, 12, "قوس–جدی ۱۴۰۵"},
        {"ps", "gregorian", 2026, 12, "قوس–جدی ۱۴۰۵"},
        {"fa", "hijri", 1405, 9, "قوس ۱۴۰۵"},
        {"ps", "hijri", 1404, 12, "حوت ۱۴۰۴"},
        // March runs from Hoot into the next year's Hamal.
        {"fa", "gregorian", 2027, 3, "حوت ۱۴۰۵–حمل ۱۴۰۶"},
        {"fa", "gregorian", 2026, 13, "2026-13"},
        {"fa", "hijri", 1405, 0, "1405-00"},
    };
    for (const Case& c : cases) {
        // The comparison below has no message of its own, so this trace tells which row of the
        // table failed.
        SCOPED_TRACE(std::string(c.language) + " " + c.calendar + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        // The language is set for the whole process and is read inside hrPayslipMonthText, so it
        // has to be set before the call.
        kv::setInterfaceLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(hrPayslipMonthText(QString::fromLatin1(c.calendar), c.year, c.month), QString::fromUtf8(c.shown));
    }
    // Puts English back so that tests running later in the same process do not inherit the last
    // row's language.
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

TEST(HrLateEarlyRule, MeasuredOnTheShiftsOwnDay)
{
    // All times are minutes after midnight; late and early are the results expected from the two
    // separate functions.
    struct Case {
        const char* name;
        int checkIn, checkOut, shiftIn, shiftOut, late, early;
    };
    // Times of a shift that crosses midnight are placed on one running line before they are
    // subtracted. In at 00:30 counts as 30 + 1440 = 1470, and 1470 - 1320 is 150 late. Out at
    // 23:00 is measured to 360 + 1440 = 1800, and 1800 - 1380 is 420 early. Coming before the
    // start, as 1310 does for 1320, gives 0 and not a negative number.
    const std::vector<Case> cases{
        {"09:01 for 09:00-17:00 is 1m late", 541, 1020, 540, 1020, 1, 0},
        {"08:50 is not late", 530, 1020, 540, 1020, 0, 0},
        {"16:30 out is 30m early", 540, 990, 540, 1020, 0, 30},
        {"23:50 for 22:00-06:00 is 1h 50m late, not negative", 1430, 360, 1320, 360, 110, 0},
        {"00:30 for 22:00-06:00 is 2h 30m late", 30, 360, 1320, 360, 150, 0},
        {"21:50 for 22:00-06:00 is early, not late", 1310, 360, 1320, 360, 0, 0},
        {"05:30 out of a night shift is 30m early", 1320, 330, 1320, 360, 0, 30},
        {"23:00 out of a night shift is 7h early", 1320, 1380, 1320, 360, 0, 420},
        {"06:10 out of a night shift is not early", 1320, 370, 1320, 360, 0, 0},
    };
    for (const Case& c : cases) {
        // Both functions take the shift's start and end, although each measures against one of
        // them: the pair is needed to tell whether the shift crosses midnight.
        EXPECT_EQ(hrLateMinutes(c.checkIn, c.shiftIn, c.shiftOut), c.late) << c.name;
        EXPECT_EQ(hrEarlyMinutes(c.checkOut, c.shiftIn, c.shiftOut), c.early) << c.name;
    }
}

TEST_F(HrReportQueriesTest, LookupsAreTheTenantsWithDeletedNamesKeptAndRatesNotAboveZeroAsOne)
{
    const HrLookups l = lookups();
    QStringList names;
    for (const HrEmployeeRef& e : l.employees)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"Amina", "bashir"})) << "lower-cased name order, deleted and other tenant's left out";
    EXPECT_EQ(l.departmentNames.value("d2"), QStringLiteral("archive")) << "a soft-deleted department keeps its name";
    EXPECT_FALSE(l.departmentNames.contains("d9"));
    EXPECT_EQ(l.designationNames.value("g2"), QStringLiteral("Old title"));
    // An assertion and not an expectation, because the next line reads index 1. Two shifts also
    // means that the other tenant's 't2s' was left out.
    ASSERT_EQ(l.shifts.size(), 2u);
    EXPECT_EQ(l.shifts[1], (HrShiftRef{"night", "Night", 1320, 360}));
    // A rate of 0 or below becomes 1 while the currency keeps its own symbol. An id that is
    // unknown, belongs to the other tenant or is absent falls back to rate 1 and the symbol of the
    // tenant's base currency.
    const std::vector<std::tuple<std::optional<QString>, double, QString>> currencies{
        {QStringLiteral("usd"), 70, "$"}, {QStringLiteral("irr"), 1, "ريال"}, {QStringLiteral("pkr"), 1, "Rs"},
        {QStringLiteral("x"), 1, "؋"},   {QStringLiteral("none"), 1, "؋"},  {std::nullopt, 1, "؋"}};
    for (const auto& [id, rate, symbol] : currencies) {
        EXPECT_EQ(l.rateFor(id), rate) << id.value_or("none").toStdString();
        EXPECT_EQ(l.symbolFor(id), symbol) << id.value_or("none").toStdString();
    }
    EXPECT_EQ(l.employee("e3"), nullptr) << "a deleted employee resolves to nothing";
    // The missing employee is passed on as a null pointer, so departmentOf has to accept null and
    // answer with the dash.
    EXPECT_EQ(l.departmentOf(l.employee("e3")), QStringLiteral("—"));

    // Only lookups loaded after this update can see it, so the next lines call lookups() again
    // instead of using l.
    exec("UPDATE currencies SET is_base = 0");
    EXPECT_EQ(lookups().baseSymbol, QString()) << "no base currency";
    EXPECT_EQ(lookups().symbolFor(std::nullopt), QString());
}

TEST_F(HrReportQueriesTest, SummaryCountsEachStatusPerEmployeeInScope)
{
    // Three present days, then one late and one absent, make bashir's five rows; the rows of 'e3'
    // and 'e9' further down must change nothing.
    for (int i = 0; i < 3; ++i)
        record(QStringLiteral("p%1").arg(i), "e1", "day", on(2025, 6, 1 + i), 540, 1020, "present");
    record("l", "e1", "day", on(2025, 6, 5), 560, 1020, "late");
    record("a", "e1", "day", on(2025, 6, 6), std::nullopt, std::nullopt, "absent");
    record("x1", "e2", "night", on(2025, 6, 1), 1320, 360, "present");
    record("x2", "e2", "night", on(2025, 6, 2), 1320, 360, "present");
    record("x3", "e2", "night", on(2025, 6, 3), std::nullopt, std::nullopt, "sick");  // unknown status: total only
    record("gone", "e3", "day", on(2025, 6, 1), 540, 1020, "present");
    record("theirs", "e9", "day", on(2025, 6, 1), 540, 1020, "present", nullptr, "t2");

    struct Case {
        const char* name;
        HrReportFilter filter;
        std::vector<HrAttendanceCount> counts;
    };
    // The numbers are present, late, absent, leave and all rows. Amina's total is 3 though her
    // statuses add up to 2, since the 'sick' row has no column of its own.
    const HrAttendanceCount bashir{"e1", 3, 1, 1, 0, 5};
    const HrAttendanceCount amina{"e2", 2, 0, 0, 0, 3};
    // Conditions narrow each other, so an employee outside the chosen department gives an empty
    // list. Results follow the employees' name order, which puts Amina first, and an employee
    // without rows in the range is left out instead of being listed with zeros.
    const std::vector<Case> cases{
        {"all", {}, {amina, bashir}},
        {"a department", {.departmentId = QStringLiteral("d1")}, {bashir}},
        {"a department and an employee of another", {.employeeId = QStringLiteral("e2"), .departmentId = QStringLiteral("d1")}, {}},
        {"a designation", {.designationId = QStringLiteral("g2")}, {amina}},
        {"the night shift", {.shiftId = QStringLiteral("night")}, {amina}},
        {"a deleted employee chosen", {.employeeId = QStringLiteral("e3")}, {}},
        {"another tenant's employee chosen", {.employeeId = QStringLiteral("e9")}, {}},
        {"a range of no rows", {.from = dayOf(2025, 7, 1)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadHrAttendanceCounts(db(), kTenant, c.filter, lookups()), c.counts) << c.name;
    // Late counts as attended: (3 + 1) / 5 is 80 percent. For Amina the 'sick' row stays in the
    // divisor, so 2 / 3 gives 66.7. A count with no rows at all gives 0, not a division by zero.
    EXPECT_DOUBLE_EQ(hrAttendancePercent(bashir), 80.0);
    EXPECT_EQ(hrNum(hrAttendancePercent(amina)), QStringLiteral("66.7"));
    EXPECT_EQ(hrAttendancePercent({}), 0.0);
}

// The summary and the totals over long periods take whole spans from their kept sums: each range,
// at any second, must give what the rows themselves give, after every kind of change.
TEST_F(HrReportQueriesTest, FiguresOverLongPeriodsAgreeWithTheRowsThroughEveryChange)
{
    // A row a day for two of ours and one deleted, from 20/12/2024 for 400 days, statuses and
    // shifts taking turns; hours past midnight on some, and another tenant's rows beside.
    for (const char* emp : {"e1", "e2", "e3", "e9"})
        db().customSelect(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)"
                                         " INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, status,"
                                         " check_in_minutes, check_out_minutes)"
                                         " SELECT ?1 || '-' || i, CASE ?1 WHEN 'e9' THEN 't2' ELSE 't1' END, ?1,"
                                         " CASE WHEN i % 3 = 0 THEN 'night' ELSE 'day' END, ?2 + i * 86400 + (i % 4) * 3600,"
                                         " CASE i % 5 WHEN 0 THEN 'present' WHEN 1 THEN 'late' WHEN 2 THEN 'absent' WHEN 3 THEN 'leave'"
                                         " ELSE 'sick' END,"
                                         " CASE WHEN i % 5 = 2 THEN NULL WHEN i % 3 = 0 THEN (1290 + i * 7 % 90) % 1440 ELSE 500 + i * 7 % 90 END,"
                                         " CASE WHEN i % 5 IN (2, 4) THEN NULL WHEN i % 3 = 0 THEN 320 + i * 11 % 70 ELSE 990 + i * 11 % 70 END"
                                         " FROM n"),
                          {SqlValue(QString::fromLatin1(emp)), SqlValue(on(2024, 12, 20))});
    // The yardstick: counts straight from the attendance rows without the kept sums. It honours
    // the dates, shift and department of a filter but not its employee, designation or status, so
    // a new case that sets one of those needs it added here first.
    const auto plain = [this](const HrReportFilter& f) {
        ReportSqlFilter filter;
        filter.eq(QStringLiteral("a.tenant_id"), kTenant);
        filter.dateRange(QStringLiteral("a.date"), f.from, f.to);
        filter.eq(QStringLiteral("a.shift_id"), f.shiftId);
        filter.add(QStringLiteral("a.employee_id IN (SELECT id FROM employees WHERE tenant_id = 't1' AND is_deleted = 0)"));
        if (f.departmentId)
            filter.add(QStringLiteral("a.employee_id IN (SELECT id FROM employees WHERE department_id = ?)"), {SqlValue(*f.departmentId)});
        // The grouped rows come in no promised order, so they are held by employee and then listed
        // in the order of the lookups, which is the order the loader must return.
        QHash<QString, HrAttendanceCount> found;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT employee_id, total(status = 'present'), total(status = 'late'),"
                                                                " total(status = 'absent'), total(status = 'leave'), count(*)"
                                                                " FROM attendance_records a ")
                                                     + filter.where() + QStringLiteral(" GROUP BY employee_id"),
                                                 filter.variables())
                                   .rows)
            found.insert(row[0].toText(), {row[0].toText(), int(row[1].toInt()), int(row[2].toInt()), int(row[3].toInt()),
                                           int(row[4].toInt()), int(row[5].toInt())});
        std::vector<HrAttendanceCount> counts;
        for (const HrEmployeeRef& e : lookups().employees)
            if (found.contains(e.id))
                counts.push_back(found.value(e.id));
        return counts;
    };
    struct Case {
        const char* name;
        HrReportFilter filter;
    };
    // The written rows run from 20/12/2024 into January 2026, so the year cuts off rows at both
    // ends. Each employee's row for 7 March 2025 is number 77, and 77 % 4 puts it at 01:00; a
    // start at 01:30 therefore falls inside that day, where a sum of whole days would be wrong.
    const std::vector<Case> cases{
        {"every date", {}},
        {"a year", {.from = dayOf(2025, 1, 1), .to = dayOf(2025, 12, 31)}},
        {"from a time of day on", {.from = QDateTime(QDate(2025, 3, 7), QTime(1, 30))}},
        {"up to a day", {.to = dayOf(2025, 8, 19)}},
        {"three days", {.from = dayOf(2025, 5, 2), .to = dayOf(2025, 5, 4)}},
        {"a month of one shift", {.from = dayOf(2025, 2, 1), .to = dayOf(2025, 2, 28), .shiftId = QStringLiteral("night")}},
        {"a year of one department", {.from = dayOf(2025, 1, 1), .to = dayOf(2025, 12, 31), .departmentId = QStringLiteral("d2")}},
        {"ending before it starts", {.from = dayOf(2025, 6, 10), .to = dayOf(2025, 6, 1)}},
    };
    // The totals as the pages' rows add up, each row's figures read from the row.
    const auto added = [](const std::vector<HrAttendanceLine>& lines) {
        // Adds up what the page loader put on each line, in the order rows, worked, late and
        // early, to match the field order of the totals.
        HrLineTotals t;
        for (const HrAttendanceLine& l : lines)
            t = {t.rows + 1, t.worked + l.worked, t.late + l.lateBy, t.early + l.earlyBy};
        return t;
    };
    // The limit is far above the number of rows written, so one page holds the whole list and its
    // sum can stand against the totals.
    const HrReportPage everything{0, 100000};
    // A shift's hours move only the lateness: then that alone is compared.
    const auto compare = [&](const char* step, bool lateOnly = false) {
        // Runs after each change, over every case, so an error in following one kind of write is
        // reported with the step that caused it.
        for (const Case& c : cases) {
            if (lateOnly) {
                EXPECT_EQ(loadHrLateEarlyTotals(db(), kTenant, c.filter), added(loadHrLateEarlyPage(db(), kTenant, c.filter, everything)))
                    << step << ": " << c.name << " late and early";
                continue;
            }
            const std::vector<HrAttendanceCount> expected = plain(c.filter);
            EXPECT_EQ(loadHrAttendanceCounts(db(), kTenant, c.filter, lookups()), expected) << step << ": " << c.name;
            // Each status the chip offers, and one it does not.
            for (const char* status : {"", "present", "late", "absent", "leave", "sick"}) {
                // A copy, so the status tried here does not stay in the case for the checks that
                // follow. The empty string leaves the status unset, which means all statuses.
                HrReportFilter f = c.filter;
                if (*status)
                    f.status = QString::fromLatin1(status);
                EXPECT_EQ(loadHrDailyTotals(db(), kTenant, f), added(loadHrDailyPage(db(), kTenant, f, everything)))
                    << step << ": " << c.name << " daily " << status;
            }
            EXPECT_EQ(loadHrLateEarlyTotals(db(), kTenant, c.filter), added(loadHrLateEarlyPage(db(), kTenant, c.filter, everything)))
                << step << ": " << c.name << " late and early";
            EXPECT_EQ(loadHrAbsenceTotals(db(), kTenant, c.filter), added(loadHrAbsencePage(db(), kTenant, c.filter, everything)))
                << step << ": " << c.name << " absences";
            // Keeps the comparisons from passing on nothing: two empty lists would be equal too.
            // The view compares the characters, where == on the two pointers would not.
            if (std::string_view(c.name) == "a year") {
                EXPECT_EQ(expected.size(), std::size_t(2)) << "the year holds rows of both";
            }
        }
    };
    compare("as written");
    // Rows 10 and 200 were 'present' and row 4 was 'sick', so this covers a move between two
    // counted statuses as well as one from an uncounted status into a counted one.
    exec("UPDATE attendance_records SET status = 'late' WHERE id IN ('e1-10', 'e1-200', 'e2-4')");
    compare("statuses changed");
    // The old date's sums must lose the rows and those of 3 November 2025 must gain them.
    db().customSelect(QStringLiteral("UPDATE attendance_records SET date = ? WHERE id IN ('e1-30', 'e2-300')"), {SqlValue(on(2025, 11, 3, 22))});
    compare("moved to another span");
    // Row 50 was on the day shift and changes both employee and shift; row 51 was already on the
    // night shift and changes the employee alone.
    exec("UPDATE attendance_records SET employee_id = 'e2', shift_id = 'night' WHERE id IN ('e1-50', 'e1-51')");
    compare("given to another employee and shift");
    // Each underscore matches exactly one character, so this takes 'e1-100' to 'e1-199' and leaves
    // 'e1-1' and 'e1-10' in place.
    exec("DELETE FROM attendance_records WHERE id LIKE 'e1-1__'");
    compare("a hundred days deleted");
    // The employee still belongs to 't1', so the row must drop out through its own tenant and not
    // through that of its employee.
    exec("UPDATE attendance_records SET tenant_id = 't2' WHERE id = 'e2-100'");
    compare("moved to another tenant");
    // Without a check-out a row has no worked time and cannot be early, but it can still be late,
    // so the figures have to move separately.
    exec("UPDATE attendance_records SET check_in_minutes = 700, check_out_minutes = NULL WHERE id IN ('e1-3', 'e2-250')");
    compare("clock times changed");
    // Clock times near every bound a shift's hours can move across, some outside the day as rows
    // pulled from elsewhere can hold them.
    exec("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, status, check_in_minutes, check_out_minutes) VALUES"
         " ('x1', 't1', 'e1', 'night', 1740000000, 'present', 610, 620), ('x2', 't1', 'e2', 'night', 1741000000, 'late', 5, 1400),"
         " ('x3', 't1', 'e1', 'night', 1742000000, 'present', 629, 301), ('x4', 't1', 'e2', 'day', 1743000000, 'late', 2000, -30),"
         " ('x5', 't1', 'e1', 'day', 1744000000, 'present', -100, 1500), ('x6', 't1', 'e2', 'night', 1745000000, 'late', -200, 1800),"
         " ('x7', 't1', 'e1', 'day', 1746000000, 'present', 541, 1020), ('x8', 't1', 'e2', 'day', 1747000000, 'late', 540, 1019)");
    // For the day shift of 540 to 1020, a check-in at 541 is one minute late and a check-out at
    // 1019 one minute early, so a bound that is off by one shows here.
    compare("clock times near the bounds");
    // Hours moved within their kind change only the rows near a bound; another kind measures all.
    for (const char* edit : {"UPDATE shifts SET check_in_minutes = 541 WHERE id = 'day'",
                             "UPDATE shifts SET check_out_minutes = 1000 WHERE id = 'day'",
                             "UPDATE shifts SET check_in_minutes = check_in_minutes, name = 'Day shift' WHERE id = 'day'",
                             "UPDATE shifts SET check_in_minutes = 1350 WHERE id = 'night'",
                             "UPDATE shifts SET check_out_minutes = 300 WHERE id = 'night'",
                             "UPDATE shifts SET check_in_minutes = 1200, check_out_minutes = 400 WHERE id = 'night'",
                             "UPDATE shifts SET check_in_minutes = 480, check_out_minutes = 960 WHERE id = 'night'",
                             "UPDATE shifts SET check_in_minutes = 1320, check_out_minutes = 360 WHERE id = 'night'",
                             "UPDATE shifts SET check_in_minutes = 600, check_out_minutes = 900 WHERE id = 'day'"}) {
        // The edits build on one another, so their order matters. The night shift's 480 to 960
        // turns it into one that stays within a day, and the next edit for it turns it back across
        // midnight. The edit that renames the day shift writes its hour unchanged, and no figure
        // may move.
        exec(edit);
        compare(edit, true);
    }
    // The rows keep the id 'night' but there are no hours left to measure them by, so they must
    // leave the late and early list while their worked time and statuses still count.
    exec("DELETE FROM shifts WHERE id = 'night'");
    compare("the night shift gone");
    // The rows already written have to be measured again, against 1300 to 300 and not against the
    // hours the shift had before.
    exec("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES ('night', 't1', 'Night', 1300, 300)");
    compare("the night shift back with other hours");
    // A full recount must arrive at the same figures that were kept up write by write.
    ensureAttendanceSpanCounts(db(), true);
    compare("counted again");
}

// A file whose counts kept the late and early minutes themselves: its table of that form, with
// stale rows, is made again and taken from the rows at the next check, and follows writes again.
TEST_F(HrReportQueriesTest, CountsOfTheFormThatKeptMinutesAreMadeAgain)
{
    // Day number n comes in n minutes late and leaves n minutes early on either shift, so 39 of
    // the 40 rows are listed and only day 0 is on time. Late minutes add up to 1 + 2 + ... + 39 =
    // 780.
    for (int day = 0; day < 40; ++day)
        record(QStringLiteral("r%1").arg(day), day % 2 ? "e1" : "e2", day % 3 ? "day" : "night", on(2025, 3, 1) + day * 86400,
               day % 3 ? 540 + day : 1320 + day, day % 3 ? 1020 - day : 360 - day, "present");
    // In SQLite a table's indexes go with it, so the older form below stands without the index
    // that the current one has.
    exec("DROP TABLE attendance_span_counts");
    exec("CREATE TABLE attendance_span_counts (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, employee_id TEXT NOT NULL, shift_key TEXT"
         " NOT NULL, n INTEGER NOT NULL DEFAULT 0, present INTEGER NOT NULL DEFAULT 0, late INTEGER NOT NULL DEFAULT 0, absent INTEGER NOT"
         " NULL DEFAULT 0, on_leave INTEGER NOT NULL DEFAULT 0, worked INTEGER NOT NULL DEFAULT 0, worked_present INTEGER NOT NULL DEFAULT"
         " 0, worked_late INTEGER NOT NULL DEFAULT 0, worked_absent INTEGER NOT NULL DEFAULT 0, worked_leave INTEGER NOT NULL DEFAULT 0,"
         " marked INTEGER NOT NULL DEFAULT 0, marked_worked INTEGER NOT NULL DEFAULT 0, late_minutes INTEGER NOT NULL DEFAULT 0,"
         " early_minutes INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, span, employee_id, shift_key))");
    // A planted row with 99 entries and 9999 minutes. If any of it survived the check, the totals
    // could not match the 40 real rows.
    exec("INSERT INTO attendance_span_counts (tenant_id, span, employee_id, shift_key, n, marked, late_minutes) VALUES"
         " ('t1', 1265, 'e1', 'day', 99, 99, 9999)");
    // With false no recount is asked for, so the check itself has to notice that the table has the
    // older form.
    ensureAttendanceSpanCounts(db(), false);
    const HrReportPage everything{0, 1000};
    const auto expectRows = [&](const char* step) {
        HrLineTotals added;
        for (const HrAttendanceLine& l : loadHrLateEarlyPage(db(), kTenant, {}, everything))
            added = {added.rows + 1, added.worked + l.worked, added.late + l.lateBy, added.early + l.earlyBy};
        // Makes sure the late and early list is not empty, since zeros on both sides would agree
        // as well.
        EXPECT_GT(added.rows, 0) << step;
        EXPECT_EQ(loadHrLateEarlyTotals(db(), kTenant, {}), added) << step;
        EXPECT_EQ(loadHrDailyTotals(db(), kTenant, {}).rows, 40) << step;
    };
    expectRows("made again");
    // A check-in of 558 was 18 minutes late before and is on time now, so the totals have to
    // follow the new start without another call to the check.
    exec("UPDATE shifts SET check_in_minutes = 560 WHERE id = 'day'");
    expectRows("a shift's hours moved");
}

// Every statement the kept counts answer, with the engine's plan of it: a figure read from the
// table beside its index costs a page read from the disk for each employee's span.
TEST_F(HrReportQueriesTest, TotalsOverWholeSpansReadTheKeptFiguresFromTheirIndexAlone)
{
    // One row a day from 1 March 2025, all inside the year asked for below. Every fourth row is
    // absent but keeps its clock times, so the absence totals have something to read.
    for (int day = 0; day < 100; ++day)
        record(QStringLiteral("r%1").arg(day), day % 2 ? "e1" : "e2", day % 3 ? "day" : "night", on(2025, 3, 1) + day * 86400,
               day % 3 ? 540 + day : 1320 + day, day % 3 ? 1020 - day : 360 - day, day % 4 ? "present" : "absent");
    // A file whose counts had the narrower index: at its next open the figures' index takes its place.
    exec("DROP INDEX idx_attendance_span_counts_figures");
    // This index lacks the worked-time figures, so a read that needs them would have to go back to
    // the table.
    exec("CREATE INDEX idx_attendance_span_counts_employee ON attendance_span_counts (tenant_id, employee_id, span, shift_key,"
         " present, late, absent, on_leave, n)");
    ensureAttendanceSpanCounts(db(), false);
    const QStringList indexes = [&] {
        QStringList names;
        // The name pattern leaves out the index SQLite makes by itself for a primary key, whose
        // name begins with sqlite_.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name ="
                                                                " 'attendance_span_counts' AND name GLOB 'idx_*' ORDER BY name"))
                                   .rows)
            names << row[0].toText();
        return names;
    }();
    // An exact match on the whole list: the wider index must be there and the narrower one must be
    // gone.
    EXPECT_EQ(indexes, QStringList{QStringLiteral("idx_attendance_span_counts_figures")});

    QStringList statements;
    // The trace needs SQLite's own connection. A cast to a reference throws if the executor is of
    // another kind, so the test fails at once instead of going on with a null handle.
    sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection()).handle();
    // Called as each statement starts. The callback is a plain C function and can capture nothing,
    // so the list to fill is handed over as the context pointer.
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            // The expanded text has the bound values written in, so it can be run again under
            // EXPLAIN without binding anything. SQLite allocates it, and it must be released with
            // sqlite3_free once copied.
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
            const QString text = QString::fromUtf8(sql);
            sqlite3_free(sql);
            // Reads of the kept counts are the ones of interest; lookups and reads of the
            // attendance rows pass by unrecorded.
            if (text.contains(QStringLiteral("FROM attendance_span_counts")))
                static_cast<QStringList*>(context)->append(text);
            return 0;
        },
        &statements);
    const HrReportFilter wholeYear{.from = dayOf(2025, 1, 1), .to = dayOf(2025, 12, 31)};
    HrReportFilter oneDepartment = wholeYear;
    oneDepartment.departmentId = QStringLiteral("d1");
    struct Case {
        const char* name;
        std::function<void(const HrReportFilter&)> read;
    };
    // The cases that set a status take the filter by value, so the change stays in their own copy
    // and the next scope starts clean.
    const std::vector<Case> cases{
        {"summary", [&](const HrReportFilter& f) { loadHrAttendanceCounts(db(), kTenant, f, lookups()); }},
        {"daily", [&](const HrReportFilter& f) { loadHrDailyTotals(db(), kTenant, f); }},
        {"daily, present", [&](HrReportFilter f) {
             f.status = QStringLiteral("present");
             loadHrDailyTotals(db(), kTenant, f);
         }},
        {"daily, late", [&](HrReportFilter f) {
             f.status = QStringLiteral("late");
             loadHrDailyTotals(db(), kTenant, f);
         }},
        {"daily, leave", [&](HrReportFilter f) {
             f.status = QStringLiteral("leave");
             loadHrDailyTotals(db(), kTenant, f);
         }},
        {"late and early", [&](const HrReportFilter& f) { loadHrLateEarlyTotals(db(), kTenant, f); }},
        {"absences", [&](const HrReportFilter& f) { loadHrAbsenceTotals(db(), kTenant, f); }},
    };
    for (const Case& c : cases)
        for (const auto& [scope, filter] : {std::pair{"no chip", HrReportFilter{}}, std::pair{"the year", wholeYear},
                                            std::pair{"a department over the year", oneDepartment}}) {
            // Emptied before each read, so the statements examined belong to this case and scope
            // alone.
            statements.clear();
            c.read(filter);
            // A loader that went to the attendance rows and skipped the kept counts would leave
            // the list empty, and the loop below would then pass without checking anything.
            ASSERT_FALSE(statements.isEmpty()) << c.name << ", " << scope;
            for (const QString& statement : statements) {
                QStringList plan;
                // The last column of EXPLAIN QUERY PLAN holds the readable description of the
                // step.
                for (const auto& row : db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + statement).rows)
                    plan << row.back().toText();
                // Looks at the steps that search alias a, leaving out those for other tables. A
                // full scan of a gives no such line, so it fails as well as a search that has to
                // visit the table.
                const bool alone = plan.filter(QStringLiteral("SEARCH a ")).join(u'\n').contains(
                    QStringLiteral("USING COVERING INDEX idx_attendance_span_counts_figures"));
                EXPECT_TRUE(alone) << c.name << ", " << scope << ": " << statement.toStdString() << "\n"
                                   << plan.join(u'\n').toStdString();
            }
        }
    // Removes the trace while the list still exists; the callback holds its address, and later
    // statements on this connection would write to it after the test had returned.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

TEST_F(HrReportQueriesTest, TheRangeHoldsItsLastSecondAndNotTheNextDay)
{
    // One second inside the last day, with 'out' exactly one second later, so a bound that is off
    // by a single second changes the result.
    record("in", "e1", "day", on(2025, 12, 31, 23, 59, 59), 540, 1020, "present");
    record("out", "e1", "day", on(2026, 1, 1), 540, 1020, "present");
    record("before", "e1", "day", on(2024, 12, 31, 23, 59, 59), 540, 1020, "present");
    struct Case {
        const char* name;
        HrReportFilter filter;
        QStringList ids;
    };
    // The end is given as the midnight that opens 31/12/2025, yet the row at 23:59:59 that day
    // must be found. Ids are listed newest first.
    const std::vector<Case> cases{
        {"no year: every date", {}, {"out", "in", "before"}},
        {"to 31/12/2025", {.to = dayOf(2025, 12, 31)}, {"in", "before"}},
        {"from 01/01/2025 to 31/12/2025", {.from = dayOf(2025, 1, 1), .to = dayOf(2025, 12, 31)}, {"in"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(loadHrDailyPage(db(), kTenant, c.filter, {0, 50})), c.ids) << c.name;
        // The totals apply the range in a query of their own, so the bounds are checked there too.
        EXPECT_EQ(loadHrDailyTotals(db(), kTenant, c.filter).rows, c.ids.size()) << c.name;
    }
}

TEST_F(HrReportQueriesTest, DailyLateAndAbsenceRowsWithTheirFiguresAndTotals)
{
    record("r1", "e1", "night", on(2025, 6, 3), 1320, 360, "present", "cover");   // 8h, on time
    record("r2", "e1", "day", on(2025, 6, 2), 541, std::nullopt, "late");          // no check-out
    record("r3", "e2", "day", on(2025, 6, 2), 530, 990, "present");               // 30m early
    record("r4", "e2", "night", on(2025, 6, 1), 1430, 360, "late");               // 1h 50m late
    record("r5", "e1", "gone-shift", on(2025, 6, 1), 700, 800, "present");        // unknown shift
    record("r6", "e2", "day", on(2025, 5, 30), std::nullopt, std::nullopt, "absent", "ill");
    record("r7", "e9", "t2s", on(2025, 6, 2), std::nullopt, std::nullopt, "absent", nullptr, "t2");

    // Worked minutes by row: r1 is 1440 - 1320 + 360 = 480, r3 is 990 - 530 = 460, r4 is 1440 -
    // 1430 + 360 = 370 and r5 is 800 - 700 = 100. The last needs no known shift. Rows lacking a
    // clock time count as 0.
    const std::vector<HrAttendanceLine> daily = loadHrDailyPage(db(), kTenant, {}, {0, 50});
    EXPECT_EQ(idsOf(daily), (QStringList{"r1", "r2", "r3", "r4", "r5", "r6"})) << "newest first, one day by id";
    EXPECT_EQ(daily[0].worked, 480) << "22:00 to 06:00";
    EXPECT_EQ(daily[1].worked, 0);
    EXPECT_EQ(daily[0].note, QStringLiteral("cover"));
    // All six rows are counted, including those without hours. Late and early stay 0 here, though
    // some of these rows are late; those sums belong to the late and early totals.
    EXPECT_EQ(loadHrDailyTotals(db(), kTenant, {}), (HrLineTotals{6, 480 + 460 + 370 + 100, 0, 0}));
    EXPECT_EQ(idsOf(loadHrDailyPage(db(), kTenant, {.status = QStringLiteral("late")}, {0, 50})), (QStringList{"r2", "r4"}));

    const std::vector<HrAttendanceLine> late = loadHrLateEarlyPage(db(), kTenant, {}, {0, 50});
    EXPECT_EQ(idsOf(late), (QStringList{"r2", "r3", "r4"})) << "on time, unknown shift and absent without times are not listed";
    EXPECT_EQ((std::pair{late[0].lateBy, late[0].earlyBy}), (std::pair{1, 0}));
    EXPECT_EQ((std::pair{late[1].lateBy, late[1].earlyBy}), (std::pair{0, 30}));
    EXPECT_EQ((std::pair{late[2].lateBy, late[2].earlyBy}), (std::pair{110, 0}));
    // Covers the three listed rows alone: late is 1 + 110 and early is 30. r2 adds nothing to the
    // worked time because it has no check-out.
    EXPECT_EQ(loadHrLateEarlyTotals(db(), kTenant, {}), (HrLineTotals{3, 0 + 460 + 370, 111, 30}));

    EXPECT_EQ(idsOf(loadHrAbsencePage(db(), kTenant, {}, {0, 50})), (QStringList{"r6"})) << "the other tenant's absence is not shown";
    EXPECT_EQ(loadHrAbsenceTotals(db(), kTenant, {}).rows, 1);
}

TEST_F(HrReportQueriesTest, EveryPageInEverySortCutsTheWholeList)
{
    const char* statuses[] = {"present", "late", "absent", "leave", "odd"};
    // 37 rows share nine dates, two employees and two shifts, and some have no check-in or note,
    // so most sort keys meet many equal or missing values.
    for (int i = 0; i < 37; ++i)
        record(QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')), i % 3 ? "e1" : "e2", i % 2 ? "day" : "night",
               on(2025, 3, 1 + i % 9), i % 4 ? std::optional<int>(500 + i * 7) : std::nullopt, 900 + (i * 13) % 200, statuses[i % 5],
               i % 6 ? nullptr : "n");
    // The last key matches no column and must still give one steady order.
    const QStringList keys{"srNo",    "date",          "attendanceEmployee", "department", "designation", "shift", "checkIn",
                           "checkOut", "hrHoursWorked", "status",             "attendanceNote", "hrLateBy", "hrEarlyBy", "unknown"};
    using Loader = std::vector<HrAttendanceLine> (*)(AppDatabase&, const QString&, const HrReportFilter&, const HrReportPage&);
    // The three loaders are turned into one pointer type so that the pairs in the list have the
    // same type.
    for (const auto& [name, load] : {std::pair{"daily", Loader(&loadHrDailyPage)}, std::pair{"late", Loader(&loadHrLateEarlyPage)},
                                     std::pair{"absence", Loader(&loadHrAbsencePage)}})
        for (const QString& key : keys)
            for (bool ascending : {true, false}) {
                const QStringList whole = idsOf(load(db(), kTenant, {}, {0, 1000, key, ascending}));
                QStringList pages;
                // Goes one page beyond the end: 37 rows are asked for at 0, 15, 30 and 45, and the
                // last page must come back empty.
                for (int offset = 0; offset < whole.size() + 15; offset += 15)
                    pages += idsOf(load(db(), kTenant, {}, {offset, 15, key, ascending}));
                // Fails if rows with equal sort values can change places between two queries,
                // since one would then appear on two pages and another on none.
                EXPECT_EQ(pages, whole) << name << " " << key.toStdString() << " " << ascending;
                EXPECT_FALSE(whole.isEmpty()) << name;
            }
}

TEST_F(HrReportQueriesTest, OvertimeSumsPerEmployeeInScopeWithoutDeletedEntries)
{
    // Each further entry drops out for a different reason: o3 is deleted, o5 has a deleted
    // employee, o6 is the other tenant's and o7 lies before the range.
    overtime("o1", "e1", on(2025, 6, 1), 2, 10);
    overtime("o2", "e1", on(2025, 6, 2), 1.5, 5);
    overtime("o3", "e1", on(2025, 6, 3), 9, 99, true);
    overtime("o4", "e2", on(2025, 6, 1), 3, 30);
    overtime("o5", "e3", on(2025, 6, 1), 3, 30);
    overtime("o6", "e9", on(2025, 6, 1), 3, 30, false, "t2");
    overtime("o7", "e2", on(2024, 6, 1), 3, 30);
    // The numbers are entries, hours and amount: 2 + 1.5 hours and 10 + 5 in amount for bashir.
    const HrOvertimeSum bashir{"e1", 2, 3.5, 15};
    const HrOvertimeSum amina{"e2", 1, 3, 30};
    EXPECT_EQ(loadHrOvertimeSums(db(), kTenant, {.from = dayOf(2025, 1, 1)}, lookups()), (std::vector<HrOvertimeSum>{amina, bashir}));
    // 'e3' and 'e9' have the designation 'g1' as well, so the designation alone would not keep
    // them out.
    EXPECT_EQ(loadHrOvertimeSums(db(), kTenant, {.from = dayOf(2025, 1, 1), .designationId = QStringLiteral("g1")}, lookups()),
              (std::vector<HrOvertimeSum>{bashir}));
    // Naming another tenant's employee outright gives an empty list, not that employee's sums.
    EXPECT_TRUE(loadHrOvertimeSums(db(), kTenant, {.employeeId = QStringLiteral("e9")}, lookups()).empty());
}

} // namespace hr_report_queries_test
