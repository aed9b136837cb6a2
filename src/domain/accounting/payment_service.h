#pragma once

#include "database/schema_accounting.h"
#include "domain/accounting/journal_posting.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

struct PaymentRequest {
    std::optional<QString> bankAccountId;
    std::optional<QString> currencyId; // none: the base currency
    QString description;               // "Sale", "Sale (edited)", "Purchase", "Transit expense"
    QDateTime date;
    QString invoiceId;
    double amount = 0.0; // paid now, in the document currency
    double total = 0.0;  // the document total, in the document currency
    QString invoiceNumber;
    bool isSale = true;
    QString method; // "cash", "bank" or "credit"
    std::optional<QString> cashAccountId;
    std::optional<QString> customerId;
    std::optional<QString> vendorId;
    double taxAmount = 0.0;
    QString purchaseAssetCode = QStringLiteral("1300");
    QString purchaseAssetName = QStringLiteral("Inventory");
    // The document's stored rate, kept when an edit posts it again; none: the currency's rate.
    std::optional<double> rate = std::nullopt;
};

// A sold quantity at its base-currency unit cost.
struct CostLineRecord {
    QString productId;
    double quantity = 0.0;
    double unitCost = 0.0;
};

struct DoubleEntryRequest {
    QString creditCode;
    QString creditName;
    QDateTime date;
    QString debitCode;
    QString debitName;
    double amount = 0.0; // base currency
    QString description;
    std::optional<QString> referenceId;
    std::optional<QString> referenceType;
    QString debitType = QStringLiteral("asset");
    QString debitNature = QStringLiteral("debit");
};

// Posts the money side of a sales or purchase document: the cash or bank leg paid now, the
// credit leg left open, and the tax moved out of revenue or stock. Every leg writes the party's
// ledger row, moves its base balance and posts a two-line entry; a call is one transaction.
class PaymentService {
public:
    PaymentService(AppDatabase& db, QString tenantId);

    void processPayment(const PaymentRequest& request);
    // One entry moving the cost of what was sold from 1300 to 5000.
    void recordCogs(const QDateTime& date, const QString& salesInvoiceId, const std::vector<CostLineRecord>& lines);
    // A plain two-line entry; nothing below 0.0000001. The credit account is made as an asset.
    void postDoubleEntry(const DoubleEntryRequest& request);

    const QString& purchaseAssetCode() const { return m_purchaseAssetCode; }
    const QString& purchaseAssetName() const { return m_purchaseAssetName; }

private:
    void postPaidLeg(const PaymentRequest& request, const QString& partyType, const QString& partyId);
    void postCreditLeg(const PaymentRequest& request, double creditAmount);
    void postTaxReclass(const PaymentRequest& request, double baseTax);

    QString cashChartAccountId(const std::optional<Account>& party);
    QString bankChartAccountId(const std::optional<Account>& party);
    QString revenueAccountId();
    QString stockAccountId();
    QString accountIdFor(const QString& code, const QString& name, const QString& type, const QString& nature);
    // The tenant's chart, read once for the service (which lives for one transaction); the
    // accounts it makes are added to it.
    const std::vector<CoaAccount>& chart();
    // The chart rows of the accounts the lines name, for the outbox record without a read per line.
    QHash<QString, CoaAccount> chartRowsOf(const std::vector<DirectJournalLine>& lines);
    void postEntry(const std::optional<QString>& referenceId, const std::optional<QString>& referenceType,
                   const QString& description, const QDateTime& date, const std::vector<DirectJournalLine>& lines);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<std::vector<CoaAccount>> m_chart;
    QString m_purchaseAssetCode = QStringLiteral("1300");
    QString m_purchaseAssetName = QStringLiteral("Inventory");
};
