/*
 * Builds report PDFs in memory, reads the bytes back through PdfReadBack and checks page text,
 * page sizes and the places where words stand. reportOf and ledgerOf fill a ReportPdfBuilder2 that
 * turns itself into bytes, while bookLedger feeds the ledger's own print function through
 * bookLedgerPdf, which fills a document and then saves it. Compact page text is searched without
 * spaces, so the expected words are written together there. Titles, amounts and print times are
 * fixed, which lets the checks name exact figures. The last tests leave the page and check the
 * print time, the step from a ReportModel to a builder, and the translation of labels.
 */
#include "print/report_pdf.h"

#include "base/localization/builtin_catalogue.h"
#include "domain/reports/report_format.h"
#include "print/ledger_report_pdf.h"
#include "print/pdf_fonts.h"

#include "pdf_read_back.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The position checks further down count on this margin of 36 points on all four sides: they add
// it to the left edge or take it from the right edge of the page.
PageFormat a4Portrait()
{
    PageFormat format = a4PageFormat();
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 36;
    return format;
}

// Works on its own copy, so the caller's format stays upright. The margins are not turned with the
// paper, which makes no difference for a4Portrait, where all four are equal.
PageFormat landscape(PageFormat format)
{
    std::swap(format.width, format.height);
    return format;
}

// A report of n numbered rows: the reference, a customer and an amount.
ReportPdfBuilder2 reportOf(int n)
{
    // The language code is left at its default here; a test that needs another language sets it on
    // the returned builder before build.
    ReportPdfBuilder2 builder;
    builder.theme = ReportPdfTheme::create(testTheme());
    builder.title = QStringLiteral("Sales Summary");
    builder.letterhead.businessName = QStringLiteral("Kabul Traders");
    builder.meta = {{QStringLiteral("Date Range"), QStringLiteral("01/01/2025 – 31/12/2025")},
                    {QStringLiteral("Customer"), QStringLiteral("Ahmad")}};
    builder.columns
        = {{2, QStringLiteral("Invoice"), false}, {3, QStringLiteral("Customer"), false}, {2, QStringLiteral("Amount"), true}};
    // Row 0 becomes R001X, Ahmad, 100.00 and row 199 becomes R200X, Ahmad, 299.00. The X closes
    // the number, so no reference can be found as a part of a longer one.
    for (int i = 0; i < n; ++i)
        builder.rows.append({QStringLiteral("R%1X").arg(i + 1, 3, 10, QLatin1Char('0')), QStringLiteral("Ahmad"),
                             QStringLiteral("%1.00").arg(100 + i)});
    // A fixed text and not the sum of the rows. With 200 rows the amounts end at 299.00, so
    // finding 1,234.50 on a page can only mean the totals row.
    builder.footer = QStringList{QStringLiteral("Total"), QString(), QStringLiteral("1,234.50")};
    builder.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    return builder;
}

// The page each numbered row is found on, in order; -1 when a row is missing.
QList<int> pagesOfRows(const PdfReadBack& pdf, int n)
{
    // Element i belongs to row i + 1, so the list can be compared with its neighbours to check the
    // order and searched for a page number to get a row.
    QList<int> pages;
    for (int i = 0; i < n; ++i) {
        // Has to give the same text as the reference in reportOf, padding and closing X included,
        // or no row would be found.
        const QString needle = QStringLiteral("R%1X").arg(i + 1, 3, 10, QLatin1Char('0'));
        int found = -1;
        for (int p = 0; p < pdf.pageCount(); ++p)
            if (pdf.compactText(p).count(needle) == 1)
                found = found < 0 ? p : -2; // twice would be a fault
        pages.append(found);
    }
    return pages;
}

// Both negative results of pagesOfRows, a missing row and one met on two pages, fail the same
// check for 0 or more, and that check stops the test before the order is compared.
TEST(ReportPdf, TwoHundredRowsFlowOverPagesWithTheHeaderRepeatedAndTheTotalsLast)
{
    const ReportPdfBuilder2 builder = reportOf(200);
    const PdfReadBack pdf(builder.build(a4Portrait()));
    ASSERT_TRUE(pdf.ready());
    // The checks below look at the second page by its index 1 and treat the last page apart from
    // the others, so the report has to run over several pages first.
    ASSERT_GE(pdf.pageCount(), 3);
    const QList<int> pages = pagesOfRows(pdf, 200);
    for (int i = 0; i < pages.size(); ++i) {
        ASSERT_GE(pages[i], 0) << "row " << i + 1 << " printed once";
        if (i > 0) {
            EXPECT_GE(pages[i], pages[i - 1]) << "rows in order";
        }
    }
    // Page 2 starts with the header labels in capitals, above its first row.
    const QRectF header = pdf.find(1, QStringLiteral("INVOICE"));
    ASSERT_FALSE(header.isNull());
    // The first position that holds page 1 is the zero-based row that opens the second page.
    // Position 40, for instance, stands for reference R041X, hence the + 1 in the next search.
    const int firstOnPage2 = static_cast<int>(pages.indexOf(1));
    const QRectF row = pdf.find(1, QStringLiteral("R%1X").arg(firstOnPage2 + 1, 3, 10, QLatin1Char('0')));
    // Positions grow downwards, so the smaller top is the one higher on the page.
    EXPECT_LT(header.top(), row.top());
    const int last = pdf.pageCount() - 1;
    EXPECT_TRUE(pdf.compactText(last).contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(pdf.compactText(last).contains(QStringLiteral("5/3/2024")));
    EXPECT_GT(pdf.find(last, QStringLiteral("1,234.50")).top(), pdf.find(last, QStringLiteral("R200X")).top());
    for (int p = 0; p < last; ++p)
        EXPECT_FALSE(pdf.compactText(p).contains(QStringLiteral("1,234.50"))) << "totals only after the last row";
}

// A general ledger of n rows as wide as the real one: nine columns, a long description, signed
// amounts of five digits and more.
ReportPdfBuilder2 ledgerOf(int n, const QString& language)
{
    // Sets the language before build, as the builder takes its direction from it. The labels stay
    // English in both languages because no translator is set.
    ReportPdfBuilder2 builder;
    builder.theme = ReportPdfTheme::create(testTheme());
    builder.languageCode = language;
    builder.title = QStringLiteral("General Ledger");
    builder.columns = {{2, QStringLiteral("Date"), false},         {2, QStringLiteral("Journal Number"), false},
                       {3, QStringLiteral("Reference Number"), false}, {2, QStringLiteral("Account Code"), false},
                       {3, QStringLiteral("Account Name"), false},  {4, QStringLiteral("Description"), false},
                       {2, QStringLiteral("Debit"), true},          {2, QStringLiteral("Credit"), true},
                       {2, QStringLiteral("Running Balance"), true}};
    for (int i = 0; i < n; ++i) {
        // The part after the point is i % 90 + 10, so it runs from 10 to 99 and needs no padding:
        // row 0 gives 47901.10, row 1 gives 48032.11 and row 90 starts again at .10.
        const QString amount = QStringLiteral("؋ %1.%2").arg(47901 + i * 131).arg(i % 90 + 10);
        // The day stays between 01 and 28, so the date is valid in January. The journal number is
        // the row in four hex digits followed by A2B: row 255 gives 00FFA2B.
        builder.rows.append({QStringLiteral("%1/01/2026").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("%1A2B").arg(i, 4, 16, QLatin1Char('0')).toUpper(),
                             QStringLiteral("Sale Invoice #%1").arg(9000 + i), QStringLiteral("1200-%1").arg(i % 7),
                             QStringLiteral("Karimi Brothers Trading Company"),
                             QStringLiteral("Goods sold on credit to the customer for the second quarter of the year"),
                             amount, QStringLiteral("—"), QStringLiteral("؋ -%1.47").arg(1047901 + i)});
    }
    // The empty cells keep the footer at nine entries, which puts the two totals under the debit
    // and credit columns.
    builder.footer = QStringList{QStringLiteral("Total"), {}, {}, {}, {}, {}, QStringLiteral("؋ 98765432.10"),
                                 QStringLiteral("؋ 98765432.10"), {}};
    builder.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    return builder;
}

// Three hundred rows of nine columns leave little room on upright A4, so a figure that broke over
// two lines or lost a digit would no longer be found in one piece in the text.
TEST(ReportPdf, EveryFigureOfAThreeHundredRowLedgerPrintsWholeInEnglishAndDari)
{
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        const ReportPdfBuilder2 builder = ledgerOf(300, language);
        const PdfReadBack pdf(builder.build(a4Portrait()));
        ASSERT_TRUE(pdf.ready());
        ASSERT_GT(pdf.pageCount(), 3);
        const QString all = pdf.compactTextOfAll();
        int missing = 0;
        for (const QStringList& row : builder.rows) {
            // Dates, codes and amounts: each in one piece, the minus before its digits.
            for (int column : {0, 1, 3, 6, 8}) {
                // The page text has no spaces and the currency sign is not part of the check, so
                // both are taken out: row 0's balance is searched as -1047901.47. Columns 2, 4 and
                // 5 hold words that may wrap, and column 7 only a dash.
                QString figure = row[column];
                figure.remove(QLatin1Char(' ')).remove(QStringLiteral("؋"));
                // The counter goes up only for a figure that was not found. The first five are
                // reported by name, the rest are just counted, and the check after the loop fails
                // on the full number.
                if (!all.contains(figure) && ++missing <= 5)
                    ADD_FAILURE() << figure.toStdString() << " is not whole in the page text";
            }
        }
        EXPECT_EQ(missing, 0);
        EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("98765432.10")))
            << "the totals row, whole, on the last page";
        for (int page = 0; page < pdf.pageCount(); ++page)
            EXPECT_TRUE(pdf.compactText(page).contains(QStringLiteral("RUNNINGBALANCE"))) << "the header on page " << page;
        // The texts wrap at their spaces: the description's words stay whole.
        EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("Goodssoldoncredit")));
    }
}

// A general ledger as the ledger tab prints it: nine columns on A4 portrait, the afghani sign
// before each amount, descriptions of several words and the wide totals of a long book.
std::vector<GeneralLedgerRow> bookLedger(int n)
{
    // Picked by i % 4 together with the account code, so each code from 1200-0 to 1200-3 keeps one
    // name.
    static const QStringList names{QStringLiteral("Karimi Brothers Trading"), QStringLiteral("Ahmad Shah"),
                                   QStringLiteral("Kabul Bank"), QStringLiteral("Cash")};
    static const QStringList descriptions{QStringLiteral("Goods sold on credit, invoice %1"),
                                          QStringLiteral("Payment received in cash for invoice %1"),
                                          QStringLiteral("Refund of returned goods %1")};
    std::vector<GeneralLedgerRow> rows;
    for (int i = 0; i < n; ++i) {
        // Each row has either a debit or a credit. Rows 1, 4, 7 and so on are credits, in step
        // with the payment text at index 1: row 1 has a credit of 251.50, row 3 a debit of
        // 1411.75.
        const double debit = i % 3 == 1 ? 0 : 1000 + i * 137.25;
        // The values are given by position, with the credit before the date and the debit after
        // it. Two neighbours of one type could be swapped without a compile error. The dates do
        // not repeat within 365 rows and the journal numbers are distinct, so both can identify a
        // row.
        rows.push_back({QStringLiteral("1200-%1").arg(i % 4), names[i % 4], debit > 0 ? 0 : 250.5 + i,
                        QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(9, 0)), debit,
                        descriptions[i % 3].arg(9000 + i), QStringLiteral("%1").arg(0x3C4D5E00 + i, 8, 16, QLatin1Char('0')).toUpper(),
                        QStringLiteral("Sale Invoice #") + QStringLiteral("%1").arg(0x7A000 + i, 8, 16, QLatin1Char('0')).toUpper(),
                        -(47901.47 + i * 3)});
    }
    return rows;
}

// Column names in hidden are keys such as referenceNumber, not printed labels; the default leaves
// every column in.
QByteArray bookLedgerPdf(const std::vector<GeneralLedgerRow>& rows, const QString& language, const QSet<QString>& hidden = {})
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    // A key without a text in the catalogue prints as itself, so a label is never left empty by
    // the lookup.
    const PdfLookup lookup = [language](const QString& key) {
        const QString text = BuiltinCatalogue::instance().ownText(language, key);
        return text.isEmpty() ? key : text;
    };
    // The direction goes to the document and to the ledger function alike, and the two have to
    // agree.
    const bool rtl = isRtlPrintLanguage(language);
    pdf::Document document(theme.font, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    buildGeneralLedgerPdf(document, theme, rows, [](double amount) { return QStringLiteral("؋ ") + fmtMoney(amount); }, {},
                          QColor(0xE5, 0xE7, 0xEB), a4PageFormat(), lookup, PrintLetterhead{}, rtl,
                          QDateTime(QDate(2026, 3, 5), QTime(9, 7)), hidden);
    return document.save();
}

// A date in the rows' own print style, on one line and on two: how high its glyphs stand and
// how far one line is below the one before.
struct BodyLine {
    double glyphs = 0;
    double pitch = 0;
};
BodyLine bodyLineOf(const QString& date)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    pdf::Document document(theme.font);
    document.addFlow(a4PageFormat(), {pdf::text(date + QLatin1Char('\n') + date, theme.body)});
    const PdfReadBack pdf(document.save());
    const double glyphs = pdf.find(0, date).height();
    // The second search joins the two lines because the break between them is not part of the
    // searched text. With glyphs 9 high and a box of 21 for both lines, the pitch would be 12.
    return {glyphs, pdf.find(0, date + date).height() - glyphs};
}

TEST(ReportPdf, ALedgerOnPortraitA4GivesItsWordsTheRoomItsFiguresLeave)
{
    const std::vector<GeneralLedgerRow> rows = bookLedger(300);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("fa")}) {
        SCOPED_TRACE(language.toStdString());
        const PdfReadBack pdf(bookLedgerPdf(rows, language));
        ASSERT_TRUE(pdf.ready());
        // Rows a page: each journal number once, on the page that holds its row.
        QStringList pages;
        for (int page = 0; page < pdf.pageCount(); ++page)
            pages << pdf.compactText(page);
        // One counter for each page. On the assumption of rows in order, which the journal numbers
        // bear out, perPage[0] is also the index of the first row on the second page.
        QList<int> perPage(pdf.pageCount(), 0);
        for (const GeneralLedgerRow& row : rows)
            for (int page = 0; page < pdf.pageCount(); ++page)
                perPage[page] += int(pages[page].count(row.journalNo));
        EXPECT_EQ(std::accumulate(perPage.begin(), perPage.end(), 0), 300) << "every journal number once";
        // The first and last pages are left out of the minimum, since the last one holds only the
        // rows that remain.
        for (int page = 1; page + 1 < pdf.pageCount(); ++page)
            EXPECT_GE(perPage[page], language == QStringLiteral("en") ? 15 : 16) << "rows on page " << page + 1;

        // The figures at the print style's size, and the descriptions at two words a line or
        // more: none stands a word a line.
        const QString firstDate = fmtDate(rows[size_t(perPage[0])].date);
        const BodyLine line = bodyLineOf(firstDate);
        const QRectF date = pdf.find(1, firstDate);
        ASSERT_FALSE(date.isNull());
        // A smaller height would mean that the date was shrunk to fit, and a larger one that it
        // broke over two lines.
        EXPECT_NEAR(date.height(), line.glyphs, 0.3) << "a date drawn at its size";
        int looked = 0;
        for (int i = perPage[0]; i < perPage[0] + perPage[1]; ++i) {
            const QString& text = rows[size_t(i)].description;
            const QRectF description = pdf.find(1, text);
            ASSERT_FALSE(description.isNull()) << text.toStdString();
            const int words = int(text.split(QLatin1Char(' ')).size());
            // The first line takes the height of its glyphs and each further line adds one pitch,
            // so a box of glyphs plus two pitches gives 3 lines. Seven words may take up to 4
            // lines, six words up to 3.
            const int lines = 1 + int(std::lround((description.height() - line.glyphs) / line.pitch));
            EXPECT_LE(lines, (words + 1) / 2) << text.toStdString() << " on " << lines << " lines";
            ++looked;
        }
        // Keeps the loop from passing without having compared a single description.
        EXPECT_GT(looked, 0);

        // The totals, the widest figures, whole on the last page and as large as a row's.
        const QString all = pages.join(QString());
        const int last = pdf.pageCount() - 1;
        double debit = 0;
        double credit = 0;
        // The expected totals are summed here from the rows, apart from the print function, and
        // formatted with the same fmtMoney before the search.
        for (const GeneralLedgerRow& row : rows) {
            debit += row.debit;
            credit += row.credit;
            for (const QString& figure : {fmtMoney(row.runningBalance), fmtDate(row.date), row.accountCode})
                EXPECT_TRUE(all.contains(figure)) << figure.toStdString() << " whole";
        }
        const QRectF total = pdf.find(last, fmtMoney(debit));
        const QRectF totalCredit = pdf.find(last, fmtMoney(credit));
        // The last row's balance serves as the measure for body figures, so that row has to share
        // the last page with the totals.
        const QRectF balance = pdf.find(last, fmtMoney(rows.back().runningBalance));
        ASSERT_FALSE(total.isNull() || totalCredit.isNull() || balance.isNull()) << pdf.text(last).toStdString();
        EXPECT_NEAR(total.height(), balance.height(), 0.3) << "the total drawn at the rows' size";
        EXPECT_NEAR(totalCredit.height(), balance.height(), 0.3);
    }
}

TEST(ReportPdf, ALedgerWithAHiddenColumnLeavesItOutAndGivesItsRoomToTheWords)
{
    const std::vector<GeneralLedgerRow> rows = bookLedger(120);
    const PdfReadBack shown(bookLedgerPdf(rows, QStringLiteral("en")));
    const PdfReadBack hidden(bookLedgerPdf(rows, QStringLiteral("en"), {QStringLiteral("referenceNumber")}));
    const QString text = hidden.compactTextOfAll();
    EXPECT_FALSE(text.contains(QStringLiteral("REFERENCENUMBER")));
    // The reference holds spaces, which the compact text does not, so they are removed before the
    // search. Without that the check would pass even with the column printed.
    EXPECT_FALSE(text.contains(QString(rows[0].referenceNo).remove(QLatin1Char(' '))));
    EXPECT_TRUE(shown.compactTextOfAll().contains(QStringLiteral("REFERENCENUMBER")));
    EXPECT_LE(hidden.pageCount(), shown.pageCount());
    // The description column is wider without the reference beside it.
    const QRectF wide = hidden.find(0, rows[1].description);
    // Row 1 has the longest of the three description texts, seven words, so it shows a change of
    // width best. Fewer lines make a lower box, and an equal height is accepted too.
    const QRectF narrow = shown.find(0, rows[1].description);
    ASSERT_FALSE(wide.isNull() || narrow.isNull());
    EXPECT_LE(wide.height(), narrow.height());
}

TEST(ReportPdf, LandscapeSpreadsTheColumnsAndTakesMorePages)
{
    const ReportPdfBuilder2 builder = reportOf(200);
    const PdfReadBack portrait(builder.build(a4Portrait()));
    const PdfReadBack wide(builder.build(landscape(a4Portrait())));
    // 841.89 points are the 297 mm of A4's long side, now the width.
    EXPECT_NEAR(wide.pageSize(0).width(), 841.89, 0.5);
    EXPECT_GT(wide.pageCount(), portrait.pageCount());
    // The amount column ends at the right margin of the wider page.
    const QRectF amount = wide.find(0, QStringLiteral("AMOUNT"));
    // The right margin lies at 805.89 points; the label has to end beyond 785.89, which leaves 20
    // points for the space inside the cell.
    EXPECT_GT(amount.right(), 841.89 - 36 - 20);
}

TEST(ReportPdf, LegalPagesAndShortRows)
{
    // Legal paper, 8.5 by 14 inches at 72 points to the inch.
    PageFormat legal{612, 1008, 36, 36, 36, 36};
    ReportPdfBuilder2 builder = reportOf(3);
    // One cell where the report has three columns: build has to accept a row shorter than the
    // column list.
    builder.rows[1] = {QStringLiteral("R002X")};
    const PdfReadBack pdf(builder.build(legal));
    ASSERT_TRUE(pdf.ready());
    EXPECT_NEAR(pdf.pageSize(0).width(), 612, 0.5);
    EXPECT_NEAR(pdf.pageSize(0).height(), 1008, 0.5);
    EXPECT_EQ(pdf.pageCount(), 1);
    // One Ahmad comes from the customer line above the table and two from rows 1 and 3.
    EXPECT_EQ(pdf.compactText(0).count(QStringLiteral("Ahmad")), 3) << "the short row prints empty cells, nothing else";
}

TEST(ReportPdf, LabelsPassTheTranslatorAndValuesDoNot)
{
    ReportPdfBuilder2 builder = reportOf(2);
    builder.translator = [](const QString& label) {
        return label == QStringLiteral("Total")   ? QStringLiteral("Summe")
            : label == QStringLiteral("Customer") ? QStringLiteral("Kunde")
                                                  : label;
    };
    // Label and value are the same word on purpose: only the label may change, which gives
    // Kunde:Customer.
    builder.meta = {{QStringLiteral("Customer"), QStringLiteral("Customer")}};
    const PdfReadBack pdf(builder.build(a4Portrait()));
    const QString text = pdf.compactText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Summe")));
    EXPECT_FALSE(text.contains(QStringLiteral("Total")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Kunde:Customer"))) << text.toStdString();
    // The capitals are made from the translated label. Translating after the change would hand
    // CUSTOMER to the translator, which does not know it.
    EXPECT_TRUE(text.contains(QStringLiteral("KUNDE")));
}

TEST(ReportPdf, DariPutsTheFirstColumnAtTheRightAndFiguresAtTheLeft)
{
    ReportPdfBuilder2 builder = reportOf(3);
    // The language code alone turns the report round; no direction is set by hand.
    builder.languageCode = QStringLiteral("fa");
    builder.columns[0].label = QStringLiteral("شماره");
    EXPECT_TRUE(builder._pdfRtl());
    const PdfReadBack pdf(builder.build(a4Portrait()));
    const QRectF first = pdf.find(0, QStringLiteral("R001X"));
    const QRectF amount = pdf.find(0, QStringLiteral("100.00"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(amount.isNull());
    EXPECT_GT(first.left(), amount.right()) << "the first column stands at the right";
    // The column's right alignment is mirrored with the page, so the amount starts within 20
    // points of the left margin at 36.
    EXPECT_LT(amount.left(), 36 + 20) << "a right-aligned column aligns to the left";
}

TEST(ReportPdf, PrintTimeAndTheModel)
{
    // Day, month and hour print without a leading zero, the minutes with two digits, and two
    // spaces part date from time.
    EXPECT_EQ(reportPrintTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7))), QStringLiteral("5/3/2024  9:07"));
    EXPECT_EQ(reportPrintTime(QDateTime(QDate(2024, 11, 25), QTime(14, 30))), QStringLiteral("25/11/2024  14:30"));
    ReportModel model;
    model.title = QStringLiteral("Stock");
    model.columns = {{QStringLiteral("Product"), 3}, {QStringLiteral("Note")}, {QStringLiteral("Qty"), 1, true, 125.0}};
    model.addRow({ReportCell::ofText(QStringLiteral("Tea")), ReportCell::ofText(QStringLiteral("x")), ReportCell::ofQty(4)});
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    // Hiding Note drops its column, its cell in the row and its place in the footer together, so
    // the remaining two stay in line.
    const ReportPdfBuilder2 builder = ReportPdfBuilder2::fromModel(model, {QStringLiteral("Note")}, {});
    ASSERT_EQ(builder.columns.size(), 2);
    EXPECT_EQ(builder.columns[1].label, QStringLiteral("Qty"));
    EXPECT_TRUE(builder.columns[1].rightAlign);
    EXPECT_EQ(builder.columns[0].flex, 3) << "no width: its own flex";
    EXPECT_EQ(builder.columns[1].flex, 13) << "a width of 125 on screen: 12.5 rounded away from zero";
    EXPECT_EQ(builder.rows, (QList<QStringList>{{QStringLiteral("Tea"), QStringLiteral("4")}}));
    EXPECT_EQ(builder.footer, (QStringList{QStringLiteral("Total"), QStringLiteral("4")}));
}

TEST(ReportLabelTranslator, CasesOfThePrintLanguage)
{
    // Total stands under two keys here and under different Dari texts below. A QHash has no fixed
    // order, so the choice between the two keys must not depend on the order of iteration.
    const QHash<QString, QString> english = {{QStringLiteral("amount"), QStringLiteral("Amount")},
                                             {QStringLiteral("total"), QStringLiteral("Total")},
                                             {QStringLiteral("totalAmount"), QStringLiteral("Total")}};
    const QHash<QString, QString> dari = {{QStringLiteral("amount"), QStringLiteral("مبلغ")},
                                          {QStringLiteral("total"), QStringLiteral("مجموع")},
                                          {QStringLiteral("totalAmount"), QStringLiteral("مبلغ کل")}};
    struct Case {
        const char* name;
        std::optional<QHash<QString, QString>> print;
        QString label;
        QString printed;
    };
    const Case cases[] = {
        {"print language not cached", std::nullopt, QStringLiteral("Amount"), QStringLiteral("Amount")},
        {"print language is the screen's", english, QStringLiteral("Amount"), QStringLiteral("Amount")},
        {"a known label", dari, QStringLiteral("Amount"), QStringLiteral("مبلغ")},
        {"two keys with one text: the first key keeps it", dari, QStringLiteral("Total"), QStringLiteral("مجموع")},
        {"an unknown label", dari, QStringLiteral("Ahmad"), QStringLiteral("Ahmad")},
        {"the empty label", dari, QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printed label is traced back to its key in the screen language and then looked up in
        // the print language: Amount leads to amount and on to مبلغ. Where a step finds nothing,
        // the label comes back unchanged.
        EXPECT_EQ(reportLabelTranslator(english, c.print)(c.label), c.printed);
    }
}

} // namespace
