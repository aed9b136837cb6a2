/*
 * Exercises the logic behind the currency dialogs without any widgets. CurrencyEditDialogState is
 * opened from a row, or from null for a new currency; tests write its public text fields, and
 * save() or remove() turns them into a result for the caller. CurrencyRateCalculatorState works a
 * rate out from an amount and a second number, and two text helpers format rates and word the
 * question asked before the base currency changes. Numbers stay as typed text until a result is
 * asked for, so most cases probe parsing, trimming and limits.
 */
#include "base/rate_text.h"
#include "database/schema_tables.h"
#include "ui/state/base_currency_switch_text.h"
#include "ui/state/currency_edit_dialog_state.h"
#include "ui/state/currency_rate_calculator_state.h"

#include <gtest/gtest.h>

namespace {

// Builds an active row whose id and English name derive from the code: USD gives id-USD and Name
// USD. The Pashto name is left at its default, and tests that need it set it themselves.
Currency currency(const char* code, double rate, bool base = false)
{
    Currency row;
    row.id = QStringLiteral("id-") + QString::fromLatin1(code);
    row.code = QString::fromLatin1(code);
    row.symbol = QStringLiteral("$");
    row.nameEn = QStringLiteral("Name ") + row.code;
    row.exchangeRate = rate;
    row.isBase = base;
    row.isActive = true;
    return row;
}

// A state whose every field would pass, so each case breaks only what it names.
CurrencyEditDialogState validNew()
{
    // The null row opens the state for a new currency, and AFN is the present base.
    CurrencyEditDialogState state(nullptr, QStringLiteral("AFN"));
    state.nameEn = QStringLiteral("US Dollar");
    state.code = QStringLiteral("USD");
    state.symbol = QStringLiteral("$");
    state.rate = QStringLiteral("70");
    return state;
}

} // namespace

TEST(CurrencyRateText, WholeNumbersKeepOneDecimalOthersUpToEight)
{
    struct Case {
        double value;
        const char* text;
    };
    // Whole values below 100000 get one decimal, so 99999 reads 99999.0 while 100000 stays bare.
    // Others are rounded to eight decimals with trailing zeros dropped: 69.123456789 becomes
    // 69.12345679, and 0.000000001 falls below the last decimal and reads 0.
    const Case cases[]
        = {{1, "1.0"},         {70, "70.0"},      {0.0125, "0.0125"}, {100000, "100000"}, {69.123456789, "69.12345679"},
           {99999, "99999.0"}, {0.000000001, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(currencyRateText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(CurrencyEditDialogState, OpensFromTheCurrencyItIsGiven)
{
    // Opened without a row, the rate starts at 1.0 and the currency is active but not base. There
    // is nothing to delete yet, so no delete button is offered.
    const CurrencyEditDialogState fresh(nullptr, QStringLiteral("AFN"));
    EXPECT_EQ(fresh.title(), QStringLiteral("New Currency"));
    EXPECT_EQ(fresh.saveLabel(), QStringLiteral("Save"));
    EXPECT_TRUE(fresh.nameEn.isEmpty() && fresh.nameAr.isEmpty() && fresh.code.isEmpty() && fresh.symbol.isEmpty());
    EXPECT_EQ(fresh.rate, QStringLiteral("1.0"));
    EXPECT_FALSE(fresh.isBase());
    EXPECT_TRUE(fresh.isActive());
    EXPECT_FALSE(fresh.hasDelete());
    EXPECT_TRUE(fresh.showsBaseSwitch());
    EXPECT_EQ(fresh.rateLabel(), QStringLiteral("Exchange Rate"));
    EXPECT_EQ(fresh.codeChip(), QStringLiteral("—")) << "no code typed yet";

    // Opened from a row, the fields are filled from it, with the rate in currencyRateText form: 70
    // becomes 70.0. The active flag follows the row rather than the default for a new currency.
    Currency usd = currency("USD", 70);
    usd.nameAr = QStringLiteral("ډالر");
    usd.isActive = false;
    const CurrencyEditDialogState edit(&usd, QStringLiteral("AFN"));
    EXPECT_EQ(edit.title(), QStringLiteral("Update Currency"));
    EXPECT_EQ(edit.saveLabel(), QStringLiteral("Update"));
    EXPECT_TRUE(edit.hasDelete());
    EXPECT_EQ(edit.nameAr, QStringLiteral("ډالر"));
    EXPECT_EQ(edit.rate, QStringLiteral("70.0"));
    EXPECT_FALSE(edit.isActive());
    EXPECT_EQ(edit.codeChip(), QStringLiteral("USD"));

    // A rate of 0 would be refused by save(), so the field opens with a usable one instead.
    const Currency zero = currency("EUR", 0);
    EXPECT_EQ(CurrencyEditDialogState(&zero, QStringLiteral("AFN")).rate, QStringLiteral("1.0"))
        << "a stored rate of 0 opens as 1";
    EXPECT_EQ(CurrencyEditDialogState(&zero, QString()).baseChip(), QStringLiteral("—")) << "no base currency yet";
}

TEST(CurrencyEditDialogState, TheBaseRowSaysItsRateIsOne)
{
    const Currency afn = currency("AFN", 1, true);
    CurrencyEditDialogState state(&afn, QStringLiteral("AFN"));
    // The base row can be neither deleted nor switched off as base here; another currency has to
    // take over the role.
    EXPECT_FALSE(state.hasDelete());
    EXPECT_FALSE(state.showsBaseSwitch());
    EXPECT_EQ(state.rateLabel(), QStringLiteral("Exchange Rate"));
    ASSERT_TRUE(state.baseRowNote().has_value());
    EXPECT_TRUE(state.baseRowNote()->startsWith(QStringLiteral("This is your base currency: its rate is always 1.")));
    EXPECT_FALSE(state.baseSwitchNote().has_value()) << "the base row has no switch to explain";
    // The typed rate comes back unchanged even for the base row: save() does not force it to 1, so
    // a caller that relies on 1 has to see to that itself.
    state.rate = QStringLiteral("1000");
    const auto result = state.save();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isBase);
    EXPECT_EQ(result->rate, 1000.0);

    const Currency usd = currency("USD", 70);
    EXPECT_FALSE(CurrencyEditDialogState(&usd, QStringLiteral("AFN")).baseRowNote().has_value());
}

TEST(CurrencyEditDialogState, TheSwitchSetsAndTheRowFlips)
{
    CurrencyEditDialogState state(nullptr, QStringLiteral("AFN"));
    EXPECT_FALSE(state.baseSwitchNote().has_value());
    // A click on the row flips its value, whereas switchSet takes the wanted value. Setting true
    // on a base that is already on must therefore change nothing; flipping there would undo the
    // user's choice.
    state.rowClicked(CurrencyEditDialogState::Toggle::base);
    EXPECT_TRUE(state.isBase());
    ASSERT_TRUE(state.baseSwitchNote().has_value());
    // The currency named in the note is the base code given to the constructor, not the code being
    // edited.
    EXPECT_EQ(*state.baseSwitchNote(),
              QStringLiteral("Every other currency's rate will be recalculated against this one, and the "
                             "current base (AFN) becomes an ordinary currency."));
    state.switchSet(CurrencyEditDialogState::Toggle::base, true);
    EXPECT_TRUE(state.isBase()) << "the switch sets, it does not flip";

    state.rowClicked(CurrencyEditDialogState::Toggle::active);
    EXPECT_FALSE(state.isActive());
    EXPECT_TRUE(state.isBase()) << "each row moves only its own switch";
    state.rowClicked(CurrencyEditDialogState::Toggle::active);
    EXPECT_TRUE(state.isActive());

    // The note is worked out from the present switch value, so it goes as soon as the switch is
    // off.
    state.switchSet(CurrencyEditDialogState::Toggle::base, false);
    EXPECT_FALSE(state.baseSwitchNote().has_value()) << "switched off, the note goes";
}

TEST(CurrencyEditDialogState, SaveValidatesEveryField)
{
    // Pointers to members let one table choose which field to break and which error to expect. A
    // null error pointer marks a case that must pass.
    struct Case {
        const char* what;
        QString CurrencyEditDialogState::*field;
        const char* text;
        QString CurrencyEditErrors::*error; // null: passes
        const char* message;
    };
    // The texts are judged after trimming, so " usd " counts as three characters and " 0.0125 " as
    // a number. A rate must be finite and above 0; 1e400 is beyond the range of a double and is
    // refused like plain text. The Pashto name is the one text that may be blank.
    const Case cases[] = {
        {"a blank English name", &CurrencyEditDialogState::nameEn, "  ", &CurrencyEditErrors::nameEn, "Required"},
        {"two characters", &CurrencyEditDialogState::code, "US", &CurrencyEditErrors::code, "3 characters"},
        {"four characters", &CurrencyEditDialogState::code, "USDT", &CurrencyEditErrors::code, "3 characters"},
        {"three characters after trimming", &CurrencyEditDialogState::code, " usd ", nullptr, ""},
        {"a blank symbol", &CurrencyEditDialogState::symbol, " ", &CurrencyEditErrors::symbol, "Required"},
        {"an empty rate", &CurrencyEditDialogState::rate, "", &CurrencyEditErrors::rate, "Valid number"},
        {"a rate that is no number", &CurrencyEditDialogState::rate, "abc", &CurrencyEditErrors::rate, "Valid number"},
        {"a rate of 0", &CurrencyEditDialogState::rate, "0", &CurrencyEditErrors::rate, "Valid number"},
        {"a negative rate", &CurrencyEditDialogState::rate, "-1", &CurrencyEditErrors::rate, "Valid number"},
        {"an infinite rate", &CurrencyEditDialogState::rate, "inf", &CurrencyEditErrors::rate, "Valid number"},
        {"a rate too large to hold", &CurrencyEditDialogState::rate, "1e400", &CurrencyEditErrors::rate, "Valid number"},
        {"a small rate", &CurrencyEditDialogState::rate, " 0.0125 ", nullptr, ""},
        {"a blank Pashto name", &CurrencyEditDialogState::nameAr, "   ", nullptr, ""},
    };
    for (const Case& c : cases) {
        // Each case starts again from a valid state, so a broken field or an old error cannot
        // carry over to the next.
        CurrencyEditDialogState state = validNew();
        state.*c.field = QString::fromUtf8(c.text);
        const auto result = state.save();
        if (!c.error) {
            EXPECT_TRUE(result.has_value()) << c.what;
            EXPECT_FALSE(state.errors().any()) << c.what;
            continue;
        }
        EXPECT_FALSE(result.has_value()) << c.what;
        EXPECT_EQ(state.errors().*c.error, QString::fromUtf8(c.message)) << c.what;
        // Builds the error set with just the expected message. Since the named field was compared
        // just above, equal joined texts leave no room for a message in another field: a blank
        // name must give Required once and nothing more.
        CurrencyEditErrors only;
        only.*c.error = QString::fromUtf8(c.message);
        EXPECT_EQ(state.errors().nameEn + state.errors().code + state.errors().symbol + state.errors().rate,
                  only.nameEn + only.code + only.symbol + only.rate)
            << c.what << ": no other field is blamed";
    }

    CurrencyEditDialogState state = validNew();
    state.code = QStringLiteral(" usd ");
    state.nameAr = QStringLiteral("  ");
    state.rate = QStringLiteral("0.0125");
    const auto saved = state.save();
    ASSERT_TRUE(saved.has_value());
    // The stored values are the cleaned ones: " usd " is trimmed and put in capitals, the blank
    // Pashto name becomes an empty text, and the rate is a number. The last two flags are base and
    // active.
    EXPECT_EQ(*saved, (CurrencyDialogResult{"save", "US Dollar", "", "USD", "$", 0.0125, false, true}));

    // A refused save leaves an error behind. The next call has to clear it before checking again,
    // or the corrected code would still be shown as wrong.
    state.code = QStringLiteral("US");
    ASSERT_FALSE(state.save());
    state.code = QStringLiteral("USD");
    EXPECT_TRUE(state.save().has_value()) << "a fixed field passes the next Save";
    EXPECT_FALSE(state.errors().any());
}

TEST(CurrencyEditDialogState, DeleteSkipsValidationAndReadsAnUnusableRateAsOne)
{
    const Currency usd = currency("USD", 70);
    const char* const rates[] = {"abc", "inf", ""};
    for (const char* rate : rates) {
        CurrencyEditDialogState state(&usd, QStringLiteral("AFN"));
        // One character is too short for save(), yet remove() returns it as typed: deleting must
        // not be blocked by half-edited fields.
        state.code = QStringLiteral("U");
        state.rate = QString::fromLatin1(rate);
        const CurrencyDialogResult result = state.remove();
        EXPECT_EQ(result.action, QStringLiteral("delete")) << rate;
        // The result carries a plain number, so a rate that cannot be read or is infinite falls
        // back to 1 and does not reach the caller as it is.
        EXPECT_EQ(result.rate, 1.0) << rate;
        EXPECT_EQ(result.code, QStringLiteral("U")) << rate;
        EXPECT_FALSE(state.errors().any()) << rate;
    }
}

TEST(CurrencyRateCalculatorState, WorksTheResultOutAsTyped)
{
    struct Case {
        const char* what;
        const char* amount;
        const char* rate;
        bool divide;
        const char* text;
        bool applies;
    };
    // With divide set the result is amount over rate, otherwise their product: 1000 / 14.3 gives
    // 69.9300699301 at ten decimals, and 0.5 x 140 gives 70. A zero or unreadable rate, and a
    // product like 1e300 x 1e300 that overflows, read 0. Applying needs a result above 0, so -5 is
    // shown but cannot be applied.
    const Case cases[] = {
        {"as opened", "1", "1", true, "1", true},
        {"a rate of a hundred-odd units", "1000", "14.3", true, "69.9300699301", true},
        {"multiplied", "0.5", "140", false, "70", true},
        {"a fraction keeps ten decimals", "1", "70", true, "0.0142857143", true},
        {"a million takes the long form", "1000000", "1", true, "1000000", true},
        {"a rate of 0", "1", "0", true, "0", false},
        {"an empty rate", "1", "", true, "0", false},
        {"a rate that is no number", "1", "x", true, "0", false},
        {"a negative amount", "-5", "1", false, "-5", false},
        {"an infinite amount", "inf", "2", true, "0", false},
        {"an infinite rate", "1", "inf", false, "0", false},
        {"a product too large to hold", "1e300", "1e300", false, "0", false},
        {"an empty amount", "", "5", true, "0", false},
    };
    for (const Case& c : cases) {
        CurrencyRateCalculatorState state;
        state.amountText = QString::fromLatin1(c.amount);
        state.rateText = QString::fromLatin1(c.rate);
        state.divide = c.divide;
        EXPECT_EQ(state.resultText(), QString::fromLatin1(c.text)) << c.what;
        EXPECT_EQ(state.canApply(), c.applies) << c.what;
        // The button repeats the result text exactly, even when it cannot be pressed, so the two
        // must come from the same formatting.
        EXPECT_EQ(state.applyLabel(), QStringLiteral("Apply (") + QString::fromLatin1(c.text) + u')') << c.what;
    }

    // A new state divides and has an amount of 1, which is where the 1 in the first title comes
    // from.
    CurrencyRateCalculatorState state;
    EXPECT_TRUE(state.divide);
    EXPECT_EQ(state.title(QStringLiteral("AFN"), QStringLiteral("USD")), QStringLiteral("1 AFN == USD"));
    // The title trims the typed amount, and a blank one reads 0 rather than leaving a gap.
    state.amountText = QStringLiteral(" 1000 ");
    EXPECT_EQ(state.title(QStringLiteral("AFN"), QStringLiteral("USD")), QStringLiteral("1000 AFN == USD"));
    state.amountText = QStringLiteral("  ");
    EXPECT_EQ(state.title(QStringLiteral("AFN"), QStringLiteral("—")), QStringLiteral("0 AFN == —"));
}

TEST(BaseCurrencySwitchText, NamesBothCurrenciesAndTheRate)
{
    // The first code is the new base and the second the present one. The rate says how many units
    // of the old base one unit of the new base is worth, so 70 reads 1 USD = 70 AFN.
    const BaseCurrencySwitchText text = baseCurrencySwitchText(QStringLiteral("USD"), QStringLiteral("AFN"), 70);
    EXPECT_EQ(text.title, QStringLiteral("Change base currency to USD?"));
    EXPECT_EQ(text.message,
              QStringLiteral("Everything already recorded will be converted at 1 USD = 70 AFN: the ledger, account "
                             "balances, stock costs, product prices, fixed assets and production costs."));
    EXPECT_TRUE(text.keepsInvoices.startsWith(QStringLiteral("Invoices, purchases and payslips keep")));
    EXPECT_EQ(text.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(text.confirm, QStringLiteral("Change and convert"));

    struct Case {
        double rate;
        const char* shown;
    };
    // Rates in the question drop a trailing .0, unlike currencyRateText, which writes 70.0. A
    // million has to be written out in full and not in exponent form.
    const Case rates[] = {
        {69.5, "1 USD = 69.5 AFN"}, {70.0, "1 USD = 70 AFN"}, {0.0125, "1 USD = 0.0125 AFN"}, {1000000, "1 USD = 1000000 AFN"}};
    for (const Case& c : rates)
        EXPECT_TRUE(baseCurrencySwitchText(QStringLiteral("USD"), QStringLiteral("AFN"), c.rate)
                        .message.contains(QString::fromLatin1(c.shown)))
            << c.rate;
}
