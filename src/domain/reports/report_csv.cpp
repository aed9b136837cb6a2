/*
 * Turns a report model into CSV, either as text or saved to a path. Both entry points build the
 * same writer through reportCsv, so their content can't differ. The visible column indexes are
 * worked out once and drive the header, the rows and the totals, which keeps them aligned.
 */
#include "domain/reports/report_csv.h"

#include "base/csv_writer.h"
#include "domain/reports/report_format.h"

#include <cmath>

namespace {

CsvWriter::Cell csvCell(const ReportCell& cell, const ReportCurrencyView& view)
{
    // A file for other programs: its dates in the one form every reader of it parses.
    if (cell.kind == ReportCell::Kind::Date)
        return CsvWriter::Cell::text(fmtDate(cell.date));
    if (!cell.isFigure())
        return CsvWriter::Cell::text(cell.shownText(view));
    // Converted before the finite check, so a conversion that yields infinity or NaN is also
    // written as the missing-value text.
    const double value = cell.kind == ReportCell::Kind::Money ? view.convert(cell.value) : cell.value;
    if (!std::isfinite(value))
        return CsvWriter::Cell::text(reportMissingValueText());
    // Zero of either sign is written as 0, as on screen.
    const double number = value == 0.0 ? 0.0 : value;
    // Money gets 2 decimals even when whole; another figure gets them only if it has a fraction: 3
    // asks for 0 decimals, 2.5 for 2.
    const int decimals = cell.kind == ReportCell::Kind::Money || number != std::round(number) ? 2 : 0;
    return CsvWriter::Cell::ofNumber(reportFixed(number, decimals));
}

QList<CsvWriter::Cell> csvRecord(const QList<ReportCell>& cells, const QList<int>& visible, const ReportCurrencyView& view)
{
    QList<CsvWriter::Cell> record;
    record.reserve(visible.size());
    // A row shorter than the columns is padded with empty text, so later cells stay under their
    // headers.
    for (const int i : visible)
        record.append(i < cells.size() ? csvCell(cells.at(i), view) : CsvWriter::Cell::text(QString()));
    return record;
}

CsvWriter reportCsv(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const std::optional<QList<int>>& order)
{
    const QList<int> visible = model.visibleColumnIndexes(hidden);
    CsvWriter writer;
    QList<CsvWriter::Cell> header;
    for (const int i : visible)
        header.append(CsvWriter::Cell::text(model.columns.at(i).label));
    writer.addRecord(header);
    const QList<ReportRow>& rows = model.rows();
    // Indexes outside the rows are skipped, so a stale order can't read past the end.
    const auto addRow = [&](int index) {
        if (index >= 0 && index < rows.size())
            writer.addRecord(csvRecord(rows.at(index).cells, visible, view));
    };
    // An order that is present but empty writes no rows; only an absent one writes them all.
    if (order) {
        for (const int index : *order)
            addRow(index);
    } else {
        for (int index = 0; index < rows.size(); ++index)
            addRow(index);
    }
    // Taken from the model as they are, not summed again over the rows that the order picks.
    if (model.totals())
        writer.addRecord(csvRecord(*model.totals(), visible, view));
    return writer;
}

} // namespace

QString reportCsvText(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                      const std::optional<QList<int>>& order)
{
    return reportCsv(model, hidden, view, order).text();
}

bool writeReportCsv(const QString& path, const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const std::optional<QList<int>>& order)
{
    return reportCsv(model, hidden, view, order).save(path);
}
