#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

struct AdjustmentLineInput {
    QString productId;
    QString productName;
    double qtyChange = 0.0; // signed, base units
    std::optional<double> unitCostOverride;
};

struct DamageLineInput {
    QString productId;
    QString productName;
    double qtyBase = 0.0;
    double unitCost = 0.0;
};

struct StockAdjustmentResult {
    QString adjustmentNo;
    double totalValueImpact = 0.0; // increases minus decreases
};

// "adj_prod_" + source + "_" + entry id: the damage record of a production entry.
QString productionDamageAdjustmentId(const QString& source, const QString& entryId);

// Stock corrections outside trade documents. An adjustment moves its warehouse's stock through
// the stock engine and posts the change in value (gains to 4400, losses to 5700) against 1300,
// so Inventory follows the value of the lots.
class StockAdjustmentService {
public:
    using Clock = std::function<QDateTime()>;
    StockAdjustmentService(AppDatabase& db, QString tenantId, std::optional<QString> userId, Clock clock = {});

    StockAdjustmentResult createAdjustment(const QDateTime& adjustmentDate, const QString& adjustmentType,
                                           const std::vector<AdjustmentLineInput>& lines, const std::optional<QString>& notes,
                                           const std::optional<QString>& reason, const QString& warehouseId);
    // Puts the stock back and posts the reversal, once; a second cancel does nothing.
    void cancelAdjustment(const QString& adjustmentId);

    // The damage document of a production entry: written anew under the same id each time,
    // without movements or journals of its own, inside the production's transaction. An edited
    // entry's document is the same document: given the number it had, it keeps it; else it takes
    // the next one.
    void recordProductionDamage(const QDateTime& productionDate, const QString& description, const QString& entryId,
                                const std::vector<DamageLineInput>& lines, const QString& source, const QString& warehouseId,
                                const std::optional<QString>& keptNumber = std::nullopt);
    void removeProductionDamage(const QString& entryId, const QString& source);

private:
    QDateTime now() const;
    QString nextAdjustmentNumber();

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
