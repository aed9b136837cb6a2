#pragma once

#include <QString>

// The inline warning of a sale line priced below its unit cost, empty when it is not. A role
// that may see costs reads the cost; any other is told only that the price is below the
// allowed minimum. The sale still goes through: this warns, it does not refuse.
QString belowCostWarning(double unitPrice, double unitCost, bool showCost, const QString& currencySymbol);
