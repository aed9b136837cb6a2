#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;

// One product of a new transfer, its quantity already in base units.
struct TransferLineInput {
    QString productId;
    QString productName; // only for the stock engine's refusal text
    double baseQuantity = 0.0;
    std::optional<QString> unitId;
    double unitFactor = 0.0; // 0 when no unit was chosen
};

struct NewWarehouseTransfer {
    QString fromWarehouseId;
    QString toWarehouseId;
    QDateTime transferDate;
    QString notes; // trimmed; blank is stored as none
    QList<TransferLineInput> lines;
};

// Moves stock between two warehouses of the business and takes it back again. Each call is
// one transaction (nested in the caller's): the header, its lines, the stock engine's lots,
// movements and per-warehouse stock, and the outbox records commit together or not at all.
class WarehouseTransferService {
public:
    using Clock = std::function<QDateTime()>;
    WarehouseTransferService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Writes a "completed" transfer and answers its id. A line stores the quantity the engine
    // really moved (less than asked only with negative stock allowed), so a cancel gives back
    // what went. Refuses the same warehouse at both ends, a missing end and an empty list.
    QString createTransfer(const NewWarehouseTransfer& transfer);
    // Marks a completed transfer "cancelled" and moves each line's stored quantity back from
    // the destination, which must still hold it unless negative stock is allowed.
    void cancelTransfer(const QString& transferId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
};
