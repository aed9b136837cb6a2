/*
 * Keeps stock as lots, each with a remaining quantity and a unit cost, and draws them down in the
 * order the tenant's costing method sets. An operation that changes a quantity writes the lot, a
 * movement, the stored warehouse quantity and the product's total inside one transaction, so the
 * figures move together; a transfer leaves the total alone. Next to each write a sync record is
 * queued, which commits or rolls back with it. Most of these operations join a transaction already
 * running, so a document can combine several of them. Amounts at or below stockQuantityTolerance
 * count as nothing throughout.
 */
#include "domain/stock/inventory_service.h"

#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString lotsTable = QStringLiteral("inventory_lots");

// Negative quantities are nothing too, so the guards at the start of the operations turn them away
// along with zero and rounding dust.
bool isNothing(double quantity)
{
    return quantity <= stockQuantityTolerance;
}

// A lot drawn to dust is stored as empty.
double keptQuantity(double quantity)
{
    // Rounding can also end just below zero: 0.3 - 0.1 - 0.2 in doubles is about -2.8e-17, which
    // is stored as 0 like any other remnant.
    return quantity < stockQuantityTolerance ? 0.0 : quantity;
}

void queueUpdate(AppDatabase& db, const OrderedJson& payload, const QString& id, const QString& table, const QString& tenantId)
{
    queueSyncRecord(db, QStringLiteral("update"), payload, id, table, tenantId);
}

// Only announces the quantity and does not write the row. takePiece relies on that split, as its
// callers have already stored the lot's final quantity.
void queueLotQuantity(AppDatabase& db, const QString& lotId, double quantity, const QString& tenantId)
{
    InventoryLotsCompanion sent;
    sent.id = lotId;
    sent.qtyRemaining = quantity;
    queueUpdate(db, syncPayload(sent), lotId, lotsTable, tenantId);
}

// Quantity and cost of the lots of one batch (no batch is a group of its own) in one
// warehouse, in order of first appearance.
struct BatchGroup {
    std::optional<QString> batchNumber;
    QString warehouseId;
    double quantity = 0.0;
    double cost = 0.0;
    // The weighted cost of the group: 2 at 5 and 3 at 10 make 40 over 5, so 8. A group without
    // quantity answers 0 instead of dividing.
    double unitCost() const { return quantity > stockQuantityTolerance ? cost / quantity : 0.0; }
};

// The reference holds only until the next call, since adding a group can move the vector's
// contents.
BatchGroup& groupFor(std::vector<BatchGroup>& groups, const std::optional<QString>& batch, const QString& warehouseId)
{
    for (BatchGroup& group : groups) {
        if (group.batchNumber == batch && group.warehouseId == warehouseId)
            return group;
    }
    groups.push_back(BatchGroup{batch, warehouseId});
    return groups.back();
}

} // namespace

InventoryService::InventoryService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

QDateTime InventoryService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Inside a transaction each setting is read once and reused, so a document with many lines does
// not query it for every line. Outside one, every call reads the table. A value changed within the
// running transaction after its first read is therefore not seen until the next transaction.
std::optional<QString> InventoryService::tenantSetting(const QString& key)
{
    const QueryExecutor& executor = m_db.executor();
    const bool kept = executor.transactionDepth() > 0;
    if (kept) {
        // A different serial means another transaction has begun, so everything remembered from
        // the last one is dropped.
        if (m_settingsSerial != executor.transactionSerial()) {
            m_settings.clear();
            m_settingsSerial = executor.transactionSerial();
        }
        if (const auto found = m_settings.find(key); found != m_settings.end())
            return found->second;
    }
    std::optional<QString> value;
    const SqlResult result = m_db.customSelect(
        QStringLiteral("SELECT \"setting_value\" FROM \"pos_settings\" WHERE \"setting_key\" = ? AND \"tenant_id\" = ? "
                       "ORDER BY \"id\" LIMIT 1"),
        {key, m_tenantId});
    // A missing row and a stored NULL both count as not set, and that absence is remembered like a
    // value.
    if (!result.empty() && !result.rows.front().front().isNull())
        value = result.rows.front().front().toText();
    if (kept)
        m_settings[key] = value;
    return value;
}

// Just the exact texts "lifo" and "average" are recognised; anything else, an unset value
// included, means first in, first out.
QString InventoryService::costingMethod()
{
    const auto stored = tenantSetting(QStringLiteral("costing_method"));
    if (stored == QStringLiteral("lifo") || stored == QStringLiteral("average"))
        return *stored;
    return QStringLiteral("fifo");
}

// Going below zero has to be switched on with the exact text "true"; a missing setting compares
// unequal and means no.
bool InventoryService::allowNegative()
{
    return tenantSetting(QStringLiteral("inventory_allow_negative")) == QStringLiteral("true");
}

// What a consumption needs of a lot, read without building its dates: a product can hold
// thousands of open lots, and every sale reads them all.
struct InventoryService::CandidateLot {
    QString id;
    QString warehouseId;
    double qtyRemaining = 0.0;
    double unitCost = 0.0;
    std::optional<QString> batchNumber;
    LotOrderKey order;
};

namespace {

// The open lots: "qty_remaining > 0" names the open-lots index; the tolerance is written into
// the text, as a value bound where the plan weighs it makes the engine prepare the statement
// again at every run.
QString openLotsCondition()
{
    // Seventeen significant digits write a double exactly, so this text compares against the same
    // tolerance the other statements bind as a value. The string is built once and kept.
    static const QString condition = QStringLiteral("\"qty_remaining\" > 0 AND \"qty_remaining\" > %1")
                                         .arg(QString::number(stockQuantityTolerance, 'g', 17));
    return condition;
}

} // namespace

// Reads open lots in consumption order. Without a warehouse it covers all of them, and a limit
// keeps just the first lots of that order.
std::vector<InventoryService::CandidateLot> InventoryService::orderedLots(const QString& productId,
                                                                          const std::optional<QString>& warehouseId,
                                                                          bool lastInFirstOut, std::optional<int> limit)
{
    // The open-lots index walks one warehouse's lots in this order.
    QString sql = QStringLiteral("SELECT \"id\", \"warehouse_id\", \"qty_remaining\", \"unit_cost\", \"batch_number\", "
                                 "\"received_at\", \"created_at\", rowid FROM \"inventory_lots\" WHERE \"product_id\" = ? AND ")
        + openLotsCondition();
    SqlArgs args{productId};
    if (warehouseId) {
        sql += QStringLiteral(" AND \"warehouse_id\" = ?");
        args.push_back(*warehouseId);
    }
    // Must be the same order as lotConsumedBefore: under a limit the database decides which lots
    // come back at all, and a different order here would leave out lots that should go first.
    sql += lastInFirstOut ? QStringLiteral(" ORDER BY \"received_at\" DESC, \"created_at\" DESC, rowid DESC")
                          : QStringLiteral(" ORDER BY \"received_at\", \"created_at\", rowid");
    // Written as a number too: a bound limit also makes the engine prepare the statement again.
    if (limit)
        sql += QStringLiteral(" LIMIT %1").arg(*limit);
    const SqlResult result = m_db.customSelect(sql, args);
    std::vector<CandidateLot> lots;
    lots.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // Columns are read by position, so the SELECT list and these indexes have to change
        // together.
        lots.push_back(CandidateLot{row[0].toText(), row[1].toText(), row[2].toReal(), row[3].toReal(),
                                    row[4].isNull() ? std::nullopt : std::optional<QString>(row[4].toText()),
                                    LotOrderKey{row[5].toInt(), row[6].toInt(), row[7].toInt()}});
    }
    const ConsumptionOrder order = lastInFirstOut ? ConsumptionOrder::LastInFirstOut : ConsumptionOrder::FirstInFirstOut;
    // Applies the shared rule to the rows read. It can reorder only what the statement returned
    // and cannot bring back a lot the limit cut off.
    std::sort(lots.begin(), lots.end(),
              [order](const CandidateLot& a, const CandidateLot& b) { return lotConsumedBefore(a.order, b.order, order); });
    return lots;
}

// Returns either every open lot or a first few that already cover the quantity, so callers may sum
// the result to test for a shortage but must not take the sum for the full stock. With 16 lots of
// 10 read first, a request for 150 stops there, while 200 exceeds the 160 held and reads them all.
std::vector<InventoryService::CandidateLot> InventoryService::lotsFor(const QString& productId,
                                                                      const std::optional<QString>& warehouseId,
                                                                      bool lastInFirstOut, double quantity)
{
    // A product bought often holds hundreds of open lots; a sale line takes from the first few.
    constexpr int kFirstLots = 16;
    // The short read is for a single warehouse, whose lots the index delivers in order; across
    // warehouses all lots are read.
    if (!warehouseId)
        return orderedLots(productId, warehouseId, lastInFirstOut);
    std::vector<CandidateLot> first = orderedLots(productId, warehouseId, lastInFirstOut, kFirstLots);
    // Fewer rows than the limit means there are no others, so the list is complete even if it does
    // not cover the quantity.
    if (static_cast<int>(first.size()) < kFirstLots)
        return first;
    double held = 0.0;
    for (const CandidateLot& lot : first)
        held += lot.qtyRemaining;
    if (quantity <= held + stockQuantityTolerance)
        return first;
    return orderedLots(productId, warehouseId, lastInFirstOut);
}

// Averages over the product's open lots in all warehouses: 10 at 2 and 30 at 4 give 140 over 40,
// so 3.5. TOTAL answers 0.0 rather than NULL when no lot matches, so there is always a row to read
// and the fallback cost applies.
double InventoryService::averageCost(const QString& productId, double fallbackUnitCost)
{
    const SqlResult result = m_db.customSelect(
        QStringLiteral("SELECT TOTAL(\"qty_remaining\" * \"unit_cost\"), TOTAL(\"qty_remaining\") FROM \"inventory_lots\" "
                       "WHERE \"product_id\" = ? AND \"qty_remaining\" > ?"),
        {productId, stockQuantityTolerance});
    const double value = result.rows.front()[0].toReal();
    const double quantity = result.rows.front()[1].toReal();
    return quantity > stockQuantityTolerance ? value / quantity : fallbackUnitCost;
}

// Stores an absolute quantity, not a change, so the caller must have read the lot in the same
// transaction; a stale reading would overwrite what someone else took.
void InventoryService::writeLotQuantity(const QString& lotId, double quantity)
{
    InventoryLotsCompanion change;
    change.qtyRemaining = quantity;
    m_db.inventoryLots().update(change, QStringLiteral("\"id\" = ?"), {lotId});
    queueLotQuantity(m_db, lotId, quantity, m_tenantId);
}

// Records the change and does nothing to the lot, the warehouse quantity or the product's total;
// the caller moves those itself. qtyDelta is negative for goods going out, and costOfGoods depends
// on that sign.
void InventoryService::insertMovement(const std::optional<QString>& batchNumber, const QDateTime& movementDate,
                                      const QString& movementType, const QString& productId, double qtyDelta, double unitCost,
                                      const std::optional<QString>& referenceId, const QString& referenceType,
                                      const QString& warehouseId)
{
    const QString id = AppDatabase::newId();
    auto row
        = StockMovementsCompanion::insert(id, m_tenantId, productId, warehouseId, qtyDelta, unitCost, movementType, movementDate);
    row.referenceType = std::optional<QString>(referenceType);
    row.referenceId = referenceId;
    row.batchNumber = batchNumber;
    m_db.stockMovements().insert(row);

    queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(row), id, QStringLiteral("stock_movements"), m_tenantId);
}

void InventoryService::bumpWarehouseStock(const QString& productId, const QString& warehouseId, double delta)
{
    // Upgraded files hold rows with other ids: the row is found by product and warehouse. One
    // statement moves the stored quantity and answers it.
    const SqlResult moved = m_db.customSelect(
        QStringLiteral("UPDATE \"product_warehouse_stock\" SET \"quantity\" = \"quantity\" + ?, \"updated_at\" = ? WHERE \"id\" = "
                       "(SELECT \"id\" FROM \"product_warehouse_stock\" WHERE \"product_id\" = ? AND \"warehouse_id\" = ? "
                       "ORDER BY \"id\" LIMIT 1) RETURNING \"id\", \"quantity\""),
        {delta, toSql(now()), productId, warehouseId});
    QString id;
    double quantity = delta;
    // No row yet for this pair: one is created with the change as its quantity, which is negative
    // when the first movement is a shortfall.
    if (moved.empty()) {
        id = productWarehouseStockId(productId, warehouseId);
        auto row = ProductWarehouseStockCompanion::insert(id, productId, warehouseId);
        row.quantity = quantity;
        m_db.productWarehouseStock().insert(row);
    } else {
        id = moved.rows.front()[0].toText();
        quantity = moved.rows.front()[1].toReal();
        // The UPDATE ran through customSelect to get its RETURNING row, so the changed table has
        // to be reported by hand.
        m_db.executor().recordTableUpdate(QStringLiteral("product_warehouse_stock"));
    }
    // Both branches send the resulting quantity, not the change, together with the product and the
    // warehouse. It is queued as an update even when the row was just created.
    auto sent = ProductWarehouseStockCompanion::insert(id, productId, warehouseId);
    sent.quantity = quantity;
    queueUpdate(m_db, syncPayload(sent), id, QStringLiteral("product_warehouse_stock"), m_tenantId);
}

void InventoryService::bumpAggregate(const QString& productId, double delta)
{
    // Only the quantity is moved and answered, in one statement: the whole row would cost its
    // dates' conversions at every movement.
    const SqlResult moved = m_db.customSelect(
        QStringLiteral("UPDATE \"products\" SET \"quantity\" = \"quantity\" + ?, \"updated_at\" = ? WHERE \"id\" = ? "
                       "RETURNING \"quantity\""),
        {delta, toSql(now()), productId});
    // An unknown product has no total to move, so nothing is queued for it.
    if (moved.empty())
        return;
    m_db.executor().recordTableUpdate(QStringLiteral("products"));
    ProductsCompanion sent;
    sent.id = productId;
    // The cloud receives the total after the change, as answered by the statement itself, so no
    // second read is needed.
    sent.quantity = moved.scalar().toReal();
    queueUpdate(m_db, syncPayload(sent), productId, QStringLiteral("products"), m_tenantId);
}

// Sends the lot as it is passed in, which may differ from the stored row: for a partly damaged
// production line, receiveLot sends the full receipt while the row already holds less.
void InventoryService::pushLotCreate(const InventoryLot& lot)
{
    queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(lot), lot.id, lotsTable, m_tenantId);
}

std::optional<QString> InventoryService::anyWarehouseId()
{
    QList<WarehouseChoice> choices;
    for (const Warehouse& warehouse :
         m_db.warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}}))
        choices.push_back(WarehouseChoice{warehouse.id, warehouse.isDefault});
    return fallbackWarehouseId(choices);
}

// Draws lots in order until the quantity is covered, then books the rest, if allowed, at the
// fallback cost. First in, first out with lots of 5 at 2 and 10 at 3: taking 8 costs 5 × 2 + 3 × 3
// = 19. Taking 20 with negative stock allowed and a fallback of 4 costs 10 + 30 + 20 = 60. The
// allocations tell the caller which warehouse, batch and cost each part came from.
ConsumeResult InventoryService::consumeStock(const QString& productId, const QString& productName, double quantity,
                                             const QString& referenceType, const std::optional<QString>& warehouseId,
                                             const ConsumeOptions& options)
{
    if (isNothing(quantity))
        return {};
    const QString method = costingMethod();
    const bool negativeAllowed = allowNegative();
    const QDateTime movementDate = options.movementDate.value_or(now());
    const bool average = method == QStringLiteral("average");

    return m_db.joinTransaction([&] {
        // The average method also draws the oldest lots first; it differs in the cost it charges,
        // not in the order.
        const bool lifo = method == QStringLiteral("lifo");
        // A preferred lot is looked for among all of them.
        std::vector<CandidateLot> lots = options.preferredLotId ? orderedLots(productId, warehouseId, lifo)
                                                                : lotsFor(productId, warehouseId, lifo, quantity);
        if (options.preferredLotId) {
            const auto preferred = std::find_if(lots.begin(), lots.end(),
                                                [&](const CandidateLot& lot) { return lot.id == *options.preferredLotId; });
            // Brings the preferred lot to the front and keeps the order of the others: A, B, C
            // with C preferred becomes C, A, B. If it is no longer open the normal order stands,
            // and if it holds too little the rest comes from the lots behind it.
            if (preferred != lots.end())
                std::rotate(lots.begin(), preferred, preferred + 1);
        }
        double available = 0.0;
        for (const CandidateLot& lot : lots)
            available += lot.qtyRemaining;
        // Lots may be only the first few here, but lotsFor returns a partial list only when it
        // covers the quantity, so the test still holds. Refusals come before the first write.
        const bool isShort = quantity > available + stockQuantityTolerance;
        if (isShort && !negativeAllowed)
            throw InsufficientStockException(productName, quantity, available);

        // Every change of a quantity is a movement of some warehouse: a shortfall that no
        // warehouse can hold is refused rather than taken off the product's total unseen.
        std::optional<QString> shortfallWarehouse = warehouseId;
        // When the caller names no warehouse, the shortfall goes to that of the last lot in the
        // list, the one drawn last before the stock ran out.
        if (!shortfallWarehouse && !lots.empty())
            shortfallWarehouse = lots.back().warehouseId;
        if (!shortfallWarehouse && isShort)
            shortfallWarehouse = anyWarehouseId();
        if (isShort && !shortfallWarehouse)
            throw DomainException(kv::t(QStringLiteral("noWarehouseForStock"),
                                        QStringLiteral("There is no warehouse to take the stock of \"{name}\" from. "
                                                       "Add a warehouse first."),
                                        {{QStringLiteral("name"), productName}}));

        // Taken before a lot is written, while the pool is whole. Computed after the draw, it
        // would weigh only the lots that remain and shift whenever the drawn ones had another
        // cost.
        const double averageUnitCost = average ? averageCost(productId, options.fallbackUnitCost) : 0.0;

        ConsumeResult result;
        double remaining = quantity;
        for (const CandidateLot& lot : lots) {
            if (isNothing(remaining))
                break;
            const double take = std::min(lot.qtyRemaining, remaining);
            writeLotQuantity(lot.id, keptQuantity(lot.qtyRemaining - take));
            const double unitCost = average ? averageUnitCost : lot.unitCost;
            result.allocations.push_back(StockAllocation{lot.warehouseId, take, unitCost, lot.batchNumber});
            remaining -= take;
            result.totalCost += unitCost * take;
        }
        if (!isNothing(remaining)) {
            const double unitCost = average ? averageUnitCost : options.fallbackUnitCost;
            // The shortfall touches no lot: it becomes an allocation without a batch, and only the
            // movement, the warehouse quantity and the product's total go below what the lots
            // hold. A warehouse is known at this point, because a shortage without one was refused
            // above.
            result.allocations.push_back(StockAllocation{*shortfallWarehouse, remaining, unitCost, std::nullopt});
            result.totalCost += remaining * unitCost;
        }

        if (average) {
            // After a consumption every remaining lot of the product carries the average.
            const SqlResult stale = m_db.customSelect(
                QStringLiteral("SELECT \"id\", \"qty_remaining\" FROM \"inventory_lots\" WHERE \"product_id\" = ? AND "
                               "\"qty_remaining\" > ? AND ABS(\"unit_cost\" - ?) > ? ORDER BY rowid"),
                {productId, stockQuantityTolerance, averageUnitCost, stockQuantityTolerance});
            // The lots were read before the UPDATE because its own condition no longer finds them
            // once their cost equals the average. Lots already at the average are left out, so a
            // sale at steady prices rewrites none.
            if (!stale.empty()) {
                m_db.customStatement(
                    QStringLiteral("UPDATE \"inventory_lots\" SET \"unit_cost\" = ? WHERE \"product_id\" = ? AND "
                                   "\"qty_remaining\" > ? AND ABS(\"unit_cost\" - ?) > ?"),
                    {averageUnitCost, productId, stockQuantityTolerance, averageUnitCost, stockQuantityTolerance}, {lotsTable});
                for (const auto& row : stale.rows) {
                    InventoryLotsCompanion sent;
                    sent.id = row[0].toText();
                    sent.qtyRemaining = row[1].toReal();
                    sent.unitCost = averageUnitCost;
                    queueUpdate(m_db, syncPayload(sent), row[0].toText(), lotsTable, m_tenantId);
                }
            }
        }

        // Slices are merged twice: by batch and warehouse for the movements, and by warehouse
        // alone for the stored quantities. Two lots of one batch in one warehouse thus give a
        // single movement at their blended cost, and each warehouse row is updated once.
        std::vector<BatchGroup> groups;
        std::vector<std::pair<QString, double>> perWarehouse;
        for (const StockAllocation& slice : result.allocations) {
            BatchGroup& group = groupFor(groups, slice.batchNumber, slice.warehouseId);
            group.quantity += slice.qty;
            group.cost += slice.qty * slice.unitCost;
            auto place = std::find_if(perWarehouse.begin(), perWarehouse.end(),
                                      [&](const auto& entry) { return entry.first == slice.warehouseId; });
            if (place == perWarehouse.end())
                perWarehouse.emplace_back(slice.warehouseId, slice.qty);
            else
                place->second += slice.qty;
        }
        for (const BatchGroup& group : groups)
            insertMovement(group.batchNumber, movementDate, options.movementType, productId, -group.quantity, group.unitCost(),
                           options.referenceId, referenceType, group.warehouseId);
        for (const auto& [warehouse, taken] : perWarehouse)
            bumpWarehouseStock(productId, warehouse, -taken);
        // The whole quantity comes off, shortfall included, matching the sum of what was booked
        // per warehouse.
        bumpAggregate(productId, -quantity);
        return result;
    });
}

// An ordinary receipt keeps all it brings in, so the row is stored with the full quantity.
QString InventoryService::receiveStock(const QString& productId, const QString& referenceType, const QString& warehouseId,
                                       double quantity, double unitCost, const ReceiveOptions& options)
{
    return receiveLot(productId, referenceType, warehouseId, quantity, unitCost, options, quantity);
}

// Here quantity is what was received: the movement, the two stored totals and the sync record use
// it. The lot's row alone gets stored, which may be smaller. A caller passing less must book the
// difference itself, as receiveProducedLine does with takePiece, or the lot and the totals drift
// apart.
QString InventoryService::receiveLot(const QString& productId, const QString& referenceType, const QString& warehouseId,
                                     double quantity, double unitCost, const ReceiveOptions& options, double stored)
{
    // The empty id tells the caller that no lot was made.
    if (isNothing(quantity))
        return {};
    InventoryLot lot;
    lot.id = AppDatabase::newId();
    lot.tenantId = m_tenantId;
    lot.productId = productId;
    lot.warehouseId = warehouseId;
    lot.qtyRemaining = quantity;
    lot.unitCost = unitCost;
    lot.receivedAt = options.receivedAt.value_or(now());
    lot.referenceType = referenceType;
    lot.referenceId = options.referenceId;
    // A batch of blanks becomes no batch here, so it falls into the same group as goods received
    // without one.
    lot.batchNumber = options.batchNumber ? normalizedBatchNumber(*options.batchNumber) : std::nullopt;
    lot.expiryDate = options.expiryDate;

    m_db.joinTransaction([&] {
        auto row = InventoryLotsCompanion::insert(lot.id, m_tenantId, productId, warehouseId, stored, unitCost, lot.receivedAt,
                                                  referenceType);
        row.referenceId = lot.referenceId;
        row.batchNumber = lot.batchNumber;
        row.expiryDate = lot.expiryDate;
        m_db.inventoryLots().insert(row);

        // An explicit type wins. Otherwise a purchase invoice is logged as "purchase", and any
        // other reference type doubles as the movement type.
        QString movementType = referenceType;
        if (options.movementType)
            movementType = *options.movementType;
        else if (referenceType == QStringLiteral("purchase_invoice"))
            movementType = QStringLiteral("purchase");
        // Without a movement date of its own, the receipt is logged on the day the lot counts as
        // received.
        insertMovement(lot.batchNumber, options.movementDate.value_or(lot.receivedAt), movementType, productId, quantity,
                       unitCost, lot.referenceId, referenceType, warehouseId);
        pushLotCreate(lot);
        bumpWarehouseStock(productId, warehouseId, quantity);
        bumpAggregate(productId, quantity);
    });
    return lot.id;
}

// Splits lots between two warehouses and answers what really moved. Asking for 10 where 6 are held
// is refused, or moves 6 when negative stock is allowed; the source does not go below zero through
// this.
double InventoryService::transferStock(const QString& fromWarehouseId, const QString& productId, const QString& productName,
                                       const QString& transferId, const QString& toWarehouseId, double quantity)
{
    if (isNothing(quantity) || fromWarehouseId == toWarehouseId)
        return 0.0;
    const QDateTime movementDate = now();
    return m_db.transaction([&] {
        // Transfers take the oldest lots first whatever the costing method.
        const auto lots = m_db.inventoryLots().select(
            Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ? AND \"qty_remaining\" > ?"),
                  .args = {productId, fromWarehouseId, stockQuantityTolerance},
                  .orderBy = QStringLiteral("\"received_at\", \"created_at\", \"id\"")});
        double available = 0.0;
        for (const InventoryLot& lot : lots)
            available += lot.qtyRemaining;
        if (quantity > available + stockQuantityTolerance && !allowNegative())
            throw InsufficientStockException(productName, quantity, available);

        std::vector<BatchGroup> groups;
        double remaining = quantity;
        for (const InventoryLot& lot : lots) {
            if (isNothing(remaining))
                break;
            const double take = std::min(lot.qtyRemaining, remaining);
            writeLotQuantity(lot.id, keptQuantity(lot.qtyRemaining - take));

            // The new lot starts as a copy of its source, so batch, expiry, unit cost and receipt
            // date travel with the goods. Keeping the receipt date keeps their age: they do not
            // count as fresh stock at the destination under first in, first out.
            InventoryLot arrived = lot;
            arrived.id = AppDatabase::newId();
            arrived.tenantId = m_tenantId;
            arrived.warehouseId = toWarehouseId;
            arrived.qtyRemaining = take;
            arrived.referenceType = QStringLiteral("transfer");
            arrived.referenceId = transferId;
            auto row = InventoryLotsCompanion::insert(arrived.id, m_tenantId, productId, toWarehouseId, take, lot.unitCost,
                                                      lot.receivedAt, arrived.referenceType);
            row.referenceId = arrived.referenceId;
            row.batchNumber = lot.batchNumber;
            row.expiryDate = lot.expiryDate;
            m_db.inventoryLots().insert(row);
            pushLotCreate(arrived);

            // The warehouse is left blank because the two ends are already known; groups differ by
            // batch alone.
            BatchGroup& group = groupFor(groups, lot.batchNumber, QString());
            group.quantity += take;
            group.cost += take * lot.unitCost;
            remaining -= take;
        }
        const double moved = quantity - remaining;
        if (isNothing(moved))
            return 0.0;
        for (const BatchGroup& group : groups) {
            if (isNothing(group.quantity))
                continue;
            // Each batch gets an outgoing and an incoming movement of equal size and cost, which
            // cancel out for the product as a whole. That is why bumpAggregate is not called here.
            insertMovement(group.batchNumber, movementDate, QStringLiteral("transfer_out"), productId, -group.quantity,
                           group.unitCost(), transferId, QStringLiteral("warehouse_transfer"), fromWarehouseId);
            insertMovement(group.batchNumber, movementDate, QStringLiteral("transfer_in"), productId, group.quantity,
                           group.unitCost(), transferId, QStringLiteral("warehouse_transfer"), toWarehouseId);
        }
        bumpWarehouseStock(productId, fromWarehouseId, -moved);
        bumpWarehouseStock(productId, toWarehouseId, moved);
        return moved;
    });
}

// Takes from this lot alone and at most what it holds; a missing or empty lot gives an empty
// result, not an error, so the caller has to compare the quantity taken. cameInAt serves goods
// that must leave at the cost they entered with although the lot's cost has changed since; the
// difference then stays with the remaining stock.
ConsumeResult InventoryService::consumeFromLot(const QString& lotId, const QDateTime& movementDate, const QString& movementType,
                                               const std::optional<QString>& referenceId, const QString& referenceType,
                                               double quantity, std::optional<double> cameInAt)
{
    if (isNothing(quantity))
        return {};
    // Without a given cost this is one piece taken at the lot's own cost, and exactly one result
    // comes back.
    if (!cameInAt)
        return consumePiecesFromLot(lotId, movementDate, {LotPiece{movementType, quantity}}, referenceId, referenceType).front();
    return m_db.joinTransaction([&] {
        ConsumeResult result;
        const auto lot = m_db.inventoryLots().findByKey(lotId);
        if (!lot)
            return result;
        const double take = std::min(quantity, lot->qtyRemaining);
        if (isNothing(take))
            return result;
        const double left = keptQuantity(lot->qtyRemaining - take);
        const double unitCost = cameInAt.value_or(lot->unitCost);
        // The tolerance grows with the cost, as large doubles carry larger rounding errors: at a
        // cost of 5,000,000 a difference of 0.005 still counts as equal.
        const bool sameCost = std::abs(unitCost - lot->unitCost) <= 1e-9 * std::max(1.0, std::abs(unitCost));
        // Quantity and cost change in one write and one sync record, so neither side sees a new
        // cost with an old quantity.
        const auto recost = [&](const QString& id, double qty, double cost) {
            InventoryLotsCompanion change;
            change.qtyRemaining = qty;
            change.unitCost = cost;
            m_db.inventoryLots().update(change, QStringLiteral("\"id\" = ?"), {id});
            InventoryLotsCompanion sent = change;
            sent.id = id;
            queueUpdate(m_db, syncPayload(sent), id, lotsTable, m_tenantId);
        };
        if (sameCost) {
            writeLotQuantity(lot->id, left);
        } else if (costingMethod() == QLatin1String("average")) {
            // One pool per product: what is left of it carries its value less what came in here.
            writeLotQuantity(lot->id, left);
            // Read after the lot was written down, so these rows hold just what stays in the pool.
            const SqlResult pool = m_db.customSelect(
                QStringLiteral("SELECT \"id\", \"qty_remaining\", \"unit_cost\" FROM \"inventory_lots\" WHERE \"product_id\" = ? AND "
                               "\"qty_remaining\" > ? ORDER BY rowid"),
                {lot->productId, stockQuantityTolerance});
            // The pool below has lost the goods at the lot's cost, but they leave at unitCost, so
            // the difference is carried over. Two lots of 10 at 5, with 4 leaving at 8: the start
            // is 4 × (5 - 8) = -12, the remaining 16 add 80, and 68 over 16 gives 4.25. That
            // equals the original 100 less 32.
            double value = take * (lot->unitCost - unitCost);
            double held = 0.0;
            for (const auto& row : pool.rows) {
                value += row[1].toReal() * row[2].toReal();
                held += row[1].toReal();
            }
            // A value below zero would mean a negative unit cost, so the costs stay as they are
            // then.
            if (held > stockQuantityTolerance && value >= 0.0)
                for (const auto& row : pool.rows)
                    recost(row[0].toText(), row[1].toReal(), value / held);
        } else if (left > stockQuantityTolerance) {
            // What stays carries the lot's old value less what leaves: 10 at 5 with 4 leaving at 8
            // is 50 - 32 = 18 over 6, so 3 each.
            recost(lot->id, left, (lot->qtyRemaining * lot->unitCost - take * unitCost) / left);
        } else {
            // Nothing is left to carry a difference, and dividing by the remainder is impossible,
            // so the emptied lot keeps its cost.
            writeLotQuantity(lot->id, left);
        }
        // Logged at the cost used for this taking, which differs from the lot's when cameInAt was
        // given.
        insertMovement(lot->batchNumber, movementDate, movementType, lot->productId, -take, unitCost, referenceId, referenceType,
                       lot->warehouseId);
        bumpWarehouseStock(lot->productId, lot->warehouseId, -take);
        bumpAggregate(lot->productId, -take);
        result.totalCost = take * unitCost;
        result.allocations.push_back(StockAllocation{lot->warehouseId, take, unitCost, lot->batchNumber});
        return result;
    });
}

// Books several takings from one lot in a row, each with its own movement type. The results line
// up with the pieces by index; a piece that got nothing keeps an empty result.
std::vector<ConsumeResult> InventoryService::consumePiecesFromLot(const QString& lotId, const QDateTime& movementDate,
                                                                  const std::vector<LotPiece>& pieces,
                                                                  const std::optional<QString>& referenceId,
                                                                  const QString& referenceType)
{
    std::vector<ConsumeResult> results(pieces.size());
    if (std::all_of(pieces.begin(), pieces.end(), [](const LotPiece& piece) { return isNothing(piece.quantity); }))
        return results;
    return m_db.joinTransaction([&] {
        const auto lot = m_db.inventoryLots().findByKey(lotId);
        if (!lot)
            return results;
        struct Taken {
            size_t piece;
            double qty;
            double left;
        };
        // Planned in memory first, each piece capped by what the earlier ones left. A lot of 10
        // with pieces of 4, 8 and 3 gives 4 leaving 6, then 6 leaving 0, and the third gets no
        // entry. Order therefore decides who goes short.
        std::vector<Taken> taken;
        double held = lot->qtyRemaining;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const double take = std::min(pieces[i].quantity, held);
            if (isNothing(pieces[i].quantity) || isNothing(take))
                continue;
            held = keptQuantity(held - take);
            taken.push_back({i, take, held});
        }
        if (taken.empty())
            return results;
        // The lot's triggers cost more than the rest of a piece: its row is written once, at what
        // the last piece left, while the cloud still gets each piece's quantity in turn.
        InventoryLotsCompanion change;
        change.qtyRemaining = held;
        m_db.inventoryLots().update(change, QStringLiteral("\"id\" = ?"), {lot->id});
        for (const Taken& piece : taken) {
            // piece.left is the remainder after this very piece, so the queued quantities step
            // down as if the pieces had been taken one by one.
            takePiece(*lot, movementDate, pieces[piece.piece].movementType, piece.qty, piece.left, referenceId, referenceType);
            ConsumeResult& result = results[piece.piece];
            result.totalCost = piece.qty * lot->unitCost;
            result.allocations.push_back(StockAllocation{lot->warehouseId, piece.qty, lot->unitCost, lot->batchNumber});
        }
        return results;
    });
}

// Does everything for a taking except storing the lot's row, which the caller must have done
// already. It reads just the id, product, warehouse, unit cost and batch of the lot;
// receiveProducedLine counts on this and fills in no more than those.
void InventoryService::takePiece(const InventoryLot& lot, const QDateTime& movementDate, const QString& movementType, double quantity,
                                 double left, const std::optional<QString>& referenceId, const QString& referenceType)
{
    queueLotQuantity(m_db, lot.id, left, m_tenantId);
    insertMovement(lot.batchNumber, movementDate, movementType, lot.productId, -quantity, lot.unitCost, referenceId, referenceType,
                   lot.warehouseId);
    bumpWarehouseStock(lot.productId, lot.warehouseId, -quantity);
    bumpAggregate(lot.productId, -quantity);
}

// Reverses a consumption by production; the movement and reference types are fixed for that
// purpose. The goods come back at the given cost, or at the lot's when none is given. A lot that
// no longer exists leaves everything unchanged.
void InventoryService::restoreToLot(const QString& lotId, const QDateTime& movementDate,
                                    const std::optional<QString>& referenceId, double quantity, std::optional<double> unitCost)
{
    if (isNothing(quantity))
        return;
    m_db.joinTransaction([&] {
        const auto lot = m_db.inventoryLots().findByKey(lotId);
        if (!lot)
            return;
        const double cost = unitCost.value_or(lot->unitCost);
        // A lot below zero weighs nothing in the new cost, though the returned quantity is still
        // added to the figure as stored.
        const double held = std::max(lot->qtyRemaining, 0.0);
        if (std::abs(cost - lot->unitCost) > 1e-9 * std::max(1.0, std::abs(cost))) {
            InventoryLotsCompanion change;
            change.qtyRemaining = lot->qtyRemaining + quantity;
            // Blends the two by quantity: 6 at 3 with 4 coming back at 8 gives 50 over 10, so 5.
            // This is the counterpart of the taking at a given cost in consumeFromLot.
            change.unitCost = held + quantity > stockQuantityTolerance ? (held * lot->unitCost + quantity * cost) / (held + quantity)
                                                                       : cost;
            m_db.inventoryLots().update(change, QStringLiteral("\"id\" = ?"), {lot->id});
            InventoryLotsCompanion sent = change;
            sent.id = lot->id;
            queueUpdate(m_db, syncPayload(sent), lot->id, lotsTable, m_tenantId);
        } else {
            writeLotQuantity(lot->id, lot->qtyRemaining + quantity);
        }
        insertMovement(lot->batchNumber, movementDate, QStringLiteral("production_reverse_consume"), lot->productId, quantity, cost,
                       referenceId, QStringLiteral("production"), lot->warehouseId);
        bumpWarehouseStock(lot->productId, lot->warehouseId, quantity);
        bumpAggregate(lot->productId, quantity);
    });
}

// Puts taken goods back where they fit best and answers the lot's id: into a lot of the same
// product, batch and warehouse at the same cost, or else into a new lot. Adding to a lot of
// another cost would change the cost of goods that were never taken; the average method allows it,
// as it blends costs anyway.
QString InventoryService::giveBackStock(const QString& productId, const TakenStock& taken, const QString& referenceType,
                                        const std::optional<QString>& referenceId, const QString& movementType,
                                        const QDateTime& movementDate)
{
    if (isNothing(taken.qty))
        return {};
    const QString method = costingMethod();
    const bool average = method == QStringLiteral("average");
    const ConsumptionOrder order
        = method == QStringLiteral("lifo") ? ConsumptionOrder::LastInFirstOut : ConsumptionOrder::FirstInFirstOut;
    // An absent batch is bound as NULL, and the statement compares with IS because "= NULL"
    // matches no row.
    const SqlValue batch = taken.batchNumber ? SqlValue(*taken.batchNumber) : SqlValue();

    struct Held {
        QString id;
        double qty = 0.0;
        double unitCost = 0.0;
        std::optional<QDateTime> receivedAt;
        std::optional<QDateTime> expiry;
        LotOrderKey order;
    };
    // Empty lots are included on purpose, since the lot the goods came from may have been drained.
    // The caller's arguments must begin with the product and the batch, followed by those of the
    // extra condition.
    const auto heldLots = [&](const QString& extra, SqlArgs args) {
        const SqlResult result = m_db.customSelect(
            QStringLiteral("SELECT \"id\", \"qty_remaining\", \"unit_cost\", \"received_at\", \"expiry_date\", "
                           "\"created_at\", rowid FROM \"inventory_lots\" WHERE \"product_id\" = ? AND \"batch_number\" IS ? ")
                + extra,
            args);
        std::vector<Held> lots;
        for (const auto& row : result.rows)
            lots.push_back(
                Held{row[0].toText(), row[1].toReal(), row[2].toReal(), QDateTime::fromSecsSinceEpoch(row[3].toInt()),
                     row[4].isNull() ? std::nullopt : std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(row[4].toInt())),
                     LotOrderKey{row[3].toInt(), row[5].toInt(), row[6].toInt()}});
        std::sort(lots.begin(), lots.end(),
                  [order](const Held& a, const Held& b) { return lotConsumedBefore(a.order, b.order, order); });
        return lots;
    };

    return m_db.joinTransaction([&] {
        // Lots created after the goods were taken cannot be their source, so they are not
        // considered.
        const std::vector<Held> there = heldLots(QStringLiteral("AND \"warehouse_id\" = ? AND \"created_at\" <= ?"),
                                                 {productId, batch, taken.warehouseId, taken.takenAt.toSecsSinceEpoch()});
        const auto sameCost = [&](const Held& lot) {
            return std::abs(lot.unitCost - taken.unitCost) <= 1e-9 * std::max(1.0, std::abs(taken.unitCost));
        };
        // Lots come in the tenant's consumption order, so the first match is the one that would be
        // drawn first. Under the average method the first lot is taken whatever its cost.
        const auto home = std::find_if(there.begin(), there.end(), [&](const Held& lot) { return average || sameCost(lot); });
        if (home != there.end()) {
            const double quantity = home->qty + taken.qty;
            InventoryLotsCompanion change;
            change.qtyRemaining = quantity;
            // Only the average method can arrive here with a different cost. The blend cannot
            // divide by zero, because the returned quantity was checked at the start and a
            // negative holding counts as 0.
            if (average && !sameCost(*home)) {
                const double held = std::max(home->qty, 0.0);
                change.unitCost = (held * home->unitCost + taken.qty * taken.unitCost) / (held + taken.qty);
            }
            m_db.inventoryLots().update(change, QStringLiteral("\"id\" = ?"), {home->id});
            InventoryLotsCompanion sent = change;
            sent.id = home->id;
            queueUpdate(m_db, syncPayload(sent), home->id, lotsTable, m_tenantId);
            // The movement carries the cost the goods were taken at, even when the lot now has a
            // blended one.
            insertMovement(taken.batchNumber, movementDate, movementType, productId, taken.qty, taken.unitCost, referenceId,
                           referenceType, taken.warehouseId);
            bumpWarehouseStock(productId, taken.warehouseId, taken.qty);
            bumpAggregate(productId, taken.qty);
            return home->id;
        }

        // No lot of that cost is left: a new one where the batch stood, with its expiry.
        QDateTime placedAt = taken.movementDate;
        std::optional<QDateTime> expiry;
        // Lots of the batch are here but at other costs. The new one takes over the first lot's
        // receipt date and expiry, so the goods keep the batch's place in the consumption order
        // instead of queueing as new stock.
        if (!there.empty()) {
            placedAt = *there.front().receivedAt;
            expiry = there.front().expiry;
        } else if (taken.batchNumber) {
            // The batch has no suitable lot in this warehouse, so its expiry is looked up in any
            // warehouse, from the first lot that has one. Without a batch there is nothing to look
            // up and the new lot gets no expiry.
            for (const Held& lot : heldLots(QStringLiteral("AND \"expiry_date\" IS NOT NULL"), {productId, batch})) {
                expiry = lot.expiry;
                break;
            }
        }
        // receiveStock writes the movement and both stored totals itself, so this path returns
        // without repeating them.
        return receiveStock(productId, referenceType, taken.warehouseId, taken.qty, taken.unitCost,
                            ReceiveOptions{.batchNumber = taken.batchNumber,
                                           .expiryDate = expiry,
                                           .movementDate = movementDate,
                                           .movementType = movementType,
                                           .receivedAt = placedAt,
                                           .referenceId = referenceId});
    });
}

// Books a production receipt and takes its damaged part out at once. With 10 made and 2 damaged,
// the row is stored with 8, while the movements read +10 and -2 and the cloud gets a lot of 10
// followed by its reduction to 8. The damage cost is 2 times the unit cost.
ProducedLineResult InventoryService::receiveProducedLine(const QDateTime& movementDate, const QString& productId,
                                                         const QDateTime& receiptDate, const std::optional<QString>& referenceId,
                                                         const QString& referenceType, double quantity, double damagedQuantity,
                                                         double unitCost, const QString& warehouseId,
                                                         const std::optional<QString>& batchNumber)
{
    // Part of the run's own transaction: a savepoint per line copied every page it touched.
    return m_db.joinTransaction([&] {
        ProducedLineResult result;
        // Damage cannot exceed what was made. The inner max keeps the upper bound from dropping
        // below 0, since std::clamp is undefined when its bounds are reversed.
        const double damage = std::clamp(damagedQuantity, 0.0, std::max(quantity, 0.0));
        const bool damaged = !isNothing(damage) && !isNothing(quantity);
        // The damaged part leaves the new lot at once: its row is stored holding the rest, and
        // the receipt and the taking go to the cloud as before.
        const double left = damaged ? keptQuantity(quantity - damage) : quantity;
        const ReceiveOptions options{
            .batchNumber = batchNumber, .movementDate = movementDate, .receivedAt = receiptDate, .referenceId = referenceId};
        result.lotId = receiveLot(productId, referenceType, warehouseId, quantity, unitCost, options, left);
        if (damaged) {
            InventoryLot lot;
            lot.id = result.lotId;
            lot.productId = productId;
            lot.warehouseId = warehouseId;
            lot.unitCost = unitCost;
            // Normalised the same way as in receiveLot, so the receipt and the damage are logged
            // under one batch.
            lot.batchNumber = batchNumber ? normalizedBatchNumber(*batchNumber) : std::nullopt;
            takePiece(lot, movementDate, QStringLiteral("production_damage"), damage, left, referenceId, referenceType);
            result.damageCost = damage * unitCost;
        }
        // Comes after the receipt and the damage, so the average method counts the new lot at the
        // quantity that remains.
        repriceProductFromStock(productId, unitCost);
        return result;
    });
}

void InventoryService::repriceProductFromStock(const QString& productId, double unitCost)
{
    const auto product = m_db.products().findByKey(productId);
    if (!product)
        return;
    // The average method prices the product by its whole pool, with unitCost as the fallback when
    // no lot is open. The other methods take the cost just given, whatever older lots cost.
    const double newCost = costingMethod() == QStringLiteral("average") ? previewUnitCost(productId, unitCost, 0.0) : unitCost;
    // A zero cost does not overwrite the product's price, and a cost that did not move causes no
    // write and no sync record.
    if (newCost <= stockQuantityTolerance || std::abs(newCost - product->purchasePrice) <= stockQuantityTolerance)
        return;
    ProductsCompanion change;
    change.purchasePrice = newCost;
    // Uses both prices as read before the change; the new purchase price must not stand in for the
    // old one, or the margin would be lost.
    change.sellingPrice = sellingPriceKeepingMargin(newCost, product->sellingPrice, product->purchasePrice);
    change.updatedAt = now();
    m_db.products().update(change, QStringLiteral("\"id\" = ?"), {productId});
    queueProductSync(m_db, m_tenantId, productId, QStringLiteral("update"));
}

// Tells what consumeStock would charge per unit without writing. Lots of 5 at 2 and 10 at 3 give
// 19 over 8, so 2.375, for a quantity of 8. A shortfall is priced at the fallback and not refused,
// whatever the setting for negative stock says. The average method ignores the warehouse and the
// quantity.
double InventoryService::previewUnitCost(const QString& productId, double fallbackUnitCost, double quantity,
                                         const std::optional<QString>& warehouseId)
{
    const QString method = costingMethod();
    if (method == QStringLiteral("average"))
        return averageCost(productId, fallbackUnitCost);
    const auto lots = lotsFor(productId, warehouseId, method == QStringLiteral("lifo"), quantity);
    // With no quantity the answer is the cost of the lot that would be drawn next.
    if (isNothing(quantity))
        return lots.empty() ? fallbackUnitCost : lots.front().unitCost;
    double remaining = quantity;
    double taken = 0.0;
    double cost = 0.0;
    for (const CandidateLot& lot : lots) {
        if (isNothing(remaining))
            break;
        const double take = std::min(lot.qtyRemaining, remaining);
        taken += take;
        cost += take * lot.unitCost;
        remaining -= take;
    }
    // The uncovered rest enters the blend at the fallback cost, as the shortfall does in
    // consumeStock.
    if (!isNothing(remaining)) {
        taken += remaining;
        cost += remaining * fallbackUnitCost;
    }
    return taken > stockQuantityTolerance ? cost / taken : fallbackUnitCost;
}

// Adds up the open lots, not the stored warehouse quantity, so stock sold below zero does not
// lower it: the answer is never negative, and it is 0 when no lot is open.
double InventoryService::availableQty(const QString& productId, const std::optional<QString>& warehouseId)
{
    QString sql = QStringLiteral("SELECT TOTAL(\"qty_remaining\") FROM \"inventory_lots\" WHERE \"product_id\" = ? AND ")
        + openLotsCondition();
    SqlArgs args{productId};
    if (warehouseId) {
        sql += QStringLiteral(" AND \"warehouse_id\" = ?");
        args.push_back(*warehouseId);
    }
    return m_db.customSelect(sql, args).scalar().toReal();
}
