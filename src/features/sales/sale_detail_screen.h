#pragma once

#include "features/sales/sales_detail_state.h"
#include "features/sales/sales_environment.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class LiveQuery;
class QVBoxLayout;

// "/sales/:id": the read-only page of one sales invoice with its lines and payment summary, a
// share of its roll receipt and the way to its print page. It follows the invoice, its items,
// the units and the products through live queries.
class SaleDetailScreen : public QWidget {
    Q_OBJECT
public:
    SaleDetailScreen(SalesEnvironment env, QString id, QWidget* parent = nullptr);
    ~SaleDetailScreen() override;

    const std::optional<SalesInvoice>& invoice() const { return m_invoice; }
    // Renders the receipt, writes it to the temporary folder and hands it on; the file, or none
    // (no invoice: silently; a failure: said so).
    std::optional<QString> shareReceipt();
    void refresh() { render(); }

private:
    void watch();
    void render();
    QWidget* buildContent(QWidget* parent);

    SalesEnvironment m_env;
    QString m_id;
    std::shared_ptr<AppDatabase> m_db;
    bool m_invoiceRead = false;
    std::optional<SalesInvoice> m_invoice;
    std::vector<SalesInvoiceItem> m_items;
    std::vector<Unit> m_units;
    std::vector<Product> m_products;
    std::vector<std::shared_ptr<LiveQuery>> m_queries;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
};
