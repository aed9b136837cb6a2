/*
 * Checks the frame around an accounting statement in its two forms: the widgets shown on screen
 * and the pieces printed to PDF. The widget tests build a header, footer, paper or palette and ask
 * it for its texts, inset or colours. The print tests lay nodes on a fixed page through `printed`,
 * save real PDF bytes and search them with PdfReadBack, so they judge the text and its place on
 * the page and not the nodes. One test installs a translate hook shared with other code, and has
 * to clear it again before it ends.
 */
#include "features/reports/statement_frame.h"
#include "print/statement_pdf.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"

#include <gtest/gtest.h>

namespace statement_frame_test {

namespace {

// Holds just the texts the print tests expect. A key without an entry comes back as itself, and
// the long date test relies on that gap for April.
const PdfLookup english = [](const QString& key) {
    static const QHash<QString, QString> texts = {{QStringLiteral("monthMar"), QStringLiteral("Mar")},
                                                  {QStringLiteral("monthJan"), QStringLiteral("Jan")},
                                                  {QStringLiteral("monthDec"), QStringLiteral("Dec")},
                                                  {QStringLiteral("preparedBy"), QStringLiteral("Prepared By")},
                                                  {QStringLiteral("date"), QStringLiteral("Date")},
                                                  {QStringLiteral("allAmountsIn"), QStringLiteral("All amounts in {code}")},
                                                  {QStringLiteral("fiscalYear"), QStringLiteral("Fiscal Year")},
                                                  {QStringLiteral("generatedOn"), QStringLiteral("Generated on")}};
    return texts.value(key, key);
};

// A4 in points with a margin of 28 on each side. The heading test repeats 595.28 and 28 in its own
// arithmetic, so a change here has to be made there too.
PageFormat a4()
{
    return PageFormat{595.28, 841.89, 28, 28, 28, 28};
}

// Each call builds its own document, so page 0 of the bytes starts with the first node given and
// nothing printed by an earlier check can be found in it.
QByteArray printed(const std::vector<pdf::Node>& nodes)
{
    pdf::Document document(testTheme());
    document.addFlow(a4(), nodes);
    return document.save();
}

// Tests take their own copy and change a field or two. The phone is left unset here, so the test
// that expects a phone line adds it.
StatementBiz fullBiz()
{
    StatementBiz biz;
    biz.name = QStringLiteral("Kabul Traders");
    biz.address = QStringLiteral("Shar-e Naw");
    biz.preparedBy = QStringLiteral("Farid");
    biz.period = std::make_pair(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    return biz;
}

} // namespace

TEST(StatementFrame, WithoutBusinessFactsTheHeaderReadsKestrovanAloneAndThePreparerIsEmpty)
{
    _StatementHeader header(std::nullopt, QStringLiteral("Trial Balance"), QStringLiteral("As of 05 Mar 2025"));
    EXPECT_EQ(header.businessName(), QStringLiteral("Kestrovan"));
    EXPECT_FALSE(header.hasLogo());
    EXPECT_TRUE(header.contactLines().isEmpty());
    EXPECT_TRUE(header.fiscalYearLine().isEmpty());
    _StatementFooter footer(std::nullopt, QStringLiteral("AFN"), reportClock());
    ASSERT_EQ(footer.texts().size(), 3);
    // The preparer's place stays in the list even when it is empty, which keeps the date at index
    // 1 and the currency at index 2.
    EXPECT_TRUE(footer.texts()[0].isEmpty());
    EXPECT_EQ(footer.texts()[1], QStringLiteral("Date: 05 Mar 2025 14:07"));
    EXPECT_EQ(footer.texts()[2], QStringLiteral("All amounts in AFN"));

    // A business that is present but has an empty name must fall back like an absent one, while
    // its other facts still show.
    StatementBiz nameless = fullBiz();
    nameless.name.clear();
    nameless.phone = QStringLiteral("0700");
    _StatementHeader withFacts(nameless, QStringLiteral("Trial Balance"), QString());
    EXPECT_EQ(withFacts.businessName(), QStringLiteral("Kestrovan"));
    // The number stands between U+2066 and U+2069, a left-to-right isolate and its end, which
    // keeps its digits in order inside right-to-left text. Comparing with the bare number would
    // fail.
    EXPECT_EQ(withFacts.contactLines(), (QStringList{QStringLiteral("Shar-e Naw"), QStringLiteral("Phone: \u20660700\u2069")}));
    EXPECT_EQ(withFacts.fiscalYearLine(), QStringLiteral("Fiscal Year: 01 Jan 2025 - 31 Dec 2025"));
    _StatementFooter signedFooter(nameless, QStringLiteral("USD"), QDateTime(QDate(2025, 3, 5), QTime(9, 5)));
    EXPECT_EQ(signedFooter.texts()[0], QStringLiteral("Prepared By: Farid"));
    EXPECT_EQ(signedFooter.texts()[1], QStringLiteral("Date: 05 Mar 2025 09:05"));
}

// The administrator's name the program gave the business reads in the reader's language under
// a statement; a name the owner typed stays as typed.
TEST(StatementFrame, ThePreparerTheProgramNamedReadsInTheReadersLanguage)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    struct Case {
        const char* language;
        const char* stored;
        bool programsName;
    };
    // "Admin Karimi" shows that the whole name has to match: a typed name that merely begins with
    // the program's word is left untranslated.
    const Case cases[] = {{"en", "Admin", true}, {"fa", "Admin", true}, {"ps", "Admin", true}, {"fa", "Farid", false},
                          {"fa", "Admin Karimi", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.stored);
        const QString code = QString::fromLatin1(c.language);
        // The code is captured by value because the hook is kept outside this scope and must not
        // refer to a variable of the loop.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        StatementBiz biz = fullBiz();
        biz.preparedBy = QString::fromLatin1(c.stored);
        _StatementFooter footer(biz, QStringLiteral("AFN"), reportClock());
        // Cleared before the checks so that a failing case cannot leave its language to the next
        // test. The footer is read after this point, so it must have fixed its texts while it was
        // constructed.
        kv::setTranslateHook({});
        const QString name = c.programsName ? catalogue.ownText(code, QStringLiteral("admin")) : biz.preparedBy;
        EXPECT_EQ(footer.texts().value(0), catalogue.ownText(code, QStringLiteral("preparedBy")) + QStringLiteral(": ") + name);
    }
}

TEST(StatementFrame, At559TheHeaderStacksAndThePaperNarrowsItsInset)
{
    struct Case {
        int width;
        bool stacked;
        int inset;
    };
    // The two widths lie on either side of the break: 559 is the last narrow one and 560 the first
    // wide one. Header and paper get the width separately and have to switch at the same point.
    for (const Case& c : {Case{559, true, 14}, Case{560, false, 28}}) {
        _StatementHeader header(std::nullopt, QStringLiteral("Trial Balance"), QString());
        header.applyWidth(c.width);
        EXPECT_EQ(header.isStacked(), c.stacked) << c.width;
        _StatementPaper paper(new QWidget);
        paper.applyWidth(c.width);
        EXPECT_EQ(paper.inset(), c.inset) << c.width;
    }
}

TEST(StatementFrame, PalettesFollowTheBrightness)
{
    // A QColor made from a plain RGB number is opaque, so a palette colour with the same hue but
    // some transparency would not be equal.
    EXPECT_EQ(_StatementPalette::light().accentGreen, QColor(0x15803D));
    EXPECT_EQ(_StatementPalette::darkPalette().accentGreen, QColor(0x4ADE80));
    EXPECT_EQ(_StatementPalette::darkPalette().paper, QColor(0x10151B));
    EXPECT_EQ(_StatementPalette::light().paper, QColor(Qt::white));
}

TEST(StatementPdf, LongDatesUseTheLookupAndAMonthWithoutTextPrintsItsKey)
{
    EXPECT_EQ(_pdfLongDate(QDate(2024, 3, 5), english), QStringLiteral("05 Mar 2024"));
    EXPECT_EQ(_pdfLongDate(QDate(2024, 4, 5), english), QStringLiteral("05 monthApr 2024"));
    // An unknown language must still yield a lookup that can be called, and a key it lacks prints
    // as the key, not as a blank.
    const PdfLookup dari = statementPrintLookup(QStringLiteral("no-such-language"));
    EXPECT_FALSE(dari(QStringLiteral("noSuchKeyAnywhere")).isEmpty());
    EXPECT_EQ(dari(QStringLiteral("noSuchKeyAnywhere")), QStringLiteral("noSuchKeyAnywhere"));
}

TEST(StatementPdf, TheFooterLinesCarryThePrintTime)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    const PdfReadBack statement(printed(
        {_pdfStatementFooter(theme, _PdfBiz{}, QStringLiteral("AFN"), english, QDateTime(QDate(2025, 3, 5), QTime(9, 5)))}));
    ASSERT_TRUE(statement.ready());
    // The expected strings are written without spaces because compactText is compared, so the way
    // the PDF spaces its words does not matter.
    EXPECT_TRUE(statement.compactText(0).contains(QStringLiteral("Date:05Mar202509:05")));
    EXPECT_TRUE(statement.compactText(0).contains(QStringLiteral("AllamountsinAFN")));
    EXPECT_FALSE(statement.compactText(0).contains(QStringLiteral("PreparedBy"))) << "no preparer, no label";

    // This footer writes day, month and hour without padding but pads the minutes, giving 5/3/2025
    // and 9:07 where the statement footer prints 05 Mar 2025 and 09:05. Either the spaced or the
    // compact reading is accepted.
    const PdfReadBack tabular(printed({_pdfFooter(theme, english, QDateTime(QDate(2025, 3, 5), QTime(9, 7)))}));
    EXPECT_TRUE(tabular.text(0).contains(QStringLiteral("5/3/2025  9:07"))
                || tabular.compactText(0).contains(QStringLiteral("5/3/20259:07")));
    const QRectF label = tabular.find(0, QStringLiteral("Generatedon"));
    const QRectF time = tabular.find(0, QStringLiteral("5/3/2025"));
    // A null rectangle has its left edge at 0, so a label that was not found would pass the
    // comparison below. These asserts rule that out.
    ASSERT_FALSE(label.isNull());
    ASSERT_FALSE(time.isNull());
    EXPECT_LT(label.left(), time.left()) << "the label at the start, the time at the end";
}

TEST(StatementPdf, TheHeadingShowsTheBusinessBlockOrTheBannerWithTheTitleBelow)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    _PdfBiz biz;
    biz.letterhead.businessName = QStringLiteral("Kabul Traders");
    biz.period = std::make_pair(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    const PdfReadBack plain(printed(
        {_pdfStatementHeader(theme, biz, QStringLiteral("Trial Balance"), QStringLiteral("As of 05 Mar 2025"), english)}));
    EXPECT_TRUE(plain.compactText(0).contains(QStringLiteral("KabulTraders")));
    EXPECT_TRUE(plain.compactText(0).contains(QStringLiteral("TRIALBALANCE")));
    EXPECT_TRUE(plain.compactText(0).contains(QStringLiteral("FiscalYear:01Jan2025-31Dec2025")));
    const QRectF name = plain.find(0, QStringLiteral("KabulTraders"));
    const QRectF title = plain.find(0, QStringLiteral("TRIALBALANCE"));
    EXPECT_NEAR(name.top(), title.top(), 12) << "one line: business block and title block";
    // The content ends at 595.28 - 28 = 567.28; with 4 points of slack the title has to reach
    // beyond 563.28.
    EXPECT_GT(title.right(), 595.28 - 28 - 4) << "the title at the end edge";

    // The business name stays set on the same object, so its absence from the next print is due to
    // the banner and not to missing data.
    biz.letterhead.invoiceBanner = testPng(800, 120);
    biz.period.reset();
    const PdfReadBack banner(
        printed({_pdfStatementHeader(theme, biz, QStringLiteral("Trial Balance"), QStringLiteral("As of"), english)}));
    EXPECT_FALSE(banner.compactText(0).contains(QStringLiteral("KabulTraders"))) << "the banner replaces the business block";
    EXPECT_FALSE(banner.compactText(0).contains(QStringLiteral("FiscalYear"))) << "no period, no fiscal-year line";
    const QRectF below = banner.find(0, QStringLiteral("TRIALBALANCE"));
    ASSERT_FALSE(below.isNull());
    EXPECT_GT(below.top(), 60) << "under the banner";
    EXPECT_GT(below.right(), 595.28 - 28 - 4);
}

TEST(StatementPdf, TheTabularHeaderShowsOnlyTheCurrencyWithoutAPeriod)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    PrintLetterhead letterhead;
    letterhead.businessName = QStringLiteral("Kabul Traders");
    // The currency is the one label and value pair passed in, so a date range on the page could
    // come only from the header itself.
    const PdfReadBack pdf(printed({_pdfHeader(theme, QStringLiteral("General Ledger"),
                                              {{QStringLiteral("Currency"), QStringLiteral("؋ (AFN)")}}, letterhead)}));
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("Currency:")));
    EXPECT_FALSE(pdf.compactText(0).contains(QStringLiteral("DateRange")));
}

} // namespace statement_frame_test
