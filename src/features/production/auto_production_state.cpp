/*
 * Keeps the automatic production form and register in memory and turns them into database
 * questions, a post request, and text to show. Functions that take an AppDatabase do the reading;
 * the state's methods work only on values already held. Choosing a formula runs from
 * _selectRelation through readAutoFormula to applyFormulaRead, whose price job goes to
 * readAutoPreviewCosts and back through applyPreviewCosts. Both round trips carry a ticket, and an
 * answer whose ticket is no longer current is dropped. applyReference has to come first, because
 * formulas, products and warehouses are looked up in the lists it stores.
 */
#include "features/production/auto_production_state.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/production/production_rules.h"
#include "domain/reports/report_format.h"
#include "domain/production/production_formula_service.h"
#include "domain/stock/production_units.h"
#include "features/production/production_queries.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"

#include <QSet>

#include <algorithm>
#include <cmath>

// Blank text, "12a" and "1,5" all give nullopt, so callers can tell no number from a real 0. The
// parse follows the C locale whatever the interface language.
std::optional<double> autoFormNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gathers in one pass what applyReference later stores. The shared lists are moved because the
// common reference is a local that nothing reads afterwards.
AutoProductionReference loadAutoProductionReference(AppDatabase& db, const QString& tenantId)
{
    ProductionReference common = loadProductionReference(db, tenantId);
    AutoProductionReference reference;
    reference.products = std::move(common.products);
    reference.warehouses = std::move(common.warehouses);
    reference.currencies = std::move(common.currencies);
    reference.unitNames = std::move(common.unitNames);
    reference.relations = ProductionFormulaService(db, tenantId, {}, [] {}).formulas();
    reference.pool = expensePoolFigures(db, tenantId);
    reference.proposedNumber = AutoProductionService(db, tenantId, std::nullopt).proposedNumber();
    return reference;
}

// Reads a formula's lines, the units of each product in it and the warehouses that hold its raw
// items. Products and warehouses come in as arguments, so the read never touches the state object.
// A product absent from the list gets no units entry, and applyFormulaRead later skips its line.
AutoFormulaRead readAutoFormula(AppDatabase& db, const QString& tenantId, const QString& relationId,
                                const std::vector<Product>& products, const std::vector<Warehouse>& warehouses)
{
    AutoFormulaRead read;
    // SQL promises no row order by itself; rowid keeps the lines in the same order on each read.
    const Query ofFormula{.where = QStringLiteral("\"relation_id\" = ?"), .args = {relationId}, .orderBy = QStringLiteral("rowid")};
    read.rawItems = db.productionRelationRawItems().select(ofFormula);
    read.outputItems = db.productionRelationOutputItems().select(ofFormula);
    const std::optional<ProductionRawRelation> formula = db.productionRawRelations().findByKey(relationId);
    QStringList ids;
    if (formula)
        ids.append(formula->primaryProductId);
    for (const auto& item : read.rawItems)
        ids.append(item.productId);
    for (const auto& item : read.outputItems)
        ids.append(item.productId);
    // One product can be the main product, a raw item and an output at once; its units are read a
    // single time.
    ids.removeDuplicates();
    for (const QString& id : ids) {
        const auto found = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == id; });
        if (found != products.end())
            read.units.insert(id, loadUnitOptions(db, *found));
    }
    std::vector<QString> warehouseIds;
    for (const Warehouse& w : warehouses)
        warehouseIds.push_back(w.id);
    // The holders are keyed by product, so two raw lines of the same product share one stock
    // lookup.
    AutoProductionService service(db, tenantId, std::nullopt);
    for (const auto& item : read.rawItems)
        if (!read.stockHolders.contains(item.productId))
            read.stockHolders.insert(item.productId, service.warehousesWithStock(item.productId, warehouseIds));
    return read;
}

// Gives the cost of one unit from the first source that has one: the weighted average of the lots
// left in the chosen warehouse, the formula's own cost, the purchase price, then 0. With 10 left
// at 5 and 30 left at 7 the average is 260 / 40 = 6.5, not the plain mean of 6.
double autoAverageUnitCost(AppDatabase& db, const AutoPreviewQuestion& question)
{
    if (question.warehouseId) {
        // TOTAL yields 0.0 where SUM would yield NULL, and an aggregate without GROUP BY returns
        // one row even when no lot matches, so front() has a row to read.
        const auto row = db.customSelect(QStringLiteral("SELECT TOTAL(\"qty_remaining\"), TOTAL(\"qty_remaining\" * \"unit_cost\") FROM "
                                                        "\"inventory_lots\" WHERE \"product_id\" = ? AND \"warehouse_id\" = ? AND "
                                                        "\"qty_remaining\" > 1e-9"),
                                         {question.productId, *question.warehouseId})
                             .rows.front();
        const double held = row[0].toReal();
        // Keeps the division away from a zero or negligible quantity; such a product falls through
        // to the formula's cost.
        if (held > productionQuantityTolerance)
            return row[1].toReal() / held;
    }
    if (question.fallbackCost > productionQuantityTolerance)
        return question.fallbackCost;
    return question.purchasePrice > 0.0 ? question.purchasePrice : 0.0;
}

// Answers stand in the order of the questions, one for each, because applyPreviewCosts pairs them
// with the raw drafts by position.
std::vector<double> readAutoPreviewCosts(AppDatabase& db, const AutoPreviewJob& job)
{
    std::vector<double> costs;
    for (const AutoPreviewQuestion& question : job.questions)
        costs.push_back(autoAverageUnitCost(db, question));
    return costs;
}

// qty starts equal to baseQty, but only qty follows the typed quantity later; baseQty stays at the
// formula's figure as the basis for scaling.
AutomaticProductionState::RawDraft::RawDraft(Product product_, bool isPrimary_, std::vector<Warehouse> warehouses_,
                                             double formulaCost_, std::optional<UnitOption> unit_, double quantity)
    : product(std::move(product_))
    , isPrimary(isPrimary_)
    , baseQty(quantity)
    , qty(quantity)
    , warehouses(std::move(warehouses_))
    , formulaCost(formulaCost_)
    , unit(std::move(unit_))
{
    // Reads the member, as the parameter has been moved from by now. With no warehouse offered
    // nothing is preselected, and a raw item is then priced without looking at lots.
    if (!warehouses.empty())
        warehouseId = warehouses.front().id;
}

// The pointer leads into _products, which applyReference replaces, so it must not be kept across a
// new reference load. Null means the product is not in the list.
const Product* AutomaticProductionState::productById(const QString& id) const
{
    const auto found = std::find_if(_products.begin(), _products.end(), [&](const Product& p) { return p.id == id; });
    return found == _products.end() ? nullptr : &*found;
}

// Can run again while a form is open: drafts and the chosen formula hold their own copies and stay
// as they are until the next formula choice.
void AutomaticProductionState::applyReference(const AutoProductionReference& reference)
{
    _products = reference.products;
    _warehouses = reference.warehouses;
    _currencies = reference.currencies;
    _unitNames = reference.unitNames;
    _relations = reference.relations;
    applyPool(reference.pool);
    // Replaces the number only when the field is blank or still shows the last proposal. If "12"
    // was proposed and left alone, a new proposal of "13" takes its place, while a typed "A-7"
    // stays. The comparison needs the old m_proposedNumber, so that is updated afterwards.
    if (_numberCtrl.trimmed().isEmpty() || _numberCtrl == m_proposedNumber)
        _numberCtrl = reference.proposedNumber;
    m_proposedNumber = reference.proposedNumber;
    _loading = false;
}

// Sets the pool figures alone, leaving the lists and the production number untouched.
void AutomaticProductionState::applyPool(const ExpensePoolFigures& pool)
{
    _expensesTotal = pool.overall;
    _expensesAbsorbed = pool.used;
}

// Empties the form at once, before the new formula has been read. Until applyFormulaRead fills it,
// _relation is unset and beginPost refuses. No job is returned for a cleared choice or an id that
// is not among the held formulas.
std::optional<AutoFormulaJob> AutomaticProductionState::_selectRelation(const std::optional<QString>& relationId)
{
    // A newer choice makes every answer to an earlier one stale.
    ++m_formulaTicket;
    // Prices still being read belong to the drafts cleared below, so their ticket is retired
    // together with the formula's.
    ++m_previewTicket;
    _primaryDraft.reset();
    _rawDrafts.clear();
    _outDrafts.clear();
    _relation.reset();
    _primaryDamageCtrl = QStringLiteral("0");
    // Dropping the edited mark lets the computed cost fill the field again; a cost typed for the
    // previous formula would otherwise block it.
    _rawCostEdited = false;
    _rawCostCtrl = QStringLiteral("0");
    _expensesUseCtrl = QStringLiteral("0");
    _primaryQtyCtrl.clear();
    _relationId = relationId;
    if (!relationId)
        return std::nullopt;
    const auto found = std::find_if(_relations.begin(), _relations.end(), [&](const auto& r) { return r.id == *relationId; });
    if (found == _relations.end())
        return std::nullopt;
    return AutoFormulaJob{m_formulaTicket, *relationId};
}

// Makes all its checks before changing anything, so a stale ticket, a vanished formula or an
// unknown main product leaves the form empty instead of half filled. Lines are appended to the
// draft lists, which relies on _selectRelation having cleared them: apply one ticket once. The
// returned job asks for the prices of the raw drafts just added.
std::optional<AutoPreviewJob> AutomaticProductionState::applyFormulaRead(int ticket, const AutoFormulaRead& read)
{
    if (ticket != m_formulaTicket || !_relationId)
        return std::nullopt;
    const auto formula = std::find_if(_relations.begin(), _relations.end(), [&](const auto& r) { return r.id == *_relationId; });
    if (formula == _relations.end())
        return std::nullopt;
    const Product* main = productById(formula->primaryProductId);
    if (!main)
        return std::nullopt;
    // The first warehouse marked as default wins, then the first in the list; with no warehouses
    // the choice stays unset.
    std::optional<QString> defaultWarehouse;
    for (const Warehouse& w : _warehouses)
        if (w.isDefault) {
            defaultWarehouse = w.id;
            break;
        }
    if (!defaultWarehouse && !_warehouses.empty())
        defaultWarehouse = _warehouses.front().id;
    // value() gives an empty list for a product whose units were not read, so a missing entry does
    // not need its own branch.
    const auto optionsOf = [&](const QString& id) { return read.units.value(id); };

    // The main product is what the run makes, so every warehouse is offered for it, not just those
    // already holding stock.
    RawDraft primary(*main, true, _warehouses, formula->primaryCost,
                     productionUnitOption(optionsOf(main->id), formula->primaryUnitId, formula->primaryUnitFactor), formula->primaryQty);
    // Overrides the first warehouse that the RawDraft constructor preselected.
    primary.warehouseId = defaultWarehouse;
    for (const auto& item : read.rawItems) {
        const Product* product = productById(item.productId);
        if (!product)
            continue;
        // A raw item can be drawn only from warehouses that hold it. If none does, the list is
        // empty, no warehouse is set, and the price falls back to the formula's cost or the
        // purchase price.
        _rawDrafts.emplace_back(*product, false, _warehousesWithStock(read.stockHolders.value(item.productId)), item.cost,
                                productionUnitOption(optionsOf(item.productId), item.unitId, item.unitFactor), item.qty);
    }
    for (const auto& item : read.outputItems) {
        const Product* product = productById(item.productId);
        if (!product)
            continue;
        OutDraft draft;
        draft.product = *product;
        draft.baseQty = item.qty;
        draft.qty = item.qty;
        draft.costPercent = item.costPercent;
        draft.unit = productionUnitOption(optionsOf(item.productId), item.unitId, item.unitFactor);
        draft.warehouseId = defaultWarehouse;
        _outDrafts.push_back(std::move(draft));
    }
    // Setting _relation and _primaryDraft is what lets beginPost build a request, so it happens
    // once the lines are in place.
    _relation = *formula;
    _primaryDraft = std::move(primary);
    _primaryQtyCtrl = fmtQty(formula->primaryQty);
    return _refreshPreviewCosts();
}

// Scales every line from its formula quantity, not from its current one, so repeated typing does
// not compound. For a formula making 10 from 4 of a raw item, typing 25 gives ratio 2.5 and 10
// raw; typing 5 next gives 0.5 and 2 raw. Text that is no number is kept in the field while the
// quantities stay as they were. No price job is needed, since unit prices do not depend on
// quantity.
void AutomaticProductionState::_onPrimaryQtyChanged(const QString& text)
{
    _primaryQtyCtrl = text;
    const std::optional<double> typed = autoFormNumber(text);
    if (!_primaryDraft || !typed)
        return;
    // A formula quantity of about zero cannot be divided by; the lines then keep their formula
    // quantities.
    const double ratio = _primaryDraft->baseQty > productionQuantityTolerance ? *typed / _primaryDraft->baseQty : 1.0;
    _primaryDraft->qty = *typed;
    for (RawDraft& draft : _rawDrafts)
        draft.qty = draft.baseQty * ratio;
    for (OutDraft& draft : _outDrafts)
        draft.qty = draft.baseQty * ratio;
    refillRawCost();
}

// Each call takes a new ticket, so only the latest question can be answered. The drafts keep their
// previous prices until then.
AutoPreviewJob AutomaticProductionState::_refreshPreviewCosts()
{
    AutoPreviewJob job{++m_previewTicket, {}};
    for (const RawDraft& draft : _rawDrafts)
        job.questions.push_back({draft.product.id, draft.warehouseId, draft.formulaCost, draft.product.purchasePrice});
    return job;
}

// Returns whether the answer was taken. The count check guards the pairing by index below.
bool AutomaticProductionState::applyPreviewCosts(int ticket, const std::vector<double>& costs)
{
    if (ticket != m_previewTicket || costs.size() != _rawDrafts.size())
        return false;
    for (std::size_t i = 0; i < costs.size(); ++i)
        _rawDrafts[i].previewUnitCost = costs[i];
    refillRawCost();
    return true;
}

// A typed raw cost is never overwritten here, even when quantities, prices or the currency change;
// choosing a formula lifts that.
void AutomaticProductionState::refillRawCost()
{
    if (!_rawCostEdited)
        _rawCostCtrl = QString::number(_toRunCurrency(_computedRawCost()), 'f', 2);
}

// Clearing the field counts as an edit too: the preview then uses 0 and beginPost sends 0 as the
// typed cost.
void AutomaticProductionState::setRawCostText(const QString& text)
{
    _rawCostCtrl = text;
    _rawCostEdited = true;
}

// Unit prices are held in base money and do not depend on the currency. The job is still needed,
// because the raw cost field is converted to the new currency only when its answer is applied.
AutoPreviewJob AutomaticProductionState::setCurrency(const std::optional<QString>& currencyId)
{
    _currencyId = currencyId;
    return _refreshPreviewCosts();
}

// The average cost is taken per warehouse, so a change here calls for new prices. An index out of
// range changes nothing but still yields a fresh job.
AutoPreviewJob AutomaticProductionState::setRawWarehouse(int index, const std::optional<QString>& warehouseId)
{
    if (index >= 0 && std::size_t(index) < _rawDrafts.size())
        _rawDrafts[std::size_t(index)].warehouseId = warehouseId;
    return _refreshPreviewCosts();
}

// Output warehouses are not part of the price questions; the job repeats those of the raw items
// and retires any still unanswered.
AutoPreviewJob AutomaticProductionState::setOutWarehouse(int index, const std::optional<QString>& warehouseId)
{
    if (index >= 0 && std::size_t(index) < _outDrafts.size())
        _outDrafts[std::size_t(index)].warehouseId = warehouseId;
    return _refreshPreviewCosts();
}

// Returns no job, unlike the other warehouse setters: the main product has no price question.
void AutomaticProductionState::setPrimaryWarehouse(const std::optional<QString>& warehouseId)
{
    if (_primaryDraft)
        _primaryDraft->warehouseId = warehouseId;
}

// Follows the order of _warehouses, not of the ids, so the first one offered, which becomes the
// preselection, does not depend on the query's order.
std::vector<Warehouse> AutomaticProductionState::_warehousesWithStock(const std::vector<QString>& holderIds) const
{
    std::vector<Warehouse> offered;
    for (const Warehouse& w : _warehouses)
        if (std::find(holderIds.begin(), holderIds.end(), w.id) != holderIds.end())
            offered.push_back(w);
    return offered;
}

// No currency chosen, or one no longer in the list, means rate 1: amounts stay in base money.
double AutomaticProductionState::_currencyRate() const
{
    if (!_currencyId)
        return 1.0;
    const auto found = std::find_if(_currencies.begin(), _currencies.end(), [&](const Currency& c) { return c.id == *_currencyId; });
    return found == _currencies.end() ? 1.0 : autoProductionRate(found->isBase, found->exchangeRate);
}

// The rate is base money per unit of the run's currency: at 70, a base amount of 1400 becomes 20.
// A zero rate leaves the amount unconverted instead of dividing by it.
double AutomaticProductionState::_toRunCurrency(double baseAmount) const
{
    const double rate = _currencyRate();
    return rate == 0.0 ? baseAmount : baseAmount / rate;
}

// A draft without a unit passes 0.0 and leaves it to productionFactor to settle the factor from
// the product.
double AutomaticProductionState::factorOf(const RawDraft& draft) const
{
    return productionFactor(draft.product, draft.unit ? draft.unit->factor : 0.0);
}

// The total is in base money. The factor turns the draft's quantity into the units the price is
// for: 3 at factor 12 and price 2 add 3 * 12 * 2 = 72.
double AutomaticProductionState::_computedRawCost() const
{
    double total = 0.0;
    for (const RawDraft& draft : _rawDrafts)
        total += draft.qty * factorOf(draft) * draft.previewUnitCost;
    return total;
}

double AutomaticProductionState::rawDraftPreviewCost(const RawDraft& draft) const
{
    return _toRunCurrency(draft.qty * factorOf(draft) * draft.previewUnitCost);
}

// Reads the field's text, not the computed sum, so a typed cost counts and a filled one counts as
// rounded to two decimals. Unreadable text is 0 in the preview, whereas beginPost sends it as NaN.
double AutomaticProductionState::_totalRawCost() const
{
    return autoFormNumber(_rawCostCtrl).value_or(0.0);
}

double AutomaticProductionState::_totalExpensesUse() const
{
    return autoFormNumber(_expensesUseCtrl).value_or(0.0);
}

double AutomaticProductionState::_totalRealCost() const
{
    return _totalRawCost() + _totalExpensesUse();
}

// The main product has no percentage of its own in the drafts; mainProductCostPercent derives it
// from those of the by-products.
double AutomaticProductionState::_primaryCostPercent() const
{
    QList<double> percents;
    for (const OutDraft& draft : _outDrafts)
        percents.append(draft.costPercent);
    return mainProductCostPercent(percents);
}

// With a real cost of 200 and a main share of 75 percent this gives 150; a by-product at 25
// percent gets 50 from _outLineCost.
double AutomaticProductionState::_primaryCost() const
{
    return _totalRealCost() * _primaryCostPercent() / 100.0;
}

double AutomaticProductionState::_outLineCost(const OutDraft& draft) const
{
    return _totalRealCost() * draft.costPercent / 100.0;
}

// The line queries check the tenant through the parent entry, so another tenant's run id yields
// two empty lists. The id is bound twice, once for the line and once for the entry, and the
// arguments must keep that order.
AutoRunLines loadAutoRunLines(AppDatabase& db, const QString& tenantId, const QString& runId)
{
    const QString ofRun = QStringLiteral("\"auto_production_entry_id\" = ? AND EXISTS (SELECT 1 FROM \"auto_production_entries\" e "
                                         "WHERE e.\"id\" = ? AND e.\"tenant_id\" = ?)");
    return AutoRunLines{
        db.autoProductionRawLines().select(Query{.where = ofRun, .args = {runId, runId, tenantId}, .orderBy = QStringLiteral("rowid")}),
        db.autoProductionOutputLines().select(
            Query{.where = ofRun, .args = {runId, runId, tenantId}, .orderBy = QStringLiteral("rowid")})};
}

// Names come from the lists held, so a product no longer there shows as a dash and the line itself
// still appears.
QString AutomaticProductionState::lineProduct(const QString& productId) const
{
    const Product* product = productById(productId);
    return product ? product->nameEn : QStringLiteral("\u2014");
}

QString AutomaticProductionState::lineWarehouse(const QString& warehouseId) const
{
    const auto found = std::find_if(_warehouses.begin(), _warehouses.end(), [&](const Warehouse& w) { return w.id == warehouseId; });
    return found == _warehouses.end() ? QStringLiteral("\u2014") : found->nameEn;
}

// Without the product there is nothing to convert by, so the stored quantity is shown as it is.
double AutomaticProductionState::lineQty(const QString& productId, double unitFactor, double quantity) const
{
    const Product* product = productById(productId);
    return product ? productionUnitOneQty(*product, unitFactor, quantity) : quantity;
}

// Empty when the product is unknown or has no unit for the line; rawDetail and outputDetail then
// leave out the space and the unit.
QString AutomaticProductionState::lineUnit(const QString& productId, const std::optional<QString>& unitId, double unitFactor) const
{
    const Product* product = productById(productId);
    if (!product)
        return {};
    const std::optional<QString> unit = productionLineUnitId(*product, unitId, unitFactor);
    return unit ? _unitNames.value(*unit) : QString();
}

// Used and damaged quantities go through the same conversion, but the unit is written only after
// the used one.
AutomaticProductionState::DetailLine AutomaticProductionState::rawDetail(const AutoProductionRawLine& line) const
{
    const QString dot = QStringLiteral("  \u00B7  ");
    QString title = lineProduct(line.productId) + QStringLiteral(" \u00B7 ") + lineWarehouse(line.warehouseId);
    if (line.isPrimary)
        title += QStringLiteral(" (") + kv::t(QStringLiteral("primaryRawItem")) + u')';
    const QString unit = lineUnit(line.productId, line.unitId, line.unitFactor);
    QString used = amountText(lineQty(line.productId, line.unitFactor, line.qtyUsed));
    if (!unit.isEmpty())
        used += u' ' + unit;
    return {title, kv::t(QStringLiteral("qtyUsed")) + u' ' + used + dot + kv::t(QStringLiteral("damage")) + u' '
                       + amountText(lineQty(line.productId, line.unitFactor, line.qtyDamage)) + dot + kv::t(QStringLiteral("cost"))
                       + u' ' + amountText(line.totalCost)};
}

AutomaticProductionState::DetailLine AutomaticProductionState::outputDetail(const AutoProductionOutputLine& line) const
{
    const QString dot = QStringLiteral("  \u00B7  ");
    const QString unit = lineUnit(line.productId, line.unitId, line.unitFactor);
    QString made = amountText(lineQty(line.productId, line.unitFactor, line.qty));
    if (!unit.isEmpty())
        made += u' ' + unit;
    return {lineProduct(line.productId) + QStringLiteral(" \u00B7 ") + lineWarehouse(line.warehouseId),
            kv::t(QStringLiteral("quantity")) + u' ' + made + dot + kv::t(QStringLiteral("costPercent")) + u' '
                + productionVoucherPercent(line.costPercent) + dot + kv::t(QStringLiteral("cost")) + u' ' + amountText(line.totalCost)};
}

// Totals are taken from the stored entry and not added up from the lines. Names and units are
// looked up in the held reference, which must be loaded or the voucher shows dashes.
AutoProductionVoucher AutomaticProductionState::voucherOf(const AutoProductionEntry& entry, const AutoRunLines& lines,
                                                          const QString& businessName) const
{
    AutoProductionVoucher voucher;
    voucher.number = entry.productionNumber;
    voucher.entryDate = entry.entryDate;
    voucher.totalRawCost = entry.totalRawCost;
    voucher.totalDamageCost = entry.totalDamageCost;
    voucher.systemExpenses = entry.systemExpenses;
    voucher.totalRealCost = entry.totalRealCost;
    voucher.businessName = businessName;
    for (const AutoProductionRawLine& line : lines.raw)
        voucher.raw.append({lineProduct(line.productId), lineWarehouse(line.warehouseId), lineUnit(line.productId, line.unitId, line.unitFactor),
                            lineQty(line.productId, line.unitFactor, line.qtyUsed), 0.0,
                            lineQty(line.productId, line.unitFactor, line.qtyDamage), line.totalCost});
    for (const AutoProductionOutputLine& line : lines.output)
        voucher.output.append({lineProduct(line.productId), lineWarehouse(line.warehouseId),
                               lineUnit(line.productId, line.unitId, line.unitFactor), lineQty(line.productId, line.unitFactor, line.qty),
                               line.costPercent, line.totalCost});
    return voucher;
}

// No id means the base currency. An id that is not found gives an empty code and does not fall
// back to the base one.
QString AutomaticProductionState::_currencyCode(const std::optional<QString>& currencyId) const
{
    const auto found = std::find_if(_currencies.begin(), _currencies.end(),
                                    [&](const Currency& c) { return currencyId ? c.id == *currencyId : c.isBase; });
    return found == _currencies.end() ? QString() : found->code;
}

// A name of spaces alone counts as missing, and the main product's name stands in for it.
QString AutomaticProductionState::formulaLabel(const ProductionRawRelation& relation) const
{
    if (!relation.name.trimmed().isEmpty())
        return relation.name;
    const Product* main = productById(relation.primaryProductId);
    return main ? main->nameEn : QStringLiteral("\u2014");
}

// Changes nothing in the form, so a refused post leaves all that was typed. The result carries
// either a refusal key or a request.
AutomaticProductionState::PostStart AutomaticProductionState::beginPost() const
{
    PostStart start;
    if (!_relation || !_primaryDraft) {
        start.refusalKey = QStringLiteral("selectItem");
        return start;
    }
    // Text that is no number goes as such, so the service refuses it rather than posting 0.
    const auto typed = [](const QString& text) {
        // Blank means 0, since damage and expenses may be left out; "abc" becomes NaN.
        return text.trimmed().isEmpty() ? 0.0 : autoFormNumber(text).value_or(std::nan(""));
    };
    AutoRunRequest request;
    request.relationId = _relation->id;
    request.productionNumber = _numberCtrl;
    request.currencyId = _currencyId;
    const RawDraft& main = *_primaryDraft;
    // A blank main quantity becomes NaN as well, not 0. _onPrimaryQtyChanged ignores such text, so
    // main.qty still holds the last valid number: type 10, clear the field, and 10 would be posted
    // unseen. The closing 0.0 sits where by-products carry their cost percentage.
    request.primary = AutoRunOutputLine{main.product.id, main.warehouseId, main.unit ? main.unit->unitId : std::nullopt,
                                        main.unit ? main.unit->factor : 0.0,
                                        autoFormNumber(_primaryQtyCtrl) ? main.qty : std::nan(""), typed(_primaryDamageCtrl), 0.0};
    for (const RawDraft& draft : _rawDrafts)
        request.rawLines.push_back(AutoRunRawLine{draft.product.id, draft.warehouseId, draft.unit ? draft.unit->unitId : std::nullopt,
                                                  draft.unit ? draft.unit->factor : 0.0, draft.qty, typed(draft.damageCtrl),
                                                  draft.previewUnitCost});
    for (const OutDraft& draft : _outDrafts)
        request.byProducts.push_back(AutoRunOutputLine{draft.product.id, draft.warehouseId,
                                                       draft.unit ? draft.unit->unitId : std::nullopt,
                                                       draft.unit ? draft.unit->factor : 0.0, draft.qty, typed(draft.damageCtrl),
                                                       draft.costPercent});
    // Left unset when the field was only filled by the preview, so the request tells a typed cost
    // from a computed one.
    if (_rawCostEdited)
        request.typedRawCost = typed(_rawCostCtrl);
    request.expensesUse = typed(_expensesUseCtrl);
    start.request = std::move(request);
    return start;
}

std::vector<AutomaticProductionState::StatCard> AutomaticProductionState::_statCards() const
{
    return {{QStringLiteral("autoStatProduced"), kv::t(QStringLiteral("producedQty")), qtyText(m_figures.producedQty), hue::green500},
            {QStringLiteral("autoStatRaw"), kv::t(QStringLiteral("totalRawCost")), amountText(m_figures.rawCost), hue::teal500},
            {QStringLiteral("autoStatReal"), kv::t(QStringLiteral("totalRealCost")), amountText(m_figures.realCost), hue::pink500},
            {QStringLiteral("autoStatExpense"), kv::t(QStringLiteral("totalExpense")), amountText(m_figures.expenses), hue::orange500}};
}

// Four cards in rows of 4 or 2 always fill their rows.
int AutomaticProductionState::statCardsPerRow(int width)
{
    return width >= breakpoint::wide ? 4 : 2;
}

bool AutomaticProductionState::statCardsCompact(int width)
{
    return width < breakpoint::tablet;
}

// Draws one bar for each month of the figures' year, with month names and year digits following
// the calendar the figures were made in. The width decides only the labels and the bar thickness.
BarChartData AutomaticProductionState::_monthlyChart(int width) const
{
    static const char* const months[] = {"monthJan", "monthFeb", "monthMar", "monthApr", "monthMay", "monthJun",
                                         "monthJul", "monthAug", "monthSep", "monthOct", "monthNov", "monthDec"};
    const bool narrow = width < breakpoint::tablet;
    // Twelve labels with their year fit side by side only from the wide width.
    const bool withYear = width >= breakpoint::wide;
    BarChartData data;
    data.series = {{kv::t(QStringLiteral("totalRealCost")), QColor::fromRgba(hue::green500)}};
    double largest = 0.0;
    const bool hijri = m_figures.calendar == FigureCalendar::SolarHijri;
    const QString year = hijri ? toPersianDigits(QString::number(m_figures.year)) : QString::number(m_figures.year);
    for (std::size_t i = 0; i < 12; ++i) {
        const QString month = hijri ? afghanMonthNames().at(qsizetype(i)) : kv::t(QString::fromLatin1(months[i]));
        data.groupLabels.push_back(withYear ? month + u' ' + year : month);
        data.values.push_back({m_figures.monthRealCost[i]});
        largest = std::max(largest, m_figures.monthRealCost[i]);
    }
    // Leaves a quarter of headroom above the tallest bar: a largest month of 800 gives an axis to
    // 1000. With no positive month the axis ends at 10, so it never has zero height.
    data.axis = BarChartAxis{0.0, largest > 0.0 ? largest * 1.25 : 10.0};
    data.axisLabel = [](double v) { return qtyText(v); };
    data.valueLabel = [](double v) { return amountText(v); };
    data.barWidth = narrow ? 10 : 18;
    data.legend = false;
    return data;
}

// The stored preference is found by this text, so a change to kStateClass would orphan the saved
// order.
QString AutomaticProductionState::sortPrefKey()
{
    return QStringLiteral("sort_asc_") + kStateClass;
}

// Nothing stored keeps the current order; any stored text other than "1" means descending.
void AutomaticProductionState::applySortPref(const std::optional<QString>& stored)
{
    if (stored)
        setSortAsc(*stored == QLatin1String("1"));
}

// Flips the order first and returns the new value in the form applySortPref reads back; storing it
// is left to the caller.
QString AutomaticProductionState::toggledSortPref()
{
    toggleSort();
    return sortAsc() ? QStringLiteral("1") : QStringLiteral("0");
}

// The page number is not part of the filter.
AutoProductionFilter AutomaticProductionState::registerFilter(const QString& tenantId) const
{
    return AutoProductionFilter{tenantId, rangeFrom(), rangeTo(), chip(), sortAsc()};
}

// A delivered page clears the earlier error and sets the page number to the one the read reports.
// That number is taken from m_page because the argument has been moved from.
void AutomaticProductionState::setRegisterPage(AutoProductionPage page)
{
    m_page = std::move(page);
    m_delivered = true;
    m_pageError.clear();
    setPage(m_page.slice.page);
}

// Halves round away from zero, so 2.5 shows as 3. A value such as -0.4 rounds to negative zero,
// which would print as "-0"; the comparison swaps in a plain 0.
QString AutomaticProductionState::qtyText(double value)
{
    const double rounded = std::round(value);
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 0);
}

// Rounds to cents first so that -0.004 shows as "0.00" and not "-0.00".
QString AutomaticProductionState::amountText(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

// Both ends are dereferenced below, so anything short of a whole range shows the plain caption.
QString AutomaticProductionState::rangeLabel() const
{
    if (!hasWholeRange())
        return kv::t(QStringLiteral("dateRange"));
    return fmtDate(*rangeFrom()) + QStringLiteral(" \u2013 ") + fmtDate(*rangeTo());
}
