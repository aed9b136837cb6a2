#include "features/stock/warehouses_screen_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/warehouse_service.h"
#include "features/stock/stock_queries.h"

#include <algorithm>
#include <cmath>

WarehousesScreenState::WarehousesScreenState(HiddenColumns::Load load, HiddenColumns::Save save)
    : m_columns(std::make_unique<HiddenColumns>(kStateClass, columnKeys(), std::move(load), std::move(save)))
{
}

void WarehousesScreenState::setWarehouses(std::vector<Warehouse> rows)
{
    m_warehouses = QList<Warehouse>(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_delivered = true;
    if (m_selected) {
        const auto again = std::find_if(m_warehouses.cbegin(), m_warehouses.cend(),
                                        [this](const Warehouse& w) { return w.id == m_selected->id; });
        if (again != m_warehouses.cend())
            m_selected = *again;
    }
}

QList<Warehouse> WarehousesScreenState::filtered() const
{
    if (m_search.isEmpty())
        return m_warehouses;
    QList<Warehouse> shown;
    for (const Warehouse& w : m_warehouses) {
        if (w.nameEn.toLower().contains(m_search) || (w.nameAr && w.nameAr->toLower().contains(m_search)))
            shown.append(w);
    }
    return shown;
}

PageSlice<Warehouse> WarehousesScreenState::paged()
{
    if (m_search != m_lastSearch) {
        m_lastSearch = m_search;
        m_page = 0;
    }
    PageSlice<Warehouse> slice = PageSlice<Warehouse>::of(filtered(), m_page);
    m_page = slice.page;
    return slice;
}

void WarehousesScreenState::selectWarehouse(AppDatabase& db, const Warehouse& warehouse)
{
    m_selected = warehouse;
    m_showForm = false;
    m_stockRows.clear();
    m_stockSearch.clear();
    loadStock(db, warehouse.id);
}

void WarehousesScreenState::loadStock(AppDatabase& db, const QString& warehouseId)
{
    m_stockLoading = true;
    QList<WarehouseStockRow> rows;
    for (const WarehouseStockEntry& entry : warehouseStockEntries(db, warehouseId)) {
        WarehouseStockRow row;
        row.productId = entry.stock.productId;
        row.quantity = entry.stock.quantity;
        if (entry.product) {
            row.name = entry.product->nameEn;
            row.sku = entry.product->sku;
            row.lowThreshold = entry.product->lowQuantityThreshold;
        } else {
            row.name = kv::t(QStringLiteral("unknownProduct"));
        }
        rows.append(row);
    }
    // Plain code-unit order: capitals before small letters.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const WarehouseStockRow& a, const WarehouseStockRow& b) { return a.name < b.name; });
    // A panel closed or moved on meanwhile keeps what it shows now.
    if (m_selected && m_selected->id == warehouseId)
        m_stockRows = std::move(rows);
    m_stockLoading = false;
}

void WarehousesScreenState::closeStock()
{
    m_selected.reset();
    m_stockRows.clear();
}

QList<WarehouseStockRow> WarehousesScreenState::shownStockRows() const
{
    if (m_stockSearch.isEmpty())
        return m_stockRows;
    const QString needle = m_stockSearch.toLower();
    QList<WarehouseStockRow> shown;
    for (const WarehouseStockRow& row : m_stockRows) {
        if (row.name.toLower().contains(needle) || (row.sku && row.sku->toLower().contains(needle)))
            shown.append(row);
    }
    return shown;
}

int WarehousesScreenState::lowCount() const
{
    return int(std::count_if(m_stockRows.cbegin(), m_stockRows.cend(), [](const WarehouseStockRow& r) { return r.isLow(); }));
}

QString WarehousesScreenState::stockQtyText(double quantity)
{
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    return QString::number(quantity, 'f', whole ? 0 : 2);
}

QString WarehousesScreenState::minText(double threshold)
{
    return QString::number(std::round(threshold), 'f', 0);
}

QString WarehousesScreenState::ledgerRoute(const QString& productId, const QString& warehouseId)
{
    return QStringLiteral("/products/") + productId + QStringLiteral("/ledger?warehouseId=") + warehouseId;
}

void WarehousesScreenState::openForm(const std::optional<Warehouse>& warehouse)
{
    m_editing = warehouse;
    const auto text = [](const std::optional<QString>& value) { return value.value_or(QString()); };
    m_texts = {warehouse ? warehouse->nameEn : QString(), warehouse ? text(warehouse->nameAr) : QString(),
               warehouse ? text(warehouse->addressEn) : QString(), warehouse ? text(warehouse->addressAr) : QString(),
               warehouse ? text(warehouse->phone) : QString()};
    m_isDefault = warehouse && warehouse->isDefault;
    m_showForm = true;
}

void WarehousesScreenState::closeForm()
{
    m_editing.reset();
    m_showForm = false;
}

WarehouseSaveOutcome WarehousesScreenState::save(AppDatabase& db, const QString& tenantId,
                                                 const std::function<bool(PermAction)>& guard)
{
    using Kind = WarehouseSaveOutcome::Kind;
    // A second Enter after the form closed, or while a save runs, saves nothing.
    if (m_saving || !m_showForm)
        return {Kind::busy, {}};
    if (guard && !guard(m_editing ? PermAction::edit : PermAction::add))
        return {Kind::refused, {}};
    if (formText(WarehouseField::nameEn).trimmed().isEmpty())
        return {Kind::blankName, {}};
    m_saving = true;
    WarehouseInput input;
    if (m_editing)
        input.id = m_editing->id;
    input.nameEn = formText(WarehouseField::nameEn);
    input.nameAr = formText(WarehouseField::nameAr);
    input.addressEn = formText(WarehouseField::addressEn);
    input.addressAr = formText(WarehouseField::addressAr);
    input.phone = formText(WarehouseField::phone);
    input.isDefault = m_isDefault;
    try {
        WarehouseService(db, tenantId).saveWarehouse(input);
    } catch (...) {
        m_saving = false;
        return {Kind::failed, failureText(std::current_exception())};
    }
    m_saving = false;
    closeForm();
    return {Kind::saved, {}};
}
