/*
 * Turns a statement's rows into PDF nodes and hands them to the document as one flow already
 * planned against page height. Each row becomes a node by its kind. PagePlanner measures the
 * nodes, keeps a running height for the current page and collects them in drawing order. The
 * header goes in first, then the main boxes, the details and the closing rows. The footer comes
 * last because its place depends on the height reached by then. The planner only predicts page
 * breaks, so it must measure with the same page size and margins that the final flow is given.
 */
#include "print/statement_layout_pdf.h"

#include <algorithm>

namespace {
namespace statement_layout_pdf {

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

// The role none leaves the fill unset, so the box has no background and no colour is looked up for
// it.
pdf::Node padded(pdf::Node child, pdf::Sides padding, StColour fill = StColour::none, pdf::Borders borders = {})
{
    pdf::BoxOptions options;
    if (fill != StColour::none)
        options.fill = colourOf(fill);
    options.padding = padding;
    options.borders = borders;
    return pdf::box(std::move(child), options);
}

// The label expands into the width the value leaves, which pushes the value to the end edge.
// item.bold affects the label alone; the value is bold in every case.
pdf::Node spread(const ReportPdfTheme& theme, const StItem& item)
{
    return pdf::row({pdf::expanded(text(theme, item.label, item.size, item.bold, item.labelColour)),
                     text(theme, item.value, item.valueSize, true, item.valueColour, pdf::Align::End)},
                    {8, pdf::Cross::Center});
}

// Chooses the drawing for one row; sideBySide uses it for box rows and addStatementLayoutPdf for
// the rows after the boxes. The kind also decides which fields count, so a field set on an item
// may have no effect for its kind.
pdf::Node node(const ReportPdfTheme& theme, const StItem& item)
{
    switch (item.kind) {
    case StItem::Kind::head:
        return padded(spread(theme, item), pdf::Sides::symmetric(10, 7), item.background);
    case StItem::Kind::section:
        return padded(text(theme, item.label, item.size, true, item.labelColour), pdf::Sides{6, 10, 3, 10});
    case StItem::Kind::line:
        // Label and value share item.size here, and the label is in ink: valueSize and labelColour
        // are not passed on.
        return _stRow(theme, item.label, item.value, item.bold, item.size, colourOf(item.valueColour));
    case StItem::Kind::subtotal:
        // The label colour serves both texts of the band, and the sizes on the item are not used.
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
        // The shares 3, 2 and 3 divide the width left after the two gaps of 6, so the columns of
        // successive rows line up whatever their texts.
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
    // Reached only by a kind outside the cases above; an empty node keeps the result valid.
    return pdf::space(0);
}

// Places the statement's pieces as the page flow will: a piece that does not fit below what
// stands on the page opens the next one. Knowing where each page ends, boxes that stand side by
// side are cut into one slice per page, each box's slice framed on its own, so a box longer
// than a page runs on beside its neighbour and no row is cut.
class PagePlanner {
public:
    PagePlanner(const pdf::Document& document, const ReportPdfTheme& theme, double width, double pageHeight)
        : m_document(document)
        , m_theme(theme)
        , m_width(width)
        , m_pageHeight(pageHeight)
    {
    }

    // Adds one piece and moves the predicted height. With a page height of 786, a piece of 100 at
    // height 700 would reach 800, so the count restarts and ends at 100. On an untouched page a
    // piece is counted there even when it is taller than the page, as a further page would give it
    // no more room.
    void push(pdf::Node piece)
    {
        const double h = m_document.measure(piece, m_width);
        if (m_y > 0 && m_y + h > m_pageHeight)
            m_y = 0;
        m_y += h;
        m_flow.push_back(std::move(piece));
    }

    void sideBySide(const std::vector<StBox>& boxes, double spacing)
    {
        if (boxes.empty())
            return;
        const double n = double(boxes.size());
        // Two boxes with a spacing of 12 on a width of 539 get (539 - 12) / 2 = 263.5 each. The
        // rows are measured 1.4 narrower, at 262.1, because the side borders take 0.7 each; a
        // wrong width here would change line wrapping and so the heights the cuts rely on.
        const double cellWidth = (m_width - spacing * (n - 1)) / n;
        const double inner = cellWidth - 2 * kBorder;
        std::vector<std::vector<pdf::Node>> nodes(boxes.size());
        std::vector<std::vector<double>> heights(boxes.size());
        for (size_t b = 0; b < boxes.size(); ++b) {
            for (const StItem& item : boxes[b].items) {
                nodes[b].push_back(node(m_theme, item));
                heights[b].push_back(m_document.measure(nodes[b].back(), inner));
            }
        }
        // For each box, the index of its first row not yet placed. It only grows, and the loop
        // ends when every box has reached its row count.
        std::vector<size_t> next(boxes.size(), 0);
        const auto done = [&] {
            for (size_t b = 0; b < boxes.size(); ++b)
                if (next[b] < nodes[b].size())
                    return false;
            return true;
        };
        const pdf::Line rule{kBorder, colourOf(StColour::rule)};
        while (!done()) {
            // What room this page has left, less a hair for rounding.
            const double room = m_pageHeight - m_y - 1;
            // Each box takes as many whole rows as fit, independently of its neighbours, so the
            // boxes may break at different rows. Both borders are reserved even for a slice that
            // draws fewer, which keeps the estimate on the high side.
            std::vector<size_t> until = next;
            bool any = false;
            for (size_t b = 0; b < boxes.size(); ++b) {
                double used = 2 * kBorder;
                while (until[b] < nodes[b].size() && used + heights[b][until[b]] <= room)
                    used += heights[b][until[b]++];
                any = any || until[b] > next[b];
            }
            // Nothing fits below what is already on the page, so the same rows are tried again
            // with a full page of room. This cannot repeat endlessly: the height is now zero, and
            // the next pass must place at least one row.
            if (!any && m_y > 0) {
                m_y = 0; // the slice opens the next page
                continue;
            }
            if (!any) {
                // A row taller than a page: it goes alone, cut by the page's foot.
                for (size_t b = 0; b < boxes.size(); ++b)
                    if (next[b] < nodes[b].size())
                        until[b] = next[b] + 1;
            }
            std::vector<pdf::Item> cells;
            for (size_t b = 0; b < boxes.size(); ++b) {
                if (b > 0)
                    cells.emplace_back(pdf::space(0, spacing));
                // A box that is finished, or has no row fitting here, still fills its cell, so the
                // other boxes keep their column and width.
                if (until[b] == next[b]) {
                    cells.push_back(pdf::expanded(pdf::space(0)));
                    continue;
                }
                pdf::BoxOptions options;
                options.borders.left = options.borders.right = rule;
                // The top border belongs to the first slice and the bottom border to the last. A
                // box cut in three shows top and sides, then sides alone, then sides and bottom,
                // which marks it as continuing.
                if (next[b] == 0)
                    options.borders.top = rule;
                if (until[b] == nodes[b].size())
                    options.borders.bottom = rule;
                std::vector<pdf::Node> slice(nodes[b].begin() + long(next[b]), nodes[b].begin() + long(until[b]));
                cells.push_back(pdf::expanded(pdf::box(pdf::column(std::move(slice)), options)));
                next[b] = until[b];
            }
            // Top alignment lets slices of unequal height start level. The push adds the height of
            // the tallest one, from which the next pass works out its room.
            push(pdf::row(std::move(cells), {0, pdf::Cross::Start}));
        }
    }

    double y() const { return m_y; }
    // Empties the planner, so it is called once, after the last push.
    std::vector<pdf::Node> take() { return std::move(m_flow); }

private:
    // The document and theme are held by reference and must outlive the planner.
    const pdf::Document& m_document;
    const ReportPdfTheme& m_theme;
    double m_width;
    double m_pageHeight;
    double m_y = 0;
    std::vector<pdf::Node> m_flow;
};

} // namespace statement_layout_pdf
} // namespace

void addStatementLayoutPdf(pdf::Document& document, const ReportPdfTheme& theme, const StatementLayout& layout,
                           const _PdfBiz& biz, const QString& currencyCode, const PageFormat& pageFormat, const PdfLookup& tr,
                           const QDateTime& now)
{
    using namespace statement_layout_pdf;
    PageFormat format = pageFormat;
    // The margins of the caller's format are replaced on a local copy, and this copy also goes to
    // addFlow.
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 28;
    const double width = format.width - format.marginLeft - format.marginRight;

    const double pageHeight = format.height - format.marginTop - format.marginBottom;
    PagePlanner planner(document, theme, width, pageHeight);
    planner.push(_pdfStatementHeader(theme, biz, layout.title, layout.subtitle, tr));
    planner.push(pdf::space(14));
    planner.sideBySide(layout.main, 12);
    // The gap belongs to the details and is left out with them.
    if (!layout.details.empty()) {
        planner.push(pdf::space(12));
        planner.sideBySide(layout.details, 10);
    }
    for (const StItem& item : layout.after)
        planner.push(node(theme, item));

    const pdf::Node footer = _pdfStatementFooter(theme, biz, currencyCode, tr, now);
    const double footerHeight = document.measure(footer, width);
    // The footer stands at the foot of the last page, on a page of its own when none is left.
    const double room = pageHeight - planner.y() - footerHeight;
    // The filler pushes the footer down. With a page height of 786, 500 used and a footer of 40,
    // the room is 246 and the filler 245, so the footer ends one point above the foot. That point
    // absorbs rounding that could otherwise send it to another page.
    if (room > 1)
        planner.push(pdf::space(room - 1));
    planner.push(footer);
    document.addFlow(format, planner.take());
}
