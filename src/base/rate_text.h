#pragma once

#include <QString>

#include <optional>

// How rate fields read what is typed and write numbers back as text.

// The text trimmed and read as a number; none unless it is a finite number.
std::optional<double> finiteNumber(const QString& text);

// A rate field's text: one decimal for a whole number below 100,000 (70.0), else at most 8
// decimals without trailing zeros (0.0125, 100000, 69.12345679); "0" when nothing is left.
QString currencyRateText(double value);

// The rate calculator's result: no decimals for a whole number below 1,000,000 (70), else at
// most 10 decimals without trailing zeros (69.9300699301, 1000000).
QString calculatorResultText(double value);

// A rate in a sentence: no decimals when whole (70), else the shortest text that reads back as
// the same number (69.5, 0.0125).
QString plainRateText(double value);
