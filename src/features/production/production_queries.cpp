/*
 * Reads what the production screens show: the reference lists, one page of the manual or automatic
 * register, a run's lines and the automatic register's totals. Both registers work in the same
 * steps: a kept count sizes the page, one ordered query finds its ids, the full entries are read
 * by those ids, and the rows are put back in the ids' order. The automatic page and its totals
 * take their dates and currencies from autoRunsWhere, so that they describe the same runs. Nothing
 * here writes to the database.
 */
#include "features/production/production_queries.h"

#include "database/app_database.h"
#include "database/auto_production_day_counts.h"
#include "database/auto_production_day_sums.h"
#include "database/row_counts.h"
#include "domain/production/manual_production_service.h"
#include "base/money.h"
#include "base/solar_hijri.h"
#include "domain/stock/production_units.h"
#include "ui/state/list_frame_state.h"

ProductionReference loadProductionReference(AppDatabase& db, const QString& tenantId)
{
    ProductionReference reference;
    reference.products = db.products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                    .args = {tenantId},
                                                    .orderBy = QStringLiteral("name_en, rowid")});
    // Reading by rowid gives the warehouses a fixed order, which the fallback to the first one
    // below relies on.
    reference.warehouses = db.warehouses().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    for (const Unit& unit : db.units().select(
             Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")}))
        reference.unitNames.insert(unit.id, unit.nameEn);
    reference.currencies = db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    reference.proposedNumber = ManualProductionService(db, tenantId, std::nullopt).proposedNumber();
    // If several warehouses are marked default, the first one read wins.
    for (const Warehouse& warehouse : reference.warehouses)
        if (warehouse.isDefault) {
            reference.defaultWarehouseId = warehouse.id;
            break;
        }
    if (!reference.defaultWarehouseId && !reference.warehouses.empty())
        reference.defaultWarehouseId = reference.warehouses.front().id;
    return reference;
}

ManualProductionPage loadManualProductionPage(AppDatabase& db, const ManualProductionFilter& filter, int page)
{
    ManualProductionPage result;
    // The total fixes the page's start and size before any run is read; a tenant without runs
    // costs no further query.
    const int total = int(countedRows(db, productionEntryCounts(), {filter.tenantId}, {}));
    result.slice = listPageWindow<ManualProductionRow>(total, page);
    if (total == 0)
        return result;
    // The direction is placed in the SQL text itself, which cannot be done with a bound value; it
    // is one of two fixed words, while the tenant, limit and offset are bound.
    const QString direction = filter.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // Walks the number index to the page; the code of a run without a currency is the base's.
    const auto rows = db.customSelect(
        QStringLiteral("SELECT e.id, COALESCE(c.code, CASE WHEN e.currency_id IS NULL THEN (SELECT b.code FROM currencies b "
                       "WHERE b.is_base = 1 ORDER BY b.rowid LIMIT 1) END, '') FROM production_entries e LEFT JOIN currencies c "
                       "ON c.id = e.currency_id WHERE e.tenant_id = ? ORDER BY lower(e.production_number) %1, e.rowid %1 "
                       "LIMIT ? OFFSET ?")
            .arg(direction),
        {filter.tenantId, result.slice.pageSize, result.slice.start});
    // The entries are read below with an IN list, which promises no order, so this list keeps the
    // order of the page. For ids c, a, b the second read may return a, b, c, and the last loop
    // still appends c, a, b.
    QStringList order;
    QStringList marks;
    SqlArgs ids;
    QHash<QString, QString> codes;
    for (const auto& row : rows.rows) {
        const QString id = row[0].toText();
        order.append(id);
        marks.append(QStringLiteral("?"));
        ids.push_back(id);
        codes.insert(id, row[1].isNull() ? QString() : row[1].toText());
    }
    // The count and this query are separate reads, so a page can come back without ids; it then
    // keeps its total and has no rows.
    if (order.isEmpty())
        return result;
    QHash<QString, ProductionEntry> byId;
    for (ProductionEntry& entry :
         db.productionEntries().select(Query{.where = QStringLiteral("id IN (%1)").arg(marks.join(u',')), .args = ids}))
        byId.insert(entry.id, std::move(entry));
    for (const QString& id : order)
        result.slice.rows.append(ManualProductionRow{byId.value(id), codes.value(id)});
    return result;
}

ManualRunLines loadManualRunLines(AppDatabase& db, const QString& tenantId, const QString& runId)
{
    ManualProductionService service(db, tenantId, std::nullopt);
    return ManualRunLines{service.rawLinesOf(runId), service.outputLinesOf(runId)};
}

namespace {
namespace production_queries {

// One question mark for each value to bind: a count of 3 gives "?,?,?". The caller has to bind
// exactly that many values at the same place in the argument list.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(u',');
}

} // namespace production_queries
} // namespace

namespace {
namespace production_queries {

// The register's filter as the runs read it: the tenant, the dates (both ends included) and the
// currency; a run without a currency was entered in the base one, so choosing the base takes it in.
struct AutoRunsWhere {
    // The bounds and currency keys are kept beside the finished SQL because the kept counts and
    // sums take them as values, while the page query uses the condition. Both forms must describe
    // the same runs, or a page's total would not match its rows.
    std::optional<qint64> from;
    std::optional<qint64> to;
    // An empty list means that the currency is not filtered at all.
    QStringList currencyKeys;
    ListWhere where;
};

// Dates become whole seconds since the epoch, so the milliseconds of a bound are dropped:
// 10:00:00.700 is compared as 10:00:00. A bound that is not set adds no condition and leaves that
// end open.
AutoRunsWhere autoRunsWhere(AppDatabase& db, const AutoProductionFilter& filter)
{
    AutoRunsWhere runs{filter.from ? std::optional<qint64>(filter.from->toSecsSinceEpoch()) : std::nullopt,
                       filter.to ? std::optional<qint64>(filter.to->toSecsSinceEpoch()) : std::nullopt,
                       {},
                       ListWhere(QStringLiteral("e.tenant_id = ?"), {filter.tenantId})};
    if (filter.currencyId) {
        runs.currencyKeys.append(*filter.currencyId);
        // A chosen currency that is no longer found is still filtered by its own id; only the base
        // test is skipped.
        const auto chosen = db.currencies().findByKey(*filter.currencyId);
        if (chosen && chosen->isBase)
            runs.currencyKeys.append(QString());
    }
    if (runs.from)
        runs.where.add(QStringLiteral("e.entry_date >= ?"), {*runs.from});
    if (runs.to)
        runs.where.add(QStringLiteral("e.entry_date <= ?"), {*runs.to});
    if (!runs.currencyKeys.isEmpty()) {
        SqlArgs keys;
        for (const QString& key : runs.currencyKeys)
            keys.push_back(key);
        // The coalesce is needed because NULL never matches in an IN list, so runs without a
        // currency would otherwise drop out even when the base is chosen.
        runs.where.add(QStringLiteral("coalesce(e.currency_id, '') IN (%1)").arg(placeholders(runs.currencyKeys.size())), keys);
    }
    return runs;
}

} // namespace production_queries
} // namespace

AutoProductionFigures loadAutoProductionFigures(AppDatabase& db, const AutoProductionFilter& filter, const QDateTime& now,
                                                FigureCalendar calendar)
{
    using namespace production_queries;
    const AutoRunsWhere runs = autoRunsWhere(db, filter);
    AutoProductionFigures figures;
    // From the kept day sums: no read walks the runs beyond the parts of a day at a range's ends.
    const AutoProductionSums all = autoProductionSumsBetween(db, filter.tenantId, runs.from, runs.to, runs.currencyKeys);
    // Summed from the stored base amounts and rounded once, to the cent.
    figures.producedQty = all.produced;
    figures.rawCost = roundMoney(all.rawCost);
    figures.realCost = roundMoney(all.realCost);
    figures.expenses = roundMoney(all.expenses);
    // Each local month of now's year, inside the filter.
    figures.calendar = calendar;
    // The year is taken from the local date: 31 December 22:00 UTC is already 1 January in a zone
    // four hours ahead, and the figures then belong to the new year.
    const QDate today = now.toLocalTime().date();
    const bool hijri = calendar == FigureCalendar::SolarHijri;
    figures.year = hijri ? jalaliFromGregorian(today).year : today.year();
    // The first local day of a month of the figures' year; month 13 is the next year's first.
    const auto firstDay = [&](int month) {
        if (hijri)
            return month > 12 ? gregorianFromJalali({figures.year + 1, 1, 1}) : gregorianFromJalali({figures.year, month, 1});
        return QDate(figures.year, 1, 1).addMonths(month - 1);
    };
    for (int month = 1; month <= 12; ++month) {
        qint64 first = QDateTime(firstDay(month), QTime(0, 0)).toSecsSinceEpoch();
        // Both ends of a range are included, so a month ends one second before the next one
        // starts. January runs from 1 January 00:00:00 to 31 January 23:59:59, and no run falls
        // into two months.
        qint64 last = QDateTime(firstDay(month + 1), QTime(0, 0)).toSecsSinceEpoch() - 1;
        // The month is cut to the filter. With a filter from 10 March to 20 April, March starts on
        // the 10th and April ends on the 20th; February would start on 10 March, after its own
        // end, so it is skipped and stays 0.
        if (runs.from)
            first = std::max(first, *runs.from);
        if (runs.to)
            last = std::min(last, *runs.to);
        if (first > last)
            continue;
        // Each month is rounded by itself, so the months need not add up to the total even when
        // the filter lies within one year: two months of 10.004 show 10.00 each, while their sum
        // of 20.008 gives 20.01.
        figures.monthRealCost[std::size_t(month - 1)]
            = roundMoney(autoProductionSumsBetween(db, filter.tenantId, first, last, runs.currencyKeys).realCost);
    }
    return figures;
}

AutoProductionPage loadAutoProductionPage(AppDatabase& db, const AutoProductionFilter& filter, int page)
{
    using namespace production_queries;
    AutoProductionPage result;
    const AutoRunsWhere runs = autoRunsWhere(db, filter);
    const int total = int(autoProductionRunCount(db, filter.tenantId, runs.from, runs.to, runs.currencyKeys));
    result.slice = listPageWindow<AutoProductionRow>(total, page);
    if (total == 0)
        return result;
    const ListWhere& where = runs.where;
    const QString direction = filter.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // The limit and offset go after the filter's values because their question marks come last in
    // the statement.
    SqlArgs args = where.args;
    args.push_back(result.slice.pageSize);
    args.push_back(result.slice.start);
    // The tenant and deletion tests of the formula and product stand in the joins, not in WHERE. A
    // run whose formula is gone therefore stays on the page with null columns; in WHERE they would
    // drop the run, although the count still includes it.
    const auto rows = db.customSelect(
        QStringLiteral("SELECT e.id, COALESCE(c.code, CASE WHEN e.currency_id IS NULL THEN (SELECT b.code FROM currencies b "
                       "WHERE b.is_base = 1 ORDER BY b.rowid LIMIT 1) END, ''), r.id, r.name, p.name_en "
                       "FROM auto_production_entries e LEFT JOIN currencies c ON c.id = e.currency_id "
                       "LEFT JOIN production_raw_relations r ON r.id = e.relation_id AND r.tenant_id = e.tenant_id AND r.is_deleted = 0 "
                       "LEFT JOIN products p ON p.id = r.primary_product_id AND p.tenant_id = e.tenant_id AND p.is_deleted = 0 "
                       "WHERE %1 ORDER BY lower(e.production_number) %2, e.rowid %2 LIMIT ? OFFSET ?")
            .arg(where.sql, direction),
        args);
    QStringList order;
    SqlArgs ids;
    QHash<QString, AutoProductionRow> byId;
    const QString none = QStringLiteral("\u2014");
    for (const auto& row : rows.rows) {
        AutoProductionRow line;
        const QString id = row[0].toText();
        line.currencyCode = row[1].isNull() ? QString() : row[1].toText();
        // The formula's id tells a formula that is gone from one that merely has no name. The
        // first shows the dash; the second shows its main product's name, or the dash if that
        // product is gone too.
        if (row[2].isNull())
            line.itemName = none;
        else if (!row[3].isNull() && !row[3].toText().isEmpty())
            line.itemName = row[3].toText();
        else
            line.itemName = row[4].isNull() ? none : row[4].toText();
        order.append(id);
        ids.push_back(id);
        byId.insert(id, line);
    }
    if (order.isEmpty())
        return result;
    // This fills the entry into the row made above, which already holds the item name and currency
    // code.
    for (AutoProductionEntry& entry : db.autoProductionEntries().select(
             Query{.where = QStringLiteral("id IN (%1)").arg(placeholders(order.size())), .args = ids}))
        byId[entry.id].entry = std::move(entry);

    // The page's lines in one read, summed per run, product and unit factor.
    const QString marks = placeholders(order.size());
    // The id list appears in both halves of the UNION, so the ids are bound twice: 20 runs need 40
    // values.
    SqlArgs lineArgs = ids;
    for (const SqlValue& id : ids)
        lineArgs.push_back(id);
    // Raw lines give 0 as their quantity and so add to the damage only. UNION ALL matters: a plain
    // UNION would merge an output group and a raw group with equal columns, such as quantity 0 and
    // damage 2 of the same product and factor, and count that damage once.
    const auto lines = db.customSelect(
        QStringLiteral("SELECT auto_production_entry_id, product_id, unit_factor, sum(qty), sum(qty_damage) "
                       "FROM auto_production_output_lines WHERE auto_production_entry_id IN (%1) GROUP BY 1, 2, 3 "
                       "UNION ALL SELECT auto_production_entry_id, product_id, unit_factor, 0, sum(qty_damage) "
                       "FROM auto_production_raw_lines WHERE auto_production_entry_id IN (%1) GROUP BY 1, 2, 3")
            .arg(marks),
        lineArgs);
    QStringList productIds;
    for (const auto& line : lines.rows)
        productIds.append(line[1].toText());
    // A product comes up once for each run, unit factor and half of the query; one copy of its id
    // is enough for the read below.
    productIds.removeDuplicates();
    QHash<QString, Product> products;
    if (!productIds.isEmpty()) {
        SqlArgs productArgs{filter.tenantId};
        for (const QString& id : productIds)
            productArgs.push_back(id);
        for (Product& product : db.products().select(
                 Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND id IN (%1)").arg(placeholders(productIds.size())),
                       .args = productArgs}))
            products.insert(product.id, std::move(product));
    }
    for (const auto& line : lines.rows) {
        auto it = byId.find(line[0].toText());
        if (it == byId.end())
            continue;
        // Damage is converted group by group before it is added, which is why the query keeps the
        // unit factors apart; the produced quantity is added as stored.
        it->producedQty += line[3].toReal();
        const double damage = line[4].toReal();
        // A product that is gone counts in base units.
        const auto product = products.constFind(line[1].toText());
        it->damageQty += product == products.cend() ? damage : productionUnitOneQty(*product, line[2].toReal(), damage);
    }
    for (const QString& id : order)
        result.slice.rows.append(byId.value(id));
    return result;
}
