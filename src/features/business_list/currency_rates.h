#pragma once

#include "platform/business_files/business_creation.h"

#include <QList>
#include <QString>

#include <optional>

// The rates of the wizard's currency step. A row's rate is units of that currency per one
// common unit, the same unit for every row, so one unit of A is worth rate(B) / rate(A) of B.

// The row's rate text as a number; 1 when it is not a finite number.
double currencyRateValue(const NewCurrencyRow& row);
// What one unit of row is worth in reference; 0 when the row's rate is 0.
double crossRate(const NewCurrencyRow& row, const NewCurrencyRow& reference);
// One decimal for a whole number below 100,000 (70.0), else up to 8 decimals (0.33333333).
QString formatRate(double value);
// The shortest decimal text that reads back as the same number.
QString shortestRateText(double value);
// A rate typed in the currency dialog: 0 unless it is a finite number.
double typedRate(const QString& text);

// What the currency dialog holds when it is saved.
struct CurrencyDialogInput {
    QString name;
    QString localName;
    QString firstRate;
    QString secondRate;
    // The rate texts the dialog opened with: a rate counts only when the user changed it.
    QString firstRateAtStart;
    QString secondRateAtStart;
};

// The dialog's starting texts for a row, or empty texts for a new one.
CurrencyDialogInput currencyDialogStart(const QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference,
                                        int secondReference);

// Saves the dialog into the rows: an empty name changes nothing; a new row is appended with
// its rate taken from the first rate, else the second, else 1; an edited row takes the new
// name and, for a changed positive rate, is re-priced (the base row re-prices the reference
// instead) so that "1 row = rate reference" holds.
void applyCurrencyDialog(QList<NewCurrencyRow>& rows, std::optional<int> editIndex, int firstReference, int secondReference,
                         const CurrencyDialogInput& input);
