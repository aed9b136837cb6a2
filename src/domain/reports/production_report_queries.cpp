#include "domain/reports/production_report_queries.h"

#include "database/app_database.h"
#include "database/production_day_runs.h"
#include "database/production_movement_day_sums.h"
#include "database/production_movement_run_sums.h"
#include "database/production_output_day_sums.h"
#include "database/production_wastage_day_sums.h"
#include "database/trigger_kept_table.h"
#include "database/schema_tables.h"
#include "domain/reports/report_sql_filter.h"
#include "domain/stock/production_units.h"
#include "domain/stock/unit_hierarchy.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <map>

namespace {

const QString kDash = QStringLiteral("—");
constexpr double kQuantityEpsilon = 0.000001;
constexpr double kShareEpsilon = 1e-7;

// Each produced line with its run, both kinds of production together. Every branch joins its own
// run, so a condition on the union reaches each table's indexes.
const QString kManualProducedLines = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.production_number AS no, r.entry_date AS d, r.currency_id AS cur, "
    "NULL AS relation_id, 0.0 AS labor, r.total_raw_cost AS raw, 'manual' AS flow, l.rowid AS lrow, l.product_id AS pid, "
    "l.qty AS qty, l.unit_cost AS uc, l.total_cost AS tc, COALESCE(l.qty_damage, 0) AS qdmg, COALESCE(l.expenses, 0) AS exp, "
    "l.unit_factor AS uf FROM production_output_lines l JOIN production_entries r ON r.id = l.production_entry_id");
const QString kAutoProducedLines = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.production_number AS no, r.entry_date AS d, r.currency_id AS cur, "
    "r.relation_id AS relation_id, r.system_expenses AS labor, r.total_raw_cost AS raw, 'auto' AS flow, l.rowid AS lrow, "
    "l.product_id AS pid, l.qty AS qty, l.unit_cost AS uc, l.total_cost AS tc, COALESCE(l.qty_damage, 0) AS qdmg, 0.0 AS exp, "
    "l.unit_factor AS uf FROM auto_production_output_lines l JOIN auto_production_entries r ON r.id = l.auto_production_entry_id");
const QString kProducedLines = kManualProducedLines + QStringLiteral(" UNION ALL ") + kAutoProducedLines;

// Each raw line with its run; automatic production records no recycling.
const QString kManualRawLines = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.production_number AS no, r.entry_date AS d, r.comment AS note, 'manual' AS flow, "
    "l.rowid AS lrow, l.product_id AS pid, l.qty_used AS used, COALESCE(l.qty_recycle, 0) AS recycled, "
    "COALESCE(l.qty_damage, 0) AS damaged, l.unit_cost AS uc, l.unit_factor AS uf FROM production_raw_lines l "
    "JOIN production_entries r ON r.id = l.production_entry_id");
const QString kAutoRawLines = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.production_number AS no, r.entry_date AS d, NULL AS note, 'auto' AS flow, "
    "l.rowid AS lrow, l.product_id AS pid, l.qty_used AS used, 0.0 AS recycled, COALESCE(l.qty_damage, 0) AS damaged, "
    "l.unit_cost AS uc, l.unit_factor AS uf FROM auto_production_raw_lines l "
    "JOIN auto_production_entries r ON r.id = l.auto_production_entry_id");

// The same lines with only what the totals add, so that a walk along the runs' day index reads
// no run's row.
const QString kManualRawLineFigures = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.entry_date AS d, l.product_id AS pid, COALESCE(l.qty_recycle, 0) AS recycled, "
    "COALESCE(l.qty_damage, 0) AS damaged, l.unit_cost AS uc, l.unit_factor AS uf FROM production_raw_lines l "
    "JOIN production_entries r ON r.id = l.production_entry_id");
const QString kAutoRawLineFigures = QStringLiteral(
    "SELECT r.id AS id, r.tenant_id AS t, r.entry_date AS d, l.product_id AS pid, 0.0 AS recycled, COALESCE(l.qty_damage, 0) AS damaged, "
    "l.unit_cost AS uc, l.unit_factor AS uf FROM auto_production_raw_lines l JOIN auto_production_entries r ON "
    "r.id = l.auto_production_entry_id");

const QString kRunTables = QStringLiteral("('production_entries','auto_production_entries')");

// The user name of the run's latest create entry, of the row's run id.
QString creatorOf(const QString& runId)
{
    return QStringLiteral("(SELECT a.user_name FROM audit_logs a WHERE a.entity_table IN ") + kRunTables
        + QStringLiteral(" AND a.record_id = ") + runId
        + QStringLiteral(" AND a.action = 'create' ORDER BY a.occurred_at DESC, a.rowid DESC LIMIT 1)");
}

QString creatorText(const SqlValue& value)
{
    const QString name = value.isNull() ? QString() : value.toText();
    return name.trimmed().isEmpty() ? kDash : name;
}

QString textOr(const SqlValue& value, const QString& fallback)
{
    return value.isNull() || value.toText().trimmed().isEmpty() ? fallback : value.toText();
}

// The product as the conversions need it, from the columns p_id, u1, u2, f2, u3, f3 that follow
// at column `at`; none when the product is not in the catalogue (or deleted).
std::optional<Product> productAt(const std::vector<SqlValue>& row, std::size_t at)
{
    if (row[at].isNull())
        return std::nullopt;
    Product product;
    product.id = row[at].toText();
    const auto optText = [](const SqlValue& value) { return value.isNull() ? std::nullopt : std::optional<QString>(value.toText()); };
    product.unitId = optText(row[at + 1]);
    product.unit2Id = optText(row[at + 2]);
    product.unit2Factor = row[at + 3].isNull() ? 1.0 : row[at + 3].toReal();
    product.unit3Id = optText(row[at + 4]);
    product.unit3Factor = row[at + 5].isNull() ? 1.0 : row[at + 5].toReal();
    return product;
}
const QString kProductUnitColumns = QStringLiteral("p.id, p.unit_id, p.unit2_id, p.unit2_factor, p.unit3_id, p.unit3_factor");

double unitOne(const std::optional<Product>& product, double quantity, double unitFactor)
{
    return product ? productionUnitOneQty(*product, unitFactor, quantity) : quantity;
}
double unitOneCost(const std::optional<Product>& product, double unitCost, double unitFactor)
{
    return product ? productionUnitOneCost(*product, unitCost, unitFactor) : unitCost;
}

// The runs a user has any entry on, not only their creation: one list made along the user's
// production entries of the audit trail, which each row then asks (an EXISTS read the trail's
// row of every entry of every row's run).
QString runsTheUserTouched(const QString& runId)
{
    return runId + QStringLiteral(" IN (SELECT a.record_id FROM audit_logs a INDEXED BY idx_audit_logs_production_user WHERE "
                                  "a.entity_table IN ") + kRunTables + QStringLiteral(" AND a.user_id = ?)");
}

// Whether the user has an entry on the run, asked of that run alone along the same index: a page
// of a user on many runs is full after a few asks, and a user's totals take the runs without
// one (among them every run without any entry) off the period's whole.
QString theUserHasAnEntryOn(const QString& runId)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM audit_logs a INDEXED BY idx_audit_logs_production_user WHERE a.entity_table IN ")
        + kRunTables + QStringLiteral(" AND a.user_id = ? AND a.record_id = ") + runId + u')';
}
// How the runs a chosen user touched are kept: from the one list, or asked run by run.
enum class UserRuns { touched, touchedAskedEach };

QString runsTheUserTouched(const QString& runId, UserRuns users)
{
    return users == UserRuns::touchedAskedEach ? theUserHasAnEntryOn(runId) : runsTheUserTouched(runId);
}

// Lines read newest first along their runs' day index: asked run by run, the user's runs give the
// engine no list to plan by, and it would walk the runs' numbers instead.
QString alongTheRunsDays(QString lines)
{
    return lines
        .replace(QStringLiteral("JOIN production_entries r ON"),
                 QStringLiteral("JOIN production_entries r INDEXED BY idx_production_entries_day_runs ON"))
        .replace(QStringLiteral("JOIN auto_production_entries r ON"),
                 QStringLiteral("JOIN auto_production_entries r INDEXED BY idx_auto_production_list_date ON"));
}

// The conditions every tab puts on its runs (their columns t, d and id under the alias): the
// tenant, the period, the run, the user.
ReportSqlFilter runConditions(const QString& tenantId, const ProductionReportFilter& f, const QString& e = QStringLiteral("e"),
                              UserRuns users = UserRuns::touched)
{
    ReportSqlFilter filter;
    filter.eq(e + QStringLiteral(".t"), tenantId);
    filter.dateRange(e + QStringLiteral(".d"), f.from, f.to);
    filter.eq(e + QStringLiteral(".id"), f.runId);
    if (f.userId)
        filter.add(runsTheUserTouched(e + QStringLiteral(".id"), users), {SqlValue(*f.userId)});
    return filter;
}

// Statement text and what it binds.
struct BoundSql {
    QString sql;
    SqlArgs args;
};

ReportSqlFilter producedConditions(const QString& tenantId, const ProductionReportFilter& f, bool currency,
                                   const QString& e = QStringLiteral("e"), UserRuns users = UserRuns::touched)
{
    ReportSqlFilter filter = runConditions(tenantId, f, e, users);
    filter.eq(e + QStringLiteral(".relation_id"), f.relationId);
    if (currency)
        filter.eq(e + QStringLiteral(".cur"), f.currencyId);
    return filter;
}

// A part of a day, both ends included, in whole seconds.
using DayPart = std::pair<qint64, qint64>;

// A key the kept day counts of the runs know: a user with an entry on the run, or a product it made.
struct DayMark {
    ProductionDayRunsKind kind;
    QString key;
    // The kind counting every run, that the mark's count is set against.
    ProductionDayRunsKind every = ProductionDayRunsKind::every;
};
std::optional<DayMark> userMark(const ProductionReportFilter& f)
{
    return f.userId ? std::optional<DayMark>(DayMark{ProductionDayRunsKind::user, *f.userId}) : std::nullopt;
}

// The tenant's days a.day of the kept day counts of every run, with the count of the runs that
// carry the mark on the same day m.runs (none when no run that day does), between the days given.
std::pair<QString, SqlArgs> markedDaysSql(const QString& tenantId, const DayMark& mark, std::optional<qint64> firstDay,
                                          std::optional<qint64> lastDay)
{
    QString sql = QStringLiteral("FROM production_day_runs a LEFT JOIN production_day_runs m ON m.tenant_id = a.tenant_id AND "
                                 "m.kind = ? AND m.item_key = ? AND m.day = a.day WHERE a.tenant_id = ? AND a.kind = ? AND "
                                 "a.item_key = ''");
    SqlArgs args{SqlValue(qint64(mark.kind)), SqlValue(mark.key), SqlValue(tenantId), SqlValue(qint64(mark.every))};
    if (firstDay) {
        sql += QStringLiteral(" AND a.day >= ?");
        args.push_back(SqlValue(*firstDay));
    }
    if (lastDay) {
        sql += QStringLiteral(" AND a.day <= ?");
        args.push_back(SqlValue(*lastDay));
    }
    return {sql, args};
}

// The whole days firstDay..lastDay (none: open) as the runs carrying the mark fill them: whether
// any day's runs all carry it (those days are answered by the sums of every run), and the
// stretches of days where only some do (each read from its runs). Days where none does are in
// neither; days without any run join the stretch on either side.
struct MarkedDays {
    bool anyWhole = false;
    std::vector<DayPart> some;
    qint64 markedRuns = 0;
    qint64 runs = 0;
};
MarkedDays markedDays(AppDatabase& db, const QString& tenantId, const DayMark& mark, std::optional<qint64> firstDay,
                      std::optional<qint64> lastDay)
{
    const auto [from, args] = markedDaysSql(tenantId, mark, firstDay, lastDay);
    MarkedDays days;
    std::optional<std::pair<qint64, qint64>> open;
    const auto close = [&] {
        if (open)
            days.some.push_back({open->first * 86400, open->second * 86400 + 86399});
        open.reset();
    };
    for (const auto& row : db.customSelect(QStringLiteral("SELECT a.day, a.runs, COALESCE(m.runs, 0) ") + from + QStringLiteral(" ORDER BY a.day"),
                                           args)
                               .rows) {
        const qint64 day = row[0].toInt();
        const qint64 runs = row[1].toInt();
        const qint64 marked = row[2].toInt();
        days.runs += runs;
        days.markedRuns += marked;
        if (marked > 0 && marked < runs) {
            if (open)
                open->second = day;
            else
                open = std::pair(day, day);
            continue;
        }
        days.anyWhole = days.anyWhole || marked > 0;
        close();
    }
    close();
    return days;
}

// A total over the filter's period as the kept day sums answer it: the whole days from the sums
// (kept gets their conditions on k.tenant_id and k.day), the parts of a day at either end from
// the lines (direct gets each part; none: the whole filter). With a mark (a user chosen, or a
// product the sums know no run of), the sums answer the days whose runs all carry it and the
// lines the stretches of days where only some do (stretch gets them when given); the runs' days
// are those of their entry date. A run narrows the lines beyond what the sums know, so the lines
// answer it all.
void sumOverPeriodBy(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f, const std::optional<DayMark>& mark,
                     const std::function<void(std::optional<DayPart>)>& direct, const std::function<void(ReportSqlFilter)>& kept,
                     const std::function<void(DayPart)>& stretch = {})
{
    if (f.runId) {
        direct(std::nullopt);
        return;
    }
    const std::optional<qint64> from = f.from ? std::optional<qint64>(f.from->toSecsSinceEpoch()) : std::nullopt;
    const std::optional<qint64> to
        = f.to ? std::optional<qint64>(QDateTime(f.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch()) : std::nullopt;
    const KeptDayParts parts = keptDayParts(from, to);
    if (parts.empty)
        return;
    if (parts.wholeDays) {
        ReportSqlFilter filter;
        filter.eq(QStringLiteral("k.tenant_id"), tenantId);
        if (parts.firstDay)
            filter.add(QStringLiteral("k.day >= ?"), {SqlValue(*parts.firstDay)});
        if (parts.lastDay)
            filter.add(QStringLiteral("k.day <= ?"), {SqlValue(*parts.lastDay)});
        if (!mark) {
            kept(std::move(filter));
        } else {
            const MarkedDays days = markedDays(db, tenantId, *mark, parts.firstDay, parts.lastDay);
            if (days.anyWhole) {
                const auto [wholeFrom, args] = markedDaysSql(tenantId, *mark, parts.firstDay, parts.lastDay);
                filter.add(QStringLiteral("k.day IN (SELECT a.day ") + wholeFrom + QStringLiteral(" AND m.runs >= a.runs)"), args);
                kept(std::move(filter));
            }
            for (const DayPart& some : days.some)
                if (stretch)
                    stretch(some);
                else
                    direct(some);
        }
    }
    for (const auto& edge : parts.edges)
        direct(edge);
}
void sumOverPeriod(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                   const std::function<void(std::optional<DayPart>)>& direct, const std::function<void(ReportSqlFilter)>& kept)
{
    sumOverPeriodBy(db, tenantId, f, userMark(f), direct, kept);
}

// The filter of a part of a day: the period given by the part alone.
ProductionReportFilter withoutPeriod(const ProductionReportFilter& f, const std::optional<DayPart>& part)
{
    ProductionReportFilter own = f;
    if (part)
        own.from = own.to = std::nullopt;
    return own;
}

// Whether the chosen user has an entry on many of the period's runs (at least a tenth of them, by
// the kept day counts of the days it touches). Only the way of reading hangs on it; both ways
// give the same figures.
bool userOnManyRuns(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    if (!f.userId || f.runId)
        return false;
    const auto dayOf = [](const QDateTime& moment) {
        const qint64 seconds = moment.toSecsSinceEpoch();
        return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
    };
    // Set apart rather than through ?:, which the -O2 build's uninitialised-value warning misreads.
    std::optional<qint64> firstDay;
    std::optional<qint64> lastDay;
    if (f.from)
        firstDay.emplace(dayOf(*f.from));
    if (f.to)
        lastDay.emplace(dayOf(QDateTime(f.to->toLocalTime().date(), QTime(23, 59, 59))));
    const MarkedDays days = markedDays(db, tenantId, *userMark(f), firstDay, lastDay);
    return days.markedRuns > 0 && days.markedRuns * 10 >= days.runs;
}

// How a page in the tab's own order keeps the chosen user's runs: asked run by run when the user
// is on many of them, so the page is full after a few asks, else from the one list of the
// user's runs (as a page in another order, which reads every line of the period).
UserRuns pageUserRuns(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f, bool ownOrder)
{
    return ownOrder && userOnManyRuns(db, tenantId, f) ? UserRuns::touchedAskedEach : UserRuns::touched;
}

// How the lines of a part of the period keep the chosen user's runs: a part is a few days, whose
// runs are asked one by one; the whole period (a run chosen) takes the one list.
UserRuns partUserRuns(const std::optional<DayPart>& part)
{
    return part ? UserRuns::touchedAskedEach : UserRuns::touched;
}

SqlArgs withPage(SqlArgs args, const ProductionReportPage& page)
{
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    return args;
}

// ORDER BY of a page: the sorted column's expression among the tab's, then the tab's own order.
QString pageOrder(const ProductionReportPage& page, const std::map<QString, QString>& sortable, const QString& own)
{
    if (!page.sortKey)
        return own;
    const auto found = sortable.find(*page.sortKey);
    if (found == sortable.end())
        return own;
    return found->second + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
}

// The produced lines a page of filter's lines reads from, and the values bound to it and then to
// the filter itself. In the tab's own order each kind of run gives at most the lines up to the
// page's end, walked newest first along its runs' date index, so no read sorts the whole period.
std::pair<QString, SqlArgs> producedPageSource(const ReportSqlFilter& filter, const ProductionReportPage& page, bool ownOrder,
                                               const QString& own, UserRuns users = UserRuns::touched)
{
    QString source = kProducedLines;
    SqlArgs args;
    if (ownOrder) {
        const QString head = QString::number(qint64(std::max(0, page.offset)) + std::max(0, page.limit));
        const auto arm = [&](const QString& lines) {
            return QStringLiteral("SELECT * FROM (SELECT * FROM (") + lines + QStringLiteral(") e ") + filter.where()
                + QStringLiteral(" ORDER BY ") + own + QStringLiteral(" LIMIT ") + head + u')';
        };
        const bool alongDays = users == UserRuns::touchedAskedEach;
        source = arm(alongDays ? alongTheRunsDays(kManualProducedLines) : kManualProducedLines) + QStringLiteral(" UNION ALL ")
            + arm(alongDays ? alongTheRunsDays(kAutoProducedLines) : kAutoProducedLines);
        args = filter.variables();
        for (const SqlValue& value : filter.variables())
            args.push_back(value);
    }
    for (const SqlValue& value : filter.variables())
        args.push_back(value);
    return {source, args};
}

QDateTime momentOf(const SqlValue& value)
{
    return QDateTime::fromSecsSinceEpoch(value.toInt());
}

qint64 cents(double amount)
{
    return std::llround(amount * 100.0);
}

} // namespace

ProductionShareBasis productionShareBasis(double costTotal, double quantityTotal)
{
    if (std::abs(costTotal) >= kShareEpsilon)
        return ProductionShareBasis::cost;
    if (std::abs(quantityTotal) >= kShareEpsilon)
        return ProductionShareBasis::quantity;
    return ProductionShareBasis::none;
}

qint64 productionSharePart(double amount, double weightBefore, double weight, double total)
{
    if (std::abs(total) < kShareEpsilon)
        return 0;
    // The parts are differences of rounded running sums: they add up to the whole in cents.
    const double whole = static_cast<double>(cents(amount));
    return std::llround(whole * (weightBefore + weight) / total) - std::llround(whole * weightBefore / total);
}

std::vector<ProductionLineCost> shareProductionRunCost(double rawCost, double runExpenses, const std::vector<ProductionShareLine>& lines)
{
    double costTotal = 0, quantityTotal = 0;
    for (const ProductionShareLine& line : lines) {
        costTotal += line.totalCost;
        quantityTotal += line.baseQuantity;
    }
    const ProductionShareBasis basis = productionShareBasis(costTotal, quantityTotal);
    const double total = basis == ProductionShareBasis::cost ? costTotal : basis == ProductionShareBasis::quantity ? quantityTotal : 0;
    std::vector<ProductionLineCost> parts;
    parts.reserve(lines.size());
    double before = 0;
    for (const ProductionShareLine& line : lines) {
        const double weight = basis == ProductionShareBasis::cost ? line.totalCost : basis == ProductionShareBasis::quantity ? line.baseQuantity : 0;
        parts.push_back({productionSharePart(rawCost, before, weight, total),
                         productionSharePart(runExpenses, before, weight, total) + cents(line.ownExpenses)});
        before += weight;
    }
    return parts;
}

ProductionWastage productionWastage(double used, double damaged, double recycled, double unitCost)
{
    ProductionWastage wastage;
    wastage.actual = damaged;
    wastage.damage = damaged + recycled;
    wastage.recycled = recycled;
    if (std::abs(used) >= kQuantityEpsilon)
        wastage.percent = std::round((damaged + recycled) / used * 1000.0) / 10.0;
    wastage.cost = static_cast<double>(cents(damaged * unitCost)) / 100.0;
    return wastage;
}

bool productionWastageShown(const ProductionWastage& wastage, const std::optional<QString>& type)
{
    const bool damaged = wastage.actual > kQuantityEpsilon;
    const bool recycled = wastage.recycled > kQuantityEpsilon;
    if (type == QStringLiteral("damaged"))
        return damaged;
    if (type == QStringLiteral("recycled"))
        return recycled;
    return damaged || recycled;
}

std::optional<double> productionMargin(double grossProfit, double salesValue)
{
    if (std::abs(salesValue) < 0.005)
        return std::nullopt;
    return std::round(grossProfit / salesValue * 1000.0) / 10.0;
}

// ---- Production summary -------------------------------------------------------------------------

namespace {

// The summary's totals of filter's runs.
ProductionSummaryTotals summaryTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    ProductionSummaryTotals totals;
    // Sums per product and factor (pid, uf, lines, qty, qdmg, tc, from the grouped statement
    // given): the quantities convert by those, once each.
    const auto add = [&](const QString& grouped, const SqlArgs& args) {
        const SqlResult result = db.customSelect(QStringLiteral("SELECT g.lines, g.qty, g.qdmg, g.tc, g.uf, ") + kProductUnitColumns
                                                     + QStringLiteral(" FROM (") + grouped
                                                     + QStringLiteral(") g LEFT JOIN products p ON p.id = g.pid AND p.is_deleted = 0"),
                                                 args);
        for (const auto& row : result.rows) {
            const std::optional<Product> product = productAt(row, 5);
            const double factor = row[4].toReal();
            totals.lines += row[0].toInt();
            totals.quantity += unitOne(product, row[1].toReal(), factor);
            totals.damage += unitOne(product, row[2].toReal(), factor);
            totals.totalCost += row[3].toReal();
        }
    };
    const auto direct = [&](const std::optional<DayPart>& part) {
        ReportSqlFilter filter = producedConditions(tenantId, withoutPeriod(f, part), false, QStringLiteral("e"), partUserRuns(part));
        filter.eq(QStringLiteral("e.pid"), f.productId);
        if (part)
            filter.add(QStringLiteral("e.d BETWEEN ? AND ?"), {SqlValue(part->first), SqlValue(part->second)});
        add(QStringLiteral("SELECT e.pid AS pid, e.uf AS uf, count(*) AS lines, total(e.qty) AS qty, total(e.qdmg) AS qdmg, "
                           "total(e.tc) AS tc FROM (")
                + kProducedLines + QStringLiteral(") e ") + filter.where() + QStringLiteral(" GROUP BY e.pid, e.uf"),
            filter.variables());
    };
    sumOverPeriod(db, tenantId, f, direct, [&](ReportSqlFilter filter) {
        filter.eq(QStringLiteral("k.relation_key"), f.relationId);
        filter.eq(QStringLiteral("k.product_key"), f.productId);
        add(QStringLiteral("SELECT k.product_key AS pid, k.unit_factor AS uf, sum(k.lines) AS lines, total(k.qty) AS qty, "
                           "total(k.qty_damage) AS qdmg, total(k.total_cost) AS tc FROM ")
                + kProductionOutputDaySumsTable + QStringLiteral(" k ") + filter.where()
                + QStringLiteral(" GROUP BY k.product_key, k.unit_factor"),
            filter.variables());
    });
    return totals;
}

} // namespace

ProductionSummaryTotals loadProductionSummaryTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    return summaryTotals(db, tenantId, f);
}

std::vector<ProductionSummaryLine> loadProductionSummaryPage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                                                             const ProductionReportPage& page)
{
    const QString own = QStringLiteral("d DESC, no DESC, id, lrow");
    const std::map<QString, QString> sortable{{QStringLiteral("date"), QStringLiteral("d")},
                                              {QStringLiteral("productionNo"), QStringLiteral("lower(no)")},
                                              {QStringLiteral("product"), QStringLiteral("lower(COALESCE(pname, '—'))")},
                                              {QStringLiteral("formulaBom"), QStringLiteral("lower(COALESCE(rname, '—'))")},
                                              {QStringLiteral("totalCost"), QStringLiteral("tc")}};
    const QString order = pageOrder(page, sortable, own);
    const UserRuns users = pageUserRuns(db, tenantId, f, order == own);
    ReportSqlFilter filter = producedConditions(tenantId, f, false, QStringLiteral("e"), users);
    filter.eq(QStringLiteral("e.pid"), f.productId);
    auto [source, args] = producedPageSource(filter, page, order == own, own, users);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT pg.d, pg.no, pg.pname, pg.rname, pg.qty, pg.qdmg, pg.uc, pg.tc, pg.uf, pg.p_id, pg.u1, pg.u2, pg.f2, "
                       "pg.u3, pg.f3, ")
            + creatorOf(QStringLiteral("pg.id"))
            + QStringLiteral(" FROM (SELECT e.id AS id, e.d AS d, e.no AS no, e.lrow AS lrow, e.qty AS qty, e.qdmg AS qdmg, e.uc AS uc, "
                             "e.tc AS tc, e.uf AS uf, p.name_en AS pname, rel.name AS rname, p.id AS p_id, p.unit_id AS u1, "
                             "p.unit2_id AS u2, p.unit2_factor AS f2, p.unit3_id AS u3, p.unit3_factor AS f3 FROM (")
            + source
            + QStringLiteral(") e LEFT JOIN products p ON p.id = e.pid AND p.is_deleted = 0 "
                             "LEFT JOIN production_raw_relations rel ON rel.id = e.relation_id AND rel.is_deleted = 0 ")
            + filter.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?) pg ORDER BY ") + order,
        withPage(args, page));
    std::vector<ProductionSummaryLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        const std::optional<Product> product = productAt(row, 9);
        const double factor = row[8].toReal();
        lines.push_back({momentOf(row[0]), row[1].toText(), product ? textOr(row[2], kDash) : kDash, textOr(row[3], kDash),
                         unitOne(product, row[4].toReal(), factor), unitOne(product, row[5].toReal(), factor),
                         unitOneCost(product, row[6].toReal(), factor), row[7].toReal(), creatorText(row[15])});
    }
    return lines;
}

// ---- Cost and profit ----------------------------------------------------------------------------

ProductionCostTotals loadProductionCostTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    // Sums per product (pid, lines, qty, tc, exp and the parts in cents mat and lab, from the
    // grouped statement given), valued at the product's price once each.
    qint64 lines = 0;
    double quantity = 0, cost = 0, expenses = 0, material = 0, labor = 0, sales = 0;
    const auto add = [&](const QString& grouped, const SqlArgs& args) {
        const SqlResult result = db.customSelect(QStringLiteral("SELECT g.lines, g.qty, g.tc, g.exp, g.mat, g.lab, COALESCE(p.selling_price, "
                                                                "0) FROM (")
                                                     + grouped
                                                     + QStringLiteral(") g LEFT JOIN products p ON p.id = g.pid AND p.is_deleted = 0"),
                                                 args);
        for (const auto& row : result.rows) {
            lines += row[0].toInt();
            quantity += row[1].toReal();
            cost += row[2].toReal();
            expenses += row[3].toReal();
            material += row[4].toReal();
            labor += row[5].toReal();
            sales += row[1].toReal() * row[6].toReal();
        }
    };
    const auto direct = [&](const std::optional<DayPart>& part) {
        // The runs' conditions go inside, where each line's part weighs its whole run; the
        // product chosen narrows the lines after.
        ReportSqlFilter runs = producedConditions(tenantId, withoutPeriod(f, part), true, QStringLiteral("r"), partUserRuns(part));
        if (part)
            runs.add(QStringLiteral("r.d BETWEEN ? AND ?"), {SqlValue(part->first), SqlValue(part->second)});
        ReportSqlFilter chosen;
        chosen.eq(QStringLiteral("e.pid"), f.productId);
        SqlArgs args = runs.variables();
        args.insert(args.end(), runs.variables().begin(), runs.variables().end());
        args.insert(args.end(), chosen.variables().begin(), chosen.variables().end());
        add(QStringLiteral("SELECT e.pid AS pid, count(*) AS lines, total(e.qty) AS qty, total(e.tc) AS tc, total(e.exp) AS exp, "
                           "total(e.mat) AS mat, total(e.lab) AS lab FROM (")
                + productionOutputLinePartsSql(runs.clauses().join(QStringLiteral(" AND "))) + QStringLiteral(") e ") + chosen.where()
                + QStringLiteral(" GROUP BY e.pid"),
            args);
    };
    sumOverPeriod(db, tenantId, f, direct, [&](ReportSqlFilter filter) {
        filter.eq(QStringLiteral("k.relation_key"), f.relationId);
        filter.eq(QStringLiteral("k.currency_key"), f.currencyId);
        filter.eq(QStringLiteral("k.product_key"), f.productId);
        add(QStringLiteral("SELECT k.product_key AS pid, sum(k.lines) AS lines, total(k.qty) AS qty, total(k.total_cost) AS tc, "
                           "total(k.expenses) AS exp, total(k.material_cents) AS mat, total(k.labor_cents) AS lab FROM ")
                + kProductionOutputDaySumsTable + QStringLiteral(" k ") + filter.where() + QStringLiteral(" GROUP BY k.product_key"),
            filter.variables());
    });
    ProductionCostTotals totals;
    // The parts add up in whole cents as the rows show them; the stored amounts are rounded once.
    const auto rounded = [](double amount) { return static_cast<double>(cents(amount)) / 100.0; };
    totals.lines = lines;
    totals.quantity = quantity;
    totals.materialCost = static_cast<double>(std::llround(material)) / 100.0;
    totals.expenses = static_cast<double>(std::llround(labor) + cents(expenses)) / 100.0;
    totals.totalCost = rounded(cost);
    totals.salesValue = rounded(sales);
    totals.grossProfit = rounded(sales - cost);
    totals.margin = productionMargin(totals.grossProfit, totals.salesValue);
    return totals;
}

namespace {

// A run's sum of a line column, all of its lines or those before the page row's line.
QString runSum(const QString& manualColumn, const QString& autoColumn, bool before)
{
    const QString upTo = before ? QStringLiteral(" AND x.rowid < pg.lrow") : QString();
    return QStringLiteral("CASE pg.flow WHEN 'manual' THEN (SELECT total(x.%1) FROM production_output_lines x WHERE "
                          "x.production_entry_id = pg.id%3) ELSE (SELECT total(x.%2) FROM auto_production_output_lines x WHERE "
                          "x.auto_production_entry_id = pg.id%3) END")
        .arg(manualColumn, autoColumn, upTo);
}

} // namespace

std::vector<ProductionCostLine> loadProductionCostPage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                                                       const ProductionReportPage& page)
{
    ReportSqlFilter filter = producedConditions(tenantId, f, true);
    filter.eq(QStringLiteral("e.pid"), f.productId);
    const QString own = QStringLiteral("d DESC, no DESC, id, lrow");
    const std::map<QString, QString> sortable{{QStringLiteral("date"), QStringLiteral("d")},
                                              {QStringLiteral("productionNo"), QStringLiteral("lower(no)")},
                                              {QStringLiteral("product"), QStringLiteral("lower(COALESCE(pname, '—'))")},
                                              {QStringLiteral("producedQty"), QStringLiteral("qty")},
                                              {QStringLiteral("totalProductionCost"), QStringLiteral("tc")},
                                              {QStringLiteral("costPerUnit"), QStringLiteral("uc")},
                                              {QStringLiteral("sellingPrice"), QStringLiteral("price")},
                                              {QStringLiteral("salesValue"), QStringLiteral("qty * price")},
                                              {QStringLiteral("grossProfit"), QStringLiteral("qty * price - tc")}};
    const QString order = pageOrder(page, sortable, own);
    const auto [source, args] = producedPageSource(filter, page, order == own, own);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT pg.d, pg.no, pg.pname, pg.p_id, pg.qty, pg.tc, pg.uc, pg.exp, pg.raw, pg.labor, pg.price, pg.code, ")
            + runSum(QStringLiteral("total_cost"), QStringLiteral("total_cost"), false) + QStringLiteral(", ")
            + runSum(QStringLiteral("qty"), QStringLiteral("qty"), false) + QStringLiteral(", ")
            + runSum(QStringLiteral("total_cost"), QStringLiteral("total_cost"), true) + QStringLiteral(", ")
            + runSum(QStringLiteral("qty"), QStringLiteral("qty"), true)
            + QStringLiteral(" FROM (SELECT e.id AS id, e.flow AS flow, e.lrow AS lrow, e.d AS d, e.no AS no, e.qty AS qty, e.tc AS tc, "
                             "e.uc AS uc, e.exp AS exp, e.raw AS raw, e.labor AS labor, p.name_en AS pname, p.id AS p_id, "
                             "COALESCE(p.selling_price, 0) AS price, c.code AS code FROM (")
            + source
            + QStringLiteral(") e LEFT JOIN products p ON p.id = e.pid AND p.is_deleted = 0 LEFT JOIN currencies c ON c.id = e.cur ")
            + filter.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?) pg ORDER BY ") + order,
        withPage(args, page));
    // A run in a currency not on the list shows the base currency's code.
    QString baseCode = kDash;
    const SqlResult base = db.customSelect(
        QStringLiteral("SELECT code FROM currencies WHERE tenant_id = ? AND is_base = 1 ORDER BY rowid LIMIT 1"), {SqlValue(tenantId)});
    if (!base.rows.empty() && !base.rows.front()[0].isNull())
        baseCode = base.rows.front()[0].toText();
    std::vector<ProductionCostLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        ProductionCostLine line;
        line.date = momentOf(row[0]);
        line.runNumber = row[1].toText();
        line.product = row[3].isNull() ? kDash : textOr(row[2], kDash);
        line.quantity = row[4].toReal();
        line.totalCost = row[5].toReal();
        line.unitCost = row[6].toReal();
        const ProductionShareBasis basis = productionShareBasis(row[12].toReal(), row[13].toReal());
        line.sharedByQuantity = basis == ProductionShareBasis::quantity;
        const bool byCost = basis == ProductionShareBasis::cost;
        const double total = byCost ? row[12].toReal() : row[13].toReal();
        const double before = byCost ? row[14].toReal() : row[15].toReal();
        const double weight = basis == ProductionShareBasis::none ? 0 : byCost ? line.totalCost : line.quantity;
        line.materialCost = static_cast<double>(productionSharePart(row[8].toReal(), before, weight, total)) / 100.0;
        line.expenses = static_cast<double>(productionSharePart(row[9].toReal(), before, weight, total) + cents(row[7].toReal())) / 100.0;
        line.sellingPrice = row[10].toReal();
        line.salesValue = static_cast<double>(cents(line.quantity * line.sellingPrice)) / 100.0;
        line.grossProfit = static_cast<double>(cents(line.salesValue - line.totalCost)) / 100.0;
        line.margin = productionMargin(line.grossProfit, line.salesValue);
        line.currencyCode = textOr(row[11], baseCode);
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- Wastage and recycling ----------------------------------------------------------------------

namespace {

// The unit-one factor of a raw line as productionFactor gives it (the line's own when above 0,
// else the largest of the product's counted units), 1 for a line whose product is gone: the
// shown rule and the figures are then read and paged in SQL.
const QString kRawLineFactor = QStringLiteral(
    "(CASE WHEN p.id IS NULL THEN 1.0 WHEN e.uf > 0 THEN e.uf ELSE max(1.0, "
    "CASE WHEN p.unit2_id IS NOT NULL AND p.unit2_id <> '' AND p.unit2_factor > 0 THEN p.unit2_factor ELSE 1.0 END, "
    "CASE WHEN p.unit3_id IS NOT NULL AND p.unit3_id <> '' AND p.unit3_factor > 0 THEN p.unit3_factor ELSE 1.0 END) END)");

// What keeps a wastage line, over its columns pid, uf, damaged and recycled under e joined to its
// material p: the material and the shown rule of productionWastageShown.
ReportSqlFilter wastageLineConditions(ReportSqlFilter filter, const ProductionReportFilter& f)
{
    filter.eq(QStringLiteral("e.pid"), f.materialId);
    const QString damaged = QStringLiteral("e.damaged / ") + kRawLineFactor + QStringLiteral(" > ?");
    const QString recycled = QStringLiteral("e.recycled / ") + kRawLineFactor + QStringLiteral(" > ?");
    const SqlValue least(kQuantityEpsilon);
    if (f.wastageType == QStringLiteral("damaged"))
        filter.add(damaged, {least});
    else if (f.wastageType == QStringLiteral("recycled"))
        filter.add(recycled, {least});
    else
        filter.add(u'(' + damaged + QStringLiteral(" OR ") + recycled + u')', {least, least});
    return filter;
}

// A period's wastage lines: tenant, runs, then the line's own conditions, over the raw lines e
// (the chosen product is asked apart: of each run by the totals, of each line by a page).
ReportSqlFilter wastageConditions(const QString& tenantId, const ProductionReportFilter& f, UserRuns users = UserRuns::touched)
{
    return wastageLineConditions(runConditions(tenantId, f, QStringLiteral("e"), users), f);
}

// How the raw lines of the runs that made a chosen product are kept: from the one list of its
// runs, or asked run by run (a few days' runs).
enum class ChosenProductRuns { made, madeAskedEach };

// One kind's raw lines as the tab reads them, and what they bind: with a product chosen, only
// the lines of the runs given. Each run asks its own kind's outputs along their product index,
// before its lines are read, instead of every line asking both kinds'.
BoundSql wastageLines(bool manual, const ProductionReportFilter& f, ChosenProductRuns runs = ChosenProductRuns::made,
                      bool figuresOnly = false)
{
    QString sql = figuresOnly ? (manual ? kManualRawLineFigures : kAutoRawLineFigures) : (manual ? kManualRawLines : kAutoRawLines);
    if (!f.productId)
        return {sql, {}};
    sql += QStringLiteral(" WHERE ");
    if (runs == ChosenProductRuns::made)
        sql += manual ? QStringLiteral("r.id IN (SELECT o.production_entry_id FROM production_output_lines o INDEXED BY "
                                       "idx_production_output_lines_product WHERE o.product_id = ?)")
                      : QStringLiteral("r.id IN (SELECT o.auto_production_entry_id FROM auto_production_output_lines o INDEXED BY "
                                       "idx_auto_production_output_lines_product WHERE o.product_id = ?)");
    else
        sql += manual ? QStringLiteral("EXISTS (SELECT 1 FROM production_output_lines o INDEXED BY "
                                       "idx_production_output_lines_product WHERE o.product_id = ? AND o.production_entry_id = r.id)")
                      : QStringLiteral("EXISTS (SELECT 1 FROM auto_production_output_lines o INDEXED BY "
                                       "idx_auto_production_output_lines_product WHERE o.product_id = ? AND "
                                       "o.auto_production_entry_id = r.id)");
    return {sql, {SqlValue(*f.productId)}};
}
BoundSql wastageLines(const ProductionReportFilter& f, ChosenProductRuns runs = ChosenProductRuns::made, bool figuresOnly = false)
{
    BoundSql lines = wastageLines(true, f, runs, figuresOnly);
    const BoundSql automatic = wastageLines(false, f, runs, figuresOnly);
    lines.sql += QStringLiteral(" UNION ALL ") + automatic.sql;
    lines.args.insert(lines.args.end(), automatic.args.begin(), automatic.args.end());
    return lines;
}

const QString kWastageFrom = QStringLiteral(") e LEFT JOIN products p ON p.id = e.pid AND p.is_deleted = 0 ");

// The wastage totals of filter's runs, their cost in cents, as yet without the damage and cost.
ProductionWastageTotals wastageTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                                      double& cents)
{
    ProductionWastageTotals totals;
    cents = 0;
    // (lines, damaged, recycled, cents) over the lines or buckets e of the statement given, each
    // quantity in its unit one; the cost is damaged × unit cost as stored, in whole cents per line.
    const auto add = [&](const QString& sql, const SqlArgs& args) {
        const SqlResult result = db.customSelect(sql, args);
        if (result.rows.empty())
            return;
        const auto& row = result.rows.front();
        totals.lines += row[0].toInt();
        totals.actual += row[1].toReal();
        totals.recycled += row[2].toReal();
        cents += row[3].toReal();
    };
    // The lines of filter's runs (of the chosen product's, if any, as runs says), within the
    // part of a day given (none: the filter's period).
    const auto directOf = [&](const ProductionReportFilter& of, ChosenProductRuns runs, const std::optional<DayPart>& part) {
        ReportSqlFilter filter = wastageConditions(tenantId, withoutPeriod(of, part), partUserRuns(part));
        if (part)
            filter.add(QStringLiteral("e.d BETWEEN ? AND ?"), {SqlValue(part->first), SqlValue(part->second)});
        BoundSql lines = wastageLines(of, runs, true);
        lines.args.insert(lines.args.end(), filter.variables().begin(), filter.variables().end());
        add(QStringLiteral("SELECT count(*), total(e.damaged / ") + kRawLineFactor + QStringLiteral("), total(e.recycled / ")
                + kRawLineFactor + QStringLiteral("), total(round(e.damaged * e.uc * 100.0)) FROM (") + lines.sql + kWastageFrom
                + filter.where(),
            lines.args);
    };
    // A bucket's lines share their quantities, so the rule keeps or drops it whole.
    const auto kept = [&](ReportSqlFilter days) {
        const ReportSqlFilter lines = wastageLineConditions({}, f);
        SqlArgs args = days.variables();
        args.insert(args.end(), lines.variables().begin(), lines.variables().end());
        add(QStringLiteral("SELECT total(e.lines), total(e.lines * (e.damaged / ") + kRawLineFactor
                + QStringLiteral(")), total(e.lines * (e.recycled / ") + kRawLineFactor
                + QStringLiteral(")), total(e.cents) FROM (SELECT k.material_key AS pid, k.unit_factor AS uf, k.damaged AS damaged, "
                                 "k.recycled AS recycled, k.lines AS lines, k.cost_cents AS cents FROM ")
                + kProductionWastageDaySumsTable + QStringLiteral(" k ") + days.where() + kWastageFrom + lines.where(),
            args);
    };
    if (f.productId && !f.userId) {
        // The buckets know no product a run made: they answer the days all of whose runs made it,
        // the lines of its runs the other days.
        sumOverPeriodBy(db, tenantId, f, DayMark{ProductionDayRunsKind::product, *f.productId},
                        [&](const std::optional<DayPart>& part) {
                            directOf(f, part ? ChosenProductRuns::madeAskedEach : ChosenProductRuns::made, part);
                        },
                        kept);
    } else if (f.productId) {
        directOf(f, ChosenProductRuns::made, std::nullopt);    } else {
        sumOverPeriod(db, tenantId, f, [&](const std::optional<DayPart>& part) { directOf(f, ChosenProductRuns::made, part); }, kept);
    }
    return totals;
}

// The first day of the period's newest whole days that hold at least head shown lines, by the
// kept day sums: a page of head lines newest first lies within that day and after. None when a
// run, or a user and a product together, narrow the lines beyond the sums, or the whole days
// hold fewer.
std::optional<qint64> wastagePageFirstDay(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f, qint64 head)
{
    if (f.runId || (f.userId && f.productId) || head <= 0)
        return std::nullopt;
    // With a user or product chosen, only the days all of whose runs are the user's or made it
    // are counted: their lines all show, so the page lies within them and whatever else follows.
    const std::optional<DayMark> mark = f.productId ? std::optional<DayMark>(DayMark{ProductionDayRunsKind::product, *f.productId})
                                                    : userMark(f);
    std::optional<qint64> first;
    sumOverPeriodBy(db, tenantId, f, mark, [](const std::optional<DayPart>&) {}, [&](const ReportSqlFilter& days) {
        const ReportSqlFilter lines = wastageLineConditions({}, f);
        SqlArgs args = days.variables();
        args.insert(args.end(), lines.variables().begin(), lines.variables().end());
        args.push_back(SqlValue(head));
        const SqlResult result = db.customSelect(
            QStringLiteral("SELECT w.day FROM (SELECT e.day AS day, sum(total(e.lines)) OVER (ORDER BY e.day DESC) AS upto FROM (SELECT "
                           "k.day AS day, k.material_key AS pid, k.unit_factor AS uf, k.damaged AS damaged, k.recycled AS recycled, "
                           "k.lines AS lines FROM ")
                + kProductionWastageDaySumsTable + QStringLiteral(" k ") + days.where() + kWastageFrom + lines.where()
                + QStringLiteral(" GROUP BY e.day) w WHERE w.upto >= ? ORDER BY w.day DESC LIMIT 1"),
            args);
        if (!result.rows.empty())
            first = result.rows.front()[0].toInt();
    });
    return first;
}

} // namespace

ProductionWastageTotals loadProductionWastageTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    double cents = 0;
    ProductionWastageTotals totals;
    totals = wastageTotals(db, tenantId, f, cents);
    totals.damage = totals.actual + totals.recycled;
    totals.cost = cents / 100.0;
    return totals;
}

std::vector<ProductionWastageRow> loadProductionWastagePage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                                                            const ProductionReportPage& page)
{
    // A page walks the period's runs newest first and stops at its end, so a line asks whether
    // its run made the chosen product only until the page is full.
    const UserRuns users = pageUserRuns(db, tenantId, f, !page.sortKey);
    ReportSqlFilter filter = wastageConditions(tenantId, f, users);
    if (f.productId)
        filter.add(QStringLiteral("(EXISTS (SELECT 1 FROM production_output_lines o WHERE o.production_entry_id = e.id AND "
                                  "o.product_id = ?) OR EXISTS (SELECT 1 FROM auto_production_output_lines o WHERE "
                                  "o.auto_production_entry_id = e.id AND o.product_id = ?))"),
                   {SqlValue(*f.productId), SqlValue(*f.productId)});
    ProductionReportFilter anyProduct = f;
    anyProduct.productId = std::nullopt;
    // The run's product: its first output line's, or the chosen one on a run that made it.
    const QString firstOutput = QStringLiteral(
        "CASE %1.flow WHEN 'manual' THEN (SELECT o.product_id FROM production_output_lines o WHERE o.production_entry_id = %1.id "
        "ORDER BY o.rowid LIMIT 1) ELSE (SELECT o.product_id FROM auto_production_output_lines o WHERE "
        "o.auto_production_entry_id = %1.id ORDER BY o.rowid LIMIT 1) END");
    const QString productName = QStringLiteral("(SELECT op.name_en FROM products op WHERE op.id = (%1) AND op.is_deleted = 0)");
    // Sorting by the run's product or its creator reads them for every line; the page reads them
    // for its own lines only. With a product chosen, every line shows that one.
    const QString sortedProduct = f.productId ? QStringLiteral("''") : productName.arg(firstOutput.arg(QStringLiteral("e")));
    const QString usedQty = QStringLiteral("(e.used / ") + kRawLineFactor + u')';
    const QString damagedQty = QStringLiteral("(e.damaged / ") + kRawLineFactor + u')';
    const QString recycledQty = QStringLiteral("(e.recycled / ") + kRawLineFactor + u')';
    const QString unitOneCostOf = QStringLiteral("(e.uc * ") + kRawLineFactor + u')';
    const QString own = QStringLiteral("d DESC, no DESC, id, lrow");
    const std::map<QString, QString> sortable{
        {QStringLiteral("date"), QStringLiteral("e.d")},
        {QStringLiteral("productionNo"), QStringLiteral("lower(e.no)")},
        {QStringLiteral("product"), QStringLiteral("lower(COALESCE(") + sortedProduct + QStringLiteral(", '—'))")},
        {QStringLiteral("material"), QStringLiteral("lower(COALESCE(p.name_en, '—'))")},
        {QStringLiteral("actualWastage"), damagedQty},
        {QStringLiteral("damageQty"), u'(' + damagedQty + u'+' + recycledQty + u')'},
        {QStringLiteral("wastagePercent"),
         QStringLiteral("(CASE WHEN abs(") + usedQty + QStringLiteral(") >= 0.000001 THEN (") + damagedQty + u'+' + recycledQty
             + QStringLiteral(") / ") + usedQty + QStringLiteral(" END)")},
        {QStringLiteral("recycleQty"), recycledQty},
        {QStringLiteral("unitCost"), unitOneCostOf},
        {QStringLiteral("wastageCost"), QStringLiteral("round(e.damaged * e.uc * 100.0)")},
        {QStringLiteral("reason"), QStringLiteral("lower(trim(COALESCE(e.note, '')))")},
        {QStringLiteral("user"), QStringLiteral("lower(COALESCE(") + creatorOf(QStringLiteral("e.id")) + QStringLiteral(", '—'))")}};
    // The chosen column's value travels with the page's rows as sk, so both orders read it.
    const auto sorted = page.sortKey ? sortable.find(*page.sortKey) : sortable.end();
    const QString sortColumn = sorted == sortable.end() ? QString() : QStringLiteral(", ") + sorted->second + QStringLiteral(" AS sk");
    const QString order = sorted == sortable.end() ? own : QStringLiteral("sk") + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
    // In the tab's own order each kind of run gives at most the lines up to the page's end, walked
    // newest first along its runs' date index, so no read sorts the whole period.
    BoundSql source = wastageLines(anyProduct);
    // Bound in the statement's order: the chosen product, the kinds' lines, the lines' filter, the page.
    SqlArgs bound;
    if (f.productId)
        bound.push_back(SqlValue(*f.productId));
    if (order == own) {
        const qint64 headCount = qint64(std::max(0, page.offset)) + std::max(0, page.limit);
        const QString head = QString::number(headCount);
        // A kind of run with no shown line in the period would be walked whole; the kept day sums
        // say from which day on the period holds the page's lines, so each walk stops there.
        if (const std::optional<qint64> since = wastagePageFirstDay(db, tenantId, f, headCount))
            filter.add(QStringLiteral("e.d >= ?"), {SqlValue(*since * 86400)});
        source = {};
        for (const bool manual : {true, false}) {
            if (!manual)
                source.sql += QStringLiteral(" UNION ALL ");
            const QString lines = wastageLines(manual, anyProduct).sql;
            source.sql += QStringLiteral("SELECT * FROM (SELECT e.* FROM (")
                + (users == UserRuns::touchedAskedEach ? alongTheRunsDays(lines) : lines) + kWastageFrom
                + filter.where() + QStringLiteral(" ORDER BY e.d DESC, e.no DESC, e.id, e.lrow LIMIT ") + head + u')';
            source.args.insert(source.args.end(), filter.variables().begin(), filter.variables().end());
        }
    }
    bound.insert(bound.end(), source.args.begin(), source.args.end());
    bound.insert(bound.end(), filter.variables().begin(), filter.variables().end());
    bound = withPage(bound, page);
    const QString chosen = f.productId ? QStringLiteral("? AS chosen, ") : QStringLiteral("NULL AS chosen, ");
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT pg.d, pg.no, ")
            + (f.productId ? QStringLiteral("(SELECT op.name_en FROM products op WHERE op.id = pg.chosen AND op.is_deleted = 0)")
                           : productName.arg(firstOutput.arg(QStringLiteral("pg"))))
            + QStringLiteral(", pg.mname, pg.used, pg.recycled, pg.damaged, pg.uc, pg.uf, pg.note, ") + creatorOf(QStringLiteral("pg.id"))
            + QStringLiteral(", pg.p_id, pg.u1, pg.u2, pg.f2, pg.u3, pg.f3 FROM (SELECT e.id AS id, e.flow AS flow, e.d AS d, e.no AS no, "
                             "e.lrow AS lrow, e.note AS note, e.used AS used, e.recycled AS recycled, e.damaged AS damaged, e.uc AS uc, "
                             "e.uf AS uf, ")
            + chosen
            + QStringLiteral("p.name_en AS mname, p.id AS p_id, p.unit_id AS u1, p.unit2_id AS u2, p.unit2_factor AS f2, "
                             "p.unit3_id AS u3, p.unit3_factor AS f3")
            + sortColumn
            + QStringLiteral(" FROM (") + source.sql + kWastageFrom + filter.where() + QStringLiteral(" ORDER BY ") + order
            + QStringLiteral(" LIMIT ? OFFSET ?) pg ORDER BY ") + order,
        bound);
    std::vector<ProductionWastageRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        const std::optional<Product> material = productAt(row, 11);
        const double factor = row[8].toReal();
        const double unitCost = unitOneCost(material, row[7].toReal(), factor);
        ProductionWastage figures = productionWastage(unitOne(material, row[4].toReal(), factor), unitOne(material, row[6].toReal(), factor),
                                                      unitOne(material, row[5].toReal(), factor), unitCost);
        // The same amount as damaged × unit cost in the line's unit, from the stored figures, so it
        // is the very cents the totals add.
        figures.cost = static_cast<double>(cents(row[6].toReal() * row[7].toReal())) / 100.0;
        rows.push_back({momentOf(row[0]), row[1].toText(), textOr(row[2], kDash), material ? textOr(row[3], kDash) : kDash, figures,
                        unitCost, textOr(row[9], kDash).trimmed(), creatorText(row[10])});
    }
    return rows;
}

// ---- Stock movements ----------------------------------------------------------------------------

bool productionMovementsOfOneItem(const ProductionReportFilter& f)
{
    if (f.productId && f.materialId)
        return *f.productId == *f.materialId;
    return f.productId.has_value() || f.materialId.has_value();
}

namespace {

// A run's movements are read from the index of their reference: walked along the period's
// production movements instead, the engine (without statistics) reads every one of them.
QString movementsOfTheRun(const ProductionReportFilter& f)
{
    return f.runId ? QStringLiteral("INDEXED BY idx_stock_movements_reference ") : QString();
}

ReportSqlFilter movementConditions(const QString& tenantId, const ProductionReportFilter& f, const QString& m = QStringLiteral("m"),
                                   UserRuns users = UserRuns::touched)
{
    ReportSqlFilter filter;
    filter.eq(m + QStringLiteral(".tenant_id"), tenantId);
    filter.dateRange(m + QStringLiteral(".movement_date"), f.from, f.to);
    filter.eq(m + QStringLiteral(".warehouse_id"), f.warehouseId);
    filter.eq(m + QStringLiteral(".reference_id"), f.runId);
    filter.eq(m + QStringLiteral(".batch_number"), f.batch);
    filter.add(QStringLiteral("(%1.reference_type LIKE 'production%' OR %1.reference_type LIKE 'auto_production%')").arg(m));
    if (f.productId && f.materialId)
        filter.add(QStringLiteral("(%1.product_id = ? OR %1.product_id = ?)").arg(m), {SqlValue(*f.productId), SqlValue(*f.materialId)});
    else
        filter.eq(m + QStringLiteral(".product_id"), f.productId ? f.productId : f.materialId);
    if (f.movementType == QStringLiteral("in"))
        filter.add(m + QStringLiteral(".qty_delta > 0"));
    else if (f.movementType == QStringLiteral("out"))
        filter.add(m + QStringLiteral(".qty_delta < 0"));
    if (f.userId)
        filter.add(runsTheUserTouched(m + QStringLiteral(".reference_id"), users), {SqlValue(*f.userId)});
    return filter;
}

} // namespace

ProductionMovementTotals loadProductionMovementTotals(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f)
{
    ProductionMovementTotals totals;
    double cost = 0;
    // (lines, in, out, cost) from the statement given.
    const auto add = [&](const QString& sql, const SqlArgs& args) {
        for (const auto& row : db.customSelect(sql, args).rows) {
            totals.lines += row[0].toInt();
            totals.in += row[1].toReal();
            totals.out += row[2].toReal();
            cost += row[3].toReal();
        }
    };
    // A user alone: the whole days from the kept sums (of every run or of the user's, as the
    // runs of each day's movements are), the parts of a day at either end from the movements.
    const bool userAlone = f.userId && !f.runId && !f.warehouseId && !f.batch && !f.productId && !f.materialId
        && f.movementType != QStringLiteral("in") && f.movementType != QStringLiteral("out");
    const auto direct = [&](const std::optional<DayPart>& part) {
        ReportSqlFilter filter = movementConditions(tenantId, withoutPeriod(f, part), QStringLiteral("m"), partUserRuns(part));
        if (part)
            filter.add(QStringLiteral("m.movement_date BETWEEN ? AND ?"), {SqlValue(part->first), SqlValue(part->second)});
        add(QStringLiteral("SELECT count(*), total(CASE WHEN m.qty_delta > 0 THEN m.qty_delta ELSE 0 END), "
                           "total(CASE WHEN m.qty_delta < 0 THEN -m.qty_delta ELSE 0 END), total(abs(m.qty_delta) * m.unit_cost) "
                           "FROM stock_movements m ")
                + movementsOfTheRun(f) + filter.where(),
            filter.variables());
    };
    if (userAlone) {
        // The days of movements all of whose runs are the user's from the day sums; the days
        // where only some are from the run sums of those days, each run asked.
        ProductionReportFilter anyUser = f;
        anyUser.userId = std::nullopt;
        const DayMark mark{ProductionDayRunsKind::movementUser, *f.userId, ProductionDayRunsKind::movementEvery};
        const auto kept = [&](const QString& table, ReportSqlFilter filter) {
            add(QStringLiteral("SELECT sum(k.lines), total(k.qty_in), total(k.qty_out), total(k.cost) FROM ") + table
                    + QStringLiteral(" k ") + filter.where(),
                filter.variables());
        };
        sumOverPeriodBy(
            db, tenantId, anyUser, mark, direct, [&](ReportSqlFilter filter) { kept(kProductionMovementDaySumsTable, std::move(filter)); },
            [&](const DayPart& days) {
                ReportSqlFilter filter;
                filter.eq(QStringLiteral("k.tenant_id"), tenantId);
                filter.add(QStringLiteral("k.day BETWEEN ? AND ?"), {SqlValue(days.first / 86400), SqlValue((days.second - 86399) / 86400)});
                filter.add(runsTheUserTouched(QStringLiteral("k.run_key"), UserRuns::touchedAskedEach), {SqlValue(*f.userId)});
                kept(kProductionMovementRunSumsTable, std::move(filter));
            });
        totals.cost = static_cast<double>(cents(cost)) / 100.0;
        return totals;
    }
    // A batch is few movements, read along their batch's index; the sums keep no batch. A user
    // with another chip narrows them beyond the sums (a run's movements fall on other days than
    // its entry date, so the user's day counts do not answer them).
    if (f.batch || f.userId) {
        direct(std::nullopt);
        totals.cost = static_cast<double>(cents(cost)) / 100.0;
        return totals;
    }
    sumOverPeriod(db, tenantId, f, direct, [&](ReportSqlFilter filter) {
        filter.eq(QStringLiteral("k.warehouse_key"), f.warehouseId);
        if (f.productId && f.materialId)
            filter.add(QStringLiteral("(k.product_key = ? OR k.product_key = ?)"), {SqlValue(*f.productId), SqlValue(*f.materialId)});
        else
            filter.eq(QStringLiteral("k.product_key"), f.productId ? f.productId : f.materialId);
        if (f.movementType == QStringLiteral("in"))
            filter.add(QStringLiteral("k.direction = 1"));
        else if (f.movementType == QStringLiteral("out"))
            filter.add(QStringLiteral("k.direction = -1"));
        add(QStringLiteral("SELECT sum(k.lines), total(k.qty_in), total(k.qty_out), total(k.cost) FROM ") + kProductionMovementDaySumsTable
                + QStringLiteral(" k ") + filter.where(),
            filter.variables());
    });
    totals.cost = static_cast<double>(cents(cost)) / 100.0;
    return totals;
}

std::vector<ProductionMovementLine> loadProductionMovementPage(AppDatabase& db, const QString& tenantId, const ProductionReportFilter& f,
                                                               const ProductionReportPage& page)
{
    const bool balanced = productionMovementsOfOneItem(f);
    const QString own = QStringLiteral("md ASC, ca ASC, mrow ASC");
    const std::map<QString, QString> sortable{{QStringLiteral("date"), QStringLiteral("md")},
                                              {QStringLiteral("referenceNo"), QStringLiteral("lower(COALESCE(rt, '—'))")},
                                              {QStringLiteral("productMaterial"), QStringLiteral("lower(COALESCE(pname, '—'))")},
                                              {QStringLiteral("warehouse"), QStringLiteral("lower(COALESCE(wname, '—'))")},
                                              {QStringLiteral("inQty"), QStringLiteral("(CASE WHEN qty > 0 THEN qty ELSE 0 END)")},
                                              {QStringLiteral("outQty"), QStringLiteral("(CASE WHEN qty < 0 THEN -qty ELSE 0 END)")},
                                              {QStringLiteral("unitCost"), QStringLiteral("uc")},
                                              {QStringLiteral("totalCost"), QStringLiteral("abs(qty) * uc")},
                                              {QStringLiteral("batchLot"), QStringLiteral("lower(COALESCE(batch, '—'))")}};
    const QString order = pageOrder(page, sortable, own);
    const ReportSqlFilter filter = movementConditions(tenantId, f, QStringLiteral("m"), pageUserRuns(db, tenantId, f, order == own));
    // A row's balance: what the kept movements up to it in their own order add up to, summed for
    // the page's rows only. The row's date stands for the period's end, so the index range ends
    // at the row (the engine takes one upper bound, and none from a row value with the rowid).
    ProductionReportFilter untilTheRow = f;
    untilTheRow.to = std::nullopt;
    const ReportSqlFilter upTo = movementConditions(tenantId, untilTheRow, QStringLiteral("x"));
    const QString balance = balanced ? QStringLiteral("(SELECT total(x.qty_delta) FROM stock_movements x ") + movementsOfTheRun(f) + upTo.where()
            + QStringLiteral(" AND x.movement_date <= pg.md AND (x.movement_date, x.created_at, x.rowid) <= (pg.md, pg.ca, pg.mrow))")
                                     : QStringLiteral("NULL");
    // One item's or one batch's movements are read from production's own index of them, not from
    // every sale's and purchase's movement of the item, nor every production movement of the
    // period (without statistics the engine takes either).
    const QString oneItem = f.runId ? movementsOfTheRun(f)
        : f.batch                   ? QStringLiteral("INDEXED BY idx_stock_movements_production_batch ")
        : f.productId.has_value() != f.materialId.has_value() ? QStringLiteral("INDEXED BY idx_stock_movements_production_item ")
                                                               : QString();
    // Bound in the statement's order: the balance's filter, the run numbers' tenant, the page's filter, the page.
    SqlArgs bound;
    if (balanced)
        bound = upTo.variables();
    bound.push_back(SqlValue(tenantId));
    bound.push_back(SqlValue(tenantId));
    bound.insert(bound.end(), filter.variables().begin(), filter.variables().end());
    bound = withPage(bound, page);
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT pg.md, pg.rt, pg.pname, pg.mt, pg.wname, pg.qty, ")
            + balance
            + QStringLiteral(", pg.uc, pg.batch, pg.p_id, pg.u1, pg.u2, "
                             "pg.f2, pg.u3, pg.f3, COALESCE((SELECT x.production_number FROM production_entries x WHERE x.id = pg.rid AND "
                             "x.tenant_id = ?), (SELECT x.production_number FROM auto_production_entries x WHERE x.id = pg.rid AND "
                             "x.tenant_id = ?)), ")
            + creatorOf(QStringLiteral("pg.rid"))
            + QStringLiteral(" FROM (SELECT m.movement_date AS md, m.created_at AS ca, m.rowid AS mrow, m.reference_type AS rt, "
                             "m.reference_id AS rid, m.movement_type AS mt, m.qty_delta AS qty, m.unit_cost AS uc, "
                             "m.batch_number AS batch, p.name_en AS pname, w.name_en AS wname, "
                             "p.id AS p_id, p.unit_id AS u1, p.unit2_id AS u2, p.unit2_factor AS f2, p.unit3_id AS u3, "
                             "p.unit3_factor AS f3 FROM stock_movements m ")
            + oneItem
            + QStringLiteral("LEFT JOIN products p ON p.id = m.product_id AND p.is_deleted = 0 LEFT JOIN warehouses w ON "
                             "w.id = m.warehouse_id ")
            + filter.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?) pg ORDER BY ") + order,
        bound);
    QHash<QString, QString> unitNames;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name_en FROM units WHERE tenant_id = ? ORDER BY rowid"),
                                           {SqlValue(tenantId)})
                               .rows)
        unitNames.insert(row[0].toText(), row[1].toText());
    std::vector<ProductionMovementLine> lines;
    lines.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        const std::optional<Product> product = productAt(row, 9);
        ProductionMovementLine line;
        line.date = momentOf(row[0]);
        if (!row[1].isNull())
            line.referenceType = row[1].toText();
        line.runNumber = textOr(row[15], kDash);
        line.product = product ? textOr(row[2], kDash) : kDash;
        if (!row[3].isNull())
            line.movementType = row[3].toText();
        line.warehouse = textOr(row[4], kDash);
        line.quantity = row[5].toReal();
        if (!row[6].isNull())
            line.balance = row[6].toReal();
        line.unitCost = row[7].toReal();
        line.batch = textOr(row[8], kDash).trimmed();
        line.unit = kDash;
        if (product) {
            const UnitHierarchy units = UnitHierarchy::fromProduct(*product);
            if (units.levelCount() > 0)
                if (const std::optional<QString> base = units.baseUnitId(); base && !unitNames.value(*base).trimmed().isEmpty())
                    line.unit = unitNames.value(*base);
        }
        line.creator = creatorText(row[16]);
        lines.push_back(std::move(line));
    }
    return lines;
}

// ---- The chips' lists ---------------------------------------------------------------------------

ProductionReportChoices loadProductionReportChoices(AppDatabase& db, const QString& tenantId)
{
    const SqlArgs tenant{SqlValue(tenantId)};
    const auto pairs = [&db](const QString& sql, const SqlArgs& args) {
        std::vector<std::pair<QString, QString>> list;
        for (const auto& row : db.customSelect(sql, args).rows)
            list.emplace_back(row[0].toText(), row[1].isNull() || row[1].toText().trimmed().isEmpty() ? kDash : row[1].toText());
        return list;
    };
    ProductionReportChoices choices;
    choices.products
        = pairs(QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"), tenant);
    choices.materials = pairs(QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 AND "
                                             "product_type = 'raw_material' ORDER BY rowid"),
                              tenant);
    choices.formulas = pairs(
        QStringLiteral("SELECT id, name FROM production_raw_relations WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"), tenant);
    choices.runs = pairs(QStringLiteral("SELECT id, no FROM (SELECT id, production_number AS no, entry_date AS d FROM production_entries "
                                        "WHERE tenant_id = ? UNION ALL SELECT id, production_number, entry_date FROM "
                                        "auto_production_entries WHERE tenant_id = ?) ORDER BY d DESC, no DESC"),
                         {SqlValue(tenantId), SqlValue(tenantId)});
    choices.users = pairs(QStringLiteral("SELECT id, name FROM users WHERE tenant_id = ? ORDER BY rowid"), tenant);
    choices.warehouses = pairs(QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), tenant);
    choices.currencies = pairs(QStringLiteral("SELECT id, code FROM currencies WHERE tenant_id = ? ORDER BY rowid"), tenant);
    choices.batches = pairs(QStringLiteral("SELECT DISTINCT l.batch_number, l.batch_number FROM production_output_lines l JOIN "
                                           "production_entries e ON e.id = l.production_entry_id WHERE e.tenant_id = ? AND "
                                           "l.batch_number IS NOT NULL AND l.batch_number != '' ORDER BY 1"),
                            tenant);
    return choices;
}
