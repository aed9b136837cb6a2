/*
 * Checks the line of text that sums up a journal entry: the debited account, an arrow, the
 * credited account, and then the description if there is one. The rows are built in memory and
 * passed in as maps, chart accounts keyed by their id and parties by the chart account they are
 * linked to, so no database is opened. The last test looks at journalAccountLabel, which makes the
 * label of a single account.
 */
#include "base/localization/builtin_catalogue.h"
#include "database/app_database.h"
#include "domain/accounting/journal_entry_details.h"

#include <gtest/gtest.h>

namespace journal_entry_details_test {

namespace {

// The English texts of the labels; any other key comes back as itself.
QString english(const QString& key)
{
    static const QHash<QString, QString> texts = {
        {"cash", "Cash"},
        {"customer", "Customer"},
        {"vendor", "Vendor"},
        {"asset", "Asset"},
        {"incomeRevenue", "Income / Revenue"},
        {"equity", "Equity"},
        {"refTypeSalesInvoice", "Sale Invoice"},
    };
    // The key itself is the fallback, which makes a missing text visible: loan has none here, so
    // its label below starts with the bare key.
    return texts.value(key, key);
}

CoaAccount chart(const char* id, const char* code, const char* name, const char* type)
{
    CoaAccount account;
    account.id = QString::fromLatin1(id);
    account.accountCode = QString::fromLatin1(code);
    account.nameEn = QString::fromLatin1(name);
    account.accountType = QString::fromLatin1(type);
    return account;
}

// The link to a chart account is always set, so the test below can dereference it when it builds
// its map.
Account party(const char* type, const char* name, const char* chartId)
{
    Account account;
    account.type = QString::fromLatin1(type);
    account.name = QString::fromLatin1(name);
    account.coaAccountId = QString::fromLatin1(chartId);
    return account;
}

JournalLine line(const char* chartId, double debit, double credit)
{
    JournalLine row;
    row.coaAccountId = QString::fromLatin1(chartId);
    row.debit = debit;
    row.credit = credit;
    return row;
}

JournalEntry entry(std::optional<QString> referenceType, std::optional<QString> description)
{
    JournalEntry row;
    row.referenceType = std::move(referenceType);
    row.description = std::move(description);
    return row;
}

} // namespace

TEST(JournalEntryDetails, DescribesTheDebitedAndCreditedAccounts)
{
    QHash<QString, CoaAccount> charts;
    for (const CoaAccount& account :
         {chart("c-till", "1000-1", "Cash", "asset"), chart("c-sales", "4000", "Sales Revenue", "income"),
          chart("c-zia", "1200-1", "Zia Traders", "asset"), chart("c-acme", "2000-1", "Acme Ltd", "liability"),
          chart("c-fx", "4300", "Exchange Gain/Loss", "income")})
        charts.insert(account.id, account);
    // A journal line knows only its chart account, so the parties are keyed by that link to find
    // who stands behind a line.
    QHash<QString, Account> parties;
    for (const Account& account :
         {party("cash", "Front Till", "c-till"), party("customer", "Zia", "c-zia"), party("vendor", "Acme", "c-acme")})
        parties.insert(*account.coaAccountId, account);

    struct Case {
        const char* name;
        JournalEntry entry;
        std::vector<JournalLine> lines;
        const char* expected;
    };
    // The word before the colon comes from the linked party's type, so c-zia reads as Customer.
    // With no party, as for c-sales, it comes from the account type, here income. The name after
    // it is the chart account's. In the voucher case c-fx is the first credit line, yet the credit
    // side must read Acme Ltd: 703 = 700 + 3, and the 3 is only the exchange difference. The
    // reference type replaces the accounts only when both sides are unknown; if just one is, that
    // side becomes a dash.
    const Case cases[] = {
        {"a cash sale shows the chart names, never the till's own name",
         entry(QStringLiteral("sales_invoice"), std::nullopt),
         {line("c-till", 500.0, 0.0), line("c-sales", 0.0, 500.0)},
         "Cash: Cash → Income / Revenue: Sales Revenue"},
        {"a voucher's exchange difference line plays no part",
         entry(QStringLiteral("exchange_journal"), QString()),
         {line("c-fx", 0.0, 3.0), line("c-zia", 703.0, 0.0), line("c-acme", 0.0, 700.0)},
         "Customer: Zia Traders → Vendor: Acme Ltd"},
        {"unknown accounts read as the reference type, then the description",
         entry(QStringLiteral("sales_invoice"), QStringLiteral("INV-7")),
         {line("gone-1", 10.0, 0.0), line("gone-2", 0.0, 10.0)},
         "Sale Invoice — INV-7"},
        {"a missing credit side is a dash",
         entry(std::nullopt, std::nullopt),
         {line("c-zia", 10.0, 0.0)},
         "Customer: Zia Traders → —"},
        {"a description of blanks is appended as it is",
         entry(std::nullopt, QStringLiteral("  ")),
         {line("c-till", 10.0, 0.0), line("c-zia", 0.0, 10.0)},
         "Cash: Cash → Customer: Zia Traders —   "},
        {"an unknown account on one side leaves that side a dash",
         entry(std::nullopt, QStringLiteral("moved")),
         {line("gone", 10.0, 0.0), line("c-sales", 0.0, 10.0)},
         "— → Income / Revenue: Sales Revenue — moved"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journalEntryDetails(english, c.entry, c.lines, charts, parties), QString::fromUtf8(c.expected)) << c.name;
}

// What the postings wrote reads in the reader's language; the expense type's typed name stays.
TEST(JournalEntryDetails, ThePostingsOwnDescriptionReadsInTheReadersLanguage)
{
    const TranslateFunction dari = [](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); };
    // With no lines and empty maps neither account is known, so the text opens with the reference
    // type. The checks look only at the ending, where the description stands.
    const QString shown = journalEntryDetails(dari, entry(QStringLiteral("expense"), QStringLiteral("Expense: Fuel")), {}, {}, {});
    // Only the fixed word before the colon is translated; what follows it was typed by a user and
    // stays. A description without such a known opening, like the next one, is left whole.
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" — مصرف: Fuel"))) << shown.toStdString();
    EXPECT_TRUE(journalEntryDetails(dari, entry(std::nullopt, QStringLiteral("Rent for Hamal")), {}, {}, {})
                    .endsWith(QStringLiteral(" — Rent for Hamal")))
        << "a user's own words stay";
}

TEST(JournalEntryDetails, AnAccountWithoutAKnownTypeShowsJustItsName)
{
    // The type memo has no label and there is no party, so the name stands alone, without a colon.
    const CoaAccount odd = chart("c-odd", "9000", "Suspense", "memo");
    EXPECT_EQ(journalAccountLabel(english, odd, nullptr), "Suspense");
    const Account loan = party("loan", "Bank loan", "c-odd");
    EXPECT_EQ(journalAccountLabel(english, odd, &loan), "loan: Suspense") << "the party's type wins, translated by its key";
    // A party of unknown type adds nothing either: partner has no label, the account's own type
    // memo has none, and only the name is left.
    const Account unknown = party("partner", "P", "c-odd");
    EXPECT_EQ(journalAccountLabel(english, odd, &unknown), "Suspense");
}

} // namespace journal_entry_details_test
