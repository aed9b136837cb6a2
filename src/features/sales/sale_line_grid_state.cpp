// The sale editor's line grid without widgets: the pickers of its cells, the way a keyboard
// user is led from the product to the quantity, the lots and the cost of each line.
#include "features/sales/sale_create_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"
#include "features/sales/sales_queries.h"
#include "session/permission_checks.h"
#include "ui/state/below_cost.h"
#include "ui/state/entry_grid_cells.h"
#include "ui/state/entry_grid_choices.h"
#include "ui/state/entry_grid_keys.h"
#include "ui/state/entry_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace {
namespace sale_line_grid_state {

using Cell = SaleCreateViewState::Cell;
using PickKind = SaleCreateViewState::PickKind;

int kindNumber(PickKind kind)
{
    return static_cast<int>(kind);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString errorText(const std::exception& error)
{
    return exceptionText(error);
}

} // namespace sale_line_grid_state
} // namespace

// --- Wiring ----------------------------------------------------------------------------------

void SaleCreateViewState::wirePicker()
{
    entryWirePicker(*this, m_alive);
}

void SaleCreateViewState::redraw() const
{
    grid.redrawNow();
}

bool SaleCreateViewState::isShown() const
{
    return grid.isShown(m_alive);
}

void SaleCreateViewState::later(std::function<void()> work) const
{
    grid.later(m_alive, std::move(work));
}

void SaleCreateViewState::lineRead(std::function<void()> read) const
{
    if (m_env.lineRead)
        m_env.lineRead(std::move(read));
    else
        read();
}

const ProductSearch& SaleCreateViewState::search() const
{
    return entrySearchOver(m_search, products);
}

bool SaleCreateViewState::useBatch() const
{
    return SalesEnvironment::isOn(m_env.useBatch);
}

bool SaleCreateViewState::useImei() const
{
    return SalesEnvironment::isOn(m_env.useImei);
}

bool SaleCreateViewState::useExpiry() const
{
    return SalesEnvironment::isOn(m_env.useExpiry);
}

// --- Layout ----------------------------------------------------------------------------------

int SaleCreateViewState::fixedColsWidth(bool batchShown, bool taxShown)
{
    // number 34, warehouse 130, unit 90; qty 74, price 96, discount 104, amount 104, remove 36.
    return 254 + (batchShown ? 150 : 0) + 74 + 96 + 104 + (taxShown ? 66 : 0) + 104 + 36;
}

SaleCreateViewState::TableLayout SaleCreateViewState::tableLayout(int offeredWidth, int fixedWidth)
{
    const EntryTableLayout layout = entryTableLayout(offeredWidth, fixedWidth);
    return {layout.width, layout.productWidth, layout.scrolls};
}

QList<SaleCreateViewState::GridRow> SaleCreateViewState::gridRows() const
{
    QList<GridRow> rows;
    const bool trailingBlank = !lines.empty() && !lines.back().product;
    const size_t shownLines = trailingBlank ? lines.size() - 1 : lines.size();
    int number = 1;
    for (size_t i = 0; i < shownLines; ++i)
        rows.append(GridRow{false, i, number++});
    for (size_t i = 0; i < services.size(); ++i)
        rows.append(GridRow{true, i, number++});
    if (trailingBlank)
        rows.append(GridRow{false, lines.size() - 1, static_cast<int>(lines.size() - 1 + services.size()) + 1});
    return rows;
}

// --- Options and cell texts ------------------------------------------------------------------

QList<Product> SaleCreateViewState::resultsFor(const QString& text) const
{
    return entrySearchResults(search(), products, text);
}

SaleCreateViewState::SuggestionText SaleCreateViewState::suggestionText(const Product& product) const
{
    SuggestionText text;
    text.name = product.nameEn;
    if (canSeeProfit())
        text.cost = entryUnitCostText(product, currencySymbol, exchangeRate);
    const ProductUnits units{product.unitId, product.unit2Id, product.unit2Factor, product.unit3Id, product.unit3Factor};
    const auto nameOf = [this](const std::optional<QString>& id) -> std::optional<QString> {
        if (!id || !unitNames.contains(*id))
            return std::nullopt;
        return unitNames.value(*id);
    };
    text.stock = kv::t(QStringLiteral("qtyLeft")).replace(QStringLiteral("{qty}"), stockLabel(units, nameOf, product.quantity));
    text.outOfStock = product.quantity <= 0.0;
    return text;
}

QList<Warehouse> SaleCreateViewState::warehouseOptions(const Line& line) const
{
    return line.warehouses.isEmpty() ? warehouses : line.warehouses;
}

QStringList SaleCreateViewState::optionLabels(const Line& line, PickKind kind) const
{
    if (const auto labels = entryOptionLabels(*this, line, kind, warehouseOptions(line)))
        return *labels;
    QStringList labels;
    for (const InventoryLot& lot : line.lots)
        labels << batchLabel(lot);
    return labels;
}

int SaleCreateViewState::optionsCountFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    return entryOptionsCount(search(), *line, kind, warehouseOptions(*line)).value_or(static_cast<int>(line->lots.size()));
}

int SaleCreateViewState::indexFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    if (const auto at = entryStartIndex(*line, kind, warehouseOptions(*line)))
        return *at;
    return entryIndexWhere(line->lots, [line](const InventoryLot& lot) { return line->lotId && lot.id == *line->lotId; });
}

bool SaleCreateViewState::cellEnabled(const Line& line, Cell cell) const
{
    using namespace sale_line_grid_state;
    if (!line.product)
        return cell == Cell::product;
    switch (cell) {
    case Cell::product:
        return true;
    case Cell::warehouse:
        return warehouseOptions(line).size() > 1;
    case Cell::unit:
        return line.units.size() > 1;
    case Cell::batch:
        return useBatch() && line.lots.size() > 1;
    case Cell::qty:
    case Cell::price:
    case Cell::disc:
        return true;
    case Cell::tax:
        return showTaxUi();
    }
    return false;
}

QString SaleCreateViewState::warehouseCellText(const Line& line) const
{
    for (const Warehouse& warehouse : warehouseOptions(line)) {
        if (line.warehouseId && warehouse.id == *line.warehouseId)
            return warehouse.nameEn;
    }
    return line.product ? kv::t(QStringLiteral("selectDash")) : QString();
}

QString SaleCreateViewState::unitCellText(const Line& line) const
{
    if (line.unit)
        return line.unit->name;
    return line.product ? kv::t(QStringLiteral("selectDash")) : QString();
}

QString SaleCreateViewState::batchCellText(const Line& line) const
{
    if (!line.product)
        return {};
    const auto numberOf = [](const InventoryLot& lot) {
        const QString number = lot.batchNumber.value_or(QString()).trimmed();
        return number.isEmpty() ? kv::t(QStringLiteral("noBatch")) : number;
    };
    if (line.lots.isEmpty())
        return kv::t(QStringLiteral("autoLabel"));
    if (line.lots.size() == 1)
        return numberOf(line.lots.first());
    for (const InventoryLot& lot : line.lots) {
        if (line.lotId && lot.id == *line.lotId)
            return numberOf(lot);
    }
    return kv::t(QStringLiteral("selectDash"));
}

QString SaleCreateViewState::batchLabel(const InventoryLot& lot) const
{
    const QString number = lot.batchNumber.value_or(QString()).trimmed();
    QString label = number.isEmpty() ? kv::t(QStringLiteral("noBatch")) : number;
    label += QStringLiteral(" · ") + kv::t(QStringLiteral("qty")) + QStringLiteral(": ") + entryNumber(lot.qtyRemaining);
    if (useExpiry() && lot.expiryDate) {
        const QDate day = lot.expiryDate->toLocalTime().date();
        label += QStringLiteral("  ·  ") + kv::t(QStringLiteral("expShort")) + QStringLiteral(": ")
            + QStringLiteral("%1/%2/%3")
                  .arg(day.day(), 2, 10, QLatin1Char('0'))
                  .arg(day.month(), 2, 10, QLatin1Char('0'))
                  .arg(day.year());
    }
    return label;
}

QString SaleCreateViewState::amountText(const Line& line) const
{
    using namespace sale_line_grid_state;
    return line.product ? twoDecimals(line.amount()) : QString();
}

std::optional<SaleCreateViewState::MarginBadge> SaleCreateViewState::marginBadge(const Line& line) const
{
    if (!line.product || !canSeeProfit())
        return std::nullopt;
    double cost = line.cost.value_or(line.product->purchasePrice) * line.unitFactor();
    if (exchangeRate != 0.0)
        cost /= exchangeRate;
    const double price = line.price();
    if (!(price > 0.0) || !(cost > 0.0))
        return std::nullopt;
    const double margin = (price - cost) / price * 100.0;
    if (margin >= 0.0)
        return MarginBadge{QStringLiteral("+") + QString::number(margin, 'f', 0) + QLatin1Char('%'), true};
    return MarginBadge{QString::number(margin, 'f', 0) + QLatin1Char('%'), false};
}

QString SaleCreateViewState::belowCostNotice() const
{
    const bool showCost = canSeeCost(m_env.permissions);
    QStringList warnings;
    for (const GridRow& entry : gridRows()) {
        if (entry.service)
            continue;
        const Line& line = lines[entry.index];
        if (!line.product)
            continue;
        double cost = line.cost.value_or(line.product->purchasePrice) * line.unitFactor();
        if (exchangeRate != 0.0)
            cost /= exchangeRate;
        const QString warning = belowCostWarning(line.price(), cost, showCost, currencySymbol);
        if (!warning.isEmpty())
            warnings << kv::t(QStringLiteral("lineNumberedWarning"), QStringLiteral("Line {number}: {warning}"),
                              {{QStringLiteral("number"), QString::number(entry.number)}, {QStringLiteral("warning"), warning}});
    }
    return warnings.join(u'\n');
}

SaleCreateViewState::ServiceRowText SaleCreateViewState::serviceRowText(size_t index) const
{
    ServiceRowText text;
    if (index >= services.size())
        return text;
    const AdditionalServiceEntry& service = services[index];
    const QString dash = QString::fromUtf8("\u2014");
    text.description = service.description;
    const QString vendorName = vendorNames.value(service.vendorId);
    text.detail = kv::t(QStringLiteral("vendor")) + QStringLiteral(": ") + (vendorName.isEmpty() ? dash : vendorName);
    const bool profitShown = canSeeProfit();
    if (profitShown)
        text.detail += QStringLiteral(" · ") + kv::t(QStringLiteral("additionalServiceCost")) + QLatin1Char(' ') + currencySymbol
            + QString::number(service.cost, 'f', 2);
    text.unit = service.unitName.value_or(QString()).isEmpty() ? dash : *service.unitName;
    text.qty
        = service.qty == std::floor(service.qty) ? QString::number(service.qty, 'f', 0) : QString::number(service.qty, 'f', 2);
    text.price = QString::number(service.salePrice, 'f', 2);
    text.amount = QString::number(service.qty * service.salePrice, 'f', 2);
    if (profitShown && service.salePrice > 0.0) {
        const double margin = (service.salePrice - service.cost) / service.salePrice * 100.0;
        text.badge = margin >= 0.0 ? MarginBadge{QStringLiteral("+") + QString::number(margin, 'f', 0) + QLatin1Char('%'), true}
                                   : MarginBadge{QString::number(margin, 'f', 0) + QLatin1Char('%'), false};
    }
    return text;
}

// --- The picker ------------------------------------------------------------------------------

void SaleCreateViewState::activatePicker(int line, PickKind kind)
{
    using namespace sale_line_grid_state;
    picker.activate(line, kindNumber(kind));
}

void SaleCreateViewState::openPicker(int line, PickKind kind)
{
    using namespace sale_line_grid_state;
    picker.open(line, kindNumber(kind));
}

void SaleCreateViewState::productTextEdited(int id, const QString& text)
{
    entryProductTextEdited(*this, id, text);
}

void SaleCreateViewState::numberEdited(int id, Cell cell, const QString& text)
{
    using namespace sale_line_grid_state;
    if (entryFigureEdited(*this, id, cell, text, Cell::price, &Line::priceText) && cell == Cell::qty)
        refreshLineCost(id);
}

void SaleCreateViewState::toggleDiscountMode(int id)
{
    entryToggleDiscountMode(*this, id);
}

bool SaleCreateViewState::onProductKey(int id, Key key)
{
    return entryProductKey(*this, id, key);
}

bool SaleCreateViewState::onPickKey(int id, PickKind kind, Key key)
{
    return entryPickKey(*this, id, kind, key);
}

void SaleCreateViewState::pickOption(int id, PickKind kind, int index)
{
    const Line* line = lineById(id);
    if (!line || entryPickOption(*this, *line, kind, index, warehouseOptions(*line)))
        return;
    if (const auto at = LinePickerState::clampedIndex(index, static_cast<int>(line->lots.size())))
        selectBatch(id, line->lots[*at]);
}

void SaleCreateViewState::submitCell(int id, Cell cell)
{
    using namespace sale_line_grid_state;
    if (entrySubmitLineEnd(*this, id, cell))
        return;
    if (cell == Cell::qty)
        grid.focusCell(id, Cell::price);
    else if (cell == Cell::price)
        grid.focusCell(id, Cell::disc);
}

void SaleCreateViewState::removeLineById(int id)
{
    entryRemoveLineById(*this, id);
}

void SaleCreateViewState::focusNextRowProduct(int id)
{
    entryFocusNextRowProduct(*this, m_alive, id);
}

// --- Choices ---------------------------------------------------------------------------------

void SaleCreateViewState::selectProduct(int id, const Product& chosen)
{
    using namespace sale_line_grid_state;
    const Product product = chosen; // the list it came from may grow below
    closePicker();
    QList<Warehouse> offered;
    try {
        offered = warehousesFor(product.id);
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("stocked warehouses not read: ") + errorText(error));
    }
    if (!isShown())
        return;
    const auto at = indexOf(id);
    if (!at)
        return;
    setProduct(*at, product, offered);
    redraw();
    refreshLineCost(id);
    refreshLots(id, [this, id] {
        if (isShown())
            advanceFromProduct(id);
    });
}

void SaleCreateViewState::selectWarehouse(int id, const Warehouse& warehouse)
{
    if (!entryChooseOnLine(*this, id, [&warehouse](Line& line) { line.warehouseId = warehouse.id; }))
        return;
    refreshLineCost(id);
    refreshLots(id, [this, id] {
        if (isShown())
            advanceFromWarehouse(id);
    });
}

void SaleCreateViewState::selectUnit(int id, const UnitOption& option)
{
    const auto priced = [this, &option](Line& line) {
        line.unit = option;
        if (line.product) {
            const double perUnit = line.product->sellingPrice * option.factor;
            line.priceText = entryNumber(exchangeRate == 0.0 ? perUnit : perUnit / exchangeRate);
        }
    };
    if (!entryChooseOnLine(*this, id, priced))
        return;
    refreshLineCost(id);
    advanceFromUnit(id);
}

void SaleCreateViewState::selectBatch(int id, const InventoryLot& lot)
{
    if (entryChooseOnLine(*this, id, [&lot](Line& line) { line.lotId = lot.id; }))
        focusQty(id);
}

void SaleCreateViewState::openQuickAddProduct(int id)
{
    if (const auto created = entryQuickAddProduct(*this, m_search, m_env.newProduct, m_alive, id, false)) {
        redraw();
        selectProduct(id, *created);
    }
}

void SaleCreateViewState::advanceFromProduct(int id)
{
    using namespace sale_line_grid_state;
    const Line* line = lineById(id);
    if (!line)
        return;
    // No stock anywhere lists every warehouse in the cell, but is no choice to ask for.
    if (line->warehouses.size() < 2)
        advanceFromWarehouse(id);
    else
        openPicker(id, PickKind::warehouse);
}

void SaleCreateViewState::advanceFromWarehouse(int id)
{
    entryAdvanceFromWarehouse(*this, id);
}

void SaleCreateViewState::advanceFromUnit(int id)
{
    using namespace sale_line_grid_state;
    const Line* line = lineById(id);
    if (!line)
        return;
    if (line->product && line->product->trackImei && useImei()) {
        const auto alive = m_alive;
        pickImeis(id);
        if (*alive && isShown())
            focusQty(id);
        return;
    }
    if (line->lots.size() < 2)
        focusQty(id);
    else
        openPicker(id, PickKind::batch);
}

void SaleCreateViewState::focusQty(int id)
{
    using namespace sale_line_grid_state;
    later([this, id] {
        if (isShown() && lineById(id) && grid.focus)
            grid.focus(id, Cell::qty);
    });
}

void SaleCreateViewState::pickImeis(int id)
{
    using namespace sale_line_grid_state;
    const Line* line = lineById(id);
    if (!line || !line->product)
        return;
    const Product product = *line->product;
    QStringList initial;
    for (const ProductImei& imei : line->imeis)
        initial << imei.id;
    QList<ProductImei> options;
    try {
        const auto db = database();
        ImeiService imeiRegister(*db, m_env.tenant());
        const std::vector<ProductImei> available = imeiRegister.availableFor(product.id);
        QSet<QString> availableIds;
        for (const ProductImei& row : available)
            availableIds.insert(row.id);
        // An edited invoice offers the numbers it already sold before the free ones.
        if (m_invoice) {
            for (const ProductImei& row : imeiRegister.forReference(m_invoice->id)) {
                if (row.productId == product.id && !availableIds.contains(row.id))
                    options.append(row);
            }
        }
        options.append(QList<ProductImei>(available.begin(), available.end()));
    } catch (const std::exception& error) {
        logDebug("Sales", QStringLiteral("IMEI numbers not read: ") + errorText(error));
        return;
    }
    if (!isShown() || !m_env.chooseImeis)
        return;
    const auto alive = m_alive;
    const auto result = m_env.chooseImeis(context, options, product.nameEn, initial);
    if (!*alive || !isShown() || !result)
        return;
    Line* now = lineById(id);
    if (!now || !now->product || now->product->id != product.id)
        return;
    now->imeis = *result;
    if (!result->isEmpty())
        now->qtyText = QString::number(result->size());
    redraw();
    refreshLineCost(id);
}

// --- Lots and cost ---------------------------------------------------------------------------

QList<Warehouse> SaleCreateViewState::warehousesFor(const QString& productId)
{
    const QSet<QString> stocked = stockedWarehouseIds(*database(), productId);
    QList<Warehouse> offered;
    for (const Warehouse& warehouse : warehouses) {
        if (stocked.contains(warehouse.id))
            offered.append(warehouse);
    }
    return offered;
}

QList<InventoryLot> SaleCreateViewState::lotsFor(const QString& productId, const std::optional<QString>& warehouseId)
{
    if (!useBatch() || !warehouseId)
        return {};
    return openLotsIn(*database(), productId, *warehouseId);
}

void SaleCreateViewState::refreshLots(int id, std::function<void()> then)
{
    using namespace sale_line_grid_state;
    Line* line = lineById(id);
    if (!line)
        return;
    if (!line->product) {
        line->lots.clear();
        line->lotId.reset();
        redraw();
        if (then)
            then();
        return;
    }
    const int ticket = ++line->lotTicket;
    const QString productId = line->product->id;
    const std::optional<QString> warehouse = line->warehouseId;
    const auto alive = m_alive;
    lineRead([this, alive, id, ticket, productId, warehouse, then = std::move(then)] {
        if (!*alive)
            return;
        QList<InventoryLot> found;
        try {
            found = lotsFor(productId, warehouse);
        } catch (const std::exception& error) {
            logDebug("Sales", QStringLiteral("lots not read: ") + errorText(error));
            return;
        }
        if (!*alive || !isShown())
            return;
        Line* now = lineById(id);
        if (!now || !now->product || now->product->id != productId || now->lotTicket != ticket)
            return;
        now->lots = found;
        now->lotId = found.size() == 1 ? std::optional<QString>(found.first().id) : std::nullopt;
        redraw();
        if (then)
            then();
    });
}

void SaleCreateViewState::refreshLineCost(int id)
{
    using namespace sale_line_grid_state;
    Line* line = lineById(id);
    if (!line)
        return;
    if (!line->product) {
        line->cost.reset();
        redraw();
        return;
    }
    // Each typed digit asks again; a slow answer for an earlier quantity must not win.
    const int ticket = ++line->costTicket;
    const QString productId = line->product->id;
    const double fallback = line->product->purchasePrice;
    const double baseQuantity = line->qty() * line->unitFactor();
    const std::optional<QString> warehouse = line->warehouseId;
    const auto alive = m_alive;
    lineRead([this, alive, id, ticket, productId, fallback, baseQuantity, warehouse] {
        if (!*alive)
            return;
        double cost = 0.0;
        try {
            const auto db = database();
            cost = InventoryService(*db, m_env.tenant()).previewUnitCost(productId, fallback, baseQuantity, warehouse);
        } catch (const std::exception& error) {
            logDebug("Sales", QStringLiteral("line cost not read: ") + errorText(error));
            return;
        }
        if (!*alive || !isShown())
            return;
        Line* now = lineById(id);
        if (!now || !now->product || now->product->id != productId || now->costTicket != ticket)
            return;
        now->cost = cost;
        redraw();
    });
}
