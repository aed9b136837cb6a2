/*
 * Lends the shared currency list to other screens and turns a std::exception while reading it into
 * an empty list.
 */
#include "session/depot_currencies.h"

#include "session/currency_state.h"

#include <exception>

Provider<std::vector<Currency>>& depotCurrenciesProvider()
{
    return currencyListProvider();
}

std::vector<Currency> depotCurrenciesNow()
{
    try {
        return depotCurrenciesProvider().get();
    } catch (const std::exception&) {
        return {};
    }
}
