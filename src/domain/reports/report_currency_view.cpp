/*
 * Picks a display currency from a list and writes base-currency amounts in it. The lookup reduces
 * the chosen entry to a rate and its labels. Formatting goes through the conversion, so texts and
 * converted figures rest on the same rate.
 */
#include "domain/reports/report_currency_view.h"

#include "database/schema_tables.h"
#include "domain/reports/report_format.h"

#include <cmath>

double ReportCurrencyView::convert(double amount) const
{
    return rate == 0.0 ? amount : amount / rate;
}

QString ReportCurrencyView::fmt(double amount) const
{
    const double shown = convert(amount);
    // Dividing by a tiny rate can overflow to infinity, so the converted amount is tested, and the
    // missing-value text goes out without a symbol.
    if (!std::isfinite(shown))
        return reportMissingValueText();
    return (symbol + fmtMoney(shown)).trimmed();
}

ReportCurrencyView reportCurrencyViewFor(const std::vector<Currency>& currencies, const std::optional<QString>& chosenId)
{
    const Currency* shown = nullptr;
    if (chosenId) {
        for (const Currency& currency : currencies) {
            if (currency.id == *chosenId) {
                shown = &currency;
                break;
            }
        }
    }
    if (!shown) {
        for (const Currency& currency : currencies) {
            if (currency.isBase) {
                shown = &currency;
                break;
            }
        }
    }
    if (!shown)
        return ReportCurrencyView::fallback();
    ReportCurrencyView view;
    // A rate that is not a usable number shows amounts unconverted under the currency's symbol.
    const bool usableRate = std::isfinite(shown->exchangeRate) && shown->exchangeRate > 0.0;
    // The base currency gets 1 whatever rate it stores; with a rate of 70, 350 base units become
    // 5.
    view.rate = shown->isBase || !usableRate ? 1.0 : shown->exchangeRate;
    view.symbol = shown->symbol;
    view.code = shown->code;
    view.isBase = shown->isBase;
    return view;
}
