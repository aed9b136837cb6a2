/*
 * Holds what the warehouse list, the stock panel and the form show, and carries their reads and
 * the form's one write. A page arrives through load or, when it was read elsewhere, through
 * setResult; stock rows arrive through loadStock or setStock. The selected warehouse ties these
 * together: it goes into the filter, takes its fresh row from a page, and decides whether arriving
 * stock rows are kept. The form goes from openForm through edits of its texts to save, which
 * closes it once the write succeeds.
 */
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

WarehousesFilter WarehousesScreenState::filter(const QString& tenantId) const
{
    // The selected id goes along so that the page can bring back that warehouse's current row,
    // which setResult then takes over.
    return {tenantId, search(), m_selected ? std::optional<QString>(m_selected->id) : std::nullopt};
}

void WarehousesScreenState::load(AppDatabase& db, const QString& tenantId)
{
    setResult(loadWarehousesPage(db, filter(tenantId), pageToLoad()));
}

void WarehousesScreenState::setResult(WarehousesPage page)
{
    m_result = std::move(page);
    m_delivered = true;
    // The frame follows the page number in the slice, so the two agree even if the read settled on
    // another page than the one asked for.
    setPage(m_result.slice.page);
    // The ids are compared because the selection may have changed since the read began; a late
    // page must not bring the former warehouse back. If the page has no such row, the old one
    // stays.
    if (m_selected && m_result.selected && m_result.selected->id == m_selected->id)
        m_selected = m_result.selected;
}

void WarehousesScreenState::selectWarehouse(AppDatabase& db, const Warehouse& warehouse)
{
    // Choosing comes first: setStock keeps rows only for the warehouse that is selected when they
    // arrive.
    chooseWarehouse(warehouse);
    loadStock(db, warehouse.id);
}

void WarehousesScreenState::chooseWarehouse(const Warehouse& warehouse)
{
    m_selected = warehouse;
    m_showForm = false;
    m_stockRows.clear();
    m_stockSearch.clear();
}

void WarehousesScreenState::loadStock(AppDatabase& db, const QString& warehouseId)
{
    m_stockLoading = true;
    setStock(warehouseId, loadWarehouseStock(db, warehouseId));
}

void WarehousesScreenState::setStock(const QString& warehouseId, QList<WarehouseStockRow> rows)
{
    if (m_selected && m_selected->id == warehouseId)
        m_stockRows = std::move(rows);
    m_stockLoading = false;
}

void WarehousesScreenState::closeStock()
{
    // The stock search is left alone here; chooseWarehouse empties it for the next panel.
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
        // A row without a SKU can match by its name only.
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
    // 12 shows as "12" and 2.5 as "2.50". The finite test is needed because infinity equals its
    // own truncation and would otherwise count as whole.
    const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
    return QString::number(quantity, 'f', whole ? 0 : 2);
}

QString WarehousesScreenState::minText(double threshold)
{
    // Rounds to the nearest whole number, halves away from zero: 2.4 shows as "2", 2.5 as "3".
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
    // The order must match WarehouseField, whose values are the indexes that formText and
    // setFormText use.
    m_texts = {warehouse ? warehouse->nameEn : QString(), warehouse ? text(warehouse->nameAr) : QString(),
               warehouse ? text(warehouse->addressEn) : QString(), warehouse ? text(warehouse->addressAr) : QString(),
               warehouse ? text(warehouse->phone) : QString()};
    m_isDefault = warehouse && warehouse->isDefault;
    m_showForm = true;
}

void WarehousesScreenState::closeForm()
{
    // The texts stay as they are, since openForm overwrites all five.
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
    // Trimming serves this test only: "  " is refused, while " Main " goes to the service with its
    // spaces.
    if (formText(WarehouseField::nameEn).trimmed().isEmpty())
        return {Kind::blankName, {}};
    m_saving = true;
    WarehouseInput input;
    // The id is set for an edit only, which is what tells it from an add.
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
        // Without this reset each later save would return busy.
        m_saving = false;
        return {Kind::failed, failureText(std::current_exception())};
    }
    m_saving = false;
    closeForm();
    return {Kind::saved, {}};
}
