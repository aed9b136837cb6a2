/*
 * Builds the parts of an A4 invoice page from the data in an A4Doc, as pdf nodes that are drawn
 * elsewhere. Small queries on the document decide whether an optional column has content, one
 * function turns the amounts into labelled totals, and the table builders lay these out. Tables
 * are put together in left-to-right order first and pass through the rtl helpers last, so the same
 * column logic serves both reading directions. Captions come from the document's tr function,
 * which is given a key and an English text.
 */
#include "base/solar_hijri.h"
#include "domain/accounting/ledger_line_details.h"
#include "print/invoice_layout.h"
#include "print/pdf_fonts.h"

namespace invoice_print {

namespace {

const QColor kSubLineGrey(0x61, 0x61, 0x61);
const QColor kDarkGrey(0x42, 0x42, 0x42);
const QColor kStripe(0xF5, 0xF5, 0xF5);

// A missing value and an empty string count alike, so a line with an empty brand or batch does not
// bring up a column.
bool filled(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// Returns a reference into the line, so the result must not outlive it. Index 0 and 1 pick the
// first two fields and any other index the third.
const std::optional<QString>& customField(const InvoiceDocLine& line, int index)
{
    return index == 0 ? line.custom1 : index == 1 ? line.custom2 : line.custom3;
}

// A column's alignment on the page: right-to-left prints swap left and right.
pdf::Align pageAlign(ColumnAlign align, bool rtl)
{
    switch (align) {
    case ColumnAlign::Left:
        return rtl ? pdf::Align::Right : pdf::Align::Left;
    case ColumnAlign::Right:
        return rtl ? pdf::Align::Left : pdf::Align::Right;
    // Center has no mirror image, so it shares the final return, which also serves a value outside
    // the enum.
    case ColumnAlign::Center:
        break;
    }
    return pdf::Align::Center;
}

// Full puts the same line everywhere, Rows draws thinner lines between the rows and one at the
// bottom, and Columns draws the outer frame with lines between the columns but none between the
// rows.
pdf::TableBorders gridBorders(Grid grid, const QColor& color)
{
    const pdf::Line line{0.6, color};
    switch (grid) {
    case Grid::Full:
        return pdf::TableBorders::all(line);
    case Grid::Rows:
        return {.bottom = line, .horizontal = {0.4, color}};
    case Grid::Columns:
        return {.top = line, .bottom = line, .left = line, .right = line, .vertical = line};
    }
    return pdf::TableBorders::all(line);
}

} // namespace

// A label set on the document wins; an empty one falls back to the general invoice caption.
QString A4Doc::numberHeading() const
{
    return numberLabel.isEmpty() ? tr(QStringLiteral("invoiceNo"), QStringLiteral("Invoice#")) : numberLabel;
}

// The setting alone is not enough: at least one line must have a positive amount or percentage. An
// invoice without lines never gets the column.
bool A4Doc::hasTaxColumn() const
{
    return showTax
        && std::any_of(lines.cbegin(), lines.cend(), [](const InvoiceDocLine& l) { return l.taxAmount > 0 || l.taxPercent > 0; });
}

bool A4Doc::hasExpiry() const
{
    return useExpiry && std::any_of(lines.cbegin(), lines.cend(), [](const InvoiceDocLine& l) { return l.expiry.has_value(); });
}

bool A4Doc::hasBatch() const
{
    return useBatch && std::any_of(lines.cbegin(), lines.cend(), [](const InvoiceDocLine& l) { return filled(l.batch); });
}

bool A4Doc::hasBrand() const
{
    return showBrand && std::any_of(lines.cbegin(), lines.cend(), [](const InvoiceDocLine& l) { return filled(l.brand); });
}

bool A4Doc::hasGeneric() const
{
    return showGeneric
        && std::any_of(lines.cbegin(), lines.cend(), [](const InvoiceDocLine& l) { return filled(l.genericName); });
}

// This check has no setting to test; the content of the lines alone decides. The index is mapped
// by customField.
bool A4Doc::hasCustom(int index) const
{
    return std::any_of(lines.cbegin(), lines.cend(), [index](const InvoiceDocLine& l) { return filled(customField(l, index)); });
}

QString A4Doc::qtyWithUnit(const InvoiceDocLine& line) const
{
    // The leading colons reach the free function. Without them the name would find this member,
    // which takes just one argument.
    return ::qtyWithUnit(line.unit, line.quantity);
}

// No value means that itemsTable adds no sub-line. The numbers 111 and 222 give "IMEI: 111, 222"
// with the English caption.
std::optional<QString> A4Doc::imeiLines(const InvoiceDocLine& line) const
{
    if (line.imeis.isEmpty())
        return std::nullopt;
    return tr(QStringLiteral("imei"), QStringLiteral("IMEI")) + QStringLiteral(": ") + line.imeis.join(QStringLiteral(", "));
}

QString A4Doc::dateShort(const QDateTime& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Returns the rows in printing order for totalsTable, which reads the highlight flag, and
// modernTotals, which reads accent. Total 100, paid 30 and a previous balance of 50 give a pending
// balance of 70 and a total balance of 120.
QList<TotalRow> totalsRows(const A4Doc& doc)
{
    // An overpayment must not become a negative debt: with a total of 100 and 120 paid, due is 0
    // and the other 20 appears as change.
    const double due = std::max(0.0, doc.total - doc.amountPaid);
    const bool showPrevious = doc.showPayments && doc.previousBalance.has_value();
    const auto& tr = doc.tr;
    QList<TotalRow> rows;
    rows.push_back({tr(QStringLiteral("subtotal"), QStringLiteral("Subtotal")), doc.money(doc.subtotal), true, true, false});
    if (doc.discount > 0)
        rows.push_back({tr(QStringLiteral("itemDiscount"), QStringLiteral("Item Discount")), doc.money(doc.discount)});
    if (doc.showTax && doc.tax > 0)
        rows.push_back({tr(QStringLiteral("tax"), QStringLiteral("Tax")), doc.money(doc.tax)});
    // Total carries the last two flags only when no previous balance follows. Otherwise the total
    // balance takes them, so just one row has both.
    rows.push_back(
        {tr(QStringLiteral("total"), QStringLiteral("Total")), doc.money(doc.total), true, !showPrevious, !showPrevious});
    if (doc.showPayments) {
        rows.push_back({tr(QStringLiteral("cashPaid"), QStringLiteral("Cash Paid")), doc.money(doc.amountPaid)});
        const double change = doc.amountPaid - doc.total;
        // The margin swallows tiny remainders: 100.005 paid against 100 gives no row, 100.01 does.
        if (change > 0.009)
            rows.push_back({tr(QStringLiteral("change"), QStringLiteral("Change")), doc.money(change)});
        rows.push_back({tr(QStringLiteral("pendingBalance"), QStringLiteral("Pending Balance")), doc.money(due)});
    }
    // showPrevious already includes has_value, so the optional can be read here without another
    // test.
    if (showPrevious) {
        rows.push_back(
            {tr(QStringLiteral("previousBalance"), QStringLiteral("Previous Balance")), doc.money(*doc.previousBalance)});
        rows.push_back({tr(QStringLiteral("totalBalance"), QStringLiteral("Total Balance")),
                        doc.money(*doc.previousBalance + due), true, true, true});
    }
    return rows;
}

// The label keeps its own width and the value takes what is left of the row.
pdf::Node labelValue(const QString& label, const QString& value, const LabelValueStyle& style)
{
    return pdf::row({pdf::text(label + QLatin1Char(':'), {.size = style.size, .bold = true, .color = style.labelColor}),
                     pdf::space(0, 3), pdf::expanded(pdf::text(value, {.size = style.size, .color = style.valueColor}))});
}

pdf::Node infoRows(const A4Doc& doc)
{
    const auto& tr = doc.tr;
    const auto pairs = [](std::vector<std::pair<QString, QString>> items) {
        std::vector<pdf::Item> cells;
        for (const auto& [label, value] : items)
            cells.push_back(pdf::expanded(labelValue(label, value)));
        return pdf::row(std::move(cells));
    };
    std::vector<std::pair<QString, QString>> first{
        {doc.numberHeading(), doc.numberText},
        {tr(QStringLiteral("date"), QStringLiteral("Date")), dualDateText(doc.date)},
        {tr(QStringLiteral("user"), QStringLiteral("User")), doc.userName},
        {tr(QStringLiteral("currency"), QStringLiteral("Currency")), doc.currencyCode}};
    std::vector<std::pair<QString, QString>> second{{doc.partyLabel, doc.partyName},
                                                    {tr(QStringLiteral("mob"), QStringLiteral("Mob")), doc.partyPhone},
                                                    {tr(QStringLiteral("address"), QStringLiteral("Address")), doc.partyAddress}};
    // A validity date takes precedence over the status, so the two never appear together. With
    // neither, this row has three cells instead of four.
    if (doc.validUntil)
        second.emplace_back(tr(QStringLiteral("validUntil"), QStringLiteral("Valid Until")), A4Doc::dateShort(*doc.validUntil));
    else if (doc.showPayments)
        second.emplace_back(tr(QStringLiteral("status"), QStringLiteral("Status")), doc.statusText);
    return pdf::column({pairs(std::move(first)), pairs(std::move(second))}, {.spacing = 1.5});
}

pdf::Node banner(const A4Doc& doc)
{
    return letterheadBody(doc.letterhead, doc.title);
}

pdf::Node headerRule(const std::optional<QColor>& color)
{
    return letterheadRule(color.value_or(kLetterheadRuleGreen));
}

// The columns' value functions run here, once per cell, so whatever they refer to must still be
// alive during this call.
pdf::Node itemsTable(const A4Doc& doc, const QList<Col>& columns, Grid grid, const QColor& headerBackground,
                     const QColor& headerText, const ItemsTableStyle& style)
{
    const bool rtl = doc.isRtl;
    pdf::ColumnWidths widths;
    // Widths are keyed by the left-to-right index. An intrinsic column ignores its flex.
    for (int c = 0; c < columns.size(); ++c)
        widths.insert(c, columns[c].intrinsic ? pdf::ColumnWidth::intrinsic() : pdf::ColumnWidth::flex(columns[c].flex));

    QList<pdf::TableRow> rows;
    QList<pdf::Cell> header;
    for (const Col& col : columns)
        header << pdf::Cell(
            pdf::text(col.caption, {.size = style.fontSize, .bold = true, .color = headerText, .align = pdf::Align::Center}));
    rows.push_back({rtlCells(header, rtl), headerBackground});

    // A font size of 7.5, as the detailed design uses, gives sub-lines of 6.
    const double subSize = style.fontSize - 1.5;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const InvoiceDocLine& line = doc.lines[i];
        QList<pdf::Cell> cells;
        for (int c = 0; c < columns.size(); ++c) {
            const Col& col = columns[c];
            const pdf::Align align = pageAlign(col.align, rtl);
            // The last column is bold. The index is the one before any right-to-left swap, so the
            // same column stays bold in both directions.
            const pdf::Node main
                = pdf::text(col.value(line, i), {.size = style.fontSize, .bold = c == columns.size() - 1, .align = align});
            if (!col.subLines) {
                cells << pdf::Cell(main);
                continue;
            }
            std::vector<pdf::Node> parts{main};
            // Both helpers give an optional, and an empty one adds nothing, so a line with neither
            // shows just its main text.
            for (const std::optional<QString>& sub : {doc.imeiLines(line), unitBreakdownLine(line, doc.unitColumns)}) {
                if (sub)
                    parts.push_back(pdf::text(*sub, {.size = subSize, .color = kSubLineGrey, .align = align}));
            }
            cells << pdf::Cell(pdf::column(std::move(parts)));
        }
        // Only the Rows grid sets a fill here: index 0 is white, 1 grey, 2 white again.
        std::optional<QColor> fill;
        if (grid == Grid::Rows)
            fill = i % 2 == 1 ? kStripe : QColor(Qt::white);
        rows.push_back({rtlCells(cells, rtl), fill});
    }
    // Cells and widths must both go through the rtl helpers, or the widths would end up on the
    // wrong columns.
    return pdf::table(rows,
                      {.widths = rtlColumnWidths(widths, int(columns.size()), rtl),
                       .borders = gridBorders(grid, style.gridColor),
                       .cellPadding = pdf::Sides::symmetric(3, style.vPad),
                       .headerRows = 1});
}

pdf::Node totalsTable(const A4Doc& doc, const QColor& band, const QColor& bandText, const QColor& labelColor, bool rowLines)
{
    const bool rtl = doc.isRtl;
    const pdf::Line line{0.6, kDarkGrey};
    pdf::TableBorders borders = pdf::TableBorders::all(line);
    // Clears the lines between the rows; the outer frame and the line between label and value
    // stay.
    if (!rowLines)
        borders.horizontal = {};
    QList<pdf::TableRow> rows;
    for (const TotalRow& total : totalsRows(doc)) {
        // A highlighted row colours its label cell alone; the value cell gets neither the band nor
        // the band's text colour.
        const pdf::Cell label(pdf::text(total.label,
                                        {.size = 9,
                                         .bold = total.bold,
                                         .color = total.highlight ? bandText : labelColor,
                                         .align = rtl ? pdf::Align::Right : pdf::Align::Left}),
                              total.highlight ? std::optional<QColor>(band) : std::nullopt);
        const pdf::Cell value(
            pdf::text(total.value, {.size = 9, .bold = total.bold, .align = rtl ? pdf::Align::Left : pdf::Align::Right}));
        rows.push_back({rtlCells(QList<pdf::Cell>{label, value}, rtl), std::nullopt});
    }
    // In the box of 230 that bottomSplit provides, these shares come to 130 for the label and 100
    // for the value.
    const pdf::ColumnWidths widths{{0, pdf::ColumnWidth::flex(1.3)}, {1, pdf::ColumnWidth::flex(1.0)}};
    return pdf::table(
        rows, {.widths = rtlColumnWidths(widths, 2, rtl), .borders = borders, .cellPadding = pdf::Sides::symmetric(6, 3.5)});
}

// The title is printed even when terms and notes are both empty. The two are tested separately, so
// notes may follow directly on the title.
pdf::Node termsBlock(const A4Doc& doc, bool boxed, const QColor& titleColor)
{
    std::vector<pdf::Node> parts{
        pdf::text(doc.tr(QStringLiteral("termsConditions"), QStringLiteral("Terms & Conditions")) + QLatin1Char(':'),
                  {.size = 10, .bold = true, .color = titleColor})};
    if (!doc.terms.isEmpty()) {
        parts.push_back(pdf::space(3));
        parts.push_back(pdf::text(doc.terms, {.size = 8, .color = kDarkGrey}));
    }
    if (!doc.notes.isEmpty()) {
        parts.push_back(pdf::space(6));
        parts.push_back(pdf::text(doc.tr(QStringLiteral("notes"), QStringLiteral("Notes")) + QStringLiteral(": ") + doc.notes,
                                  {.size = 8, .color = kSubLineGrey}));
    }
    const pdf::Node block = pdf::column(std::move(parts));
    if (!boxed)
        return block;
    return pdf::box(block,
                    {.borders = pdf::Borders::all({0.6, QColor(0x9E, 0x9E, 0x9E)}), .radius = 6, .padding = pdf::Sides::all(8)});
}

// The right part has a fixed width of 230 and the terms take what remains after the gap of 16, so
// long terms cannot squeeze the totals.
pdf::Node bottomSplit(const A4Doc& doc, pdf::Node right, bool boxedTerms, const QColor& termsTitleColor)
{
    return pdf::row({pdf::expanded(termsBlock(doc, boxedTerms, termsTitleColor)), pdf::space(0, 16),
                     pdf::box(std::move(right), {.width = 230})});
}

// Returns an empty node when the invoice is not a draft. addClosing appends the result either way,
// so whatever lays out the pages has to accept an empty node.
pdf::Node footer(const A4Doc& doc)
{
    if (!doc.isDraft)
        return {};
    return pdf::column({pdf::space(14),
                        pdf::text(doc.tr(QStringLiteral("draftPreviewDisclaimer"),
                                         QStringLiteral("This is a preview only — it has not been saved yet.")),
                                  {.size = 8, .color = QColor(0x75, 0x75, 0x75)})});
}

pdf::Node amountInWordsText(const A4Doc& doc)
{
    return pdf::text(doc.amountInWords, {.size = 8, .color = kSubLineGrey});
}

pdf::Node noItemsText(const A4Doc& doc)
{
    return pdf::text(doc.tr(QStringLiteral("noItemsYet"), QStringLiteral("No items yet.")), {.size = 10});
}

} // namespace invoice_print
