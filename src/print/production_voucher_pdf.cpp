/*
 * Builds the manual and the automatic production voucher as PDF bytes. Each builder stacks nodes
 * in reading order (head, materials used, goods produced, a rule, the totals) and hands them to
 * voucherDocument, which sets the margins and writes the pages. Figures become text in the
 * builders, whose headers, rows and figure columns must agree by position. Roll formats differ in
 * the inset, the page height and the unit column; right-to-left languages mirror the tables as
 * these are made.
 */
#include "print/production_voucher_pdf.h"

#include "base/solar_hijri.h"
#include "print/pdf_fonts.h"

#include <cmath>

namespace {

const QColor kVoucherRule(0xBD, 0xBD, 0xBD);
const QColor kVoucherHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kVoucherTotalsRule(0x9E, 0x9E, 0x9E);
// Points added to the format's own margins on all four sides; a roll gets the smaller inset.
constexpr double kVoucherInset = 24;
constexpr double kVoucherRollInset = 4;

QString voucherFigure(double value)
{
    // -0.00 reads as 0.00.
    const double rounded = std::round(value * 100.0) / 100.0;
    // Rounding -0.004 gives a negative zero, which compares equal to 0.0 and is replaced here, so
    // no minus sign is printed.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 2);
}

// The label takes the width the amount leaves and may wrap. The amount stays on one line at its
// natural width, so the amounts of stacked lines end at the same edge.
pdf::Node voucherTotalLine(const QString& label, double amount)
{
    return pdf::box(pdf::row({pdf::expanded(pdf::text(label, {.size = 10})),
                              pdf::Item(pdf::text(voucherFigure(amount), {.size = 10, .bold = true, .wrap = false}))},
                             {.spacing = 8, .cross = pdf::Cross::Center}),
                    {.padding = pdf::Sides::symmetric(0, 2)});
}

// A table before its layout. The cells of a row match the headers by index, and figureColumns
// holds indexes into the same order, before any mirroring for right-to-left.
struct VoucherTableParts {
    QStringList headers;
    QList<QStringList> rows;
    QList<int> figureColumns;
};

// A roll has no room to spare: a column no line fills is left out, as the other roll prints
// leave out a unit no line has, rather than squeezing its header.
VoucherTableParts withoutEmptyColumn(VoucherTableParts parts, int column)
{
    // One filled cell keeps the column for the whole table. Cells of blanks count as empty, and a
    // table without rows loses the column too.
    for (const QStringList& row : parts.rows)
        if (column < row.size() && !row[column].trimmed().isEmpty())
            return parts;
    parts.headers.removeAt(column);
    for (QStringList& row : parts.rows)
        if (column < row.size())
            row.removeAt(column);
    // The columns after the removed one move down by one: with column 2 gone, 3, 4 and 5 become 2,
    // 3 and 4. The removed column must not be a figure column itself, as its index would then
    // point at its neighbour.
    for (int& figure : parts.figureColumns)
        if (figure > column)
            --figure;
    return parts;
}

// The number and the business over the date; "Kestrovan" for a business without a name.
std::vector<pdf::Node> voucherHead(const QString& number, const QString& businessName, const QDateTime& entryDate)
{
    // Trimming only decides whether there is a name; a name that is there is printed as it was
    // given.
    const QString business = businessName.trimmed().isEmpty() ? QStringLiteral("Kestrovan") : businessName;
    std::vector<pdf::Node> content;
    // The number stays whole; a long business name wraps at its end of the line.
    content.push_back(pdf::row({pdf::Item(pdf::text(number, {.size = 13, .bold = true, .wrap = false})),
                                pdf::expanded(pdf::text(business, {.size = 14, .bold = true, .align = pdf::Align::End,
                                                                   .breakWords = false}))},
                               {.spacing = 8}));
    content.push_back(pdf::space(4));
    content.push_back(pdf::text(dualDateText(entryDate), {.size = 9.5}));
    return content;
}

// The content flowed over pages of the format inside the voucher's inset; a roll is one page
// cut where its content ends.
QByteArray voucherDocument(std::vector<pdf::Node> content, const PageFormat& format, const pdf::Theme& theme, bool rtl)
{
    // Asked of the format as given, before the copy's margins and height are changed.
    const bool roll = isRollFormat(format);
    PageFormat page = format;
    const double inset = roll ? kVoucherRollInset : kVoucherInset;
    page.marginTop += inset;
    page.marginBottom += inset;
    page.marginLeft += inset;
    page.marginRight += inset;
    // A zero height leaves the page unbounded, so addFlow makes one page as high as the content
    // instead of breaking it.
    if (roll)
        page.height = 0;
    pdf::Document document(theme, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    document.addFlow(page, std::move(content));
    // While a PrintCapture stands on this thread the pages go to its printer and the bytes are
    // empty, so an empty result can be a finished print.
    return document.save();
}

} // namespace

// A key is looked up in the texts of the given language, then in the current ones, and at last
// stands for itself. An empty text counts as missing at both steps, so a half-filled translation
// still prints a word for each key.
std::function<QString(const QString& key)> productionVoucherLookup(const ProductionVoucherTexts& texts,
                                                                   const QHash<QString, QString>& current,
                                                                   const QString& language)
{
    const QHash<QString, QString> chosen = texts.value(language);
    // Both tables are captured by value, so the returned function can outlive the arguments it was
    // made from.
    return [chosen, current](const QString& key) {
        const QString text = chosen.value(key);
        if (!text.isEmpty())
            return text;
        const QString fallback = current.value(key);
        return fallback.isEmpty() ? key : fallback;
    };
}

// Figures stay on one line and are drawn smaller where their column is too narrow. Words wrap at
// spaces only, so a single word longer than its column overflows rather than being split.
pdf::Cell productionVoucherCell(const QString& text, bool header, bool figure)
{
    return pdf::Cell(pdf::text(text, {.size = 9, .bold = header, .wrap = !figure, .breakWords = false}));
}

pdf::Node productionVoucherTable(const QString& title, const QStringList& headers, const QList<QStringList>& rows,
                                 const QList<int>& figureColumns, bool rtl)
{
    const int count = int(headers.size());
    QList<pdf::TableRow> tableRows;
    QList<pdf::Cell> head;
    for (const QString& header : headers)
        head.append(productionVoucherCell(header, true));
    tableRows.append(pdf::TableRow{rtlCells(head, rtl), kVoucherHeaderFill, std::nullopt, std::nullopt});
    for (const QStringList& row : rows) {
        QList<pdf::Cell> cells;
        // The headers decide how many cells a row has: missing cells are filled with empty text
        // and surplus ones are dropped.
        for (int i = 0; i < count; ++i)
            cells.append(productionVoucherCell(i < row.size() ? row[i] : QString(), false, figureColumns.contains(i)));
        tableRows.append(pdf::TableRow{rtlCells(cells, rtl), std::nullopt, std::nullopt, std::nullopt});
    }
    // The widths are keyed by the unmirrored column, like figureColumns, and are mirrored in step
    // with the cells. If only one of the two were mirrored, a right-to-left table would give the
    // item's width to the last column's figures.
    pdf::ColumnWidths widths;
    // A figure column is as wide as its widest text; the word columns share what is left in equal
    // parts, within the limits of their longest words and widest cells.
    for (int i = 0; i < count; ++i)
        widths.insert(i, figureColumns.contains(i) ? pdf::ColumnWidth::tight() : pdf::ColumnWidth::shared());
    // The closing space belongs to the table's column, so callers set tables and the rule after
    // them without spacing of their own.
    return pdf::column({pdf::text(title, {.size = 11, .bold = true}), pdf::space(6),
                        pdf::table(std::move(tableRows), {.widths = rtlColumnWidths(widths, count, rtl),
                                                          .borders = pdf::TableBorders::all({0.6, kVoucherRule}),
                                                          .cellPadding = pdf::Sides::all(6),
                                                          .headerRows = 1}),
                        pdf::space(14)});
}

QByteArray buildManualProductionVoucherPdf(const ManualProductionVoucher& voucher)
{
    const bool rtl = isRtlPrintLanguage(voucher.language);
    // Without a lookup the keys themselves are printed as the labels.
    const auto tr = voucher.tr ? voucher.tr : [](const QString& key) { return key; };
    std::vector<pdf::Node> content = voucherHead(voucher.number, voucher.businessName, voucher.entryDate);
    const QString comment = voucher.comment.trimmed();
    // A comment of blanks adds neither a line nor the gap before it.
    if (!comment.isEmpty()) {
        content.push_back(pdf::space(4));
        content.push_back(pdf::text(comment, {.size = 9.5}));
    }
    content.push_back(pdf::space(16));

    const bool roll = isRollFormat(voucher.format);
    constexpr int kUnitColumn = 2;
    // kUnitColumn has to match the place of the unit in both header lists below. Each table is
    // checked by itself, so on one roll the materials can keep their unit column while the
    // produced items lose theirs.
    const auto table = [&](const QString& title, VoucherTableParts parts) {
        if (roll)
            parts = withoutEmptyColumn(std::move(parts), kUnitColumn);
        return productionVoucherTable(title, parts.headers, parts.rows, parts.figureColumns, rtl);
    };
    // The braces fill headers, rows and figureColumns in that order. A column added or moved here
    // needs the same change in the rows appended below and in the figure indexes, which run from
    // the quantity at 3 to the cost at 6.
    VoucherTableParts raws{{tr(QStringLiteral("item")), tr(QStringLiteral("warehouse")), tr(QStringLiteral("unit")),
                            tr(QStringLiteral("qty")), tr(QStringLiteral("recycle")), tr(QStringLiteral("damage")),
                            tr(QStringLiteral("cost"))},
                           {},
                           {3, 4, 5, 6}};
    for (const ProductionVoucherRawLine& line : voucher.raw)
        raws.rows.append({line.item, line.warehouse, line.unit, voucherFigure(line.qty), voucherFigure(line.recycle),
                          voucherFigure(line.damage), voucherFigure(line.cost)});
    content.push_back(table(tr(QStringLiteral("rawMaterialsUsed")), std::move(raws)));
    VoucherTableParts outputs{{tr(QStringLiteral("item")), tr(QStringLiteral("warehouse")), tr(QStringLiteral("unit")),
                               tr(QStringLiteral("qty")), tr(QStringLiteral("damage")), tr(QStringLiteral("cost"))},
                              {},
                              {3, 4, 5}};
    for (const ProductionVoucherOutputLine& line : voucher.output)
        outputs.rows.append({line.item, line.warehouse, line.unit, voucherFigure(line.qty), voucherFigure(line.damage),
                             voucherFigure(line.cost)});
    content.push_back(table(tr(QStringLiteral("producedItems")), std::move(outputs)));
    content.push_back(pdf::box({}, {.fill = kVoucherTotalsRule, .height = 0.5}));
    content.push_back(pdf::space(8));
    content.push_back(voucherTotalLine(tr(QStringLiteral("totalRawMaterialsCost")), voucher.totalRawCost));
    content.push_back(voucherTotalLine(tr(QStringLiteral("totalProducedItemCost")), voucher.totalProducedCost));
    // Goods of 120 made from materials of 150 print -30.00. The difference is taken before
    // rounding, so it can be a hundredth off the two printed totals: 20.006 and 10.004 print as
    // 20.01 and 10.00, their difference as 10.00.
    content.push_back(voucherTotalLine(tr(QStringLiteral("difference")), voucher.totalProducedCost - voucher.totalRawCost));

    return voucherDocument(std::move(content), voucher.format, voucher.theme, rtl);
}

QString productionVoucherPercent(double percent)
{
    // Halves away from zero: 33.5 is 34%, -0.4 is 0%.
    const double whole = std::round(percent);
    return QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0) + u'%';
}

// Follows the same course as the manual voucher, without a comment or a recycled quantity. The
// produced items show their share of the cost where the manual voucher shows damage.
QByteArray buildAutoProductionVoucherPdf(const AutoProductionVoucher& voucher)
{
    const bool rtl = isRtlPrintLanguage(voucher.language);
    const auto tr = voucher.tr ? voucher.tr : [](const QString& key) { return key; };
    std::vector<pdf::Node> content = voucherHead(voucher.number, voucher.businessName, voucher.entryDate);
    content.push_back(pdf::space(16));
    const bool roll = isRollFormat(voucher.format);
    constexpr int kUnitColumn = 2;
    // Both header lists below keep the unit at index 2; with another order a roll would test and
    // drop the wrong column.
    const auto table = [&](const QString& title, VoucherTableParts parts) {
        if (roll)
            parts = withoutEmptyColumn(std::move(parts), kUnitColumn);
        return productionVoucherTable(title, parts.headers, parts.rows, parts.figureColumns, rtl);
    };
    VoucherTableParts raws{{tr(QStringLiteral("item")), tr(QStringLiteral("warehouse")), tr(QStringLiteral("unit")),
                            tr(QStringLiteral("qty")), tr(QStringLiteral("damage")), tr(QStringLiteral("cost"))},
                           {},
                           {3, 4, 5}};
    for (const ProductionVoucherRawLine& line : voucher.raw)
        raws.rows.append({line.item, line.warehouse, line.unit, voucherFigure(line.qty), voucherFigure(line.damage),
                          voucherFigure(line.cost)});
    content.push_back(table(tr(QStringLiteral("rawMaterialsUsed")), std::move(raws)));
    VoucherTableParts outputs{{tr(QStringLiteral("item")), tr(QStringLiteral("warehouse")), tr(QStringLiteral("unit")),
                               tr(QStringLiteral("qty")), tr(QStringLiteral("costPercent")), tr(QStringLiteral("cost"))},
                              {},
                              {3, 4, 5}};
    // The percentage arrives as finished text with its sign, yet column 4 is listed as a figure,
    // so it stays on one line in a tight column.
    for (const AutoProductionVoucherOutputLine& line : voucher.output)
        outputs.rows.append({line.item, line.warehouse, line.unit, voucherFigure(line.qty), productionVoucherPercent(line.costPercent),
                             voucherFigure(line.cost)});
    content.push_back(table(tr(QStringLiteral("producedItems")), std::move(outputs)));
    content.push_back(pdf::box({}, {.fill = kVoucherRule, .height = 0.5}));
    content.push_back(pdf::space(8));
    // These four amounts are printed as the voucher gives them. None is derived from the lines or
    // from the others here, so the caller must hand over totals that agree.
    content.push_back(voucherTotalLine(tr(QStringLiteral("totalRawCost")), voucher.totalRawCost));
    content.push_back(voucherTotalLine(tr(QStringLiteral("damage")), voucher.totalDamageCost));
    content.push_back(voucherTotalLine(tr(QStringLiteral("systemExpenses")), voucher.systemExpenses));
    content.push_back(voucherTotalLine(tr(QStringLiteral("totalRealCost")), voucher.totalRealCost));
    return voucherDocument(std::move(content), voucher.format, voucher.theme, rtl);
}
