#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The currency a party's documents start in: the one of its running balances when exactly one
// of them is not 0; none (the base currency) for no balance or several.
std::optional<QString> suggestDefaultCurrencyId(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                const QString& tenantId);

// The line under an amount telling what it is worth in the base currency:
// "≈ " + base symbol + amount × rate + " at rate " + rate, both with 2 decimals. Empty for no
// currency, an amount of 0, the base currency, or when either currency cannot be read.
QString currencyConversionPreviewText(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId,
                                      double amount);
