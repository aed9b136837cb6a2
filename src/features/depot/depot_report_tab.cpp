/*
 * Turns the depot's stock sums of a period into the in/out report: a table model for the screen
 * and a PDF job for the print. depotReportModel aggregates the sums once and fills, in the same
 * loop, the table's rows and a second list of raw figures that it leaves in model.layout. When the
 * user prints, the closure set in depotReportTabSpec gets that model back in request.held, takes
 * the raw figures out and hands them to buildDepotReportPdf. So the print computes no sums of its
 * own and depends on both sides naming the same list type.
 */
#include "features/depot/depot_report_tab.h"

#include "print/depot_report_pdf.h"

#include "base/depot_money.h"
#include "database/app_database.h"
#include "domain/reports/depot_report.h"
#include "domain/stock/inventory_rules.h"
#include "features/depot/depot_voucher_print.h"

#include <stdexcept>

namespace {

// The money is not written into the text here: {amount} stays as a placeholder and value goes to
// the cell as a number beside qty.
ReportCell depotReportQv(double qty, double value)
{
    // The amount is isolated: a currency sign written right to left (؋) must not turn the cell's
    // order around in a left-to-right table.
    return ReportCell::ofQtyAndMoney(qty, depotQty(qty) + QStringLiteral(" (\u2066{amount}\u2069)"), value);
}

} // namespace

ReportModel depotReportModel(AppDatabase& db, const ReportParams& params)
{
    const QList<DepotReportLine> lines
        = depotReportAggregate(loadDepotReportSums(db, params.tenant, params.from, params.to));
    // depotCurrencyCode is handed both the map by id and this list, so the list's order is fixed
    // by rowid instead of being left to the database.
    const std::vector<Currency> currencies
        = db.currencies().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {params.tenant}, .orderBy = QStringLiteral("rowid")});
    QHash<QString, Currency> byId;
    for (const Currency& currency : currencies)
        byId.insert(currency.id, currency);

    ReportModel model;
    model.title = params.text(QStringLiteral("depotItemStockInOutReport"));
    model.pdfFileName = QStringLiteral("depot-in-out-report.pdf");
    model.columns = {ReportColumn::flexible(params.text(QStringLiteral("item")), 3, ReportSortKind::Text),
                     ReportColumn::flexible(params.text(QStringLiteral("unit")), 1, ReportSortKind::Text),
                     ReportColumn::flexible(params.text(QStringLiteral("currency")), 1, ReportSortKind::Text),
                     ReportColumn::flexible(params.text(QStringLiteral("cost")), 2, ReportSortKind::Number),
                     ReportColumn::flexible(params.text(QStringLiteral("inQuantity")), 2, ReportSortKind::Number),
                     ReportColumn::flexible(params.text(QStringLiteral("outQuantity")), 2, ReportSortKind::Number),
                     ReportColumn::flexible(params.text(QStringLiteral("depotAvailableInPeriod")), 2, ReportSortKind::Number)};
    // Columns 3 to 6, cost, in, out and available, hold figures; a column put before cost would
    // shift this start.
    for (int i = 3; i < model.columns.size(); ++i)
        model.columns[i].numeric = true;
    QList<DepotReportPrintLine> print;
    for (const DepotReportLine& line : lines) {
        const QString code = depotCurrencyCode(byId, line.currencyId, currencies);
        ReportCell available = depotReportQv(line.avaQty, line.avaVal);
        // The quantity decides the tone, not the value: -2 is marked Bad, 0 is not.
        if (line.avaQty < 0.0)
            available = available.toned(ReportCellTone::Bad);
        model.addRow({ReportCell::ofText(line.name), ReportCell::ofText(line.unit), ReportCell::ofText(code),
                      ReportCell::ofMoney(line.cost), depotReportQv(line.inQty, line.inVal), depotReportQv(line.outQty, line.outVal),
                      available},
                     line.itemId);
        // Plain numbers instead of cells, taken from the same line as the row above, so screen and
        // print show the same figures.
        print.append(DepotReportPrintLine{line.name, line.unit, code, line.cost, line.inQty, line.inVal, line.outQty, line.outVal,
                                          line.avaQty, line.avaVal});
    }
    // With no lines there is no totals row at all. Unit, currency and cost stay blank in it, as
    // they belong to a single item.
    if (!lines.isEmpty()) {
        const DepotReportTotals totals = depotReportTotals(lines);
        ReportCell available = depotReportQv(totals.avaQty, totals.avaVal);
        if (totals.avaQty < 0.0)
            available = available.toned(ReportCellTone::Bad);
        model.setTotals({ReportCell::ofText(params.text(QStringLiteral("total"))), ReportCell::ofText({}), ReportCell::ofText({}),
                         ReportCell::ofText({}), depotReportQv(totals.inQty, totals.inVal),
                         depotReportQv(totals.outQty, totals.outVal), available});
    }
    // Stored in a std::any, so the type must stay exactly QList<DepotReportPrintLine>:
    // depotReportPrintLines casts to that type and gives an empty list for anything else.
    model.layout = print;
    return model;
}

QList<DepotReportPrintLine> depotReportPrintLines(const ReportModel& model)
{
    const auto* lines = std::any_cast<QList<DepotReportPrintLine>>(&model.layout);
    return lines ? *lines : QList<DepotReportPrintLine>{};
}

ReportTabSpec depotReportTabSpec(std::function<std::shared_ptr<AppDatabase>()> database)
{
    ReportTabSpec tab;
    tab.id = QStringLiteral("depotInOut");
    tab.labelKey = QStringLiteral("depotInOut");
    tab.right = QStringLiteral("production.depot");
    tab.readsPeriod = true;
    tab.compute = &depotReportModel;
    tab.columnsKey = QStringLiteral("hidden_cols__DepotReportTabState");
    tab.emptyKey = QStringLiteral("depotNoActivityYet");
    tab.tables = {QStringLiteral("depot_items"), QStringLiteral("depot_stock_ins"), QStringLiteral("depot_stock_outs"),
                  QStringLiteral("currency_ledger_entries")};
    // Every column, whatever the screen hides, with the letterhead and the date in both calendars.
    tab.print = [database](const ReportPrintRequest& request) -> ReportPrintJob {
        // held may be empty, hold another type or hold a null pointer; the three cases end in an
        // empty list.
        const auto* model = std::any_cast<std::shared_ptr<const ReportModel>>(&request.held);
        const QList<DepotReportPrintLine> lines = model && *model ? depotReportPrintLines(**model) : QList<DepotReportPrintLine>{};
        const QHash<QString, QString> texts = depotPrintTexts(request.languageCode);
        const std::shared_ptr<AppDatabase> db = database ? database() : nullptr;
        if (!db)
            throw std::runtime_error("No active database. Please select an account.");
        const QString appName = texts.value(QStringLiteral("appName"));
        const PrintLetterhead letterhead = PrintLetterhead::load(*db, appName.isEmpty() ? QStringLiteral("Kestrovan") : appName);
        ReportPdfTheme theme = ReportPdfTheme::create();
        // The job owns copies of all it needs and no database, so it can run after this closure
        // has returned.
        return [lines, letterhead, texts, request, theme = std::move(theme)] {
            return buildDepotReportPdf(lines, letterhead, texts, request.languageCode, request.format, request.now, theme);
        };
    };
    return tab;
}
