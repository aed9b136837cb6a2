#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/warehouse_transfers_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/permission_guard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BackgroundReader;
class ListFrame;
class ListFrameReader;
class QPushButton;
class QVBoxLayout;

// A dense right-aligned field for a positive decimal quantity, underlined, green while focused.
// It starts with the quantity written with two decimals and reports every change of its text.
class NumInput : public QLineEdit {
    Q_OBJECT
public:
    NumInput(double initial, std::function<void(const QString& text)> onChanged, QWidget* parent = nullptr);
};

// The unit of a form line: a drop-down of two or more units, else the only unit's name ("—"
// without one).
class UnitPicker : public QWidget {
    Q_OBJECT
public:
    UnitPicker(const QList<UnitOption>& options, const std::optional<UnitOption>& chosen,
               std::function<void(const UnitOption&)> onChanged, QWidget* parent = nullptr);
    QComboBox* combo() const { return m_combo; }
    QLabel* label() const { return m_label; }

private:
    QComboBox* m_combo = nullptr;
    QLabel* m_label = nullptr;
};

// The register of stock moved between warehouses on the list frame: filters and list on the
// left, read a page at a time off the interface thread, and on the right the new-transfer
// form, the detail of a transfer with its cancel, or a placeholder. Runs in the scope of
// "products.transfers".
class WarehouseTransfersScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.transfers");
    static constexpr int kNarrowBelow = breakpoint::sidePanel;
    static constexpr int kLeftWidth = 280;

    explicit WarehouseTransfersScreen(StockEnvironment env, QWidget* parent = nullptr);
    ~WarehouseTransfersScreen() override;

    WarehouseTransfersState& state() { return m_state; }

    // The actions behind the controls, for the controls and for tests.
    void reload();
    void applyFilters();
    void resetFilters();
    void openTransfer(const WarehouseTransfer& transfer);
    void openCreate();
    void closeCreate();
    void chooseSource(const std::optional<QString>& warehouseId);
    void chooseDestination(const std::optional<QString>& warehouseId);
    void addProduct(const Product& product);
    void createTransfer();
    // The cancel button: the delete right, the question, then the cancel.
    void requestCancel();
    void setPage(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void showCreate();
    void rebuildList();
    void rebuildRight();
    void refillResults();
    void refillLines();
    QWidget* buildLeft(bool narrow);
    QWidget* buildFilters(QWidget* parent);
    QWidget* buildCreateForm(QWidget* parent);
    QWidget* buildDetail(QWidget* parent);
    QWidget* centredNote(const QString& text, const QString& name, QWidget* parent);
    QPushButton* dateButton(const std::optional<QDate>& day, QWidget* parent);

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    WarehouseTransfersState m_state;
    bool m_layoutKnown = false;

    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_detailReader = nullptr;
    BackgroundReader* m_formReader = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_listHost;
    QPointer<QVBoxLayout> m_listLayout;
    QPointer<QWidget> m_rightHost;
    QPointer<QVBoxLayout> m_rightLayout;
    QPointer<QWidget> m_resultsBox;
    QPointer<QWidget> m_linesBox;
    QPointer<QLineEdit> m_searchField;
    QPointer<QComboBox> m_destinationCombo;
    QPointer<QPushButton> m_createButton;
};
