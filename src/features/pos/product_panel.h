#pragma once

#include "database/schema_tables.h"
#include "features/pos/product_panel_state.h"

#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class BarcodeScanButton;
class LiveQuery;
class ProductGridModel;
class ProductGridView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
struct CartLine;

// The product side of the till: the search field with the camera button, the category strip
// and the grid of product cards.
// Makes a big catalogue's look-ups on a pool thread and hands them back on the owner's thread.
ProductPanelState::LookupBuilder pooledLookupBuilder(QObject* owner);

class ProductPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString& text)> onQueryChanged;
        std::function<void(const std::optional<QString>& categoryId)> onCategoryChanged;
        std::function<void(const Product&)> onAdd;
        // The quick-add product form; the stored product, none when refused or closed.
        std::function<std::optional<Product>(const QString& name)> newProduct;
        std::function<std::optional<Product>(const QString& code, const QList<Product>& candidates)> chooseAmong;
        std::function<QDateTime()> clock;
    };

    ProductPanel(std::shared_ptr<AppDatabase> db, Hooks hooks, QWidget* parent = nullptr);
    ~ProductPanel() override;

    ProductPanelState& state() { return m_state; }
    QLineEdit* searchField() const { return m_search; }
    ProductGridView* grid() const { return m_grid; }
    ProductGridModel* model() const { return m_model; }
    BarcodeScanButton* scanButton() const { return m_scan; }
    QWidget* categoryStrip() const { return m_strip; }
    QWidget* emptyState() const { return m_empty; }
    QLabel* emptyText() const { return m_emptyText; }
    QPushButton* addAsNewButton() const { return m_addAsNew; }
    QToolButton* clearButton() const { return m_clear; }

    // What the till hands over at each redraw.
    void setProducts(QList<Product> products);
    // Only the written products (see ProductPanelState::patchProducts).
    void patchProducts(const QStringList& changedIds, const QList<Product>& rows);
    void setFilter(const QString& query, const std::optional<QString>& categoryId);
    void setCart(const std::vector<CartLine>* lines);
    void setCurrency(const QString& symbol);
    void setCategories(const QList<Category>& categories);

    void refocusSearch();
    void submit(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrent();
    void openQuickAddProduct();
    void clearSearch();

    std::shared_ptr<AppDatabase> m_db;
    Hooks m_hooks;
    ProductPanelState m_state;
    std::optional<QString> m_categoryId;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    BarcodeScanButton* m_scan = nullptr;
    QScrollArea* m_strip = nullptr;
    QHBoxLayout* m_pills = nullptr;
    QList<Category> m_categories;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_addAsNew = nullptr;
    ProductGridView* m_grid = nullptr;
    ProductGridModel* m_model = nullptr;
    std::shared_ptr<LiveQuery> m_categoryWatch;
};
