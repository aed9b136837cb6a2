#include "database/asset_depreciation_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace asset_depreciation_sums {

// The statements below are fixed text: only this file's names are put in.

// Whether the voucher row counts: posted, live and a depreciation.
QString kept(const QString& row)
{
    return QStringLiteral("(%1.voucher_type = 'depreciation' AND %1.status = 'posted' AND %1.is_deleted = 0)").arg(row);
}

const QString kMerge = QStringLiteral(" ON CONFLICT (tenant_id, asset_id) DO UPDATE SET ");

// One line added (sign 1) or taken away (-1) under its voucher, when that voucher counts.
QString line(const QString& row, int sign)
{
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT v.tenant_id, %1.asset_id, "
                          "%2 1, %2 coalesce(%1.amount, 0) FROM asset_vouchers v WHERE v.id = %1.voucher_id AND %3 AND "
                          "%1.asset_id IS NOT NULL")
               .arg(row, by, kept(QStringLiteral("v"))) +
           kMerge + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("amount")}) + u';';
}

// Every line of a voucher row added or taken away, when the row counts.
QString voucher(const QString& row, int sign)
{
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT %1.tenant_id, l.asset_id, "
                          "%2 count(*), %2 coalesce(sum(l.amount), 0) FROM asset_voucher_lines l WHERE l.voucher_id = %1.id AND %3 "
                          "AND l.asset_id IS NOT NULL GROUP BY l.asset_id")
               .arg(row, by, kept(row)) +
           kMerge + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("amount")}) + u';';
}

// A line counts when its voucher does.
QString lineCounts(const QString& row)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM asset_vouchers v WHERE v.id = %1.voucher_id AND %2)").arg(row, kept(QStringLiteral("v")));
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM asset_depreciation_sums"));
    db.executor().execute(QStringLiteral("INSERT INTO asset_depreciation_sums (tenant_id, asset_id, lines, amount) SELECT v.tenant_id, "
                                         "l.asset_id, count(*), coalesce(sum(l.amount), 0) FROM asset_vouchers v "
                                         "JOIN asset_voucher_lines l ON l.voucher_id = v.id WHERE %1 AND l.asset_id IS NOT NULL "
                                         "GROUP BY v.tenant_id, l.asset_id")
                              .arg(kept(QStringLiteral("v"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kAssetDepreciationSumsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS asset_depreciation_sums (tenant_id TEXT NOT NULL, asset_id TEXT NOT NULL, "
                       "lines INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, asset_id)) WITHOUT ROWID"),
        {
            {QStringLiteral("asset_depreciation_sums_line_insert"), QStringLiteral("AFTER INSERT ON asset_voucher_lines"),
             line(QStringLiteral("NEW"), 1), lineCounts(QStringLiteral("NEW"))},
            {QStringLiteral("asset_depreciation_sums_line_delete"), QStringLiteral("AFTER DELETE ON asset_voucher_lines"),
             line(QStringLiteral("OLD"), -1), lineCounts(QStringLiteral("OLD"))},
            {QStringLiteral("asset_depreciation_sums_line_update"),
             QStringLiteral("AFTER UPDATE OF voucher_id, asset_id, amount ON asset_voucher_lines"),
             line(QStringLiteral("OLD"), -1) + u' ' + line(QStringLiteral("NEW"), 1),
             QStringLiteral("(OLD.voucher_id IS NOT NEW.voucher_id OR OLD.asset_id IS NOT NEW.asset_id OR OLD.amount IS NOT NEW.amount) "
                            "AND (%1 OR %2)")
                 .arg(lineCounts(QStringLiteral("OLD")), lineCounts(QStringLiteral("NEW")))},
            {QStringLiteral("asset_depreciation_sums_voucher_insert"), QStringLiteral("AFTER INSERT ON asset_vouchers"),
             voucher(QStringLiteral("NEW"), 1), kept(QStringLiteral("NEW"))},
            {QStringLiteral("asset_depreciation_sums_voucher_delete"), QStringLiteral("AFTER DELETE ON asset_vouchers"),
             voucher(QStringLiteral("OLD"), -1), kept(QStringLiteral("OLD"))},
            {QStringLiteral("asset_depreciation_sums_voucher_update"),
             QStringLiteral("AFTER UPDATE OF id, tenant_id, voucher_type, status, is_deleted ON asset_vouchers"),
             voucher(QStringLiteral("OLD"), -1) + u' ' + voucher(QStringLiteral("NEW"), 1),
             QStringLiteral("(%1 OR %2) AND (%1 IS NOT %2 OR OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id)")
                 .arg(kept(QStringLiteral("OLD")), kept(QStringLiteral("NEW")))},
        },
        recount,
        QStringLiteral("the assets' posted depreciation sums were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace asset_depreciation_sums
} // namespace

void ensureAssetDepreciationSums(AppDatabase& db, bool rebuild)
{
    using namespace asset_depreciation_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropAssetDepreciationSumsTriggers(AppDatabase& db)
{
    using namespace asset_depreciation_sums;
    dropKeptTriggers(db, definition());
}
