// A saved sales invoice as a printed document: its lines, the customer's details, the preview's
// decimals chip.
#include "features/sales/sale_print.h"
#include "print/pdf_read_back.h"
#include "sales_register_fixture.h"
#include "ui/widgets/print_option_chip.h"
#include "ui/widgets/print_preview_dialog.h"

namespace {

// Renders one stored invoice through the print code and checks it at three depths: the document
// input, the PDF text read back, and the preview with its decimals chip. SetUp stores an invoice
// with three item lines and one service, chosen so that unit, brand and product lookups take
// different paths, and keeps the row in sample. The tests hand sample and a ref() to the print
// functions, which look the rest up in the fixture's database. In the preview test, one decimals
// flag is shared by the build function, the chip and the dialog, so the order of renders and
// clicks matters there.
class SalePrintTest : public SalesRegisterTest {
protected:
    SalesInvoice sample;

    void SetUp() override
    {
        SalesRegisterTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        db().brands().insert(BrandsCompanion::insert(QStringLiteral("b-1"), tenant, QStringLiteral("Roshan")));
        // The padding around the generic name is deliberate: the document is expected to show it
        // trimmed, as "Generic One".
        ProductsCompanion p1;
        p1.unitId = QStringLiteral("u-pc");
        p1.brandId = QStringLiteral("b-1");
        p1.nameAr = QStringLiteral("  Generic One ");
        p1.customField1 = QStringLiteral("Red");
        db().products().update(p1, QStringLiteral("id = ?"), {QStringLiteral("p1")});
        // Marked deleted but still in the table. An old invoice must keep printing the brand of
        // such a product, so the lookup may not skip deleted rows.
        ProductsCompanion p2;
        p2.isDeleted = true;
        p2.unitId = QStringLiteral("u-pc");
        p2.brandId = QStringLiteral("b-1");
        db().products().update(p2, QStringLiteral("id = ?"), {QStringLiteral("p2")});

        AccountsCompanion contact;
        contact.phone = QStringLiteral("0700123456");
        contact.address = QStringLiteral("Shahr-e Naw");
        db().accounts().update(contact, QStringLiteral("id = ?"), {customer});

        // The lines added below come to 160 (20 + 10 + 30 + 100), while the invoice row says 330.
        // The 330 looked for in the PDFs is therefore the stored figure and not a sum of the
        // lines.
        addInvoice({QStringLiteral("inv-1"), QStringLiteral("INV-D-42-k3j9"), at(2026, 3, 2, 11), QStringLiteral("partial"),
                    customer, 330, 100});
        // Has to be loaded before the items are added, because the lambda below takes the invoice
        // id from sample.
        sample = *db().salesInvoices().findByKey(QStringLiteral("inv-1"));
        const auto item = [&](const QString& id, const QString& product, const QString& name, double qty,
                              std::optional<QString> unit, std::optional<QString> imeis) {
            auto row = SalesInvoiceItemsCompanion::insert(id, sample.id, product, name, qty, 10.0, qty * 10.0);
            row.unitId = unit;
            row.unitFactor = 1.0;
            row.imeiNumbers = imeis;
            db().salesInvoiceItems().insert(row);
        };
        // The number list splits at its commas into four pieces, two of them blank, and only 3561
        // and 3562 may reach the document. The missing unit makes the line fall back to p1's own
        // unit, Piece.
        item(QStringLiteral("it-1"), QStringLiteral("p1"), QStringLiteral("Phone X"), 2, std::nullopt,
             QStringLiteral(" 3561 , ,3562,"));
        // The item's unit is Box while its product says Piece, so this line shows that the item's
        // unit wins.
        item(QStringLiteral("it-2"), QStringLiteral("p2"), QStringLiteral("Marked deleted"), 1, QStringLiteral("u-box"),
             std::nullopt);
        // No product has this id. The line must still print from the name, quantity and total
        // stored on the item, without unit or brand.
        item(QStringLiteral("it-3"), QStringLiteral("gone"), QStringLiteral("Vanished"), 3, std::nullopt, std::nullopt);
        auto service = SaleAdditionalServicesCompanion::insert(QStringLiteral("s-1"), tenant, sample.id, vendor,
                                                               QStringLiteral("Delivery"), 2, 50, 20);
        // A service carries its unit as plain text, not as the id of a units row.
        service.unitName = QStringLiteral("trip");
        db().saleAdditionalServices().insert(service);
    }

    InvoicePrintRef ref()
    {
        InvoicePrintRef r;
        // The deleter does nothing because the fixture keeps ownership of the database. A normal
        // shared_ptr would delete it when the last copy goes, so no copy may be used after the
        // fixture is gone.
        r.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        r.tenantId = tenant;
        r.userId = seller;
        return r;
    }
};

TEST_F(SalePrintTest, TheDocumentCarriesTheItemsThenTheServices)
{
    const InvoiceDocInput input
        = salesInvoiceDocInput(QStringLiteral("Ali"), sample, QStringLiteral("en"), a4PageFormat(), ref());
    ASSERT_EQ(input.lines.size(), 4);
    // The optional fields tell a missing value from an empty string, and a missing one is what the
    // document must carry.
    struct Expected {
        QString name;
        std::optional<QString> unit;
        std::optional<QString> brand;
        std::optional<QString> generic;
        QStringList imeis;
        double total;
    };
    // In the order the document must keep: items as they were added, then the service, whose total
    // is 2 x 50 = 100.
    const Expected expected[] = {
        {"Phone X", "Piece", "Roshan", "Generic One", {"3561", "3562"}, 20},
        {"Marked deleted", "Box", "Roshan", std::nullopt, {}, 10},
        {"Vanished", std::nullopt, std::nullopt, std::nullopt, {}, 30},
        {"Delivery", "trip", std::nullopt, std::nullopt, {}, 100},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        const InvoiceDocLine& line = input.lines[i];
        EXPECT_EQ(line.name, expected[i].name);
        EXPECT_EQ(line.unit, expected[i].unit) << "the item's unit, else the product's base unit";
        EXPECT_EQ(line.brand, expected[i].brand);
        EXPECT_EQ(line.genericName, expected[i].generic);
        EXPECT_EQ(line.imeis, expected[i].imeis) << "blanks and empty pieces dropped";
        EXPECT_DOUBLE_EQ(line.total, expected[i].total);
    }
    EXPECT_EQ(input.lines[0].custom1, "Red");
    EXPECT_TRUE(input.lines[2].unitBreakdown.isEmpty());
    EXPECT_DOUBLE_EQ(input.lines[3].taxAmount, 0.0);
    EXPECT_DOUBLE_EQ(input.lines[3].quantity, 2.0);
    EXPECT_EQ(input.partyPhone, "0700123456");
    EXPECT_EQ(input.partyAddress, "Shahr-e Naw");
    EXPECT_EQ(input.userName, "Sara") << "no seller stored: the signed-in user";
    EXPECT_EQ(input.titleKey, "salesInvoice");
    EXPECT_EQ(input.paymentStatus, "partial");
    EXPECT_FALSE(input.showDecimals) << "the setting decides when the caller does not";

    // Without a customer there is no account to take phone, address or earlier balance from. The
    // party name still appears because the caller passes it in.
    SalesInvoice walkIn = sample;
    walkIn.customerId.reset();
    const InvoiceDocInput bare
        = salesInvoiceDocInput(QStringLiteral("Walk-in"), walkIn, QStringLiteral("en"), a4PageFormat(), ref(), false);
    EXPECT_FALSE(bare.partyPhone);
    EXPECT_FALSE(bare.partyAddress);
    EXPECT_FALSE(bare.previousBalance);
    EXPECT_EQ(bare.partyName, "Walk-in");
    EXPECT_EQ(bare.showDecimals, false);
}

TEST_F(SalePrintTest, TheLatinFieldsReadBackFromBothPapers)
{
    // The last entry of invoicePageFormats() is the 80mm paper, so the widest and narrowest
    // layouts are not assumed to behave alike.
    for (const PageFormat& format : {a4PageFormat(), invoicePageFormats().back().second}) {
        SCOPED_TRACE(format.width);
        // Passing true forces decimals on; by the setting alone the total would not read 330.00.
        const PdfReadBack pdf(buildSalesInvoicePdf(QStringLiteral("Ali"), sample, QStringLiteral("en"), format, ref(), true));
        ASSERT_TRUE(pdf.ready());
        // Pages are joined first, since a needle may land on a later page of the small paper.
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.compactText(page);
        // "PhoneX" has no space because compactText() drops the spaces of "Phone X".
        for (const char* needle : {"INV-D-42", "Ali", "PhoneX", "3561", "3562", "Delivery", "Vanished", "330.00"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle;
        EXPECT_FALSE(text.contains(QStringLiteral("k3j9"))) << "the time suffix is not printed";
    }
}

TEST_F(SalePrintTest, TheDecimalsChipRendersThePreviewAgain)
{
    // The reference is passed as a function, so the preview can ask for it when it builds.
    const SalePrintPreview preview = salesInvoicePrintPreview(
        QStringLiteral("Ali"), sample, [this] { return ref(); }, true);
    EXPECT_EQ(preview.fileName, "Sale_INV-D-42.pdf");
    EXPECT_TRUE(preview.title.endsWith(QStringLiteral(" · INV-D-42")));
    EXPECT_TRUE(preview.shareText.endsWith(QStringLiteral(" INV-D-42")));
    const PrintPreviewOptions options = salesInvoicePreviewOptions(preview.showDecimals);
    ASSERT_EQ(options.pageFormats.size(), 4u);
    EXPECT_EQ(options.pageFormats.back().first, "80mm");

    int rebuilds = 0;
    // The callback plays the dialog's part: it counts the request and runs the change the chip
    // hands over.
    const QList<QWidget*> controls = options.extraControls([&](const std::function<void()>& change) {
        ++rebuilds;
        change();
    });
    ASSERT_EQ(controls.size(), 1);
    auto* chip = qobject_cast<PrintOptionChip*>(controls.front());
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->selected());
    const QVariant before = options.previewState();
    // Must be rendered before the click, because build reads the shared flag at the time it is
    // called.
    const QString withDecimals = PdfReadBack(preview.build(a4PageFormat(), QStringLiteral("en"))).compactText(0);
    chip->click();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(*preview.showDecimals);
    EXPECT_NE(options.previewState(), before) << "the preview's key changes with the flag";
    const QString without = PdfReadBack(preview.build(a4PageFormat(), QStringLiteral("en"))).compactText(0);
    EXPECT_TRUE(withDecimals.contains(QStringLiteral("330.00")));
    EXPECT_FALSE(without.contains(QStringLiteral("330.00")));
    // "330.00" contains "330" too, so this check means something only together with the one before
    // it.
    EXPECT_TRUE(without.contains(QStringLiteral("330")));
    // No dialog took this chip over, so the test frees it.
    delete chip;

    // The dialog itself renders again when the chip flips the flag.
    PrintPreviewDialog dialog(preview.build, QIcon(), preview.fileName, preview.shareText, preview.title,
                              PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en")),
                              PrintPreviewEnvironment{&db(), QStringLiteral("en"), tenant},
                              salesInvoicePreviewOptions(preview.showDecimals));
    dialog.resize(1000, 700);
    dialog.show();
    // Read after show(), so that renders from opening the dialog are not credited to the click.
    const int rendered = dialog.renderCount();
    auto* shown = dialog.findChild<PrintOptionChip*>(QStringLiteral("printDecimals"));
    ASSERT_NE(shown, nullptr);
    shown->click();
    EXPECT_GT(dialog.renderCount(), rendered);
    // The first chip left the flag off, so this second click turns it on again. It also shows that
    // the dialog works on the same flag as preview.
    EXPECT_TRUE(*preview.showDecimals);
}

} // namespace
