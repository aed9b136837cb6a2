/*
 * Writes random invoices with plain SQL and after each round compares two texts: one read from the
 * kept table invoice_day_counts, the other grouped straight from the invoice tables. The helpers
 * kept() and recounted() give these for both books at once, figures() and counted() for one book,
 * tenant and window. The test itself writes to the invoice tables alone, so the kept rows have to
 * follow from those writes. One generator makes the draws, so a seed fixes the whole run.
 */
#include "database/invoice_day_counts.h"

#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The kept per-day counts against a recount of the invoices themselves, after thousands of
// random inserts, changes and deletes of both books, and the figures of random windows
// (whole days and parts of days) against a count of the same window.
class InvoiceDayCountsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // The first five columns make up the text, the fifth as a number with four decimals, so a
    // query passed here must put its amount in fifth place.
    QStringList rows(const QString& sql, const SqlArgs& args = {})
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql, args).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText())
                       .arg(row[4].toReal(), 0, 'f', 4);
        return out;
    }
    // Groups that have lost their last invoice are left out: the recount groups existing rows and
    // so has no line for them.
    QStringList kept()
    {
        return rows(QStringLiteral("SELECT kind, tenant_id, day, payment_status, base_total, invoices FROM invoice_day_counts "
                                   "WHERE invoices <> 0 ORDER BY 1, 2, 3, 4"));
    }
    // A day is the whole number of 86400-second spans in the date: 1700000000 gives 19675. An
    // invoice without a rate counts at rate 1. The final ORDER BY sorts the whole union, in the
    // same order as kept().
    QStringList recounted()
    {
        const QString part = QStringLiteral(
            "SELECT '%1' AS kind, tenant_id, CAST(invoice_date AS INTEGER) / 86400 AS day, payment_status, "
            "total(total * coalesce(exchange_rate_at_invoice, 1)) AS base, count(*) FROM %2 GROUP BY 2, 3, 4");
        return rows(part.arg(QStringLiteral("sale"), QStringLiteral("sales_invoices")) + QStringLiteral(" UNION ALL ")
                    + part.arg(QStringLiteral("purchase"), QStringLiteral("purchase_invoices")) + QStringLiteral(" ORDER BY 1, 2, 3, 4"));
    }
    QStringList figures(InvoiceBook book, const QString& tenant, std::optional<qint64> from, std::optional<qint64> to)
    {
        QStringList out;
        for (const InvoiceStatusFigures& f : invoiceFiguresBetween(db(), book, tenant, from, to))
            out << QStringLiteral("%1|%2|%3").arg(f.status).arg(f.invoices).arg(f.baseTotal, 0, 'f', 4);
        return out;
    }
    // A missing end becomes the smallest or largest 64-bit number, so one BETWEEN serves every
    // window, both ends included. Rows come sorted by status, and figures() has to give the same
    // order for the texts to match.
    QStringList counted(InvoiceBook book, const QString& tenant, std::optional<qint64> from, std::optional<qint64> to)
    {
        QStringList out;
        const QString table = book == InvoiceBook::sales ? QStringLiteral("sales_invoices") : QStringLiteral("purchase_invoices");
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT payment_status, count(*), total(total * coalesce(exchange_rate_at_invoice, 1)) "
                                              "FROM %1 WHERE tenant_id = ? AND invoice_date BETWEEN ? AND ? GROUP BY 1 ORDER BY 1")
                                   .arg(table),
                               {tenant, from.value_or(std::numeric_limits<qint64>::min()),
                                to.value_or(std::numeric_limits<qint64>::max())})
                 .rows)
            out << QStringLiteral("%1|%2|%3").arg(row[0].toText()).arg(row[1].toInt()).arg(row[2].toReal(), 0, 'f', 4);
        return out;
    }
};

TEST_F(InvoiceDayCountsTest, KeptCountsEqualARecountAfterTenThousandRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_INVOICE_COUNTS_SEED", 20261218ULL);
    // Puts the seed into the message of a failure, so that the same run can be made again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("unpaid"), QStringLiteral("partial"),
                               QStringLiteral("cancelled")};
    const QStringList tenants{QStringLiteral("t1"), QStringLiteral("t2")};
    const qint64 start = 1700000000; // twenty days from here, at any second
    // The start lies 80000 seconds into day 19675, so twenty days of seconds touch 21 day numbers,
    // 19675 to 19695.
    const auto date = [&] { return start + qint64(pick(20 * 86400)); };
    const auto tableOf = [](int book) { return book == 0 ? QStringLiteral("sales_invoices") : QStringLiteral("purchase_invoices"); };
    // Shared by both books and never turned back, so a deleted invoice's id is not used again.
    int made = 0;
    const auto insert = [&](int book) {
        ++made;
        // Totals are eighths and rates are quarters, so each base amount is a multiple of 1/32,
        // which a double holds exactly. Adding and taking away in any order then leaves no
        // rounding difference between kept and recounted sums. One invoice in three has no rate.
        exec(QStringLiteral("INSERT INTO %1 (id, tenant_id, invoice_number, payment_status, total, exchange_rate_at_invoice, "
                            "invoice_date) VALUES (?, ?, ?, ?, ?, ?, ?)")
                 .arg(tableOf(book)),
             {QStringLiteral("i%1").arg(made), tenants[pick(2)], QStringLiteral("N%1").arg(made), statuses[pick(4)],
              (1 + pick(40000)) / 8.0, pick(3) == 0 ? SqlValue() : SqlValue((1 + pick(8)) / 4.0), date()});
    };
    const auto anyId = [&](int book) {
        return seededRowId(db(), tableOf(book), rng());
    };
    // Ten rounds of a thousand changes, each round in one transaction and compared after it ends.
    for (int round = 0; round < 10; ++round) {
        db().transaction([&] {
            for (int i = 0; i < 1000; ++i) {
                const int book = pick(2);
                const SqlValue id = anyId(book);
                // With no row to change, the step becomes an insert. Otherwise two of seven draws
                // insert and one deletes, so the books tend to grow.
                switch (id.isNull() ? 0 : pick(7)) {
                case 0:
                case 1:
                    insert(book);
                    break;
                case 2:
                    exec(QStringLiteral("UPDATE %1 SET payment_status = ? WHERE id = ?").arg(tableOf(book)),
                         {statuses[pick(4)], id});
                    break;
                // Day and amount change in one statement: the old day must lose the old total and
                // the new day gain the new one.
                case 3:
                    exec(QStringLiteral("UPDATE %1 SET invoice_date = ?, total = total + 1 WHERE id = ?").arg(tableOf(book)),
                         {date(), id});
                    break;
                // Without its rate the invoice counts at its plain total: 8 at rate 0.5 takes 4
                // from the old tenant and adds 8 to the new.
                case 4:
                    exec(QStringLiteral("UPDATE %1 SET tenant_id = ?, exchange_rate_at_invoice = NULL WHERE id = ?")
                             .arg(tableOf(book)),
                         {tenants[pick(2)], id});
                    break;
                case 5:
                    exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableOf(book)), {id});
                    break;
                // The id was just read from this table, so the conflict branch runs. It does not
                // set the rate, so an invoice at rate 2 then counts 5 * 2 = 10.
                default:
                    // A pulled row is written over the one it names, as the table writer does.
                    exec(QStringLiteral("INSERT INTO %1 (id, tenant_id, invoice_number, payment_status, total, invoice_date) "
                                        "VALUES (?, 't1', 'R', 'paid', 5, ?) ON CONFLICT (id) DO UPDATE SET tenant_id = "
                                        "excluded.tenant_id, payment_status = excluded.payment_status, total = excluded.total, "
                                        "invoice_date = excluded.invoice_date")
                             .arg(tableOf(book)),
                         {id, date()});
                    break;
                }
            }
        });
        ASSERT_EQ(kept().join(u'\n').toStdString(), recounted().join(u'\n').toStdString()) << "after round " << round;
        for (int w = 0; w < 20; ++w) {
            const InvoiceBook book = pick(2) == 0 ? InvoiceBook::sales : InvoiceBook::purchases;
            const QString tenant = tenants[pick(2)];
            // Whole days, parts of days at either end, within one day, and open ends.
            std::optional<qint64> from = date();
            // One window in six ends less than a day after its start, the others less than ten
            // days after.
            std::optional<qint64> to = *from + qint64(pick(6) == 0 ? pick(86400) : pick(10 * 86400));
            if (pick(4) == 0)
                from = (*from / 86400) * 86400;
            // Both ends are inclusive, so a whole day ends at its second 86399: 1700000000 becomes
            // 1700006399. The start moves only back and the end only forward, so the window never
            // turns round.
            if (pick(4) == 0)
                to = (*to / 86400) * 86400 + 86399;
            if (pick(8) == 0)
                from.reset();
            if (pick(8) == 0)
                to.reset();
            // In the message, -1 stands for an open end.
            EXPECT_EQ(figures(book, tenant, from, to).join(u' ').toStdString(), counted(book, tenant, from, to).join(u' ').toStdString())
                << "round " << round << " window " << from.value_or(-1) << ".." << to.value_or(-1);
        }
    }
}

} // namespace
