#include "database/row_counts.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

namespace {

// The kept counts against a count of the rows themselves, through every kind of write.
class RowCountsTest : public BusinessFileTest {
protected:
    void add(const QString& id, const QString& tenant, const QString& status)
    {
        auto row = ProductImeisCompanion::insert(id, tenant, QStringLiteral("p1"), QStringLiteral("IMEI-") + id);
        row.status = status;
        db().productImeis().insert(row);
    }
    qint64 kept(const QString& tenant, const QStringList& statuses)
    {
        return countedRows(db(), imeiStatusCounts(), {tenant}, statuses);
    }
    qint64 counted(const QString& tenant, const QStringList& statuses)
    {
        SqlArgs args{tenant};
        for (const QString& status : statuses)
            args.emplace_back(status);
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM product_imeis WHERE tenant_id = ? AND status IN (")
                              + QStringList(statuses.size(), QStringLiteral("?")).join(u',') + u')',
                          args)
            .scalar()
            .toInt();
    }
    void expectAgree(const char* step)
    {
        for (const QString& tenant : {QStringLiteral("t1"), QStringLiteral("t2")})
            for (const QStringList& statuses : {QStringList{QStringLiteral("in_stock")}, QStringList{QStringLiteral("sold")},
                                                QStringList{QStringLiteral("sold"), QStringLiteral("damaged")}}) {
                EXPECT_EQ(kept(tenant, statuses), counted(tenant, statuses))
                    << step << ": " << qPrintable(tenant) << " " << qPrintable(statuses.join(u','));
            }
    }
};

TEST_F(RowCountsTest, TheKeptCountsFollowEveryWriteAndAreMadeAgainWhenATriggerIsMissing)
{
    add(QStringLiteral("a"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    add(QStringLiteral("b"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    add(QStringLiteral("c"), QStringLiteral("t1"), QStringLiteral("sold"));
    add(QStringLiteral("d"), QStringLiteral("t2"), QStringLiteral("damaged"));
    expectAgree("inserts");
    EXPECT_EQ(kept(QStringLiteral("t1"), {QStringLiteral("in_stock")}), 2);

    db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'sold' WHERE id = 'a'"));
    db().customStatement(QStringLiteral("UPDATE product_imeis SET tenant_id = 't2' WHERE id = 'b'"));
    db().customStatement(QStringLiteral("UPDATE product_imeis SET imei = 'X' WHERE id = 'c'")); // counted columns untouched
    expectAgree("updates");
    EXPECT_EQ(kept(QStringLiteral("t1"), {QStringLiteral("sold")}), 2);

    db().customStatement(QStringLiteral("DELETE FROM product_imeis WHERE id IN ('c', 'd')"));
    expectAgree("deletes");
    try {
        db().transaction([&] {
            add(QStringLiteral("e"), QStringLiteral("t1"), QStringLiteral("sold"));
            throw std::runtime_error("refused");
        });
    } catch (const std::runtime_error&) {
    }
    expectAgree("a rolled-back insert");

    // Writes made while a trigger was gone are counted again at the next open.
    db().executor().execute(QStringLiteral("DROP TRIGGER product_imei_status_counts_insert"));
    add(QStringLiteral("f"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    EXPECT_NE(kept(QStringLiteral("t1"), {QStringLiteral("in_stock")}),
              counted(QStringLiteral("t1"), {QStringLiteral("in_stock")}));
    reopen();
    expectAgree("after the reopen");
    add(QStringLiteral("g"), QStringLiteral("t1"), QStringLiteral("in_stock"));
    expectAgree("the trigger is back");
    EXPECT_EQ(kept(QStringLiteral("t9"), {QStringLiteral("sold")}), 0) << "a tenant without numbers";
}

} // namespace
