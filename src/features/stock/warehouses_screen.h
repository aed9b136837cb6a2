#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/warehouses_screen_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tap_frame.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class BackgroundReader;
class ListFrame;
class ListFrameReader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The heading of the warehouse table: "#", the visible columns, the actions column.
class WHHeaderRow : public QFrame {
    Q_OBJECT
public:
    WHHeaderRow(const QSet<QString>& hidden, QWidget* parent = nullptr);
};

// One warehouse in the table; shaded while the pointer is over it.
class WHDataRow : public TapFrame {
    Q_OBJECT
public:
    WHDataRow(const Warehouse& warehouse, int number, const QColor& background, bool selected, std::function<void()> onTap,
              std::function<void()> onEdit, const QSet<QString>& hidden, bool canEdit, QWidget* parent = nullptr);
    const QString& warehouseId() const { return m_id; }

protected:
    void hoverChanged() override { paintBackground(); }

private:
    void paintBackground();
    QString m_id;
    QColor m_background;
    bool m_selected;
};

// One warehouse of the narrow list.
class WarehouseMobileCard : public TapFrame {
    Q_OBJECT
public:
    WarehouseMobileCard(const Warehouse& warehouse, bool selected, std::function<void()> onTap, std::function<void()> onEdit,
                        bool canEdit, QWidget* parent = nullptr);
    const QString& warehouseId() const { return m_id; }

private:
    QString m_id;
};

// What one warehouse holds, with its low rows counted and a search over name and SKU.
class StockPanel : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString&)> search;
        std::function<void()> refresh;
        std::function<void()> edit;
        std::function<void()> close;
        std::function<void(const QString& productId)> openLedger;
    };
    StockPanel(const WarehousesScreenState& state, bool canEdit, Actions actions, QWidget* parent = nullptr);
    void refillRows();
    QLineEdit* searchField() const { return m_search; }

private:
    const WarehousesScreenState& m_state;
    Actions m_actions;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

// The add/edit form of a warehouse.
class WHForm : public QFrame {
    Q_OBJECT
public:
    WHForm(WarehousesScreenState& state, std::function<void()> onSave, std::function<void()> onClose, QWidget* parent = nullptr);
    QLineEdit* field(WarehouseField f) const { return m_fields[size_t(f)]; }
    void focusFirst();

private:
    WarehousesScreenState& m_state;
    std::array<QLineEdit*, 5> m_fields{};
};

// The business's warehouses on the list frame: search, hidden columns, pages read off the
// interface thread, one default, the stock of the selected warehouse and the add/edit form.
// Runs in the scope of "products.warehouses".
class WarehousesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.warehouses");
    static constexpr int kMargin = 20;
    static constexpr int kOneRowToolbarFrom = 600;
    static constexpr int kWideFrom = 900;
    static constexpr int kPanelWidth = 340;

    explicit WarehousesScreen(StockEnvironment env, QWidget* parent = nullptr);
    ~WarehousesScreen() override;

    WarehousesScreenState& state() { return *m_state; }
    bool isWide() const { return m_wide; }
    bool oneRowToolbar() const { return m_oneRowToolbar; }

    // The actions behind the controls, for the controls and for tests.
    void reload();
    void setSearch(const QString& text);
    void toggleColumn(const QString& key);
    void selectWarehouse(const Warehouse& warehouse);
    void openForm(const std::optional<Warehouse>& warehouse);
    void closeForm();
    void closeStock();
    void save();
    void setPage(int page);
    WHForm* form() const { return m_form; }
    StockPanel* stockPanel() const { return m_stockPanel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout(int width);
    void rebuild();
    QWidget* buildToolbar(QWidget* parent);
    void readStock();
    void renderList();
    void renderPanel();
    QWidget* buildGrid(const PageSlice<Warehouse>& slice, QWidget* parent);
    QWidget* buildMobileList(const PageSlice<Warehouse>& slice, QWidget* parent);
    QWidget* emptyState(QWidget* parent);

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<WarehousesScreenState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_stockReader = nullptr;
    bool m_wide = true;
    bool m_oneRowToolbar = true;
    bool m_laidOut = false;

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_listHost;
    QPointer<QWidget> m_panelHost;
    QPointer<WHForm> m_form;
    QPointer<StockPanel> m_stockPanel;
};
