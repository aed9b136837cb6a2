#pragma once

// The one place where money and rates are rounded and compared. Amounts are doubles because the
// file format stores REAL; every comparison that needs a tolerance names it here.

// Rounds half away from zero at the given number of decimals.
double roundHalfAwayFromZero(double value, int decimals);

// Amounts keep 2 decimals, exchange rates 4.
double roundMoney(double amount);
double roundRate(double rate);

// Debits and credits of one journal entry may differ by rounding dust, never by more.
inline constexpr double journalBalanceTolerance = 0.005;
// Below this a two-line posting is not worth an entry.
inline constexpr double twoLinePostingMinimum = 0.0000001;
// An exchange gain or loss counts from this absolute amount.
inline constexpr double exchangeGainLossMinimum = 0.004;
// A profit is distributed at a close from this absolute amount.
inline constexpr double profitDistributionMinimum = 0.005;

bool isFiniteAmount(double amount);
// |debit - credit| within the journal tolerance.
bool amountsBalance(double debits, double credits);
// A usable exchange rate: a finite number above 0.
bool isUsableRate(double rate);
// Throws std::invalid_argument naming what the rate was for when it is not usable.
void requireUsableRate(double rate, const char* what);
