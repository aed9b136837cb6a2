/*
 * Compares figures the program keeps ahead of time with figures worked out afresh from the same
 * rows. The fixture supplies the plain side: recounted() for the whole day table, counted() for
 * one window asked of returnFiguresBetween(). The tests write to the two returns tables alone, so
 * whatever kept() reads came from the program's own upkeep. In the random test each round writes
 * first, then compares the tables, then tries windows on them.
 */
#include "database/return_day_counts.h"

#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace return_day_counts_test {

namespace {

// The kept per-day counts of both returns books against a recount of the returns themselves,
// after thousands of random inserts, changes and deletes, and the figures of random windows
// (whole days, parts of days, open ends; all returns or credit notes only) against a count of
// the same window.
class ReturnDayCountsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                       .arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText())
                       .arg(row[4].toReal(), 0, 'f', 4)
                       .arg(row[5].toText())
                       .arg(row[6].toReal(), 0, 'f', 4);
        return out;
    }
    QStringList kept()
    {
        // A day that has lost its last return may stay behind with zero returns, while GROUP BY
        // gives no row for an empty group; the filter lets the two lists match.
        return rows(QStringLiteral("SELECT kind, tenant_id, day, live, returns, returned_total, credit_notes, credit_note_total FROM "
                                   "return_day_counts WHERE returns <> 0 ORDER BY 1, 2, 3, 4"));
    }
    QStringList recounted()
    {
        // The day is the date in whole 86400-second days, so 1700000000 falls on day 19675. IS NOT
        // gives 1 for a null status, where <> would give null and open a third group. nullif turns
        // an empty credit note number into null, which count() skips. The sort must stay the same
        // as in kept(), since the lists are compared as joined text.
        return rows(QStringLiteral(
            "SELECT 'sale', tenant_id, CAST(return_date AS INTEGER) / 86400 AS day, status IS NOT 'cancelled', count(*), "
            "total(returned_total), count(nullif(credit_note_no, '')), total(CASE WHEN coalesce(credit_note_no, '') <> '' THEN "
            "returned_total END) FROM sales_returns GROUP BY 2, 3, 4 UNION ALL SELECT 'purchase', tenant_id, "
            "CAST(return_date AS INTEGER) / 86400, status IS NOT 'cancelled', count(*), total(returned_total), 0, 0 "
            "FROM purchase_returns GROUP BY 2, 3, 4 ORDER BY 1, 2, 3, 4"));
    }
    ReturnFigures counted(ReturnBook book, const QString& tenant, std::optional<qint64> from, std::optional<qint64> to,
                          bool creditNotesOnly)
    {
        const bool sales = book == ReturnBook::sales;
        // The condition yields 0 or 1, so total() over it counts credit notes. The constant 0
        // gives purchases the same query with no credit notes.
        const QString credited = sales ? QStringLiteral("coalesce(credit_note_no, '') <> ''") : QStringLiteral("0");
        // BETWEEN includes both ends, and a missing bound becomes the smallest or largest 64-bit
        // number, so an open end shuts nothing out. Without GROUP BY there is one row even when no
        // return matches, and total() then gives 0.0 instead of null.
        const auto row = db().customSelect(QStringLiteral("SELECT count(*), total(returned_total), total(%1), "
                                                          "total(status IS NOT 'cancelled'), total(CASE WHEN status IS NOT "
                                                          "'cancelled' THEN returned_total END), total(status IS NOT 'cancelled' "
                                                          "AND %1) FROM %2 WHERE "
                                                          "tenant_id = ? AND return_date BETWEEN ? AND ?%3")
                                               .arg(credited, sales ? QStringLiteral("sales_returns") : QStringLiteral("purchase_returns"),
                                                    creditNotesOnly ? QStringLiteral(" AND ") + credited : QString()),
                                           {tenant, from.value_or(std::numeric_limits<qint64>::min()),
                                            to.value_or(std::numeric_limits<qint64>::max())})
                             .rows.front();
        // total() answers with a real even when it adds ones and zeros, hence the casts. The inner
        // braces hold the figures without cancelled returns.
        return {row[0].toInt(), row[1].toReal(), qint64(row[2].toReal()),
                {qint64(row[3].toReal()), row[4].toReal(), qint64(row[5].toReal())}};
    }
};

std::string text(const ReturnFigures& f)
{
    return QStringLiteral("%1 returns, %2, %3 credit notes; not cancelled: %4 returns, %5, %6 credit notes")
        .arg(f.returns)
        .arg(f.returnedTotal, 0, 'f', 4)
        .arg(f.creditNotes)
        .arg(f.standing.returns)
        .arg(f.standing.returnedTotal, 0, 'f', 4)
        .arg(f.standing.creditNotes)
        .toStdString();
}

TEST_F(ReturnDayCountsTest, KeptCountsEqualARecountAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_RETURN_COUNTS_SEED", 20261219ULL);
    // Dates, amounts, choices of row and windows all stem from this seed, so a failure that names
    // it can be repeated.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList tenants{QStringLiteral("t1"), QStringLiteral("t2")};
    const qint64 start = 1700000000; // twenty days from here, at any second
    // The start lies 80000 seconds into day 19675 and the latest date 79999 seconds into day
    // 19695, so 21 day numbers occur, the first and last only in part.
    const auto date = [&] { return start + qint64(pick(20 * 86400)); };
    const auto tableOf = [](int book) { return book == 0 ? QStringLiteral("sales_returns") : QStringLiteral("purchase_returns"); };
    const auto creditNote = [&](int book) -> SqlValue {
        if (book != 0)
            return {};
        // A null and an empty number both have to count as no credit note.
        switch (pick(3)) {
        case 0:
            return {};
        case 1:
            return QString();
        default:
            return QStringLiteral("CN-%1").arg(pick(1000));
        }
    };
    int made = 0;
    // Amounts are eighths, from 0.125 to 5000, which a double holds exactly; adding and taking
    // away in any order then leaves the same sum as a recount. The braced arguments are evaluated
    // left to right, which fixes the order of the draws.
    const auto insert = [&](int book) {
        ++made;
        if (book == 0)
            exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, return_date, returned_total, credit_note_no, "
                                "status) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("r%1").arg(made), tenants[pick(2)], QStringLiteral("RET-%1").arg(made), date(),
                  (1 + pick(40000)) / 8.0, creditNote(0), pick(5) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed")});
        else
            exec(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, return_date, returned_total) VALUES "
                                "(?, ?, ?, ?, ?)"),
                 {QStringLiteral("p%1").arg(made), tenants[pick(2)], QStringLiteral("PR-%1").arg(made), date(), (1 + pick(40000)) / 8.0});
    };
    const auto anyId = [&](int book) {
        return seededRowId(db(), tableOf(book), rng());
    };
    for (int round = 0; round < 6; ++round) {
        db().transaction([&] {
            for (int i = 0; i < 800; ++i) {
                const int book = pick(2);
                const SqlValue id = anyId(book);
                // A null id means there is no row to change, so the step inserts instead.
                // Otherwise two of seven draws insert and one deletes, so the tables tend to grow.
                switch (id.isNull() ? 0 : pick(7)) {
                case 0:
                case 1:
                    insert(book);
                    break;
                case 2:
                    if (book == 0)
                        exec(QStringLiteral("UPDATE sales_returns SET credit_note_no = ? WHERE id = ?"), {creditNote(0), id});
                    else
                        exec(QStringLiteral("UPDATE purchase_returns SET status = ? WHERE id = ?"),
                             {pick(2) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"), id});
                    break;
                case 3:
                    // Day and amount change together: the old day must lose the old amount and the
                    // new day gain the new one.
                    exec(QStringLiteral("UPDATE %1 SET return_date = ?, returned_total = returned_total + 1 WHERE id = ?")
                             .arg(tableOf(book)),
                         {date(), id});
                    break;
                case 4:
                    exec(QStringLiteral("UPDATE %1 SET tenant_id = ? WHERE id = ?").arg(tableOf(book)), {tenants[pick(2)], id});
                    break;
                case 5:
                    exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableOf(book)), {id});
                    break;
                default:
                    // A pulled row is written over the one it names, as the table writer does.
                    exec(QStringLiteral("INSERT INTO %1 (id, tenant_id, return_no, return_date, returned_total) VALUES "
                                        "(?, 't1', 'R', ?, 5) ON CONFLICT (id) DO UPDATE SET tenant_id = excluded.tenant_id, "
                                        "return_date = excluded.return_date, returned_total = excluded.returned_total")
                             .arg(tableOf(book)),
                         {id, date()});
                    break;
                }
            }
        });
        // ASSERT ends the test here on a difference, so the windows below are tried only on counts
        // that equal the recount.
        ASSERT_EQ(kept().join(u'\n').toStdString(), recounted().join(u'\n').toStdString()) << "after round " << round;
        for (int w = 0; w < 30; ++w) {
            const ReturnBook book = pick(2) == 0 ? ReturnBook::sales : ReturnBook::purchases;
            const QString tenant = tenants[pick(2)];
            const bool creditNotesOnly = book == ReturnBook::sales && pick(2) == 0;
            std::optional<qint64> from = date();
            // The end is never before the start; one time in six the window is shorter than a day
            // and may lie within a single one.
            std::optional<qint64> to = *from + qint64(pick(6) == 0 ? pick(86400) : pick(10 * 86400));
            if (pick(4) == 0)
                from = (*from / 86400) * 86400;
            // Both bounds are inclusive, so a whole day ends at its second 86399: 1700000000
            // becomes 1700006399, and as a start it becomes 1699920000.
            if (pick(4) == 0)
                to = (*to / 86400) * 86400 + 86399;
            if (pick(8) == 0)
                from.reset();
            if (pick(8) == 0)
                to.reset();
            EXPECT_EQ(text(returnFiguresBetween(db(), book, tenant, from, to, creditNotesOnly)),
                      text(counted(book, tenant, from, to, creditNotesOnly)))
                << "round " << round << " window " << from.value_or(-1) << ".." << to.value_or(-1) << " credit notes only "
                << creditNotesOnly;
        }
    }
}

TEST_F(ReturnDayCountsTest, ABackwardWindowCountsNothing)
{
    exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, return_date, returned_total) VALUES "
                        "('r1', 't1', 'RET-1', 1700000000, 10)"));
    // Both bounds lie on the day of the return, and the end is its very second, yet nothing may be
    // counted.
    EXPECT_EQ(text(returnFiguresBetween(db(), ReturnBook::sales, QStringLiteral("t1"), 1700000001, 1700000000, false)),
              text(ReturnFigures{}));
    // With both ends open the same row is found, so the zeros above come from the window and not
    // from an empty table.
    EXPECT_EQ(text(returnFiguresBetween(db(), ReturnBook::sales, QStringLiteral("t1"), std::nullopt, std::nullopt, false)),
              text(ReturnFigures{1, 10.0, 0, {1, 10.0, 0}}));
}

} // namespace

} // namespace return_day_counts_test
