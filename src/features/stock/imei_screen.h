#pragma once

#include "features/stock/imei_screen_state.h"
#include "features/stock/stock_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class ListFrame;

// The register of serial numbers on the list frame: register numbers for a product by typing
// or scanning, and the lists of numbers in stock and out of stock, a page at a time read off the
// interface thread, with their row actions. Runs in the scope of "products.imei".
class ImeiScreen : public QWidget {
    Q_OBJECT
public:
    explicit ImeiScreen(StockEnvironment env, QWidget* parent = nullptr);
    ~ImeiScreen() override;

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

private:
    void render();
    // The whole page anew (the frame carries the search over); renderList the rows alone.
    void rebuild();
    void renderList();
    QList<QWidget*> tabChips(QWidget* parent);
    QList<QWidget*> filters(QWidget* parent, bool out);
    QWidget* buildAddTab(QWidget* parent);
    QWidget* buildList(QWidget* parent, bool out);
    QWidget* buildRow(const ProductImei& row, int position, bool out, QWidget* parent);

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::unique_ptr<ImeiScreenState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    ImeiTab m_builtTab = ImeiTab::add;
    bool m_built = false;
    bool m_builtLoading = true;
    QPointer<QWidget> m_listHost;
    QPointer<QLineEdit> m_scan;
    QPointer<QPushButton> m_save;
};
