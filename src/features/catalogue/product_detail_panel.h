#pragma once

#include "database/schema_tables.h"
#include "domain/stock/stock_ledger.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "—" for none, a whole number without decimals, anything else with two.
QString ledgerFmtQty(std::optional<double> value);
// DD/MM/YY in local time.
QString ledgerFmtDate(const QDateTime& date);
// The pane's lines: the product's movements over all warehouses, newest first, each with the
// running balance summed in ledger order.
QList<StockLedgerLine> loadProductLedgerPane(AppDatabase& db, const QString& productId);

// The compact ledger of one product: plain base-unit numbers and a link to the full ledger.
// Cards under 360 wide, a table from 360.
class ProductLedgerPane : public QFrame {
    Q_OBJECT
public:
    ProductLedgerPane(Product product, std::shared_ptr<AppDatabase> db, std::function<void(const QString&)> navigate,
                      QWidget* parent = nullptr);
    void setProduct(const Product& product);
    const std::optional<QList<StockLedgerLine>>& lines() const { return m_lines; }
    bool isNarrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void render();

    Product m_product;
    std::shared_ptr<AppDatabase> m_db;
    std::function<void(const QString&)> m_navigate;
    std::optional<QList<StockLedgerLine>> m_lines; // none while loading or after a failed read
    bool m_narrow = false;
    QVBoxLayout* m_body = nullptr;
};

// The panel of the product open in the list: its name, a close button, and the "units" and
// "ledger" tabs.
class ProductDetailPanel : public QFrame {
    Q_OBJECT
public:
    ProductDetailPanel(Product product, std::shared_ptr<AppDatabase> db, std::function<void()> onClose,
                       std::function<void(const QString&)> navigate, QWidget* parent = nullptr);
    // Another product goes back to the units tab.
    void setProduct(const Product& product);
    bool showLedger() const { return m_showLedger; }
    void setShowLedger(bool show);
    const Product& product() const { return m_product; }

private:
    void render();
    QWidget* unitLevelSections();

    Product m_product;
    std::shared_ptr<AppDatabase> m_db;
    std::function<void()> m_onClose;
    std::function<void(const QString&)> m_navigate;
    bool m_showLedger = false;
    QHash<QString, QString> m_unitNames; // of the last read, kept while a new one is pending
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_header = nullptr;
    QToolButton* m_unitsTab = nullptr;
    QToolButton* m_ledgerTab = nullptr;
    QWidget* m_bodyHolder = nullptr;
    ProductLedgerPane* m_ledger = nullptr;
};
