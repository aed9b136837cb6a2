// A stored service invoice as a printed document, read back with QtPdf: the party a walk-in and
// a customer print, the papers with the roll, the decimals, a unit that is gone, and Dari.
#include "features/services/service_invoice_print.h"
#include "print/pdf_fonts.h"
#include "print/pdf_read_back.h"
#include "print/service_invoice_pdf.h"
#include "service_invoices_fixture.h"
#include "ui/widgets/invoice_preview_options.h"

#include <thread>

namespace {

// The three invoices are stored in a fixed order, because the tests name them by the numbers that
// order gives: Ali's earlier one comes first, then owed as SRV-000002 and walkIn as SRV-000003.
// Another invoice stored in SetUp before these would shift the numbers and break the expectations.
class ServiceInvoicePrintTest : public ServiceInvoicesFixture {
protected:
    // Ids as returned by the service, not invoice numbers; invoiceRow turns them into rows.
    QString walkIn, owed;

    void SetUp() override
    {
        // Has to run first: ali, till and fitting, used below, are filled there.
        ServiceInvoicesFixture::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        AccountsCompanion contact;
        contact.phone = QStringLiteral("0799555111");
        contact.address = QStringLiteral("Kart-e Se");
        // Only Ali's row gets a phone and an address, so a contact on a printed page can come from
        // nowhere else.
        db().accounts().update(contact, QStringLiteral("id = ?"), {ali});
        // Ali owes 100 from before; the printed invoice is 1.5 hours at 70 with 10 % tax.
        storedInvoice(QStringLiteral("0"), ali, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        // Rows and invoices are stamped by the wall clock in whole seconds: the earlier invoice's
        // ledger rows stand a minute before the next invoice, as a real day spaces them.
        db().customStatement(QStringLiteral("UPDATE currency_ledger_entries SET created_at = created_at - 60"));
        // Filled by hand because storedInvoice fixes the quantity at 1 and the tax at 0.
        ServiceInvoiceInput in;
        // 50 of 115.5 leaves 65.5 open, so a previous balance that wrongly took this invoice in
        // would not read 100.
        in.received = QStringLiteral("50");
        in.customerId = ali;
        in.cashAccountId = till;
        in.invoiceDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        // The line's own rate of 70 counts here, not the 400 stored for the service: 1.5 x 70 =
        // 105 net, 10 % of it is 10.5, together 115.5.
        in.lines = {ServiceLine{0, QStringLiteral("Fitting"), 1.5, fitting, 10, QStringLiteral("u-hour"), 70}};
        owed = invoices().createInvoice(in);
        // One unit at 115.5, paid in full. The half in the total is what lets the decimals test
        // see rounding.
        walkIn = storedInvoice(QStringLiteral("115.5"), std::nullopt, QDateTime(QDate(2026, 3, 3), QTime(9, 0)), std::nullopt,
                               115.5);
    }

    // Builds the PDF from a freshly read row and returns its text without blanks, so a text looked
    // for in it must be written without them too, as in "AliKarimi". The check inside is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    QString printedText(const QString& id, const QString& party, const QString& language, const PageFormat& format, bool decimals)
    {
        const PdfReadBack pdf(buildServiceInvoicePdf(party, invoiceRow(id), language, format, printRef(), decimals));
        EXPECT_TRUE(pdf.ready());
        return pdf.compactTextOfAll();
    }
};

TEST_F(ServiceInvoicePrintTest, AWalkInPrintsItsLabelAndACustomerTheirContactAndBalance)
{
    // The party name is handed in by the caller; the contact and the balance depend on the row's
    // customer, and a walk-in has none, so those stay empty optionals rather than blank texts or a
    // zero.
    const InvoiceDocInput bare = serviceInvoiceDocInput(QStringLiteral("Walk-in"), invoiceRow(walkIn), QStringLiteral("en"),
                                                        a4PageFormat(), printRef(), true);
    EXPECT_EQ(bare.partyName, QStringLiteral("Walk-in"));
    EXPECT_FALSE(bare.partyPhone);
    EXPECT_FALSE(bare.partyAddress);
    EXPECT_FALSE(bare.previousBalance);
    EXPECT_DOUBLE_EQ(bare.discount, 0.0);

    const InvoiceDocInput billed = serviceInvoiceDocInput(QStringLiteral("Ali Karimi"), invoiceRow(owed), QStringLiteral("en"),
                                                          a4PageFormat(), printRef(), true);
    EXPECT_EQ(billed.partyPhone, QStringLiteral("0799555111"));
    EXPECT_EQ(billed.partyAddress, QStringLiteral("Kart-e Se"));
    // Stops the test here if the balance is absent, since the next line dereferences it.
    ASSERT_TRUE(billed.previousBalance);
    EXPECT_DOUBLE_EQ(*billed.previousBalance, 100.0) << "the invoice before, without this one";
    EXPECT_EQ(billed.userName, QStringLiteral("Sami"));
    EXPECT_EQ(billed.titleKey, QStringLiteral("serviceInvoice"));
    ASSERT_EQ(billed.lines.size(), 1);
    const InvoiceDocLine& line = billed.lines[0];
    // Compared exactly, without a tolerance: 105, 10.5 and 115.5 all have an exact binary form.
    EXPECT_EQ((std::vector<double>{line.quantity, line.rate, line.total, line.taxAmount, line.taxPercent}),
              (std::vector<double>{1.5, 70, 115.5, 10.5, 10}))
        << "the net 105 and its tax; the total with tax";
    // The unit's name from its row, not the id u-hour that the line was stored with.
    EXPECT_EQ(line.unit, QStringLiteral("Hour"));
    const QString text = printedText(owed, QStringLiteral("Ali Karimi"), QStringLiteral("en"), a4PageFormat(), true);
    // An empty result is the pass: none of the listed texts is missing.
    EXPECT_EQ(missingInOrder(text,
                             {QStringLiteral("SERVICEINVOICE"), QStringLiteral("SRV-000002"), QStringLiteral("AliKarimi"),
                              QStringLiteral("Fitting"), QStringLiteral("115.50")}),
              QString());
    EXPECT_TRUE(printedText(walkIn, QStringLiteral("Walk-in"), QStringLiteral("en"), a4PageFormat(), true)
                    .contains(QStringLiteral("Walk-in")));
}

TEST_F(ServiceInvoicePrintTest, EveryPaperWithTheRollAndTheDecimalsOnAndOff)
{
    // The flag is shared with the options, but this test takes only the paper formats from them.
    const PrintPreviewOptions options = invoicePreviewOptions(std::make_shared<bool>(true));
    QStringList names;
    for (const auto& [name, format] : options.pageFormats)
        names << name;
    // The order is checked as well as the names, because the worker test below takes the last
    // format as the roll.
    EXPECT_EQ(names, (QStringList{"A4", "A5", "Letter", "80mm"}));
    for (const auto& [name, format] : options.pageFormats) {
        SCOPED_TRACE(name.toStdString());
        const PdfReadBack pdf(buildServiceInvoicePdf(QStringLiteral("Ali Karimi"), invoiceRow(owed), QStringLiteral("en"), format,
                                                     printRef(), true));
        ASSERT_TRUE(pdf.ready());
        // Only the width is compared, with a tolerance of 1; the height is left open for each
        // paper.
        EXPECT_NEAR(pdf.pageSize(0).width(), format.width, 1.0);
        EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("SRV-000002")));
    }
    // The same invoice printed twice, with the flag as the only difference: 115.5 reads 115.50
    // with decimals and 116 without, where cutting the fraction off would give 115.
    const QString with = printedText(walkIn, QStringLiteral("Walk-in"), QStringLiteral("en"), a4PageFormat(), true);
    const QString without = printedText(walkIn, QStringLiteral("Walk-in"), QStringLiteral("en"), a4PageFormat(), false);
    EXPECT_TRUE(with.contains(QStringLiteral("115.50")));
    EXPECT_FALSE(without.contains(QStringLiteral("115.50")));
    EXPECT_TRUE(without.contains(QStringLiteral("116"))) << "whole numbers, halves away from zero";
    // The flag travels as an argument only, so two prints with different choices leave no settings
    // row behind.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM pos_settings WHERE setting_key = 'invoice_show_decimals'"))
                  .scalar()
                  .toInt(),
              0)
        << "the chip renders again without storing the choice";
}

TEST_F(ServiceInvoicePrintTest, AUnitThatIsGonePrintsNoneAndDariReadsRightToLeft)
{
    // Removes the row behind the printed unit name while the invoice stays as stored. The document
    // still has to be built, with its line but without a unit.
    db().customStatement(QStringLiteral("DELETE FROM units WHERE id = 'u-hour'"));
    const InvoiceDocInput input = serviceInvoiceDocInput(QStringLiteral("Ali Karimi"), invoiceRow(owed), QStringLiteral("en"),
                                                         a4PageFormat(), printRef(), true);
    ASSERT_EQ(input.lines.size(), 1);
    // The optional itself is empty; the id does not step in for the missing name.
    EXPECT_FALSE(input.lines[0].unit);
    EXPECT_FALSE(printedText(owed, QStringLiteral("Ali Karimi"), QStringLiteral("en"), a4PageFormat(), true)
                     .contains(QStringLiteral("Hour")));

    // Read back directly instead of through printedText, because the positions on the page are
    // needed below as well as the text.
    const PdfReadBack dariPdf(
        buildServiceInvoicePdf(dari("walkIn"), invoiceRow(walkIn), QStringLiteral("fa"), a4PageFormat(), printRef(), true));
    ASSERT_TRUE(dariPdf.ready());
    const QString title = dari("serviceInvoice");

    const QRectF titleBox = dariPdf.find(0, title);
    ASSERT_FALSE(titleBox.isNull()) << "the Dari title is printed";
    // The number is a Latin run inside the Dari line: its digits are read whole.
    EXPECT_TRUE(dariPdf.compactText(0).contains(QStringLiteral("000003")));
    // The label loses its blanks first, to match the compact text it is looked for in.
    EXPECT_TRUE(dariPdf.compactText(0).contains(QString(dari("walkIn")).remove(u' ')));
    EXPECT_FALSE(dariPdf.compactText(0).contains(QStringLiteral("SERVICEINVOICE"))) << "no English title on a Dari print";
    // Right to left: the invoice's own lines stand mirrored, the number line at the other side
    // of the page from where the English print has it.
    const PdfReadBack englishPdf(buildServiceInvoicePdf(QStringLiteral("Walk-in"), invoiceRow(walkIn), QStringLiteral("en"),
                                                        a4PageFormat(), printRef(), true));
    const QRectF englishNumber = englishPdf.find(0, QStringLiteral("000003"));
    const QRectF dariNumber = dariPdf.find(0, QStringLiteral("000003"));
    // Both boxes must exist before their centres are compared: a null box has its centre at 0,
    // which would pass for a place on the left.
    ASSERT_FALSE(englishNumber.isNull());
    ASSERT_FALSE(dariNumber.isNull());
    // One middle serves both prints, as both are A4.
    const double middle = dariPdf.pageSize(0).width() / 2;
    // Unequal answers mean opposite halves. On a page 600 wide, centres at 500 and 100 give true
    // and false and pass; 500 and 400 give true twice and fail.
    EXPECT_NE(englishNumber.center().x() > middle, dariNumber.center().x() > middle);
}

TEST_F(ServiceInvoicePrintTest, TheShownDocumentIsReadBeforeAndWrittenOnAWorkerWithTheChipsFlag)
{
    // The rows are read once, before the preview opens (on the business's worker in the program);
    // neither the preview's build nor its prepare reads them again.
    const InvoiceDocInput read = readServiceInvoiceDoc(db(), QStringLiteral("Ali Karimi"), invoiceRow(owed), tenant, seller);
    EXPECT_EQ(read.userName, QStringLiteral("Sami"));
    ASSERT_TRUE(read.previousBalance);
    // The document input goes in already read, while the print reference is passed as a function
    // to be called. The last argument is the decimals flag to begin with.
    const InvoicePrintPreview preview = serviceInvoicePrintPreview(
        read, invoiceRow(owed).invoiceNumber, [this] { return printRef(); }, true);
    ASSERT_TRUE(preview.prepare) << "the preview makes its document off the interface thread";
    EXPECT_EQ(preview.fileName, QStringLiteral("Service_SRV-000002.pdf"));
    // The roll is the last of the offered formats.
    const PageFormat roll = invoicePreviewOptions(preview.showDecimals).pageFormats.back().second;
    for (const PageFormat& format : {a4PageFormat(), roll}) {
        SCOPED_TRACE(format.width);
        // The items, the customer and the seller gone after the read still print.
        db().customStatement(QStringLiteral("SAVEPOINT gone"));
        // With these rows gone, a second read would lose "Fitting", the phone and "Sami", each of
        // which is looked for in the text below.
        db().customStatement(QStringLiteral("DELETE FROM service_invoice_items"));
        db().customStatement(QStringLiteral("UPDATE accounts SET phone = NULL, address = NULL"));
        db().customStatement(QStringLiteral("DELETE FROM users"));
        *preview.showDecimals = true;
        const QString whole = PdfReadBack(preview.build(format, QStringLiteral("en"))).compactTextOfAll();
        // The job must take the flag's value now: it runs after the flag is turned off and still
        // has to print 115.50.
        const std::function<QByteArray()> job = preview.prepare(format, QStringLiteral("en"));
        *preview.showDecimals = false;
        const std::function<QByteArray()> jobWithout = preview.prepare(format, QStringLiteral("en"));
        QByteArray bytes, bytesWithout;
        // Both jobs run on a thread of their own, writing into locals captured by reference.
        std::thread worker([&] {
            bytes = job();
            bytesWithout = jobWithout();
        });
        // Joined before the rollback, so the jobs run while the rows are still gone, and before
        // the bytes are read on this thread.
        worker.join();
        // In SQLite, ROLLBACK TO undoes the changes but keeps the savepoint open; the RELEASE
        // after it closes it, so the next paper starts with a new one. Both come before the ASSERT
        // below, which could leave the test early.
        db().customStatement(QStringLiteral("ROLLBACK TO gone"));
        db().customStatement(QStringLiteral("RELEASE gone"));
        const PdfReadBack made(bytes);
        ASSERT_TRUE(made.ready());
        EXPECT_NEAR(made.pageSize(0).width(), format.width, 1.0);
        // The text is compared, not the bytes of the two files.
        EXPECT_EQ(made.compactTextOfAll(), whole) << "the worker's document is the one a share makes";
        EXPECT_TRUE(whole.contains(QStringLiteral("Fitting")));
        EXPECT_TRUE(whole.contains(QStringLiteral("115.50")));
        // Two truths compared: the phone must be there on A4 and must be absent on the roll.
        EXPECT_EQ(whole.contains(QStringLiteral("0799555111")), format.width == a4PageFormat().width)
            << "the contact read before prints on A4; the roll prints no phone";
        EXPECT_TRUE(whole.contains(QStringLiteral("Sami")));
        const QString without = PdfReadBack(bytesWithout).compactTextOfAll();
        EXPECT_FALSE(without.contains(QStringLiteral("115.50"))) << "the chip's flag reaches the prepared document";
        EXPECT_TRUE(without.contains(QStringLiteral("Fitting")));
    }
}

} // namespace
