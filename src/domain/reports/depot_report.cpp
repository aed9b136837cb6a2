/*
 * Works out what came into and went out of the depot per item, and what is left, valued at the
 * average cost of the period's stock ins. Loading merges the sums per item and currency into one
 * base-currency record per item; aggregation derives cost and values from those records, and the
 * totals add up the finished lines.
 */
#include "domain/reports/depot_report.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/depot_day_sums.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

QList<DepotReportLine> depotReportAggregate(const QList<DepotReportSums>& sums)
{
    QList<DepotReportLine> lines;
    for (const DepotReportSums& item : sums) {
        // Items without movement get no line.
        if (item.inQty == 0.0 && item.outQty == 0.0)
            continue;
        DepotReportLine line;
        line.itemId = item.itemId;
        line.name = item.name;
        line.unit = item.unit;
        line.currencyId = item.currencyId;
        line.inQty = item.inQty;
        line.inVal = roundMoney(item.inBaseValue);
        // Ten in for 50 cost 5 each; with four out, outVal is 20 and avaVal 30. The cost stays
        // unrounded so that only the values carry rounding. With nothing in, the cost is 0: three
        // out then show an available quantity of -3 at value 0.
        line.cost = item.inQty > 0.0 ? item.inBaseValue / item.inQty : 0.0;
        line.outQty = item.outQty;
        line.avaQty = item.inQty - item.outQty;
        line.outVal = roundMoney(line.outQty * line.cost);
        line.avaVal = roundMoney(line.avaQty * line.cost);
        lines.append(line);
    }
    return lines;
}

DepotReportTotals depotReportTotals(const QList<DepotReportLine>& lines)
{
    DepotReportTotals totals;
    for (const DepotReportLine& line : lines) {
        totals.inQty += line.inQty;
        totals.inVal += line.inVal;
        totals.outQty += line.outQty;
        totals.outVal += line.outVal;
        totals.avaQty += line.avaQty;
        totals.avaVal += line.avaVal;
    }
    // The lines' values are already rounded; rounding the sums again removes the floating-point
    // residue of adding them. Quantities are left as added.
    totals.inVal = roundMoney(totals.inVal);
    totals.outVal = roundMoney(totals.outVal);
    totals.avaVal = roundMoney(totals.avaVal);
    return totals;
}

QList<DepotReportSums> loadDepotReportSums(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                           const std::optional<QDateTime>& to)
{
    // The period's sums per item and currency from the kept day sums (the parts of a day at
    // either end from the rows), each currency's never-posted stock ins at its rate now.
    const auto secs = [](const std::optional<QDateTime>& at) {
        return at ? std::optional<qint64>(at->toSecsSinceEpoch()) : std::nullopt;
    };
    const QList<DepotItemSums> period = depotItemSumsBetween(db, tenantId, secs(from), secs(to));
    // A read writes nothing: the rate is the row's own (1 for the base or no currency), not the
    // posting's look-up, which may repair the base flag.
    QJsonArray currencyIds;
    for (const DepotItemSums& sums : period)
        if (sums.inUnposted != 0.0 && !sums.currencyId.isEmpty())
            currencyIds.append(sums.currencyId);
    QHash<QString, double> rateOf;
    if (!currencyIds.isEmpty())
        for (const auto& row : db.customSelect(QStringLiteral("SELECT id, CASE WHEN is_base = 1 THEN 1.0 ELSE exchange_rate END "
                                                              "FROM currencies WHERE id IN (SELECT value FROM json_each(?))"),
                                               {QString::fromUtf8(QJsonDocument(currencyIds).toJson(QJsonDocument::Compact))})
                                   .rows)
            rateOf.insert(row[0].toText(), row[1].toReal());
    QHash<QString, DepotReportSums> byItem;
    QJsonArray ids;
    for (const DepotItemSums& sums : period) {
        // One item can appear once per currency, so its entries are merged here, while its id is
        // listed just once.
        auto found = byItem.find(sums.itemId);
        if (found == byItem.end()) {
            found = byItem.insert(sums.itemId, DepotReportSums{.itemId = sums.itemId});
            ids.append(sums.itemId);
        }
        found->inQty += sums.inQty;
        found->inBaseValue += sums.inBase;
        // Posted value is already in base currency and is added as it is. Unposted value is
        // converted first: 100 at a rate of 1.5 adds 150. A currency without a row counts at 1.
        if (sums.inUnposted != 0.0)
            found->inBaseValue += roundMoney(sums.inUnposted * rateOf.value(sums.currencyId, 1.0));
        found->outQty += sums.outQty;
    }
    QList<DepotReportSums> out;
    if (byItem.isEmpty())
        return out;
    // The moved items that are live in the tenant, in name order; the ids bound as one list.
    const SqlResult items = db.customSelect(
        QStringLiteral("SELECT id, name, unit, currency_id FROM depot_items WHERE tenant_id = ? AND is_deleted = 0 "
                       "AND id IN (SELECT value FROM json_each(?)) ORDER BY name, rowid"),
        {tenantId, QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    for (const auto& row : items.rows) {
        // Items the query does not return, such as deleted ones, drop out here with their sums.
        // The currency set below is the item's own, not that of its movements.
        DepotReportSums sums = byItem.value(row[0].toText());
        sums.name = row[1].toText();
        sums.unit = row[2].toText();
        sums.currencyId = row[3].isNull() ? std::nullopt : std::optional<QString>(row[3].toText());
        out.append(sums);
    }
    return out;
}
