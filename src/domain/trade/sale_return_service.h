#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;
struct JournalLineRecord;
struct SalesInvoice;

// One line given back or taken in exchange, in the invoice's currency, before tax.
struct SaleReturnLine {
    std::optional<QString> productId;
    QString productName;
    double quantity = 0.0;
    std::optional<QString> unitId;
    double unitFactor = 1.0; // 0 or less counts as 1
    double unitPrice = 0.0;
    double taxPercent = 0.0;
    std::optional<QString> warehouseId; // where returned goods go back; exchanges leave the return's warehouse
    QStringList imeiIds;
};

struct SaleReturnResult {
    QString returnNo;
    std::optional<QString> creditNoteNo;
};

// Undoes a posted sale (for an edit or a cancellation) and records returns and exchanges
// against it. A reversal gives every slice of stock back as the sale took it and offsets the
// sale's revenue, tax, money and receivable on the very accounts the sale posted to; a return
// brings goods back at the cost the sale took them out at, and settles the difference in cash,
// through a bank or on the customer's receivable.
class SaleReturnService {
public:
    using Clock = std::function<QDateTime()>;
    SaleReturnService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // Inside the editor's transaction; the editor rewrites the invoice and its items after it.
    // Refuses a cancelled invoice and one with a return that is not cancelled.
    void reverseForEdit(const QString& invoiceId);
    // Offsets everything and marks the invoice "cancelled"; a cancelled invoice is left alone.
    void cancelSale(const QString& invoiceId);

    SaleReturnResult createSaleReturn(const QString& invoiceId, const QDateTime& returnDate,
                                      const std::vector<SaleReturnLine>& returnedLines,
                                      const std::vector<SaleReturnLine>& exchangeLines, const QString& paymentMethod,
                                      const std::optional<QString>& bankAccountId = std::nullopt);
    // Undoes a return: returned goods leave again (its own lots first), exchanged goods come
    // back, the settlement is turned round and the return is marked "cancelled".
    void cancelReturn(const QString& returnId);

private:
    struct ChartRef {
        QString code;
        QString name;
    };
    struct MoneyMove {
        std::optional<QString> bankAccountId;
        std::optional<QString> cashAccountId;
        QString currencyId;
        QString description;
        QDateTime date;
        bool moneyIn = false;
        double amount = 0.0;
        double baseAmount = 0.0;
        double rate = 1.0;
        QString referenceId;
        QString referenceType;
    };

    QDateTime now() const;
    SalesInvoice invoiceOrThrow(const QString& invoiceId, const char* missingKey);
    QStringList liveReturnNumbers(const QString& invoiceId);
    void reverseSaleEffects(const SalesInvoice& invoice, const QString& label, const QString& referenceType);
    // The party whose money moved, and whether it was a bank.
    QString moveMoney(const MoneyMove& move, bool& throughBank);
    void adjustCustomer(const QString& customerId, const QString& currencyId, const QString& referenceType,
                        const QString& referenceId, const QString& description, double signedBase, double signedAmount,
                        double rate, const QDateTime& date);
    ChartRef chartOfParty(const std::optional<QString>& partyId, bool bank);
    std::optional<ChartRef> saleLineAccount(const QString& invoiceId, const QStringList& descriptions, bool debit);
    void postCompound(const QString& description, const QDateTime& date, const std::vector<JournalLineRecord>& lines,
                      const QString& referenceId, const QString& referenceType);
    double documentRate(const std::optional<QString>& currencyId, std::optional<double> storedRate, QString& resolvedId);
    bool warehouseExists(const QString& warehouseId);
    // The given warehouse when it exists, else the fallback's, else one of the tenant's; empty
    // when the tenant has none.
    QString resolveWarehouse(const std::optional<QString>& warehouseId, const std::optional<QString>& fallback = {});
    double liveSaleUnitCost(const QString& invoiceId, const QString& productId);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
