#include "database/depot_day_sums.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

#include <limits>
#include <map>
#include <utility>

namespace {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral(
    "(tenant_id, day, item_id, currency_id, in_count, in_qty, in_total, in_base, in_unposted, out_count, out_qty)");

// Whole UTC days: a fiscal year's bounds in a zone off UTC cut its first and last day, whose
// rows are read from the depot tables (a short range of the list index).
constexpr qint64 kDaySeconds = 86400;

QString dayOf(const QString& column)
{
    return keptUtcDay(column);
}

qint64 dayFloor(qint64 secs)
{
    return ledgerDayOf(secs);
}

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, item_id, currency_id) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("in_count"), {QStringLiteral("in_qty"), QStringLiteral("in_total"), QStringLiteral("in_base"),
                                                    QStringLiteral("in_unposted")})
        + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("out_count"), {QStringLiteral("out_qty")}) + u';';
}

// Σ base amounts of a stock in's ledger rows in its own tenant (`row` names the stock in).
QString postedOf(const QString& row)
{
    // Only the reference index may serve: the tenant's or the type's would walk every depot row.
    return QStringLiteral("(SELECT total(l.base_amount) FROM currency_ledger_entries l WHERE l.reference_id = %1.id "
                          "AND +l.reference_type = 'depot_in' AND +l.tenant_id = %1.tenant_id)")
        .arg(row);
}

// A stock in counts at its posted base value when that is above zero, else at its raw qty × cost
// valued at the currency's rate when read: the posting's own rule.
QString baseWhenPosted(const QString& posted)
{
    return QStringLiteral("(CASE WHEN %1 > 0 THEN %1 ELSE 0.0 END)").arg(posted);
}

QString rawWhenUnposted(const QString& posted, const QString& raw)
{
    return QStringLiteral("(CASE WHEN %1 > 0 THEN 0.0 ELSE %2 END)").arg(posted, raw);
}

QString stockInRow(const QString& row, int sign)
{
    const QString s = QString::number(sign);
    const QString raw = QStringLiteral("(%1.qty * %1.cost)").arg(row);
    return QStringLiteral("INSERT INTO depot_day_sums ") + kColumns
        + QStringLiteral(" SELECT %1.tenant_id, %2, %1.item_id, coalesce(%1.currency_id, ''), %3, %3 * %1.qty, "
                         "%3 * round(%1.qty * %1.cost, 2), %3 * %4, %3 * %5, 0, 0.0 FROM (SELECT %6 AS v) p WHERE 1")
              .arg(row, dayOf(row + QStringLiteral(".entry_date")), s, baseWhenPosted(QStringLiteral("p.v")),
                   rawWhenUnposted(QStringLiteral("p.v"), raw), postedOf(row))
        + mergeTail();
}

QString stockOutRow(const QString& row, int sign)
{
    const QString s = QString::number(sign);
    return QStringLiteral("INSERT INTO depot_day_sums ") + kColumns
        + QStringLiteral(" VALUES (%1.tenant_id, %2, %1.item_id, '', 0, 0.0, 0.0, 0.0, 0.0, %3, %3 * %1.qty)")
              .arg(row, dayOf(row + QStringLiteral(".entry_date")), s)
        + mergeTail();
}

// A ledger row `row` of a stock in joined (change > 0: its base amount added) or left its
// stock in's posted value: the stock in's bucket moves from its value before to the one now.
// `exclude` is what of the posted value now is not yet part of this step (an update's new row).
QString ledgerStep(const QString& row, const QString& change, const QString& exclude, const QString& condition)
{
    const QString after = QStringLiteral("s.a");
    const QString before = QStringLiteral("(s.a - (%1))").arg(change);
    return QStringLiteral("INSERT INTO depot_day_sums ") + kColumns
        + QStringLiteral(" SELECT s.tenant_id, %1, s.item_id, coalesce(s.currency_id, ''), 0, 0.0, 0.0, %2 - %3, %4 - %5, 0, 0.0 "
                         "FROM (SELECT t.tenant_id, t.entry_date, t.item_id, t.currency_id, t.qty * t.cost AS raw, "
                         "%6 - (%7) AS a FROM depot_stock_ins t WHERE t.id = %8.reference_id AND +t.tenant_id = %8.tenant_id) s "
                         "WHERE %9")
              .arg(dayOf(QStringLiteral("s.entry_date")), baseWhenPosted(after), baseWhenPosted(before),
                   rawWhenUnposted(after, QStringLiteral("s.raw")), rawWhenUnposted(before, QStringLiteral("s.raw")),
                   postedOf(QStringLiteral("t")), exclude, row, condition)
        + mergeTail();
}

QString isDepotIn(const QString& row)
{
    return QStringLiteral("%1.reference_type = 'depot_in'").arg(row);
}

std::vector<KeptTrigger> depotDaySumsTriggers()
{
    std::vector<KeptTrigger> triggers;
    addKeptRowTriggers(triggers, QStringLiteral("depot_day_sums_in"), QStringLiteral("depot_stock_ins"),
                       QStringLiteral("id, tenant_id, entry_date, item_id, currency_id, qty, cost"), stockInRow);
    addKeptRowTriggers(triggers, QStringLiteral("depot_day_sums_out"), QStringLiteral("depot_stock_outs"),
                       QStringLiteral("tenant_id, entry_date, item_id, qty"), stockOutRow);
    const QString newBase = QStringLiteral("coalesce(NEW.base_amount, 0.0)");
    const QString oldBase = QStringLiteral("coalesce(OLD.base_amount, 0.0)");
    // Only the depot's ledger rows run a statement: a sale's costs the condition alone.
    triggers.push_back({QStringLiteral("depot_day_sums_ledger_insert"), QStringLiteral("AFTER INSERT ON currency_ledger_entries"),
                        ledgerStep(QStringLiteral("NEW"), newBase, QStringLiteral("0.0"), QStringLiteral("1")),
                        isDepotIn(QStringLiteral("NEW"))});
    triggers.push_back({QStringLiteral("depot_day_sums_ledger_delete"), QStringLiteral("AFTER DELETE ON currency_ledger_entries"),
                        ledgerStep(QStringLiteral("OLD"), QStringLiteral("-") + oldBase, QStringLiteral("0.0"), QStringLiteral("1")),
                        isDepotIn(QStringLiteral("OLD"))});
    // The old row leaves first (while the new one, when it names the same stock in, is not yet
    // counted), then the new one joins.
    const QString newOfSameStockIn
        = QStringLiteral("CASE WHEN NEW.reference_type = 'depot_in' AND NEW.reference_id IS OLD.reference_id "
                         "AND NEW.tenant_id IS OLD.tenant_id THEN %1 ELSE 0.0 END")
              .arg(newBase);
    triggers.push_back({QStringLiteral("depot_day_sums_ledger_update"),
                        QStringLiteral("AFTER UPDATE OF tenant_id, reference_type, reference_id, base_amount ON currency_ledger_entries"),
                        ledgerStep(QStringLiteral("OLD"), QStringLiteral("-") + oldBase, newOfSameStockIn, isDepotIn(QStringLiteral("OLD")))
                            + u' ' + ledgerStep(QStringLiteral("NEW"), newBase, QStringLiteral("0.0"), isDepotIn(QStringLiteral("NEW"))),
                        isDepotIn(QStringLiteral("OLD")) + QStringLiteral(" OR ") + isDepotIn(QStringLiteral("NEW"))});
    return triggers;
}

// The stock ins of a where clause on `s` as the kept columns, grouped by bucket key or by item.
QString stockInFigures(const QString& posted, const QString& raw)
{
    return QStringLiteral("count(*), total(qty), total(round(qty * cost, 2)), total(%1), total(%2)")
        .arg(baseWhenPosted(posted), rawWhenUnposted(posted, raw));
}

void recountDepotDaySums(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM depot_day_sums"));
    db.executor().execute(QStringLiteral("INSERT INTO depot_day_sums ") + kColumns
                          + QStringLiteral(" SELECT tenant_id, %1, item_id, coalesce(currency_id, ''), %2, 0, 0.0 FROM "
                                           "(SELECT s.*, %3 AS p FROM depot_stock_ins s) WHERE 1 GROUP BY 1, 2, 3, 4")
                                .arg(dayOf(QStringLiteral("entry_date")),
                                     stockInFigures(QStringLiteral("p"), QStringLiteral("qty * cost")), postedOf(QStringLiteral("s"))));
    db.executor().execute(QStringLiteral("INSERT INTO depot_day_sums ") + kColumns
                          + QStringLiteral(" SELECT tenant_id, %1, item_id, '', 0, 0.0, 0.0, 0.0, 0.0, count(*), total(qty) "
                                           "FROM depot_stock_outs WHERE 1 GROUP BY 1, 2, 3")
                                .arg(dayOf(QStringLiteral("entry_date")))
                          + mergeTail());
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kDepotDaySumsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS depot_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "item_id TEXT NOT NULL, currency_id TEXT NOT NULL, in_count INTEGER NOT NULL DEFAULT 0, "
                       "in_qty REAL NOT NULL DEFAULT 0.0, in_total REAL NOT NULL DEFAULT 0.0, in_base REAL NOT NULL DEFAULT 0.0, "
                       "in_unposted REAL NOT NULL DEFAULT 0.0, out_count INTEGER NOT NULL DEFAULT 0, "
                       "out_qty REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, day, item_id, currency_id)) WITHOUT ROWID"),
        depotDaySumsTriggers(),
        recountDepotDaySums,
        QStringLiteral("the depot's day sums were incomplete and were taken again"),
    };
    return table;
}

// The sums of the item rows, every day together. The day rows' own triggers keep them: each
// change of a day row moves its item's row by the difference.
const QString kFigureColumns = QStringLiteral("in_count, in_qty, in_total, in_base, in_unposted, out_count, out_qty");
const QStringList kFigures{QStringLiteral("in_count"), QStringLiteral("in_qty"),      QStringLiteral("in_total"),
                           QStringLiteral("in_base"),  QStringLiteral("in_unposted"), QStringLiteral("out_count"),
                           QStringLiteral("out_qty")};

QString itemRow(const QString& row, int sign)
{
    QStringList values{row + QStringLiteral(".tenant_id"), row + QStringLiteral(".item_id"),
                       row + QStringLiteral(".currency_id")};
    for (const QString& figure : kFigures)
        values << QStringLiteral("%1 * %2.%3").arg(QString::number(sign), row, figure);
    return QStringLiteral("INSERT INTO depot_item_sums (tenant_id, item_id, currency_id, ") + kFigureColumns
        + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", "))
        + QStringLiteral(") ON CONFLICT (tenant_id, item_id, currency_id) DO UPDATE SET ")
        + keptSumsMerge(
               QStringLiteral("in_count"),
               {QStringLiteral("in_qty"), QStringLiteral("in_total"), QStringLiteral("in_base"), QStringLiteral("in_unposted")})
        + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("out_count"), {QStringLiteral("out_qty")}) + u';';
}

void recountDepotItemSums(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM depot_item_sums"));
    QStringList totals;
    for (const QString& figure : kFigures)
        totals << QStringLiteral("total(%1)").arg(figure);
    db.executor().execute(QStringLiteral("INSERT INTO depot_item_sums (tenant_id, item_id, currency_id, ") + kFigureColumns
                          + QStringLiteral(") SELECT tenant_id, item_id, currency_id, ") + totals.join(QStringLiteral(", "))
                          + QStringLiteral(" FROM depot_day_sums GROUP BY 1, 2, 3"));
}

const TriggerKeptTable& itemSumsDefinition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        addKeptRowTriggers(triggers, QStringLiteral("depot_item_sums_day"), kDepotDaySumsTable,
                           QStringLiteral("tenant_id, item_id, currency_id, ") + kFigureColumns, itemRow);
        return TriggerKeptTable{
            kDepotItemSumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS depot_item_sums (tenant_id TEXT NOT NULL, item_id TEXT NOT NULL, "
                           "currency_id TEXT NOT NULL, in_count INTEGER NOT NULL DEFAULT 0, in_qty REAL NOT NULL DEFAULT 0.0, "
                           "in_total REAL NOT NULL DEFAULT 0.0, in_base REAL NOT NULL DEFAULT 0.0, "
                           "in_unposted REAL NOT NULL DEFAULT 0.0, out_count INTEGER NOT NULL DEFAULT 0, "
                           "out_qty REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, item_id, currency_id)) WITHOUT ROWID"),
            std::move(triggers),
            recountDepotItemSums,
            QStringLiteral("the depot's item sums were incomplete and were taken again"),
        };
    }();
    return table;
}

using SumsKey = std::pair<QString, QString>;

void addSums(std::map<SumsKey, DepotItemSums>& into, const SqlResult& rows, bool stockIns)
{
    for (const auto& row : rows.rows) {
        const SumsKey key{row[0].toText(), row[1].toText()};
        DepotItemSums& sums = into[key];
        sums.itemId = key.first;
        sums.currencyId = key.second;
        if (stockIns) {
            sums.inCount += row[2].toInt();
            sums.inQty += row[3].toReal();
            sums.inTotal += row[4].toReal();
            sums.inBase += row[5].toReal();
            sums.inUnposted += row[6].toReal();
        } else {
            sums.outCount += row[2].toInt();
            sums.outQty += row[3].toReal();
        }
    }
}

// Adds rows of kept figures (item, currency, then the figure columns in their order), each
// whose counts are both zero left out.
void addKeptSums(std::map<SumsKey, DepotItemSums>& into, const SqlResult& kept)
{
    for (const auto& row : kept.rows) {
        if (row[2].toReal() == 0.0 && row[7].toReal() == 0.0)
            continue;
        const SumsKey key{row[0].toText(), row[1].toText()};
        DepotItemSums& item = into[key];
        item.itemId = key.first;
        item.currencyId = key.second;
        item.inCount += qint64(row[2].toReal());
        item.inQty += row[3].toReal();
        item.inTotal += row[4].toReal();
        item.inBase += row[5].toReal();
        item.inUnposted += row[6].toReal();
        item.outCount += qint64(row[7].toReal());
        item.outQty += row[8].toReal();
    }
}

} // namespace

QList<DepotItemSums> depotItemSumsBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                          std::optional<qint64> to, const std::optional<QString>& itemId, DepotSumsDetail detail)
{
    std::map<SumsKey, DepotItemSums> sums;
    if (from && to && *from > *to)
        return {};
    const QString itemTest = itemId ? QStringLiteral(" AND item_id = ?") : QString();
    // The rows of a part of a day, read from the depot tables.
    const auto direct = [&](qint64 first, qint64 last) {
        SqlArgs args{tenantId, first, last};
        if (itemId)
            args.push_back(*itemId);
        // Counts and totals only: from the list index alone, no ledger row looked up.
        const QString figures = detail == DepotSumsDetail::values
            ? QStringLiteral("SELECT item_id, coalesce(currency_id, ''), %1 FROM (SELECT s.item_id, s.currency_id, s.qty, s.cost, "
                             "%2 AS p FROM depot_stock_ins s WHERE tenant_id = ? AND entry_date BETWEEN ? AND ?%3) GROUP BY 1, 2")
                  .arg(stockInFigures(QStringLiteral("p"), QStringLiteral("qty * cost")), postedOf(QStringLiteral("s")), itemTest)
            : QStringLiteral("SELECT item_id, coalesce(currency_id, ''), count(*), total(qty), total(round(qty * cost, 2)), 0.0, 0.0 "
                             "FROM depot_stock_ins WHERE tenant_id = ? AND entry_date BETWEEN ? AND ?%1 GROUP BY 1, 2")
                  .arg(itemTest);
        addSums(sums, db.customSelect(figures, args), true);
        addSums(sums,
                db.customSelect(QStringLiteral("SELECT item_id, '', count(*), total(qty) FROM depot_stock_outs "
                                               "WHERE tenant_id = ? AND entry_date BETWEEN ? AND ?%1 GROUP BY 1")
                                    .arg(itemTest),
                                args),
                false);
    };
    constexpr qint64 earliest = std::numeric_limits<qint64>::min();
    constexpr qint64 latest = std::numeric_limits<qint64>::max();
    // The days wholly inside from..to; what lies outside them is read from the rows.
    const qint64 first = from ? dayFloor(*from) + (*from == dayFloor(*from) * kDaySeconds ? 0 : 1) : earliest;
    const qint64 last = to ? dayFloor(*to + 1) - 1 : latest;
    if (!from && !to) {
        // Every date: the items' own rows, one per item and currency, whatever the days.
        SqlArgs args{tenantId};
        if (itemId)
            args.push_back(*itemId);
        const SqlResult kept = db.customSelect(QStringLiteral("SELECT item_id, currency_id, ") + kFigureColumns
                                                   + QStringLiteral(" FROM depot_item_sums WHERE tenant_id = ?") + itemTest,
                                               args);
        addKeptSums(sums, kept);
    } else if (first > last) {
        direct(from.value_or(earliest), to.value_or(latest));
    } else {
        SqlArgs args{tenantId, first, last};
        if (itemId)
            args.push_back(*itemId);
        const SqlResult kept = db.customSelect(
            QStringLiteral("SELECT item_id, currency_id, total(in_count), total(in_qty), total(in_total), total(in_base), "
                           "total(in_unposted), total(out_count), total(out_qty) FROM depot_day_sums "
                           "WHERE tenant_id = ? AND day BETWEEN ? AND ?%1 GROUP BY 1, 2")
                .arg(itemTest),
            args);
        addKeptSums(sums, kept);
        if (from && *from < first * kDaySeconds)
            direct(*from, first * kDaySeconds - 1);
        if (to && *to >= (last + 1) * kDaySeconds)
            direct((last + 1) * kDaySeconds, *to);
    }
    QList<DepotItemSums> out;
    out.reserve(qsizetype(sums.size()));
    for (auto& [key, item] : sums)
        out.append(std::move(item));
    return out;
}

void ensureDepotDaySums(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, definition(), rebuild);
    ensureTriggerKeptTable(db, itemSumsDefinition(), rebuild);
}

void dropDepotDaySumsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, definition());
}
