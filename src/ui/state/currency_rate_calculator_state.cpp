/*
 * Computes a rate from two typed figures by division or multiplication and words the result for
 * the window. The title, the button label and canApply() are worked out from the current texts on
 * each call, so nothing needs refreshing after an edit.
 */
#include "ui/state/currency_rate_calculator_state.h"

#include "base/localization/translate.h"
#include "base/rate_text.h"

#include <cmath>

double CurrencyRateCalculatorState::result() const
{
    const double amount = finiteNumber(amountText).value_or(0.0);
    const double rate = finiteNumber(rateText).value_or(0.0);
    // Guards the division; canApply() then turns false. With 1000 and 80, dividing gives 12.5 and
    // multiplying 80000.
    if (rate == 0.0)
        return 0.0;
    const double value = divide ? amount / rate : amount * rate;
    // Overflow would offer "inf" to a rate field; -0 would show as "-0".
    if (!std::isfinite(value) || value == 0.0)
        return 0.0;
    return value;
}

QString CurrencyRateCalculatorState::resultText() const
{
    return calculatorResultText(result());
}

QString CurrencyRateCalculatorState::title(const QString& baseCode, const QString& currencyCode) const
{
    const QString amount = amountText.trimmed();
    return (amount.isEmpty() ? QStringLiteral("0") : amount) + u' ' + baseCode + QStringLiteral(" == ") + currencyCode;
}

QString CurrencyRateCalculatorState::applyLabel() const
{
    return kv::t(QStringLiteral("rateCalcApply"), QStringLiteral("Apply ({result})"), {{QStringLiteral("result"), resultText()}});
}
