/*
 * Builds small documents from pdf nodes, saves them to bytes and reads those back to see where
 * texts, pages and pixels ended up. Most tests take the same path: a pdf::Document gets a theme
 * and a direction, addFlow or addPage gives it content, save writes it, and PdfReadBack finds
 * texts or renders pages. Heights can also be asked of measure without saving. Positions are in
 * points from the top left corner, with A4 at 595.28 by 841.89 and margins of 56.69. The last two
 * tests compare two ways of producing one document, by switching how texts are drawn and by
 * changing threads.
 */
#include "pdf_read_back.h"

#include "print/pdf_fonts.h"
#include "print/thermal_print.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace {

pdf::Node cellText(const QString& text, bool bold = false)
{
    return pdf::text(text, {.size = 9, .bold = bold});
}

TEST(PdfLayout, ALongTableContinuesUnderItsRepeatedHeader)
{
    // The header is an ordinary first row; what makes it repeat is headerRows = 1 in the table's
    // options below.
    QList<pdf::TableRow> rows{
        {{cellText(QStringLiteral("Item"), true), cellText(QStringLiteral("Amount"), true)}, QColor(0xEE, 0xEE, 0xEE)}};
    // The amount is ten times the row number, so a row's amount can be worked out from its number
    // alone: row 37 carries "AFN 370".
    for (int i = 1; i <= 200; ++i)
        rows.push_back({{cellText(QStringLiteral("Row %1").arg(i)), cellText(QStringLiteral("AFN %1").arg(i * 10))}});
    pdf::Document document(testTheme());
    document.addFlow(a4PageFormat(),
                     {pdf::text(QStringLiteral("Heading")),
                      pdf::table(rows,
                                 {.widths = {{1, pdf::ColumnWidth::intrinsic()}},
                                  .borders = pdf::TableBorders::all({0.6}),
                                  .cellPadding = pdf::Sides::symmetric(3, 2.5),
                                  .headerRows = 1})});
    const PdfReadBack pdf(document.save());
    ASSERT_TRUE(pdf.ready());
    ASSERT_GE(pdf.pageCount(), 2);

    // Every row once, in order, across the pages; every page opens with the header at its top margin.
    QList<int> seen;
    // The pattern has no spaces because it runs over the compacted page text, where row 12 reads
    // as "Row12AFN120". The letters after the digits mark where the row number ends.
    const QRegularExpression rowText(QStringLiteral("Row(\\d+)AFN"));
    for (int page = 0; page < pdf.pageCount(); ++page) {
        const QRectF header = pdf.find(page, QStringLiteral("Item"));
        ASSERT_FALSE(header.isNull()) << "page " << page + 1;
        const QRectF firstRow = pdf.find(page, QStringLiteral("Row "));
        EXPECT_LT(header.top(), firstRow.top()) << "page " << page + 1;
        // The first page is left out because the heading stands above its table. On later pages
        // the header's text should start at the top margin plus the cell's upper padding, 56.69 +
        // 2.5 = 59.19.
        if (page > 0) {
            EXPECT_NEAR(header.top(), 56.69 + 2.5, 4) << "the header opens continued page " << page + 1;
        }
        for (auto it = rowText.globalMatch(pdf.compactText(page)); it.hasNext();)
            seen << it.next().captured(1).toInt();
        // The last number collected so far belongs to the lowest row of this page, so its amount
        // is the text nearest the bottom margin, which lies at 841.89 - 56.69 = 785.2.
        const QRectF last = pdf.find(page, QStringLiteral("AFN %1").arg(seen.isEmpty() ? 0 : seen.back() * 10));
        EXPECT_LT(last.bottom(), 841.89 - 56.69) << "page " << page + 1 << " keeps to its bottom margin";
    }
    QList<int> expected;
    for (int i = 1; i <= 200; ++i)
        expected << i;
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(pdf.find(0, QStringLiteral("Heading")).isNull());
    EXPECT_TRUE(pdf.find(1, QStringLiteral("Heading")).isNull()) << "only the header row repeats";
}

TEST(PdfLayout, AnUnboundedRollIsOnePageAsHighAsItsContent)
{
    const pdf::Theme theme = testTheme();
    const PageFormat roll = thermalPageFormat(1.0);
    // One receipt is very short and one is long, so that a fixed page height or a split into pages
    // would fail in at least one of the two.
    for (const int lines : {3, 120}) {
        std::vector<pdf::Node> content;
        for (int i = 0; i < lines; ++i)
            content.push_back(pdf::text(QStringLiteral("Receipt line %1").arg(i)));
        const pdf::Node body = pdf::column(content, {.spacing = 2});
        pdf::Document document(theme);
        document.addFlow(roll, {body});
        const PdfReadBack pdf(document.save());
        ASSERT_EQ(pdf.pageCount(), 1) << lines;
        // The content is measured at the width left between the side margins, 12 points in total,
        // and the page adds 16 points above and below it together. Measuring at the full roll
        // width could wrap lines differently and give another height.
        const double expected = document.measure(body, roll.width - 12) + 16;
        // The writer keeps whole points for the page size.
        EXPECT_NEAR(pdf.pageSize(0).height(), expected, 1.0) << lines;
        EXPECT_NEAR(pdf.pageSize(0).width(), roll.width, 1.0) << lines;
        EXPECT_FALSE(pdf.find(0, QStringLiteral("Receipt line %1").arg(lines - 1)).isNull()) << lines;
    }
}

TEST(PdfLayout, AMirroredTableHasItsFirstColumnAtTheRight)
{
    const bool rtl = isRtlPrintLanguage(QStringLiteral("fa"));
    const int columns = 3;
    // Mirroring turns the entries 0 and 2 into 2 and 0, while column 1 has no entry before or
    // after. The fixed 80 points thus move to the last index, along with the serial cells that
    // rtlCells moves there below.
    const pdf::ColumnWidths widths
        = rtlColumnWidths(pdf::ColumnWidths{{0, pdf::ColumnWidth::fixed(80)}, {2, pdf::ColumnWidth::intrinsic()}}, columns, rtl);
    QList<pdf::TableRow> rows;
    for (const auto& texts : {QStringList{QStringLiteral("SerialHead"), QStringLiteral("NameHead"), QStringLiteral("TotalHead")},
                              QStringList{QStringLiteral("1"), QStringLiteral("Widget"), QStringLiteral("250.00")}}) {
        QList<pdf::Cell> cells;
        for (const QString& text : texts)
            cells << pdf::Cell(cellText(text));
        // The cells are mirrored with the same flag as the widths; with only one of them mirrored,
        // the serial texts would stand in the column sized for the totals.
        rows.push_back({rtlCells(cells, rtl)});
    }
    // Column 0 of a table stays at the left even in a right-to-left document. The reversed order
    // comes from the mirrored data, and the direction given here settles where texts start inside
    // their cells.
    pdf::Document document(testTheme(), Qt::RightToLeft);
    document.addFlow(a4PageFormat(), {pdf::table(rows, {.widths = widths, .cellPadding = pdf::Sides::all(3)})});
    const PdfReadBack pdf(document.save());
    const QRectF serial = pdf.find(0, QStringLiteral("SerialHead"));
    const QRectF name = pdf.find(0, QStringLiteral("NameHead"));
    const QRectF total = pdf.find(0, QStringLiteral("TotalHead"));
    ASSERT_FALSE(serial.isNull() || name.isNull() || total.isNull()) << pdf.text(0).toStdString();
    EXPECT_GT(serial.left(), name.right());
    EXPECT_GT(name.left(), total.right());
    // The fixed 80 pt of the first column stand at the right edge: its text starts there.
    EXPECT_NEAR(serial.right(), 595.28 - 56.69 - 3, 2) << "right-aligned in its cell at the right margin";
    // The total is now in column 0, whose width is fitted to its content, so its longest text
    // begins right after the left margin and the padding, at 59.69.
    EXPECT_NEAR(total.left(), 56.69 + 3, 2) << "the fitted last column starts at the left margin";
}

TEST(PdfLayout, RowsRunFromTheStartEdgeAndShareTheirFreeWidth)
{
    // The expanded child receives the width that the first text and the gap leave over. Its end
    // alignment then puts the text at the far margin, which would not happen if the child were
    // only as wide as its text.
    const pdf::Node content = pdf::row({pdf::text(QStringLiteral("FirstItem")), pdf::space(0, 10),
                                        pdf::expanded(pdf::text(QStringLiteral("FlexItem"), {.align = pdf::Align::End}))});
    // The same node is laid out in both directions, so the sides have to come from the document
    // and not from the content. The margins lie at 56.69 and 538.59.
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        pdf::Document document(testTheme(), direction);
        document.addFlow(a4PageFormat(), {content});
        const PdfReadBack pdf(document.save());
        const QRectF first = pdf.find(0, QStringLiteral("FirstItem"));
        const QRectF flex = pdf.find(0, QStringLiteral("FlexItem"));
        ASSERT_FALSE(first.isNull() || flex.isNull());
        if (direction == Qt::LeftToRight) {
            EXPECT_NEAR(first.left(), 56.69, 1.5);
            EXPECT_NEAR(flex.right(), 595.28 - 56.69, 1.5) << "the end of the flexible child is the right margin";
        } else {
            EXPECT_NEAR(first.right(), 595.28 - 56.69, 1.5);
            EXPECT_NEAR(flex.left(), 56.69, 1.5) << "in right to left the end is the left margin";
        }
    }
}

TEST(PdfLayout, TextsWrapWithinTheirWidthAndRightToLeftTextStartsAtTheRight)
{
    const pdf::Theme theme = testTheme();
    const QString dari = QStringLiteral("مجموع فروشات امروز");
    pdf::Document measuring(theme);
    const pdf::Node longText = pdf::text(QStringLiteral("word ").repeated(60));
    const pdf::Node oneLine = pdf::text(QStringLiteral("word"));
    // Sixty words cannot fit on five lines of 200 points at this size, so the wrapped height must
    // pass five single lines.
    EXPECT_GT(measuring.measure(longText, 200), 5 * measuring.measure(oneLine, 200));
    // A width of 5 points is narrower than the word, so a text that still wrapped or broke inside
    // the word would come out higher than one line.
    EXPECT_NEAR(measuring.measure(pdf::text(QStringLiteral("word"), {.wrap = false}), 5), measuring.measure(oneLine, 200), 1e-9)
        << "an unwrapped text stays on one line";
    const pdf::TextStyle unwrapped{.wrap = false};
    EXPECT_NEAR(measuring.measure(pdf::text(QStringLiteral("31/12\n2026"), unwrapped), 5),
                2 * measuring.measure(pdf::text(QStringLiteral("31/12"), unwrapped), 5), 1e-6)
        << "its own line breaks still start lines, at any width";

    pdf::Document document(theme, Qt::RightToLeft);
    document.addFlow(a4PageFormat(), {pdf::text(dari, {.size = 14})});
    const PdfReadBack pdf(document.save());
    const double scale = 2;
    // The Dari line is checked by its pixels, not by its text. The page is rendered at 2 pixels a
    // point, the scale is handed on so that the box comes back in points, and the search is
    // limited to the top 120 points where the line stands.
    const QRectF ink = inkBox(pdf.render(0, scale), scale, QRectF(0, 0, 595, 120));
    ASSERT_FALSE(ink.isNull()) << "the Dari text is drawn";
    EXPECT_NEAR(ink.right(), 595.28 - 56.69, 2) << "a right-to-left paragraph starts at the right margin";
    // A box stretched over the whole line would begin near 56.69; ink that starts beyond 300 shows
    // that the words stand together at the right.
    EXPECT_GT(ink.left(), 300) << "and is no wider than its words";
}

TEST(PdfLayout, ImagesBoxesAndScaledContentTakeTheirSizes)
{
    pdf::Document document(testTheme());
    struct Case {
        const char* name;
        pdf::Node node;
        double width;
        double height;
    };
    const pdf::Node inner = pdf::box({}, {.height = 100});
    // Each case gives the width offered and the height expected. The wide image gets 500 * 300 /
    // 1200 = 125, under its limit of 150, while the square one would be 500 high and is held at
    // 150. The box adds 4 points of padding and 1 of border on both sides to its 20, which makes
    // 30. The scaled cases start from 100 points: 1.002 gives 100.2, and 0.1 is raised to 0.5 and
    // gives 50.
    const Case cases[] = {
        {"a wide image keeps its proportions", pdf::image(testPng(1200, 300), {.maxHeight = 150}), 500, 125},
        {"a square image is cut at its highest", pdf::image(testPng(1000, 1000), {.fit = pdf::Fit::Cover, .maxHeight = 150}), 500,
         150},
        {"bytes that are no image are left out", pdf::image(QByteArray("not a picture")), 500, 0},
        {"a box adds padding and borders",
         pdf::box(pdf::box({}, {.height = 20}), {.borders = pdf::Borders::all({1}), .padding = pdf::Sides::all(4)}), 300, 30},
        {"a scale within 0.001 of 1 is no scale", thermalScaled(inner, 1.0004), 214.77, 100},
        {"1.002 scales", thermalScaled(inner, 1.002), 214.77, 100.2},
        {"half scale", thermalScaled(inner, 0.5), 107.39, 50},
        {"a scale below the lowest is held at 0.5", thermalScaled(inner, 0.1), 107.39, 50},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(document.measure(c.node, c.width), c.height, 1e-6) << c.name;
    EXPECT_EQ(thermalScaled(inner, 1.0004), inner) << "the content itself comes back";

    // A document with a broken image still prints what else it has.
    document.addFlow(a4PageFormat(), {pdf::image(QByteArray("not a picture")), pdf::text(QStringLiteral("After"))});
    const PdfReadBack pdf(document.save());
    EXPECT_FALSE(pdf.find(0, QStringLiteral("After")).isNull());
}

TEST(PdfLayout, PagesOfTheirOwnFormatFollowEachOther)
{
    pdf::Document document(testTheme());
    document.addPage(a5PageFormat(), pdf::text(QStringLiteral("On A5")));
    document.addFlow(thermalPageFormat(0.75), {pdf::text(QStringLiteral("On a roll"))});
    // The space of 2000 points is more than the 841.89 of an A4 page, so the text after it falls
    // below the page. Given to addFlow it would have continued on another page; with addPage the
    // count stays at 3.
    document.addPage(a4PageFormat(), pdf::column({pdf::space(2000), pdf::text(QStringLiteral("Cut off"))}));
    const PdfReadBack pdf(document.save());
    ASSERT_EQ(pdf.pageCount(), 3) << "a single page does not flow on";
    EXPECT_NEAR(pdf.pageSize(0).width(), a5PageFormat().width, 1);
    EXPECT_NEAR(pdf.pageSize(0).height(), a5PageFormat().height, 1);
    EXPECT_NEAR(pdf.pageSize(1).width(), kRollWidthPt * 0.75, 1);
    EXPECT_FALSE(pdf.find(0, QStringLiteral("On A5")).isNull());
    EXPECT_FALSE(pdf.find(1, QStringLiteral("On a roll")).isNull());
}

// A table of a tight date, two shared texts (shares 1 and 3) and a tight amount, all set at the
// start of their cells, on a page of the given width.
struct SharedTable {
    // The whole page text is kept so that a failed lookup can show what the page did contain.
    QString text;
    // A text that is not found leaves a null rectangle, so callers check these before they work
    // out any widths.
    QRectF date, name, description, amount;
    // Each column's width, from where its text starts to where the next one's does.
    double dateColumn() const { return name.left() - date.left(); }
    // Both starts include the same left padding, so it cancels out and the difference is the full
    // column, padding included. The amount has no column after it and therefore no such width.
    double nameColumn() const { return description.left() - name.left(); }
    double descriptionColumn() const { return amount.left() - description.left(); }
};

SharedTable sharedTable(double pageWidth, const QString& name, const QString& description)
{
    // The two styles carry the rule under test: figures may not wrap at all, while words may wrap
    // at spaces but not inside a word.
    const pdf::TextStyle figure{.size = 9, .wrap = false};
    const pdf::TextStyle words{.size = 9, .wrap = true, .breakWords = false};
    QList<pdf::TableRow> rows{{{pdf::text(QStringLiteral("31/12/2026"), figure), pdf::text(name, words),
                                pdf::text(description, words), pdf::text(QStringLiteral("1,234,567.89"), figure)}}};
    pdf::Document document(testTheme());
    // The four margins are 36 points each, so the table has the page width less 72: 1328 points on
    // the roomy page, 523.28 on A4 and 128 on the narrow one.
    const PageFormat format{pageWidth, 841.89, 36, 36, 36, 36};
    document.addFlow(format, {pdf::table(rows, {.widths = {{0, pdf::ColumnWidth::tight()},
                                                           {1, pdf::ColumnWidth::shared(1)},
                                                           {2, pdf::ColumnWidth::shared(3)},
                                                           {3, pdf::ColumnWidth::tight()}},
                                                .cellPadding = pdf::Sides::symmetric(6, 4)})});
    const PdfReadBack pdf(document.save());
    return {pdf.text(0), pdf.find(0, QStringLiteral("31/12/2026")), pdf.find(0, name), pdf.find(0, description),
            pdf.find(0, QStringLiteral("1,234,567.89"))};
}

TEST(PdfLayout, TightColumnsHoldTheirFiguresWholeAndSharedOnesTakeTheRestByTheirShares)
{
    const QString name = QStringLiteral("Karimi Brothers Trading Company of Kabul");
    const QString description = QStringLiteral("Goods sold on credit to the customer for the second quarter of the year, "
                                               "delivered to the warehouse in Herat by road");
    // Room for everything on one line: the figures keep their own width, the rest goes to the
    // shared columns, three parts to one.
    const SharedTable roomy = sharedTable(1400, name, description);
    ASSERT_FALSE(roomy.date.isNull() || roomy.name.isNull() || roomy.description.isNull() || roomy.amount.isNull());
    // The 12 points are the horizontal padding of 6 on each side of the figure.
    EXPECT_NEAR(roomy.dateColumn(), roomy.date.width() + 12, 1.5) << "a tight column is its figure and its inner space";
    EXPECT_NEAR(roomy.name.height(), roomy.date.height() + 2.5, 2.5) << "the name on one line";
    // What remains of a column after its padding and its text is the free width it was given.
    // Where there is room for every text, the shares divide this free width, not the columns as a
    // whole.
    const double nameExtra = roomy.nameColumn() - 12 - roomy.name.width();
    const double descriptionExtra = roomy.descriptionColumn() - 12 - roomy.description.width();
    // The next check divides by this value, and a tiny divisor would turn rounding in the text
    // positions into a large error in the ratio.
    ASSERT_GT(nameExtra, 10);
    EXPECT_NEAR(descriptionExtra / nameExtra, 3, 0.15);

    // On A4 the texts wrap at their spaces and share the room three to one; the figures stay as
    // they were, whole and at their size.
    const SharedTable a4 = sharedTable(595.28, name, description);
    ASSERT_FALSE(a4.date.isNull() || a4.name.isNull() || a4.description.isNull() || a4.amount.isNull());
    EXPECT_GT(a4.description.height(), 2 * a4.date.height()) << "the description wraps";
    EXPECT_NEAR(a4.date.width(), roomy.date.width(), 0.3);
    EXPECT_NEAR(a4.amount.width(), roomy.amount.width(), 0.3);
    EXPECT_NEAR(a4.amount.height(), roomy.amount.height(), 0.3);
    // The inner space narrows a little for the words: the date column is its date and that.
    const double inner = a4.dateColumn() - a4.date.width();
    EXPECT_LT(inner, 12);
    EXPECT_GT(inner, 4);
    // With the texts wrapped there is no free width left over, so here the shares divide the whole
    // room for words. That is why the ratio is taken from the columns without their padding and
    // not from the extras, as on the roomy page.
    EXPECT_NEAR((a4.descriptionColumn() - inner) / (a4.nameColumn() - inner), 3, 0.1);
    // The last text ends one padding before the table does, so 6 points are added to reach the
    // right margin at 559.28.
    EXPECT_NEAR(a4.amount.right() + 6, 595.28 - 36, 1.5) << "the table fills the width";

    // A page too narrow for the figures themselves: they are drawn smaller, never split.
    const SharedTable narrow = sharedTable(200, name, description);
    ASSERT_FALSE(narrow.date.isNull() || narrow.amount.isNull()) << narrow.text.toStdString();
    // The height of the found text stands for its font size: a figure squeezed into less width
    // must come out visibly lower than on the roomy page.
    EXPECT_LT(narrow.amount.height(), roomy.amount.height() - 0.5);
    EXPECT_LT(narrow.amount.right(), 200 - 36 + 0.5);
}

TEST(PdfLayout, ARightToLeftCurrencySignStaysBeforeItsFigureInALeftToRightPrint)
{
    pdf::Document document(testTheme());
    // By the usual bidirectional rules the sign is a right-to-left letter that draws the digits
    // after it into its own run, which would put it to the right of them. The negative figure also
    // covers a minus between the sign and the digits.
    document.addFlow(a4PageFormat(), {pdf::text(QStringLiteral("؋ 120.00")), pdf::text(QStringLiteral("؋ -47,901.47"))});
    const PdfReadBack pdf(document.save());
    for (const QString& figure : {QStringLiteral("120.00"), QStringLiteral("-47,901.47")}) {
        SCOPED_TRACE(figure.toStdString());
        const QRectF digits = pdf.find(0, figure);
        // The reader gives the sign with its figure; the box of both reaches past the digits on
        // the side the sign is drawn.
        const QRectF both = pdf.find(0, QStringLiteral("؋") + figure);
        ASSERT_FALSE(digits.isNull() || both.isNull()) << pdf.text(0).toStdString();
        EXPECT_LT(both.left(), digits.left() - 3) << "the sign drawn to the left of its figure";
        // Equal right edges mean that nothing of the sign is drawn after the digits.
        EXPECT_NEAR(both.right(), digits.right(), 0.5);
    }
}

} // namespace

// Figures, dates, codes and words drawn from their characters' glyphs land where their laid-out
// lines land: in each alignment, in both directions, at sizes that leave fractions of a point,
// where a kerned or joined pair or a fallback glyph needs the layout, and where a text wraps.
// Both papers render to the same pixels and read back the same texts.
TEST(PdfLayout, TextsDrawnFromTheirGlyphsLookAndReadAsTheirLaidOutLines)
{
    // The position in this list decides size and weight below: index 1 is set at 7.3 points and
    // bold in its first cell, index 2 at 10.7 and regular. A text inserted in the middle changes
    // both for those after it, so new ones are best added at the end.
    const QStringList texts{QStringLiteral("01/12/2026"),
                            QStringLiteral("AFN 1,234.50"),
                            QStringLiteral("AFN -47,901.47"),
                            QStringLiteral("1A2B3C0F"),
                            QStringLiteral("Sale Invoice #9001"),
                            QStringLiteral("Goods sold on credit, invoice 9001"),
                            QStringLiteral("\u2014"),
                            QStringLiteral("AVATAR To Wave, Yes"),
                            QStringLiteral("office affluent fjord"),
                            QStringLiteral("\u06F1\u06F4\u06F0\u06F4/\u06F0\u06F9/\u06F0\u06F1"),
                            QStringLiteral("\u06F1\u066C\u06F2\u06F3\u06F4 AFN"),
                            QStringLiteral("\u00C9t\u00E9 \u00E0 Z\u00FCrich"),
                            QStringLiteral("x"),
                            QStringLiteral("DEBIT"),
                            QStringLiteral("GENERAL LEDGER"),
                            QStringLiteral("RUNNING BALANCE")};
    const auto paper = [&](bool composed, Qt::LayoutDirection direction) {
        // The switch is not part of a document but applies to whatever is built, measured and
        // written while it is set, so it comes before the first node and stays until the bytes are
        // saved.
        pdf::setPlainTextsComposed(composed);
        QList<pdf::TableRow> rows;
        for (int i = 0; i < texts.size(); ++i) {
            // The sizes repeat every four texts as 9, 7.3, 10.7 and 14, so whole and fractional
            // sizes both occur.
            const double size = i % 4 == 0 ? 9 : i % 4 == 1 ? 7.3 : i % 4 == 2 ? 10.7 : 14;
            rows.push_back({{pdf::text(texts[i], {.size = size, .bold = i % 2 == 1, .align = pdf::Align::Start}),
                             pdf::text(texts[i], {.size = size, .align = pdf::Align::End, .wrap = false}),
                             pdf::text(texts[i], {.size = size, .align = pdf::Align::Center, .breakWords = false}),
                             pdf::text(texts[i], {.size = size, .align = pdf::Align::Right, .wrap = false})}});
        }
        // Each text as wide as it measures, a mark after it: a text measured narrower than its
        // layout wraps or moves the mark.
        std::vector<pdf::Node> measured;
        for (int i = 0; i < texts.size(); ++i)
            measured.push_back(pdf::row({pdf::text(texts[i], {.size = i % 2 == 0 ? 14.0 : 9.0, .bold = i % 3 != 1}),
                                         pdf::text(QStringLiteral("|"))}));
        // Words ending in a glyph whose ink passes its advance, in boxes a quarter point apart:
        // some end between the advance and the ink, where the line must break.
        std::vector<pdf::Node> sweep;
        // The widths run from 40 to 79.75 points. The weight alternates with each box, so either
        // weight moves on by half a point at a time.
        for (int i = 0; i < 160; ++i)
            sweep.push_back(pdf::box(pdf::text(QStringLiteral("DEBIT CREDIT RUNNING"), {.size = 9, .bold = i % 2 == 0}),
                                     {.width = 40 + i * 0.25}));
        pdf::Document document(testTheme(), direction);
        // The uneven margins put the content at fractions of a point, where a difference in
        // rounding between the two ways of drawing would show.
        document.addFlow({595.28, 841.89, 31.3, 36.7, 29.1, 36},
                         {pdf::column(std::move(measured)), pdf::wrap(std::move(sweep), {3, 2}), pdf::table(rows, {.widths = {{0, pdf::ColumnWidth::flex(1.3)},
                                                       {1, pdf::ColumnWidth::tight()},
                                                       {2, pdf::ColumnWidth::fixed(61.7)},
                                                       {3, pdf::ColumnWidth::flex(1)}},
                                            .cellPadding = pdf::Sides::symmetric(3.1, 2.3)})});
        const QByteArray bytes = document.save();
        // The switch goes back to true after either paper, so a paper made with false does not
        // change the documents that follow.
        pdf::setPlainTextsComposed(true);
        return bytes;
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        const PdfReadBack laidOut(paper(false, direction));
        const PdfReadBack composed(paper(true, direction));
        ASSERT_TRUE(laidOut.ready());
        ASSERT_TRUE(composed.ready());
        ASSERT_EQ(composed.pageCount(), laidOut.pageCount());
        for (int page = 0; page < laidOut.pageCount(); ++page) {
            SCOPED_TRACE(page + 1);
            EXPECT_EQ(composed.text(page).toStdString(), laidOut.text(page).toStdString()) << "selectable texts, in their order";
            // The rectangles are compared exactly, without a tolerance, because both papers are
            // meant to place each text at the same coordinates.
            for (const QString& text : texts)
                EXPECT_EQ(composed.find(page, text), laidOut.find(page, text)) << text.toStdString();
            const QImage expected = laidOut.render(page, 4);
            const QImage actual = composed.render(page, 4);
            // The sizes must agree before the loops below, which read both images at the same x
            // and y.
            ASSERT_EQ(actual.size(), expected.size());
            // Differing pixels are counted instead of stopping at the first, so a failure tells a
            // stray dot from a shifted line. At this scale one pixel is a quarter of a point.
            int differing = 0;
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x)
                    differing += expected.pixel(x, y) != actual.pixel(x, y);
            }
            EXPECT_EQ(differing, 0) << "pixels that differ at 4 pixels a point";
        }
    }
}

// A statement is measured on the screen's thread and written on the preview's worker. Each is a
// thread's first document: the worker must lay its texts out in faces of its own, not in those
// the other thread measured with, which went with that measure.
TEST(PdfLayout, ADocumentMeasuredOnOneThreadIsWrittenOnAnotherAsOneMeasuredThere)
{
    // Each call builds a new tree with the same content. The reference document gets its own, so
    // nothing that measuring may have left in the first tree can reach the expected bytes.
    const auto statement = [] {
        std::vector<pdf::Node> lines;
        for (int i = 1; i <= 40; ++i)
            lines.push_back(pdf::row({cellText(QStringLiteral("Account %1").arg(i)),
                                      cellText(QStringLiteral("AFN %1.50").arg(i * 1234), i % 2 == 0)}));
        return pdf::column(std::move(lines));
    };
    // The thread is joined before the call returns. The threads therefore run one after the other,
    // the references captured by the work stay valid, and the measuring thread has ended before
    // the writing one starts.
    const auto onAThreadOfItsOwn = [](const std::function<void()>& work) { std::thread(work).join(); };
    const pdf::Node body = statement();
    pdf::Document measured(testTheme());
    measured.addFlow(a4PageFormat(), {body});
    double height = 0;
    // The body measured here is the one already added to the document, so the save below meets
    // content that another thread has worked on.
    onAThreadOfItsOwn([&] { height = measured.measure(body, 480); });
    QByteArray written;
    onAThreadOfItsOwn([&] { written = measured.save(); });
    pdf::Document untouched(testTheme());
    untouched.addFlow(a4PageFormat(), {statement()});
    QByteArray expected;
    onAThreadOfItsOwn([&] { expected = untouched.save(); });

    // Forty rows of 9 point text need more than 360 points, which shows that the measure did lay
    // the texts out on its thread.
    EXPECT_GT(height, 40 * 9.0);
    const PdfReadBack actual(written);
    const PdfReadBack wanted(expected);
    ASSERT_TRUE(actual.ready());
    ASSERT_TRUE(wanted.ready());
    ASSERT_EQ(actual.pageCount(), wanted.pageCount());
    // Texts are compared before pixels, so a failure shows whether the words themselves changed or
    // only the way they are drawn.
    EXPECT_EQ(actual.text(0).toStdString(), wanted.text(0).toStdString());
    const QImage page = actual.render(0, 2);
    const QImage reference = wanted.render(0, 2);
    ASSERT_EQ(page.size(), reference.size());
    EXPECT_TRUE(page == reference) << "the page measured on another thread draws other pixels";
}
