/*
 * Provokes refusals from the sale, purchase and warehouse transfer code and checks how each one
 * reads in English and in Dari. The language is switched through one global translate hook: an
 * empty hook gives the English text, while the hook set by the fixture answers from the built-in
 * catalogue. A caught refusal is kept and turned into text twice, once under each hook, so the
 * tests also show that the wording is chosen when the text is read. As the hook outlives a single
 * test, the fixture clears it on the way out.
 */
#include "base/domain_input_error.h"
#include "base/exception_text.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "domain/trade/purchase_service.h"
#include "sale_fixture.h"

#include <functional>

namespace {

// The refusals a user meets, each in English as it always read and in Dari without a Latin letter.
class DomainRefusalLanguageTest : public SaleTest {
protected:
    void TearDown() override
    {
        // The hook is global, so leaving it set would make later tests in the same process read
        // Dari where they expect English.
        kv::setTranslateHook({});
        SaleTest::TearDown();
    }

    // From this call on, each key is looked up in the catalogue's own text for "fa", until the
    // hook is set again or the test ends.
    static void readDari()
    {
        kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    }

    // Looks for plain A to Z in either case only. Digits, quotes and accented Latin letters do not
    // count, so numbers inside a Dari text pass.
    static bool hasLatinLetter(const QString& text)
    {
        for (const QChar c : text)
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return true;
        return false;
    }
};

// Builds a one-line purchase of 2 units whose totals follow from the unit cost: a cost of 3 gives
// a line total, subtotal and total of 6. Callers then break one thing, such as a payment of 6 on a
// credit purchase.
PurchaseInvoiceInput purchaseOf(double unitCost, double paid, const QString& method)
{
    PurchaseLineInput line;
    line.productId = QStringLiteral("p1");
    line.nameEn = QStringLiteral("Product p1");
    line.qty = 2;
    line.baseQty = 2;
    line.unitCost = unitCost;
    line.lineTotal = 2 * unitCost;
    line.warehouseId = QStringLiteral("w1");
    PurchaseInvoiceInput input;
    input.vendorId = QStringLiteral("v1");
    input.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    input.lines = {line};
    input.subtotal = line.lineTotal;
    input.total = line.lineTotal;
    input.amountPaid = paid;
    input.paymentMethod = method;
    return input;
}

TEST_F(DomainRefusalLanguageTest, RefusalsReadInEnglishAsBeforeAndInDariWithoutEnglish)
{
    addProduct(QStringLiteral("p1"));
    struct Case {
        const char* english;
        std::function<void()> refuse;
    };
    const Case cases[] = {
        {"Line 2: the price must not be negative",
         [this] {
             validateSalesInvoice(db(), tenant,
                                  sale({line(QStringLiteral("p1"), 1, 10), line(QStringLiteral("p1"), 1, -5)}, 0,
                                       QStringLiteral("credit"), customer));
         }},
        {"The subtotal must not be negative",
         [this] {
             SalesInvoiceRequest request = sale({line(QStringLiteral("p1"), 1, 10)}, 10);
             request.subtotal = -1;
             validateSalesInvoice(db(), tenant, request);
         }},
        {"Line 1: the unit factor must be above 0",
         [this] {
             // The last argument is the unit factor; 0 is the value being refused here.
             validateSalesInvoice(db(), tenant, sale({line(QStringLiteral("p1"), 1, 10, 0, 0, QStringLiteral("w1"), 0)}, 0));
         }},
        {"A sale needs a line or an additional service", [this] { validateSalesInvoice(db(), tenant, sale({}, 0)); }},
        {"A credit sale takes no payment: record the part paid as cash or bank",
         [this] {
             validateSalesInvoice(db(), tenant,
                                  sale({line(QStringLiteral("p1"), 1, 10)}, 10, QStringLiteral("credit"), customer));
         }},
        {"The customer of the sale was not found",
         [this] {
             validateSalesInvoice(
                 db(), tenant, sale({line(QStringLiteral("p1"), 1, 10)}, 10, QStringLiteral("cash"), QStringLiteral("nobody")));
         }},
        {"A unit cost cannot be negative", [] { validatePurchaseInvoiceInput(purchaseOf(-3, 0, QStringLiteral("credit"))); }},
        {"A credit purchase pays nothing now", [] { validatePurchaseInvoiceInput(purchaseOf(3, 6, QStringLiteral("credit"))); }},
        {"Add at least one line to the purchase",
         [] {
             PurchaseInvoiceInput input = purchaseOf(3, 0, QStringLiteral("credit"));
             input.lines.clear();
             validatePurchaseInvoiceInput(input);
         }},
        {"Invoice not found",
         [this] {
             updateSalesInvoice(db(), tenant, QStringLiteral("missing"), sale({line(QStringLiteral("p1"), 1, 10)}, 10),
                                std::nullopt);
         }},
        {"Source and destination must differ",
         [this] {
             NewWarehouseTransfer transfer;
             transfer.fromWarehouseId = QStringLiteral("w1");
             transfer.toWarehouseId = QStringLiteral("w1");
             WarehouseTransferService(db(), tenant).createTransfer(transfer);
         }},
    };
    for (const Case& c : cases) {
        // The previous pass ended with Dari switched on, so English has to be restored before the
        // next refusal is raised and read.
        kv::setTranslateHook({});
        // Holding the exception itself, not its text, lets the same refusal be read again after
        // the language changes.
        std::exception_ptr refusal;
        try {
            c.refuse();
        } catch (const DomainInputError&) {
            refusal = std::current_exception();
        } catch (const std::exception& other) {
            ADD_FAILURE() << c.english << ": not a keyed refusal: " << other.what();
            continue;
        }
        // An exception pointer that was never assigned tests as false, which is how a call that
        // threw nothing is noticed.
        ASSERT_TRUE(refusal) << c.english << ": nothing was refused";
        EXPECT_EQ(exceptionText(refusal), QString::fromUtf8(c.english));
        try {
            // Catching it as std::invalid_argument pins the base class too; an exception of
            // another type would escape and fail the test.
            std::rethrow_exception(refusal);
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.english) << "what() keeps the English for logs";
        }
        readDari();
        const QString dari = exceptionText(refusal);
        // An empty text holds no Latin letter and would slip through the next check, so it is
        // ruled out first.
        EXPECT_FALSE(dari.isEmpty()) << c.english;
        EXPECT_FALSE(hasLatinLetter(dari)) << c.english << " reads " << dari.toStdString();
        EXPECT_NE(dari, QString::fromUtf8(c.english));
    }
}

TEST_F(DomainRefusalLanguageTest, TheUsersOwnWordsStayAsTypedInsideTheDariText)
{
    readDari();
    const DomainInputError refusal(QStringLiteral("unknownReceiptMethod"),
                                   {DomainInputError::text(QStringLiteral("method"), QStringLiteral("cheque"))});
    // Dari is already switched on when this refusal is built, yet what() must still give the
    // English sentence with the value filled in.
    EXPECT_STREQ(refusal.what(), "Unknown payment method \"cheque\": choose cash or bank");
    EXPECT_TRUE(refusal.message().contains(QStringLiteral("\"cheque\"")));
    // The typed word is Latin itself, so it is taken out of a copy before the rest of the sentence
    // is checked.
    EXPECT_FALSE(hasLatinLetter(QString(refusal.message()).remove(QStringLiteral("cheque"))));
    // A key nobody knows shows as itself rather than as nothing.
    EXPECT_EQ(DomainInputError(QStringLiteral("noSuchRefusalKey")).message(), QStringLiteral("noSuchRefusalKey"));
}

} // namespace
