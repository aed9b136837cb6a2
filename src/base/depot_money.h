#pragma once

#include <QString>

// An amount as the depot's forms show it: two decimals, "," between thousands, "-" in front
// of a negative amount, no currency symbol.
QString depotMoney(double amount);
