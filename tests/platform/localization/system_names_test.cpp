/*
 * Tests how names and descriptions stored in English are shown in the interface language. The
 * stored text is never expected to change: the account_names functions recognise wording the
 * system wrote, translate that part, and give back anything else as typed. The fixture sets the
 * interface language and a lookup hook before the calls, and some functions also take a lookup of
 * their own for output in another language. Signed money text and the closed period message are
 * checked here as well.
 */
#include "base/localization/account_names.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/domain_exceptions.h"
#include "base/signed_money.h"

#include <gtest/gtest.h>

namespace {

// The interface in one language, with the built-in texts as the business would have them.
class SystemNamesTest : public ::testing::Test {
protected:
    // Sets both the language code and the lookup, since currency names depend on which language is
    // active and the other names on its texts. Calling it again in one test switches the language.
    void speak(const QString& code)
    {
        kv::setInterfaceLanguage(code);
        // The code is captured by value because the hook is kept and called after speak() has
        // returned.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    }
    void TearDown() override
    {
        // The hook and the language outlive a test, so without this reset a later test in the same
        // run would start in Dari or Pashto.
        kv::setTranslateHook({});
        kv::setInterfaceLanguage(QStringLiteral("en"));
    }
};

TEST_F(SystemNamesTest, StandardAndPostingAccountsShowInTheLanguageWhileUsersNamesStayAsTyped)
{
    struct Case {
        const char* name;
        const char* code;
        const char* stored;
        const char* dari; // null: shown as stored
    };
    // Code and name must both fit for a translation. Code 1000 with "Till drawer" has been
    // renamed, and "Accounts Receivable" under 1200-1 is a different account, so both show as
    // stored. Code 1000-1 named Cash is the one sub-account here that is translated; 1000-2 with
    // the same name is not. Letter case is ignored, so "cash" is still recognised.
    const Case cases[] = {
        {"a standard chart account", "1200", "Accounts Receivable", "حسابات دریافتنی"},
        {"one the postings make", "2500", "Bank Accounts", "حساب‌های بانکی"},
        {"the exchange account", "4300", "Exchange Gain/Loss", "مفاد/ضرر تبادلهٔ اسعار"},
        {"the salary tax a payslip withholds", "2060", "Salary Tax Payable", "مالیات معاش پرداختنی"},
        {"the loans a payslip recovers", "1250", "Employee Loans Receivable", "قرضه‌های دریافتنی کارمندان"},
        {"stored in other letter case", "1000", "cash", "صندوق نقدی"},
        {"a standard account the user renamed", "1000", "Till drawer", nullptr},
        {"a standard name under another code", "1200-1", "Accounts Receivable", nullptr},
        {"the till's own cash account", "1000-1", "Cash", "صندوق نقدی"},
        {"the till's cash account the user renamed", "1000-1", "Front counter", nullptr},
        {"a later cash account named Cash", "1000-2", "Cash", nullptr},
        {"a party's own account", "1200-3", "Ahmad Khan", nullptr},
    };
    speak(QStringLiteral("fa"));
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        // A null in the table means that the stored text itself is the expected result.
        const QString expected = c.dari ? QString::fromUtf8(c.dari) : stored;
        EXPECT_EQ(account_names::chartAccount(QString::fromLatin1(c.code), stored), expected) << c.name;
    }
    speak(QStringLiteral("en"));
    EXPECT_EQ(account_names::chartAccount(QStringLiteral("1200"), QStringLiteral("Accounts Receivable")),
              QStringLiteral("Accounts Receivable"));
    // A print in its own language, whatever the screen speaks.
    const account_names::Translate pashto = [](const QString& key) { return BuiltinCatalogue::instance().ownText("ps", key); };
    // The lookup passed in wins over the interface, which speaks English at this point.
    EXPECT_EQ(account_names::chartAccount(QStringLiteral("5000"), QStringLiteral("Cost of Goods Sold"), pashto),
              QStringLiteral("د پلورل شویو توکو بیه"));
    // systemName takes no account code, so it goes by the name alone.
    EXPECT_EQ(account_names::systemName(QStringLiteral("Sales Revenue"), pashto), QStringLiteral("د پلور عاید"));
}

// The default cash account the system made shows its standard name; a user's own account
// shows as typed even when it bears a standard name.
TEST_F(SystemNamesTest, TheSystemsOwnPartyAccountShowsInTheLanguageAndAUsersAccountAsTyped)
{
    struct Case {
        const char* name;
        const char* stored;
        bool isSystem;
        const char* dari; // null: shown as stored
    };
    // Both conditions are needed: the system flag and the standard name. "Main till" fails on the
    // name and the user's own "Cash" on the flag, so each shows as stored.
    const Case cases[] = {
        {"the default cash account", "Cash", true, "صندوق نقدی"},
        {"the default cash account renamed", "Main till", true, nullptr},
        {"a user's account named like it", "Cash", false, nullptr},
        {"a customer", "Ahmad Khan", false, nullptr},
    };
    speak(QStringLiteral("fa"));
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(account_names::partyAccount(stored, c.isSystem), c.dari ? QString::fromUtf8(c.dari) : stored) << c.name;
    }
    speak(QStringLiteral("en"));
    EXPECT_EQ(account_names::partyAccount(QStringLiteral("Cash"), true), QStringLiteral("Cash"));
}

TEST_F(SystemNamesTest, JournalDescriptionsThePostingsWroteShowInTheLanguageAndTypedOnesStay)
{
    struct Case {
        const char* name;
        const char* stored;
        const char* dari;
    };
    // A description is translated when its whole shape is one the postings write, not when it
    // merely begins alike: "Sale - INV-00012 (Cash)" is changed, "Sale of the old desk" is not.
    // Numbers, dates, people and items are carried over untouched, so in "Depot: Bill · Bill 5"
    // the item keeps its name and the word before the number is translated. "(Cash)" is translated
    // as a standard name, while "(Azizi Bank)" stays.
    const Case cases[] = {
        {"a sale paid in cash", "Sale - INV-00012 (Cash)", "فروش - INV-00012 (صندوق نقدی)"},
        {"a sale paid into a named bank", "Sale - INV-00013 (Azizi Bank)", "فروش - INV-00013 (Azizi Bank)"},
        {"an edited sale", "Sale (edited) - INV-00012", "فروش (ویرایش‌شده) - INV-00012"},
        {"the cost of a sale", "Cost of Goods Sold - Sale Invoice",
         "قیمت تمام‌شد اجناس فروخته‌شده - بل فروش"},
        {"a write-off", "Damage write-off ADJ-00001", "حذف خسارت ADJ-00001"},
        {"a purchase with a long dash", "Purchase — PUR-0007", "خرید — PUR-0007"},
        {"a user's own words that begin alike", "Sale of the old desk", "Sale of the old desk"},
        {"a user's own words", "Rent for Hamal", "Rent for Hamal"},
        {"a payslip's accrual", "Payroll: Karim Ahmadi", "معاش: Karim Ahmadi"},
        {"a salary advance", "Advance: Karim Ahmadi", "پیشکی: Karim Ahmadi"},
        {"a user's words about advances", "Advance rent", "Advance rent"},
        {"a disposal's gain", "Gain on Asset Disposal", "مفاد واگذاری دارایی"},
        {"a disposal's loss", "Loss on Asset Disposal", "ضرر واگذاری دارایی"},
        {"stock received into the depot", "Depot: Printer paper · Bill B-17", "دیپو: Printer paper · بل B-17"},
        {"a depot item named like the bill's word", "Depot: Bill · Bill 5", "دیپو: Bill · بل 5"},
        {"stock issued from the depot", "Depot out · Printer paper", "خروج از دیپو · Printer paper"},
        {"an issue with the details typed", "Depot out · Printer paper · for the office",
         "خروج از دیپو · Printer paper · for the office"},
        {"an issue of an item without a name", "Depot out", "خروج از دیپو"},
        {"a user's words about the depot", "Depot rent", "Depot rent"},
        {"a user's words that begin like an issue", "Depot outside cleaning", "Depot outside cleaning"},
        {"a year-end distribution", "FY 2025 - DIST-00001 - 01/01/2025 – 31/12/2025",
         "سال مالی 2025 - DIST-00001 - 01/01/2025 – 31/12/2025"},
        {"a distribution of a year over two calendar years", "FY 2025-2026 (2) - DIST-00012 - 01/07/2025 – 30/06/2026",
         "سال مالی 2025-2026 (2) - DIST-00012 - 01/07/2025 – 30/06/2026"},
        {"a year the user named", "Year one - DIST-00001 - 01/01/2025 – 31/12/2025",
         "Year one - DIST-00001 - 01/01/2025 – 31/12/2025"},
        {"a user's words about a year", "FY 2025 rent", "FY 2025 rent"},
    };
    speak(QStringLiteral("fa"));
    for (const Case& c : cases)
        EXPECT_EQ(account_names::journalDescription(QString::fromUtf8(c.stored)), QString::fromUtf8(c.dari)) << c.name;
}

TEST_F(SystemNamesTest, SidesMethodsAndCurrencyNamesFollowTheLanguage)
{
    speak(QStringLiteral("ps"));
    // The stored values are lower-case English words used as codes; what is shown comes from the
    // catalogue.
    EXPECT_EQ(account_names::normalSide(QStringLiteral("debit")), QStringLiteral("ډیبټ"));
    EXPECT_EQ(account_names::normalSide(QStringLiteral("credit")), QStringLiteral("کرېډټ"));
    EXPECT_EQ(account_names::paymentMethod(QStringLiteral("cash")), QStringLiteral("نغدې"));
    EXPECT_EQ(account_names::paymentMethod(QStringLiteral("cheque")), QStringLiteral("cheque")) << "an unknown method as stored";
    // Pashto shows the stored Dari name too, as there is no separate Pashto one.
    EXPECT_EQ(account_names::currencyName(QStringLiteral("AFN"), QStringLiteral("Afghani"), QStringLiteral("افغانی")),
              QStringLiteral("افغانی"));
    EXPECT_EQ(account_names::currencyName(QStringLiteral("USD"), QStringLiteral("US Dollar"), std::nullopt),
              QStringLiteral("US Dollar"))
        << "no Dari name stored: the English one";
    speak(QStringLiteral("en"));
    EXPECT_EQ(account_names::currencyName(QStringLiteral("AFN"), QStringLiteral("Afghani"), QStringLiteral("افغانی")),
              QStringLiteral("Afghani"));
    // With neither name stored, the currency code is the last resort, so the result is not blank.
    EXPECT_EQ(account_names::currencyName(QStringLiteral("EUR"), QString(), std::nullopt), QStringLiteral("EUR"));
}

TEST(SignedMoney, TheSignStandsBeforeSymbolAndNumberAsOneLeftToRightPiece)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without them, right-to-left text
    // around the amount could move the minus sign to the other side of the number.
    const QString lri(QChar(0x2066));
    const QString pdi(QChar(0x2069));
    // An amount without a sign gets no isolate characters, so its text is the plain symbol and
    // number.
    EXPECT_EQ(signedMoneyText(QStringLiteral("؋"), 120), QStringLiteral("؋120.00"));
    EXPECT_EQ(signedMoneyText(QStringLiteral("؋"), -120), lri + QStringLiteral("-؋120.00") + pdi);
    // The sign is decided after rounding to two places: -0.004 becomes 0.00 and loses its minus,
    // while -0.005 becomes 0.01 and keeps it.
    EXPECT_EQ(signedMoneyText(QStringLiteral("$"), -0.004), QStringLiteral("$0.00")) << "rounds to zero: no sign";
    EXPECT_EQ(signedMoneyText(QStringLiteral("$"), -0.005), lri + QStringLiteral("-$0.01") + pdi);
}

// The year names the system proposes follow the language; a name a user typed stays as typed.
TEST_F(SystemNamesTest, ProposedFiscalYearNamesFollowTheLanguage)
{
    struct Case {
        const char* stored;
        const char* dari;
    };
    // The proposed shape is "FY", a four-digit year, an optional second year and an optional
    // number in brackets. "FY 26" has too few digits and "FY 2026 budget" has words after it, so
    // both count as typed by a user.
    const Case cases[] = {
        {"FY 2026", "سال مالی 2026"},
        {"FY 2025-2026", "سال مالی 2025-2026"},
        {"FY 2026 (2)", "سال مالی 2026 (2)"},
        {"FY 26", "FY 26"},
        {"FY 2026 budget", "FY 2026 budget"},
        {"سال ۱۴۰۵", "سال ۱۴۰۵"},
    };
    speak(QStringLiteral("fa"));
    for (const Case& c : cases)
        EXPECT_EQ(account_names::fiscalYearName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.dari)) << c.stored;
    // The message is built while the interface speaks Dari, so the stored "FY 2026" must appear in
    // it already translated.
    EXPECT_TRUE(ClosedPeriodException(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), QStringLiteral("FY 2026")).message().contains(u"سال مالی 2026"));
    const account_names::Translate pashto = [](const QString& key) { return BuiltinCatalogue::instance().ownText("ps", key); };
    EXPECT_EQ(account_names::fiscalYearName(QStringLiteral("FY 2026"), pashto), QStringLiteral("مالي کال 2026"));
    // A lookup that gives back the key has no text for it. The stored name must then show, not the
    // raw key.
    const account_names::Translate unknown = [](const QString& key) { return key; };
    EXPECT_EQ(account_names::fiscalYearName(QStringLiteral("FY 2026"), unknown), QStringLiteral("FY 2026")) << "no text: as stored";
    speak(QStringLiteral("en"));
    EXPECT_EQ(account_names::fiscalYearName(QStringLiteral("FY 2026")), QStringLiteral("FY 2026"));
}

} // namespace
