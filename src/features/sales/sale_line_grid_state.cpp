// The sale editor's line grid without widgets: the pickers of its cells, the way a keyboard
// user is led from the product to the quantity, the lots and the cost of each line.
#include "features/sales/sale_create_state.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/imei_service.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"
#include "features/sales/sales_queries.h"
#include "ui/state/entry_grid_keys.h"

#include <algorithm>
#include <cmath>

namespace {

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
    return QString::fromUtf8(error.what());
}

} // namespace

// --- Wiring ----------------------------------------------------------------------------------

void SaleCreateViewState::wirePicker()
{
    picker.setHooks(entryPickerHooks<Cell>(
        &grid, [this](int line, int kind) { return optionsCountFor(line, static_cast<PickKind>(kind)); },
        [this](int line, int kind) { return indexFor(line, static_cast<PickKind>(kind)); }, m_alive));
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
    // The list is public; a product added behind the search's back is picked up here.
    if (m_search.size() != products.size())
        m_search.reset(products);
    return m_search;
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
    if (offeredWidth >= fixedWidth + 200)
        return {offeredWidth, offeredWidth - fixedWidth, false};
    return {fixedWidth + 200, 200, true};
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
    QList<Product> found;
    for (const int at : search().matches(text))
        found.append(products[at]);
    return found;
}

SaleCreateViewState::SuggestionText SaleCreateViewState::suggestionText(const Product& product) const
{
    SuggestionText text;
    text.name = product.nameEn;
    if (canSeeProfit()) {
        const double perUnitOne = priceForUnitOne(product, product.purchasePrice);
        text.cost = currencySymbol + twoDecimals(exchangeRate == 0.0 ? perUnitOne : perUnitOne / exchangeRate);
    }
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
    QStringList labels;
    switch (kind) {
    case PickKind::product:
        for (const Product& product : resultsFor(line.productText))
            labels << product.nameEn;
        break;
    case PickKind::warehouse:
        for (const Warehouse& warehouse : warehouseOptions(line))
            labels << warehouse.nameEn;
        break;
    case PickKind::unit:
        for (const UnitOption& option : line.units)
            labels << option.name;
        break;
    case PickKind::batch:
        for (const InventoryLot& lot : line.lots)
            labels << batchLabel(lot);
        break;
    }
    return labels;
}

int SaleCreateViewState::optionsCountFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    switch (kind) {
    case PickKind::product: {
        const auto found = search().matches(line->productText).size();
        if (found > 0)
            return static_cast<int>(found);
        return line->productText.trimmed().isEmpty() ? 0 : 1; // the add row
    }
    case PickKind::warehouse:
        return static_cast<int>(warehouseOptions(*line).size());
    case PickKind::unit:
        return static_cast<int>(line->units.size());
    case PickKind::batch:
        return static_cast<int>(line->lots.size());
    }
    return 0;
}

int SaleCreateViewState::indexFor(int id, PickKind kind) const
{
    const Line* line = lineById(id);
    if (!line)
        return 0;
    qsizetype at = -1;
    switch (kind) {
    case PickKind::product:
        return 0;
    case PickKind::warehouse: {
        const QList<Warehouse> options = warehouseOptions(*line);
        for (qsizetype i = 0; i < options.size() && at < 0; ++i) {
            if (line->warehouseId && options[i].id == *line->warehouseId)
                at = i;
        }
        break;
    }
    case PickKind::unit:
        for (qsizetype i = 0; i < line->units.size() && at < 0; ++i) {
            if (line->unit && line->units[i].unitId == line->unit->unitId)
                at = i;
        }
        break;
    case PickKind::batch:
        for (qsizetype i = 0; i < line->lots.size() && at < 0; ++i) {
            if (line->lotId && line->lots[i].id == *line->lotId)
                at = i;
        }
        break;
    }
    return at < 0 ? 0 : static_cast<int>(at);
}

bool SaleCreateViewState::cellEnabled(const Line& line, Cell cell) const
{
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
    picker.activate(line, kindNumber(kind));
}

void SaleCreateViewState::openPicker(int line, PickKind kind)
{
    picker.open(line, kindNumber(kind));
}

void SaleCreateViewState::productTextEdited(int id, const QString& text)
{
    entryProductTextEdited(*this, id, text);
}

void SaleCreateViewState::numberEdited(int id, Cell cell, const QString& text)
{
    Line* line = lineById(id);
    if (!line)
        return;
    switch (cell) {
    case Cell::qty:
        line->qtyText = text;
        break;
    case Cell::price:
        line->priceText = text;
        break;
    case Cell::disc:
        line->discText = text;
        break;
    case Cell::tax:
        line->taxText = text;
        break;
    default:
        return;
    }
    redraw();
    if (cell == Cell::qty)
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
    if (!line)
        return;
    const auto clamped = [index](qsizetype count) { return LinePickerState::clampedIndex(index, static_cast<int>(count)); };
    switch (kind) {
    case PickKind::product: {
        const QList<Product> results = resultsFor(line->productText);
        if (const auto at = clamped(results.size()))
            selectProduct(id, results[*at]);
        else if (!line->productText.trimmed().isEmpty())
            openQuickAddProduct(id);
        break;
    }
    case PickKind::warehouse: {
        const QList<Warehouse> options = warehouseOptions(*line);
        if (const auto at = clamped(options.size()))
            selectWarehouse(id, options[*at]);
        break;
    }
    case PickKind::unit:
        if (const auto at = clamped(line->units.size()))
            selectUnit(id, line->units[*at]);
        break;
    case PickKind::batch:
        if (const auto at = clamped(line->lots.size()))
            selectBatch(id, line->lots[*at]);
        break;
    }
}

void SaleCreateViewState::submitCell(int id, Cell cell)
{
    const auto focus = [this, id](Cell next) {
        if (grid.focus)
            grid.focus(id, next);
    };
    switch (cell) {
    case Cell::qty:
        focus(Cell::price);
        break;
    case Cell::price:
        focus(Cell::disc);
        break;
    case Cell::disc:
        if (showTaxUi())
            focus(Cell::tax);
        else
            focusNextRowProduct(id);
        break;
    case Cell::tax:
        focusNextRowProduct(id);
        break;
    default:
        break;
    }
}

void SaleCreateViewState::removeLineById(int id)
{
    if (const auto at = indexOf(id)) {
        removeLine(*at);
        redraw();
    }
}

void SaleCreateViewState::focusNextRowProduct(int id)
{
    entryFocusNextRowProduct(*this, m_alive, id);
}

// --- Choices ---------------------------------------------------------------------------------

void SaleCreateViewState::selectProduct(int id, const Product& chosen)
{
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
    closePicker();
    Line* line = lineById(id);
    if (!line)
        return;
    line->warehouseId = warehouse.id;
    redraw();
    refreshLineCost(id);
    refreshLots(id, [this, id] {
        if (isShown())
            advanceFromWarehouse(id);
    });
}

void SaleCreateViewState::selectUnit(int id, const UnitOption& option)
{
    closePicker();
    Line* line = lineById(id);
    if (!line)
        return;
    line->unit = option;
    if (line->product) {
        const double perUnit = line->product->sellingPrice * option.factor;
        line->priceText = entryNumber(exchangeRate == 0.0 ? perUnit : perUnit / exchangeRate);
    }
    redraw();
    refreshLineCost(id);
    advanceFromUnit(id);
}

void SaleCreateViewState::selectBatch(int id, const InventoryLot& lot)
{
    closePicker();
    Line* line = lineById(id);
    if (!line)
        return;
    line->lotId = lot.id;
    redraw();
    focusQty(id);
}

void SaleCreateViewState::openQuickAddProduct(int id)
{
    closePicker();
    const Line* line = lineById(id);
    if (!line || !m_env.newProduct)
        return;
    // The typed text becomes the new product's name; blank leaves the name empty.
    const QString typed = line->productText.trimmed();
    const auto alive = m_alive;
    const std::optional<Product> created = m_env.newProduct(context, typed, false);
    if (!*alive || !isShown() || !created)
        return;
    products.append(*created);
    m_search.append(*created);
    redraw();
    selectProduct(id, *created);
}

void SaleCreateViewState::advanceFromProduct(int id)
{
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
    const Line* line = lineById(id);
    if (!line)
        return;
    if (line->units.size() < 2)
        advanceFromUnit(id);
    else
        openPicker(id, PickKind::unit);
}

void SaleCreateViewState::advanceFromUnit(int id)
{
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
    later([this, id] {
        if (isShown() && lineById(id) && grid.focus)
            grid.focus(id, Cell::qty);
    });
}

void SaleCreateViewState::pickImeis(int id)
{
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
