#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// One stock movement of a product's ledger with the running stock before and after it.
struct StockLedgerLine {
    QDateTime date;
    QString movementType;
    std::optional<double> qtyIn;  // qty_delta of 0 or more
    std::optional<double> qtyOut; // the positive amount of a negative qty_delta
    double balance = 0.0;         // base units after this movement
    double before = 0.0;          // base units before it
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
};

struct StockMovementStep {
    QDateTime date;
    QString movementType;
    double qtyDelta = 0.0;
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
};

// The running balance over movements already in ledger order (movement date, then creation):
// it starts at 0 and adds each signed delta. Answers the lines in the same order.
QList<StockLedgerLine> runningStockBalance(const QList<StockMovementStep>& ascending);

// A product's movements over every warehouse (or one), in ledger order.
QList<StockMovementStep> loadStockMovementSteps(AppDatabase& db, const QString& productId,
                                                const std::optional<QString>& warehouseId = std::nullopt);
