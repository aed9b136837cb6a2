/*
 * Checks the state behind the detail view of a single payslip, first without widgets or a database
 * and then fed by a watch on a real business file. The helpers build one known payslip and a state
 * that already has its currencies, edit right and payslip. The tests then change a field, a status
 * or a list and read back the texts, buttons and rows. Typed text lives in public fields of the
 * state, so a test types by plain assignment. The last test processes events while it waits for
 * the rows that the service hands to its callback.
 */
#include "features/hr/payroll_detail_state.h"

#include "base/localization/builtin_catalogue.h"
#include "domain/payroll/payroll_service.h"
#include "support/kabul_business_file.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace payroll_detail_state_test {

const QString tenant = QStringLiteral("tenant-a");

// Reads the English catalogue directly, so the expected texts do not depend on a language set
// elsewhere. It is passed as the translator to the state's methods.
QString english(const QString& key)
{
    return BuiltinCatalogue::instance().ownText(QStringLiteral("en"), key);
}

Currency currency(const QString& id, const QString& code, bool base = false)
{
    Currency row;
    row.id = id;
    row.code = code;
    row.isBase = base;
    return row;
}

// The defaults give 31,200 - 1,500 = 29,700 AFN net, with earnings made of 30,000 basic and 1,200
// overtime. Several expected texts below are worked out from these figures, so changing one here
// changes them too.
PayrollRecord payslip(const QString& id = QStringLiteral("pay-3"), int month = 3, const QString& currencyId = QStringLiteral("cur-afn"))
{
    PayrollRecord record;
    record.id = id;
    record.employeeId = QStringLiteral("emp-1");
    record.calendar = QStringLiteral("gregorian");
    record.periodYear = 2026;
    record.periodMonth = month;
    record.payslipType = QStringLiteral("monthly");
    record.basicSalary = 30000;
    record.earnings = 31200;
    record.overtimeAmount = 1200;
    record.overtimeMinutes = 150;
    record.deductions = 1500;
    record.taxDeduction = 500;
    record.unpaidLeaveDays = 1;
    record.currencyId = currencyId;
    record.status = QStringLiteral("unpaid");
    return record;
}

// The payslip goes in last, once currencies and edit right are known. Accounts and ledger stay
// unset, and tests that need them add them.
PayrollDetailState opened(const PayrollRecord& record, bool canEdit = true)
{
    PayrollDetailState state;
    state.setCurrencies({currency(QStringLiteral("cur-afn"), QStringLiteral("AFN"), true), currency(QStringLiteral("cur-usd"), QStringLiteral("USD"))});
    state.setCanEdit(canEdit);
    state.setPayslip(record);
    return state;
}

TEST(PayrollDetailState, TheFieldsAreFilledOnceAndReadAsTyped)
{
    PayrollDetailState state = opened(payslip());
    EXPECT_EQ(state.earningsText, QStringLiteral("31,200.00"));
    EXPECT_EQ(state.deductionsText, QStringLiteral("1,500.00"));
    EXPECT_EQ(state.narration, QString());
    struct Case {
        QString typed;
        std::optional<double> read;
        QString net;
    };
    // The net uses the typed earnings less the stored 1,500: 1,250.50 gives -249.50. Text that
    // cannot be read counts as 0 in the net, hence -1,500.00, while earnings() itself reports no
    // value. Grouping commas and surrounding spaces are accepted.
    const Case cases[] = {
        {QStringLiteral("1,250.50"), 1250.5, QStringLiteral("Net Salary -249.50 AFN")},
        {QStringLiteral(" 40000 "), 40000.0, QStringLiteral("Net Salary 38,500.00 AFN")},
        {QStringLiteral("abc"), std::nullopt, QStringLiteral("Net Salary -1,500.00 AFN")},
        {QString(), std::nullopt, QStringLiteral("Net Salary -1,500.00 AFN")},
    };
    for (const Case& c : cases) {
        state.earningsText = c.typed;
        EXPECT_EQ(state.earnings(), c.read) << c.typed.toStdString();
        EXPECT_EQ(state.netLine(english), c.net) << c.typed.toStdString();
        // Saving is refused exactly when the earnings cannot be read. A negative net, as in the
        // first case, is no reason to refuse.
        EXPECT_EQ(state.saveRefusal().has_value(), !c.read.has_value()) << c.typed.toStdString();
    }
    // The last case left the field empty, so the refusal is still in force here.
    EXPECT_EQ(state.saveRefusal(), QStringLiteral("payrollAmountInvalid"));
    // A change of the stored payslip does not overwrite what was typed.
    PayrollRecord changed = payslip();
    changed.earnings = 99;
    // Only the first payslip fills the fields. The second brings earnings of 99, yet the emptied
    // field stays empty, so an empty text counts as typed and is not a sign that filling is due.
    state.setPayslip(changed);
    EXPECT_EQ(state.earningsText, QString());
    EXPECT_EQ(state.deductionsText, QStringLiteral("1,500.00"));
}

// Unlike a second setPayslip, applyRecalculated overwrites the typed "1". The net follows from the
// new texts: 30,800 - 2,250.50 = 28,549.50.
TEST(PayrollDetailState, RecalculatedFiguresReplaceTheFields)
{
    PayrollDetailState state = opened(payslip());
    state.earningsText = QStringLiteral("1");
    PayrollRecord stored = payslip();
    stored.overtimeAmount = 800;
    stored.deductions = 2250.5;
    stored.earnings = 30800;
    state.applyRecalculated(stored);
    EXPECT_EQ(state.earningsText, QStringLiteral("30,800.00"));
    EXPECT_EQ(state.deductionsText, QStringLiteral("2,250.50"));
    EXPECT_EQ(state.netLine(english), QStringLiteral("Net Salary 28,549.50 AFN"));
}

TEST(PayrollDetailState, NotesShowOnlyWhatApplies)
{
    // 150 minutes read as 2h 30m. The order of the notes is part of the check, and the day count
    // has no singular form.
    EXPECT_EQ(opened(payslip()).notes(english),
              (QStringList{QStringLiteral("Overtime: 2h 30m"), QStringLiteral("Unpaid leave (1 days)"), QStringLiteral("Salary tax: 500.00 AFN")}));
    PayrollRecord plain = payslip();
    // A note is left out when its figure is zero, so with all three at zero the list is empty and
    // holds no blank entries.
    plain.overtimeMinutes = 0;
    plain.unpaidLeaveDays = 0;
    plain.taxDeduction = 0;
    EXPECT_TRUE(opened(plain).notes(english).isEmpty());
}

TEST(PayrollDetailState, ThePaidLineNamesTheAccountWhileItsRowExists)
{
    Account till;
    till.id = QStringLiteral("acc-till");
    till.name = QStringLiteral("Main till");
    till.isDeleted = true; // deleted accounts are rows too
    PayrollRecord paid = payslip();
    paid.status = QStringLiteral("paid");
    paid.paidDate = QDateTime(QDate(2026, 4, 2), QTime(10, 0));
    paid.paidFromAccountId = QStringLiteral("acc-till");
    struct Case {
        PayrollRecord record;
        std::vector<Account> accounts;
        QString line;
    };
    // An unpaid payslip gives an empty line even though the account is listed. A paid one whose
    // account row is missing keeps its date and drops the account part together with the
    // separator.
    const Case cases[] = {
        {payslip(), {till}, QString()},
        {paid, {till}, QStringLiteral("Paid on: 02/04/2026  ·  Paid from: Main till")},
        {paid, {}, QStringLiteral("Paid on: 02/04/2026")},
    };
    for (const Case& c : cases) {
        PayrollDetailState state = opened(c.record);
        state.setAccounts(c.accounts);
        EXPECT_EQ(state.paidLine(english), c.line);
    }
}

TEST(PayrollDetailState, TheButtonsFollowTheRightAndTheStatus)
{
    PayrollRecord paid = payslip();
    paid.status = QStringLiteral("paid");
    struct Case {
        const char* name;
        PayrollRecord record;
        bool canEdit;
        bool withLedger;
        bool editShown, recalculate, save;
        QString toggle;
        bool printLedger;
    };
    // Recalculating needs both the edit right and an unpaid payslip, while saving needs only the
    // right. The toggle's label follows the status even when the button is disabled, and printing
    // the ledger depends on listed payslips, not on the right.
    const Case cases[] = {
        {"unpaid, may edit", payslip(), true, true, true, true, true, QStringLiteral("payrollMarkPaid"), true},
        {"paid, may edit", paid, true, true, true, false, true, QStringLiteral("payrollMarkUnpaid"), true},
        {"no edit right", payslip(), false, true, false, false, false, QStringLiteral("payrollMarkPaid"), true},
        {"no payslips listed yet", payslip(), true, false, true, true, true, QStringLiteral("payrollMarkPaid"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayrollDetailState state = opened(c.record, c.canEdit);
        if (c.withLedger)
            state.setLedger({c.record});
        const auto buttons = state.buttons();
        EXPECT_EQ(buttons.editShown, c.editShown);
        EXPECT_EQ(buttons.recalculateEnabled, c.recalculate);
        EXPECT_EQ(buttons.saveEnabled, c.save);
        // The toggle has no column of its own because it is enabled exactly when editing is
        // allowed, paid or unpaid.
        EXPECT_EQ(buttons.toggleEnabled, c.canEdit);
        EXPECT_EQ(buttons.toggleKey, c.toggle);
        EXPECT_EQ(buttons.printLedgerEnabled, c.printLedger);
    }
}

TEST(PayrollDetailState, ASecondPressWhileAnActionRunsIsRefused)
{
    PayrollDetailState state = opened(payslip());
    // begin() answers true for the first press and false until end() is called for the same
    // action. Ending it inside the loop leaves nothing running for the next action.
    for (const auto action : {PayrollDetailState::Action::save, PayrollDetailState::Action::recalculate,
                              PayrollDetailState::Action::toggle}) {
        EXPECT_TRUE(state.begin(action));
        EXPECT_FALSE(state.begin(action)) << "the double click";
        EXPECT_TRUE(state.running(action));
        state.end(action);
        EXPECT_FALSE(state.running(action));
        EXPECT_TRUE(state.begin(action)) << "a later press";
        state.end(action);
    }
    // Left running on purpose: the payslip is unpaid and editable, so only the running action can
    // explain the disabled button.
    state.begin(PayrollDetailState::Action::recalculate);
    EXPECT_FALSE(state.buttons().recalculateEnabled);
    EXPECT_TRUE(state.buttons().saveEnabled) << "the others stay free";
}

TEST(PayrollDetailState, EachLedgerRowCarriesItsOwnCurrency)
{
    PayrollDetailState state = opened(payslip());
    PayrollRecord dollars = payslip(QStringLiteral("pay-2"), 2, QStringLiteral("cur-usd"));
    dollars.earnings = 400;
    dollars.deductions = 0;
    // No currency with this id was set, so its net is shown with "?" in place of a code and the
    // row is still listed.
    PayrollRecord removed = payslip(QStringLiteral("pay-1"), 1, QStringLiteral("cur-gone"));
    state.setLedger({payslip(), dollars, removed});
    QStringList nets;
    for (const auto& row : state.ledgerRows(false, english))
        nets << row.net;
    // The March and January rows both come to 31,200 - 1,500 = 29,700, and the dollar row to 400 -
    // 0. None of them is converted to the base currency.
    EXPECT_EQ(nets, (QStringList{QStringLiteral("29,700.00 AFN"), QStringLiteral("400.00 USD"), QStringLiteral("29,700.00 ?")}));
    EXPECT_EQ(state.ledgerRows(false, english).front().period, QStringLiteral("Mar 2026"));
}

// The frame over the live payslip of a real business file.
class PayrollDetailFrameTest : public KabulBusinessFileTest {};

TEST_F(PayrollDetailFrameTest, AnUnknownOrDeletedPayslipShowsNoResults)
{
    db().employees().insert(EmployeesCompanion::insert(QStringLiteral("emp-1"), tenant, QStringLiteral("Karim"), QStringLiteral("male"),
                                                       QDateTime(QDate(2024, 1, 1), QTime()), QStringLiteral("monthly"), 30000,
                                                       QStringLiteral("shift"), QStringLiteral("dept"), QStringLiteral("desig")));
    // Dereferenced without a check, so the calendar, year and month must name a real period.
    const PayrollPeriod period = *payrollPeriod(QStringLiteral("gregorian"), 2026, 3);
    db().payrollRecords().insert(PayrollRecordsCompanion::insert(QStringLiteral("pay-live"), tenant, QStringLiteral("emp-1"),
                                                                 period.calendar, 2026, 3, period.periodStart, period.periodEnd,
                                                                 QStringLiteral("monthly"), 30000, 30000, 0));
    PayrollService service(db(), tenant);
    // Declared before the watch, so it is destroyed after the handle and the reference captured by
    // the callback stays valid as long as the handle lives.
    PayrollDetailState unknown;
    const auto none = service.watchRecord(QStringLiteral("pay-none"), [&unknown](std::optional<PayrollRecord> row) { unknown.setPayslip(row); });
    // Waiting for the delivery separates an answer of "no such row" from no answer yet. Checking
    // at once could pass or fail for the wrong reason.
    ASSERT_TRUE(processEventsUntil([&] { return unknown.payslipDelivered(); }));
    EXPECT_TRUE(unknown.showsNoResults());

    PayrollDetailState live;
    const auto watched = service.watchRecord(QStringLiteral("pay-live"), [&live](std::optional<PayrollRecord> row) { live.setPayslip(row); });
    ASSERT_TRUE(processEventsUntil([&] { return live.payslipDelivered(); }));
    EXPECT_FALSE(live.showsNoResults());
    EXPECT_EQ(live.earningsText, QStringLiteral("30,000.00"));
    service.remove(QStringLiteral("pay-live"));
    // Removing the payslip reaches the state through the same watch, with no second call from the
    // test. The state turns to no results but does not clear its text fields.
    ASSERT_TRUE(processEventsUntil([&] { return live.showsNoResults(); }));
    EXPECT_EQ(live.earningsText, QStringLiteral("30,000.00")) << "what was typed stays";
}

} // namespace payroll_detail_state_test
