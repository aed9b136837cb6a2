/*
 * Works out the amounts of production runs from the values passed in, without reading or writing
 * any stored data. For a manual run the raw lines come first: their net costs add up to the raw
 * total, and each output line then takes its percentage of that total. The functions for formulas
 * and automatic runs stand alone.
 */
#include "domain/production/production_rules.h"

#include "domain/accounting/document_numbers.h"

#include <algorithm>

RawLineAmounts manualRawLineAmounts(const RawLineEntry& entry)
{
    RawLineAmounts amounts;
    amounts.qtyUsed = entry.used * entry.factor;
    amounts.qtyRecycle = entry.recycled * entry.factor;
    amounts.qtyDamage = entry.damaged * entry.factor;
    // Recycling more than was used gives a net of 0, and damage counts only up to the net. With 10
    // used, 2 recycled, 9 damaged, factor 12 and unit cost 1.5, net and damaged part are both 96,
    // the total cost is 144 and the net cost 0.
    const double netEntered = std::max(entry.used - entry.recycled, 0.0);
    amounts.netQuantity = netEntered * entry.factor;
    amounts.damagedQuantity = std::min(std::max(entry.damaged, 0.0), netEntered) * entry.factor;
    amounts.totalCost = amounts.netQuantity * entry.unitCost;
    amounts.netCost = (amounts.netQuantity - amounts.damagedQuantity) * entry.unitCost;
    return amounts;
}

double manualTotalRawCost(const QList<RawLineAmounts>& rawLines)
{
    double total = 0.0;
    for (const RawLineAmounts& line : rawLines)
        total += line.netCost;
    return total;
}

bool manualRawLineAccepted(const RawLineAmounts& line, double lotQuantity)
{
    // Recycle and damage are each held against the used quantity, not their sum: 6 and 6 out of 10
    // pass.
    return line.qtyUsed > 0.0 && line.qtyRecycle <= line.qtyUsed + productionQuantityTolerance
        && line.qtyDamage <= line.qtyUsed + productionQuantityTolerance
        && line.netQuantity <= lotQuantity + productionQuantityTolerance;
}

OutputLineAmounts manualOutputLineAmounts(const OutputLineEntry& entry, double totalRawCost)
{
    OutputLineAmounts amounts;
    amounts.share = totalRawCost * entry.costPercent / 100.0;
    amounts.totalCost = amounts.share + entry.expenses;
    amounts.qty = entry.made * entry.factor;
    amounts.qtyDamage = entry.damaged * entry.factor;
    amounts.unitCost = amounts.qty > 0.0 ? amounts.totalCost / amounts.qty : 0.0;
    // Damage beyond the quantity made is cut to it. A raw cost of 200 at 50 percent with expenses
    // of 20, 10 made and 2 damaged at factor 1 gives a unit cost of 12 and a damage cost of 24.
    const double writtenOff = std::min(std::max(amounts.qtyDamage, 0.0), amounts.qty);
    amounts.damageCost = (entry.lotMade && writtenOff > productionQuantityTolerance) ? writtenOff * amounts.unitCost : 0.0;
    return amounts;
}

double manualTotalProducedCost(const QList<OutputLineAmounts>& outputLines)
{
    double total = 0.0;
    for (const OutputLineAmounts& line : outputLines)
        total += line.share;
    return total;
}

double scaledFormulaQuantity(double itemQty, double runQuantity, double primaryQty)
{
    // An item of 3 in a formula for 10 becomes 7.5 in a run of 25.
    const double scale = primaryQty > productionQuantityTolerance ? runQuantity / primaryQty : 1.0;
    return itemQty * scale;
}

double mainProductCostPercent(const QList<double>& byProductPercents)
{
    double sum = 0.0;
    for (double percent : byProductPercents)
        sum += percent;
    // By-products of 30 and 20 leave 50; 70 and 50 leave 0, not -20.
    return std::clamp(100.0 - sum, 0.0, 100.0);
}

double autoProductionRate(bool isBaseCurrency, double currencyRate)
{
    return (!isBaseCurrency && currencyRate > 0.0) ? currencyRate : 1.0;
}

double autoOutputLineCost(double costPercent, double totalRealCost)
{
    return costPercent / 100.0 * totalRealCost;
}

double autoRawLineUnitCost(double totalCost, double qtyUsed)
{
    return qtyUsed > productionQuantityTolerance ? totalCost / qtyUsed : 0.0;
}

double autoTotalDamageCost(const QList<double>& rawDamageCosts, const QList<OutputDamage>& outputDamages)
{
    double total = 0.0;
    for (double cost : rawDamageCosts)
        total += cost;
    for (const OutputDamage& damage : outputDamages) {
        if (damage.qtyDamage > productionQuantityTolerance)
            total += damage.damageCost;
    }
    return total;
}

QString suggestedManualProductionNumber(int tenantRunCount)
{
    return paddedDocumentNumber(QStringLiteral("PRD-"), tenantRunCount + 1, 5);
}

QString suggestedAutoProductionNumber(int tenantRunCount)
{
    return paddedDocumentNumber(QStringLiteral("APRD-"), tenantRunCount + 1, 5);
}

QString blankManualProductionNumber(qint64 msSinceEpoch)
{
    return clockDocumentNumber(QStringLiteral("PRD-"), msSinceEpoch);
}

QString blankAutoProductionNumber(qint64 msSinceEpoch)
{
    return clockDocumentNumber(QStringLiteral("APRD-"), msSinceEpoch);
}
