/*
 * Builds the six fixed asset report tabs and the screen that shows them. A tab's compute asks SQL
 * for sums over the whole selection and makes a model of headings, totals and a record count,
 * without rows; its page loader fetches rows for one request and turns them into cells. Both start
 * from the same query builder, so totals and pages cover the same selection. The column lists tie
 * the pieces together by position: headings, row cells and totals must follow one order, and their
 * keys also name the sort. Base amounts appear in the display currency when it has a symbol, else
 * in the base currency.
 */
#include "features/reports/fixed_asset_reports_screen.h"

#include "base/depot_money.h"
#include "base/localization/account_names.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "features/reports/report_icon_state.h"

#include <QPainter>

#include <cmath>
#include <set>

namespace {
namespace fixed_asset_reports_screen {

// Stands in for a missing date or period, and is also the value of the asset filter's entry for
// records whose asset cannot be found, so cell text and filter value must stay the same character.
const QString kDash = QStringLiteral("—");

// A column of an asset table by its label key and width, with its kind for sorting and alignment.
struct AssetColumn {
    // Serves twice: translated it is the heading, and untranslated it is the sort key that sortOf
    // puts into the query. Renaming one therefore touches both the texts and the loaders' sorting.
    const char* key;
    double width;
    // Entries that give just a key and a width become text columns.
    ReportSortKind kind = ReportSortKind::Text;
};
constexpr ReportSortKind kFigure = ReportSortKind::Number;
constexpr ReportSortKind kDay = ReportSortKind::Date;

// The order is a contract with assetRegisterRows and assetRegisterFigures, which fill nine cells
// by position. A column added or moved here needs the same change in both, or figures land under
// the wrong heading.
const QList<AssetColumn> kRegisterColumns{{"assetCode", 110},
                                          {"assetName", 200},
                                          {"category", 140},
                                          {"acquisitionDate", 120, kDay},
                                          {"acquisitionCost", 130, kFigure},
                                          {"accumulatedDepreciationShort", 130, kFigure},
                                          {"netBookValue", 130, kFigure},
                                          {"location", 140},
                                          {"status", 110}};
// Ten columns, matched by position in assetDepreciationRows and in the totals. The rate is a
// figure for sorting and alignment, yet its totals cell stays blank because percentages do not add
// up.
const QList<AssetColumn> kDepreciationColumns{{"assetCode", 110},
                                              {"assetName", 180},
                                              {"category", 130},
                                              {"acquisitionCost", 120, kFigure},
                                              {"depreciationMethod", 140},
                                              {"depreciationRate", 100, kFigure},
                                              {"depreciationPeriod", 190},
                                              {"currentPeriodDepreciation", 140, kFigure},
                                              {"accumulatedDepreciationShort", 130, kFigure},
                                              {"netBookValue", 130, kFigure}};
// Of the two figure columns, acquisitionCost alone gets a total; the cell under totalCost is left
// blank in assetAcquisitionFigures.
const QList<AssetColumn> kAcquisitionColumns{{"acquisitionNo", 120},         {"date", 110, kDay},
                                             {"assetCode", 110},             {"assetName", 180},
                                             {"category", 130},              {"supplier", 160},
                                             {"acquisitionCost", 130, kFigure}, {"totalCost", 130, kFigure},
                                             {"paymentAccount", 160},        {"currency", 80}};
const QList<AssetColumn> kMaintenanceColumns{{"maintenanceNo", 120}, {"date", 110, kDay},  {"assetCode", 110},
                                             {"assetName", 180},     {"maintenanceType", 110}, {"description", 220},
                                             {"cost", 120, kFigure}, {"serviceProvider", 160}, {"status", 100}};
const QList<AssetColumn> kDisposalColumns{{"disposalNo", 120},
                                          {"date", 110, kDay},
                                          {"assetCode", 110},
                                          {"assetName", 180},
                                          {"acquisitionCost", 120, kFigure},
                                          {"accumulatedDepreciationShort", 130, kFigure},
                                          {"netBookValue", 120, kFigure},
                                          {"disposalAmount", 130, kFigure},
                                          {"gainLoss", 120, kFigure},
                                          {"disposalMethod", 110},
                                          {"currency", 80}};
// The six figure columns stand side by side after three text columns because assetValuationFigures
// appends the sums in a loop. Placing another column between them would shift the totals.
const QList<AssetColumn> kValuationColumns{{"assetCode", 110},
                                           {"assetName", 180},
                                           {"category", 130},
                                           {"acquisitionCost", 120, kFigure},
                                           {"additions", 110, kFigure},
                                           {"disposal", 110, kFigure},
                                           {"accumulatedDepreciationShort", 130, kFigure},
                                           {"currentDepreciation", 130, kFigure},
                                           {"netBookValue", 130, kFigure},
                                           {"currency", 80}};

// Makes the part of a model that does not depend on data. Headings are stored translated, so a
// later sort request carries a translated label, which sortOf has to turn back into a key with the
// same translator.
ReportModel modelOf(const QList<AssetColumn>& columns, const char* titleKey, const char* pdfFileName, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QString::fromLatin1(titleKey));
    model.pdfFileName = QString::fromLatin1(pdfFileName);
    for (const AssetColumn& column : columns)
        model.columns.append(ReportColumn::fixed(tr(QString::fromLatin1(column.key)), column.width, column.kind));
    return model;
}

// Called with {} it gives the blank cell that keeps a totals row aligned under columns that have
// no total.
ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}

// Amounts are summed in whole cents of what each row shows, so a total is the sum of its rows.
qint64 centsOf(double shown)
{
    // Rounds to the nearest cent, halves away from zero: 10.256 becomes 1026. A NaN or an infinity
    // counts as 0, because llround has no defined result for them.
    return std::isfinite(shown) ? qint64(std::llround(shown * 100.0)) : 0;
}

// The figure a base amount shows: in the display currency when it has a symbol.
double shownAmount(double baseAmount, const ReportCurrencyView& view)
{
    return view.symbol.isEmpty() ? baseAmount : view.convert(baseAmount);
}

// Expects an amount that has already been converted; a base amount passed here would get the
// display symbol without the conversion. In the base case the currency text and the figure are
// joined with no blank between them, and trimming touches just the outer ends.
QString moneyTextOfShown(double shown, const ReportCurrencyView& view, const QString& baseText)
{
    if (!view.symbol.isEmpty())
        return view.symbol + fmtMoney(shown);
    return (baseText + depotMoney(shown)).trimmed();
}

// A running sum of base amounts as shown, and its cell.
class MoneySum {
public:
    // Keeps a pointer, not a copy, so the money view must outlive the sum. That holds in the row
    // builders: the sums are locals there, and a view passed as a temporary lives until the call
    // has returned.
    explicit MoneySum(const AssetReportMoneyView& money) : m_money(&money) {}
    // The row's cell; the amount joins the sum.
    ReportCell cell(double baseAmount)
    {
        const double shown = shownAmount(baseAmount, m_money->view);
        m_cents += centsOf(shown);
        return ReportCell::ofNumber(shown, moneyTextOfShown(shown, m_money->view, m_money->baseText));
    }
    ReportCell total() const
    {
        const double shown = double(m_cents) / 100.0;
        return ReportCell::ofNumber(shown, moneyTextOfShown(shown, m_money->view, m_money->baseText));
    }

private:
    const AssetReportMoneyView* m_money;
    qint64 m_cents = 0;
};

// A sum of shown amounts read in SQL, as its cell.
ReportCell shownSumCell(double shown, const AssetReportMoneyView& money)
{
    // The figure arrives already converted, since assetReportSums was given shownDivisor. Going
    // through shownAmount again would convert it twice.
    return ReportCell::ofNumber(shown, moneyTextOfShown(shown, money.view, money.baseText));
}

// What a base amount is divided by to be shown.
double shownDivisor(const ReportCurrencyView& view)
{
    // Rows are converted by view.convert and SQL sums by this divisor, so the two must agree for a
    // total to match its rows. At a rate of 70 a base amount of 7000 shows as 100. A rate of 0
    // falls back to 1, which avoids a division by zero.
    return view.symbol.isEmpty() || view.rate == 0.0 ? 1.0 : view.rate;
}

// A page request in the loaders' terms: the sorted column's label turned back into its key.
void sortOf(AssetReportQuery& query, const ReportPageRequest& request, const QList<AssetColumn>& columns, const TranslateFunction& tr)
{
    // Offset and limit go over unchanged, while the label is left out on purpose: it is translated
    // text, and the sort travels in query.sortKey and query.ascending instead.
    query.page = ReportPageRequest{request.offset, request.limit, std::nullopt, true};
    query.ascending = request.ascending;
    // Without a label, or with one that matches no column, sortKey keeps its initial value. The
    // loop does not stop at a match, so if two headings translate to the same text the later
    // column wins. The translator must be the one that made the headings, otherwise nothing
    // matches.
    if (request.sortLabel)
        for (const AssetColumn& column : columns)
            if (tr(QString::fromLatin1(column.key)) == *request.sortLabel)
                query.sortKey = QString::fromLatin1(column.key);
}

// The same for amounts in the voucher's own currency, shown as bare figures.
class PlainSum {
public:
    // Takes the amount as it is, with no view applied. Disposal proceeds and gains stay in the
    // voucher's currency, which the row names in its own currency column.
    ReportCell cell(double amount)
    {
        m_cents += centsOf(amount);
        return ReportCell::ofNumber(amount, depotMoney(amount));
    }
    ReportCell total() const
    {
        const double sum = double(m_cents) / 100.0;
        return ReportCell::ofNumber(sum, depotMoney(sum));
    }

private:
    qint64 m_cents = 0;
};

// The count comes from the SQL sums, so the tile tells the size of the whole selection, not of the
// page on screen.
void addCountTile(ReportModel& model, qsizetype count, const TranslateFunction& tr)
{
    model.tiles.append({tr(QStringLiteral("totalRecordsLabel")), ReportCell::ofNumber(double(count), QString::number(count))});
}

// An invalid date becomes a text cell with the dash instead of a date cell, so no empty date is
// formatted.
ReportCell dateCell(const QDateTime& date)
{
    return date.isValid() ? ReportCell::ofDate(date) : text(kDash);
}

// Both ends are needed: with one of them missing the whole period shows as the dash, not as a
// half-open range.
QString periodText(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (!from || !to)
        return kDash;
    return reportReaderDate(*from) + QStringLiteral(" – ") + reportReaderDate(*to);
}

// Takes the first base currency by rowid. "AFN" applies just when the tenant has no such row; a
// row with an empty symbol returns that empty text, and amounts then show as bare figures.
QString baseCurrencyText(AppDatabase& db, const QString& tenant)
{
    const SqlResult base = db.customSelect(
        QStringLiteral("SELECT symbol FROM currencies WHERE tenant_id = ? AND is_base = 1 ORDER BY rowid LIMIT 1"), {tenant});
    return base.rows.empty() ? QStringLiteral("AFN") : base.rows.front()[0].toText();
}

// Runs a query on each call, so the tabs call it once per compute or page and hand the result to
// the builders, never once per row.
AssetReportMoneyView moneyViewOf(AppDatabase& db, const ReportParams& params)
{
    return {params.currency, baseCurrencyText(db, params.tenant), params.tr};
}

// The id has to equal the id of one of the filter chips below. The compiler cannot check that
// link, so a renamed chip must be renamed in assetReportQueryOf too.
std::optional<QString> chosen(const ReportParams& params, const char* id)
{
    return params.choice(QString::fromLatin1(id));
}

// ---- chips ---------------------------------------------------------------------------------

ReportFilterSpec lookupChip(const char* id, const char* labelKey, const char* lookup)
{
    // The option list stays empty here. The last name is the key under which
    // loadFixedAssetReportLookups inserts the options, so the two spellings must match.
    return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), {}, QString::fromLatin1(lookup), {}};
}

// In each pair the first text is a label key, stored untranslated, and the second is the value the
// choice carries into the query.
ReportFilterSpec fixedChip(const char* id, const char* labelKey, const QList<std::pair<const char*, const char*>>& options)
{
    QList<ReportFilterOption> list;
    for (const auto& [label, value] : options)
        list.append({QString::fromLatin1(label), QString::fromLatin1(value)});
    return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), list, {}, {}};
}

ReportFilterSpec assetChip()
{
    return lookupChip("asset", "asset", "assets");
}
ReportFilterSpec categoryChip()
{
    return lookupChip("category", "category", "categories");
}
ReportFilterSpec locationChip()
{
    return lookupChip("location", "location", "locations");
}
ReportFilterSpec currencyChip()
{
    return lookupChip("currency", "currency", "currencies");
}
// The asset status and the maintenance record's posting status are two chips: a status of one
// kind never empties a tab of the other.
ReportFilterSpec assetStatusChip()
{
    return fixedChip("assetStatus", "status",
                     {{"assetStatusRegistered", "registered"}, {"assetStatusActive", "active"}, {"assetStatusDisposed", "disposed"}});
}
ReportFilterSpec postingStatusChip()
{
    return fixedChip("postingStatus", "status", {{"voucherPosted", "posted"}, {"voucherDraft", "draft"}});
}
ReportFilterSpec methodChip()
{
    // The values are the strings that assetMethodText tests for, and the label keys are the ones
    // it returns, so a chip reads like the cells it selects. A new method belongs in both places.
    return fixedChip("method", "depreciationMethod",
                     {{"depMethodStraightLine", "straight_line"},
                      {"depMethodDeclining", "declining_balance"},
                      {"depMethodWdv", "written_down_value"},
                      {"depMethodNone", "none"}});
}
ReportFilterSpec asOfChip()
{
    // Has neither fixed options nor a lookup: the day flag makes it a date choice, and its text is
    // read back with parseReportDayChoice.
    ReportFilterSpec spec{QStringLiteral("asOf"), QStringLiteral("asOf"), {}, {}, {}};
    spec.day = true;
    return spec;
}

// ---- lookups -------------------------------------------------------------------------------

QList<ReportFilterOption> namesOf(AppDatabase& db, const QString& sql, const SqlArgs& args,
                                  const std::function<QString(const QString&)>& label = {})
{
    // Uses the first column of the result as the option's value. A label function changes just the
    // shown text, so the filter still compares with the stored name.
    QList<ReportFilterOption> options;
    // The loop runs over a member of a temporary result. Binding the range to that member keeps
    // the whole result alive until the loop ends; a function call returning a reference in its
    // place would not.
    for (const auto& row : db.customSelect(sql, args).rows) {
        const QString value = row[0].toText();
        // Blank names and the dash give no option. The dash can come from the provider query,
        // which returns it for records that name no provider.
        if (value.isEmpty() || value == kDash)
            continue;
        options.append({label ? label(value) : value, value});
    }
    return options;
}

// A building with its windows and door: the asset register.
QIcon buildingIcon()
{
    // The drawing is symmetric about x = 7: the walls run from 2.5 to 11.5, the windows sit at 5.5
    // and 8.5, and the door spans 6 to 8. The door ends at 9.5 + 3 = 12.5, exactly on the
    // building's bottom edge of 3.5 + 9, so moving one shape means moving the others.
    return reportLineIcon([](QPainter& p) {
        p.drawRect(QRectF(2.5, 3.5, 9, 9));
        p.drawLine(QPointF(1.5, 3.5), QPointF(12.5, 3.5));
        p.drawLine(QPointF(5.5, 6), QPointF(5.5, 7));
        p.drawLine(QPointF(8.5, 6), QPointF(8.5, 7));
        p.drawRect(QRectF(6, 9.5, 2, 3));
    });
}

// One set serves all six tabs, so it holds more than a single tab may read. The lookup queries
// below touch every table in it; a table that a report query newly reads should be added here.
QSet<QString> assetTables()
{
    return {QStringLiteral("fixed_assets"),       QStringLiteral("fixed_asset_categories"), QStringLiteral("asset_vouchers"),
            QStringLiteral("asset_voucher_lines"), QStringLiteral("asset_maintenances"),    QStringLiteral("coa_accounts"),
            QStringLiteral("accounts"),           QStringLiteral("currencies"),             QStringLiteral("warehouses")};
}

} // namespace fixed_asset_reports_screen
} // namespace

// The comparison is exact and case-sensitive. Whatever is neither "active" nor "disposed", an
// empty status included, reads as registered.
QString assetStatusText(const QString& status, const TranslateFunction& tr)
{
    if (status == QLatin1String("active"))
        return tr(QStringLiteral("assetStatusActive"));
    if (status == QLatin1String("disposed"))
        return tr(QStringLiteral("assetStatusDisposed"));
    return tr(QStringLiteral("assetStatusRegistered"));
}

// Straight line is the fallback as well as the text for "straight_line", so an empty or unknown
// method shows as straight line. "none" is a method of its own with its own text, not the
// fallback.
QString assetMethodText(const QString& method, const TranslateFunction& tr)
{
    if (method == QLatin1String("declining_balance"))
        return tr(QStringLiteral("depMethodDeclining"));
    if (method == QLatin1String("written_down_value"))
        return tr(QStringLiteral("depMethodWdv"));
    if (method == QLatin1String("none"))
        return tr(QStringLiteral("depMethodNone"));
    return tr(QStringLiteral("depMethodStraightLine"));
}

// "service" has no test of its own: it reaches the last line together with empty and unknown
// types.
QString assetMaintenanceTypeText(const QString& type, const TranslateFunction& tr)
{
    if (type == QLatin1String("repair"))
        return tr(QStringLiteral("maintRepair"));
    if (type == QLatin1String("inspection"))
        return tr(QStringLiteral("maintInspection"));
    if (type == QLatin1String("upgrade"))
        return tr(QStringLiteral("maintUpgrade"));
    return tr(QStringLiteral("maintService"));
}

// Posted is the single state tested for; every other value reads as a draft.
QString assetPostingStatusText(const QString& status, const TranslateFunction& tr)
{
    return tr(status == QLatin1String("posted") ? QStringLiteral("voucherPosted") : QStringLiteral("voucherDraft"));
}

// "sale" takes the fallback, which it shares with empty and unknown methods.
QString assetDisposalMethodText(const QString& method, const TranslateFunction& tr)
{
    if (method == QLatin1String("scrap"))
        return tr(QStringLiteral("disposalScrap"));
    if (method == QLatin1String("write_off"))
        return tr(QStringLiteral("disposalWriteOff"));
    return tr(QStringLiteral("disposalSale"));
}

// Gives other code the same text that a money cell shows. It takes a base amount and converts
// before formatting, unlike moneyTextOfShown, which wants the converted figure.
QString assetReportMoney(double baseAmount, const ReportCurrencyView& view, const QString& baseText)
{
    using namespace fixed_asset_reports_screen;
    return moneyTextOfShown(shownAmount(baseAmount, view), view, baseText);
}

// Both compute and page of a tab go through here, which keeps totals and rows on the same
// selection. Paging and sorting are not set; sortOf adds them for a page.
AssetReportQuery assetReportQueryOf(const ReportParams& params, bool asOf)
{
    using namespace fixed_asset_reports_screen;
    AssetReportQuery query;
    query.tenantId = params.tenant;
    if (asOf) {
        // An as-of query sets just the upper end, at 00:00 of the chosen day, and ignores the
        // period in params. With no day chosen, or one that does not parse, both ends stay open.
        if (const std::optional<QDate> day = parseReportDayChoice(chosen(params, "asOf")))
            query.to = QDateTime(*day, QTime(0, 0));
    } else {
        // Either end may be unset, which leaves that side of the period open.
        query.from = params.from;
        query.to = params.to;
    }
    // All thirteen choices are asked for whichever tab is calling. One that has no value stays
    // unset and does not restrict the query, so the chips a tab offers decide which of these
    // matter.
    AssetReportFilter& f = query.filter;
    // Carries the asset's code, not its id. It may also be the dash, the value offered for records
    // whose asset is not found.
    f.assetCode = chosen(params, "asset");
    f.category = chosen(params, "category");
    f.location = chosen(params, "location");
    f.assetStatus = chosen(params, "assetStatus");
    f.method = chosen(params, "method");
    f.supplier = chosen(params, "supplier");
    f.paymentAccount = chosen(params, "paymentAccount");
    f.currency = chosen(params, "currency");
    f.maintenanceType = chosen(params, "maintenanceType");
    // The field and the filter id differ in name here: the chip is "serviceProvider", while its
    // options are stored under "providers".
    f.provider = chosen(params, "serviceProvider");
    f.postingStatus = chosen(params, "postingStatus");
    f.disposalMethod = chosen(params, "disposalMethod");
    f.gainLoss = chosen(params, "gainLoss");
    return query;
}

// Builds cells for the rows it is handed and nothing more; totals come from assetRegisterFigures.
// The cells follow kRegisterColumns one for one, and nothing checks their number.
QList<ReportRow> assetRegisterRows(const std::vector<AssetRegisterReportRow>& rows, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    MoneySum cost(money), accumulated(money), book(money);
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const AssetRegisterReportRow& r : rows)
        out.append({{text(r.asset.code), text(r.asset.name), text(r.category), dateCell(r.asset.acquisitionDate), cost.cell(r.cost),
                     accumulated.cell(r.accumulated), book.cell(r.bookValue), text(r.location),
                     text(assetStatusText(r.asset.status, tr))},
                    std::nullopt});
    return out;
}

ReportModel assetRegisterFigures(const AssetReportSums& sums, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    ReportModel model = modelOf(kRegisterColumns, "assetRegisterReport", "Asset_Register.pdf", tr);
    // The size check guards the three indexes below it, which read cost, accumulated depreciation
    // and book value in that order. An empty selection gets no totals row, but still a count tile
    // of 0.
    if (sums.rows > 0 && sums.figures.size() == 3)
        model.setTotals({text(tr(QStringLiteral("total"))), text({}), text({}), text({}), shownSumCell(sums.figures[0], money),
                         shownSumCell(sums.figures[1], money), shownSumCell(sums.figures[2], money), text({}), text({})});
    addCountTile(model, qsizetype(sums.rows), tr);
    // The model carries no rows of its own, so this is where the full row count is handed over for
    // paging.
    model.pagedRowCount = int(sums.rows);
    return model;
}

// Cost comes from the asset's originalCost, while the period and accumulated figures come from the
// computed row. These amounts share one money view, so they appear in the same currency.
QList<ReportRow> assetDepreciationRows(const std::vector<AssetDepreciationReportRow>& rows, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    MoneySum cost(money), current(money), accumulated(money), book(money);
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    // The rate is held as a percentage already: 12.5 is stored as the number 12.5 and shown with a
    // percent sign, with no multiplying by 100. The number beside the text keeps it a figure, not
    // a string.
    for (const AssetDepreciationReportRow& r : rows)
        out.append({{text(r.asset.code), text(r.asset.name), text(r.category), cost.cell(r.asset.originalCost),
                     text(assetMethodText(r.method, tr)), ReportCell::ofNumber(r.ratePercent, fmtQty(r.ratePercent) + u'%'),
                     text(periodText(r.periodFrom, r.periodTo)), current.cell(r.currentPeriod), accumulated.cell(r.accumulated),
                     book.cell(r.bookValue)},
                    std::nullopt});
    return out;
}

ReportModel assetDepreciationFigures(const AssetReportSums& sums, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    ReportModel model = modelOf(kDepreciationColumns, "assetDepreciationReport", "Asset_Depreciation.pdf", tr);
    // The four figures are cost, current period, accumulated and book value. They do not sit under
    // neighbouring columns: the blanks after the cost skip method, rate and period.
    if (sums.rows > 0 && sums.figures.size() == 4)
        model.setTotals({text(tr(QStringLiteral("total"))), text({}), text({}), shownSumCell(sums.figures[0], money), text({}), text({}),
                         text({}), shownSumCell(sums.figures[1], money), shownSumCell(sums.figures[2], money),
                         shownSumCell(sums.figures[3], money)});
    addCountTile(model, qsizetype(sums.rows), tr);
    model.pagedRowCount = int(sums.rows);
    return model;
}


// Takes a translator and no money view, because purchase amounts stay in the voucher's currency
// and are never converted. The payment account's name is translated for display, while the filter
// compares the stored name.
QList<ReportRow> assetAcquisitionRows(const std::vector<AssetAcquisitionReportRow>& rows, const TranslateFunction& tr)
{
    using namespace fixed_asset_reports_screen;
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const AssetAcquisitionReportRow& r : rows)
        out.append({{text(r.voucherNo), dateCell(r.date), text(r.assetCode), text(r.assetName), text(r.category), text(r.supplier),
                     ReportCell::ofNumber(r.cost, depotMoney(r.cost)), ReportCell::ofNumber(r.voucherTotal, depotMoney(r.voucherTotal)),
                     text(account_names::systemName(r.paymentAccount, tr)), text(r.currency)},
                    std::nullopt});
    return out;
}

ReportModel assetAcquisitionFigures(const AssetReportSums& sums, const TranslateFunction& tr)
{
    using namespace fixed_asset_reports_screen;
    ReportModel model = modelOf(kAcquisitionColumns, "assetAcquisitionReport", "Asset_Acquisitions.pdf", tr);
    // Amounts of two currencies do not add up: their totals stay empty, the count still shows.
    const bool one = sums.figures.size() == 2 && sums.figures[0] < 2.0;
    // The totals row is present even when the amounts cannot be added. With figures {1, 5000} it
    // shows 5000 and the currency; with {2, 5000} the amount and the currency are blank and the
    // label stays. A list that is not two long is treated like the second case, so no index runs
    // past its end.
    if (sums.rows > 0)
        model.setTotals({text(tr(QStringLiteral("total"))), text({}), text({}), text({}), text({}), text({}),
                         one ? ReportCell::ofNumber(sums.figures[1], depotMoney(sums.figures[1])) : text({}), text({}), text({}),
                         text(one ? sums.currency : QString())});
    addCountTile(model, qsizetype(sums.rows), tr);
    model.pagedRowCount = int(sums.rows);
    return model;
}

// The cost is a base amount and follows the display currency, unlike the acquisition rows. Type
// and posting status are stored as codes and turned into text here.
QList<ReportRow> assetMaintenanceRows(const std::vector<AssetMaintenanceReportRow>& rows, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    MoneySum cost(money);
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const AssetMaintenanceReportRow& r : rows)
        out.append({{text(r.maintenanceNo), dateCell(r.date), text(r.assetCode), text(r.assetName),
                     text(assetMaintenanceTypeText(r.maintenanceType, tr)), text(r.description), cost.cell(r.cost),
                     text(r.serviceProvider), text(assetPostingStatusText(r.status, tr))},
                    std::nullopt});
    return out;
}

ReportModel assetMaintenanceFigures(const AssetReportSums& sums, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    ReportModel model = modelOf(kMaintenanceColumns, "assetMaintenanceReport", "Asset_Maintenance.pdf", tr);
    // Expects exactly one figure, the cost, which goes into the seventh cell, under the cost
    // column.
    if (sums.rows > 0 && sums.figures.size() == 1)
        model.setTotals({text(tr(QStringLiteral("total"))), text({}), text({}), text({}), text({}), text({}),
                         shownSumCell(sums.figures[0], money), text({}), text({})});
    addCountTile(model, qsizetype(sums.rows), tr);
    model.pagedRowCount = int(sums.rows);
    return model;
}

// Two kinds of money share a row. Cost, accumulated depreciation and book value are base amounts
// shown through the money view; proceeds and gain or loss stay in the voucher's currency. Swapping
// the helpers would convert an amount that must not be, or the reverse.
QList<ReportRow> assetDisposalRows(const std::vector<AssetDisposalReportRow>& rows, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    MoneySum cost(money), accumulated(money), book(money);
    PlainSum amount, gain;
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const AssetDisposalReportRow& r : rows)
        out.append({{text(r.voucherNo), dateCell(r.date), text(r.assetCode), text(r.assetName), cost.cell(r.originalCost),
                     accumulated.cell(r.accumulated), book.cell(r.bookValue), amount.cell(r.disposalAmount), gain.cell(r.gainLoss),
                     text(assetDisposalMethodText(r.disposalMethod, tr)), text(r.currency)},
                    std::nullopt});
    return out;
}

ReportModel assetDisposalFigures(const AssetReportSums& sums, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    ReportModel model = modelOf(kDisposalColumns, "assetDisposalReport", "Asset_Disposals.pdf", tr);
    // Proceeds in two currencies do not add up: their totals stay empty, the count still shows.
    if (sums.rows > 0 && sums.figures.size() == 6) {
        // The fourth figure is a currency count, not money; the fifth and sixth are proceeds and
        // gain or loss. With a count of 2 those last two are blanked, while the first three still
        // show, since base amounts add up across vouchers.
        const bool one = sums.figures[3] < 2.0;
        const auto plain = [](double amount) { return ReportCell::ofNumber(amount, depotMoney(amount)); };
        model.setTotals({text(tr(QStringLiteral("total"))), text({}), text({}), text({}), shownSumCell(sums.figures[0], money),
                         shownSumCell(sums.figures[1], money), shownSumCell(sums.figures[2], money), one ? plain(sums.figures[4]) : text({}),
                         one ? plain(sums.figures[5]) : text({}), text({}), text({})});
    }
    addCountTile(model, qsizetype(sums.rows), tr);
    model.pagedRowCount = int(sums.rows);
    return model;
}

// The six amounts go through the money view, in the order of the figure columns; the currency cell
// is the row's own text and has no effect on how they are shown.
QList<ReportRow> assetValuationRows(const std::vector<AssetValuationReportRow>& rows, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    MoneySum cost(money), additions(money), disposal(money), accumulated(money), current(money), book(money);
    QList<ReportRow> out;
    out.reserve(qsizetype(rows.size()));
    for (const AssetValuationReportRow& r : rows)
        out.append({{text(r.asset.code), text(r.asset.name), text(r.category), cost.cell(r.acquisitionCost), additions.cell(r.additions),
                     disposal.cell(r.disposal), accumulated.cell(r.accumulated), current.cell(r.currentDepreciation),
                     book.cell(r.bookValue), text(r.currency)},
                    std::nullopt});
    return out;
}

ReportModel assetValuationFigures(const AssetReportSums& sums, const std::optional<QDate>& asOf, const AssetReportMoneyView& money)
{
    using namespace fixed_asset_reports_screen;
    const TranslateFunction& tr = money.tr;
    ReportModel model = modelOf(kValuationColumns, "assetValuationReport", "Asset_Valuation.pdf", tr);
    // The day gets its own line in the model because this tab prints no period. Without a chosen
    // day the line is left out.
    if (asOf)
        model.meta.append({tr(QStringLiteral("asOf")),
                           tr(QStringLiteral("asOfDate")).replace(QStringLiteral("{date}"), reportReaderDate(QDateTime(*asOf, QTime(0, 0))))});
    // The row is put together from its parts: three leading cells, one for each of the six sums,
    // then a blank under the currency, ten in all like kValuationColumns. The sums must arrive in
    // column order, since the loop does not know which figure is which.
    if (sums.rows > 0 && sums.figures.size() == 6) {
        QList<ReportCell> totals{text(tr(QStringLiteral("total"))), text({}), text({})};
        for (double figure : sums.figures)
            totals.append(shownSumCell(figure, money));
        totals.append(text({}));
        model.setTotals(totals);
    }
    addCountTile(model, qsizetype(sums.rows), tr);
    model.pagedRowCount = int(sums.rows);
    return model;
}

// Fills one map for the screen's filters; lookupChip refers to its keys by name. The queries are
// bound to the tenant, so no other tenant's names are offered.
ReportLookups loadFixedAssetReportLookups(AppDatabase& db, const ReportParams& params)
{
    using namespace fixed_asset_reports_screen;
    const SqlArgs tenant{SqlValue(params.tenant)};
    ReportLookups lookups;
    QList<ReportFilterOption> assets;
    // The label shows code and name, while the value is the code alone, which is what the query's
    // assetCode filter takes. Deleted assets are not listed.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT code, name FROM fixed_assets WHERE tenant_id = ? AND is_deleted = 0 "
                                                          "ORDER BY code, rowid"),
                                           tenant)
                               .rows)
        assets.append({row[0].toText() + QStringLiteral(" · ") + row[1].toText(), row[0].toText()});
    // A line whose asset row is gone, or a record of a deleted asset, shows "—": it can be picked.
    const SqlResult orphan = db.customSelect(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM asset_voucher_lines l JOIN asset_vouchers v ON v.id = l.voucher_id "
                       "LEFT JOIN fixed_assets f ON f.id = l.asset_id AND f.tenant_id = v.tenant_id "
                       "WHERE v.tenant_id = ? AND v.is_deleted = 0 AND f.id IS NULL) "
                       "OR EXISTS (SELECT 1 FROM asset_maintenances m LEFT JOIN fixed_assets f ON f.id = m.asset_id "
                       "AND f.tenant_id = m.tenant_id AND f.is_deleted = 0 WHERE m.tenant_id = ? AND m.is_deleted = 0 AND f.id IS NULL)"),
        {SqlValue(params.tenant), SqlValue(params.tenant)});
    // The query returns a single 0 or 1. Its halves differ: a voucher line counts when its asset
    // row does not exist, a maintenance record also when the asset is marked deleted. The tenant
    // is bound twice, once for each half. The extra entry appears just when there is something for
    // it to find.
    if (!orphan.rows.empty() && orphan.rows.front()[0].toInt() != 0)
        assets.append({kDash + QStringLiteral(" · ") + kDash, kDash});
    lookups.insert(QStringLiteral("assets"), assets);
    // The value is the English name, not an id, so categories that share a name merge into one
    // option.
    lookups.insert(QStringLiteral("categories"),
                   namesOf(db, QStringLiteral("SELECT DISTINCT name_en FROM fixed_asset_categories WHERE tenant_id = ? ORDER BY name_en"),
                           tenant));
    // Offers a warehouse if at least one fixed asset refers to it, so places without assets do not
    // fill the list.
    lookups.insert(QStringLiteral("locations"),
                   namesOf(db,
                           QStringLiteral("SELECT DISTINCT w.name_en FROM warehouses w WHERE w.tenant_id = ? AND EXISTS (SELECT 1 FROM "
                                          "fixed_assets f WHERE f.location_id = w.id AND f.tenant_id = w.tenant_id) ORDER BY w.name_en"),
                           tenant));
    lookups.insert(QStringLiteral("currencies"),
                   namesOf(db, QStringLiteral("SELECT DISTINCT code FROM currencies WHERE tenant_id = ? ORDER BY code"), tenant));
    // Suppliers come from acquisition vouchers that are not deleted, not from the full account
    // list, so an account never bought from is not offered.
    lookups.insert(QStringLiteral("suppliers"),
                   namesOf(db,
                           QStringLiteral("SELECT DISTINCT a.name FROM asset_vouchers v JOIN accounts a ON a.id = v.vendor_account_id AND "
                                          "a.tenant_id = v.tenant_id WHERE v.tenant_id = ? AND v.voucher_type = 'acquisition' AND "
                                          "v.is_deleted = 0 ORDER BY a.name"),
                           tenant));
    const TranslateFunction tr = params.tr;
    // The stored English name remains the option's value while its label is translated. Using the
    // translated text as the value would tie the filter to the screen language.
    lookups.insert(QStringLiteral("paymentAccounts"),
                   namesOf(
                       db,
                       QStringLiteral("SELECT DISTINCT coa.name_en FROM asset_vouchers v JOIN coa_accounts coa ON coa.id = v.counter_account_id "
                                      "AND coa.tenant_id = v.tenant_id WHERE v.tenant_id = ? AND v.voucher_type = 'acquisition' AND "
                                      "v.is_deleted = 0 ORDER BY coa.name_en"),
                       tenant, [tr](const QString& name) { return account_names::systemName(name, tr); }));
    // The provider is the first non-empty one of account name, vendor name and performer. A record
    // with no account, a vendor name of blanks and "Workshop 2" as performer gives "Workshop 2",
    // because TRIM and NULLIF turn the blanks into NULL. When all three are empty the dash
    // results, and namesOf drops it.
    lookups.insert(QStringLiteral("providers"),
                   namesOf(db,
                           QStringLiteral("SELECT DISTINCT COALESCE(NULLIF(a.name, ''), NULLIF(TRIM(m.vendor_name), ''), "
                                          "NULLIF(TRIM(m.performed_by), ''), '—') AS provider FROM asset_maintenances m "
                                          "LEFT JOIN accounts a ON a.id = m.vendor_account_id AND a.tenant_id = m.tenant_id "
                                          "WHERE m.tenant_id = ? AND m.is_deleted = 0 ORDER BY provider"),
                           tenant));
    return lookups;
}

QList<ReportTabSpec> fixedAssetReportTabs()
{
    using namespace fixed_asset_reports_screen;
    // Sets what the six tabs have in common: the right, the tables and the dependence on the
    // display currency. The code after each call changes just what differs.
    const auto tab = [](const char* id, const char* labelKey, QList<ReportFilterSpec> filters) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(labelKey);
        spec.right = QStringLiteral("reports.fixedAssets");
        spec.tables = assetTables();
        spec.filters = std::move(filters);
        // The money texts follow the display currency.
        spec.readsDisplayCurrency = true;
        return spec;
    };

    // The register lists the assets acquired in the period; its print does not name it.
    ReportTabSpec reg = tab("asset_register", "assetRegisterReport", {assetChip(), categoryChip(), locationChip(), assetStatusChip()});
    reg.emptyKey = QStringLiteral("noAssetsYet");
    reg.printsPeriod = false;
    // Read a page at a time: a register of 10^5 assets reads fifteen of them, its totals in SQL.
    const auto registerQuery = [](const ReportParams& params) {
        // Shared by compute and page so that the acquiredInRange flag cannot be set in one and
        // forgotten in the other, which would make the totals disagree with the rows.
        AssetReportQuery query = assetReportQueryOf(params, false);
        query.acquiredInRange = true;
        return query;
    };
    // The query builder is captured by value because the tab keeps this function long after
    // fixedAssetReportTabs has returned; a reference to the local would dangle.
    reg.compute = [registerQuery](AppDatabase& db, const ReportParams& params) {
        return assetRegisterFigures(
            assetReportSums(db, AssetReport::Register, registerQuery(params), shownDivisor(params.currency)), moneyViewOf(db, params));
    };
    reg.page = [registerQuery](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = registerQuery(params);
        // Must be given the column list the model was built from. With another tab's list a
        // heading could go unmatched, and the requested sort would be lost without an error.
        sortOf(query, request, kRegisterColumns, params.tr);
        return assetRegisterRows(loadAssetRegister(db, query), moneyViewOf(db, params));
    };

    ReportTabSpec depreciation =
        tab("asset_depreciation", "assetDepreciationReport", {assetChip(), categoryChip(), methodChip(), assetStatusChip()});
    depreciation.emptyKey = QStringLiteral("noAssetsYet");
    // Uses the plain query without acquiredInRange, so unlike the register the period is not
    // declared here to be a limit on acquisition dates.
    depreciation.compute = [](AppDatabase& db, const ReportParams& params) {
        return assetDepreciationFigures(
            assetReportSums(db, AssetReport::Depreciation, assetReportQueryOf(params, false), shownDivisor(params.currency)),
            moneyViewOf(db, params));
    };
    depreciation.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = assetReportQueryOf(params, false);
        sortOf(query, request, kDepreciationColumns, params.tr);
        return assetDepreciationRows(loadAssetDepreciation(db, query), moneyViewOf(db, params));
    };

    ReportTabSpec acquisition = tab("asset_acquisition", "assetAcquisitionReport",
                                    {assetChip(), categoryChip(), lookupChip("supplier", "supplier", "suppliers"),
                                     lookupChip("paymentAccount", "paymentAccount", "paymentAccounts"), currencyChip()});
    acquisition.compute = [](AppDatabase& db, const ReportParams& params) {
        // The divisor is 1 because these amounts stay in the voucher's currency; shownDivisor
        // would turn the total into something the rows do not show.
        return assetAcquisitionFigures(assetReportSums(db, AssetReport::Acquisitions, assetReportQueryOf(params, false), 1.0), params.tr);
    };
    acquisition.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = assetReportQueryOf(params, false);
        sortOf(query, request, kAcquisitionColumns, params.tr);
        return assetAcquisitionRows(loadAcquisitions(db, query), params.tr);
    };

    ReportTabSpec maintenance =
        tab("asset_maintenance", "assetMaintenanceReport",
            {assetChip(), categoryChip(),
             fixedChip("maintenanceType", "maintenanceType",
                       {{"maintService", "service"}, {"maintRepair", "repair"}, {"maintInspection", "inspection"}, {"maintUpgrade", "upgrade"}}),
             lookupChip("serviceProvider", "serviceProvider", "providers"), postingStatusChip()});
    maintenance.compute = [](AppDatabase& db, const ReportParams& params) {
        return assetMaintenanceFigures(
            assetReportSums(db, AssetReport::Maintenance, assetReportQueryOf(params, false), shownDivisor(params.currency)),
            moneyViewOf(db, params));
    };
    maintenance.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = assetReportQueryOf(params, false);
        sortOf(query, request, kMaintenanceColumns, params.tr);
        return assetMaintenanceRows(loadMaintenance(db, query), moneyViewOf(db, params));
    };

    ReportTabSpec disposal =
        tab("asset_disposal", "assetDisposalReport",
            {assetChip(), categoryChip(),
             fixedChip("disposalMethod", "disposalMethod", {{"disposalSale", "sale"}, {"disposalScrap", "scrap"}, {"disposalWriteOff", "write_off"}}),
             fixedChip("gainLoss", "gainLoss", {{"gain", "gain"}, {"loss", "loss"}}), currencyChip()});
    // Read a page at a time, its totals in SQL: a year of a large book's disposals is not read whole.
    disposal.compute = [](AppDatabase& db, const ReportParams& params) {
        return assetDisposalFigures(
            assetReportSums(db, AssetReport::Disposals, assetReportQueryOf(params, false), shownDivisor(params.currency)),
            moneyViewOf(db, params));
    };
    disposal.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = assetReportQueryOf(params, false);
        sortOf(query, request, kDisposalColumns, params.tr);
        return assetDisposalRows(loadDisposals(db, query), moneyViewOf(db, params));
    };

    // The valuation reads its own day, not the period.
    ReportTabSpec valuation = tab("asset_valuation", "assetValuationReport",
                                  {asOfChip(), assetChip(), categoryChip(), locationChip(), assetStatusChip(), currencyChip()});
    valuation.emptyKey = QStringLiteral("noAssetsYet");
    valuation.readsPeriod = false;
    valuation.printsPeriod = false;
    valuation.compute = [](AppDatabase& db, const ReportParams& params) {
        // The flag is true here and in the page loader, and has to be in both: with false in one
        // of them the totals and the rows would be read for different dates. The day is parsed a
        // second time for the model's as-of line.
        return assetValuationFigures(
            assetReportSums(db, AssetReport::Valuation, assetReportQueryOf(params, true), shownDivisor(params.currency)),
            parseReportDayChoice(chosen(params, "asOf")), moneyViewOf(db, params));
    };
    valuation.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        AssetReportQuery query = assetReportQueryOf(params, true);
        sortOf(query, request, kValuationColumns, params.tr);
        return assetValuationRows(loadAssetValuation(db, query), moneyViewOf(db, params));
    };
    // The list order is the order in which the screen's specification receives the tabs.
    return {reg, depreciation, acquisition, maintenance, disposal, valuation};
}

// Gathers the tabs, the icon and the lookup loader into one value. The loader is given as a plain
// function and is not run here, so making a specification needs no database.
ReportScreenSpec fixedAssetReportsScreenSpec()
{
    using namespace fixed_asset_reports_screen;
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("assetReports");
    spec.icon = buildingIcon();
    spec.tabs = fixedAssetReportTabs();
    spec.lookups = &loadFixedAssetReportLookups;
    // An asset or a supplier added meanwhile is offered after a refresh.
    spec.refreshLookups = true;
    return spec;
}

// A given specification is moved from and used in place of the default one, which is built just
// when none is passed. Everything else is left to ReportTabsScreen; this class adds no behaviour
// in its constructor.
FixedAssetReportsScreen::FixedAssetReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : fixedAssetReportsScreenSpec(), std::move(environment), parent)
{
}
