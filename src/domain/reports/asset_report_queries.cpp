#include "domain/reports/asset_report_queries.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/asset_maintenance_day_counts.h"
#include "domain/accounting/fiscal_year_service.h"
#include "domain/assets/asset_rules.h"
#include "domain/reports/report_sql_filter.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace {

const QString kDash = QStringLiteral("—");

// The table's columns under alias, each named "alias.column" so that mapRows reads them.
QString columnsOf(const TableInfo& table, const QString& alias)
{
    QStringList columns;
    for (const auto& column : table.columns)
        columns << QStringLiteral("%1.%2 AS \"%1.%2\"").arg(alias, column.sqlName);
    return columns.join(QStringLiteral(", "));
}

QString textOr(const SqlValue& value, const QString& fallback)
{
    return value.isNull() ? fallback : value.toText();
}

// From the first second of from's local day; to through endOfDay.
void addRange(ReportSqlFilter& filter, const QString& column, const AssetReportQuery& query)
{
    std::optional<QDateTime> from;
    if (query.from)
        from = QDateTime(query.from->toLocalTime().date(), QTime(0, 0));
    std::optional<QDateTime> to;
    if (query.to)
        to = endOfDay(query.to->toLocalTime());
    filter.dateRange(column, from, to);
}

// The range's bounds in whole seconds as addRange binds them; none: open.
std::pair<std::optional<qint64>, std::optional<qint64>> rangeSeconds(const AssetReportQuery& query)
{
    std::optional<qint64> from;
    if (query.from)
        from = QDateTime(query.from->toLocalTime().date(), QTime(0, 0)).toSecsSinceEpoch();
    std::optional<qint64> to;
    if (query.to)
        to = QDateTime(query.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    return {from, to};
}

// The LIMIT clause of the query's page (nothing without one) and its bound values.
QString pageClause(const AssetReportQuery& query, SqlArgs& args)
{
    if (!query.page)
        return {};
    args.push_back(SqlValue(qint64(std::max(0, query.page->limit))));
    args.push_back(SqlValue(qint64(std::max(0, query.page->offset))));
    return QStringLiteral(" LIMIT ? OFFSET ?");
}

SqlArgs concat(SqlArgs head, const SqlArgs& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The voucher's currency: amounts stored in base currency divided by a rate above 0, to cents.
double inVoucherCurrency(double amount, double rate)
{
    return rate > 0.0 ? roundMoney(amount / rate) : amount;
}

// An amount's whole cents as a row's running sum counts them (llround of the amount times 100),
// added in whole numbers: ROUND(x, 2) prints and parses every figure, which took most of a whole
// register's totals.
QString shownCents(const QString& amount)
{
    return QStringLiteral("ROUND((%1) * 100)").arg(amount);
}

// The same as roundMoney rounds (nudged off a half that binary lands just below), in whole cents.
QString roundedCents(const QString& amount)
{
    const QString scaled = QStringLiteral("((%1) * 100)").arg(amount);
    return QStringLiteral("ROUND(%1 + (CASE WHEN %1 < 0 THEN -1e-9 ELSE 1e-9 END) * MAX(1.0, ABS(%1)))").arg(scaled);
}

// The tenant's base currency code: the first flagged as base, else the first.
const QString kBaseCode = QStringLiteral("(SELECT code FROM currencies WHERE tenant_id = ? ORDER BY is_base DESC, rowid LIMIT 1)");

// The clauses joined after an existing WHERE: "" without any, else " AND " and the clauses.
QString andClauses(const ReportSqlFilter& filter)
{
    return filter.clauses().isEmpty() ? QString() : QStringLiteral(" AND ") + filter.clauses().join(QStringLiteral(" AND "));
}

// The ORDER BY of the query's sort key among a report's sortable columns, ties in fallback.
QString orderOf(const QHash<QString, QString>& sortable, const AssetReportQuery& query, const QString& fallback)
{
    const QString column = query.sortKey ? sortable.value(*query.sortKey) : QString();
    if (column.isEmpty())
        return fallback;
    return column + (query.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + fallback;
}

// The name columns as the rows show them.
const QString kCategoryShown = QStringLiteral("COALESCE(c.name_en, '—')");
const QString kAssetCodeShown = QStringLiteral("COALESCE(f.code, '—')");

// The ids of the tenant's assets, deleted or not, in a named category, read along the assets'
// category index: a chip's category narrows to its assets without a join over every row.
const QString kAssetsOfCategory = QStringLiteral("(SELECT cf.id FROM fixed_assets cf WHERE cf.tenant_id = ? AND cf.category_id IN "
                                                 "(SELECT cn.id FROM fixed_asset_categories cn WHERE cn.tenant_id = ? AND cn.name_en = ?))");

// ---- the live assets: register, valuation, depreciation ------------------------------------------

// Whether a selection matches a joined name: "—" for a category or a location.
bool namesJoined(const AssetReportQuery& query)
{
    return (query.filter.category && *query.filter.category == kDash) || (query.filter.location && *query.filter.location == kDash);
}

// The selections the asset tabs read, over f, c and w.
ReportSqlFilter assetSelections(const AssetReportQuery& query)
{
    const AssetReportFilter& f = query.filter;
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("f.code"), f.assetCode);
    // A named category is matched by its ids, read along the assets' category index; "—" (none,
    // or a category gone) by the joined name.
    if (f.category && *f.category == kDash)
        filter.eq(kCategoryShown, f.category);
    else if (f.category)
        filter.add(QStringLiteral("f.id IN ") + kAssetsOfCategory, {query.tenantId, query.tenantId, *f.category});
    // A named location by its ids, "—" (none, or a location gone) by the joined name.
    if (f.location && *f.location != kDash)
        filter.add(QStringLiteral("f.location_id IN (SELECT wn.id FROM warehouses wn WHERE wn.tenant_id = ? AND wn.name_en = ?)"),
                   {query.tenantId, *f.location});
    else
        filter.eq(QStringLiteral("COALESCE(w.name_en, '—')"), f.location);
    filter.eq(QStringLiteral("f.status"), f.assetStatus);
    filter.eq(QStringLiteral("f.depreciation_method"), f.method);
    if (f.currency)
        filter.add(QStringLiteral("COALESCE(%1, '') = ?").arg(kBaseCode), {query.tenantId, *f.currency});
    return filter;
}

// The register's columns by label key, as the statement orders them.
const QHash<QString, QString> kAssetSortable{
    {QStringLiteral("assetCode"), QStringLiteral("f.code")},
    {QStringLiteral("assetName"), QStringLiteral("f.name")},
    {QStringLiteral("category"), QStringLiteral("category_name")},
    {QStringLiteral("acquisitionDate"), QStringLiteral("f.acquisition_date")},
    {QStringLiteral("acquisitionCost"), QStringLiteral("f.original_cost")},
    {QStringLiteral("accumulatedDepreciationShort"), QStringLiteral("f.accumulated_depreciation")},
    {QStringLiteral("netBookValue"), QStringLiteral("(f.original_cost - f.accumulated_depreciation)")},
    {QStringLiteral("location"), QStringLiteral("location_name")},
    {QStringLiteral("status"), QStringLiteral("f.status")},
    // The depreciation report's own.
    {QStringLiteral("depreciationMethod"), QStringLiteral("f.depreciation_method")},
    {QStringLiteral("depreciationPeriod"), QStringLiteral("period_from")},
    {QStringLiteral("currentPeriodDepreciation"), QStringLiteral("current_period")},
    // The valuation's own.
    {QStringLiteral("additions"), QStringLiteral("additions")},
    {QStringLiteral("disposal"), QStringLiteral("disposal")},
    {QStringLiteral("currentDepreciation"), QStringLiteral("depreciation")},
};

struct AssetStatement {
    QString sql;
    SqlArgs args;
};

// The columns an asset page may be sorted by that are figures of the extra columns, not of the row.
bool sortsByFigure(const AssetReportQuery& query)
{
    static const QSet<QString> figures{QStringLiteral("current_period"), QStringLiteral("period_from"), QStringLiteral("additions"),
                                       QStringLiteral("disposal"), QStringLiteral("depreciation")};
    return query.sortKey && figures.contains(kAssetSortable.value(*query.sortKey));
}

const QString kAssetNameJoins =
    QStringLiteral("LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = f.tenant_id "
                   "LEFT JOIN warehouses w ON w.id = f.location_id AND w.tenant_id = f.tenant_id ");

// The tenant's live assets by code with category and location names and extra columns; extraArgs
// bind the "?" of extra, joinArgs those of joins (joined after the names), whereArgs those of
// where (after the tenant). A page sorted by a column of the row picks its rows first: the extra
// columns are then read for those rows alone, not for every asset before the sort.
// The sums read the same rows, only the figures they add, without their names (unless a selection
// matches one) and unsorted.
enum class AssetRead { Rows, Sums };

AssetStatement assetStatement(const QString& extra, const SqlArgs& extraArgs, const QString& where, const SqlArgs& whereArgs,
                              const AssetReportQuery& query, const QString& joins = {}, const SqlArgs& joinArgs = {},
                              AssetRead read = AssetRead::Rows)
{
    const ReportSqlFilter selections = assetSelections(query);
    if (read == AssetRead::Sums) {
        const bool names = namesJoined(query);
        return {QStringLiteral("SELECT f.original_cost AS \"f.original_cost\", f.accumulated_depreciation AS \"f.accumulated_depreciation\", "
                               "f.status AS \"f.status\"%1 FROM fixed_assets f ").arg(extra) +
                    (names ? kAssetNameJoins : QString()) + joins + QStringLiteral("WHERE f.tenant_id = ? AND f.is_deleted = 0") + where +
                    andClauses(selections),
                concat(concat(concat(extraArgs, joinArgs), concat({query.tenantId}, whereArgs)), selections.variables())};
    }
    const QString order = orderOf(kAssetSortable, query, QStringLiteral("f.code, f.rowid"));
    const QString filtered = QStringLiteral("WHERE f.tenant_id = ? AND f.is_deleted = 0") + where + andClauses(selections);
    const SqlArgs filteredArgs = concat(concat({query.tenantId}, whereArgs), selections.variables());
    const QString columns = QStringLiteral("SELECT %1, c.name_en AS category_name, w.name_en AS location_name%2 ")
                                .arg(columnsOf(FixedAssetsTable::schema(), QStringLiteral("f")), extra);
    AssetStatement statement;
    if (query.page && !sortsByFigure(query)) {
        SqlArgs pageArgs = filteredArgs;
        const QString page = QStringLiteral("(SELECT f.rowid AS page_rowid, c.name_en AS category_name, w.name_en AS location_name "
                                            "FROM fixed_assets f ") +
                             kAssetNameJoins + filtered + QStringLiteral(" ORDER BY ") + order + pageClause(query, pageArgs) + u')';
        statement.sql = columns + QStringLiteral("FROM ") + page + QStringLiteral(" p CROSS JOIN fixed_assets f ON f.rowid = p.page_rowid ") +
                        kAssetNameJoins + joins + QStringLiteral("ORDER BY ") + order;
        statement.args = concat(concat(extraArgs, pageArgs), joinArgs);
        return statement;
    }
    statement.sql = columns + QStringLiteral("FROM fixed_assets f ") + kAssetNameJoins + joins + filtered + QStringLiteral(" ORDER BY ") + order;
    statement.args = concat(concat(extraArgs, joinArgs), filteredArgs);
    statement.sql += pageClause(query, statement.args);
    return statement;
}

double assetMonthlyCharge(const FixedAsset& asset)
{
    if (asset.status == AssetStatus::disposed)
        return 0.0;
    MonthlyDepreciationTerms terms;
    terms.accumulated = asset.accumulatedDepreciation;
    terms.salvageAmount = asset.salvageValue;
    terms.wdvAnnualRatePercent = asset.wdvRatePercent;
    return monthlyDepreciation(asset.depreciationMethod, asset.usefulLifeMonths, asset.originalCost, terms);
}

// The end bound of an as-of day in whole seconds; none: every date counts.
std::optional<qint64> asOfEnd(const AssetReportQuery& query)
{
    if (!query.to)
        return std::nullopt;
    return endOfDay(query.to->toLocalTime()).toSecsSinceEpoch();
}

// "?" bound to the end, or a moment later than any stored one.
SqlValue endValue(const std::optional<qint64>& end)
{
    return SqlValue(end.value_or(std::numeric_limits<qint64>::max()));
}

// The asset's posted depreciation, whatever the date, as kept: joined, and its figure.
const QString kKeptDepreciationJoin =
    QStringLiteral("LEFT JOIN asset_depreciation_sums k ON k.tenant_id = f.tenant_id AND k.asset_id = f.id ");
const QString kKeptDepreciation = QStringLiteral("COALESCE(k.amount, 0)");

// An asset's lines (l) on the tenant's posted, live vouchers of a type that match clause (over
// v), after "SELECT ... ": the vouchers' ids are read once for the whole statement from their
// index alone and each line is tested by its voucher id along the asset's index, so only the
// lines that count are read, and no voucher row (a voucher looked up per line took two pages,
// most of a first page over 10^6 lines). The tenant is bound, not taken from f: a set that names
// no column of f is read once.
QString postedLinesWhere(const QString& voucherType, const QString& clause)
{
    return QStringLiteral("FROM asset_voucher_lines l WHERE l.asset_id = f.id AND +l.voucher_id IN (SELECT v.id FROM asset_vouchers v "
                          "WHERE v.tenant_id = ? AND v.voucher_type = '%1' AND v.status = 'posted' "
                          "AND v.is_deleted = 0%2)")
        .arg(voucherType, clause);
}

QString postedDepreciationLinesWhere(const QString& clause)
{
    return postedLinesWhere(QString(AssetVoucherType::depreciation), clause);
}

// ---- voucher lines: acquisitions and disposals ---------------------------------------------------

struct LineStatement {
    QString sql;
    SqlArgs args;
};

const QString kLineJoins =
    QStringLiteral("LEFT JOIN fixed_assets f ON f.id = l.asset_id AND f.tenant_id = v.tenant_id "
                   "LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = v.tenant_id "
                   "LEFT JOIN currencies cur ON cur.id = v.currency_id AND cur.tenant_id = v.tenant_id "
                   "LEFT JOIN coa_accounts coa ON coa.id = v.counter_account_id AND coa.tenant_id = v.tenant_id "
                   "LEFT JOIN accounts a ON a.id = v.vendor_account_id AND a.tenant_id = v.tenant_id ");

// A line report's columns by label key, as the statement orders them: those both line reports
// show, and own (the report's voucher number first).
QHash<QString, QString> lineSortable(const QString& voucherNoKey, std::initializer_list<std::pair<QString, QString>> own)
{
    QHash<QString, QString> sortable{{voucherNoKey, QStringLiteral("v.voucher_no")},
                                     {QStringLiteral("date"), QStringLiteral("v.voucher_date")},
                                     {QStringLiteral("assetCode"), kAssetCodeShown},
                                     {QStringLiteral("assetName"), QStringLiteral("COALESCE(f.name, '—')")},
                                     {QStringLiteral("currency"), QStringLiteral("currency_code")}};
    for (const auto& [key, column] : own)
        sortable.insert(key, column);
    return sortable;
}

const QHash<QString, QString> kLineSortable =
    lineSortable(QStringLiteral("acquisitionNo"), {{QStringLiteral("category"), kCategoryShown},
                                                   {QStringLiteral("supplier"), QStringLiteral("COALESCE(a.name, '—')")},
                                                   {QStringLiteral("acquisitionCost"), QStringLiteral("l.amount")},
                                                   {QStringLiteral("totalCost"), QStringLiteral("v.total_amount")},
                                                   {QStringLiteral("paymentAccount"), QStringLiteral("COALESCE(coa.name_en, '—')")}});

// The proceeds and the gain or loss sort as the rows show them, in the voucher's currency.
const QHash<QString, QString> kDisposalSortable = lineSortable(
    QStringLiteral("disposalNo"),
    {{QStringLiteral("acquisitionCost"), QStringLiteral("COALESCE(f.original_cost, 0)")},
     {QStringLiteral("accumulatedDepreciationShort"), QStringLiteral("l.accumulated_at_post")},
     {QStringLiteral("netBookValue"), QStringLiteral("l.book_value")},
     {QStringLiteral("disposalAmount"), QStringLiteral("(CASE WHEN v.exchange_rate > 0 THEN l.amount / v.exchange_rate ELSE l.amount END)")},
     {QStringLiteral("gainLoss"),
      QStringLiteral("(CASE WHEN v.exchange_rate > 0 THEN (l.amount - l.book_value) / v.exchange_rate ELSE l.amount - l.book_value END)")},
     {QStringLiteral("disposalMethod"), QStringLiteral("COALESCE(l.disposal_type, 'sale')")}});

// What the voucher-line statement reads: the rows, their count, or a report's sums: the
// acquisitions' (the count, the number of currencies, the one currency, the costs in the voucher's
// currency) or the disposals' (see assetReportSums).
enum class LineRead { Rows, Count, Sums, DisposalSums };

// The joined tables a line statement reads, each only when needed: a name chosen in a chip is
// matched by the ids that bear it, so only "—" (a row without one) needs its join.
struct LineJoins {
    bool asset = false;
    bool category = false;
    bool currency = false;
    bool payment = false;
    bool supplier = false;

    QString sql() const
    {
        QString joins;
        if (asset || category)
            joins += QStringLiteral("LEFT JOIN fixed_assets f ON f.id = l.asset_id AND f.tenant_id = v.tenant_id ");
        if (category)
            joins += QStringLiteral("LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = v.tenant_id ");
        if (currency)
            joins += QStringLiteral("LEFT JOIN currencies cur ON cur.id = v.currency_id AND cur.tenant_id = v.tenant_id ");
        if (payment)
            joins += QStringLiteral("LEFT JOIN coa_accounts coa ON coa.id = v.counter_account_id AND coa.tenant_id = v.tenant_id ");
        if (supplier)
            joins += QStringLiteral("LEFT JOIN accounts a ON a.id = v.vendor_account_id AND a.tenant_id = v.tenant_id ");
        return joins;
    }
};

// A named choice over the ids of the rows that bear the name (idColumn IN ids), "—" over the
// joined name; the joined table is then read.
void addNamed(ReportSqlFilter& filter, const std::optional<QString>& chosen, const QString& shown, const QString& idColumn,
              const QString& ids, const SqlArgs& idArgs, bool& joined)
{
    if (!chosen)
        return;
    if (*chosen == kDash) {
        filter.eq(shown, chosen);
        joined = true;
        return;
    }
    filter.add(idColumn + QStringLiteral(" IN ") + ids, concat(idArgs, {*chosen}));
}

LineStatement lineStatement(const QString& voucherType, const AssetReportQuery& query, LineRead read, double divisor = 1.0)
{
    const AssetReportFilter& selected = query.filter;
    const SqlValue tenant(query.tenantId);
    ReportSqlFilter filter;
    filter.add(QStringLiteral("v.tenant_id = ?"), {query.tenantId});
    filter.add(QStringLiteral("v.voucher_type = ?"), {voucherType});
    filter.add(QStringLiteral("v.status = ?"), {QString(AssetDocumentStatus::posted)});
    filter.add(QStringLiteral("v.is_deleted = 0"));
    addRange(filter, QStringLiteral("v.voucher_date"), query);
    LineJoins joins;
    // A line names its asset deleted or not, as the joined asset does: read along the codes'
    // index of every asset, compared without regard to case, then exactly.
    if (selected.assetCode && *selected.assetCode != kDash)
        filter.add(QStringLiteral("l.asset_id IN (SELECT af.id FROM fixed_assets af WHERE af.tenant_id = ? AND af.code = ? COLLATE NOCASE "
                                  "AND af.code = ?)"),
                   {query.tenantId, *selected.assetCode, *selected.assetCode});
    else if (selected.assetCode) {
        filter.eq(kAssetCodeShown, selected.assetCode);
        joins.asset = true;
    }
    if (selected.category && *selected.category != kDash)
        filter.add(QStringLiteral("l.asset_id IN ") + kAssetsOfCategory, {query.tenantId, query.tenantId, *selected.category});
    else if (selected.category) {
        filter.eq(kCategoryShown, selected.category);
        joins.category = true;
    }
    addNamed(filter, selected.supplier, QStringLiteral("COALESCE(a.name, '—')"), QStringLiteral("v.vendor_account_id"),
             QStringLiteral("(SELECT sa.id FROM accounts sa WHERE sa.tenant_id = ? AND sa.name = ?)"), {tenant}, joins.supplier);
    addNamed(filter, selected.paymentAccount, QStringLiteral("COALESCE(coa.name_en, '—')"), QStringLiteral("v.counter_account_id"),
             QStringLiteral("(SELECT pc.id FROM coa_accounts pc WHERE pc.tenant_id = ? AND pc.name_en = ?)"), {tenant},
             joins.payment);
    if (selected.currency) {
        filter.add(QStringLiteral("COALESCE(cur.code, %1, '') = ?").arg(kBaseCode), {query.tenantId, *selected.currency});
        joins.currency = true;
    }
    filter.eq(QStringLiteral("COALESCE(l.disposal_type, 'sale')"), selected.disposalMethod);
    // A rate above 0 divides both sides alike: the sign is the stored amounts'.
    if (selected.gainLoss == QLatin1String("gain"))
        filter.add(QStringLiteral("l.amount - l.book_value >= 0"));
    else if (selected.gainLoss == QLatin1String("loss"))
        filter.add(QStringLiteral("l.amount - l.book_value < 0"));
    // A chosen asset or category names a few assets: their lines are read along the assets' index
    // and each tested against its voucher, not every voucher of the range against the assets.
    const bool fewAssets = (selected.assetCode && *selected.assetCode != kDash) || (selected.category && *selected.category != kDash);
    const QString from = fewAssets ? QStringLiteral("FROM asset_voucher_lines l CROSS JOIN asset_vouchers v ON v.id = l.voucher_id ")
                                   : QStringLiteral("FROM asset_vouchers v JOIN asset_voucher_lines l ON l.voucher_id = v.id ");
    LineStatement statement;
    // Without a selection of the lines themselves or of their assets every line of a voucher in
    // range counts: the range's vouchers add their kept count of lines.
    const bool voucherWise = !selected.assetCode && !selected.category && !selected.disposalMethod && !selected.gainLoss;
    if (read == LineRead::Count && voucherWise) {
        statement.sql = QStringLiteral("SELECT COALESCE(SUM(k.all_lines), 0) FROM asset_vouchers v CROSS JOIN asset_voucher_cents k "
                                       "ON k.voucher_id = v.id ") +
                        joins.sql() + filter.where();
        statement.args = filter.variables();
        return statement;
    }
    if (read == LineRead::Count) {
        statement.sql = QStringLiteral("SELECT COUNT(*) ") + from + joins.sql() + filter.where();
        statement.args = filter.variables();
        return statement;
    }
    if (read == LineRead::DisposalSums) {
        // Each figure as its row shows it: the asset's cost and the figures at posting divided for
        // the display currency; the proceeds and the gain or loss back in the voucher's currency.
        const QString currency = QStringLiteral("COALESCE(cur.code, %1, '')").arg(kBaseCode);
        const auto inVoucher = [](const QString& amount) {
            return QStringLiteral("CASE WHEN v.exchange_rate > 0 THEN %1 ELSE %2 END")
                .arg(roundedCents(QStringLiteral("(%1) / v.exchange_rate").arg(amount)), shownCents(amount));
        };
        const auto divided = [](const QString& amount) { return shownCents(QStringLiteral("COALESCE(%1, 0) / ?").arg(amount)); };
        LineJoins summed = joins;
        summed.asset = true;
        summed.currency = true;
        statement.sql = QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1), MIN(%1), COALESCE(SUM(%2), 0), COALESCE(SUM(%3), 0), "
                                       "COALESCE(SUM(%4), 0), COALESCE(SUM(%5), 0), COALESCE(SUM(%6), 0) ")
                            .arg(currency, divided(QStringLiteral("f.original_cost")), divided(QStringLiteral("l.accumulated_at_post")),
                                 divided(QStringLiteral("l.book_value")), inVoucher(QStringLiteral("COALESCE(l.amount, 0)")),
                                 inVoucher(QStringLiteral("COALESCE(l.amount, 0) - COALESCE(l.book_value, 0)"))) +
                        from + summed.sql() + filter.where();
        const SqlValue by(divisor == 0.0 ? 1.0 : divisor);
        statement.args = concat({query.tenantId, query.tenantId, by, by, by}, filter.variables());
        return statement;
    }
    if (read == LineRead::Sums) {
        // Each cost as its row shows it: back in the voucher's currency and to the cent.
        const QString currency = QStringLiteral("COALESCE(cur.code, %1, '')").arg(kBaseCode);
        LineJoins summed = joins;
        summed.currency = true;
        statement.sql = QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT %1), MIN(%1), COALESCE(SUM(%2), 0) ")
                            .arg(currency, QStringLiteral("CASE WHEN v.exchange_rate > 0 THEN %1 ELSE %2 END")
                                               .arg(roundedCents(QStringLiteral("l.amount / v.exchange_rate")),
                                                    shownCents(QStringLiteral("l.amount")))) +
                        from + summed.sql() + filter.where();
        statement.args = concat({query.tenantId, query.tenantId}, filter.variables());
        return statement;
    }
    const QString order = orderOf(voucherType == AssetVoucherType::disposal ? kDisposalSortable : kLineSortable, query,
                                  QStringLiteral("v.voucher_date, v.rowid, l.rowid"));
    const QString columns = QStringLiteral("SELECT %1, %2, %3, c.name_en AS category_name, cur.code AS currency_code, %4 AS base_code, "
                                           "coa.name_en AS payment_name, a.name AS supplier_name ")
                                .arg(columnsOf(AssetVoucherLinesTable::schema(), QStringLiteral("l")),
                                     columnsOf(AssetVouchersTable::schema(), QStringLiteral("v")),
                                     columnsOf(FixedAssetsTable::schema(), QStringLiteral("f")), kBaseCode);
    if (query.page) {
        // The page's lines are picked first, sorted by their keys alone; only they are read whole.
        const bool sorted = order != QStringLiteral("v.voucher_date, v.rowid, l.rowid");
        const LineJoins picked = sorted ? LineJoins{true, true, true, true, true} : joins;
        SqlArgs pageArgs = filter.variables();
        const QString page = QStringLiteral("(SELECT l.rowid AS page_line%1 ").arg(picked.currency ? QStringLiteral(", cur.code AS currency_code") : QString()) +
                             from + picked.sql() + filter.where() + QStringLiteral(" ORDER BY ") + order + pageClause(query, pageArgs) + u')';
        statement.sql = columns + QStringLiteral("FROM ") + page +
                        QStringLiteral(" p CROSS JOIN asset_voucher_lines l ON l.rowid = p.page_line CROSS JOIN asset_vouchers v ON v.id = l.voucher_id ") +
                        kLineJoins + QStringLiteral("ORDER BY ") + order;
        statement.args = concat({query.tenantId}, pageArgs);
        return statement;
    }
    statement.sql = columns + from + kLineJoins + filter.where() + QStringLiteral(" ORDER BY ") + order;
    statement.args = concat({query.tenantId}, filter.variables());
    return statement;
}

struct ReadLine {
    AssetPostedLine posted;
    QString category;
    QString currency;
    QString paymentAccount;
    QString supplier;
};

std::vector<ReadLine> readLines(AppDatabase& db, const QString& voucherType, const AssetReportQuery& query)
{
    const LineStatement statement = lineStatement(voucherType, query, LineRead::Rows);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    const auto lines = db.assetVoucherLines().mapRows(result, QStringLiteral("l"));
    const auto vouchers = db.assetVouchers().mapRows(result, QStringLiteral("v"));
    // A line whose asset row is gone has no asset to map: only the rows that have one are.
    const auto assetId = std::size_t(result.columnIndex(QStringLiteral("f.id")));
    SqlResult withAsset;
    withAsset.columns = result.columns;
    for (const auto& row : result.rows)
        if (!row[assetId].isNull())
            withAsset.rows.push_back(row);
    const auto assets = db.fixedAssets().mapRows(withAsset, QStringLiteral("f"));
    std::size_t nextAsset = 0;
    std::vector<ReadLine> read;
    read.reserve(result.rows.size());
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const ReportSqlRow row(result, i);
        ReadLine line;
        line.posted.line = lines[i];
        line.posted.voucher = vouchers[i];
        if (!result.rows[i][assetId].isNull())
            line.posted.asset = assets[nextAsset++];
        line.category = textOr(row.value(QStringLiteral("category_name")), kDash);
        line.currency = textOr(row.value(QStringLiteral("currency_code")), textOr(row.value(QStringLiteral("base_code")), QString()));
        line.paymentAccount = textOr(row.value(QStringLiteral("payment_name")), kDash);
        line.supplier = textOr(row.value(QStringLiteral("supplier_name")), kDash);
        read.push_back(std::move(line));
    }
    return read;
}

// ---- maintenance -----------------------------------------------------------------------------

// The provider as the rows show it: the vendor's account, else the typed vendor, else who did it.
const QString kProviderShown =
    QStringLiteral("COALESCE(NULLIF(a.name, ''), NULLIF(TRIM(m.vendor_name), ''), NULLIF(TRIM(m.performed_by), ''), '—')");

const QString kMaintenanceJoins =
    QStringLiteral("LEFT JOIN fixed_assets f ON f.id = m.asset_id AND f.tenant_id = m.tenant_id AND f.is_deleted = 0 "
                   "LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = m.tenant_id "
                   "LEFT JOIN accounts a ON a.id = m.vendor_account_id AND a.tenant_id = m.tenant_id ");

const QHash<QString, QString> kMaintenanceSortable{
    {QStringLiteral("maintenanceNo"), QStringLiteral("m.maintenance_no")},
    {QStringLiteral("date"), QStringLiteral("m.maintenance_date")},
    {QStringLiteral("assetCode"), QStringLiteral("asset_code")},
    {QStringLiteral("assetName"), QStringLiteral("asset_name")},
    {QStringLiteral("maintenanceType"), QStringLiteral("m.maintenance_type")},
    {QStringLiteral("description"), QStringLiteral("m.description")},
    {QStringLiteral("cost"), QStringLiteral("m.cost")},
    {QStringLiteral("serviceProvider"), kProviderShown},
    {QStringLiteral("status"), QStringLiteral("m.status")},
};

ReportSqlFilter maintenanceFilter(const AssetReportQuery& query)
{
    const AssetReportFilter& selected = query.filter;
    ReportSqlFilter filter;
    // A chosen asset or category names a few assets: their records are read along the assets'
    // index (the tenant and the range then test each), not every record of the range.
    const bool fewAssets = (selected.assetCode && *selected.assetCode != kDash) || (selected.category && *selected.category != kDash);
    const QString plus = fewAssets ? QStringLiteral("+") : QString();
    filter.add(plus + QStringLiteral("m.tenant_id = ?"), {query.tenantId});
    filter.add(QStringLiteral("m.is_deleted = 0"));
    addRange(filter, plus + QStringLiteral("m.maintenance_date"), query);
    // A code is matched by the ids of the live assets that bear it; "—" (none live) by the join.
    if (selected.assetCode && *selected.assetCode != kDash)
        filter.add(QStringLiteral("m.asset_id IN (SELECT mf.id FROM fixed_assets mf WHERE mf.tenant_id = ? AND mf.code = ? "
                                  "AND mf.is_deleted = 0)"),
                   {query.tenantId, *selected.assetCode});
    else
        filter.eq(kAssetCodeShown, selected.assetCode);
    // A live asset of the category: the joined asset is the live one.
    if (selected.category && *selected.category == kDash)
        filter.eq(kCategoryShown, selected.category);
    else if (selected.category)
        filter.add(QStringLiteral("m.asset_id IN (SELECT lf.id FROM fixed_assets lf WHERE lf.is_deleted = 0 AND lf.id IN %1)").arg(kAssetsOfCategory),
                   {query.tenantId, query.tenantId, *selected.category});
    filter.eq(QStringLiteral("m.maintenance_type"), selected.maintenanceType);
    filter.eq(kProviderShown, selected.provider);
    filter.eq(QStringLiteral("m.status"), selected.postingStatus);
    return filter;
}

// The joins the maintenance selections read: the asset and its category for "—", the vendor's
// account for a provider.
QString maintenanceJoins(const AssetReportQuery& query)
{
    QString joins;
    if ((query.filter.assetCode && *query.filter.assetCode == kDash) || (query.filter.category && *query.filter.category == kDash))
        joins = QStringLiteral("LEFT JOIN fixed_assets f ON f.id = m.asset_id AND f.tenant_id = m.tenant_id AND f.is_deleted = 0 "
                               "LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = m.tenant_id ");
    if (query.filter.provider)
        joins += QStringLiteral("LEFT JOIN accounts a ON a.id = m.vendor_account_id AND a.tenant_id = m.tenant_id ");
    return joins;
}

QString trimmedOrNone(const std::optional<QString>& text)
{
    if (!text)
        return {};
    return text->trimmed();
}

qint64 countOf(AppDatabase& db, const QString& sql, const SqlArgs& args)
{
    const SqlResult result = db.customSelect(sql, args);
    return result.rows.empty() ? 0 : result.rows.front()[0].toInt();
}

} // namespace

bool assetReportInRange(const QDateTime& moment, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (from && moment < QDateTime(from->toLocalTime().date(), QTime(0, 0)))
        return false;
    if (to && moment > endOfDay(to->toLocalTime()))
        return false;
    return true;
}

double assetAnnualRatePercent(const FixedAsset& asset)
{
    if (asset.depreciationMethod == AssetDepreciationMethod::writtenDownValue)
        return asset.wdvRatePercent;
    if (asset.depreciationMethod == AssetDepreciationMethod::none)
        return 0.0;
    if (asset.usefulLifeMonths <= 0 || asset.originalCost <= 0.0)
        return 0.0;
    const double depreciable = asset.originalCost - asset.salvageValue;
    if (depreciable <= 0.0)
        return 0.0;
    return depreciable / asset.originalCost * (12.0 / double(asset.usefulLifeMonths)) * 100.0;
}

std::vector<AssetRegisterReportRow> loadAssetRegister(AppDatabase& db, const AssetReportQuery& query)
{
    ReportSqlFilter acquired;
    if (query.acquiredInRange)
        addRange(acquired, QStringLiteral("f.acquisition_date"), query);
    const AssetStatement statement = assetStatement({}, {}, andClauses(acquired), acquired.variables(), query);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    const auto assets = db.fixedAssets().mapRows(result, QStringLiteral("f"));
    std::vector<AssetRegisterReportRow> rows;
    rows.reserve(assets.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const ReportSqlRow row(result, i);
        const FixedAsset& asset = assets[i];
        rows.push_back({asset, textOr(row.value(QStringLiteral("category_name")), kDash),
                        textOr(row.value(QStringLiteral("location_name")), kDash), asset.originalCost,
                        asset.accumulatedDepreciation, asset.originalCost - asset.accumulatedDepreciation, assetMonthlyCharge(asset)});
    }
    return rows;
}

namespace {

// The valuation's statement: the live assets acquired by the end of the as-of day with the
// figures of that day, in the query's order and page.
// Where the tenant's posted, live depreciation vouchers lie beside an as-of day, and whether
// every line's period ends on its voucher's side of the day (a line without a period does).
struct DepreciationDated {
    enum Side { OnBothSides, AllAfter, NoneAfter };
    Side side = OnBothSides;
    bool periodsAlike = false;
};

DepreciationDated depreciationDated(AppDatabase& db, const AssetReportQuery& query)
{
    const std::optional<qint64> end = asOfEnd(query);
    if (!end)
        return {DepreciationDated::NoneAfter, true};
    // Read voucher by voucher along the voucher's lines by their period's end.
    const auto any = [&](const QString& dated, const QString& ending) {
        const SqlResult result = db.customSelect(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM asset_vouchers v %1WHERE v.tenant_id = ? AND v.voucher_type = 'depreciation' "
                           "AND v.status = 'posted' AND v.is_deleted = 0%2)")
                .arg(ending.isEmpty() ? QString() : QStringLiteral("JOIN asset_voucher_lines l ON l.voucher_id = v.id "),
                     (dated.isEmpty() ? QString() : QStringLiteral(" AND v.voucher_date %1 ?").arg(dated)) +
                         (ending.isEmpty() ? QString() : QStringLiteral(" AND l.period_to %1 ?").arg(ending))),
            {query.tenantId, *end});
        return !result.rows.empty() && result.rows.front()[0].toInt() != 0;
    };
    if (!any(QStringLiteral("<="), {}))
        return {DepreciationDated::AllAfter, !any({}, QStringLiteral("<="))};
    if (!any(QStringLiteral(">"), {}))
        return {DepreciationDated::NoneAfter, !any({}, QStringLiteral(">"))};
    return {};
}

// Without a day, restrict (" AND ..." over f, its values bound) narrows the rows further, and
// without charges their posted depreciation is read as 0 (for those who hold it elsewhere).
AssetStatement valuationStatement(const AssetReportQuery& query, DepreciationDated dated, AssetRead read = AssetRead::Rows,
                                  const AssetStatement& restrict = {}, bool charges = true)
{
    const std::optional<qint64> end = asOfEnd(query);
    const SqlValue endBound = endValue(end);
    // Additions and disposals up to the day, and the first disposal's date; depreciation booked
    // for periods up to it (a line without a period counts at its voucher's date) and after it,
    // so the stored accumulated figure can be taken back to the day; capitalised cost posted
    // after the day likewise.
    // Over many assets (the totals, every row, a page sorted by a figure) the additions and
    // disposals are grouped once over the few rows that have any; a page in the assets' own
    // order reads them for its own assets alone, since grouping every disposal line of a large
    // book took most of a first page.
    const bool ownRows = read == AssetRead::Rows && query.page && !sortsByFigure(query);
    // An asset's posted lines of a type; the tenant, then clause's values, bound. A page's few
    // assets look each line's voucher up along the vouchers' ids (a page over 10^6 lines sets
    // apart as many vouchers as it has lines); many assets test them against the type's ids,
    // read once.
    const auto linesOf = [ownRows](const QString& type, const QString& clause) {
        if (!ownRows)
            return postedLinesWhere(type, clause);
        return QStringLiteral("FROM asset_voucher_lines l CROSS JOIN asset_vouchers v ON v.id = l.voucher_id WHERE l.asset_id = f.id "
                              "AND v.tenant_id = ? AND v.voucher_type = '%1' AND v.status = 'posted' AND v.is_deleted = 0%2")
            .arg(type, clause);
    };
    const QString disposalLines = linesOf(QString(AssetVoucherType::disposal), QStringLiteral(" AND v.voucher_date %1 ?"));
    const QString capitalised = QStringLiteral("(SELECT COALESCE(SUM(m.cost), 0) FROM asset_maintenances m WHERE m.tenant_id = ? "
                                               "AND m.asset_id = f.id AND m.is_deleted = 0 AND m.capitalize = 1 "
                                               "AND m.status = 'posted' AND m.maintenance_date %1 ?)");
    const QString joins = ownRows
        ? QString()
        : QStringLiteral("LEFT JOIN (SELECT m.asset_id AS asset_id, SUM(CASE WHEN m.maintenance_date <= ? THEN m.cost ELSE 0 END) AS added, "
                         "SUM(CASE WHEN m.maintenance_date > ? THEN m.cost ELSE 0 END) AS added_later FROM asset_maintenances m "
                         "WHERE m.tenant_id = ? AND m.is_deleted = 0 AND m.capitalize = 1 AND m.status = 'posted' GROUP BY m.asset_id) ad "
                         "ON ad.asset_id = f.id "
                         "LEFT JOIN (SELECT l.asset_id AS asset_id, SUM(CASE WHEN v.voucher_date <= ? THEN l.book_value ELSE 0 END) AS book, "
                         "MIN(v.voucher_date) AS first_date FROM asset_vouchers v JOIN asset_voucher_lines l ON l.voucher_id = v.id "
                         "WHERE v.tenant_id = ? AND v.voucher_type = 'disposal' AND v.status = 'posted' AND v.is_deleted = 0 "
                         "GROUP BY l.asset_id) ds ON ds.asset_id = f.id ");
    const SqlArgs joinArgs = ownRows ? SqlArgs{} : SqlArgs{endBound, endBound, query.tenantId, endBound, query.tenantId};
    const QString grouped = ownRows
        ? QStringLiteral(", %1 AS additions, %2 AS later_additions, (SELECT COALESCE(SUM(l.book_value), 0) %3) AS disposal")
              .arg(capitalised.arg(QStringLiteral("<=")), capitalised.arg(QStringLiteral(">")), disposalLines.arg(QStringLiteral("<=")))
        : QStringLiteral(", COALESCE(ad.added, 0) AS additions, COALESCE(ad.added_later, 0) AS later_additions"
                         ", COALESCE(ds.book, 0) AS disposal");
    const SqlArgs groupedArgs = ownRows ? SqlArgs{query.tenantId, endBound, query.tenantId, endBound, query.tenantId, endBound} : SqlArgs{};
    // Whether a disposed asset's first posted disposal lies after the day (it is then still held
    // on it); a page's asset asks whether it has none up to the day and one after it.
    const QString disposedLater = ownRows
        ? QStringLiteral("CASE WHEN f.status = 'disposed' THEN NOT EXISTS (SELECT 1 %1) AND EXISTS (SELECT 1 %2) ELSE 0 END")
              .arg(disposalLines.arg(QStringLiteral("<=")), disposalLines.arg(QStringLiteral(">")))
        : QStringLiteral("COALESCE(ds.first_date > ?, 0)");
    const SqlArgs disposedLaterArgs = ownRows ? SqlArgs{query.tenantId, endBound, query.tenantId, endBound} : SqlArgs{endBound};
    // Without a day nothing lies after it: the later figures are 0, a disposed asset is gone, and
    // the posted depreciation is the kept sum of each asset.
    if (!end)
        return assetStatement(grouped + QStringLiteral(", 0 AS disposed_later, %1 AS depreciation, 0 AS later_depreciation")
                                            .arg(charges ? kKeptDepreciation : QStringLiteral("0")),
                              groupedArgs, restrict.sql, restrict.args, query, joins + (charges ? kKeptDepreciationJoin : QString()),
                              joinArgs, read);
    // The depreciation posted up to the day: none when every voucher is dated after it, all of
    // the asset's (kept) when none is; else its lines on the vouchers dated up to the day.
    const SqlValue tenant(query.tenantId);
    QString toDay = QStringLiteral("0");
    SqlArgs toDayArgs;
    QString keptJoin;
    if (dated.side == DepreciationDated::NoneAfter) {
        toDay = kKeptDepreciation;
        keptJoin = kKeptDepreciationJoin;
    } else if (dated.side == DepreciationDated::OnBothSides) {
        toDay = QStringLiteral("(SELECT COALESCE(SUM(l.amount), 0) %1)")
                    .arg(linesOf(QString(AssetVoucherType::depreciation), QStringLiteral(" AND v.voucher_date <= ?")));
        toDayArgs = {tenant, endBound};
    }
    // A line's period end decides whether it lies after the day; one without, its voucher's date.
    // When every period ends on its voucher's side, all of it lies after a day before every
    // voucher and none after a day after all of them.
    QString later = QStringLiteral("(SELECT COALESCE(SUM(l.amount), 0) %1 AND (l.period_to > ? OR (l.period_to IS NULL AND "
                                   "+l.voucher_id IN (SELECT v.id FROM asset_vouchers v WHERE v.tenant_id = ? AND v.voucher_type = 'depreciation' "
                                   "AND v.status = 'posted' AND v.is_deleted = 0 AND v.voucher_date > ?))))")
                        .arg(postedDepreciationLinesWhere({}));
    SqlArgs laterArgs{tenant, endBound, tenant, endBound};
    if (ownRows) {
        later = QStringLiteral("(SELECT COALESCE(SUM(l.amount), 0) %1 AND (l.period_to > ? OR (l.period_to IS NULL AND v.voucher_date > ?)))")
                    .arg(linesOf(QString(AssetVoucherType::depreciation), {}));
        laterArgs = {tenant, endBound, endBound};
    }
    if (dated.periodsAlike && dated.side != DepreciationDated::OnBothSides) {
        later = dated.side == DepreciationDated::AllAfter ? kKeptDepreciation : QStringLiteral("0");
        laterArgs.clear();
        if (dated.side == DepreciationDated::AllAfter)
            keptJoin = kKeptDepreciationJoin;
    }
    const QString extra =
        grouped + QStringLiteral(", %1 AS disposed_later, %2 AS depreciation, %3 AS later_depreciation").arg(disposedLater, toDay, later);
    // Not along the acquisition dates: the totals read the figures' index whole, a page walks the
    // codes in order until it has its rows, instead of sorting every asset acquired by the day.
    return assetStatement(extra, concat(concat(groupedArgs, disposedLaterArgs), concat(toDayArgs, laterArgs)),
                          QStringLiteral(" AND +f.acquisition_date <= ?"), {endBound}, query, joins + keptJoin, joinArgs, read);
}

} // namespace

std::vector<AssetValuationReportRow> loadAssetValuation(AppDatabase& db, const AssetReportQuery& query)
{
    const AssetStatement statement = valuationStatement(query, depreciationDated(db, query));
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    const auto assets = db.fixedAssets().mapRows(result, QStringLiteral("f"));
    const SqlResult base = db.customSelect(QStringLiteral("SELECT ") + kBaseCode, {query.tenantId});
    const QString currency = base.rows.empty() ? QString() : base.rows.front()[0].toText();
    std::vector<AssetValuationReportRow> rows;
    rows.reserve(assets.size());
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const ReportSqlRow row(result, i);
        const FixedAsset& asset = assets[i];
        AssetValuationReportRow out;
        out.asset = asset;
        out.category = textOr(row.value(QStringLiteral("category_name")), kDash);
        out.location = textOr(row.value(QStringLiteral("location_name")), kDash);
        out.currency = currency;
        out.additions = row.value(QStringLiteral("additions")).toReal();
        out.acquisitionCost = asset.originalCost - out.additions;
        out.accumulated = std::max(0.0, asset.accumulatedDepreciation - row.value(QStringLiteral("later_depreciation")).toReal());
        out.currentDepreciation = row.value(QStringLiteral("depreciation")).toReal();
        out.disposal = row.value(QStringLiteral("disposal")).toReal();
        // Disposed by the day: by a posted voucher dated up to it, or, without one, by the status.
        const bool disposed = asset.status == AssetStatus::disposed && row.value(QStringLiteral("disposed_later")).toInt() == 0;
        const double costThen = asset.originalCost - row.value(QStringLiteral("later_additions")).toReal();
        out.bookValue = disposed ? 0.0 : costThen - out.accumulated;
        rows.push_back(std::move(out));
    }
    return rows;
}

namespace {

// What an asset's posted depreciation lines of the query's range are read from, after "SELECT
// ... ", with the range's bound values.
AssetStatement depreciationLinesOf(const AssetReportQuery& query)
{
    ReportSqlFilter range;
    addRange(range, QStringLiteral("v.voucher_date"), query);
    return {postedDepreciationLinesWhere(andClauses(range)), concat({query.tenantId}, range.variables())};
}

} // namespace

std::vector<AssetDepreciationReportRow> loadAssetDepreciation(AppDatabase& db, const AssetReportQuery& query)
{
    const AssetStatement inRange = depreciationLinesOf(query);
    const QString& lines = inRange.sql;
    const QString extra = QStringLiteral(", (SELECT COALESCE(SUM(l.amount), 0) %1) AS current_period"
                                         ", (SELECT MIN(l.period_from) %1) AS period_from"
                                         ", (SELECT MAX(l.period_to) %1) AS period_to")
                              .arg(lines);
    const SqlArgs& once = inRange.args;
    const AssetStatement statement = assetStatement(extra, concat(concat(once, once), once), {}, {}, query);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    const auto assets = db.fixedAssets().mapRows(result, QStringLiteral("f"));
    std::vector<AssetDepreciationReportRow> rows;
    rows.reserve(assets.size());
    const auto moment = [](const SqlValue& value) -> std::optional<QDateTime> {
        if (value.isNull())
            return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(value.toInt());
    };
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const ReportSqlRow row(result, i);
        const FixedAsset& asset = assets[i];
        rows.push_back({asset, textOr(row.value(QStringLiteral("category_name")), kDash), asset.depreciationMethod,
                        row.value(QStringLiteral("current_period")).toReal(), moment(row.value(QStringLiteral("period_from"))),
                        moment(row.value(QStringLiteral("period_to"))), asset.accumulatedDepreciation,
                        asset.originalCost - asset.accumulatedDepreciation, assetAnnualRatePercent(asset)});
    }
    return rows;
}

std::vector<AssetPostedLine> postedAssetLines(AppDatabase& db, const QString& voucherType, const AssetReportQuery& query)
{
    std::vector<AssetPostedLine> lines;
    for (ReadLine& read : readLines(db, voucherType, query))
        lines.push_back(std::move(read.posted));
    return lines;
}

std::vector<AssetAcquisitionReportRow> loadAcquisitions(AppDatabase& db, const AssetReportQuery& query)
{
    std::vector<AssetAcquisitionReportRow> rows;
    for (const ReadLine& read : readLines(db, QString(AssetVoucherType::acquisition), query)) {
        const AssetVoucher& voucher = read.posted.voucher;
        const double rate = voucher.exchangeRate;
        rows.push_back({read.posted.asset ? read.posted.asset->code : kDash, read.posted.asset ? read.posted.asset->name : kDash,
                        read.category, inVoucherCurrency(read.posted.line.amount, rate), inVoucherCurrency(voucher.totalAmount, rate),
                        read.currency, voucher.voucherDate, voucher.voucherNo, read.paymentAccount, read.supplier});
    }
    return rows;
}

std::vector<AssetDisposalReportRow> loadDisposals(AppDatabase& db, const AssetReportQuery& query)
{
    std::vector<AssetDisposalReportRow> rows;
    for (const ReadLine& read : readLines(db, QString(AssetVoucherType::disposal), query)) {
        const AssetVoucher& voucher = read.posted.voucher;
        const AssetVoucherLine& line = read.posted.line;
        const double rate = voucher.exchangeRate;
        rows.push_back({read.posted.asset ? read.posted.asset->code : kDash, read.posted.asset ? read.posted.asset->name : kDash,
                        read.category, read.posted.asset ? read.posted.asset->originalCost : 0.0, line.accumulatedAtPost,
                        line.bookValue, inVoucherCurrency(line.amount, rate), inVoucherCurrency(line.amount - line.bookValue, rate),
                        line.disposalType.value_or(QString(DisposalType::sale)), read.currency, voucher.voucherDate,
                        voucher.voucherNo});
    }
    return rows;
}

std::vector<AssetMaintenanceReportRow> loadMaintenance(AppDatabase& db, const AssetReportQuery& query)
{
    const ReportSqlFilter filter = maintenanceFilter(query);
    SqlArgs args = filter.variables();
    QString sql = QStringLiteral("SELECT %1, f.code AS asset_code, f.name AS asset_name, c.name_en AS category_name, a.name AS vendor "
                                 "FROM asset_maintenances m ")
                      .arg(columnsOf(AssetMaintenancesTable::schema(), QStringLiteral("m"))) +
                  kMaintenanceJoins +
                  filter.where() + QStringLiteral(" ORDER BY ") +
                  orderOf(kMaintenanceSortable, query, QStringLiteral("m.maintenance_date DESC, m.rowid DESC"));
    sql += pageClause(query, args);
    const SqlResult result = db.customSelect(sql, args);
    const auto records = db.assetMaintenances().mapRows(result, QStringLiteral("m"));
    std::vector<AssetMaintenanceReportRow> rows;
    rows.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ReportSqlRow row(result, i);
        const AssetMaintenance& record = records[i];
        QString provider = textOr(row.value(QStringLiteral("vendor")), QString());
        if (provider.isEmpty())
            provider = trimmedOrNone(record.vendorName);
        if (provider.isEmpty())
            provider = trimmedOrNone(record.performedBy);
        if (provider.isEmpty())
            provider = kDash;
        rows.push_back({textOr(row.value(QStringLiteral("asset_code")), kDash), textOr(row.value(QStringLiteral("asset_name")), kDash),
                        textOr(row.value(QStringLiteral("category_name")), kDash), record.cost, record.maintenanceDate,
                        record.description.value_or(kDash), record.maintenanceNo.value_or(kDash), record.maintenanceType, provider,
                        record.status});
    }
    return rows;
}

namespace {

// What the register's, depreciation's and valuation's rows are read from: the live assets of the
// query, with the names joined only when a selection reads them.
AssetStatement assetRowsFrom(AssetReport report, const AssetReportQuery& query, const QString& join = {})
{
    ReportSqlFilter bounds;
    if (report == AssetReport::Register && query.acquiredInRange)
        addRange(bounds, QStringLiteral("f.acquisition_date"), query);
    if (report == AssetReport::Valuation)
        bounds.add(QStringLiteral("f.acquisition_date <= ?"), {endValue(asOfEnd(query))});
    const ReportSqlFilter selections = assetSelections(query);
    // Without a name to match the count reads the assets' own index.
    const bool joins = namesJoined(query);
    AssetStatement from;
    from.sql = QStringLiteral(" FROM fixed_assets f ") + join +
               (joins ? QStringLiteral("LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = f.tenant_id "
                                       "LEFT JOIN warehouses w ON w.id = f.location_id AND w.tenant_id = f.tenant_id ")
                      : QString()) +
               QStringLiteral("WHERE f.tenant_id = ? AND f.is_deleted = 0") + andClauses(bounds) + andClauses(selections);
    from.args = concat(concat({query.tenantId}, bounds.variables()), selections.variables());
    return from;
}

// Whether no posted, live depreciation voucher of the tenant lies outside the query's range.
bool rangeHoldsEveryDepreciation(AppDatabase& db, const AssetReportQuery& query)
{
    if (!query.from && !query.to)
        return true;
    const auto [first, last] = rangeSeconds(query);
    const qint64 from = first.value_or(std::numeric_limits<qint64>::min());
    const qint64 to = last.value_or(std::numeric_limits<qint64>::max());
    return countOf(db,
                   QStringLiteral("SELECT EXISTS (SELECT 1 FROM asset_vouchers v WHERE v.tenant_id = ? AND v.voucher_type = 'depreciation' "
                                  "AND v.status = 'posted' AND v.is_deleted = 0 AND (v.voucher_date < ? OR v.voucher_date > ?))"),
                   {query.tenantId, from, to}) == 0;
}

// A range's charge over every row, in whole cents, from the kept cents of the range's posted, live
// depreciation vouchers: each row's charge is then its lines' whole cents, shown as stored, and
// every live asset of the tenant is a row, as no selection narrows them (the currency's takes all
// or none). None when a selection does, the figures are divided, or a line has a part of a cent.
std::optional<qint64> keptRangeChargeCents(AppDatabase& db, const AssetReportQuery& query, double divisor)
{
    const AssetReportFilter& f = query.filter;
    if ((divisor != 0.0 && divisor != 1.0) || f.assetCode || f.category || f.location || f.assetStatus || f.method)
        return std::nullopt;
    ReportSqlFilter range;
    addRange(range, QStringLiteral("v.voucher_date"), query);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT COALESCE(SUM(k.cents), 0), COALESCE(SUM(k.uneven), 0) FROM asset_vouchers v CROSS JOIN asset_voucher_cents k "
                       "ON k.voucher_id = v.id WHERE v.tenant_id = ? AND v.voucher_type = 'depreciation' AND v.status = 'posted' "
                       "AND v.is_deleted = 0") +
            andClauses(range),
        concat({query.tenantId}, range.variables()));
    if (result.rows.empty() || result.rows.front()[1].toInt() != 0)
        return std::nullopt;
    return result.rows.front()[0].toInt();
}

// The kept buckets of the tenant's live assets that the query's selections choose, as a WHERE over
// b. None when a selection narrows the assets otherwise, a status or method chosen is the empty
// text (the buckets' text for none), or the figures are divided.
std::optional<ReportSqlFilter> chosenBuckets(const AssetReportQuery& query, double divisor)
{
    const AssetReportFilter& f = query.filter;
    if ((divisor != 0.0 && divisor != 1.0) || f.assetCode || f.category || f.location || (f.assetStatus && f.assetStatus->isEmpty()) ||
        (f.method && f.method->isEmpty()))
        return std::nullopt;
    ReportSqlFilter chosen;
    chosen.add(QStringLiteral("b.tenant_id = ?"), {query.tenantId});
    chosen.eq(QStringLiteral("b.status"), f.assetStatus);
    chosen.eq(QStringLiteral("b.method"), f.method);
    if (f.currency)
        chosen.add(QStringLiteral("COALESCE(%1, '') = ?").arg(kBaseCode), {query.tenantId, *f.currency});
    return chosen;
}

// The depreciation report's totals over a range that holds every charge, from the kept buckets:
// each row's figures are then its stored ones and its kept charge, shown as stored.
std::optional<AssetReportSums> keptDepreciationSums(AppDatabase& db, const AssetReportQuery& query, double divisor)
{
    const std::optional<ReportSqlFilter> chosen = chosenBuckets(query, divisor);
    if (!chosen)
        return std::nullopt;
    const SqlResult result = db.customSelect(QStringLiteral("SELECT COALESCE(SUM(b.n), 0), COALESCE(SUM(b.cost_cents), 0), "
                                                            "COALESCE(SUM(b.charge_cents), 0), COALESCE(SUM(b.accumulated_cents), 0), "
                                                            "COALESCE(SUM(b.book_cents), 0) FROM asset_depreciation_buckets b ") +
                                                 chosen->where(),
                                             chosen->variables());
    AssetReportSums sums;
    if (result.rows.empty())
        return sums;
    const auto& row = result.rows.front();
    sums.rows = row[0].toInt();
    for (std::size_t i = 1; i < 5; ++i)
        sums.figures.push_back(roundMoney(double(row[i].toInt()) / 100.0));
    return sums;
}

// The valuation's figures over the columns of its statement, in the tab's order.
QStringList valuationFigures()
{
    const QString accumulated = QStringLiteral("MAX(0, \"f.accumulated_depreciation\" - later_depreciation)");
    return {QStringLiteral("\"f.original_cost\" - additions"), QStringLiteral("additions"), QStringLiteral("disposal"), accumulated,
            QStringLiteral("depreciation"),
            QStringLiteral("CASE WHEN \"f.status\" = 'disposed' AND disposed_later = 0 THEN 0 "
                           "ELSE \"f.original_cost\" - later_additions - %1 END")
                .arg(accumulated)};
}

// The valuation's totals without a day, from the kept buckets, mended for the few assets whose row
// shows other figures than its bucket holds: capitalised cost posted, a posted disposal, or an
// accumulated figure below 0 (shown as 0). Their rows are read whole, as the valuation reads them,
// and their bucket figures taken away.
std::optional<AssetReportSums> keptValuationSums(AppDatabase& db, const AssetReportQuery& query, double divisor)
{
    if (query.to)
        return std::nullopt;
    const std::optional<ReportSqlFilter> chosen = chosenBuckets(query, divisor);
    if (!chosen)
        return std::nullopt;
    const SqlResult kept = db.customSelect(
        QStringLiteral("SELECT COALESCE(SUM(b.n), 0), COALESCE(SUM(b.cost_cents), 0), COALESCE(SUM(b.accumulated_cents), 0), "
                       "COALESCE(SUM(b.charge_cents), 0), COALESCE(SUM(CASE WHEN b.status = 'disposed' THEN 0 ELSE b.book_cents END), 0) "
                       "FROM asset_depreciation_buckets b ") +
            chosen->where(),
        chosen->variables());
    // No asset chosen (a currency other than the base one): every figure is 0.
    if (kept.rows.empty() || kept.rows.front()[0].toInt() == 0)
        return AssetReportSums{0, std::vector<double>(6, 0.0)};
    const auto& bucket = kept.rows.front();
    const double base[] = {double(bucket[1].toInt()), 0.0, 0.0, double(bucket[2].toInt()), double(bucket[3].toInt()),
                           double(bucket[4].toInt())};
    const AssetStatement odd{
        QStringLiteral(" AND f.id IN (SELECT m.asset_id FROM asset_maintenances m WHERE m.tenant_id = ? AND m.is_deleted = 0 "
                       "AND m.capitalize = 1 AND m.status = 'posted' UNION SELECT l.asset_id FROM asset_vouchers v "
                       "CROSS JOIN asset_voucher_lines l ON l.voucher_id = v.id WHERE v.tenant_id = ? AND v.voucher_type = 'disposal' "
                       "AND v.status = 'posted' AND v.is_deleted = 0 UNION SELECT n.id FROM fixed_assets n "
                       "INDEXED BY idx_fixed_assets_below_zero WHERE n.tenant_id = ? AND n.is_deleted = 0 "
                       "AND n.accumulated_depreciation < 0)"),
        {query.tenantId, query.tenantId, query.tenantId}};
    AssetReportQuery whole = query;
    whole.page.reset();
    whole.sortKey.reset();
    // A row's posted depreciation is its kept charge, as its bucket holds it: read as 0 on both sides.
    const AssetStatement inner = valuationStatement(whole, {DepreciationDated::NoneAfter, true}, AssetRead::Sums, odd, false);
    // Each figure as its bucket holds it, in the valuation's order. (The few below 0 are read along
    // their own index: without statistics the figures' index, read whole, looks cheaper.)
    const QStringList asKept{QStringLiteral("\"f.original_cost\""), QStringLiteral("0"), QStringLiteral("0"),
                             QStringLiteral("\"f.accumulated_depreciation\""), QStringLiteral("0"),
                             QStringLiteral("CASE WHEN \"f.status\" = 'disposed' THEN 0 ELSE \"f.original_cost\" - "
                                            "\"f.accumulated_depreciation\" END")};
    const QStringList figures = valuationFigures();
    QStringList differences;
    for (qsizetype i = 0; i < figures.size(); ++i)
        differences << QStringLiteral("COALESCE(SUM(%1), 0) - COALESCE(SUM(%2), 0)").arg(shownCents(figures[i]), shownCents(asKept[i]));
    const SqlResult mended = db.customSelect(QStringLiteral("SELECT ") + differences.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
                                                 inner.sql + u')',
                                             inner.args);
    AssetReportSums sums;
    sums.rows = bucket[0].toInt();
    for (std::size_t i = 0; i < std::size(base); ++i)
        sums.figures.push_back(roundMoney((base[i] + (mended.rows.empty() ? 0.0 : mended.rows.front()[i].toReal())) / 100.0));
    return sums;
}

AssetStatement maintenanceRowsFrom(const AssetReportQuery& query)
{
    const ReportSqlFilter filter = maintenanceFilter(query);
    return {QStringLiteral(" FROM asset_maintenances m ") + maintenanceJoins(query) + filter.where(),
            filter.variables()};
}

} // namespace

qint64 assetReportRowCount(AppDatabase& db, AssetReport report, const AssetReportQuery& query)
{
    switch (report) {
    case AssetReport::Register:
    case AssetReport::Depreciation:
    case AssetReport::Valuation: {
        const AssetStatement from = assetRowsFrom(report, query);
        return countOf(db, QStringLiteral("SELECT COUNT(*)") + from.sql, from.args);
    }
    case AssetReport::Acquisitions:
    case AssetReport::Disposals: {
        const QString type = report == AssetReport::Acquisitions ? QString(AssetVoucherType::acquisition) : QString(AssetVoucherType::disposal);
        const LineStatement statement = lineStatement(type, query, LineRead::Count);
        return countOf(db, statement.sql, statement.args);
    }
    case AssetReport::Maintenance: {
        // Chosen by type and status alone, the range's records are counted by day.
        if (!query.filter.assetCode && !query.filter.category && !query.filter.provider) {
            const auto [first, last] = rangeSeconds(query);
            return assetMaintenanceCountBetween(db, query.tenantId, first, last, query.filter.maintenanceType, query.filter.postingStatus);
        }
        const AssetStatement from = maintenanceRowsFrom(query);
        return countOf(db, QStringLiteral("SELECT COUNT(*)") + from.sql, from.args);
    }
    }
    return 0;
}

AssetReportSums assetReportSums(AppDatabase& db, AssetReport report, const AssetReportQuery& query, double divisor)
{
    QStringList figures;
    // The bound values inside each figure, when it has any.
    std::vector<SqlArgs> figureArgs;
    AssetStatement from;
    // The depreciation's charge in whole cents when added from the kept voucher cents.
    std::optional<qint64> keptCharge;
    if (report == AssetReport::Register) {
        figures = {QStringLiteral("f.original_cost"), QStringLiteral("f.accumulated_depreciation"),
                   QStringLiteral("f.original_cost - f.accumulated_depreciation")};
        from = assetRowsFrom(report, query);
    } else if (report == AssetReport::Depreciation) {
        // A range that holds every posted depreciation voucher charges each asset its kept sum.
        const bool everyCharge = rangeHoldsEveryDepreciation(db, query);
        if (everyCharge)
            if (std::optional<AssetReportSums> kept = keptDepreciationSums(db, query, divisor))
                return *kept;
        if (everyCharge) {
            figures = {QStringLiteral("f.original_cost"), kKeptDepreciation, QStringLiteral("f.accumulated_depreciation"),
                       QStringLiteral("f.original_cost - f.accumulated_depreciation")};
            from = assetRowsFrom(report, query, kKeptDepreciationJoin);
        } else if (const std::optional<qint64> cents = keptRangeChargeCents(db, query, divisor)) {
            // The charge is added after the asset figures: "0" holds its place.
            figures = {QStringLiteral("f.original_cost"), QStringLiteral("0"), QStringLiteral("f.accumulated_depreciation"),
                       QStringLiteral("f.original_cost - f.accumulated_depreciation")};
            from = assetRowsFrom(report, query);
            keptCharge = *cents;
        } else {
            ReportSqlFilter range;
            addRange(range, QStringLiteral("v.voucher_date"), query);
            figures = {QStringLiteral("f.original_cost"),
                       QStringLiteral("(SELECT COALESCE(SUM(l.amount), 0) %1)").arg(postedDepreciationLinesWhere(andClauses(range))),
                       QStringLiteral("f.accumulated_depreciation"), QStringLiteral("f.original_cost - f.accumulated_depreciation")};
            figureArgs = {{}, concat({query.tenantId}, range.variables()), {}, {}};
            from = assetRowsFrom(report, query);
        }
    } else if (report == AssetReport::Maintenance) {
        figures = {QStringLiteral("m.cost")};
        from = maintenanceRowsFrom(query);
    } else if (report == AssetReport::Valuation) {
        if (std::optional<AssetReportSums> kept = keptValuationSums(db, query, divisor))
            return *kept;
        // Over the rows of the whole statement, each figure as loadAssetValuation makes it.
        AssetReportQuery whole = query;
        whole.page.reset();
        whole.sortKey.reset();
        const AssetStatement inner = valuationStatement(whole, depreciationDated(db, whole), AssetRead::Sums);
        const std::optional<qint64> end = asOfEnd(query);
        figures = valuationFigures();
        // At a day OFFSET keeps the inner statement whole: flattened, each figure would read its
        // asset's lines again for every place it stands in.
        from = {QStringLiteral(" FROM (") + inner.sql + (end ? QStringLiteral(" LIMIT -1 OFFSET 0)") : QStringLiteral(")")), inner.args};
    } else {
        // The acquisitions' costs in the vouchers' own currencies, not divided by the display
        // currency's rate; the disposals' figures as lineStatement reads them.
        const bool acquisitions = report == AssetReport::Acquisitions;
        const LineStatement statement =
            acquisitions ? lineStatement(QString(AssetVoucherType::acquisition), query, LineRead::Sums)
                         : lineStatement(QString(AssetVoucherType::disposal), query, LineRead::DisposalSums, divisor);
        const SqlResult result = db.customSelect(statement.sql, statement.args);
        AssetReportSums sums;
        if (result.rows.empty())
            return sums;
        // The count, the number of currencies and the one currency, then the sums in whole cents.
        const auto& row = result.rows.front();
        sums.rows = row[0].toInt();
        const double currencies = double(row[1].toInt());
        sums.currency = row[1].toInt() == 1 ? row[2].toText() : QString();
        const auto amount = [&](std::size_t i) { return roundMoney(row[3 + i].toReal() / 100.0); };
        sums.figures = acquisitions ? std::vector<double>{currencies, amount(0)}
                                    : std::vector<double>{amount(0), amount(1), amount(2), currencies, amount(3), amount(4)};
        return sums;
    }
    QString sql = QStringLiteral("SELECT COUNT(*)");
    SqlArgs args;
    for (qsizetype i = 0; i < figures.size(); ++i) {
        sql += QStringLiteral(", COALESCE(SUM(%1), 0)").arg(shownCents(QStringLiteral("(%1) / ?").arg(figures[i])));
        if (std::size_t(i) < figureArgs.size())
            args = concat(args, figureArgs[std::size_t(i)]);
        args.push_back(SqlValue(divisor == 0.0 ? 1.0 : divisor));
    }
    const SqlResult result = db.customSelect(sql + from.sql, concat(args, from.args));
    AssetReportSums sums;
    if (result.rows.empty())
        return sums;
    sums.rows = result.rows.front()[0].toInt();
    for (std::size_t i = 0; i < std::size_t(figures.size()); ++i)
        sums.figures.push_back(roundMoney(result.rows.front()[i + 1].toReal() / 100.0));
    // With no asset row (the currency chose none) nothing is charged.
    if (keptCharge && sums.figures.size() > 1)
        sums.figures[1] = sums.rows == 0 ? 0.0 : roundMoney(double(*keptCharge) / 100.0);
    return sums;
}
