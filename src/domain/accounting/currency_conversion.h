#pragma once

#include "database/schema_accounting.h"

#include <QString>

#include <optional>

class AppDatabase;

// Which currency row is the base, which row a document's currency id stands for (none meaning
// the base), and how amounts convert. The base currency's own stored rate is never used: it
// counts as 1. Every look-up of the base is the tenant's.

// The tenant's base currency, flagging the only plausible row when none is flagged (that repair
// is queued); none when no row qualifies.
std::optional<Currency> getBaseCurrency(AppDatabase& db, const QString& tenantId);
// Whether a currency counts as the tenant's base: flagged so, or the base the tenant settles on.
// A row flagged as its own tenant's base needs no look-up: a flagged base exists, so the look-up
// (which flags one where none is) would change nothing.
bool countsAsBase(AppDatabase& db, const QString& tenantId, const Currency& currency);
// The row of currencyId, or the base when it is none. Throws CurrencyResolutionException.
Currency resolveCurrency(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId);

struct BaseAmount {
    double baseAmount = 0.0;
    double rate = 1.0;
};
// amount × rate, unrounded. A non-base currency whose rate is 0, negative or not a number is
// refused with std::invalid_argument.
BaseAmount toBaseAmount(AppDatabase& db, double amount, const std::optional<QString>& currencyId, const QString& tenantId);
// The same for a currency already resolved, and whether it counts as the base (countsAsBase).
BaseAmount toBaseAmount(double amount, const Currency& currency, bool countsAsBase);
// Through the base: × the source's rate, ÷ the target's. Same refusal of unusable rates.
double convertAmount(AppDatabase& db, const std::optional<QString>& fromCurrencyId, const QString& tenantId,
                     const std::optional<QString>& toCurrencyId, double amount);

// The rate a posting in this currency uses: 1 for the base, else the stored rate (checked).
double postingRate(const Currency& currency);

// Leaves one base currency per tenant; yields the number of flags cleared. Not queued.
int repairDuplicateBaseCurrencies(AppDatabase& db);
// Moves currencies of the legacy tenant "local" to the tenant; nothing with an empty tenant.
void repairLegacyCurrencyTenantId(AppDatabase& db, const QString& tenantId);
