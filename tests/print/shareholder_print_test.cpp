/*
 * Posts investments and withdrawals of one shareholder through the service, reads them back as
 * voucher or statement data, prints these to PDF and checks the pages that PdfReadBack finds. The
 * fixture keeps the ids of the currencies and parties that SetUp adds, and its helpers use them
 * for each posting and print. Vouchers are checked over paper widths, amounts, bill types and
 * languages; statements over running balances, page flow and the balance section. Tests without
 * the fixture call the word, file name and balance functions directly, with no database.
 */
#include "base/domain_input_error.h"
#include "base/solar_hijri.h"
#include "database/database_base.h"
#include "domain/parties/shareholder_service.h"
#include "domain/parties/shareholder_statement.h"
#include "money_fixture.h"
#include "print/pdf_read_back.h"
#include "print/shareholder_print.h"

#include <QRegularExpression>

#include <cmath>

namespace {

using namespace shareholder_print;

// The height of 297 mm is only nominal for a roll: the voucher test expects an 80 mm roll to come
// out 400 mm high, so the height printed does not come from here.
PageFormat shPrintRoll(double widthMm)
{
    PageFormat format;
    format.width = widthMm * kPointsPerMm;
    format.height = 297 * kPointsPerMm;
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 5 * kPointsPerMm;
    return format;
}

// Dari and Pashto are the two languages printed from right to left; any other code gives left to
// right.
ShareholderPrintTexts shPrintLanguage(const QString& code)
{
    return ShareholderPrintTexts{code, code == QStringLiteral("fa") || code == QStringLiteral("ps"), {}};
}

// Shareholders posted through the service on a real encrypted file, their prints read back.
class ShareholderPrintTest : public MoneyTest {
protected:
    // These four hold the ids returned by the add helpers in SetUp. An id compared with afn
    // decides how a posting names its currency.
    QString afn;
    QString usd;
    QString partner;
    QString bank;
    pdf::Theme theme;

    void SetUp() override
    {
        // The base class has to go first, since the helpers below work on the database it sets up.
        MoneyTest::SetUp();
        theme = testTheme();
        // AFN is the base currency at rate 1 and USD stands at 70.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        // Covers the whole of 2025, the year in which all postings of these tests are dated.
        addYear(QStringLiteral("fy-2025"), at(2025, 1, 1, 0), at(2025, 12, 31, 0), false, QStringLiteral("FY 2025"));
        // The voucher helper repeats this name as a literal, and the expected texts contain it
        // without spaces, so the three have to change together.
        partner = addParty(QStringLiteral("shareholder"), QStringLiteral("Main Partner Two"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main"));
    }

    // Makes a new service for each call, so no test relies on state kept inside one between
    // postings.
    ShareholderService service() { return ShareholderService(db(), tenant); }
    // The base currency is posted as no currency id at all, and another currency by its id. The
    // bank account is read anew for each posting and dereferenced without a check, so it has to
    // exist, as it does after SetUp.
    void invest(double amount, const QDateTime& date, const QString& currency, const QString& details = {})
    {
        service().postInvestment({.currencyId = currency == afn ? std::nullopt : std::optional(currency),
                                  .date = date,
                                  .depositAccount = *db().accounts().findByKey(bank),
                                  .details = details,
                                  .shareholderId = partner,
                                  .amount = amount});
    }
    // The counterpart of invest, with the same bank account as the source of the money. In the
    // statement a withdrawal stands as a debit and an investment as a credit.
    void withdraw(double amount, const QDateTime& date, const QString& currency, const QString& details = {})
    {
        service().postWithdrawal({.currencyId = currency == afn ? std::nullopt : std::optional(currency),
                                  .date = date,
                                  .details = details,
                                  .shareholderId = partner,
                                  .withdrawalAccount = *db().accounts().findByKey(bank),
                                  .amount = amount});
    }
    // The shareholder's newest ledger row.
    QString lastEntryId()
    {
        // Newest means last inserted, by rowid and not by date. The filter on the entity type
        // passes over ledger rows that belong to other parties, such as the bank.
        return db().customSelect(QStringLiteral("SELECT \"id\" FROM \"currency_ledger_entries\" WHERE \"entity_type\" = "
                                                "'shareholder' ORDER BY rowid DESC LIMIT 1"))
            .scalar()
            .toText();
    }
    // The letterhead carries only a business name. The language decides the texts and the
    // direction of the print, so the same data can be printed in several languages.
    ShareholderPrintInputs inputs(const QString& language)
    {
        PrintLetterhead letterhead;
        letterhead.businessName = QStringLiteral("Kabul Traders");
        return ShareholderPrintInputs{letterhead, theme, shPrintLanguage(language)};
    }
    QByteArray voucher(const ShareholderVoucherData& data, const QString& language, const PageFormat& format)
    {
        return printShareholderEntry(data, QStringLiteral("Main Partner Two"), inputs(language), format);
    }
    // Reads the statement again on each call, so postings made just before are included. The print
    // date is fixed at 21 March 2025, which the page text is checked against.
    QByteArray statement(const QString& language, const PageFormat& format)
    {
        return printShareholderStatement(readShareholderStatement(db(), tenant, partner), inputs(language), format,
                                         QDate(2025, 3, 21));
    }
};

TEST_F(ShareholderPrintTest, VoucherLayoutFollowsThePaperWidth)
{
    invest(2500, at(2025, 3, 5), afn, QStringLiteral("First capital"));
    // Read once and printed on every paper below, so differences between the cases come from the
    // format alone.
    const ShareholderVoucherData data = readShareholderVoucher(db(), tenant, lastEntryId());
    struct Case {
        const char* what;
        PageFormat format;
        double pageWidthMm;
        double pageHeightMm;
    };
    // Up to 100 mm the page is the 80 by 400 mm roll times width / 80: 58 mm gives 0.725 and so 58
    // by 290. For 30 mm the factor 0.375 is raised to 0.5, which gives 40 by 200. From 101 mm on
    // the format's own size is kept.
    const Case cases[] = {
        {"80 mm roll", shPrintRoll(80), 80, 400},
        {"100 mm is still a roll", shPrintRoll(100), 80 * 1.25, 400 * 1.25},
        {"58 mm scales by 0.725", shPrintRoll(58), 58, 290},
        {"30 mm is clamped to half", shPrintRoll(30), 40, 200},
        {"101 mm is a sheet", shPrintRoll(101), 101, 297},
        {"A4", a4PageFormat(), 210, 297},
        {"A5", a5PageFormat(), 148, 210},
    };
    for (const Case& c : cases) {
        const PdfReadBack pdf(voucher(data, QStringLiteral("en"), c.format));
        ASSERT_TRUE(pdf.ready()) << c.what;
        EXPECT_EQ(pdf.pageCount(), 1) << c.what;
        EXPECT_NEAR(pdf.pageSize(0).width(), c.pageWidthMm * kPointsPerMm, 1.0) << c.what;
        EXPECT_NEAR(pdf.pageSize(0).height(), c.pageHeightMm * kPointsPerMm, 1.0) << c.what;
        const QString text = pdf.compactText(0);
        // An empty result from missingInOrder stands for every needle found, one after the other.
        // Order matters here: title, date, name, amount, words, details and signature have to
        // follow each other down the page.
        EXPECT_EQ(missingInOrder(text, {QStringLiteral("Investment"), QStringLiteral("05/03/2025"), QStringLiteral("MainPartnerTwo"),
                                        QStringLiteral("2,500.00~(Afghani)"), QStringLiteral("TwoThousandFiveHundredAfghani"),
                                        QStringLiteral("Firstcapital-SINV-00001"), QStringLiteral("CustomerSignature")}),
                  QString())
            << c.what << " " << text.toStdString();
    }
    // The roll's margins scale with it: 10 pt and 8 pt at 80 mm.
    const PageFormat page58 = thermalPageFormat(thermalScaleOf(shPrintRoll(58)), 400, 8, 10);
    // The scale is 58 / 80 = 0.725, so the top margin of 10 becomes 7.25 and the side margin of 8
    // becomes 5.8.
    EXPECT_NEAR(page58.marginTop, 7.25, 1e-9);
    EXPECT_NEAR(page58.marginLeft, 5.8, 1e-9);
}

TEST_F(ShareholderPrintTest, VoucherAmountsWordsAndBillTypes)
{
    invest(1000, at(2025, 3, 5), usd);
    const ShareholderVoucherData stored = readShareholderVoucher(db(), tenant, lastEntryId());
    EXPECT_EQ(stored.currencyCode, QStringLiteral("USD"));
    // The balance is kept in the entry's own currency: 1000 dollars, not the 70000 afghani they
    // come to at the rate of 70.
    EXPECT_DOUBLE_EQ(stored.balance, 1000.0);
    struct Case {
        const char* what;
        double amount;
        const char* currencyCode;
        std::optional<QString> referenceType;
        const char* language;
        QStringList needles;
    };
    // A reference type without a title of its own, or none at all, prints the general title
    // Voucher. An empty currency code leaves the brackets empty and the words without a currency
    // name. Cents appear in words as a fraction of 100, and a negative amount starts with minus.
    const Case cases[] = {
        {"negative dollars", -1250, "USD", QStringLiteral("shareholder_withdrawal"), "en",
         {QStringLiteral("ShareholderWithdrawal"), QStringLiteral("-1,250.00~(Dollar)"),
          QStringLiteral("minusOneThousandTwoHundredFiftyDollar")}},
        {"zero afghani", 0, "AFN", QStringLiteral("profit_distribution"), "en",
         {QStringLiteral("ProfitDistribution"), QStringLiteral("0.00~(Afghani)"), QStringLiteral("ZeroAfghani")}},
        {"a million", 1'000'000, "AFN", QStringLiteral("other_income"), "en",
         {QStringLiteral("OtherIncome"), QStringLiteral("1,000,000.00~(Afghani)"), QStringLiteral("OneMillionAfghani")}},
        {"cents in words", 12.34, "USD", QStringLiteral("exchange_journal"), "en",
         {QStringLiteral("Voucher"), QStringLiteral("12.34~(Dollar)"), QStringLiteral("Twelveand34/100Dollar")}},
        {"no reference type", 5, "USD", std::nullopt, "en", {QStringLiteral("Voucher"), QStringLiteral("FiveDollar")}},
        {"a currency row gone", 7, "", QStringLiteral("shareholder_investment"), "en",
         {QStringLiteral("Investment"), QStringLiteral("7.00~()"), QStringLiteral("Seven")}},
    };
    for (const Case& c : cases) {
        // Each case changes a copy of the stored voucher, so nothing carries over to the next one.
        // Only the amount, the type and the code differ; the balance and the date stay as posted.
        ShareholderVoucherData data = stored;
        data.entry.amount = c.amount;
        data.entry.referenceType = c.referenceType;
        data.currencyCode = QString::fromLatin1(c.currencyCode);
        const PdfReadBack pdf(voucher(data, QString::fromLatin1(c.language), a4PageFormat()));
        ASSERT_TRUE(pdf.ready()) << c.what;
        EXPECT_EQ(missingInOrder(pdf.compactText(0), c.needles), QString()) << c.what << " " << pdf.compactText(0).toStdString();
    }
}

TEST_F(ShareholderPrintTest, VoucherIdFileNameAndRightToLeftPrint)
{
    invest(1000, at(2025, 3, 5), usd, QStringLiteral("Capital"));
    ShareholderVoucherData data = readShareholderVoucher(db(), tenant, lastEntryId());
    // The id is replaced in memory only, by one whose first eight characters are known: 16 + 1 +
    // 16 + 1 + 3 makes 37 in all.
    data.entry.id = QStringLiteral("0123456789abcdef-0123456789abcdef-xyz");
    ASSERT_EQ(data.entry.id.size(), 37);
    EXPECT_EQ(shareholderVoucherFileName(data.entry.id), QStringLiteral("shareholder-01234567.pdf"));
    const PdfReadBack english(voucher(data, QStringLiteral("en"), a4PageFormat()));
    const QString text = english.compactText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("ID01234567"))) << text.toStdString();
    // The ninth character, 8, would show that more than the first eight were printed.
    EXPECT_FALSE(text.contains(QStringLiteral("012345678"))) << text.toStdString();

    // Pashto: right to left, Dari words and names, Persian digits only in the Solar Hijri date.
    const PdfReadBack pashto(voucher(data, QStringLiteral("ps"), a4PageFormat()));
    ASSERT_TRUE(pashto.ready());
    const QString rtl = pashto.compactText(0);
    // The Gregorian date keeps its ASCII digits next to the Solar Hijri one, which reads 15 Hoot
    // 1403 for the same day.
    EXPECT_TRUE(rtl.contains(QStringLiteral("05/03/2025"))) << rtl.toStdString();
    EXPECT_TRUE(rtl.contains(QStringLiteral("1,000.00"))) << rtl.toStdString();
    // The reader gives right-to-left runs in its own order: the parts of the date, not their order.
    for (const char* part : {"۱۵", "حوت", "۱۴۰۳"})
        EXPECT_TRUE(rtl.contains(QString::fromUtf8(part))) << part << " " << rtl.toStdString();
    EXPECT_TRUE(rtl.contains(QStringLiteral("دالر"))) << rtl.toStdString();
    // The expected words come from the function under its own name and lose their spaces, because
    // the compact page text has none.
    EXPECT_TRUE(rtl.contains(QString(voucherNumberToWords(1000, true)).remove(u' '))) << rtl.toStdString();
    EXPECT_FALSE(rtl.contains(QStringLiteral("۱۰۰۰"))); // amounts keep their ASCII digits
    // The account column stands at the start of the line: the left in English, the right in Pashto.
    const QRectF accountEn = english.find(0, QStringLiteral("Account"));
    const QRectF debitEn = english.find(0, QStringLiteral("Debit"));
    const QRectF accountPs = pashto.find(0, QStringLiteral("Account"));
    const QRectF debitPs = pashto.find(0, QStringLiteral("Debit"));
    // Checked before the comparison, since an empty rectangle has its left edge at 0 and would
    // make the order meaningless.
    ASSERT_FALSE(accountEn.isNull() || debitEn.isNull() || accountPs.isNull() || debitPs.isNull());
    EXPECT_LT(accountEn.left(), debitEn.left());
    EXPECT_GT(accountPs.left(), debitPs.left());
}

TEST_F(ShareholderPrintTest, ReadsAreTheTenantsAndRefuseWhatIsGone)
{
    invest(100, at(2025, 3, 5), usd);
    const QString entry = lastEntryId();
    // Without a running balance row the balance reads 0 and prints 0.00.
    db().customStatement(QStringLiteral("DELETE FROM \"currency_running_balances\" WHERE \"entity_type\" = 'shareholder'"));
    const ShareholderVoucherData data = readShareholderVoucher(db(), tenant, entry);
    EXPECT_DOUBLE_EQ(data.balance, 0.0);
    EXPECT_TRUE(PdfReadBack(voucher(data, QStringLiteral("en"), a4PageFormat())).compactText(0).contains(
        QStringLiteral("Balance0.00~(Dollar)")));
    // Turns the outcome of a read into a text: the key of a DomainInputError, or the word read
    // when nothing was thrown. A read that wrongly succeeds thus fails the comparison with noData,
    // while another kind of exception passes through and ends the test.
    const auto refusal = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const DomainInputError& error) {
            return error.key();
        }
        return QStringLiteral("read");
    };
    // An entry of another tenant and an id that does not exist give the same answer, so the caller
    // cannot tell one from the other.
    EXPECT_EQ(refusal([&] { readShareholderVoucher(db(), QStringLiteral("other-tenant"), entry); }), QStringLiteral("noData"));
    EXPECT_EQ(refusal([&] { readShareholderVoucher(db(), tenant, QStringLiteral("gone")); }), QStringLiteral("noData"));
    EXPECT_EQ(refusal([&] { readShareholderStatement(db(), QStringLiteral("other-tenant"), partner); }), QStringLiteral("noData"));
    // The id exists for this tenant but belongs to the bank, and a statement is given only for a
    // shareholder.
    EXPECT_EQ(refusal([&] { readShareholderStatement(db(), tenant, bank); }), QStringLiteral("noData"));
}

TEST(ShareholderPrintWords, AmountsInWordsKeepCentsAndSign)
{
    struct Case {
        double amount;
        const char* english;
        const char* dari;
    };
    // Rounding to cents comes before the words: 12.995 becomes 13.00 and loses its fraction, and
    // -0.001 becomes 0 and loses its minus too. In Dari a single hundred has no one before it, as
    // in 121, while a single thousand has, as in 1250. A value that is not a number gives an empty
    // text.
    const Case cases[] = {
        {12.34, "Twelve and 34/100", "دوازده و 34/100"},
        {1'000'000, "One Million", "یک میلیون"},
        {1'000'001, "One Million One", "یک میلیون و یک"},
        {2500, "Two Thousand Five Hundred", "دو هزار و پانصد"},
        {121, "One Hundred Twenty One", "صد و بیست و یک"},
        {-1250, "minus One Thousand Two Hundred Fifty", "منفی یک هزار و دویست و پنجاه"},
        {0, "Zero", "صفر"},
        {0.05, "Zero and 05/100", "صفر و 05/100"},
        {12.995, "Thirteen", "سیزده"},
        {-0.001, "Zero", "صفر"},
        {std::nan(""), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voucherAmountInWords(c.amount, false), QString::fromUtf8(c.english)) << c.amount;
        EXPECT_EQ(voucherAmountInWords(c.amount, true), QString::fromUtf8(c.dari)) << c.amount;
        // The whole part alone, as the voucher's thin names give it.
        const double whole = std::trunc(std::fabs(c.amount));
        // Lets only finite whole numbers from 0 up through, such as 2500 or 0. For these the words
        // of the whole part alone must equal the full text; a sign or cents would add to it.
        if (std::isfinite(c.amount) && whole == std::fabs(c.amount) && c.amount >= 0) {
            EXPECT_EQ(_numberToWords(qint64(whole), false), QString::fromUtf8(c.english)) << c.amount;
            EXPECT_EQ(_numberToWords(qint64(whole), true), QString::fromUtf8(c.dari)) << c.amount;
        }
    }
    EXPECT_EQ(_threeDigitsEn(121), QStringLiteral("One Hundred Twenty One"));
    EXPECT_EQ(_threeDigitsFa(121), QStringLiteral("صد و بیست و یک"));
    // A group of three zeros gives no text, so that 1,000,001 reads One Million One without a word
    // for its thousands. The word Zero for the number 0 comes from _numberToWords.
    EXPECT_EQ(_threeDigitsEn(0), QString());
    // Only the digits are exchanged; the slash between them stays.
    EXPECT_EQ(_persianDigits(QStringLiteral("1403/5")), QStringLiteral("۱۴۰۳/۵"));
    // With false the month name is in Latin letters and the digits stay ASCII; 5 March 2025 is the
    // fifteenth of Hoot.
    EXPECT_EQ(_hijriStr(QDate(2025, 3, 5), false), QStringLiteral("Hoot 15, 1403"));
}

TEST(ShareholderPrintFiles, StatementFileNamesAreSafe)
{
    struct Case {
        const char* name;
        const char* file;
    };
    // Every space becomes a hyphen of its own, so two spaces give two hyphens, and letters outside
    // ASCII are kept.
    const Case cases[] = {
        {"Main Partner Two", "statement-Main-Partner-Two.pdf"},
        {"Ahmad", "statement-Ahmad.pdf"},
        {"احمد  شاه", "statement-احمد--شاه.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shareholderStatementFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
    // For these names only the properties of the result are checked, not an exact text: it ends in
    // .pdf, has none of the characters that Windows forbids in file names, and has no two dots in
    // a row. The last name is all spaces.
    for (const char* risky : {"A/B", "..\\..\\x", "C: D*?", "<con>", "  "}) {
        const QString file = shareholderStatementFileName(QString::fromUtf8(risky));
        EXPECT_TRUE(file.endsWith(QStringLiteral(".pdf"))) << risky;
        EXPECT_FALSE(file.contains(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")))) << risky << " " << file.toStdString();
        EXPECT_FALSE(file.contains(QStringLiteral(".."))) << risky;
    }
}

TEST(ShareholderPrintBalances, RunningBalancesPerCurrencyToTheCent)
{
    // Fills only the fields that the balances need: id, currency, amount and direction.
    const auto row = [](const char* id, const char* currency, double amount, const char* direction) {
        CurrencyLedgerEntry entry;
        entry.id = QString::fromLatin1(id);
        entry.currencyId = QString::fromLatin1(currency);
        entry.amount = amount;
        entry.direction = QString::fromLatin1(direction);
        return entry;
    };
    // The entries go in from oldest to newest, and the result gives, for each entry id, the
    // balance of its own currency after it. A credit adds and a debit subtracts: AFN runs 500,
    // then 500 - 800 = -300, while USD runs 0.1, 0.3, 1000.3, 700.3 with the AFN rows between.
    const QHash<QString, double> after = shareholderBalancesAfter(
        {row("a", "usd", 0.1, "credit"), row("b", "afn", 500, "credit"), row("c", "usd", 0.2, "credit"),
         row("d", "afn", 800, "debit"), row("e", "usd", 1000, "credit"), row("f", "usd", 300, "debit")});
    // Exact equality is meant here and below: a tolerance would let the rounding error of the sums
    // pass.
    EXPECT_EQ(after.value(QStringLiteral("a")), 0.1);
    EXPECT_EQ(after.value(QStringLiteral("b")), 500.0);
    EXPECT_EQ(after.value(QStringLiteral("c")), 0.3); // to the cent, not 0.30000000000000004
    EXPECT_EQ(after.value(QStringLiteral("d")), -300.0);
    EXPECT_EQ(after.value(QStringLiteral("e")), 1000.3);
    EXPECT_EQ(after.value(QStringLiteral("f")), 700.3);
}

TEST_F(ShareholderPrintTest, StatementRunsEachCurrencyNewestFirst)
{
    // The two currencies are posted in turn, so a balance that ran over both would show at once.
    // The dates rise with the postings, and the statement has to turn that order round.
    invest(1000, at(2025, 3, 1), usd, QStringLiteral("usd-in"));
    invest(400, at(2025, 3, 2), afn, QStringLiteral("afn-in"));
    withdraw(300, at(2025, 3, 5), usd, QStringLiteral("usd-out"));
    withdraw(600, at(2025, 3, 6), afn, QStringLiteral("afn-out"));
    for (const char* language : {"en", "fa"}) {
        const PdfReadBack pdf(statement(QString::fromLatin1(language), a4PageFormat()));
        ASSERT_TRUE(pdf.ready()) << language;
        const QString text = pdf.compactTextOfAll();
        // Newest first, each balance its own currency's: AFN 400 - 600, USD 1000 - 300.
        EXPECT_EQ(missingInOrder(text, {QStringLiteral("afn-out"), QStringLiteral("usd-out"), QStringLiteral("afn-in"),
                                        QStringLiteral("usd-in")}),
                  QString())
            << language << " " << text.toStdString();
        // Comparing with a std::string compares the characters; two plain char pointers would be
        // compared by address.
        const bool dari = language == std::string("fa");
        const QString dollar = voucherCurrencyName(QStringLiteral("USD"), dari);
        const QString afghani = voucherCurrencyName(QStringLiteral("AFN"), dari);
        if (!dari) {
            // A row reads currency, debit, credit, balance, and an empty cell prints a dash.
            // AFN600.00--200.00 is thus a debit of 600.00, no credit and a balance of -200.00, the
            // second dash being its minus. The last two needles are the closing balances below the
            // table.
            EXPECT_EQ(missingInOrder(text, {QStringLiteral("AFN600.00--200.00"), QStringLiteral("USD300.00-700.00"),
                                            QStringLiteral("AFN-400.00400.00"), QStringLiteral("USD-1,000.001,000.00"),
                                            QStringLiteral("USD700.00~(Dollar)"), QStringLiteral("AFN-200.00~(Afghani)")}),
                      QString())
                << text.toStdString();
        } else {
            // Each row's cells come back from the right: balance, credit, debit, currency.
            EXPECT_EQ(missingInOrder(text, {QStringLiteral("-200.00-600.00AFN"), QStringLiteral("700.00-300.00USD"),
                                            QStringLiteral("400.00400.00-AFN"), QStringLiteral("1,000.001,000.00-USD"),
                                            dollar, afghani}),
                      QString())
                << text.toStdString();
        }
        // Searched without the minus, so that the same text serves both directions, where the sign
        // may be read back on either side of the digits.
        const QRectF negative = pdf.find(0, QStringLiteral("200.00"));
        ASSERT_FALSE(negative.isNull()) << language;
        // Drawn at three pixels to the point, so the positions in points are multiplied by 3 to
        // reach the pixels.
        const QImage page = pdf.render(0, 3.0);
        bool red = false;
        for (int y = int(negative.top() * 3); y < int(negative.bottom() * 3) && !red; ++y)
            for (int x = int(negative.left() * 3); x < int(negative.right() * 3) && !red; ++x) {
                const QColor pixel = page.pixelColor(x, y);
                // Strong red with little green and blue: black or grey text and the white paper
                // all fail one of the three limits. A single such pixel is enough, and both loops
                // then stop.
                red = pixel.red() > 200 && pixel.green() < 120 && pixel.blue() < 120;
            }
        EXPECT_TRUE(red) << language;
    }
}

TEST_F(ShareholderPrintTest, StatementPagesAndTheBalanceSection)
{
    invest(250, at(2025, 3, 1), afn);
    withdraw(250, at(2025, 3, 2), afn); // AFN back to 0: left out of the balances
    // The only balance that is not zero, and so the only one expected in the balance section.
    invest(75, at(2025, 3, 3), usd);
    // The phone is written straight to the table, after the postings and before the first
    // statement is read, so each print contains it.
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"phone\" = '0700 123 456' WHERE \"id\" = ?"), {partner});
    struct Case {
        const char* what;
        PageFormat format;
        double widthPt;
    };
    // A statement on a roll keeps one width, kRollWidthPt, whatever the roll's own width; the
    // voucher instead scales with the paper.
    const Case cases[] = {
        {"A4", a4PageFormat(), 210 * kPointsPerMm},
        {"80 mm", shPrintRoll(80), kRollWidthPt},
        {"58 mm prints the 80 mm roll", shPrintRoll(58), kRollWidthPt},
        {"100 mm prints the 80 mm roll", shPrintRoll(100), kRollWidthPt},
    };
    for (const Case& c : cases) {
        const PdfReadBack pdf(statement(QStringLiteral("en"), c.format));
        ASSERT_TRUE(pdf.ready()) << c.what;
        EXPECT_EQ(pdf.pageCount(), 1) << c.what;
        EXPECT_NEAR(pdf.pageSize(0).width(), c.widthPt, 0.5) << c.what;
        const QString text = pdf.compactText(0);
        // The sheet's letterhead sets its title in capitals, the roll's as it is.
        EXPECT_EQ(missingInOrder(text.toUpper(), {QStringLiteral("SHAREHOLDER—MAINPARTNERTWO"), QStringLiteral("DATE:21/03/2025"),
                                                  QStringLiteral("PHONE:0700123456"), QStringLiteral("BALANCE"),
                                                  QStringLiteral("75.00~(DOLLAR)"), QStringLiteral("CUSTOMERSIGNATURE")}),
                  QString())
            << c.what << " " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("~(Afghani)"))) << c.what;
    }
}

TEST_F(ShareholderPrintTest, LongHistoryFlowsOverPagesWithEveryEntry)
{
    // The entries lie one minute apart, so their order by date is definite: row001 is the oldest
    // and row400 the newest. Padding to three digits keeps row001 from being a part of another
    // name.
    for (int i = 1; i <= 400; ++i)
        invest(1, at(2025, 1, 1).addSecs(i * 60), afn, QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')));
    // Not const, because a currency code is removed from it at the end of the test.
    ShareholderStatementData data = readShareholderStatement(db(), tenant, partner);
    ASSERT_EQ(data.entries.size(), 400u);
    const PdfReadBack a4(printShareholderStatement(data, inputs(QStringLiteral("en")), a4PageFormat(), QDate(2025, 3, 21)));
    ASSERT_TRUE(a4.ready());
    // Several pages are needed for the checks that set the first page apart from the last.
    ASSERT_GT(a4.pageCount(), 5);
    const QString all = a4.compactTextOfAll();
    for (int i = 1; i <= 400; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
    // The header row opens every page; the balances and signatures follow the oldest row.
    for (int page = 0; page < a4.pageCount(); ++page)
        EXPECT_TRUE(a4.compactText(page).contains(QStringLiteral("DateDescriptionCurrencyDebitCreditBalance"))) << page;
    // Newest first puts row001 at the very end, so it has to share the last page with the closing
    // balance and the signature. The balance of 400.00 is 400 investments of 1.
    const QString last = a4.compactText(a4.pageCount() - 1);
    EXPECT_EQ(missingInOrder(last, {QStringLiteral("row001"), QStringLiteral("400.00~(Afghani)"),
                                    QStringLiteral("CustomerSignature")}),
              QString())
        << last.toStdString();
    EXPECT_FALSE(a4.compactText(0).contains(QStringLiteral("CustomerSignature")));

    // The roll grows instead: one page, far beyond 400 mm.
    const PdfReadBack roll(printShareholderStatement(data, inputs(QStringLiteral("en")), shPrintRoll(80), QDate(2025, 3, 21)));
    ASSERT_TRUE(roll.ready());
    EXPECT_EQ(roll.pageCount(), 1);
    // 400 mm is the fixed height of an 80 mm voucher, so a larger value shows that the statement's
    // roll takes its height from the content.
    EXPECT_GT(roll.pageSize(0).height(), 400 * kPointsPerMm);
    EXPECT_TRUE(roll.compactText(0).contains(QStringLiteral("row001")));
    EXPECT_TRUE(roll.compactText(0).contains(QStringLiteral("row400")));

    // A currency gone from the table prints "?" and keeps its running balance.
    data.currencyCodes.remove(afn);
    const PdfReadBack missing(printShareholderStatement(data, inputs(QStringLiteral("en")), a4PageFormat(), QDate(2025, 3, 21)));
    // Read cell by cell: the details with the reference number, the unknown currency as a question
    // mark, a dash for no debit, a credit of 1.00 and the balance of 400.00. The balance is still
    // right because it runs by currency id and not by code.
    EXPECT_TRUE(missing.compactText(0).contains(QStringLiteral("row400-SINV-00400?-1.00400.00"))) << missing.compactText(0).toStdString();
}

} // namespace
