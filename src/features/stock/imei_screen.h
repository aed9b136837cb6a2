#pragma once

#include "features/stock/imei_screen_state.h"
#include "features/stock/stock_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QVBoxLayout;

// The register of serial numbers: register numbers for a product by typing or scanning, and
// the lists of numbers in stock and out of stock with their row actions. Runs in the scope of
// "products.imei".
class ImeiScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImeiScreen(StockEnvironment env, QWidget* parent = nullptr);

    ImeiScreenState& state() { return *m_state; }
    QLineEdit* scanField() const { return m_scan; }
    QPushButton* saveButton() const { return m_save; }

    void chooseTab(ImeiTab tab);
    // Moves the scan field's number into the pending list.
    void stageScan();
    void savePending();
    void renameRow(const ProductImei& row);
    void markRowDamaged(const ProductImei& row);
    void deleteRow(const ProductImei& row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderTabs();
    void renderBody();
    QWidget* buildAddTab(QWidget* parent);
    QWidget* buildFilterBar(QWidget* parent, bool out);
    QWidget* buildList(QWidget* parent, bool out);
    QWidget* buildRow(const ProductImei& row, int position, bool out, QWidget* parent);

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::unique_ptr<ImeiScreenState> m_state;
    ImeiTab m_builtTab = ImeiTab::add;
    bool m_bodyBuilt = false;
    bool m_narrowBar = false;
    QVBoxLayout* m_tabs = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_bodyWidget;
    QPointer<QLineEdit> m_scan;
    QPointer<QLineEdit> m_search;
    QPointer<QPushButton> m_save;
    QPointer<QWidget> m_pendingBox;
    QPointer<QWidget> m_table;
};
