/*
 * Puts payslips, their accrual lines and their ledger payments through a long list of writes and
 * checks that payslip_valuations follows each one. The list is replayed statement by statement,
 * and after every step the kept rows are compared with a valuation worked out in C++ from the
 * source rows. The first test also pins the rate and paid base after each step, then has the table
 * refilled and remade. The second replays the same list with one trigger dropped at a time and
 * requires at least one mismatch, so the list must exercise every trigger.
 */
#include "database/payslip_valuations.h"

#include "support/business_file.h"
#include "support/kept_table_drop.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace payslip_valuations_test {

QString number(const SqlValue& value)
{
    // Null prints as "-" to keep it apart from a real 0. Twelve significant digits are enough for
    // the figures used here and hide rounding in the last bits.
    return value.isNull() ? QStringLiteral("-") : QString::number(value.toReal(), 'g', 12);
}
QString text(const SqlValue& value)
{
    return value.isNull() ? QStringLiteral("-") : value.toText();
}

// The columns a payslip's kept row copies, in the table's order.
const char* const kCopied = "employee_id, calendar, status, period_year, period_month, period_start, period_end, paid_date,"
                            " paid_from_account_id, currency_id, basic_salary, overtime_amount, earnings, deductions,"
                            " advance_recovered, loan_deduction, unpaid_leave_days";

// The kept valuation of each payslip against one worked out here from the payslips, their
// accrual lines and the payroll ledger rows themselves.
class PayslipValuationsTest : public BusinessFileTest {
public:
    // This and the other helpers are public because replay, a free function, calls them on the
    // fixture.
    void exec(const QString& sql) { db().customStatement(sql); }

    // Every kept row whole, one "tenant|payslip|…|paid_on|rate|paid_base" a payslip, joined by "; ".
    std::string kept()
    {
        QStringList out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, payslip_id, %1, paid_on, posted_rate, paid_base"
                                                                " FROM payslip_valuations ORDER BY 1, 2")
                                                     .arg(QLatin1String(kCopied)))
                                   .rows) {
            QStringList cells;
            // The stored type picks the format: real values are cut to twelve digits, while
            // integers and text pass unchanged. The recount formats its cells by the same rule, or
            // equal values could print differently.
            for (const SqlValue& cell : row)
                cells << (cell.type() == SqlValue::Type::Real ? number(cell) : text(cell));
            out << cells.join(u'|');
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }

    // The same worked out row by row in C++: the first line by row of the payslip's accrual entry
    // in its currency with a rate above 0, the payroll credit of its tenant latest by date then row.
    std::string recounted()
    {
        QStringList out;
        for (const auto& p : db().customSelect(QStringLiteral("SELECT tenant_id, id, %1 FROM payroll_records ORDER BY 1, 2")
                                                   .arg(QLatin1String(kCopied)))
                                 .rows) {
            // Tenant and id come first, so the copied columns start at index 2: period_end is 8,
            // paid_date 9 and currency_id 11. Reordering kCopied means changing these indexes too.
            const QString tenant = p[0].toText(), id = p[1].toText();
            const SqlValue& currency = p[11];
            SqlValue rate;
            // Rowid order stands for the order of writing, and the loop stops at the first line
            // that fits. With l6 at 78 and l7 at 80 the rate is 78; once l6 is edited to 0 it is
            // 80. A payslip without a currency never gets a rate, whatever lines it has.
            for (const auto& line : db().customSelect(QStringLiteral("SELECT currency_id, exchange_rate_at_entry FROM journal_lines"
                                                                     " WHERE journal_entry_id = ? ORDER BY rowid"),
                                                      {SqlValue(QStringLiteral("je_payroll_accrual_") + id)})
                                        .rows)
                if (!currency.isNull() && !line[0].isNull() && line[0].toText() == currency.toText() && line[1].toReal() > 0) {
                    rate = line[1];
                    break;
                }
            SqlValue paidBase;
            // The starting pair lies below the dates and rows in use, so the first matching
            // payment is taken. Pairs compare by date and then by rowid: c3 and c4 share a date,
            // so c4, written later, wins with 68100. When both are moved before c1, its 67500 is
            // the latest again.
            std::pair<qint64, qint64> latest{LLONG_MIN, LLONG_MIN};
            for (const auto& pay : db().customSelect(QStringLiteral("SELECT entry_date, rowid, base_amount, reference_type, direction,"
                                                                    " tenant_id, reference_id FROM currency_ledger_entries"))
                                       .rows) {
                // The tenant must match as well as the payslip. Payment c8 belongs to t1 but names
                // p9 of t2 and has the later date, and still must not replace 54000. For the same
                // reason p8 loses its 3600 on moving to t2, while its rate of 72 stays because the
                // lines are found by payslip id alone.
                if (pay[3].toText() != QStringLiteral("payroll") || pay[4].toText() != QStringLiteral("credit") || pay[5].toText() != tenant
                    || pay[6].toText() != id)
                    continue;
                const std::pair<qint64, qint64> at{pay[0].toInt(), pay[1].toInt()};
                if (at > latest) {
                    latest = at;
                    paidBase = pay[2];
                }
            }
            QStringList cells;
            for (const SqlValue& cell : p)
                cells << (cell.type() == SqlValue::Type::Real ? number(cell) : text(cell));
            // The paid_on cell is the paid date, or the period's end while there is none, so
            // moving period_end changes it for an unpaid payslip. These three cells must follow
            // the order of the last columns selected in kept.
            cells << text(p[9].isNull() ? p[8] : p[9]) << number(rate) << number(paidBase);
            out << cells.join(u'|');
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }

    // Each payslip's rate and paid base as "payslip rate paid", the figures the steps pin.
    std::string valued()
    {
        // Only two figures are shown, to keep the expected texts short. The copied columns and
        // paid_on are covered by comparing kept with the recount.
        QStringList out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, payslip_id, posted_rate, paid_base FROM"
                                                                " payslip_valuations ORDER BY 1, 2"))
                                   .rows)
            out << QStringLiteral("%1/%2 %3 %4").arg(row[0].toText(), row[1].toText(), number(row[2]), number(row[3]));
        return out.join(QStringLiteral("; ")).toStdString();
    }
};

// A null currency means the base currency and is written as an unquoted NULL, so the quotes are
// added together with the value. The earnings figure fills basic_salary as well.
QString payslip(const char* id, const char* tenant, const char* currency, double earnings = 1000)
{
    return QStringLiteral("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start,"
                          " period_end, payslip_type, basic_salary, earnings, deductions, currency_id, status) VALUES ('%1', '%2', 'e1',"
                          " 'gregorian', 2026, 3, 1772323200, 1774915200, 'monthly', %4, %4, 100, %3, 'unpaid')")
        .arg(QLatin1String(id), QLatin1String(tenant), currency ? QStringLiteral("'%1'").arg(QLatin1String(currency)) : QStringLiteral("NULL"))
        .arg(earnings);
}

// An accrual line of payslip id: in a currency at a rate, or in the base currency without either.
QString line(const char* lineId, const char* payslipId, const char* currency, double rate)
{
    // Without a currency the rate is written as NULL too, and the rate argument is ignored. The
    // entry id is a fixed prefix plus the payslip id, which is the only link between a line and
    // its payslip; the recount builds the same id.
    return QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id, exchange_rate_at_entry)"
                          " VALUES ('%1', 'je_payroll_accrual_%2', 'c5100', 70000, 0, %3, %4)")
        .arg(QLatin1String(lineId), QLatin1String(payslipId),
             currency ? QStringLiteral("'%1'").arg(QLatin1String(currency)) : QStringLiteral("NULL"),
             currency ? QString::number(rate) : QStringLiteral("NULL"));
}

// A payroll ledger row of payslip id (a payment is a credit).
QString payment(const char* rowId, const char* tenant, const char* payslipId, qint64 date, double base, const char* direction = "credit")
{
    // Amount, currency and rate are the same for every payment because the recount reads only the
    // base amount. Payments differ by date and base, and two with the same date are told apart by
    // the order they are written in.
    return QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                          " exchange_rate_at_entry, base_amount, reference_type, reference_id, entry_date) VALUES ('%1', '%2', 'cash', 'cash',"
                          " 'usd', 900, '%3', 75, %4, 'payroll', '%5', %6)")
        .arg(QLatin1String(rowId), QLatin1String(tenant), QLatin1String(direction))
        .arg(base)
        .arg(QLatin1String(payslipId))
        .arg(date);
}

// The expected text names every payslip present after the step, so an unwanted change to another
// payslip shows as well.
struct Step {
    const char* name;
    QString sql;
    const char* expected; // valued() after it
};

// Every kind of write the payslips, their accruals and their payments see. Pulled rows arrive as
// an update of every column followed by an insert when none was there, so that step writes them so.
std::vector<Step> steps()
{
    // Used before and after an insert of p7. The first run finds no row; the second turns the
    // inserted payslip, 400 without a currency, into one of 500 in dollars marked paid. It has no
    // line and no ledger credit, so both its figures stay "-".
    const QString pulled = QStringLiteral("UPDATE payroll_records SET tenant_id = 't1', employee_id = 'e2', currency_id = 'usd', earnings = 500,"
                                          " status = 'paid', paid_date = 1775600000, paid_from_account_id = 'bank' WHERE id = 'p7'");
    // Each step works on what the earlier ones left. The rate of p1 shows the chain: 70 from l2,
    // unmoved by the euro line l4, 78 from l6 after reposting, 80 from l7 when l6 drops to 0, none
    // when l7 moves to p2, 77 when l6 is edited back, and 79 from l11 once l6 is deleted. Moving
    // l7 gives p2 no rate, since p2 has no currency. For p8 the line and payment are written
    // before the payslip, so its insert must pick up rows already there.
    return {
        {"a payslip generated in dollars, not yet accrued", payslip("p1", "t1", "usd"), "t1/p1 - -"},
        {"its accrual posted: a base line, then its dollar line at 70",
         line("l1", "p1", nullptr, 0) + u';' + line("l2", "p1", "usd", 70), "t1/p1 70 -"},
        {"a payslip in the base currency and its accrual", payslip("p2", "t1", nullptr, 500) + u';' + line("l3", "p2", nullptr, 0),
         "t1/p1 70 -; t1/p2 - -"},
        {"recomputed: its figures change, its rate stays",
         QStringLiteral("UPDATE payroll_records SET earnings = 1200, basic_salary = 1100, deductions = 150, advance_recovered = 20,"
                        " loan_deduction = 30, overtime_amount = 100, unpaid_leave_days = 2 WHERE id = 'p1'"),
         "t1/p1 70 -; t1/p2 - -"},
        {"a note edited changes nothing", QStringLiteral("UPDATE payroll_records SET note = 'seen', updated_by = 'u2' WHERE id = 'p1'"),
         "t1/p1 70 -; t1/p2 - -"},
        {"its period's end moved a day", QStringLiteral("UPDATE payroll_records SET period_end = period_end + 86400 WHERE id = 'p1'"),
         "t1/p1 70 -; t1/p2 - -"},
        {"a euro line on its accrual is not its rate", line("l4", "p1", "eur", 90), "t1/p1 70 -; t1/p2 - -"},
        {"the accrual reposted at 78: its lines taken away and written again",
         QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = 'je_payroll_accrual_p1';") + line("l5", "p1", nullptr, 0) + u';'
             + line("l6", "p1", "usd", 78),
         "t1/p1 78 -; t1/p2 - -"},
        {"a later dollar line does not move it", line("l7", "p1", "usd", 80), "t1/p1 78 -; t1/p2 - -"},
        {"the first line's rate edited to 0: the next line's counts",
         QStringLiteral("UPDATE journal_lines SET exchange_rate_at_entry = 0 WHERE id = 'l6'"), "t1/p1 80 -; t1/p2 - -"},
        {"a line moved to another entry", QStringLiteral("UPDATE journal_lines SET journal_entry_id = 'je_payroll_accrual_p2' WHERE id = 'l7'"),
         "t1/p1 - -; t1/p2 - -"},
        {"the rate line edited back", QStringLiteral("UPDATE journal_lines SET exchange_rate_at_entry = 77 WHERE id = 'l6'"),
         "t1/p1 77 -; t1/p2 - -"},
        {"paid: its status, date and account, and its payment's credit",
         QStringLiteral("UPDATE payroll_records SET status = 'paid', paid_date = 1775347200, paid_from_account_id = 'cash' WHERE id = 'p1';")
             + payment("c1", "t1", "p1", 1775347200, 67500),
         "t1/p1 77 67500; t1/p2 - -"},
        {"a reversal's debit is no payment", payment("c2", "t1", "p1", 1775400000, 67500, "debit"), "t1/p1 77 67500; t1/p2 - -"},
        {"paid again later: the latest payment", payment("c3", "t1", "p1", 1775500000, 68000), "t1/p1 77 68000; t1/p2 - -"},
        {"a payment of the same day written after it is the latest", payment("c4", "t1", "p1", 1775500000, 68100),
         "t1/p1 77 68100; t1/p2 - -"},
        {"the latest payment's date moved before the others",
         QStringLiteral("UPDATE currency_ledger_entries SET entry_date = 1775000000 WHERE id IN ('c3', 'c4')"), "t1/p1 77 67500; t1/p2 - -"},
        {"a payment's amount edited", QStringLiteral("UPDATE currency_ledger_entries SET base_amount = 67000 WHERE id = 'c1'"),
         "t1/p1 77 67000; t1/p2 - -"},
        {"unpaid: its status and date cleared, its payments taken away",
         QStringLiteral("UPDATE payroll_records SET status = 'unpaid', paid_date = NULL, paid_from_account_id = NULL WHERE id = 'p1';"
                        "DELETE FROM currency_ledger_entries WHERE reference_id = 'p1'"),
         "t1/p1 77 -; t1/p2 - -"},
        {"its currency changed to one it has no line in", QStringLiteral("UPDATE payroll_records SET currency_id = 'eur' WHERE id = 'p1'"),
         "t1/p1 - -; t1/p2 - -"},
        {"and back", QStringLiteral("UPDATE payroll_records SET currency_id = 'usd' WHERE id = 'p1'"), "t1/p1 77 -; t1/p2 - -"},
        {"another tenant's payslip, with a payment of its own and one of ours naming it",
         payslip("p9", "t2", "usd") + u';' + line("l9", "p9", "usd", 60) + u';' + payment("c9", "t2", "p9", 1775347200, 54000) + u';'
             + payment("c8", "t1", "p9", 1775600000, 1),
         "t1/p1 77 -; t1/p2 - -; t2/p9 60 54000"},
        {"the lines and payment of a payslip pulled before it", line("l8", "p8", "usd", 72) + u';' + payment("c7", "t1", "p8", 1775347200, 3600)
             + u';' + payslip("p8", "t1", "usd", 50),
         "t1/p1 77 -; t1/p2 - -; t1/p8 72 3600; t2/p9 60 54000"},
        {"a pulled payslip, written as the pull writes", pulled + u';' + payslip("p7", "t1", nullptr, 400) + u';' + pulled,
         "t1/p1 77 -; t1/p2 - -; t1/p7 - -; t1/p8 72 3600; t2/p9 60 54000"},
        {"a payslip moved to the other tenant", QStringLiteral("UPDATE payroll_records SET tenant_id = 't2' WHERE id = 'p8'"),
         "t1/p1 77 -; t1/p2 - -; t1/p7 - -; t2/p8 72 -; t2/p9 60 54000"},
        {"a payslip replaced whole", QStringLiteral("INSERT OR REPLACE INTO payroll_records SELECT * FROM payroll_records WHERE id = 'p2'"),
         "t1/p1 77 -; t1/p2 - -; t1/p7 - -; t2/p8 72 -; t2/p9 60 54000"},
        {"deleted with its postings, a payslip's row goes",
         QStringLiteral("DELETE FROM journal_lines WHERE journal_entry_id = 'je_payroll_accrual_p9'; DELETE FROM currency_ledger_entries"
                        " WHERE reference_id = 'p9'; DELETE FROM payroll_records WHERE id = 'p9'"),
         "t1/p1 77 -; t1/p2 - -; t1/p7 - -; t2/p8 72 -"},
        {"a payslip deleted before its postings", QStringLiteral("DELETE FROM payroll_records WHERE id = 'p8'; DELETE FROM journal_lines WHERE"
                                                                 " journal_entry_id = 'je_payroll_accrual_p8'"),
         "t1/p1 77 -; t1/p2 - -; t1/p7 - -"},
        {"a line of a payslip that is no more changes nothing", line("l10", "p9", "usd", 61), "t1/p1 77 -; t1/p2 - -; t1/p7 - -"},
        {"its rate line taken away alone: the next one's counts", line("l11", "p1", "usd", 79) + QStringLiteral(";DELETE FROM journal_lines"
                                                                                                   " WHERE id = 'l6'"),
         "t1/p1 79 -; t1/p2 - -; t1/p7 - -"},
    };
}

// The steps in order: the names of those after which the kept rows were not the recount.
std::vector<std::string> replay(PayslipValuationsTest& test, const std::function<void(const Step&)>& check)
{
    // The payslips, lines and ledger rows must be empty at the start, because each replay inserts
    // the same ids again.
    std::vector<std::string> off;
    for (const Step& step : steps()) {
        // As the text is cut at each semicolon, no quoted value in a step may contain one.
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            test.exec(statement);
        // A mismatch is collected and not asserted, since one test wants none and the other wants
        // at least one. The replay goes on after it, so later steps are still run.
        if (test.kept() != test.recounted())
            off.push_back(step.name);
        check(step);
    }
    return off;
}

TEST_F(PayslipValuationsTest, EachWriteLeavesTheRecountOfThePayslipsTheirAccrualsAndPayments)
{
    const std::vector<std::string> off = replay(*this, [&](const Step& step) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(valued(), step.expected);
        // This repeats the comparison made in replay because a failure here prints both texts,
        // while the returned list gives only the step's name.
        EXPECT_EQ(kept(), recounted());
    });
    EXPECT_TRUE(off.empty());

    // Taken again from the rows, and made at the open of a file from before the table.
    const std::string before = kept();
    // Payslips, lines and payments are left in place, so the rebuilt rows can come only from them.
    exec(QStringLiteral("DELETE FROM payslip_valuations"));
    ensurePayslipValuations(db(), true);
    EXPECT_EQ(kept(), before);
    dropKeptTable(db(), QStringLiteral("payslip_valuations"));
    // The table is missing at this point, and opening the file has to create it and value the
    // payslips already stored.
    reopen();
    EXPECT_EQ(kept(), before);
}

// Each trigger is needed: without any one of them some write leaves the kept rows off the recount.
TEST_F(PayslipValuationsTest, WithoutAnyOneTriggerSomeWriteLeavesTheRowsOffTheRecount)
{
    QStringList triggers;
    // The names are read from the database itself, so a trigger added under this prefix is tried
    // without a change to the loop.
    for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"
                                                            " AND name GLOB 'payslip_valuations_*' ORDER BY name"))
                               .rows)
        triggers << row[0].toText();
    // A fixed count makes an added or lost trigger show up here. It also stops the test from
    // passing on an empty list, where the loop would check nothing.
    ASSERT_EQ(triggers.size(), 9);
    for (const QString& trigger : triggers) {
        SCOPED_TRACE(trigger.toStdString());
        // The steps use the same ids in each round, so rows of the round before would clash with
        // the new inserts.
        for (const char* table : {"payroll_records", "journal_lines", "currency_ledger_entries"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The previous round dropped a trigger, and this is the only call between rounds that can
        // put it back; each round is meant to lack just one.
        ensurePayslipValuations(db(), true);
        // Kept rows left over from an earlier round would differ from the recount by themselves
        // and let the round pass for the wrong reason.
        ASSERT_EQ(kept(), "");
        exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(trigger));
        // An empty list would mean that no step depends on the dropped trigger. A new trigger
        // therefore needs a step whose result goes wrong without it.
        EXPECT_FALSE(replay(*this, [](const Step&) {}).empty());
    }
}

} // namespace payslip_valuations_test
