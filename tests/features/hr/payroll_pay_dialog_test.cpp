// The pay-salary dialog: its figures without widgets, then the dialog and the payroll tab's pay
// path on real encrypted business files with the fixture's clock: the notice of overtime and
// leave recorded since and its apply, the live cash and bank accounts, the closed-year date, a
// cancel, a payslip paid meanwhile elsewhere and the fit on the laptop in three languages.
#include "payslip_fixture.h"

#include "base/domain_exceptions.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_tab.h"
#include "support/wait.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace payroll_pay_dialog_test {

// Net is 25,000 - 1,250 = 23,750, and the whole deduction is salary tax. With no overtime or
// unpaid leave stored, whatever a case adds is new.
PayrollRecord storedPayslip()
{
    PayrollRecord row;
    row.id = QStringLiteral("pay_e1_gregorian_2026_02");
    row.basicSalary = 25000;
    row.earnings = 25000;
    row.deductions = 1250;
    row.taxDeduction = 1250;
    return row;
}

TEST(PayrollPayFigures, TheNoticeFollowsTheFreshFiguresWithTheStoredRecoveriesKept)
{
    struct Case {
        const char* name;
        int overtimeMinutes;
        double overtimeAmount;
        int unpaidDays;
        double unpaidDeduction;
        double storedDeductions;
        bool stale;
        bool overtimeRow;
        bool unpaidRow;
        double difference;
        double projected;
    };
    // The difference is the projected net less the stored net: two unpaid days give 22,083.33 -
    // 23,750 = -1,666.67. The overtime row follows the minutes, so a fixed 500 with 0 minutes
    // makes the figures stale without showing that row. A gap of 0.004 is below half a cent and is
    // not stale. In the last case the stored 1,000 is less than the 1,250 of tax, so the
    // projection takes the full tax and the net falls from 24,000 to 23,750.
    const Case cases[] = {
        {"equal fresh figures", 0, 0, 0, 0, 1250, false, false, false, 0, 23750},
        {"two unpaid days", 0, 0, 2, 1666.67, 1250, true, false, true, -1666.67, 22083.33},
        {"a fixed overtime keeps the minutes", 0, 500, 0, 0, 1250, true, false, false, 500, 24250},
        {"timed overtime", 90, 750, 0, 0, 1250, true, true, false, 750, 24500},
        {"under half a cent with the same minutes and days", 0, 0, 0, 0, 1250.004, false, false, false, 0.004, 23750},
        {"a corrected payslip below its recoveries", 0, 0, 0, 0, 1000, true, false, false, -250, 23750},
    };
    for (const Case& c : cases) {
        PayrollAdjustments fresh;
        fresh.record = storedPayslip();
        fresh.record.deductions = c.storedDeductions;
        fresh.basicPay = 25000;
        fresh.overtimeMinutes = c.overtimeMinutes;
        fresh.overtimeAmount = c.overtimeAmount;
        fresh.unpaidDays = c.unpaidDays;
        fresh.unpaidDeduction = c.unpaidDeduction;
        const PayrollPendingFigures figures = payrollPendingFigures(fresh);
        EXPECT_EQ(figures.isStale, c.stale) << c.name;
        EXPECT_EQ(figures.overtimeChanged, c.overtimeRow) << c.name;
        EXPECT_EQ(figures.unpaidChanged, c.unpaidRow) << c.name;
        // The tolerance absorbs rounding in the doubles but is far below 0.004, so the case under
        // half a cent still proves that the raw difference is reported unrounded.
        EXPECT_NEAR(figures.difference, c.difference, 1e-6) << c.name;
        EXPECT_NEAR(figures.projectedNet, c.projected, 1e-6) << c.name;
    }
}

TEST(PayrollPayFigures, MinutesReadAsHours)
{
    // Hours are always shown, even as 0h, and the minutes are dropped when they are zero. For 605
    // minutes, 10 x 60 leaves 5.
    const std::pair<int, const char*> cases[] = {{90, "1h 30m"}, {120, "2h"}, {0, "0h"}, {59, "0h 59m"}, {605, "10h 5m"}};
    for (const auto& [minutes, shown] : cases)
        EXPECT_EQ(payrollHoursLabel(minutes), QString::fromLatin1(shown)) << minutes;
}

// Walks one state through the conditions for paying: a selected account that is still listed, a
// date whose year was checked and found open, and no apply in progress. Each step breaks one of
// them and checks that choice() or canPay() follows.
TEST(PayrollPayFigures, PayingWaitsForAListedAccountAnOpenCheckedDateAndNoApply)
{
    const QDateTime today(QDate(2026, 3, 9), QTime(8, 15));
    PayrollPayDialogState state(storedPayslip(), today);
    Account till;
    till.id = QStringLiteral("till");
    Account bank;
    bank.id = QStringLiteral("bank");
    state.setAccounts({till, bank});
    state.selectAccount(QStringLiteral("bank"));
    EXPECT_FALSE(state.canPay()) << "the date's year is not checked yet";
    // The answer carries the date it was asked for, and no text means that the year is open.
    state.setClosedYear(today, std::nullopt);
    ASSERT_TRUE(state.canPay());
    EXPECT_EQ(state.choice()->account.id, QStringLiteral("bank"));
    EXPECT_EQ(state.choice()->date, today);

    // Replacing the list also drops a selection that is no longer in it. The check of the date is
    // kept, so picking another account is enough to pay again.
    state.setAccounts({till});
    EXPECT_FALSE(state.selectedAccount()) << "the chosen account left the list";
    EXPECT_FALSE(state.choice());
    state.selectAccount(QStringLiteral("till"));
    EXPECT_TRUE(state.canPay());
    state.setBusy(true);
    EXPECT_FALSE(state.canPay()) << "applying the changes";
    state.setBusy(false);

    const QDateTime closedDay(QDate(2025, 12, 30), QTime(9, 0));
    state.setDate(closedDay);
    EXPECT_FALSE(state.canPay()) << "a new date waits for its check";
    // The date has moved on to 30 December 2025, so this late answer for 9 March 2026 must not
    // open it. Without the comparison of dates, a slow check could allow a payment in a closed
    // year.
    state.setClosedYear(today, std::nullopt);
    EXPECT_FALSE(state.canPay()) << "an answer for the old date is dropped";
    state.setClosedYear(closedDay, QStringLiteral("closed"));
    EXPECT_FALSE(state.canPay());
    EXPECT_EQ(state.closedText(), QStringLiteral("closed"));
    // No date at all is ignored, so date() goes on giving a day to pay on.
    state.setDate(std::nullopt);
    EXPECT_EQ(state.date(), closedDay) << "clearing keeps the previous date";
}

TEST_F(PayDialogTest, TheTenantsLiveCashAndBankAccountsAreOfferedSystemFirstAndPayWaitsForOne)
{
    // Opened on the fixture's unpaid payslip and left without an account, so the pay button starts
    // disabled.
    PayrollPayDialog& dialog = open();
    QStringList offered;
    for (const Account& row : dialog.state().accounts())
        offered << row.id;
    // The order is part of the check, as is the absence of whatever other accounts the fixture
    // holds.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("acc-main"), QStringLiteral("acc-till"), QStringLiteral("acc-bank")}));
    EXPECT_EQ(shownText("payrollPayNet"), QStringLiteral("23,750.00 AFN"));
    EXPECT_EQ(shownText("payrollPayEmployee"), QStringLiteral("Karim Ahmadi"));
    EXPECT_NE(shown<QLabel>("payrollPayWhole"), nullptr) << "the whole net is paid, with no amount to type";
    EXPECT_EQ(shown<QWidget>("payrollPayNotice"), nullptr) << "fresh figures equal the stored ones";
    EXPECT_FALSE(dialog.payButton()->isEnabled());

    dialog.pickAccount(QStringLiteral("acc-bank"));
    pump();
    EXPECT_TRUE(dialog.payButton()->isEnabled());
    EXPECT_EQ(shownText("payrollPayAccountType"), kv::t(QStringLiteral("bank")));
    EXPECT_EQ(shownText("payrollPayAccountBalance"), kv::t(QStringLiteral("balance")) + QStringLiteral(": 90,000.00"));

    // Deleted elsewhere while the dialog is open: its tags go and paying waits for another pick.
    removeAccount("acc-bank");
    // Waits for the shorter list and for the dialog to settle, since the deletion reaches the open
    // dialog through its own update and not through a call from here.
    ASSERT_TRUE(processEventsUntil([&] { return dialog.state().accounts().size() == 2 && dialog.settled(); }));
    pump();
    EXPECT_FALSE(dialog.payButton()->isEnabled());
    EXPECT_EQ(shown<QWidget>("payrollPayAccountTags"), nullptr);
    dialog.pickAccount(QStringLiteral("acc-till"));
    pump();
    ASSERT_TRUE(dialog.payButton()->isEnabled());
    // The click only records a choice in the dialog. The payslip stays unpaid until the caller
    // acts on that choice.
    dialog.payButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return dialog.choice().has_value(); }));
    EXPECT_EQ(dialog.choice()->account.id, QStringLiteral("acc-till"));
    EXPECT_EQ(dialog.choice()->date, now);
    EXPECT_EQ(payslip().status, QStringLiteral("unpaid")) << "the dialog posts nothing";
}

TEST_F(PayDialogTest, TheNoticeShowsWhatOvertimeAndLeaveRecordedSinceWouldChange)
{
    struct Case {
        const char* name;
        // Writes what was recorded after the payslip was made. It runs before the dialog opens, so
        // the fresh figures include it from the start.
        std::function<void()> record;
        bool notice;
        bool overtimeRow;
        const char* unpaidRow;
        const char* netRow;
    };
    // An empty text stands for a row that is not shown. The net row gives the change and the new
    // net: 23,750 + 500 = 24,250 for the fixed overtime, which brings a notice but no overtime row
    // because it has no minutes.
    const Case cases[] = {
        {"nothing recorded since", [] {}, false, false, "", ""},
        {"a two-day unpaid leave", [this] { unpaidLeave(10, 2); }, true, false, "- 1,666.67 AFN",
         "- 1,666.67 AFN \u2192 22,083.33 AFN"},
        {"a fixed overtime",
         [this] {
             db().overtimeEntries().insert(OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, m_employee,
                                                                            QDateTime(QDate(2026, 2, 12), QTime(18, 0)),
                                                                            QStringLiteral("fixed"), 500));
         },
         true, false, "", "+ 500.00 AFN \u2192 24,250.00 AFN"},
        {"under half a cent",
         [this] {
             // Moves the stored deductions themselves by 0.004, so fresh and stored figures differ
             // by less than half a cent and no notice may appear.
             PayrollRecordsCompanion dust;
             dust.deductions = 1250.004;
             db().payrollRecords().update(dust, QStringLiteral("\"id\" = ?"), {m_payslip});
         },
         false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.record();
        open();
        EXPECT_EQ(shown<QWidget>("payrollPayNotice") != nullptr, c.notice);
        EXPECT_EQ(shown<QLabel>("payrollPayNoticeOvertime") != nullptr, c.overtimeRow);
        EXPECT_EQ(shownText("payrollPayNoticeUnpaid"), QString::fromUtf8(c.unpaidRow));
        EXPECT_EQ(shownText("payrollPayNoticeNet"), QString::fromUtf8(c.netRow));
        // The cases share one payslip, so what a case recorded is taken away again. If the leave
        // stayed, the fixed overtime would lead to 22,583.33 instead of 24,250.00.
        db().customStatement(QStringLiteral("DELETE FROM overtime_entries"), {}, {QStringLiteral("overtime_entries")});
        db().customStatement(QStringLiteral("DELETE FROM leave_requests"), {}, {QStringLiteral("leave_requests")});
        PayrollRecordsCompanion back;
        // Undoes the 0.004 of the last case. For the other cases it writes the value that is
        // already there.
        back.deductions = 1250.0;
        db().payrollRecords().update(back, QStringLiteral("\"id\" = ?"), {m_payslip});
    }
}

TEST_F(PayDialogTest, ApplyingTheLeaveRecalculatesThePayslipItsAccrualAndItsRecord)
{
    unpaidLeave(10, 2);
    PayrollPayDialog& dialog = open();
    // Read after the dialog has opened and before the click, so the comparison below covers what
    // applying changes and nothing earlier.
    const PayrollRecord before = payslip();
    ASSERT_NE(shown<QWidget>("payrollPayNotice"), nullptr);
    EXPECT_EQ(shownText("payrollPayNoticeUnpaid").isEmpty(), false);
    // Remembers how many sync records exist, so the later check looks only at those added by the
    // apply.
    const qint64 queued = db().syncRecords().count();
    auto* apply = shown<QPushButton>("payrollApplyAdjustments");
    ASSERT_NE(apply, nullptr);
    apply->click();
    // The note alone is not enough: the dialog must also have loaded its new figures before its
    // labels are read.
    ASSERT_TRUE(processEventsUntil([&] { return lastNote() == kv::t(QStringLiteral("payrollDeductionsUpdated")) && dialog.settled(); }));
    pump();

    // Starts from the old row and changes only the leave days and the deductions, so comparing
    // whole rows also proves that no other field was touched. The time and user of the change are
    // copied from the result because applying sets them anew.
    PayrollRecord expected = before;
    expected.unpaidLeaveDays = 2;
    expected.deductions = 1250 + 1666.67;
    const PayrollRecord after = payslip();
    expected.updatedAt = after.updatedAt;
    expected.updatedBy = after.updatedBy;
    EXPECT_EQ(after, expected);
    // 25,000 - 2,916.67 = 22,083.33. The amount owed in the books has to move with the payslip, or
    // paying the new net would leave a remainder there.
    EXPECT_NEAR(accruedPayable(), 22083.33, 0.001) << "the accrual owes the new net";
    // In rowid order the new entries come after the old ones, so the loop can begin at the earlier
    // count. The assertion on the size makes sure that there is something to look at.
    const auto records = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_GT(qint64(records.size()), queued);
    bool payslipQueued = false;
    for (std::size_t i = std::size_t(queued); i < records.size(); ++i)
        payslipQueued = payslipQueued || (records[i].entityTable == QLatin1String("payroll_records") && records[i].recordId == m_payslip);
    EXPECT_TRUE(payslipQueued);
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(shown<QWidget>("payrollPayNotice"), nullptr) << "applied: nothing pending";
    EXPECT_EQ(shownText("payrollPayNet"), QStringLiteral("22,083.33 AFN"));
    EXPECT_EQ(shownText("payrollPayDeductions"), QStringLiteral("- 2,916.67 AFN"));
}

TEST_F(PayDialogTest, APayslipPaidMeanwhileElsewhereIsLeftAsItWas)
{
    unpaidLeave(10, 2);
    PayrollPayDialog& dialog = open();
    // Pays through the service behind the open dialog. No events are processed before the click
    // below, so the dialog still offers its Apply button on figures that are out of date.
    payroll().markPaid(m_payslip, *db().accounts().findByKey(QStringLiteral("acc-main")), now);
    const PayrollRecord paid = payslip();
    // Taken after the payment, so the rows it wrote belong to the baseline and only the refused
    // apply could change the counts.
    const Counts was = counts();
    shown<QPushButton>("payrollApplyAdjustments")->click();
    // Waits for any note and then compares its text, so a wrong message shows up as a mismatch and
    // not as a timeout.
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty() && dialog.settled(); }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollEditPaidBlocked")));
    EXPECT_EQ(payslip(), paid);
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(PayDialogTest, WithoutACashOrBankAccountOrOnAClosedYearPayingStaysOff)
{
    // Removes the three accounts the dialog would offer, so the message takes the place of the
    // picker.
    for (const char* id : {"acc-till", "acc-bank", "acc-main"})
        removeAccount(id);
    PayrollPayDialog& bare = open();
    EXPECT_EQ(shownText("payrollPayNoAccounts"), kv::t(QStringLiteral("payrollNoCashAccounts")));
    EXPECT_EQ(shown<QWidget>("payrollPayAccount"), nullptr);
    EXPECT_FALSE(bare.payButton()->isEnabled());

    account("acc-new", tenant, "cash", "New till", false, 0);
    // The closed year runs from 1 January to 31 December 2026 and contains the fixture's current
    // time, which is the date the dialog starts with.
    auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-2026"), tenant, QStringLiteral("FY 2026"),
                                             QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    PayrollPayDialog& dialog = open();
    dialog.pickAccount(QStringLiteral("acc-new"));
    pump();
    // The dialog must show the same wording as the exception for a closed period, so the expected
    // text is taken from that exception.
    EXPECT_EQ(shownText("payrollPayClosed"), ClosedPeriodException(now, QStringLiteral("FY 2026")).message());
    EXPECT_FALSE(dialog.payButton()->isEnabled()) << "a payment dated in a closed year would fail";
    // Lies past the end of the closed year, so once its check has come back the warning goes and
    // the account picked earlier can be used.
    dialog.pickDate(QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
    ASSERT_TRUE(processEventsUntil([&] { return dialog.settled(); }));
    pump();
    EXPECT_TRUE(dialog.payButton()->isEnabled());
    EXPECT_EQ(shown<QLabel>("payrollPayClosed"), nullptr);
}

TEST_F(PayDialogTest, CancellingGivesNothingAndPostsNothing)
{
    const Counts was = counts();
    // The outer optional tells whether the callback ran, the inner one whether it brought a
    // choice. Assigning an empty choice still fills the outer one, which is how a cancel differs
    // from no answer yet.
    std::optional<std::optional<PayrollPayDialogState::Choice>> answer;
    PayrollPayDialog* dialog = showPayrollPayDialog(
        &m_window, baseEnv(), PayrollPayRequest{QStringLiteral("AFN"), QStringLiteral("Karim Ahmadi"), QString(), payslip()},
        [&](std::optional<PayrollPayDialogState::Choice> choice) { answer = choice; });
    ASSERT_TRUE(processEventsUntil([&] { return dialog->settled(); }));
    // An account is picked first, so the empty answer comes from the cancel and not from a dialog
    // that had nothing to give.
    dialog->pickAccount(QStringLiteral("acc-main"));
    pump();
    dialog->findChild<QPushButton*>(QStringLiteral("payrollPayCancel"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value());
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip().status, QStringLiteral("unpaid"));
}

TEST_F(PayDialogTest, TheDialogFitsTheLaptopInEachLanguage)
{
    // Leave and overtime are both recorded so that the notice is showing and takes up room while
    // the sizes are measured.
    unpaidLeave(10, 2);
    db().overtimeEntries().insert(OvertimeEntriesCompanion::insert(QStringLiteral("ot-1"), tenant, m_employee,
                                                                   QDateTime(QDate(2026, 2, 12), QTime(18, 0)), QStringLiteral("fixed"), 500));
    for (const char* code : {"en", "ps", "fa"}) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        // The hook keeps its own copy of the language because it is called long after this
        // statement, while the dialog builds its texts.
        kv::setTranslateHook([language](const QString& key) { return BuiltinCatalogue::instance().ownText(language, key); });
        // Pashto and Dari run from right to left, so the layout is measured mirrored as the user
        // would see it.
        QApplication::setLayoutDirection(language == QLatin1String("en") ? Qt::LeftToRight : Qt::RightToLeft);
        PayrollPayDialog& dialog = open();
        dialog.pickAccount(QStringLiteral("acc-main"));
        pump();
        EXPECT_LE(dialog.frameGeometry().width(), 1366);
        EXPECT_LE(dialog.frameGeometry().height(), 768);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // Hidden and empty labels take no part in the layout the user sees, so their sizes
            // prove nothing.
            if (!label->isVisibleTo(&dialog) || label->text().isEmpty())
                continue;
            // Cut neither across nor from above and below (Dari script stands taller).
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << label->text().toStdString();
            // A wrapped label may be narrower than its text, and one with an ignored width is
            // allowed to be cut. The remaining labels must have their minimum width.
            if (!label->wordWrap() && label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            }
        }
        // A label that fits proves nothing if its text is missing, so these keys must have a text
        // of their own in the language.
        for (const char* key : {"payrollPayTitle", "payrollPendingAdjustments", "payrollPaidWhole", "payrollPayNow"})
            EXPECT_FALSE(BuiltinCatalogue::instance().ownText(language, QString::fromLatin1(key)).isEmpty()) << key;
    }
    // The hook and the layout direction belong to the whole process and would carry over into
    // later tests if left set.
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// The payroll tab pays an unpaid payslip through the dialog, and says why when it cannot.
class PayrollTabPayTest : public PayDialogTest {
protected:
    // Returns a tab that already has its rows. It uses EXPECT and not ASSERT because a fatal
    // assertion can only stand in a function that returns nothing.
    std::unique_ptr<PayrollTab> openTab()
    {
        auto tab = std::make_unique<PayrollTab>(baseEnv());
        tab->resize(1366, 740);
        tab->show();
        EXPECT_TRUE(processEventsUntil([&] { return tab->state().delivered(); }));
        pump();
        return tab;
    }
    // Presses the visible pay button and returns the dialog once it has settled. The result is
    // null when no such button is visible or the dialog does not come up in time, so callers check
    // it before use.
    PayrollPayDialog* pressPay(PayrollTab& tab)
    {
        QPushButton* pay = nullptr;
        // The search by name also finds hidden buttons, and only a visible one is something the
        // user could press. If several are visible, the last one found is pressed.
        for (QPushButton* button : tab.findChildren<QPushButton*>(QStringLiteral("payrollMarkPaid")))
            if (button->isVisibleTo(&tab))
                pay = button;
        if (!pay)
            return nullptr;
        pay->click();
        if (!processEventsUntil([&] { return tab.payDialog() && tab.payDialog()->settled(); }))
            return nullptr;
        return tab.payDialog();
    }
};

TEST_F(PayrollTabPayTest, APayslipIsPaidThroughTheDialogOrLeftUnpaidWhenCancelledOrRefused)
{
    auto tab = openTab();
    // Cancelled: unpaid, silent, nothing written.
    const Counts was = counts();
    PayrollPayDialog* dialog = pressPay(*tab);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("payrollPayNet"))->text(), QStringLiteral("23,750.00 AFN"));
    // Closes the dialog without a choice. Events are then processed, so anything the tab might do
    // in answer has happened before the counts are compared.
    dialog->reject();
    pump();
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(lastNote(), QString());
    EXPECT_EQ(payslip().status, QStringLiteral("unpaid"));

    // Paid: the payment entry, the till's ledger and balance, the push and the note.
    dialog = pressPay(*tab);
    ASSERT_NE(dialog, nullptr);
    dialog->pickAccount(QStringLiteral("acc-main"));
    pump();
    dialog->payNow();
    // The status and the note are awaited one after the other, since the note need not be there at
    // the moment the row turns paid.
    ASSERT_TRUE(processEventsUntil([&] { return payslip().status == QLatin1String("paid"); }));
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty(); }));
    EXPECT_EQ(lastNote(), kv::t(QStringLiteral("payrollMarkedPaid")));
    EXPECT_EQ(payslip().paidFromAccountId, QStringLiteral("acc-main"));
    // The whole net leaves the account: 50,000 - 23,750 = 26,250.
    EXPECT_EQ(db().accounts().findByKey(QStringLiteral("acc-main"))->balance, 50000 - 23750);
    // Exactly one journal entry may refer to this payslip as a payroll payment. A second one would
    // mean that it was posted twice.
    EXPECT_EQ(db().journalEntries().count(Query{.where = QStringLiteral("\"reference_type\" = 'payroll' AND \"reference_id\" = ?"),
                                                .args = {m_payslip}}),
              1);
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(PayrollTabPayTest, ANegativeNetIsRefusedWithItsWayOn)
{
    PayrollRecordsCompanion overDeducted;
    // 25,000 - 26,000 gives a net of -1,000, the number expected in the message below.
    overDeducted.deductions = 26000.0;
    db().payrollRecords().update(overDeducted, QStringLiteral("\"id\" = ?"), {m_payslip});
    auto tab = openTab();
    PayrollPayDialog* dialog = pressPay(*tab);
    ASSERT_NE(dialog, nullptr);
    dialog->pickAccount(QStringLiteral("acc-main"));
    pump();
    // Taken after the dialog is open and an account is picked. The negative net does not keep the
    // dialog from opening, and the refusal comes only when paying.
    const Counts was = counts();
    dialog->payNow();
    ASSERT_TRUE(processEventsUntil([&] { return !lastNote().isEmpty(); }));
    // The expected note is built from an equal exception, so it checks both the message and the
    // -1,000 in it, in whatever language is set.
    EXPECT_EQ(lastNote(), exceptionText(std::make_exception_ptr(DomainInputError(
                              QStringLiteral("payrollNetNegative"), {DomainInputError::number(QStringLiteral("net"), -1000)}))));
    EXPECT_EQ(counts(), was);
    EXPECT_EQ(payslip().status, QStringLiteral("unpaid"));
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(PayrollTabPayTest, WithoutTheEditRightThereIsNoPayAction)
{
    grantOnly(PayrollTab::kModule, {PermAction::view});
    auto tab = openTab();
    // Null here means that no visible pay button was found or that no dialog came up.
    EXPECT_EQ(pressPay(*tab), nullptr);
    // With the edit right added, the same steps on a new tab do bring up the dialog, which shows
    // that the missing right was the cause above.
    grantOnly(PayrollTab::kModule, {PermAction::view, PermAction::edit});
    auto allowed = openTab();
    EXPECT_NE(pressPay(*allowed), nullptr);
}

} // namespace payroll_pay_dialog_test
