#pragma once

#include "domain/trade/purchase_posting.h"

#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// One returned line: quantity in the invoice line's unit, base units per that unit, the price
// of one such unit in the invoice currency and the warehouse the goods leave from. A line of an
// invoice that exists is valued on what the invoice line cost net of its discounts (the line
// named by purchaseItemId, else the invoice's first line of the product), not on unitPrice.
struct PurchaseReturnLine {
    std::optional<QString> productId;
    QString productName;
    double quantity = 0.0;
    double unitFactor = 1.0;
    double unitPrice = 0.0;
    std::optional<QString> warehouseId;
    std::optional<QString> purchaseItemId;
};

struct PurchaseReturnRequest {
    std::optional<QString> bankAccountId; // "bank" only
    std::optional<QString> cashAccountId; // "cash" only; none: the default cash account
    std::optional<QString> currencyId;    // none: the invoice's
    std::vector<PurchaseReturnLine> lines;
    QString originalInvoiceId;
    std::optional<QString> reason;
    QString paymentMethod; // "credit", "cash" or "bank"
    std::optional<QString> supplierId;
};

struct PurchaseReturnResult {
    QString id;
    QString returnNo;
};

// Goods sent back to a supplier: they leave stock at their lot cost, the returned value (with
// its share of the invoice's tax) lowers the payable or comes back as money, and the difference
// between that value and the lot cost is a gain (4400) or a loss (5700). A cancel puts the goods
// back and settles through the same accounts the return used. Both check the period first.
class PurchaseReturnService {
public:
    PurchaseReturnService(AppDatabase& db, QString tenantId, TradeClock clock = {});

    // Refuses with PurchaseReturnException (no line, credit without vendor, bank without bank
    // account) or std::invalid_argument (a line without product or warehouse, an unknown method)
    // before anything is written.
    PurchaseReturnResult createPurchaseReturn(const PurchaseReturnRequest& request);
    // A cancelled return is left alone; an unknown id raises "Return not found.".
    void cancelPurchaseReturn(const QString& returnId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    TradeClock m_clock;
};
