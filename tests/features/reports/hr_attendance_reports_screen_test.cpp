/*
 * Checks the five attendance tabs (summary, daily, late and early, absence, overtime) for their
 * texts, totals, filters, kept figures, failed reads, print and fit in a small window. SetUp
 * writes the rows before a screen is opened. Reads asked for by the screen wait in pending until
 * deliver() runs them, and a test can answer one itself to play a failure. Currencies and language
 * are state outside the screen, so they are set before it is built.
 */
#include "features/reports/hr_attendance_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/report_screen_test.h"
#include "support/screenshot_language.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlite_executor.h"
#include "print/pdf_fonts.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace hr_attendance_reports_screen_test {

qint64 at(int month, int dayOfMonth)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(0, 0)).toSecsSinceEpoch();
}

// The attendance reports over a real file: two employees of one tenant and one of another, a day
// shift and a night shift, their attendance and overtime; the worker's jobs run when the test says.
class HrAttendanceReportsScreenTest : public ReportScreenTest {
protected:
    void SetUp() override
    {
        ReportScreenTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 2, 0)");
        exec("INSERT INTO departments (id, tenant_id, name) VALUES ('d1', 't1', 'Sales'), ('d2', 't1', 'Store')");
        exec("INSERT INTO designations (id, tenant_id, name) VALUES ('g1', 't1', 'Clerk')");
        // Minutes after midnight: Day runs 540 to 1020, 09:00 to 17:00. Night runs 1320 to 360,
        // 22:00 to 06:00; its end is smaller than its start because it falls on the next day, so
        // its length is 360 + 1440 - 1320 = 480 minutes, 8 hours.
        exec("INSERT INTO shifts (id, tenant_id, name, check_in_minutes, check_out_minutes) VALUES "
             "('day', 't1', 'Day', 540, 1020), ('night', 't1', 'Night', 1320, 360)");
        // Bashir has dollars as his currency and Amina has none, which counts as the base. His
        // overtime of 10 + 5 is therefore 15 dollars, 30 afghanis at rate 2, while her 30 is in
        // afghanis already.
        employee("e1", "Bashir", "d1", "usd");
        employee("e2", "Amina", "d2", nullptr);
        employee("e9", "Their man", "d1", nullptr, "t2");
        for (int i = 0; i < 3; ++i)
            record(QStringLiteral("p%1").arg(i), "e1", "day", at(3, 1 + i), 540, 1020, "present");
        // One minute past 09:00 is enough to be late. He leaves at 990, 16:30, thirty minutes
        // early, and has worked 990 - 541 = 449 minutes, 7h 29m.
        record("l1", "e1", "day", at(3, 4), 541, 990, "late");
        record("a1", "e1", "day", at(3, 5), -1, -1, "absent", "ill");
        // In at 23:50 and out at 06:00 makes 360 + 1440 - 1430 = 370 minutes, 6h 10m, and 110
        // minutes late for 22:00.
        record("n1", "e2", "night", at(3, 2), 1430, 360, "late");
        record("n2", "e2", "night", at(3, 3), 1320, 360, "present");
        // No check-out and a status outside the known ones. It counts as one of Amina's three
        // records but in none of the status columns, adds no duration, and its status text is
        // shown as stored.
        record("n3", "e2", "night", at(3, 4), 1320, -1, "odd");
        record("t1", "e9", "day", at(3, 1), 600, 1020, "absent", nullptr, "t2");
        overtime("o1", "e1", at(3, 1), 2, 10);
        overtime("o2", "e1", at(3, 2), 1.5, 5);
        overtime("o3", "e2", at(3, 2), 3, 30);
        overtime("o9", "e9", at(3, 2), 3, 30, "t2");
        year.id = QStringLiteral("fy26");
        year.tenantId = QStringLiteral("t1");
        year.name = QStringLiteral("2026");
        year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        year.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        workingYear = year;
    }
    void TearDown() override
    {
        // One test fills this shared currency state; it is emptied after each test, so the next
        // one starts with none.
        currencyState().currencies().set(std::nullopt);
        ReportScreenTest::TearDown();
    }
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    void employee(const char* id, const char* name, const char* dept, const char* currency, const char* tenant = "t1")
    {
        // The shift is fixed: Amina too gets the day shift here although her records are of the
        // night one, so the reports' shift column must come from the record and not from the
        // employee.
        db().customSelect(QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, payslip_type, salary, currency_id,"
                                         " shift_id, department_id, designation_id) VALUES (?, ?, ?, 'male', 0, 'monthly', 100, ?, 'day', ?, 'g1')"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(QString::fromUtf8(dept))});
    }
    // A minute of -1 is none.
    void record(const QString& id, const char* emp, const char* shift, qint64 date, int in, int out, const char* status,
                const char* note = nullptr, const char* tenant = "t1")
    {
        // Missing minutes go in as NULL and not as 0, which would mean midnight. The status is
        // stored as given and is not worked out from the minutes.
        db().customSelect(QStringLiteral("INSERT INTO attendance_records (id, tenant_id, employee_id, shift_id, date, check_in_minutes,"
                                         " check_out_minutes, status, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {SqlValue(id), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)), SqlValue(QString::fromUtf8(shift)),
                           SqlValue(date), in < 0 ? SqlValue() : SqlValue(qint64(in)), out < 0 ? SqlValue() : SqlValue(qint64(out)),
                           SqlValue(QString::fromUtf8(status)), note ? SqlValue(QString::fromUtf8(note)) : SqlValue()});
    }
    void overtime(const char* id, const char* emp, qint64 date, double hours, double amount, const char* tenant = "t1")
    {
        // The rate is 0 while the amount is given, so a report that multiplied hours by rate would
        // show 0 instead of the amounts expected here.
        db().customSelect(QStringLiteral("INSERT INTO overtime_entries (id, tenant_id, employee_id, date, mode, hours, rate, amount)"
                                         " VALUES (?, ?, ?, ?, 'hourly', ?, 0, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)), SqlValue(date),
                           SqlValue(hours), SqlValue(amount)});
    }
    std::unique_ptr<HrAttendanceReportsScreen> open() { return ReportScreenTest::open<HrAttendanceReportsScreen>(); }
    // Counts how often statements containing the words have run. SQLite lists the statements still
    // prepared on a connection and keeps a run counter for each; a finalised statement takes its
    // count along, so the figures help only while the executor keeps its statements prepared. The
    // last argument 0 reads the counter without resetting it, so callers compare a count from
    // before a step with one from after it.
    int runsOf(const char* words)
    {
        sqlite3* handle = dynamic_cast<SqliteExecutor&>(connection()).handle();
        int runs = 0;
        for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement; statement = sqlite3_next_stmt(handle, statement))
            if (QString::fromUtf8(sqlite3_sql(statement)).contains(QString::fromLatin1(words)))
                runs += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 0);
        return runs;
    }

    FiscalYear year;
};

TEST_F(HrAttendanceReportsScreenTest, EachTabShowsTheTenantsRowsAndTotals)
{
    auto screen = open();
    ASSERT_EQ(screen->tabCount(), 5);
    EXPECT_EQ(screen->state().from(), year.startDate) << "the range starts on the working year";
    const QString total = kv::t(QStringLiteral("total"));
    const QString present = kv::t(QStringLiteral("attendancePresent"));
    const QString late = kv::t(QStringLiteral("attendanceLate"));
    const QString absent = kv::t(QStringLiteral("attendanceAbsent"));
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QStringList totals;
    };
    // Entries stand in tab order, as the loop picks them by index. The percentage is present plus
    // late over all records: Bashir (3 + 1) / 5 = 80%, Amina (1 + 1) / 3 = 66.7%. The status
    // totals 4, 2, 1 and 0 make 7 and not 8, because the odd status fits no column. The daily
    // total is four times 8h plus 7h 29m and 6h 10m, 45h 39m; the late total is 1m + 1h 50m = 1h
    // 51m.
    const std::vector<Case> cases{
        {"summary",
         {{"1", "Amina", "Store", "1", "1", "0", "0", "3", "66.7%"}, {"2", "Bashir", "Sales", "3", "1", "1", "0", "5", "80%"}},
         {total, "2", "", "4", "2", "1", "0", "8", ""}},
        {"daily",
         {{"1", "05/03/2026", "Bashir", "Sales", "Day", "—", "—", "—", absent, "ill"},
          {"2", "04/03/2026", "Bashir", "Sales", "Day", "09:01", "16:30", "7h 29m", late, "—"},
          {"3", "04/03/2026", "Amina", "Store", "Night", "22:00", "—", "—", "odd", "—"},
          {"4", "03/03/2026", "Amina", "Store", "Night", "22:00", "06:00", "8h", present, "—"},
          {"5", "03/03/2026", "Bashir", "Sales", "Day", "09:00", "17:00", "8h", present, "—"},
          {"6", "02/03/2026", "Amina", "Store", "Night", "23:50", "06:00", "6h 10m", late, "—"},
          {"7", "02/03/2026", "Bashir", "Sales", "Day", "09:00", "17:00", "8h", present, "—"},
          {"8", "01/03/2026", "Bashir", "Sales", "Day", "09:00", "17:00", "8h", present, "—"}},
         {total, "8", "", "", "", "", "", "45h 39m", "", ""}},
        {"late and early",
         {{"1", "04/03/2026", "Bashir", "Sales", "Day", "09:01", "09:00", "1m", "16:30", "17:00", "30m"},
          {"2", "02/03/2026", "Amina", "Store", "Night", "23:50", "22:00", "1h 50m", "06:00", "06:00", "—"}},
         {total, "2", "", "", "", "", "", "1h 51m", "", "", "30m"}},
        {"absence", {{"1", "05/03/2026", "Bashir", "Sales", "Clerk", "Day", "ill"}}, {total, "1", "", "", "", "", ""}},
        {"overtime",
         {{"1", "Amina", "Store", "Clerk", "1", "3", reportCurrencyProvider().get().fmt(30), "؋"},
          {"2", "Bashir", "Sales", "Clerk", "2", "3.5", reportCurrencyProvider().get().fmt(30), "$"}},
         {total, "2", "", "", "", "6.5", reportCurrencyProvider().get().fmt(60), ""}},
    };
    for (int tab = 0; tab < 5; ++tab) {
        show(*screen, tab);
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table")) << cases[tab].name;
        EXPECT_EQ(rowsOf(*screen, tab), cases[tab].rows) << cases[tab].name;
        EXPECT_EQ(totalsOf(*screen, tab), cases[tab].totals) << cases[tab].name;
    }
}

TEST_F(HrAttendanceReportsScreenTest, AmountsFollowTheDisplayCurrencyAndTheOvertimeTabSaysTodaysRates)
{
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.exchangeRate = 1;
    afn.isBase = true;
    // Starts as a copy of the base currency, so isBase has to be reset below along with the other
    // fields, or there would be two bases.
    Currency usd = afn;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    usd.exchangeRate = 2;
    usd.isBase = false;
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    auto screen = open();
    show(*screen, 4);
    QStringList amounts;
    for (const QStringList& row : rowsOf(*screen, 4))
        amounts << row.value(6) + u' ' + row.value(7);
    // Column 6 is the amount, column 7 the employee's currency. Both employees have 30 afghanis,
    // Amina's as entered and Bashir's from 15 dollars, and 30 / 2 = 15 dollars.
    EXPECT_EQ(amounts, (QStringList{"$15.00 ؋", "$15.00 $"})) << "each in dollars at rate 2, the currency column the employee's own";
    EXPECT_EQ(totalsOf(*screen, 4).value(6), QStringLiteral("$30.00"));
    const QString valued = kv::t(QStringLiteral("hrOvertimeAtCurrentRate"));
    EXPECT_EQ(screen->tiles(4), (QList<QPair<QString, QString>>{{valued, QStringLiteral("$30.00")}}));
    EXPECT_TRUE(screen->table(4)->model()->meta.contains(ReportMetaLine{kv::t(QStringLiteral("overtimeAmount")), valued}));
}

TEST_F(HrAttendanceReportsScreenTest, ChipsNarrowEveryTabAndAnEmployeeOfAnotherDepartmentLeavesNone)
{
    auto screen = open();
    screen->choose(QStringLiteral("department"), QStringLiteral("d1"));
    deliver();
    // Department d1 also holds the other tenant's employee, who must not be counted.
    EXPECT_EQ(rowsOf(*screen, 0).size(), 1);
    show(*screen, 4);
    EXPECT_EQ(rowsOf(*screen, 4).size(), 1) << "the department chosen on the summary narrows the overtime tab";
    // Amina is in d2 while d1 is still chosen. Both selections apply together, so no employee is
    // left in any tab.
    screen->choose(QStringLiteral("employee"), QStringLiteral("e2"));
    deliver();
    const QStringList emptyKeys{"noAttendanceForPeriod", "noAttendanceForPeriod", "noLateOrEarlyForPeriod", "noAbsencesForPeriod",
                                "noOvertimeYet"};
    for (int tab = 0; tab < 5; ++tab) {
        show(*screen, tab);
        // Having no rows is not an error: the table body stays and shows its empty text inside.
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table")) << tab;
        EXPECT_TRUE(rowsOf(*screen, tab).isEmpty()) << tab;
        EXPECT_EQ(screen->table(tab)->emptyText(), kv::t(emptyKeys[tab])) << tab;
        EXPECT_TRUE(screen->table(tab)->emptyState()->isVisible()) << tab;
        EXPECT_FALSE(screen->printButton(tab)->isEnabled()) << tab;
    }
}

TEST_F(HrAttendanceReportsScreenTest, KeptFiguresAreReadAgainOnlyAfterAWriteToTheirTables)
{
    auto screen = open();
    // Both tabs are read once before the counts are taken, so a later rise comes from a repeated
    // read.
    show(*screen, 4);
    show(*screen, 0);
    const int before = runsOf("FROM attendance_records");
    const int overtimeBefore = runsOf("FROM overtime_entries");
    show(*screen, 4);
    show(*screen, 0);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(runsOf("FROM attendance_records"), before) << "kept: shown again without a read";
    record("new", "e2", "day", at(3, 9), 540, 1020, "present");
    // The insert goes straight to the database, so the test itself announces which table changed;
    // this is what makes the kept figures stale.
    db().notifyUpdates({QStringLiteral("attendance_records")});
    deliver();
    EXPECT_GT(runsOf("FROM attendance_records"), before) << "a write to attendance makes the summary stale";
    EXPECT_EQ(rowsOf(*screen, 0).value(0).value(7), QStringLiteral("4"));
    // Only attendance_records was announced, so the kept overtime figures still hold and are shown
    // without a read.
    show(*screen, 4);
    EXPECT_EQ(runsOf("FROM overtime_entries"), overtimeBefore) << "the overtime tab does not read attendance";
}

TEST_F(HrAttendanceReportsScreenTest, AnEmployeeAddedMeanwhileIsOfferedAfterARefresh)
{
    auto screen = open();
    const auto offered = [&] {
        QStringList labels;
        for (const ReportFilterOption& option : screen->filterChip(0, QStringLiteral("employee"))->state().options())
            labels << option.label;
        return labels;
    };
    EXPECT_EQ(offered(), (QStringList{"Amina", "Bashir"})) << "the other tenant's employee is not offered";
    // No table change is announced here, so the new name is expected through refresh() alone.
    employee("e3", "Carim", "d1", nullptr);
    screen->refresh();
    deliver();
    EXPECT_EQ(offered(), (QStringList{"Amina", "Bashir", "Carim"}));
}

TEST_F(HrAttendanceReportsScreenTest, AFailedReadShowsItsMessageAndTheRetryReadsAgain)
{
    auto screen = std::make_unique<HrAttendanceReportsScreen>(environment());
    screen->resize(1366, 768);
    screen->show();
    deliver();
    show(*screen, 1);
    // No deliver() follows: the event loop gets a turn in which the screen can queue its read, and
    // the job must stay queued so the test can answer it.
    screen->choose(QStringLiteral("shift"), QStringLiteral("night"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(pending.empty());
    pending.back().failed(QStringLiteral("database is locked"));
    // The failed job is dropped, so the deliver() after the retry runs just what the retry queued.
    pending.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->shownBody(1), QStringLiteral("error"));
    EXPECT_EQ(screen->errorText(1), kv::t(QStringLiteral("couldNotLoadReport"), {{QStringLiteral("error"), QStringLiteral("database is locked")}}));
    screen->retryButton(1)->click();
    deliver();
    EXPECT_EQ(screen->shownBody(1), QStringLiteral("table"));
    // The retry keeps the shift selection: the night shift has the three records n1, n2 and n3 out
    // of eight.
    EXPECT_EQ(rowsOf(*screen, 1).size(), 3);
}

TEST_F(HrAttendanceReportsScreenTest, EachTabsPrintFlowsOverSeveralPagesWithItsPeriod)
{
    // Seventy employees, each late on 1 April, absent on 2 April and with one overtime entry, give
    // each tab at least 70 rows, more than one page holds.
    for (int i = 0; i < 70; ++i) {
        const QString name = QStringLiteral("Staff %1").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray id = QStringLiteral("s%1").arg(i).toUtf8();
        employee(id.constData(), name.toUtf8().constData(), "d1", nullptr);
        for (int d = 0; d < 2; ++d) {
            record(QStringLiteral("s%1-%2").arg(i).arg(d), id.constData(), "day", at(4, 1 + d), 550, 1000, d ? "absent" : "late");
        }
        overtime(QByteArray("ot" + id).constData(), id.constData(), at(4, 1), 1, 5);
    }
    auto screen = open();
    const std::vector<std::pair<const char*, const char*>> files{{"Attendance_Summary.pdf", "Staff 00"},
                                                                 {"Daily_Attendance.pdf", "Staff 69"},
                                                                 {"Late_Early_Leave.pdf", "Staff 69"},
                                                                 {"Absence.pdf", "Staff 69"},
                                                                 {"Overtime_Summary.pdf", "Staff 69"}};
    for (int tab = 0; tab < 5; ++tab) {
        show(*screen, tab);
        screen->printButton(tab)->click();
        deliver();
        // Previews are not cleared between tabs, so their number has to grow by one each time;
        // that shows this click opened one.
        ASSERT_EQ(previews.size(), std::size_t(tab + 1));
        EXPECT_EQ(previews.back().fileName, QString::fromLatin1(files[tab].first));
        const PdfReadBack pdf(previews.back().prepare(QStringLiteral("en"), a4PageFormat())());
        ASSERT_TRUE(pdf.ready()) << files[tab].first;
        EXPECT_GE(pdf.pageCount(), 2) << files[tab].first;
        const QString text = pdf.compactTextOfAll();
        EXPECT_TRUE(text.contains(QString::fromLatin1(files[tab].second).remove(u' '))) << files[tab].first << ": the last row is printed";
        EXPECT_TRUE(text.contains(QStringLiteral("01/01/2026–31/12/2026"))) << files[tab].first;
    }
}

// A duration's total reads longer in Pashto and Dari ("45 ساعت 39 دقیقه"): on the laptop's width with
// the sidebar open it is shown whole, not cut to "45 ساعت 39 د…".
TEST_F(HrAttendanceReportsScreenTest, DurationTotalsAreShownWholeOnTheLaptopInEveryLanguage)
{
    // Forty records on 10 to 27 March, some days used more than once, make the totals long: each
    // is 459 minutes, so 306h join the 45h 39m and the daily total becomes 351h 39m. Each is also
    // 20 minutes late and 1 early, which takes the next tab's totals to 15h 11m and 1h 10m.
    for (int i = 0; i < 40; ++i)
        record(QStringLiteral("long%1").arg(i), "e1", "day", at(3, 10 + i % 18), 560, 1019, "late");
    for (const char* language : {"en", "ps", "fa"}) {
        useLanguage(QString::fromLatin1(language));
        auto screen = std::make_unique<HrAttendanceReportsScreen>(environment());
        screen->resize(1176, 700);
        screen->show();
        deliver();
        for (const int tab : {1, 2}) {
            show(*screen, tab);
            // The table draws on a later turn; a redrawn strip's old one waits hidden for the loop.
            const QWidget* totals = nullptr;
            // Gives the table up to 50 turns of the event loop and stops once a visible strip is
            // found; hidden strips are passed over.
            for (int turn = 0; turn < 50 && !totals; ++turn) {
                QCoreApplication::processEvents();
                for (const QWidget* strip : screen->table(tab)->findChildren<QWidget*>(QStringLiteral("reportTotals")))
                    totals = strip->isVisible() ? strip : totals;
            }
            ASSERT_NE(totals, nullptr) << language << " tab " << tab;
            int durations = 0;
            for (const ElidedLabel* cell : totals->findChildren<ElidedLabel*>()) {
                if (cell->fullText().isEmpty())
                    continue;
                ++durations;
                EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->fullText()), cell->contentsRect().width())
                    << language << " tab " << tab << ": " << cell->fullText().toStdString() << " is cut";
            }
            // Guards against a pass without a check: with fewer than three filled cells the loop
            // above would have measured too little.
            EXPECT_GE(durations, 3) << language << " tab " << tab << ": the word, the count and a duration";
        }
    }
    // The language outlives the screen, so it is set back to English for the tests that run after
    // this one.
    useLanguage(QStringLiteral("en"));
}

TEST(HrRowRule, RowsAreBroughtToTheColumnCountOnScreenAndPaper)
{
    // A row is brought to exactly three cells: a short one gets blank cells at its end, a long one
    // loses its extra cells, and an empty one becomes three blanks.
    const std::vector<std::pair<QList<ReportCell>, QStringList>> cases{
        {{ReportCell::ofText("a")}, {"a", "", ""}},
        {{ReportCell::ofText("a"), ReportCell::ofText("b"), ReportCell::ofText("c"), ReportCell::ofText("extra")}, {"a", "b", "c"}},
        {{}, {"", "", ""}},
    };
    for (const auto& [cells, texts] : cases) {
        QStringList shown;
        for (const ReportCell& cell : hrFitRow(cells, 3))
            shown << cell.shownText({});
        EXPECT_EQ(shown, texts);
    }
}

} // namespace hr_attendance_reports_screen_test
