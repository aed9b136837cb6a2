/*
 * Checks the business header of printed documents in three stages: settings turned into a
 * PrintLetterhead, the same read from a database, and the header laid out on a page. Layout is
 * checked by measuring nodes directly and by printing them through one helper, then finding texts
 * in the PDF. The positions count from the left page margin of 56.69 pt, which the helper leaves
 * alone when it changes the content width.
 */
#include "pdf_read_back.h"

#include "print/letterhead.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// The pixel sizes count: the banner's 1200 x 300 fixes its printed height through the ratio of its
// sides.
const QString kLogo = QString::fromLatin1(testPng(40, 20).toBase64());
const QString kBanner = QString::fromLatin1(testPng(1200, 300).toBase64());

// Lays one node out on an A4 page with the given content width, by moving the right margin only.
// At a width of 400 that margin becomes 595.28 - 56.69 - 400 = 138.59 pt, while the content still
// starts at 56.69.
PdfReadBack printed(const pdf::Node& node, double contentWidth = 595.28 - 2 * 56.69)
{
    PageFormat format = a4PageFormat();
    format.marginRight = format.width - format.marginLeft - contentWidth;
    pdf::Document document(testTheme());
    document.addFlow(format, {node});
    return PdfReadBack(document.save());
}

TEST(Letterhead, SettingsBecomeTheLetterhead)
{
    struct Case {
        const char* name;
        PrintSettings settings;
        PrintLetterhead expected;
    };
    // Both strings are base64 of real PNGs made above, so decoding yields a value and the optional
    // can be dereferenced.
    const QByteArray logo = *decodeBase64Image(kLogo);
    const QByteArray banner = *decodeBase64Image(kBanner);
    // The expected values run in the order name, address, phone, e-mail, tax number, logo, banner,
    // and {} for an image means that none is kept. An address of blanks counts as missing, so
    // business_address steps in; once address has text the older key is ignored. The header mode "
    // business " drops the banner and "Business" doesn't, so blanks around it don't matter but its
    // case does.
    const Case cases[] = {
        {"texts are trimmed, the older address stands in",
         {{"business_name", "  Kabul Traders "},
          {"address", "  "},
          {"business_address", " Shar-e-Naw "},
          {"phone", " 0700 "},
          {"email", "a@b.af "},
          {"tax_number", " 42 "}},
         {"Kabul Traders", "Shar-e-Naw", "0700", "a@b.af", "42", {}, {}}},
        {"no name takes the fallback",
         {{"address", "Herat"}, {"business_address", "ignored"}},
         {"Fallback", "Herat", "", "", "", {}, {}}},
        {"logo and banner by default",
         {{"business_logo", kLogo}, {"invoice_banner", kBanner}},
         {"Fallback", "", "", "", "", logo, banner}},
        {"only the exact false hides the logo",
         {{"business_logo", kLogo},
          {"invoice_show_logo", "FALSE"},
          {"invoice_header_mode", " business "},
          {"invoice_banner", kBanner}},
         {"Fallback", "", "", "", "", logo, {}}},
        {"false hides the logo, Business keeps the banner",
         {{"business_logo", kLogo},
          {"invoice_show_logo", "false"},
          {"invoice_header_mode", "Business"},
          {"invoice_banner", kBanner}},
         {"Fallback", "", "", "", "", {}, banner}},
        {"text that is no base64 is left out",
         {{"business_logo", "%%%not base64"}, {"invoice_banner", "@@"}},
         {"Fallback", "", "", "", "", {}, {}}},
        {"bytes that are no image are left out",
         {{"business_logo", QString::fromLatin1(QByteArray("hello world").toBase64())},
          {"invoice_banner", QString::fromLatin1(QByteArray("GIF89a garbage").toBase64())}},
         {"Fallback", "", "", "", "", {}, {}}},
    };
    for (const Case& c : cases) {
        const PrintLetterhead actual = PrintLetterhead::fromSettings(c.settings, QStringLiteral("Fallback"));
        EXPECT_EQ(actual.businessName, c.expected.businessName) << c.name;
        EXPECT_EQ(actual.address, c.expected.address) << c.name;
        EXPECT_EQ(actual.phone, c.expected.phone) << c.name;
        EXPECT_EQ(actual.email, c.expected.email) << c.name;
        EXPECT_EQ(actual.taxNumber, c.expected.taxNumber) << c.name;
        EXPECT_EQ(actual.businessLogo, c.expected.businessLogo) << c.name;
        EXPECT_EQ(actual.invoiceBanner, c.expected.invoiceBanner) << c.name;
    }
    EXPECT_EQ(PrintLetterhead::fromSettings({}, QString()).businessName, QString()) << "an empty fallback stays empty";
    // An empty string yields no value at all, not an empty image.
    EXPECT_EQ(decodeBase64Image(QString()), std::nullopt);
}

// These tests need a database. They have their own suite name because gtest doesn't let TEST and
// TEST_F share one.
class LetterheadFileTest : public BusinessFileTest {};

TEST_F(LetterheadFileTest, TheRowWithTheLowerIdWinsWhateverItsTenant)
{
    // The row with id b is stored before the one with id a, so taking the first stored row would
    // give "Second" and fail.
    for (const auto& [id, tenant, name] : {std::tuple{"b", "t2", "Second"}, std::tuple{"a", "t1", "First"}}) {
        PosSettingsCompanion row
            = PosSettingsCompanion::insert(QLatin1String(id), QLatin1String(tenant), QStringLiteral("business_name"));
        row.settingValue = QLatin1String(name);
        db().posSettings().insert(row);
    }
    // This row never gets a settingValue; loading must turn the missing value into an empty text.
    PosSettingsCompanion empty = PosSettingsCompanion::insert(QStringLiteral("c"), QStringLiteral("t1"), QStringLiteral("phone"));
    db().posSettings().insert(empty);
    const PrintLetterhead letterhead = PrintLetterhead::load(db());
    EXPECT_EQ(letterhead.businessName, QStringLiteral("First"));
    EXPECT_EQ(letterhead.phone, QString()) << "a row without a value reads as empty";
    EXPECT_EQ(loadPrintSettings(db()).value(QStringLiteral("business_name")), QStringLiteral("First"));

    // With no rows left, load supplies a fallback name of its own, where fromSettings uses the one
    // it is handed.
    db().posSettings().deleteAll();
    EXPECT_EQ(PrintLetterhead::load(db()).businessName, QStringLiteral("Kestrovan")) << "the default fallback";
}

TEST(Letterhead, TheTitleSitsBesideTheBlockFrom400PointsAndUnderItBelow)
{
    PrintLetterhead letterhead = PrintLetterhead::fromSettings(
        {{"business_name", "Kabul Traders"}, {"email", "info@kabul.af"}, {"business_logo", kLogo}}, QString());
    std::map<double, double> titleHeights;
    // 400 is the limit itself and has to give the wide layout, so the comparison behind it must
    // include 400.
    for (const double width : {380.0, 400.0}) {
        const PdfReadBack pdf = printed(letterheadBody(letterhead, QStringLiteral("Sales Invoice")), width);
        const QRectF name = pdf.find(0, QStringLiteral("Kabul Traders"));
        // The title is passed in mixed case and printed in capitals, so it is looked up in
        // capitals.
        const QRectF title = pdf.find(0, QStringLiteral("SALES INVOICE"));
        ASSERT_FALSE(name.isNull() || title.isNull()) << width;
        if (width < 400) {
            EXPECT_GT(title.top(), name.bottom()) << "stacked under the block";
        } else {
            EXPECT_LT(title.top(), name.bottom());
            EXPECT_GT(title.left(), name.right()) << "beside the block";
            EXPECT_NEAR(title.right(), 56.69 + width, 2) << "at the end of the row";
        }
        // The name must start beyond 56.69 + 56 + 13 = 125.69 pt from the page's left edge.
        EXPECT_GT(name.left(), 56.69 + 56 + 13) << "the logo and its gap come first";
        EXPECT_FALSE(pdf.find(0, QStringLiteral("info@kabul.af")).isNull());
        EXPECT_FALSE(pdf.text(0).contains(QStringLiteral("·"))) << "a lone e-mail has no separator";
        titleHeights[width] = title.height();
    }
    EXPECT_LT(titleHeights[380], titleHeights[400]) << "13 pt stacked, 14 pt beside";
}

TEST(Letterhead, TheFullHeaderStacksBannerRuleTitleAndSubtitle)
{
    const PrintLetterhead withBanner
        = PrintLetterhead::fromSettings({{"business_name", "Hidden Name"}, {"invoice_banner", kBanner}}, QString());
    pdf::Document document(testTheme());
    const double width = 500;
    const auto height = [&](const pdf::Node& node) { return document.measure(node, width); };
    // These two nodes copy the text and style the header uses for its title and subtitle. Their
    // measured heights enter the sum below, so a change of size or weight in the header has to be
    // repeated here.
    const pdf::Node title = pdf::text(QStringLiteral("TRIAL BALANCE"), {.size = 14, .bold = true});
    const pdf::Node subtitle = pdf::text(QStringLiteral("1 Hamal to 30 Hoot"), {.size = 9});
    EXPECT_NEAR(height(letterheadBanner(withBanner)), 125, 1e-9) << "1200 x 300 pixels over 500 pt";
    EXPECT_NEAR(height(letterheadRule()), 5, 1e-9);
    // From the top: banner 125, rule 5, gap 8, title, gap 2, subtitle.
    EXPECT_NEAR(height(buildLetterhead(withBanner, QStringLiteral("Trial Balance"), QStringLiteral("1 Hamal to 30 Hoot"))),
                125 + 5 + 8 + height(title) + 2 + height(subtitle), 1e-6);
    // No banner gives a null node rather than an empty one.
    EXPECT_EQ(letterheadBanner(PrintLetterhead::fromSettings({}, QString())), nullptr);

    const PdfReadBack pdf
        = printed(buildLetterhead(withBanner, QStringLiteral("Trial Balance"), QStringLiteral("1 Hamal to 30 Hoot")), width);
    const QRectF titleBox = pdf.find(0, QStringLiteral("TRIAL BALANCE"));
    const QRectF subtitleBox = pdf.find(0, QStringLiteral("1 Hamal to 30 Hoot"));
    ASSERT_FALSE(titleBox.isNull() || subtitleBox.isNull()) << pdf.text(0).toStdString();
    // The title's top is expected at 194.69 pt or lower, less 1 pt of slack for how the reader
    // boxes its glyphs.
    EXPECT_GT(titleBox.top(), 56.69 + 125 + 5 + 8 - 1) << "under the banner and its rule";
    EXPECT_GT(subtitleBox.top(), titleBox.bottom() - 1);
    EXPECT_TRUE(pdf.find(0, QStringLiteral("Hidden Name")).isNull()) << "a banner stands for the business block";

    // Without a banner the title sits in the body and the subtitle follows the rule by 6 pt.
    const PrintLetterhead plain = PrintLetterhead::fromSettings({{"business_name", "Kabul Traders"}}, QString());
    EXPECT_NEAR(height(buildLetterhead(plain, QStringLiteral("Trial Balance"), QStringLiteral("1 Hamal to 30 Hoot"))),
                height(letterheadBody(plain, QStringLiteral("Trial Balance"))) + 5 + 6 + height(subtitle), 1e-6);
}

TEST(Letterhead, TheReceiptHeaderCentresItsLines)
{
    const PrintLetterhead letterhead = PrintLetterhead::fromSettings(
        {{"business_name", "Kabul Traders"}, {"phone", "0700 123 456"}, {"tax_number", "TIN 99"}, {"business_logo", kLogo}},
        QString());
    // The content of a roll is its width less 6 pt on either side.
    const double width = kRollWidthPt - 12;
    const PdfReadBack pdf = printed(letterheadReceiptHeader(letterhead), width);
    const double middle = 56.69 + width / 2;
    QRectF previous;
    for (const char* line : {"Kabul Traders", "0700 123 456", "TIN 99"}) {
        const QRectF box = pdf.find(0, QLatin1String(line));
        ASSERT_FALSE(box.isNull()) << line;
        EXPECT_NEAR(box.center().x(), middle, 1.5) << line;
        // The first line has none before it, so the order is checked from the second line on.
        if (!previous.isNull()) {
            EXPECT_GT(box.top(), previous.top()) << line << " follows in order";
        }
        previous = box;
    }
    const QImage page = pdf.render(0, 2);
    // The strip ends 40 pt into the content, left of where the centred lines start, so ink found
    // there would come from something else.
    EXPECT_TRUE(inkBox(page, 2, QRectF(0, 0, 56.69 + 40, 200)).isNull()) << "no logo on the roll header";
}

} // namespace
