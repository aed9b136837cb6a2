#pragma once

#include "features/catalogue/catalogue_environment.h"
#include "features/catalogue/product_detail_panel.h"
#include "features/catalogue/product_rows.h"
#include "features/catalogue/products_screen_state.h"
#include "ui/widgets/permission_guard.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

class BackgroundReader;
class ListFrame;
class ListFrameReader;
class QComboBox;
class QLineEdit;

// The product list, on the list frame: the first tab of the products hub. Reads one page (with
// the status counts when it opens and after a write) off the interface thread, and again when
// products, their prices or the master tables change. Runs in the scope of "products.items".
class ProductsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.items");
    static constexpr int kMargin = 20;
    static constexpr int kWideFrom = 900;
    static constexpr int kInlineFiltersFrom = 720;
    static constexpr int kBannerOneLineFrom = 760;
    // The side panel's share of the table body, kept between 280 and 340.
    static int detailPanelWidth(int bodyWidth);

    ProductsScreen(CatalogueEnvironment env, bool lowStockOnly, QWidget* parent = nullptr);
    ~ProductsScreen() override;

    ProductsScreenState& state() { return *m_state; }
    bool isWide() const { return m_wide; }

    // The actions behind the controls, for the controls and for tests.
    void setSearch(const QString& text);
    void toggleSort();
    void toggleColumn(const QString& key);
    void tapProduct(const Product& product);
    void closePanel();
    void toggleSelectMode();
    void toggleRow(const QString& id);
    void selectAllVisible();
    void setActive(const Product& product, bool active);
    void setActiveSelected(bool active);
    void activateSelected() { setActiveSelected(true); }
    void deactivateSelected() { setActiveSelected(false); }
    // A change of the state's filters, chips or page: re-reads the page.
    void applyChange();
    // Currencies and settings are read again (tests call it; the workspace follows the providers).
    void refreshCurrencies();
    // Writes every listed product (all pages, filters and order as shown) through the save dialog.
    void exportCsv();
    // Checks the add right, then opens the bulk import dialog (modal, kept open by a click outside).
    void showBulkImportDialog();
    void openFilterSheet();
    void openColumnsSheet();
    QDialog* filterSheet() const { return m_sheet; }
    ProductDetailPanel* detailPanel() const { return m_panel; }
    QLineEdit* searchField() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the page asked for off the interface thread, with the counts when they are due.
    void reload();
    // Reads the switches and the names rows show off the interface thread.
    void readLookups();
    // Whether every visible product is ticked, read off the interface thread for the banner.
    void checkAllTicked();
    ProductListFilter tenantFilter() const;
    void render();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildSelectionBanner(int width);
    QWidget* buildTableCard(int width);
    QWidget* buildGrid(QWidget* parent);
    QWidget* buildMobileList(QWidget* parent);
    QWidget* buildEmptyState(QWidget* parent);
    QWidget* buildPager(QWidget* parent);
    QWidget* inlineFilters(QWidget* parent);
    QWidget* filtersButton(QWidget* parent);
    QWidget* importExportMenu(bool boxed, QWidget* parent);
    QWidget* alertBadge(bool on, const QString& colour, const QString& icon, const QString& text, const QString& name,
                        std::function<void()> onTap, int height, QWidget* parent);
    QList<QWidget*> statusChips(bool compact, QWidget* parent);
    QComboBox* filterCombo(const QString& name, const QString& firstEntry, const QList<std::pair<QString, QString>>& options,
                           const std::optional<QString>& value, bool highlighted, int width,
                           std::function<void(std::optional<QString>)> onChange, QWidget* parent);
    QList<std::pair<QString, QString>> sortedNameOptions(MasterTable table) const;
    QList<std::pair<QString, QString>> currencyOptions(bool sorted) const;
    ProductRowData rowData(const Product& product, int index) const;
    std::shared_ptr<AppDatabase> database() const { return m_db; }

    CatalogueEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ProductsScreenState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    std::unique_ptr<ListFrameReader> m_lookups;
    // The counts go with the next page read until one with them arrives: when the list opens
    // and after a write, not on a keystroke.
    bool m_countsDue = true;
    BackgroundReader* m_selectAllReader = nullptr;
    BackgroundReader* m_tickCheckReader = nullptr;
    // Whether every visible product is ticked, for the page and ticks shown; none until read.
    std::optional<bool> m_allTicked;
    bool m_wide = true;

    QWidget* m_content = nullptr;
    QPointer<ProductDetailPanel> m_panel;
    QPointer<QDialog> m_sheet;
};
