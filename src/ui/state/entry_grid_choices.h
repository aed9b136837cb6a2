#pragma once

#include "database/schema_tables.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "ui/state/entry_grid_view.h"
#include "ui/state/line_picker_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The lists every entry grid's lines pick from (the product, its warehouse and its unit), over
// an editor state like the one entry_grid_keys.h describes. The warehouses are those the line
// offers; a kind of the editor's own (the sale's lots) is left to the editor: the functions
// answer none, or false, for it.

// The search over the products, built again when the list changed behind its back.
const ProductSearch& entrySearchOver(ProductSearch& search, const QList<Product>& products);
// The products that match the typed text, in list order.
QList<Product> entrySearchResults(const ProductSearch& search, const QList<Product>& products, const QString& text);
// A product's cost in its first unit and the invoice currency, after the symbol.
QString entryUnitCostText(const Product& product, const QString& symbol, double rate);

// The first position in the list that matches; 0 when none does.
template <typename List, typename Match>
int entryIndexWhere(const List& list, Match match)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (match(list[i]))
            return static_cast<int>(i);
    }
    return 0;
}

// The picker's hooks over the state's grid, its option counts and start positions.
template <typename State>
void entryWirePicker(State& state, std::shared_ptr<bool> alive)
{
    using PickKind = typename State::PickKind;
    state.picker.setHooks(entryPickerHooks<typename State::Cell>(
        &state.grid, [&state](int line, int kind) { return state.optionsCountFor(line, static_cast<PickKind>(kind)); },
        [&state](int line, int kind) { return state.indexFor(line, static_cast<PickKind>(kind)); }, std::move(alive)));
}

template <typename State>
std::optional<QStringList> entryOptionLabels(const State& state, const typename State::Line& line, typename State::PickKind kind,
                                             const QList<Warehouse>& warehouses)
{
    using PickKind = typename State::PickKind;
    QStringList labels;
    if (kind == PickKind::product) {
        for (const Product& product : state.resultsFor(line.productText))
            labels << product.nameEn;
    } else if (kind == PickKind::warehouse) {
        for (const Warehouse& warehouse : warehouses)
            labels << warehouse.nameEn;
    } else if (kind == PickKind::unit) {
        for (const UnitOption& option : line.units)
            labels << option.name;
    } else {
        return std::nullopt;
    }
    return labels;
}

// How many options the list holds; a typed text that matches no product offers itself as a
// new one, which is one option.
template <typename Line, typename PickKind>
std::optional<int> entryOptionsCount(const ProductSearch& search, const Line& line, PickKind kind,
                                     const QList<Warehouse>& warehouses)
{
    if (kind == PickKind::product) {
        const auto found = search.matches(line.productText).size();
        if (found > 0)
            return static_cast<int>(found);
        return line.productText.trimmed().isEmpty() ? 0 : 1;
    }
    if (kind == PickKind::warehouse)
        return static_cast<int>(warehouses.size());
    if (kind == PickKind::unit)
        return static_cast<int>(line.units.size());
    return std::nullopt;
}

// Where the list starts: on the line's own choice, else the first option.
template <typename Line, typename PickKind>
std::optional<int> entryStartIndex(const Line& line, PickKind kind, const QList<Warehouse>& warehouses)
{
    if (kind == PickKind::product)
        return 0;
    if (kind == PickKind::warehouse)
        return entryIndexWhere(warehouses,
                               [&line](const Warehouse& each) { return line.warehouseId && each.id == *line.warehouseId; });
    if (kind == PickKind::unit) {
        // Two missing ids count as equal.
        return entryIndexWhere(line.units,
                               [&line](const UnitOption& each) { return line.unit && each.unitId == line.unit->unitId; });
    }
    return std::nullopt;
}

// The option at the index (held to the list) taken; on the product list with no match, the
// typed text offered as a new product.
template <typename State>
bool entryPickOption(State& state, const typename State::Line& line, typename State::PickKind kind, int index,
                     const QList<Warehouse>& warehouses)
{
    using PickKind = typename State::PickKind;
    const int id = line.id;
    const auto clamped = [index](qsizetype count) { return LinePickerState::clampedIndex(index, static_cast<int>(count)); };
    if (kind == PickKind::product) {
        const QList<Product> results = state.resultsFor(line.productText);
        if (const auto at = clamped(results.size()))
            state.selectProduct(id, results[*at]);
        else if (!line.productText.trimmed().isEmpty())
            state.openQuickAddProduct(id);
        return true;
    }
    if (kind == PickKind::warehouse) {
        if (const auto at = clamped(warehouses.size()))
            state.selectWarehouse(id, warehouses[*at]);
        return true;
    }
    if (kind == PickKind::unit) {
        if (const auto at = clamped(line.units.size()))
            state.selectUnit(id, line.units[*at]);
        return true;
    }
    return false;
}

// After the warehouse: the unit list when there is a choice, else on past the unit.
template <typename State>
void entryAdvanceFromWarehouse(State& state, int id)
{
    const auto* line = state.lineById(id);
    if (!line)
        return;
    if (line->units.size() < 2)
        state.advanceFromUnit(id);
    else
        state.openPicker(id, State::PickKind::unit);
}

template <typename State>
void entryRemoveLineById(State& state, int id)
{
    if (const auto at = state.indexOf(id)) {
        state.removeLine(*at);
        state.grid.redrawNow();
    }
}

// The quick creation of a product named as the line's cell reads: the new product joins the
// list and the search. None when the form was left or the editor closed meanwhile.
template <typename State>
std::optional<Product> entryQuickAddProduct(State& state, ProductSearch& search,
                                            std::function<std::optional<Product>(QWidget*, const QString&, bool)> newProduct,
                                            std::shared_ptr<bool> alive, int id, bool focusPurchasePrice)
{
    state.closePicker();
    const auto* line = state.lineById(id);
    if (!line || !newProduct)
        return std::nullopt;
    // The typed text becomes the new product's name; blank leaves the name empty.
    const QString typed = line->productText.trimmed();
    const std::optional<Product> created = newProduct(state.context, typed, focusPurchasePrice);
    if (!state.grid.isShown(alive) || !created)
        return std::nullopt;
    state.products.append(*created);
    search.append(*created);
    return created;
}
