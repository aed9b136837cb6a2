#pragma once

#include "domain/trade/purchase_posting.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// One pending purchase line received now.
struct TransitLineInput {
    QString nameEn;
    QString productId;
    QString purchaseInvoiceId;
    QString purchaseItemId;
    double receivedQtyBase = 0.0; // base units
    double receivedQtyTx = 0.0;   // the purchase line's own unit
    // What the screen priced the line at. The service prices every line itself from its purchase
    // line, net of the discounts, so the goods leave 1350 at the value the purchase put there.
    double unitCostBase = 0.0;
    QString warehouseId;
};

// One cost of bringing the goods in.
struct TransitExpenseInput {
    std::optional<QString> accountId; // the vendor of a "credit" expense
    double amount = 0.0;              // in its own currency
    std::optional<QString> bankAccountId;
    std::optional<QString> cashAccountId; // none: the default cash account
    double convertedAmount = 0.0;         // base currency; the only amount posted and spread
    std::optional<QString> currencyId;
    std::optional<QString> description;
    double rate = 1.0;
    QString rateOp = QStringLiteral("x");
    QString settlementMethod = QStringLiteral("cash"); // "cash", "bank" or "credit"
};

struct TransitResult {
    QString transitId;
    QString transitNumber;
};

// Goods bought in transit arrive: each received purchase line becomes a lot at its landed cost
// (its net purchase cost plus its share, by value, of the expenses), the purchase value moves
// from 1350 to 1300, each expense is paid or booked to its vendor, and the purchase lines'
// received quantities and the invoices' transit status follow. A void undoes all of it while
// the transit's lots still hold what it brought in.
class TransitService {
public:
    TransitService(AppDatabase& db, QString tenantId, TradeClock clock = {});

    // Refuses before writing: a closed period (ClosedPeriodException), no quantity received
    // (TransitException), and with std::invalid_argument a line that is not a pending line of
    // an invoice in transit, more than is outstanding, a base quantity that is not the line's
    // quantity times its unit factor, no warehouse, or an expense that cannot be settled.
    TransitResult createTransit(const std::vector<TransitLineInput>& lines, const std::vector<TransitExpenseInput>& expenses,
                                const std::optional<QString>& supplierId, const QDateTime& transitDate);
    // Nothing for an unknown id. Refuses, before writing, a transit dated in a closed period and
    // one whose lots no longer hold what it received.
    void voidTransit(const QString& transitId);

private:
    void refreshInvoiceTransitStatus(const QString& invoiceId);
    void pushInvoiceSnapshot(const QString& invoiceId);

    AppDatabase& m_db;
    QString m_tenantId;
    TradeClock m_clock;
};
