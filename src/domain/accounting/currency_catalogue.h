#pragma once

#include "base/domain_exceptions.h"
#include "base/ordered_json.h"
#include "database/schema_accounting.h"

#include <QString>

#include <optional>

class AppDatabase;

struct CurrencySaveRequest {
    QString code;
    std::optional<Currency> existing; // none: a new currency
    bool isActive = true;
    bool makeBase = false;
    QString nameAr; // empty: none
    QString nameEn;
    double rate = 1.0; // base units per unit; for a currency becoming base, its rate against the old base
    QString symbol;
};

struct CurrencySaveOutcome {
    QString id;
    // Another currency was the base before this save; the whole file was queued again.
    bool baseChanged = false;
};

// The base currency cannot be deleted; screens show "cannotDeleteBaseCurrency".
class CannotDeleteBaseCurrency : public DomainException {
public:
    CannotDeleteBaseCurrency()
        : DomainException(QString())
    {
    }
};

// The base currency's rate is 1; another base comes only through a switch.
class BaseCurrencyRateFixedException : public DomainException {
public:
    explicit BaseCurrencyRateFixedException(const QString& code);
};

// Documents, ledgers or other rows still name the currency.
class CurrencyInUseException : public DomainException {
public:
    explicit CurrencyInUseException(const QString& code);
};

struct RedenominationReport {
    int statements = 0;
};

// Saves a currency of the tenant's catalogue in one transaction with its outbox records. Making
// another currency the base rescales every other rate into the new base and redenominates the
// stored base amounts; after it every row is queued again. The base currency's own rate is
// always 1: saving it with another rate is refused (BaseCurrencyRateFixedException).
CurrencySaveOutcome saveCurrency(AppDatabase& db, const QString& tenantId, const CurrencySaveRequest& request);
// Refuses the base currency and a currency still in use.
void deleteCurrency(AppDatabase& db, const QString& tenantId, const Currency& currency);
// The undo of a delete: the row comes back as it was.
void restoreCurrency(AppDatabase& db, const QString& tenantId, const Currency& currency);
OrderedJson currencyPayload(const Currency& currency);
// Divides every stored rate and base amount by the factor and fills missing currency ids with
// the old base. Nothing happens unless the factor is above 0 and not 1. Runs inside the
// caller's transaction; not queued (the caller re-queues the whole file).
RedenominationReport redenominate(AppDatabase& db, const QString& oldBaseId, double factor);
