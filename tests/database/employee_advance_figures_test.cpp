/*
 * Runs a long series of writes against advances, recoveries, payslips and ledger rows, and checks
 * that the table employee_advance_figures follows them. After each step the kept figures are
 * compared with a literal text and with a recount made straight from the source rows. Both sides
 * go through the same formatter and the same ordering, so a plain string comparison shows a
 * difference. The last part empties and then drops the table, to check that a forced rebuild and a
 * reopen of the file give the same figures.
 */
#include "database/employee_advance_figures.h"

#include "support/advance_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace employee_advance_figures_test {

// The kept figures of each advance against the recount from the recoveries, their payslips and
// the ledger rows that they replace.
class EmployeeAdvanceFiguresTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }

    // The rows as "tenant|advance|recoveries|recovered|paid|rate", joined by "; ".
    std::string rows(const QString& sql)
    {
        QStringList out;
        // The six values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign in an id could not be taken for a marker. Two fixed decimals hide
        // floating-point noise from the sums, and a missing rate reads as a dash, which keeps it
        // apart from a rate of 0.
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(row[0].toText(), row[1].toText(), row[2].toText(), QString::number(row[3].toReal(), 'f', 2),
                            QString::number(row[4].toReal(), 'f', 2), row[5].isNull() ? QStringLiteral("-") : QString::number(row[5].toReal()));
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // Rows that hold nothing (no recovery, no ledger row) are left out: they read as none.
    std::string kept()
    {
        // Amounts are kept in whole cents, so 3010 reads as 30.10 after the division. The filter
        // tests recovered and paid separately from the count, because recoveries of opposite sign
        // can add up to 0 while still being recoveries.
        return rows(QStringLiteral("SELECT tenant_id, advance_id, recoveries, recovered_cents / 100.0, paid_cents / 100.0, posted_rate"
                                   " FROM employee_advance_figures WHERE recoveries <> 0 OR recovered_cents <> 0 OR paid_cents <> 0"
                                   " OR posted_rate IS NOT NULL ORDER BY 1, 2"));
    }
    // What the advances report read before, row by row.
    std::string recounted()
    {
        // Keys come from the recoveries and the ledger rows, not from employee_advances, so a
        // deleted advance still appears while rows refer to it. UNION folds duplicate pairs into
        // one. total gives 0.0 where sum would give NULL. With min(c.rowid) SQLite takes the bare
        // rate column from the row holding that minimum, so the earliest posting decides, and
        // without a posting the aggregate yields NULL. The payslip join also matches the tenant,
        // since the same id can exist under two tenants.
        return rows(QStringLiteral(
            "SELECT t, a, (SELECT count(*) FROM employee_advance_recoveries w WHERE w.advance_id = a AND w.tenant_id = t),"
            " (SELECT total(w.amount) FROM employee_advance_recoveries w WHERE w.advance_id = a AND w.tenant_id = t),"
            " (SELECT total(w.amount) FROM employee_advance_recoveries w JOIN payroll_records p ON p.id = w.payroll_record_id"
            "  AND p.tenant_id = w.tenant_id AND p.status = 'paid' WHERE w.advance_id = a AND w.tenant_id = t),"
            " (SELECT rate FROM (SELECT c.exchange_rate_at_entry AS rate, min(c.rowid) FROM currency_ledger_entries c"
            "  WHERE c.reference_id = a AND c.reference_type = 'employee_advance' AND c.tenant_id = t))"
            " FROM (SELECT tenant_id AS t, advance_id AS a FROM employee_advance_recoveries UNION SELECT tenant_id, reference_id"
            "  FROM currency_ledger_entries WHERE reference_type = 'employee_advance') ORDER BY 1, 2"));
    }
};

using advance_rows::ledger;
using advance_rows::payslip;
using advance_rows::recovery;

// The employee is fixed to e1 because these figures are kept per tenant and advance. The helper of
// the same name is called in full and left out of the using lines above.
QString advance(const char* id, const char* tenant, double amount)
{
    return advance_rows::advance(id, tenant, "e1", amount);
}

// Each kind of write to the advances, their recoveries, the payslips and the ledger, and the
// figures after it; after every step they are the recount. Pulled rows arrive as an update of
// every column followed by an insert when none was there, so those steps write them that way.
TEST_F(EmployeeAdvanceFiguresTest, EachWriteLeavesTheRecountOfTheRecoveriesPayslipsAndPostings)
{
    struct Step {
        const char* name;
        QString sql;
        const char* expected;
    };
    // The steps share one file and build on each other, so their order matters. After r1 (30.10 by
    // the unpaid p1) and r2 (20.20 by the paid p2), a1 stands at 50.30 recovered and 20.20 paid.
    // Raising r2 to 25 gives 55.10 and 25.00. Then r3 adds 5 and r4 takes off 2.50, which makes
    // 57.60 recovered and, with r3's payslip paid, 27.50 paid. Removing r1 leaves 27.50 for both,
    // and deleting p2 leaves 5.00 paid, from r3 alone.
    const Step steps[] = {
        {"an advance written and posted", advance("a1", "t1", 100) + u';' + ledger("c1", "t1", "employee_advance", "a1", 80),
         "t1|a1|0|0.00|0.00|80"},
        {"a sale's ledger row counts nothing", ledger("c2", "t1", "sale", "a1", 5),
         "t1|a1|0|0.00|0.00|80"},
        {"a second posting of it keeps the first rate", ledger("c3", "t1", "employee_advance", "a1", 90),
         "t1|a1|0|0.00|0.00|80"},
        {"the first posting's rate edited", QStringLiteral("UPDATE currency_ledger_entries SET exchange_rate_at_entry = 81 WHERE id = 'c1'"),
         "t1|a1|0|0.00|0.00|81"},
        {"the first posting deleted: the next one's rate", QStringLiteral("DELETE FROM currency_ledger_entries WHERE id = 'c1'"),
         "t1|a1|0|0.00|0.00|90"},
        {"an unpaid payslip recovers 30.10", payslip("p1", "t1", "unpaid") + u';' + recovery("r1", "t1", "a1", "p1", 30.10),
         "t1|a1|1|30.10|0.00|90"},
        {"a paid payslip recovers 20.20", payslip("p2", "t1", "paid") + u';' + recovery("r2", "t1", "a1", "p2", 20.20),
         "t1|a1|2|50.30|20.20|90"},
        {"the first payslip paid", QStringLiteral("UPDATE payroll_records SET status = 'paid' WHERE id = 'p1'"),
         "t1|a1|2|50.30|50.30|90"},
        {"a paid payslip written again unchanged", QStringLiteral("UPDATE payroll_records SET status = 'paid', note = 'again' WHERE id = 'p1'"),
         "t1|a1|2|50.30|50.30|90"},
        {"and unpaid", QStringLiteral("UPDATE payroll_records SET status = 'unpaid' WHERE id = 'p1'"),
         "t1|a1|2|50.30|20.20|90"},
        {"a recovery's amount changed", QStringLiteral("UPDATE employee_advance_recoveries SET amount = 25 WHERE id = 'r2'"),
         "t1|a1|2|55.10|25.00|90"},
        {"a recovery moved to the unpaid payslip", QStringLiteral("UPDATE employee_advance_recoveries SET payroll_record_id = 'p1' WHERE id = 'r2'"),
         "t1|a1|2|55.10|0.00|90"},
        {"and back", QStringLiteral("UPDATE employee_advance_recoveries SET payroll_record_id = 'p2' WHERE id = 'r2'"),
         "t1|a1|2|55.10|25.00|90"},
        {"a recovery by a missing payslip", recovery("r3", "t1", "a1", "gone", 5),
         "t1|a1|3|60.10|25.00|90"},
        {"the missing payslip pulled, paid", payslip("gone", "t1", "paid"),
         "t1|a1|3|60.10|30.00|90"},
        {"a recovery below 0", recovery("r4", "t1", "a1", "p2", -2.5),
         "t1|a1|4|57.60|27.50|90"},
        {"a recovery removed", QStringLiteral("DELETE FROM employee_advance_recoveries WHERE id = 'r1'"),
         "t1|a1|3|27.50|27.50|90"},
        {"a paid payslip deleted, its recoveries left", QStringLiteral("DELETE FROM payroll_records WHERE id = 'p2'"),
         "t1|a1|3|27.50|5.00|90"},
        {"another tenant's paid payslip of the same id does not pay t1's recovery",
         payslip("p2", "t2", "paid") + u';' + recovery("r5", "t2", "a1", "p2", 7),
         "t1|a1|3|27.50|5.00|90; t2|a1|1|7.00|7.00|-"},
        {"a recovery moved to another advance", advance("a2", "t1", 40) + QStringLiteral(";UPDATE employee_advance_recoveries SET advance_id = 'a2' WHERE id = 'r3'"),
         "t1|a1|2|22.50|0.00|90; t1|a2|1|5.00|5.00|-; t2|a1|1|7.00|7.00|-"},
        {"a payslip moved to another tenant", QStringLiteral("UPDATE payroll_records SET tenant_id = 't2' WHERE id = 'gone'"),
         "t1|a1|2|22.50|0.00|90; t1|a2|1|5.00|0.00|-; t2|a1|1|7.00|7.00|-"},
        {"a pulled recovery and payslip, written as the pull writes",
         QStringLiteral("UPDATE payroll_records SET tenant_id = 't1', status = 'paid' WHERE id = 'p9';") + payslip("p9", "t1", "paid")
             + QStringLiteral(";UPDATE employee_advance_recoveries SET tenant_id = 't1', advance_id = 'a2', payroll_record_id = 'p9', amount = 3"
                              " WHERE id = 'r9';")
             + recovery("r9", "t1", "a2", "p9", 3)
             + QStringLiteral(";UPDATE employee_advance_recoveries SET tenant_id = 't1', advance_id = 'a2', payroll_record_id = 'p9', amount = 3"
                              " WHERE id = 'r9'"),
         "t1|a1|2|22.50|0.00|90; t1|a2|2|8.00|3.00|-; t2|a1|1|7.00|7.00|-"},
        {"an advance edited and deleted keeps what its rows say",
         QStringLiteral("UPDATE employee_advances SET amount = 10, is_deleted = 1 WHERE id = 'a2';DELETE FROM employee_advances WHERE id = 'a2'"),
         "t1|a1|2|22.50|0.00|90; t1|a2|2|8.00|3.00|-; t2|a1|1|7.00|7.00|-"},
        {"a posting moved to another advance and tenant",
         QStringLiteral("UPDATE currency_ledger_entries SET reference_id = 'a2', tenant_id = 't2' WHERE id = 'c3'"),
         "t1|a1|2|22.50|0.00|-; t1|a2|2|8.00|3.00|-; t2|a1|1|7.00|7.00|-; t2|a2|0|0.00|0.00|90"},
        {"a posting's type changed away", QStringLiteral("UPDATE currency_ledger_entries SET reference_type = 'sale' WHERE id = 'c3'"),
         "t1|a1|2|22.50|0.00|-; t1|a2|2|8.00|3.00|-; t2|a1|1|7.00|7.00|-"},
        {"every recovery of an advance removed", QStringLiteral("DELETE FROM employee_advance_recoveries WHERE advance_id = 'a1'"),
         "t1|a2|2|8.00|3.00|-"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The split is a bare search for semicolons, so a step's SQL must not hold one inside a
        // quoted value. The figures are looked at after the whole step, not between its
        // statements.
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            exec(statement);
        EXPECT_EQ(kept(), step.expected);
        // The literal guards against a mistake shared by the kept table and the recount; the
        // recount shows that the literal really follows from the rows.
        EXPECT_EQ(kept(), recounted());
    }

    // Taken again from the rows, and made at the open of a file from before the table.
    const std::string before = kept();
    // By now one group is left, t1|a2|2|8.00|3.00|-. With the table emptied, that line can come
    // back only from the recoveries and payslips.
    exec(QStringLiteral("DELETE FROM employee_advance_figures"));
    ensureEmployeeAdvanceFigures(db(), true);
    EXPECT_EQ(kept(), before);
    // Dropped before the reopen, so that opening the file has to create the table and fill it from
    // rows already there.
    dropKeptTable(db(), kEmployeeAdvanceFiguresTable);
    reopen();
    EXPECT_EQ(kept(), before);
}

} // namespace employee_advance_figures_test
