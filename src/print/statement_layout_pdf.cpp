#include "print/statement_layout_pdf.h"

#include <algorithm>

namespace {

constexpr double kBorder = 0.7;

QColor colourOf(StColour colour)
{
    return stLightColour(colour);
}

pdf::Node text(const ReportPdfTheme& theme, const QString& value, double size, bool bold, StColour colour,
               pdf::Align align = pdf::Align::Start)
{
    return pdf::text(value, _stStyle(theme, size, bold, colourOf(colour), align));
}

pdf::Node padded(pdf::Node child, pdf::Sides padding, StColour fill = StColour::none, pdf::Borders borders = {})
{
    pdf::BoxOptions options;
    if (fill != StColour::none)
        options.fill = colourOf(fill);
    options.padding = padding;
    options.borders = borders;
    return pdf::box(std::move(child), options);
}

pdf::Node spread(const ReportPdfTheme& theme, const StItem& item)
{
    return pdf::row({pdf::expanded(text(theme, item.label, item.size, item.bold, item.labelColour)),
                     text(theme, item.value, item.valueSize, true, item.valueColour, pdf::Align::End)},
                    {8, pdf::Cross::Center});
}

pdf::Node node(const ReportPdfTheme& theme, const StItem& item)
{
    switch (item.kind) {
    case StItem::Kind::head:
        return padded(spread(theme, item), pdf::Sides::symmetric(10, 7), item.background);
    case StItem::Kind::section:
        return padded(text(theme, item.label, item.size, true, item.labelColour), pdf::Sides{6, 10, 3, 10});
    case StItem::Kind::line:
        return _stRow(theme, item.label, item.value, item.bold, item.size, colourOf(item.valueColour));
    case StItem::Kind::subtotal:
        return _stSubtotal(theme, item.label, item.value, colourOf(item.background), colourOf(item.labelColour));
    case StItem::Kind::total:
        return padded(spread(theme, item), pdf::Sides::symmetric(10, 8), item.background);
    case StItem::Kind::netBar:
        return padded(spread(theme, item), pdf::Sides::symmetric(10, 9), item.background);
    case StItem::Kind::miniTitle: {
        pdf::Borders rule;
        rule.bottom = pdf::Line{kBorder, colourOf(StColour::rule)};
        return padded(text(theme, item.label, item.size, true, item.labelColour), pdf::Sides{6, 10, 4, 10}, StColour::none, rule);
    }
    case StItem::Kind::three:
        return padded(pdf::row({pdf::expanded(text(theme, item.label, item.size, item.bold, StColour::ink), 3),
                                pdf::expanded(text(theme, item.middle, item.size, item.bold, StColour::ink, pdf::Align::End), 2),
                                pdf::expanded(text(theme, item.value, item.valueSize, true, StColour::ink, pdf::Align::End), 3)},
                               {6, pdf::Cross::Center}),
                      pdf::Sides::symmetric(10, 2.5));
    case StItem::Kind::gap:
        return pdf::space(item.size);
    case StItem::Kind::warning:
        return padded(text(theme, item.label, 9, true, item.labelColour, pdf::Align::Center), pdf::Sides::symmetric(10, 6),
                      item.background);
    }
    return pdf::space(0);
}

// Boxes side by side, cut into rows: row i holds each box's item i in a cell as high as the
// tallest of them, framed so that every box keeps its own border. Each row is a piece of the
// page flow, so a box longer than the page runs on to the next.
void sideBySide(const pdf::Document& document, const ReportPdfTheme& theme, const std::vector<StBox>& boxes, double width,
                double spacing, std::vector<pdf::Node>& flow)
{
    if (boxes.empty())
        return;
    const double n = double(boxes.size());
    const double cellWidth = (width - spacing * (n - 1)) / n;
    size_t rows = 0;
    for (const StBox& box : boxes)
        rows = std::max(rows, box.items.size());
    const pdf::Line rule{kBorder, colourOf(StColour::rule)};
    for (size_t i = 0; i < rows; ++i) {
        std::vector<pdf::Node> contents;
        std::vector<pdf::Borders> borders;
        double height = 0;
        for (const StBox& box : boxes) {
            if (i >= box.items.size()) {
                contents.push_back(nullptr);
                borders.push_back({});
                continue;
            }
            pdf::Borders frame;
            frame.left = frame.right = rule;
            if (i == 0)
                frame.top = rule;
            if (i + 1 == box.items.size())
                frame.bottom = rule;
            pdf::Node content = node(theme, box.items[i]);
            height = std::max(height, document.measure(content, cellWidth - 2 * kBorder) + frame.top.width + frame.bottom.width);
            contents.push_back(std::move(content));
            borders.push_back(frame);
        }
        std::vector<pdf::Item> cells;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (b > 0)
                cells.emplace_back(pdf::space(height, spacing));
            pdf::BoxOptions options;
            options.borders = borders[b];
            options.height = height;
            cells.push_back(pdf::expanded(contents[b] ? pdf::box(contents[b], options) : pdf::space(height)));
        }
        flow.push_back(pdf::row(std::move(cells)));
    }
}

} // namespace

void addStatementLayoutPdf(pdf::Document& document, const ReportPdfTheme& theme, const StatementLayout& layout,
                           const _PdfBiz& biz, const QString& currencyCode, const PageFormat& pageFormat, const PdfLookup& tr,
                           const QDateTime& now)
{
    PageFormat format = pageFormat;
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 28;
    const double width = format.width - format.marginLeft - format.marginRight;

    std::vector<pdf::Node> flow;
    flow.push_back(_pdfStatementHeader(theme, biz, layout.title, layout.subtitle, tr));
    flow.push_back(pdf::space(14));
    sideBySide(document, theme, layout.main, width, 12, flow);
    if (!layout.details.empty()) {
        flow.push_back(pdf::space(12));
        sideBySide(document, theme, layout.details, width, 10, flow);
    }
    for (const StItem& item : layout.after)
        flow.push_back(node(theme, item));

    const pdf::Node footer = _pdfStatementFooter(theme, biz, currencyCode, tr, now);
    double used = document.measure(footer, width);
    for (const pdf::Node& piece : flow)
        used += document.measure(piece, width);
    const double room = format.height - format.marginTop - format.marginBottom - used;
    // On one page the footer stands at its foot; a longer statement ends with it on its last page.
    if (format.height > 0 && room > 0)
        flow.push_back(pdf::space(room - 0.5));
    flow.push_back(footer);
    document.addFlow(format, std::move(flow));
}
