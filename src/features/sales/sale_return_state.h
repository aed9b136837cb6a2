#pragma once

#include "domain/trade/sale_return_service.h"
#include "features/sales/sales_environment.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

// The return and exchange of one saved sale without widgets: the quantities typed per sold
// line, the goods given in exchange, the settlement, the totals the dialog shows and the
// submission through SaleReturnService. Amounts are in the invoice's currency, as the service
// values them.
class SaleReturnState {
public:
    struct ReturnLine {
        SalesInvoiceItem item;
        QString qtyText;
        QList<ProductImei> imeis;
        // The typed quantity held between 0 and the sold quantity: what is shown and what is recorded.
        double quantity() const;
    };
    struct ExchangeLine {
        int id = 0;
        Product product;
        double price = 0.0; // the selling price in the invoice's currency when the line was added
        QString qtyText = QStringLiteral("1");
        QList<ProductImei> imeis;
        double quantity() const; // the typed quantity, 0 when it is not a number
    };
    enum class Submit { stopped, warned, failed, recorded };

    SaleReturnState(SalesEnvironment env, SalesInvoice invoice);

    // Reads the items, the tenant's bank accounts and products and the invoice's rate; false
    // with loadError set when a read failed.
    bool load();
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }

    const SalesInvoice& invoice() const { return m_invoice; }
    QList<ReturnLine> returns;
    QList<ExchangeLine> exchanges;
    const std::vector<Account>& banks() const { return m_banks; }
    const std::vector<Product>& products() const { return m_products; }
    // The invoice currency's symbol and rate to the base (1 for the base).
    const QString& symbol() const { return m_symbol; }
    double rate() const { return m_rate; }

    QString method = QStringLiteral("cash"); // "cash", "bank", "credit_note"
    std::optional<QString> bankId;
    bool busy() const { return m_busy; }

    void addExchange(const Product& product);
    void removeExchange(int id);

    double returnTotal() const;
    double exchangeTotal() const;
    double net() const { return exchangeTotal() - returnTotal(); }
    // "collectVia" or "refundVia"; "customerPays" or "refundToCustomer"; the button's key.
    QString settlementCaptionKey() const;
    QString balanceKey() const;
    QString submitKey() const;
    // "of 2": the sold quantity without decimals.
    static QString soldLabel(const SalesInvoiceItem& item);
    // The count of IMEIs a quantity asks for: rounded, halves away from zero.
    static int imeiCount(double quantity);

    // Asks for the IMEIs of the tracked lines, checks, records and reports (notifications).
    // context is the dialog the pickers open over.
    Submit submit(QWidget* context);
    const std::optional<SaleReturnResult>& result() const { return m_result; }

private:
    bool collectImeis(QWidget* context);
    bool ask(QWidget* context, const QString& name, double quantity, const QList<ProductImei>& options,
             QList<ProductImei>& chosen);
    const Product* productOf(const QString& id) const;
    std::vector<SaleReturnLine> returnInputs() const;
    std::vector<SaleReturnLine> exchangeInputs() const;

    SalesEnvironment m_env;
    SalesInvoice m_invoice;
    std::vector<Account> m_banks;
    std::vector<Product> m_products;
    QString m_symbol;
    double m_rate = 1.0;
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    bool m_busy = false;
    int m_nextId = 1;
    std::optional<SaleReturnResult> m_result;
};
