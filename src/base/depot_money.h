#pragma once

#include <QString>

// An amount as the depot's forms show it: two decimals, "," between thousands, "-" in front
// of a negative amount, no currency symbol. A value that is not a number or is infinite shows
// "—"; a huge one keeps all of its digits, never an exponent.
QString depotMoney(double amount);

// A quantity as the depot's screens show it: a whole number without decimals, else two
// decimals; no grouping and no unit. Not a number or infinite: "—".
QString depotQty(double quantity);

// An amount on the fixed-asset screens: the currency symbol written directly before
// depotMoney of the amount; with no symbol the number alone. A right-to-left symbol is
// set between left-to-right marks so that it stays before the number on any line.
QString voucherMoney(const QString& symbol, double amount);
