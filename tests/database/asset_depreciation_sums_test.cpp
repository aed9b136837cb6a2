#include "database/asset_depreciation_sums.h"

#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// The kept sums against the recount from the lines and their vouchers that they replace.
class AssetDepreciationSumsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql) { db().customStatement(sql); }

    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows)
            out << QStringLiteral("%1|%2|%3|%4").arg(row[0].toText(), row[1].toText(), row[2].toText(), QString::number(row[3].toReal(), 'f', 2));
        return out;
    }
    QStringList kept()
    {
        return rows(QStringLiteral("SELECT tenant_id, asset_id, lines, amount FROM asset_depreciation_sums WHERE lines <> 0 ORDER BY 1, 2"));
    }
    QStringList recounted()
    {
        return rows(QStringLiteral("SELECT v.tenant_id, l.asset_id, count(*), sum(l.amount) FROM asset_vouchers v JOIN asset_voucher_lines l "
                                   "ON l.voucher_id = v.id WHERE v.voucher_type = 'depreciation' AND v.status = 'posted' AND "
                                   "v.is_deleted = 0 GROUP BY 1, 2 ORDER BY 1, 2"));
    }
};

QString voucher(const char* id, const char* tenant, const char* type, const char* status)
{
    return QStringLiteral("INSERT INTO asset_vouchers (id, tenant_id, voucher_type, voucher_no, status) VALUES ('%1', '%2', '%3', '%1', '%4')")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(type), QLatin1String(status));
}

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
        EXPECT_EQ(kept(), recounted());
    }
    // An emptied sum is exactly 0, with no residue of the amounts it held.
    const SqlResult emptied =
        db().customSelect(QStringLiteral("SELECT COUNT(*) FROM asset_depreciation_sums WHERE lines = 0 AND amount <> 0"));
    EXPECT_EQ(emptied.scalar().toInt(), 0);
    EXPECT_GT(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM asset_depreciation_sums WHERE lines = 0")).scalar().toInt(), 0);

    // The sums taken again from the rows are the kept ones.
    const QStringList before = kept();
    exec(QStringLiteral("DELETE FROM asset_depreciation_sums"));
    ensureAssetDepreciationSums(db(), true);
    EXPECT_EQ(kept(), before);
}

} // namespace
