#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the production reports are narrowed by: the period and the screen's chosen values (none:
// all). Every value reaches the statements bound, never as SQL text.
struct ProductionReportFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> productId;
    std::optional<QString> materialId;
    std::optional<QString> relationId;
    std::optional<QString> runId;
    std::optional<QString> userId;
    std::optional<QString> currencyId;
    std::optional<QString> warehouseId;
    // "in" or "out".
    std::optional<QString> movementType;
    // "damaged" or "recycled".
    std::optional<QString> wastageType;
    std::optional<QString> batch;
};

// One page of a long production tab: where it starts, how many rows, and the column it is sorted
// by, named by the column's label key ("date", "product", ...); a key the tab does not sort in
// SQL, or none, keeps the tab's own order.
struct ProductionReportPage {
    int offset = 0;
    int limit = 15;
    std::optional<QString> sortKey;
    bool ascending = true;
};

// How a run's material cost and expenses are shared over its output lines.
enum class ProductionShareBasis {
    // By each line's total cost.
    cost,
    // The costs add up to nothing: by each line's quantity in base units.
    quantity,
    // Neither weighs anything: no line takes a part.
    none,
};
ProductionShareBasis productionShareBasis(double costTotal, double quantityTotal);

// One output line as the share weighs it.
struct ProductionShareLine {
    double totalCost = 0;
    double baseQuantity = 0;
    // The line's own expenses, added to its part of the run's expenses.
    double ownExpenses = 0;
};
// A line's part of its run, in cents.
struct ProductionLineCost {
    qint64 materialCents = 0;
    qint64 expenseCents = 0;
    bool operator==(const ProductionLineCost&) const = default;
};
// The part in cents of amount that falls on a line weighing weight after lines weighing
// weightBefore, of a run weighing total: the parts of all the run's lines add up exactly to the
// amount in cents, whatever the rounding. 0 when the total weighs nothing.
qint64 productionSharePart(double amount, double weightBefore, double weight, double total);
// Every line's part of a run's raw-material cost and its expenses, in line order.
std::vector<ProductionLineCost> shareProductionRunCost(double rawCost, double runExpenses, const std::vector<ProductionShareLine>& lines);

// A raw line's losses, its quantities and unit cost already in the line's own unit.
struct ProductionWastage {
    double actual = 0;  // damaged
    double damage = 0;  // damaged and recycled
    std::optional<double> percent;  // of what was used; none when nothing was used
    double recycled = 0;
    double cost = 0;  // of the damaged quantity
    bool operator==(const ProductionWastage&) const = default;
};
ProductionWastage productionWastage(double used, double damaged, double recycled, double unitCost);
// Whether a line shows under the wastage type (none: either loss); a quantity of a millionth or
// less counts as none.
bool productionWastageShown(const ProductionWastage& wastage, const std::optional<QString>& type);

// One produced line of a run, newest run first.
struct ProductionSummaryLine {
    QDateTime date;
    QString runNumber;
    QString product;  // "—" for a product no longer in the catalogue
    QString formula;  // "—" for a manual run
    double quantity = 0;  // in the line's own unit
    double damage = 0;
    double unitCost = 0;  // per the line's own unit
    double totalCost = 0;
    QString creator;  // "—" without a named create entry
};
struct ProductionSummaryTotals {
    qint64 lines = 0;
    double quantity = 0;
    double damage = 0;
    double totalCost = 0;
};
ProductionSummaryTotals loadProductionSummaryTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter);
std::vector<ProductionSummaryLine> loadProductionSummaryPage(AppDatabase& db, const QString& tenantId,
                                                             const ProductionReportFilter& filter, const ProductionReportPage& page);

// One produced line with its part of the run's cost and its worth at the selling price.
struct ProductionCostLine {
    QDateTime date;
    QString runNumber;
    QString product;
    double quantity = 0;  // in base units, as stored
    double materialCost = 0;
    double expenses = 0;
    double totalCost = 0;
    double unitCost = 0;
    double sellingPrice = 0;
    double salesValue = 0;
    double grossProfit = 0;
    // Gross profit over sales value, in percent; none without a sales value.
    std::optional<double> margin;
    QString currencyCode;
    // The run's costs added up to nothing, so its material cost went by quantity.
    bool sharedByQuantity = false;
};
struct ProductionCostTotals {
    qint64 lines = 0;
    double quantity = 0;
    double materialCost = 0;
    double expenses = 0;
    double totalCost = 0;
    double salesValue = 0;
    double grossProfit = 0;
    std::optional<double> margin;
};
std::optional<double> productionMargin(double grossProfit, double salesValue);
ProductionCostTotals loadProductionCostTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter);
std::vector<ProductionCostLine> loadProductionCostPage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter,
                                                       const ProductionReportPage& page);

// One raw line of a run that lost or recycled material.
struct ProductionWastageRow {
    QDateTime date;
    QString runNumber;
    QString product;  // the chosen product, else the run's first output's; "—" without one
    QString material;
    ProductionWastage figures;
    double unitCost = 0;
    QString reason;  // "—" when blank
    QString creator;
};
// The shown lines of the period (productionWastageShown, decided in SQL so they are paged there):
// how many and their figures summed, each line's cost rounded to the cent first.
struct ProductionWastageTotals {
    qint64 lines = 0;
    double actual = 0;
    double damage = 0;
    double recycled = 0;
    double cost = 0;
};
ProductionWastageTotals loadProductionWastageTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter);
// One page of the shown lines, newest run first; a run's product and creator are read for the
// page's lines only.
std::vector<ProductionWastageRow> loadProductionWastagePage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter,
                                                            const ProductionReportPage& page);

// One stock movement of production, oldest first.
struct ProductionMovementLine {
    QDateTime date;
    std::optional<QString> referenceType;
    QString runNumber;      // "—" when the run is not found
    QString product;
    std::optional<QString> movementType;
    QString warehouse;
    QString unit;  // the base unit's name, "—" without one
    double quantity = 0;  // into stock above 0
    // The running balance, only while one product or material narrows the movements.
    std::optional<double> balance;
    double unitCost = 0;
    QString batch;  // "—" when blank
    QString creator;
};
struct ProductionMovementTotals {
    qint64 lines = 0;
    double in = 0;
    double out = 0;
    double cost = 0;
};
// Whether the movements are of one product or material, so that a balance adds like to like.
bool productionMovementsOfOneItem(const ProductionReportFilter& filter);
ProductionMovementTotals loadProductionMovementTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& filter);
std::vector<ProductionMovementLine> loadProductionMovementPage(AppDatabase& db, const QString& tenantId,
                                                               const ProductionReportFilter& filter, const ProductionReportPage& page);

// The chips' lists: (id, label) pairs.
struct ProductionReportChoices {
    std::vector<std::pair<QString, QString>> products;
    std::vector<std::pair<QString, QString>> materials;
    std::vector<std::pair<QString, QString>> formulas;
    std::vector<std::pair<QString, QString>> runs;  // newest first
    std::vector<std::pair<QString, QString>> users;
    std::vector<std::pair<QString, QString>> warehouses;
    std::vector<std::pair<QString, QString>> currencies;
    std::vector<std::pair<QString, QString>> batches;
};
ProductionReportChoices loadProductionReportChoices(AppDatabase& db, const QString& tenantId);
