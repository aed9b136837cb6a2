#pragma once

#include "base/csv_writer.h"
#include "features/catalogue/catalogue_queries.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/list_frame_state.h"

#include <QDate>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The product list without widgets, on the list frame's state: the search, the name order, the
// page and the open product are the frame's; the status chips (they combine, so none is the
// frame's one chip), attribute and currency filters, hidden columns, the ticks of select mode
// and the texts the rows show are the list's own. The page comes from loadProductsFramePage.
class ProductsScreenState : public ListFrameState {
public:
    static inline const QString kStateClass = QStringLiteral("_ProductsScreenState");
    static QString colPrefKey() { return HiddenColumns::prefKey(kStateClass); }
    static QString sortPrefKey() { return QStringLiteral("sort_asc_") + kStateClass; }

    ProductsScreenState(bool lowStockOnly, HiddenColumns::Load load, HiddenColumns::Save save);

    // Settings and the column keys they give, in table order.
    void setSwitches(const CatalogueSwitches& switches);
    const CatalogueSwitches& switches() const { return m_switches; }
    // Without it the buy price is no column at all, neither shown nor offered.
    void setCostShown(bool shown);
    bool costShown() const { return m_costShown; }
    QStringList columnKeys() const;
    static QString columnLabel(const QString& key);
    const QSet<QString>& hiddenCols() const { return m_columns->hidden(); }
    bool isHidden(const QString& key) const { return m_columns->hidden().contains(key); }
    void toggleColumn(const QString& key);

    // Flips the name order and keeps it for the next start; the page stays.
    void toggleSort() override;

    // The chips.
    bool lowStockOnly() const { return m_lowStockOnly; }
    bool nearExpiryOnly() const { return m_nearExpiryOnly; }
    bool expiredOnly() const { return m_expiredOnly; }
    void toggleLowStock() { m_lowStockOnly = !m_lowStockOnly; }
    void toggleNearExpiry() { m_nearExpiryOnly = !m_nearExpiryOnly; }
    void toggleExpired() { m_expiredOnly = !m_expiredOnly; }
    void toggleInactiveFilter();

    // Attribute and currency filters.
    const std::optional<QString>& categoryId() const { return m_categoryId; }
    const std::optional<QString>& brandId() const { return m_brandId; }
    const std::optional<QString>& manufacturerId() const { return m_manufacturerId; }
    const QString& status() const { return m_status; }
    const std::optional<QString>& displayCurrencyId() const { return m_displayCurrencyId; }
    const std::optional<QString>& regCurrencyId() const { return m_regCurrencyId; }
    void setCategoryId(std::optional<QString> id) { m_categoryId = std::move(id); }
    void setBrandId(std::optional<QString> id) { m_brandId = std::move(id); }
    void setManufacturerId(std::optional<QString> id) { m_manufacturerId = std::move(id); }
    void setStatus(const std::optional<QString>& status) { m_status = status.value_or(QStringLiteral("all")); }
    void setDisplayCurrencyId(std::optional<QString> id) { m_displayCurrencyId = std::move(id); }
    void setRegCurrencyId(std::optional<QString> id) { m_regCurrencyId = std::move(id); }
    void clearAttributeFilters();
    int activeFilterCount() const;
    // The texts whose change sends the list back to its first page: the search and the list's own
    // filters; neither the display currency nor the order is one.
    QString filterKey() const;
    static QList<std::pair<QString, QString>> statusOptions(); // (label, value)

    // Currencies: the list as the provider orders it and the base symbol.
    void setCurrencies(std::vector<Currency> currencies) { m_currencies = std::move(currencies); }
    void setBaseSymbol(const QString& symbol) { m_baseSymbol = symbol; }
    const QString& currencySymbol() const { return m_baseSymbol; }
    // Empty with fewer than two currencies: no currency control is worth showing then.
    std::vector<Currency> filterCurrencies() const;
    std::optional<QString> baseCurrencyId() const;

    // The query and its result.
    ProductListFilter filter() const;
    void setResult(ProductListPage result);
    void setCounts(const ProductStatusCounts& counts) { m_counts = counts; }
    const ProductStatusCounts& counts() const { return m_counts; }
    bool loaded() const { return m_loaded; }
    const ProductListPage& result() const { return m_result; }

    void setNames(MasterTable table, QHash<QString, QString> names);
    const QHash<QString, QString>& names(MasterTable table) const;

    // What a row shows.
    struct DisplayPrice {
        double purchase = 0.0;
        double selling = 0.0;
        QString symbol;
    };
    DisplayPrice displayPrice(const Product& product) const { return displayPrice(product, m_result.prices); }
    // The same with the registered prices of a list read whole (the export's).
    DisplayPrice displayPrice(const Product& product, const QHash<QString, RegisteredPrice>& prices) const;
    QString unitLabel(const Product& product) const;
    QString stockText(const Product& product) const;
    static QString money(const QString& symbol, double amount);

    // The export of the listed products: the visible columns a file can hold (never the
    // custom fields), prices as the list shows them without symbol, stock in unit one.
    CsvWriter exportCsv(const std::vector<Product>& products, const QHash<QString, RegisteredPrice>& prices) const;
    // "Products_2026-12-15.csv".
    static QString exportFileName(const QDate& today);

    // The detail panel and select mode.
    const std::optional<Product>& selected() const { return m_selected; }
    // In select mode a tap ticks; otherwise it opens the product, or closes it when open.
    void tap(const Product& product);
    void closePanel();
    bool selectMode() const { return m_selectMode; }
    void toggleSelectMode();
    const QStringList& selectedIds() const { return m_selectedIds; }
    bool isTicked(const QString& id) const { return m_selectedIds.contains(id); }
    void toggleRow(const QString& id);
    bool allTicked(const QStringList& visibleIds) const;
    // Clears every tick when the whole visible list is ticked, else ticks it all.
    void selectAll(const QStringList& visibleIds);
    // After a bulk action: the ticked ids, with the ticks cleared and select mode left.
    QStringList takeSelection();

protected:
    QStringList filterKeyParts() const override;

private:
    void rebuildColumns();

    HiddenColumns::Load m_load;
    HiddenColumns::Save m_save;
    std::optional<HiddenColumns> m_columns; // a value, so the export can work on a copy
    CatalogueSwitches m_switches;
    bool m_costShown = true;

    bool m_lowStockOnly = false;
    bool m_nearExpiryOnly = false;
    bool m_expiredOnly = false;
    std::optional<QString> m_categoryId;
    std::optional<QString> m_brandId;
    std::optional<QString> m_manufacturerId;
    QString m_status = QStringLiteral("all");
    std::optional<QString> m_displayCurrencyId;
    std::optional<QString> m_regCurrencyId;
    // The open product's row as last read (the frame keeps its id).
    std::optional<Product> m_selected;
    bool m_selectMode = false;
    QStringList m_selectedIds;
    QHash<QString, QString> m_categoryNames;
    QHash<QString, QString> m_brandNames;
    QHash<QString, QString> m_manufacturerNames;
    QHash<QString, QString> m_unitNames;

    std::vector<Currency> m_currencies;
    QString m_baseSymbol;
    ProductListPage m_result;
    ProductStatusCounts m_counts;
    bool m_loaded = false;
};
