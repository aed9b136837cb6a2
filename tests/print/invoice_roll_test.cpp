/*
 * Checks the receipt roll: its texts and their order, its scaling to narrower paper, the payment
 * rows, the footer, the logo and the right-to-left layout. Most tests change the sample invoice or
 * the stored settings, build the PDF through one shared helper and compare text without
 * whitespace, so a fragment can span neighbouring cells or rows and prove that nothing stands
 * between them. Tests about position or scale read the PDF or the prepared roll inputs directly.
 */
#include "invoice_fixture.h"

#include "base/solar_hijri.h"

using namespace invoice_print;

class InvoiceRollTest : public InvoicePrintTest {
protected:
    // Returns a new input on each call, so a test or a loop pass can change it without touching
    // the next one.
    InvoiceDocInput rollInvoice() { return sampleInvoice(thermalPageFormat(1)); }

    // The roll's Latin texts, whitespace dropped.
    QString printed(const InvoiceDocInput& input)
    {
        const PdfReadBack pdf(buildInvoiceDocPdf(input));
        // A receipt must stay on one page however long it is. A second page fails here, and only
        // the first page's text is returned in any case.
        EXPECT_EQ(pdf.pageCount(), 1);
        return latinOnly(pdf.text(0));
    }
};

TEST_F(InvoiceRollTest, TheSampleRollPrintsItsTextsInOrder)
{
    setSampleSettings();
    const QString words = QLatin1Char('(') + voucherNumberToWords(401, false) + QLatin1Char(' ')
        + voucherCurrencyName(QStringLiteral("USD"), false) + QStringLiteral(" only)");
    // The whole text is compared, so a missing, extra or misplaced line fails. The amounts fit
    // together: 360.00 + 31.50 + 15.00 gives the subtotal 406.50, less 5.00 is 401.50, less 300.00
    // paid leaves 101.50, and the earlier 60.00 makes 161.50. The tax of 1.50 is already in the
    // tea's 31.50 and isn't added again.
    EXPECT_EQ(printed(rollInvoice()),
              latinOnly(QStringList{"Kabul Traders",
                                    "Sales Invoice",
                                    "Invoice:",
                                    "INV-D-00042",
                                    "Date:",
                                    dualDateText(invoiceDate),
                                    "Customer:",
                                    "Ahmad Karimi",
                                    "Status:",
                                    "Partial",
                                    "User:",
                                    "Sara",
                                    "Item",
                                    "Qty",
                                    "Price",
                                    "Total",
                                    "Galaxy A15",
                                    "IMEI: 356938035643809, 356938035643817",
                                    "2 Pcs",
                                    "180.00",
                                    "360.00",
                                    "Green Tea",
                                    "2.5 Box = 30 Piece",
                                    "2.50 Box",
                                    "12.00",
                                    "31.50",
                                    "Delivery",
                                    "1",
                                    "15.00",
                                    "15.00",
                                    "Subtotal",
                                    "$406.50",
                                    "Discount",
                                    "-$5.00",
                                    "Tax",
                                    "$1.50",
                                    "Total",
                                    "$401.50",
                                    words,
                                    "Paid",
                                    "$300.00",
                                    "Due",
                                    "$101.50",
                                    "Previous Balance",
                                    "$60.00",
                                    "Total Balance",
                                    "$161.50",
                                    "Terms & Conditions:",
                                    "Goods once sold are not returned.",
                                    "Mob: 0700 111 222 / 0799 333 444",
                                    "Address: Shar-e-Naw, Kabul",
                                    "Thank you for your visit!"}
                            .join(QString())));
}

TEST_F(InvoiceRollTest, A58MillimetreRollIsTheEightyMillimetreLayoutAtSeventyTwoAndAHalfPercent)
{
    PageFormat requested = a4PageFormat();
    // 58 mm is 58 * 72 / 25.4 = 164.41 points, and 58 / 80 gives the scale of 0.725. The margins
    // shrink with it, from 6 points to 6 * 0.725 = 4.35.
    requested.width = 164.41;
    InvoiceDocInput input = sampleInvoice(requested);
    const RollInputs roll = rollInputsOf(input, prepare(input));
    EXPECT_NEAR(roll.scale, 0.725, 0.0005);
    EXPECT_NEAR(roll.format.width, 164.41, 0.02);
    EXPECT_NEAR(roll.format.marginLeft, 4.35, 0.005);
    EXPECT_NEAR(roll.format.marginRight, 4.35, 0.005);
    EXPECT_EQ(roll.format.height, 0) << "one page as long as the receipt";

    const PdfReadBack pdf(buildInvoiceDocPdf(input));
    ASSERT_EQ(pdf.pageCount(), 1);
    EXPECT_NEAR(pdf.pageSize(0).width(), 164.41, 0.6) << "the reader rounds page sizes to whole points";
    const double scale = 3;
    // inkBox gets the same scale as the rendering, so that the box it returns is in points and can
    // be compared with the margins. The half point allowed on each side leaves room for soft edges
    // of the glyphs.
    const QRectF ink = inkBox(pdf.render(0, scale), scale, QRectF(QPointF(0, 0), pdf.pageSize(0)));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GT(ink.left(), 4.35 - 0.5) << "inside the scaled margins";
    EXPECT_LT(ink.right(), 164.41 - 4.35 + 0.5);

    // 80 points are only about 28 mm. The scale stops at 0.5, half of the 80 mm roll, which makes
    // the page about 113.4 points wide.
    requested.width = 80; // narrower than 40 mm still gives 40 mm
    input.pageFormat = requested;
    EXPECT_NEAR(PdfReadBack(buildInvoiceDocPdf(input)).pageSize(0).width(), kRollWidthPt * 0.5, 0.6);
}

TEST_F(InvoiceRollTest, PaymentRowsFollowWhatWasPaid)
{
    struct Case {
        const char* name;
        double paid;
        std::optional<double> previous;
        std::optional<bool> decimals;
        QStringList present;
        QStringList absent;
    };
    // Half a cent still owed gives no due row. When 50 of 100 is paid, the due 50 joins the
    // balance of 25 to make 75. When 150 is paid, the extra 50 is not taken off the balance, which
    // stays 25. Fragments that run two rows together also check that the rows are neighbours.
    const Case cases[] = {
        {"99.995 paid of 100: no due row", 99.995, std::nullopt, true, {"Paid$100.00"}, {"Due", "Change"}},
        {"a previous balance of 10 adds the 0.005", 99.995, 10.0, false, {"PreviousBalance$10", "TotalBalance$10"}, {"Due"}},
        {"150 paid of 100: change", 150, std::nullopt, true, {"Paid$150.00", "Change$50.00"}, {"Due"}},
        {"50 paid: due, bold, and the balance with it",
         50,
         25.0,
         true,
         {"Due$50.00", "PreviousBalance$25.00TotalBalance$75.00"},
         {"Change"}},
        {"overpaid with a balance: nothing added", 150, 25.0, true, {"TotalBalance$25.00"}, {"Due"}},
    };
    for (const Case& c : cases) {
        InvoiceDocInput input = rollInvoice();
        input.lines.clear();
        // The total is set by hand although no lines are left, which keeps the payment sums easy
        // to follow: whatever is due or given back is simply the distance from 100.
        input.subtotal = input.total = 100;
        input.discount = input.tax = 0;
        input.amountPaid = c.paid;
        input.previousBalance = c.previous;
        input.showDecimals = c.decimals;
        const QString text = printed(input);
        for (const QString& wanted : c.present)
            EXPECT_TRUE(text.contains(wanted)) << c.name << ": " << wanted.toStdString() << " in " << text.toStdString();
        for (const QString& unwanted : c.absent)
            EXPECT_FALSE(text.contains(unwanted)) << c.name << ": " << unwanted.toStdString();
    }
}

TEST_F(InvoiceRollTest, PaymentsOffDraftsAndEmptyInvoices)
{
    InvoiceDocInput input = rollInvoice();
    input.showPayments = false;
    input.isDraft = true;
    input.lines.clear();
    // A discount row appears only for an amount above zero, so the negative one must vanish like
    // the zero tax. The empty user name likewise drops its whole row, label included.
    input.discount = -3;
    input.tax = 0;
    input.userName = QString();
    const QString text = printed(input);
    EXPECT_TRUE(text.contains(QStringLiteral("Invoice:Preview"))) << "not upper-cased: " << text.toStdString();
    // "Balance" stands for both the previous and the total balance row. The match is
    // case-sensitive, so these are the printed labels.
    for (const char* absent : {"Status:", "Paid", "Due", "Change", "Balance", "Discount", "Tax", "User:"})
        EXPECT_FALSE(text.contains(QLatin1String(absent))) << absent;
    // The lines were removed, yet the sample's 406.50 and 401.50 still print: the totals come from
    // the input and are not added up from the lines.
    EXPECT_TRUE(text.contains(QStringLiteral("ItemQtyPriceTotalSubtotal$406.50Total$401.50"))) << "heads, then the totals";
}

TEST_F(InvoiceRollTest, MoneyTouchesItsSymbolAndLinePricesFollowTheTotalsDecimals)
{
    struct Case {
        const char* name;
        std::optional<bool> chip;
        const char* line;
        const char* total;
    };
    // "1232" is the price 12 followed by the line total 31.50 rounded up to 32, and 401.50 becomes
    // 402 in the same way. A choice made for this print wins over the setting, and an empty one
    // leaves the setting in force.
    const Case cases[] = {
        {"the setting off", std::nullopt, "GreenTea2.50Box1232", "Total$402"},
        {"decimals chosen for this print", true, "GreenTea2.50Box12.0031.50", "Total$401.50"},
        {"decimals left off for this print", false, "GreenTea2.50Box1232", "Total$402"},
    };
    setSetting(QStringLiteral("invoice_show_decimals"), QStringLiteral("false"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDocInput input = rollInvoice();
        // The line total still prints as 31.50 or 32, as it is taken from the input and not worked
        // out again from the changed rate.
        input.lines[1].rate = 12.004; // differs from its rounding only below the cent
        input.showDecimals = c.chip;
        const QString text = printed(input);
        EXPECT_TRUE(text.contains(QLatin1String(c.line))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.total))) << text.toStdString();
    }
    EXPECT_EQ(receiptMoney(QStringLiteral("$"), true, 123.456), QStringLiteral("$123.46"));
}

TEST_F(InvoiceRollTest, TheFooterPhonesAndAddressFollowTheSettings)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        QStringList present;
        QStringList absent;
    };
    // A single phone must leave no slash behind, hence the unwanted "222/". A fragment ending in
    // "Thank" shows that the thanks follow directly, with no empty contact row between. A footer
    // row holding only blanks counts as set and suppresses the default thanks, which print only
    // when the row is missing.
    const Case cases[] = {
        {"no settings: thanks, no contact lines", {}, {"Thankyouforyourvisit!"}, {"Mob:", "Address:"}},
        {"one phone", {{"phone", " 0700 111 222 "}}, {"Mob:0700111222Thank"}, {"222/", "Address:"}},
        {"two phones", {{"phone", "0700"}, {"phone_2", "0799"}}, {"Mob:0700/0799"}, {}},
        {"blank phones", {{"phone", "  "}, {"phone_2", " "}}, {}, {"Mob:"}},
        {"phone hidden, address shown",
         {{"phone", "0700"}, {"address", " Herat "}, {"receipt_show_phone", "false"}},
         {"Address:HeratThank"},
         {"Mob:"}},
        {"only an exact false hides", {{"address", "Herat"}, {"receipt_show_address", "no"}}, {"Address:Herat"}, {}},
        {"a footer of blanks is kept", {{"receipt_footer", "   "}}, {}, {"Thankyou"}},
        {"a footer of its own", {{"receipt_footer", "Come again"}}, {"Comeagain"}, {"Thankyou"}},
        {"the name hidden", {{"business_name", "Kabul Traders"}, {"receipt_show_name", "false"}}, {}, {"KabulTraders"}},
        {"the name shown", {{"business_name", "Kabul Traders"}}, {"KabulTradersSalesInvoice"}, {}},
        {"terms", {{"invoice_terms", "  No returns. "}}, {"Terms&Conditions:Noreturns.Thank"}, {}},
    };
    for (const Case& c : cases) {
        // Each case lists all the settings it needs. Rows left from the case before, such as a
        // hidden phone, would change what prints.
        db().posSettings().deleteAll();
        for (const auto& [key, value] : c.settings)
            setSetting(QString::fromLatin1(key), QString::fromLatin1(value));
        const QString text = printed(rollInvoice());
        for (const QString& wanted : c.present)
            EXPECT_TRUE(text.contains(wanted)) << c.name << ": " << wanted.toStdString() << " in " << text.toStdString();
        for (const QString& unwanted : c.absent)
            EXPECT_FALSE(text.contains(unwanted)) << c.name << ": " << unwanted.toStdString();
    }
}

TEST_F(InvoiceRollTest, TheLogoPrintsWhateverTheShowLogoSettingUnlessItIsNoImage)
{
    setSettings({{"invoice_show_logo", "false"}});
    setSetting(QStringLiteral("business_logo"), QString::fromLatin1(testPng(80, 40, QColor(0xEF, 0x44, 0x44)).toBase64()));
    InvoiceDocInput input = rollInvoice();
    EXPECT_TRUE(prepare(input).rollLogo.has_value());
    const PdfReadBack pdf(buildInvoiceDocPdf(input));
    const double scale = 2;
    const QImage page = pdf.render(0, scale);
    // The point lies in the middle of the roll, 28 points below the top edge. Points are
    // multiplied by the scale to get pixels, so this is row 56 of the image.
    const QColor centre = page.pixelColor(QPoint(int(kRollWidthPt / 2 * scale), int((8 + 20) * scale)));
    // Both channels are needed: white paper would also pass the red check but fails the green one,
    // and black ink would pass the green check but fails the red one.
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 100) << "the red logo stands at the top, centred";

    db().posSettings().deleteAll();
    // The text is valid base64, so decoding succeeds and the refusal has to come from the bytes
    // not forming an image.
    setSetting(QStringLiteral("business_logo"), QString::fromLatin1(QByteArray("not a picture").toBase64()));
    EXPECT_FALSE(prepare(input).rollLogo.has_value()) << "bytes that are no image are left out";
}

TEST_F(InvoiceRollTest, ADariRollRunsRightToLeft)
{
    setSampleSettings();
    const PdfReadBack pdf(buildInvoiceDocPdf(sampleInvoice(thermalPageFormat(1), QStringLiteral("fa"))));
    ASSERT_EQ(pdf.pageCount(), 1);
    const QRectF number = pdf.find(0, QStringLiteral("INV-D-00042"));
    ASSERT_FALSE(number.isNull()) << pdf.text(0).toStdString();
    EXPECT_LT(number.right(), kRollWidthPt / 2) << "the value at the end edge, which is the left";
    // "0700" opens the first phone number and "444" closes the second. Their order on the page
    // shows that the numbers keep reading left to right inside a right-to-left line.
    const QRectF first = pdf.find(0, QStringLiteral("0700"));
    const QRectF last = pdf.find(0, QStringLiteral("444"));
    ASSERT_FALSE(first.isNull() || last.isNull());
    EXPECT_LT(first.left(), last.left()) << "the phone numbers read from the left behind the Dari label";
    const QRectF price = pdf.find(0, QStringLiteral("180.00"));
    ASSERT_FALSE(price.isNull());
    // Mirrored, the total column comes first from the left and the price second. The 6 points of
    // margin, 44 of the total column and 40 of the price column put the price's right edge at 90.
    EXPECT_NEAR(price.right(), 6 + 44 + 40, 1.5) << "mirrored cells: the price sits second from the left, right-aligned";
}
