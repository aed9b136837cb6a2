/*
 * Offers two aids for entering a document: a starting currency taken from the party's running
 * balances, and a preview of an amount's worth in the base currency.
 */
#include "domain/accounting/currency_suggestion.h"

#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"

std::optional<QString> suggestDefaultCurrencyId(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                const QString& tenantId)
{
    std::optional<QString> found;
    int nonZero = 0;
    for (const CurrencyRunningBalance& balance : loadRunningBalances(db, entityId, entityType, tenantId)) {
        if (balance.balance == 0.0)
            continue;
        ++nonZero;
        found = balance.currencyId;
    }
    // Balances of 0 and 15 suggest the currency holding 15; 15 and -3 suggest none, since found
    // then holds merely the last one seen.
    return nonZero == 1 ? found : std::nullopt;
}

QString currencyConversionPreviewText(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId,
                                      double amount)
{
    if (!currencyId || amount == 0.0)
        return {};
    try {
        const Currency currency = resolveCurrency(db, tenantId, currencyId);
        if (currency.isBase)
            return {};
        const auto base = getBaseCurrency(db, tenantId);
        if (!base)
            return {};
        // The product uses the full rate and rounding touches just the text: 10 at 3.757 shows
        // 37.57 at rate 3.76.
        return QStringLiteral("≈ ") + base->symbol + QString::number(amount * currency.exchangeRate, 'f', 2)
            + QStringLiteral(" at rate ") + QString::number(currency.exchangeRate, 'f', 2);
    } catch (const std::exception&) {
        // A currency that is gone, or no base: the line is simply not shown.
        return {};
    }
}
