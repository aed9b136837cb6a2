/*
 * Saves, marks as deleted and reads a tenant's production formulas, and works out what a product
 * currently costs. A save checks the whole entry first, then writes the formula row, replaces its
 * item rows and queues a sync record in one transaction. That record is built from the rows just
 * stored, so queuing has to come last. The push is asked for after the transaction, and only when
 * something was written.
 */
#include "domain/production/production_formula_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_push.h"
#include "database/sync_queue.h"

#include <cmath>

namespace {

const QString kFormulasTable = QStringLiteral("production_raw_relations");
// The placeholders expect the id first and the tenant second. An update that matches no row means
// the formula is unknown, deleted or another tenant's.
const QString kTenantLiveFormula = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0");

// A figure that is no number is refused naming its field.
void refuseUnlessFinite(double value, const char* field)
{
    if (!std::isfinite(value))
        throw DomainInputError(QStringLiteral("numberNotFinite"),
                               {DomainInputError::keyed(QStringLiteral("field"), QString::fromLatin1(field))});
}

// Every refusal of a save, in the order the form checks its fields.
void checkFormulaEntry(const FormulaEntry& entry)
{
    if (entry.name.trimmed().isEmpty())
        throw DomainInputError(QStringLiteral("nameRequired"));
    if (!entry.primaryProductId || entry.primaryProductId->isEmpty())
        throw DomainInputError(QStringLiteral("selectItem"));
    // A text that was no number reaches here as 0 or NaN: neither is above 0.
    if (!(entry.primaryQty > 0.0))
        throw DomainInputError(QStringLiteral("qtyUsed"));
    // Infinity is above 0 and passes the test before this one, so the finite check is still
    // needed.
    refuseUnlessFinite(entry.primaryQty, "qtyUsed");
    refuseUnlessFinite(entry.primaryCost, "cost");
    refuseUnlessFinite(entry.primaryUnitFactor, "qtyUsed");
    // Item lines need a product and finite figures; the above-zero rule holds for the primary
    // quantity alone. Empty lists pass.
    for (const FormulaRawItemEntry& item : entry.rawItems) {
        if (item.productId.isEmpty())
            throw DomainInputError(QStringLiteral("selectItem"));
        refuseUnlessFinite(item.qty, "qtyUsed");
        refuseUnlessFinite(item.unitFactor, "qtyUsed");
        refuseUnlessFinite(item.cost, "cost");
    }
    for (const FormulaOutputItemEntry& item : entry.outputItems) {
        if (item.productId.isEmpty())
            throw DomainInputError(QStringLiteral("selectItem"));
        refuseUnlessFinite(item.qty, "qtyUsed");
        refuseUnlessFinite(item.unitFactor, "qtyUsed");
        refuseUnlessFinite(item.costPercent, "costPercent");
        refuseUnlessFinite(item.cost, "cost");
    }
}

// An empty id is turned into none, so that "no unit" is stored in one form.
std::optional<QString> givenUnit(const std::optional<QString>& unitId)
{
    return unitId && !unitId->isEmpty() ? unitId : std::nullopt;
}

} // namespace

// Empty callbacks are replaced here, which lets the other methods call the clock and the push
// without testing them.
ProductionFormulaService::ProductionFormulaService(AppDatabase& db, QString tenantId, Clock clock, std::function<void()> push)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , m_push(push ? std::move(push) : std::function<void()>(requestSyncPush))
{
}

// Just adds up, so 60 and 30 give 90. The checks made on saving do not look at this total; a
// caller that wants a limit has to apply it.
double ProductionFormulaService::costPercentTotal(const FormulaEntry& entry)
{
    double total = 0.0;
    for (const FormulaOutputItemEntry& item : entry.outputItems)
        total += item.costPercent;
    return total;
}

// Lets a caller run the same checks without saving. saveFormula makes them again itself, so
// calling this first is optional.
void ProductionFormulaService::checkEntry(const FormulaEntry& entry)
{
    checkFormulaEntry(entry);
}

// The presence of an id decides between rewriting and creating. Checks run before the transaction,
// so a refused entry touches no row.
QString ProductionFormulaService::saveFormula(const FormulaEntry& entry)
{
    checkFormulaEntry(entry);
    const QString id = entry.id.value_or(AppDatabase::newId());
    const QDateTime now = m_clock();
    m_db.transaction([&] {
        ProductionRawRelationsCompanion values;
        values.name = entry.name.trimmed();
        values.primaryProductId = *entry.primaryProductId;
        values.primaryQty = entry.primaryQty;
        values.primaryCost = entry.primaryCost;
        values.primaryUnitId = givenUnit(entry.primaryUnitId);
        values.primaryUnitFactor = entry.primaryUnitFactor;
        values.updatedAt = now;
        if (entry.id) {
            // Only the tenant's live formula is rewritten; a deleted one or another business's
            // is refused rather than brought back.
            if (m_db.productionRawRelations().update(values, kTenantLiveFormula, {id, m_tenantId}) == 0)
                throw DomainInputError(QStringLiteral("formulaGone"));
            // Items are replaced as a whole, not matched one by one, so their ids change with each
            // save. These deletions filter by the formula alone and therefore must stay behind the
            // update that proved it belongs to the tenant.
            m_db.productionRelationRawItems().deleteWhere(QStringLiteral("\"relation_id\" = ?"), {id});
            m_db.productionRelationOutputItems().deleteWhere(QStringLiteral("\"relation_id\" = ?"), {id});
        } else {
            // Id, tenant and creation time are set only here; a rewrite does not pass them.
            values.id = id;
            values.tenantId = m_tenantId;
            values.createdAt = now;
            m_db.productionRawRelations().insert(values);
        }
        // Both branches meet here: a new formula has no items yet and a rewritten one has just
        // lost its own. Insertion follows the entry's order, which formulaItems reads back by
        // rowid.
        for (const FormulaRawItemEntry& item : entry.rawItems) {
            ProductionRelationRawItemsCompanion row;
            row.id = AppDatabase::newId();
            row.relationId = id;
            row.productId = item.productId;
            row.qty = item.qty;
            row.cost = item.cost;
            row.unitId = givenUnit(item.unitId);
            row.unitFactor = item.unitFactor;
            m_db.productionRelationRawItems().insert(row);
        }
        for (const FormulaOutputItemEntry& item : entry.outputItems) {
            ProductionRelationOutputItemsCompanion row;
            row.id = AppDatabase::newId();
            row.relationId = id;
            row.productId = item.productId;
            row.qty = item.qty;
            row.costPercent = item.costPercent;
            row.cost = item.cost;
            row.unitId = givenUnit(item.unitId);
            row.unitFactor = item.unitFactor;
            m_db.productionRelationOutputItems().insert(row);
        }
        // Stands after the item loops because _queue reads the rows back; earlier it would send a
        // formula with missing items.
        _queue(id, entry.id ? QStringLiteral("update") : QStringLiteral("create"));
    });
    m_push();
    return id;
}

// Returns false, without queuing or pushing, when the tenant has no live formula with this id, so
// a second deletion does nothing. The item rows are left in place.
bool ProductionFormulaService::deleteFormula(const QString& id)
{
    bool deleted = false;
    m_db.transaction([&] {
        ProductionRawRelationsCompanion change;
        change.isDeleted = true;
        change.updatedAt = m_clock();
        // This return leaves the lambda, not the method; the flag stays false and carries the
        // outcome out.
        if (m_db.productionRawRelations().update(change, kTenantLiveFormula, {id, m_tenantId}) == 0)
            return;
        const std::optional<ProductionRawRelation> row = m_db.productionRawRelations().findByKey(id);
        // The record goes out as an "update" because the row remains and merely carries its
        // deletion mark.
        queueSyncRecord(m_db, QStringLiteral("update"), syncDeletedPayload(*row), id, kFormulasTable, m_tenantId);
        deleted = true;
    });
    if (deleted)
        m_push();
    return deleted;
}

// Selects by formula id alone, so the items of a formula marked as deleted are still returned.
FormulaItems ProductionFormulaService::formulaItems(const QString& id) const
{
    FormulaItems items;
    const Query byFormula{.where = QStringLiteral("\"relation_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")};
    items.raw = m_db.productionRelationRawItems().select(byFormula);
    items.output = m_db.productionRelationOutputItems().select(byFormula);
    return items;
}

std::vector<ProductionRawRelation> ProductionFormulaService::formulas() const
{
    // Newest first; rowid settles the order of formulas created at the same moment.
    return m_db.productionRawRelations().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                      .args = {m_tenantId},
                                                      .orderBy = QStringLiteral("\"created_at\" DESC, rowid DESC")});
}

// Averages the remaining lots by quantity: 10 at 2.00 and 30 at 3.00 make 110 over 40, so 2.75 and
// not 2.50. Without stock it falls back to the purchase price, and to 0 when no live product is
// found.
double ProductionFormulaService::fetchCost(const QString& productId) const
{
    const SqlResult lots = m_db.customSelect(
        QStringLiteral(
            "SELECT total(l.\"qty_remaining\"), total(l.\"qty_remaining\" * l.\"unit_cost\") FROM \"inventory_lots\" l "
            "JOIN \"products\" p ON p.\"id\" = l.\"product_id\" "
            "WHERE l.\"product_id\" = ? AND p.\"tenant_id\" = ? AND l.\"qty_remaining\" > 0.000000001"),
        {productId, m_tenantId});
    // SQLite's total() gives 0.0 rather than NULL when no lot matches, so there is always one row
    // to read, and the test below keeps that zero out of the division.
    const double quantity = lots.rows.front()[0].toReal();
    if (quantity > 0.000000001)
        return lots.rows.front()[1].toReal() / quantity;
    const SqlResult product = m_db.customSelect(
        QStringLiteral(
            "SELECT \"purchase_price\" FROM \"products\" WHERE \"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
        {productId, m_tenantId});
    return product.empty() ? 0.0 : product.rows.front()[0].toReal();
}

// Works from the stored rows, not from the entry, so it must run after the writes and inside their
// transaction. The formula's row has to exist, as it is dereferenced without a test.
void ProductionFormulaService::_queue(const QString& id, const QString& operation)
{
    const std::optional<ProductionRawRelation> row = m_db.productionRawRelations().findByKey(id);
    const FormulaItems items = formulaItems(id);
    queueSyncRecord(m_db, operation, syncPayload(*row, items.raw, items.output), id, kFormulasTable, m_tenantId);
}
