/*
 * Keeps what is typed into the entry form of a manual run and turns it into a request to post,
 * without touching any widget. The free read functions query the database and return plain
 * results; the state's own methods never query it. Choosing a product, unit or warehouse gives out
 * a ticket, and the matching apply method accepts a read only while its ticket is still pending.
 * Adding a row checks it, copies it into the lines and resets the row; costs are worked out afresh
 * from the lines at each call. Line quantities stay in the line's chosen unit, and a factor
 * converts them for costing and stock.
 */
#include "features/production/manual_production_form_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/production/production_rules.h"
#include "domain/stock/inventory_service.h"
#include "domain/stock/production_units.h"

#include <cmath>

namespace {

// A line without a unit passes no factor at all, which leaves productionFactor to decide from the
// product alone.
double manualFormFactor(const Product& product, const std::optional<UnitOption>& unit)
{
    return productionFactor(product, unit ? std::optional<double>(unit->factor) : std::nullopt);
}

// The stock check for lines already added, the line cost and the raw total all convert a line
// here, so they work from the same figures.
RawLineEntry manualFormRawEntry(const ManualFormRawLine& line)
{
    return RawLineEntry{line.used, line.recycle, line.damage, manualFormFactor(line.product, line.unit), line.unitCost};
}

// Quantities within 1e-9 of a whole number lose their decimals, which hides residue from unit
// conversion: 3.0000000001 gives "3", while 2.5 gives "2.50".
QString manualFormQuantityText(double quantity)
{
    return std::abs(quantity - std::round(quantity)) < 1e-9 ? QString::number(std::round(quantity), 'f', 0)
                                                             : QString::number(quantity, 'f', 2);
}

} // namespace

double manualFormNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Works only from its arguments and returns everything in one struct, which applyRawRead later
// moves into the form. With withUnits false, read.units stays unset, and that tells applyRawRead
// to keep the unit already chosen.
ManualRawChoiceRead readManualRawChoice(AppDatabase& db, const QString& tenantId, const Product& product,
                                        std::optional<QString> warehouseId, bool withUnits, bool followStock)
{
    ManualRawChoiceRead read;
    if (withUnits)
        read.units = loadUnitOptions(db, product);
    if (followStock) {
        // Warehouses come in the order of their oldest lot that still has stock: if B received one
        // on 1 March and A on 5 March, the list is B, A. Remainders of 1e-9 or less count as used
        // up.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT warehouse_id FROM inventory_lots WHERE tenant_id = ? AND "
                                                              "product_id = ? AND qty_remaining > 1e-9 GROUP BY warehouse_id "
                                                              "ORDER BY MIN(received_at), MIN(rowid)"),
                                               {tenantId, product.id})
                                  .rows)
            read.stockWarehouses.push_back(row[0].toText());
        // A chosen warehouse that holds the product is kept; otherwise the one with the oldest
        // stock replaces it. When no warehouse has stock the choice stands, and the lot list then
        // comes back empty.
        if (!read.stockWarehouses.empty()
            && std::find(read.stockWarehouses.begin(), read.stockWarehouses.end(), warehouseId.value_or(QString()))
                   == read.stockWarehouses.end())
            warehouseId = read.stockWarehouses.front();
    }
    // Reported even when unchanged, because applyRawRead overwrites the form's warehouse with this
    // value.
    read.warehouseId = warehouseId;
    if (warehouseId) {
        // The lots in the order the costing method takes them.
        const bool lastFirst = InventoryService(db, tenantId).costingMethod() == QLatin1String("lifo");
        // The order matters beyond display: applyRawRead preselects the first lot. The rowid at
        // the end settles equal times, so the same lot leads on each read.
        read.lots = db.inventoryLots().select(Query{
            .where = QStringLiteral("tenant_id = ? AND product_id = ? AND warehouse_id = ? AND qty_remaining > 1e-9"),
            .args = {tenantId, product.id, *warehouseId},
            .orderBy = lastFirst ? QStringLiteral("received_at DESC, created_at DESC, rowid DESC")
                                 : QStringLiteral("received_at, created_at, rowid")});
    }
    return read;
}

// Rebuilds form lines from the stored lines of a run, for fillFrom to take over. A line whose
// product is found neither in the loaded list nor in the database is skipped, so the result can
// hold fewer lines than the run.
ManualEditRead readManualEdit(AppDatabase& db, const ManualRunLines& lines, const std::vector<Product>& products,
                              const std::vector<Warehouse>& warehouses)
{
    // The loaded list is searched first; the database is asked only for a product that the list
    // lacks.
    const auto productOf = [&](const QString& id) -> std::optional<Product> {
        for (const Product& product : products)
            if (product.id == id)
                return product;
        if (auto stored = db.products().findByKey(id))
            return *stored;
        return std::nullopt;
    };
    // An unknown warehouse still yields a record carrying its id, so the line is kept and
    // beginPost can send the same id back.
    const auto warehouseOf = [&](const QString& id) {
        for (const Warehouse& warehouse : warehouses)
            if (warehouse.id == id)
                return warehouse;
        Warehouse missing;
        missing.id = id;
        return missing;
    };
    ManualEditRead read;
    for (const ProductionRawLine& stored : lines.raw) {
        const std::optional<Product> product = productOf(stored.productId);
        if (!product)
            continue;
        ManualFormRawLine line;
        line.product = *product;
        line.warehouse = warehouseOf(stored.warehouseId);
        // If the lot's record is gone, only its id is filled in. Its empty productId is then the
        // sign, further down, to fall back on the unit cost stored with the line.
        if (auto lot = db.inventoryLots().findByKey(stored.lotId))
            line.lot = *lot;
        else
            line.lot.id = stored.lotId;
        line.unit = productionUnitOption(loadUnitOptions(db, *product), stored.unitId, stored.unitFactor);
        // Stored quantities are divided by the factor to get back to the line's unit: 24 stored
        // with a factor of 12 shows as 2. A factor of 0 or less cannot be divided by, so the
        // stored figure is used as it is.
        const double factor = manualFormFactor(*product, line.unit);
        line.used = factor > 0 ? stored.qtyUsed / factor : stored.qtyUsed;
        line.recycle = factor > 0 ? stored.qtyRecycle / factor : stored.qtyRecycle;
        line.damage = factor > 0 ? stored.qtyDamage / factor : stored.qtyDamage;
        // The edit books the lot's cost as it is now, so the form shows that one.
        line.unitCost = line.lot.productId.isEmpty() ? stored.unitCost : line.lot.unitCost;
        read.raw.push_back(std::move(line));
    }
    for (const ProductionOutputLine& stored : lines.output) {
        const std::optional<Product> product = productOf(stored.productId);
        if (!product)
            continue;
        ManualFormOutputLine line;
        line.product = *product;
        line.warehouse = warehouseOf(stored.warehouseId);
        line.unit = productionUnitOption(loadUnitOptions(db, *product), stored.unitId, stored.unitFactor);
        const double factor = manualFormFactor(*product, line.unit);
        line.batchNumber = stored.batchNumber;
        line.qty = factor > 0 ? stored.qty / factor : stored.qty;
        line.damage = factor > 0 ? stored.qtyDamage / factor : stored.qtyDamage;
        line.costPercent = stored.costPercent;
        line.expenses = stored.expenses;
        // Zero is shown as an empty input. The text carries at most six significant digits, while
        // costPercent keeps the full value until the text is edited and parsed again.
        line.costPercentText = stored.costPercent == 0 ? QString() : QString::number(stored.costPercent);
        line.expensesText = stored.expenses == 0 ? QString() : QString::number(stored.expenses);
        read.output.push_back(std::move(line));
    }
    return read;
}

// Only the pointer is kept, so the reference data must outlive its use here or be replaced by
// another call. Null empties both candidate lists. Every product can be an output, raw materials
// included, but only those of type raw_material can be consumed.
void ManualProductionFormState::setReference(const ProductionReference* reference)
{
    m_reference = reference;
    m_rawCandidates.clear();
    m_outCandidates.clear();
    if (reference)
        for (const Product& product : reference->products) {
            m_outCandidates.append(product);
            if (product.productType == QLatin1String("raw_material"))
                m_rawCandidates.append(product);
        }
    // The searches answer with positions in the candidate lists, so they must be reset whenever
    // the lists are rebuilt; a stale index would pick the wrong product or run past the end.
    m_rawSearch.reset(m_rawCandidates);
    m_outSearch.reset(m_outCandidates);
}

QList<Product> ManualProductionFormState::rawMatches(const QString& text) const
{
    QList<Product> found;
    for (int index : m_rawSearch.matches(text))
        found.append(m_rawCandidates[index]);
    return found;
}

QList<Product> ManualProductionFormState::outputMatches(const QString& text) const
{
    QList<Product> found;
    for (int index : m_outSearch.matches(text))
        found.append(m_outCandidates[index]);
    return found;
}

// The quantity is rounded to a whole number, so 2.6 in stock reads as 3.
QString ManualProductionFormState::availabilityText(const Product& product)
{
    return QString::number(product.quantity, 'f', 0) + u' ' + kv::t(QStringLiteral("available"));
}

// Returns the ticket that must come back with the read's result. Until then the units and lots on
// hand are still those of the previous choice, and the pending ticket makes addRawLine refuse the
// row.
int ManualProductionFormState::chooseRawProduct(const Product& product)
{
    m_rawProduct = product;
    rawSearchText = product.nameEn;
    m_rawPending = ++m_rawTicket;
    return m_rawTicket;
}

// A result of 0 means no read is needed: without both a product and a warehouse there are no lots
// to look up.
int ManualProductionFormState::chooseRawUnit(const UnitOption& unit)
{
    m_rawUnit = unit;
    if (!m_rawProduct || !m_rawWarehouseId)
        return 0;
    m_rawPending = ++m_rawTicket;
    return m_rawTicket;
}

int ManualProductionFormState::chooseRawWarehouse(const std::optional<QString>& warehouseId)
{
    m_rawWarehouseId = warehouseId;
    if (!m_rawProduct || !m_rawWarehouseId) {
        // With no product or no warehouse nothing can be offered. Setting the pending ticket to 0
        // also makes applyRawRead drop any read still on its way.
        m_rawLots.clear();
        m_rawLotId.reset();
        m_rawPending = 0;
        ++m_rawTicket;
        return 0;
    }
    m_rawPending = ++m_rawTicket;
    return m_rawTicket;
}

// Only the latest request may change the row. If two quick choices give out tickets 4 and 5, the
// result for 4 is ignored whenever it arrives, and 5 is applied once. Ticket 0 needs its own test,
// since 0 is also the value of "nothing pending" and would otherwise match.
void ManualProductionFormState::applyRawRead(int ticket, ManualRawChoiceRead read)
{
    if (ticket == 0 || ticket != m_rawPending)
        return;
    m_rawPending = 0;
    // Unset units mean they were not asked for, so the chosen unit stays. A list that was read
    // replaces the old one even when empty, and its first entry becomes the choice.
    if (read.units) {
        m_rawUnits = std::move(*read.units);
        if (m_rawUnits.isEmpty())
            m_rawUnit.reset();
        else
            m_rawUnit = m_rawUnits.first();
    }
    // The read may have moved to a warehouse that has stock, so the form follows it rather than
    // its own earlier choice.
    m_rawWarehouseId = read.warehouseId;
    // A lot in a warehouse that is not loaded (a removed one) is not offered.
    m_rawLots.clear();
    for (InventoryLot& lot : read.lots) {
        bool known = false;
        if (m_reference)
            for (const Warehouse& warehouse : m_reference->warehouses)
                known = known || warehouse.id == lot.warehouseId;
        if (known)
            m_rawLots.push_back(std::move(lot));
    }
    // The first lot is the one the costing method takes next, so it is preselected.
    if (m_rawLots.empty())
        m_rawLotId.reset();
    else
        m_rawLotId = m_rawLots.front().id;
}

// A lot is named by its batch number, or by its local receipt date when that is blank: batch B7
// with 12 left gives "B7 · 12" and the word for available. The quantity is converted to the given
// unit only when a product is passed.
QString ManualProductionFormState::lotLabel(const InventoryLot& lot, const std::optional<Product>& product,
                                            const std::optional<UnitOption>& unit)
{
    const double quantity
        = product ? productionUnitOneQty(*product, unit ? std::optional<double>(unit->factor) : std::nullopt, lot.qtyRemaining)
                  : lot.qtyRemaining;
    const QString amount = manualFormQuantityText(quantity) + u' ' + kv::t(QStringLiteral("available"));
    const QString batch = lot.batchNumber.value_or(QString()).trimmed();
    if (!batch.isEmpty())
        return batch + QStringLiteral(" \u00B7 ") + amount;
    return lot.receivedAt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" \u00B7 ") + amount;
}

// Damage does not lower the figure, but recycled quantity does. With 10 used, 2 recycled, a factor
// of 12 and a lot cost of 0.5, the preview is 8 × 12 × 0.5 = 48. Recycling more than was used
// gives 0, as does having no lot chosen.
double ManualProductionFormState::rawCostPreview() const
{
    if (!m_rawProduct)
        return 0.0;
    const double net = std::max(0.0, manualFormNumber(usedText) - manualFormNumber(recycleText));
    double cost = 0.0;
    for (const InventoryLot& lot : m_rawLots)
        if (m_rawLotId && lot.id == *m_rawLotId)
            cost = lot.unitCost;
    return net * manualFormFactor(*m_rawProduct, m_rawUnit) * cost;
}

// Returns the key of the message that explains a refusal, or nothing once the line is added. A
// refused row keeps its input, so it can be corrected and added again.
std::optional<QString> ManualProductionFormState::addRawLine()
{
    if (!m_rawProduct)
        return QStringLiteral("selectItem");
    if (!m_rawWarehouseId)
        return QStringLiteral("selectWarehouseFirst");
    // Until the units and lots of the current choice have arrived there is no lot to take.
    const InventoryLot* lot = nullptr;
    if (m_rawPending == 0)
        for (const InventoryLot& candidate : m_rawLots)
            if (m_rawLotId && candidate.id == *m_rawLotId)
                lot = &candidate;
    if (!lot)
        return QStringLiteral("selectBatchHint");
    const double used = manualFormNumber(usedText);
    const double recycle = manualFormNumber(recycleText);
    const double damage = manualFormNumber(damageText);
    // Also catches blank and unreadable input, which manualFormNumber turns into 0.
    if (used <= 0)
        return QStringLiteral("qtyUsed");
    // Recycle and damage are each compared with the used quantity; the tolerance lets equal
    // amounts through despite rounding.
    if (recycle > used + productionQuantityTolerance || damage > used + productionQuantityTolerance)
        return QStringLiteral("insufficientBatchStock");
    // The lines already on this lot take their part of it first.
    double taken = 0.0;
    // The lot's qtyRemaining comes from the database and knows nothing of lines that are only in
    // the form. With 100 remaining and lines of net 30 and 20 on the lot, the new line is judged
    // against 50.
    for (const ManualFormRawLine& line : m_rawLines)
        if (line.lot.id == lot->id)
            taken += manualRawLineAmounts(manualFormRawEntry(line)).netQuantity;
    const RawLineAmounts amounts = manualRawLineAmounts(
        RawLineEntry{used, recycle, damage, manualFormFactor(*m_rawProduct, m_rawUnit), lot->unitCost});
    if (!manualRawLineAccepted(amounts, lot->qtyRemaining - taken))
        return QStringLiteral("insufficientBatchStock");
    const Warehouse* warehouse = nullptr;
    if (m_reference)
        for (const Warehouse& candidate : m_reference->warehouses)
            if (candidate.id == *m_rawWarehouseId)
                warehouse = &candidate;
    // The line stores the whole warehouse record, so an id that the reference data no longer holds
    // is refused.
    if (!warehouse)
        return QStringLiteral("selectWarehouseFirst");
    m_rawLines.push_back(ManualFormRawLine{*m_rawProduct, *warehouse, *lot, m_rawUnit, used, recycle, damage, lot->unitCost});
    // Must follow the push above: lot points into m_rawLots, which the reset empties.
    resetRawRow();
    return std::nullopt;
}

// The warehouse is deliberately absent from this list, so it carries over to the next line.
// Clearing the pending ticket keeps a late read from filling the emptied row.
void ManualProductionFormState::resetRawRow()
{
    m_rawProduct.reset();
    m_rawUnits.clear();
    m_rawUnit.reset();
    m_rawLots.clear();
    m_rawLotId.reset();
    m_rawPending = 0;
    ++m_rawTicket;
    rawSearchText.clear();
    usedText.clear();
    recycleText = QStringLiteral("0");
    damageText = QStringLiteral("0");
}

void ManualProductionFormState::removeRawLine(int index)
{
    if (index >= 0 && index < int(m_rawLines.size()))
        m_rawLines.erase(m_rawLines.begin() + index);
}

double ManualProductionFormState::rawLineCost(const ManualFormRawLine& line)
{
    return manualRawLineAmounts(manualFormRawEntry(line)).netCost;
}

// Outputs have a ticket counter of their own, so a choice in one entry row does not cancel a read
// for the other.
int ManualProductionFormState::chooseOutProduct(const Product& product)
{
    m_outProduct = product;
    outSearchText = product.nameEn;
    m_outPending = ++m_outTicket;
    return m_outTicket;
}

// Follows the same ticket rule as applyRawRead, but the units are replaced on each accepted call
// because they are all this read brings.
void ManualProductionFormState::applyOutUnits(int ticket, QList<UnitOption> units)
{
    if (ticket == 0 || ticket != m_outPending)
        return;
    m_outPending = 0;
    m_outUnits = std::move(units);
    if (m_outUnits.isEmpty())
        m_outUnit.reset();
    else
        m_outUnit = m_outUnits.first();
}

// Refuses with a message key and leaves the row alone, as addRawLine does. Cost percent and
// expenses are not taken from the row; setCostPercentText and setExpensesText set them on the
// finished line.
std::optional<QString> ManualProductionFormState::addOutLine()
{
    // Until the units of the current choice arrived the row has no unit of its product.
    if (!m_outProduct || m_outPending != 0)
        return QStringLiteral("selectItem");
    if (!m_outWarehouseId)
        return QStringLiteral("selectWarehouseFirst");
    const double qty = manualFormNumber(outQtyText);
    if (qty <= 0)
        return QStringLiteral("quantity");
    const double damage = manualFormNumber(outDamageText);
    // Damage may equal the whole quantity: 10 damaged out of 10 is accepted.
    if (damage > qty + productionQuantityTolerance)
        return QStringLiteral("quantity");
    const Warehouse* warehouse = nullptr;
    if (m_reference)
        for (const Warehouse& candidate : m_reference->warehouses)
            if (candidate.id == *m_outWarehouseId)
                warehouse = &candidate;
    if (!warehouse)
        return QStringLiteral("selectWarehouseFirst");
    ManualFormOutputLine line;
    line.product = *m_outProduct;
    line.warehouse = *warehouse;
    line.unit = m_outUnit;
    const QString batch = batchText.trimmed();
    // A blank batch leaves batchNumber unset, so "no batch" stays distinct from a batch with empty
    // text.
    if (!batch.isEmpty())
        line.batchNumber = batch;
    line.qty = qty;
    line.damage = damage;
    m_outLines.push_back(std::move(line));
    resetOutRow();
    return std::nullopt;
}

// As in the raw row, the chosen warehouse stays for the next line.
void ManualProductionFormState::resetOutRow()
{
    m_outProduct.reset();
    m_outUnits.clear();
    m_outUnit.reset();
    m_outPending = 0;
    ++m_outTicket;
    outSearchText.clear();
    batchText.clear();
    outQtyText.clear();
    outDamageText = QStringLiteral("0");
}

void ManualProductionFormState::removeOutLine(int index)
{
    if (index >= 0 && index < int(m_outLines.size()))
        m_outLines.erase(m_outLines.begin() + index);
}

// The typed text is kept beside the number so the input can show it unchanged: "12." stays as
// typed while 12 is counted, and unreadable text stays while 0 is counted. An index outside the
// lines is ignored.
void ManualProductionFormState::setCostPercentText(int index, const QString& text)
{
    if (index < 0 || index >= int(m_outLines.size()))
        return;
    m_outLines[size_t(index)].costPercentText = text;
    m_outLines[size_t(index)].costPercent = manualFormNumber(text);
}

void ManualProductionFormState::setExpensesText(int index, const QString& text)
{
    if (index < 0 || index >= int(m_outLines.size()))
        return;
    m_outLines[size_t(index)].expensesText = text;
    m_outLines[size_t(index)].expenses = manualFormNumber(text);
}

// Without a chosen unit, the name of the product's unit one is looked up in the reference data;
// the result is empty if either is lacking.
QString ManualProductionFormState::outUnitName(const ManualFormOutputLine& line) const
{
    if (line.unit)
        return line.unit->name;
    const std::optional<QString> one = productionUnitOneId(line.product);
    return one && m_reference ? m_reference->unitNames.value(*one) : QString();
}

// The share is based on the total raw cost, so adding or removing a raw line can change the cost
// of every output line. Nothing is cached, and callers must ask again after such a change.
double ManualProductionFormState::outLineCost(const ManualFormOutputLine& line) const
{
    return manualOutputLineAmounts(OutputLineEntry{line.qty, line.damage, manualFormFactor(line.product, line.unit),
                                                   line.costPercent, line.expenses},
                                   totalRawCost())
        .share;
}

// Divides by the full quantity in the line's unit, damaged items included: a share of 120 over 40
// gives 3. A quantity of 0 gives 0 rather than a division by zero.
double ManualProductionFormState::outLinePerItemCost(const ManualFormOutputLine& line) const
{
    return line.qty > 0 ? outLineCost(line) / line.qty : 0.0;
}

double ManualProductionFormState::totalRawCost() const
{
    QList<RawLineAmounts> amounts;
    for (const ManualFormRawLine& line : m_rawLines)
        amounts.append(manualRawLineAmounts(manualFormRawEntry(line)));
    return manualTotalRawCost(amounts);
}

double ManualProductionFormState::totalProducedCost() const
{
    // Taken once before the loop, as each output's share needs the same total and working it out
    // walks all raw lines.
    const double raw = totalRawCost();
    QList<OutputLineAmounts> amounts;
    for (const ManualFormOutputLine& line : m_outLines)
        amounts.append(manualOutputLineAmounts(
            OutputLineEntry{line.qty, line.damage, manualFormFactor(line.product, line.unit), line.costPercent, line.expenses}, raw));
    return manualTotalProducedCost(amounts);
}

double ManualProductionFormState::percentSum() const
{
    double sum = 0.0;
    for (const ManualFormOutputLine& line : m_outLines)
        sum += line.costPercent;
    return sum;
}

// Fills either refusalKey or request, never both. It changes nothing in the form, so the lines are
// still there if the post fails; emptying them is left to the caller.
ManualProductionFormState::PostStart ManualProductionFormState::beginPost(const std::optional<QString>& editingId,
                                                                         const QString& number) const
{
    PostStart start;
    if (m_rawLines.empty()) {
        start.refusalKey = QStringLiteral("addAtLeastOneRawLine");
        return start;
    }
    if (m_outLines.empty()) {
        start.refusalKey = QStringLiteral("addAtLeastOneOutputLine");
        return start;
    }
    // Only a sum above 100 is refused: 60 + 45 stops with the text "105.00", while 60 + 30 goes
    // through. The tolerance absorbs rounding in percents that add up to 100.
    if (percentSum() > 100.0 + kPercentTolerance) {
        start.refusalKey = QStringLiteral("costPercentOver100");
        start.percentText = QString::number(percentSum(), 'f', 2);
        return start;
    }
    ManualRunRequest request;
    request.editingId = editingId;
    request.productionNumber = number.trimmed();
    request.currencyId = currencyId;
    request.comment = commentText;
    // Quantities are sent as entered, in the line's unit, together with that unit's factor. A line
    // without a unit sends no unit id and a factor of 0.
    for (const ManualFormRawLine& line : m_rawLines)
        request.rawLines.push_back(ManualRunRawLine{line.product.id, line.warehouse.id, line.lot.id,
                                                    line.unit ? line.unit->unitId : std::nullopt,
                                                    line.unit ? line.unit->factor : 0.0, line.used, line.recycle, line.damage});
    for (const ManualFormOutputLine& line : m_outLines)
        request.outputLines.push_back(ManualRunOutputLine{line.product.id, line.warehouse.id, line.batchNumber,
                                                          line.unit ? line.unit->unitId : std::nullopt,
                                                          line.unit ? line.unit->factor : 0.0, line.qty, line.damage,
                                                          line.costPercent, line.expenses});
    start.request.emplace(std::move(request));
    return start;
}

// Recycle and damage texts are not looked at, because a freshly reset row already holds "0" there
// and would count as input.
bool ManualProductionFormState::holdsInput() const
{
    return !m_rawLines.empty() || !m_outLines.empty() || m_rawProduct || m_outProduct || !usedText.trimmed().isEmpty()
        || !outQtyText.trimmed().isEmpty() || !commentText.trimmed().isEmpty();
}

// The currency and both chosen warehouses survive, since neither this method nor the row resets
// touch them.
void ManualProductionFormState::clear()
{
    m_rawLines.clear();
    m_outLines.clear();
    resetRawRow();
    resetOutRow();
    commentText.clear();
}

void ManualProductionFormState::fillFrom(const ProductionEntry& entry, ManualEditRead read)
{
    // Has to come first: it empties the comment that is set below, and it voids reads still
    // pending for the old rows so they cannot land in the loaded run.
    clear();
    m_rawLines = std::move(read.raw);
    m_outLines = std::move(read.output);
    currencyId = entry.currencyId;
    commentText = entry.comment.value_or(QString());
}
