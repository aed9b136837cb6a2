/*
 * Puts known leave, advance and loan rows into a database and checks what two report screens,
 * their prints and the leave status label make of them. SetUp seeds the rows and the working year
 * through exec(), employee() and request(). A test then opens a screen, shows a tab, runs the
 * queued jobs with deliver() and compares the texts. Expected money goes through money(), so it is
 * formatted in the same report currency as the cells. The interface language is shared by the
 * whole program, so the test that changes it puts English back.
 */
#include "features/reports/hr_benefit_reports_screen.h"
#include "features/reports/hr_leave_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/report_screen_test.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "print/pdf_fonts.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace hr_leave_benefit_reports_screen_test {

// Local midnight of a date in seconds since 1970, the form in which the seeded date columns are
// filled. The working year is built from local midnights too, so rows and range share one time
// zone.
qint64 at(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0)).toSecsSinceEpoch();
}

// The leave and benefit reports over a real file, on the working year 2026: two employees of one
// tenant and one of another; the worker's jobs run when the test says.
class HrLeaveBenefitReportsScreenTest : public ReportScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture is prepared before anything here uses db(), rights or workingYear,
        // which come from it.
        ReportScreenTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        exec("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) VALUES "
             "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 80, 0)");
        exec("INSERT INTO departments (id, tenant_id, name) VALUES ('d1', 't1', 'Sales'), ('d2', 't1', 'Store')");
        exec("INSERT INTO designations (id, tenant_id, name) VALUES ('g1', 't1', 'Clerk')");
        exec("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('cash1', 't1', 'cash', 'Till')");
        // Annual grants 20 days and Unpaid grants 0, so the balance tab meets a type with a
        // remainder to work out and one without an allowance.
        exec("INSERT INTO leave_types (id, tenant_id, name, default_days, is_paid) VALUES ('annual', 't1', 'Annual', 20, 1),"
             " ('unpaid', 't1', 'Unpaid', 0, 0)");
        // Bashir is paid in dollars. Amina has no currency, which the reports read as the base
        // afghani. The employee of t2 must not show in any expected row.
        employee("e1", "Bashir", "d1", "usd");
        employee("e2", "Amina", "d2", nullptr);
        employee("e9", "Their man", "d1", nullptr, "t2");
        // r1 crosses the new year, r2 is approved unpaid leave, r3 is still pending and r9 belongs
        // to the other tenant, so days have to be split by year, by pay and by status.
        request("r1", "e1", "annual", at(2025, 12, 28), at(2026, 1, 3), 7, "approved");
        request("r2", "e1", "unpaid", at(2026, 3, 2), at(2026, 3, 3), 2, "approved");
        request("r3", "e2", "annual", at(2026, 4, 1), at(2026, 4, 2), 2, "pending");
        request("r9", "e9", "annual", at(2026, 4, 1), at(2026, 4, 2), 2, "approved", "t2");
        // One payslip is paid and one is not, so that recoveries made through them can be told
        // apart: p1 takes 30 of advance a1 and p2 takes 20.
        exec("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start, period_end,"
             " payslip_type, basic_salary, earnings, deductions, status) VALUES ('p1', 't1', 'e1', 'gregorian', 2026, 1, 0, 0, 'monthly', 100, 100, 0, 'paid'),"
             " ('p2', 't1', 'e1', 'gregorian', 2026, 2, 0, 0, 'monthly', 100, 100, 0, 'unpaid')");
        db().customSelect(QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount,"
                                         " currency_id, paid_from_account_id, paid_by) VALUES ('a1', 't1', 'ADV-000001', ?, 'e1', 100, 'usd',"
                                         " 'cash1', 'bank'), ('a2', 't1', 'ADV-000002', ?, 'e2', 50, NULL, 'cash1', 'cash')"),
                          {SqlValue(at(2026, 1, 5)), SqlValue(at(2026, 2, 5))});
        // The ledger rows hold what each advance was booked at: 100 dollars at 80 make 8000, and
        // 50 afghanis stay 50.
        exec("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
             " exchange_rate_at_entry, base_amount, reference_type, reference_id) VALUES"
             " ('c1', 't1', 'bank', 'cash1', 'usd', 100, 'credit', 80, 8000, 'employee_advance', 'a1'),"
             " ('c2', 't1', 'cash', 'cash1', 'afn', 50, 'credit', 1, 50, 'employee_advance', 'a2')");
        exec("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount) VALUES"
             " ('p1_a1', 't1', 'a1', 'p1', 30), ('p2_a1', 't1', 'a1', 'p2', 20)");
        // l1 carries its own rate of 80, so its 1000 dollars are worth 80000. l2 has neither
        // currency nor rate and counts at 1.
        db().customSelect(QStringLiteral("INSERT INTO hr_loans (id, tenant_id, loan_number, employee_id, loan_type, amount, currency_id,"
                                         " exchange_rate_at_loan, loan_date, repayment_method, installment_count, first_installment_date,"
                                         " last_installment_date, payment_account_id, status) VALUES"
                                         " ('l1', 't1', 'LN-000001', 'e1', 'personal', 1000, 'usd', 80, ?, 'salary', 4, 0, 0, 'cash1', 'active'),"
                                         " ('l2', 't1', 'LN-000002', 'e2', 'emergency', 100, NULL, NULL, ?, 'manual', 1, 0, 0, NULL, 'settled')"),
                          {SqlValue(at(2026, 1, 3)), SqlValue(at(2026, 2, 3))});
        // rp1 repays 300 dollars, 24000 in base currency, from salary and names no account. rp2
        // repays 130 on a loan of 100, so l2 ends 30 overpaid.
        db().customSelect(QStringLiteral("INSERT INTO hr_loan_repayments (id, tenant_id, loan_id, amount, base_amount, repayment_date, source,"
                                         " account_id, note) VALUES ('rp1', 't1', 'l1', 300, 24000, ?, 'salary', NULL, NULL),"
                                         " ('rp2', 't1', 'l2', 130, 130, ?, 'manual', 'cash1', 'in full')"),
                          {SqlValue(at(2026, 1, 31)), SqlValue(at(2026, 2, 20))});
        // The reports take their period from this year: it cuts r1 down to its January days and is
        // what the prints show as 01/01/2026–31/12/2026.
        year.id = QStringLiteral("fy26");
        year.tenantId = QStringLiteral("t1");
        year.name = QStringLiteral("2026");
        year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        year.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        workingYear = year;
    }
    void exec(const char* sql) { db().customSelect(QString::fromUtf8(sql)); }
    void employee(const char* id, const char* name, const char* dept, const char* currency, const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO employees (id, tenant_id, name, gender, joining_date, payslip_type, salary, currency_id,"
                                         " shift_id, department_id, designation_id) VALUES (?, ?, ?, 'male', 0, 'monthly', 100, ?, 'day', ?, 'g1')"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(name)),
                           currency ? SqlValue(QString::fromUtf8(currency)) : SqlValue(), SqlValue(QString::fromUtf8(dept))});
    }
    // days is stored as given and not worked out from the dates, so the caller must keep the two
    // in step: 28 December to 3 January is 7, both ends included.
    void request(const char* id, const char* emp, const char* type, qint64 from, qint64 to, int days, const char* status,
                 const char* tenant = "t1")
    {
        db().customSelect(QStringLiteral("INSERT INTO leave_requests (id, tenant_id, employee_id, leave_type_id, from_date, to_date, days, status)"
                                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {SqlValue(QString::fromUtf8(id)), SqlValue(QString::fromUtf8(tenant)), SqlValue(QString::fromUtf8(emp)),
                           SqlValue(QString::fromUtf8(type)), SqlValue(from), SqlValue(to), SqlValue(qint64(days)),
                           SqlValue(QString::fromUtf8(status))});
    }
    // The shown rows with the columns the chooser hides too.
    static QList<QStringList> everyColumnOf(ReportTabsScreen& screen, int tab)
    {
        QList<QStringList> rows;
        ReportTable* table = screen.table(tab);
        // The empty set given to rowTexts() stands for no hidden column.
        for (int row : table->shownRows())
            rows << table->model()->rowTexts(row, {}, reportCurrencyProvider().get());
        return rows;
    }
    static QString money(double amount) { return reportCurrencyProvider().get().fmt(amount); }

    FiscalYear year;
};

TEST_F(HrLeaveBenefitReportsScreenTest, LeaveTabsCountTheDaysInTheYearAndAnUnpaidTypeShowsNoAllowance)
{
    auto screen = open<HrLeaveReportsScreen>();
    ASSERT_EQ(screen->tabCount(), 3);
    const QString total = kv::t(QStringLiteral("total"));
    const QString approved = kv::t(QStringLiteral("leaveApproved"));
    const QString pendingLabel = kv::t(QStringLiteral("leavePending"));
    // One tab's expected rows and totals. In the summary Bashir's 5 approved days are 3 paid (r1)
    // and 2 unpaid (r2), while Amina's 2 pending days count as neither. In the balance 20 − 3
    // leaves 17, and the total of 37 is 20 + 17, as the type without an allowance adds nothing.
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QStringList totals;
    };
    // r1 runs 28 December to 3 January: 3 of its 7 days fall in 2026.
    const std::vector<Case> cases{
        {"summary",
         {{"1", "Amina", "Store", "1", "0", "2", "0", "0", "0"}, {"2", "Bashir", "Sales", "2", "5", "0", "0", "3", "2"}},
         {total, "2", "", "3", "5", "2", "0", "3", "2"}},
        {"transactions",
         {{"1", "Amina", "Store", "Annual", "01/04/2026", "02/04/2026", "2", "2", kv::t("leavePaid"), pendingLabel, "—"},
          {"2", "Bashir", "Sales", "Unpaid", "02/03/2026", "03/03/2026", "2", "2", kv::t("leaveUnpaid"), approved, "—"},
          {"3", "Bashir", "Sales", "Annual", "28/12/2025", "03/01/2026", "7", "3", kv::t("leavePaid"), approved, "—"}},
         {total, "3", "", "", "", "", "11", "7", "", "", ""}},
        {"balance",
         {{"1", "Amina", "Store", "Annual", "20", "0", "2", "20"},
          {"2", "Bashir", "Sales", "Annual", "20", "3", "0", "17"},
          {"3", "Bashir", "Sales", "Unpaid", "0", "2", "0", kv::t("noAllowance")}},
         {total, "3", "", "", "40", "5", "", "37"}},
    };
    for (int tab = 0; tab < 3; ++tab) {
        show(*screen, tab);
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table")) << cases[tab].name;
        EXPECT_EQ(rowsOf(*screen, tab), cases[tab].rows) << cases[tab].name;
        EXPECT_EQ(totalsOf(*screen, tab), cases[tab].totals) << cases[tab].name;
    }
    show(*screen, 1);
    // Chosen while the transactions tab is showing; deliver() then runs the reload. Of the three
    // transactions r3 alone is pending.
    screen->choose(QStringLiteral("leaveStatus"), QStringLiteral("pending"));
    deliver();
    EXPECT_EQ(rowsOf(*screen, 1).size(), 1) << "the status chip narrows the transactions";
    show(*screen, 0);
    EXPECT_EQ(rowsOf(*screen, 0).size(), 2) << "but not the summary";
    // The pending status is still chosen here, yet Bashir's approved r2 is counted, because the
    // summary takes no notice of that chip. The unpaid type leaves him 1 request of 2 days and
    // drops Amina.
    screen->choose(QStringLiteral("leaveType"), QStringLiteral("unpaid"));
    deliver();
    EXPECT_EQ(rowsOf(*screen, 0), (QList<QStringList>{{"1", "Bashir", "Sales", "1", "2", "0", "0", "0", "2"}}))
        << "the leave type narrows every tab";
}

TEST_F(HrLeaveBenefitReportsScreenTest, BenefitTabsValueAsBookedAndHintWhatUnpaidPayslipsRecovered)
{
    auto screen = open<HrBenefitReportsScreen>();
    ASSERT_EQ(screen->tabCount(), 3);
    // Today's dollar moved from 80 to 95: booked figures keep 80.
    exec("UPDATE currencies SET exchange_rate = 95 WHERE id = 'usd'");
    // The statement above changes the table directly, so the screen is told to read again and its
    // job is run before anything is compared.
    screen->refresh();
    deliver();
    const QString total = kv::t(QStringLiteral("total"));
    // Advance a1 shows 100 dollars at 80 as 8000, with 30 + 20 recovered as 4000 and 4000 still
    // due. For loan l2 100 − 130 gives 0 left and 30 overpaid, not a negative remainder. A
    // repayment from salary has no account, so the word for payslip stands in that column.
    struct Case {
        const char* name;
        QList<QStringList> rows;
        QStringList totals;
    };
    const std::vector<Case> cases{
        {"advances",
         {{"1", "05/02/2026", "ADV-000002", "Amina", "Store", money(50), money(0), money(50), "؋", "Till", kv::t("cash"),
           kv::t("advanceStatusDue")},
          {"2", "05/01/2026", "ADV-000001", "Bashir", "Sales", money(8000), money(4000), money(4000), "$", "Till", kv::t("bank"),
           kv::t("advanceStatusDue")}},
         {total, "2", "", "", "", money(8050), money(4000), money(4050), "", "", "", ""}},
        {"loans",
         {{"1", "03/02/2026", "LN-000002", "Amina", "Store", kv::t("hrLoanType_emergency"), money(100), money(130), money(0), money(30), "؋",
           "1", kv::t("hrRepayment_manual"), "—", kv::t("hrLoanSettled")},
          {"2", "03/01/2026", "LN-000001", "Bashir", "Sales", kv::t("hrLoanType_personal"), money(80000), money(24000), money(56000),
           money(0), "$", "4", kv::t("hrRepayment_salary"), "Till", kv::t("assetStatusActive")}},
         {total, "2", "", "", "", "", money(80100), money(24130), money(56000), money(30), "", "", "", "", ""}},
        {"installments",
         {{"1", "20/02/2026", "LN-000002", "Amina", "Store", money(130), kv::t("hrRepayment_manual"), "Till", "in full"},
          {"2", "31/01/2026", "LN-000001", "Bashir", "Sales", money(24000), kv::t("hrRepayment_salary"), kv::t("payslip"), "—"}},
         {total, "2", "", "", "", money(24130), "", "", ""}},
    };
    for (int tab = 0; tab < 3; ++tab) {
        show(*screen, tab);
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table")) << cases[tab].name;
        // Read with everyColumnOf() because the loan tab starts with four columns hidden, while
        // the expected rows list all fifteen.
        EXPECT_EQ(everyColumnOf(*screen, tab), cases[tab].rows) << cases[tab].name;
        EXPECT_EQ(totalsOf(*screen, tab), cases[tab].totals) << cases[tab].name;
        EXPECT_TRUE(screen->table(tab)->model()->meta.contains(
            ReportMetaLine{kv::t(tab == 0 ? "newAdvance" : "amount"), kv::t(QStringLiteral("hrValuedAtBookedRates"))}))
            << cases[tab].name;
        // No tile as long as every amount has a booked rate; one appears further down, once an
        // advance has lost its ledger row.
        EXPECT_TRUE(screen->tiles(tab).isEmpty()) << cases[tab].name;
    }
    show(*screen, 0);
    // Row 1 is Bashir's advance and cell 6 its recovered amount. The hint gives the part that
    // rests on an unpaid payslip: the 20 dollars of p2 at the booked 80 are 1600.
    const ReportCell recovered = screen->table(0)->model()->rows().at(1).cells.at(6);
    EXPECT_EQ(recovered.shownHint(reportCurrencyProvider().get()),
              kv::t(QStringLiteral("hrRecoveredByUnpaidPayslips")).replace(QStringLiteral("{amount}"), money(1600)))
        << "20 of the 50 recovered is by a payslip not yet paid";
    screen->choose(QStringLiteral("advanceStatus"), QStringLiteral("received"));
    deliver();
    EXPECT_TRUE(rowsOf(*screen, 0).isEmpty()) << "an advance partly recovered by an unpaid payslip stays due";

    // An advance without its ledger row is at today's rate, and the heading and a tile say so.
    db().customSelect(QStringLiteral("DELETE FROM currency_ledger_entries WHERE reference_id = 'a1'"));
    db().notifyUpdates({QStringLiteral("currency_ledger_entries")});
    // Clearing the chip brings both rows back; otherwise there would be no second row to read. Its
    // 100 dollars now count at the moved rate: 100 × 95 = 9500.
    screen->choose(QStringLiteral("advanceStatus"), std::nullopt);
    deliver();
    EXPECT_EQ(rowsOf(*screen, 0).value(1).value(5), money(9500));
    EXPECT_TRUE(screen->table(0)->model()->meta.contains(ReportMetaLine{kv::t("newAdvance"), kv::t(QStringLiteral("hrSomeAtTodaysRate"))}));
    EXPECT_EQ(screen->tiles(0), (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("hrFiguresAtTodaysRate")), QStringLiteral("1")}}));
}

// Beside the sidebar on a 1366-pixel screen: fifteen loan columns cut the loan types short. The
// loan's terms and the department start hidden, and every cell then shows its whole text.
TEST_F(HrLeaveBenefitReportsScreenTest, TheLoanTabFitsBesideTheSidebarWithTheLoansTermsHidden)
{
    const QStringList hiddenKeys{"department", "hrInstallments", "hrRepaymentMethod", "paidAccount"};
    for (const char* language : {"en", "fa", "ps"}) {
        SCOPED_TRACE(language);
        // Set before the screen is built and before the hidden labels are looked up, so that both
        // use the same language.
        kv::setInterfaceLanguage(QString::fromLatin1(language));
        auto screen = open<HrBenefitReportsScreen>();
        screen->resize(1176, 768);
        show(*screen, 1);
        // Lets the resize and layout events run, as the widths and cut texts read below depend on
        // the final size.
        QCoreApplication::processEvents();
        ReportTable* table = screen->table(1);
        // The state keeps hidden columns by their shown label, so the keys are translated first.
        // Four of fifteen are hidden, which leaves the 11 widths counted below.
        QSet<QString> hidden;
        for (const QString& key : hiddenKeys)
            hidden << kv::t(key);
        EXPECT_EQ(screen->state().hidden(1), hidden);
        EXPECT_EQ(table->shownColumnWidths().size(), 11);
        ASSERT_EQ(table->shownRows().size(), 2);
        int cells = 0;
        for (const ElidedLabel* cell : table->findChildren<ElidedLabel*>()) {
            if (!cell->isVisible() || cell->fullText().isEmpty())
                continue;
            ++cells;
            // text() is what the label draws and fullText() what it was given; they differ once
            // the label has been elided.
            EXPECT_EQ(cell->text(), cell->fullText()) << "cut short";
        }
        // At least 22 for two rows of eleven columns: without this the loop would also pass if it
        // found no labels.
        EXPECT_GE(cells, 2 * 11) << "every cell of both rows was looked at";
    }
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

TEST_F(HrLeaveBenefitReportsScreenTest, EachTabPrintsItsTableWithThePeriod)
{
    auto leave = open<HrLeaveReportsScreen>();
    auto benefits = open<HrBenefitReportsScreen>();
    // Screen, tab, expected file name and a word that must be in the print. The text is read back
    // without spaces, hence "infull" for the note "in full".
    const std::vector<std::tuple<ReportTabsScreen*, int, const char*, const char*>> prints{
        {leave.get(), 0, "Leave_Summary.pdf", "Bashir"},         {leave.get(), 1, "Leave_Transactions.pdf", "28/12/2025"},
        {leave.get(), 2, "Leave_Balance.pdf", "Annual"},         {benefits.get(), 0, "Employee_Advances.pdf", "ADV-000001"},
        {benefits.get(), 1, "Employee_Loans.pdf", "LN-000001"}, {benefits.get(), 2, "Loan_Installments.pdf", "infull"}};
    for (const auto& [screen, tab, file, word] : prints) {
        show(*screen, tab);
        screen->printButton(tab)->click();
        deliver();
        // back() on an empty vector is undefined, so the test stops here if the click produced no
        // preview.
        ASSERT_FALSE(previews.empty()) << file;
        EXPECT_EQ(previews.back().fileName, QString::fromLatin1(file));
        // prepare() returns the job that makes the PDF; the second pair of parentheses runs it.
        const PdfReadBack pdf(previews.back().prepare(QStringLiteral("en"), a4PageFormat())());
        ASSERT_TRUE(pdf.ready()) << file;
        const QString text = pdf.compactTextOfAll();
        EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << file;
        EXPECT_TRUE(text.contains(QStringLiteral("01/01/2026–31/12/2026"))) << file;
        // Emptied so that the check in the next turn cannot be met by this turn's preview.
        previews.clear();
    }
}

TEST(HrLeaveStatusLabel, AnyStatusButApprovedAndRejectedReadsPending)
{
    // Returns each key untranslated, so the test sees which key is picked, whatever the language.
    const TranslateFunction keys = [](const QString& key) { return key; };
    // The match is exact: "Approved" with a capital and an empty status both fall to pending.
    const std::vector<std::pair<QString, QString>> cases{{"approved", "leaveApproved"}, {"rejected", "leaveRejected"},
                                                         {"pending", "leavePending"},   {"Pending", "leavePending"},
                                                         {"Approved", "leavePending"},  {"", "leavePending"}};
    for (const auto& [status, key] : cases)
        EXPECT_EQ(hrLeaveStatusLabel(status, keys), key) << status.toStdString();
}

} // namespace hr_leave_benefit_reports_screen_test
