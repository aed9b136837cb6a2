#pragma once

#include "domain/trade/purchase_posting.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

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
