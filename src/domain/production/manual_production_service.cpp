/*
 * Posts, edits and deletes manual production runs by moving stock, writing the run's rows and
 * booking the value that does not pass evenly from raw materials to products. An edit is a
 * reversal followed by a fresh posting under the same id, and a deletion is a reversal followed by
 * dropping the run's row. Raw lines are handled before output lines, because their summed cost is
 * what the outputs divide among themselves. The reversal itself does not ask whether the run may
 * still be changed, so its callers check that and the accounting period first. The sync push is
 * requested once the transaction is over.
 */
#include "domain/production/manual_production_service.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_push.h"
#include "database/sync_queue.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/production/production_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/production_units.h"
#include "domain/stock/stock_adjustment_service.h"

#include <QStringList>

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

// Together with the run's id this text marks the stock movements, the journal entry and the damage
// document. Reversal looks them up by the same pair, so a changed text would no longer match what
// stored runs were booked under.
const QString productionReference = QStringLiteral("production");
const QString entriesTable = QStringLiteral("production_entries");
// The query in proposedNumber spells this prefix out and compares its four characters, so the two
// must change together.
const QString numberPrefix = QStringLiteral("PRD-");
// A produced lot counts as used once it holds this much less than the run left in it.
constexpr double usedLotTolerance = 0.0001;
// The totals panel turns red past this; a run above it would book value nobody made.
constexpr double costPercentLimit = 100.5;

// NaN has to be stopped by name: it compares false with everything, so a limit test such as the
// one on the cost percents would let it through.
void requireFinite(double value, const char* fieldKey)
{
    if (!std::isfinite(value))
        throw DomainInputError(QStringLiteral("numberNotFinite"),
                               {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(fieldKey))});
}

// Names a lot for a refusal: its trimmed batch number, or the day it was received when that number
// is missing or blank.
QString lotLabel(const InventoryLot& lot)
{
    if (lot.batchNumber && !lot.batchNumber->trimmed().isEmpty())
        return lot.batchNumber->trimmed();
    return lot.receivedAt.toString(QStringLiteral("yyyy-MM-dd"));
}

// What a consumption took out of its lot: quantity and value.
struct TakenFromLot {
    double qty = 0.0;
    double value = 0.0;
};

// A consumption may come back in slices at different costs, so value is summed slice by slice.
// Slices of 3 at 2.00 and 2 at 2.50 give quantity 5 and value 11.00; no slices give zeros.
TakenFromLot takenBy(const ConsumeResult& result)
{
    TakenFromLot taken;
    for (const StockAllocation& slice : result.allocations) {
        taken.qty += slice.qty;
        taken.value += slice.qty * slice.unitCost;
    }
    return taken;
}

JournalLineRecord journalLine(const char* code, const char* name, const char* nature, const char* type, double debit, double credit)
{
    // The record is filled by position and takes credit before debit, the reverse of this
    // function's parameters. Swapping them to match would turn the entries round without a compile
    // error.
    return JournalLineRecord{QString::fromLatin1(code), credit, debit, QString::fromLatin1(name), QString::fromLatin1(nature),
                             QString::fromLatin1(type)};
}

// Both sides get the same amount, which keeps a compound entry balanced however many pairs it
// holds. The accounts are copied first because they are shared constants. The direction lies in
// which account is passed as debit, so callers hand over a positive amount.
void appendPair(std::vector<JournalLineRecord>& lines, const JournalLineRecord& debitSide, const JournalLineRecord& creditSide,
                double amount)
{
    JournalLineRecord debit = debitSide;
    debit.debit = amount;
    JournalLineRecord credit = creditSide;
    credit.credit = amount;
    lines.push_back(debit);
    lines.push_back(credit);
}

// These four are templates with zero amounts; appendPair fills in copies of them.
const JournalLineRecord inventoryAccount = journalLine("1300", "Inventory", "debit", "asset", 0, 0);
const JournalLineRecord cashAccount = journalLine("1000", "Cash", "debit", "asset", 0, 0);
const JournalLineRecord gainAccount = journalLine("4400", "Inventory Adjustment Income", "credit", "income", 0, 0);
const JournalLineRecord lossAccount = journalLine("5700", "Inventory Shrinkage/Damage", "debit", "expense", 0, 0);

} // namespace

std::map<QString, Product> standingProducts(AppDatabase& db, const std::vector<QString>& ids)
{
    // Ids that are unknown or deleted are simply absent from the map, and the caller decides what
    // that means. An id given twice does no harm, since IN matches its row once. A deletion flag
    // of NULL counts as not deleted.
    std::map<QString, Product> found;
    if (ids.empty())
        return found;
    QStringList marks;
    SqlArgs args;
    for (const QString& id : ids) {
        marks.append(QStringLiteral("?"));
        args.push_back(id);
    }
    for (Product& product : db.products().select(
             Query{.where = QStringLiteral("\"id\" IN (") + marks.join(u',') + QStringLiteral(") AND IFNULL(\"is_deleted\", 0) = 0"), .args = args}))
        found.emplace(product.id, std::move(product));
    return found;
}

// The base class is initialised before the members, so the text is built from key and productName
// before they are moved from.
ProductionEditException::ProductionEditException(QString key, std::optional<QString> productName)
    : DomainException(kv::t(key, {{QStringLiteral("name"), productName.value_or(QString())}}))
    , m_key(std::move(key))
    , m_productName(std::move(productName))
{
}

QString ProductionEditException::message() const
{
    // The key is translated again at each call rather than returning the text built in the
    // constructor. A missing product name goes in as empty text.
    return kv::t(m_key, {{QStringLiteral("name"), m_productName.value_or(QString())}});
}

ManualProductionService::ManualProductionService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
{
}

// An empty clock falls back to the system's local time. Posting and deleting each read it once and
// pass the value on, so the steps of one operation share a moment.
QDateTime ManualProductionService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

std::vector<ProductionRawLine> ManualProductionService::rawLinesOf(const QString& runId)
{
    // Ordering by rowid gives the lines back in the order they were inserted.
    return m_db.productionRawLines().select(
        Query{.where = QStringLiteral("\"production_entry_id\" = ?"), .args = {runId}, .orderBy = QStringLiteral("rowid")});
}

std::vector<ProductionOutputLine> ManualProductionService::outputLinesOf(const QString& runId)
{
    return m_db.productionOutputLines().select(
        Query{.where = QStringLiteral("\"production_entry_id\" = ?"), .args = {runId}, .orderBy = QStringLiteral("rowid")});
}

// Goes through the outputs and stops at the first lot that stands in the way. Both post and remove
// call it inside their transaction, right before reversing.
std::optional<ProductionEditException> ManualProductionService::blockingReason(const QString& runId)
{
    for (const ProductionOutputLine& line : outputLinesOf(runId)) {
        // A line is stored without a lot when its receipt gave none back, so there is no remaining
        // stock to compare.
        if (!line.lotId || line.lotId->isEmpty())
            continue;
        const std::optional<InventoryLot> lot = m_db.inventoryLots().findByKey(*line.lotId);
        if (!lot)
            return ProductionEditException(QStringLiteral("productionLotGone"));
        // The damaged part never stayed in the lot, so only the good part is expected there. With
        // 10 made and 1 damaged the lot should hold 9: 8.99995 still passes thanks to the
        // tolerance, 8.9 blocks the change.
        if (lot->qtyRemaining + usedLotTolerance < line.qty - line.qtyDamage) {
            const std::optional<Product> product = m_db.products().findByKey(line.productId);
            return product ? ProductionEditException(QStringLiteral("productionOutputAlreadyUsed"), product->nameEn)
                           : ProductionEditException(QStringLiteral("productionOutputAlreadyUsed"));
        }
    }
    return std::nullopt;
}

// Takes the products out first, then puts the raw materials back, and drops the line rows last. It
// checks neither blockingReason nor the accounting period, so a new caller must do both
// beforehand.
void ManualProductionService::reverse(const QString& runId, const std::optional<QDateTime>& date)
{
    const QDateTime at = date.value_or(now());
    // The lots, quantities and costs to undo are held in these rows, so they are read before
    // anything is deleted.
    const std::vector<ProductionRawLine> raws = rawLinesOf(runId);
    const std::vector<ProductionOutputLine> outputs = outputLinesOf(runId);
    m_db.transaction([&] {
        InventoryService stock(m_db, m_tenantId, m_clock);
        for (const ProductionOutputLine& line : outputs) {
            // Out at the cost it came in at, whatever averaging has made of the lot since.
            if (line.lotId && !line.lotId->isEmpty())
                stock.consumeFromLot(*line.lotId, at, QStringLiteral("production_reverse_receive"), runId, productionReference,
                                     line.qty - line.qtyDamage, line.unitCost);
        }
        // The returned quantity includes the damaged part, because that had left the lot as well.
        // With 12 used, 2 recycled and 1 damaged, 10 go back.
        for (const ProductionRawLine& line : raws) {
            if (!line.lotId.isEmpty())
                // Back at the cost it left at: the run's journal goes with it, so the stock value
                // must return to what the books hold, whatever the lot has cost since.
                stock.restoreToLot(line.lotId, at, runId, line.qtyUsed - line.qtyRecycle, line.unitCost);
        }
        removeJournalEntriesOf(m_db, m_tenantId, productionReference, runId);
        StockAdjustmentService(m_db, m_tenantId, m_userId, m_clock).removeProductionDamage(runId, productionReference);
        for (const ProductionRawLine& line : raws)
            m_db.productionRawLines().deleteByKey(line.id);
        for (const ProductionOutputLine& line : outputs)
            m_db.productionOutputLines().deleteByKey(line.id);
    });
}

QString ManualProductionService::proposedNumber()
{
    // Numbers from the clock (13 digits) are no sequence: counting on from them would jump.
    QStringList numbers;
    // The length limit leaves room for nine characters after the prefix. A number made of the
    // prefix and thirteen digits has 17 characters and is left out.
    for (const auto& row :
         m_db.customSelect(QStringLiteral("SELECT \"production_number\" FROM \"production_entries\" WHERE \"tenant_id\" = ? AND "
                                          "substr(\"production_number\", 1, 4) = 'PRD-' AND length(\"production_number\") <= 13"),
                           {m_tenantId})
             .rows)
        numbers.append(row[0].toText());
    return nextDocumentNumber(numberPrefix, numbers, 5);
}

// A number already held by another run of the tenant is replaced, not refused, so the caller has
// to show the number returned by post. The run's own id is left out of the search, which lets an
// edit keep its number.
QString ManualProductionService::numberFor(const QString& typed, const QString& runId, const QDateTime& at)
{
    const QString number = typed.trimmed().isEmpty() ? blankManualProductionNumber(at.toMSecsSinceEpoch()) : typed.trimmed();
    // Read along the register's index of lower-cased numbers, not over every run of the book.
    const bool taken = m_db.customSelect(QStringLiteral("SELECT 1 FROM \"production_entries\" WHERE \"tenant_id\" = ? AND "
                                                        "lower(\"production_number\") = lower(?) AND \"production_number\" = ? AND "
                                                        "\"id\" <> ? LIMIT 1"),
                                         {m_tenantId, number, number, runId})
                           .rows.size()
        > 0;
    // The exact comparison decides here: a number that differs only in letter case does not count
    // as taken.
    return taken ? proposedNumber() : number;
}

// Runs before the transaction opens, so these refusals come before any stock is touched.
void ManualProductionService::checkRequest(const ManualRunRequest& request)
{
    if (request.rawLines.empty())
        throw DomainInputError(QStringLiteral("addAtLeastOneRawLine"));
    if (request.outputLines.empty())
        throw DomainInputError(QStringLiteral("addAtLeastOneOutputLine"));
    double percents = 0.0;
    // Every figure is tested before the percents are judged, since a single NaN would make their
    // sum pass the limit.
    for (const ManualRunRawLine& line : request.rawLines) {
        requireFinite(line.used, "qtyUsed");
        requireFinite(line.recycle, "recycle");
        requireFinite(line.damage, "damage");
        requireFinite(line.unitFactor, "unit");
    }
    for (const ManualRunOutputLine& line : request.outputLines) {
        requireFinite(line.qty, "producedQty");
        requireFinite(line.damage, "damage");
        requireFinite(line.costPercent, "costPercent");
        requireFinite(line.expenses, "expenses");
        requireFinite(line.unitFactor, "unit");
        percents += line.costPercent;
    }
    // Percents of 60 and 40.4 add up to 100.4 and pass, while 60 and 41 are refused. A sum below
    // 100 is accepted, and posting books the part not handed out as a loss.
    if (percents > costPercentLimit)
        throw DomainInputError(QStringLiteral("costPercentOver100"), {DomainInputError::number(QStringLiteral("percent"), percents)});
}

// Undoes the stored run if there is one, consumes the raw lots, values and receives the outputs,
// then writes the run, its sync record, its journal and its damage document. The order matters: an
// edit may need the very stock that its own reversal puts back.
ManualRunPosted ManualProductionService::post(const ManualRunRequest& request)
{
    checkRequest(request);
    // An edited run is dated to this moment too and does not keep its old date, which is why both
    // dates are checked against closed periods further down.
    const QDateTime entryDate = now();
    const bool editing = request.editingId.has_value() && !request.editingId->isEmpty();
    const QString runId = editing ? *request.editingId : AppDatabase::newId();

    // Products and warehouses by id, read once: a line pointing at a deleted one is refused.
    std::map<QString, Product> products;
    // Reads the map that is filled later, inside the transaction, so it must not be called before
    // that. The references it returns stay valid because the map is left alone while the lines are
    // processed.
    const auto productOf = [&](const QString& id) -> const Product& {
        const auto found = products.find(id);
        if (found == products.end())
            throw ProductionEditException(QStringLiteral("productionLineSourceGone"));
        return found->second;
    };
    // Lines mostly share their warehouses: each one is looked up once.
    std::set<QString> warehouses;
    const auto requireWarehouse = [&](const QString& id) {
        if (warehouses.count(id))
            return;
        if (!m_db.warehouses().findByKey(id))
            throw ProductionEditException(QStringLiteral("productionLineSourceGone"));
        warehouses.insert(id);
    };

    // Declared outside the transaction so that the number settled inside it reaches the return
    // value.
    ManualRunPosted posted{runId, {}};
    m_db.transaction([&] {
        std::optional<QString> keptDamageNumber;
        bool stored = false;
        // An editing id whose run is no longer stored is posted as a new run under that same id:
        // nothing is reversed and the sync record says "create".
        if (editing) {
            const std::optional<ProductionEntry> run = m_db.productionEntries().findByKey(runId);
            stored = run.has_value();
            if (stored) {
                // Asked again here: an output sold since the form was opened refuses the edit.
                if (std::optional<ProductionEditException> blocked = blockingReason(runId))
                    throw *blocked;
                assertPeriodOpenForMove(m_db, m_tenantId, run->entryDate, entryDate);
                if (const auto document
                    = m_db.stockAdjustments().findByKey(productionDamageAdjustmentId(productionReference, runId)))
                    keptDamageNumber = document->adjustmentNo;
                reverse(runId, entryDate);
            }
        }
        // A stored run has already had its old and new dates checked above.
        if (!stored)
            assertPeriodOpen(m_db, m_tenantId, entryDate);
        // Settled inside the transaction, so the search for a clash and the insertion of the run
        // belong to one unit of work.
        const QString number = numberFor(request.productionNumber, runId, entryDate);
        posted.productionNumber = number;

        std::vector<QString> lineProducts;
        for (const ManualRunRawLine& line : request.rawLines)
            lineProducts.push_back(line.productId);
        for (const ManualRunOutputLine& line : request.outputLines)
            lineProducts.push_back(line.productId);
        // Raw and output products are read together; a product standing on both sides is found
        // once and serves both.
        products = standingProducts(m_db, lineProducts);

        InventoryService stock(m_db, m_tenantId, m_clock);
        std::vector<DamageLineInput> damageLines;
        std::optional<QString> damageWarehouse;
        double rawDamageCost = 0.0;
        double totalRawCost = 0.0;
        std::vector<ProductionRawLinesCompanion> rawRows;
        for (const ManualRunRawLine& line : request.rawLines) {
            const Product& product = productOf(line.productId);
            requireWarehouse(line.warehouseId);
            const double factor = productionFactor(product, line.unitFactor);
            // The line is booked at the cost its stock leaves the lot at now, which under average
            // costing may differ from the cost the line was entered or stored with; the quantities
            // do not depend on it.
            const RawLineAmounts amounts = manualRawLineAmounts({line.used, line.recycle, line.damage, factor, 0.0});
            // The damaged part leaves first, then the rest, from the one lot in one pass.
            std::vector<LotPiece> pieces;
            // The split gives each part its own movement reason. A net quantity of 10 with 1
            // damaged becomes pieces of 1 and 9, which together make up what leaves the lot.
            if (amounts.damagedQuantity > productionQuantityTolerance)
                pieces.push_back({QStringLiteral("production_damage"), amounts.damagedQuantity});
            pieces.push_back({QStringLiteral("production_consume"), amounts.netQuantity - amounts.damagedQuantity});
            TakenFromLot taken;
            for (const ConsumeResult& piece : stock.consumePiecesFromLot(line.lotId, entryDate, pieces, runId, productionReference)) {
                const TakenFromLot part = takenBy(piece);
                taken.qty += part.qty;
                taken.value += part.value;
            }
            // The lot is read only when needed: the refusal names it, and a line that took
            // nothing is booked at its cost (taking at the lot's own cost never changes that).
            const auto lot = [&] { return m_db.inventoryLots().findByKey(line.lotId); };
            // A shortage shows only after the taking, by comparing what came out with what was
            // wanted. The exception then leaves the transaction, and the figure shown as available
            // is what could be taken.
            if (taken.qty + productionQuantityTolerance < amounts.netQuantity) {
                const std::optional<InventoryLot> shortLot = lot();
                throw DomainInputError(QStringLiteral("productionLotShort"),
                                       {DomainInputError::text(QStringLiteral("name"), product.nameEn),
                                        DomainInputError::text(QStringLiteral("lot"), shortLot ? lotLabel(*shortLot) : line.lotId),
                                        DomainInputError::number(QStringLiteral("available"), taken.qty)});
            }
            // The cost is the average over the slices taken: value 22.00 for quantity 10 gives
            // 2.20. When nothing was taken there is nothing to divide by, so the lot's own cost is
            // used, or 0 if the lot is not found.
            double unitCost = 0.0;
            if (taken.qty > productionQuantityTolerance)
                unitCost = taken.value / taken.qty;
            else if (const std::optional<InventoryLot> untouched = lot())
                unitCost = untouched->unitCost;
            const double lineTotal = roundMoney(amounts.netQuantity * unitCost);
            const double damageCost = roundMoney(amounts.damagedQuantity * unitCost);
            // Spoiled material is kept out of the cost the outputs share. At 2.20 each, net 10
            // with 1 damaged gives 22.00 less 2.20, so 19.80 goes on to the products and 2.20 is
            // booked as a loss.
            totalRawCost += lineTotal - damageCost;
            if (amounts.damagedQuantity > productionQuantityTolerance) {
                rawDamageCost += damageCost;
                damageLines.push_back({product.id, product.nameEn, amounts.damagedQuantity, unitCost});
                // The damage document carries one warehouse for the whole run: that of the first
                // line with damage. Raw lines come first, so theirs wins over an output's.
                if (!damageWarehouse)
                    damageWarehouse = line.warehouseId;
            }
            // The unit cost stored here is the one reverse later puts the stock back at.
            auto row = ProductionRawLinesCompanion::insert(AppDatabase::newId(), runId, line.productId, line.warehouseId, line.lotId,
                                                           amounts.qtyUsed, unitCost, lineTotal);
            row.qtyRecycle = amounts.qtyRecycle;
            row.qtyDamage = amounts.qtyDamage;
            // Without a positive factor, unit and factor are both stored as not chosen, so a row
            // cannot name a unit it has no factor for.
            row.unitId = line.unitFactor > 0.0 ? line.unitId : std::nullopt;
            row.unitFactor = line.unitFactor > 0.0 ? line.unitFactor : 0.0;
            m_db.productionRawLines().insert(row);
            rawRows.push_back(row);
        }
        // Adding rounded amounts can leave a binary remainder, which is removed before the sum
        // becomes the basis of the shares.
        totalRawCost = roundMoney(totalRawCost);

        double totalProduced = 0.0;
        double totalExpenses = 0.0;
        double outputDamageCost = 0.0;
        std::vector<ProductionOutputLinesCompanion> outputRows;
        for (const ManualRunOutputLine& line : request.outputLines) {
            const Product& product = productOf(line.productId);
            requireWarehouse(line.warehouseId);
            const double factor = productionFactor(product, line.unitFactor);
            const OutputLineAmounts amounts = manualOutputLineAmounts(
                {line.qty, line.damage, factor, line.costPercent, line.expenses, true}, totalRawCost);
            // With 19.80 of raw cost, a line at 50 percent has a share of 9.90; expenses of 5.10
            // bring its total to 15.00.
            const double share = roundMoney(amounts.share);
            const double lineTotal = roundMoney(share + line.expenses);
            // The whole entered quantity is passed, damaged part included, so spoiled products
            // carry their portion of the cost.
            const double unitCost = productionBaseUnitCost(product, lineTotal, line.qty, line.unitFactor);
            const ProducedLineResult received
                = stock.receiveProducedLine(entryDate, line.productId, entryDate, runId, productionReference, amounts.qty,
                                            amounts.qtyDamage, unitCost, line.warehouseId, line.batchNumber);
            const double damageCost = roundMoney(received.damageCost);
            // The share is added without expenses, because this sum is compared with the raw cost
            // further down.
            totalProduced += share;
            totalExpenses += line.expenses;
            outputDamageCost += damageCost;
            if (amounts.qtyDamage > productionQuantityTolerance) {
                damageLines.push_back({product.id, product.nameEn, amounts.qtyDamage, unitCost});
                if (!damageWarehouse)
                    damageWarehouse = line.warehouseId;
            }
            auto row = ProductionOutputLinesCompanion::insert(AppDatabase::newId(), runId, line.productId, line.warehouseId,
                                                              amounts.qty, unitCost, lineTotal);
            // An empty lot id becomes none, the form that blockingReason and reverse pass over.
            row.lotId = received.lotId.isEmpty() ? std::nullopt : std::optional<QString>(received.lotId);
            row.batchNumber = line.batchNumber;
            row.qtyDamage = amounts.qtyDamage;
            row.damageCost = damageCost;
            row.costPercent = line.costPercent;
            row.expenses = line.expenses;
            row.unitId = line.unitFactor > 0.0 ? line.unitId : std::nullopt;
            row.unitFactor = line.unitFactor > 0.0 ? line.unitFactor : 0.0;
            m_db.productionOutputLines().insert(row);
            outputRows.push_back(row);
        }
        totalProduced = roundMoney(totalProduced);

        auto entry = ProductionEntriesCompanion::insert(runId, m_tenantId, number);
        entry.currencyId = request.currencyId;
        const QString comment = request.comment.trimmed();
        entry.comment = comment.isEmpty() ? std::nullopt : std::optional<QString>(comment);
        entry.totalRawCost = totalRawCost;
        entry.totalProducedCost = totalProduced;
        entry.entryDate = entryDate;
        // On an edit the run's row is still there, as the reversal leaves it in place, so it is
        // updated under its id.
        m_db.productionEntries().insertOnConflictUpdate(entry);
        queueSyncRecord(m_db, stored ? QStringLiteral("update") : QStringLiteral("create"), syncPayload(entry, rawRows, outputRows),
                        runId, entriesTable, m_tenantId);

        const double expenses = roundMoney(totalExpenses);
        const double difference = roundMoney(totalProduced - totalRawCost);
        std::vector<JournalLineRecord> lines;
        // Raw materials and products sit in the same inventory account, so value passing between
        // them needs no line. What needs one is value coming in from outside, such as expenses
        // paid in cash, or value gained or lost on the way.
        if (expenses > productionQuantityTolerance)
            appendPair(lines, inventoryAccount, cashAccount, expenses);
        if (difference > productionQuantityTolerance)
            appendPair(lines, inventoryAccount, gainAccount, difference);
        // A raw cost of 200 with 180 handed out gives a difference of -20, booked as a loss of 20
        // against inventory.
        if (difference < -productionQuantityTolerance)
            appendPair(lines, lossAccount, inventoryAccount, -difference);
        // This amount was left out of totalRawCost and so is not part of the difference above;
        // booking it separately counts it once.
        if (rawDamageCost > productionQuantityTolerance)
            appendPair(lines, lossAccount, inventoryAccount, roundMoney(rawDamageCost));
        if (outputDamageCost > productionQuantityTolerance)
            appendPair(lines, lossAccount, inventoryAccount, roundMoney(outputDamageCost));
        // A run whose shares match its raw cost, with no expenses and no damage, gets no journal
        // entry.
        if (!lines.empty())
            postCompoundJournalEntry(m_db, CompoundJournalEntry{kv::t(QStringLiteral("manualProductionEntry")) + QLatin1Char(' ') + number,
                                                                entryDate, lines, runId, productionReference, m_tenantId});

        const QString note = kv::t(QStringLiteral("productionDate")) + QLatin1Char(' ')
            + entryDate.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(", ")
            + kv::t(QStringLiteral("productionReceiptNo")) + QLatin1Char(' ') + number;
        // Called even when no line has damage. The fallback warehouse can rely on a first raw line
        // because checkRequest refuses a request without one. An edit hands in the number its
        // earlier damage document had, which was read before the reversal removed it.
        StockAdjustmentService(m_db, m_tenantId, m_userId, m_clock)
            .recordProductionDamage(entryDate, note, runId, damageLines, productionReference,
                                    damageWarehouse.value_or(request.rawLines.front().warehouseId), keptDamageNumber);
    });
    // Reached only when the transaction did not throw, so the push finds the queued record already
    // stored.
    requestSyncPush();
    return posted;
}

// A run that is not found changes nothing and raises no error. Otherwise the checks come first, as
// reverse does not make them, and the run's row goes last.
void ManualProductionService::remove(const QString& runId)
{
    const QDateTime at = now();
    m_db.transaction([&] {
        const std::optional<ProductionEntry> run = m_db.productionEntries().findByKey(runId);
        if (!run)
            return;
        if (std::optional<ProductionEditException> blocked = blockingReason(runId))
            throw *blocked;
        // Deleting takes the run's journal out of the year it was posted in.
        assertPeriodOpenForMove(m_db, m_tenantId, run->entryDate, at);
        reverse(runId, at);
        m_db.productionEntries().deleteByKey(runId);
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(runId), runId, entriesTable, m_tenantId);
    });
    requestSyncPush();
}
