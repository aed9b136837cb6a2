#pragma once

#include "database/depot_day_sums.h"
#include "database/schema_accounting.h"
#include "database/schema_inventory.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// Every depot movement has one journal in base currency under an id fixed by its record, the
// same on every device: a stock in debits 1320 "Depot Stock" against what the supplier is owed,
// a stock out moves the value from 1320 to its expense type's account. The writers run inside
// the caller's transaction.

namespace DepotReferenceType {
inline constexpr QLatin1String stockIn{"depot_in"};
inline constexpr QLatin1String stockOut{"depot_out"};
} // namespace DepotReferenceType

// The descriptions the depot's journals are stored with, in English: the screens word them in
// the reader's language as they show them, so the form here and the catalogue's must agree.
// "Depot: " + item (the bill number when the item has no name) + " · Bill " + bill number.
QString depotInDescription(const QString& itemName, const QString& billNo);
// "Depot out", then the item's name and the typed details, each after " · ".
QString depotOutDescription(const QString& itemName, const std::optional<QString>& details = std::nullopt);

// "je_" + reference type + "_" + record id.
QString depotJournalId(const QString& referenceType, const QString& recordId);

// The tenant's 1320 "Depot Stock", made when missing.
CoaAccount depotStockAccount(AppDatabase& db, const QString& tenantId);
// What a stock in from the supplier credits: the liability account the supplier is linked to in
// that tenant, else 2000 "Accounts Payable" (made when missing), also for no supplier.
CoaAccount depotPayableAccount(AppDatabase& db, const QString& tenantId, const std::optional<Account>& supplier);

// Write the record's journal again in place (one entry, fresh lines). An amount that is not
// above zero writes nothing. Each answers whether a journal was written.
// newRecord: the record was made by the same write, so no journal of it stands yet.
bool postDepotInJournal(AppDatabase& db, const QDateTime& entryDate, const QString& description, const QString& stockInId,
                        const QString& tenantId, const std::optional<Account>& supplier, double baseAmount, bool newRecord = false);
bool postDepotOutJournal(AppDatabase& db, const QDateTime& entryDate, const QString& description, const QString& expenseTypeId,
                         const QString& stockOutId, const QString& tenantId, double baseAmount, bool newRecord = false);

// Removes the record's journals, each deletion queued; nothing when it has none.
void removeDepotJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& recordId);

// The base value of each stock in: the base amounts its ledger rows fixed when it was posted,
// or, without them, qty x cost at its currency's rate now (CurrencyResolutionException when that
// currency cannot be found). Every given stock in has an entry.
QHash<QString, double> depotStockInBaseValues(AppDatabase& db, const std::vector<DepotStockIn>& stockIns);

// The base value of stock ins summed in one currency: what their ledger rows fixed, and the
// rest (never posted) at that currency's rate now, to the cent once (CurrencyResolutionException
// when that currency cannot be found).
double depotSumsBaseValue(AppDatabase& db, const QString& tenantId, const DepotItemSums& sums);

// The item's average cost per unit in base currency over all its stock ins; 0 without quantity.
// Read from the kept day sums, so an item of a million stock ins costs a few rows.
double depotItemAvgBaseCost(AppDatabase& db, const QString& tenantId, const QString& itemId);

// The same over sums already read (depotItemSumsBetween of every date, one item).
double depotAvgBaseCostOf(AppDatabase& db, const QString& tenantId, const QList<DepotItemSums>& itemSums);

// What the depot holds of the item now: Σ in − Σ out over every date, from the kept day sums.
double depotItemOnHand(AppDatabase& db, const QString& tenantId, const QString& itemId);
double depotOnHandOf(const QList<DepotItemSums>& itemSums);

// Opening repair: posts the journal of every depot record that has none, each in the record's
// own tenant, all in one transaction. Writes journals only. Answers the journals written.
int backfillDepotJournals(AppDatabase& db);
