/*
 * Writes expenses, journal entries and journal lines with plain SQL, then compares the table
 * expense_journal_lines with a join over the three source tables. No test here writes to that
 * table itself, so its rows must come from the database's triggers or from the work done on
 * opening. The first test runs a chain of writes on one database, where each step builds on the
 * rows left by the steps before it. The second drops one trigger and reopens the file.
 */
#include "database/expense_journal_lines.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The kept expense lines against the same lines read from the journal itself, after every kind
// of write and in every order an entry's rows can arrive in.
class ExpenseJournalLinesTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }
    // The amount is fixed at 10 and the date at 1000, whatever the entry and its lines say, so a
    // kept row that took either from the expense would show up as a difference.
    void expense(const QString& id, const QString& type, const QString& method = QStringLiteral("cash"))
    {
        exec(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, expense_date) "
                            "VALUES ('%1', 't1', '%2', 10, '%3', 1000)")
                 .arg(id, type, method));
    }
    void entry(const QString& id, const QString& reference, qint64 date = 1000, const QString& type = QStringLiteral("expense"))
    {
        // The first arg call fills %1 to %3 in one pass and takes strings only; the date then
        // fills the lowest marker left, %4. Values land inside the SQL quotes unescaped, so ids
        // must hold no quote.
        exec(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, reference_id, reference_type, entry_date) "
                            "VALUES ('%1', 't1', '%2', '%3', %4)")
                 .arg(id, reference, type)
                 .arg(date));
    }
    void line(const QString& id, const QString& entryId, const QString& account, double debit, double credit)
    {
        exec(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                            "VALUES ('%1', '%2', '%3', %4, %5)")
                 .arg(id, entryId, account)
                 .arg(debit)
                 .arg(credit));
    }
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows) {
            QStringList cells;
            for (const SqlValue& cell : row)
                cells << cell.toText();
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList kept()
    {
        return rows(QStringLiteral("SELECT line_id, entry_id, tenant_id, entry_date, coa_account_id, expense_type_id, amount, "
                                   "line_order FROM expense_journal_lines ORDER BY line_id"));
    }
    // The expected rows, in the same column order and sorting as kept(), since the two lists are
    // compared cell by cell. The inner joins drop a line whose entry or expense does not exist
    // yet. The amount is signed: debit 10 gives 10, credit 10 gives -10.
    QStringList fromTheJournal()
    {
        return rows(QStringLiteral(
            "SELECT l.id, e.id, e.tenant_id, e.entry_date, l.coa_account_id, x.expense_type_id, l.debit - l.credit, l.rowid "
            "FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id JOIN expenses x ON x.id = e.reference_id "
            "WHERE e.reference_type = 'expense' AND x.payment_method <> 'depot' ORDER BY l.id"));
    }
};

TEST_F(ExpenseJournalLinesTest, TheKeptLinesEqualTheJournalAfterEveryWriteInAnyOrder)
{
    // Steps cannot be reordered or run alone, because each count includes the rows of earlier
    // steps.
    struct Step {
        const char* name;
        std::function<void()> write;
        int lines; // kept lines after the step
    };
    const std::vector<Step> steps = {
        {"an expense, its entry, then its lines",
         [&] {
             expense(QStringLiteral("x1"), QStringLiteral("fuel"));
             entry(QStringLiteral("e1"), QStringLiteral("x1"));
             line(QStringLiteral("l1"), QStringLiteral("e1"), QStringLiteral("a5200"), 10, 0);
             line(QStringLiteral("l2"), QStringLiteral("e1"), QStringLiteral("a1000"), 0, 10);
         },
         2},
        {"lines before their entry, the expense last (a pulled page)",
         [&] {
             line(QStringLiteral("l3"), QStringLiteral("e2"), QStringLiteral("a5200"), 7, 0);
             line(QStringLiteral("l4"), QStringLiteral("e2"), QStringLiteral("a1000"), 0, 7);
             // The entry's date is 2000 while its expense says 1000, so the comparison also pins
             // which of the two is kept.
             entry(QStringLiteral("e2"), QStringLiteral("x2"), 2000);
             expense(QStringLiteral("x2"), QStringLiteral("rent"));
         },
         4},
        {"a depot expense and a sale are not kept",
         [&] {
             expense(QStringLiteral("x3"), QStringLiteral("fuel"), QStringLiteral("depot"));
             entry(QStringLiteral("e3"), QStringLiteral("x3"));
             line(QStringLiteral("l5"), QStringLiteral("e3"), QStringLiteral("a5200"), 3, 0);
             entry(QStringLiteral("e4"), QStringLiteral("inv1"), 1000, QStringLiteral("sales_invoice"));
             line(QStringLiteral("l6"), QStringLiteral("e4"), QStringLiteral("a4000"), 0, 5);
         },
         4},
        {"an expense moved off and back onto the depot",
         [&] { exec(QStringLiteral("UPDATE expenses SET payment_method = 'depot' WHERE id = 'x1'")); }, 2},
        {"and back", [&] { exec(QStringLiteral("UPDATE expenses SET payment_method = 'bank' WHERE id = 'x1'")); }, 4},
        {"a new type, a new date, a new amount and account",
         [&] {
             exec(QStringLiteral("UPDATE expenses SET expense_type_id = 'rent' WHERE id = 'x1'"));
             exec(QStringLiteral("UPDATE journal_entries SET entry_date = 5000 WHERE id = 'e2'"));
             exec(QStringLiteral("UPDATE journal_lines SET debit = 8, coa_account_id = 'a5300' WHERE id = 'l3'"));
         },
         4},
        {"a line moved to the depot entry",
         [&] { exec(QStringLiteral("UPDATE journal_lines SET journal_entry_id = 'e3' WHERE id = 'l4'")); }, 3},
        {"an entry that becomes a sale's, and a replaced line",
         [&] {
             // e2 still refers to the existing expense x2, so the reference type alone takes l3
             // out.
             exec(QStringLiteral("UPDATE journal_entries SET reference_type = 'sales_invoice' WHERE id = 'e2'"));
             // SQLite runs delete triggers for a replaced row only with recursive_triggers on. The
             // new l1 also gets a new rowid, so line_order must follow along with the amount of
             // 12.
             exec(QStringLiteral("INSERT OR REPLACE INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                 "VALUES ('l1', 'e1', 'a5200', 12, 0)"));
         },
         2},
        {"deletes of a line, an expense and an entry",
         [&] {
             exec(QStringLiteral("DELETE FROM journal_lines WHERE id = 'l2'"));
             // This brings l3 back, so that deleting x2 next has a kept line to remove; deleting
             // e1 then takes out l1, the last one.
             exec(QStringLiteral("UPDATE journal_entries SET reference_type = 'expense' WHERE id = 'e2'"));
             exec(QStringLiteral("DELETE FROM expenses WHERE id = 'x2'"));
             exec(QStringLiteral("DELETE FROM journal_entries WHERE id = 'e1'"));
         },
         0},
    };
    for (const Step& step : steps) {
        step.write();
        EXPECT_EQ(kept(), fromTheJournal()) << step.name;
        // Two empty lists would compare equal, so the count is checked as well.
        EXPECT_EQ(kept().size(), step.lines) << step.name;
    }
}

TEST_F(ExpenseJournalLinesTest, AMissingTriggerMakesTheLinesAgainAtTheNextOpen)
{
    expense(QStringLiteral("x1"), QStringLiteral("fuel"));
    entry(QStringLiteral("e1"), QStringLiteral("x1"));
    db().executor().execute(QStringLiteral("DROP TRIGGER expense_journal_lines_line_insert"));
    line(QStringLiteral("l1"), QStringLiteral("e1"), QStringLiteral("a5200"), 10, 0);
    // Shows that the line really was missed, without which the check after reopening would prove
    // nothing.
    EXPECT_TRUE(kept().isEmpty());
    reopen();
    EXPECT_EQ(kept(), fromTheJournal());
    EXPECT_EQ(kept().size(), 1);
    // Written after the reopen, so this line can be kept only by a working insert trigger, not by
    // the rebuild.
    line(QStringLiteral("l2"), QStringLiteral("e1"), QStringLiteral("a1000"), 0, 10);
    EXPECT_EQ(kept().size(), 2) << "the trigger is back";
}

} // namespace
