/*
 * Checks the arithmetic, status and numbering rules of sales, purchases, transits, returns,
 * estimates and services against literal results. Most expectations call one function on its own;
 * the payment, return and credit note tests follow a value through several steps. Tables carry a
 * name per case, which is added to the failure message. No state passes from one test to another,
 * so their order is free.
 */
#include "domain/trade/trade_rules.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(InvoiceLines, LinesStoreTheirNetTaxAndTotalAsTheEditorsWriteThem)
{
    struct Case {
        const char* name;
        double quantity, unitPrice, discountRate, taxPercent;
        double net, tax, total;
    };
    // The discount comes off first and the tax is taken from what remains: 10 * 5 less 10 % is 45,
    // and 5 % of 45 is 2.25. In the third row the net would be -25; it is held at 0 before the tax
    // is worked out, so the tax cannot turn negative either.
    const Case cases[] = {
        {"10 at 5.0 with 10 % off and 5 % tax", 10, 5.0, 10, 5, 45.0, 2.25, 47.25},
        {"2 at 10 with 25 % off and 10 % tax", 2, 10, 25, 10, 15.0, 1.5, 16.5},
        {"a discount above 100 % leaves a net of 0 and no tax", 1, 50, 150, 10, 0.0, 0.0, 0.0},
        {"a line without discount or tax is quantity times price", 3, 7, 0, 0, 21.0, 0.0, 21.0},
    };
    for (const Case& c : cases) {
        const InvoiceLineAmounts line = invoiceLineAmounts(c.quantity, c.unitPrice, c.discountRate, c.taxPercent);
        EXPECT_DOUBLE_EQ(line.net, c.net) << c.name;
        EXPECT_DOUBLE_EQ(line.taxAmount, c.tax) << c.name;
        EXPECT_DOUBLE_EQ(line.total, c.total) << c.name;
    }
}

TEST(InvoiceLines, ADiscountTypedAsAnAmountIsStoredAsItsPercent)
{
    // The arguments are quantity, unit price and the amount typed: 5 off a gross of 2 * 10 is 25
    // %. A gross of 0 has to be caught before the division.
    EXPECT_DOUBLE_EQ(lineDiscountRate(2, 10, 5), 25.0);
    EXPECT_DOUBLE_EQ(purchaseLineDiscountRate(2, 10, 3), 15.0);
    EXPECT_DOUBLE_EQ(lineDiscountRate(0, 10, 5), 0.0) << "a gross of 0 stores 0";
    EXPECT_DOUBLE_EQ(purchaseLineDiscountRate(2, 10, 30), 100.0) << "the purchase editor limits it to the gross";
    EXPECT_DOUBLE_EQ(purchaseLineDiscountRate(2, 10, -4), 0.0);
}

TEST(InvoiceHeaders, TheInvoiceDiscountIsAnAmountWithinTheSubtotal)
{
    // The kind decides how the value is read: "percent" takes 10 % of 200, "flat" takes the amount
    // itself. A flat value is held between 0 and the subtotal, so 250 becomes 200 and -5 becomes
    // 0.
    EXPECT_DOUBLE_EQ(invoiceDiscountAmount(200, "percent", 10), 20.0);
    EXPECT_DOUBLE_EQ(invoiceDiscountAmount(200, "flat", 250), 200.0);
    EXPECT_DOUBLE_EQ(invoiceDiscountAmount(45, "flat", 5), 5.0);
    EXPECT_DOUBLE_EQ(invoiceDiscountAmount(45, "flat", -5), 0.0);
}

TEST(InvoiceHeaders, TotalsAreNeverBelowZeroInTheEditors)
{
    // The arguments are subtotal, discount and tax: 45 - 5 + 2.25 = 42.25.
    EXPECT_DOUBLE_EQ(invoiceTotal(45, 5, 2.25), 42.25);
    EXPECT_DOUBLE_EQ(invoiceTotal(200, 200, 12), 12.0) << "a discount of the whole subtotal leaves the tax";
    EXPECT_DOUBLE_EQ(invoiceTotal(10, 30, 0), 0.0);
    EXPECT_DOUBLE_EQ(pointOfSaleTotal(80, 5), 75.0);
}

TEST(InvoiceHeaders, ThePaymentDecidesStatusAndMethod)
{
    struct Case {
        const char* name;
        double received, total;
        double amountPaid;
        const char* status;
        const char* method;
    };
    // In the last row nothing is paid, yet the status is "paid" and the picked method stays. A
    // total of 0 therefore has to be recognised before a payment of 0 is read as unpaid on credit.
    const Case cases[] = {
        {"nothing paid on 100 is unpaid on credit", 0, 100, 0, "unpaid", "credit"},
        {"40 paid on 100 is partial with the picked method", 40, 100, 40, "partial", "bank"},
        {"150 paid on 100 stores 100 and is paid", 150, 100, 100, "paid", "bank"},
        {"100 received on 80 stores 80, the change handed back is not part of it", 100, 80, 80, "paid", "bank"},
        {"a total of 0 is paid with the picked method", 0, 0, 0, "paid", "bank"},
    };
    for (const Case& c : cases) {
        // The capped amount, not the cash received, goes on to the status and the method. With 100
        // received on 80, all later steps see 80.
        const double paid = amountPaidOn(c.received, c.total);
        EXPECT_DOUBLE_EQ(paid, c.amountPaid) << c.name;
        EXPECT_EQ(paymentStatusFor(paid, c.total), c.status) << c.name;
        EXPECT_EQ(paymentMethodFor("bank", paid, c.total), c.method) << c.name;
    }
}

TEST(InvoiceHeaders, SaleNotesJoinTheWalkInNameAndTheTypedNotes)
{
    // Both parts are trimmed, and a blank part takes its label and separator with it. When both
    // are blank the result is no value instead of an empty text.
    EXPECT_EQ(saleEditorNotes("Ahmad", "deliver Friday"), QString("Walk-in: Ahmad | deliver Friday"));
    EXPECT_EQ(saleEditorNotes(" Ahmad ", ""), QString("Walk-in: Ahmad"));
    EXPECT_EQ(saleEditorNotes("", "gift wrap"), QString("gift wrap"));
    EXPECT_EQ(saleEditorNotes("  ", ""), std::nullopt);
}

TEST(InvoiceLines, BatchAndImeiNumbersAreJoinedWithCommaAndBlank)
{
    // Batch numbers are trimmed, blanks and repeats are dropped, and the first appearance sets the
    // order.
    EXPECT_EQ(joinedBatchNumbers({" B1", "B2", "B1", "", "  "}), QString("B1, B2"));
    EXPECT_EQ(joinedBatchNumbers({"", " "}), std::nullopt);
    EXPECT_EQ(joinedImeiNumbers({"3569", "3570"}), "3569, 3570");
    // Splitting is more lenient than joining: a blank before the comma or none after it does not
    // end up in the numbers.
    EXPECT_EQ(splitImeiNumbers("3569, 3570 ,3571"), QStringList({"3569", "3570", "3571"}));
}

TEST(Purchases, NumbersFromTheClockAndTheFirstReceivingState)
{
    EXPECT_EQ(purchaseInvoiceNumber(1717171717123), "PUR-1717171717123");
    EXPECT_EQ(transitNumber(1717171717123), "TR-1717171717123");
    EXPECT_EQ(purchaseReturnNumber(42), "PRET-42");
    // The flag arrives as text. An empty text behaves like "false", so such a purchase starts as
    // received.
    EXPECT_EQ(initialTransitStatus("true"), "none");
    EXPECT_EQ(initialTransitStatus("false"), "received");
    EXPECT_EQ(initialTransitStatus(""), "received");
}

TEST(Purchases, TheReceivingStateFollowsTheLinesReceivedQuantities)
{
    struct Case {
        const char* name;
        QList<ReceivableLine> lines;
        std::optional<QString> status;
    };
    // Each line reads ordered, then received. Both ends of the scale allow for rounding: 5e-7
    // short of 10 still counts as full, and 0.000001 received still counts as nothing. Without
    // lines there is no status at all, which a caller must tell apart from "none".
    const Case cases[] = {
        {"nothing received is none", {{10, 0}, {5, 0}}, QString("none")},
        {"one line of two fully received is partial", {{10, 10}, {5, 0}}, QString("partial")},
        {"everything received is done", {{10, 10}, {5, 5}}, QString("done")},
        {"9.9999995 of 10 counts as received", {{10, 9.9999995}}, QString("done")},
        {"0.000001 received counts as nothing", {{10, 0.000001}}, QString("none")},
        {"an invoice without lines is left as it is", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transitStatusFor(c.lines), c.status) << c.name;
    EXPECT_DOUBLE_EQ(pendingQuantity({10, 4}), 6);
    // The first argument is what was received, the second what the void takes back: 2 - 5 is held
    // at 0, while 5 - 2 gives 3.
    EXPECT_DOUBLE_EQ(receivedQtyAfterVoid(2, 5), 0.0) << "a void never takes received_qty below 0";
    EXPECT_DOUBLE_EQ(receivedQtyAfterVoid(5, 2), 3.0);
}

TEST(Transits, ExpensesConvertByTheirRateOperator)
{
    // The operator says how the rate applies: "x" multiplies, 100 * 0.5 = 50, and "/" divides, 100
    // / 0.5 = 200.
    EXPECT_DOUBLE_EQ(transitConvertedAmount(100, 0.5, "x"), 50);
    EXPECT_DOUBLE_EQ(transitConvertedAmount(100, 0.5, "/"), 200);
    EXPECT_DOUBLE_EQ(transitConvertedAmount(100, 0, "/"), 0) << "dividing by a rate of 0 gives 0";
    EXPECT_DOUBLE_EQ(transitConvertedAmount(100, 0, "x"), 0);
    // The rate moves in opposite directions so that the converted amount shrinks by the same
    // factor of 10. Under "x" 100 goes from 7000 to 700 as the rate drops from 70 to 7; under "/"
    // it goes from 200 to 20 as the rate rises from 0.5 to 5.
    EXPECT_DOUBLE_EQ(redenominatedTransitRate(70, "x", 10), 7);
    EXPECT_DOUBLE_EQ(redenominatedTransitRate(0.5, "/", 10), 5);
    EXPECT_DOUBLE_EQ(redenominatedTransitRate(0, "x", 10), 0);
}

TEST(Transits, ExpensesAreSpreadOverTheLinesByValue)
{
    // Each line reads unit cost, then quantity. The goods are worth 50 + 100 = 150, so expenses of
    // 30 add 20 % to each unit cost: 5 becomes 6 and 20 becomes 24.
    const QList<double> landed = landedUnitCosts({{5.0, 10}, {20.0, 5}}, 30);
    // This has to be an ASSERT: it ends the test on a wrong size, before the indexing below could
    // reach past the end of the list.
    ASSERT_EQ(landed.size(), 2);
    EXPECT_DOUBLE_EQ(landed[0], 6.0);
    EXPECT_DOUBLE_EQ(landed[1], 24.0);
    EXPECT_DOUBLE_EQ(landed[0] * 10 + landed[1] * 5, 180.0) << "the landed value is goods plus expenses";

    const QList<double> noExpenses = landedUnitCosts({{5.0, 10}}, 0);
    EXPECT_DOUBLE_EQ(noExpenses[0], 5.0);
    // The goods value is the divisor when spreading, so a value of 0 needs its own path; the 30 of
    // expenses then reaches no line.
    const QList<double> noValue = landedUnitCosts({{0.0, 10}}, 30);
    EXPECT_DOUBLE_EQ(noValue[0], 0.0) << "with no goods value the unit cost stays as it is";
}

TEST(SalesReturns, AReturnWithAnExchangeNetsTheTwoSides)
{
    const ReturnLineAmounts returned = salesReturnLineAmounts(2, 50.0, 10);
    EXPECT_DOUBLE_EQ(returned.taxAmount, 10.0);
    EXPECT_DOUBLE_EQ(returned.lineTotal, 110.0);

    // The kind in the first field sends a line to the returned or the exchange side. The net is
    // exchange minus returned, 80 - 110 = -30, so a negative net means the goods brought back are
    // worth more than those taken.
    const SalesReturnTotals totals = salesReturnTotals({{"return", 2, 50.0, 10}, {"exchange", 1, 80.0, 0}});
    EXPECT_DOUBLE_EQ(totals.returnedSubtotal, 100.0);
    EXPECT_DOUBLE_EQ(totals.returnedTax, 10.0);
    EXPECT_DOUBLE_EQ(totals.returnedTotal, 110.0);
    EXPECT_DOUBLE_EQ(totals.exchangeSubtotal, 80.0);
    EXPECT_DOUBLE_EQ(totals.exchangeTax, 0.0);
    EXPECT_DOUBLE_EQ(totals.exchangeTotal, 80.0);
    EXPECT_DOUBLE_EQ(totals.netAmount, -30.0);
}

TEST(SalesReturns, OnlyACreditNoteOnANegativeNetIssuesANote)
{
    struct Case {
        const char* name;
        const char* method;
        double net;
        std::optional<QString> number;
        double credit;
    };
    // Both conditions must hold, the method "credit_note" and a net below 0. The amount is stored
    // without its sign, and the note takes over the digits of the return: RET-00012 becomes
    // CN-00012.
    const Case cases[] = {
        {"credit_note on a net of -30 credits 30", "credit_note", -30, QString("CN-00012"), 30},
        {"credit_note on a net of 0 issues nothing", "credit_note", 0, std::nullopt, 0},
        {"credit_note on a positive net issues nothing", "credit_note", 20, std::nullopt, 0},
        {"cash on a negative net issues nothing", "cash", -30, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const CreditNote note = salesReturnCreditNote(c.method, c.net, "RET-00012");
        EXPECT_EQ(note.creditNoteNo, c.number) << c.name;
        EXPECT_DOUBLE_EQ(note.creditAmount, c.credit) << c.name;
    }
    EXPECT_EQ(creditNoteNumber("RET-100000"), "CN-100000");
}

TEST(SalesReturns, ReturnNumbersCountOnFromTheTenantsLargest)
{
    // The next number is the largest plus one, and an empty list starts at 1. Five digits are a
    // minimum width, so 99999 moves on to six digits instead of being cut.
    EXPECT_EQ(nextSalesReturnNumber({}), "RET-00001");
    EXPECT_EQ(nextSalesReturnNumber({"RET-00009", "RET-00012"}), "RET-00013");
    EXPECT_EQ(nextSalesReturnNumber({"RET-99999"}), "RET-100000");
}

TEST(PurchaseReturns, TheReturnedTaxIsTheInvoicesTaxInTheReturnedShare)
{
    struct Case {
        const char* name;
        double invoiceTax, invoiceSubtotal, returned, tax;
    };
    // The tax follows the returned part of the subtotal: 20 * 50 / 200 = 5. That part is capped at
    // the whole, so 300 of 200 gives 20, not 30. A subtotal of 0 gives 0 and must not reach the
    // division.
    const Case cases[] = {
        {"a quarter of the value returns a quarter of the tax", 20, 200, 50, 5},
        {"more than the subtotal is capped at the whole tax", 20, 200, 300, 20},
        {"an invoice without tax returns none", 0, 200, 50, 0},
        {"an invoice without subtotal returns none", 20, 0, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(purchaseReturnedTax(c.invoiceTax, c.invoiceSubtotal, c.returned), c.tax) << c.name;
    // The smallest quantity kept lies above 0.000001, the same amount that counts as nothing
    // received in the transit status test.
    EXPECT_FALSE(isStoredPurchaseReturnQuantity(0.000001));
    EXPECT_TRUE(isStoredPurchaseReturnQuantity(0.00001));
}

TEST(Estimates, LinesAndTotalsNeverGoBelowZero)
{
    // A tolerance is used because 10 % has no exact binary form, so the result may miss 27 by a
    // rounding error.
    EXPECT_NEAR(estimateLineTotal(3, 10.0, 10), 27.0, 1e-9);
    EXPECT_DOUBLE_EQ(estimateLineTotal(3, 10.0, 150), 0.0);
    EXPECT_DOUBLE_EQ(estimateTotal(40, 50), 0.0);
    EXPECT_DOUBLE_EQ(estimateTotal(40, 15), 25.0);
}

TEST(Estimates, AMissingUnitIsNamedByItsLevelAndOnlyDraftsMove)
{
    EXPECT_EQ(estimateUnitName(QString("Box"), 2), "Box");
    // The level only matters when the name is missing, and level 1 goes without a number.
    EXPECT_EQ(estimateUnitName(std::nullopt, 1), "Unit");
    EXPECT_EQ(estimateUnitName(std::nullopt, 2), "Unit 2");
    EXPECT_EQ(estimateUnitName(std::nullopt, 3), "Unit 3");
    EXPECT_TRUE(isFinalEstimateStatus("converted"));
    EXPECT_TRUE(isFinalEstimateStatus("cancelled"));
    EXPECT_FALSE(isFinalEstimateStatus("draft"));
}

TEST(ServiceInvoices, ALineCarriesItsDiscountAndThenItsTax)
{
    // 2 * 50 less 10 % is 90, and 5 % of that adds 4.5. Tax and total are compared with a
    // tolerance, as the percentages may leave a rounding error.
    const ServiceLineAmounts line = serviceLineAmounts(2, 50, 10, 5);
    EXPECT_DOUBLE_EQ(line.net, 90.0);
    EXPECT_NEAR(line.total, 94.5, 1e-9);
    EXPECT_NEAR(line.taxAmount, 4.5, 1e-9);
    EXPECT_EQ(serviceInvoiceJournalDescription("SRV-000004"), "Service invoice - SRV-000004");
}

TEST(ServiceInvoices, LinesAndTheirSumsAreHeldToTheCentOnce)
{
    struct Case {
        const char* name;
        QList<ServiceLineFigures> lines;
        double subtotal, tax, total;
    };
    const Case cases[] = {
        // 3 × 3.335 = 10.005: the net takes the half cent up, the tax is 15 % of that net.
        {"a half cent on the net", {{3, 3.335, 0, 15}}, 10.01, 1.50, 11.51},
        // Three nets of 0.335 are 0.34 each: the subtotal is their sum, not a cent off it.
        {"the sum of cents", {{1, 0.335, 0, 0}, {1, 0.335, 0, 0}, {1, 0.335, 0, 0}}, 1.02, 0.0, 1.02},
        {"a tax of a third of a cent", {{1, 1, 0, 0.333}}, 1.0, 0.0, 1.0},
    };
    // Rounding happens on each line before anything is summed. In the second row, summing first
    // would give 1.005, which no rounding to cents turns into 1.02. In the last row the tax of
    // 0.00333 rounds to 0, so the total stays at 1.
    for (const Case& c : cases) {
        const ServiceInvoiceFigures figures = serviceInvoiceFigures(c.lines);
        EXPECT_DOUBLE_EQ(figures.subtotal, c.subtotal) << c.name;
        EXPECT_DOUBLE_EQ(figures.taxAmount, c.tax) << c.name;
        EXPECT_DOUBLE_EQ(figures.total, c.total) << c.name;
    }
}

TEST(ServiceInvoices, NumbersCountOnFromDeletedInvoicesTooAndAreNeverCut)
{
    EXPECT_EQ(nextServiceInvoiceNumber({}), "SRV-000001");
    // The largest number counts, not the last in the list, so 3 followed by 1 leads to 4. The
    // function works from the list it is handed, so numbers of deleted invoices have to be in it
    // to stay taken.
    EXPECT_EQ(nextServiceInvoiceNumber({"SRV-000003", "SRV-000001"}), "SRV-000004");
    EXPECT_EQ(nextServiceInvoiceNumber({"SRV-999999"}), "SRV-1000000");
    EXPECT_EQ(nextServiceInvoiceNumber({"imported"}), "SRV-000001") << "a number without digits counts as 0";
}

TEST(ServicesCatalogue, PricesConvertIntoTheInvoiceCurrency)
{
    // The arguments are the price, the rate of its own currency and the invoice's rate. The price
    // goes through the base currency: 100 * 1 / 50 = 2, and 100 * 50 / 1 = 5000.
    EXPECT_DOUBLE_EQ(servicePriceInInvoiceCurrency(100, 1, 50), 2.0);
    EXPECT_DOUBLE_EQ(servicePriceInInvoiceCurrency(100, 50, 1), 5000.0);
    EXPECT_DOUBLE_EQ(servicePriceInInvoiceCurrency(100, 50, 0), 5000.0) << "an invoice rate of 0 counts as 1";
}

TEST(ServicesCatalogue, NamesCompareIgnoringCaseAndSpacing)
{
    // The key is trimmed, lower-cased and has each run of blanks or tabs reduced to one space.
    // Spacing is evened out but not removed, so "Oil Change" and "OilChange" remain two names.
    EXPECT_EQ(serviceNameKey("  Oil   Change "), serviceNameKey("oil change"));
    EXPECT_EQ(serviceNameKey("Oil\tChange"), "oil change");
    EXPECT_NE(serviceNameKey("Oil Change"), serviceNameKey("OilChange"));
}

TEST(AdditionalServices, EnteredAmountsConvertIntoTheInvoiceCurrency)
{
    EXPECT_DOUBLE_EQ(additionalServiceInInvoiceCurrency(700, 1, 70), 10.0)
        << "a base-currency entry on a foreign invoice is divided by the invoice's rate";
    // Multiplying by the entry's rate comes first, 10 * 70 = 700, then the division by the
    // invoice's rate, which is skipped when that rate is 0.
    EXPECT_DOUBLE_EQ(additionalServiceInInvoiceCurrency(10, 70, 1), 700.0);
    EXPECT_DOUBLE_EQ(additionalServiceInInvoiceCurrency(10, 70, 0), 700.0) << "a rate of 0 only multiplies";
    EXPECT_EQ(additionalServicesDescription("INV-9"), "Additional services - INV-9");
}

} // namespace
