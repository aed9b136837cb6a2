/*
 * Posts an automatic production run and takes it back, keeping stock, run rows, journal, damage
 * document and sync outbox in step. Posting first checks the request and settles products and
 * warehouses; then, inside one transaction, it consumes the raw materials, splits the real cost
 * over the outputs, receives them and books what the inventory account must move by. Removal finds
 * its way back through what posting left behind: the run id with its reference, the lot ids on the
 * output rows and the order of the stock movements. Those references and that order are therefore
 * a contract between the two paths. The push callback runs after the transaction, outside it.
 */
#include "domain/production/auto_production_service.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_push.h"
#include "database/sync_queue.h"
#include "domain/accounting/document_numbers.h"
#include "domain/accounting/expense_pool_figures.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"
#include "domain/production/manual_production_service.h"
#include "domain/production/production_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/production_units.h"
#include "domain/stock/stock_adjustment_service.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Marks the run's stock movements, journal entry and damage document, and removal looks them up by
// it together with the run id. The removal query also compares it with movement_type to find the
// run's first receipt, so a changed value would cut stored runs off from their traces.
const QString runReference = QStringLiteral("auto_production");
// Kept apart from runReference so that the movements a removal writes are not picked up by its own
// query for what the run took.
const QString reversalReference = QStringLiteral("auto_production_reversal");
const QString entriesTable = QStringLiteral("auto_production_entries");
// The SQL in proposedNumber spells this prefix out again, with its length of 5 and a total length
// of 14, so these have to change together.
const QString numberPrefix = QStringLiteral("APRD-");
// A produced lot counts as used once it holds this much less than the run left in it.
constexpr double usedLotTolerance = 0.0001;
// Half a cent: what the pool and the journal can tell apart.
constexpr double centTolerance = 0.005;

// Zero passes. Finiteness is tested first because NaN compares false with everything and would
// slip through the negative test. The field key goes into the error as a keyed argument, naming
// the form field at fault.
void requireFigure(double value, const char* fieldKey)
{
    const QString field = QString::fromLatin1(fieldKey);
    if (!std::isfinite(value))
        throw DomainInputError(QStringLiteral("numberNotFinite"), {DomainInputError::keyed(QStringLiteral("field"), field)});
    if (value < 0.0)
        throw DomainInputError(QStringLiteral("figureNegative"), {DomainInputError::keyed(QStringLiteral("field"), field)});
}

// Builds an account with both amounts at 0; appendPair copies it and fills in one side, so the
// same record can serve several pairs.
JournalLineRecord account(const char* code, const char* name, const char* nature, const char* type)
{
    return JournalLineRecord{QString::fromLatin1(code), 0, 0, QString::fromLatin1(name), QString::fromLatin1(nature),
                             QString::fromLatin1(type)};
}

// Both lines carry the same amount, so whatever set of pairs is collected, the entry balances.
// Callers pass a positive amount and choose the direction by the order of the two accounts.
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

// A unit without a positive factor cannot convert anything, so its id is dropped and the stored
// row reads as counted in the product's own unit. Pairs with unitFactorOf, which stores 0 for the
// same case.
std::optional<QString> unitIdOf(const std::optional<QString>& unitId, double unitFactor)
{
    return unitFactor > 0.0 ? unitId : std::nullopt;
}

double unitFactorOf(double unitFactor)
{
    return unitFactor > 0.0 ? unitFactor : 0.0;
}

} // namespace

const char* const AutoProductionService::absorbedExpensesCode = "5650";
const char* const AutoProductionService::absorbedExpensesName = "Expenses Absorbed by Production";

// An empty push is replaced here, so m_push can be called without a test. An empty clock is kept
// as it is and handled in now().
AutoProductionService::AutoProductionService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock,
                                             std::function<void()> push)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
    , m_clock(std::move(clock))
    , m_push(push ? std::move(push) : std::function<void()>(requestSyncPush))
{
}

QDateTime AutoProductionService::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// Selects by run id alone, without the tenant. Rowid order gives the lines back as post inserted
// them, which is the order of the request.
std::vector<AutoProductionRawLine> AutoProductionService::rawLinesOf(const QString& runId)
{
    return m_db.autoProductionRawLines().select(
        Query{.where = QStringLiteral("\"auto_production_entry_id\" = ?"), .args = {runId}, .orderBy = QStringLiteral("rowid")});
}

// In rowid order the main product comes first, because post receives it ahead of the by-products
// and inserts the rows in that sequence.
std::vector<AutoProductionOutputLine> AutoProductionService::outputLinesOf(const QString& runId)
{
    return m_db.autoProductionOutputLines().select(
        Query{.where = QStringLiteral("\"auto_production_entry_id\" = ?"), .args = {runId}, .orderBy = QStringLiteral("rowid")});
}

// The length limit of 14 leaves nine characters after the five of the prefix: APRD-00012 counts,
// while a 13-digit clock number is 18 characters long and stays out.
QString AutoProductionService::proposedNumber()
{
    // Numbers from the clock (13 digits) are no sequence: counting on from them would jump.
    QStringList numbers;
    for (const auto& row : m_db.customSelect(
                                   QStringLiteral("SELECT \"production_number\" FROM \"auto_production_entries\" WHERE \"tenant_id\" = ? "
                                                  "AND substr(\"production_number\", 1, 5) = 'APRD-' AND "
                                                  "length(\"production_number\") <= 14"),
                                   {m_tenantId})
                             .rows)
        numbers.append(row[0].toText());
    return nextDocumentNumber(numberPrefix, numbers, 5);
}

// A number already in use is replaced by the proposed one instead of being refused, so the caller
// has to take the number from the result of post. The lower-cased comparison serves the index; the
// exact one decides, so a number differing in case alone is not taken.
QString AutoProductionService::numberFor(const QString& typed, const QDateTime& at)
{
    const QString number = typed.trimmed().isEmpty() ? blankAutoProductionNumber(at.toMSecsSinceEpoch()) : typed.trimmed();
    // Sought along the register's index of lower-cased numbers: asked by the number alone, the
    // engine read every run of the tenant at each post.
    const bool taken = !m_db.customSelect(QStringLiteral("SELECT 1 FROM \"auto_production_entries\" WHERE \"tenant_id\" = ? AND "
                                                         "lower(\"production_number\") = lower(?) AND \"production_number\" = ? "
                                                         "LIMIT 1"),
                                          {m_tenantId, number, number})
                            .rows.empty();
    return taken ? proposedNumber() : number;
}

// Walks the given ids, not the query's rows, so the caller's order survives: offered A, B, C with
// stock in C and B, the answer is B, C. The lots are read by product without the tenant, and the
// given list is what confines the result.
std::vector<QString> AutoProductionService::warehousesWithStock(const QString& productId, const std::vector<QString>& warehouseIds)
{
    QStringList holding;
    for (const auto& row : m_db.customSelect(QStringLiteral("SELECT DISTINCT \"warehouse_id\" FROM \"inventory_lots\" WHERE "
                                                            "\"product_id\" = ? AND \"qty_remaining\" > 1e-9"),
                                             {productId})
                               .rows)
        holding.append(row[0].toText());
    std::vector<QString> offered;
    for (const QString& id : warehouseIds)
        if (holding.contains(id))
            offered.push_back(id);
    // With nothing in stock, the whole list is offered if negative stock is allowed, so a
    // consumption can still be given a warehouse.
    if (offered.empty() && InventoryService(m_db, m_tenantId, m_clock).allowNegative())
        return warehouseIds;
    return offered;
}

AutoRunPosted AutoProductionService::post(const AutoRunRequest& request)
{
    // What the form may hold, checked before anything is read or written.
    for (const AutoRunRawLine& line : request.rawLines) {
        requireFigure(line.qty, "qtyUsed");
        requireFigure(line.damage, "damage");
        requireFigure(line.unitFactor, "unit");
        requireFigure(line.previewUnitCost, "unitCost");
    }
    // Shared by the main product and the by-products. The cost percent is left to the by-product
    // loop, since the main product's own costPercent is not read; its share is worked out from the
    // others.
    const auto requireOutput = [](const AutoRunOutputLine& line) {
        requireFigure(line.qty, "producedQty");
        requireFigure(line.damage, "damage");
        requireFigure(line.unitFactor, "unit");
    };
    requireOutput(request.primary);
    double byProductPercents = 0.0;
    for (const AutoRunOutputLine& line : request.byProducts) {
        requireOutput(line);
        requireFigure(line.costPercent, "costPercent");
        byProductPercents += line.costPercent;
    }
    // A run that makes none of its main product would book its cost into stock nobody holds.
    if (request.primary.qty <= productionQuantityTolerance)
        throw DomainInputError(QStringLiteral("producedQtyNotPositive"));
    if (request.typedRawCost)
        requireFigure(*request.typedRawCost, "totalRawCost");
    requireFigure(request.expensesUse, "totalExpensesUse");

    // Looked up with the tenant, so another tenant's formula counts as not found. Its id alone is
    // used further on: quantities and products come from the request, which may differ from the
    // formula.
    const std::optional<ProductionRawRelation> formula = m_db.productionRawRelations().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {request.relationId, m_tenantId}});
    if (!formula)
        throw DomainInputError(QStringLiteral("selectItem"));

    // Products of all lines are gathered first and fetched in one call; the lookups below then
    // work from that map.
    std::vector<QString> lineProducts{request.primary.productId};
    for (const AutoRunRawLine& line : request.rawLines)
        lineProducts.push_back(line.productId);
    for (const AutoRunOutputLine& line : request.byProducts)
        lineProducts.push_back(line.productId);
    const std::map<QString, Product> products = standingProducts(m_db, lineProducts);
    // Gives null for a product missing from the map. The three checks that follow rule this out
    // for each line, which is why the transaction dereferences the result without testing it.
    const auto productOf = [&](const QString& id) -> const Product* {
        const auto found = products.find(id);
        return found == products.end() ? nullptr : &found->second;
    };
    if (!productOf(request.primary.productId))
        throw DomainInputError(QStringLiteral("selectItem"));
    for (const AutoRunRawLine& line : request.rawLines)
        if (!productOf(line.productId))
            throw ProductionEditException(QStringLiteral("productionLineSourceGone"));
    for (const AutoRunOutputLine& line : request.byProducts)
        if (!productOf(line.productId))
            throw ProductionEditException(QStringLiteral("productionLineSourceGone"));

    // Warehouses: the tenant's, in their order; a missing one is the first that holds the item.
    std::vector<QString> tenantWarehouses;
    for (const Warehouse& w : m_db.warehouses().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}, .orderBy = QStringLiteral("rowid")}))
        tenantWarehouses.push_back(w.id);
    // An id passes when it is set and belongs to the tenant. The checks below rely on this, and
    // the later dereferences of warehouseId rely on those checks.
    const auto known = [&](const std::optional<QString>& id) {
        return id && std::find(tenantWarehouses.begin(), tenantWarehouses.end(), *id) != tenantWarehouses.end();
    };
    // A chosen warehouse is returned unchecked and left to known(). Without a choice, the first
    // warehouse holding the product is taken; if none is offered, the result stays empty and
    // known() refuses it.
    const auto resolved = [&](const QString& productId, const std::optional<QString>& chosen) -> std::optional<QString> {
        if (chosen && !chosen->isEmpty())
            return chosen;
        const std::vector<QString> offered = warehousesWithStock(productId, tenantWarehouses);
        return offered.empty() ? std::nullopt : std::optional<QString>(offered.front());
    };
    // Copies are filled in because the request is const. By-products are not resolved: they have
    // to arrive with a warehouse of the tenant, or the check below refuses the run.
    AutoRunOutputLine primary = request.primary;
    primary.warehouseId = resolved(primary.productId, primary.warehouseId);
    std::vector<AutoRunRawLine> raws = request.rawLines;
    for (AutoRunRawLine& line : raws)
        line.warehouseId = resolved(line.productId, line.warehouseId);
    if (!known(primary.warehouseId))
        throw DomainInputError(QStringLiteral("selectWarehouseFirst"));
    for (const AutoRunRawLine& line : raws)
        if (!known(line.warehouseId))
            throw DomainInputError(QStringLiteral("noWarehouseAvailable"));
    for (const AutoRunOutputLine& line : request.byProducts)
        if (!known(line.warehouseId))
            throw DomainInputError(QStringLiteral("selectWarehouseFirst"));
    // Damage and quantity are both in the line's unit, so they compare without conversion.
    for (const AutoRunRawLine& line : raws)
        if (line.damage > line.qty + productionQuantityTolerance)
            throw DomainInputError(QStringLiteral("insufficientBatchStock"));
    // Above 100 % the main product gets nothing and the outputs carry more than the run cost.
    if (byProductPercents > 100.0 + productionQuantityTolerance)
        throw DomainInputError(QStringLiteral("costPercentOver100"),
                               {DomainInputError::number(QStringLiteral("percent"), byProductPercents)});

    // One reading of the clock serves the period check, a blank number, the movements, the journal
    // and the run's entry date, so they cannot fall on two sides of a year's end.
    const QDateTime at = now();
    const QString runId = AppDatabase::newId();
    assertPeriodOpen(m_db, m_tenantId, at);

    // Stays 1 when no currency is given or its id is not found, so the figures are then taken as
    // base currency.
    double rate = 1.0;
    if (request.currencyId) {
        if (const std::optional<Currency> currency = m_db.currencies().findByKey(*request.currencyId))
            rate = autoProductionRate(currency->isBase, currency->exchangeRate);
    }
    // Base currency, rounded to cents once and reused for the pool check, the real cost, the
    // journal and the stored row. At a rate of 1.5, a use of 50 becomes 75.00.
    const double systemExpenses = roundMoney(request.expensesUse * rate);

    AutoRunPosted posted{runId, {}};
    m_db.transaction([&] {
        // Read here, so that two runs at once cannot both absorb the same expenses.
        if (systemExpenses > expensePoolFigures(m_db, m_tenantId).available + centTolerance)
            throw DomainInputError(QStringLiteral("expensesUseExceedsAvailable"));
        // Chosen inside the transaction, close to the insert that claims it.
        const QString number = numberFor(request.productionNumber, at);
        posted.productionNumber = number;

        InventoryService stock(m_db, m_tenantId, m_clock);
        // Spoiled raw materials and spoiled outputs go into one list and one damage document,
        // which carries the warehouse of the first damaged line.
        std::vector<DamageLineInput> damageItems;
        std::optional<QString> damageWarehouse;
        double consumedRawCost = 0.0;
        double rawDamageCost = 0.0;
        std::vector<AutoProductionRawLinesCompanion> rawRows;
        for (const AutoRunRawLine& line : raws) {
            const Product& product = *productOf(line.productId);
            // From here on quantities are in base units. With a factor of 12, a quantity of 2 and
            // damage of 0.5 give 24 used and 6 damaged, so 18 go into production.
            const double factor = productionFactor(product, unitFactorOf(line.unitFactor));
            const double used = line.qty * factor;
            // The earlier check lets damage exceed the quantity by the tolerance; the clamp
            // removes that excess, so used minus damaged cannot go below zero.
            const double damaged = std::clamp(line.damage * factor, 0.0, used);
            // Takes stock under a given movement type and returns its cost, or 0 without a
            // movement for a negligible quantity. The run id and runReference on the movement are
            // what remove uses to find it again.
            const auto take = [&](double quantity, const QString& movementType) {
                if (quantity <= productionQuantityTolerance)
                    return 0.0;
                return stock
                    .consumeStock(product.id, product.nameEn, quantity, runReference, line.warehouseId,
                                  ConsumeOptions{.referenceId = runId,
                                                 .fallbackUnitCost = line.previewUnitCost,
                                                 .movementDate = at,
                                                 .movementType = movementType})
                    .totalCost;
            };
            // The good and the spoiled part leave as separate movements whose types the query in
            // remove names; a new type here would have to be added there, or that stock would not
            // come back.
            const double cost = take(used - damaged, QStringLiteral("production_consume"))
                + take(damaged, QStringLiteral("production_damage"));
            // Cost and quantity cover both parts, so the spoiled part is valued at the unit cost
            // of the whole line, not at that of its own movement.
            const double unitCost = autoRawLineUnitCost(cost, used);
            consumedRawCost += cost;
            rawDamageCost += damaged * unitCost;
            if (damaged > productionQuantityTolerance) {
                if (!damageWarehouse)
                    damageWarehouse = line.warehouseId;
                damageItems.push_back({product.id, product.nameEn, damaged, unitCost});
            }
            // Rows are only collected here and inserted after the outputs are known. Quantities
            // and unit cost are stored per base unit, while unitId and unitFactor keep the unit
            // the form used.
            auto row = AutoProductionRawLinesCompanion::insert(AppDatabase::newId(), runId, product.id, *line.warehouseId, used,
                                                               unitCost, roundMoney(cost));
            row.isPrimary = false;
            row.qtyDamage = damaged;
            row.damageCost = roundMoney(damaged * unitCost);
            row.unitId = unitIdOf(line.unitId, line.unitFactor);
            row.unitFactor = unitFactorOf(line.unitFactor);
            rawRows.push_back(row);
        }

        // A typed raw cost is converted once, in base currency, to the cent; else the stock's cost.
        const double totalRawCost = roundMoney(request.typedRawCost ? *request.typedRawCost * rate : consumedRawCost);
        // What the outputs share out. With raw materials of 100.00 and absorbed expenses of 20.00
        // this is 120.00, spoiled material included, so the finished goods carry its cost.
        const double realCost = roundMoney(totalRawCost + systemExpenses);
        QList<double> percents;
        for (const AutoRunOutputLine& line : request.byProducts)
            percents.append(line.costPercent);
        const double primaryPercent = mainProductCostPercent(percents);
        // By-product shares are rounded one by one and the main product gets the remainder. If
        // 100.00 is split into two by-product shares of 33.33, the main product takes 33.34 and no
        // cent is lost.
        std::vector<double> byProductShares;
        double byProductTotal = 0.0;
        for (const AutoRunOutputLine& line : request.byProducts) {
            // A by-product of nothing receives no stock, so it carries no share either.
            const double made = line.qty * productionFactor(*productOf(line.productId), unitFactorOf(line.unitFactor));
            byProductShares.push_back(made > productionQuantityTolerance ? roundMoney(autoOutputLineCost(line.costPercent, realCost)) : 0.0);
            byProductTotal += byProductShares.back();
        }
        // The main product takes the rest, so the shares add up to the real cost in cents.
        const double primaryShare = primaryPercent > productionQuantityTolerance ? roundMoney(realCost - byProductTotal) : 0.0;

        double producedCost = 0.0;
        double outputDamageCost = 0.0;
        std::vector<AutoProductionOutputLinesCompanion> outputRows;
        // Receives one output and collects its row. The share is the cost of the full quantity,
        // damaged part included, so producedCost grows by the share while the damaged part's value
        // is added up separately.
        const auto receive = [&](const AutoRunOutputLine& line, double percent, double share) {
            const Product& product = *productOf(line.productId);
            const double unitFactor = unitFactorOf(line.unitFactor);
            const double factor = productionFactor(product, unitFactor);
            const double unitCost = productionBaseUnitCost(product, share, line.qty, unitFactor);
            producedCost += share;
            // Clamped in the line's unit first and converted afterwards, so damage typed above the
            // quantity spoils the whole line and no more.
            const double damagedBase = std::clamp(line.damage, 0.0, line.qty) * factor;
            const ProducedLineResult received = stock.receiveProducedLine(at, product.id, at, runId, runReference, line.qty * factor,
                                                                          damagedBase, unitCost, *line.warehouseId);
            outputDamageCost += received.damageCost;
            if (damagedBase > productionQuantityTolerance) {
                if (!damageWarehouse)
                    damageWarehouse = line.warehouseId;
                damageItems.push_back({product.id, product.nameEn, damagedBase, unitCost});
            }
            auto row = AutoProductionOutputLinesCompanion::insert(AppDatabase::newId(), runId, product.id, *line.warehouseId,
                                                                  line.qty * factor, unitCost, share);
            // No lot is stored as null, which remove reads as nothing to take out of stock for
            // this line.
            row.lotId = received.lotId.isEmpty() ? std::nullopt : std::optional<QString>(received.lotId);
            row.qtyDamage = damagedBase;
            row.damageCost = roundMoney(received.damageCost);
            row.costPercent = percent;
            row.unitId = unitIdOf(line.unitId, line.unitFactor);
            row.unitFactor = unitFactor;
            outputRows.push_back(row);
        };
        // The raw material loop has to stay ahead of this call: remove tells the raw movements
        // from those of the outputs by their lower rowid.
        receive(primary, primaryPercent, primaryShare);
        for (std::size_t i = 0; i < request.byProducts.size(); ++i)
            receive(request.byProducts[i], request.byProducts[i].costPercent, byProductShares[i]);

        // Takes in raw and output damage, each already valued at cost, so a single pair books the
        // whole loss.
        const double totalDamage = roundMoney(rawDamageCost + outputDamageCost);
        auto entry = AutoProductionEntriesCompanion::insert(runId, m_tenantId, formula->id, number);
        entry.currencyId = request.currencyId;
        entry.systemExpenses = systemExpenses;
        entry.totalRawCost = totalRawCost;
        entry.totalDamageCost = totalDamage;
        entry.totalRealCost = realCost;
        entry.totalProducedCost = roundMoney(producedCost);
        entry.entryDate = at;
        // The lines before their run: the run's kept sums then take its lines once, as it comes,
        // instead of taking the run away and back at every line.
        for (const auto& row : rawRows)
            m_db.autoProductionRawLines().insert(row);
        for (const auto& row : outputRows)
            m_db.autoProductionOutputLines().insert(row);
        m_db.autoProductionEntries().insert(entry);
        // Queued within the transaction, so the outbox holds the run exactly when its rows are
        // committed.
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(entry, rawRows, outputRows), runId, entriesTable, m_tenantId);

        // Absorbing moves paid expenses out of the period into the stock's cost, once; the
        // difference leaves them out, so they are neither paid again nor booked twice.
        const double difference = roundMoney(producedCost - (consumedRawCost - rawDamageCost) - systemExpenses);
        // The four accounts the pairs draw on. Account 5650 is an expense with a credit nature: it
        // offsets expenses booked elsewhere instead of adding to them.
        const JournalLineRecord inventory = account("1300", "Inventory", "debit", "asset");
        const JournalLineRecord absorbed = account(absorbedExpensesCode, absorbedExpensesName, "credit", "expense");
        const JournalLineRecord gain = account("4400", "Inventory Adjustment Income", "credit", "income");
        const JournalLineRecord loss = account("5700", "Inventory Shrinkage/Damage", "debit", "expense");
        // Together the pairs move 1300 by what stock gained. Say raw materials cost 100 with 10 of
        // it spoiled, expenses are 20 and outputs are received at 120: the difference is 120 - 90
        // - 20 = 10. Then 1300 gets +20 from expenses, -10 from damage and +10 from the
        // difference, which is +20, the same as 120 received less 100 consumed.
        std::vector<JournalLineRecord> lines;
        if (systemExpenses > productionQuantityTolerance)
            appendPair(lines, inventory, absorbed, systemExpenses);
        if (totalDamage > productionQuantityTolerance)
            appendPair(lines, loss, inventory, totalDamage);
        if (difference > productionQuantityTolerance)
            appendPair(lines, inventory, gain, difference);
        // The outputs came in below what went into them, for example after a typed raw cost under
        // the stock's cost. The sign is turned so that the pair carries a positive amount.
        if (difference < -productionQuantityTolerance)
            appendPair(lines, loss, inventory, -difference);
        // A run without expenses, damage or difference merely turns one stock value into another
        // within 1300, so it gets no entry.
        if (!lines.empty())
            postCompoundJournalEntry(m_db, CompoundJournalEntry{kv::t(QStringLiteral("automaticProductionTitle")) + QLatin1Char(' ')
                                                                    + number,
                                                                at, lines, runId, runReference, m_tenantId});

        // damageWarehouse is set wherever an item is added to the list, so it holds a value
        // whenever the list is not empty.
        if (!damageItems.empty()) {
            const QString note = kv::t(QStringLiteral("productionDate")) + QLatin1Char(' ')
                + at.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(", ")
                + kv::t(QStringLiteral("productionReceiptNo")) + QLatin1Char(' ') + number;
            StockAdjustmentService(m_db, m_tenantId, m_userId, m_clock)
                .recordProductionDamage(at, note, runId, damageItems, runReference, *damageWarehouse);
        }
    });
    // Reached after the transaction has returned; a refusal throws past it, so nothing is pushed
    // for a run that was not stored.
    m_push();
    return posted;
}

void AutoProductionService::remove(const QString& runId)
{
    const QDateTime at = now();
    // The return inside the lambda leaves the lambda alone, so this flag tells the code after the
    // transaction whether a run was really taken back.
    bool removed = false;
    m_db.transaction([&] {
        const std::optional<AutoProductionEntry> run = m_db.autoProductionEntries().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {runId, m_tenantId}});
        if (!run)
            return;
        // Deleting takes the run's journal out of the year it was posted in.
        assertPeriodOpenForMove(m_db, m_tenantId, run->entryDate, at);
        // Read before the rows are deleted further down; both the check and the reversal work from
        // this list.
        const std::vector<AutoProductionOutputLine> outputs = outputLinesOf(runId);
        // An output sold or used since: taking it back from other lots would move their stock.
        for (const AutoProductionOutputLine& line : outputs) {
            // The damaged part did not stay in the lot, so the good part is what should still be
            // there. With 10 made and 1 damaged, 9 is expected: a lot at 8.99995 passes, one at
            // 8.5 refuses the removal.
            const double left = line.qty - line.qtyDamage;
            if (left <= productionQuantityTolerance || !line.lotId || line.lotId->isEmpty())
                continue;
            const std::optional<InventoryLot> lot = m_db.inventoryLots().findByKey(*line.lotId);
            if (!lot)
                throw ProductionEditException(QStringLiteral("productionLotGone"));
            if (lot->qtyRemaining + usedLotTolerance < left) {
                // Looked up for the message alone; if the product is gone, the refusal goes out
                // without a name.
                const std::optional<Product> product = m_db.products().findByKey(line.productId);
                throw ProductionEditException(QStringLiteral("productionOutputAlreadyUsed"),
                                              product ? std::optional<QString>(product->nameEn) : std::nullopt);
            }
        }
        // Stock starts to move here, after the loop above has passed every output, so a refusal
        // over a used lot comes before the first reversal.
        InventoryService stock(m_db, m_tenantId, m_clock);
        // Out at the cost it came in at, whatever averaging has made of the lot since: the run's
        // journal leaves with it, so the stock must lose exactly the value 1300 loses.
        for (const AutoProductionOutputLine& line : outputs)
            if (line.lotId && !line.lotId->isEmpty())
                stock.consumeFromLot(*line.lotId, at, QStringLiteral("production_reverse"), runId, reversalReference,
                                     line.qty - line.qtyDamage, line.unitCost);
        // Each raw material goes back as its movements took it (warehouse, batch and cost); the
        // raw materials were taken before the first output was received.
        const SqlResult taken = m_db.customSelect(
            QStringLiteral("SELECT \"product_id\", \"warehouse_id\", \"qty_delta\", \"unit_cost\", \"batch_number\", \"created_at\", "
                           "\"movement_date\" FROM \"stock_movements\" WHERE \"reference_type\" = ?1 AND \"reference_id\" = ?2 AND "
                           "\"movement_type\" IN ('production_consume', 'production_damage') AND \"qty_delta\" < 0 AND rowid < "
                           "COALESCE((SELECT MIN(rowid) FROM \"stock_movements\" WHERE \"reference_type\" = ?1 AND "
                           "\"reference_id\" = ?2 AND \"movement_type\" = ?1), 9223372036854775807) ORDER BY rowid"),
            {runReference, runId});
        // The query stops at the run's first receipt, because a production_damage movement after
        // it does not belong to the raw materials. Without a receipt, COALESCE puts in the largest
        // 64-bit integer and the bound drops away. Taken quantities are stored negative, hence the
        // sign change, and the times are read as seconds since the epoch.
        for (const auto& row : taken.rows)
            stock.giveBackStock(row[0].toText(),
                                TakenStock{row[1].toText(), row[4].isNull() ? std::nullopt : std::optional<QString>(row[4].toText()),
                                           -row[2].toReal(), row[3].toReal(), QDateTime::fromSecsSinceEpoch(row[5].toInt()),
                                           QDateTime::fromSecsSinceEpoch(row[6].toInt())},
                                reversalReference, runId, reversalReference, at);
        // Found by the same reference and run id the entry was posted under; a run that posted no
        // entry has none to remove.
        removeJournalEntriesOf(m_db, m_tenantId, runReference, runId);
        StockAdjustmentService(m_db, m_tenantId, m_userId, m_clock).removeProductionDamage(runId, runReference);
        const QString ofRun = QStringLiteral("\"auto_production_entry_id\" = ?");
        // Lines go before the run they point to, as they also came before it in post.
        m_db.autoProductionRawLines().deleteWhere(ofRun, {runId});
        m_db.autoProductionOutputLines().deleteWhere(ofRun, {runId});
        m_db.autoProductionEntries().deleteByKey(runId);
        // The delete is queued with the run's key alone, in the same transaction as the row
        // deletions.
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(runId), runId, entriesTable, m_tenantId);
        removed = true;
    });
    // An unknown id or another tenant's run changed nothing, so no push is asked for.
    if (removed)
        m_push();
}
