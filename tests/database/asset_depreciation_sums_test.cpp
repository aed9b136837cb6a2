/*
 * Runs SQL writes against a business file and checks the depreciation figures its triggers keep.
 * The first test walks one list of writes and compares asset_depreciation_sums after each with a
 * literal list and with a recount from vouchers and lines. The second swaps in differently written
 * bucket triggers, plants a figure, lets ensureAssetDepreciationSums replace the triggers, then
 * compares the buckets with a count of the assets. Within each test the steps share one database
 * and build on one another, so their order is part of the expectations.
 */
#include "database/asset_depreciation_sums.h"

#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// The kept sums against the recount from the lines and their vouchers that they replace.
class AssetDepreciationSumsTest : public BusinessFileTest {
protected:
    // Takes one statement per call; the step loops split their scripts on ';' first. A trigger
    // with semicolons in its body therefore has to come here whole and can't be written as a step.
    void exec(const QString& sql) { db().customStatement(sql); }

    // The query must give four columns, the last a number. Fixing it at two decimals makes kept
    // and recounted sums comparable as text, so 50.5 + 30.25 reads "80.75" on both sides.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(row[0].toText(), row[1].toText(), row[2].toText(), QString::number(row[3].toReal(), 'f', 2));
        return out;
    }
    // Emptied sums stay in the table as rows with lines = 0, while a GROUP BY gives no row for
    // them, so they are left out here to match recounted().
    QStringList kept()
    {
        return rows(QStringLiteral("SELECT tenant_id, asset_id, lines, amount FROM asset_depreciation_sums WHERE lines <> 0 ORDER BY 1, 2"));
    }
    // The tenant comes from the voucher, not from the line: line() writes 't1' even on v6, a
    // voucher of t2, and its 5.00 is still expected under t2.
    QStringList recounted()
    {
        return rows(QStringLiteral("SELECT v.tenant_id, l.asset_id, count(*), sum(l.amount) FROM asset_vouchers v JOIN asset_voucher_lines l "
                                   "ON l.voucher_id = v.id WHERE v.voucher_type = 'depreciation' AND v.status = 'posted' AND "
                                   "v.is_deleted = 0 GROUP BY 1, 2 ORDER BY 1, 2"));
    }
};

// The id doubles as the voucher number. is_deleted is left to the column's default, which the
// recount has to read as 0 for the voucher to count.
QString voucher(const char* id, const char* tenant, const char* type, const char* status)
{
    return QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, status) VALUES ('%1', '%2', '%3', '%1', '%4')")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(type), QLatin1String(status));
}

// The three texts go in by one arg() call and the number by a second, which fills the marker still
// left, %4.
QString line(const char* id, const char* voucherId, const char* asset, double amount)
{
    return QStringLiteral("INSERT INTO asset_voucher_lines (id, tenant_id, voucher_id, asset_id, amount) VALUES ('%1', 't1', '%2', '%3', %4)")
        .arg(QLatin1String(id), QLatin1String(voucherId), QLatin1String(asset))
        .arg(amount);
}

// Each kind of write to the vouchers and their lines, and the sums after it: only the lines of a
// posted, live depreciation voucher count, under that voucher's tenant, and an emptied sum is 0.
TEST_F(AssetDepreciationSumsTest, EachWriteLeavesTheSumsOfThePostedLines)
{
    struct Step {
        const char* name;
        QString sql;
        QStringList expected;
    };
    // Each expected list is the whole state after the steps so far. Asset b, for example, goes
    // from 50.50 to 80.75 when l3 (30.25) moves to it, back to 30.25 when l2 goes onto the draft
    // v3, and to 50.50 once v3 is posted, v1 with l3 being deleted by then.
    const Step steps[] = {
        {"a draft with lines", voucher("v1", "t1", "depreciation", "draft") + u';' + line("l1", "v1", "a", 100) + u';' + line("l2", "v1", "b", 50.5),
         {}},
        {"the draft posted", QStringLiteral("UPDATE asset_vouchers SET status = 'posted' WHERE id = 'v1'"), {"t1|a|1|100.00", "t1|b|1|50.50"}},
        {"a line added to it", line("l3", "v1", "a", 25), {"t1|a|2|125.00", "t1|b|1|50.50"}},
        {"its amount changed", QStringLiteral("UPDATE asset_voucher_lines SET amount = 30.25 WHERE id = 'l3'"), {"t1|a|2|130.25", "t1|b|1|50.50"}},
        {"moved to another asset", QStringLiteral("UPDATE asset_voucher_lines SET asset_id = 'b' WHERE id = 'l3'"),
         {"t1|a|1|100.00", "t1|b|2|80.75"}},
        {"a voucher written posted, then its line", voucher("v2", "t1", "depreciation", "posted") + u';' + line("l4", "v2", "a", 10),
         {"t1|a|2|110.00", "t1|b|2|80.75"}},
        {"a line deleted", QStringLiteral("DELETE FROM asset_voucher_lines WHERE id = 'l1'"), {"t1|a|1|10.00", "t1|b|2|80.75"}},
        {"a line moved onto a draft", voucher("v3", "t1", "depreciation", "draft") + QStringLiteral(";UPDATE asset_voucher_lines SET voucher_id = 'v3' WHERE id = 'l2'"),
         {"t1|a|1|10.00", "t1|b|1|30.25"}},
        {"a voucher deleted softly", QStringLiteral("UPDATE asset_vouchers SET is_deleted = 1 WHERE id = 'v2'"), {"t1|b|1|30.25"}},
        {"an acquisition and a disposal count nothing",
         voucher("v4", "t1", "acquisition", "posted") + u';' + line("l5", "v4", "a", 700) + u';' + voucher("v5", "t1", "disposal", "posted") + u';' +
             line("l6", "v5", "b", 900),
         {"t1|b|1|30.25"}},
        {"a voucher's type changed", QStringLiteral("UPDATE asset_vouchers SET voucher_type = 'disposal' WHERE id = 'v1'"), {}},
        {"and back", QStringLiteral("UPDATE asset_vouchers SET voucher_type = 'depreciation' WHERE id = 'v1'"), {"t1|b|1|30.25"}},
        {"another tenant's voucher", voucher("v6", "t2", "depreciation", "posted") + u';' + line("l7", "v6", "a", 5),
         {"t1|b|1|30.25", "t2|a|1|5.00"}},
        {"a voucher moved to another tenant", QStringLiteral("UPDATE asset_vouchers SET tenant_id = 't2' WHERE id = 'v1'"),
         {"t2|a|1|5.00", "t2|b|1|30.25"}},
        {"a posted voucher deleted outright", QStringLiteral("DELETE FROM asset_vouchers WHERE id = 'v1'"), {"t2|a|1|5.00"}},
        {"a draft posted over a moved line", QStringLiteral("UPDATE asset_vouchers SET status = 'posted' WHERE id = 'v3'"),
         {"t1|b|1|50.50", "t2|a|1|5.00"}},
        {"unposted again", QStringLiteral("UPDATE asset_vouchers SET status = 'draft' WHERE id = 'v3'"), {"t2|a|1|5.00"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            exec(statement);
        EXPECT_EQ(kept(), step.expected);
        // The literal list guards against a mistake shared by the triggers and the recount; the
        // recount guards against a mistyped list.
        EXPECT_EQ(kept(), recounted());
    }
    // An emptied sum is exactly 0, with no residue of the amounts it held.
    const SqlResult emptied =
        db().customSelect(QStringLiteral("SELECT COUNT(*) FROM asset_depreciation_sums WHERE lines = 0 AND amount <> 0"));
    EXPECT_EQ(emptied.scalar().toInt(), 0);
    // Shows that emptied rows do exist; without one, the zero count above would hold for nothing.
    EXPECT_GT(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM asset_depreciation_sums WHERE lines = 0")).scalar().toInt(), 0);

    // The sums taken again from the rows are the kept ones.
    const QStringList before = kept();
    exec(QStringLiteral("DELETE FROM asset_depreciation_sums"));
    // With the table just emptied, the figures can come only from the vouchers and lines. By now
    // that is the single row t2|a|1|5.00.
    ensureAssetDepreciationSums(db(), true);
    EXPECT_EQ(kept(), before);
}

// A file whose bucket triggers took every update away and added it again keeps its figures: the
// open makes those two triggers again in today's words without a recount (a figure planted here
// stays), and from then on an asset or a sum moved within its bucket moves it by the difference.
TEST_F(AssetDepreciationSumsTest, AFileWithTheEarlierBucketTriggersKeepsItsFiguresAndMovesThemByTheDifference)
{
    const auto asset = [&](const char* id, const char* method, double cost, double accumulated) {
        exec(QStringLiteral("INSERT INTO fixed_assets (id, tenant_id, code, name, original_cost, accumulated_depreciation, status, "
                            "depreciation_method) VALUES ('%1', 't1', '%1', '%1', %2, %3, 'active', '%4')")
                 .arg(QLatin1String(id))
                 .arg(cost)
                 .arg(accumulated)
                 .arg(QLatin1String(method)));
    };
    // Two assets share the straight_line bucket and one has written_down_value to itself. The
    // lines below charge a and c, so b starts with no sum at all.
    asset("a", "straight_line", 1000.004, 100.0);
    asset("b", "straight_line", 500.0, 0.0);
    asset("c", "written_down_value", 800.0, 50.0);
    exec(voucher("v1", "t1", "depreciation", "posted"));
    exec(line("l1", "v1", "a", 10.005));
    exec(line("l2", "v1", "c", 20.0));

    const auto buckets = [&] {
        QStringList out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT status, method, n, cost_cents, charge_cents, accumulated_cents, "
                                                                "book_cents FROM asset_depreciation_buckets ORDER BY 1, 2"))
                                   .rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells << cell.toText();
            out << cells.join(u'|');
        }
        return out;
    };
    // SQLite keeps the text of a CREATE TRIGGER, so comparing it tells whether a trigger was made
    // again.
    const auto storedSql = [&](const QString& name) {
        return db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {name}).scalar().toText();
    };
    // The earlier update trigger: today's delete body, then today's insert body, under no condition.
    const auto body = [&](const QString& name) {
        const QString sql = storedSql(name);
        // " BEGIN " is seven characters long, so + 7 lands on the first character of the body. The
        // end is searched from the back, since a CASE inside the body would have an END of its
        // own.
        const qsizetype begin = sql.indexOf(QStringLiteral(" BEGIN ")) + 7;
        return sql.mid(begin, sql.lastIndexOf(QStringLiteral(" END")) - begin);
    };
    // The stem's _delete and _insert triggers must be in place, as their bodies are read here. One
    // speaks of OLD and the other of NEW, and an update trigger knows both, so joined they take
    // the row out and add it again.
    const auto plantEarlier = [&](const QString& stem, const QString& watched) {
        const QString earlier = QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 FOR EACH ROW BEGIN %3 %4 END")
                                    .arg(stem, watched, body(stem + QStringLiteral("_delete")), body(stem + QStringLiteral("_insert")));
        exec(QStringLiteral("DROP TRIGGER %1_update").arg(stem));
        exec(earlier);
        return earlier;
    };
    const QString earlierAsset = plantEarlier(
        QStringLiteral("asset_depreciation_buckets_asset"),
        QStringLiteral("id, tenant_id, status, depreciation_method, original_cost, accumulated_depreciation, is_deleted ON fixed_assets"));
    const QString earlierCharge = plantEarlier(QStringLiteral("asset_depreciation_buckets_charge"),
                                               QStringLiteral("tenant_id, asset_id, amount ON asset_depreciation_sums"));
    // The inequality checks further down mean something only if the planted text was stored
    // exactly as it was built.
    ASSERT_EQ(storedSql(QStringLiteral("asset_depreciation_buckets_asset_update")), earlierAsset);
    // The earlier triggers at work, then a figure no recount would leave.
    exec(QStringLiteral("UPDATE fixed_assets SET accumulated_depreciation = 120.0 WHERE id = 'a'"));
    // Two straight_line assets now count as 102. A recount would bring back 2, which is how one
    // would be noticed after the call with false.
    exec(QStringLiteral("UPDATE asset_depreciation_buckets SET n = n + 100 WHERE method = 'straight_line'"));
    const QStringList planted = buckets();
    ensureAssetDepreciationSums(db(), false);
    EXPECT_EQ(buckets(), planted);
    EXPECT_NE(storedSql(QStringLiteral("asset_depreciation_buckets_asset_update")), earlierAsset);
    EXPECT_NE(storedSql(QStringLiteral("asset_depreciation_buckets_charge_update")), earlierCharge);

    // Each write, and the buckets (the planted 100 kept apart) against a count of the live assets
    // with the sums as they stand.
    const auto cents = [](const QString& figure) { return QStringLiteral("CAST(coalesce(ROUND((%1) * 100), 0) AS INTEGER)").arg(figure); };
    // Takes the planted 100 off, reads the buckets and puts it back, so it survives into the next
    // step. Buckets with nothing but zeros are skipped, because the count from the assets has no
    // group for them.
    const auto recounted = [&] {
        exec(QStringLiteral("UPDATE asset_depreciation_buckets SET n = n - 100 WHERE method = 'straight_line'"));
        QStringList kept;
        for (const QString& row : buckets())
            if (!row.contains(QStringLiteral("|0|0|0|0|0")))
                kept << row;
        exec(QStringLiteral("UPDATE asset_depreciation_buckets SET n = n + 100 WHERE method = 'straight_line'"));
        QStringList counted;
        // The left join keeps assets that have no charge, and leaves out a sum whose asset isn't
        // registered.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT coalesce(f.status, ''), coalesce(f.depreciation_method, ''), count(*), "
                                                                "sum(%1), sum(%2), sum(%3), sum(%4) FROM fixed_assets f LEFT JOIN "
                                                                "asset_depreciation_sums k ON k.tenant_id = f.tenant_id AND k.asset_id = f.id "
                                                                "WHERE f.is_deleted = 0 GROUP BY 1, 2 ORDER BY 1, 2")
                                                     .arg(cents(QStringLiteral("f.original_cost")), cents(QStringLiteral("k.amount")),
                                                          cents(QStringLiteral("f.accumulated_depreciation")),
                                                          cents(QStringLiteral("f.original_cost - f.accumulated_depreciation"))))
                                   .rows) {
            QStringList cells;
            for (const auto& cell : row)
                cells << cell.toText();
            counted << cells.join(u'|');
        }
        return std::make_pair(kept, counted);
    };
    struct Step {
        const char* name;
        QString sql;
    };
    // The line moved from c to b stays within one bucket, as b has gone over to written_down_value
    // by then, so its charge must come out unchanged. The sum moved to 'e' leaves the
    // straight_line bucket with a's charge and belongs to none until 'e' is registered; then its
    // 12.5 must come in as 1250 cents.
    const Step steps[] = {
        {"accumulated and cost moved within the bucket", QStringLiteral("UPDATE fixed_assets SET accumulated_depreciation = 130.006, "
                                                                        "original_cost = 999.995 WHERE id = 'a'")},
        {"a change of no figure", QStringLiteral("UPDATE fixed_assets SET status = 'active' WHERE id = 'b'")},
        {"moved to another method", QStringLiteral("UPDATE fixed_assets SET depreciation_method = 'written_down_value' WHERE id = 'b'")},
        {"deleted, and back", QStringLiteral("UPDATE fixed_assets SET is_deleted = 1 WHERE id = 'c'; "
                                             "UPDATE fixed_assets SET is_deleted = 0, accumulated_depreciation = 60 WHERE id = 'c'")},
        {"a posted line's charge changed by part of a cent", QStringLiteral("UPDATE asset_voucher_lines SET amount = 10.004 WHERE id = 'l1'")},
        {"and by cents", QStringLiteral("UPDATE asset_voucher_lines SET amount = 12.5 WHERE id = 'l1'")},
        {"a line moved to another asset", QStringLiteral("UPDATE asset_voucher_lines SET asset_id = 'b' WHERE id = 'l2'")},
        {"a sum moved by hand to an asset not registered yet",
         QStringLiteral("UPDATE asset_depreciation_sums SET asset_id = 'e' WHERE asset_id = 'a'")},
        {"that asset registered", QStringLiteral("INSERT INTO fixed_assets (id, tenant_id, code, name, original_cost, status, "
                                                 "depreciation_method) VALUES ('e', 't1', 'E', 'e', 70.5, 'active', 'straight_line')")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const QString& statement : step.sql.split(u';', Qt::SkipEmptyParts))
            exec(statement);
        const auto [kept, again] = recounted();
        EXPECT_EQ(kept, again);
    }
}

} // namespace
