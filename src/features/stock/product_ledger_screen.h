#pragma once

#include "features/stock/product_ledger_state.h"
#include "features/stock/stock_environment.h"
#include "ui/theme/breakpoints.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The stock ledger of one product, oldest movement first, with the stock before and after each
// movement, over every warehouse or one, narrowed to a period of days.
class ProductLedgerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = breakpoint::medium;
    static constexpr int kNarrowTableWidth = 880;

    ProductLedgerScreen(StockEnvironment env, QString productId, std::optional<QString> warehouseId, QWidget* parent = nullptr);

    ProductLedgerState& state() { return *m_state; }
    QPushButton* refreshButton() const { return m_refresh; }
    // Opens the picker of the first (true) or last day and applies the choice.
    void pickDate(bool from);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderTable();
    QWidget* buildRow(const LedgerRow& row, QWidget* parent);

    StockEnvironment m_env;
    std::unique_ptr<ProductLedgerState> m_state;
    bool m_narrow = false;
    QPointer<QLabel> m_subtitle;
    QPointer<QPushButton> m_warehouseChip;
    QPointer<QPushButton> m_refresh;
    QPointer<QWidget> m_info;
    QPointer<QPushButton> m_fromChip;
    QPointer<QPushButton> m_toChip;
    QPointer<QScrollArea> m_tableScroll;
    // The rows are built a batch at a time as the table is scrolled towards its end: a product
    // with a hundred thousand movements otherwise took minutes and gigabytes to show.
    QPointer<QWidget> m_table;
    QVBoxLayout* m_rows = nullptr;
    int m_builtRows = 0;
    QVBoxLayout* m_infoLayout = nullptr;
    void appendRows();
    void buildMoreWhenNearTheEnd();
};
