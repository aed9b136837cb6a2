#pragma once

#include <QString>

// An amount with its currency symbol before it ("؋120.00"). A negative one has its minus sign
// before the symbol and the number, kept left to right as one piece, so a Dari or Pashto line
// shows "-؋120.00" and never "120.00؋-". A value that rounds to zero shows without a sign.
QString signedMoneyText(const QString& symbol, double amount, int decimals = 2);
