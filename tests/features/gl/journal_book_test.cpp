/*
 * Checks that the journal book's loader selects, orders, counts and sums the right entries of a
 * database that the tests fill themselves. The tests with fixed data write a chart and some
 * vouchers through the fixture's helpers, load pages for a filter and compare ids, totals and sums
 * with values known beforehand. The randomised test instead holds the loader against reference(),
 * a plain statement of the same rules, and walks the pages by cursor in both directions. The
 * remaining tests look at the query plans, the index after the file is opened again, filter
 * equality and hashing, the watched reference types and the vouchers of a period.
 */
#include "database/app_database.h"
#include "features/gl/gl_queries.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <set>

namespace {

// Adds the book's helpers to the shared file fixture: load() reads one page, all() strings the
// pages together, voucher() and chart() write data, and reference() works out the expected answer
// by slower SQL.
class JournalBookTest : public GlFileTest {
protected:
    static QStringList ids(const JournalBookPage& page)
    {
        QStringList out;
        for (const JournalBookRow& row : page.rows)
            out << row.entry.id;
        return out;
    }

    // Pages count from 0. No cursor is passed, so the page is found by its position in the list;
    // the randomised test calls the loader directly when it wants to step by key.
    JournalBookPage load(const JournalBookFilter& filter, int page = 0)
    {
        return loadJournalBookPage(db(), tenant, filter, page);
    }

    // Every id the book lists for the filter, page after page.
    QStringList all(const JournalBookFilter& filter)
    {
        QStringList out;
        // The loop has no count of its own and ends at the first page without rows, so it relies
        // on a page past the end being empty. With 18 matching entries it reads pages of 15, 3 and
        // 0 rows.
        for (int page = 0;; ++page) {
            const QStringList rows = ids(load(filter, page));
            if (rows.isEmpty())
                return out;
            out << rows;
        }
    }

    // A two-line entry: a debit on one account and a credit on another.
    void voucher(const QString& id, const QDateTime& date, const QString& debitAccount, const QString& creditAccount,
                 double amount, std::optional<QString> referenceType = std::nullopt)
    {
        // The entry and its two lines are committed together. Some tests call this inside a
        // transaction of their own, so it also depends on transactions being nestable.
        db().transaction([&] {
            entry(id, date, std::nullopt, referenceType);
            line(id, debitAccount, amount, 0.0);
            line(id, creditAccount, 0.0, amount);
        });
    }

    // Two accounts are enough for a balanced voucher: id cash with code 1000 and id sales with
    // code 4000. Lines refer to accounts by id, while the book's filter takes the code.
    void chart()
    {
        account(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Cash"));
        account(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("income"), QStringLiteral("credit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Sales"));
    }

    // The book's own statement, word for word, without the tenant: what every faster form
    // must select.
    struct Reference {
        // Entry ids in list order over the whole result, not cut into pages.
        QStringList ids;
        qint64 total = 0;
        // Both sums stay unset when the filter names no account or when nothing matches, which is
        // not the same as a sum of zero.
        std::optional<double> debit;
        std::optional<double> credit;
    };
    // Builds one list of conditions with its arguments in step, then uses it for the sums, the
    // count and the ids. Neither the entries nor the chart accounts are limited to a tenant here,
    // so the result is only a fair yardstick in a test whose data all belongs to one tenant.
    Reference reference(const JournalBookFilter& filter)
    {
        Reference out;
        QStringList clauses;
        SqlArgs args;
        // The time of day in the filter is dropped: a from of 5 January 08:00 becomes 5 January
        // 00:00:00, so entries made earlier that day still count.
        if (filter.from) {
            clauses << QStringLiteral("e.entry_date >= ?");
            args.emplace_back(QDateTime(filter.from->date(), QTime(0, 0)).toSecsSinceEpoch());
        }
        // The upper bound is the last second of the day and is inclusive. Dates are compared in
        // whole seconds, so nothing can fall between 23:59:59 and the next midnight.
        if (filter.to) {
            clauses << QStringLiteral("e.entry_date <= ?");
            args.emplace_back(QDateTime(filter.to->date(), QTime(23, 59, 59)).toSecsSinceEpoch());
        }
        clauses << QStringLiteral("(e.reference_type IS NULL OR e.reference_type IN ('', 'exchange_journal', 'depot_in', "
                                  "'depot_out'))");
        // The chosen kind is added to the condition above and does not replace it. Asking for
        // sales_invoice therefore demands a kind that is both in the book's list and outside it,
        // and gives no entries.
        if (filter.referenceType && !filter.referenceType->isEmpty()) {
            clauses << QStringLiteral("e.reference_type = ?");
            args.emplace_back(*filter.referenceType);
        } else if (filter.referenceType) {
            // A set but empty kind means entries without a kind, whether the column holds NULL or
            // an empty string. An unset kind adds no condition.
            clauses << QStringLiteral("(e.reference_type IS NULL OR e.reference_type = '')");
        }
        SqlArgs accountIds;
        if (filter.accountCode) {
            // Backslashes must be doubled first; done last, that step would also double the ones
            // put in front of % and _. The code 10_0 becomes the pattern 10\_0-%, which takes
            // 10_0-1 but not 1000-1.
            QString like = *filter.accountCode;
            like.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
                .replace(QStringLiteral("%"), QStringLiteral("\\%"))
                .replace(QStringLiteral("_"), QStringLiteral("\\_"));
            for (const auto& row :
                 db().customSelect(
                         QStringLiteral("SELECT id FROM coa_accounts WHERE account_code = ? OR account_code LIKE ? ESCAPE '\\'"),
                         {*filter.accountCode, like + QStringLiteral("-%")})
                     .rows)
                accountIds.push_back(row.at(0));
            // No account has the code, so the result is empty with unset sums. Going on would also
            // leave an IN list without any markers.
            if (accountIds.empty())
                return out;
            QStringList marks;
            for (size_t i = 0; i < accountIds.size(); ++i)
                marks << QStringLiteral("?");
            // A subquery rather than a join: an entry with two lines on the wanted accounts must
            // be listed and counted once, and a join would repeat it for each line.
            clauses << QStringLiteral(
                           "e.id IN (SELECT jl.journal_entry_id FROM journal_lines jl WHERE jl.coa_account_id IN (%1))")
                           .arg(marks.join(u','));
            args.insert(args.end(), accountIds.begin(), accountIds.end());
            // The markers are filled by position, and the sum statement holds the account list
            // twice: once to choose the entries and once to choose the lines. The ids are added to
            // a copy because the count and the id list below need args with a single set.
            SqlArgs sumArgs = args;
            sumArgs.insert(sumArgs.end(), accountIds.begin(), accountIds.end());
            // The second account condition keeps the other side of the entry out. For a voucher of
            // 50 from sales to cash, filtered on 1000, the debit is 50 and the credit 0; without
            // it both would be 50.
            const SqlResult sums = db().customSelect(
                QStringLiteral("SELECT COALESCE(SUM(jl.debit), 0) AS d, COALESCE(SUM(jl.credit), 0) AS c FROM journal_lines jl "
                               "JOIN journal_entries e ON e.id = jl.journal_entry_id WHERE ")
                    + clauses.join(QStringLiteral(" AND "))
                    + QStringLiteral(" AND jl.coa_account_id IN (%1)").arg(marks.join(u',')),
                sumArgs);
            out.debit = sums.rows.front().at(0).toReal();
            out.credit = sums.rows.front().at(1).toReal();
        }
        const QString where = QStringLiteral(" WHERE ") + clauses.join(QStringLiteral(" AND "));
        out.total
            = db().customSelect(QStringLiteral("SELECT COUNT(*) AS c FROM journal_entries e") + where, args).scalar().toInt();
        // The direction goes to all three sort keys, so a descending list is the exact reverse of
        // the ascending one.
        const QString dir = filter.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT e.id FROM journal_entries e") + where
                                   + QStringLiteral(" ORDER BY e.entry_date %1, e.created_at %1, e.id %1").arg(dir),
                               args)
                 .rows)
            out.ids << row.at(0).toText();
        // COALESCE turns a sum over no lines into 0, but an empty page carries no sums at all, so
        // they are cleared to match.
        if (out.total == 0)
            out.debit = out.credit = std::nullopt;
        return out;
    }
};

TEST_F(JournalBookTest, AnAccountCodeNoChartAccountHasGivesTheEmptyPage)
{
    chart();
    voucher(QStringLiteral("m1"), at(2026, 3, 1), QStringLiteral("cash"), QStringLiteral("sales"), 50.0);
    // The code 100 is the beginning of 1000 but not its parent, as a child needs a dash after the
    // parent's code. The code 1000- looks like the start of a child, yet no account has it or lies
    // below it.
    for (const QString& code : {QStringLiteral("9999"), QStringLiteral("100"), QStringLiteral("1000-")}) {
        const JournalBookPage page = load(JournalBookFilter{.accountCode = code});
        EXPECT_TRUE(page.rows.empty()) << code.toStdString();
        EXPECT_EQ(page.total, 0) << code.toStdString();
        EXPECT_FALSE(page.debit.has_value()) << code.toStdString();
        EXPECT_FALSE(page.credit.has_value()) << code.toStdString();
    }
}

TEST_F(JournalBookTest, AnAccountCodeTakesItsChildrenAndNoWildcards)
{
    // Each code guards one mistake. Unescaped, 10_0 and 10%0 would also match 1000; 11000 begins
    // with 1100 but is no child of it; 1100-1-2 is a child of a child and must come along with
    // both levels above it.
    const QStringList codes = {"10_0", "10_0-1", "1000", "1000-1", "1100", "1100-1", "1100-1-2", "11000", "10%0"};
    account(QStringLiteral("other"), QStringLiteral("9000"));
    for (int i = 0; i < codes.size(); ++i) {
        account(QStringLiteral("a") + codes[i], codes[i]);
        // The position in the list sets the amount, so each account has an amount of its own and a
        // wrong selection changes the sum.
        voucher(QStringLiteral("e") + codes[i], at(2026, 3, 1 + i), QStringLiteral("a") + codes[i], QStringLiteral("other"),
                10.0 + i);
    }
    struct Case {
        const char* code;
        std::set<QString> listed;
    };
    const Case cases[] = {
        {"10_0", {"e10_0", "e10_0-1"}},
        {"1100", {"e1100", "e1100-1", "e1100-1-2"}},
        {"1100-1", {"e1100-1", "e1100-1-2"}},
        {"1000", {"e1000", "e1000-1"}},
        {"10%0", {"e10%0"}},
    };
    for (const Case& c : cases) {
        const JournalBookFilter filter{.accountCode = QString::fromUtf8(c.code)};
        const QStringList listed = all(filter);
        EXPECT_EQ(std::set<QString>(listed.begin(), listed.end()), c.listed) << c.code;
        // The sums count the lines on the code and its children only, never the other side.
        double debit = 0.0;
        // Dropping the leading e from the entry id gives the code back, and its position gives the
        // amount. For 1100 the positions are 4, 5 and 6, so the sum is 14 + 15 + 16 = 45.
        for (const QString& id : c.listed)
            debit += 10.0 + codes.indexOf(id.mid(1));
        const JournalBookPage page = load(filter);
        // The fallback of -1 can't equal an expected sum, so an unset value fails here instead of
        // passing for zero.
        EXPECT_DOUBLE_EQ(page.debit.value_or(-1), debit) << c.code;
        EXPECT_DOUBLE_EQ(page.credit.value_or(-1), 0.0) << c.code;
    }
}

// Four entries sit on the edges of 5 and 6 March, one second to either side of each midnight that
// matters, so a bound that is off by a second lists one entry too many or too few. The times of
// day given in the filters must make no difference.
TEST_F(JournalBookTest, DateBoundsCoverWholeDays)
{
    chart();
    voucher(QStringLiteral("before"), at(2026, 3, 4, 23, 59, 59), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    voucher(QStringLiteral("first"), at(2026, 3, 5, 0, 0, 0), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    voucher(QStringLiteral("last"), at(2026, 3, 6, 23, 59, 59), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    voucher(QStringLiteral("after"), at(2026, 3, 7, 0, 0, 0), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        QStringList ascending;
    };
    const Case cases[] = {
        {"a from with a time of day starts at midnight", at(2026, 3, 5, 15, 30), std::nullopt, {"first", "last", "after"}},
        {"a to takes its day up to 23:59:59", std::nullopt, at(2026, 3, 6, 8, 0), {"before", "first", "last"}},
        {"both ends", at(2026, 3, 5, 23, 0), at(2026, 3, 6, 0, 0), {"first", "last"}},
        {"one day", at(2026, 3, 7), at(2026, 3, 7), {"after"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(all(JournalBookFilter{.from = c.from, .to = c.to, .ascending = true}), c.ascending) << c.name;
}

TEST_F(JournalBookTest, OnlyManualEntriesVouchersAndDepotJournalsAreListedAndAKindNarrowsThem)
{
    chart();
    voucher(QStringLiteral("null"), at(2026, 3, 1), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    // QString() makes a set optional that holds an empty string, whereas leaving the argument out,
    // as for the entry before, gives no value at all. The book has to treat both as manual
    // entries.
    voucher(QStringLiteral("empty"), at(2026, 3, 2), QStringLiteral("cash"), QStringLiteral("sales"), 1.0, QString());
    voucher(QStringLiteral("jv"), at(2026, 3, 3), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("exchange_journal"));
    voucher(QStringLiteral("sale"), at(2026, 3, 4), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("sales_invoice"));
    voucher(QStringLiteral("opening"), at(2026, 3, 5), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("opening_balance"));
    voucher(QStringLiteral("in"), at(2026, 3, 6), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("depot_in"));
    voucher(QStringLiteral("out"), at(2026, 3, 7), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("depot_out"));
    struct Case {
        const char* name;
        std::optional<QString> type;
        QStringList listed;
    };
    const Case cases[] = {
        {"no kind: manual entries, vouchers and depot journals", std::nullopt, {"null", "empty", "jv", "in", "out"}},
        {"the empty kind: manual entries only", QString(), {"null", "empty"}},
        {"vouchers", QStringLiteral("exchange_journal"), {"jv"}},
        {"stock received into the depot", QStringLiteral("depot_in"), {"in"}},
        {"stock issued from the depot", QStringLiteral("depot_out"), {"out"}},
        {"a document's kind gives the empty page", QStringLiteral("sales_invoice"), {}},
    };
    for (const Case& c : cases) {
        const JournalBookFilter filter{.referenceType = c.type, .ascending = true};
        EXPECT_EQ(all(filter), c.listed) << c.name;
        // The total comes from a count and not from the rows, so it is checked separately; for the
        // invoice kind it must be 0 as well.
        EXPECT_EQ(load(filter).total, c.listed.size()) << c.name;
    }
}

// A file made before the depot's journals joined the book has the book's index rebuilt on
// opening, so its depot journals are listed and the book's reads still take the index.
TEST_F(JournalBookTest, AFileWithTheOlderBookIndexListsItsDepotJournalsAfterOpening)
{
    chart();
    voucher(QStringLiteral("jv"), at(2026, 3, 3), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("exchange_journal"));
    voucher(QStringLiteral("in"), at(2026, 3, 6), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("depot_in"));
    // Puts the file back into its older state: the present index goes and the narrower one takes
    // its place. The book's statements name their index, and SQLite refuses a statement whose
    // named index is missing, so the file has to be opened again before the next load.
    db().customStatement(QStringLiteral("DROP INDEX idx_journal_entries_book_kinds"));
    db().customStatement(
        QStringLiteral("CREATE INDEX idx_journal_entries_book ON journal_entries (tenant_id, entry_date, created_at, id) "
                       "WHERE IFNULL(reference_type, '') IN ('', 'exchange_journal')"));
    reopen();
    // The extra parentheses are needed because the preprocessor would take the comma inside the
    // braces as the start of another macro argument.
    EXPECT_EQ(all(JournalBookFilter{.ascending = true}), (QStringList{"jv", "in"}));
    EXPECT_EQ(load(JournalBookFilter{.referenceType = QStringLiteral("depot_in")}).total, 1);
    // SQLite keeps the text of each CREATE INDEX in sqlite_master, which shows whether the index's
    // condition now covers the depot kinds. The comparison is literal, down to the space after the
    // comma.
    const QString sql
        = db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'idx_journal_entries_book_kinds'"))
              .scalar()
              .toText();
    EXPECT_TRUE(sql.contains(QLatin1String("'depot_in', 'depot_out'"))) << sql.toStdString();
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idx_journal_entries_book'"))
                  .scalar()
                  .toInt(),
              0)
        << "the older index is gone";
}

TEST_F(JournalBookTest, APageBeyondTheLastHasNoRowsButTheFullCountAndSums)
{
    chart();
    db().transaction([&] {
        for (int i = 0; i < 20; ++i)
            voucher(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i), QStringLiteral("cash"),
                    QStringLiteral("sales"), 5.0);
    });
    // Twenty entries fill page 0 with 15 and page 1 with 5, so page 2 is the first empty one. The
    // sum is still 20 × 5 = 100, since count and sums belong to the filter and not to the page.
    const JournalBookPage third = load(JournalBookFilter{.accountCode = QStringLiteral("1000")}, 2);
    EXPECT_TRUE(third.rows.empty());
    EXPECT_EQ(third.total, 20);
    EXPECT_DOUBLE_EQ(third.debit.value_or(-1), 100.0);
    EXPECT_EQ(load(JournalBookFilter{}, 1).rows.size(), 5u);
}

TEST_F(JournalBookTest, AnAccountFilterHighlightsItsLinesAndSumsThemOverEveryPage)
{
    chart();
    account(QStringLiteral("bank"), QStringLiteral("1100"), QStringLiteral("asset"));
    account(QStringLiteral("bank-sub"), QStringLiteral("1100-1"), QStringLiteral("asset"), QStringLiteral("debit"),
            QStringLiteral("bank"));
    db().transaction([&] {
        for (int i = 0; i < 18; ++i) {
            const QString id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0'));
            entry(id, at(2026, 2, 1).addDays(i));
            // Even entries go to the account itself and odd ones to its child, so both must be
            // found under the code 1100.
            line(id, i % 2 ? QStringLiteral("bank-sub") : QStringLiteral("bank"), 10.0 + i, 0.0);
            // A second debit on a different account: summing whole entries instead of the
            // account's lines would give 351 and not 333.
            line(id, QStringLiteral("cash"), 1.0, 0.0);
            line(id, QStringLiteral("sales"), 0.0, 11.0 + i);
        }
        // Lines of the account in an entry the book does not list are not summed.
        voucher(QStringLiteral("doc"), at(2026, 2, 5), QStringLiteral("bank"), QStringLiteral("sales"), 1000.0,
                QStringLiteral("sales_invoice"));
    });
    const JournalBookPage page = load(JournalBookFilter{.accountCode = QStringLiteral("1100")});
    ASSERT_EQ(page.rows.size(), 15u);
    EXPECT_EQ(page.total, 18);
    // The expected sum runs over all 18 entries, 180 + 153 = 333, though the page holds 15 of
    // them.
    double debit = 0.0;
    for (int i = 0; i < 18; ++i)
        debit += 10.0 + i;
    EXPECT_DOUBLE_EQ(page.debit.value_or(-1), debit);
    EXPECT_DOUBLE_EQ(page.credit.value_or(-1), 0.0);
    for (const JournalBookRow& row : page.rows) {
        // An account filter chooses entries, not lines: the row still brings its three lines, and
        // the flag marks the ones on the account.
        ASSERT_EQ(row.lines.size(), 3u) << row.entry.id.toStdString();
        for (const JournalBookLine& line : row.lines)
            EXPECT_EQ(line.highlighted, line.code.startsWith(QStringLiteral("1100"))) << line.code.toStdString();
    }
    // Without an account nothing is highlighted and there are no sums.
    const JournalBookPage plain = load(JournalBookFilter{});
    EXPECT_FALSE(plain.debit.has_value());
    for (const JournalBookRow& row : plain.rows)
        for (const JournalBookLine& line : row.lines)
            EXPECT_FALSE(line.highlighted);
}

TEST_F(JournalBookTest, EntriesOfOneDateFollowCreationTimeThenIdInTheSameDirection)
{
    chart();
    const QDateTime day = at(2026, 4, 2, 9, 0);
    const QDateTime early = at(2026, 4, 1, 8, 0);
    const QDateTime late = at(2026, 4, 1, 9, 0);
    // The four entries differ in one key at a time. z has the earliest entry date and comes first
    // despite its late creation, c was created before a and b, and those two differ in the id
    // alone. They are written with b before a, so the order of insertion can't pass for the order
    // of ids.
    db().transaction([&] {
        entry(QStringLiteral("b"), day, std::nullopt, std::nullopt, std::nullopt, late);
        entry(QStringLiteral("a"), day, std::nullopt, std::nullopt, std::nullopt, late);
        entry(QStringLiteral("c"), day, std::nullopt, std::nullopt, std::nullopt, early);
        entry(QStringLiteral("z"), day.addSecs(-3600), std::nullopt, std::nullopt, std::nullopt, late);
    });
    EXPECT_EQ(all(JournalBookFilter{.ascending = true}), (QStringList{"z", "c", "a", "b"}));
    EXPECT_EQ(all(JournalBookFilter{.ascending = false}), (QStringList{"b", "a", "c", "z"}));
}

TEST_F(JournalBookTest, DebitLinesComeFirstThenByLineIdAndMissingAccountsShowADash)
{
    chart();
    account(QStringLiteral("till"), QStringLiteral("1010"), QStringLiteral("asset"));
    db().transaction([&] {
        entry(QStringLiteral("m"), at(2026, 5, 1));
        // The lines are written directly to give them chosen ids, in an order that is neither the
        // id order nor the expected one. l2 has no amount on either side and names an account the
        // chart doesn't have.
        for (const auto& [id, coa, debit, credit] : {std::tuple{"l1", "sales", 0.0, 30.0}, std::tuple{"l4", "cash", 10.0, 0.0},
                                                     std::tuple{"l2", "gone", 0.0, 0.0}, std::tuple{"l3", "till", 20.0, 0.0}}) {
            auto row = JournalLinesCompanion::insert(QString::fromUtf8(id), QStringLiteral("m"), QString::fromUtf8(coa));
            row.debit = debit;
            row.credit = credit;
            db().journalLines().insert(row);
        }
        // A party bound to the chart account till. Its kind, cash, is a value of the party's row
        // and has nothing to do with the chart account whose id is cash.
        auto party = AccountsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("cash"), QStringLiteral("Till"));
        party.coaAccountId = QStringLiteral("till");
        db().accounts().insert(party);
    });
    const JournalBookPage page = load(JournalBookFilter{});
    // Stops the test here if the page is empty, because front() below needs a row.
    ASSERT_EQ(page.rows.size(), 1u);
    QStringList order;
    for (const JournalBookLine& line : page.rows.front().lines)
        order << line.line.id;
    // The debits l3 and l4 lead, ordered by id and not by amount. The rest follow by id, with the
    // zero line l2 among them.
    EXPECT_EQ(order, (QStringList{"l3", "l4", "l1", "l2"}));
    const JournalBookLine& till = page.rows.front().lines[0];
    EXPECT_EQ(till.partyType, QStringLiteral("cash"));
    EXPECT_EQ(till.accountType, QStringLiteral("asset"));
    const JournalBookLine& gone = page.rows.front().lines[3];
    EXPECT_EQ(gone.code, QStringLiteral("—"));
    EXPECT_EQ(gone.name, QStringLiteral("—"));
    EXPECT_FALSE(gone.accountType.has_value());
    EXPECT_FALSE(gone.partyType.has_value());
    // The line l4 is on the chart account cash, which no party is bound to, so it has a chart
    // account but no party kind.
    EXPECT_FALSE(page.rows.front().lines[1].partyType.has_value());
}

TEST_F(JournalBookTest, ReferenceTypesFollowTheEntries)
{
    chart();
    QList<QStringList> seen;
    // Collects each list the watch delivers. The checks read the last one straight after a write,
    // without running an event loop, so the callback must have been called by the time the write
    // returns.
    const auto live = watchJournalReferenceTypes(db(), tenant, [&](const QStringList& types) { seen.append(types); });
    voucher(QStringLiteral("sale"), at(2026, 3, 4), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("sales_invoice"));
    ASSERT_FALSE(seen.isEmpty());
    // The invoice's kind is not one of the book's, so the list of kinds stays empty.
    EXPECT_EQ(seen.back(), QStringList());
    voucher(QStringLiteral("manual"), at(2026, 3, 5), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    // A list with one empty string, not an empty list: a manual entry stored without a kind is
    // reported as the empty kind.
    EXPECT_EQ(seen.back(), QStringList{QString()});
    voucher(QStringLiteral("jv"), at(2026, 3, 6), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("exchange_journal"));
    voucher(QStringLiteral("blank"), at(2026, 3, 6), QStringLiteral("cash"), QStringLiteral("sales"), 1.0, QString());
    // The entry without a kind and the one with an empty kind share a single item, so three listed
    // entries give two kinds.
    EXPECT_EQ(seen.back(), (QStringList{QString(), QStringLiteral("exchange_journal")}));
    // Another tenant's vouchers are not this book's.
    const int before = int(seen.size());
    // IS NOT also matches rows whose kind is NULL; with <> the comparison would yield NULL and the
    // manual entry would stay.
    db().journalEntries().deleteWhere(QStringLiteral("reference_type IS NOT 'exchange_journal'"), {});
    entry(QStringLiteral("theirs"), at(2026, 3, 7), std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("t2"));
    // Makes sure that a fresh list has arrived since the count was taken; otherwise the next check
    // could read an old one. The other tenant's entry has no kind, so an empty item would appear
    // if it were counted.
    ASSERT_GT(seen.size(), before);
    EXPECT_EQ(seen.back(), QStringList{QStringLiteral("exchange_journal")});
}

TEST_F(JournalBookTest, AnotherTenantsEntriesAndChartAreNotRead)
{
    chart();
    // The other tenant has an account with the same code 1000. If the code were looked up across
    // tenants, the debit below would be 106 instead of 7.
    account(QStringLiteral("their-cash"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            1000, QStringLiteral("t2"));
    voucher(QStringLiteral("ours"), at(2026, 3, 1), QStringLiteral("cash"), QStringLiteral("sales"), 7.0);
    db().transaction([&] {
        entry(QStringLiteral("theirs"), at(2026, 3, 2), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
              QStringLiteral("t2"));
        line(QStringLiteral("theirs"), QStringLiteral("their-cash"), 99.0, 0.0);
    });
    EXPECT_EQ(all(JournalBookFilter{}), QStringList{QStringLiteral("ours")});
    const JournalBookPage cash = load(JournalBookFilter{.accountCode = QStringLiteral("1000")});
    EXPECT_EQ(ids(cash), QStringList{QStringLiteral("ours")});
    EXPECT_DOUBLE_EQ(cash.debit.value_or(-1), 7.0);
}

// A mixed book, every filter the screen can make: the indexed form selects, counts and sums what
// the book's own statement does, and stepping page by page by key meets every jump by position.
TEST_F(JournalBookTest, TheIndexedFormSelectsWhatTheBooksStatementSelects)
{
    // The data differs on each run. The trace prints the seed with a failure, and putting that
    // number here brings the same data back.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(seed);
    QRandomGenerator random(seed);
    const QStringList codes = {"1000", "1000-1", "1100", "2000", "4000", "4300"};
    for (const QString& code : codes)
        account(QStringLiteral("c") + code, code);
    const std::optional<QString> kinds[] = {std::nullopt, QString(), QStringLiteral("exchange_journal"),
                                            QStringLiteral("sales_invoice"), QStringLiteral("purchase_invoice")};
    db().transaction([&] {
        for (int i = 0; i < 160; ++i) {
            const QString id = QStringLiteral("e%1").arg(random.bounded(100000));
            // Random ids can repeat, and a repeated one is skipped, so there are at most 160
            // entries. Being random, the ids also don't follow the order of insertion.
            if (db().journalEntries().findByKey(id))
                continue;
            // Few distinct dates and creation times, so the ties matter.
            const QDateTime date = at(2026, 1, 1 + int(random.bounded(20)), int(random.bounded(3)) * 8);
            // There are 20 days with three times each, so at most 60 entry dates, and the creation
            // time is one of two per date. Many entries therefore tie on the first key or the
            // first two, and the later keys must decide.
            entry(id, date, std::nullopt, kinds[random.bounded(5)], std::nullopt, date.addSecs(int(random.bounded(2)) * 60));
            const int lines = 1 + int(random.bounded(3));
            // The first line is a debit from 10 to 99 and the others are credits from 5 to 44.
            // They need not balance, as the book only adds them up. Two lines may fall on the same
            // account, which must not list the entry twice.
            for (int l = 0; l < lines; ++l)
                line(id, QStringLiteral("c") + codes[random.bounded(codes.size())], l == 0 ? 10.0 + random.bounded(90) : 0.0,
                     l == 0 ? 0.0 : 5.0 + random.bounded(40));
        }
    });
    const std::optional<QString> accounts[]
        = {std::nullopt, QStringLiteral("1000"), QStringLiteral("1100"), QStringLiteral("4300")};
    const std::optional<QString> types[]
        = {std::nullopt, QString(), QStringLiteral("exchange_journal"), QStringLiteral("sales_invoice")};
    const std::pair<std::optional<QDateTime>, std::optional<QDateTime>> ranges[] = {{std::nullopt, std::nullopt},
                                                                                    {at(2026, 1, 5), std::nullopt},
                                                                                    {std::nullopt, at(2026, 1, 12)},
                                                                                    {at(2026, 1, 3), at(2026, 1, 9)}};
    // Four accounts, four kinds, four ranges and two directions make 128 filters, each checked in
    // full.
    for (const auto& code : accounts)
        for (const auto& type : types)
            for (const auto& [from, to] : ranges)
                for (const bool ascending : {true, false}) {
                    const JournalBookFilter filter{
                        .from = from, .to = to, .accountCode = code, .referenceType = type, .ascending = ascending};
                    const Reference expected = reference(filter);
                    const std::string name
                        = QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(code.value_or("*"), type ? QStringLiteral("'%1'").arg(*type) : QStringLiteral("*"),
                                   from ? from->toString(Qt::ISODate) : QStringLiteral("-"),
                                   to ? to->toString(Qt::ISODate) : QStringLiteral("-"))
                              .arg(ascending)
                              .toStdString();
                    const JournalBookPage first = load(filter);
                    EXPECT_EQ(first.total, expected.total) << name;
                    // Whether the sum is set is compared first, because the fallback to 0 below
                    // makes an unset sum and a zero sum look alike.
                    EXPECT_EQ(first.debit.has_value(), expected.debit.has_value()) << name;
                    EXPECT_NEAR(first.debit.value_or(0), expected.debit.value_or(0), 1e-9) << name;
                    EXPECT_NEAR(first.credit.value_or(0), expected.credit.value_or(0), 1e-9) << name;
                    EXPECT_EQ(all(filter).join(u' ').toStdString(), expected.ids.join(u' ').toStdString()) << name;
                    // Forward by key to the end, then back by key to the start.
                    QList<QStringList> forward;
                    JournalBookPage page = first;
                    // Each step hands over the cursor of page p and asks for page p + 1, until a
                    // page comes back empty. A filter that matches nothing starts with an empty
                    // page and skips the loop.
                    for (int p = 0; !page.rows.empty(); ++p) {
                        forward.append(ids(page));
                        page = loadJournalBookPage(db(), tenant, filter, p + 1, page.cursor(p));
                    }
                    QStringList stepped;
                    for (const QStringList& rows : forward)
                        stepped << rows;
                    EXPECT_EQ(stepped.join(u' ').toStdString(), expected.ids.join(u' ').toStdString()) << name;
                    // Each page is reached by position, and the one before it is then fetched with
                    // that page's cursor. The rows must come out in the list's own order, although
                    // they are the ones just before the cursor.
                    for (int p = int(forward.size()) - 1; p > 0; --p) {
                        const JournalBookPage jumped = load(filter, p);
                        EXPECT_EQ(
                            ids(loadJournalBookPage(db(), tenant, filter, p - 1, jumped.cursor(p))).join(u' ').toStdString(),
                            forward[p - 1].join(u' ').toStdString())
                            << name << " back to " << p - 1;
                    }
                }
}

// The book names its index; the engine must accept it for each of its conditions and walk it
// in the list's order, without sorting.
TEST_F(JournalBookTest, TheBooksCountAndPageReadTheBookIndex)
{
    chart();
    voucher(QStringLiteral("m"), at(2026, 3, 1), QStringLiteral("cash"), QStringLiteral("sales"), 1.0);
    // What the engine plans for the page and the count of a plain, a dated and an account filter.
    const auto plan = [&](const QString& sql, const SqlArgs& args) {
        QString text;
        // EXPLAIN QUERY PLAN describes a statement without running it, and the last column of each
        // row holds the readable step.
        for (const auto& row : db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args).rows)
            text += row.back().toText() + QLatin1Char('\n');
        return text;
    };
    // The index covers only the book's kinds, and SQLite uses such a partial index only when it
    // can tell that the query's condition implies the index's own. The IFNULL form therefore
    // matters: reference() says the same with IS NULL OR, which is equal in meaning but not in
    // form.
    const QString kinds = QStringLiteral("IFNULL(e.reference_type, '') IN ('', 'exchange_journal', 'depot_in', 'depot_out')");
    // The statements are spelled out here and not taken from the loader, so a change to the
    // loader's conditions or sort order has to be repeated here.
    const struct {
        const char* name;
        QString sql;
        SqlArgs args;
    } cases[] = {
        {"page",
         QStringLiteral("SELECT e.id FROM journal_entries e INDEXED BY idx_journal_entries_book_kinds WHERE e.tenant_id = ? AND %1 "
                        "ORDER BY e.entry_date DESC, e.created_at DESC, e.id DESC LIMIT 15")
             .arg(kinds),
         {tenant}},
        {"count",
         QStringLiteral("SELECT COUNT(*) FROM journal_entries e INDEXED BY idx_journal_entries_book_kinds WHERE e.tenant_id = ? AND %1 "
                        "AND e.entry_date >= ?")
             .arg(kinds),
         {tenant, qint64(0)}},
        {"account page",
         QStringLiteral("SELECT e.id FROM journal_entries e INDEXED BY idx_journal_entries_book_kinds WHERE e.tenant_id = ? AND %1 AND "
                        "EXISTS (SELECT 1 FROM journal_lines jl WHERE "
                        "jl.journal_entry_id = e.id AND jl.coa_account_id IN (?) LIMIT 1) ORDER BY e.entry_date ASC, "
                        "e.created_at ASC, e.id ASC LIMIT 15")
             .arg(kinds),
         {tenant, QStringLiteral("cash")}},
    };
    for (const auto& c : cases) {
        const QString text = plan(c.sql, c.args);
        EXPECT_TRUE(text.contains(QStringLiteral("idx_journal_entries_book_kinds"))) << c.name << "\n" << text.toStdString();
        // SQLite reports a TEMP B-TREE when it has to sort by itself. Since the sort keys all run
        // the same way, the index can be walked forwards or backwards for either direction.
        EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << c.name << "\n" << text.toStdString();
    }
}

TEST_F(JournalBookTest, FiltersEqualByValueAndHashAlike)
{
    // The optional fields are all set, so that a case can change a value or take it away. The kind
    // is set to the empty string, to be told apart from no kind.
    const JournalBookFilter base{.from = at(2026, 1, 1),
                                 .to = at(2026, 1, 31),
                                 .accountCode = QStringLiteral("1000"),
                                 .referenceType = QString(),
                                 .ascending = true};
    JournalBookFilter same = base;
    EXPECT_EQ(same, base);
    EXPECT_EQ(qHash(same), qHash(base));
    struct Case {
        const char* name;
        std::function<void(JournalBookFilter&)> change;
    };
    const Case cases[] = {
        {"from", [](JournalBookFilter& f) { f.from = f.from->addDays(1); }},
        {"to", [](JournalBookFilter& f) { f.to.reset(); }},
        {"account", [](JournalBookFilter& f) { f.accountCode = QStringLiteral("1100"); }},
        {"an absent kind is not the empty kind", [](JournalBookFilter& f) { f.referenceType.reset(); }},
        {"direction", [](JournalBookFilter& f) { f.ascending = false; }},
    };
    for (const Case& c : cases) {
        JournalBookFilter other = base;
        c.change(other);
        EXPECT_NE(other, base) << c.name;
        // Unequal filters may share a hash in general. These cases change one field each, so a
        // field left out of the hash shows up here.
        EXPECT_NE(qHash(other), qHash(base)) << c.name;
    }
}

TEST_F(JournalBookTest, VouchersOfAPeriodComeWithTheirLinesInStoredOrder)
{
    chart();
    voucher(QStringLiteral("old"), at(2026, 1, 31, 23, 59, 59), QStringLiteral("cash"), QStringLiteral("sales"), 1.0,
            QStringLiteral("exchange_journal"));
    // The accounts are swapped against the other vouchers, so that the lines are stored with sales
    // first. Sorting them by account id or code would put cash first and fail below.
    voucher(QStringLiteral("mid"), at(2026, 2, 10), QStringLiteral("sales"), QStringLiteral("cash"), 2.0,
            QStringLiteral("exchange_journal"));
    voucher(QStringLiteral("new"), at(2026, 2, 20), QStringLiteral("cash"), QStringLiteral("sales"), 3.0,
            QStringLiteral("exchange_journal"));
    voucher(QStringLiteral("manual"), at(2026, 2, 11), QStringLiteral("cash"), QStringLiteral("sales"), 4.0);
    // This entry has the right kind and a date within the period, so the tenant alone keeps it
    // out.
    entry(QStringLiteral("theirs"), at(2026, 2, 12), std::nullopt, QStringLiteral("exchange_journal"), std::nullopt, std::nullopt,
          QStringLiteral("t2"));
    // Of the five entries, mid alone passes: old lies one second before the period, new comes
    // after it, manual has no voucher kind and theirs belongs to another tenant.
    const auto vouchers = loadJournalVouchers(db(), tenant, at(2026, 2, 1, 0, 0), at(2026, 2, 15, 0, 0));
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers[0].entry.id, QStringLiteral("mid"));
    ASSERT_EQ(vouchers[0].lines.size(), 2u);
    EXPECT_EQ(vouchers[0].lines[0].coaAccountId, QStringLiteral("sales"));
    EXPECT_EQ(vouchers[0].lines[1].coaAccountId, QStringLiteral("cash"));
    QStringList open;
    // Without an end the period stays open, so all three vouchers come back, newest first.
    for (const JournalVoucher& v : loadJournalVouchers(db(), tenant, at(2026, 1, 1, 0, 0), std::nullopt))
        open << v.entry.id;
    EXPECT_EQ(open, (QStringList{"new", "mid", "old"}));
}

} // namespace
