/*
 * Holds the draft of one production formula, from opening a blank or stored one, through editing,
 * to writing it. Each entry row collects a product, unit, quantity and cost; adding a row copies
 * it into a raw or output line and clears the row, while the main row stays in place. Unit and
 * cost answers arrive later and are matched by product id or by ticket. The product list has to be
 * set before a stored formula is opened, since lines look up their product there. Saving takes a
 * snapshot of the draft, checks it, and lets the write's outcome decide whether the form closes.
 */
#include "features/production/formula_state.h"

#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/production_units.h"

#include <cmath>

FormulaState::FormulaState(FormulaEnvironment env)
    : m_env(std::move(env))
{
}

FormulaEntryRow& FormulaState::row(FormulaRow which)
{
    return which == FormulaRow::main ? m_main : which == FormulaRow::raw ? m_rawEntry : m_outEntry;
}

const FormulaEntryRow& FormulaState::row(FormulaRow which) const
{
    return which == FormulaRow::main ? m_main : which == FormulaRow::raw ? m_rawEntry : m_outEntry;
}

QString FormulaState::numberText(double value)
{
    // Rounds to two decimals first, so 12.5 gives "12.50", 12 gives "12" and 2.004 also ends as
    // "2".
    const QString text = QString::number(value, 'f', 2);
    return text.endsWith(QStringLiteral(".00")) ? text.chopped(3) : text;
}

double FormulaState::typedNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

void FormulaState::warn(const QString& key) const
{
    if (m_env.warning)
        m_env.warning(kv::t(key));
}

// No value means the id is not in the list given by setProducts. The lines take that as a product
// that is gone and fall back on their stored unit.
std::optional<Product> FormulaState::heldProduct(const QString& id) const
{
    for (const Product& product : m_products)
        if (product.id == id)
            return product;
    return std::nullopt;
}

void FormulaState::_resetRawEntry()
{
    // A fresh row has quantity "1", no product and ticket 0. Tickets handed out start at 1, so a
    // late cost answer no longer matches the cleared row.
    m_rawEntry = FormulaEntryRow{};
}

void FormulaState::_resetOutEntry()
{
    m_outEntry = FormulaEntryRow{};
}

void FormulaState::_openCreate()
{
    // Without an editing id the save asks for the add right instead of the edit right.
    // m_lastTicket is deliberately left running here: restarting it would let an answer from an
    // earlier form match a row of this one.
    m_editingId.reset();
    name.clear();
    m_main = FormulaEntryRow{};
    m_raw.clear();
    m_out.clear();
    _resetRawEntry();
    _resetOutEntry();
    m_formShown = true;
}

template <class Line>
void FormulaState::fillLine(Line& line, const QString& productId, double qty, double cost, const std::optional<QString>& unitId,
                            double unitFactor, const FormulaEditRead& read) const
{
    line.productId = productId;
    line.product = heldProduct(productId);
    line.qty = qty;
    line.cost = cost;
    // The stored unit is kept even when the product is found, because lineCost falls back on its
    // factor when no unit option was matched. costTicket stays 0, so the stored cost waits for no
    // answer.
    line.storedUnitId = unitId;
    line.storedUnitFactor = unitFactor;
    if (line.product) {
        const auto units = read.units.find(productId);
        line.unit = productionUnitOption(units == read.units.end() ? QList<UnitOption>{} : units->second, unitId, unitFactor);
    }
}

// Static and free of the draft's members, so it can run on another thread while the form is in
// use.
FormulaEditRead FormulaState::readForEdit(AppDatabase& db, const QString& tenant, const ProductionRawRelation& formula)
{
    FormulaEditRead read;
    read.items = ProductionFormulaService(db, tenant).formulaItems(formula.id);
    const auto unitsOf = [&](const QString& productId) {
        // A product named several times, say as main product and as raw item, has its units loaded
        // once.
        if (read.units.count(productId))
            return;
        const std::optional<Product> product = db.products().findByKey(productId);
        // A deleted product or one of another tenant gets no entry in the map; fillLine then works
        // with an empty unit list.
        if (product && !product->isDeleted && product->tenantId == tenant)
            read.units.emplace(productId, loadUnitOptions(db, *product));
    };
    unitsOf(formula.primaryProductId);
    for (const ProductionRelationRawItem& item : read.items.raw)
        unitsOf(item.productId);
    for (const ProductionRelationOutputItem& item : read.items.output)
        unitsOf(item.productId);
    return read;
}

bool FormulaState::_openEdit(const ProductionRawRelation& formula)
{
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    if (!db)
        return false;
    // Everything is read into a local first. A failed read returns before the draft is touched, so
    // whatever the form held is still there.
    FormulaEditRead read;
    try {
        read = readForEdit(*db, m_env.tenant(), formula);
    } catch (const std::exception&) {
        return false;
    }
    _openEdit(formula, read);
    return true;
}

void FormulaState::_openEdit(const ProductionRawRelation& formula, const FormulaEditRead& read)
{
    m_editingId = formula.id;
    name = formula.name;
    m_main = FormulaEntryRow{};
    m_main.product = heldProduct(formula.primaryProductId);
    if (m_main.product) {
        const auto units = read.units.find(formula.primaryProductId);
        m_main.units = units == read.units.end() ? QList<UnitOption>{} : units->second;
        m_main.unit = productionUnitOption(m_main.units, formula.primaryUnitId, formula.primaryUnitFactor);
        m_main.productText = m_main.product->nameEn;
    }
    m_main.cost = formula.primaryCost;
    // Quantity goes back to text because the main row is edited as typed; draftEntry parses it
    // again on save.
    m_main.qtyText = numberText(formula.primaryQty);
    m_raw.clear();
    for (const ProductionRelationRawItem& item : read.items.raw) {
        _RelRawLine line;
        fillLine(line, item.productId, item.qty, item.cost, item.unitId, item.unitFactor, read);
        m_raw.append(line);
    }
    m_out.clear();
    for (const ProductionRelationOutputItem& item : read.items.output) {
        _RelOutLine line;
        fillLine(line, item.productId, item.qty, item.cost, item.unitId, item.unitFactor, read);
        line.costPercent = item.costPercent;
        m_out.append(line);
    }
    _resetRawEntry();
    _resetOutEntry();
    m_formShown = true;
}

// Quantity, percent and unit alone do not count, since a fresh row already reads "1" for both
// numbers. A stored formula with a name counts as soon as it is opened, even before a change.
bool FormulaState::holdsInput() const
{
    if (!m_formShown)
        return false;
    const auto typedRow = [](const FormulaEntryRow& entry) {
        return entry.product.has_value() || !entry.productText.trimmed().isEmpty();
    };
    return !name.trimmed().isEmpty() || !m_raw.isEmpty() || !m_out.isEmpty() || typedRow(m_main) || typedRow(m_rawEntry)
        || typedRow(m_outEntry);
}

int FormulaState::chooseProduct(FormulaRow which, const Product& product)
{
    FormulaEntryRow& entry = row(which);
    entry.product = product;
    entry.productText = product.nameEn;
    // The former product's units must go at once, or its unit could be saved with the new product
    // while the lookup is running.
    entry.units.clear();
    entry.unit.reset();
    // Choosing A and then B gives, say, tickets 1 and 2; a cost arriving for 1 no longer fits the
    // row. The counter is shared by the three rows, so a ticket names one choice in the whole
    // form.
    entry.ticket = ++m_lastTicket;
    return entry.ticket;
}

void FormulaState::unitsArrived(FormulaRow which, const QString& productId, const QList<UnitOption>& units)
{
    FormulaEntryRow& entry = row(which);
    // Matched by product id, not by ticket: choosing the same product twice accepts the answer of
    // either lookup.
    if (!entry.product || entry.product->id != productId)
        return;
    entry.units = units;
    // The first unit is preselected, so the order of the list matters. An empty list leaves the
    // row without a unit.
    entry.unit = units.isEmpty() ? std::nullopt : std::optional<UnitOption>(units.front());
}

template <class Line>
void FormulaState::takeCost(QList<Line>& lines, int ticket, double cost)
{
    for (Line& line : lines) {
        // The ticket must be one returned by chooseProduct. Zero marks a line that waits for
        // nothing, so passing 0 would overwrite the cost of those lines.
        if (line.costTicket == ticket) {
            line.cost = cost;
            line.costTicket = 0;
        }
    }
}

void FormulaState::costArrived(FormulaRow which, int ticket, double cost)
{
    FormulaEntryRow& entry = row(which);
    if (entry.ticket == ticket)
        entry.cost = cost;
    // A line added before its answer came still waits for it.
    takeCost(m_raw, ticket, cost);
    // Both lists are searched whichever row asked; as tickets are unique across rows, a cost
    // cannot reach a line of another choice.
    takeCost(m_out, ticket, cost);
}

void FormulaState::chooseUnit(FormulaRow which, int index)
{
    FormulaEntryRow& entry = row(which);
    // An index outside the list, such as -1 for no selection, keeps the present unit.
    if (index >= 0 && index < entry.units.size())
        entry.unit = entry.units[index];
}

bool FormulaState::_addRawItem()
{
    if (!m_rawEntry.product) {
        warn(QStringLiteral("selectItem"));
        return false;
    }
    const double qty = typedNumber(m_rawEntry.qtyText);
    // Written as a negated comparison so that NaN is refused too. Unreadable text has already
    // become 0 and is caught here, and infinity by the second test.
    if (!(qty > 0.0) || !std::isfinite(qty)) {
        warn(QStringLiteral("qtyUsed"));
        return false;
    }
    _RelRawLine line;
    line.productId = m_rawEntry.product->id;
    line.product = m_rawEntry.product;
    line.qty = qty;
    line.cost = m_rawEntry.cost;
    line.unit = m_rawEntry.unit;
    // Hands the pending lookup over to the line. If ticket 5 is unanswered when the row is added,
    // the row is reset but costArrived still finds the line by 5.
    line.costTicket = m_rawEntry.ticket;
    m_raw.append(line);
    _resetRawEntry();
    return true;
}

bool FormulaState::_addOutItem()
{
    if (!m_outEntry.product) {
        warn(QStringLiteral("selectItem"));
        return false;
    }
    const double qty = typedNumber(m_outEntry.qtyText);
    if (!(qty > 0.0) || !std::isfinite(qty)) {
        warn(QStringLiteral("qtyUsed"));
        return false;
    }
    _RelOutLine line;
    line.productId = m_outEntry.product->id;
    line.product = m_outEntry.product;
    line.qty = qty;
    // Unreadable percent text counts as 0 and, unlike the quantity, raises no warning here.
    line.costPercent = typedNumber(m_outEntry.percentText);
    line.cost = m_outEntry.cost;
    line.unit = m_outEntry.unit;
    line.costTicket = m_outEntry.ticket;
    m_out.append(line);
    _resetOutEntry();
    return true;
}

void FormulaState::_removeRawItem(int index)
{
    if (index >= 0 && index < m_raw.size())
        m_raw.removeAt(index);
}

void FormulaState::_removeOutItem(int index)
{
    if (index >= 0 && index < m_out.size())
        m_out.removeAt(index);
}

QString FormulaState::lineTitle(const _RelRawLine& line) const
{
    return line.product ? line.product->nameEn : QStringLiteral("—");
}

QString FormulaState::rawDetail(const _RelRawLine& line) const
{
    QString text = kv::t(QStringLiteral("qty")) + QStringLiteral(": ") + numberText(line.qty);
    if (line.unit)
        text += u' ' + line.unit->name;
    return text;
}

QString FormulaState::outputDetail(const _RelOutLine& line) const
{
    return rawDetail(line) + QStringLiteral(" · ") + kv::t(QStringLiteral("costPercent")) + QStringLiteral(": ")
        + numberText(line.costPercent);
}

double FormulaState::lineCost(const _RelRawLine& line)
{
    // The chosen unit wins, then the product's own factor, then the stored factor of a product
    // that is gone, and 1 when nothing is known. Quantity 2 in a unit of factor 12 at cost 0.5
    // gives 2 × 12 × 0.5 = 12.
    double factor = 1.0;
    if (line.unit)
        factor = line.unit->factor;
    else if (line.product)
        factor = productionFactor(*line.product,
                                  line.storedUnitFactor > 0 ? std::optional<double>(line.storedUnitFactor) : std::nullopt);
    else if (line.storedUnitFactor > 0)
        factor = line.storedUnitFactor;
    return line.qty * factor * line.cost;
}

QString FormulaState::unitBoxText(const FormulaEntryRow& entry)
{
    if (entry.unit)
        return entry.unit->name;
    return entry.units.isEmpty() ? QStringLiteral("—") : entry.units.front().name;
}

namespace {

// What a line stores of its unit: the chosen one, or, for a product that is gone, what it had.
template <class Line, class Item>
void storeLineUnit(const Line& line, Item& item)
{
    if (line.product) {
        // A live product without a unit is written with no id and factor 0; lineCost likewise uses
        // a stored factor only when it is above 0.
        item.unitId = line.unit ? line.unit->unitId : std::nullopt;
        item.unitFactor = line.unit ? line.unit->factor : 0.0;
    } else {
        item.unitId = line.storedUnitId;
        item.unitFactor = line.storedUnitFactor;
    }
}

} // namespace

FormulaEntry FormulaState::draftEntry() const
{
    FormulaEntry entry;
    entry.id = m_editingId;
    entry.name = name;
    if (m_main.product)
        entry.primaryProductId = m_main.product->id;
    entry.primaryQty = typedNumber(m_main.qtyText);
    entry.primaryCost = m_main.cost;
    entry.primaryUnitId = m_main.unit ? m_main.unit->unitId : std::nullopt;
    entry.primaryUnitFactor = m_main.unit ? m_main.unit->factor : 0.0;
    for (const _RelRawLine& line : m_raw) {
        FormulaRawItemEntry item{line.productId, line.qty, line.cost, std::nullopt, 0.0};
        storeLineUnit(line, item);
        entry.rawItems.push_back(item);
    }
    for (const _RelOutLine& line : m_out) {
        FormulaOutputItemEntry item{line.productId, line.qty, line.costPercent, line.cost, std::nullopt, 0.0};
        storeLineUnit(line, item);
        entry.outputItems.push_back(item);
    }
    return entry;
}

// The early exits, refused, declined or no database, are told by the return value alone and do not
// call finished. Once a write has run in place, the outcome is both passed to finished and
// returned.
FormulaState::SaveResult FormulaState::_save(std::function<void(SaveResult)> finished)
{
    // Blocks a second save while the first is unanswered, which would otherwise write the same
    // draft twice.
    if (m_saving)
        return SaveResult::refused;
    // The guard tells the user of a refusal itself, so no warning is added.
    if (m_env.guard && !m_env.guard(m_editingId ? 'e' : 'a'))
        return SaveResult::refused;
    const FormulaEntry entry = draftEntry();
    try {
        ProductionFormulaService::checkEntry(entry);
    } catch (const DomainInputError& error) {
        if (m_env.warning)
            m_env.warning(error.message());
        return SaveResult::refused;
    }
    // Percents past 100 leave the main product nothing and cost the outputs more than the raw
    // materials: saved only when the user says so.
    const double percents = ProductionFormulaService::costPercentTotal(entry);
    // The small margin absorbs floating-point error in the sum: 100.0000000001 passes without a
    // question, 100.01 asks. Without a confirm callback the answer counts as no.
    if (percents > 100.0 + 1e-9) {
        const QString question = DomainInputError(QStringLiteral("costPercentOver100"),
                                                  {DomainInputError::text(QStringLiteral("percent"), numberText(percents))})
                                     .message();
        if (!m_env.confirm || !m_env.confirm(question))
            return SaveResult::declined;
    }
    // Entry, tenant and clock are copied into the write, so it holds no pointer to this object and
    // later typing cannot change what is stored.
    const QString tenant = m_env.tenant();
    const auto clock = m_env.clock;
    // The push is asked for here once the write has answered, on this thread.
    auto write = [entry, tenant, clock](AppDatabase& db) { ProductionFormulaService(db, tenant, clock, [] {}).saveFormula(entry); };
    // Set before the write is handed over, so that an answer, however early, is what clears it.
    m_saving = true;
    // The answer's callback holds a plain pointer to this object, which therefore has to outlive a
    // pending write.
    if (m_env.runWrite) {
        // The write runs on the worker; the form stays as typed, saving, until it answers.
        m_env.runWrite(std::move(write), [this, finished](std::exception_ptr error) {
            const SaveResult result = saveAnswered(error);
            if (finished)
                finished(result);
        });
        return SaveResult::pending;
    }
    const std::shared_ptr<AppDatabase> db = m_env.openDatabase();
    if (!db) {
        // Cleared by hand because saveAnswered is not reached on this path; left set, it would
        // refuse every later save.
        m_saving = false;
        return SaveResult::failed;
    }
    std::exception_ptr error;
    try {
        write(*db);
    } catch (...) {
        // Kept as an exception pointer so that a write in place and one on the worker end in the
        // same handling.
        error = std::current_exception();
    }
    const SaveResult result = saveAnswered(error);
    if (finished)
        finished(result);
    return result;
}

FormulaState::SaveResult FormulaState::saveAnswered(std::exception_ptr error)
{
    // Cleared before the outcome is looked at, so a refused or failed save can be tried again.
    m_saving = false;
    if (error) {
        try {
            // Rethrowing recovers the type: a rule broken by the input is a warning and counts as
            // refused, another standard exception is an error and counts as failed. Both return
            // before the form is hidden.
            std::rethrow_exception(error);
        } catch (const DomainInputError& refusal) {
            if (m_env.warning)
                m_env.warning(refusal.message());
            return SaveResult::refused;
        } catch (const std::exception& failure) {
            if (m_env.error)
                m_env.error(kv::t(QStringLiteral("couldNotSave")), exceptionText(failure));
            return SaveResult::failed;
        }
    }
    m_env.push();
    m_formShown = false;
    if (m_env.success)
        m_env.success(kv::t(QStringLiteral("formulaSaved")));
    return SaveResult::saved;
}
