/*
 * Checks, table by table, the functions that build and read back the descriptions of shareholder
 * postings and that divide a profit among shareholders. Writing and reading are tested as a pair:
 * a sequence becomes a padded number text, that text goes into a description at a place set by the
 * posting type, and the readers must find it there again despite whatever a user typed in the
 * note. The money half runs balances and currency rates through shareholderSplitOf and hands its
 * percentages to shareholderSharesForProfit, as the second step needs the first one's result. The
 * tests share no state beyond the small row builders below, so they can run in any order.
 */
#include "domain/parties/shareholder_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The name repeats the id, and only these three fields are set. Results are looked up by id.
Account holderRow(const QString& id)
{
    Account row;
    row.id = id;
    row.type = QStringLiteral("shareholder");
    row.name = id;
    return row;
}

// One row stands for one holder in one currency, so a holder with two currencies needs two rows,
// as in the split cases that mix AFN with another currency.
CurrencyRunningBalance holderBalance(const QString& holder, const QString& currency, double balance)
{
    CurrencyRunningBalance row;
    row.entityType = QStringLiteral("shareholder");
    row.entityId = holder;
    row.currencyId = currency;
    row.balance = balance;
    return row;
}

// Id and code are the same text, so a balance's currencyId matches a currency by either of them.
Currency currencyRow(const QString& id, double rate, bool base)
{
    Currency row;
    row.id = id;
    row.code = id;
    row.exchangeRate = rate;
    row.isBase = base;
    return row;
}

// The numbers a description holds: the one at the service's place, and every number as its text
// stands anywhere, which no later posting may take.
TEST(ShareholderRules, NumbersHeldAreTheirWholeTexts)
{
    struct Case {
        const char* name;
        QString type;
        QString description;
        // Pairs of [place, number] as compact JSON: 1 marks the number read at the service's
        // place, 0 a number whose text stands anywhere. The comparison is by exact bytes, so order
        // counts: pairs ascend by place, then by number, which is why 2 comes before 40 although
        // the text names 40 first.
        const char* marks;
    };
    // A number's text is the prefix and at least five digits, with a leading nought only when
    // there are exactly five. So SINV-000004 gives no 0 pair, yet still gives [1,4] at the end of
    // an investment. No word boundary is needed in front: SOI-00009 holds OI-00009 and so marks 9.
    // The value of 23 digits does not fit a qint64 and gives no mark at all.
    const Case cases[] = {
        {"the service's own", QStringLiteral("shareholder_investment"), QStringLiteral("Capital - SINV-00012"),
         "[[0,12],[1,12]]"},
        {"a note naming another", QStringLiteral("shareholder_investment"), QStringLiteral("see SINV-00040 - SINV-00002"),
         "[[0,2],[0,40],[1,2]]"},
        {"the same number twice counts once", QStringLiteral("shareholder_withdrawal"), QStringLiteral("SWD-00003 - SWD-00003"),
         "[[0,3],[1,3]]"},
        {"more digits than five without a leading nought", QStringLiteral("shareholder_investment"),
         QStringLiteral("SINV-123456"), "[[0,123456],[1,123456]]"},
        {"a leading nought beyond five is read at the service's place only", QStringLiteral("shareholder_investment"),
         QStringLiteral("typed SINV-000004"), "[[1,4]]"},
        {"and nowhere else", QStringLiteral("shareholder_withdrawal"), QStringLiteral("SWD-00002 - typed SWD-000004"),
         "[[0,2],[1,2]]"},
        {"fewer than five digits is no number's text", QStringLiteral("shareholder_withdrawal"), QStringLiteral("x SWD-42"),
         "[]"},
        {"digits too many to read", QStringLiteral("shareholder_investment"),
         QStringLiteral("SINV-99999999999999999999999"), "[]"},
        {"another kind's prefix", QStringLiteral("shareholder_withdrawal"), QStringLiteral("SINV-00001"), "[]"},
        {"other income in the middle of a word", QStringLiteral("other_income"),
         QString::fromUtf8("OI-00007 · Debited to SOI-00009"), "[[0,7],[0,9],[1,7]]"},
        {"a type of another module", QStringLiteral("customer_payment"), QStringLiteral("SINV-00001"), "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shareholderNumberMarksJson(c.type, c.description), QByteArray(c.marks)) << c.name;
}

// The place depends on the type: last for an investment, first for a withdrawal or other income,
// and directly before the period for a distribution.
TEST(ShareholderRules, NumberIsReadOnlyWhereTheServiceWroteIt)
{
    struct Case {
        const char* name;
        QString type;
        QString description;
        // Empty means that no number was found at the type's place, even if the note holds one.
        std::optional<qint64> sequence;
    };
    // The note may name other numbers without changing the result. In "as DIST-00050 - DIST-00004
    // - 01/01/2025 – 31/12/2025 - 50%" the reader must give 4, since 50 is not next to the period.
    const Case cases[] = {
        {"investment number last", QStringLiteral("shareholder_investment"), QStringLiteral("Capital - SINV-00012"), 12},
        {"investment number alone", QStringLiteral("shareholder_investment"), QStringLiteral("SINV-100000"), 100000},
        {"investment number in the note only", QStringLiteral("shareholder_investment"),
         QStringLiteral("moved from SINV-00090 by hand"), std::nullopt},
        {"withdrawal number first", QStringLiteral("shareholder_withdrawal"), QStringLiteral("SWD-00003 - SWD-00077 rent"),
         3},
        {"withdrawal foreign text", QStringLiteral("shareholder_withdrawal"), QStringLiteral("cash taken"), std::nullopt},
        {"distribution after a note naming another", QStringLiteral("profit_distribution"),
         QString::fromUtf8("as DIST-00050 - DIST-00004 - 01/01/2025 – 31/12/2025 - 50%"), 4},
        {"distribution without a note", QStringLiteral("profit_distribution"),
         QString::fromUtf8("DIST-00002 - 01/01/2024 – 31/12/2024 - 100%"), 2},
        {"other income", QStringLiteral("other_income"), QString::fromUtf8("OI-00007 · Other income Debited to Main"), 7},
        {"a type of another module", QStringLiteral("customer_payment"), QStringLiteral("SINV-00001"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shareholderSequenceIn(c.type, c.description), c.sequence) << c.name;

    // Five digits is a minimum width, not a limit: 1 is padded to 00001, while 123456 keeps its
    // six digits. The readers above accept both forms.
    EXPECT_EQ(shareholderNumberText(QStringLiteral("SINV"), 1), QStringLiteral("SINV-00001"));
    EXPECT_EQ(shareholderNumberText(QStringLiteral("OI"), 123456), QStringLiteral("OI-123456"));
    EXPECT_EQ(shareholderNumberPrefix(QStringLiteral("profit_distribution")), QStringLiteral("DIST"));
}

TEST(ShareholderRules, DescriptionsAndTheirReadBack)
{
    // Notes are trimmed before joining, and a note of blanks counts as none. Without that, the
    // text would begin or end with a stray " - ".
    EXPECT_EQ(investmentDescription(QStringLiteral("  Capital  "), QStringLiteral("SINV-00001")),
              QStringLiteral("Capital - SINV-00001"));
    EXPECT_EQ(investmentDescription(QStringLiteral("   "), QStringLiteral("SINV-00001")), QStringLiteral("SINV-00001"));
    EXPECT_EQ(withdrawalDescription(QStringLiteral("SWD-00001"), QStringLiteral(" rent ")), QStringLiteral("SWD-00001 - rent"));
    EXPECT_EQ(withdrawalDescription(QStringLiteral("SWD-00001"), QString()), QStringLiteral("SWD-00001"));

    struct Case {
        const char* name;
        QString description;
        InvestmentText read;
    };
    // Only the last " - " before the number is the separator, so "first part - - SINV-00003" gives
    // back "first part -". A text without a number at its end goes whole into number and leaves
    // details empty.
    const Case cases[] = {
        {"details and number", QStringLiteral("Capital - SINV-00001"), {QStringLiteral("SINV-00001"), QStringLiteral("Capital")}},
        {"number alone", QStringLiteral("SINV-00002"), {QStringLiteral("SINV-00002"), QString()}},
        {"a note ending in a dash keeps it", QStringLiteral("first part - - SINV-00003"),
         {QStringLiteral("SINV-00003"), QStringLiteral("first part -")}},
        {"a foreign description is the number", QStringLiteral("Opening capital"), {QStringLiteral("Opening capital"), QString()}},
        {"empty", QString(), {QString(), QString()}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readInvestmentDescription(c.description), c.read) << c.name;
        // What the service writes reads back as typed.
        if (!c.read.number.isEmpty() && c.read.number.startsWith(QLatin1String("SINV-"))) {
            EXPECT_EQ(readInvestmentDescription(investmentDescription(c.read.details, c.read.number)), c.read) << c.name;
        }
    }

    // One entry yields three texts around the same number. The owner's row names the account after
    // the first label, the account's row names the owner after the second, and the journal names
    // the owner with no label.
    const OtherIncomeTexts texts = otherIncomeDescriptions(QStringLiteral("OI-00001"), QStringLiteral("Ahmad"),
                                                           QStringLiteral("Main"), QStringLiteral("  rent of the shop "),
                                                           QStringLiteral("Debited to"), QStringLiteral("Credited to"));
    EXPECT_EQ(texts.ownerRow, QString::fromUtf8("OI-00001 · Debited to Main — rent of the shop"));
    EXPECT_EQ(texts.accountRow, QString::fromUtf8("OI-00001 · Credited to Ahmad — rent of the shop"));
    EXPECT_EQ(texts.journal, QString::fromUtf8("OI-00001 · Ahmad — rent of the shop"));
    // With a blank note the dash in front of it goes too, leaving just number and owner.
    EXPECT_EQ(otherIncomeDescriptions(QStringLiteral("OI-00002"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("  "),
                                      QStringLiteral("D"), QStringLiteral("C"))
                  .journal,
              QString::fromUtf8("OI-00002 · A"));
}

TEST(ShareholderRules, PeriodIsTheLastOneInTheDescription)
{
    // The clock times do not show in the period text; only the days do, day before month.
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    const QDateTime end(QDate(2025, 12, 31), QTime(23, 59, 59));
    const QString period = distributionPeriodText(start, end);
    EXPECT_EQ(period, QString::fromUtf8("01/01/2025 – 31/12/2025"));
    // Percentages have at most two decimals: 33.3333333 becomes 33.33%. Trailing zeros are
    // dropped, so 50.0 is 50% and not 50.00%.
    EXPECT_EQ(distributionDescription(QStringLiteral(" FY 2025 "), QStringLiteral("DIST-00001"), period, 33.3333333),
              QString::fromUtf8("FY 2025 - DIST-00001 - 01/01/2025 – 31/12/2025 - 33.33%"));
    EXPECT_EQ(shareholderPercentText(50.0), QStringLiteral("50%"));

    struct Case {
        const char* name;
        std::optional<QString> description;
        std::optional<DistributionPeriod> period;
    };
    const DistributionPeriod year2025{QDate(2025, 1, 1), QDate(2025, 12, 31)};
    // A user may type a period into the note, and the note comes before the real one, so the last
    // match must win: the 2020 dates are passed over for 2025. Hyphen and en dash are both
    // accepted, with or without blanks around them.
    const Case cases[] = {
        {"as written", distributionDescription(QString(), QStringLiteral("DIST-00001"), period, 50.0), year2025},
        {"a period typed into the note", QString::fromUtf8("for 01/03/2020 - 02/03/2020 - DIST-00002 - ") + period + " - 50%",
         year2025},
        {"a hyphen and no blanks", QStringLiteral("DIST-00003 - 01/01/2024-31/12/2024 - 100%"),
         DistributionPeriod{QDate(2024, 1, 1), QDate(2024, 12, 31)}},
        {"no period", QStringLiteral("DIST-00004"), std::nullopt},
        {"no description", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(distributionPeriodOf(c.description), c.period) << c.name;
}

TEST(ShareholderRules, SplitAndSharesAddUpInCents)
{
    // holders, percents and negative run in parallel, one entry per holder, because the loop
    // indexes them by holder position. shares is either just as long or empty.
    struct Case {
        const char* name;
        std::vector<QString> holders;
        std::vector<CurrencyRunningBalance> balances;
        double profit;
        std::vector<double> percents;
        std::vector<double> shares;
        std::vector<bool> negative;
    };
    const QString afn = QStringLiteral("AFN");
    const QString usd = QStringLiteral("USD");
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c3 = QStringLiteral("c");
    // A holder's value is the sum of balance times rate, taken without its sign only after adding.
    // With 500 AFN and -10 USD at 80, a has 500 - 800 = -300, weighs 300 against b's 100, and gets
    // 75%. Taking sizes first would give 1300 to 100. Shares are whole cents that add up to the
    // profit: -0.05 at 25, 25 and 50% is exactly -1.25, -1.25 and -2.5 cents, and comes out as -1,
    // -1 and -3.
    const Case cases[] = {
        {"3,000 and 1,000", {a, b}, {holderBalance(a, afn, 3000), holderBalance(b, afn, 1000)}, 1000, {75, 25}, {750, 250}, {false, false}},
        {"100 dollars at 80 against 2,000", {a, b}, {holderBalance(a, usd, 100), holderBalance(b, afn, 2000)}, 100, {80, 20}, {80, 20}, {false, false}},
        {"a currency not in the list counts at 1", {a, b}, {holderBalance(a, QStringLiteral("XYZ"), 300), holderBalance(b, afn, 100)}, 4, {75, 25}, {3, 1}, {false, false}},
        {"one shareholder with nothing gets all", {a}, {}, 10, {100}, {10}, {false}},
        {"three at zero share alike, the remainder to the first", {a, b, c3}, {}, 100, {100.0 / 3, 100.0 / 3, 100.0 / 3}, {33.34, 33.33, 33.33}, {false, false, false}},
        {"a negative balance weighs by its size", {a, b}, {holderBalance(a, afn, -1000), holderBalance(b, afn, 3000)}, 100, {25, 75}, {25, 75}, {true, false}},
        {"a loss split in half", {a, b}, {holderBalance(a, afn, 500), holderBalance(b, afn, 500)}, -900, {50, 50}, {-450, -450}, {false, false}},
        {"a small loss in cents", {a, b, c3}, {holderBalance(a, afn, 1), holderBalance(b, afn, 1), holderBalance(c3, afn, 2)}, -0.05, {25, 25, 50}, {-0.01, -0.01, -0.03}, {false, false, false}},
        {"0.004 is nothing", {a, b}, {holderBalance(a, afn, 1), holderBalance(b, afn, 1)}, 0.004, {50, 50}, {}, {false, false}},
        {"a rate of 0 counts at 1", {a, b}, {holderBalance(a, QStringLiteral("EUR"), 300), holderBalance(b, afn, 100)}, 4, {75, 25}, {3, 1}, {false, false}},
        {"a rate below 0 counts at 1", {a, b}, {holderBalance(a, QStringLiteral("GBP"), 100), holderBalance(b, afn, 300)}, 4, {25, 75}, {1, 3}, {false, false}},
        {"1,000 and 10 at 70 against 700", {a, b}, {holderBalance(a, afn, 1000), holderBalance(a, QStringLiteral("R70"), 10), holderBalance(b, afn, 700)}, 1000, {1700.0 / 24, 700.0 / 24}, {708.33, 291.67}, {false, false}},
        {"opposite signs offset first", {a, b}, {holderBalance(a, afn, 500), holderBalance(a, usd, -10), holderBalance(b, afn, 100)}, 10, {75, 25}, {7.5, 2.5}, {true, false}},
    };
    // EUR and GBP carry rates that cannot be used, and XYZ is left out on purpose; all three must
    // count at 1. If GBP's -3 were applied, 100 would weigh 300 and the split would be 50 to 50
    // instead of 25 to 75.
    const std::vector<Currency> currencies{currencyRow(afn, 1.0, true), currencyRow(usd, 80.0, false),
                                           currencyRow(QStringLiteral("EUR"), 0.0, false),
                                           currencyRow(QStringLiteral("GBP"), -3.0, false),
                                           currencyRow(QStringLiteral("R70"), 70.0, false)};
    for (const Case& c : cases) {
        std::vector<Account> holders;
        for (const QString& id : c.holders)
            holders.push_back(holderRow(id));
        const ShareholderSplit split = shareholderSplitOf(holders, c.balances, currencies);
        // value() below returns 0.0 for an absent key, so the size is checked first. A failed
        // ASSERT ends the whole test, and the remaining cases do not run.
        ASSERT_EQ(split.percentages.size(), static_cast<qsizetype>(c.percents.size())) << c.name;
        for (size_t i = 0; i < holders.size(); ++i) {
            EXPECT_NEAR(split.percentages.value(holders[i].id), c.percents[i], 1e-9) << c.name << " " << i;
            EXPECT_EQ(split.negative.value(holders[i].id), c.negative[i]) << c.name << " " << i;
            // Values are sizes and never below zero; the sign survives only in negative.
            EXPECT_GE(split.values.value(holders[i].id), 0.0) << c.name;
        }
        const auto shares = shareholderSharesForProfit(holders, split.percentages, c.profit);
        // A profit that rounds to no cents, such as 0.004, gives an empty list rather than shares
        // of zero, though the percentages are still worked out.
        ASSERT_EQ(shares.size(), c.shares.size()) << c.name;
        double total = 0.0;
        for (size_t i = 0; i < shares.size(); ++i) {
            EXPECT_DOUBLE_EQ(shares[i].amount, c.shares[i]) << c.name << " " << i;
            // Shares come back in the order of the holders passed in, which also settles who gets
            // the odd cent: 100 among three equal holders is 33.34 for the first and 33.33 for the
            // others.
            EXPECT_EQ(shares[i].shareholderId, holders[i].id) << c.name;
            total += shares[i].amount;
        }
        // Skipped for an empty list, where the total of 0 would differ from a profit of 0.004. The
        // tolerance allows for the error of adding doubles.
        if (!shares.empty()) {
            EXPECT_NEAR(total, c.profit, 1e-9) << c.name;
        }
    }

    // A percentage of 0 gives no share at all.
    QHash<QString, double> percents{{a, 100.0}, {b, 0.0}};
    const auto shares = shareholderSharesForProfit({holderRow(a), holderRow(b)}, percents, 10.0);
    // Must stop here on a wrong size, because front() on an empty vector is undefined.
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares.front().shareholderId, a);
}

} // namespace
