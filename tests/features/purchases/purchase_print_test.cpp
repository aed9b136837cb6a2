// A saved purchase as a printed document: the lots' batch and expiry, a second unit's
// breakdown, the user it names, the roll paper and the text that reads back.
#include "features/purchases/purchase_print.h"
#include "print/pdf_read_back.h"
#include "purchases_fixture.h"
#include "ui/widgets/invoice_preview_options.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

// This fixture puts one saved purchase of three lines on top of the editor fixture's data. The
// tests then pass the stored row to the print functions, which read the rest through the reference
// that ref() makes. The units, brand, product and contact rows are written before the purchase is
// bought.
class PurchasePrintTest : public PurchaseEditorTest {
protected:
    // The row as read back after saving. Tests change this copy in memory, and such changes are
    // not written to the database.
    PurchaseInvoice sample;

    void SetUp() override
    {
        // The base set-up has to run first, since everything below uses its database and tenant.
        // The products and the vendor are only updated here, so their rows must exist by then.
        PurchaseEditorTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        db().brands().insert(BrandsCompanion::insert(QStringLiteral("b-1"), tenant, QStringLiteral("Roshan")));
        ProductsCompanion p1;
        p1.unitId = QStringLiteral("u-pc");
        p1.brandId = QStringLiteral("b-1");
        // The spaces around the name are needed by the test, which expects the printed generic
        // name without them.
        p1.nameAr = QStringLiteral("  Generic One ");
        db().products().update(p1, QStringLiteral("id = ?"), {QStringLiteral("p1")});
        ProductsCompanion p2;
        p2.unitId = QStringLiteral("u-pc");
        p2.unit2Id = QStringLiteral("u-box");
        // One box holds 12 pieces, the same factor the box line below is bought with.
        p2.unit2Factor = 12.0;
        db().products().update(p2, QStringLiteral("id = ?"), {QStringLiteral("p2")});
        AccountsCompanion contact;
        contact.phone = QStringLiteral("0799555111");
        contact.address = QStringLiteral("Kart-e Se");
        db().accounts().update(contact, QStringLiteral("id = ?"), {vendor});

        // Two lines of the same product differ in batch and expiry, so a test can tell which lot's
        // values are printed.
        PurchaseLineInput first = line(QStringLiteral("p1"), 2, 100);
        first.batchNumber = QStringLiteral("LOT-A");
        first.expiryDate = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
        PurchaseLineInput second = line(QStringLiteral("p1"), 1, 100);
        second.batchNumber = QStringLiteral("LOT-B");
        second.expiryDate = QDateTime(QDate(2027, 6, 30), QTime(0, 0));
        // The goods come to 2 × 100 + 1 × 100 + 2 × 40 = 380, and the purchase is saved with 200
        // of that paid.
        PurchaseLineInput boxes = line(QStringLiteral("p2"), 2, 40, 12.0);
        boxes.unitId = QStringLiteral("u-box");
        const PurchaseResult bought = buy(purchase({first, second, boxes}, 0, 200, QStringLiteral("cash")));
        sample = invoiceRow(bought.id);
    }

    InvoicePrintRef ref()
    {
        InvoicePrintRef r;
        // The fixture keeps ownership of the database, so the deleter does nothing. With the
        // default deleter, dropping the last copy of the pointer would delete an object the
        // pointer does not own. The reference must not outlive the fixture.
        r.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        r.tenantId = tenant;
        r.userId = buyer;
        return r;
    }
};

TEST_F(PurchasePrintTest, LinesCarryTheLotsBatchAndExpiryAndTheSecondUnitsBreakdown)
{
    const InvoiceDocInput input
        = purchaseInvoiceDocInput(sample, QStringLiteral("en"), a4PageFormat(), ref(), true, QStringLiteral("Zarif"));
    ASSERT_EQ(input.lines.size(), 3);
    // Two lines of one product print the batch and expiry of the lot read last.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(input.lines[i].batch, QStringLiteral("LOT-B"));
        // The optional is checked with ASSERT because the next line dereferences it.
        ASSERT_TRUE(input.lines[i].expiry);
        EXPECT_EQ(input.lines[i].expiry->date(), QDate(2027, 6, 30));
        EXPECT_EQ(input.lines[i].unit, QStringLiteral("Piece"));
        EXPECT_EQ(input.lines[i].brand, QStringLiteral("Roshan"));
        EXPECT_EQ(input.lines[i].genericName, QStringLiteral("Generic One"));
    }
    const InvoiceDocLine& box = input.lines[2];
    // The quantity stays in the unit bought, 2 boxes, and is not turned into 24 pieces.
    EXPECT_EQ(box.quantity, 2.0);
    EXPECT_EQ(box.unit, QStringLiteral("Box"));
    ASSERT_FALSE(box.unitBreakdown.isEmpty());
    EXPECT_EQ(box.unitBreakdown.front().qty, 2.0);
    EXPECT_EQ(box.unitBreakdown.front().unit, QStringLiteral("Box"));
    EXPECT_EQ(input.partyName, QStringLiteral("Zarif"));
    EXPECT_EQ(input.partyPhone, QStringLiteral("0799555111"));
    EXPECT_EQ(input.partyAddress, QStringLiteral("Kart-e Se"));
    EXPECT_EQ(input.partyLabelKey, QStringLiteral("vendor"));
    EXPECT_EQ(input.titleKey, QStringLiteral("purchaseInvoice"));
    EXPECT_EQ(input.amountPaid, 200.0);
    EXPECT_EQ(input.showDecimals, true);
}

TEST_F(PurchasePrintTest, TheUserIsTheEditorElseWhoeverIsSignedIn)
{
    // The row has no editor yet, so the name comes from the signed-in user.
    EXPECT_EQ(purchaseInvoiceDocInput(sample, QStringLiteral("en"), a4PageFormat(), ref(), true, QString()).userName,
              QStringLiteral("Nadia"));
    // The user row has to exist before the print code can turn the editor's id into a name.
    db().users().insert(UsersCompanion::insert(QStringLiteral("user-karim"), tenant, QStringLiteral("Karim")));
    sample.editedByUserId = QStringLiteral("user-karim");
    EXPECT_EQ(purchaseInvoiceDocInput(sample, QStringLiteral("en"), a4PageFormat(), ref(), true, QString()).userName,
              QStringLiteral("Karim"));
    // Without a supplier or its account: the given name and no contact.
    sample.supplierId = std::nullopt;
    const InvoiceDocInput bare
        = purchaseInvoiceDocInput(sample, QStringLiteral("en"), a4PageFormat(), ref(), false, QStringLiteral("—"));
    EXPECT_EQ(bare.partyName, QStringLiteral("—"));
    EXPECT_FALSE(bare.partyPhone);
    EXPECT_FALSE(bare.previousBalance);
}

TEST_F(PurchasePrintTest, ThePapersReadBackWithTheirLatinFields)
{
    const NamedPageFormats formats = invoicePageFormats();
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats.back().first, "80mm");
    for (const auto& [name, format] : formats) {
        SCOPED_TRACE(name.toStdString());
        const PdfReadBack pdf(
            buildPurchaseInvoicePdf(sample, QStringLiteral("en"), format, ref(), true, QStringLiteral("Zarif")));
        // Page sizes are in points, 72 to the inch, so 80 mm is 80 / 25.4 × 72 = 226.77. The check
        // below allows one point either way.
        ASSERT_TRUE(pdf.ready());
        // The roll is 80 mm wide; the others keep their paper's width.
        EXPECT_NEAR(pdf.pageSize(0).width(), name == "80mm" ? 226.77 : format.width, 1.0);
        // The text of all pages is joined, so a field counts as found whichever page it falls on.
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.compactText(page);
        // The product names are searched for without their space, as compactText gives them.
        for (const QString& needle : {sample.invoiceNumber, QStringLiteral("Zarif"), QStringLiteral("Productp1"),
                                      QStringLiteral("Productp2"), QStringLiteral("Nadia")})
            EXPECT_TRUE(text.contains(needle)) << needle.toStdString();
        // The roll carries no contact lines; the pages do.
        EXPECT_EQ(text.contains(QStringLiteral("0799555111")), name != "80mm");
    }
}

TEST_F(PurchasePrintTest, TheDecimalsChipRendersAgainWithoutTouchingTheSetting)
{
    // The flag is shared between the test and the options, which is how the click below becomes
    // visible here.
    const auto decimals = std::make_shared<bool>(true);
    const PrintPreviewOptions options = invoicePreviewOptions(decimals);
    EXPECT_EQ(options.previewState(), QVariant(true));
    // The callback runs the change at once, standing in for a preview that would also draw the
    // page again.
    const QList<QWidget*> controls = options.extraControls([](const std::function<void()>& change) { change(); });
    ASSERT_EQ(controls.size(), 1);
    auto* chip = qobject_cast<QAbstractButton*>(controls.front());
    ASSERT_NE(chip, nullptr);
    chip->click();
    EXPECT_FALSE(*decimals);
    EXPECT_EQ(options.previewState(), QVariant(false));
    // The test deletes the controls it asked for, and only after the last use of the chip.
    qDeleteAll(controls);
    EXPECT_FALSE(
        db().customSelect(QStringLiteral("SELECT 1 FROM pos_settings WHERE setting_key = 'invoice_show_decimals'")).rows.size());
    // Both renderings use the same row and differ only in the decimals flag. The total of 380 must
    // read as 380.00 in the first and must not in the second.
    const QString with
        = PdfReadBack(buildPurchaseInvoicePdf(sample, QStringLiteral("en"), a4PageFormat(), ref(), true, QString()))
              .compactText(0);
    const QString without
        = PdfReadBack(buildPurchaseInvoicePdf(sample, QStringLiteral("en"), a4PageFormat(), ref(), false, QString()))
              .compactText(0);
    EXPECT_TRUE(with.contains(QStringLiteral("380.00")));
    EXPECT_FALSE(without.contains(QStringLiteral("380.00")));
}

} // namespace
