// The depot vouchers read back from their PDFs: the stock in's figures and words, the stock
// out's capital number and no price, Dari right to left, the sheets and the scaled rolls, and
// file names made safe.
#include "base/localization/builtin_catalogue.h"
#include "base/solar_hijri.h"
#include "print/depot_voucher_pdf.h"
#include "print/pdf_read_back.h"

#include <gtest/gtest.h>

namespace {

// Supplies fixed rows, a letterhead and page formats, so that each test varies only what it is
// about. The helpers are static and keep nothing between tests.
class DepotVoucherPdfTest : public ::testing::Test {
protected:
    void SetUp() override { testTheme(); }

    // The date is fixed because tests expect it in both calendars: 24 March 2024 is 5 Hamal 1403.
    // The details stay unset, which is why the stock in prints "Description-".
    static DepotStockIn stockInRow(double qty, double cost, const QString& billNo = QStringLiteral("B-77"))
    {
        DepotStockIn row;
        row.id = QStringLiteral("in-1");
        row.entryDate = QDateTime(QDate(2024, 3, 24), QTime(9, 5));
        row.billNo = billNo;
        row.unit = QStringLiteral("box");
        row.qty = qty;
        row.cost = cost;
        return row;
    }
    // The id starts with letters and digits mixed, so that the capitals of the printed number can
    // be told from the stored form in the file name.
    static DepotStockOut stockOutRow()
    {
        DepotStockOut row;
        row.id = QStringLiteral("0a1b2c3d-9999-4444-8888-777766665555");
        row.entryDate = QDateTime(QDate(2024, 3, 24), QTime(9, 5));
        row.qty = 3;
        row.details = QStringLiteral("For the office");
        return row;
    }
    static PrintLetterhead letterhead()
    {
        PrintLetterhead l;
        l.businessName = QStringLiteral("Kabul Traders");
        return l;
    }
    // Any language other than "en" gets the Dari table.
    static QHash<QString, QString> texts(const QString& language)
    {
        return BuiltinCatalogue::instance().table(language == u"en" ? QStringLiteral("en") : QStringLiteral("fa"));
    }
    // Brings expected strings to the form of compactText, where spaces are gone, so that the gaps
    // left by the layout do not matter.
    static QString compact(const QString& text)
    {
        QString out;
        for (QChar c : text)
            if (!c.isSpace())
                out += c;
        return out;
    }
    // Only the width differs between rolls; the height is always 297 mm. At 72 points to the inch,
    // 80 mm is about 226.8 points.
    static PageFormat rollOf(double mm)
    {
        PageFormat format;
        format.width = mm * kPointsPerMm;
        format.height = 297 * kPointsPerMm;
        return format;
    }
};

TEST_F(DepotVoucherPdfTest, AStockInOnA4CarriesItsRowsTotalAndWords)
{
    // 12.5 at 1,000 each must give 12,500.00, in figures and in words.
    const DepotVoucher voucher
        = depotInVoucher(stockInRow(12.5, 1000), QStringLiteral("Karim"), QStringLiteral("Paper"), QStringLiteral("AFN"));
    const PdfReadBack pdf(buildDepotVoucherPdf(voucher, letterhead(), texts(QStringLiteral("en")), QStringLiteral("en"), a4PageFormat()));
    // An assertion ends the test here, because the page checks below mean nothing if the PDF could
    // not be opened.
    ASSERT_TRUE(pdf.ready());
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pageSize(0).width(), a4PageFormat().width, 1);
    // An empty answer means that every string was found, in this order. Label and value are
    // joined, as in "ItemPaper", which proves that the value follows its own label and does not
    // merely occur somewhere on the page.
    EXPECT_EQ(missingInOrder(pdf.compactText(0),
                             {QStringLiteral("KabulTraders"), QStringLiteral("B-77"), QStringLiteral("24/03/2024"),
                              QStringLiteral("Hamal5,1403"), QStringLiteral("ItemPaper"), QStringLiteral("AccountKarim"),
                              QStringLiteral("CurrencyAFN"), QStringLiteral("Unitbox"), QStringLiteral("Quantity12.50"),
                              QStringLiteral("Cost1,000.00"), QStringLiteral("Total12,500.00"),
                              QStringLiteral("TwelveThousandFiveHundredAfghani"), QStringLiteral("Description-"),
                              QStringLiteral("CustomerSignature")}),
              QString())
        << pdf.compactText(0).toStdString();
    // The file is named after the bill number, not after the row's id "in-1".
    EXPECT_EQ(voucher.fileName, QStringLiteral("depot-in-B-77.pdf"));
    EXPECT_EQ(voucher.previewTitle, QStringLiteral("Paper · B-77"));
}

TEST_F(DepotVoucherPdfTest, WordsKeepTheCentsAndAnUnknownCodePrintsAsItIs)
{
    const struct {
        double qty;
        double cost;
        const char* code;
        const char* total;
        const char* words;
    } cases[] = {
        {1, 1234.56, "AFN", "Total1,234.56", "OneThousandTwoHundredThirtyFourand56/100Afghani"},
        // 0.999 is 1.00 to the cent, once, in the total and in the words.
        {3, 0.333, "USD", "Total1.00", "OneDollar"},
        {2, 7, "KBL", "Total14.00", "FourteenKBL"},
    };
    // The first case keeps 56 hundredths as a fraction. In the second, 3 × 0.333 = 0.999 becomes
    // 1.00 and reads "One Dollar", with no fraction. In the third, 2 × 7 = 14 carries a code that
    // has no name, so the code itself ends the words.
    for (const auto& c : cases) {
        const DepotVoucher voucher
            = depotInVoucher(stockInRow(c.qty, c.cost), QStringLiteral("Karim"), QStringLiteral("Paper"), QString::fromLatin1(c.code));
        const QString text = PdfReadBack(buildDepotVoucherPdf(voucher, letterhead(), texts(QStringLiteral("en")),
                                                              QStringLiteral("en"), a4PageFormat()))
                                 .compactText(0);
        EXPECT_EQ(missingInOrder(text, {QString::fromLatin1(c.total), QString::fromLatin1(c.words)}), QString())
            << c.words << "\n" << text.toStdString();
    }
}

TEST_F(DepotVoucherPdfTest, InDariTheVoucherRunsRightToLeftWithHijriDigitsAndDariWords)
{
    const DepotVoucher voucher
        = depotInVoucher(stockInRow(1, 1234.56), QStringLiteral("Karim"), QStringLiteral("Paper"), QStringLiteral("AFN"));
    const PdfReadBack pdf(buildDepotVoucherPdf(voucher, letterhead(), texts(QStringLiteral("fa")), QStringLiteral("fa"), a4PageFormat()));
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactText(0);
    // The expected date comes from the program's own function, so this shows only that the page
    // carries it; the literal year on the next line checks the digits independently.
    EXPECT_TRUE(text.contains(compact(voucherHijriStr(QDate(2024, 3, 24), true)))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("۱۴۰۳"))) << "Persian digits";
    // The words, " و ", the hundredths and the Dari currency name; the reader hands the digits
    // of a right-to-left line back in the order they are drawn.
    const QString words = compact(voucherNumberToWords(1234, true)) + QStringLiteral("و");
    // The whole part, 1234, is put into words and the remaining 0.56 stays in figures. Either
    // order of the fraction is accepted, since the reader may return it as drawn.
    EXPECT_TRUE(text.contains(words + QStringLiteral("56/100")) || text.contains(words + QStringLiteral("100/56")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(compact(voucherCurrencyName(QStringLiteral("AFN"), true))));
    // Checks the string before it is laid out, where the order is certain, and so makes up for the
    // looser check on the page.
    EXPECT_TRUE(voucherAmountInWords(1234.56, QStringLiteral("AFN"), true).contains(QStringLiteral(" و 56/100")));
    // The labels stand right of their values.
    const QString itemLabel = texts(QStringLiteral("fa")).value(QStringLiteral("item"));
    const QRectF label = pdf.find(0, itemLabel);
    const QRectF value = pdf.find(0, QStringLiteral("Paper"));
    // Both must be found before their places are compared, as a null rectangle would make the
    // comparison meaningless.
    ASSERT_FALSE(label.isNull());
    ASSERT_FALSE(value.isNull());
    // The label's left edge lies beyond the value's right edge, so the two are in right-to-left
    // order and do not overlap.
    EXPECT_GT(label.left(), value.right());
}

TEST_F(DepotVoucherPdfTest, AStockOutShowsItsNumberInCapitalsAndNoPrice)
{
    const DepotVoucher voucher = depotOutVoucher(stockOutRow(), QStringLiteral("Fuel"), QStringLiteral("Paper"));
    // The name takes the first eight characters of the id in small letters, while the page below
    // must show the same eight in capitals.
    EXPECT_EQ(voucher.fileName, QStringLiteral("depot-out-0a1b2c3d.pdf")) << "the id as stored";
    const QString text = PdfReadBack(buildDepotVoucherPdf(voucher, letterhead(), texts(QStringLiteral("en")), QStringLiteral("en"),
                                                          a4PageFormat()))
                             .compactText(0);
    EXPECT_EQ(missingInOrder(text, {QStringLiteral("0A1B2C3D"), QStringLiteral("ItemPaper"), QStringLiteral("Quantity3"),
                                    QStringLiteral("ExpenseTypeFuel"), QStringLiteral("DescriptionFortheoffice")}),
              QString())
        << text.toStdString();
    // These are the English labels with their spaces removed, so the check works only with the
    // English table. Finding none of them shows that the price rows are left out altogether, not
    // printed empty.
    for (const char* none : {"Cost", "Total", "inwords"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(none))) << none;
}

TEST_F(DepotVoucherPdfTest, SheetsGetTheFullPageAndRollsScaleByTheirWidth)
{
    const DepotVoucher voucher
        = depotInVoucher(stockInRow(2, 5), QStringLiteral("Karim"), QStringLiteral("Paper"), QStringLiteral("AFN"));
    PageFormat a5;
    a5.width = 148 * kPointsPerMm;
    a5.height = 210 * kPointsPerMm;
    PageFormat letter;
    letter.width = 612;
    letter.height = 792;
    // pageWidth is the width expected back and need not equal the one asked for: a 35 mm roll
    // comes out 40 mm wide. The last case has a roll's shape, yet at 101 mm it gets the sheet's
    // layout, so width decides and 80 mm is still a roll.
    const struct {
        const char* what;
        PageFormat format;
        double pageWidth;
        bool sheet;
    } cases[] = {
        {"A5", a5, a5.width, true},
        {"Letter", letter, 612, true},
        {"80 mm", rollOf(80), 80 * kPointsPerMm, false},
        {"60 mm", rollOf(60), 60 * kPointsPerMm, false},
        {"35 mm", rollOf(35), 40 * kPointsPerMm, false},
        {"a roll scaled past 100 mm", rollOf(101), 101 * kPointsPerMm, true},
    };
    for (const auto& c : cases) {
        const PdfReadBack pdf(buildDepotVoucherPdf(voucher, letterhead(), texts(QStringLiteral("en")), QStringLiteral("en"), c.format));
        // A PDF that cannot be read ends the whole test, not just this case; the message tells
        // which format it was.
        ASSERT_TRUE(pdf.ready()) << c.what;
        EXPECT_EQ(pdf.pageCount(), 1) << c.what;
        EXPECT_NEAR(pdf.pageSize(0).width(), c.pageWidth, 1) << c.what;
        // Only the sheet has the bill type line; the roll starts with the number.
        const QString text = pdf.compactText(0);
        // Comparing with the flag checks both directions: the line must be there on sheets and
        // absent on rolls.
        EXPECT_EQ(text.contains(QStringLiteral("BillType")), c.sheet) << c.what;
        EXPECT_TRUE(text.contains(QStringLiteral("Quantity2"))) << c.what;
    }
}

TEST_F(DepotVoucherPdfTest, ABillNumberWithASlashGivesASafeFileName)
{
    // Covers a slash inside the number, a step up to the parent folder and a backslash. With
    // either separator left in, part of the bill number could be taken for a folder.
    for (const QString& bill : {QStringLiteral("A/12"), QStringLiteral("../x"), QStringLiteral("B\\7")}) {
        const QString name
            = depotInVoucher(stockInRow(1, 1, bill), QStringLiteral("Karim"), QStringLiteral("Paper"), QStringLiteral("AFN")).fileName;
        EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
        EXPECT_FALSE(name.contains(u'\\')) << name.toStdString();
        // The prefix and ending must survive the clean-up; which character replaces a separator is
        // left open.
        EXPECT_TRUE(name.startsWith(QStringLiteral("depot-in-"))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << name.toStdString();
    }
}

} // namespace
