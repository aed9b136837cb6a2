#pragma once

#include "database/schema_inventory.h"
#include "domain/production/manual_production_service.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "features/production/production_queries.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// A raw material taken from one lot, quantities as typed in the chosen unit.
struct ManualFormRawLine {
    Product product;
    Warehouse warehouse;
    InventoryLot lot;
    std::optional<UnitOption> unit;
    double used = 0.0;
    double recycle = 0.0;
    double damage = 0.0;
    double unitCost = 0.0; // the lot's cost per base unit
};

// A produced line with its share of the raw cost and its expenses as typed in the grid.
struct ManualFormOutputLine {
    Product product;
    Warehouse warehouse;
    std::optional<UnitOption> unit;
    std::optional<QString> batchNumber;
    double qty = 0.0;
    double damage = 0.0;
    double costPercent = 0.0;
    double expenses = 0.0;
    QString costPercentText;
    QString expensesText;
};

// What the form reads for a chosen raw product or warehouse, off the interface thread.
struct ManualRawChoiceRead {
    std::optional<QList<UnitOption>> units; // none: not read (a unit or warehouse changed)
    std::vector<QString> stockWarehouses; // holding the product, the oldest lot's first
    std::vector<InventoryLot> lots;       // in the chosen (or followed) warehouse, costing order
    std::optional<QString> warehouseId;   // the warehouse the lots were read in
};
// units: read only when withUnits; the warehouse follows the stock when followStock.
ManualRawChoiceRead readManualRawChoice(AppDatabase& db, const QString& tenantId, const Product& product,
                                        std::optional<QString> warehouseId, bool withUnits, bool followStock);
// A stored run's lines as the form holds them, each raw line at the cost its lot has now.
struct ManualEditRead {
    std::vector<ManualFormRawLine> raw;
    std::vector<ManualFormOutputLine> output;
};
ManualEditRead readManualEdit(AppDatabase& db, const ManualRunLines& lines, const std::vector<Product>& products,
                              const std::vector<Warehouse>& warehouses);

// Numbers typed in the form: empty, unreadable or not finite ("inf", "nan") count as 0.
double manualFormNumber(const QString& text);

// The entry form's state without widgets: both entry rows, the lines, the grid's figures and
// the totals; the checks that turn a row into a line; the request the post sends. Reads come
// back through the apply* calls with the ticket they were started with; an answer for an
// earlier choice is dropped, and Add waits until the answers for the current choice arrived.
class ManualProductionFormState {
public:
    static constexpr double kPercentTolerance = 0.5;
    static constexpr double kDifferenceTolerance = 0.005;

    void setReference(const ProductionReference* reference);
    const ProductionReference* reference() const { return m_reference; }

    // Product search: raw materials only on the raw side, every product on the output side.
    QList<Product> rawMatches(const QString& text) const;
    QList<Product> outputMatches(const QString& text) const;
    static QString availabilityText(const Product& product);
    static bool availabilityIsShort(const Product& product) { return product.quantity <= 0; }

    // The raw row.
    int chooseRawProduct(const Product& product);
    int chooseRawUnit(const UnitOption& unit);
    int chooseRawWarehouse(const std::optional<QString>& warehouseId);
    void chooseRawLot(const QString& lotId) { m_rawLotId = lotId; }
    void applyRawRead(int ticket, ManualRawChoiceRead read);
    bool rawReadPending() const { return m_rawPending != 0; }
    int rawTicket() const { return m_rawTicket; }
    const std::optional<Product>& rawProduct() const { return m_rawProduct; }
    const QList<UnitOption>& rawUnits() const { return m_rawUnits; }
    const std::optional<UnitOption>& rawUnit() const { return m_rawUnit; }
    const std::vector<InventoryLot>& rawLots() const { return m_rawLots; }
    const std::optional<QString>& rawLotId() const { return m_rawLotId; }
    const std::optional<QString>& rawWarehouseId() const { return m_rawWarehouseId; }
    void setRawWarehouseId(std::optional<QString> id) { m_rawWarehouseId = std::move(id); }
    QString usedText, recycleText = QStringLiteral("0"), damageText = QStringLiteral("0"), rawSearchText;

    // "batch · 2 available", or the received day for a blank batch; the quantity in the unit.
    static QString lotLabel(const InventoryLot& lot, const std::optional<Product>& product, const std::optional<UnitOption>& unit);
    QString lotLabel(const InventoryLot& lot) const { return lotLabel(lot, m_rawProduct, m_rawUnit); }
    double rawCostPreview() const;
    // The refusal's key, none when the line was added.
    std::optional<QString> addRawLine();
    void removeRawLine(int index);
    const std::vector<ManualFormRawLine>& rawLines() const { return m_rawLines; }
    static double rawLineCost(const ManualFormRawLine& line);

    // The output row.
    int chooseOutProduct(const Product& product);
    void chooseOutUnit(const UnitOption& unit) { m_outUnit = unit; }
    void applyOutUnits(int ticket, QList<UnitOption> units);
    bool outReadPending() const { return m_outPending != 0; }
    const std::optional<Product>& outProduct() const { return m_outProduct; }
    const QList<UnitOption>& outUnits() const { return m_outUnits; }
    const std::optional<UnitOption>& outUnit() const { return m_outUnit; }
    const std::optional<QString>& outWarehouseId() const { return m_outWarehouseId; }
    void setOutWarehouseId(std::optional<QString> id) { m_outWarehouseId = std::move(id); }
    QString outSearchText, batchText, outQtyText, outDamageText = QStringLiteral("0");
    std::optional<QString> addOutLine();
    void removeOutLine(int index);
    void setCostPercentText(int index, const QString& text);
    void setExpensesText(int index, const QString& text);
    const std::vector<ManualFormOutputLine>& outLines() const { return m_outLines; }
    // The grid's unit: the line's, else the product's unit one by name.
    QString outUnitName(const ManualFormOutputLine& line) const;
    double outLineCost(const ManualFormOutputLine& line) const;
    double outLinePerItemCost(const ManualFormOutputLine& line) const;
    double outLineRealCost(const ManualFormOutputLine& line) const { return outLineCost(line) + line.expenses; }

    // The totals.
    double totalRawCost() const;
    double totalProducedCost() const;
    double difference() const { return totalProducedCost() - totalRawCost(); }
    double percentSum() const;
    bool percentStandsOut() const { return std::abs(percentSum() - 100.0) > kPercentTolerance; }
    bool differenceBlinks() const { return std::abs(difference()) > kDifferenceTolerance; }

    // The top fields (the number is the screen state's).
    std::optional<QString> currencyId;
    QString commentText;

    // The post: the request, or the refusal's key before anything is sent.
    struct PostStart {
        std::optional<ManualRunRequest> request;
        std::optional<QString> refusalKey;
        QString percentText;
    };
    PostStart beginPost(const std::optional<QString>& editingId, const QString& number) const;
    bool posting = false;

    // Typed lines or half-filled rows that closing would drop.
    bool holdsInput() const;
    // Back to an empty form: lines, rows, comment; the warehouses stay.
    void clear();
    void fillFrom(const ProductionEntry& entry, ManualEditRead read);

private:
    void resetRawRow();
    void resetOutRow();

    const ProductionReference* m_reference = nullptr;
    ProductSearch m_rawSearch;
    ProductSearch m_outSearch;
    QList<Product> m_rawCandidates;
    QList<Product> m_outCandidates;

    std::optional<Product> m_rawProduct;
    QList<UnitOption> m_rawUnits;
    std::optional<UnitOption> m_rawUnit;
    std::vector<InventoryLot> m_rawLots;
    std::optional<QString> m_rawLotId;
    std::optional<QString> m_rawWarehouseId;
    int m_rawTicket = 0;
    int m_rawPending = 0; // the ticket whose answer the row waits for; 0: none
    std::vector<ManualFormRawLine> m_rawLines;

    std::optional<Product> m_outProduct;
    QList<UnitOption> m_outUnits;
    std::optional<UnitOption> m_outUnit;
    std::optional<QString> m_outWarehouseId;
    int m_outTicket = 0;
    int m_outPending = 0;
    std::vector<ManualFormOutputLine> m_outLines;
};
