// The purchase editor's line grid without widgets: the pickers of its cells, the way a
// keyboard user is led from the product through the row to the next line, the expiry cell and
// the scanned codes.
#include "features/purchases/purchase_create_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/settings/feature_flags.h"
#include "ui/state/entry_grid_cells.h"
#include "ui/state/entry_grid_choices.h"
#include "ui/state/entry_grid_keys.h"
#include "ui/state/entry_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace {
namespace purchase_line_grid_state {

using Cell = PurchaseCreateViewState::Cell;
using PickKind = PurchaseCreateViewState::PickKind;

// The picker stores the kind as a plain number, so every call to it converts here.
int kindNumber(PickKind kind)
{
    return static_cast<int>(kind);
}

// Both the limits handed to the date picker and the bounds its starting day is clamped to. A saved
// expiry before the first day opens the picker on the first day, and one after the last day on the
// last.
const QDate firstPickableDay(2020, 1, 1);
const QDate lastPickableDay(2100, 1, 1);

} // namespace purchase_line_grid_state
} // namespace

// --- Wiring ----------------------------------------------------------------------------------

void PurchaseCreateViewState::wirePicker()
{
    entryWirePicker(*this, m_alive);
}

void PurchaseCreateViewState::redraw() const
{
    grid.redrawNow();
}

bool PurchaseCreateViewState::isShown() const
{
    return grid.isShown(m_alive);
}

// The work runs after the current call has returned, when the line may be gone or the page hidden.
// Work that concerns a line therefore carries its id, never a pointer, and checks isShown and
// lineById again when it runs.
void PurchaseCreateViewState::later(std::function<void()> work) const
{
    grid.later(m_alive, std::move(work));
}

void PurchaseCreateViewState::focusCell(int line, Cell cell)
{
    grid.focusCell(line, cell);
}

const ProductSearch& PurchaseCreateViewState::search() const
{
    return entrySearchOver(m_search, products);
}

// Asked of the environment on each call and not stored, so a changed setting counts from the next
// question on. useExpiry works the same way.
bool PurchaseCreateViewState::useBatch() const
{
    return PurchasesEnvironment::isOn(m_env.useBatch);
}

bool PurchaseCreateViewState::useExpiry() const
{
    return PurchasesEnvironment::isOn(m_env.useExpiry);
}

// --- Layout ----------------------------------------------------------------------------------

int PurchaseCreateViewState::fixedColsWidth(bool batchShown, bool expiryShown, bool taxShown)
{
    // number 34, warehouse 130, unit 90, quantity 74; cost 96, discount 104, amount 104, remove 36.
    return 328 + (batchShown ? 100 : 0) + (expiryShown ? 108 : 0) + 96 + 104 + (taxShown ? 66 : 0) + 104 + 36;
}

PurchaseCreateViewState::TableLayout PurchaseCreateViewState::tableLayout(int offeredWidth, int fixedWidth)
{
    const EntryTableLayout layout = entryTableLayout(offeredWidth, fixedWidth);
    return {layout.width, layout.productWidth, layout.scrolls};
}

// --- Options and cell texts ------------------------------------------------------------------

QList<Product> PurchaseCreateViewState::resultsFor(const QString& text) const
{
    return entrySearchResults(search(), products, text);
}

PurchaseCreateViewState::SuggestionText PurchaseCreateViewState::suggestionText(const Product& product) const
{
    SuggestionText text;
    text.name = product.nameEn;
    text.cost = entryUnitCostText(product, currencySymbol, rate);
    // Rounded to whole units for display only: a stock of 2.6 reads 3.
    text.stock = kv::t(QStringLiteral("qtyInStock")).replace(QStringLiteral("{qty}"), QString::number(product.quantity, 'f', 0));
    return text;
}

// A kind for which the shared code has no answer yields an empty list instead of an error.
QStringList PurchaseCreateViewState::optionLabels(const Line& line, PickKind kind) const
{
    return entryOptionLabels(*this, line, kind, warehouses).value_or(QStringList());
}

int PurchaseCreateViewState::optionsCountFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    return line ? entryOptionsCount(search(), *line, kind, warehouses).value_or(0) : 0;
}

// Falls back to the first option when the line is gone or nothing on it gives a starting point.
int PurchaseCreateViewState::indexFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    return line ? entryStartIndex(*line, kind, warehouses).value_or(0) : 0;
}

// The product cell can be used on any line, and everything else waits for a product. After that a
// cell is off when there is nothing to choose or its column is switched off. The grid and the
// expiry keys both rely on this answer.
bool PurchaseCreateViewState::cellEnabled(const Line& line, Cell cell) const
{
    using namespace purchase_line_grid_state;
    if (cell == Cell::product)
        return true;
    if (!line.product)
        return false;
    switch (cell) {
    case Cell::warehouse:
        // A single warehouse leaves no choice. advanceFromProduct uses the same limit of two, so
        // it opens this picker only when the cell is enabled.
        return warehouses.size() > 1;
    case Cell::unit:
        return line.units.size() > 1;
    case Cell::batch:
        return useBatch();
    case Cell::expiry:
        return useExpiry();
    case Cell::tax:
        return showTaxUi();
    default:
        return true;
    }
}

// Shows the name when the line's warehouse is in the list. With a product but no match, whether
// unset or an id no longer listed, it asks the user to select; a line without a product stays
// blank. unitCellText follows the same pattern.
QString PurchaseCreateViewState::warehouseCellText(const Line& line) const
{
    for (const Warehouse& warehouse : warehouses) {
        if (line.warehouseId && warehouse.id == *line.warehouseId)
            return warehouse.nameEn;
    }
    return line.product ? QStringLiteral("— ") + kv::t(QStringLiteral("select")) + QStringLiteral(" —") : QString();
}

QString PurchaseCreateViewState::unitCellText(const Line& line) const
{
    if (line.unit)
        return line.unit->name;
    return line.product ? QStringLiteral("— ") + kv::t(QStringLiteral("select")) + QStringLiteral(" —") : QString();
}

// Blank without a product, so the empty line at the end does not show 0.00.
QString PurchaseCreateViewState::amountText(const Line& line) const
{
    return line.product ? QString::number(line.amount(), 'f', 2) : QString();
}

// Day, month and two-digit year: day 5 of month 11 in 2031 reads 05/11/31. No date gives an empty
// text, which is what makes the grid hide the clearing cross.
QString PurchaseCreateViewState::expiryText(const std::optional<QDate>& expiry)
{
    return expiry ? expiry->toString(QStringLiteral("dd/MM/yy")) : QString();
}

// --- The picker ------------------------------------------------------------------------------

void PurchaseCreateViewState::activatePicker(int line, PickKind kind)
{
    using namespace purchase_line_grid_state;
    picker.activate(line, kindNumber(kind));
}

void PurchaseCreateViewState::openPicker(int line, PickKind kind)
{
    using namespace purchase_line_grid_state;
    picker.open(line, kindNumber(kind));
}

void PurchaseCreateViewState::productTextEdited(int id, const QString& text)
{
    entryProductTextEdited(*this, id, text);
}

// Takes the typed text of every text cell. All but the batch go to the shared code, which is told
// that here the price cell is the cost and which member holds its text.
void PurchaseCreateViewState::cellEdited(int id, Cell cell, const QString& text)
{
    using namespace purchase_line_grid_state;
    if (cell != Cell::batch) {
        entryFigureEdited(*this, id, cell, text, Cell::cost, &Line::costText);
        return;
    }
    // The batch number changes no figure: nothing to redraw.
    if (Line* line = lineById(id))
        line->batchText = text;
}

void PurchaseCreateViewState::toggleDiscountMode(int id)
{
    entryToggleDiscountMode(*this, id);
}

bool PurchaseCreateViewState::onProductKey(int id, Key key)
{
    return entryProductKey(*this, id, key);
}

bool PurchaseCreateViewState::onPickKey(int id, PickKind kind, Key key)
{
    return entryPickKey(*this, id, kind, key);
}

// Returns true when the key was used. A missing line or a cell that is off returns false, so the
// key keeps its ordinary meaning. Right and down lead on to the cost, left and up lead back.
bool PurchaseCreateViewState::onExpiryKey(int id, ExpiryKey key)
{
    using namespace purchase_line_grid_state;
    const Line* line = lineById(id);
    if (!line || !cellEnabled(*line, Cell::expiry))
        return false;
    switch (key) {
    case ExpiryKey::enter:
    case ExpiryKey::space:
        pickLineExpiry(id);
        return true;
    case ExpiryKey::right:
    case ExpiryKey::down:
        focusCell(id, Cell::cost);
        return true;
    case ExpiryKey::left:
    case ExpiryKey::up:
        // With batch numbers off their cell is hidden and cannot take the focus, so the step back
        // goes to the quantity.
        focusCell(id, useBatch() ? Cell::batch : Cell::qty);
        return true;
    case ExpiryKey::other:
        break;
    }
    return false;
}

void PurchaseCreateViewState::pickOption(int id, PickKind kind, int index)
{
    if (const Line* line = lineById(id))
        entryPickOption(*this, *line, kind, index, warehouses);
}

// Enter in a text cell moves to the next cell that is in use. The shared code is asked first, and
// when it has dealt with the cell nothing more is done here.
void PurchaseCreateViewState::submitCell(int id, Cell cell)
{
    using namespace purchase_line_grid_state;
    if (entrySubmitLineEnd(*this, id, cell))
        return;
    // Skips what is switched off: with batch off and expiry on, the quantity leads to the expiry;
    // with both off, straight to the cost.
    if (cell == Cell::qty)
        focusCell(id, useBatch() ? Cell::batch : (useExpiry() ? Cell::expiry : Cell::cost));
    else if (cell == Cell::batch)
        focusCell(id, useExpiry() ? Cell::expiry : Cell::cost);
    else if (cell == Cell::cost)
        focusCell(id, Cell::disc);
}

void PurchaseCreateViewState::removeLineById(int id)
{
    entryRemoveLineById(*this, id);
}

void PurchaseCreateViewState::focusNextRowProduct(int id)
{
    entryFocusNextRowProduct(*this, m_alive, id);
}

// --- Choices ---------------------------------------------------------------------------------

void PurchaseCreateViewState::selectProduct(int id, const Product& chosen)
{
    const Product product = chosen; // the list it came from may grow below
    closePicker();
    QList<UnitOption> options;
    // The units are read before anything on the line is changed, so a failed read leaves the line
    // as it was, with only the picker closed.
    try {
        options = loadUnitOptions(*database(), product);
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("units not read: ") + QString::fromUtf8(error.what()));
        return;
    }
    if (!isShown())
        return;
    // Looked up only now, by id, so that no pointer into lines is held across the database read.
    Line* line = lineById(id);
    if (!line)
        return;
    line->product = product;
    line->units = options;
    // The first option is the default. Without options the line has no unit, and the unit cell
    // shows its prompt to select.
    line->unit = options.isEmpty() ? std::nullopt : std::optional<UnitOption>(options.first());
    line->productText = product.nameEn;
    // Only a quantity that is not above zero is replaced: an empty or zero one becomes 1, while a
    // typed 5 is kept. Written as a negation so that a value that is not a number is replaced too.
    if (!(line->qty() > 0.0))
        line->qtyText = QStringLiteral("1");
    priceLine(*line);
    if (const auto taxRate = defaultTaxRateFor(line->taxText, taxOn(), defaultTaxRate))
        line->taxText = entryNumberText(*taxRate);
    // May append to lines and so move them in memory. The line pointer must not be used from here
    // on, which is why the next step goes by id.
    ensureTrailingBlank();
    redraw();
    advanceFromProduct(id);
}

void PurchaseCreateViewState::selectWarehouse(int id, const Warehouse& warehouse)
{
    if (entryChooseOnLine(*this, id, [&warehouse](Line& line) { line.warehouseId = warehouse.id; }))
        advanceFromWarehouse(id);
}

void PurchaseCreateViewState::selectUnit(int id, const UnitOption& option)
{
    // The unit is set before pricing, so that the line is priced with the new unit and not the
    // previous one. selectProduct keeps the same order.
    const auto priced = [this, &option](Line& line) {
        line.unit = option;
        priceLine(line);
    };
    if (entryChooseOnLine(*this, id, priced))
        advanceFromUnit(id);
}

void PurchaseCreateViewState::openQuickAddProduct(int id)
{
    const auto alive = m_alive;
    const auto created = entryQuickAddProduct(*this, m_search, m_env.newProduct, alive, id, true);
    if (!created)
        return;
    // Failing to read the warehouses again is only logged; the product has been created and is
    // still put on the line.
    try {
        reloadWarehouses();
    } catch (const std::exception& error) {
        logDebug("Purchases", QStringLiteral("warehouses not read again: ") + QString::fromUtf8(error.what()));
    }
    if (*alive && isShown())
        selectProduct(id, *created);
}

void PurchaseCreateViewState::advanceFromProduct(int id)
{
    using namespace purchase_line_grid_state;
    // With none or one there is nothing to ask, and the flow goes on as if the warehouse had just
    // been chosen.
    if (warehouses.size() >= 2)
        openPicker(id, PickKind::warehouse);
    else
        advanceFromWarehouse(id);
}

void PurchaseCreateViewState::advanceFromWarehouse(int id)
{
    entryAdvanceFromWarehouse(*this, id);
}

void PurchaseCreateViewState::advanceFromUnit(int id)
{
    using namespace purchase_line_grid_state;
    later([this, id] {
        if (isShown() && lineById(id))
            focusCell(id, Cell::qty);
    });
}

void PurchaseCreateViewState::pickLineExpiry(int id)
{
    using namespace purchase_line_grid_state;
    const Line* line = lineById(id);
    if (!line || !m_env.pickDate)
        return;
    // An expiry taken over from a saved purchase may lie outside the days offered: the picker
    // opens on the nearest day it offers.
    const QDate initial = std::clamp(line->expiry.value_or(m_env.now().date()), firstPickableDay, lastPickableDay);
    const auto alive = m_alive;
    // Control stays in the picker until it is answered, and the page may be closed meanwhile. The
    // local copy of the alive flag is tested first, before any member is touched.
    const std::optional<QDate> picked = m_env.pickDate(context, initial, firstPickableDay, lastPickableDay);
    if (!*alive || !isShown())
        return;
    // Found again by id, because lines may have changed while the picker was open and the earlier
    // pointer could be stale.
    Line* now = lineById(id);
    if (!now)
        return;
    // Cancelling keeps the date the line had; the focus moves on to the cost either way.
    if (picked)
        now->expiry = *picked;
    redraw();
    later([this, id] {
        if (isShown() && lineById(id))
            focusCell(id, Cell::cost);
    });
}

void PurchaseCreateViewState::clearExpiry(int id)
{
    if (Line* line = lineById(id)) {
        line->expiry.reset();
        redraw();
    }
}

void PurchaseCreateViewState::scanInto(int id)
{
    if (!m_env.scanBarcode)
        return;
    const auto alive = m_alive;
    const std::optional<QString> code = m_env.scanBarcode(context);
    // The flag is tested before the call, since the scan may outlast this object. No code read
    // means nothing to do.
    if (*alive && code)
        onBarcodeScanned(id, *code);
}

void PurchaseCreateViewState::onBarcodeScanned(int id, const QString& code)
{
    using namespace purchase_line_grid_state;
    if (!isShown() || !lineById(id))
        return;
    // The code as read, letter for letter: a code differing in case is another code.
    const auto found
        = std::find_if(products.begin(), products.end(), [&code](const Product& p) { return p.barcode && *p.barcode == code; });
    // If several products carry the same barcode, the first in the list is taken. A match goes the
    // same way as a product chosen by hand, including the default quantity, pricing and the move
    // to the next cell.
    if (found != products.end()) {
        selectProduct(id, *found);
        return;
    }
    // Needs no null check: the line was found at the top, and nothing since then has removed it.
    Line* line = lineById(id);
    line->productText = code;
    // An unknown code stays on the line as product text, with the focus in that cell, so the user
    // can correct it or go on from there. The picker is rebuilt last, when the text is in place
    // and the cell has been drawn.
    picker.activate(id, kindNumber(PickKind::product));
    redraw();
    focusCell(id, Cell::product);
    picker.rebuild();
}

void PurchaseCreateViewState::taxSwitchChanged()
{
    const bool on = PurchasesEnvironment::isOn(m_env.showTax);
    const bool turnedOff = m_lastTaxSwitch && !on;
    m_lastTaxSwitch = on;
    // Only the step from on to off clears the typed rates, which is why the previous position is
    // remembered. A repeated off, or a switch back on, leaves them alone. An invoice marked as
    // having tax keeps its rates even when the switch goes off.
    if (turnedOff && !invoiceHasTax) {
        for (Line& line : lines)
            line.taxText.clear();
    }
    redraw();
}
