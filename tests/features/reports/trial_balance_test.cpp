/*
 * Builds small trial balances, shows them in a view, prints them to PDF, and compares the labels
 * and the text read back from the paper with expected figures. View and print get the same number
 * formatter and the same report clock, so one expected figure can serve for both. They differ in
 * where their words come from: the view uses the global translate hook, while the print takes a
 * lookup as an argument, so a test in another language has to set both. Text from the paper is
 * compared without blanks, and layout is checked by positions in points.
 */
#include "features/reports/trial_balance_view.h"
#include "print/trial_balance_pdf.h"

#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/reports/report_format.h"

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace trial_balance_test {

namespace {

// The words for the print. The table is built once, on the first call, and shared by later ones.
const PdfLookup keys = [](const QString& key) {
    static const QHash<QString, QString> texts = {
        {QStringLiteral("trialBalance"), QStringLiteral("Trial Balance")},
        {QStringLiteral("asOfDate"), QStringLiteral("As of {date}")},
        {QStringLiteral("debit"), QStringLiteral("Debit")},
        {QStringLiteral("accountingCredit"), QStringLiteral("Credit")},
        {QStringLiteral("monthMar"), QStringLiteral("Mar")},
        {QStringLiteral("monthDec"), QStringLiteral("Dec")},
        {QStringLiteral("accountCode"), QStringLiteral("Account Code")},
        {QStringLiteral("totalDebit"), QStringLiteral("Total Debit")},
        {QStringLiteral("totalCredit"), QStringLiteral("Total Credit")},
        {QStringLiteral("currentAssets"), QStringLiteral("Current Assets")},
        {QStringLiteral("allAmountsIn"), QStringLiteral("All amounts in {code}")},
        {QStringLiteral("trialOutOfBalanceInfo"), QStringLiteral("Total debits and credits differ by {diff}.")},
    };
    // A key without an entry comes back as itself. The balance test counts on this: it looks for
    // "trialInBalance" on the paper, which has no text above.
    return texts.value(key, key);
};

const std::function<QString(double)> number = [](double amount) { return _pdfNum(amount); };

PageFormat a4()
{
    // Width and height in points. The checks of the heading and the footer measure from margins of
    // 28 pt, not from the 36 passed here.
    return PageFormat{595.28, 841.89, 36, 36, 36, 36};
}

// Gives the finished PDF as bytes, ready for PdfReadBack. Without asOf the paper carries the day
// of reportClock, 5 March 2025; another lookup in texts prints it in another language.
QByteArray printed(const TrialBalanceData& data, std::optional<QDateTime> asOf = std::nullopt, const PdfLookup& texts = keys)
{
    // The theme comes first because the document is created with its font.
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    pdf::Document document(theme.font);
    _PdfBiz biz;
    biz.letterhead.businessName = QStringLiteral("Kabul Traders");
    _buildTrialBalancePdf(document, theme, data, number, biz, asOf, QStringLiteral("AFN"), a4(), texts, false, reportClock());
    return document.save();
}

QString label(const QWidget& root, const char* name)
{
    const auto* found = root.findChild<QLabel*>(QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("<none>");
}

// 3 debit sections of 2 lines (11 side rows) against 1 credit section of 1 line (4 side rows).
TrialBalanceData elevenAgainstFour()
{
    // Each side starts with its header and its column headings, then has a bar for each section
    // and a row for each line: 2 + 3 × (1 + 2) = 11 against 2 + 1 + 1 = 4.
    TrialBalanceData data;
    for (const char* key : {"currentAssets", "expenses", "salaries"})
        data.debitSections.push_back(
            section(QString::fromLatin1(key),
                    {{QStringLiteral("1000"), QStringLiteral("A"), 10}, {QStringLiteral("1001"), QStringLiteral("B"), 5}}));
    // 45 equals the three debit sections of 10 + 5, so this report is in balance.
    data.creditSections.push_back(section(QStringLiteral("equity"), {{QStringLiteral("3000"), QStringLiteral("Capital"), 45}}));
    return data;
}

} // namespace

TEST(TrialBalance, TheBalanceCheckOnScreenAndInPrint)
{
    struct Case {
        double credit;
        bool balanced;
        QString check;
        QString info;
    };
    // The two cases stand on either side of the tolerance. 100 against 99.991 differs by 0.009 and
    // still balances; 99.99 differs by 0.01 and does not. Both credits read "99.99", so the sign
    // between the totals is what tells them apart.
    const Case cases[] = {
        {99.991, true, QStringLiteral("100  =  99.99"), QStringLiteral("The trial balance is in balance.")},
        {99.99, false, QStringLiteral("100  ≠  99.99"), QStringLiteral("The trial balance is NOT in balance.")},
    };
    for (const Case& c : cases) {
        const TrialBalanceData data = twoSided(100, c.credit);
        // Checked first, because the texts expected below follow from this answer.
        ASSERT_EQ(data.balanced(), c.balanced) << c.credit;
        _TrialBalanceView view(data, number, QStringLiteral("AFN"), std::nullopt, std::nullopt, reportClock());
        EXPECT_EQ(label(view, "checkTotals"), c.check);
        EXPECT_EQ(label(view, "infoTitle"), c.info);
        if (!c.balanced) {
            EXPECT_TRUE(label(view, "infoText").contains(QStringLiteral("differ by 0.01")));
        }
        const PdfReadBack pdf(printed(data));
        ASSERT_TRUE(pdf.ready());
        const QString text = pdf.compactText(0);
        // The blanks go out of a copy of the expected text, since compactText has none: "100  =
        // 99.99" is looked for as "100=99.99".
        EXPECT_TRUE(text.contains(QString(c.check).remove(QLatin1Char(' ')))) << text.toStdString();
        if (!c.balanced) {
            EXPECT_TRUE(text.contains(QStringLiteral("differby0.01.")));
        } else {
            // The bare key, since the lookup for the print has no text for it.
            EXPECT_TRUE(text.contains(QStringLiteral("trialInBalance")));
        }
    }
}

TEST(TrialBalance, NoSectionsStillShowsBothSidesZeroTotalsAndBalanced)
{
    const TrialBalanceData empty;
    _TrialBalanceView view(empty, number, QStringLiteral("AFN"), std::nullopt, std::nullopt, reportClock());
    EXPECT_EQ(label(view, "debitTotal"), QStringLiteral("0"));
    EXPECT_EQ(label(view, "creditTotal"), QStringLiteral("0"));
    EXPECT_EQ(label(view, "checkTotals"), QStringLiteral("0  =  0"));

    const PdfReadBack pdf(printed(empty));
    const QString text = pdf.compactText(0);
    // The side heads and totals print in capitals and the column heading does not; the search
    // respects case, so the words must be written as the paper has them.
    for (const char* needle : {"DEBIT", "CREDIT", "AccountCode", "TOTALDEBIT", "TOTALCREDIT", "0=0"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(needle))) << needle;
    // Counted, because a plain search would also pass with the heading on one side alone.
    EXPECT_EQ(text.count(QStringLiteral("AccountCode")), 2) << "column headings on both sides";
}

// "Credit" alone is a sale on credit in Dari and Pashto; the credit side's head and its total
// speak of the accounting side in every language, on screen and in print.
TEST(TrialBalance, TheCreditSideAndItsTotalUseTheAccountingWordInEveryLanguage)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    for (const char* language : {"en", "ps", "fa"}) {
        const QString code = QString::fromLatin1(language);
        SCOPED_TRACE(language);
        const auto own = [&](const char* key) { return catalogue.ownText(code, QString::fromLatin1(key)); };
        const QString side = own("accountingCredit");
        const QString onCredit = own("credit");
        ASSERT_TRUE(own("totalCredit").contains(side)) << "the total names the same side";
        // The hook is global, so it is taken away as soon as the view is built. The labels are
        // read after that, which works because the view takes its texts while it is being built.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        _TrialBalanceView view(twoSided(100, 100), number, QStringLiteral("AFN"), std::nullopt, std::nullopt, reportClock());
        kv::setTranslateHook({});
        const QWidget* head = view.findChild<QWidget*>(QStringLiteral("creditSideHeader"));
        ASSERT_TRUE(head);
        QStringList shown;
        for (const QLabel* text : head->findChildren<QLabel*>())
            shown << text->text();
        // Comparing the whole list also proves that the head holds one label and no second word
        // beside it.
        EXPECT_EQ(shown, QStringList{side.toUpper()});

        // The reader of the test drops Pashto's letter ډ from a PDF's text: the paper is read in
        // English and Dari, whose words it keeps whole.
        if (code == u"ps")
            continue;
        // The print does not need the hook: the lookup passed here gives it the texts of the
        // language under test.
        const QString paper = PdfReadBack(printed(twoSided(100, 100), std::nullopt, [&](const QString& key) {
                                  return catalogue.ownText(code, key);
                              })).compactText(0);
        // Brings a word into the form it has on the paper, in capitals and without whitespace.
        const auto compact = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))).toUpper(); };
        for (const QString& word : {side, own("totalCredit")})
            EXPECT_TRUE(paper.contains(compact(word))) << word.toStdString() << " in " << paper.toStdString();
        // Where both keys have the same text, this check would contradict the one above, so it
        // runs when they differ.
        if (onCredit != side) {
            EXPECT_FALSE(paper.contains(compact(onCredit))) << paper.toStdString();
        }
    }
}

TEST(TrialBalance, GridRowsTakeTheTallerSideRowAndTheShortSideRunsEmpty)
{
    // A grid row is as high as the taller of its two side rows: 30 for the header, 20 for the
    // column headings, 21 for a section bar, 16.5 for a line. From the fifth row on the debit side
    // alone sets the height.
    const std::vector<double> heights = trialBalanceGridHeights(elevenAgainstFour());
    const std::vector<double> expected = {30, 20, 21, 16.5, 16.5, 21, 16.5, 16.5, 21, 16.5, 16.5};
    EXPECT_EQ(heights, expected);

    TrialBalanceData mixed;
    mixed.debitSections.push_back(section(QStringLiteral("currentAssets"), {{QStringLiteral("1"), QStringLiteral("a"), 1}}));
    mixed.debitSections.push_back(section(QStringLiteral("expenses"), {{QStringLiteral("2"), QStringLiteral("b"), 1}}));
    mixed.creditSections.push_back(
        section(QStringLiteral("equity"),
                {{QStringLiteral("3"), QStringLiteral("c"), 1}, {QStringLiteral("4"), QStringLiteral("d"), 1}}));
    // Row 4 holds the second debit bar, 21 high, beside the second credit line, 16.5 high, and the
    // bar wins.
    EXPECT_EQ(trialBalanceGridHeights(mixed)[4], 21) << "a section bar beside an account line";

    // In print the first rows stand 30 and 20 high below the heading.
    const PdfReadBack pdf(printed(elevenAgainstFour()));
    const QRectF header = pdf.find(0, QStringLiteral("DEBIT"));
    const QRectF heads = pdf.find(0, QStringLiteral("AccountCode"));
    const QRectF bar = pdf.find(0, QStringLiteral("1.CurrentAssets"));
    ASSERT_FALSE(header.isNull());
    ASSERT_FALSE(heads.isNull());
    ASSERT_FALSE(bar.isNull());
    // The centres of two neighbouring rows lie half of each height apart, here 15 + 10 = 25. The 3
    // pt leave room for text that is not exactly centred in its row.
    EXPECT_NEAR(heads.center().y() - header.center().y(), 25, 3) << "half of 30 and half of 20";
    EXPECT_NEAR(bar.center().y() - heads.center().y(), 20.5, 3) << "half of 20 and half of 21";
    // The credit side's one line lies beside the debit side's first line, under both section bars.
    const QRectF capital = pdf.find(0, QStringLiteral("Capital"));
    ASSERT_FALSE(capital.isNull());
    EXPECT_NEAR(capital.center().y() - bar.center().y(), (21 + 16.5) / 2, 3);
}

TEST(TrialBalance, ANegativeLineIsRedInBracketsAndNoAsOfDateMeansToday)
{
    TrialBalanceData data = twoSided(-50, -50);
    _TrialBalanceView view(data, number, QStringLiteral("AFN"), std::nullopt, std::nullopt, reportClock());
    const QList<QLabel*> amounts = view.findChildren<QLabel*>(QStringLiteral("lineAmount"));
    // One line on each side, so two amounts.
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts[0]->text(), QStringLiteral("(50)"));
    EXPECT_TRUE(amounts[0]->styleSheet().contains(_StatementPalette::light().accentRed.name()));
    EXPECT_EQ(view.header()->fiscalYearLine(), QString());

    const PdfReadBack pdf(printed(data));
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("(50)")));
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("Asof05Mar2025"))) << "today's date without an as-of date";
    const PdfReadBack dated(printed(data, QDateTime(QDate(2024, 12, 31), QTime(0, 0))));
    EXPECT_TRUE(dated.compactText(0).contains(QStringLiteral("Asof31Dec2024")));
    // A red line prints red: balanced, nothing else on the page is in the red of negative figures.
    const QImage page = pdf.render(0, 2);
    bool red = false;
    // Looks through the rendered page and stops at the first red pixel. The bounds are wide, so
    // the exact shade does not matter.
    for (int x = 0; x < page.width() && !red; ++x)
        for (int y = 0; y < page.height() && !red; ++y) {
            const QColor c = page.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    EXPECT_TRUE(red);
}

TEST(TrialBalance, SidesAndBoxesStackBelow720)
{
    _TrialBalanceView view(twoSided(1, 1), number, QStringLiteral("AFN"), std::nullopt, std::nullopt, reportClock());
    // 720 is the first width with both sides in one row. Going from 719 to 720 on the same view
    // also shows that a stacked layout returns to one row.
    view.applyWidth(719);
    EXPECT_FALSE(view.sidesInOneRow());
    view.applyWidth(720);
    EXPECT_TRUE(view.sidesInOneRow());
}

TEST(TrialBalance, ALongTrialBalanceContinuesWithTheFooterOnEveryPage)
{
    TrialBalanceData data;
    std::vector<TbLine> lines;
    // 80 lines of 16.5 pt need 1320 pt, more than a page has. The X closes the name, so that a
    // search for "Line1X" does not also find "Line10X".
    for (int i = 0; i < 80; ++i)
        lines.push_back({QStringLiteral("1%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Line%1X").arg(i), 1});
    data.debitSections.push_back(section(QStringLiteral("currentAssets"), lines));
    data.creditSections.push_back(section(QStringLiteral("equity"), {{QStringLiteral("3000"), QStringLiteral("Capital"), 80}}));
    const PdfReadBack pdf(printed(data));
    ASSERT_GE(pdf.pageCount(), 2);
    for (int p = 0; p < pdf.pageCount(); ++p) {
        EXPECT_TRUE(pdf.compactText(p).contains(QStringLiteral("AllamountsinAFN"))) << "footer on page " << p + 1;
        const QRectF footer = pdf.find(p, QStringLiteral("AllamountsinAFN"));
        // Positions count downwards from the top of the page: the footer has to lie between about
        // 793.89 and 814.89.
        EXPECT_GT(footer.top(), 841.89 - 28 - 20) << "at the bottom, inside the 28 pt margin";
        EXPECT_LT(footer.bottom(), 841.89 - 28 + 1);
    }
    for (int i = 0; i < 80; ++i) {
        int seen = 0;
        // Summed over the pages, so a line lost at a page break gives 0 and one printed again on
        // the next page gives 2.
        for (int p = 0; p < pdf.pageCount(); ++p)
            seen += pdf.compactText(p).count(QStringLiteral("Line%1X").arg(i));
        EXPECT_EQ(seen, 1) << i;
    }
    const int last = pdf.pageCount() - 1;
    EXPECT_TRUE(pdf.compactText(last).contains(QStringLiteral("TOTALDEBIT"))) << "totals after the grid";
    EXPECT_NEAR(pdf.pageSize(0).width(), 595.28, 0.5);
    EXPECT_LT(pdf.find(0, QStringLiteral("TRIALBALANCE")).top(), 28 + 40) << "28 pt margins";
}

} // namespace trial_balance_test
