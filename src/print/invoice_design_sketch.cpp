/*
 * Produces a miniature of an invoice design in two stages, keeping layout apart from painting. A
 * builder first turns the design name into a list of coloured rectangles and banner slots, mostly
 * measured in units of 1/150 of the page width. It works down the page, with the rule and the
 * table each returning the y at which the next section can start. For right-to-left pages the
 * finished list is mirrored. The paint function then goes through the list in order, so later
 * marks lie on top of earlier ones.
 */
#include "print/invoice_design_sketch.h"

#include <QPainter>

namespace {

// The inks of the printed designs, as the miniature shows them.
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kDarkGreen(0x05, 0x96, 0x69);
const QColor kSky(0x00, 0xB0, 0xF0);
const QColor kPaleGreen(0x86, 0xEF, 0xAC);
const QColor kDeepGreen(0x05, 0x2E, 0x16);
const QColor kSlate(0x33, 0x41, 0x55);
const QColor kSlateMid(0x47, 0x55, 0x69);
const QColor kGrid(0x64, 0x74, 0x8B);
const QColor kGrey(0x94, 0xA3, 0xB8);
const QColor kLight(0xCB, 0xD5, 0xE1);
const QColor kLighter(0xE2, 0xE8, 0xF0);
const QColor kRowTint(0xF1, 0xF5, 0xF9);

// Works on a copy, so the shared colour constants keep their own alpha. The range of alpha is 0 to
// 1.
QColor faded(const QColor& colour, double alpha)
{
    QColor c = colour;
    c.setAlphaF(alpha);
    return c;
}

class SketchBuilder {
public:
    // A page width of 300 gives s = 2, a margin x0 of 10, a content width cw of 280 and a page
    // height of 424.2.
    SketchBuilder(double pageWidth, bool withBanner)
        : s(pageWidth / 150.0)
        , x0(5 * s)
        , cw(pageWidth - 10 * s)
        , banner(withBanner)
    {
        sketch.scale = s;
        sketch.page = QRectF(0, 0, pageWidth, pageWidth * 1.414);
    }

    // x0 is computed from s, and members are initialised in the order of declaration, so s has to
    // stay ahead of it.
    double s;
    double x0;
    double cw;
    bool banner;
    InvoiceDesignSketch sketch;
    // Stamped on each mark as it is appended, so a section has to set it before its first mark;
    // otherwise the mark carries the previous section's name.
    QString part;

    // Takes pixels, so callers multiply units by s themselves. The invalid border colour means no
    // outline when painting.
    void box(double x, double y, double w, double h, const QColor& fill, double radius = 0)
    {
        sketch.marks.append({SketchMark::Kind::box, QRectF(x, y, w, h), fill, radius, QColor(), 0, part});
    }
    // The invalid fill leaves what lies beneath visible.
    void frame(double x, double y, double w, double h, const QColor& border, double width, double radius = 0)
    {
        sketch.marks.append({SketchMark::Kind::box, QRectF(x, y, w, h), QColor(), radius, border, width, part});
    }
    void bannerMark(double x, double y, double w, double h)
    {
        sketch.marks.append({SketchMark::Kind::banner, QRectF(x, y, w, h), QColor(), 0, QColor(), 0, part});
    }
    // A line of text: w by h units with 1.4 units below it; answers the y under that space.
    double bar(double x, double y, double w, double h, const QColor& colour)
    {
        // Only w and h are in units; x and y are pixels. With s = 2, a bar of 30 by 2.6 becomes 60
        // by 5.2 pixels and the returned y is 8 further down.
        box(x, y, w * s, h * s, colour, s);
        return y + (h + 1.4) * s;
    }

    // Two lines 1.5 pixels thick and 1 pixel apart, in the green of every design.
    double rule(double y)
    {
        // These sizes are not multiplied by s, so the rule is 4 pixels high at any page width.
        part = QStringLiteral("rule");
        box(x0, y, cw, 1.5, kGreen);
        box(x0, y + 2.5, cw, 1.5, kGreen);
        return y + 4;
    }

    double table(double y, int columns, bool bordered, const QColor& headerFill, const QColor& headerInk, int bodyRows,
                 const QColor& grid)
    {
        part = QStringLiteral("table");
        // The second column is three shares wide and the others one, which makes columns + 2
        // shares. Six columns in 280 pixels give 35 each and 105 for the second: 5 * 35 + 105 =
        // 280.
        const double unit = cw / (columns + 2);
        const auto width = [unit](int column) { return column == 1 ? 3 * unit : unit; };
        const double top = y;
        struct Row {
            double y;
            double h;
        };
        // The row positions are kept because two passes need them: fills and text bars first, then
        // the lines, which have to lie on top.
        QList<Row> rows;
        rows.append({y, 6.5 * s});
        y += 6.5 * s;
        for (int r = 0; r < bodyRows; ++r) {
            rows.append({y, 5.5 * s});
            y += 5.5 * s;
        }
        // Body rows are filled only when there are no borders. r - 1 is the index of the body row,
        // so the first is white and the second tinted.
        for (int r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            const bool header = r == 0;
            if (header)
                box(x0, row.y, cw, row.h, headerFill);
            else if (!bordered)
                box(x0, row.y, cw, row.h, (r - 1) % 2 == 0 ? kWhite : kRowTint);
            double cx = x0;
            for (int c = 0; c < columns; ++c) {
                const double w = width(c);
                box(cx + 1.6 * s, row.y + (row.h - 1.6 * s) / 2, w - 3.2 * s, 1.6 * s, header ? headerInk : kLight);
                cx += w;
            }
        }
        for (int r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            if (!bordered) {
                box(x0, row.y + row.h - 0.4, cw, 0.4, grid);
                continue;
            }
            if (r > 0)
                box(x0, row.y, cw, 0.5, grid);
            double cx = x0;
            // Stops before the last column, since the frame drawn at the end supplies the right
            // edge.
            for (int c = 0; c + 1 < columns; ++c) {
                cx += width(c);
                box(cx - 0.5, row.y, 0.5, row.h, grid);
            }
        }
        // y has reached the end of the table by now, so y - top is its full height: 6.5 + 7 * 5.5
        // = 45 units with seven body rows.
        if (bordered)
            frame(x0, top, cw, y - top, grid, 0.5);
        return y;
    }

    double bottom(double y, const QColor& accent, const QColor& ink, bool boxedTerms)
    {
        // The content is 140 units wide: 84 for the terms, a gap of 4 and 52 for the totals.
        const double totalsWidth = 52 * s;
        const double termsWidth = cw - 4 * s - totalsWidth;
        part = QStringLiteral("terms");
        const double pad = boxedTerms ? 2.5 * s : 0;
        double ty = bar(x0 + pad, y + pad, 30, 2.6, kSlateMid);
        ty = bar(x0 + pad, ty, 52, 2, kLight);
        ty = bar(x0 + pad, ty, 44, 2, kLight);
        // The three bars take 4 + 3.4 + 3.4 = 10.8 units, and padding at both ends makes 15.8. The
        // frame has to wait for this height.
        const double termsHeight = ty - y + pad;
        if (boxedTerms)
            frame(x0, y, termsWidth, termsHeight, kGrey, 0.5, 2 * s);

        part = QStringLiteral("totals");
        const double tx = x0 + termsWidth + 4 * s;
        for (int r = 0; r < 3; ++r) {
            const double ry = y + r * 5 * s;
            const bool band = r == 2;
            if (band)
                box(tx, ry, totalsWidth, 5 * s, accent);
            const double my = ry + (5 - 1.8) * s / 2;
            box(tx + 2 * s, my, 16 * s, 1.8 * s, band ? ink : kGrey);
            box(tx + totalsWidth - 14 * s, my, 12 * s, 1.8 * s, band ? ink : kLight);
            box(tx, ry + 5 * s - 0.4, totalsWidth, 0.4, kLight);
        }
        // Boxed terms, at 15.8 units, reach lower than the three totals rows with 15; without the
        // box the totals reach lower.
        return y + std::max(termsHeight, 15 * s);
    }

    // Measured up from the bottom of the page, so it does not move with the number of table rows.
    void footer()
    {
        part = QStringLiteral("footer");
        const double end = sketch.page.height() - 5 * s;
        box(x0, end - 10 * s, 10 * s, 10 * s, kLighter);
        box(x0 + cw - 16 * s, end - 1.6 * s, 16 * s, 1.6 * s, kLight);
        box(x0 + cw - 30 * s, end - 1.6 * s - 1.5 * s - 0.8, 30 * s, 0.8, kSlateMid);
    }

    void modern()
    {
        double y = 5 * s;
        part = QStringLiteral("header");
        const double band = 22 * s;
        box(x0, y, 46 * s, band, kBlack);
        // Centred in the black field: 8 + 30 + 8 = 46 across and 8 + 6 + 8 = 22 down.
        box(x0 + 8 * s, y + 8 * s, 30 * s, 6 * s, kWhite, s);
        const double gx = x0 + 46 * s;
        const double gw = cw - 46 * s;
        box(gx, y, gw, band, kGreen);
        const double ix = gx + 3 * s;
        const double iy = y + 2.5 * s;
        if (banner) {
            bannerMark(ix, iy, gw - 6 * s, 17 * s);
        } else {
            box(ix, iy + 2 * s, 13 * s, 13 * s, kWhite, 1.5 * s);
            // 11.2 is the height of the three bars with their spacing, 3 + 2 + 2 + 3 * 1.4. A
            // changed bar height needs a new sum here, or the block is no longer centred.
            double ly = iy + (17 - 11.2) * s / 2;
            ly = bar(ix + 16 * s, ly, 40, 3, kWhite);
            ly = bar(ix + 16 * s, ly, 52, 2, faded(kWhite, 0.8));
            bar(ix + 16 * s, ly, 34, 2, faded(kWhite, 0.8));
        }
        y += band + 1.5 * s;
        y = rule(y) + 3 * s;

        part = QStringLiteral("stripe");
        box(x0, y, cw, 9 * s, kDarkGreen, 1.5 * s);
        const double cell = (cw - 4 * s) / 5;
        for (int i = 0; i < 5; ++i)
            box(x0 + 2 * s + i * cell + 1.2 * s, y + (9 - 1.8) * s / 2, cell - 2.4 * s, 1.8 * s, faded(kWhite, 0.67));
        y += 9 * s + 4 * s;

        y = table(y, 6, false, kGreen, kWhite, 7, kGrey) + 5 * s;
        bottom(y, kGreen, kWhite, true);
        footer();
    }

    // Serves two designs, which differ in the number of columns and rows and in the header
    // colours.
    void classicLike(int columns, int bodyRows, const QColor& headerFill, const QColor& headerInk)
    {
        double y = 5 * s;
        part = QStringLiteral("header");
        const double inner = 24 * s;
        if (banner) {
            bannerMark(x0, y, cw, inner);
        } else {
            box(x0, y + 5 * s, 14 * s, 14 * s, kLighter);
            double ly = y + (24 - 11.6) * s / 2;
            ly = bar(x0 + 18 * s, ly, 44, 3.4, kSlate);
            ly = bar(x0 + 18 * s, ly, 56, 2, kGrey);
            bar(x0 + 18 * s, ly, 38, 2, kGrey);
            bar(x0 + cw - 22 * s, y + (24 - 5.4) * s / 2, 22, 4, kGrid);
        }
        y += 26 * s;
        y = rule(y) + 3 * s;

        part = QStringLiteral("info");
        // Four cells and then three, as infoRows has them when neither a validity date nor a
        // status is shown.
        for (int cells : {4, 3}) {
            const double cell = cw / cells;
            for (int i = 0; i < cells; ++i)
                box(x0 + i * cell, y, cell - 3 * s, 2 * s, kLight, s);
            y += 3.4 * s;
        }
        y += 2 * s;

        y = table(y, columns, true, headerFill, headerInk, bodyRows, kGrid) + 5 * s;
        bottom(y, headerFill, headerInk, false);
        footer();
    }
};

} // namespace

// The name must match exactly; any other one, an empty string included, gives the layout with nine
// columns.
InvoiceDesignSketch invoiceDesignSketch(const QString& design, double pageWidth, bool withBanner, bool rightToLeft)
{
    SketchBuilder builder(pageWidth, withBanner);
    if (design == u"modern")
        builder.modern();
    else if (design == u"classic")
        builder.classicLike(6, 7, kSky, kWhite);
    else
        builder.classicLike(9, 8, kPaleGreen, kDeepGreen);
    InvoiceDesignSketch sketch = std::move(builder.sketch);
    // Mirroring the finished marks spares the builder a second layout. On a page 300 wide, a mark
    // from 10 to 102 moves to 198 to 290 and keeps its width.
    if (rightToLeft) {
        for (SketchMark& mark : sketch.marks)
            mark.rect.moveLeft(pageWidth - mark.rect.right());
    }
    return sketch;
}

void paintInvoiceDesignSketch(QPainter& painter, const InvoiceDesignSketch& sketch, const QImage& banner)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A soft shadow, one pixel down and four of blur, under the page.
    painter.setPen(Qt::NoPen);
    // Each rectangle has an opacity of 0.02. All four overlap in the middle and add up to nearly
    // 0.08, while the outer rim has just one, so the shadow fades outwards.
    for (int step = 4; step >= 1; --step) {
        painter.setBrush(faded(kBlack, 0.08 / 4));
        painter.drawRoundedRect(sketch.page.translated(0, 1).adjusted(-step / 2.0, -step / 2.0, step / 2.0, step / 2.0), step,
                                step);
    }
    painter.setBrush(kWhite);
    painter.setPen(QPen(kLight, 1));
    // The inset of half a pixel keeps the outline, one pixel wide, inside the page.
    painter.drawRect(sketch.page.adjusted(0.5, 0.5, -0.5, -0.5));
    for (const SketchMark& mark : sketch.marks) {
        if (mark.kind == SketchMark::Kind::banner) {
            // Without an image the slot stays as the marks beneath it have left it.
            if (banner.isNull())
                continue;
            // Fits the whole image into the slot without distortion: 400 by 100 in a slot of 176
            // by 34 becomes 136 by 34, centred.
            const QSizeF fitted = QSizeF(banner.size()).scaled(mark.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(mark.rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, banner);
            continue;
        }
        // Brush and pen are both set for each mark, since those of the previous mark would
        // otherwise still apply.
        painter.setBrush(mark.fill.isValid() ? QBrush(mark.fill) : QBrush(Qt::NoBrush));
        painter.setPen(mark.border.isValid() ? QPen(mark.border, mark.borderWidth) : QPen(Qt::NoPen));
        if (mark.radius > 0)
            painter.drawRoundedRect(mark.rect, mark.radius, mark.radius);
        else
            painter.drawRect(mark.rect);
    }
    painter.restore();
}
