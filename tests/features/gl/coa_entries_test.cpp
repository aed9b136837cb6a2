/*
 * Checks loadCoaAccountEntries, which lists the journal lines of a set of accounts with a running
 * balance. Each test writes entries and lines through the fixture's helpers, loads them with
 * entriesOf and compares the result, often as text made by rendered. Balances build up from the
 * oldest line while the list runs from the newest, so the first row carries the final balance. The
 * tests also cover lines without an entry, another tenant's entries and the limit of 500 rows.
 */
#include "features/gl/coa_account_entries.h"

#include "features/gl/coa_screen_state.h"
#include "gl_fixture.h"

#include <gtest/gtest.h>

namespace {

class CoaEntriesTest : public GlFileTest {
protected:
    void SetUp() override
    {
        GlFileTest::SetUp();
        account(QStringLiteral("cash"), QStringLiteral("1000"));
        account(QStringLiteral("till-2"), QStringLiteral("1000-1"), QStringLiteral("asset"), QStringLiteral("debit"),
                QStringLiteral("cash"));
        account(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("income"), QStringLiteral("credit"));
        account(QStringLiteral("other"), QStringLiteral("6000"), QStringLiteral("expense"));
    }

    // Pass credit as true for accounts whose balance grows on the credit side; otherwise the
    // running balance is debits less credits.
    std::vector<CoaEntryLine> entriesOf(const QSet<QString>& ids, bool credit = false)
    {
        return loadCoaAccountEntries(db(), tenant, ids, credit);
    }

    // Lines in the list as "description debit credit running".
    static QStringList rendered(const std::vector<CoaEntryLine>& lines)
    {
        // One string per line lets a test compare order, texts and amounts at once, and a failure
        // prints the whole list.
        QStringList out;
        for (const CoaEntryLine& line : lines)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(line.description, CoaScreenState::fmt(line.debit), CoaScreenState::fmt(line.credit),
                            CoaScreenState::fmt(line.runningBalance));
        return out;
    }
};

TEST_F(CoaEntriesTest, ListsNewestFirstWithARunningBalanceOnTheNormalSide)
{
    // The entries of 2 January are written in the reverse of their expected order, so a list that
    // merely followed insertion would fail.
    db().transaction([&] {
        entry(QStringLiteral("e1"), at(2026, 1, 1), QStringLiteral("first"));
        line(QStringLiteral("e1"), QStringLiteral("cash"), 100, 0);
        line(QStringLiteral("e1"), QStringLiteral("sales"), 0, 100);
        // Same date: the earlier creation time goes first, then the smaller id.
        entry(QStringLiteral("e3"), at(2026, 1, 2), QStringLiteral("same day, later"), std::nullopt, std::nullopt,
              at(2026, 1, 2, 13));
        line(QStringLiteral("e3"), QStringLiteral("cash"), 0, 30);
        line(QStringLiteral("e3"), QStringLiteral("other"), 30, 0);
        entry(QStringLiteral("e2b"), at(2026, 1, 2), QStringLiteral("same day, second id"), std::nullopt, std::nullopt,
              at(2026, 1, 2, 12));
        line(QStringLiteral("e2b"), QStringLiteral("till-2"), 5, 0);
        line(QStringLiteral("e2b"), QStringLiteral("sales"), 0, 5);
        // This entry has an empty description, so the list shows its line's own text, "line text".
        // It shares its creation time of 12:00 with e2b, which leaves the id to decide: e2a counts
        // before e2b.
        entry(QStringLiteral("e2a"), at(2026, 1, 2), QString(), QStringLiteral("sales_invoice"), std::nullopt,
              at(2026, 1, 2, 12));
        line(QStringLiteral("e2a"), QStringLiteral("cash"), 7, 0, QStringLiteral("line text"));
        line(QStringLiteral("e2a"), QStringLiteral("sales"), 0, 7);
    });
    const auto lines = entriesOf({QStringLiteral("cash"), QStringLiteral("till-2")});
    // Counting from the oldest: 100 from e1, plus 7 from e2a is 107, plus 5 from e2b on the till
    // is 112, less 30 from e3 is 82. Both accounts share one balance.
    EXPECT_EQ(rendered(lines),
              (QStringList{"same day, later 0.00 30.00 82.00", "same day, second id 5.00 0.00 112.00",
                           "line text 7.00 0.00 107.00", "first 100.00 0.00 100.00"}));
    EXPECT_EQ(lines[1].accountCode, QStringLiteral("1000-1"));
    EXPECT_EQ(lines[2].referenceType, QStringLiteral("sales_invoice"));
    EXPECT_EQ(lines[3].referenceType, QString());
    EXPECT_EQ(lines[3].date, at(2026, 1, 1));

    // A credit-natured account shows its credits as a positive balance.
    const auto sales = entriesOf({QStringLiteral("sales")}, true);
    ASSERT_EQ(sales.size(), 3u);
    // Sales took credits of 100, 7 and 5, so the newest row stands at 112. Read with the debit
    // side as normal it would be negative.
    EXPECT_EQ(rendered(sales).front(), QStringLiteral("same day, second id 0.00 5.00 112.00"));
    EXPECT_EQ(rendered(sales).back(), QStringLiteral("first 0.00 100.00 100.00"));
}

TEST_F(CoaEntriesTest, FallsBackToTheLineTextAndLeavesOutLinesWithoutAnEntry)
{
    db().transaction([&] {
        entry(QStringLiteral("e1"), at(2026, 1, 1));
        line(QStringLiteral("e1"), QStringLiteral("cash"), 10, 0);
        line(QStringLiteral("e1"), QStringLiteral("sales"), 0, 10);
        // No entry has this id. If the line were counted, the balance would be 109 instead of 10.
        line(QStringLiteral("missing-entry"), QStringLiteral("cash"), 99, 0);
    });
    const auto lines = entriesOf({QStringLiteral("cash")});
    ASSERT_EQ(lines.size(), 1u);
    // Neither the entry nor its line has a text here, so the description ends up empty.
    EXPECT_EQ(lines[0].description, QString());
    EXPECT_DOUBLE_EQ(lines[0].runningBalance, 10.0);
    // An empty set of accounts gives an empty list; it does not mean every account.
    EXPECT_TRUE(entriesOf({}).empty());
    EXPECT_TRUE(entriesOf({QStringLiteral("other")}).empty());
}

TEST_F(CoaEntriesTest, ReadsOnlyTheTenantsEntries)
{
    entry(QStringLiteral("mine"), at(2026, 1, 1));
    line(QStringLiteral("mine"), QStringLiteral("cash"), 10, 0);
    // Only the entry is given tenant t2, while its line below names the same cash account.
    // Counting it would give two rows and a balance of 510.
    entry(QStringLiteral("theirs"), at(2026, 1, 2), std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("t2"));
    line(QStringLiteral("theirs"), QStringLiteral("cash"), 500, 0);
    const auto lines = entriesOf({QStringLiteral("cash")});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].runningBalance, 10.0);
}

// 501 lines of 1 to 501 on the till: the newest 500 are shown, each balance counting the
// oldest line too. A busy book (the till's lines alone) is walked from its newest entries, a
// quiet one (many other lines) read from the till's own lines: both give the same list.
TEST_F(CoaEntriesTest, ShowsTheNewest500LinesWithBalancesOverEveryLine)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "among many other lines" : "a busy account");
        // Both rounds use the same database, so the lines and entries of the first are removed
        // before the second; the accounts stay.
        db().customStatement(QStringLiteral("DELETE FROM journal_lines"), {}, {QStringLiteral("journal_lines")});
        db().customStatement(QStringLiteral("DELETE FROM journal_entries"), {}, {QStringLiteral("journal_entries")});
        db().transaction([&] {
            for (int i = 1; i <= 501; ++i) {
                // The number is padded to four digits, as in e0001, so ids sort as text in the
                // same order as their times, which are an hour apart.
                const QString id = QStringLiteral("e%1").arg(i, 4, 10, QLatin1Char('0'));
                entry(id, at(2025, 1, 1).addSecs(qint64(i) * 3600));
                line(id, QStringLiteral("cash"), double(i), 0);
            }
            if (quiet) {
                // The 501 till entries end in January 2025 and these 7000 start in June, so they
                // are all newer. Walking back from the newest entry would pass every one of them
                // before meeting a till line.
                for (int i = 0; i < 7000; ++i) {
                    const QString id = QStringLiteral("x%1").arg(i);
                    entry(id, at(2025, 6, 1).addSecs(i));
                    line(id, QStringLiteral("other"), 1, 0);
                }
            }
        });
        const auto lines = entriesOf({QStringLiteral("cash")});
        ASSERT_EQ(lines.size(), 500u);
        // The sum of 1 to 501 is 501 * 502 / 2 = 125751.
        const double all = 501.0 * 502.0 / 2.0;
        EXPECT_DOUBLE_EQ(lines.front().debit, 501.0);
        EXPECT_DOUBLE_EQ(lines.front().runningBalance, all);
        // The line of 1 is the one cut off, so the last row is the line of 2. Its balance of 3
        // holds only if the hidden line is still counted.
        EXPECT_DOUBLE_EQ(lines.back().debit, 2.0);
        EXPECT_DOUBLE_EQ(lines.back().runningBalance, 3.0); // lines 1 and 2
    }
}

} // namespace
