/*
 * Checks the printed journal voucher from its small formatting helpers up to finished pages. The
 * helpers spell amounts, place the minus sign, shorten ids and tell rolls from sheets. The page
 * tests then build a PDF in memory from fixed values, read its text and positions back, and
 * compare them across languages and paper widths. The last test opens the preview over a real
 * database, where chart codes and balances come from the loaded journal state instead of being
 * passed in by hand.
 */
#include "print/journal_voucher_pdf.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "print/pdf_read_back.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(JournalVoucherPrint, AmountsInWordsInEnglishAndDari)
{
    // The same amount is spelled twice, in English and in Dari.
    struct Case {
        double amount;
        const char* english;
        const char* dari;
    };
    // 19, 20 and 21 cover the change from a word of its own to tens plus unit. Dari joins every
    // group with its word for and, as in 1,002,003, while English puts one only before the
    // hundredths.
    const Case cases[] = {
        {0, "Zero Dollar", "صفر دالر"},
        {10, "Ten Dollar", "ده دالر"},
        {19, "Nineteen Dollar", "نوزده دالر"},
        {20, "Twenty Dollar", "بیست دالر"},
        {21, "Twenty One Dollar", "بیست و یک دالر"},
        {1'000'000, "One Million Dollar", "یک میلیون دالر"},
        {1'002'003, "One Million Two Thousand Three Dollar", "یک میلیون و دو هزار و سه دالر"},
        // The cents are read as hundredths; the sign is not spelled.
        {999.99, "Nine Hundred Ninety Nine and 99/100 Dollar", "نهصد و نود و نه و 99/100 دالر"},
        {-1250.75, "One Thousand Two Hundred Fifty and 75/100 Dollar", "یک هزار و دویست و پنجاه و 75/100 دالر"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journalVoucherAmountInWords(c.amount, QStringLiteral("USD"), false), QString::fromUtf8(c.english)) << c.amount;
        EXPECT_EQ(journalVoucherAmountInWords(c.amount, QStringLiteral("USD"), true), QString::fromUtf8(c.dari)) << c.amount;
    }
    // A code outside the table prints as itself.
    EXPECT_EQ(journalVoucherAmountInWords(5, QStringLiteral("CNY"), false), QStringLiteral("Five CNY"));
}

TEST(JournalVoucherPrint, SignedAmountsIdsAndTheExchangeThreshold)
{
    // The flag moves the minus behind the number, as right-to-left pages print it. Zero gets no
    // sign either way, and amounts are grouped by thousands and rounded to two decimals.
    EXPECT_EQ(journalVoucherSignedNum(-50, false), QStringLiteral("-50.00"));
    EXPECT_EQ(journalVoucherSignedNum(-50, true), QStringLiteral("50.00-"));
    EXPECT_EQ(journalVoucherSignedNum(1234567.891, false), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(journalVoucherSignedNum(0, true), QStringLiteral("0.00"));
    // The size of the difference counts, not its sign, and the bound itself is excluded: 0.004
    // stays hidden and 0.0041 shows.
    for (const auto& [difference, shows] : {std::pair{0.004, false}, std::pair{-0.004, false}, std::pair{0.0041, true},
                                            std::pair{-0.0041, true}, std::pair{0.0, false}})
        EXPECT_EQ(journalVoucherShowsExchange(difference), shows) << difference;
    // The hyphens go first, then the last eight characters are kept in capitals. Taking the tail
    // before removing them would give another result for ids with a late hyphen.
    EXPECT_EQ(journalVoucherShortId(QStringLiteral("0123abcd-4567-89ef-0123-456789abcdef")), QStringLiteral("89ABCDEF"));
    // An id with fewer than eight characters is used whole.
    EXPECT_EQ(journalVoucherShortId(QStringLiteral("ab-12")), QStringLiteral("AB12"));
}

TEST(JournalVoucherPrint, TheFourFormatsAndWhichIsARoll)
{
    // The caller supplies the roll's display name, and the other three names are fixed.
    const NamedPageFormats formats = journalVoucherPageFormats(QStringLiteral("80mm Thermal"));
    ASSERT_EQ(formats.size(), 4u);
    QStringList names;
    for (const auto& [name, format] : formats)
        names << name;
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("80mm Thermal"), QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter")}));
    // Widths and margins are in points, so the millimetres are converted before comparing.
    EXPECT_NEAR(formats[0].second.width, 80 * kPointsPerMm, 1e-6);
    EXPECT_NEAR(formats[0].second.marginLeft, 5 * kPointsPerMm, 1e-6);
    EXPECT_TRUE(journalVoucherIsRoll(formats[0].second));
    PageFormat hundred;
    // Exactly 100 mm still counts as a roll. A5, at 148 mm, is the narrowest sheet on offer and
    // does not.
    hundred.width = 100 * kPointsPerMm;
    EXPECT_TRUE(journalVoucherIsRoll(hundred));
    EXPECT_FALSE(journalVoucherIsRoll(formats[2].second)); // A5
}

class JournalVoucherPdfTest : public ::testing::Test {
protected:
    // The theme is set up before a page is built in any of these tests.
    void SetUp() override { testTheme(); }

    // A complete voucher that a test copies and then changes in one field. The difference is given
    // as a value and is not worked out from the two amounts.
    JournalVoucherValues values()
    {
        JournalVoucherValues v;
        v.baseSymbol = QStringLiteral("Af");
        v.debitAccountId = QStringLiteral("bank");
        v.creditAccountId = QStringLiteral("cash");
        v.debitAccountName = QStringLiteral("Dollar Bank");
        v.creditAccountName = QStringLiteral("Main Till");
        v.debitCurrencyCode = QStringLiteral("USD");
        // CNY is outside the table of currency names, so the credit side prints the bare code
        // while the debit side prints Dollar.
        v.creditCurrencyCode = QStringLiteral("CNY");
        v.debitAmount = 100;
        v.creditAmount = 6993.01;
        v.difference = 6.99;
        // 24 March 2024 is the 5th of Hamal 1403 in the solar calendar, and the page carries both
        // dates.
        v.date = QDateTime(QDate(2024, 3, 24), QTime(9, 5));
        v.entryId = QStringLiteral("0123abcd-4567-89ef-0123-456789abcdef");
        v.narration = QStringLiteral("Rent for March");
        return v;
    }
    PrintLetterhead letterhead()
    {
        PrintLetterhead l;
        l.businessName = QStringLiteral("Kabul Traders");
        l.phone = QStringLiteral("0700 000 000");
        return l;
    }
    QByteArray build(const JournalVoucherValues& v, const QString& language, const PageFormat& format)
    {
        // Each pair is one side's chart code and its balance, the debit's first. Every language
        // but English gets the fa word table, while the language itself is still passed on, since
        // it also decides the direction of the page.
        return buildJournalVoucherPdf(
            v, {QStringLiteral("1100"), 250}, {QStringLiteral("1000"), -50}, letterhead(),
            BuiltinCatalogue::instance().table(language == u"en" ? QStringLiteral("en") : QStringLiteral("fa")), language,
            format);
    }
};

TEST_F(JournalVoucherPdfTest, TheA4VoucherCarriesItsFields)
{
    // PdfReadBack opens the bytes again as a document, so the checks see what was really drawn.
    const PdfReadBack pdf(build(values(), QStringLiteral("en"), a4PageFormat()));
    ASSERT_TRUE(pdf.ready());
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pageSize(0).width(), a4PageFormat().width, 1);
    const QString text = pdf.compactText(0);
    // The wanted strings have no spaces because the compact text drops them, which keeps the
    // checks independent of how words are spaced or broken on the page.
    for (const char* wanted : {"KabulTraders", "89ABCDEF", "24/03/2024", "Hamal5,1403", "DollarBank(1100)", "MainTill(1000)",
                               "100.00~(Dollar)", "6,993.01~(CNY)", "OneHundredDollar", "-50.00~(CNY)", "250.00~(Dollar)",
                               "RentforMarch", "ExchangeBenefit", "Af6.99", "CustomerSignature"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(wanted))) << wanted << "\n" << text.toStdString();
    // The entry id appears in its short form, so its beginning must not be on the page.
    EXPECT_FALSE(text.contains(QStringLiteral("0123abcd-4567")));
}

TEST_F(JournalVoucherPdfTest, TheExchangeLineNeedsMoreThanFourThousandths)
{
    // The same bound as in the helper's test, this time seen through the finished page.
    for (const auto& [difference, shows] : {std::pair{0.004, false}, std::pair{0.0041, true}, std::pair{-0.0041, true}}) {
        JournalVoucherValues v = values();
        v.difference = difference;
        const QString text = PdfReadBack(build(v, QStringLiteral("en"), a4PageFormat())).compactText(0);
        EXPECT_EQ(text.contains(QStringLiteral("ExchangeBenefit")) || text.contains(QStringLiteral("ExchangeLoss")), shows)
            << difference;
        // A negative difference must be headed as a loss.
        if (difference < 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("ExchangeLoss")));
        }
    }
    JournalVoucherValues blank = values();
    // A narration of nothing but spaces still leaves the Description label on the page.
    blank.narration = QStringLiteral("   ");
    const QString text = PdfReadBack(build(blank, QStringLiteral("en"), a4PageFormat())).text(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Description")));
}

TEST_F(JournalVoucherPdfTest, ARollUpToAHundredMillimetresAndA5KeepsTheSheet)
{
    // The first format is the roll; the name passed in only labels it.
    PageFormat roll = journalVoucherPageFormats(QStringLiteral("80mm"))[0].second;
    const PdfReadBack rolled(build(values(), QStringLiteral("en"), roll));
    ASSERT_TRUE(rolled.ready());
    EXPECT_NEAR(rolled.pageSize(0).width(), 80 * kPointsPerMm, 1);
    // A roll has no natural page height, so the page is made 400 mm long at a width of 80 mm.
    EXPECT_NEAR(rolled.pageSize(0).height(), 400 * kPointsPerMm, 1);
    EXPECT_TRUE(rolled.compactText(0).contains(QStringLiteral("Account")));
    PageFormat hundred = roll;
    // The length grows with the width: 100 / 80 = 1.25, so the page becomes 500 mm long.
    hundred.width = 100 * kPointsPerMm;
    const PdfReadBack wide(build(values(), QStringLiteral("en"), hundred));
    EXPECT_NEAR(wide.pageSize(0).width(), 100 * kPointsPerMm, 1);
    EXPECT_NEAR(wide.pageSize(0).height(), 400 * 1.25 * kPointsPerMm, 1);
    // A5 is above the roll's bound and keeps its own width and the sheet layout.
    const PdfReadBack a5(build(values(), QStringLiteral("en"), a5PageFormat()));
    EXPECT_NEAR(a5.pageSize(0).width(), 148 * kPointsPerMm, 1);
    // The sheet layout: the table's heading, which the roll has not.
    EXPECT_TRUE(a5.compactText(0).contains(QStringLiteral("BillType")));
    EXPECT_FALSE(rolled.compactText(0).contains(QStringLiteral("BillType")));
}

TEST_F(JournalVoucherPdfTest, PashtoMirrorsTheTableAndPrintsDari)
{
    // Both pages are built from the same values, so the language alone accounts for what differs.
    const QByteArray en = build(values(), QStringLiteral("en"), a4PageFormat());
    const QByteArray ps = build(values(), QStringLiteral("ps"), a4PageFormat());
    const PdfReadBack left(en);
    const PdfReadBack right(ps);
    // The debit account's cell stands at the left in English and at the right in Pashto.
    const QRectF debitEn = left.find(0, QStringLiteral("Dollar Bank (1100)"));
    const QRectF creditEn = left.find(0, QStringLiteral("Main Till (1000)"));
    const QRectF debitPs = right.find(0, QStringLiteral("Dollar Bank (1100)"));
    const QRectF creditPs = right.find(0, QStringLiteral("Main Till (1000)"));
    // A text that was not found gives a null rectangle, whose left edge of 0 would make the
    // comparisons below meaningless.
    ASSERT_FALSE(debitEn.isNull() || creditEn.isNull() || debitPs.isNull() || creditPs.isNull()) << right.text(0).toStdString();
    EXPECT_LT(debitEn.left(), creditEn.left());
    EXPECT_GT(debitPs.left(), creditPs.left());
    const QString text = right.compactText(0);
    // Pashto pages spell the amount in Dari, here one hundred dollars. The solar year has Persian
    // digits and the minus stands behind the credit's balance of 50.
    EXPECT_TRUE(text.contains(QString::fromUtf8("صددالر"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("OneHundred")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("حمل"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("۱۴۰۳"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("50.00-"))) << text.toStdString();
}

} // namespace

#include "features/gl/journal_voucher_print.h"
#include "ui/widgets/print_preview_dialog.h"

#include "gl_fixture.h"

#include <QTimer>

namespace {

// The preview over a real file: the voucher's formats, and a page built from the business's
// letterhead and the sides' ledgers.
class JournalVoucherPreviewTest : public GlFileTest {
protected:
    // Adds a running balance of -50 dollars for the bank account, held under the party p-bank, to
    // the chart, currencies and parties set up before it.
    void SetUp() override
    {
        GlFileTest::SetUp();
        testTheme();
        journalChart();
        journalCurrenciesAndParties();
        auto balance
            = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_bank_p-bank_usd"), tenant, QStringLiteral("bank"),
                                                       QStringLiteral("p-bank"), QStringLiteral("usd"));
        balance.balance = -50.0;
        db().currencyRunningBalances().insert(balance);
    }
};

TEST_F(JournalVoucherPreviewTest, ThePreviewOffersTheFourFormatsAndPrintsTheBalances)
{
    GlEnvironment e = env();
    JournalScreenState state(e, false);
    // The voucher values hold neither chart codes nor balances; the preview takes them from this
    // state, so it has to be loaded first.
    state.loadAll();
    JournalVoucherValues values;
    values.debitAccountId = QStringLiteral("bank");
    values.creditAccountId = QStringLiteral("cash");
    values.debitAccountName = QStringLiteral("Bank");
    values.creditAccountName = QStringLiteral("Cash");
    // The currency id, not the code, leads to the balance stored in the set-up.
    values.debitCurrencyId = QStringLiteral("usd");
    values.debitCurrencyCode = QStringLiteral("USD");
    values.creditCurrencyCode = QStringLiteral("AFN");
    values.debitAmount = 10;
    values.creditAmount = 700;
    values.date = clockTime;
    // The first and last eight digits differ, so the check below proves that the short id is taken
    // from the end.
    values.entryId = QStringLiteral("abcdef12-0000-0000-0000-0000fedc9876");
    QWidget window;
    window.resize(900, 700);
    window.show();
    QStringList names;
    QString text;
    // Opening the preview blocks until it is closed, so the inspection is queued beforehand and
    // runs inside the preview's own event loop.
    QTimer::singleShot(0, &window, [&] {
        auto* preview = window.findChild<PrintPreviewDialog*>();
        ASSERT_NE(preview, nullptr);
        for (const auto& [name, format] : preview->state().pageFormats())
            names << name;
        text = PdfReadBack(preview->pdfBytes()).compactText(0);
        // Closes the preview; without it the call below would not return.
        preview->reject();
    });
    showJournalVoucherPreview(&window, state, values);
    // The roll's name is looked up in the current language, the sheet names are the same in all of
    // them.
    EXPECT_EQ(names,
              (QStringList{kv::t(QStringLiteral("thermal80mm")), QStringLiteral("A4"), QStringLiteral("A5"),
                           QStringLiteral("Letter")}));
    // The roll comes first; its page carries the bank's balance in dollars and the till's chart code.
    EXPECT_TRUE(text.contains(QStringLiteral("FEDC9876"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-50.00~(Dollar)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cash(1000)"))) << text.toStdString();
}

} // namespace
