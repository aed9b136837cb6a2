#pragma once

#include "database/schema_tables.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_return_value.h"

#include <QHash>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

class AppDatabase;

// What the new purchase return dialog reads once when it opens, all of the signed-in tenant:
// the invoices that are not cancelled (newest first, goods in transit included), their vendors'
// names, the currencies, the cash and bank accounts that are not deleted (by name) and the base
// symbol.
struct NewPurchaseReturnData {
    std::vector<PurchaseInvoice> invoices;
    QHash<QString, QString> vendorNames;
    QHash<QString, Currency> currencies;
    std::vector<Account> settlementAccounts;
    QString baseSymbol;
};
NewPurchaseReturnData loadNewPurchaseReturnData(AppDatabase& db, const QString& tenantId);

// An invoice's lines, what its returns that are not cancelled took of each product and, one per
// line, what its warehouse holds of the line's product in base units (none where the business
// lets stock go below zero: then the stock bounds nothing).
struct PurchaseInvoiceLines {
    QString invoiceId;
    std::vector<PurchaseInvoiceItem> items;
    QHash<QString, double> returnedByProduct;
    std::vector<std::optional<double>> inStock;
};
PurchaseInvoiceLines loadPurchaseInvoiceLines(AppDatabase& db, const QString& tenantId, const QString& invoiceId);

// dd/MM/yyyy, "—" without a date.
QString purchaseInvoiceDateText(const QDateTime& date);
// Every piece of the query (trimmed, lower-cased, split at white space) occurs in the number,
// the vendor, the date as the picker writes it or the total with 2 decimals.
bool purchaseInvoiceMatchesQuery(const PurchaseInvoice& invoice, const QString& query, const QString& vendorName);

// A failed save's text in the user's language, its first "Exception: " removed.
QString purchaseReturnFailureText(const std::exception& error);

// The dialog without widgets: the invoice chosen and its lines, the quantities typed, the
// settlement and its account, the total the service will record and the checks before a save.
class NewPurchaseReturnState {
public:
    struct Line {
        PurchaseInvoiceItem item;
        double alreadyReturned = 0.0;
        QString typed = QStringLiteral("0");
        // What the line's warehouse holds, in the line's unit; none: not bounded by stock.
        std::optional<double> inStock;

        // What was received less what went back, within 0 .. received, and no more than is in stock.
        double maxQty() const;
        // The stock, not the invoice, is what bounds the line.
        bool boundByStock() const;
        // The typed quantity within 0 .. maxQty; 0 when it does not read as a number.
        double qty() const;
        bool notReceivedYet() const { return item.receivedQty <= 0.0 && item.quantity > 0.0; }
        bool editable() const { return maxQty() > 0.0; }
        QString hint() const;
    };

    bool loading() const { return m_loading; }
    void setData(NewPurchaseReturnData data);
    const NewPurchaseReturnData& data() const { return m_data; }

    const std::optional<PurchaseInvoice>& invoice() const { return m_invoice; }
    const std::vector<Line>& lines() const { return m_lines; }
    void clearInvoice();
    // The invoice's lines as read; ignored when another invoice was chosen since.
    void pickInvoice(const PurchaseInvoice& invoice, const PurchaseInvoiceLines& lines);
    void setTyped(size_t line, const QString& text);

    const QString& settlement() const { return m_settlement; }
    const std::optional<QString>& selectedAccountId() const { return m_accountId; }
    void selectAccount(std::optional<QString> id) { m_accountId = std::move(id); }
    // The settlement and its proposed account: the invoice's own, else the first system
    // account, else the first.
    void pickSettlement(const QString& value);
    std::vector<Account> accountsFor(const QString& settlement) const;

    QString vendorOf(const PurchaseInvoice& invoice) const;
    // The invoice's number as the purchase list shows it.
    static QString numberOf(const PurchaseInvoice& invoice);
    // A cash or bank account's name: the system's own till in the interface language.
    static QString accountName(const Account& account);
    // The invoice currency's symbol (the base one when unknown), a blank, the total.
    QString amountOf(const PurchaseInvoice& invoice) const;
    // The symbol of the chosen invoice's currency.
    QString invoiceSymbol() const;
    // What the return will be recorded at, tax share included, in the invoice's currency.
    PurchaseReturnValue value() const;
    QString totalText() const;

    bool saving() const { return m_saving; }
    void setSaving(bool on) { m_saving = on; }
    // The first input check that fails, as its translation key; none when the return may go.
    std::optional<QString> check() const;
    PurchaseReturnRequest request(const QString& reason) const;

private:
    NewPurchaseReturnData m_data;
    bool m_loading = true;
    std::optional<PurchaseInvoice> m_invoice;
    std::vector<Line> m_lines;
    QString m_settlement = QStringLiteral("credit");
    std::optional<QString> m_accountId;
    bool m_saving = false;
};
