/*
 * Checks what an invoice print reads, decides and draws. A test usually starts from sampleInvoice,
 * changes fields of the input or settings rows in the fixture's database, and then looks either at
 * an intermediate result (prepare, a4Doc, lookupFor, printIsRtl) or at the finished PDF read back
 * as text, page sizes and pixels. The intermediate results show a rule exactly, while the PDF
 * shows that the rule reaches the paper. Settings rows outlive a loop pass within one test, so
 * loops that store settings delete the old rows first.
 */
#include "invoice_fixture.h"

#include "base/solar_hijri.h"
#include "print/bounded_image.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/signed_in.h"
#include "support/application_sign_in.h"

#include <QFile>
#include <QSet>

using namespace invoice_print;

TEST_F(InvoicePrintTest, ThePageWidthChoosesTheRollOrTheA4Layout)
{
    struct Case {
        const char* name;
        double width;
        bool roll;
    };
    // At 72 points to the inch, 90 mm is 90 * 72 / 25.4 = 255.118 points. That width itself still
    // gives the roll, while 255.2, less than a tenth of a point more, already gives the A4 layout.
    const Case cases[] = {
        {"exactly 90 mm", 255.1181102362205, true},  {"the 80 mm roll", kRollWidthPt, true},
        {"a hair over 90 mm", 255.2, false},         {"A5", a5PageFormat().width, false},
        {"Letter", letterPageFormat().width, false},
    };
    for (const Case& c : cases) {
        PageFormat format = a4PageFormat();
        // Only the width is replaced and the height stays that of A4, so the layout can't have
        // been chosen by the height. The last check of the A4 branch needs this height too.
        format.width = c.width;
        const PdfReadBack pdf(buildInvoiceDocPdf(sampleInvoice(format)));
        ASSERT_TRUE(pdf.ready()) << c.name;
        // The text of the whole document is joined because the A4 layout may run over several
        // pages on small paper, and the balance line may stand on a later one.
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.compactText(page);
        // Each layout has one text the other lacks. Checking both on every width catches a print
        // that mixes the layouts as well as one that picks the wrong one.
        EXPECT_EQ(text.contains(QStringLiteral("Thankyouforyourvisit!")), c.roll) << c.name;
        EXPECT_EQ(text.contains(QStringLiteral("PendingBalance")), !c.roll) << c.name;
        if (c.roll) {
            EXPECT_EQ(pdf.pageCount(), 1) << c.name;
            // The reader rounds page sizes to whole points.
            EXPECT_NEAR(pdf.pageSize(0).width(), c.width, 0.6) << c.name << ": the roll is as wide as its paper";
        } else {
            EXPECT_NEAR(pdf.pageSize(0).width(), c.width, 0.6) << c.name << ": the A4 layout takes the page size";
            EXPECT_NEAR(pdf.pageSize(0).height(), format.height, 0.6) << c.name;
        }
    }
}

TEST_F(InvoicePrintTest, StoredCountsAreClampedAndBlankCustomLabelsAreNumbered)
{
    struct Case {
        const char* stored;
        int unitColumns;
        int customFields;
    };
    // Unit columns are held to 1 to 3 and custom fields to 0 to 3, so a stored 7 gives 3 for both,
    // while -1 gives 1 and 0. Text that is no number, such as "two" or the empty string, ends at
    // the same values as a stored 0.
    const Case cases[] = {{"0", 1, 0}, {"7", 3, 3}, {"two", 1, 0}, {"2", 2, 2}, {"5", 3, 3}, {"-1", 1, 0}, {"", 1, 0}};
    for (const Case& c : cases) {
        // A setting is read from its first row, so a row left by the previous case could answer in
        // place of the new one.
        db().posSettings().deleteAll();
        setSetting(QStringLiteral("invoice_unit_columns"), QString::fromLatin1(c.stored));
        setSetting(QStringLiteral("misc_custom_fields_count"), QString::fromLatin1(c.stored));
        const A4Doc doc = a4Doc(sampleInvoice());
        EXPECT_EQ(doc.unitColumns, c.unitColumns) << "unit columns stored as '" << c.stored << "'";
        EXPECT_EQ(doc.customLabels.size(), c.customFields) << "custom fields stored as '" << c.stored << "'";
    }

    db().posSettings().deleteAll();
    const A4Doc unset = a4Doc(sampleInvoice());
    EXPECT_EQ(unset.unitColumns, 1) << "missing";
    EXPECT_TRUE(unset.customLabels.isEmpty()) << "missing";

    // Three fields are asked for and each takes a different path: the first label is trimmed, the
    // second is blank after trimming, and the third has no row. The last two get a name numbered
    // by their position, starting from 1.
    setSettings({{"misc_custom_fields_count", "3"}, {"custom_field1_label", " Colour "}, {"custom_field2_label", "   "}});
    EXPECT_EQ(a4Doc(sampleInvoice()).customLabels,
              (QStringList{QStringLiteral("Colour"), QStringLiteral("Custom Field 2"), QStringLiteral("Custom Field 3")}));
}

TEST_F(InvoicePrintTest, TheFirstRowOfASettingWinsWhateverItsTenant)
{
    // The other tenant's row is inserted first, and "a-first" also sorts before "b-second", so it
    // comes first by either order. The expected "classic" shows that the tenant is not used to
    // filter settings.
    auto other = PosSettingsCompanion::insert(QStringLiteral("a-first"), QStringLiteral("another-tenant"),
                                              QStringLiteral("invoice_a4_design"));
    other.settingValue = std::optional<QString>(QStringLiteral("classic"));
    db().posSettings().insert(other);
    setSetting(QStringLiteral("invoice_a4_design"), QStringLiteral("detailed"), QStringLiteral("b-second"));
    const Prepared prepared = prepare(sampleInvoice());
    EXPECT_EQ(prepared.settings.value(QStringLiteral("invoice_a4_design")), QStringLiteral("classic"));
}

TEST_F(InvoicePrintTest, StatusesPrintInThePrintLanguageOrUnchanged)
{
    struct Case {
        const char* status;
        const char* language;
        QString expected;
    };
    // The known statuses are stored in lower case and come out as words of the print language.
    // "refunded" has no text and passes through as stored, even in a Dari print, and an empty
    // status stays empty.
    const Case cases[] = {
        {"paid", "en", QStringLiteral("Paid")},        {"unpaid", "en", QStringLiteral("Unpaid")},
        {"partial", "en", QStringLiteral("Partial")},  {"cancelled", "en", QStringLiteral("Cancelled")},
        {"cancelled", "fa", QStringLiteral("لغوشده")}, {"refunded", "fa", QStringLiteral("refunded")},
        {"Paid", "en", QStringLiteral("Paid")},        {"", "en", QString()},
    };
    for (const Case& c : cases) {
        InvoiceDocInput input = sampleInvoice(a4PageFormat(), QString::fromLatin1(c.language));
        input.paymentStatus = QString::fromLatin1(c.status);
        EXPECT_EQ(prepare(input).statusText, c.expected) << c.status << " in " << c.language;
    }

    // Without any text for the status the English word stands in.
    InvoiceDocInput bare = sampleInvoice();
    // Both maps have to be emptied. A language missing from the first one is answered from the
    // current language's texts, so clearing only the first could still find a translation.
    bare.ref.translations.clear();
    bare.ref.currentTranslations.clear();
    bare.paymentStatus = QStringLiteral("cancelled");
    EXPECT_EQ(prepare(bare).statusText, QStringLiteral("Cancelled"));
}

TEST_F(InvoicePrintTest, LabelsFallBackToEnglishWhenTheTextIsMissingOrTheKeyItself)
{
    InvoicePrintRef handle = ref();
    // A text equal to its key counts as missing, which is why "total" is stored here as its own
    // translation. "tax" has a real text and "due" has none, so the three lookups below cover all
    // three outcomes.
    handle.translations
        = {{QStringLiteral("ps"),
            {{QStringLiteral("total"), QStringLiteral("total")}, {QStringLiteral("tax"), QStringLiteral("مالیه")}}}};
    // "Sum" differs from both the key and the English fallback, so a result tells which source was
    // read. Pashto gives "Total" and not "Sum": a language that is in the cache doesn't borrow
    // from the interface language, even for a text it lacks.
    handle.currentTranslations = {{QStringLiteral("total"), QStringLiteral("Sum")}};
    const Lookup pashto = lookupFor(handle, QStringLiteral("ps"));
    EXPECT_EQ(pashto(QStringLiteral("total"), QStringLiteral("Total")), QStringLiteral("Total")) << "a text equal to its key";
    EXPECT_EQ(pashto(QStringLiteral("due"), QStringLiteral("Due")), QStringLiteral("Due")) << "no text";
    EXPECT_EQ(pashto(QStringLiteral("tax"), QStringLiteral("Tax")), QStringLiteral("مالیه"));
    const Lookup unknown = lookupFor(handle, QStringLiteral("de"));
    EXPECT_EQ(unknown(QStringLiteral("total"), QStringLiteral("Total")), QStringLiteral("Sum"))
        << "a language the cache lacks reads the interface language";
}

TEST_F(InvoicePrintTest, TheDirectionFollowsTheActiveLanguagesThenTheCode)
{
    InvoicePrintRef handle = ref();
    EXPECT_TRUE(printIsRtl(handle, QStringLiteral("fa"))) << "languages not loaded";
    EXPECT_FALSE(printIsRtl(handle, QStringLiteral("en")));
    // The flags are deliberately the reverse of the real directions. Dari read as left to right
    // and English as right to left can then only come from this list, not from the language code.
    handle.activeLanguages = {{QStringLiteral("fa"), false}, {QStringLiteral("en"), true}};
    EXPECT_FALSE(printIsRtl(handle, QStringLiteral("fa"))) << "the active language's flag wins";
    EXPECT_TRUE(printIsRtl(handle, QStringLiteral("en")));
    EXPECT_TRUE(printIsRtl(handle, QStringLiteral("ps"))) << "not active: by its code";
}

TEST_F(InvoicePrintTest, NumbersDropTheTimeSuffixAndADraftPrintsPreview)
{
    InvoiceDocInput input = sampleInvoice();
    // The sample's number carries a time suffix that the page leaves out. A number without one,
    // like PUR-0007 below, has to come through whole.
    EXPECT_EQ(a4Doc(input).numberText, QStringLiteral("INV-D-00042"));
    input.invoiceNumber = QStringLiteral("PUR-0007");
    EXPECT_EQ(a4Doc(input).numberText, QStringLiteral("PUR-0007"));
    // The input still holds PUR-0007 here, so the draft word replaces even a real number. The A4
    // page prints it in capitals, unlike the roll, which prints "Preview".
    input.isDraft = true;
    EXPECT_EQ(a4Doc(input).numberText, QStringLiteral("PREVIEW"));
    input.languageCode = QStringLiteral("fa");
    EXPECT_EQ(a4Doc(input).numberText, QStringLiteral("پیش‌نمایش"));
}

TEST(InvoiceMoney, AmountsWithOrWithoutDecimalsAndTheSymbolsSpace)
{
    // Rounding to the nearest even number would give 1234 here and -2 for -2.5 below. The expected
    // 1235 and -3 hold the rule that halves move away from zero.
    EXPECT_EQ(formatMoneyValue(false, 1234.5), QStringLiteral("1235"));
    EXPECT_EQ(formatMoneyValue(true, 1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(formatMoneyValue(true, 123.456), QStringLiteral("123.46"));
    EXPECT_EQ(formatMoneyValue(false, -2.5), QStringLiteral("-3")) << "halves away from zero";
    // Rounding -0.001 to two places leaves a zero that could still carry its minus sign, and
    // "-0.00" must not reach the paper.
    EXPECT_EQ(formatMoneyValue(true, -0.001), QStringLiteral("0.00")) << "no negative zero";
    EXPECT_EQ(formatMoneyValue(true, 1234567.891), QStringLiteral("1234567.89")) << "no thousands separators";
    // The A4 page puts a space between symbol and amount, and the receipt joins them. The space
    // belongs to the symbol, so with an empty symbol the amount starts the text.
    EXPECT_EQ(a4Money(QStringLiteral("$"), true, 5), QStringLiteral("$ 5.00"));
    EXPECT_EQ(a4Money(QString(), true, 5), QStringLiteral("5.00"));
    EXPECT_EQ(receiptMoney(QStringLiteral("$"), true, 5), QStringLiteral("$5.00"));
    EXPECT_EQ(receiptMoney(QStringLiteral("$"), false, 1234.5), QStringLiteral("$1235"));
    // A quantity prints without decimals when it is whole and with two otherwise. Unlike money, it
    // takes no switch for decimals.
    EXPECT_EQ(qtyStr(2.0), QStringLiteral("2"));
    EXPECT_EQ(qtyStr(2.5), QStringLiteral("2.50"));
    EXPECT_EQ(qtyStr(-3), QStringLiteral("-3"));
}

TEST_F(InvoicePrintTest, DecimalsComeFromTheCallerElseTheSetting)
{
    InvoiceDocInput input = sampleInvoice();
    EXPECT_TRUE(prepare(input).showDecimals) << "on by default";
    setSetting(QStringLiteral("invoice_show_decimals"), QStringLiteral("false"));
    EXPECT_FALSE(prepare(input).showDecimals);
    EXPECT_EQ(a4Doc(input).money(1234.5), QStringLiteral("$ 1235"));
    // The stored setting is still "false" at this point, so the true below can only come from the
    // input.
    input.showDecimals = true;
    EXPECT_TRUE(prepare(input).showDecimals) << "the caller's choice wins";
}

TEST_F(InvoicePrintTest, TheCurrencyGivesSymbolCodeAndTheAmountInWords)
{
    InvoiceDocInput input = sampleInvoice();
    Prepared prepared = prepare(input);
    EXPECT_EQ(prepared.currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(prepared.currencyCode, QStringLiteral("USD"));
    // The expected text is put together with the same voucher functions that give the words. This
    // test therefore fixes the brackets, the order, the closing "only" and the dropped half
    // dollar, but not how 401 is spelled out.
    EXPECT_EQ(prepared.amountInWords,
              QLatin1Char('(') + voucherNumberToWords(401, false) + QLatin1Char(' ')
                  + voucherCurrencyName(QStringLiteral("USD"), false) + QStringLiteral(" only)"))
        << "the whole part of 401.50";

    input.currencyId.reset();
    prepared = prepare(input);
    EXPECT_EQ(prepared.currencySymbol, QStringLiteral("Af")) << "none is the base currency";

    // An id that matches no currency is not treated like a missing id. It doesn't fall back to the
    // base currency, so symbol, code and currency name stay empty and the amount isn't shown as
    // afghanis.
    input.currencyId = QStringLiteral("gone");
    input.total = 0.75;
    prepared = prepare(input);
    EXPECT_EQ(prepared.currencySymbol, QString());
    EXPECT_EQ(prepared.currencyCode, QString());
    EXPECT_EQ(prepared.amountInWords, QLatin1Char('(') + voucherNumberToWords(0, false) + QStringLiteral(" only)"))
        << "no currency name, and 0.75 reads as zero";
    EXPECT_EQ(a4Doc(input).money(12), QStringLiteral("12.00")) << "no symbol, no space";

    input.languageCode = QStringLiteral("fa");
    // The steps above left an unknown currency and a total of 0.75 in the input. Both are put back
    // so that only the language differs from the first check.
    input.currencyId = QStringLiteral("usd");
    input.total = 401.5;
    EXPECT_EQ(prepare(input).amountInWords,
              QLatin1Char('(') + voucherNumberToWords(401, true) + QLatin1Char(' ')
                  + voucherCurrencyName(QStringLiteral("USD"), true) + QStringLiteral(" فقط)"));
}

TEST_F(InvoicePrintTest, APrintWritesNothingEvenWhenNoCurrencyIsFlaggedBase)
{
    db().currencies().deleteAll();
    // With the other currencies deleted and this one not flagged, no base currency is marked
    // anywhere. A print that settled the question by setting the flag would be caught by the third
    // count below.
    addCurrency(QStringLiteral("only"), QStringLiteral("EUR"), QStringLiteral("€"), 1.0, false);
    setSampleSettings();
    const auto counts = [this] {
        return std::vector<qint64>{db().syncRecords().count(), db().auditLogs().count(),
                                   db().currencies().count(Query{.where = QStringLiteral("\"is_base\" = 1")})};
    };
    // Taken after the setup, so that whatever the currency and settings rows themselves added is
    // already counted and only the prints can make a difference.
    const std::vector<qint64> before = counts();
    InvoiceDocInput input = sampleInvoice();
    input.currencyId.reset();
    EXPECT_EQ(prepare(input).currencyCode, QStringLiteral("EUR")) << "the only currency counts as the base";
    buildInvoiceDocPdf(input);
    // The second build goes through the roll layout, so the check at the end covers both ways of
    // printing.
    input.pageFormat = thermalPageFormat(1);
    buildInvoiceDocPdf(input);
    EXPECT_EQ(counts(), before);
}

TEST_F(InvoicePrintTest, WithoutAnOpenBusinessThePrintFails)
{
    InvoiceDocInput input = sampleInvoice();
    input.ref.db.reset();
    // EXPECT_THROW would check only the type. The message is compared as well, so the exception is
    // caught by hand, and FAIL covers the case that nothing is thrown.
    try {
        buildInvoiceDocPdf(input);
        FAIL() << "printed without a database";
    } catch (const NoActiveDatabaseError& error) {
        EXPECT_STREQ(error.what(), "No active database. Please select an account.");
    }
    EXPECT_THROW(loadInvoiceUserName(input.ref, QStringLiteral("u1")), NoActiveDatabaseError);
}

TEST(InvoiceDesign, KeysAndTheModernDefault)
{
    EXPECT_EQ(InvoiceA4Design::fromKey(QStringLiteral("classic")), InvoiceA4Design::Classic);
    EXPECT_EQ(InvoiceA4Design::fromKey(QStringLiteral("detailed")), InvoiceA4Design::Detailed);
    EXPECT_EQ(InvoiceA4Design::fromKey(QStringLiteral("modern")), InvoiceA4Design::Modern);
    // Keys are matched with their exact case, so "Classic" is an unknown key. Unknown and absent
    // keys both end at Modern.
    EXPECT_EQ(InvoiceA4Design::fromKey(QStringLiteral("Classic")), InvoiceA4Design::Modern);
    EXPECT_EQ(InvoiceA4Design::fromKey(std::nullopt), InvoiceA4Design::Modern);
    EXPECT_EQ(InvoiceA4Design(InvoiceA4Design::Detailed).key(), QStringLiteral("detailed"));
    // The numeric values are fixed along with the keys, so reordering the enumerators fails here.
    EXPECT_EQ(int(InvoiceA4Design::Classic), 0);
    EXPECT_EQ(int(InvoiceA4Design::Detailed), 2);
}

TEST_F(InvoicePrintTest, ThePreviewBuilderFollowsPaperAndLanguage)
{
    setSampleSettings();
    // One builder serves both calls. Paper and language come from the arguments of each call, so
    // the same invoice can go from an A5 page in English to a roll in Dari.
    const auto build = invoiceDocPdfBuilder(sampleInvoice());
    const PdfReadBack a5(build(a5PageFormat(), QStringLiteral("en")));
    EXPECT_NEAR(a5.pageSize(0).width(), a5PageFormat().width, 0.6);
    EXPECT_TRUE(a5.compactText(0).contains(QStringLiteral("PendingBalance")));
    const PdfReadBack dari(build(thermalPageFormat(1), QStringLiteral("fa")));
    EXPECT_TRUE(dari.compactText(0).contains(QStringLiteral("بیلانسقبلی"))) << dari.text(0).toStdString();
}

TEST_F(InvoicePrintTest, TheApplicationsHandlePrintsOnlyForWhoIsSignedIn)
{
    const ApplicationSignIn session(db(), tenant, filePath());
    ASSERT_TRUE(session.signedIn);
    const InvoicePrintRef signedIn = InvoicePrintRef::fromApplication();
    EXPECT_EQ(signedIn.tenantId, tenant);
    EXPECT_EQ(signedIn.userId, session.userId);
    EXPECT_NO_THROW(signedIn.database());

    // Logging out clears tenant and user but leaves the database open. The print therefore needs
    // its own check for a signed-in tenant, since an open database alone doesn't stop it.
    authStateProvider().get()->logout();
    InvoiceDocInput input = sampleInvoice();
    input.ref = InvoicePrintRef::fromApplication();
    EXPECT_NE(input.ref.db, nullptr) << "the business is still open";
    EXPECT_EQ(input.ref.tenantId, QString());
    EXPECT_EQ(input.ref.userId, std::nullopt);
    EXPECT_THROW(buildInvoiceDocPdf(input), NotSignedInError) << "no read runs for the tenant \"\"";
}

TEST_F(InvoicePrintTest, TheApplicationsHandleWithoutAnOpenBusinessFailsThePrint)
{
    InvoiceDocInput input = sampleInvoice();
    input.ref = InvoicePrintRef::fromApplication();
    EXPECT_EQ(input.ref.db, nullptr);
    EXPECT_EQ(input.ref.tenantId, QString());
    // Database and tenant are both missing here, and the error names the database. That check
    // comes before the one for the sign-in.
    EXPECT_THROW(buildInvoiceDocPdf(input), NoActiveDatabaseError);
}

namespace invoice_pdf_test {

// The distinct colours of the page's top, where the letterhead prints: a photo's grain gives
// thousands, text and flat fills a few hundred at most.
int headColours(const QByteArray& pdfBytes)
{
    const PdfReadBack pdf(pdfBytes);
    // The fatal ASSERT macros need a function returning void, so this helper can only record the
    // failure and go on.
    EXPECT_TRUE(pdf.ready());
    const QImage page = pdf.render(0, 1.5);
    QSet<QRgb> colours;
    // Only the top quarter is counted, so colours further down the page can't blur the comparison
    // between prints with and without a banner.
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width(); ++x)
            colours.insert(page.pixel(x, y));
    return static_cast<int>(colours.size());
}

// A photo of a few megabytes picked as the banner is kept so that every design of the invoice
// prints it, in place of the business's own block.
TEST_F(InvoicePrintTest, APickedPhotoBannerPrintsOnEveryInvoiceDesign)
{
    QFile photo(path(QStringLiteral("shop-front.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    // Grain compresses badly, which gives the file the weight of a real photo. The size check
    // below fails the test early if the encoder ever makes it too light to prove anything.
    photo.write(encodedImage(grainyPicture(2400, 1600), "JPEG", 92));
    // Closing writes out what QFile still buffers. The picture is opened again by name below and
    // would otherwise risk being read cut short.
    photo.close();
    ASSERT_GT(photo.size(), 1500 * 1000) << "a photo's weight";
    const bounded_image::Stored stored = bounded_image::storeFile(photo.fileName(), {2000, bounded_image::kMaxSide});
    ASSERT_TRUE(stored.ok()) << bounded_image::refusalKey(stored.refusal).toStdString();

    setSampleSettings();
    for (const char* design : {"classic", "modern", "detailed"}) {
        SCOPED_TRACE(design);
        // The banner rows of the previous design have to go before the plain print, or it would
        // carry the banner too. The other sample settings stay, since the business name is looked
        // for below.
        db().customStatement(QStringLiteral("DELETE FROM pos_settings WHERE setting_key IN "
                                            "('invoice_a4_design', 'invoice_banner', 'invoice_header_mode')"));
        setSetting(QStringLiteral("invoice_a4_design"), QString::fromLatin1(design));
        // Built before the banner rows are stored, so the two prints of a design differ only in
        // the banner settings.
        const QByteArray plain = buildInvoiceDocPdf(sampleInvoice());
        setSetting(QStringLiteral("invoice_banner"), stored.base64);
        setSetting(QStringLiteral("invoice_header_mode"), QStringLiteral("banner"));
        const QByteArray withBanner = buildInvoiceDocPdf(sampleInvoice());

        EXPECT_TRUE(PdfReadBack(plain).compactText(0).contains(QStringLiteral("KabulTraders")));
        const PdfReadBack printed(withBanner);
        EXPECT_FALSE(printed.compactText(0).contains(QStringLiteral("KabulTraders"))) << "the banner stands for the block";
        EXPECT_TRUE(printed.compactText(0).contains(QStringLiteral("AhmadKarimi"))) << "the invoice itself still prints";
        const int plainColours = headColours(plain);
        const int bannerColours = headColours(withBanner);
        // The ceiling keeps the comparison below meaningful. With 300 colours on the plain page,
        // for example, the banner page must show more than 1200.
        EXPECT_LT(plainColours, 1000);
        EXPECT_GT(bannerColours, 4 * plainColours) << "the photo's grain is on the page";
    }
}

} // namespace invoice_pdf_test
