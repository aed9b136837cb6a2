#pragma once

#include <QList>
#include <QString>

// Value rules of the production tables: what a manual run's raw and output lines store, how a
// formula scales and splits its cost, and the totals of an automatic run. Quantities are in base
// units once multiplied by the line's production factor; costs are in the base currency.

inline constexpr double productionQuantityTolerance = 1e-9;

struct RawLineEntry {
    double used = 0.0;     // as entered, in the line's unit
    double recycled = 0.0; // as entered
    double damaged = 0.0;  // as entered
    double factor = 1.0;   // the line's production factor
    double unitCost = 0.0; // per base unit
};

struct RawLineAmounts {
    double qtyUsed = 0.0;
    double qtyRecycle = 0.0;
    double qtyDamage = 0.0; // stored as entered, even beyond what left the lot
    double netQuantity = 0.0;
    double damagedQuantity = 0.0; // the part of the net that is written off
    double totalCost = 0.0;       // net × unit cost, the damaged part included
    double netCost = 0.0;         // (net − damaged) × unit cost
};
RawLineAmounts manualRawLineAmounts(const RawLineEntry& entry);
// Σ net cost of the raw lines.
double manualTotalRawCost(const QList<RawLineAmounts>& rawLines);

// The form takes a raw line only with something used, recycle and damage each within the used
// quantity and the net within what the lot holds (all within 1e-9).
bool manualRawLineAccepted(const RawLineAmounts& line, double lotQuantity);

struct OutputLineEntry {
    double made = 0.0;    // as entered, in the line's unit
    double damaged = 0.0; // as entered
    double factor = 1.0;
    double costPercent = 0.0;
    double expenses = 0.0;
    bool lotMade = true;
};

struct OutputLineAmounts {
    double share = 0.0;
    double totalCost = 0.0;
    double qty = 0.0;
    double qtyDamage = 0.0;
    double unitCost = 0.0;
    double damageCost = 0.0;
};
OutputLineAmounts manualOutputLineAmounts(const OutputLineEntry& entry, double totalRawCost);
// Σ shares; expenses are not part of it.
double manualTotalProducedCost(const QList<OutputLineAmounts>& outputLines);

// A formula run for m of the main product takes qty × m / primary qty of each item; the factor
// is 1 when the primary quantity is not above 1e-9.
double scaledFormulaQuantity(double itemQty, double runQuantity, double primaryQty);
// clamp(100 − Σ by-product percents, 0, 100).
double mainProductCostPercent(const QList<double>& byProductPercents);

// The rate of an automatic run: the chosen non-base currency's rate when above 0, else 1.
double autoProductionRate(bool isBaseCurrency, double currencyRate);
// Output line cost: percent / 100 × the run's real cost.
double autoOutputLineCost(double costPercent, double totalRealCost);
// total_cost ÷ qty_used, 0 when qty_used is not above 1e-9.
double autoRawLineUnitCost(double totalCost, double qtyUsed);
struct OutputDamage {
    double qtyDamage = 0.0;
    double damageCost = 0.0;
};
// Σ raw damage costs + Σ output damage costs; an output damage of 1e-9 or less counts as 0.
double autoTotalDamageCost(const QList<double>& rawDamageCosts, const QList<OutputDamage>& outputDamages);

QString suggestedManualProductionNumber(int tenantRunCount);
QString suggestedAutoProductionNumber(int tenantRunCount);
// A blank number becomes the prefix and the posting time in milliseconds.
QString blankManualProductionNumber(qint64 msSinceEpoch);
QString blankAutoProductionNumber(qint64 msSinceEpoch);
