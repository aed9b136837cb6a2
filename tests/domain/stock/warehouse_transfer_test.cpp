/*
 * Tests moving goods between two warehouses, cancelling such a transfer, and saving warehouses
 * with their default switch. The transfer tests receive stock into w1, create a transfer to w2 and
 * then look at three places: the header and its lines, the quantities per warehouse, and the
 * outbox records queued since a mark. The refusal tests take row counts after the setup and expect
 * them unchanged. The warehouse tests follow the same pattern for the rule that a tenant keeps one
 * default warehouse.
 */
#include "base/domain_exceptions.h"
#include "domain/stock/warehouse_service.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "stock_fixture.h"

#include <QSet>

#include <stdexcept>

namespace warehouse_transfer_test {

const QString w1 = QStringLiteral("w1");
const QString w2 = QStringLiteral("w2");
const QString p1 = QStringLiteral("p1");

class TransferTest : public StockTest {
protected:
    // The base SetUp runs first, since the rows below are added through the fixture it prepares.
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(w1, true);
        addWarehouse(w2);
        addProduct(p1, 3);
    }
    // Builds a new service for each call, so nothing but the database carries over from a create
    // to its cancel.
    WarehouseTransferService service() { return WarehouseTransferService(db(), tenant, clock); }
    // The quantity is in base units although the line names a box of 12: transferOf(24) stands for
    // two boxes, and 24 is what leaves the shelf. The notes are blanks on purpose, for the check
    // that they are stored as none.
    NewWarehouseTransfer transferOf(double baseQuantity)
    {
        return NewWarehouseTransfer{
            w1,
            w2,
            QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
            QStringLiteral("  "),
            {TransferLineInput{p1, QStringLiteral("Product p1"), baseQuantity, QStringLiteral("box"), 12}}};
    }
    // The id must exist, because the lookup result is dereferenced without a test.
    QString status(const QString& id) { return db().warehouseTransfers().findByKey(id)->status; }
    std::vector<WarehouseTransferItem> lines(const QString& id)
    {
        return db().warehouseTransferItems().select(Query{.where = QStringLiteral("\"transfer_id\" = ?"), .args = {id}});
    }
};

TEST_F(TransferTest, CreateMovesTheLinesAndQueuesTheHeaderWithItsLinesEmbedded)
{
    receive(p1, w1, 30, 3, 1);
    // Taken after the receipt, so the records that the receipt queued are not counted as the
    // transfer's.
    const qint64 mark = outboxMark();
    const QString id = service().createTransfer(transferOf(24));

    const auto header = db().warehouseTransfers().findByKey(id);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->status, QStringLiteral("completed"));
    EXPECT_EQ(header->notes, std::nullopt) << "blank notes are stored as none";
    const auto items = lines(id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].quantity, 24);
    EXPECT_EQ(items[0].unitId, QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(items[0].unitFactor, 12);
    // The full 24 base units left, 30 - 24 = 6; the factor of 12 is not applied a second time.
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 6);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w2), 24);
    EXPECT_DOUBLE_EQ(productQty(p1), 30) << "a transfer leaves the product's total alone";

    // The line's quantity travels in base units, with the unit and its factor beside it, so a
    // reader gets two boxes from 24 / 12.
    OrderedJson item
        = jsonObject({{"product_id", p1}, {"quantity", 24.0}, {"unit_id", QStringLiteral("box")}, {"unit_factor", 12.0}});
    OrderedJson payload = jsonObject({{"id", id},
                                      {"from_warehouse_id", w1},
                                      {"to_warehouse_id", w2},
                                      {"status", "completed"},
                                      {"notes", OrderedJson()},
                                      {"transfer_date", "2026-03-01T00:00:00.000"}});
    payload.set(QStringLiteral("items"), OrderedJson::array({item}));
    const auto outbox = outboxSince(mark);
    ASSERT_FALSE(outbox.empty());
    // The header is the last record of a create, behind whatever the stock movements queued.
    EXPECT_EQ(outbox.back(), record(QStringLiteral("warehouse_transfers"), QStringLiteral("create"), id, payload));
    int lineRecords = 0;
    // The comparison adds 1 for each record of the lines table and 0 for others.
    for (const StockOutboxRecord& r : outbox)
        lineRecords += r.table == u"warehouse_transfer_items";
    EXPECT_EQ(lineRecords, 0) << "lines travel inside the header";
}

TEST_F(TransferTest, TransfersOfOneMomentGetIdsThatDifferInTheirFirstCharacters)
{
    receive(p1, w1, 30, 3, 1);
    QSet<QString> heads;
    // The clock is not moved between the rounds, so the ids cannot owe their difference to time.
    // Five transfers of 1 stay within the 30 received, and the set drops repeats, so a size of 5
    // means five distinct heads.
    for (int i = 0; i < 5; ++i)
        heads.insert(service().createTransfer(transferOf(1)).left(6));
    EXPECT_EQ(heads.size(), 5) << "the transfer number is cut from the id's first six characters";
}

TEST_F(TransferTest, AShortSourceIsRefusedAsAWholeWithTheEngineText)
{
    receive(p1, w1, 10, 3, 1);
    const auto before = stockRowCounts();
    const qint64 transfers = db().warehouseTransfers().count();
    // Caught by hand because EXPECT_THROW would check the type but not the text. FAIL returns from
    // the test, so a create that wrongly succeeds does not go on to the checks below.
    try {
        service().createTransfer(transferOf(24));
        FAIL() << "a short source must be refused";
    } catch (const InsufficientStockException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Not enough stock for \"Product p1\": requested 24.00, available 10.00. "
                                 "Enable \"Allow negative stock\" in Settings → Inventory to override."));
    }
    // The counts were taken after the receipt, so equality shows that the refused transfer left
    // neither header, lines nor movements behind.
    EXPECT_EQ(stockRowCounts(), before);
    EXPECT_EQ(db().warehouseTransfers().count(), transfers);
    EXPECT_EQ(db().warehouseTransferItems().count(), 0);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 10);
}

TEST_F(TransferTest, IncompleteTransfersAreRefusedBeforeAnythingIsWritten)
{
    receive(p1, w1, 10, 3, 1);
    // Each of the three is valid but for one detail, and its quantity of 1 is covered by the 10 in
    // stock. The refusal therefore comes from the missing or repeated detail and not from a
    // shortage.
    NewWarehouseTransfer same = transferOf(1);
    same.toWarehouseId = w1;
    NewWarehouseTransfer noDestination = transferOf(1);
    noDestination.toWarehouseId.clear();
    NewWarehouseTransfer noLines = transferOf(1);
    noLines.lines.clear();
    for (const NewWarehouseTransfer& t : {same, noDestination, noLines})
        EXPECT_THROW(service().createTransfer(t), std::invalid_argument);
    EXPECT_EQ(db().warehouseTransfers().count(), 0);
}

TEST_F(TransferTest, CancelReturnsTheGoodsToTheSourceAndQueuesTheStatus)
{
    receive(p1, w1, 30, 3, 1);
    const QString id = service().createTransfer(transferOf(24));
    // Taken after the create, so the first record behind it belongs to the cancel.
    const qint64 mark = outboxMark();
    service().cancelTransfer(id);

    EXPECT_EQ(status(id), QStringLiteral("cancelled"));
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 30);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w2), 0);
    // 30 units at 3 each are worth 90 before the transfer and must be worth the same after the
    // return.
    EXPECT_DOUBLE_EQ(lotValue(), 90) << "the goods come back at their lot cost";
    const auto outbox = outboxSince(mark);
    ASSERT_FALSE(outbox.empty());
    // Here the status comes first, whereas a create queues its header last. The payload holds just
    // the id and the new status, not the whole header.
    EXPECT_EQ(outbox.front(),
              record(QStringLiteral("warehouse_transfers"), QStringLiteral("update"), id,
                     jsonObject({{"id", id}, {"status", "cancelled"}})));
    // A cancelled transfer offers nothing further.
    EXPECT_THROW(service().cancelTransfer(id), std::invalid_argument);
    // An unknown id is refused with the same exception type as a transfer that is cancelled
    // already.
    EXPECT_THROW(service().cancelTransfer(QStringLiteral("missing")), std::invalid_argument);
}

TEST_F(TransferTest, CancelAfterTheGoodsWereSoldIsRefusedAndTheTransferStaysCompleted)
{
    receive(p1, w1, 30, 3, 1);
    const QString id = service().createTransfer(transferOf(24));
    // Leaves 24 - 20 = 4 in w2, while the cancel has to take back 24.
    engine().consumeStock(p1, QStringLiteral("Product p1"), 20, QStringLiteral("sales_invoice"), w2);
    const auto before = stockRowCounts();
    EXPECT_THROW(service().cancelTransfer(id), InsufficientStockException);
    // The status must not run ahead of the goods: when the return fails, the transfer still counts
    // as completed and can be cancelled later, once stock allows it.
    EXPECT_EQ(status(id), QStringLiteral("completed"));
    EXPECT_EQ(stockRowCounts(), before);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w2), 4);
}

TEST_F(TransferTest, WithNegativeStockAllowedALineStoresAndCancelsWhatReallyMoved)
{
    allowNegativeStock();
    receive(p1, w1, 10, 3, 1);
    // Even with negative stock allowed a transfer moves no more than the source holds, here 10 of
    // the 24 asked for, and it does not throw.
    const QString id = service().createTransfer(transferOf(24));
    const auto items = lines(id);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].quantity, 10) << "the line holds the quantity moved, not the one asked";
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 0);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w2), 10);

    // The cancel works from the stored 10. Returning the 24 asked for would leave w2 at 10 - 24 =
    // -14 and give w1 goods it never had.
    service().cancelTransfer(id);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w1), 10);
    EXPECT_DOUBLE_EQ(warehouseQty(p1, w2), 0);
}

class WarehouseSaveTest : public StockTest {
protected:
    WarehouseService service() { return WarehouseService(db(), tenant); }
    bool isDefault(const QString& id) { return db().warehouses().findByKey(id)->isDefault; }
    // Counts within the fixture's tenant alone, so the default of another tenant does not disturb
    // the expected 1.
    qint64 defaults()
    {
        return db().warehouses().count(
            Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_default\" = 1"), .args = {tenant}});
    }
};

TEST_F(WarehouseSaveTest, TheDefaultSwitchLeavesOneDefaultAndQueuesBothRows)
{
    addWarehouse(w1, true);
    addWarehouse(QStringLiteral("other"), true, QStringLiteral("tenant-b"));
    const qint64 mark = outboxMark();
    // Without an id the input creates a warehouse and the new id is returned. The blanks around
    // the name must be gone in the saved row.
    const QString id = service().saveWarehouse(WarehouseInput{.nameEn = QStringLiteral(" North "), .isDefault = true});

    EXPECT_EQ(defaults(), 1);
    EXPECT_TRUE(isDefault(id));
    EXPECT_FALSE(isDefault(w1));
    EXPECT_TRUE(isDefault(QStringLiteral("other"))) << "another tenant's default is not touched";
    // The warehouse that loses its default is queued as a full row, although only is_default
    // changed.
    const auto cleared = jsonObject({{"id", w1},
                                     {"name_en", "Store w1"},
                                     {"name_ar", OrderedJson()},
                                     {"address_en", OrderedJson()},
                                     {"address_ar", OrderedJson()},
                                     {"phone", OrderedJson()},
                                     {"is_default", false}});
    const auto saved = jsonObject({{"id", id},
                                   {"name_en", "North"},
                                   {"name_ar", OrderedJson()},
                                   {"address_en", OrderedJson()},
                                   {"address_ar", OrderedJson()},
                                   {"phone", OrderedJson()},
                                   {"is_default", true}});
    std::vector<StockOutboxRecord> queued;
    // Filters by table but keeps the queue's order, since the comparison below depends on it.
    for (const StockOutboxRecord& r : outboxSince(mark))
        if (r.table == u"warehouses")
            queued.push_back(r);
    // The old default is cleared before the new one is created, so applying the queue in order
    // never shows two defaults. The parentheses around the vector keep its commas from splitting
    // the macro's arguments.
    EXPECT_EQ(queued,
              (std::vector<StockOutboxRecord>{record(QStringLiteral("warehouses"), QStringLiteral("update"), w1, cleared),
                                         record(QStringLiteral("warehouses"), QStringLiteral("create"), id, saved)}));

    // Saving without the switch leaves the others as they are.
    service().saveWarehouse(WarehouseInput{.id = w1, .nameEn = QStringLiteral("Store w1"), .isDefault = false});
    EXPECT_TRUE(isDefault(id));
}

TEST_F(WarehouseSaveTest, BlankTextsAreStoredAsNoneAndAnEditRewritesTheRow)
{
    addWarehouse(w1);
    // Covers both kinds of blank: a name of spaces and an empty phone end as none, while an
    // address with blanks around it is trimmed and kept.
    service().saveWarehouse(WarehouseInput{.id = w1,
                                           .nameEn = QStringLiteral("Main"),
                                           .nameAr = QStringLiteral("   "),
                                           .addressEn = QStringLiteral(" Kabul "),
                                           .phone = QStringLiteral("")});
    const Warehouse row = *db().warehouses().findByKey(w1);
    EXPECT_EQ(row.nameEn, QStringLiteral("Main"));
    EXPECT_EQ(row.nameAr, std::nullopt);
    EXPECT_EQ(row.addressEn, QStringLiteral("Kabul"));
    EXPECT_EQ(row.phone, std::nullopt);
    // The count stays at 1 because an input with an id edits that row and adds none.
    EXPECT_EQ(db().warehouses().count(), 1);
}

TEST_F(WarehouseSaveTest, AFailedSaveWritesNothing)
{
    addWarehouse(w1, true);
    const auto before = stockRowCounts();
    // The edited warehouse was removed meanwhile: the default of w1 must survive the refusal.
    EXPECT_THROW(
        service().saveWarehouse(WarehouseInput{.id = QStringLiteral("gone"), .nameEn = QStringLiteral("X"), .isDefault = true}),
        std::invalid_argument);
    // A new warehouse whose name is nothing but blanks is refused as well, as trimming leaves no
    // name.
    EXPECT_THROW(service().saveWarehouse(WarehouseInput{.nameEn = QStringLiteral("  ")}), std::invalid_argument);
    // Row counts alone could not show a changed flag, so the default of w1 is checked on its own.
    EXPECT_TRUE(isDefault(w1));
    EXPECT_EQ(stockRowCounts(), before);
    EXPECT_EQ(db().warehouses().count(), 1);
}

} // namespace warehouse_transfer_test
