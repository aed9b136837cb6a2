#pragma once

#include "base/page_slice.h"
#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "features/stock/stock_queries.h"
#include "ui/state/list_frame_state.h"
#include "ui/state/hidden_columns.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;

enum class WarehouseField { nameEn, nameAr, addressEn, addressAr, phone };

struct WarehouseSaveOutcome {
    enum class Kind { refused, blankName, busy, saved, failed }; // busy: running, or no form open
    Kind kind = Kind::refused;
    QString error; // the failure's text
};

// The warehouses screen without widgets, on the list frame's state: the tenant's warehouses a
// page at a time with the search (the frame's) in SQL, hidden columns, the selected warehouse
// with its stock, and the add/edit form. The screen reads a page off the interface thread
// (loadWarehousesPage) and hands it over with setResult; load reads in place.
class WarehousesScreenState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_WarehousesScreenState");
    static inline const QString kColPashto = QStringLiteral("Name (PS)");
    static inline const QString kColName = QStringLiteral("Name");
    static inline const QString kColDefault = QStringLiteral("Default");
    static QString colPrefKey() { return HiddenColumns::prefKey(kStateClass); }
    static QStringList columnKeys() { return {kColPashto, kColName, kColDefault}; }

    WarehousesScreenState(HiddenColumns::Load load, HiddenColumns::Save save);

    // The read a page asks for.
    WarehousesFilter filter(const QString& tenantId) const;
    // Reads the page asked for in place: the first one when the search changed since.
    void load(AppDatabase& db, const QString& tenantId);
    // A page read: a selected warehouse takes its new row, so an edit shows in its panel.
    void setResult(WarehousesPage page);
    bool delivered() const { return m_delivered; }
    // The page's warehouses, by English name.
    const QList<Warehouse>& warehouses() const { return m_result.slice.rows; }
    const PageSlice<Warehouse>& paged() const { return m_result.slice; }
    // The tenant's warehouses, whatever the search.
    int allCount() const { return m_result.allCount; }

    const QSet<QString>& hiddenCols() const { return m_columns->hidden(); }
    bool isHidden(const QString& key) const { return m_columns->hidden().contains(key); }
    void toggleColumn(const QString& key) { m_columns->toggle(key); }

    // Selection and the stock panel.
    const std::optional<Warehouse>& selected() const { return m_selected; }
    bool isSelected(const Warehouse& w) const { return m_selected && m_selected->id == w.id; }
    // Selects, leaves the form, empties the rows and their search, then reads the stock in place.
    void selectWarehouse(AppDatabase& db, const Warehouse& warehouse);
    // The same without the read: the rows follow with setStock.
    void chooseWarehouse(const Warehouse& warehouse);
    void loadStock(AppDatabase& db, const QString& warehouseId);
    void setStockLoading() { m_stockLoading = true; }
    // A panel closed or moved on meanwhile keeps what it shows now.
    void setStock(const QString& warehouseId, QList<WarehouseStockRow> rows);
    void closeStock();
    const QList<WarehouseStockRow>& stockRows() const { return m_stockRows; }
    bool stockLoading() const { return m_stockLoading; }
    const QString& stockSearch() const { return m_stockSearch; }
    void setStockSearch(const QString& text) { m_stockSearch = text; }
    // The rows whose name or SKU holds the search, in any case.
    QList<WarehouseStockRow> shownStockRows() const;
    // Low rows of the whole warehouse, whatever the search.
    int lowCount() const;
    static QString stockQtyText(double quantity);
    static QString minText(double threshold);
    static QString ledgerRoute(const QString& productId, const QString& warehouseId);

    // The form.
    void openForm(const std::optional<Warehouse>& warehouse);
    void closeForm();
    bool showForm() const { return m_showForm; }
    const std::optional<Warehouse>& editing() const { return m_editing; }
    bool saving() const { return m_saving; }
    bool isDefault() const { return m_isDefault; }
    void setIsDefault(bool on) { m_isDefault = on; }
    const QString& formText(WarehouseField field) const { return m_texts[size_t(field)]; }
    void setFormText(WarehouseField field, const QString& text) { m_texts[size_t(field)] = text; }
    // Checks the add or edit right first, then the English name; writes through the warehouse
    // service. A failure keeps the form open with what was typed.
    WarehouseSaveOutcome save(AppDatabase& db, const QString& tenantId, const std::function<bool(PermAction)>& guard);

private:
    std::unique_ptr<HiddenColumns> m_columns;
    WarehousesPage m_result;
    bool m_delivered = false;
    std::optional<Warehouse> m_selected;
    QList<WarehouseStockRow> m_stockRows;
    bool m_stockLoading = false;
    QString m_stockSearch;
    bool m_showForm = false;
    std::optional<Warehouse> m_editing;
    bool m_saving = false;
    bool m_isDefault = false;
    std::array<QString, 5> m_texts;
};
