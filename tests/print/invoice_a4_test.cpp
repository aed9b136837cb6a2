/*
 * Checks the A4 invoice at two levels. First the functions that work out total rows, table columns
 * and unit lines are called on documents filled in by hand, with no database. Then whole invoices
 * are built as PDF and read back, once for each design, with the design stored as a setting before
 * the build. Page texts go through latinOnly on both sides, so the expected lists fix wording and
 * order but leave spacing free. The last test measures positions instead, to see a right-to-left
 * page mirrored.
 */
#include "invoice_fixture.h"

#include "base/solar_hijri.h"

namespace invoice_a4_test {

using namespace invoice_print;

namespace {

// A document model without a database: dollars with two decimals, English labels.
A4Doc plainDoc()
{
    A4Doc doc;
    // The key is ignored and the English text handed in comes back, so captions in these tests are
    // the ones written in the drawing code and not those of a catalogue.
    doc.tr = [](const QString&, const QString& english) { return english; };
    doc.money = [](double amount) { return a4Money(QStringLiteral("$"), true, amount); };
    doc.qtyStr = [](double quantity) { return qtyStr(quantity); };
    // Subtotal and total are plain inputs here. A case that sets a tax or a discount still prints
    // a total of 100, since totalsRows shows the total it is given and doesn't work it out.
    doc.subtotal = 100;
    doc.total = 100;
    return doc;
}

// The expected form of a TotalRow in plain literals, so the cases below read like a table. rows()
// fills TotalRow by position, which means the order of these fields has to match it.
struct Row {
    const char* label;
    const char* value;
    bool bold;
    bool highlight;
    bool accent;
};

QList<TotalRow> rows(std::initializer_list<Row> list)
{
    QList<TotalRow> result;
    for (const Row& r : list)
        result.push_back({QString::fromUtf8(r.label), QString::fromUtf8(r.value), r.bold, r.highlight, r.accent});
    return result;
}

// Reduces columns to their captions, in order, so that one comparison shows both which columns a
// design prints and where.
QStringList captions(const QList<Col>& columns)
{
    QStringList result;
    for (const Col& col : columns)
        result << col.caption;
    return result;
}

// The pending balance is what is left of the total and never falls below zero; a change row
// appears once the payment is at least a cent over. A previous balance adds two rows, and the
// highlight and accent move from the total to the total balance, so the accent marks one row, the
// figure that counts in the end.
TEST(InvoiceTotals, RowsFollowPaymentsTaxDiscountAndThePreviousBalance)
{
    struct Case {
        const char* name;
        // Alters a fresh plainDoc() for its case, so nothing set for one case reaches the next.
        std::function<void(A4Doc&)> change;
        QList<TotalRow> expected;
    };
    // In the second case 100.005 prints as "$ 100.01" in the cash row and still gives no change
    // row: the half cent is rounded for show, while the change is judged on the amounts
    // themselves.
    const Case cases[] = {
        {"paid in full, nothing else", [](A4Doc& d) { d.amountPaid = 100; },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Total", "$ 100.00", true, true, true},
               {"Cash Paid", "$ 100.00", false, false, false},
               {"Pending Balance", "$ 0.00", false, false, false}})},
        {"0.005 over is no change", [](A4Doc& d) { d.amountPaid = 100.005; },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Total", "$ 100.00", true, true, true},
               {"Cash Paid", "$ 100.01", false, false, false},
               {"Pending Balance", "$ 0.00", false, false, false}})},
        {"0.01 over is a change of 0.01", [](A4Doc& d) { d.amountPaid = 100.01; },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Total", "$ 100.00", true, true, true},
               {"Cash Paid", "$ 100.01", false, false, false},
               {"Change", "$ 0.01", false, false, false},
               {"Pending Balance", "$ 0.00", false, false, false}})},
        {"overpaid with a previous balance of 100",
         [](A4Doc& d) {
             // 130 paid on 100 gives a change of 30 and nothing pending. The change is not set off
             // against the old debt: the total balance is 0 + 100 = 100, not 70.
             d.amountPaid = 130;
             d.previousBalance = 100;
         },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Total", "$ 100.00", true, false, false},
               {"Cash Paid", "$ 130.00", false, false, false},
               {"Change", "$ 30.00", false, false, false},
               {"Pending Balance", "$ 0.00", false, false, false},
               {"Previous Balance", "$ 100.00", false, false, false},
               {"Total Balance", "$ 100.00", true, true, true}})},
        {"a previous balance of 0 still prints",
         [](A4Doc& d) {
             // A balance of 0 is not the same as no balance. Both extra rows print, and the total
             // balance is 60 pending + 0 = 60.
             d.amountPaid = 40;
             d.previousBalance = 0;
         },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Total", "$ 100.00", true, false, false},
               {"Cash Paid", "$ 40.00", false, false, false},
               {"Pending Balance", "$ 60.00", false, false, false},
               {"Previous Balance", "$ 0.00", false, false, false},
               {"Total Balance", "$ 60.00", true, true, true}})},
        {"payments off: no payment or balance rows, the total highlighted",
         [](A4Doc& d) {
             // The balance of 50 is set on purpose: with payments off it must stay out, and the
             // highlight goes back to the total.
             d.showPayments = false;
             d.previousBalance = 50;
         },
         rows({{"Subtotal", "$ 100.00", true, true, false}, {"Total", "$ 100.00", true, true, true}})},
        {"discount, and tax only with tax shown",
         [](A4Doc& d) {
             // The tax of 3 is there but showTax is not, so only the discount gets a row between
             // subtotal and total.
             d.discount = 5;
             d.tax = 3;
             d.showPayments = false;
         },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Item Discount", "$ 5.00", false, false, false},
               {"Total", "$ 100.00", true, true, true}})},
        {"tax shown",
         [](A4Doc& d) {
             // Same tax as before, now with showTax, which is all that brings its row in.
             d.tax = 3;
             d.showTax = true;
             d.showPayments = false;
         },
         rows({{"Subtotal", "$ 100.00", true, true, false},
               {"Tax", "$ 3.00", false, false, false},
               {"Total", "$ 100.00", true, true, true}})},
    };
    for (const Case& c : cases) {
        A4Doc doc = plainDoc();
        c.change(doc);
        const QList<TotalRow> got = totalsRows(doc);
        // Stops here when the row counts differ, since the loop below reads both lists by the same
        // index.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].label, c.expected[i].label) << c.name << " row " << i;
            EXPECT_EQ(got[i].value, c.expected[i].value) << c.name << " row " << i;
            EXPECT_EQ(got[i].bold, c.expected[i].bold) << c.name << " row " << i;
            EXPECT_EQ(got[i].highlight, c.expected[i].highlight) << c.name << " row " << i;
            EXPECT_EQ(got[i].accent, c.expected[i].accent) << c.name << " row " << i;
        }
    }
}

TEST(InvoiceColumns, EachDesignPrintsItsOwnOptionalColumns)
{
    A4Doc doc = plainDoc();
    // Every optional column is switched on, so what is absent from a design's list is absent
    // because that design doesn't offer it.
    doc.showBrand = doc.useBatch = doc.useExpiry = doc.showGeneric = doc.showTax = true;
    doc.customLabels = {QStringLiteral("Colour"), QStringLiteral("Size")};
    InvoiceDocLine line;
    line.name = QStringLiteral("Tea");
    line.brand = QStringLiteral("Lipton");
    line.batch = QStringLiteral("B1");
    line.genericName = QStringLiteral("Camellia");
    line.expiry = QDateTime(QDate(2027, 3, 1), QTime(0, 0));
    // Two custom labels exist but only the second field is filled. "Size" gets a column and
    // "Colour" gets none, as a label alone is not enough.
    line.custom2 = QStringLiteral("Large");
    // A tax on at least one line is needed for the tax column, besides showTax.
    line.taxAmount = 1;
    doc.lines = {line};

    EXPECT_EQ(captions(classicColumns(doc)),
              (QStringList{"No", "Item Description", "Size", "Brand", "Qty", "Tax", "Rate", "Total"}))
        << "classic: brand, no batch; only the filled custom field, under its own label";
    EXPECT_EQ(captions(modernColumns(doc)),
              (QStringList{"#", "Item Description", "Size", "Batch#", "Qty", "Tax", "Rate", "Total"}))
        << "modern: batch, no brand";
    EXPECT_EQ(
        captions(detailedColumns(doc)),
        (QStringList{"Sr#", "Product Details", "Generic", "Brand", "Batch#", "Expiry", "Size", "Qty", "Rate", "Tax", "Amount"}))
        << "detailed: everything, tax after the rate";

    // Switched off, or switched on with nothing to show: none of the optional columns.
    A4Doc bare = doc;
    // showTax is left on here, so that the missing tax column further down can only come from the
    // lines having no tax.
    bare.showBrand = bare.useBatch = bare.useExpiry = bare.showGeneric = false;
    bare.lines.first().taxAmount = 0;
    // Clearing the value is enough to drop the column, though both labels are still in the
    // document.
    bare.lines.first().custom2.reset();
    EXPECT_EQ(captions(detailedColumns(bare)), (QStringList{"Sr#", "Product Details", "Qty", "Rate", "Amount"}))
        << "tax shown but no line with tax: no tax column";
    // Column and total row ask different things: the column looks at the lines, the row at the tax
    // of the whole document. Row 1 is the one right after the subtotal.
    bare.tax = 3;
    EXPECT_EQ(totalsRows(bare).at(1).label, QStringLiteral("Tax")) << "the tax total row is still printed";
}

TEST(InvoiceColumns, CellTextsOfTheSharedColumns)
{
    A4Doc doc = plainDoc();
    doc.useBatch = true;
    for (int i = 0; i < 10; ++i) {
        InvoiceDocLine line;
        line.name = QStringLiteral("Line %1").arg(i);
        line.quantity = i == 3 ? 2.5 : 3;
        // The blanks around "Box" must be trimmed in the cell, giving "2.50 Box". A line without a
        // unit prints its number alone, with no blank after it.
        line.unit = i == 3 ? std::optional<QString>(QStringLiteral("  Box ")) : std::nullopt;
        line.rate = 4;
        line.total = 12;
        if (i == 6)
            line.batch = QStringLiteral("LOT-9");
        doc.lines << line;
    }
    const QList<Col> columns = modernColumns(doc);
    // The cells below are read by column position, so a column too many or too few has to end the
    // test here.
    ASSERT_EQ(captions(columns), (QStringList{"#", "Item Description", "Batch#", "Qty", "Rate", "Total"}))
        << "one batch in ten lines is enough for the column";
    QStringList batches;
    // A cell gets its line and the line's index from zero. Lines without a batch must give an
    // empty text, not a placeholder.
    for (int i = 0; i < 10; ++i)
        batches << columns[2].value(doc.lines[i], i);
    EXPECT_EQ(batches, (QStringList{"", "", "", "", "", "", "LOT-9", "", "", ""}));
    // The serial number is the index plus one: index 3 prints "4".
    EXPECT_EQ(columns[0].value(doc.lines[3], 3), QStringLiteral("4"));
    EXPECT_EQ(columns[3].value(doc.lines[3], 3), QStringLiteral("2.50 Box"));
    // Whole quantities print without decimals and others with two, so 3 stays "3" while 2.5
    // becomes "2.50".
    EXPECT_EQ(columns[3].value(doc.lines[0], 0), QStringLiteral("3"));
    EXPECT_EQ(columns[4].value(doc.lines[0], 0), QStringLiteral("$ 4.00"));
    EXPECT_EQ(columns[5].value(doc.lines[0], 0), QStringLiteral("$ 12.00"));
    EXPECT_TRUE(columns[0].intrinsic);
    EXPECT_TRUE(columns[1].subLines);
    // Day comes before month, and the late hour has no effect on the date.
    EXPECT_EQ(A4Doc::dateShort(QDateTime(QDate(2027, 3, 1), QTime(23, 0))), QStringLiteral("01/03/2027"));
}

// The second argument caps how many levels are joined with "=". At least two are needed for an
// equation, so a cap of 1, or a product with one level, gives no line at all instead of a lone
// quantity.
TEST(InvoiceLines, UnitBreakdownAndImeiSubLines)
{
    InvoiceDocLine line;
    line.unitBreakdown = {{2.5, QStringLiteral("Box")}, {30, QStringLiteral("Piece")}};
    // Here 2.5 keeps one decimal, unlike the quantity column, where it prints as "2.50".
    EXPECT_EQ(unitBreakdownLine(line, 2), QStringLiteral("2.5 Box = 30 Piece"));
    EXPECT_EQ(unitBreakdownLine(line, 3), QStringLiteral("2.5 Box = 30 Piece")) << "three columns, two levels: two parts";
    EXPECT_EQ(unitBreakdownLine(line, 1), std::nullopt);
    // One third is cut to three decimals, "0.333". With three levels and a cap of 2 the first two
    // are kept and the pieces are left out.
    line.unitBreakdown = {{1.0 / 3, QStringLiteral("Carton")}, {4, QStringLiteral("Box")}, {48, QStringLiteral("Piece")}};
    EXPECT_EQ(unitBreakdownLine(line, 2), QStringLiteral("0.333 Carton = 4 Box"));
    line.unitBreakdown = {{5, QStringLiteral("Piece")}};
    EXPECT_EQ(unitBreakdownLine(line, 3), std::nullopt) << "a one-level product";

    const A4Doc doc = plainDoc();
    // No IMEI numbers means no line, so the label never stands alone under a product.
    EXPECT_EQ(doc.imeiLines(line), std::nullopt);
    line.imeis = {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")};
    EXPECT_EQ(doc.imeiLines(line), QStringLiteral("IMEI: 111, 222, 333"));
}

// The texts of a page, Latin only, in reading order.
QString expectedLatin(const QStringList& texts)
{
    // The texts are joined with nothing between them, as the page text loses its spaces too. An
    // empty string in a list marks an empty cell for whoever reads it and adds nothing to the
    // comparison.
    return latinOnly(texts.join(QString()));
}

// Shared ground of the design tests: it prints an invoice in a given design and supplies the two
// texts that are built by functions, the date and the amount in words.
class InvoiceDesignText : public InvoicePrintTest {
protected:
    QString printed(const char* design, InvoiceDocInput input)
    {
        // The design reaches the builder through the settings and not through the input, so it has
        // to be stored before the PDF is built.
        setSetting(QStringLiteral("invoice_a4_design"), QString::fromLatin1(design));
        const PdfReadBack pdf(buildInvoiceDocPdf(input));
        // Only the first page is read below, so a second one would hide part of the text from the
        // comparison.
        EXPECT_EQ(pdf.pageCount(), 1);
        return latinOnly(pdf.text(0));
    }
    // Built with dualDateText, so these tests check where the date stands on the page and not how
    // it is worded.
    QString date() const { return dualDateText(invoiceDate); }
    QString words() const
    {
        // The amount is 401 although the invoice total is 401.50: the words cover whole units
        // only, and the cents appear in the figures alone.
        return QLatin1Char('(') + voucherNumberToWords(401, false) + QLatin1Char(' ')
            + voucherCurrencyName(QStringLiteral("USD"), false) + QStringLiteral(" only)");
    }
};

TEST_F(InvoiceDesignText, ClassicPrintsItsTextsInOrder)
{
    setSampleSettings();
    // The figures hang together. 2 x 180 = 360, 2.5 x 12 + 1.50 tax = 31.50, and with 15 for
    // delivery the subtotal is 406.50. The tax is already in it, so only the discount of 5 comes
    // off: 401.50. After 300 paid, 101.50 is pending, and with the old 60 the balance is 161.50.
    // The first caption reads "Sr #" where plainDoc gave "No", so captions do pass through the
    // document's translation.
    EXPECT_EQ(printed("classic", sampleInvoice()),
              expectedLatin({"Kabul Traders",
                             "Shar-e-Naw, Kabul",
                             "0700 111 222",
                             "info@kabul.af",
                             "TIN 1234",
                             "SALES INVOICE",
                             "Invoice#:",
                             "INV-D-00042",
                             "Date:",
                             date(),
                             "User:",
                             "Sara",
                             "Currency:",
                             "USD",
                             "Customer:",
                             "Ahmad Karimi",
                             "Mob:",
                             "0700 555 666",
                             "Address:",
                             "Karte-4",
                             "Status:",
                             "Partial",
                             "Sr #",
                             "Item Description",
                             "Brand",
                             "Qty",
                             "Tax",
                             "Rate",
                             "Total",
                             "1",
                             "Galaxy A15",
                             "IMEI: 356938035643809, 356938035643817",
                             "Samsung",
                             "2 Pcs",
                             "$ 0.00",
                             "$ 180.00",
                             "$ 360.00",
                             "2",
                             "Green Tea",
                             "2.5 Box = 30 Piece",
                             "",
                             "2.50 Box",
                             "$ 1.50",
                             "$ 12.00",
                             "$ 31.50",
                             "3",
                             "Delivery",
                             "",
                             "1",
                             "$ 0.00",
                             "$ 15.00",
                             "$ 15.00",
                             words(),
                             "Terms & Conditions:",
                             "Goods once sold are not returned.",
                             "Notes: Deliver after 5 pm",
                             "Subtotal",
                             "$ 406.50",
                             "Item Discount",
                             "$ 5.00",
                             "Tax",
                             "$ 1.50",
                             "Total",
                             "$ 401.50",
                             "Cash Paid",
                             "$ 300.00",
                             "Pending Balance",
                             "$ 101.50",
                             "Previous Balance",
                             "$ 60.00",
                             "Total Balance",
                             "$ 161.50"}));
}

TEST_F(InvoiceDesignText, ModernPrintsItsTextsInOrder)
{
    setSampleSettings();
    // Differs from the classic page in its head: the title comes before the business, and the
    // currency after the customer. The table has a batch column instead of the brand. Lines two
    // and three have no batch, and their empty cells are simply not listed. From the words in
    // brackets to the last balance the texts are the same as in the classic design.
    EXPECT_EQ(printed("modern", sampleInvoice()),
              expectedLatin({"SALES INVOICE",
                             "Kabul Traders",
                             "Shar-e-Naw, Kabul",
                             "0700 111 222",
                             "info@kabul.af",
                             "TIN 1234",
                             "Invoice#:",
                             "INV-D-00042",
                             "Date:",
                             date(),
                             "User:",
                             "Sara",
                             "Customer:",
                             "Ahmad Karimi",
                             "Mob:",
                             "0700 555 666",
                             "Address:",
                             "Karte-4",
                             "Currency:",
                             "USD",
                             "Status:",
                             "Partial",
                             "#",
                             "Item Description",
                             "Batch#",
                             "Qty",
                             "Tax",
                             "Rate",
                             "Total",
                             "1",
                             "Galaxy A15",
                             "IMEI: 356938035643809, 356938035643817",
                             "B-7",
                             "2 Pcs",
                             "$ 0.00",
                             "$ 180.00",
                             "$ 360.00",
                             "2",
                             "Green Tea",
                             "2.5 Box = 30 Piece",
                             "2.50 Box",
                             "$ 1.50",
                             "$ 12.00",
                             "$ 31.50",
                             "3",
                             "Delivery",
                             "1",
                             "$ 0.00",
                             "$ 15.00",
                             "$ 15.00",
                             words(),
                             "Terms & Conditions:",
                             "Goods once sold are not returned.",
                             "Notes: Deliver after 5 pm",
                             "Subtotal",
                             "$ 406.50",
                             "Item Discount",
                             "$ 5.00",
                             "Tax",
                             "$ 1.50",
                             "Total",
                             "$ 401.50",
                             "Cash Paid",
                             "$ 300.00",
                             "Pending Balance",
                             "$ 101.50",
                             "Previous Balance",
                             "$ 60.00",
                             "Total Balance",
                             "$ 161.50"}));
}

TEST_F(InvoiceDesignText, DetailedPrintsItsTextsInOrder)
{
    setSampleSettings();
    // The head is that of the classic page, but brand and batch both print, and the tax follows
    // the rate, so the first line reads "$ 180.00" and then "$ 0.00". This design also has columns
    // for generic name, expiry and custom fields; none of them shows up here, because a column
    // with nothing to print is left out.
    EXPECT_EQ(printed("detailed", sampleInvoice()),
              expectedLatin({"Kabul Traders",
                             "Shar-e-Naw, Kabul",
                             "0700 111 222",
                             "info@kabul.af",
                             "TIN 1234",
                             "SALES INVOICE",
                             "Invoice#:",
                             "INV-D-00042",
                             "Date:",
                             date(),
                             "User:",
                             "Sara",
                             "Currency:",
                             "USD",
                             "Customer:",
                             "Ahmad Karimi",
                             "Mob:",
                             "0700 555 666",
                             "Address:",
                             "Karte-4",
                             "Status:",
                             "Partial",
                             "Sr #",
                             "Product Details",
                             "Brand",
                             "Batch#",
                             "Qty",
                             "Rate",
                             "Tax",
                             "Amount",
                             "1",
                             "Galaxy A15",
                             "IMEI: 356938035643809, 356938035643817",
                             "Samsung",
                             "B-7",
                             "2 Pcs",
                             "$ 180.00",
                             "$ 0.00",
                             "$ 360.00",
                             "2",
                             "Green Tea",
                             "2.5 Box = 30 Piece",
                             "2.50 Box",
                             "$ 12.00",
                             "$ 1.50",
                             "$ 31.50",
                             "3",
                             "Delivery",
                             "1",
                             "$ 15.00",
                             "$ 0.00",
                             "$ 15.00",
                             words(),
                             "Terms & Conditions:",
                             "Goods once sold are not returned.",
                             "Notes: Deliver after 5 pm",
                             "Subtotal",
                             "$ 406.50",
                             "Item Discount",
                             "$ 5.00",
                             "Tax",
                             "$ 1.50",
                             "Total",
                             "$ 401.50",
                             "Cash Paid",
                             "$ 300.00",
                             "Pending Balance",
                             "$ 101.50",
                             "Previous Balance",
                             "$ 60.00",
                             "Total Balance",
                             "$ 161.50"}));
}

TEST_F(InvoiceDesignText, AnEmptyDraftPrintsEveryBlockButTheTable)
{
    for (const char* design : {"classic", "modern", "detailed"}) {
        // Each pass starts from empty settings, so nothing from the pass before remains, the
        // stored design included. This has to come before printed(), which then stores the design
        // of this pass.
        db().posSettings().deleteAll();
        InvoiceDocInput input = sampleInvoice();
        // Only the lines go; the amounts in the input stay. That is why the words for 401 are
        // still expected on a page without items.
        input.lines.clear();
        input.isDraft = true;
        // Set up for the last check of the loop: two designs print the address label with nothing
        // after it, and the modern one drops the pair.
        input.partyAddress.reset();
        input.notes.reset();
        const QString text = printed(design, input);
        SCOPED_TRACE(design);
        EXPECT_TRUE(text.contains(QStringLiteral("Invoice#:PREVIEW"))) << text.toStdString();
        // The notice is followed directly by the words, which leaves no room for a header row or
        // an empty table between them.
        EXPECT_TRUE(text.contains(latinOnly(QStringLiteral("No items yet.") + words()))) << "no table, then the words";
        EXPECT_FALSE(text.contains(QStringLiteral("ItemDescription")));
        // The totals come straight after the title, so with no terms stored and the notes cleared
        // nothing else is printed in that block.
        EXPECT_TRUE(text.contains(QStringLiteral("Terms&Conditions:Subtotal"))) << "the title even without terms";
        EXPECT_TRUE(text.endsWith(latinOnly(QStringLiteral("This is a preview only — it has not been saved yet."))));
        // Both sides are booleans, so this one line expects the label in classic and detailed and
        // its absence in modern.
        EXPECT_EQ(text.contains(QStringLiteral("Address:")), QLatin1String(design) != QLatin1String("modern"))
            << "the modern stripe leaves an empty address out";
    }
}

TEST_F(InvoiceDesignText, AnEstimatePrintsItsValidityInsteadOfPayments)
{
    setSetting(QStringLiteral("invoice_a4_design"), QStringLiteral("classic"));
    InvoiceDocInput input = sampleInvoice();
    // Switching payments off removes the status from the head as well as the payment rows from the
    // totals.
    input.showPayments = false;
    // Takes the place right after the address, where an invoice shows its status, and prints as
    // 05/01/2027, the 5th of January.
    input.validUntil = QDateTime(QDate(2027, 1, 5), QTime(0, 0));
    input.amountPaid = 0;
    const QString text = latinOnly(PdfReadBack(buildInvoiceDocPdf(input)).text(0));
    EXPECT_TRUE(text.contains(QStringLiteral("Address:Karte-4ValidUntil:05/01/2027"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Status:")));
    EXPECT_FALSE(text.contains(QStringLiteral("CashPaid")));
    // With neither status nor validity the pairs end at the address, and the header of the table
    // follows at once.
    input.validUntil.reset();
    const QString plain = latinOnly(PdfReadBack(buildInvoiceDocPdf(input)).text(0));
    EXPECT_TRUE(plain.contains(QStringLiteral("Address:Karte-4SrNo")) || plain.contains(QStringLiteral("Address:Karte-4Sr#")))
        << "three pairs: " << plain.toStdString();
}

TEST_F(InvoicePrintTest, ARightToLeftTableStartsAtTheRight)
{
    setSetting(QStringLiteral("invoice_a4_design"), QStringLiteral("classic"));
    // The language alone turns the page around: the texts remain English, so find() can look for
    // plain labels.
    InvoiceDocInput input = sampleInvoice(a4PageFormat(), QStringLiteral("ar"));
    input.ref.translations.clear(); // English labels on a right-to-left page
    const PdfReadBack pdf(buildInvoiceDocPdf(input));
    const QRectF serial = pdf.find(0, QStringLiteral("Sr #"));
    const QRectF description = pdf.find(0, QStringLiteral("Item Description"));
    // 360.00 and 180.00 are the amount and the rate of the first line, so these two compare cells
    // of one row in neighbouring columns.
    const QRectF total = pdf.find(0, QStringLiteral("$ 360.00"));
    const QRectF rate = pdf.find(0, QStringLiteral("$ 180.00"));
    // A text that was not found gives a null rectangle, whose edges would make the comparisons
    // below meaningless.
    ASSERT_FALSE(serial.isNull() || description.isNull() || total.isNull() || rate.isNull()) << pdf.text(0).toStdString();
    // Left edge against right edge, not left against left: the columns must stand wholly apart and
    // not merely begin in the right order.
    EXPECT_GT(serial.left(), description.right()) << "the serial column is the rightmost";
    EXPECT_LT(total.right(), rate.left()) << "the amount column is the leftmost";
    const QRectF subtotalLabel = pdf.find(0, QStringLiteral("Subtotal"));
    // 406.50 occurs only as the subtotal, so it can't be mistaken for a cell of the table.
    const QRectF subtotalValue = pdf.find(0, QStringLiteral("$ 406.50"));
    EXPECT_LT(subtotalValue.right(), subtotalLabel.left()) << "totals mirrored: the value at the left";
}

} // namespace

} // namespace invoice_a4_test
