// The printed voucher of an automatic production run read back with QtPdf: its texts in English,
// Pashto and Dari in the direction of each, whole cost percents, the four totals, the business
// heading, a long run continued over pages with its header rows repeated, a roll one page long.
#include "base/localization/builtin_catalogue.h"
#include "pdf_read_back.h"
#include "print/production_voucher_pdf.h"

#include <gtest/gtest.h>

namespace auto_production_voucher_pdf_test {

// The four totals are fixed figures that don't follow from the lines: two raw lines at 12.345 come
// to 24.69, yet the voucher still says 120. A print that added up its lines instead of taking the
// stored totals would fail on them.
AutoProductionVoucher sample(int rawLines, const QString& language, int outputLines = 1)
{
    AutoProductionVoucher voucher;
    voucher.number = QStringLiteral("APRD-00042");
    voucher.entryDate = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
    voucher.totalRawCost = 120.0;
    voucher.totalDamageCost = 7.25;
    voucher.systemExpenses = 30.0;
    voucher.totalRealCost = 150.0;
    for (int i = 1; i <= rawLines; ++i)
        voucher.raw.append({QStringLiteral("Flour%1").arg(i), QStringLiteral("Store"), QStringLiteral("Bag"), 4.0, 0.0, 1.0, 12.345});
    for (int i = 1; i <= outputLines; ++i)
        voucher.output.append({QStringLiteral("Bread%1").arg(i), QStringLiteral("Store"), QStringLiteral("Piece"), 48.0, 33.6, 98.5});
    voucher.businessName = QStringLiteral("Noor Bakery");
    voucher.format = a4PageFormat();
    voucher.language = language;
    // Texts for all three languages are loaded whichever one is printed. The lookup also gets the
    // English table, which steps in for a key the print language lacks.
    ProductionVoucherTexts texts;
    for (const char* code : {"en", "ps", "fa"})
        texts.insert(QString::fromLatin1(code), BuiltinCatalogue::instance().table(QString::fromLatin1(code)));
    voucher.tr = productionVoucherLookup(texts, texts.value(QStringLiteral("en")), language);
    voucher.theme = testTheme();
    return voucher;
}

// Page text is compared with its white space gone, since a reader may put breaks wherever glyphs
// stand apart; the words sought have to lose theirs too. "Noor Bakery" is therefore looked for as
// "NoorBakery".
QString compact(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TEST(AutoProductionVoucherPdf, EachLanguagePrintsItsOwnTextsAndFiguresInItsDirection)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    for (const char* code : {"en", "ps", "fa"}) {
        const QString language = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        const PdfReadBack pdf(buildAutoProductionVoucherPdf(sample(2, language)));
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(pdf.pageCount(), 1);
        const QString all = pdf.compactText(0);
        for (const char* key : {"rawMaterialsUsed", "producedItems", "totalRawCost", "systemExpenses", "totalRealCost", "warehouse",
                                "costPercent", "damage"}) {
            const QString text = catalogue.ownText(language, QString::fromLatin1(key));
            // An empty text would split into no words, and the loop below would pass without
            // having checked anything.
            ASSERT_FALSE(text.isEmpty()) << key;
            // Words are sought one at a time, so neither a wrapped caption nor the order in which
            // a reader returns right-to-left words matters.
            for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
                // The print faces draw Pashto's own letters from a neighbour glyph that reads back as another letter.
                if (word.contains(QRegularExpression(QStringLiteral("[\u067C\u06AB\u0693\u069A\u0696\u0689\u0681\u0685\u06BC\u06D0\u06CD]"))))
                    continue;
                // U+200C, the zero-width non-joiner, only keeps two letters from joining and draws
                // nothing itself, so it is taken out of the word before the search.
                EXPECT_TRUE(all.contains(compact(word.remove(QChar(0x200C))))) << key << " " << word.toStdString();
            }
        }
        // 33.6 % prints whole, figures to the cent.
        for (const char* figure : {"APRD-00042", "NoorBakery", "12.35", "34%", "98.50"})
            EXPECT_TRUE(all.contains(QString::fromLatin1(figure))) << figure;
        // The totals as stored, each beside its label (a reader gives a figure beside right-to-left
        // words back to front, so they are read in the left-to-right print).
        if (language == QLatin1String("en")) {
            for (const char* total : {"TotalRawCost120.00", "Damage7.25", "SystemExpenses30.00", "TotalRealCost150.00"})
                EXPECT_TRUE(all.contains(QString::fromLatin1(total))) << total;
        }
        // Finding "34%" alone would not show that the unrounded share is gone from the page.
        EXPECT_FALSE(all.contains(QStringLiteral("33.6")));
        // The first column stands at the start of the reading direction, in the header row too.
        const QRectF item = pdf.find(0, QStringLiteral("Flour1"));
        const QRectF cost = pdf.find(0, QStringLiteral("12.35"));
        ASSERT_FALSE(item.isNull());
        ASSERT_FALSE(cost.isNull());
        // One comparison serves both directions: the item stands right of the cost in Pashto and
        // Dari, where both sides are true, and left of it in English, where both are false. The
        // null checks above matter because a text that was not found would compare as if it stood
        // at 0.
        EXPECT_EQ(item.left() > cost.left(), language != QLatin1String("en"));
    }
}

// Follows a text through its fallbacks: the print language first, then the interface's table, then
// the key itself.
TEST(AutoProductionVoucherPdf, HeadingAndMissingTextsFollowTheirRules)
{
    // The first case passes a single blank, not an empty string, so a name of nothing but white
    // space has to count as empty as well.
    const struct {
        const char* name;
        QString business;
        bool withTexts;
        QStringList present;
    } cases[] = {
        {"an empty business name prints the program's", QStringLiteral(" "), true, {QStringLiteral("Kestrovan")}},
        {"a key no language has prints as itself", QStringLiteral("Noor"), false,
         {QStringLiteral("costPercent"), QStringLiteral("totalRealCost"), QStringLiteral("Noor")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoProductionVoucher voucher = sample(1, QStringLiteral("en"));
        voucher.businessName = c.business;
        if (!c.withTexts)
            voucher.tr = productionVoucherLookup({}, {}, QStringLiteral("en"));
        const PdfReadBack pdf(buildAutoProductionVoucherPdf(voucher));
        ASSERT_TRUE(pdf.ready());
        for (const QString& text : c.present)
            EXPECT_TRUE(pdf.compactText(0).contains(text)) << text.toStdString();
    }
    // A print language without "costPercent" takes the interface's text for it.
    AutoProductionVoucher voucher = sample(1, QStringLiteral("ps"));
    // The Pashto table exists but holds nothing, so "costPercent" can only come from the second
    // table, as "Share".
    voucher.tr = productionVoucherLookup({{QStringLiteral("ps"), {}}}, {{QStringLiteral("costPercent"), QStringLiteral("Share")}},
                                         QStringLiteral("ps"));
    EXPECT_TRUE(PdfReadBack(buildAutoProductionVoucherPdf(voucher)).compactText(0).contains(QStringLiteral("Share")));

    // 12.5 gives 13, so halves go up and not to the even neighbour, which would be 12. -0.2 has to
    // give "0%" and not "-0%".
    const struct {
        double percent;
        const char* text;
    } percents[] = {{33.6, "34%"}, {33.4, "33%"}, {12.5, "13%"}, {0, "0%"}, {-0.2, "0%"}, {100, "100%"}};
    for (const auto& p : percents)
        EXPECT_EQ(productionVoucherPercent(p.percent), QString::fromLatin1(p.text)) << p.percent;
}

TEST(AutoProductionVoucherPdf, ALongRunGoesOnOverPagesWithEveryLineAndItsHeaderRepeated)
{
    // The roll is taken as the last entry of invoicePageFormats(), so that case depends on the
    // order of the list.
    const struct {
        const char* name;
        int rawLines;
        int outputLines;
        PageFormat format;
        bool manyPages;
    } cases[] = {
        {"a short run on A4", 3, 1, a4PageFormat(), false},
        {"200 raw lines on A4", 200, 1, a4PageFormat(), true},
        {"200 lines on a roll stay one long page", 200, 1, invoicePageFormats().back().second, false},
        {"no output lines: the header row alone", 2, 0, a4PageFormat(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutoProductionVoucher voucher = sample(c.rawLines, QStringLiteral("en"), c.outputLines);
        voucher.format = c.format;
        const PdfReadBack pdf(buildAutoProductionVoucherPdf(voucher));
        ASSERT_TRUE(pdf.ready());
        EXPECT_EQ(pdf.pageCount() > 1, c.manyPages) << pdf.pageCount();
        QStringList needles{QStringLiteral("RawMaterialsUsed")};
        // "Store" is part of each needle because "Flour1" alone would also be found inside
        // "Flour10".
        for (int i = 1; i <= c.rawLines; ++i)
            needles.append(QStringLiteral("Flour%1Store").arg(i));
        // The second table's header is expected even when outputLines is 0.
        needles << QStringLiteral("ProducedItems") << QStringLiteral("ItemWarehouseUnitQtyCost%Cost");
        for (int i = 1; i <= c.outputLines; ++i)
            needles.append(QStringLiteral("Bread%1Store").arg(i));
        needles << QStringLiteral("TotalRealCost150.00");
        EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(), needles), QString());
        // Page 0 has its header anyway, so the check starts at the second page. A later page
        // without a "Flour" line may hold only the second table and the totals, and needs no raw
        // header. "QtyDamageCost" occurs only in the raw table's header, the other one reading
        // "QtyCost%Cost", so the two can't be mistaken for each other.
        for (int page = 1; page < pdf.pageCount(); ++page) {
            const QString text = pdf.compactText(page);
            if (text.contains(QStringLiteral("Flour"))) {
                EXPECT_TRUE(text.contains(QStringLiteral("ItemWarehouseUnitQtyDamageCost"))) << page;
            }
        }
    }
}

} // namespace auto_production_voucher_pdf_test
