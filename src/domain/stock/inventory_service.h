#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppDatabase;
struct InventoryLot;

// One slice of a consumption: a lot touched, or the shortfall past every lot (no batch).
struct StockAllocation {
    QString warehouseId;
    double qty = 0.0;
    double unitCost = 0.0;
    std::optional<QString> batchNumber;
    bool operator==(const StockAllocation&) const = default;
};

// What a consumption took out; callers post totalCost as the cost of goods.
struct ConsumeResult {
    double totalCost = 0.0;
    std::vector<StockAllocation> allocations;
};

struct ConsumeOptions {
    std::optional<QString> referenceId;
    // Cost of a shortfall, and the average when no lot holds anything.
    double fallbackUnitCost = 0.0;
    std::optional<QDateTime> movementDate; // now when absent
    QString movementType = QStringLiteral("sale");
    std::optional<QString> preferredLotId;
};

struct ReceiveOptions {
    std::optional<QString> batchNumber;
    std::optional<QDateTime> expiryDate;
    std::optional<QDateTime> movementDate; // the receipt date when absent
    std::optional<QString> movementType;
    std::optional<QDateTime> receivedAt; // now when absent
    std::optional<QString> referenceId;
};

// Stock a consumption took out of one warehouse and batch, as its movement recorded it.
struct TakenStock {
    QString warehouseId;
    std::optional<QString> batchNumber;
    double qty = 0.0;
    double unitCost = 0.0;
    QDateTime takenAt;      // when the consumption was written: lots made later gave nothing to it
    QDateTime movementDate; // its movement's date, the place of a new lot when no lot of its batch is left
};

// One piece of a consumption from one lot: its movement's type and the quantity asked.
struct LotPiece {
    QString movementType;
    double quantity = 0.0;
};

struct ProducedLineResult {
    double damageCost = 0.0;
    QString lotId; // empty when nothing was received
};

// The stock engine. Cost lots, the movement ledger, per-warehouse stock and the product's total
// move together in one transaction per call (nested in the caller's); every row written is
// queued for the cloud. Quantities are base units; costs are per base unit in base currency.
class InventoryService {
public:
    using Clock = std::function<QDateTime()>;
    InventoryService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Takes quantity out of the product's lots (of one warehouse, or of all) under the costing
    // method. Refuses short stock unless negative stock is allowed, and a shortfall that no
    // warehouse could hold; a refusal writes nothing.
    ConsumeResult consumeStock(const QString& productId, const QString& productName, double quantity,
                               const QString& referenceType, const std::optional<QString>& warehouseId,
                               const ConsumeOptions& options = {});
    // Receives quantity as one new lot; answers its id, or an empty text for nothing received.
    QString receiveStock(const QString& productId, const QString& referenceType, const QString& warehouseId, double quantity,
                         double unitCost, const ReceiveOptions& options = {});
    // Moves stock lot by lot, oldest first, keeping each lot's cost and batch; answers the
    // quantity actually moved (less than asked only with negative stock allowed).
    double transferStock(const QString& fromWarehouseId, const QString& productId, const QString& productName,
                         const QString& transferId, const QString& toWarehouseId, double quantity);
    // Takes up to quantity from one lot at its own cost; answers what was taken. Given the cost
    // the stock came in at, it leaves at that cost, so the stock loses exactly the value it
    // gained: under average costing the product's remaining lots share what the averaging moved
    // since; otherwise the lot keeps the rest of its value.
    ConsumeResult consumeFromLot(const QString& lotId, const QDateTime& movementDate, const QString& movementType,
                                 const std::optional<QString>& referenceId, const QString& referenceType, double quantity,
                                 std::optional<double> cameInAt = std::nullopt);
    // Takes the pieces from one lot one after another at its own cost, each as consumeFromLot
    // would take it (its movement, the warehouse's stock, the product's total and their records
    // for the cloud, in that order), answering what each took; the lot's row is written once.
    std::vector<ConsumeResult> consumePiecesFromLot(const QString& lotId, const QDateTime& movementDate,
                                                    const std::vector<LotPiece>& pieces, const std::optional<QString>& referenceId,
                                                    const QString& referenceType);
    // Puts quantity back into one lot. Given the cost it left at, it comes back at that cost and
    // the lot takes the weighted cost, so the stock regains exactly the value it lost; without
    // one it comes back at the lot's own cost.
    void restoreToLot(const QString& lotId, const QDateTime& movementDate, const std::optional<QString>& referenceId,
                      double quantity, std::optional<double> unitCost = std::nullopt);
    // Gives taken stock back as it was taken: into the lot of that warehouse and batch it came
    // from (the first in the costing order among those that held stock then, at its cost under
    // fifo and lifo; under average the lot takes the weighted cost of what it holds and what
    // comes back), else into a new lot of that batch, cost and expiry that takes the old
    // lots' place in the costing order. Answers the lot that received it.
    QString giveBackStock(const QString& productId, const TakenStock& taken, const QString& referenceType,
                          const std::optional<QString>& referenceId, const QString& movementType, const QDateTime& movementDate);
    // Inside an open transaction a failure undoes all of it (no savepoint of its own).
    ProducedLineResult receiveProducedLine(const QDateTime& movementDate, const QString& productId, const QDateTime& receiptDate,
                                           const std::optional<QString>& referenceId, const QString& referenceType,
                                           double quantity, double damagedQuantity, double unitCost, const QString& warehouseId,
                                           const std::optional<QString>& batchNumber = {});
    // Gives the product a new purchase price (the stock average under average costing) and
    // keeps its margin; queues the whole product when the price changed.
    void repriceProductFromStock(const QString& productId, double unitCost);

    double previewUnitCost(const QString& productId, double fallbackUnitCost, double quantity,
                           const std::optional<QString>& warehouseId = {});
    double availableQty(const QString& productId, const std::optional<QString>& warehouseId);

    // The tenant's settings, the row with the lowest id: "fifo", "lifo" or "average".
    QString costingMethod();
    bool allowNegative();

private:
    QDateTime now() const;
    std::optional<QString> tenantSetting(const QString& key);
    struct CandidateLot;
    // Candidate lots (above the tolerance) in the costing method's consumption order; the first
    // `limit` of them when one is given.
    std::vector<CandidateLot> orderedLots(const QString& productId, const std::optional<QString>& warehouseId,
                                          bool lastInFirstOut, std::optional<int> limit = std::nullopt);
    // The lots a consumption of `quantity` takes from, in order: in one warehouse, the first few
    // when they hold enough, else every candidate lot.
    std::vector<CandidateLot> lotsFor(const QString& productId, const std::optional<QString>& warehouseId, bool lastInFirstOut,
                                      double quantity);
    double averageCost(const QString& productId, double fallbackUnitCost);
    void writeLotQuantity(const QString& lotId, double quantity);
    void insertMovement(const std::optional<QString>& batchNumber, const QDateTime& movementDate, const QString& movementType,
                        const QString& productId, double qtyDelta, double unitCost, const std::optional<QString>& referenceId,
                        const QString& referenceType, const QString& warehouseId);
    void bumpWarehouseStock(const QString& productId, const QString& warehouseId, double delta);
    void bumpAggregate(const QString& productId, double delta);
    void pushLotCreate(const InventoryLot& lot);
    // A new lot of quantity, its row stored holding `stored` (what a taking right after leaves).
    QString receiveLot(const QString& productId, const QString& referenceType, const QString& warehouseId, double quantity,
                       double unitCost, const ReceiveOptions& options, double stored);
    // One piece taken from a lot whose row already holds what is left: its records for the
    // cloud, its movement, the warehouse's stock and the product's total.
    void takePiece(const InventoryLot& lot, const QDateTime& movementDate, const QString& movementType, double quantity,
                   double left, const std::optional<QString>& referenceId, const QString& referenceType);
    std::optional<QString> anyWarehouseId();

    AppDatabase& m_db;
    QString m_tenantId;
    // The settings read inside the open transaction, by key: a sale asks at every line.
    std::map<QString, std::optional<QString>> m_settings;
    qint64 m_settingsSerial = 0;
    Clock m_clock;
};
