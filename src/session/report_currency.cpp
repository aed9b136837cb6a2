/*
 * Holds the currency chosen for reports and derives their display currency from it and the
 * currency list. Both objects are built on first use and shared by all callers.
 */
#include "session/report_currency.h"

#include "session/currency_state.h"

Pod<std::optional<QString>>& reportCurrencyIdProvider()
{
    static Pod<std::optional<QString>> chosen(std::nullopt);
    return chosen;
}

Provider<ReportCurrencyView>& reportCurrencyProvider()
{
    static Provider<ReportCurrencyView>* view = [] {
        auto* made = new Provider<ReportCurrencyView>(
            [] { return reportCurrencyViewFor(currencyListProvider().get(), reportCurrencyIdProvider().get()); });
        // Names both sources the function above reads, so that a change in either recomputes the
        // view.
        made->dependsOn(currencyListProvider()).dependsOn(reportCurrencyIdProvider());
        return made;
    }();
    return *view;
}
