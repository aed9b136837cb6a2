/*
 * Corrects a warehouse's stock outside trade documents, takes such corrections back, and keeps the
 * damage documents that belong to production entries. A correction is written in one transaction:
 * number, header, a stock movement and an item row for each line, the total on the header, the
 * journal entry, then the sync record. Cancelling works from the stored header and items, moving
 * stock and postings the opposite way, so it depends on the quantity, cost and value each item
 * kept. Production damage uses the same tables and number sequence but reaches neither the stock
 * engine nor the journal, and cancelling refuses it; it is replaced or removed through its entry
 * instead.
 */
#include "domain/stock/stock_adjustment_service.h"

#include "base/domain_exceptions.h"
#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

const QString adjustmentsTable = QStringLiteral("stock_adjustments");
// The two reference types keep a correction and its reversal apart although both carry the
// adjustment's id. Cancelling finds the lots an adjustment brought in by this first one, so it
// must match what createAdjustment hands to receiveStock.
const QString adjustmentReference = QStringLiteral("stock_adjustment");
const QString cancelReference = QStringLiteral("stock_adjustment_cancel");

// The chart accounts an adjustment posts to, made on first need.
struct PostingAccount {
    const char* code;
    const char* name;
    const char* nature;
    const char* type;
};
const PostingAccount inventoryAccount{"1300", "Inventory", "debit", "asset"};
const PostingAccount incomeAccount{"4400", "Inventory Adjustment Income", "credit", "income"};
const PostingAccount shrinkageAccount{"5700", "Inventory Shrinkage/Damage", "debit", "expense"};

// The name, nature and type go along with the code because the account may still have to be made
// when the entry is posted.
JournalLineRecord lineOn(const PostingAccount& account, double debit, double credit)
{
    return JournalLineRecord{.code = QString::fromLatin1(account.code),
                             .credit = credit,
                             .debit = debit,
                             .name = QString::fromLatin1(account.name),
                             .nature = QString::fromLatin1(account.nature),
                             .type = QString::fromLatin1(account.type)};
}

// One pair of lines moving an amount from the credited account to the debited one.
void addPair(std::vector<JournalLineRecord>& lines, const PostingAccount& debited, const PostingAccount& credited, double amount)
{
    // A side without value adds no lines, so a correction with increases only posts a single pair,
    // and one whose lines all cost nothing leaves the entry without lines.
    if (amount <= 0)
        return;
    lines.push_back(lineOn(debited, amount, 0.0));
    lines.push_back(lineOn(credited, 0.0, amount));
}

// A written line as its document's payload carries it: a line without a stock count before
// the change sends zero.
StockAdjustmentItemsCompanion sentItem(StockAdjustmentItemsCompanion item)
{
    // The parameter is a copy, so only the payload gets the zero; the inserted row keeps its
    // missing count. Lines from recordProductionDamage arrive without one, those from
    // createAdjustment with one.
    if (!item.qtyBefore.present())
        item.qtyBefore = 0.0;
    return item;
}

// The payload's header is built afresh rather than taken from the inserted one, which in
// createAdjustment was written before the total was known. It also names the status outright,
// which neither caller sets on its row. Call it last, inside the transaction that wrote the rows,
// so the record and the rows stand or fall together.
void queueAdjustmentCreate(AppDatabase& db, const QString& tenantId, const QString& id, const QString& warehouseId,
                           const QString& number, const QDateTime& date, const QString& type,
                           const std::optional<QString>& reason, const std::optional<QString>& notes, double total,
                           const std::optional<QString>& userId, const std::vector<StockAdjustmentItemsCompanion>& items)
{
    auto header = StockAdjustmentsCompanion::insert(id, tenantId, warehouseId, number);
    header.adjustmentDate = date;
    header.adjustmentType = type;
    header.reason = reason;
    header.notes = notes;
    header.totalValueImpact = total;
    header.createdByUserId = userId;
    header.status = QStringLiteral("completed");
    queueSyncRecord(db, QStringLiteral("create"), syncPayload(header, items), id, adjustmentsTable, tenantId);
}

} // namespace

// The id is derived, not drawn, so an entry's document can be found and replaced without a stored
// link: source "run" and entry "42" give "adj_prod_run_42" each time.
QString productionDamageAdjustmentId(const QString& source, const QString& entryId)
{
    return QStringLiteral("adj_prod_") + source + QLatin1Char('_') + entryId;
}

StockAdjustmentService::StockAdjustmentService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

QDateTime StockAdjustmentService::now() const
{
    // An empty std::function tests false and would throw if called, so a service built without a
    // clock uses the system time.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Only reads the highest sequence and reserves nothing: the caller has to insert its header in the
// same write transaction before anyone asks again. Production damage draws from the same sequence,
// so the two kinds of document never count separately.
QString StockAdjustmentService::nextAdjustmentNumber()
{
    // The highest sequence from its index (made at the file's open), not every number of the book.
    static const QString highest = QStringLiteral("SELECT ") + stockAdjustmentSequenceExpression()
        + QStringLiteral(" FROM \"stock_adjustments\" WHERE \"tenant_id\" = ? ORDER BY ") + stockAdjustmentSequenceExpression()
        + QStringLiteral(" DESC LIMIT 1");
    const SqlResult result = m_db.customSelect(highest, {m_tenantId});
    // A tenant without adjustments counts from 0 and so gets sequence 1; a highest of 41 gives 42.
    const qint64 sequence = result.rows.empty() ? 0 : result.rows.front().front().toInt();
    return paddedDocumentNumber(QStringLiteral("ADJ-"), sequence + 1, 5);
}

// All refusals of the input come before the transaction, so a closed period, an empty correction
// or a rising damage line leaves no row and uses up no number. An increase is valued at the line's
// unit cost, a decrease at what the engine reports the stock to have cost.
StockAdjustmentResult StockAdjustmentService::createAdjustment(const QDateTime& adjustmentDate, const QString& adjustmentType,
                                                               const std::vector<AdjustmentLineInput>& lines,
                                                               const std::optional<QString>& notes,
                                                               const std::optional<QString>& reason, const QString& warehouseId)
{
    assertPeriodOpen(m_db, m_tenantId, adjustmentDate);
    std::vector<AdjustmentLineInput> kept;
    for (const AdjustmentLineInput& line : lines) {
        // A change the engine would treat as nothing is no line either.
        if (std::abs(line.qtyChange) > stockQuantityTolerance)
            kept.push_back(line);
    }
    // Reached by an empty list as well as by one whose changes all lie within the tolerance.
    if (kept.empty())
        throw DomainInputError(QStringLiteral("nothingToAdjust"));
    const bool damage = adjustmentType == QStringLiteral("damage");
    if (damage) {
        // Runs over the kept lines, so a tiny positive change within the tolerance has already
        // been dropped and does not refuse the whole document.
        for (const AdjustmentLineInput& line : kept) {
            if (line.qtyChange > 0)
                throw DomainInputError(QStringLiteral("damageOnlyDecreases"));
        }
    }

    const QString id = AppDatabase::newId();
    // Read once, so all stock received here shares one receipt time. It is separate from the
    // adjustment date, which the user may have set to an earlier day.
    const QDateTime savedAt = now();
    return m_db.transaction([&] {
        // Numbered inside the writing transaction, which holds the write lock from its start, so
        // two saves cannot take the same number.
        const QString number = nextAdjustmentNumber();
        auto header = StockAdjustmentsCompanion::insert(id, m_tenantId, warehouseId, number);
        header.adjustmentDate = adjustmentDate;
        header.adjustmentType = adjustmentType;
        header.reason = reason;
        header.notes = notes;
        header.createdByUserId = m_userId;
        // Written ahead of its items and still without its total, which is known only after the
        // engine has priced each decrease.
        m_db.stockAdjustments().insert(header);

        InventoryService engine(m_db, m_tenantId, m_clock);
        double increases = 0.0;
        double decreases = 0.0;
        std::vector<StockAdjustmentItemsCompanion> items;
        for (const AdjustmentLineInput& line : kept) {
            // The cost comes from the line's override, else from the product's purchase price,
            // else it stays 0 for an unknown product. An override of 0 counts as given, since the
            // test is for presence and not for value.
            double unitCost = 0.0;
            if (line.unitCostOverride)
                unitCost = *line.unitCostOverride;
            else if (const auto product = m_db.products().findByKey(line.productId))
                unitCost = product->purchasePrice;

            // Has to be read before the engine call below, or the item would record the count
            // after its own change. A second line for the same product reads it again, after the
            // first line's movement.
            const auto stock = m_db.productWarehouseStock().select(
                Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ?"),
                      .args = {line.productId, warehouseId},
                      .orderBy = QStringLiteral("\"id\""),
                      .limit = 1});
            // A product with no stock row in this warehouse counts as 0 before the change.
            const double before = stock.empty() ? 0.0 : stock.front().quantity;

            double valueImpact = 0.0;
            if (line.qtyChange > 0) {
                // The reference type and id passed here are how cancelAdjustment later finds these
                // lots again.
                engine.receiveStock(line.productId, adjustmentReference, warehouseId, line.qtyChange, unitCost,
                                    ReceiveOptions{.movementDate = adjustmentDate,
                                                   .movementType = QStringLiteral("adjustment"),
                                                   .receivedAt = savedAt,
                                                   .referenceId = id});
                valueImpact = line.qtyChange * unitCost;
                increases += valueImpact;
            } else {
                // The engine takes a positive quantity, hence the sign change. The unit cost goes
                // in only as a fallback; the value booked is the total cost that comes back.
                const ConsumeResult taken = engine.consumeStock(
                    line.productId, line.productName, -line.qtyChange, adjustmentReference, warehouseId,
                    ConsumeOptions{.referenceId = id,
                                   .fallbackUnitCost = unitCost,
                                   .movementDate = adjustmentDate,
                                   .movementType = damage ? QStringLiteral("damage") : QStringLiteral("adjustment")});
                // The item then stores the average cost of what left: 5 units that cost 12.00 in
                // total give 2.40. When the total is 0 the looked-up cost stays on the item beside
                // a value of 0, which is why cancelling derives its cost from the value and not
                // from this field.
                if (taken.totalCost > 0)
                    unitCost = taken.totalCost / -line.qtyChange;
                valueImpact = -taken.totalCost;
                decreases += taken.totalCost;
            }

            auto item = StockAdjustmentItemsCompanion::insert(AppDatabase::newId(), id, line.productId, line.productName,
                                                              line.qtyChange);
            item.qtyBefore = before;
            item.unitCost = unitCost;
            item.valueImpact = valueImpact;
            m_db.stockAdjustmentItems().insert(item);
            items.push_back(sentItem(item));
        }

        // Increases worth 10.00 and decreases worth 12.00 give a total of -2.00. The two sums stay
        // separate because the journal needs each of them.
        const double total = increases - decreases;
        StockAdjustmentsCompanion totalChange;
        // Only the total is set on this companion, so the update leaves the header's other columns
        // as inserted.
        totalChange.totalValueImpact = total;
        m_db.stockAdjustments().update(totalChange, QStringLiteral("\"id\" = ?"), {id});

        CompoundJournalEntry entry{
            .description = (damage ? QStringLiteral("Damage write-off ") : QStringLiteral("Stock adjustment ")) + number,
            .entryDate = adjustmentDate,
            .lines = {},
            .referenceId = id,
            .referenceType = adjustmentReference,
            .tenantId = m_tenantId};
        // Gains and losses are posted in full, not netted: with 10.00 in and 12.00 out, Inventory
        // is debited 10.00 and credited 12.00, so income and shrinkage each show their whole
        // amount.
        addPair(entry.lines, inventoryAccount, incomeAccount, increases);
        addPair(entry.lines, shrinkageAccount, inventoryAccount, decreases);
        postCompoundJournalEntry(m_db, entry);

        queueAdjustmentCreate(m_db, m_tenantId, id, warehouseId, number, adjustmentDate, adjustmentType, reason, notes, total,
                              m_userId, items);
        return StockAdjustmentResult{number, total};
    });
}

void StockAdjustmentService::cancelAdjustment(const QString& adjustmentId)
{
    // Production damage moved no stock and posted no journal here, so reversing it would put back
    // stock and value this service never took out.
    if (isProductionDamageAdjustmentId(adjustmentId))
        throw ProductionDamageLockedException();
    // The tenant is part of the search, so an id of another tenant is answered as not found.
    const auto header = m_db.stockAdjustments().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {adjustmentId, m_tenantId}});
    if (!header)
        throw DomainInputError(QStringLiteral("adjustmentNotFound"));
    // Comes before the period check, so repeating a cancel stays quiet even if the period has been
    // closed since.
    if (header->status == QStringLiteral("cancelled"))
        return;
    // The period tested is that of the adjustment's own date, while the reversing movements and
    // journal entry below are dated at the present moment.
    assertPeriodOpen(m_db, m_tenantId, header->adjustmentDate);
    const auto items = m_db.stockAdjustmentItems().select(
        Query{.where = QStringLiteral("\"adjustment_id\" = ?"), .args = {adjustmentId}, .orderBy = QStringLiteral("rowid")});
    const QDateTime moment = now();

    m_db.transaction([&] {
        InventoryService engine(m_db, m_tenantId, m_clock);
        double increasesTakenBack = 0.0;
        double decreasesPutBack = 0.0;
        for (const StockAdjustmentItem& item : items) {
            if (item.qtyChange > 0) {
                // The stock the adjustment added is taken from its own lots first, at their cost,
                // and from the warehouse's other lots only for what they no longer hold; the
                // reversal posts what actually left Inventory.
                double rest = item.qtyChange;
                // Queried anew for each item because two lines may have raised the same product.
                // With +3 and +5, the first pass empties the lot of 3, the condition on the
                // remaining quantity then leaves it out, and the second pass finds the lot of 5.
                const auto ownLots = m_db.inventoryLots().select(Query{
                    .where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ? AND \"product_id\" = ? "
                                            "AND \"warehouse_id\" = ? AND \"qty_remaining\" > ?"),
                    .args = {adjustmentReference, adjustmentId, item.productId, header->warehouseId, stockQuantityTolerance},
                    .orderBy = QStringLiteral("rowid")});
                for (const InventoryLot& lot : ownLots) {
                    if (rest <= stockQuantityTolerance)
                        break;
                    // Asks for no more than the lot holds or the line still needs. If 10 were
                    // added and the lot has 6 left, 6 come from it and 4 remain for the other
                    // lots.
                    const ConsumeResult taken = engine.consumeFromLot(lot.id, moment, QStringLiteral("adjustment"), adjustmentId,
                                                                      cancelReference, std::min(rest, lot.qtyRemaining));
                    // The rest falls by the quantities the engine reports as taken, not by the one
                    // asked for, so a shortfall carries on to the next lot or to the step below.
                    for (const StockAllocation& slice : taken.allocations)
                        rest -= slice.qty;
                    increasesTakenBack += taken.totalCost;
                }
                if (rest > stockQuantityTolerance) {
                    // Stock from the adjustment that has since been used up is made good from what
                    // the warehouse holds now, at that stock's cost; the item's stored cost is
                    // only the fallback.
                    const ConsumeResult taken
                        = engine.consumeStock(item.productId, item.productName, rest, cancelReference, header->warehouseId,
                                              ConsumeOptions{.referenceId = adjustmentId,
                                                             .fallbackUnitCost = item.unitCost,
                                                             .movementDate = moment,
                                                             .movementType = QStringLiteral("adjustment")});
                    increasesTakenBack += taken.totalCost;
                }
            } else if (item.qtyChange < 0) {
                // Received again at the cost that left: a fall from lots that cost nothing
                // comes back at nothing, so Inventory and the lots stay equal.
                const double unitCost = item.valueImpact == 0.0 ? 0.0 : item.valueImpact / item.qtyChange;
                // Filed under the cancel reference, so the returned stock is not mistaken for lots
                // the adjustment itself brought in.
                engine.receiveStock(item.productId, cancelReference, header->warehouseId, -item.qtyChange, unitCost,
                                    ReceiveOptions{.movementDate = moment,
                                                   .movementType = QStringLiteral("adjustment"),
                                                   .receivedAt = moment,
                                                   .referenceId = adjustmentId});
                decreasesPutBack += -item.valueImpact;
            }
        }

        const bool damage = header->adjustmentType == QStringLiteral("damage");
        CompoundJournalEntry entry{.description = QStringLiteral("Reverse ")
                                       + (damage ? QStringLiteral("damage write-off") : QStringLiteral("stock adjustment"))
                                       + QLatin1Char(' ') + header->adjustmentNo,
                                   .entryDate = moment,
                                   .lines = {},
                                   .referenceId = adjustmentId,
                                   .referenceType = cancelReference,
                                   .tenantId = m_tenantId};
        // The mirror of the pairs in createAdjustment, with amounts gathered during the reversal.
        // If 10 units came in at 2.00 and 6 leave at that cost while 4 leave at 2.50 from other
        // lots, 22.00 is reversed and not the original 20.00.
        addPair(entry.lines, incomeAccount, inventoryAccount, increasesTakenBack);
        addPair(entry.lines, inventoryAccount, shrinkageAccount, decreasesPutBack);
        postCompoundJournalEntry(m_db, entry);

        StockAdjustmentsCompanion change;
        change.status = QStringLiteral("cancelled");
        m_db.stockAdjustments().update(change, QStringLiteral("\"id\" = ?"), {adjustmentId});
        // Set after the update so that the row's key is not among the columns written, yet present
        // in the payload, which has to say which record changed.
        change.id = adjustmentId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), adjustmentId, adjustmentsTable, m_tenantId);
    });
}

// The earlier document goes first and the new one is written under the same id, so calling this
// again for an edited entry replaces its lines and does not add to them. A number to be kept must
// be read by the caller beforehand, since the old header is gone by the time the new one is built.
void StockAdjustmentService::recordProductionDamage(const QDateTime& productionDate, const QString& description,
                                                    const QString& entryId, const std::vector<DamageLineInput>& lines,
                                                    const QString& source, const QString& warehouseId,
                                                    const std::optional<QString>& keptNumber)
{
    std::vector<DamageLineInput> kept;
    for (const DamageLineInput& line : lines) {
        // Quantities at or below the minimum are dropped, and so is NaN, which fails the
        // comparison.
        if (line.qtyBase > damageQuantityMinimum)
            kept.push_back(line);
    }
    const QString id = productionDamageAdjustmentId(source, entryId);
    // A step of its run's transaction: a failure undoes the run, so no savepoint of its own.
    m_db.joinTransaction([&] {
        removeProductionDamage(entryId, source);
        // Leaves after the removal on purpose: an entry edited to have no damage loses the
        // document it had.
        if (kept.empty())
            return;
        // An empty kept number counts as none given.
        const QString number = keptNumber && !keptNumber->isEmpty() ? *keptNumber : nextAdjustmentNumber();
        double total = 0.0;
        for (const DamageLineInput& line : kept)
            total += line.qtyBase * line.unitCost;

        auto header = StockAdjustmentsCompanion::insert(id, m_tenantId, warehouseId, number);
        header.adjustmentDate = productionDate;
        header.adjustmentType = QStringLiteral("damage");
        header.reason = std::optional<QString>(description);
        header.notes = std::optional<QString>(description);
        // Damage arrives as positive quantities and is stored as a loss: 3 at 4.00 and 2 at 5.00
        // give -22.00.
        header.totalValueImpact = -total;
        header.createdByUserId = m_userId;
        m_db.stockAdjustments().insert(header);

        std::vector<StockAdjustmentItemsCompanion> items;
        for (const DamageLineInput& line : kept) {
            auto item = StockAdjustmentItemsCompanion::insert(AppDatabase::newId(), id, line.productId, line.productName,
                                                              -line.qtyBase);
            // The caller's cost is taken as it stands, since no lots are consumed here that could
            // supply another. The stock count before the change is left unset for the same reason:
            // no stock moves.
            item.unitCost = line.unitCost;
            item.valueImpact = -line.qtyBase * line.unitCost;
            m_db.stockAdjustmentItems().insert(item);
            items.push_back(sentItem(item));
        }
        // For a replaced document this create follows the delete queued by removeProductionDamage
        // under the same id; swapped, the delete would wipe out the new version at the receiving
        // end.
        queueAdjustmentCreate(m_db, m_tenantId, id, warehouseId, number, productionDate, QStringLiteral("damage"), description,
                              description, -total, m_userId, items);
    });
}

void StockAdjustmentService::removeProductionDamage(const QString& entryId, const QString& source)
{
    const QString id = productionDamageAdjustmentId(source, entryId);
    // Nothing stored means nothing to undo, so no delete is queued for an entry that never had
    // damage.
    if (!m_db.stockAdjustments().findByKey(id))
        return;
    m_db.joinTransaction([&] {
        // Items go first because they refer to the header by its id. The sync record names only
        // the header's key; the items get no record of their own.
        m_db.stockAdjustmentItems().deleteWhere(QStringLiteral("\"adjustment_id\" = ?"), {id});
        m_db.stockAdjustments().deleteByKey(id);
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(id), id, adjustmentsTable, m_tenantId);
    });
}
