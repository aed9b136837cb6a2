#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The depot's stock ins and outs summed per tenant, quarter hour (whole 900 s since 1970: every
// time zone's midnight starts one), item and (for stock ins) the
// row's currency: counts, quantities, each stock in's total to the cent, and its value in the
// base currency as its ledger rows fixed it, or its raw qty × cost when no ledger row fixes one
// (valued at the currency's rate when read). Local derived data kept by triggers on the two
// depot tables and the ledger in the transaction of every change, whoever writes; not in the
// registry, never synchronised or exported. The depot's lists, its available quantities and
// its report read a few kept rows instead of every depot row.
inline const QString kDepotSlotSumsTable = QStringLiteral("depot_slot_sums");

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

// The tenant's sums dated from..to (whole seconds, both ends included; none: open), one entry
// per item and currency that has any row there. Whole quarter hours come from the kept rows,
// the parts of one at either end (none for a fiscal year's bounds) from the depot rows themselves. `itemId` keeps one item only.
QList<DepotItemSums> depotItemSumsBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                          std::optional<qint64> to, const std::optional<QString>& itemId = std::nullopt);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the sums are taken again from the depot rows and the ledger.
void ensureDepotSlotSums(AppDatabase& db, bool rebuild);

// Drops its triggers before a depot table or the ledger is rebuilt.
void dropDepotSlotSumsTriggers(AppDatabase& db);
