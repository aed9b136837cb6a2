#pragma once

#include <QString>

// The rate calculator without its window: an amount divided or multiplied by a figure, the
// result offered to the rate field that opened it.
class CurrencyRateCalculatorState {
public:
    QString amountText = QStringLiteral("1");
    QString rateText = QStringLiteral("1");
    bool divide = true;

    // 0 when the rate is 0 or either figure is no finite number, and for a result too large to hold.
    double result() const;
    QString resultText() const;
    bool canApply() const { return result() > 0.0; }
    // The amount in the base currency set against the other one: "1000 AFN == USD".
    QString title(const QString& baseCode, const QString& currencyCode) const;
    QString applyLabel() const;
};
