/*
 * Declares the production report tabs and turns query results into what they show. Each tab works
 * in two steps over the same filter: compute loads the totals of the whole selection and returns a
 * model with headings, a totals row and the row count but no rows, then page loads one slice and
 * returns its cells. The column lists near the top tie the steps together, since headings, sort
 * keys and cell positions all depend on them. Chip ids and lookup names are likewise shared as
 * plain strings between the tab declarations, the filter reader and the lookup loader.
 */
#include "features/reports/production_reports_state.h"

#include "base/reference_labels.h"
#include "features/reports/report_icon_state.h"
#include "ui/state/stock_movement_meta.h"

namespace {

// Stands for a value that is absent, such as a margin or a running balance. Empty text is used
// instead where a cell does not apply, as in a totals row.
const QString kDash = QStringLiteral("—");

// The heading is the translated key. A sort request later brings back that translated text, so
// productionReportPageOf must translate the same keys to recognise it.
ReportColumn col(const TranslateFunction& tr, const char* key, int flex, ReportSortKind sort)
{
    return ReportColumn::flexible(tr(QString::fromLatin1(key)), flex, sort);
}

QList<ReportColumn> columnsOf(const TranslateFunction& tr, const std::vector<std::tuple<const char*, int, ReportSortKind>>& list)
{
    QList<ReportColumn> columns;
    for (const auto& [key, flex, sort] : list)
        columns << col(tr, key, flex, sort);
    return columns;
}

using K = ReportSortKind;
// Each list gives a tab's columns as heading key, flex and sort kind. The rows function and the
// totals row append their cells by position, so a column added, dropped or moved here needs the
// same change in both.
const std::vector<std::tuple<const char*, int, ReportSortKind>> kSummaryColumns{
    {"date", 2, K::Date},           {"productionNo", 2, K::Text}, {"product", 3, K::Text},
    {"formulaBom", 3, K::Text},     {"producedQty", 2, K::Number}, {"producedDamage", 2, K::Number},
    {"unitCost", 2, K::Number},     {"totalCost", 2, K::Number},  {"createdBy", 2, K::Text}};
const std::vector<std::tuple<const char*, int, ReportSortKind>> kCostColumns{
    {"date", 2, K::Date},          {"productionNo", 2, K::Text},        {"product", 3, K::Text},
    {"producedQty", 2, K::Number}, {"materialCost", 2, K::Number},      {"expenses", 2, K::Number},
    {"totalProductionCost", 2, K::Number}, {"costPerUnit", 2, K::Number}, {"sellingPrice", 2, K::Number},
    {"salesValue", 2, K::Number},  {"grossProfit", 2, K::Number},       {"profitPercent", 2, K::Number},
    {"currency", 2, K::Text}};
const std::vector<std::tuple<const char*, int, ReportSortKind>> kWastageColumns{
    {"date", 2, K::Date},            {"productionNo", 2, K::Text},   {"product", 3, K::Text},
    {"material", 3, K::Text},        {"actualWastage", 2, K::Number}, {"damageQty", 2, K::Number},
    {"wastagePercent", 2, K::Number}, {"recycleQty", 2, K::Number},   {"unitCost", 2, K::Number},
    {"wastageCost", 2, K::Number},   {"reason", 3, K::Text},          {"user", 2, K::Text}};
// The in and out columns split one signed quantity between them; productionMovementRows decides
// which of the two is filled.
const std::vector<std::tuple<const char*, int, ReportSortKind>> kMovementColumns{
    {"date", 2, K::Date},         {"referenceNo", 2, K::Text}, {"productionNo", 2, K::Text}, {"productMaterial", 3, K::Text},
    {"type", 2, K::Text},         {"warehouse", 2, K::Text},   {"unit", 2, K::Text},         {"inQty", 2, K::Number},
    {"outQty", 2, K::Number},     {"balanceQty", 2, K::Number}, {"unitCost", 2, K::Number},   {"totalCost", 2, K::Number},
    {"batchLot", 2, K::Text},     {"user", 2, K::Text}};

// Takes the sort keys from the same list that made the headings, so each heading can be traced
// back to its key without a second list to keep in step.
QStringList keysOf(const std::vector<std::tuple<const char*, int, ReportSortKind>>& list)
{
    QStringList keys;
    for (const auto& entry : list)
        keys << QString::fromLatin1(std::get<0>(entry));
    return keys;
}

ReportCell textCell(const QString& text)
{
    return ReportCell::ofText(text);
}
// The value is taken as a percentage already, not a fraction. The cell keeps the full number while
// its text has one decimal: 12.34 shows as 12.3%. Without a value the cell is a dash, which keeps
// it apart from a real 0.0%.
ReportCell percentCell(const std::optional<double>& percent)
{
    return percent ? ReportCell::ofNumber(*percent, QString::number(*percent, 'f', 1) + u'%') : textCell(kDash);
}

// Holds the places of totals-row columns that have no sum, so that the cells after them stay under
// their own headings.
QList<ReportCell> blanks(int count)
{
    QList<ReportCell> cells;
    for (int i = 0; i < count; ++i)
        cells << textCell({});
    return cells;
}

// Marks a model without rows as the head of a paged list. The count is that of the whole
// selection, not of one page, and has to fit an int.
ReportModel pagedOf(ReportModel model, qint64 rows)
{
    model.pagedRowCount = static_cast<int>(rows);
    return model;
}

// A gear over a bench, the production reports' mark.
QIcon manufacturingIcon()
{
    return reportLineIcon([](QPainter& p) {
        p.drawEllipse(QPointF(6.5, 5), 2.2, 2.2);
        for (int i = 0; i < 8; ++i) {
            // Each tooth starts from the unturned painter. Without save and restore the shifts and
            // turns would add up from one pass to the next; with them the pass for i = 2 turns by
            // exactly 90 degrees and its tooth points right.
            p.save();
            p.translate(6.5, 5);
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, -2.2), QPointF(0, -3.6));
            p.restore();
        }
        p.drawLine(QPointF(1, 11.5), QPointF(12, 11.5));
        p.drawLine(QPointF(3, 11.5), QPointF(3, 9.5));
        p.drawLine(QPointF(10, 11.5), QPointF(10, 9.5));
    });
}

} // namespace

ReportLookups loadProductionReportLookups(AppDatabase& db, const ReportParams& params)
{
    const ProductionReportChoices choices = loadProductionReportChoices(db, params.tenant);
    const auto options = [](const std::vector<std::pair<QString, QString>>& pairs) {
        QList<ReportFilterOption> list;
        list.reserve(static_cast<qsizetype>(pairs.size()));
        // The query pairs hold the id first, while an option takes its label first, so the two
        // change places here.
        for (const auto& [id, label] : pairs)
            list.append({label, id});
        return list;
    };
    // Each name inserted below must equal the lookup name a chip is declared with in
    // productionReportTabs. The wastage type and movement type chips have no list here because
    // they carry their own fixed options.
    ReportLookups lookups;
    lookups.insert(QStringLiteral("products"), options(choices.products));
    lookups.insert(QStringLiteral("materials"), options(choices.materials));
    lookups.insert(QStringLiteral("formulas"), options(choices.formulas));
    lookups.insert(QStringLiteral("runs"), options(choices.runs));
    lookups.insert(QStringLiteral("users"), options(choices.users));
    lookups.insert(QStringLiteral("warehouses"), options(choices.warehouses));
    lookups.insert(QStringLiteral("currencies"), options(choices.currencies));
    lookups.insert(QStringLiteral("batches"), options(choices.batches));
    return lookups;
}

// One filter serves all the tabs, though each tab declares only some of the chips. The names read
// here must equal the chip ids in productionReportTabs. Both steps of a tab build their filter
// through this function, so the totals and the row count describe the same selection as the pages.
ProductionReportFilter productionReportFilterOf(const ReportParams& params)
{
    ProductionReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.productId = params.choice(QStringLiteral("product"));
    filter.materialId = params.choice(QStringLiteral("material"));
    filter.relationId = params.choice(QStringLiteral("formula"));
    filter.runId = params.choice(QStringLiteral("run"));
    filter.userId = params.choice(QStringLiteral("user"));
    filter.currencyId = params.choice(QStringLiteral("currency"));
    filter.warehouseId = params.choice(QStringLiteral("warehouse"));
    filter.movementType = params.choice(QStringLiteral("movementType"));
    filter.wastageType = params.choice(QStringLiteral("wastageType"));
    filter.batch = params.choice(QStringLiteral("batch"));
    return filter;
}

// The request names the sorted column by its translated heading, while the query takes a key that
// does not depend on the language. Each key is therefore translated and compared: a label equal to
// tr("unitCost") gives the sort key "unitCost". With no label, or one that matches nothing, the
// sort key keeps its default. The loop runs to the end, so if two keys share a translation the
// later one counts.
ProductionReportPage productionReportPageOf(const ReportPageRequest& request, const QStringList& labelKeys, const TranslateFunction& tr)
{
    ProductionReportPage page;
    page.offset = request.offset;
    page.limit = request.limit;
    page.ascending = request.ascending;
    if (request.sortLabel)
        for (const QString& key : labelKeys)
            if (tr(key) == *request.sortLabel)
                page.sortKey = key;
    return page;
}

ReportModel productionSummaryModel(const ProductionSummaryTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("productionSummaryReport"));
    model.pdfFileName = QStringLiteral("Production_Summary.pdf");
    model.columns = columnsOf(tr, kSummaryColumns);
    // An empty selection gets no totals row at all, rather than a row of zeros.
    if (totals.lines > 0) {
        QList<ReportCell> row{textCell(tr(QStringLiteral("total")))};
        // Counted from 0, the label is in column 0, the quantity in 4, the damage in 5 and the
        // total cost in 7. Unit cost stays blank because adding up costs per unit gives no
        // meaningful figure.
        row << blanks(3) << ReportCell::ofQty(totals.quantity) << ReportCell::ofQty(totals.damage) << textCell({})
            << ReportCell::ofMoney(totals.totalCost) << textCell({});
        model.setTotals(row);
    }
    return pagedOf(std::move(model), totals.lines);
}

QList<ReportRow> productionSummaryRows(const std::vector<ProductionSummaryLine>& lines)
{
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    // The cells follow kSummaryColumns one for one. The lines are already the requested page in
    // the requested order, so nothing is sorted or cut here.
    for (const ProductionSummaryLine& line : lines)
        rows.append({{ReportCell::ofDate(line.date), textCell(line.runNumber), textCell(line.product), textCell(line.formula),
                      ReportCell::ofQty(line.quantity), ReportCell::ofQty(line.damage), ReportCell::ofMoney(line.unitCost),
                      ReportCell::ofMoney(line.totalCost), textCell(line.creator)},
                     std::nullopt});
    return rows;
}

ReportModel productionCostModel(const ProductionCostTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("productionCostProfitReport"));
    model.pdfFileName = QStringLiteral("Production_Cost_Profit.pdf");
    model.columns = columnsOf(tr, kCostColumns);
    if (totals.lines > 0) {
        QList<ReportCell> row{textCell(tr(QStringLiteral("total")))};
        // Counted from 0, columns 3 to 6 hold the quantity, materials, expenses and total cost,
        // and 9 to 11 the sales value, gross profit and margin. The two prices per unit between
        // them stay blank. The margin comes from the totals themselves, since the percentages of
        // single lines cannot be added up.
        row << blanks(2) << ReportCell::ofQty(totals.quantity) << ReportCell::ofMoney(totals.materialCost)
            << ReportCell::ofMoney(totals.expenses) << ReportCell::ofMoney(totals.totalCost) << blanks(2)
            << ReportCell::ofMoney(totals.salesValue) << ReportCell::ofMoney(totals.grossProfit) << percentCell(totals.margin)
            << textCell({});
        model.setTotals(row);
    }
    using Tone = ReportTile::Tone;
    // The tiles are set outside the check above, so they appear for an empty selection too. Gross
    // profit turns negative in tone only below zero; a result of exactly 0 keeps the positive
    // tone.
    model.tiles = {{tr(QStringLiteral("totalProductionCost")), ReportCell::ofMoney(totals.totalCost), Tone::Neutral},
                   {tr(QStringLiteral("salesValue")), ReportCell::ofMoney(totals.salesValue), Tone::Positive},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(totals.grossProfit),
                    totals.grossProfit < 0 ? Tone::Negative : Tone::Positive}};
    return pagedOf(std::move(model), totals.lines);
}

QList<ReportRow> productionCostRows(const std::vector<ProductionCostLine>& lines, const TranslateFunction& tr)
{
    // Translated once for the page instead of once per line.
    const QString byQuantity = tr(QStringLiteral("productionSharedByQuantity"));
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const ProductionCostLine& line : lines) {
        ReportCell material = ReportCell::ofMoney(line.materialCost);
        ReportCell expenses = ReportCell::ofMoney(line.expenses);
        // Material cost and expenses of such a line carry a hint about the sharing. The figures
        // themselves stay as loaded, and the other cells of the row get no hint.
        if (line.sharedByQuantity) {
            material = material.withHint(byQuantity);
            expenses = expenses.withHint(byQuantity);
        }
        rows.append({{ReportCell::ofDate(line.date), textCell(line.runNumber), textCell(line.product), ReportCell::ofQty(line.quantity),
                      material, expenses, ReportCell::ofMoney(line.totalCost), ReportCell::ofMoney(line.unitCost),
                      ReportCell::ofMoney(line.sellingPrice), ReportCell::ofMoney(line.salesValue),
                      ReportCell::ofMoney(line.grossProfit), percentCell(line.margin), textCell(line.currencyCode)},
                     std::nullopt});
    }
    return rows;
}

ReportModel productionWastageModel(const ProductionWastageTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("productionWastageRecycleReport"));
    model.pdfFileName = QStringLiteral("Production_Wastage.pdf");
    model.columns = columnsOf(tr, kWastageColumns);
    if (totals.lines > 0) {
        QList<ReportCell> row{textCell(tr(QStringLiteral("total")))};
        // Counted from 0, the wastage is in column 4, the damage in 5, the recycled quantity in 7
        // and the cost in 9. The percentage and the unit cost are left blank, as neither can be
        // summed over lines.
        row << blanks(3) << ReportCell::ofQty(totals.actual) << ReportCell::ofQty(totals.damage) << textCell({})
            << ReportCell::ofQty(totals.recycled) << textCell({}) << ReportCell::ofMoney(totals.cost) << blanks(2);
        model.setTotals(row);
    }
    using Tone = ReportTile::Tone;
    // The tones are fixed here, unlike the gross profit tile of the cost report: wastage cost and
    // quantity keep the negative tone even at zero.
    model.tiles = {{tr(QStringLiteral("wastageCost")), ReportCell::ofMoney(totals.cost), Tone::Negative},
                   {tr(QStringLiteral("actualWastage")), ReportCell::ofQty(totals.actual), Tone::Negative},
                   {tr(QStringLiteral("recycleQty")), ReportCell::ofQty(totals.recycled), Tone::Neutral}};
    return pagedOf(std::move(model), totals.lines);
}

QList<ReportRow> productionWastageRows(const std::vector<ProductionWastageRow>& lines)
{
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    // The measured figures sit in a nested struct, while the names, the unit cost and the reason
    // are on the row itself. A line without a percentage shows a dash in that column.
    for (const ProductionWastageRow& row : lines) {
        const ProductionWastage& w = row.figures;
        rows.append({{ReportCell::ofDate(row.date), textCell(row.runNumber), textCell(row.product), textCell(row.material),
                      ReportCell::ofQty(w.actual), ReportCell::ofQty(w.damage), percentCell(w.percent), ReportCell::ofQty(w.recycled),
                      ReportCell::ofMoney(row.unitCost), ReportCell::ofMoney(w.cost), textCell(row.reason), textCell(row.creator)},
                     std::nullopt});
    }
    return rows;
}

ReportModel productionMovementModel(const ProductionMovementTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("productionStockMovementReport"));
    model.pdfFileName = QStringLiteral("Production_Stock_Movement.pdf");
    model.columns = columnsOf(tr, kMovementColumns);
    if (totals.lines > 0) {
        QList<ReportCell> row{textCell(tr(QStringLiteral("total")))};
        // Counted from 0, the quantity in is in column 7, the quantity out in 8 and the cost in
        // 11. The running balance and the unit cost between them are blank, because a sum of
        // balances would mean nothing.
        row << blanks(6) << ReportCell::ofQty(totals.in) << ReportCell::ofQty(totals.out) << blanks(2)
            << ReportCell::ofMoney(totals.cost) << blanks(2);
        model.setTotals(row);
    }
    return pagedOf(std::move(model), totals.lines);
}

QList<ReportRow> productionMovementRows(const std::vector<ProductionMovementLine>& lines)
{
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const ProductionMovementLine& line : lines) {
        // The sign of the quantity gives the direction. At a unit cost of 2, a quantity of 5 shows
        // 5 in, nothing out and a total cost of 10; a quantity of -3 shows nothing in, 3 out and a
        // total cost of 6. Costs take the absolute quantity, so they do not turn negative for
        // stock going out. A quantity of 0 leaves both columns blank, and a missing balance shows
        // a dash.
        const double q = line.quantity;
        rows.append({{ReportCell::ofDate(line.date), textCell(line.referenceType ? stockReferenceTypeLabel(line.referenceType) : kDash), textCell(line.runNumber), textCell(line.product),
                      textCell(stockMovementTypeMeta(line.movementType).label), textCell(line.warehouse), textCell(line.unit),
                      q > 0 ? ReportCell::ofQty(q) : textCell({}), q < 0 ? ReportCell::ofQty(-q) : textCell({}),
                      line.balance ? ReportCell::ofQty(*line.balance) : textCell(kDash), ReportCell::ofMoney(line.unitCost),
                      ReportCell::ofMoney(std::abs(q) * line.unitCost), textCell(line.batch), textCell(line.creator)},
                     std::nullopt});
    }
    return rows;
}

QList<ReportTabSpec> productionReportTabs()
{
    // Builds a chip whose options come from a loaded list. The id is what productionReportFilterOf
    // reads and the last argument names the list in loadProductionReportLookups, so renaming
    // either means changing it there too.
    const auto chip = [](const char* id, const char* labelKey, const char* lookup) {
        return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), {}, QString::fromLatin1(lookup), {}};
    };
    const ReportFilterSpec product = chip("product", "product", "products");
    const ReportFilterSpec material = chip("material", "material", "materials");
    const ReportFilterSpec formula = chip("formula", "formulaBom", "formulas");
    const ReportFilterSpec run = chip("run", "productionNo", "runs");
    const ReportFilterSpec user = chip("user", "user", "users");
    const ReportFilterSpec currency = chip("currency", "currency", "currencies");
    const ReportFilterSpec warehouse = chip("warehouse", "warehouse", "warehouses");
    const ReportFilterSpec batch = chip("batch", "batchLot", "batches");
    // The options of this chip and the next are fixed, each written as label key, then value.
    // Choosing the label "stockIn", for example, puts the value "in" into the filter's
    // movementType.
    ReportFilterSpec wastageType{QStringLiteral("wastageType"), QStringLiteral("wastageType"),
                                 {{QStringLiteral("damaged"), QStringLiteral("damaged")},
                                  {QStringLiteral("recycled"), QStringLiteral("recycled")}},
                                 {}, {}};
    ReportFilterSpec movementType{QStringLiteral("movementType"), QStringLiteral("movementType"),
                                  {{QStringLiteral("stockIn"), QStringLiteral("in")}, {QStringLiteral("stockOut"), QStringLiteral("out")}},
                                  {}, {}};
    // Runs, their lines, the movements they caused, the names shown and who made them.
    const QSet<QString> tables{QStringLiteral("production_entries"),      QStringLiteral("production_raw_lines"),
                               QStringLiteral("production_output_lines"), QStringLiteral("auto_production_entries"),
                               QStringLiteral("auto_production_raw_lines"), QStringLiteral("auto_production_output_lines"),
                               QStringLiteral("stock_movements"),         QStringLiteral("products"),
                               QStringLiteral("audit_logs")};
    // Fills in what the tabs have in common: the access right, the use of the period, the printing
    // rule and the tables. Filters, compute and page are added to each tab afterwards.
    const auto tab = [&tables](const char* id, const char* labelKey, const char* columnsKey, const char* emptyKey) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(labelKey);
        spec.right = QStringLiteral("reports.production");
        spec.columnsKey = QString::fromLatin1(columnsKey);
        spec.emptyKey = QString::fromLatin1(emptyKey);
        spec.readsPeriod = true;
        // The paper carries the rows as shown, never the totals.
        spec.printsTotals = false;
        // Each tab gets its own copy of the set, so the specs stay valid once this function has
        // returned and the local set is gone.
        spec.tables = tables;
        return spec;
    };

    ReportTabSpec summary = tab("production_summary", "productionSummaryReport", "rep_cols_prod_summary", "noProductionRuns");
    summary.filters = {product, formula, run, user};
    // Gives the head of the list: headings, totals row and row count. Like the other compute and
    // page functions it captures nothing and works only from its arguments, so it can run long
    // after this function has returned.
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        return productionSummaryModel(loadProductionSummaryTotals(db, params.tenant, productionReportFilterOf(params)), params.tr);
    };
    // Loads only the slice asked for. The sort keys are taken from the list that made this tab's
    // headings; with another tab's list, a sorted heading might not be found and the sort would be
    // lost.
    summary.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return productionSummaryRows(loadProductionSummaryPage(db, params.tenant, productionReportFilterOf(params),
                                                               productionReportPageOf(request, keysOf(kSummaryColumns), params.tr)));
    };

    ReportTabSpec cost = tab("production_cost_profit", "productionCostProfitReport", "rep_cols_prod_cost", "noProductionRuns");
    cost.filters = {product, run, formula, currency};
    cost.compute = [](AppDatabase& db, const ReportParams& params) {
        return productionCostModel(loadProductionCostTotals(db, params.tenant, productionReportFilterOf(params)), params.tr);
    };
    // The translation is needed twice here: to recognise the sorted heading, and to word the hint
    // on costs shared by quantity.
    cost.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return productionCostRows(loadProductionCostPage(db, params.tenant, productionReportFilterOf(params),
                                                         productionReportPageOf(request, keysOf(kCostColumns), params.tr)),
                                  params.tr);
    };

    ReportTabSpec wastage = tab("production_wastage", "productionWastageRecycleReport", "rep_cols_prod_wastage", "noWastageRecorded");
    wastage.filters = {product, material, run, wastageType, user};
    wastage.compute = [](AppDatabase& db, const ReportParams& params) {
        return productionWastageModel(loadProductionWastageTotals(db, params.tenant, productionReportFilterOf(params)), params.tr);
    };
    wastage.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return productionWastageRows(loadProductionWastagePage(db, params.tenant, productionReportFilterOf(params),
                                                               productionReportPageOf(request, keysOf(kWastageColumns), params.tr)));
    };

    ReportTabSpec movement
        = tab("production_stock_movement", "productionStockMovementReport", "rep_cols_prod_movement", "noProductionMovements");
    // The chips appear in the order listed. The product and material choices are separate filter
    // fields, although the table shows both kinds of item in a single column.
    movement.filters = {warehouse, run, product, material, movementType, batch, user};
    movement.compute = [](AppDatabase& db, const ReportParams& params) {
        return productionMovementModel(loadProductionMovementTotals(db, params.tenant, productionReportFilterOf(params)), params.tr);
    };
    movement.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return productionMovementRows(loadProductionMovementPage(db, params.tenant, productionReportFilterOf(params),
                                                                 productionReportPageOf(request, keysOf(kMovementColumns), params.tr)));
    };
    return {summary, cost, wastage, movement};
}

// Puts the screen together without touching the database: the tabs hold functions, and the lookups
// are handed over as a function for the screen to call with its own database and parameters.
ReportScreenSpec productionReportsScreenSpec()
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("productionReports");
    spec.icon = manufacturingIcon();
    spec.tabs = productionReportTabs();
    spec.lookups = &loadProductionReportLookups;
    // A run, product or user added while the screen is open is offered after a refresh.
    spec.refreshLookups = true;
    return spec;
}
