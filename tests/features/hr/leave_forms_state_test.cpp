// The leave and overtime forms' rules without widgets: how typed numbers are read (grouped
// thousands taken, letters refused with the field's own key, never counted as 0), which actions
// a request offers by status and right, and the last day that follows the first.
#include "domain/hr/hr_exceptions.h"
#include "features/hr/leave_requests_state.h"
#include "features/hr/leave_types_state.h"
#include "features/hr/overtime_state.h"

#include <gtest/gtest.h>

#include <optional>

namespace leave_forms_state_test {

// Runs the reading and hands back the key of the DomainInputError it throws, or nothing when it
// returns normally, so a pass and a refusal compare as one optional. Another type of exception is
// not caught here and fails the test that called it.
std::optional<QString> refusalKeyOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const DomainInputError& refusal) {
        return refusal.key();
    }
    return std::nullopt;
}

TEST(LeaveFormsState, DefaultDaysAreReadAsTypedAndLettersRefused)
{
    // Blank text counts as 0 and so does "2.5", without a refusal. "-3" and "400" pass this
    // reading as they are: it judges whether the text is a number, not whether the number is in
    // range.
    const struct {
        const char* typed;
        int days;
        bool refused;
    } cases[] = {{"", 0, false},   {"  ", 0, false},   {"7", 7, false}, {" 12 ", 12, false}, {"2.5", 0, false},
                 {"-3", -3, false}, {"400", 400, false}, {"abc", 0, true}, {"1x", 0, true},     {"1,000", 1000, false}};
    for (const auto& c : cases) {
        // No row expects -99, so a reading that left the variable alone could not match by chance.
        int days = -99;
        const auto refusal = refusalKeyOf([&] { days = LeaveTypeForm::readDays(QString::fromLatin1(c.typed)); });
        EXPECT_EQ(refusal.has_value(), c.refused) << c.typed;
        if (c.refused) {
            EXPECT_EQ(*refusal, QStringLiteral("leaveDefaultDaysRange")) << c.typed;
        } else {
            EXPECT_EQ(days, c.days) << c.typed;
        }
    }
    // Both the name and the days are wrong here, so the key that comes back tells which check runs
    // first.
    LeaveTypeForm blank;
    blank.name = QStringLiteral("   ");
    blank.daysText = QStringLiteral("abc");
    EXPECT_EQ(refusalKeyOf([&] { (void)blank.checkedDays(); }), QStringLiteral("nameRequired")) << "the name is checked first";
}

TEST(LeaveFormsState, OvertimeNumbersCountOnlyForTheirModeAndLettersAreRefusedByTheirKey)
{
    // 2 x 1,500.00 previews 3000, and 1.5 x 100.25 = 150.375 shows as 150.38. A field of the other
    // mode may hold letters: "abc" as the amount of an hourly entry is not read, nor are "abc" and
    // "xyz" as the hours and rate of a fixed one.
    const struct {
        const char* mode;
        const char* hours;
        const char* rate;
        const char* amount;
        std::optional<const char*> refusal;
        double preview;
    } cases[] = {
        {"hourly", "2", "1,500.00", "", std::nullopt, 3000.0},
        {"hourly", "", "", "", std::nullopt, 0.0},
        {"hourly", "two", "100", "", "overtimeHoursRequired", 0.0},
        {"hourly", "2", "1.5.0", "", "overtimeRateRequired", 0.0},
        {"hourly", "1.5", "100.25", "abc", std::nullopt, 150.38},
        {"fixed", "abc", "xyz", "1,250.50", std::nullopt, 1250.5},
        {"fixed", "3", "200", "abc", "overtimeAmountRequired", 0.0},
    };
    for (const auto& c : cases) {
        OvertimeForm form = OvertimeForm::fresh(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        form.mode = QString::fromLatin1(c.mode);
        form.hoursText = QString::fromLatin1(c.hours);
        form.rateText = QString::fromLatin1(c.rate);
        form.amountText = QString::fromLatin1(c.amount);
        OvertimeForm::Numbers numbers;
        const auto refusal = refusalKeyOf([&] { numbers = form.checkedNumbers(); });
        EXPECT_EQ(refusal, c.refusal ? std::optional<QString>(QString::fromLatin1(*c.refusal)) : std::nullopt) << c.hours << c.amount;
        // The preview is compared on refused rows too: where checkedNumbers throws, preview gives
        // 0.0 instead.
        EXPECT_DOUBLE_EQ(form.preview(), c.preview) << c.hours << c.amount;
        if (!refusal && form.mode == QLatin1StringView("fixed")) {
            EXPECT_EQ(numbers.hours + numbers.rate, 0.0) << "a fixed entry carries no hours or rate";
        }
    }
}

TEST(LeaveFormsState, ARequestOffersWhatItsStatusAndTheRightsAllow)
{
    // Read down the rows, the first flag is off for an approved request and the second for a
    // rejected one. The first three need the edit right, and the fourth follows the remove right
    // alone.
    const struct {
        const char* status;
        bool edit, remove;
        LeaveRowActions offered;
    } cases[] = {
        {"pending", true, true, {true, true, true, true}},
        {"approved", true, false, {false, true, true, false}},
        {"rejected", true, true, {true, false, true, true}},
        {"pending", false, true, {false, false, false, true}},
        {"approved", false, false, {false, false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leaveRowActions(QString::fromLatin1(c.status), c.edit, c.remove), c.offered) << c.status << c.edit << c.remove;
}

TEST(LeaveFormsState, TheLastDayFollowsAFirstDayAfterItAndTheDaysCountTheSpan)
{
    const auto day = [](int d) { return QDateTime(QDate(2026, 4, d), QTime(0, 0)); };
    LeaveRequestForm form;
    EXPECT_EQ(form.days(), std::nullopt);
    form.to = day(3);
    // The last day was the 3rd, before the new first day, so it moves to the 9th; both ends count,
    // which makes 1 day.
    form.setFrom(day(9));
    EXPECT_EQ(form.to, day(9));
    EXPECT_EQ(form.days(), 1);
    form.setFrom(day(1));
    EXPECT_EQ(form.to, day(9)) << "an earlier first day leaves the last one";
    form.to = day(5);
    EXPECT_EQ(form.days(), 5);
    // This is 31 March against a first day of 1 April.
    form.to = day(1).addDays(-1);
    EXPECT_EQ(form.days(), std::nullopt) << "a last day before the first shows no days";
}

} // namespace leave_forms_state_test
