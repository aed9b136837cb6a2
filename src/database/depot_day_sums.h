#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The depot's stock ins and outs summed per tenant, whole UTC day, item and (for stock ins) the
// row's currency: counts, quantities, each stock in's total to the cent, and its value in the
// base currency as its ledger rows fixed it, or its raw qty × cost when no ledger row fixes one
// (valued at the currency's rate when read). Local derived data kept by triggers on the two
// depot tables and the ledger in the transaction of every change, whoever writes; not in the
// registry, never synchronised or exported. The depot's lists, its available quantities and
// its report read a few rows a day instead of every depot row.
inline const QString kDepotDaySumsTable = QStringLiteral("depot_day_sums");
// The same sums per tenant, item and currency over every day, kept from the day rows: what an
// issue checks the depot holds and values it at reads one row, however long the item's history.
inline const QString kDepotItemSumsTable = QStringLiteral("depot_item_sums");

// The sums of one item and currency ("" for none, and for stock outs).
struct DepotItemSums {
    QString itemId;
    QString currencyId;
    qint64 inCount = 0;
    double inQty = 0.0;
    double inTotal = 0.0;    // Σ round(qty × cost, 2), in the rows' own currency
    double inBase = 0.0;     // Σ base amounts of the stock ins their ledger rows value
    double inUnposted = 0.0; // Σ qty × cost of the others, in the currency
    qint64 outCount = 0;
    double outQty = 0.0;
    bool operator==(const DepotItemSums&) const = default;
};

// What a read needs of the stock ins: counts, quantities and totals only, or their base values too.
enum class DepotSumsDetail { counts, values };

// The tenant's sums dated from..to (whole seconds, both ends included; none: open), one entry
// per item and currency that has any row there. Whole days come from the kept rows, the parts of
// a day at either end from the depot rows themselves (with counts, from the list index alone,
// and inBase/inUnposted are then those of the whole days only). `itemId` keeps one item only.
QList<DepotItemSums> depotItemSumsBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                          std::optional<qint64> to, const std::optional<QString>& itemId = std::nullopt,
                                          DepotSumsDetail detail = DepotSumsDetail::values);

// Creates the tables and their triggers where missing; when any was missing, or when rebuild is
// set, the sums are taken again from the depot rows and the ledger.
void ensureDepotDaySums(AppDatabase& db, bool rebuild);

// Drops its triggers before a depot table or the ledger is rebuilt.
void dropDepotDaySumsTriggers(AppDatabase& db);
