/*
 * Checks workforce and payroll report figures, first by calling the loaders and row builders on a
 * seeded database, then through two screens over the same rows. SetUp seeds the people and their
 * records at rates that differ from today's, and sets one 2026 range in two filters: scope for
 * people and figures, payslips for payslip lists. Expected values are either written out or
 * recounted from the raw rows, so a loader that takes a shorter path is held to the simple answer.
 * Language and display currency are shared state and are put back after the tests that change
 * them.
 */
#include "features/reports/hr_employee_reports_screen.h"
#include "features/reports/hr_payroll_reports_screen.h"

#include "support/business_file.h"
#include "support/pending_report_jobs.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/employee_advance_service.h"
#include "print/pdf_fonts.h"
#include "base/page_format.h"
#include "print/pdf_read_back.h"
#include "session/currency_state.h"
#include "session/report_currency.h"
#include "session/permission_state.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>

namespace hr_workforce_reports_test {

// Local time in seconds since 1970, at midnight unless an hour is given. The hour serves rows that
// lie inside a day, such as the attendance r5 at 09:00.
qint64 day(int year, int month, int dayOfMonth, int hour = 0)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, 0)).toSecsSinceEpoch();
}

// Each chip of the summary alone, and two together.
struct WorkforceChip {
    const char* name;
    // Writes into the filter it is given, so callers hand it a copy and every chip starts from the
    // same range.
    std::function<void(HrWorkforceFilter&)> narrow;
};
const std::vector<WorkforceChip>& workforceChips()
{
    // Built once and returned by reference. The overtime test looks for "no chip" by its name, so
    // renaming it would skip the comparison with the written hours there.
    static const std::vector<WorkforceChip> chips{
        {"no chip", [](HrWorkforceFilter&) {}},
        {"female", [](HrWorkforceFilter& f) { f.gender = QStringLiteral("female"); }},
        {"monthly", [](HrWorkforceFilter& f) { f.payslipType = QStringLiteral("monthly"); }},
        {"inactive", [](HrWorkforceFilter& f) { f.employeeStatus = QStringLiteral("inactive"); }},
        {"Bashir", [](HrWorkforceFilter& f) { f.scope.employeeId = QStringLiteral("e2"); }},
        {"Sales", [](HrWorkforceFilter& f) { f.scope.departmentId = QStringLiteral("d1"); }},
        {"Clerk and male", [](HrWorkforceFilter& f) { f.scope.designationId = QStringLiteral("g1"); f.gender = QStringLiteral("male"); }},
    };
    return chips;
}

// Cells as plain texts: money with two decimals in base currency, dates day/month/year.
QStringList textsOf(const QList<ReportCell>& cells)
{
    // Money is read from value, before any display currency is applied, which lets the expected
    // rows stay in base currency. Kinds other than money and date give their text as it stands.
    QStringList texts;
    for (const ReportCell& c : cells)
        texts << (c.kind == ReportCell::Kind::Money  ? QString::number(c.value, 'f', 2)
                  : c.kind == ReportCell::Kind::Date ? c.date.toString(QStringLiteral("dd/MM/yyyy"))
                                                     : c.text);
    return texts;
}
QList<QStringList> textsOf(const QList<ReportRow>& rows)
{
    QList<QStringList> all;
    for (const ReportRow& r : rows)
        all << textsOf(r.cells);
    return all;
}

// A real file: five employees of one tenant (one deleted, one of another tenant beside), today's
// attendance, leave, overtime, advances, loans and payslips accrued and paid at rates the dollar
// has since left.
class HrWorkforceReportsTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        // Looks the key up at each call, so the same function follows a later change of language.
        tr = [](const QString& key) { return kv::t(key); };
        // The dollar stands at 78 today, away from the 70 and 75 of payslip p1 below, so the size
        // of a figure tells which rate it took. The euro is stored with a rate of 0, which the
        // reports must read as 1.
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 78, 0),"
             " ('eur', 't1', 'EUR', '€', 'Euro', 0, 0)");
        exec("INSERT INTO departments (id, tenant_id, name) VALUES ('d1', 't1', 'Sales'), ('d2', 't1', 'Store')");
        exec("INSERT INTO designations (id, tenant_id, name) VALUES ('g1', 't1', 'Clerk')");
        exec("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES ('day', 't1', 'Day', 540, 1020)");
        exec("INSERT INTO accounts (id, tenant_id, name, type) VALUES ('cash', 't1', 'Till', 'cash'), ('bank', 't1', 'Azizi', 'bank')");
        // id, name, gender, payslip type, salary, currency, tax type, tax value, status, joining, leaving, department
        employee("e1", "Amina", "female", "monthly", 1000, "usd", "percent", 150, "active", day(2020, 1, 1), 0, "d1");
        // No currency means the base one, and a fixed tax of 0 is shown as "—".
        employee("e2", "Bashir", "male", "daily", 500, nullptr, "fixed", 0, "inactive", day(2025, 6, 1), 0, "d2");
        // Paid in euros, at the rate of 0 read as 1, and gone within 2026, so the status tab has a
        // complete span of service to work out.
        employee("e3", "Karim", "male", "monthly", 200, "eur", "percent", 10, "inactive", day(2024, 3, 10), day(2026, 2, 15), "d1");
        employee("e4", "Zia", "male", "hourly", 100, nullptr, "fixed", 5, "active", day(2026, 6, 15), 0, "d2");
        // Laila's leaving date lies before her joining date: both fall in 2026, so she belongs on
        // the status tab, but no length of service can be worked out for her.
        employee("e5", "Laila", "female", "monthly", 300, nullptr, "percent", 0, "inactive", day(2026, 5, 1), day(2026, 4, 1), "d2");
        // A deleted employee, followed by one of tenant t2. Both have attendance and payslips
        // below, so a query that forgets either condition changes the figures.
        employee("e6", "Gone", "male", "monthly", 999, nullptr, "percent", 0, "active", day(2020, 1, 1), 0, "d1", 1);
        employee("e9", "Theirs", "female", "monthly", 999, nullptr, "percent", 0, "active", day(2020, 1, 1), 0, "d1", 0, "t2");
        const qint64 today = day(2026, 6, 15);
        // Chained arg() calls fill the lowest marker left, in all its places, so %1 is today in
        // every row that uses it. r4 is a day early and r5 is not at midnight, so Zia counts as
        // neither present nor absent today.
        exec(QStringLiteral("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, status) VALUES"
                            " ('r1', 't1', 'e1', 'day', %1, 'late'), ('r2', 't1', 'e2', 'day', %1, 'present'),"
                            " ('r3', 't1', 'e3', 'day', %1, 'absent'), ('r4', 't1', 'e4', 'day', %2, 'present'),"
                            " ('r5', 't1', 'e4', 'day', %3, 'present'), ('r6', 't1', 'e6', 'day', %1, 'present'),"
                            " ('r9', 't2', 'e9', 'day', %1, 'present')")
                 .arg(today)
                 .arg(day(2026, 6, 14))
                 .arg(day(2026, 6, 15, 9)));
        // Of these q1 alone is approved leave of today for t1: q2 is pending, q3 deleted, q4 a day
        // early and q9 of the other tenant.
        exec(QStringLiteral("INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status,"
                            " is_deleted) VALUES ('q1', 't1', 'e1', 'lt', %1, %1, 1, 'approved', 0),"
                            " ('q2', 't1', 'e2', 'lt', %1, %1, 1, 'pending', 0), ('q3', 't1', 'e3', 'lt', %1, %1, 1, 'approved', 1),"
                            " ('q4', 't1', 'e4', 'lt', %2, %2, 1, 'approved', 0), ('q9', 't2', 'e9', 'lt', %1, %1, 1, 'approved', 0)")
                 .arg(today)
                 .arg(day(2026, 6, 14)));
        // o3 is deleted and o4 lies in 2025, which leaves 5.46 + 2.5 = 7.96 hours for 2026.
        exec(QStringLiteral("INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount, is_deleted) VALUES"
                            " ('o1', 't1', 'e1', %1, 'hourly', 5.46, 0, 0, 0), ('o2', 't1', 'e2', %1, 'hourly', 2.5, 0, 0, 0),"
                            " ('o3', 't1', 'e2', %1, 'hourly', 3, 0, 0, 1), ('o4', 't1', 'e1', %2, 'hourly', 4, 0, 0, 0)")
                 .arg(day(2026, 3, 3))
                 .arg(day(2025, 3, 3)));
        // a3 is deleted and would add 1000 dollarless afghanis to what is owed if it were read.
        exec("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, is_deleted) VALUES"
             " ('a1', 't1', 'ADV-1', 0, 'e2', 300, 0), ('a2', 't1', 'ADV-2', 0, 'e3', 50, 0), ('a3', 't1', 'ADV-3', 0, 'e1', 1000, 1)");
        // a1 keeps 300 − 100 = 200 open. a2 was recovered by 80 against 50, and that excess must
        // not lower what is owed on a1.
        exec("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount) VALUES"
             " ('v1', 't1', 'a1', 'p5', 100), ('v2', 't1', 'a2', 'p3', 80)");
        // SQLite names the columns of a VALUES list column1, column2 and so on; the SELECT adds
        // the constants that all four loans share. l1 carries its own rate of 70, and l4 is
        // deleted.
        exec("INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, amount, currency_id, exchange_rate_at_loan, status, is_deleted,"
             " loan_type, loan_date, repayment_method, installment_count, first_installment_date, last_installment_date)"
             " SELECT column1, 't1', column2, column3, column4, column5, column6, column7, column8, 'other', 0, 'salary', 1, 0, 0 FROM (VALUES"
             " ('l1', 'LN-1', 'e1', 500, 'usd', 70, 'active', 0), ('l2', 'LN-2', 'e2', 400, NULL, NULL, 'active', 0),"
             " ('l3', 'LN-3', 'e3', 100, NULL, NULL, 'settled', 0), ('l4', 'LN-4', 'e1', 900, NULL, NULL, 'active', 1))");
        // l1 keeps 500 − 200 = 300 dollars open, worth 21000 at its own 70. l2 is repaid by 600
        // against 400, which counts as nothing owed, not as −200. l3 is marked settled with 60
        // still open, and those 60 count.
        exec("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, repayment_date, source) VALUES"
             " ('y1', 't1', 'l1', 200, 0, 'manual'), ('y2', 't1', 'l2', 600, 0, 'manual'), ('y3', 't1', 'l3', 40, 0, 'manual')");
        // id, employee, year, month, earnings, deductions, advance, loan, unpaid leave days, currency, status, paid date, account
        payslip("p1", "e1", 2026, 3, 1000, 100, 0, 0, 0, "usd", "paid", day(2026, 4, 5), "cash");
        payslip("p2", "e2", 2026, 4, 500, 0, 0, 0, 0, nullptr, "unpaid", 0, nullptr);
        // Deductions of 250 exceed earnings of 200, so the net is −50, and advance and loan
        // together come to more than the deductions. The paid date of 0 is stored as NULL: paid,
        // but on no known day.
        payslip("p3", "e3", 2026, 5, 200, 250, 150, 150, 0, "eur", "paid", 0, "bank");
        // Unpaid and from before the 2026 range: not part of the period's payroll, but still part
        // of what is owed, at today's 78 as it has no accrual.
        payslip("p4", "e1", 2025, 12, 1000, 0, 0, 0, 0, "usd", "unpaid", 0, nullptr);
        payslip("p5", "e2", 2026, 2, 500, 50, 20, 10, 2, nullptr, "paid", day(2026, 2, 28), "cash");
        payslip("p6", "e6", 2026, 3, 999, 0, 0, 0, 0, nullptr, "paid", day(2026, 3, 31), "cash");
        payslip("p9", "e9", 2026, 3, 999, 0, 0, 0, 0, nullptr, "paid", day(2026, 3, 31), "cash", "t2");
        // p1 was accrued when the dollar stood at 70 and paid at 75.
        exec("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type) VALUES"
             " ('je_payroll_accrual_p1', 't1', 'p1', 'payroll_accrual')");
        // The entry's id is je_payroll_accrual_ followed by the payslip's id, the form the recount
        // query looks up. The line's rate of 70 makes p1's earnings 70000 and its net of 900
        // dollars 63000.
        exec("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id, exchange_rate_at_entry,"
             " original_amount) VALUES ('jl1', 'je_payroll_accrual_p1', 'c5100', 70000, 0, 'usd', 70, 1000)");
        // The payment of p1: 900 dollars at 75 are 67500. The payments tab shows this amount,
        // while the summary keeps the accrual's 63000.
        exec(QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                            " exchange_rate_at_entry, base_amount, reference_type, reference_id, entry_date) VALUES"
                            " ('cl1', 't1', 'cash', 'cash', 'usd', 900, 'credit', 75, 67500, 'payroll', 'p1', %1)")
                 .arg(day(2026, 4, 5)));
        scope.scope.from = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        // Midnight at the start of 31 December, though the whole of that day belongs to the range;
        // the recounts below add 86399 seconds for it.
        scope.scope.to = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        // A copy, not a link: a test that narrows payslip lists and figures alike has to change
        // both filters.
        payslips.scope = scope.scope;
    }
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    void exec(const QString& sql) { db().customSelect(sql); }
    // A leaving date of 0 and a null currency become SQL NULL. The phone goes to e1 alone,
    // recognised through string_view because == on two char pointers would compare addresses.
    void employee(const char* id, const char* name, const char* gender, const char* type, double salary, const char* currency,
                  const char* taxType, double taxValue, const char* status, qint64 joining, qint64 leaving, const char* dept,
                  int deleted = 0, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, leaving_date, status, payslip_type,"
                                         " salary, currency_id, tax_type, tax_value, shift_id, department_id, designation_id, phone,"
                                         " is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'day', ?, 'g1', ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           SqlValue(QString::fromUtf8(gender)), SqlValue(joining), leaving ? SqlValue(leaving) : SqlValue(),
                           SqlValue(QString::fromUtf8(status)), SqlValue(QString::fromUtf8(type)), SqlValue(salary),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(QString::fromUtf8(taxType)), SqlValue(taxValue),
                           SqlValue(QString::fromUtf8(dept)), std::string_view(id) == "e1" ? SqlValue(QStringLiteral("0700")) : SqlValue(),
                           SqlValue(qint64(deleted))});
    }
    // earnings is bound twice, as basic_salary and as earnings. A paid date of 0, a null currency
    // and a null account become SQL NULL, so "paid without a date" can be seeded by passing 0.
    void payslip(const char* id, const char* emp, int year, int month, double earnings, double deductions, double advance, double loan,
                 int unpaidDays, const char* currency, const char* status, qint64 paid, const char* account, const char* tenant = "t1")
    {
        // The period is the whole Gregorian month: its last day is the first of the next month
        // less one day, which holds for any month length and over the end of a year.
        const QDate first(year, month, 1);
        db().customSelect(
            QStringLiteral("INSERT INTO payroll_records (calendar, payslip_type, id, tenant_id, employee_id, period_year, period_month, period_start, period_end,"
                           " basic_salary, earnings, deductions, advance_recovered, loan_deduction, unpaid_leave_days, currency_id, status,"
                           " paid_date, paid_from_account_id) VALUES ('gregorian', 'monthly', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)), SqlValue(qint64(year)),
             SqlValue(qint64(month)), SqlValue(QDateTime(first, QTime(0, 0)).toSecsSinceEpoch()),
             SqlValue(QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)).toSecsSinceEpoch()), SqlValue(earnings), SqlValue(earnings),
             SqlValue(deductions), SqlValue(advance), SqlValue(loan), SqlValue(qint64(unpaidDays)),
             currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(QString::fromUtf8(status)), paid ? SqlValue(paid) : SqlValue(),
             account ? SqlValue(QString::fromUtf8(account)) : SqlValue()});
    }
    // Loaded anew at each call, so a rate or name changed by a test takes effect at the next one.
    HrLookups lookups() { return HrLookups::load(db(), QStringLiteral("t1")); }
    // Takes today from now, not from the clock, so today's counts do not depend on when the test
    // runs.
    HrWorkforceFigures figures() { return loadHrWorkforceFigures(db(), QStringLiteral("t1"), scope, now, lookups()); }
    // dated narrows the list to those who joined or left within the range, which is what the
    // status tab shows.
    std::vector<HrEmployeeLine> people(bool dated = false) { return loadHrEmployeeLines(db(), QStringLiteral("t1"), scope, dated); }
    // Loads one page and builds the rows the tab of that set shows. The offset goes to the row
    // builder too, because the serial numbers run on over the pages: the row after a first page of
    // five is number 6. The default page takes up to 1000 rows without a sort key.
    QList<QStringList> payslipRows(HrPayslipSet set, HrReportPage page = {0, 1000, std::nullopt, true})
    {
        const auto lines = loadHrPayslipPage(db(), QStringLiteral("t1"), set, payslips, page);
        return textsOf(set == HrPayslipSet::All    ? hrPayrollSummaryRows(lines, page.offset, lookups(), tr)
                       : set == HrPayslipSet::Paid ? hrSalaryPaymentRows(lines, page.offset, lookups())
                                                   : hrPayrollDeductionRows(lines, page.offset, lookups()));
    }
    // Built from the totals alone, so it is given no payslip lines: pagedRowCount says how many
    // there are, and payslipRows() fetches them.
    ReportModel payslipModel(HrPayslipSet set)
    {
        const HrPayslipTotals totals = loadHrPayslipTotals(db(), QStringLiteral("t1"), set, payslips);
        return set == HrPayslipSet::All ? hrPayrollSummaryModel(totals, tr)
               : set == HrPayslipSet::Paid ? hrSalaryPaymentModel(totals, tr)
                                           : hrPayrollDeductionModel(totals, tr);
    }

    PermissionState rights;
    TranslateFunction tr;
    // The tenant's live employees who pass every chip of the filter.
    QSet<QString> staffOf(const HrWorkforceFilter& f)
    {
        QSet<QString> staff;
        for (const auto& e : db().customSelect(QStringLiteral("SELECT id, gender, payslip_type, status, department_id, designation_id"
                                                              " FROM employees WHERE tenant_id = 't1' AND is_deleted = 0")).rows) {
            // A chip that is not set lets everyone pass. The number is the column's place in the
            // SELECT above, so the two have to be changed together.
            const auto passes = [&](const std::optional<QString>& chosen, int column) { return !chosen || *chosen == e[column].toText(); };
            if (passes(f.scope.employeeId, 0) && passes(f.gender, 1) && passes(f.payslipType, 2) && passes(f.employeeStatus, 3)
                && passes(f.scope.departmentId, 4) && passes(f.scope.designationId, 5))
                staff.insert(e[0].toText());
        }
        return staff;
    }

    // A moment inside the day and not midnight, so the loader itself has to find the start of
    // today to match the attendance dates.
    QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(10, 30));
    HrWorkforceFilter scope;
    HrPayslipFilter payslips;
};

TEST_F(HrWorkforceReportsTest, TheFourteenFiguresCountTodayTheRangeAndWhatIsReallyOwed)
{
    // values are the second cells of the fourteen rows, in order. The last, unpaid salary, has no
    // lower date: 500 of p2 and 1000 × 78 of p4 from December 2025 make 78500. The payroll before
    // it is 63000 + 500 − 50 + 450 = 63900. The 7.96 hours of overtime are rounded to one decimal
    // and read 8.
    struct Case {
        const char* name;
        std::optional<QString> gender;
        QStringList values;
    };
    // Advances: 300 − 100, and 50 over-recovered by 80 counts 0. Loans: (500 − 200) at 70, 400 repaid
    // 600 counts 0, 100 "settled" with 40 repaid still owes 60. Payroll: p1 at its accrual's 70.
    const std::vector<Case> cases{
        {"all", std::nullopt, {"5", "2", "2", "2", "2", "1", "1", "1", "8", "1", "200.00", "21060.00", "63900.00", "78500.00"}},
        {"female only", QStringLiteral("female"),
         {"2", "1", "1", "1", "1", "0", "1", "1", "5.5", "0", "0.00", "21000.00", "63000.00", "78000.00"}},
    };
    for (const Case& c : cases) {
        scope.gender = c.gender;
        const ReportModel model = hrWorkforceSummaryModel(figures(), tr);
        QStringList values;
        for (const ReportRow& row : model.rows())
            values << textsOf(row.cells).value(1);
        EXPECT_EQ(values, c.values) << c.name;
        // Asserted, not just expected, because the lines after it reach for tile 11.
        ASSERT_EQ(model.tiles.size(), 14) << c.name;
        EXPECT_EQ(model.tiles[11].label, kv::t(QStringLiteral("hrOutstandingLoans")));
        EXPECT_EQ(model.tiles[11].value, model.rows()[11].cells[1]) << "the tiles are the rows";
    }
    // The gender is taken off first, so that the employee alone empties the scope: e9 belongs to
    // t2 while the loader is asked for t1.
    scope.gender = std::nullopt;
    scope.scope.employeeId = QStringLiteral("e9");
    const ReportModel none = hrWorkforceSummaryModel(figures(), tr);
    EXPECT_EQ(none.rows().size(), 14) << "no employee in scope still gives the fourteen figures";
    EXPECT_EQ(textsOf(none.rows()[0].cells).value(1), QStringLiteral("0")) << "another tenant's employee is never counted";
}

// The summary reads today's attendance and the period's overtime along their day indexes, the
// advances' recovered sums from their index and the unpaid payslips from theirs: under every chip
// each figure must be what a recount of the tenant's rows in scope gives.
TEST_F(HrWorkforceReportsTest, UnderEveryChipEachFigureIsTheRecountOfTheRowsInScope)
{
    // A payslip of Zia not yet paid, in dollars without an accrual line: at today's 78.
    payslip("p7", "e4", 2026, 6, 300, 20, 0, 0, 0, "usd", "draft", 0, nullptr);
    // The recount works on plain rows read per tenant; staff, dates and states are then checked in
    // the loops below, one row at a time.
    const auto rows = [&](const char* sql) { return db().customSelect(QString::fromUtf8(sql)).rows; };
    const HrLookups names = lookups();
    const QHash<QString, double> recovered = EmployeeAdvanceService(db(), QStringLiteral("t1")).recoveredByAdvance();
    const qint64 today = day(2026, 6, 15);
    // The end is taken to its last second, 86399 after midnight, so an entry at any hour of 31
    // December counts.
    const qint64 first = scope.scope.from->toSecsSinceEpoch(), last = day(2026, 12, 31) + 86399;
    for (const WorkforceChip& chip : workforceChips()) {
        // A copy, as narrow() writes into it and the next chip must start from scope as SetUp left
        // it.
        HrWorkforceFilter f = scope;
        chip.narrow(f);
        const QSet<QString> staff = staffOf(f);
        HrWorkforceFigures expected;
        for (const auto& a : rows("SELECT employee_id, date, status FROM attendance_records WHERE tenant_id = 't1'"))
            if (staff.contains(a[0].toText()) && a[1].toInt() == today) {
                // Late counts twice, as present and as late; Amina's r1 does both. The date had to
                // equal today's midnight to get here, so r5 at 09:00 is passed over.
                const QString status = a[2].toText();
                expected.presentToday += status == QStringLiteral("present") || status == QStringLiteral("late");
                expected.absentToday += status == QStringLiteral("absent");
                expected.lateToday += status == QStringLiteral("late");
            }
        // Overtime goes by the entry's own date, with both ends of the range included.
        for (const auto& o : rows("SELECT employee_id, date, hours FROM overtime_entries WHERE tenant_id = 't1' AND is_deleted = 0"))
            if (staff.contains(o[0].toText()) && o[1].toInt() >= first && o[1].toInt() <= last)
                expected.overtimeHours += o[2].toReal();
        // The floor at 0 is applied to each advance before adding: a1 gives 200 and the
        // over-recovered a2 gives 0. Letting its −30 through would give 170. Advances are valued
        // at today's rate, unlike the loans and payslips below.
        for (const auto& v : rows("SELECT id, employee_id, amount, currency_id FROM employee_advances WHERE tenant_id = 't1' AND is_deleted = 0"))
            if (staff.contains(v[1].toText()))
                expected.outstandingAdvances += std::max(0.0, advanceOutstanding(v[2].toReal(), {recovered.value(v[0].toText())}))
                                                * names.rateFor(v[3].isNull() ? std::nullopt : std::optional<QString>(v[3].toText()));
        // total() gives 0.0 for a loan without repayments, where sum() would give NULL. A loan
        // counts at its own rate if that is above 0, otherwise at the stored one: l1 at 70, l2 and
        // l3 at the base rate of 1.
        for (const auto& l : rows("SELECT l.employee_id, l.amount, l.currency_id, l.exchange_rate_at_loan, (SELECT total(r.amount)"
                                  " FROM hr_loan_repayments r WHERE r.loan_id = l.id AND r.tenant_id = 't1') FROM hr_loans l"
                                  " WHERE l.tenant_id = 't1' AND l.is_deleted = 0"))
            if (staff.contains(l[0].toText()))
                expected.outstandingLoans += loanOutstanding(l[1].toReal(), {l[4].toReal()})
                                             * (l[3].toReal() > 0 ? l[3].toReal()
                                                                  : names.rateFor(l[2].isNull() ? std::nullopt : std::optional<QString>(l[2].toText())));
        // Whatever is not 'paid' is owed, so the draft p7 counts with (300 − 20) × 78 = 21840, and
        // no period is asked for. The rate is 1 without a currency, else the accrual line's if
        // above 0, else the stored one.
        for (const auto& p : rows("SELECT p.employee_id, p.earnings - p.deductions, p.currency_id, (SELECT jl.exchange_rate_at_entry FROM"
                                  " journal_lines jl WHERE jl.journal_entry_id = 'je_payroll_accrual_' || p.id AND jl.currency_id = p.currency_id)"
                                  " FROM payroll_records p WHERE p.tenant_id = 't1' AND p.status <> 'paid'"))
            if (staff.contains(p[0].toText()))
                expected.unpaidSalary += p[1].toReal() * (p[2].isNull() ? 1.0 : p[3].toReal() > 0 ? p[3].toReal() : names.rateFor(p[2].toText()));
        const HrWorkforceFigures read = loadHrWorkforceFigures(db(), QStringLiteral("t1"), f, now, names);
        EXPECT_EQ(read.presentToday, expected.presentToday) << chip.name;
        EXPECT_EQ(read.absentToday, expected.absentToday) << chip.name;
        EXPECT_EQ(read.lateToday, expected.lateToday) << chip.name;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, where sums added in a different
        // order can differ.
        EXPECT_DOUBLE_EQ(read.overtimeHours, expected.overtimeHours) << chip.name;
        EXPECT_DOUBLE_EQ(read.outstandingAdvances, expected.outstandingAdvances) << chip.name;
        EXPECT_DOUBLE_EQ(read.outstandingLoans, expected.outstandingLoans) << chip.name;
        EXPECT_DOUBLE_EQ(read.unpaidSalary, expected.unpaidSalary) << chip.name;
    }
}

// The summary sums the whole months of a range from the kept month hours and a month cut at
// either end from the entries: whatever the range and the chip, the hours are the entries' own.
TEST_F(HrWorkforceReportsTest, OvertimeOfAnyRangeIsTheHoursOfItsEntriesInScope)
{
    // o5 sits on the last second of March and o6 on the first of April, so a month boundary that
    // is off by one second moves hours to the wrong side. o7 belongs to a deleted employee and o8
    // to the other tenant: their 18 hours must stay out. o10 lies at noon on the last day of
    // February.
    exec(QStringLiteral("INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount, is_deleted) VALUES"
                        " ('o5', 't1', 'e2', %1, 'hourly', 1.25, 0, 0, 0), ('o6', 't1', 'e1', %2, 'hourly', 0.75, 0, 0, 0),"
                        " ('o7', 't1', 'e6', %3, 'hourly', 7, 0, 0, 0), ('o8', 't2', 'e9', %3, 'hourly', 11, 0, 0, 0),"
                        " ('o10', 't1', 'e1', %4, 'hourly', 2, 0, 0, 0)")
             .arg(day(2026, 3, 31) + 86399)
             .arg(day(2026, 4, 1))
             .arg(day(2026, 3, 10))
             .arg(day(2026, 2, 28, 12)));
    struct Range {
        const char* name;
        // An empty date leaves the range open on that side.
        std::optional<QDate> from, to;
        double hours; // without a chip
    };
    // The 2026 entries are 2 hours on 28 February, 5.46 + 2.5 on 3 March, 1.25 on 31 March and
    // 0.75 on 1 April; 4 more are from March 2025. March whole is therefore 5.46 + 2.5 + 1.25 =
    // 9.21, and from 4 March to the end of April leaves 1.25 + 0.75 = 2.
    const std::vector<Range> ranges{
        {"all dates", std::nullopt, std::nullopt, 15.96},
        {"the whole year", QDate(2026, 1, 1), QDate(2026, 12, 31), 11.96},
        {"March whole, to its last second", QDate(2026, 3, 1), QDate(2026, 3, 31), 9.21},
        {"from within March to April's end", QDate(2026, 3, 4), QDate(2026, 4, 30), 2.0},
        {"from February to within March", QDate(2026, 2, 1), QDate(2026, 3, 3), 9.96},
        {"one day inside a month", QDate(2026, 3, 3), QDate(2026, 3, 3), 7.96},
        {"cut at both ends", QDate(2025, 12, 15), QDate(2026, 4, 15), 11.96},
        {"from within a month, open", QDate(2026, 3, 4), std::nullopt, 2.0},
        {"open, to within a month", std::nullopt, QDate(2026, 3, 3), 13.96},
        {"ending before it starts", QDate(2026, 4, 1), QDate(2026, 3, 1), 0},
    };
    const auto moment = [](const std::optional<QDate>& date) {
        return date ? std::optional<QDateTime>(QDateTime(*date, QTime(0, 0))) : std::nullopt;
    };
    // Read once, ahead of the loops, as nothing below writes entries.
    const auto entries = db().customSelect(QStringLiteral("SELECT employee_id, date, hours FROM overtime_entries"
                                                          " WHERE tenant_id = 't1' AND is_deleted = 0")).rows;
    for (const Range& range : ranges)
        for (const WorkforceChip& chip : workforceChips()) {
            HrWorkforceFilter f = scope;
            // Both ends are passed as midnights, as in SetUp, so the loader has to count the last
            // day in full by itself.
            f.scope.from = moment(range.from);
            f.scope.to = moment(range.to);
            chip.narrow(f);
            // An open side becomes the widest number there is. With an end before the start no
            // date can meet both conditions, so the expected sum is 0.
            const qint64 first = range.from ? day(range.from->year(), range.from->month(), range.from->day()) : LLONG_MIN;
            const qint64 last = range.to ? day(range.to->year(), range.to->month(), range.to->day()) + 86399 : LLONG_MAX;
            const QSet<QString> staff = staffOf(f);
            double expected = 0;
            for (const auto& o : entries)
                if (staff.contains(o[0].toText()) && o[1].toInt() >= first && o[1].toInt() <= last)
                    expected += o[2].toReal();
            const double read = loadHrWorkforceFigures(db(), QStringLiteral("t1"), f, now, lookups()).overtimeHours;
            // The hours are decimal fractions without an exact binary form and can be added up in
            // different groups, so they are compared to within 1e-9.
            EXPECT_NEAR(read, expected, 1e-9) << range.name << ", " << chip.name;
            // chip.name is a char pointer, and the std::string makes this a comparison of text.
            // The written hours also check the recount itself, in case it and the loader were
            // wrong alike.
            if (chip.name == std::string("no chip")) {
                EXPECT_NEAR(read, range.hours, 1e-9) << range.name;
            }
        }
}

TEST_F(HrWorkforceReportsTest, EmployeeTabsShowEachFigureAsTheRulesGiveIt)
{
    const HrLookups names = lookups();
    const QString male = kv::t(QStringLiteral("male")), female = kv::t(QStringLiteral("female"));
    const QString active = kv::t(QStringLiteral("assetStatusActive")), inactive = kv::t(QStringLiteral("employeeStatusInactive"));
    const QString monthly = kv::t(QStringLiteral("monthly"));
    // The rows come in order of name, which the row numbers used further down rely on. Amina's
    // 1000 dollars at 78 are 78000, and with 500, 200, 300 and 100 the total is 79100.
    const ReportModel master = hrEmployeeMasterModel(people(), names, tr);
    EXPECT_EQ(textsOf(master.rows()),
              (QList<QStringList>{
                  {"1", "Amina", female, "Sales", "Clerk", "Day", "01/01/2020", monthly, "78000.00", "$", "0700", active},
                  {"2", "Bashir", male, "Store", "Clerk", "Day", "01/06/2025", kv::t(QStringLiteral("daily")), "500.00", "؋", "—", inactive},
                  {"3", "Karim", male, "Sales", "Clerk", "Day", "10/03/2024", monthly, "200.00", "€", "—", inactive},
                  {"4", "Laila", female, "Store", "Clerk", "Day", "01/05/2026", monthly, "300.00", "؋", "—", inactive},
                  {"5", "Zia", male, "Store", "Clerk", "Day", "15/06/2026", kv::t(QStringLiteral("hourly")), "100.00", "؋", "—", active}}))
        << "salaries at today's rate, the euro's 0 as 1; deleted and other tenant's employees absent";
    EXPECT_EQ(textsOf(*master.totals()), (QStringList{kv::t(QStringLiteral("total")), "5", "", "", "", "", "", "", "79100.00", "", "", ""}));
    const QString todays = kv::t(QStringLiteral("hrTermsAtCurrentRate"));
    ASSERT_EQ(master.tiles.size(), 1);
    EXPECT_EQ(master.tiles[0].label, todays);
    EXPECT_EQ(master.meta.value(0).value, todays);

    const ReportModel tax = hrSalaryTaxModel(people(), names, tr);
    const auto& amina = tax.rows()[0].cells;
    // Cells 5 to 8 are the salary, the tax as shown, its amount and what is left. A percentage
    // above 100 is held at 100, so the tax cannot exceed the salary and nothing negative remains.
    EXPECT_EQ(textsOf(amina).mid(5, 4), (QStringList{"78000.00", "100.00%", "78000.00", "0.00"})) << "150 taxes 100% and says 100.00%";
    EXPECT_EQ(amina[6].hint, QStringLiteral("150.00%")) << "the stored figure in the hint";
    struct TaxCase {
        int row;
        QStringList cells;
    };
    // A tax of 0 reads "—", whether fixed (Bashir) or a percentage (Laila). 10% of Karim's 200 is
    // 20, and Zia's fixed 5 is taken off as an amount.
    const std::vector<TaxCase> taxes{{1, {"500.00", "—", "0.00", "500.00"}},
                                     {2, {"200.00", "10.00%", "20.00", "180.00"}},
                                     {3, {"300.00", "—", "0.00", "300.00"}},
                                     {4, {"100.00", kv::t(QStringLiteral("taxFixedAmount")), "5.00", "95.00"}}};
    for (const TaxCase& c : taxes)
        EXPECT_EQ(textsOf(tax.rows()[c.row].cells).mid(5, 4), c.cells) << c.row;
    // The tax is 78000 + 20 + 5 = 78025, which leaves 79100 − 78025 = 1075. The column of
    // percentages has no total.
    EXPECT_EQ(textsOf(*tax.totals()).mid(5, 4), (QStringList{"79100.00", "", "78025.00", "1075.00"}));

    // Joined in 2026 or left in 2026: Karim left, Laila's dates are crossed, Zia joined today.
    const ReportModel status = hrEmployeeStatusModel(people(true), names, now, tr);
    const QString months = kv::t(QStringLiteral("months"));
    // Whole months are counted: 10 March 2024 to 15 February 2026 holds 23, shown as 1 year and 11
    // months. Laila's crossed dates give "—" instead of a negative span, and Zia, who has no
    // leaving date, is measured up to now.
    EXPECT_EQ(textsOf(status.rows()),
              (QList<QStringList>{{"1", "Karim", "Sales", "Clerk", "10/03/2024", "15/02/2026",
                                   "1 " + kv::t(QStringLiteral("years")) + " 11 " + months, inactive},
                                  {"2", "Laila", "Store", "Clerk", "01/05/2026", "01/04/2026", "—", inactive},
                                  {"3", "Zia", "Store", "Clerk", "15/06/2026", "—", "0 " + months, active}}));
}

TEST_F(HrWorkforceReportsTest, TheGenderChipNarrowsEveryEmployeeTab)
{
    scope.gender = QStringLiteral("female");
    const auto names = [](const std::vector<HrEmployeeLine>& lines) {
        QStringList list;
        for (const HrEmployeeLine& l : lines)
            list << l.name;
        return list;
    };
    EXPECT_EQ(names(people()), (QStringList{"Amina", "Laila"}));
    // Amina joined in 2020 and has not left, so the dated list keeps Laila alone.
    EXPECT_EQ(names(people(true)), (QStringList{"Laila"}));
    scope.gender.reset();
    // Both chips must hold at once: Bashir is inactive but paid daily, Amina is paid monthly but
    // active.
    scope.payslipType = QStringLiteral("monthly");
    scope.employeeStatus = QStringLiteral("inactive");
    EXPECT_EQ(names(people()), (QStringList{"Karim", "Laila"}));
}

TEST_F(HrWorkforceReportsTest, PayslipTabsValueEachAsTheBooksDid)
{
    const QString paid = kv::t(QStringLiteral("payrollPaid")), unpaid = kv::t(QStringLiteral("payrollUnpaid"));
    const QString total = kv::t(QStringLiteral("total"));
    // p1 shows the two valuations side by side: its net of 900 dollars is 63000 at the accrual's
    // 70 in the summary, and 67500 in the payments, where the ledger row of its payment is used.
    // p5 has no ledger row and keeps its net of 450.
    struct Case {
        const char* name;
        HrPayslipSet set;
        // Other deductions are what advance and loan leave of the total: for p5 50 − 20 − 10 = 20.
        // For p3 150 + 150 exceeds 250, and that column shows 0.00, not −50.00. p2 has neither
        // deductions nor unpaid leave days and is missing from the deductions tab.
        QList<QStringList> rows;
        QStringList totals;
    };
    const std::vector<Case> cases{
        {"summary",
         HrPayslipSet::All,
         {{"1", "2026-05", "Karim", "Sales", "200.00", "0.00", "200.00", "250.00", "-50.00", "€", paid, "—"},
          {"2", "2026-04", "Bashir", "Store", "500.00", "0.00", "500.00", "0.00", "500.00", "؋", unpaid, "—"},
          {"3", "2026-03", "Amina", "Sales", "70000.00", "0.00", "70000.00", "7000.00", "63000.00", "$", paid, "05/04/2026"},
          {"4", "2026-02", "Bashir", "Store", "500.00", "0.00", "500.00", "50.00", "450.00", "؋", paid, "28/02/2026"}},
         {total, "4", "", "", "71200.00", "0.00", "71200.00", "7300.00", "63900.00", "", "", ""}},
        {"deductions",
         HrPayslipSet::WithDeductions,
         {{"1", "2026-05", "Karim", "Sales", "0", "150.00", "150.00", "0.00", "250.00", "€"},
          {"2", "2026-03", "Amina", "Sales", "0", "0.00", "0.00", "7000.00", "7000.00", "$"},
          {"3", "2026-02", "Bashir", "Store", "2", "20.00", "10.00", "20.00", "50.00", "؋"}},
         {total, "3", "", "", "2", "170.00", "160.00", "7020.00", "7300.00", ""}},
        {"payments",
         HrPayslipSet::Paid,
         {{"1", "—", "2026-05", "Karim", "Sales", "-50.00", "€", "Azizi"},
          {"2", "05/04/2026", "2026-03", "Amina", "Sales", "67500.00", "$", "Till"},
          {"3", "28/02/2026", "2026-02", "Bashir", "Store", "450.00", "؋", "Till"}},
         {total, "3", "", "", "", "67900.00", "", ""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(payslipRows(c.set), c.rows) << c.name;
        const ReportModel model = payslipModel(c.set);
        // The count comes from the totals loader and the rows from the page loader; the two must
        // agree on which payslips belong to the set.
        EXPECT_EQ(model.pagedRowCount, c.rows.size()) << c.name;
        // Absent totals become an empty list, which fails the comparison, where reading an empty
        // optional would be undefined.
        EXPECT_EQ(textsOf(model.totals().value_or(QList<ReportCell>{})), c.totals) << c.name;
        ASSERT_EQ(model.tiles.size(), 1) << c.name << ": Karim's payslip paid without a date is counted above the table";
        EXPECT_EQ(model.tiles[0].label, kv::t(QStringLiteral("hrPaidWithoutDate")));
    }
}

TEST_F(HrWorkforceReportsTest, TheChipsAndTheRangePlacePayslipsAsTheirSetSays)
{
    // Payments are placed by the day they were paid, the other sets by the end of their period. p1
    // is for March but was paid on 5 April, so the March range has no payment. p4 ends on 31
    // December 2025, one day after the last range does.
    struct Case {
        const char* name;
        QDate from, to;
        // The status narrows the summary and the deductions but not the payments. p2 is the one
        // unpaid payslip of 2026 and has no deductions, hence the empty list for "unpaid
        // deductions".
        std::optional<QString> status, account;
        HrPayslipSet set;
        QStringList months;
    };
    const std::vector<Case> cases{
        {"March paid in April: April", QDate(2026, 4, 1), QDate(2026, 4, 30), {}, {}, HrPayslipSet::Paid, {"2026-03"}},
        {"March paid in April: not March", QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}, HrPayslipSet::Paid, {}},
        {"unpaid never paid, whatever the status", QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("unpaid"), {}, HrPayslipSet::Paid,
         {"2026-05", "2026-03", "2026-02"}},
        {"unpaid", QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("unpaid"), {}, HrPayslipSet::All, {"2026-04"}},
        {"unpaid deductions", QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("unpaid"), {}, HrPayslipSet::WithDeductions, {}},
        {"paid account", QDate(2026, 1, 1), QDate(2026, 12, 31), {}, QStringLiteral("cash"), HrPayslipSet::All, {"2026-03", "2026-02"}},
        {"paid account payments", QDate(2026, 1, 1), QDate(2026, 12, 31), {}, QStringLiteral("bank"), HrPayslipSet::Paid, {"2026-05"}},
        {"period end outside", QDate(2025, 12, 1), QDate(2025, 12, 30), {}, {}, HrPayslipSet::All, {}},
    };
    for (const Case& c : cases) {
        payslips.scope.from = QDateTime(c.from, QTime(0, 0));
        payslips.scope.to = QDateTime(c.to, QTime(0, 0));
        // Status and account are written in every turn, also when empty, so no chip of the case
        // before stays set.
        payslips.scope.status = c.status;
        payslips.paidAccountId = c.account;
        QStringList months;
        // The payments tab has the paid date ahead of the month, which moves the month from column
        // 1 to column 2.
        for (const QStringList& row : payslipRows(c.set))
            months << row.value(c.set == HrPayslipSet::Paid ? 2 : 1);
        EXPECT_EQ(months, c.months) << c.name;
        EXPECT_EQ(payslipModel(c.set).pagedRowCount, c.months.size()) << c.name;
    }
}

// The default cash account the program made reads in the reader's language on the salary
// payments and in the paid-account chip; an account a user named alike stays as typed.
TEST_F(HrWorkforceReportsTest, TheProgramsOwnCashAccountReadsInTheReadersLanguageAndATypedNameAsTyped)
{
    // Both accounts end up named Cash; what tells them apart is is_system, set here on the one and
    // left alone on the other.
    db().customSelect(QStringLiteral("UPDATE accounts SET name = 'Cash', is_system = 1 WHERE id = 'cash'"));
    db().customSelect(QStringLiteral("UPDATE accounts SET name = 'Cash' WHERE id = 'bank'"));
    struct Case {
        const char* language;
        QString cash;
    };
    for (const Case& c : {Case{"en", QStringLiteral("Cash")}, Case{"fa", QStringLiteral("صندوق نقدی")},
                          Case{"ps", QStringLiteral("نغدي صندوق")}}) {
        SCOPED_TRACE(c.language);
        const QString code = QString::fromLatin1(c.language);
        kv::setInterfaceLanguage(code);
        // Takes the texts straight from the built-in catalogue in this turn's language. code is
        // captured by value because the hook stays installed and is called later.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        // Loaded after language and hook are set, so the account names follow this turn's
        // language.
        const HrLookups names = lookups();
        EXPECT_EQ(names.shownAccount(QStringLiteral("cash")), c.cash);
        EXPECT_EQ(names.shownAccount(QStringLiteral("bank")), QStringLiteral("Cash"));
        EXPECT_EQ(names.shownAccount(QStringLiteral("nowhere")), QStringLiteral("—"));
        // The check in the loop accepts both names, so it would also pass if no row showed the
        // program's own account; the count rules that out. In English the two texts are the same
        // and every row counts.
        int ownCash = 0;
        for (const QStringList& row : payslipRows(HrPayslipSet::Paid)) {
            EXPECT_TRUE(row.last() == c.cash || row.last() == QStringLiteral("Cash")) << row.last().toStdString();
            ownCash += row.last() == c.cash;
        }
        EXPECT_GT(ownCash, 0);
        // The chip gets its options from the screen's own lookups, so they are checked apart from
        // HrLookups. Each option carries the account's id as its value and the shown name as its
        // label.
        ReportParams params;
        params.tenant = QStringLiteral("t1");
        QHash<QString, QString> offered;
        for (const ReportFilterOption& option : hrPayrollReportsScreenSpec().lookups(db(), params).value(QStringLiteral("accounts")))
            offered.insert(option.value, option.label);
        EXPECT_EQ(offered.value(QStringLiteral("cash")), c.cash);
        EXPECT_EQ(offered.value(QStringLiteral("bank")), QStringLiteral("Cash"));
    }
    // Hook and language belong to the whole program, so both are put back for the tests that
    // follow.
    kv::setTranslateHook({});
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

TEST_F(HrWorkforceReportsTest, APayslipKeepsItsAccrualRateWhenTheRateMoves)
{
    // Row 2 is Amina's payslip p1 and column 8 its net: 900 dollars at 70 are 63000. payslipRows()
    // reads payslips and rates afresh, so each call sees the statement run before it.
    const auto amina = [this] { return payslipRows(HrPayslipSet::All).value(2).value(8); };
    EXPECT_EQ(amina(), QStringLiteral("63000.00"));
    exec("UPDATE currencies SET exchange_rate = 90 WHERE id = 'usd'");
    EXPECT_EQ(amina(), QStringLiteral("63000.00")) << "accrued at 70, read after the dollar moved";
    // Without its line the payslip falls back to the rate stored now: 900 × 90 = 81000. The
    // journal entry itself stays, so an entry without a fitting line counts as not posted.
    exec("DELETE FROM journal_lines WHERE id = 'jl1'");
    EXPECT_EQ(amina(), QStringLiteral("81000.00")) << "never posted: the stored rate";
}

// Each payslip's rate is read from its own accrual's lines, and a paid one's figure from its own
// payment's ledger rows: the lines of another currency, without a rate or after the first, and
// ledger rows of another kind, side or tenant must never be taken.
TEST_F(HrWorkforceReportsTest, EachPayslipIsValuedByItsOwnAccrualLinesAndItsOwnPayment)
{
    // A null currency stands for a line in base currency, and an empty rate for a line stored
    // without one. The lines are written in the order listed, which is what "first" refers to in
    // the case names.
    struct Line {
        const char* currency;
        std::optional<double> rate;
    };
    struct Ledger {
        const char* tenant;
        const char* kind;
        const char* direction;
        // The day falls in the month after the payslip's. In the case paid twice the 9th is
        // written ahead of the 5th, so taking the last row written would give 6000 instead of
        // 6500.
        int dayOfMonth;
        double base;
    };
    struct Case {
        const char* name;
        const char* currency;
        const char* status;
        std::vector<Line> lines;
        std::vector<Ledger> ledger;
        // rate is what the payslip must be valued at. paidBase is empty where it is unpaid or no
        // ledger row fits, and the net at that rate then stands in for it.
        double rate;
        std::optional<double> paidBase;
    };
    const std::vector<Case> cases{
        {"its currency's line after a base line", "usd", "unpaid", {{nullptr, {}}, {"usd", 72}}, {}, 72, {}},
        {"lines of another currency: the stored rate", "usd", "unpaid", {{"eur", 300}}, {}, 78, {}},
        {"lines without a rate passed over", "usd", "unpaid", {{"usd", 0}, {"usd", {}}, {"usd", 71}}, {}, 71, {}},
        {"the first line's rate, not the lowest", "usd", "unpaid", {{"usd", 74}, {"usd", 73}}, {}, 74, {}},
        {"the base currency named, its lines without one", "afn", "unpaid", {{nullptr, {}}}, {}, 1, {}},
        {"never posted, a stored rate of 0", "eur", "unpaid", {}, {}, 1, {}},
        {"none named reads no line", nullptr, "unpaid", {{"usd", 99}}, {}, 1, {}},
        {"paid twice: the later payment, whichever was written first",
         "usd",
         "paid",
         {{"usd", 70}},
         {{"t1", "payroll", "credit", 9, 6500}, {"t1", "payroll", "credit", 5, 6000}},
         70,
         6500},
        {"paid: not a debit, another kind or another tenant's",
         nullptr,
         "paid",
         {},
         {{"t1", "payroll", "credit", 5, 90},
          {"t1", "payroll", "debit", 9, 1},
          {"t1", "expense", "credit", 9, 2},
          {"t2", "payroll", "credit", 9, 3}},
         1,
         90},
        {"paid without a ledger row", "usd", "paid", {{"usd", 75}}, {}, 75, {}},
        {"unpaid with a ledger row", "usd", "unpaid", {{"usd", 76}}, {{"t1", "payroll", "credit", 5, 4}}, 76, {}},
    };
    // An employee of her own, so that no payslip from SetUp mixes into the sums.
    employee("e7", "Nadia", "female", "monthly", 100, "usd", "fixed", 0, "active", day(2020, 1, 1), 0, "d1");
    double earnings = 0, paidNet = 0;
    int month = 0;
    for (const Case& c : cases) {
        // Each case takes one month of 2026, and its ledger rows are dated in the month after.
        // That works for the eleven cases here; a twelfth with ledger rows would date them in
        // month 13, which is no valid date.
        const QString id = QStringLiteral("z%1").arg(++month);
        // A different amount for each case, 101, 102 and so on, so a figure taken from another
        // payslip does not pass by chance. Nothing is deducted, so the net is the same amount.
        const double earned = 100 + month;
        payslip(qPrintable(id), "e7", 2026, month, earned, 0, 0, 0, 0, c.currency, c.status,
                std::string_view(c.status) == "paid" ? day(2026, month, 20) : 0,
                std::string_view(c.status) == "paid" ? "cash" : nullptr);
        const QString entry = QStringLiteral("je_payroll_accrual_") + id;
        // A case without lines gets no journal entry either: that is what "never posted" stands
        // for.
        if (!c.lines.empty())
            db().customSelect(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type) VALUES "
                                             "(?, 't1', ?, 'payroll_accrual')"),
                              {SqlValue(entry), SqlValue(id)});
        int n = 0;
        for (const Line& line : c.lines)
            db().customSelect(
                QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id,"
                               " exchange_rate_at_entry) VALUES (?, ?, 'c5100', 1, 0, ?, ?)"),
                {SqlValue(id + QStringLiteral("-l%1").arg(++n)), SqlValue(entry),
                 line.currency ? SqlValue(QString::fromUtf8(line.currency)) : SqlValue(),
                 line.rate ? SqlValue(*line.rate) : SqlValue()});
        for (const Ledger& row : c.ledger)
            db().customSelect(
                QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount,"
                               " direction, exchange_rate_at_entry, base_amount, reference_type, reference_id, entry_date)"
                               " VALUES (?, ?, 'cash', 'cash', 'afn', 1, ?, 1, ?, ?, ?, ?)"),
                {SqlValue(id + QStringLiteral("-c%1").arg(++n)), SqlValue(QString::fromUtf8(row.tenant)),
                 SqlValue(QString::fromUtf8(row.direction)), SqlValue(row.base), SqlValue(QString::fromUtf8(row.kind)),
                 SqlValue(id), SqlValue(day(2026, month + 1, row.dayOfMonth))});
        earnings += earned * c.rate;
        // A paid payslip adds the amount of its payment, or its net at the payslip's rate when no
        // payment row fits.
        if (std::string_view(c.status) == "paid")
            paidNet += c.paidBase.value_or(earned * c.rate);
    }
    payslips.scope.employeeId = QStringLiteral("e7");
    // Kept by id, since the page comes in its own order and not in that of the cases.
    std::map<QString, HrPayslipLine> read;
    for (const HrPayslipLine& line :
         loadHrPayslipPage(db(), QStringLiteral("t1"), HrPayslipSet::All, payslips, {0, 100, std::nullopt, true}))
        read.emplace(line.id, line);
    // Counted from the start again, so that z1, z2 and so on meet the same cases as in the first
    // loop.
    month = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("z%1").arg(++month);
        ASSERT_TRUE(read.count(id)) << c.name;
        EXPECT_DOUBLE_EQ(read.at(id).rate, c.rate) << c.name;
        // Compares the optionals as a whole, so a value where none is expected fails too, as for
        // the unpaid payslip that has a ledger row.
        EXPECT_EQ(read.at(id).paidBase, c.paidBase) << c.name;
    }
    // The totals have a loader of their own, so right lines do not prove right sums; both are
    // checked against the same cases.
    const HrPayslipTotals all = loadHrPayslipTotals(db(), QStringLiteral("t1"), HrPayslipSet::All, payslips);
    EXPECT_EQ(all.rows, qint64(cases.size()));
    EXPECT_NEAR(all.earnings, earnings, 1e-6);
    EXPECT_NEAR(loadHrPayslipTotals(db(), QStringLiteral("t1"), HrPayslipSet::Paid, payslips).paidNet, paidNet, 1e-6);
    // The summary's payroll of the range is the same sum.
    scope.scope.employeeId = QStringLiteral("e7");
    // figures() reads scope, not payslips, which is why the employee is set a second time. The
    // payroll is a net figure and equals the earnings here because nothing is deducted.
    EXPECT_NEAR(figures().currentPayroll, earnings, 1e-6);
}

TEST_F(HrWorkforceReportsTest, EachPagedTabsPagesInEverySortEqualItsWholeList)
{
    // Twelve more payslips so a page of five cuts ties of one month and one amount.
    for (int m = 1; m <= 12; ++m)
        payslip(qPrintable(QStringLiteral("x%1").arg(m)), m % 2 ? "e4" : "e5", 2026, (m % 3) + 6, 100, m % 4 ? 10 : 0, 0, 0, m % 2, nullptr,
                m % 3 ? "paid" : "unpaid", m % 5 ? day(2026, 10, m) : 0, "cash");
    // The twelve fall four each into June, July and August, all with earnings of 100. With the
    // four of SetUp the summary has 16 rows, so its last page of five holds a single one. If ties
    // were ordered differently from page to page, a row would be repeated or lost.
    const std::vector<std::pair<HrPayslipSet, QList<HrColumn>>> sets{{HrPayslipSet::All, {}}, {HrPayslipSet::WithDeductions, {}},
                                                                     {HrPayslipSet::Paid, {}}};
    // Every key is tried on every set, also where the tab has no such column, as with paidAccount
    // on the summary. Whatever the order is then, the pages and the whole list must agree on it.
    const QStringList keys{"srNo",          "payrollMonth",      "attendanceEmployee", "department",     "basicSalary",   "payrollOvertime",
                           "payrollEarnings", "payrollDeductions", "payrollNetSalary",  "hrUnpaidLeaveDays", "advancedSalary", "hrLoanInstallment",
                           "hrOtherDeductions", "currency",         "status",             "payrollPaidOn",  "paidAccount"};
    for (const auto& [set, unused] : sets)
        for (const QString& key : keys)
            for (const bool ascending : {true, false}) {
                // A limit of 1000 is far above the number of rows, so this is the list in one
                // piece. The serial numbers are compared as well, so the offset has to reach the
                // row builder.
                const QList<QStringList> whole = payslipRows(set, {0, 1000, key, ascending});
                QList<QStringList> pages;
                for (int offset = 0; offset < whole.size(); offset += 5)
                    pages += payslipRows(set, {offset, 5, key, ascending});
                EXPECT_EQ(pages, whole) << key.toStdString() << ascending;
            }
}

// The screens over the same file: both open, each tab reads its rows and prints.
class HrWorkforceScreensTest : public HrWorkforceReportsTest {
protected:
    // The lambdas reach the database and the year through this fixture, so a screen must not
    // outlive it. Report jobs wait in pending until deliver() runs them, and print requests are
    // collected in previews.
    ReportEnvironment environment()
    {
        return pendingReportEnvironment([this]() -> AppDatabase& { return db(); }, rights, [this] { return year; }, pending, previews);
    }
    // Needed after whatever makes a screen read, be it opening, changing tab or choosing a chip;
    // the rows arrive when the jobs run.
    void deliver() { deliverAllReportJobs(pending, db()); }
    void SetUp() override
    {
        HrWorkforceReportsTest::SetUp();
        // The same dates as the range set by the base class, so the screens must show the same
        // rows the loader tests found.
        FiscalYear fy;
        fy.id = QStringLiteral("fy26");
        fy.tenantId = QStringLiteral("t1");
        fy.name = QStringLiteral("2026");
        fy.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        fy.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        year = fy;
    }
    void TearDown() override
    {
        // The display currency is kept outside the fixture; if it stayed set, later tests would
        // show their amounts in dollars.
        currencyState().currencies().set(std::nullopt);
        reportCurrencyIdProvider().set(std::nullopt);
        HrWorkforceReportsTest::TearDown();
    }
    std::optional<FiscalYear> year;
    std::vector<PendingReportJob> pending;
    std::vector<ReportPreviewRequest> previews;
};

TEST_F(HrWorkforceScreensTest, BothScreensShowEachTabAndTheGenderChosenOnOneNarrowsTheOthers)
{
    auto employees = std::make_unique<HrEmployeeReportsScreen>(environment());
    employees->resize(1366, 768);
    employees->show();
    deliver();
    ASSERT_EQ(employees->tabCount(), 4);
    // The fourteen figures, the five live employees on two tabs, and the three who joined or left
    // in 2026.
    const std::vector<int> rows{14, 5, 5, 3};
    for (int tab = 0; tab < 4; ++tab) {
        // Tabs are chosen by the id found in the screen's state, so the loop needs no list of ids.
        employees->selectTab(employees->state().tab(tab).id);
        deliver();
        ASSERT_EQ(employees->shownBody(tab), QStringLiteral("table")) << tab;
        EXPECT_EQ(employees->table(tab)->shownRows().size(), rows[tab]) << tab;
        EXPECT_TRUE(employees->printButton(tab)->isEnabled()) << tab;
    }
    // The status tab, last in the loop above, is still showing when the chip is chosen. The other
    // tabs have been read by then, so they must read again to follow it.
    employees->choose(QStringLiteral("gender"), QStringLiteral("female"));
    deliver();
    employees->selectTab(employees->state().tab(0).id);
    deliver();
    EXPECT_EQ(employees->table(0)->shownTexts(employees->table(0)->shownRows().front()).value(1), QStringLiteral("2"))
        << "the gender chosen on the status tab narrows the summary";
    employees->selectTab(employees->state().tab(1).id);
    deliver();
    EXPECT_EQ(employees->table(1)->shownRows().size(), 2);

    auto payroll = std::make_unique<HrPayrollReportsScreen>(environment());
    payroll->resize(1366, 768);
    payroll->show();
    deliver();
    ASSERT_EQ(payroll->tabCount(), 3);
    // The same counts as in the loader tests: four payslips in the range, three with deductions
    // and three paid.
    const std::vector<int> payslipRows{4, 3, 3};
    for (int tab = 0; tab < 3; ++tab) {
        payroll->selectTab(payroll->state().tab(tab).id);
        deliver();
        ASSERT_EQ(payroll->shownBody(tab), QStringLiteral("table")) << tab;
        EXPECT_EQ(payroll->table(tab)->shownRows().size(), payslipRows[tab]) << tab;
    }
    // p1 and p5 were paid from this account, p3 from the bank, and p2 has no account.
    payroll->choose(QStringLiteral("paid_account"), QStringLiteral("cash"));
    deliver();
    payroll->selectTab(payroll->state().tab(0).id);
    deliver();
    EXPECT_EQ(payroll->table(0)->shownRows().size(), 2) << "the account chosen on the payments tab narrows the summary";
}

TEST_F(HrWorkforceScreensTest, WithoutEmployeesTheTabsSayNoEmployeesYetAndPrintNothing)
{
    // The payslips and attendance stay in place, so the tabs must be empty because of the
    // employees and not for lack of rows.
    exec("UPDATE employees SET is_deleted = 1");
    auto employees = std::make_unique<HrEmployeeReportsScreen>(environment());
    employees->resize(1366, 768);
    employees->show();
    deliver();
    // Starts at 1 because the summary on tab 0 gives its fourteen figures even with no employee in
    // scope.
    for (int tab = 1; tab < 4; ++tab) {
        employees->selectTab(employees->state().tab(tab).id);
        deliver();
        EXPECT_TRUE(employees->table(tab)->shownRows().isEmpty()) << tab;
        EXPECT_EQ(employees->table(tab)->emptyText(), kv::t(QStringLiteral("noEmployeesYet"))) << tab;
        EXPECT_FALSE(employees->printButton(tab)->isEnabled()) << tab;
    }
    auto payroll = std::make_unique<HrPayrollReportsScreen>(environment());
    payroll->show();
    deliver();
    // Payslips of deleted employees are not listed either, so this screen is empty as well, with a
    // text of its own.
    EXPECT_EQ(payroll->table(0)->emptyText(), kv::t(QStringLiteral("payrollNothingYet")));
    EXPECT_FALSE(payroll->printButton(0)->isEnabled());
}


TEST_F(HrWorkforceScreensTest, AnotherDisplayCurrencyRedrawsEveryAmountWhileEachKeepsItsOwnCurrency)
{
    // The euro is left out of this list, yet Karim's row below still has to show the sign of his
    // own currency.
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.exchangeRate = 1;
    afn.isBase = true;
    Currency usd = afn;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    usd.exchangeRate = 78;
    usd.isBase = false;
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    auto employees = std::make_unique<HrEmployeeReportsScreen>(environment());
    employees->show();
    deliver();
    employees->selectTab(employees->state().tab(1).id);
    deliver();
    ReportTable* table = employees->table(1);
    QStringList amina = table->shownTexts(table->shownRows().front());
    // Base amounts are turned into the display currency: 78000 / 78 = 1000. The text after it is
    // the employee's own currency, which happens to be the dollar too.
    EXPECT_EQ(amina.value(8) + u' ' + amina.value(9), QStringLiteral("$1,000.00 $"));
    const QStringList karim = table->shownTexts(table->shownRows().at(2));
    // Karim is third by name. 200 / 78 is about 2.564, shown as 2.56, next to a currency sign that
    // has not changed.
    EXPECT_EQ(karim.value(8) + u' ' + karim.value(9), QStringLiteral("$2.56 €")) << "200 at the euro's 0 read as 1, shown in dollars";
}

TEST_F(HrWorkforceScreensTest, OnADariScreenAndItsPrintEveryPayslipMonthReadsInSolarHijri)
{
    // Jawza 1405 runs from 22 May to 21 June 2026; paid with a deduction, so every tab lists it.
    db().customSelect(QStringLiteral("INSERT INTO payroll_records (calendar, payslip_type, id, tenant_id, employee_id, period_year,"
                                     " period_month, period_start, period_end, basic_salary, earnings, deductions, status, paid_date,"
                                     " paid_from_account_id) VALUES ('hijri', 'monthly', 'p7', 't1', 'e4', 1405, 3, ?, ?, 100, 100, 10,"
                                     " 'paid', ?, 'cash')"),
                      {SqlValue(day(2026, 5, 22)), SqlValue(day(2026, 6, 21)), SqlValue(day(2026, 6, 25))});
    // Set before the screen is built and kept until the print has been made, so both are in Dari.
    kv::setInterfaceLanguage(QStringLiteral("fa"));
    auto payroll = std::make_unique<HrPayrollReportsScreen>(environment());
    payroll->resize(1366, 768);
    payroll->show();
    deliver();
    // A Gregorian month runs over two solar ones and reads as a span, with both years named when
    // the new year lies between, as for March 2026. p7 was made for one solar month and shows that
    // month alone.
    const QString jawza = QStringLiteral("جوزا ۱۴۰۵"), may = QStringLiteral("ثور–جوزا ۱۴۰۵"), april = QStringLiteral("حمل–ثور ۱۴۰۵"),
                  march = QStringLiteral("حوت ۱۴۰۴–حمل ۱۴۰۵"), february = QStringLiteral("دلو–حوت ۱۴۰۴");
    struct Case {
        int column;
        QStringList months;
    };
    // April is missing from the last two lists because p2 has no deductions and is unpaid. On the
    // payments tab the undated p3 stands where its period end of 31 May puts it, between the
    // payments of 25 June and 5 April.
    const std::vector<Case> cases{{1, {jawza, may, april, march, february}}, {1, {jawza, may, march, february}}, {2, {jawza, may, march, february}}};
    for (int tab = 0; tab < 3; ++tab) {
        payroll->selectTab(payroll->state().tab(tab).id);
        deliver();
        ReportTable* table = payroll->table(tab);
        QStringList months;
        for (const auto& row : table->shownRows())
            months << table->shownTexts(row).value(cases[tab].column);
        EXPECT_EQ(months, cases[tab].months) << tab;
    }
    payroll->selectTab(payroll->state().tab(0).id);
    deliver();
    // Beside the sidebar the months show whole.
    payroll->resize(1176, 768);
    // The labels cut their text to the width they are given, so the new size must have reached
    // them before they are read.
    QCoreApplication::processEvents();
    int months = 0;
    // Picks the month cells by their full text. The count after the loop makes sure that all five
    // were found and none was passed over as hidden.
    for (const ElidedLabel* cell : payroll->table(0)->findChildren<ElidedLabel*>())
        if (cell->isVisible() && cases[0].months.contains(cell->fullText())) {
            ++months;
            EXPECT_EQ(cell->text(), cell->fullText()) << "cut short";
        }
    EXPECT_EQ(months, cases[0].months.size());
    payroll->printButton(0)->click();
    deliver();
    ASSERT_EQ(previews.size(), std::size_t(1));
    const PdfReadBack pdf(previews.back().prepare(QStringLiteral("fa"), a4PageFormat())());
    // The print is made by now, so English can return ahead of the assertion below, which may end
    // the test early.
    kv::setInterfaceLanguage(QStringLiteral("en"));
    ASSERT_TRUE(pdf.ready());
    // The reader puts a dash between right-to-left words where it likes: read without dashes.
    const QString text = pdf.compactTextOfAll().remove(u'–');
    // The text is read back without spaces, so spaces and dashes are taken out of the expected
    // months as well.
    for (const QString& month : cases[0].months)
        EXPECT_TRUE(text.contains(QString(month).remove(u' ').remove(u'–'))) << month.toStdString() << " in the print";
    EXPECT_FALSE(text.contains(QStringLiteral("2026-"))) << "no Gregorian month on the Dari print";
}

} // namespace hr_workforce_reports_test
