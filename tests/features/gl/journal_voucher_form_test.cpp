/*
 * Drives the journal voucher form's state without widgets, using a small set of currencies and a
 * fixed moment. Typing, picking a currency or changing the debit account each feed the rate and
 * then the credit text, so a row's steps run in order and the finished fields are compared at the
 * end. The rate has two orientations, multiplying or dividing, which the hint must read the same
 * way. Further tests cover the order in which a save is refused, the parsing of typed dates and
 * times, and what clearing keeps.
 */
#include "features/gl/journal_voucher_form_state.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace journal_voucher_form_test {

namespace {

const auto currency = testCurrency;
// Rates are base units for one unit of the currency, so USD to EUR questions go through AFN: 77 /
// 70 gives 1.1 USD for one EUR. The entry with rate 0 is there for the division that has no
// answer.
const std::vector<Currency> currencies = {currency("afn", "AFN", 1.0, true), currency("usd", "USD", 70.0, false),
                                          currency("eur", "EUR", 77.0, false), currency("zero", "ZZZ", 0.0, false)};
// Month, hour and minute are single digits, so the form's texts show whether they are padded with
// zeros.
const QDateTime now(QDate(2026, 3, 10), QTime(9, 5));

struct Expect {
    QString credit;
    QString rate;
    // An empty id stands for the base currency, not for a missing choice.
    std::optional<QString> debitCurrency;
    std::optional<QString> creditCurrency;
    bool showRate;
    // In base currency: the debit at its stored rate less the credit at its stored rate.
    double difference;
};

// The texts are compared exactly, decimals included, while the difference is a double and gets a
// tolerance. The name tells which row of the table failed.
void check(const JournalVoucherForm& form, const Expect& e, const char* name)
{
    EXPECT_EQ(form.creditText, e.credit) << name;
    EXPECT_EQ(form.rateText, e.rate) << name;
    EXPECT_EQ(form.debitCurrencyId, e.debitCurrency) << name;
    EXPECT_EQ(form.creditCurrencyId, e.creditCurrency) << name;
    EXPECT_EQ(form.showRate(), e.showRate) << name;
    EXPECT_NEAR(form.difference(currencies), e.difference, 1e-9) << name;
}

TEST(JournalVoucherFormTest, TheCreditFollowsTheDebitThroughTheRate)
{
    struct Case {
        const char* name;
        // Steps act on the form as a user would; setting a text field alone recalculates nothing
        // until a driving call follows.
        std::function<void(JournalVoucherForm&)> steps;
        Expect expected;
    };
    const Case cases[] = {
        {"base to base copies the debit",
         [](JournalVoucherForm& f) {
             f.debitText = "100";
             f.onDrivingInputChanged();
         },
         {"100.00", "", std::nullopt, std::nullopt, false, 0.0}},
        {"USD at 70 against AFN, multiplying",
         [](JournalVoucherForm& f) {
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
             // Picking USD for the debit has already pulled the credit side along, so the base
             // must be picked by hand to get two different currencies. The rate is then 70 / 1 and
             // the credit 100 * 70 = 7000.00.
             f.pickCreditCurrency(std::nullopt, currencies);
             f.debitText = "100";
             f.onDrivingInputChanged();
         },
         {"7000.00", "70.0000", QStringLiteral("usd"), std::nullopt, true, 0.0}},
        {"then dividing turns the rate round",
         [](JournalVoucherForm& f) {
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
             f.pickCreditCurrency(std::nullopt, currencies);
             f.debitText = "100";
             f.onDrivingInputChanged();
             // The turned rate is 1 / 70, rounded to the four decimals of its text, 0.0143. The
             // credit is worked out from that rounded text: 100 / 0.0143 = 6993.01, which leaves
             // 6.99 against the stored rate.
             f.pressRateOp(false);
         },
         {"6993.01", "0.0143", QStringLiteral("usd"), std::nullopt, true, 100 * 70.0 - 6993.01}},
        {"the credit currency follows the debit's until picked",
         [](JournalVoucherForm& f) {
             f.debitText = "50";
             // No driving call follows: the pick itself recalculates the credit from the debit
             // already typed.
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
         },
         {"50.00", "1.0000", QStringLiteral("usd"), QStringLiteral("usd"), false, 0.0}},
        {"a credit currency picked by hand stays and the rate is the cross rate",
         [](JournalVoucherForm& f) {
             // The pick comes before the debit's, to show that a chosen credit currency is not
             // overwritten. The cross rate is 77 / 70 = 1.1000 and 10 EUR become 11.00 USD, both
             // worth 770 in base.
             f.pickCreditCurrency(QStringLiteral("usd"), currencies);
             f.pickDebitCurrency(QStringLiteral("eur"), currencies);
             f.debitText = "10";
             f.onDrivingInputChanged();
         },
         {"11.00", "1.1000", QStringLiteral("eur"), QStringLiteral("usd"), true, 10 * 77.0 - 11 * 70.0}},
        {"a party with one currency moves both sides to it",
         [](JournalVoucherForm& f) {
             f.pickCreditCurrency(QStringLiteral("eur"), currencies);
             f.debitText = "30";
             // The account's party overrides even a credit currency picked by hand: EUR gives way
             // to USD on both sides.
             f.debitAccountChanged(QStringLiteral("till"), std::optional<QString>(QStringLiteral("usd")));
         },
         {"30.00", "1.0000", QStringLiteral("usd"), QStringLiteral("usd"), false, 0.0}},
        {"a party with no single currency moves both sides to the base",
         [](JournalVoucherForm& f) {
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
             // An empty inner optional means a party without one single currency, which is
             // different from the plain nullopt below, which means no party at all.
             f.debitAccountChanged(QStringLiteral("till"), std::optional<QString>());
         },
         {"", "1.0000", std::nullopt, std::nullopt, false, 0.0}},
        {"3900 has no party and changes nothing",
         [](JournalVoucherForm& f) {
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
             f.pickCreditCurrency(std::nullopt, currencies);
             f.creditText = "5";
             // The outer optional is empty here, so currencies, rate and the typed credit stay as
             // they were. With no debit the difference is 0 - 5.
             f.debitAccountChanged(QStringLiteral("equity"), std::nullopt);
         },
         {"5", "70.0000", QStringLiteral("usd"), std::nullopt, true, -5.0}},
        {"a rate of 0 leaves the credit",
         [](JournalVoucherForm& f) {
             f.pickDebitCurrency(QStringLiteral("usd"), currencies);
             f.pickCreditCurrency(std::nullopt, currencies);
             f.creditText = "12";
             // The typed rate of 0 blocks the recalculation, but the difference still uses the
             // stored 70: 7000 - 12 = 6988.
             f.rateText = "0";
             f.debitText = "100";
             f.onDrivingInputChanged();
         },
         {"12", "0", QStringLiteral("usd"), std::nullopt, true, 100 * 70.0 - 12}},
        {"a debit that is no number leaves the credit",
         [](JournalVoucherForm& f) {
             f.creditText = "9";
             // Text such as nan and inf can parse as a double, so being a number is not enough:
             // the debit must be finite and above zero to drive the credit.
             for (const char* text : {"", "abc", "nan", "inf", "-5", "0"}) {
                 f.debitText = QString::fromLatin1(text);
                 f.onDrivingInputChanged();
             }
         },
         {"9", "", std::nullopt, std::nullopt, false, -9.0}},
        {"a stored rate of 0 makes the cross rate 1",
         [](JournalVoucherForm& f) { f.pickCreditCurrency(QStringLiteral("zero"), currencies); },
         {"", "1.0000", std::nullopt, QStringLiteral("zero"), true, 0.0}},
    };
    // Each row gets a new form, because a chosen credit currency or a turned rate would otherwise
    // carry over into the next.
    for (const Case& c : cases) {
        JournalVoucherForm form(now);
        c.steps(form);
        check(form, c.expected, c.name);
    }
}

TEST(JournalVoucherFormTest, TheRateHintReadsInTheOrientation)
{
    JournalVoucherForm form(now);
    form.pickDebitCurrency(QStringLiteral("usd"), currencies);
    form.pickCreditCurrency(std::nullopt, currencies);
    EXPECT_EQ(form.rateHint(currencies), (JournalVoucherForm::RateHint{"USD", "70.0000", "AFN"}));
    // Turning the rate swaps the two codes along with the number: 1 USD is 70 AFN, and 1 AFN is
    // 0.0143 USD.
    form.pressRateOp(false);
    EXPECT_EQ(form.rateHint(currencies), (JournalVoucherForm::RateHint{"AFN", "0.0143", "USD"}));
    form.rateText = "0";
    EXPECT_FALSE(form.rateHint(currencies).has_value());
    // The rate is made usable again, so the missing hint below can only come from the unknown
    // currency id.
    form.rateText = "2";
    form.creditCurrencyId = QStringLiteral("gone");
    EXPECT_FALSE(form.rateHint(currencies).has_value());
}

TEST(JournalVoucherFormTest, SavesAreRefusedInTheirOrder)
{
    struct Case {
        const char* name;
        QString debitAccount;
        QString creditAccount;
        QString debit;
        QString credit;
        std::optional<QString> refusal;
    };
    // Rows that break several rules at once fix the order: missing accounts come first, then equal
    // accounts, then amounts. The last row shows that unequal amounts are no reason to refuse.
    const Case cases[] = {
        {"no accounts, no amounts", "", "", "", "", QStringLiteral("selectBothDebitCreditAccount")},
        {"one account", "a", "", "10", "10", QStringLiteral("selectBothDebitCreditAccount")},
        {"the same account, no amounts", "a", "a", "", "", QStringLiteral("debitCreditMustDiffer")},
        {"no credit amount", "a", "b", "10", "", QStringLiteral("enterDebitCreditAmount")},
        {"a negative debit", "a", "b", "-10", "10", QStringLiteral("enterDebitCreditAmount")},
        {"nan", "a", "b", "nan", "10", QStringLiteral("enterDebitCreditAmount")},
        {"inf", "a", "b", "10", "inf", QStringLiteral("enterDebitCreditAmount")},
        {"a voucher", "a", "b", "100", "6993.01", std::nullopt},
    };
    for (const Case& c : cases) {
        JournalVoucherForm form(now);
        form.debitAccountId = c.debitAccount;
        form.creditAccountId = c.creditAccount;
        form.debitText = c.debit;
        form.creditText = c.credit;
        EXPECT_EQ(form.refusal(), c.refusal) << c.name;
    }
}

TEST(JournalVoucherFormTest, DatesAndTimesOfTheForm)
{
    JournalVoucherForm form(now);
    EXPECT_EQ(form.entryDate, QStringLiteral("2026-03-10"));
    EXPECT_EQ(form.entryTime, QStringLiteral("09:05"));
    struct Case {
        const char* date;
        const char* time;
        QDateTime expected;
    };
    // Unpadded dates are accepted. A time without minutes becomes midnight, not nine o'clock,
    // while a date that is incomplete, not numeric or not in the calendar drops both parts and
    // yields the fallback moment.
    const Case cases[] = {
        {"2025-03-07", "09:05", QDateTime(QDate(2025, 3, 7), QTime(9, 5))},
        {"2025-3-7", "23:59", QDateTime(QDate(2025, 3, 7), QTime(23, 59))},
        {"2025-03-07", "9", QDateTime(QDate(2025, 3, 7), QTime(0, 0))},
        {"2025-03", "09:05", now},
        {"2025-xx-07", "09:05", now},
        {"2025-02-30", "09:05", now},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JournalVoucherForm::parseEntryDateTime(QString::fromLatin1(c.date), QString::fromLatin1(c.time), now),
                  c.expected)
            << c.date << " " << c.time;
    form.setDate(QDate(2025, 3, 21));
    EXPECT_EQ(form.entryDate, QStringLiteral("2025-03-21"));
    EXPECT_EQ(form.currentDate(now), QDate(2025, 3, 21));
    // Free text in the date field must not break the date picker, so it opens on today.
    form.entryDate = QStringLiteral("soon");
    EXPECT_EQ(form.currentDate(now), now.date());
}

TEST(JournalVoucherFormTest, ClearingKeepsTheDateTimeAndPrintChoice)
{
    JournalVoucherForm form(now);
    form.setDate(QDate(2025, 1, 2));
    form.printAfterSave = true;
    form.debitAccountId = "a";
    form.creditAccountId = "b";
    form.pickCreditCurrency(QStringLiteral("usd"), currencies);
    // Moves the orientation away from its default, so that the check after clearing proves a
    // reset.
    form.pressRateOp(false);
    form.debitText = "1";
    form.narration = "x";
    form.clear();
    EXPECT_EQ(form.entryDate, QStringLiteral("2025-01-02"));
    EXPECT_EQ(form.entryTime, QStringLiteral("09:05"));
    EXPECT_TRUE(form.printAfterSave);
    EXPECT_TRUE(form.debitAccountId.isEmpty());
    EXPECT_FALSE(form.creditCurrencyId.has_value());
    // With the flag down, the credit currency follows the debit's again on the next voucher.
    EXPECT_FALSE(form.creditCurrencyChosen);
    EXPECT_TRUE(form.rateMultiplies);
    EXPECT_TRUE(form.rateText.isEmpty() && form.debitText.isEmpty() && form.narration.isEmpty());
}

} // namespace

} // namespace journal_voucher_form_test
