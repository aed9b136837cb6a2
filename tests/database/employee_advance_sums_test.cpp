/*
 * Checks that employee_advance_sums, which groups advances by tenant, employee, due state and the
 * way they are valued, stays equal to a recount after each of a series of writes. A write may
 * change a group's sums or carry an advance from one group to another, and the comparison covers
 * both the group left and the group joined. A few steps also name the expected group in full. At
 * the end the sums are damaged and then dropped, and the rebuild and the reopen must bring them
 * back.
 */
#include "database/employee_advance_sums.h"

#include "support/advance_rows.h"

#include <gtest/gtest.h>

#include <string>

namespace employee_advance_sums_test {

// The kept sums per tenant and employee against a recount from the advances, their recoveries,
// the payslips and the ledger rows themselves.
class EmployeeAdvanceSumsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }

    // "tenant|employee|due|at_today|currency|advances|amount|recovered|owed" in millionths, by "; ".
    std::string rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells << cell.toText();
            out << cells.join(u'|');
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // Emptied groups hold nothing and read as none.
    std::string kept()
    {
        // A group whose advances have moved away may stay behind as a row of zeros. The recount
        // has no such row, so it is filtered out here. Ordering by the five key columns matches
        // the recount's order.
        return rows(QStringLiteral("SELECT tenant_id, employee_id, due, at_today, currency_id, advances, amount, recovered, owed"
                                   " FROM employee_advance_sums WHERE advances <> 0 OR amount <> 0 OR recovered <> 0 OR owed <> 0"
                                   " ORDER BY 1, 2, 3, 4, 5"));
    }
    // Each live advance valued as the advances tab values it, straight from the rows.
    std::string recounted()
    {
        // Recoveries are rounded to cents one by one before they are added. An advance is due
        // while more than 0.009 is not yet paid, so one open cent still counts and floating-point
        // noise does not. The earliest posting is chosen first and then dropped if its rate is not
        // above 0; a later posting does not step in. Without a rate the amount counts at 1.0,
        // under its currency when it has one. Otherwise at_today is 0 and the currency is empty,
        // as for posted advances.
        return rows(QStringLiteral(
            "SELECT t, e, due, at_today, cur, count(*), sum(CAST(round(amount * r * 1000000.0) AS INTEGER)),"
            " sum(CAST(round(rec * r * 1000000.0) AS INTEGER)), sum(CAST(round(max(0.0, amount - rec) * r * 1000000.0) AS INTEGER))"
            " FROM (SELECT t, e, amount, rec, amount - paid > 0.009 AS due, posted IS NULL AND cur0 IS NOT NULL AS at_today,"
            "  CASE WHEN posted IS NULL AND cur0 IS NOT NULL THEN cur0 ELSE '' END AS cur,"
            "  CASE WHEN posted IS NULL THEN 1.0 ELSE posted END AS r FROM (SELECT a.tenant_id AS t, a.employee_id AS e,"
            "  a.amount AS amount, a.currency_id AS cur0,"
            "  (SELECT total(CAST(round(w.amount * 100) AS INTEGER)) FROM employee_advance_recoveries w"
            "   WHERE w.advance_id = a.id AND w.tenant_id = a.tenant_id) / 100.0 AS rec,"
            "  (SELECT total(CAST(round(w.amount * 100) AS INTEGER)) FROM employee_advance_recoveries w JOIN payroll_records p"
            "   ON p.id = w.payroll_record_id AND p.tenant_id = w.tenant_id AND p.status = 'paid'"
            "   WHERE w.advance_id = a.id AND w.tenant_id = a.tenant_id) / 100.0 AS paid,"
            "  (SELECT CASE WHEN rate > 0 THEN rate END FROM (SELECT c.exchange_rate_at_entry AS rate, min(c.rowid)"
            "   FROM currency_ledger_entries c WHERE c.reference_id = a.id AND c.reference_type = 'employee_advance'"
            "   AND c.tenant_id = a.tenant_id)) AS posted"
            "  FROM employee_advances a WHERE a.is_deleted = 0))"
            " GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5"));
    }
};

using advance_rows::advance;
using advance_rows::payslip;
using advance_rows::recovery;

QString posting(const char* id, const char* tenant, const char* advanceId, double rate)
{
    return advance_rows::ledger(id, tenant, "employee_advance", advanceId, rate);
}

// Each kind of write that moves an advance between groups or changes its figures; after every
// step the sums are the recount, and a few steps spell out where the advance now counts. Pulled
// rows arrive as an update of every column followed by an insert when none was there.
TEST_F(EmployeeAdvanceSumsTest, EachWriteLeavesTheRecountOfTheAdvancesAndWhatRecoveredThem)
{
    struct Step {
        const char* name;
        QString sql;
        // Left null where the recount alone is the check.
        const char* expected = nullptr;
    };
    // The first two steps show a move between groups: 100 in usd counts as 100000000 at rate 1,
    // then as 8000000000 under an empty currency once posted at 80. Owed is floored at 0 per
    // advance, so it need not equal amount minus recovered in a group. After a1 is edited to 60.5
    // for e2, with 70.5 recovered at rate 80, it shares a group with a2 (30.25): amount
    // 4870250000, recovered 5640000000, owed 30250000, from a2 alone.
    const Step steps[] = {
        {"an advance in dollars, not yet posted: at today's rate", advance("a1", "t1", "e1", 100, "usd"),
         "t1|e1|1|1|usd|1|100000000|0|100000000"},
        {"posted at 80: valued as kept", posting("c1", "t1", "a1", 80), "t1|e1|1|0||1|8000000000|0|8000000000"},
        {"an advance without a currency and one of another tenant",
         advance("a2", "t1", "e2", 30.25, nullptr) + u';' + advance("a3", "t2", "e1", 70, "usd") + u';' + posting("c3", "t2", "a3", 90)},
        {"an unpaid payslip recovers 30 of a1: still due", payslip("p1", "t1", "unpaid") + u';' + recovery("r1", "t1", "a1", "p1", 30)},
        {"a paid payslip recovers 70.5", payslip("p2", "t1", "paid") + u';' + recovery("r2", "t1", "a1", "p2", 70.5)},
        {"the first payslip paid: received, recovered beyond the amount owes 0",
         QStringLiteral("UPDATE payroll_records SET status = 'paid' WHERE id = 'p1'")},
        {"and unpaid again", QStringLiteral("UPDATE payroll_records SET status = 'unpaid' WHERE id = 'p1'")},
        {"paid, then the other paid payslip deleted", QStringLiteral("UPDATE payroll_records SET status = 'paid' WHERE id = 'p1';"
                                                                     "DELETE FROM payroll_records WHERE id = 'p2'")},
        {"a recovery removed", QStringLiteral("DELETE FROM employee_advance_recoveries WHERE id = 'r1'")},
        {"another tenant's payslip and recovery of the same ids",
         payslip("p3", "t2", "paid") + u';' + recovery("r9", "t2", "a3", "p3", 12)},
        {"the advance's amount, currency and employee edited",
         QStringLiteral("UPDATE employee_advances SET amount = 60.5, currency_id = 'eur', employee_id = 'e2' WHERE id = 'a1'")},
        {"the posting deleted: at today's rate of euros", QStringLiteral("DELETE FROM currency_ledger_entries WHERE id = 'c1'")},
        {"a posting at 0 is no rate", posting("c4", "t1", "a1", 0)},
        {"soft-deleted", QStringLiteral("UPDATE employee_advances SET is_deleted = 1 WHERE id = 'a1'")},
        {"restored", QStringLiteral("UPDATE employee_advances SET is_deleted = 0 WHERE id = 'a1'")},
        {"a pulled recovery before its advance, then the advance",
         QStringLiteral("UPDATE employee_advance_recoveries SET tenant_id = 't1', advance_id = 'a5', amount = 4 WHERE id = 'r5';")
             + recovery("r5", "t1", "a5", "p1", 4)
             + QStringLiteral(";UPDATE employee_advances SET tenant_id = 't1', employee_id = 'e1', amount = 9 WHERE id = 'a5';")
             + advance("a5", "t1", "e1", 9, "usd")},
        {"the advance's every recovery and posting taken away",
         QStringLiteral("DELETE FROM employee_advance_recoveries WHERE advance_id = 'a1' AND tenant_id = 't1';"
                        "DELETE FROM currency_ledger_entries WHERE reference_id = 'a1' AND tenant_id = 't1'")},
        {"the advance deleted", QStringLiteral("DELETE FROM employee_advances WHERE id = 'a1'")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Semicolons separate statements here, so none may stand inside a quoted value.
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            exec(statement);
        // Comparing a std::string with a null char pointer is undefined, hence the test before the
        // comparison.
        if (step.expected) {
            EXPECT_EQ(kept(), step.expected);
        }
        EXPECT_EQ(kept(), recounted());
    }
    // With no group left, the rebuild checks below would pass on an empty table and prove nothing.
    ASSERT_FALSE(kept().empty());

    // Taken again from the rows, and made at the open of a file from before the table.
    const std::string before = kept();
    // The groups stay present but are wrong by one millionth. A rebuild that merely filled in
    // missing groups, or added to those found, would not return to the earlier text.
    exec(QStringLiteral("UPDATE employee_advance_sums SET amount = amount + 1"));
    ensureEmployeeAdvanceSums(db(), true);
    EXPECT_EQ(kept(), before);
    // Opening the file has to create the table again and fill it from the existing advances.
    dropKeptTable(db(), kEmployeeAdvanceSumsTable);
    reopen();
    EXPECT_EQ(kept(), before);
}

} // namespace employee_advance_sums_test
