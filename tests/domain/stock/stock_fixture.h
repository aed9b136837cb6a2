/*
 * Prepares a business for stock tests and reads back what an operation left behind. A test adds
 * warehouses, products and settings by direct inserts, receives lots through the inventory
 * service, then compares stock rows, movements, journal balances and outbox records. The helpers
 * share the database, the tenant and one adjustable clock. Outbox checks need an order: take a
 * mark, run the operation, then read the records after that mark.
 */
#pragma once

#include "base/ordered_json.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/stock/inventory_service.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// One outbox record as the cloud receives it.
struct StockOutboxRecord {
    QString table;
    QString operation;
    QString recordId;
    QString payload;
    // Compares all four fields, the payload as exact text, so two payloads with the same members
    // in a different order are unequal.
    bool operator==(const StockOutboxRecord&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The leading
// line break puts each record of a vector on its own line.
inline void PrintTo(const StockOutboxRecord& record, std::ostream* out)
{
    *out << "\n  " << record.operation.toStdString() << " " << record.table.toStdString() << "/" << record.recordId.toStdString()
         << " " << record.payload.toStdString();
}

inline OrderedJson jsonObject(std::initializer_list<std::pair<const char*, OrderedJson>> members)
{
    OrderedJson object = OrderedJson::object();
    // Members are set in the order listed, which matters because payloads are compared as text.
    // Keys are read as Latin-1, so keep them to plain ASCII.
    for (const auto& [key, value] : members)
        object.set(QString::fromLatin1(key), value);
    return object;
}

// A business with one tenant, its warehouses and products, and a fixed clock.
class StockTest : public PostingTest {
protected:
    QDateTime clockTime = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    // The lambda reads clockTime at each call, so a test moves time by assigning clockTime, even
    // for an engine it already holds.
    InventoryService::Clock clock = [this] { return clockTime; };

    // Starts again on a new empty business file, with the fixture's own set-up.
    void freshBusiness()
    {
        // The order matters: tear down before the files go, set up after. SQLite's -wal and -shm
        // side files must go too, since a leftover log belongs to the old database. Nothing here
        // resets clockTime.
        TearDown();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(filePath() + QString::fromLatin1(suffix));
        SetUp();
    }

    // Builds a new service on each call, with the tenant current at that moment.
    InventoryService engine() { return InventoryService(db(), tenant, clock); }

    // Days fall in February 2026, so d runs from 1 to 28, and even day(28) lies before the clock's
    // initial 2 March.
    QDateTime day(int d, int hour = 12) const { return QDateTime(QDate(2026, 2, d), QTime(hour, 0)); }

    // An empty tenantId stands for the fixture's tenant, because a default argument cannot name a
    // non-static member.
    QString addWarehouse(const QString& id, bool isDefault = false, const QString& tenantId = {})
    {
        auto row = WarehousesCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("Store ") + id);
        row.isDefault = isDefault;
        db().warehouses().insert(row);
        return id;
    }

    QString addProduct(const QString& id, double purchasePrice = 0.0, double sellingPrice = 0.0)
    {
        auto row = ProductsCompanion::insert(id, tenant, QStringLiteral("Product ") + id);
        row.purchasePrice = purchasePrice;
        row.sellingPrice = sellingPrice;
        db().products().insert(row);
        return id;
    }

    void setSetting(const QString& key, const QString& value, const QString& tenantId = {}, const QString& id = {})
    {
        // Inserts a row on each call and does not look for an existing one with the same key.
        auto row
            = PosSettingsCompanion::insert(id.isEmpty() ? AppDatabase::newId() : id, tenantId.isEmpty() ? tenant : tenantId, key);
        row.settingValue = std::optional<QString>(value);
        db().posSettings().insert(row);
    }
    void setCosting(const QString& method) { setSetting(QStringLiteral("costing_method"), method); }
    void allowNegativeStock() { setSetting(QStringLiteral("inventory_allow_negative"), QStringLiteral("true")); }

    // A lot received through the engine, so stock rows and totals agree with it.
    QString receive(const QString& product, const QString& warehouse, double qty, double cost, int receivedDay,
                    const std::optional<QString>& batch = {})
    {
        // The received date comes from receivedDay, not from the clock, so a later call can bring
        // in an older lot.
        return engine().receiveStock(product, QStringLiteral("purchase_invoice"), warehouse, qty, cost,
                                     ReceiveOptions{.batchNumber = batch, .receivedAt = day(receivedDay)});
    }

    // The id must exist, as the lookup result is dereferenced unchecked.
    InventoryLot lot(const QString& id) { return *db().inventoryLots().findByKey(id); }
    double productQty(const QString& product) { return db().products().findByKey(product)->quantity; }
    double warehouseQty(const QString& product, const QString& warehouse)
    {
        const auto rows = db().productWarehouseStock().select(
            Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ?"), .args = {product, warehouse}});
        // A product without a row in this warehouse reads as zero, the same as one whose stock ran
        // out.
        return rows.empty() ? 0.0 : rows.front().quantity;
    }
    std::vector<StockMovement> movements(const QString& where = QStringLiteral("1"), const SqlArgs& args = {})
    {
        return db().stockMovements().select(Query{.where = where, .args = args, .orderBy = QStringLiteral("rowid")});
    }

    qint64 outboxMark()
    {
        // MAX over an empty table is NULL, which COALESCE turns into 0. With a mark of 7,
        // outboxSince returns rows 8 and up, in rowid order.
        return db().customSelect(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"sync_records\"")).scalar().toInt();
    }
    std::vector<StockOutboxRecord> outboxSince(qint64 mark)
    {
        std::vector<StockOutboxRecord> records;
        for (const SyncRecord& row : db().syncRecords().select(
                 Query{.where = QStringLiteral("rowid > ?"), .args = {mark}, .orderBy = QStringLiteral("rowid")}))
            records.push_back({row.entityTable, row.operation, row.recordId, row.payload});
        return records;
    }
    // The newest outbox record of one table.
    SyncRecord lastOutboxRecordOf(const QString& table)
    {
        // At least one record of the table must exist, since front() on an empty result is
        // undefined.
        return db()
            .syncRecords()
            .select(Query{.where = QStringLiteral("\"entity_table\" = ?"),
                          .args = {table},
                          .orderBy = QStringLiteral("rowid DESC"),
                          .limit = 1})
            .front();
    }
    static StockOutboxRecord record(const QString& table, const QString& operation, const QString& id, const OrderedJson& payload)
    {
        return {table, operation, id, payload.toJson()};
    }

    // Sum of debits minus credits on one account code.
    double accountBalance(const QString& code)
    {
        // TOTAL gives 0.0 when no line matches, where SUM would give NULL. Debits of 100 and
        // credits of 30 give 70; an account with more credits comes out negative.
        return db()
            .customSelect(QStringLiteral("SELECT TOTAL(l.\"debit\" - l.\"credit\") FROM \"journal_lines\" l JOIN "
                                         "\"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" WHERE "
                                         "a.\"account_code\" = ?"),
                          {code})
            .scalar()
            .toReal();
    }
    double lotValue()
    {
        // Lots of 3 left at 10 and 2 left at 12 give 54. Emptied lots add nothing.
        return db()
            .customSelect(QStringLiteral("SELECT TOTAL(\"qty_remaining\" * \"unit_cost\") FROM \"inventory_lots\""))
            .scalar()
            .toReal();
    }

    // Row counts of every table the stock operations write, outbox included.
    std::vector<qint64> stockRowCounts()
    {
        // Comparing two results shows added or removed rows, but not a value changed in place.
        return {db().inventoryLots().count(),        db().stockMovements().count(), db().productWarehouseStock().count(),
                db().journalEntries().count(),       db().journalLines().count(),   db().stockAdjustments().count(),
                db().stockAdjustmentItems().count(), db().productImeis().count(),   db().syncRecords().count()};
    }
};
