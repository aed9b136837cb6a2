#include "domain/reports/depot_report.h"

#include "base/money.h"
#include "database/app_database.h"

QList<DepotReportLine> depotReportAggregate(const QList<DepotReportSums>& sums)
{
    QList<DepotReportLine> lines;
    for (const DepotReportSums& item : sums) {
        if (item.inQty == 0.0 && item.outQty == 0.0)
            continue;
        DepotReportLine line;
        line.itemId = item.itemId;
        line.name = item.name;
        line.unit = item.unit;
        line.currencyId = item.currencyId;
        line.inQty = item.inQty;
        line.inVal = roundMoney(item.inBaseValue);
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
    totals.inVal = roundMoney(totals.inVal);
    totals.outVal = roundMoney(totals.outVal);
    totals.avaVal = roundMoney(totals.avaVal);
    return totals;
}

QList<DepotReportSums> loadDepotReportSums(AppDatabase& db, const QString& tenantId, const std::optional<QDateTime>& from,
                                           const std::optional<QDateTime>& to)
{
    // The period's test, bound; either end may be open.
    QString period;
    SqlArgs periodArgs;
    if (from) {
        period += QStringLiteral(" AND entry_date >= ?");
        periodArgs.push_back(from->toSecsSinceEpoch());
    }
    if (to) {
        period += QStringLiteral(" AND entry_date <= ?");
        periodArgs.push_back(to->toSecsSinceEpoch());
    }
    SqlArgs args{tenantId};
    for (const SqlValue& value : periodArgs)
        args.push_back(value);
    args.push_back(tenantId);
    for (const SqlValue& value : periodArgs)
        args.push_back(value);
    args.push_back(tenantId);
    // Per stock in, the base amounts of its ledger rows, else qty x cost at its currency's rate.
    const QString sql = QStringLiteral(
        "WITH ins AS (SELECT s.item_id AS item_id, SUM(s.qty) AS qty, SUM(COALESCE("
        "  (SELECT NULLIF(SUM(l.base_amount), 0) FROM currency_ledger_entries l "
        "   WHERE l.reference_id = s.id AND l.reference_type = 'depot_in' AND l.tenant_id = s.tenant_id), "
        "  ROUND(s.qty * s.cost * COALESCE((SELECT CASE WHEN c.is_base = 1 THEN 1.0 ELSE c.exchange_rate END "
        "   FROM currencies c WHERE c.id = s.currency_id), 1.0), 2))) AS value "
        "  FROM depot_stock_ins s WHERE s.tenant_id = ?%1 GROUP BY s.item_id), "
        "outs AS (SELECT item_id, SUM(qty) AS qty FROM depot_stock_outs WHERE tenant_id = ?%1 GROUP BY item_id) "
        "SELECT i.id, i.name, i.unit, i.currency_id, COALESCE(ins.qty, 0), COALESCE(ins.value, 0), COALESCE(outs.qty, 0) "
        "FROM depot_items i LEFT JOIN ins ON ins.item_id = i.id LEFT JOIN outs ON outs.item_id = i.id "
        "WHERE i.tenant_id = ? AND i.is_deleted = 0 AND (ins.item_id IS NOT NULL OR outs.item_id IS NOT NULL) "
        "ORDER BY i.name, i.rowid")
                            .arg(period);
    QList<DepotReportSums> sums;
    for (const auto& row : db.customSelect(sql, args).rows)
        sums.append(DepotReportSums{row[0].toText(), row[1].toText(), row[2].toText(),
                                    row[3].isNull() ? std::nullopt : std::optional<QString>(row[3].toText()), row[4].toReal(),
                                    row[5].toReal(), row[6].toReal()});
    return sums;
}
