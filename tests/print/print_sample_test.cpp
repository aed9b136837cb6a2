/*
 * Builds one document with two flows, a right-to-left A4 page and a receipt roll at three quarters
 * of its size, and checks where things landed on both. The bytes from samplePrint() are read back
 * through PdfReadBack, which gives text boxes in points and rendered pages in pixels. Text order
 * is checked with the boxes; the logo, the line ends and the roll's margins are checked on the
 * pixels. The scale, colours and sizes used for building appear again as literals in the checks,
 * so the two must change together.
 */
#include "pdf_read_back.h"

#include "base/solar_hijri.h"
#include "print/letterhead.h"
#include "print/pdf_fonts.h"
#include "print/thermal_print.h"

#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

const QString kDari = QStringLiteral("فاکتور فروش — از خرید شما سپاسگزاریم");
const QString kPashto = QStringLiteral("ښاغلی پېرودونکی، ستاسو د راتګ مننه — ټولټال، ړومبی ځل، څو ګڼه");
const QString kEnglish = QStringLiteral("Sales invoice - thank you for your business");

// A Dari print: the letterhead, three languages and a mirrored table, then a scaled roll.
QByteArray samplePrint()
{
    const bool rtl = isRtlPrintLanguage(QStringLiteral("fa"));
    // Each setting is a string, so the logo goes in as the base64 text of a PNG.
    const PrintLetterhead letterhead = PrintLetterhead::fromSettings(
        {{"business_name", "شرکت تجارتی کابل"},
         {"address", "کابل، شهر نو، سرک چهارم"},
         {"phone", "0700 123 456"},
         {"email", "info@kabul.af"},
         {"business_logo", QString::fromLatin1(testPng(120, 120, QColor(0x10, 0xB9, 0x81)).toBase64())}},
        QString());

    QList<pdf::TableRow> rows;
    // The cells here and the widths below are given in reading order and pass through the
    // mirroring helpers with the same flag, so that each width stays with its column.
    const auto addRow = [&](const QStringList& texts, bool header) {
        QList<pdf::Cell> cells;
        for (const QString& text : texts)
            cells << pdf::Cell(pdf::text(text, {.size = 9, .bold = header, .align = pdf::Align::Start}));
        rows.push_back({rtlCells(cells, rtl), header ? std::optional<QColor>(QColor(0xE0, 0xF2, 0xEA)) : std::nullopt});
    };
    addRow({QStringLiteral("شماره"), QStringLiteral("جنس"), QStringLiteral("تعداد"), QStringLiteral("مجموع")}, true);
    addRow({voucherPersianDigits(QStringLiteral("1")), QStringLiteral("برنج سیلا"), voucherPersianDigits(QStringLiteral("2")),
            voucherPersianDigits(voucherMoney(1200))},
           false);
    addRow({voucherPersianDigits(QStringLiteral("2")), QStringLiteral("روغن نباتی"), voucherPersianDigits(QStringLiteral("1")),
            voucherPersianDigits(voucherMoney(34))},
           false);
    const pdf::ColumnWidths widths = rtlColumnWidths(pdf::ColumnWidths{{0, pdf::ColumnWidth::intrinsic()},
                                                                       {1, pdf::ColumnWidth::flex(3)},
                                                                       {2, pdf::ColumnWidth::flex(1)},
                                                                       {3, pdf::ColumnWidth::flex(1.5)}},
                                                     4, rtl);

    // 1234 is the total of the two rows, 1200 and 34; the receipt prints the same sum in figures.
    const QString words = voucherNumberToWords(1234, rtl) + QLatin1Char(' ') + voucherCurrencyName(QStringLiteral("AFN"), rtl);
    pdf::Document document(testTheme(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    document.addFlow(a4PageFormat(),
                     {buildLetterhead(letterhead, QStringLiteral("فاکتور"), voucherHijriStr(QDate(2025, 3, 21), rtl)),
                      pdf::space(12), pdf::text(kEnglish, {.size = 12}), pdf::space(6), pdf::text(kDari, {.size = 12}),
                      pdf::space(6), pdf::text(kPashto, {.size = 12}), pdf::space(12),
                      pdf::table(rows,
                                 {.widths = widths,
                                  .borders = pdf::TableBorders::all({0.6, QColor(0x42, 0x42, 0x42)}),
                                  .cellPadding = pdf::Sides::symmetric(3, 2.5),
                                  .headerRows = 1}),
                      pdf::space(8), pdf::text(words, {.size = 10, .color = QColor(0x61, 0x61, 0x61)})});

    const pdf::Node receipt = pdf::column(
        {letterheadReceiptHeader(letterhead), pdf::space(6), letterheadRule(),
         pdf::text(QStringLiteral("مجموع: ") + voucherPersianDigits(voucherMoney(1234)), {.size = 11, .bold = true})},
        {.spacing = 3});
    const double scale = 0.75;
    // A second flow with its own page format, which becomes page 1 of the file, behind the A4 page
    // 0.
    document.addFlow(thermalPageFormat(scale), {thermalScaled(receipt, scale)});
    return document.save();
}

} // namespace

TEST(PrintSample, ADariPageMirrorsItsLetterheadAndTable)
{
    const QByteArray bytes = samplePrint();
    // Set KESTROVAN_PRINT_SAMPLE to a file name to keep the sample for a look.
    if (const QString target = qEnvironmentVariable("KESTROVAN_PRINT_SAMPLE"); !target.isEmpty()) {
        // Written before the checks on the content, so the sample is there to look at even when
        // one of them fails.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const PdfReadBack pdf(bytes);
    // One page for each flow; a third would mean that the A4 content or the roll ran over. It has
    // to stop here, as the checks below read both pages.
    ASSERT_EQ(pdf.pageCount(), 2);
    EXPECT_FALSE(pdf.find(0, QStringLiteral("info@kabul.af")).isNull());

    const double scale = 2;
    const QImage page = pdf.render(0, scale);
    // The logo leads the business block, so in a right-to-left print it stands at the right margin.
    const QRectF logoArea(595.28 - 56.69 - 56, 56.69, 56, 56);
    // Compares with the colour given to testPng() above. The three channel differences are added:
    // 5 off in each makes 15 and passes, while white paper makes 239 + 70 + 126 = 435.
    const auto isLogoGreen = [&](QPointF at) {
        const QColor seen = page.pixelColor((at * scale).toPoint());
        return std::abs(seen.red() - 0x10) + std::abs(seen.green() - 0xB9) + std::abs(seen.blue() - 0x81) < 24;
    };
    EXPECT_TRUE(isLogoGreen(logoArea.center())) << "logo at the right";
    // The same distance from the left margin, where the logo would stand in a left-to-right print.
    EXPECT_FALSE(isLogoGreen(QPointF(56.69 + 28, 56.69 + 28))) << "nothing of it at the left";

    // The English line starts at the right like the Dari one; both are drawn.
    const QRectF english = pdf.find(0, QStringLiteral("thank you"));
    ASSERT_FALSE(english.isNull());
    // A band over the full page width at the height of the words found, so the ink box ends where
    // the whole line ends and not where "thank you" does.
    const QRectF englishInk = inkBox(page, scale, QRectF(0, english.top(), 595.28, english.height()));
    EXPECT_NEAR(englishInk.right(), 595.28 - 56.69, 2);

    // A phone number keeps its own order in a right-to-left print.
    EXPECT_FALSE(pdf.find(0, QStringLiteral("0700 123 456 · info@kabul.af")).isNull()) << pdf.text(0).toStdString();
    // The check above covers the order in the text; these two boxes cover the order on the paper.
    const QRectF phone = pdf.find(0, QStringLiteral("0700"));
    const QRectF lastGroup = pdf.find(0, QStringLiteral("456"));
    EXPECT_LT(phone.left(), lastGroup.left()) << "0700 reads first, from the left";

    const QImage roll = pdf.render(1, scale);
    EXPECT_NEAR(pdf.pageSize(1).width(), kRollWidthPt * 0.75, 1);
    // The whole page is measured, so any stray mark outside the receipt would widen the box.
    const QRectF rollInk = inkBox(roll, scale, QRectF(QPointF(0, 0), pdf.pageSize(1)));
    ASSERT_FALSE(rollInk.isNull());
    // Half a point is one pixel at scale 2, the finest step inkBox() can tell here.
    EXPECT_GT(rollInk.left(), 4.5 - 0.5) << "the scaled receipt keeps inside its margins";
    EXPECT_LT(rollInk.right(), kRollWidthPt * 0.75 - 4.5 + 0.5);
}
