/*
 * Runs the entry form of one estimate, new or stored: header, lines, figures, saving and print
 * preview. load() fills the tenant's lists and, for a stored estimate, its lines; cell and picker
 * methods then change a line found by its id. Typed amounts stay as text and are parsed on demand,
 * so screen, save and print work from the same source. redraw() repaints the grid, and
 * changedNow() tells the listener outside it. Code that continues after a dialog or a delay checks
 * m_alive or isShown() before it touches the state again.
 */
#include "features/sales/estimate_create_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/stock/unit_options.h"
#include "domain/settings/feature_flags.h"
#include "features/sales/sales_queries.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/entry_grid_cells.h"
#include "ui/state/entry_grid_choices.h"
#include "ui/state/entry_grid_keys.h"
#include "ui/state/entry_line_figures.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kModule = QStringLiteral("sales.estimates");

// what() is read as UTF-8, which matches the toStdString() used for the translated message in
// database().
QString whatOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// --- Line ------------------------------------------------------------------------------------

double EstLine::qty() const { return typedEntryNumber(qtyText); }
// Parsed anew on each call, like the quantity and the discount, so the typed text is the one place
// where the number lives.
double EstLine::price() const { return typedEntryNumber(priceText); }
double EstLine::disc() const { return typedEntryNumber(discText); }

EstimateLineFigures EstLine::figures() const
{
    return {product.has_value(), qty(), price(), disc()};
}

double EstLine::total() const
{
    return estimateLineTotal(qty(), price(), disc());
}

// A missing unit or a factor of 0 or less counts as 1, so a price is never scaled by zero or by a
// negative factor.
double EstLine::unitFactor() const
{
    return unit && unit->factor > 0.0 ? unit->factor : 1.0;
}

// The one test for which lines matter: countedLines(), saveRequest() and draftInput() share it, so
// the printed lines are the saved ones. The latter two read line.product unchecked right after it,
// so a counted line has to hold a product.
bool EstLine::counts() const
{
    return isCountedEstimateLine(figures());
}

// --- State -----------------------------------------------------------------------------------

EstimateCreateViewState::EstimateCreateViewState(SalesEnvironment environment, std::optional<Estimate> estimate)
    : m_env(std::move(environment))
    , m_estimate(std::move(estimate))
{
    estimateDate = m_env.now();
    // The walk-in's name opens in the user's language, as the blank name is stored.
    walkInName = kv::t(QStringLiteral("walkIn"));
    // The grid starts with one blank line to type into; ensureTrailingBlank() keeps one at the end
    // from here on.
    lines.push_back(newLine());
    entryWirePicker(*this, m_alive);
}

// The flag is shared with copies held by callbacks and by methods waiting on a dialog. They
// outlive this object and learn from it that they must not touch the members any more.
EstimateCreateViewState::~EstimateCreateViewState()
{
    *m_alive = false;
}

// Throws instead of returning null, so callers can use the result at once. save() turns the
// exception into a notice, selectProduct() logs it, and load() lets it through to its caller.
std::shared_ptr<AppDatabase> EstimateCreateViewState::database() const
{
    const auto db = m_env.database ? m_env.database() : nullptr;
    if (!db)
        throw std::runtime_error(kv::t(QStringLiteral("noActiveDatabase"), QStringLiteral("No business is open.")).toStdString());
    return db;
}

void EstimateCreateViewState::redraw() const
{
    grid.redrawNow();
}

void EstimateCreateViewState::changedNow() const
{
    if (onChanged)
        onChanged();
}

bool EstimateCreateViewState::isShown() const
{
    return grid.isShown(m_alive);
}

void EstimateCreateViewState::later(std::function<void()> work) const
{
    grid.later(m_alive, std::move(work));
}

// An edit counts as unsaved input even before anything was changed. A new estimate counts once it
// has notes that are not blank or a line with a chosen product; product text typed without a
// choice does not.
bool EstimateCreateViewState::holdsUnsavedInput() const
{
    return isEdit() || !notes.trimmed().isEmpty()
        || std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.product.has_value(); });
}

// --- Header rules ----------------------------------------------------------------------------

QList<Account> EstimateCreateViewState::partyOptions() const
{
    // In this mode customers and vendors are both offered, whatever the estimate type.
    if (b2b)
        return accounts;
    const QString wanted = isPurchase() ? QStringLiteral("vendor") : QStringLiteral("customer");
    QList<Account> offered;
    for (const Account& account : accounts) {
        // The chosen party stays in the list even when its type does not fit, so it can still be
        // shown and saved.
        if (account.type == wanted || (customerId && account.id == *customerId))
            offered.append(account);
    }
    return offered;
}

// Anything but the purchase type becomes a sale. A chosen party normally survives the switch,
// because partyOptions() lists it whatever its type; an id that is not among the accounts is
// dropped.
void EstimateCreateViewState::setEstimateType(const QString& type)
{
    estimateType = type == EstimateType::purchase ? QString(EstimateType::purchase) : QString(EstimateType::sale);
    if (customerId) {
        const QList<Account> offered = partyOptions();
        const bool kept = std::any_of(offered.begin(), offered.end(), [this](const Account& a) { return a.id == *customerId; });
        if (!kept)
            customerId.reset();
    }
    changedNow();
}

// Switching to walk-in forgets the chosen party. Switching back does not restore it, so customerId
// stays empty until one is picked.
void EstimateCreateViewState::setWalkIn(bool on)
{
    walkIn = on;
    if (on)
        customerId.reset();
    changedNow();
}

// Never empty-handed: a blank walk-in name, no chosen party or a party missing from the list gives
// the translated walk-in name.
QString EstimateCreateViewState::customerDisplayName() const
{
    if (walkIn) {
        const QString typed = walkInName.trimmed();
        if (!typed.isEmpty())
            return typed;
    } else if (customerId) {
        for (const Account& account : partyOptions()) {
            if (account.id == *customerId)
                return account.name;
        }
    }
    return kv::t(QStringLiteral("walkIn"));
}

void EstimateCreateViewState::openQuickAddParty()
{
    if (!m_env.newAccount)
        return;
    // A copy on the stack, because the state may be destroyed while the account dialog is open.
    // The flag has to be tested before isShown(), which itself reads members.
    const auto alive = m_alive;
    const std::optional<QString> created = m_env.newAccount(context, isPurchase() ? QStringLiteral("vendor") : QStringLiteral("customer"));
    if (!*alive || !created || !isShown())
        return;
    std::optional<Account> row;
    try {
        // The tenant is part of the condition, so an id from another business finds no row and the
        // header stays as it is.
        row = database()->accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*created, m_env.tenant()}});
    } catch (const std::exception& error) {
        logDebug("Estimates", QStringLiteral("new party not read: ") + whatOf(error));
    }
    if (!row || !*alive)
        return;
    QList<Account> grown = accounts;
    grown.append(*row);
    accounts = grown;
    walkIn = false;
    customerId = row->id;
    changedNow();
}

// Switches the estimate's currency and reprices its lines. A currency that cannot be resolved
// changes nothing and gives false. The base currency is kept as no id with rate 1.
bool EstimateCreateViewState::applyCurrency(const std::optional<QString>& chosen)
{
    Currency currency;
    try {
        currency = resolveCurrency(*database(), m_env.tenant(), chosen);
    } catch (const std::exception& error) {
        logDebug("Estimates", QStringLiteral("currency not resolved: ") + whatOf(error));
        return false;
    }
    if (!isShown())
        return false;
    currencyId = currency.isBase ? std::nullopt : std::optional<QString>(currency.id);
    currencySymbol = currency.symbol;
    rate = currency.isBase ? 1.0 : currency.exchangeRate;
    for (Line& line : lines) {
        // Prices are worked out from the base price and not from the present text, so going back
        // and forth between currencies does not pile up rounding. A price typed by hand is
        // replaced too, since cellEdited() leaves basePrice alone; lines without a base price keep
        // their text.
        if (line.basePrice > 0.0)
            line.priceText = entryNumberText(estimateUnitPrice(line.basePrice, line.unitFactor(), rate));
    }
    redraw();
    changedNow();
    return true;
}

// --- Figures ---------------------------------------------------------------------------------

double EstimateCreateViewState::subtotal() const
{
    QList<EstimateLineFigures> figures;
    for (const Line& line : lines)
        figures.append(line.figures());
    return estimateSubtotal(figures);
}

// A negative discount counts as 0, so it cannot raise the total.
double EstimateCreateViewState::discountAmt() const
{
    return std::max(0.0, typedEntryNumber(discountText));
}

double EstimateCreateViewState::total() const
{
    return estimateTotal(subtotal(), discountAmt());
}

// The symbol is put directly before the number, with two decimals and no grouping: 1234.5 with AFN
// gives "AFN1234.50".
QString EstimateCreateViewState::money(double amount) const
{
    return currencySymbol + QString::number(amount, 'f', 2);
}

// Keeps digits with at most one point from the start of the text: "12.5kg" gives "12.5", "1.2.3"
// gives "1.2", and "-3" or "abc" give an empty text. The pattern can match nothing at all, so
// there is always a match to read.
QString EstimateCreateViewState::numericPrefix(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^[0-9]*\\.?[0-9]*"));
    return leading.match(text).captured(0);
}

// --- Lines -----------------------------------------------------------------------------------

EstLine EstimateCreateViewState::newLine() const
{
    Line line;
    // Ids count up and are not reused after a removal, so a delayed callback holding an old id
    // finds no line instead of a wrong one.
    line.id = m_nextLineId++;
    return line;
}

// Adds a line when the last one has taken a product. This can move the lines in memory, so
// pointers from lineById() must not be used after it.
void EstimateCreateViewState::ensureTrailingBlank()
{
    if (lines.empty() || lines.back().product)
        lines.push_back(newLine());
}

// Null when the line has been removed. The pointer holds until lines are added or removed; keep
// the id, not the pointer, across such a step.
EstLine* EstimateCreateViewState::lineById(int id)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [id](const Line& line) { return line.id == id; });
    return found != lines.end() ? &*found : nullptr;
}

const EstLine* EstimateCreateViewState::lineById(int id) const
{
    const auto found = std::find_if(lines.begin(), lines.end(), [id](const Line& line) { return line.id == id; });
    return found != lines.end() ? &*found : nullptr;
}

std::optional<size_t> EstimateCreateViewState::indexOf(int id) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].id == id)
            return i;
    }
    return std::nullopt;
}

// An index past the end is ignored. The picker is told first, while the id can still be read from
// the line. Removing the sole line leaves a new blank one.
void EstimateCreateViewState::removeLine(size_t index)
{
    if (index >= lines.size())
        return;
    picker.lineRemoved(lines[index].id);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    ensureTrailingBlank();
}

void EstimateCreateViewState::removeLineById(int id)
{
    entryRemoveLineById(*this, id);
}

int EstimateCreateViewState::countedLines() const
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.counts(); }));
}

// --- Pickers ---------------------------------------------------------------------------------

QList<Product> EstimateCreateViewState::resultsFor(const QString& text) const
{
    return entrySearchResults(entrySearchOver(m_search, products), products, text);
}

// A line's own list holds the warehouses with stock of its product. When that list is empty, be it
// for want of stock or after a failed read, the full list is offered instead.
QList<Warehouse> EstimateCreateViewState::warehouseOptions(const Line& line) const
{
    return line.warehouses.isEmpty() ? warehouses : line.warehouses;
}

QStringList EstimateCreateViewState::optionLabels(const Line& line, PickKind kind) const
{
    return entryOptionLabels(*this, line, kind, warehouseOptions(line)).value_or(QStringList());
}

// A line that has gone has no options, so the picker gets 0 and not an error.
int EstimateCreateViewState::optionsCountFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    return entryOptionsCount(entrySearchOver(m_search, products), *line, kind, warehouseOptions(*line)).value_or(0);
}

int EstimateCreateViewState::indexFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    return entryStartIndex(*line, kind, warehouseOptions(*line)).value_or(0);
}

// Warehouse and unit open when there is more than one to choose from; the number cells wait for a
// product. The product cell is always open, as it is where a line begins.
bool EstimateCreateViewState::cellEnabled(const Line& line, Cell cell) const
{
    switch (cell) {
    case Cell::product:
        return true;
    case Cell::warehouse:
        return line.product && warehouseOptions(line).size() > 1;
    case Cell::unit:
        return line.product && line.units.size() > 1;
    case Cell::qty:
    case Cell::price:
    case Cell::disc:
        return line.product.has_value();
    }
    return false;
}

// The prompt to select appears on lines with a product, also when the stored warehouse is not
// among the options. A blank line shows nothing.
QString EstimateCreateViewState::warehouseCellText(const Line& line) const
{
    if (line.warehouseId) {
        for (const Warehouse& warehouse : warehouseOptions(line)) {
            if (warehouse.id == *line.warehouseId)
                return warehouse.nameEn;
        }
    }
    return line.product ? kv::t(QStringLiteral("selectDash")) : QString();
}

QString EstimateCreateViewState::unitCellText(const Line& line) const
{
    if (line.unit && !line.unit->name.isEmpty())
        return line.unit->name;
    return line.product ? kv::t(QStringLiteral("selectDash")) : QString();
}

QString EstimateCreateViewState::amountText(const Line& line) const
{
    return line.product ? QString::number(line.total(), 'f', 2) : QString();
}

// The selling price is divided by the rate to show it in the estimate's currency: 700 at rate 70
// is shown as 10.00. A rate of 0 leaves the price undivided.
EstimateCreateViewState::SuggestionText EstimateCreateViewState::suggestionText(const Product& product) const
{
    const double perUnit = priceForUnitOne(product, product.sellingPrice);
    return {product.nameEn, money(rate == 0.0 ? perUnit : perUnit / rate), QString()};
}

void EstimateCreateViewState::activatePicker(int id, PickKind kind)
{
    picker.activate(id, static_cast<int>(kind));
}

void EstimateCreateViewState::openPicker(int id, PickKind kind)
{
    picker.open(id, static_cast<int>(kind));
}

void EstimateCreateViewState::productTextEdited(int id, const QString& text)
{
    entryProductTextEdited(*this, id, text);
}

// Stores the numeric prefix of what was typed, so "5x" is kept as "5". Edits on a line without a
// product, or for a cell that takes no number, are dropped without a redraw.
void EstimateCreateViewState::cellEdited(int id, Cell cell, const QString& text)
{
    Line* line = lineById(id);
    if (!line || !line->product)
        return;
    const QString kept = numericPrefix(text);
    if (cell == Cell::qty)
        line->qtyText = kept;
    else if (cell == Cell::price)
        line->priceText = kept;
    else if (cell == Cell::disc)
        line->discText = kept;
    else
        return;
    redraw();
}

bool EstimateCreateViewState::onProductKey(int id, Key key)
{
    return entryProductKey(*this, id, key);
}

bool EstimateCreateViewState::onPickKey(int id, PickKind kind, Key key)
{
    return entryPickKey(*this, id, kind, key);
}

// Enter walks along the line from quantity to price to discount, then to the product cell of the
// next one. Warehouse and unit do nothing here, since their keys go through onPickKey().
void EstimateCreateViewState::submitCell(int id, Cell cell)
{
    switch (cell) {
    case Cell::product:
        onProductKey(id, Key::enter);
        return;
    case Cell::qty:
        grid.focusCell(id, Cell::price);
        return;
    case Cell::price:
        grid.focusCell(id, Cell::disc);
        return;
    case Cell::disc:
        focusNextRowProduct(id);
        return;
    case Cell::warehouse:
    case Cell::unit:
        return;
    }
}

void EstimateCreateViewState::pickOption(int id, PickKind kind, int index)
{
    if (const Line* line = lineById(id))
        entryPickOption(*this, *line, kind, index, warehouseOptions(*line));
}

// Filters the loaded list instead of returning the stocked ids, so the warehouses keep their order
// and ids that are not the tenant's drop out. A database failure is thrown to the caller.
QList<Warehouse> EstimateCreateViewState::warehousesFor(const QString& productId) const
{
    const QSet<QString> stocked = stockedWarehouseIds(*database(), productId);
    QList<Warehouse> offered;
    for (const Warehouse& warehouse : warehouses) {
        if (stocked.contains(warehouse.id))
            offered.append(warehouse);
    }
    return offered;
}

// Puts a product on a line, with its units, warehouses and price, and moves the focus on. The
// database is read before the line is looked up, so nothing is half changed when the form has gone
// or the line was removed.
void EstimateCreateViewState::selectProduct(int id, const Product& chosen)
{
    const Product product = chosen; // the list it came from may grow below
    closePicker();
    QList<Warehouse> offered;
    QList<UnitOption> units;
    try {
        const auto db = database();
        units = loadUnitOptions(*db, product);
        offered = warehousesFor(product.id);
    } catch (const std::exception& error) {
        // The product is still chosen after a failed read: without units the factor counts as 1,
        // and without stocked warehouses the cell offers the full list.
        logDebug("Estimates", QStringLiteral("units or stock not read: ") + whatOf(error));
    }
    if (!isShown())
        return;
    Line* line = lineById(id);
    if (!line)
        return;
    line->product = product;
    line->standIn = false;
    line->units = units;
    line->unit = units.isEmpty() ? std::nullopt : std::optional<UnitOption>(units.first());
    line->warehouses = offered;
    // A warehouse already on the line is kept if it stocks the new product; otherwise the first
    // stocked one takes its place. With no stock anywhere, the line's former warehouse stays.
    if (!offered.isEmpty()) {
        const bool kept = line->warehouseId && std::any_of(offered.begin(), offered.end(), [line](const Warehouse& w) {
                              return w.id == *line->warehouseId;
                          });
        if (!kept)
            line->warehouseId = offered.first().id;
    }
    line->basePrice = product.sellingPrice;
    line->productText = product.nameEn;
    // A positive quantity typed before the product was chosen is kept; an empty or zero one
    // becomes 1.
    if (!(line->qty() > 0.0))
        line->qtyText = QStringLiteral("1");
    line->priceText = entryNumberText(estimateUnitPrice(product.sellingPrice, line->unitFactor(), rate));
    // The line pointer may be invalid after this call, which is why the next steps go by id.
    ensureTrailingBlank();
    redraw();
    advanceFromProduct(id);
}

void EstimateCreateViewState::selectWarehouse(int id, const Warehouse& warehouse)
{
    if (entryChooseOnLine(*this, id, [&warehouse](Line& line) { line.warehouseId = warehouse.id; }))
        advanceFromWarehouse(id);
}

// Prices the line again from the product's selling price with the new unit's factor, so a price
// typed by hand is replaced. The focus moves on when the choice was made on the line.
void EstimateCreateViewState::selectUnit(int id, const UnitOption& option)
{
    const auto priced = [this, &option](Line& line) {
        line.unit = option;
        if (line.product)
            line.priceText = entryNumberText(estimateUnitPrice(line.product->sellingPrice, line.unitFactor(), rate));
    };
    if (entryChooseOnLine(*this, id, priced))
        advanceFromUnit(id);
}

void EstimateCreateViewState::openQuickAddProduct(int id)
{
    if (const auto created = entryQuickAddProduct(*this, m_search, m_env.newProduct, m_alive, id, false)) {
        redraw();
        selectProduct(id, *created);
    }
}

// With 0 or 1 stocked warehouses the step is skipped; with 2 or more the warehouse picker opens.
void EstimateCreateViewState::advanceFromProduct(int id)
{
    const Line* line = lineById(id);
    if (!line)
        return;
    // No stock anywhere offers every warehouse in the cell, but is no choice to ask for.
    if (line->warehouses.size() < 2)
        advanceFromWarehouse(id);
    else
        openPicker(id, PickKind::warehouse);
}

void EstimateCreateViewState::advanceFromWarehouse(int id)
{
    entryAdvanceFromWarehouse(*this, id);
}

// The focus moves in a later step, by which time the form may be hidden or the line removed, so
// both are tested again.
void EstimateCreateViewState::advanceFromUnit(int id)
{
    later([this, id] {
        if (isShown() && lineById(id))
            grid.focusCell(id, Cell::qty);
    });
}

void EstimateCreateViewState::focusNextRowProduct(int id)
{
    entryFocusNextRowProduct(*this, m_alive, id);
}

// --- Loading ---------------------------------------------------------------------------------

void EstimateCreateViewState::load()
{
    // The lists are read into locals first. A failing read leaves the form as it was, and so does
    // a form that was closed meanwhile.
    const auto db = database();
    const QString tenantId = m_env.tenant();
    const bool b2bOn = loadSettingIsOn(*db, QStringLiteral("b2b_mode"));
    // Every list is the signed-in tenant's: another business's parties or stores are no choice.
    const auto partyRows = db->accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" IN ('customer', 'vendor') AND \"is_deleted\" = 0 "
                                      "AND \"is_blocked\" = 0"),
              .args = {tenantId},
              .orderBy = QStringLiteral("rowid")});
    const auto productRows = db->products().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1"),
              .args = {tenantId},
              .orderBy = QStringLiteral("rowid")});
    const auto warehouseRows = db->warehouses().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    // The symbol shown when there is no base currency or it cannot be read; the failure does not
    // stop loading.
    QString symbol = QStringLiteral("AFN");
    try {
        if (const auto base = getBaseCurrency(*db, tenantId))
            symbol = base->symbol;
    } catch (const std::exception& error) {
        logDebug("Estimates", QStringLiteral("base currency not read: ") + whatOf(error));
    }
    if (!isShown())
        return;
    b2b = b2bOn;
    accounts = QList<Account>(partyRows.begin(), partyRows.end());
    products = QList<Product>(productRows.begin(), productRows.end());
    warehouses = QList<Warehouse>(warehouseRows.begin(), warehouseRows.end());
    // The search works over the product list, so it has to be reset along with it.
    m_search.reset(products);
    currencySymbol = symbol;
    // Comes after the lists are set, because it looks up parties, products and warehouses in them.
    // If it throws, loaded stays false.
    if (m_estimate)
        loadStored(*db);
    loaded = true;
    redraw();
    changedNow();
}

// Turns the stored estimate into entries. Lines and party are built in locals first, so a read
// that throws leaves the header and the present lines alone.
void EstimateCreateViewState::loadStored(AppDatabase& db)
{
    const Estimate& stored = *m_estimate;
    const QString tenantId = m_env.tenant();
    const double storedRate = estimateEditRate(stored.exchangeRateAtEstimate);
    const auto items = db.estimateItems().select(
        Query{.where = QStringLiteral("\"estimate_id\" = ?"), .args = {stored.id}, .orderBy = QStringLiteral("rowid")});
    // The party already chosen stays offered while it exists, even once blocked, so a re-save
    // keeps it rather than turning the estimate into a walk-in.
    QList<Account> offered = accounts;
    if (stored.customerId
        && std::none_of(offered.begin(), offered.end(), [&stored](const Account& a) { return a.id == *stored.customerId; })) {
        if (const auto party = db.accounts().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
                      .args = {*stored.customerId, tenantId}}))
            offered.append(*party);
    }

    std::vector<Line> built;
    for (const EstimateItem& item : items) {
        Line line = newLine();
        // The stored price is in the estimate's currency and per stored unit. The base price is
        // derived from it with the stored rate and factor, so that a later change of currency can
        // reprice the line.
        line.basePrice = estimateBasePrice(item.unitPrice, storedRate, item.unitFactor);
        line.productText = item.productName;
        line.qtyText = entryNumberText(item.quantity);
        line.priceText = entryNumberText(item.unitPrice);
        line.discText = entryNumberText(item.discountPercent);
        const double factor = item.unitFactor > 0.0 ? item.unitFactor : 1.0;
        // An item without a product id becomes a line with texts but no product, units or
        // warehouse.
        if (item.productId) {
            const auto found = std::find_if(products.begin(), products.end(), [&item](const Product& p) { return p.id == *item.productId; });
            if (found != products.end()) {
                line.product = *found;
                line.units = loadUnitOptions(db, *found);
                // The unit is sought in three steps: by the stored id, then by an equal factor,
                // then the product's first one. An item stored with factor 12 and no unit id thus
                // gets the first option whose factor is 12.
                std::optional<UnitOption> unit;
                for (const UnitOption& option : line.units) {
                    if (item.unitId && option.unitId == item.unitId) {
                        unit = option;
                        break;
                    }
                }
                if (!unit) {
                    for (const UnitOption& option : line.units) {
                        if (option.factor == factor) {
                            unit = option;
                            break;
                        }
                    }
                }
                if (!unit && !line.units.isEmpty())
                    unit = line.units.first();
                line.unit = unit;
            } else {
                // The product is gone: a stand-in of the stored line, whose stored unit is kept whole.
                Product standIn;
                standIn.id = *item.productId;
                standIn.tenantId = tenantId;
                standIn.nameEn = item.productName;
                standIn.sku = item.productCode;
                // Selling prices are in the base currency, so the stored price is multiplied back:
                // 5 at rate 70 gives 350.
                standIn.sellingPrice = item.unitPrice * storedRate;
                standIn.unit2Factor = 1.0;
                standIn.unit3Factor = 1.0;
                standIn.isActive = true;
                line.product = standIn;
                line.standIn = true;
                const UnitOption kept{item.unitId, factor, item.unitName.value_or(QString())};
                line.unit = kept;
                line.units = {kept};
            }
            line.warehouses = warehousesFor(*item.productId);
            line.warehouseId = item.warehouseId;
            // The stored warehouse wins, even without stock; the first stocked one fills in when
            // none was stored.
            if (!line.warehouseId && !line.warehouses.isEmpty())
                line.warehouseId = line.warehouses.first().id;
        }
        built.push_back(std::move(line));
    }
    // When the currency cannot be resolved, this stays empty and the symbol set by load() remains.
    std::optional<QString> symbol;
    try {
        symbol = resolveCurrency(db, tenantId, stored.currencyId).symbol;
    } catch (const std::exception& error) {
        logDebug("Estimates", QStringLiteral("estimate currency not resolved: ") + whatOf(error));
    }

    // Everything read: the entries change in one step.
    accounts = offered;
    estimateType = stored.estimateType == EstimateType::purchase ? QString(EstimateType::purchase) : QString(EstimateType::sale);
    customerId = stored.customerId;
    // There is no stored flag for a walk-in: an estimate without a customer id is one.
    walkIn = !stored.customerId.has_value();
    walkInName = stored.customerName.value_or(kv::t(QStringLiteral("walkIn")));
    estimateDate = stored.estimateDate;
    validUntil = stored.validUntil;
    currencyId = stored.currencyId;
    rate = storedRate;
    notes = stored.notes.value_or(QString());
    discountText = QString::number(stored.discountAmount, 'f', 2);
    // The picker has to let go of the old lines before they are replaced, since their ids will not
    // be found afterwards.
    for (const Line& line : lines)
        picker.lineRemoved(line.id);
    lines = std::move(built);
    ensureTrailingBlank();
    if (symbol)
        currencySymbol = *symbol;
}

// --- Save and print --------------------------------------------------------------------------

EstimateSaveRequest EstimateCreateViewState::saveRequest() const
{
    // The id is that of the estimate being edited or, for a new one, of its first save, so saving
    // again refers to the same estimate.
    EstimateSaveRequest request;
    if (m_estimate)
        request.estimateId = m_estimate->id;
    else if (m_savedId)
        request.estimateId = m_savedId;
    request.estimateType = estimateType;
    // The party id is sent while the party is still among the options; otherwise the request
    // carries the display name alone.
    if (!walkIn && customerId) {
        const QList<Account> offered = partyOptions();
        if (std::any_of(offered.begin(), offered.end(), [this](const Account& a) { return a.id == *customerId; }))
            request.customerId = customerId;
    }
    request.customerName = customerDisplayName();
    request.discountAmount = discountAmt();
    request.estimateDate = estimateDate;
    request.validUntil = validUntil;
    request.notes = notes;
    request.currencyId = currencyId;
    request.rate = rate;
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        EstimateLineInput input;
        input.productId = line.product->id;
        input.productName = line.product->nameEn;
        input.productCode = line.product->sku;
        if (line.unit) {
            input.unitName = line.unit->name.isEmpty() ? std::nullopt : std::optional<QString>(line.unit->name);
            input.unitId = line.unit->unitId;
        }
        input.unitFactor = line.unitFactor();
        input.warehouseId = line.warehouseId;
        input.quantity = line.qty();
        input.unitPrice = line.price();
        input.discountPercent = line.disc();
        request.lines.push_back(std::move(input));
    }
    return request;
}

// Checks, saves, then opens the print preview. A save already running, a missing permission or no
// counted line gives refused, and an exception gives failed with a notice. The permission asked
// for is edit or add, depending on isEdit().
EstimateCreateViewState::SaveResult EstimateCreateViewState::save()
{
    if (saving)
        return SaveResult::refused;
    if (!m_env.permissions || !guardPermission(*m_env.permissions, isEdit() ? PermAction::edit : PermAction::add, kModule))
        return SaveResult::refused;
    if (countedLines() == 0) {
        if (notices.warning)
            notices.warning(kv::t(QStringLiteral("addAtLeastOneProduct")));
        return SaveResult::refused;
    }
    // Set before listeners are told, so that a second save started from a listener is refused.
    saving = true;
    changedNow();
    EstimateSaveResult saved;
    try {
        const auto db = database();
        saved = EstimateService(*db, m_env.tenant(), [this] { return m_env.now(); }).save(saveRequest());
    } catch (...) {
        // Has to be read inside the handler, where the current exception still exists.
        const QString message = exceptionText(std::current_exception());
        saving = false;
        logDebug("Estimates", QStringLiteral("save failed: ") + message);
        if (notices.error)
            notices.error(kv::t(QStringLiteral("couldNotSaveEstimate")), message);
        changedNow();
        return SaveResult::failed;
    }
    // Runs after the save has succeeded, so a failed save pushes nothing.
    m_env.push();
    saving = false;
    savedNo = saved.number;
    // Remembered before the preview opens, so that another save from the same form carries this
    // id.
    m_savedId = saved.id;
    changedNow();
    // The preview dialog may outlast this object, so the flag is copied and tested before onSaved
    // is called. openPrintPreview() handles its own failures, so a failed preview still counts as
    // saved.
    const auto alive = m_alive;
    openPrintPreview();
    if (*alive && isShown() && onSaved)
        onSaved(saved.id);
    return SaveResult::saved;
}

// Gathers what the printed estimate needs from the entries as they stand, saved or not. Database,
// tenant and user are filled in where the print reference leaves them open.
EstimatePdfInput EstimateCreateViewState::draftInput(const PageFormat& format, const QString& languageCode) const
{
    EstimatePdfInput input;
    input.ref = m_env.printRef ? m_env.printRef() : InvoicePrintRef{};
    if (!input.ref.db)
        input.ref.db = database();
    if (input.ref.tenantId.isEmpty())
        input.ref.tenantId = m_env.tenant();
    if (!input.ref.userId)
        input.ref.userId = m_env.user();
    input.currencyId = currencyId;
    input.partyName = customerDisplayName();
    input.estimateDate = estimateDate;
    input.estimateNo = savedNo;
    input.estimateType = estimateType;
    input.discount = discountAmt();
    input.subtotal = subtotal();
    input.total = total();
    input.pageFormat = format;
    input.languageCode = languageCode;
    input.validUntil = validUntil;
    // The full account is attached for a party that is still listed; a walk-in is printed by name
    // alone.
    if (!walkIn && customerId) {
        for (const Account& account : partyOptions()) {
            if (account.id == *customerId)
                input.party = account;
        }
    }
    for (const Line& line : lines) {
        if (!line.counts())
            continue;
        EstimatePdfItem item;
        item.productName = line.product->nameEn;
        item.quantity = line.qty();
        item.unitPrice = line.price();
        item.lineTotal = line.total();
        item.productId = line.product->id;
        // The unit is named when it has an id; otherwise the name stays unset and the factor alone
        // is passed on.
        if (line.unit && line.unit->unitId)
            item.unitName = line.unit->name;
        item.unitFactor = line.unitFactor();
        input.items.append(item);
    }
    return input;
}

QByteArray EstimateCreateViewState::buildDraftPdf(const PageFormat& format, const QString& languageCode) const
{
    return buildEstimatePdfDocument(draftInput(format, languageCode));
}

// The returned builder owns its copy of the frame and copies it again on each call, so it can be
// run repeatedly with another page format or language without one run affecting the next.
SaleDocumentBuilder estimatePdfBuilder(EstimatePdfInput frame)
{
    return [frame = std::move(frame)](const PageFormat& format, const QString& language) {
        EstimatePdfInput input = frame;
        input.pageFormat = format;
        input.languageCode = language;
        return buildEstimatePdfDocument(input);
    };
}

void EstimateCreateViewState::openPrintPreview()
{
    // A missing preview is thrown into the handler below, so the user sees the same notice as for
    // any other failure here.
    try {
        if (!m_env.openPreview)
            throw std::runtime_error("The print preview is not available.");
        // The dialog is modal, so the estimate cannot change while it is open: the builder works
        // on a copy and may run off the interface thread.
        const EstimatePdfInput frame = draftInput(PageFormat{}, QString());
        SalePreviewRequest request;
        request.build = estimatePdfBuilder(frame);
        request.fileName = QStringLiteral("Estimate_Preview.pdf");
        request.shareText = kv::t(QStringLiteral("estimatePreview"));
        request.title = kv::t(QStringLiteral("printPreview"));
        request.pageFormats = invoicePageFormats();
        m_env.openPreview(context, request);
    } catch (...) {
        if (notices.error)
            notices.error(kv::t(QStringLiteral("couldNotOpenPrintPreview")), exceptionText(std::current_exception()));
    }
}
