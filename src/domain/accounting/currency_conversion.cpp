/*
 * Finds a tenant's base currency, turns currency ids into rows and converts amounts through that
 * base. Conversions resolve the currency first, then ask whether it counts as the base, and use a
 * stored rate just when it does not. The base look-up is not a pure read: when no row is flagged
 * it flags the one chooseBaseCurrency settles on, so a conversion can also write to the currencies
 * table and the outbox. Two repair routines work on the table directly, one clearing surplus base
 * flags and one moving rows to another tenant.
 */
#include "domain/accounting/currency_conversion.h"

#include "base/domain_exceptions.h"
#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"

#include <QSet>

namespace {

QList<CurrencyCandidate> candidatesOf(const std::vector<Currency>& rows)
{
    QList<CurrencyCandidate> candidates;
    for (const Currency& row : rows)
        candidates.append({row.id, row.exchangeRate, row.isBase, row.createdAt});
    return candidates;
}

// The pointer aims into the given vector and is valid no longer than that vector.
const Currency* rowWithId(const std::vector<Currency>& rows, const QString& id)
{
    for (const Currency& row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::vector<Currency> tenantCurrencies(AppDatabase& db, const QString& tenantId, bool flaggedOnly)
{
    return db.currencies().select(Query{.where = flaggedOnly ? QStringLiteral("\"tenant_id\" = ? AND \"is_base\" = 1")
                                                             : QStringLiteral("\"tenant_id\" = ?"),
                                        .args = {tenantId},
                                        .orderBy = QStringLiteral("rowid")});
}

QString noBaseDetail(const std::vector<Currency>& rows)
{
    if (rows.empty())
        return QStringLiteral("no currencies exist in this database");
    QStringList items;
    for (const Currency& row : rows)
        items.append(QStringLiteral("%1/isBase=%2/isActive=%3")
                         .arg(row.code, row.isBase ? QStringLiteral("true") : QStringLiteral("false"),
                              row.isActive ? QStringLiteral("true") : QStringLiteral("false")));
    return QStringLiteral("found %1 currency row(s) but none flagged base (%2)")
        .arg(rows.size())
        .arg(items.join(QStringLiteral(", ")));
}

// A flagged row is answered without a look-up. An unflagged one is compared by id, because the
// copy in hand may have been read before getBaseCurrency flagged its row.
bool isBaseOf(AppDatabase& db, const QString& tenantId, const Currency& currency)
{
    if (currency.isBase)
        return true;
    const auto base = getBaseCurrency(db, tenantId);
    return base && base->id == currency.id;
}

} // namespace

std::optional<Currency> getBaseCurrency(AppDatabase& db, const QString& tenantId)
{
    const std::vector<Currency> flagged = tenantCurrencies(db, tenantId, true);
    if (!flagged.empty()) {
        const auto choice = chooseBaseCurrency(candidatesOf(flagged));
        return *rowWithId(flagged, choice->id);
    }
    // Reached when the tenant has no flagged row: the choice now runs over all its currencies, and
    // an empty choice ends the search with nothing written.
    const std::vector<Currency> all = tenantCurrencies(db, tenantId, false);
    const auto choice = chooseBaseCurrency(candidatesOf(all));
    if (!choice)
        return std::nullopt;
    const Currency& candidate = *rowWithId(all, choice->id);

    // The local update touches just the two flags; the stored rate stays as it was, while the
    // queued copy carries 1.
    CurrenciesCompanion flag;
    flag.isBase = true;
    flag.isActive = true;
    db.currencies().update(flag, QStringLiteral("\"id\" = ?"), {candidate.id});
    try {
        // Sent as the base it now is: rate 1, base and active.
        Currency sent = candidate;
        sent.exchangeRate = 1.0;
        sent.isBase = true;
        sent.isActive = true;
        const OrderedJson payload = syncPayload(sent);
        // A savepoint, so that a failed outbox write leaves the local repair in place.
        db.transaction([&] {
            queueSyncRecord(db, QStringLiteral("update"), payload, candidate.id, QStringLiteral("currencies"), tenantId);
        });
    } catch (const std::exception& error) {
        logDebug("Currency", QStringLiteral("base currency repair not queued: %1").arg(QString::fromUtf8(error.what())));
    }
    // Read again so that the caller gets the row with its new flags, not the unflagged candidate.
    return db.currencies().findByKey(candidate.id);
}

bool countsAsBase(AppDatabase& db, const QString& tenantId, const Currency& currency)
{
    if (currency.isBase && currency.tenantId == tenantId)
        return true;
    // The look-up runs before the flag is tested, so even a row flagged under another tenant lets
    // this tenant's own base be settled.
    const auto base = getBaseCurrency(db, tenantId);
    return currency.isBase || (base && base->id == currency.id);
}

Currency resolveCurrency(AppDatabase& db, const QString& tenantId, const std::optional<QString>& currencyId)
{
    if (currencyId) {
        if (auto row = db.currencies().findByKey(*currencyId))
            return *row;
        // An id that matches no row is refused; falling back to the base would count the amount at
        // rate 1.
        throw CurrencyResolutionException::unknownCurrency(*currencyId);
    }
    if (auto base = getBaseCurrency(db, tenantId))
        return *base;
    throw CurrencyResolutionException::noBaseCurrency(noBaseDetail(tenantCurrencies(db, tenantId, false)));
}

// Looks at the row's flag alone. Callers that accept an unflagged row as the base must test for
// that first, as toBaseAmount and convertAmount do.
double postingRate(const Currency& currency)
{
    if (currency.isBase)
        return 1.0;
    requireUsableRate(currency.exchangeRate, currency.code.toUtf8().constData());
    return currency.exchangeRate;
}

BaseAmount toBaseAmount(AppDatabase& db, double amount, const std::optional<QString>& currencyId, const QString& tenantId)
{
    const Currency currency = resolveCurrency(db, tenantId, currencyId);
    return toBaseAmount(amount, currency, isBaseOf(db, tenantId, currency));
}

BaseAmount toBaseAmount(double amount, const Currency& currency, bool countsAsBase)
{
    if (countsAsBase)
        return {amount, 1.0};
    const double rate = postingRate(currency);
    return {amount * rate, rate};
}

double convertAmount(AppDatabase& db, const std::optional<QString>& fromCurrencyId, const QString& tenantId,
                     const std::optional<QString>& toCurrencyId, double amount)
{
    // Equal ids, or none on both sides, return the amount without any look-up or rate check.
    if (fromCurrencyId == toCurrencyId)
        return amount;
    const Currency from = resolveCurrency(db, tenantId, fromCurrencyId);
    const Currency to = resolveCurrency(db, tenantId, toCurrencyId);
    // With a source rate of 4 and a target rate of 2, an amount of 10 becomes 40 in base and then
    // 20. A side that is the base skips its step.
    double result = amount;
    if (!isBaseOf(db, tenantId, from))
        result *= postingRate(from);
    if (!isBaseOf(db, tenantId, to))
        result /= postingRate(to);
    return result;
}

int repairDuplicateBaseCurrencies(AppDatabase& db)
{
    return db.transaction([&] {
        const auto flagged
            = db.currencies().select(Query{.where = QStringLiteral("\"is_base\" = 1"), .orderBy = QStringLiteral("rowid")});
        QSet<QString> tenants;
        for (const Currency& row : flagged)
            tenants.insert(row.tenantId);
        int cleared = 0;
        for (const QString& tenantId : tenants) {
            std::vector<Currency> own;
            for (const Currency& row : flagged)
                if (row.tenantId == tenantId)
                    own.push_back(row);
            // A single flag needs no choice; the tenant keeps it.
            if (own.size() < 2)
                continue;
            const auto choice = chooseBaseCurrency(candidatesOf(own));
            CurrenciesCompanion unflag;
            unflag.isBase = false;
            for (const QString& id : choice->flagsToClear)
                cleared += static_cast<int>(db.currencies().update(unflag, QStringLiteral("\"id\" = ?"), {id}));
        }
        return cleared;
    });
}

void repairLegacyCurrencyTenantId(AppDatabase& db, const QString& tenantId)
{
    // Without this guard the legacy rows would be moved under an empty tenant id.
    if (tenantId.isEmpty())
        return;
    CurrenciesCompanion move;
    move.tenantId = tenantId;
    db.currencies().update(move, QStringLiteral("\"tenant_id\" = 'local'"));
}
