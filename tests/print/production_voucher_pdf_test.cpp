// The printed voucher of a manual production run read back with QtPdf: its texts in English,
// Pashto and Dari with the direction of each, the business heading, the comment, figures to the
// cent, a long run continued over pages with its header rows repeated, a roll one page long.
#include "base/localization/builtin_catalogue.h"
#include "pdf_read_back.h"
#include "print/production_voucher_pdf.h"

#include <gtest/gtest.h>

namespace {

// A voucher with the given number of raw lines and one output line. The totals are set by hand and
// do not follow from the lines: they stay 100 and 98.5 for 0 lines as for 200, so the printed
// difference is -1.50 in each test that looks for it. The cost 12.345 has a third decimal to show
// the rounding to 12.35.
ManualProductionVoucher voucherSample(int rawLines, const QString& language)
{
    ManualProductionVoucher voucher;
    voucher.number = QStringLiteral("PRD-00042");
    // The blanks around the comment are there on purpose; the checks look for the compact
    // "nightshift".
    voucher.comment = QStringLiteral("  night shift  ");
    voucher.entryDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    voucher.totalRawCost = 100.0;
    voucher.totalProducedCost = 98.5;
    for (int i = 1; i <= rawLines; ++i)
        voucher.raw.append({QStringLiteral("Item%1").arg(i), QStringLiteral("Store"), QStringLiteral("Box"), 100.0, 2.0, 1.0, 12.345});
    voucher.output.append({QStringLiteral("Bread"), QStringLiteral("Store"), QStringLiteral("Piece"), 48.0, 0.0, 98.5});
    voucher.businessName = QStringLiteral("Noor Bakery");
    voucher.format = a4PageFormat();
    voucher.language = language;
    ProductionVoucherTexts texts;
    for (const char* code : {"en", "ps", "fa"})
        texts.insert(QString::fromLatin1(code), BuiltinCatalogue::instance().table(QString::fromLatin1(code)));
    // English stands in as the interface's language, so a key missing in the chosen language falls
    // back to its English text.
    voucher.tr = productionVoucherLookup(texts, texts.value(QStringLiteral("en")), language);
    voucher.theme = testTheme();
    return voucher;
}

// Strips a wanted text the same way compactText() strips the page; without that a text of two
// words could not be found.
QString voucherCompact(const QString& text)
{
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return compact;
}

} // namespace

// Prints the same voucher once per language and takes the expected words from the catalogue
// itself, so a changed translation needs no change here. The direction is checked by the places of
// the first and the last column.
TEST(ProductionVoucherPdf, EachLanguagePrintsItsOwnTextsInItsDirection)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        const PdfReadBack pdf(buildManualProductionVoucherPdf(voucherSample(2, language)));
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(pdf.pageCount(), 1);
        const QString all = pdf.compactText(0);
        // Word by word: a reader gives the words of a right-to-left line in either order.
        for (const char* key : {"rawMaterialsUsed", "producedItems", "totalRawMaterialsCost", "totalProducedItemCost", "difference",
                                "warehouse", "recycle"}) {
            const QString text = catalogue.ownText(language, QString::fromLatin1(key));
            // An empty text would split into no words and the loop below would pass without
            // checking anything.
            ASSERT_FALSE(text.isEmpty()) << key;
            // Each word is a copy, as the zero width non-joiner is taken out of it below.
            for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
                // The print faces draw Pashto's own letters from a neighbour glyph that reads back as another letter.
                if (word.contains(QRegularExpression(QStringLiteral("[\u067C\u06AB\u0693\u069A\u0696\u0689\u0681\u0685\u06BC\u06D0\u06CD]"))))
                    continue;
                // U+200C is not whitespace, so voucherCompact() would leave it in the word; it is
                // removed first.
                EXPECT_TRUE(all.contains(voucherCompact(word.remove(QChar(0x200C))))) << key << " " << word.toStdString();
            }
        }
        // Figures and names that are the same in each language. -1.50 is 98.5 - 100, and
        // "nightshift" is the comment without its whitespace.
        for (const char* figure : {"PRD-00042", "NoorBakery", "12.35", "100.00", "98.50", "-1.50", "nightshift"})
            EXPECT_TRUE(all.contains(QString::fromLatin1(figure))) << figure;
        // The first column stands at the start of the reading direction.
        const QRectF item = pdf.find(0, QStringLiteral("Item1"));
        const QRectF cost = pdf.find(0, QStringLiteral("12.35"));
        ASSERT_FALSE(item.isNull());
        ASSERT_FALSE(cost.isNull());
        // The item is the first column and the cost the last, so the item lies further right in
        // Pashto and Dari and further left in English.
        EXPECT_EQ(item.left() > cost.left(), language != QLatin1String("en"));
    }
}

TEST(ProductionVoucherPdf, EveryRowHeaderIncludedRunsInThePrintsDirection)
{
    // The keys as the texts, so the header reads back the same in both directions.
    for (const char* code : {"en", "ps"}) {
        SCOPED_TRACE(code);
        ManualProductionVoucher voucher = voucherSample(1, QString::fromLatin1(code));
        // With both tables empty each key comes out as itself.
        voucher.tr = productionVoucherLookup({}, {}, voucher.language);
        const PdfReadBack pdf(buildManualProductionVoucherPdf(voucher));
        // The search minds upper and lower case: "item" passes over the line's "Item1" and "cost"
        // over "totalRawMaterialsCost", so both boxes are those of the header.
        const QRectF item = pdf.find(0, QStringLiteral("item"));
        const QRectF cost = pdf.find(0, QStringLiteral("cost"));
        const QRectF line = pdf.find(0, QStringLiteral("Item1"));
        ASSERT_FALSE(item.isNull());
        ASSERT_FALSE(cost.isNull());
        ASSERT_FALSE(line.isNull());
        const bool rtl = voucher.language == QLatin1String("ps");
        EXPECT_EQ(item.left() > cost.left(), rtl);
        // Header and entry differ in width, so their centres may be up to 40 points apart.
        EXPECT_NEAR(item.center().x(), line.center().x(), 40) << "the header stands over its column";
    }
}

TEST(ProductionVoucherPdf, HeadingCommentAndMissingTextsFollowTheirRules)
{
    // One voucher to print, with the texts that must and must not be on its first page. They are
    // compared with the compact text, so they are written without whitespace.
    struct Case {
        const char* name;
        QString business;
        QString comment;
        bool withTexts;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"an empty business name prints the program's", QStringLiteral("  "), QStringLiteral("x"), true,
         {QStringLiteral("Kestrovan")}, {}},
        {"a comment of blanks is left out", QStringLiteral("Noor"), QStringLiteral("   "), true, {QStringLiteral("Noor")},
         {QStringLiteral("nightshift")}},
        {"a key neither language has prints as itself", QStringLiteral("Noor"), QString(), false,
         {QStringLiteral("rawMaterialsUsed"), QStringLiteral("totalProducedItemCost")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualProductionVoucher voucher = voucherSample(1, QStringLiteral("en"));
        voucher.businessName = c.business;
        voucher.comment = c.comment;
        // Replaces the catalogue lookup of the sample by one that knows no text at all.
        if (!c.withTexts)
            voucher.tr = productionVoucherLookup({}, {}, QStringLiteral("en"));
        const PdfReadBack pdf(buildManualProductionVoucherPdf(voucher));
        for (const QString& text : c.present)
            EXPECT_TRUE(pdf.compactText(0).contains(text)) << text.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(pdf.compactText(0).contains(text)) << text.toStdString();
    }
    // The chosen language first, then the interface's, then the key.
    const auto tr = productionVoucherLookup({{QStringLiteral("ps"), {{QStringLiteral("a"), QStringLiteral("A-ps")}}}},
                                            {{QStringLiteral("a"), QStringLiteral("A-en")}, {QStringLiteral("b"), QStringLiteral("B-en")}},
                                            QStringLiteral("ps"));
    // "a" is in both tables and the Pashto one wins, "b" is in the interface's table alone, and
    // "c" is in neither.
    EXPECT_EQ(tr(QStringLiteral("a")), QStringLiteral("A-ps"));
    EXPECT_EQ(tr(QStringLiteral("b")), QStringLiteral("B-en"));
    EXPECT_EQ(tr(QStringLiteral("c")), QStringLiteral("c"));
}

TEST(ProductionVoucherPdf, ALongRunGoesOnOverPagesWithEveryLineAndItsHeaderRepeated)
{
    // A number of raw lines on one paper, and whether the print must take more than one page.
    struct Case {
        const char* name;
        int lines;
        PageFormat format;
        bool manyPages;
    };
    const Case cases[] = {
        {"a short run on A4", 3, a4PageFormat(), false},
        {"a short run on A5", 3, a5PageFormat(), false},
        {"200 lines on A4", 200, a4PageFormat(), true},
        {"200 lines on a roll stay one long page", 200, invoicePageFormats().back().second, false},
        {"no raw lines: the header row alone", 0, a4PageFormat(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualProductionVoucher voucher = voucherSample(c.lines, QStringLiteral("en"));
        voucher.format = c.format;
        const PdfReadBack pdf(buildManualProductionVoucherPdf(voucher));
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(pdf.pageCount() > 1, c.manyPages) << pdf.pageCount();
        EXPECT_NEAR(pdf.pageSize(0).width(), c.format.width, 0.5);
        // A roll's height follows its content, so only the sheet formats have a height to compare
        // with.
        if (c.format.height > 0 && !isRollFormat(c.format)) {
            EXPECT_NEAR(pdf.pageSize(0).height(), c.format.height, 0.5);
        }
        // The needles follow the print from top to bottom: the raw table's title and header, its
        // lines, then the produced items and the difference.
        QStringList needles{QStringLiteral("RawMaterialsUsed"), QStringLiteral("Recycle")};
        // The warehouse name closes the item's number: "Item1" alone would also be found in
        // "Item10", while "Item1Store" is not.
        for (int i = 1; i <= c.lines; ++i)
            needles.append(QStringLiteral("Item%1Store").arg(i));
        needles << QStringLiteral("ProducedItems") << QStringLiteral("Bread") << QStringLiteral("-1.50");
        // The pages are joined first, so the lines are followed across page breaks. A repeated
        // header between two lines does no harm, as the search only goes forward.
        EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(), needles), QString());
        // Every page a table goes on to opens with its header row.
        for (int page = 1; page < pdf.pageCount(); ++page) {
            const QString text = pdf.compactText(page);
            // Every table line names the warehouse "Store", so its absence means a page without
            // table lines, which needs no header.
            if (text.contains(QStringLiteral("Store"))) {
                EXPECT_TRUE(text.contains(QStringLiteral("ItemWarehouseUnitQty"))) << page;
            }
        }
    }
    // The case above shows that 200 lines stay on one page; this one shows that the page grows
    // with them.
    ManualProductionVoucher roll = voucherSample(200, QStringLiteral("en"));
    roll.format = invoicePageFormats().back().second;
    ASSERT_TRUE(isRollFormat(roll.format));
    const PdfReadBack long_(buildManualProductionVoucherPdf(roll));
    // Cuts the same voucher down to its first three lines, so the two prints differ in nothing
    // else.
    roll.raw.resize(3);
    const PdfReadBack short_(buildManualProductionVoucherPdf(roll));
    EXPECT_GT(long_.pageSize(0).height(), short_.pageSize(0).height());
}

TEST(ProductionVoucherPdf, ARollLeavesOutAUnitColumnNoLineFillsAndKeepsEveryHeaderReadable)
{
    // Two lines on A4 or on a roll. Without units the field is cleared in the raw and the output
    // lines alike, as one filled line is enough to keep a column.
    const auto sample = [](bool roll, bool units) {
        ManualProductionVoucher voucher = voucherSample(2, QStringLiteral("en"));
        if (roll)
            voucher.format = invoicePageFormats().back().second;
        if (!units) {
            for (ProductionVoucherRawLine& line : voucher.raw)
                line.unit.clear();
            for (ProductionVoucherOutputLine& line : voucher.output)
                line.unit.clear();
        }
        return voucher;
    };
    // Each header as tall as on A4, where nothing is squeezed, within a half.
    const PdfReadBack a4(buildManualProductionVoucherPdf(sample(false, true)));
    ASSERT_TRUE(a4.ready());
    // unitHeader tells whether the unit column must be printed: it goes only when the paper is a
    // roll and no line has a unit.
    struct Case {
        const char* name;
        bool roll;
        bool units;
        bool unitHeader;
    };
    const Case cases[] = {
        {"a roll without units", true, false, false},
        {"a roll with units", true, true, true},
        {"A4 without units keeps its columns", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ManualProductionVoucher voucher = sample(c.roll, c.units);
        // The roll is taken as the last of the invoice formats; this stops the case if that place
        // ever holds another paper.
        ASSERT_EQ(isRollFormat(voucher.format), c.roll);
        const PdfReadBack pdf(buildManualProductionVoucherPdf(voucher));
        ASSERT_TRUE(pdf.ready());
        // The lines' own units are "Box" and "Piece", so they are not mistaken for the header.
        EXPECT_EQ(pdf.compactText(0).contains(QStringLiteral("Unit")), c.unitHeader) << pdf.compactText(0).toStdString();
        QStringList headers{QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Recycle"), QStringLiteral("Damage"),
                            QStringLiteral("Cost")};
        if (c.unitHeader)
            headers.append(QStringLiteral("Unit"));
        for (const QString& header : headers) {
            const QRectF found = pdf.find(0, header);
            ASSERT_FALSE(found.isNull()) << header.toStdString();
            // A header 10 points high on A4 must be more than 5 here. A header broken or shrunk
            // beyond reading fails this or the search before it.
            EXPECT_GT(found.height(), a4.find(0, header).height() * 0.5) << header.toStdString();
        }
        // Leaving out a column must not take lines with it: the first raw line and the output line
        // are still there, in that order.
        EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(), {QStringLiteral("Item1Store"), QStringLiteral("Bread")}), QString());
    }
}
