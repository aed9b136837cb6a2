#include "domain/parties/quick_create.h"

#include "support/business_file.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

class QuickWarehouseTest : public BusinessFileTest {};

TEST_F(QuickWarehouseTest, TheFirstWarehouseBecomesTheDefaultAndEachIsQueued)
{
    const QuickWarehouse first = createQuickWarehouse(db(), QStringLiteral("  Main Store "), QStringLiteral("t1"));
    const QuickWarehouse second = createQuickWarehouse(db(), QStringLiteral("Main Store"), QStringLiteral("t1"));
    EXPECT_TRUE(first.isDefault);
    EXPECT_FALSE(second.isDefault);
    EXPECT_EQ(first.nameEn, QStringLiteral("Main Store")) << "stored trimmed";
    EXPECT_EQ(second.nameEn, first.nameEn) << "a duplicate name is accepted";
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.nameAr);
    EXPECT_FALSE(first.createdAt.isEmpty()) << "the table's default time";

    const SqlResult stored = db().customSelect(
        QStringLiteral("SELECT name_en, is_default, tenant_id, address_en, phone FROM warehouses ORDER BY is_default DESC"));
    ASSERT_EQ(stored.rows.size(), 2u);
    EXPECT_EQ(stored.rows[0][0].toText(), QStringLiteral("Main Store"));
    EXPECT_EQ(stored.rows[0][2].toText(), QStringLiteral("t1"));
    EXPECT_TRUE(stored.rows[0][3].isNull());
    EXPECT_TRUE(stored.rows[0][4].isNull());

    const SqlResult queued = db().customSelect(
        QStringLiteral("SELECT record_id, operation, entity_table, payload, tenant_id FROM sync_records WHERE record_id = ?"),
        {first.id});
    ASSERT_EQ(queued.rows.size(), 1u);
    EXPECT_EQ(queued.rows[0][1].toText(), QStringLiteral("create"));
    EXPECT_EQ(queued.rows[0][2].toText(), QStringLiteral("warehouses"));
    EXPECT_EQ(queued.rows[0][4].toText(), QStringLiteral("t1"));
    EXPECT_EQ(queued.rows[0][3].toText(),
              QStringLiteral("{\"id\":\"%1\",\"name_en\":\"Main Store\",\"name_ar\":null,\"address_en\":null,"
                             "\"address_ar\":null,\"phone\":null,\"is_default\":true}")
                  .arg(first.id));
}

TEST_F(QuickWarehouseTest, ABlankNameWritesNothing)
{
    EXPECT_THROW(createQuickWarehouse(db(), QStringLiteral("   "), {}), std::invalid_argument);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM warehouses")).scalar().toInt(), 0);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM sync_records")).scalar().toInt(), 0);
}

TEST_F(QuickWarehouseTest, AFailedQueueLeavesNoWarehouse)
{
    // Without the outbox table the queueing fails, and the insert goes back with it.
    db().customStatement(QStringLiteral("DROP TABLE sync_records"));
    EXPECT_ANY_THROW(createQuickWarehouse(db(), QStringLiteral("Depot"), {}));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM warehouses")).scalar().toInt(), 0);
}
