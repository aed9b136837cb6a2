#pragma once

// The one place where money and rates are rounded and compared. Amounts are doubles because the
// file format stores REAL; every comparison that needs a tolerance names it here.

// Rounds half away from zero at the given number of decimals.
double roundHalfAwayFromZero(double value, int decimals);

// Amounts keep 2 decimals, exchange rates 4.
double roundMoney(double amount);
double roundRate(double rate);
// A running balance summed in another order differs in its last bits: kept to a millionth, the
// same balance reads the same either way, and a settled account reads 0, never -0.
double runningBalanceShown(double balance);

// Debits and credits of one journal entry may differ by rounding dust, never by more.
inline constexpr double journalBalanceTolerance = 0.005;
// Below this a two-line posting is not worth an entry.
inline constexpr double twoLinePostingMinimum = 0.0000001;
// An exchange gain or loss counts from this absolute amount.
inline constexpr double exchangeGainLossMinimum = 0.004;
// A profit is distributed at a close from this absolute amount.
inline constexpr double profitDistributionMinimum = 0.005;

// Stock quantities. The stock engine treats a quantity at or below this as nothing.
inline constexpr double stockQuantityTolerance = 1e-9;
// A production damage line counts from this base quantity, the same dust that posting ignores.
inline constexpr double damageQuantityMinimum = twoLinePostingMinimum;
// Purchase returns, goods in transit and the write-off of a deleted product's stock look past
// quantities and values at or below this.
inline constexpr double documentQuantityTolerance = 1e-6;

bool isFiniteAmount(double amount);
// |debit - credit| within the journal tolerance.
bool amountsBalance(double debits, double credits);
// A usable exchange rate: a finite number above 0.
bool isUsableRate(double rate);
// Throws std::invalid_argument naming what the rate was for when it is not usable.
void requireUsableRate(double rate, const char* what);
