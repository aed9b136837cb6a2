#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// What one live depot item received and issued in a period, summed in SQL: the quantities and
// the base value the stock ins were posted at.
struct DepotReportSums {
    QString itemId;
    QString name;
    QString unit;
    std::optional<QString> currencyId;
    double inQty = 0.0;
    double inBaseValue = 0.0;
    double outQty = 0.0;
    bool operator==(const DepotReportSums&) const = default;
};

// One line of the depot in/out report, values in the base currency at the period's average
// cost, each value to the cent once.
struct DepotReportLine {
    QString itemId;
    QString name;
    QString unit;
    std::optional<QString> currencyId;
    double inQty = 0.0;
    double inVal = 0.0;
    double cost = 0.0;
    double outQty = 0.0;
    double outVal = 0.0;
    double avaQty = 0.0;
    double avaVal = 0.0;
    bool operator==(const DepotReportLine&) const = default;
};

struct DepotReportTotals {
    double inQty = 0.0;
    double inVal = 0.0;
    double outQty = 0.0;
    double outVal = 0.0;
    double avaQty = 0.0;
    double avaVal = 0.0;
    bool operator==(const DepotReportTotals&) const = default;
};

// The lines in the sums' order (item name); an item with neither receipts nor issues is left out.
QList<DepotReportLine> depotReportAggregate(const QList<DepotReportSums>& sums);
DepotReportTotals depotReportTotals(const QList<DepotReportLine>& lines);

// One grouped read of the tenant's live items that moved in the period (either end open), in
// name order, from the kept day sums. A stock in counts at the base amount its posting fixed,
// else at its currency's rate now (rounded to the cent once per item and currency); a stock out
// by its quantity.
QList<DepotReportSums> loadDepotReportSums(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                           const std::optional<QDateTime>& to);
