#pragma once

#include "domain/trade/purchase_posting.h"

#include <QDateTime>
#include <QString>

#include <QHash>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

class AppDatabase;
struct EstimateItem;
struct ProductImei;

// One line as the editor hands it over; the service stores the counted ones.
struct EstimateLineInput {
    std::optional<QString> productId;
    QString productName; // the product's English name, not the typed text
    std::optional<QString> productCode;
    std::optional<QString> unitName;
    std::optional<QString> unitId;
    double unitFactor = 1.0; // stored as 1 when not above 0
    std::optional<QString> warehouseId;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double discountPercent = 0.0;
};

struct EstimateSaveRequest {
    std::optional<QString> estimateId; // set: rewrite that estimate of the tenant
    QString estimateType = QStringLiteral("sale");
    std::optional<QString> customerId; // none for a walk-in
    QString customerName;
    double discountAmount = 0.0;
    QDateTime estimateDate;
    std::optional<QDateTime> validUntil;
    QString notes; // stored trimmed, none when blank
    std::optional<QString> currencyId;
    double rate = 1.0;
    std::vector<EstimateLineInput> lines;
};

struct EstimateSaveResult {
    QString id;
    QString number;
    QString operation; // "create" or "update"
};

// Writes a quotation: the header, its lines and the outbox record in one transaction. It posts
// nothing, moves no stock and checks no fiscal period.
class EstimateService {
public:
    EstimateService(AppDatabase& db, QString tenantId, TradeClock clock = {});

    // Refuses before writing, with std::invalid_argument: no counted line, an unknown type, or an
    // estimate to rewrite that is not the tenant's. A failure inside leaves the stored estimate
    // and its lines as they were.
    EstimateSaveResult save(const EstimateSaveRequest& request);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    TradeClock m_clock;
};

// The next free number of the moment's month among the tenant's estimates ("EST-YYMM" + suffix).
// Inside the save's transaction, so two saves never share one.
QString genEstimateNo(AppDatabase& db, const QString& tenantId, const QDateTime& moment);

// Sets a draft (or any status but a final one) to "cancelled" with its outbox record, in one
// transaction. An estimate of another business, gone, or already cancelled or converted (another
// device may have done it) is refused with a keyed error and nothing is written.
void cancelEstimate(AppDatabase& db, const QString& tenantId, const QString& estimateId);

// How a draft sale estimate becomes a sale.
struct EstimateConversionRequest {
    QString estimateId;
    QString paymentMethod = QStringLiteral("cash"); // "cash", "bank" or "credit"
    std::optional<QString> bankAccountId;           // for "bank"
    std::optional<double> amountReceived;           // none: the whole total
    QString notes;                                  // blank: the estimate's own notes
    QHash<QString, QList<ProductImei>> imeis;       // chosen per estimate line id, in picked order
    std::optional<QString> soldByUserId;
    QDateTime invoiceDate;
};

struct EstimateConversionResult {
    QString invoiceId;
    QString invoiceNumber; // with its time suffix, as stored
};

// The lines short of stock, each as "name: Need 3.00, only 1.00 in Store w1" in the user's
// language; every line against the whole stock of its warehouse (of every warehouse without one).
QStringList estimateStockShortfalls(AppDatabase& db, const QString& tenantId, const std::vector<EstimateItem>& items);

// Short stock found when converting: what() is "Insufficient stock — " and the lines, in the
// user's language.
class EstimateShortfallException : public std::runtime_error {
public:
    explicit EstimateShortfallException(const QString& text);
};

// The paid part: nothing on credit, else what was received (the total when nothing was typed),
// kept within 0 … total so that money beyond it is change.
double estimateConversionPaid(const QString& method, std::optional<double> amountReceived, double total);
// How many serial numbers a line of that quantity (in its own unit) asks for: halves round up.
int estimateImeiCount(double quantity);

// Turns a draft sale estimate into a sales invoice in one transaction: the estimate is read
// inside it and must still be the tenant's draft sale estimate ("estimateNotDraft" otherwise, so
// a second tap or another device never converts it twice); the stock of each line is checked
// (EstimateShortfallException); the sale is recorded by createSalesInvoice (numbering, stock at
// cost, serial numbers, cost of goods, payment legs, outbox, and all its refusals); the estimate
// becomes "converted" with the invoice's id and number and its outbox record. All or nothing.
EstimateConversionResult convertEstimateToInvoice(AppDatabase& db, const QString& tenantId,
                                                  const EstimateConversionRequest& request);
