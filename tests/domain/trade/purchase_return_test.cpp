/*
 * Checks what a purchase return and its cancel do to stock, party balances, journal, ledgers and
 * the outbox, and which requests are refused. Most tests put stock in with buy() or receive(),
 * send a request built by onCredit() through the return service and compare the books before and
 * after. buy() posts its purchase to the journal while receive() adds lots alone, and several
 * expected balances rest on that difference. Table-driven tests either start each case from a
 * fresh business or compare against a state taken just before the action.
 */
#include "base/domain_exceptions.h"
#include "domain/trade/purchase_over_return_exception.h"
#include "domain/trade/purchase_return_exception.h"
#include "domain/trade/purchase_return_value.h"
#include "domain/trade/purchase_return_service.h"
#include "purchase_fixture.h"
#include "support/refusal_languages.h"

#include <QRegularExpression>

#include <functional>

namespace purchase_return_test {

namespace {

// Decodes UTF-8, because some expected texts hold a long dash or a curly apostrophe that a Latin-1
// reading would garble.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class PurchaseReturnTest : public PurchaseTest {
public:
    // A new service for each call, so a cancel finds the return through the database and not
    // through anything the creating service remembered.
    PurchaseReturnService returns() { return PurchaseReturnService(db(), tenant, tradeClock); }

    // The quantity is in base units, as the unit factor is 1. The last field, the id of the
    // invoice line, stays empty, so a return that names an invoice is matched to it by product.
    static PurchaseReturnLine returned(double quantity, double unitPrice, const char* warehouse = "w1",
                                       const char* product = "p2")
    {
        return {QString::fromLatin1(product),
                QStringLiteral("Product ") + QString::fromLatin1(product),
                quantity,
                1.0,
                unitPrice,
                QString::fromLatin1(warehouse),
                std::nullopt};
    }

    // The default id belongs to no invoice, which makes the return one without a purchase behind
    // it: it is accepted, and its original invoice number stays empty.
    PurchaseReturnRequest onCredit(std::vector<PurchaseReturnLine> lines, const QString& invoiceId = QStringLiteral("none"))
    {
        return {.lines = std::move(lines),
                .originalInvoiceId = invoiceId,
                .paymentMethod = QStringLiteral("credit"),
                .supplierId = vendor};
    }

    // Takes the number of journal entries counted before an action and gives the entries posted
    // since. It must not be larger than the journal is now.
    std::vector<GoldenEntry> entriesFrom(size_t first)
    {
        const std::vector<GoldenEntry> all = journal();
        return {all.begin() + static_cast<long>(first), all.end()};
    }
};

TEST_F(PurchaseReturnTest, TheReturnedValueAgainstTheLotCostIsAGainOrALoss)
{
    struct Case {
        const char* name;
        double lotCost;
        std::vector<GoldenLine> lines;
    };
    // The vendor is charged 2 * 10 = 20 in both cases. Lots at 8 give up 16, and the 4 left over
    // is income on 4400; lots at 12 give up 24, and the 4 missing is a loss on 5700.
    const Case cases[] = {
        {"lots at 8: a gain of 4",
         8,
         {{s("2000"), 20, 0, s("Accounts Payable")},
          {s("1300"), 0, 16, s("Inventory")},
          {s("4400"), 0, 4, s("Inventory Adjustment Income")}}},
        {"lots at 12: a loss of 4",
         12,
         {{s("2000"), 20, 0, s("Accounts Payable")},
          {s("1300"), 0, 24, s("Inventory")},
          {s("5700"), 4, 0, s("Inventory Shrinkage/Damage")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty journal and ledger, since both are compared whole below. The
        // stock from receive() brings no entry of its own, so the return's entry stands alone.
        freshBusiness();
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, c.lotCost, 1);
        const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returned(2, 10)}));
        EXPECT_EQ(journal(),
                  (std::vector<GoldenEntry>{{s("purchase_return"), s("Purchase return ") + result.returnNo, c.lines}}));
        EXPECT_EQ(ledger(),
                  (std::vector<GoldenLedgerRow>{{s("vendor"), vendor, base, 20, s("debit"), 1, 20, s("purchase_return")}}));
        EXPECT_EQ(balanceOf(vendor), -20.0) << "the payable drops by 20, below zero when nothing was owed";
        EXPECT_EQ(warehouseQty(QStringLiteral("p2"), QStringLiteral("w1")), 3.0);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^PRET-\\d+-1b2c3d$")).match(result.returnNo).hasMatch());
        const PurchaseReturn row = *db().purchaseReturns().findByKey(result.id);
        EXPECT_EQ(row.status, QStringLiteral("completed"));
        EXPECT_EQ(row.supplierName, QStringLiteral("Zarif"));
        EXPECT_EQ(row.originalInvoiceNo, std::nullopt);
    }
}

TEST_F(PurchaseReturnTest, AReturnOfAnInvoiceIsValuedOnItsNetCostWithItsTaxShare)
{
    struct Case {
        const char* name;
        PurchaseLineInput bought;
        double invoiceDiscount;
        double returnedQty;
        double subtotal;
        double tax;
    };
    // The request asks for 10 a piece each time, yet the value follows the invoice. In the first
    // case 5 of 20 bring 50 and 20 * 50 / 200 = 5 of tax; a line discount of 10 percent makes 2
    // pieces worth 18; an invoice discount of 20 on 100 makes 5 of 10 worth 40.
    const Case cases[] = {
        {"subtotal 200 with tax 20, 50 returned: tax share 5", line(QStringLiteral("p2"), 20, 10, 1, 0, 10), 0, 5, 50, 5},
        {"a line discount lowers what comes back", line(QStringLiteral("p2"), 10, 10, 1, 10), 0, 2, 18, 0},
        {"so does the invoice discount", line(QStringLiteral("p2"), 10, 10), 20, 5, 40, 0},
        {"all of the invoice takes all its tax", line(QStringLiteral("p2"), 4, 10, 1, 0, 10), 0, 4, 40, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult invoice = buy(purchase({c.bought}, c.invoiceDiscount, 0, QStringLiteral("credit")));
        // Later stock at the invoice's price, taken only once the invoice's own lot is empty.
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 10, 10, 20);
        const size_t before = journal().size();
        // The lots from receive() are worth 100 that 1300 knows nothing of. The gap itself is no
        // concern here: it has to be the same after the return, which shows that lots and account
        // fell by the same amount.
        const double offBooks = lotValue() - accountBalance(QStringLiteral("1300"));
        const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returned(c.returnedQty, 10)}, invoice.id));
        const PurchaseReturn row = *db().purchaseReturns().findByKey(result.id);
        EXPECT_NEAR(row.returnedSubtotal, c.subtotal, 1e-9);
        EXPECT_NEAR(row.returnedTotal, c.subtotal + c.tax, 1e-9);
        EXPECT_EQ(row.originalInvoiceNo, invoice.invoiceNumber);
        const std::vector<GoldenEntry> entries = entriesFrom(before);
        ASSERT_EQ(entries.size(), 1u);
        struct Want {
            const char* code;
            double debit;
            double credit;
        };
        // The vendor's debit covers goods and tax. The goods leave 1300 at their net cost and the
        // tax share leaves 1400, so with 50 and 5 the entry reads 55 against 50 and 5.
        const Want wanted[] = {{"2000", c.subtotal + c.tax, 0}, {"1300", 0, c.subtotal}, {"1400", 0, c.tax}};
        // Without tax the entry has no line on 1400 at all, not one of zero, and the loop stops
        // before the third expectation.
        const size_t count = c.tax > 0 ? 3 : 2;
        const std::vector<GoldenLine>& got = entries.front().lines;
        ASSERT_EQ(got.size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(got[i].code, QString::fromLatin1(wanted[i].code));
            EXPECT_NEAR(got[i].debit, wanted[i].debit, 1e-9);
            EXPECT_NEAR(got[i].credit, wanted[i].credit, 1e-9);
        }
        EXPECT_NEAR(lotValue() - accountBalance(QStringLiteral("1300")), offBooks, 1e-9) << "1300 moved with the lots";
    }
}

TEST_F(PurchaseReturnTest, RefundsComeIntoTheAccountChosenAndTheCancelTakesThemBackFromIt)
{
    struct Case {
        const char* name;
        QString method;
        // Receives the test object besides the request, so that a case can name an account of the
        // fixture, as the bank case does.
        std::function<void(PurchaseReturnTest&, PurchaseReturnRequest&)> account;
        QString partyType;
        QString partyId;
        QString chartCode;
    };
    PurchaseReturnTest& t = *this;
    // The second drawer has a chart account of its own, 1010, so a refund posted to the default
    // till shows up in the journal as well as in the balances.
    const QString otherTill = addParty(QStringLiteral("cash"), QStringLiteral("Drawer 2"), 0.0, chartAccount("1010", "Drawer 2"));
    const Case cases[] = {
        {"cash into the till by default", QStringLiteral("cash"), [](PurchaseReturnTest&, PurchaseReturnRequest&) {},
         QStringLiteral("cash"), t.till, QStringLiteral("1000")},
        {"cash into a second drawer", QStringLiteral("cash"),
         [otherTill](PurchaseReturnTest&, PurchaseReturnRequest& r) { r.cashAccountId = otherTill; }, QStringLiteral("cash"),
         otherTill, QStringLiteral("1010")},
        {"bank into its own chart account", QStringLiteral("bank"),
         [](PurchaseReturnTest& test, PurchaseReturnRequest& r) { r.bankAccountId = test.bank; }, QStringLiteral("bank"), t.bank,
         QStringLiteral("1110")},
    };
    // The cases share one business. That works because each pays into a different account and is
    // cancelled at its end, and because counts and books are taken anew for each case, after its
    // stock came in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, 10, 1);
        PurchaseReturnRequest request = onCredit({returned(2, 10)});
        request.paymentMethod = c.method;
        c.account(*this, request);
        const std::string before = books();
        const size_t entries = journal().size();
        const qint64 bankRows = db().bankAccountLedger().count();
        const PurchaseReturnResult result = returns().createPurchaseReturn(request);
        EXPECT_EQ(balanceOf(c.partyId), 20.0);
        const std::vector<GoldenEntry> posted = entriesFrom(entries);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].lines.front().code, c.chartCode);
        EXPECT_EQ(posted[0].lines.front().debit, 20.0);
        EXPECT_EQ(ledger().back(), (GoldenLedgerRow{c.partyType, c.partyId, base, 20, s("debit"), 1, 20, s("purchase_return")}));
        // A bank refund writes one row into the bank's own ledger, a cash refund none.
        EXPECT_EQ(db().bankAccountLedger().count(), bankRows + (c.partyType == QStringLiteral("bank") ? 1 : 0));

        returns().cancelPurchaseReturn(result.id);
        // Holds although the journal is two entries longer than before: the books are compared by
        // where they stand, not by how they came there.
        EXPECT_EQ(books(), before) << "the cancel puts money, stock and accounts back";
        // Skips the return's own entry, so that just the entry of the cancel is left.
        const std::vector<GoldenEntry> cancel = entriesFrom(entries + 1);
        ASSERT_EQ(cancel.size(), 1u);
        EXPECT_EQ(cancel[0].description, s("Cancel purchase return ") + result.returnNo);
        // The cancel mirrors the return line by line: the account debited with 20 is credited with
        // 20 under the same description.
        EXPECT_EQ(cancel[0].lines.front(), (GoldenLine{c.chartCode, 0, 20, posted[0].lines.front().description}));
        EXPECT_EQ(ledger().back(),
                  (GoldenLedgerRow{c.partyType, c.partyId, base, 20, s("credit"), 1, 20, s("purchase_return_cancel")}));
        if (c.partyType == QStringLiteral("bank")) {
            EXPECT_EQ(db().bankAccountLedger().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1})[0].direction,
                      QStringLiteral("out"));
        }
        EXPECT_EQ(db().purchaseReturns().findByKey(result.id)->status, QStringLiteral("cancelled"));
    }
}

TEST_F(PurchaseReturnTest, ACreditReturnAndItsCancelRestoreTheBooksAndASecondCancelDoesNothing)
{
    const PurchaseResult invoice
        = buy(purchase({line(QStringLiteral("p2"), 20, 10, 1, 0, 10)}, 0, 0, QStringLiteral("credit"), usd));
    const std::string before = books();
    const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returned(5, 10)}, invoice.id));
    // The purchase is 200 plus 20 tax, 220 in its currency, and the return takes 50 plus 5 of it.
    // At a rate of 70 the vendor is still owed 165 * 70 = 11550 in base currency, while the ledger
    // row keeps both 55 and 3850.
    EXPECT_NEAR(balanceOf(vendor), (220 - 55) * 70.0, 1e-6);
    EXPECT_EQ(ledger().back(), (GoldenLedgerRow{s("vendor"), vendor, usd, 55, s("debit"), 70, 55 * 70.0, s("purchase_return")}));
    returns().cancelPurchaseReturn(result.id);
    EXPECT_EQ(books(), before);
    // Other devices read the cancel as exactly this change.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'purchase_returns' AND "
                                               "operation = 'update' ORDER BY id DESC LIMIT 1"))
                  .scalar()
                  .toText(),
              QStringLiteral("{\"id\":\"%1\",\"status\":\"cancelled\"}").arg(result.id));
    // The second cancel must neither throw nor write, and a repeated outbox record would show in
    // these counts as well.
    const auto counts = allRowCounts();
    returns().cancelPurchaseReturn(result.id);
    EXPECT_EQ(allRowCounts(), counts);
}

// A cancelled return brings the goods back into a lot of its own. Those goods are the
// purchase's again: the purchase can be edited or deleted as before the return, and the lot
// keeps the batch and expiry of the lot the return took them from.
TEST_F(PurchaseReturnTest, APurchaseWhoseReturnWasCancelledCanBeEditedAndDeletedAgain)
{
    struct Case {
        const char* name;
        double returnedQty;
        const char* label;
        const char* reference;
        double soldAfterCancel; // sold from the warehouse after the cancel
        bool refused;
    };
    // The middle cases leave goods in two or more lots: after 5 of 20 went out and came back, the
    // purchase's lot holds 15 and the cancel's lot 5. In the first case the purchase's own lot is
    // empty and all 20 stand in the other.
    const Case cases[] = {
        {"all of it returned and cancelled, then deleted", 20, "Delete reversal", "purchase_delete", 0, false},
        {"part of it returned and cancelled, then edited", 5, "Edit reversal", "purchase_edit", 0, false},
        {"two returns cancelled, then deleted", 8, "Delete reversal", "purchase_delete", 0, false},
        {"goods sold after the cancel still refuse", 5, "Delete reversal", "purchase_delete", 3, true},
    };
    const QDateTime expiry(QDate(2027, 5, 1), QTime(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // Taken before the purchase exists; the reversal has to lead back to exactly this state.
        const std::string empty = moneyAndStock();
        PurchaseLineInput bought = line(QStringLiteral("p2"), 20, 10);
        bought.batchNumber = QStringLiteral("B-7");
        bought.expiryDate = expiry;
        const PurchaseResult invoice = buy(purchase({bought}, 0, 0, QStringLiteral("credit")));
        // The number of returns hangs on the case's name: a name that begins with "two" makes two,
        // so renaming such a case changes what it tests.
        const int returnsMade = QString::fromLatin1(c.name).startsWith(QStringLiteral("two")) ? 2 : 1;
        // Each return is cancelled before the next is made, so the second starts again from the
        // full 20 and leaves a second lot behind.
        for (int i = 0; i < returnsMade; ++i) {
            const PurchaseReturnResult result
                = returns().createPurchaseReturn(onCredit({returned(c.returnedQty, 10)}, invoice.id));
            returns().cancelPurchaseReturn(result.id);
        }
        const auto cancelLots = db().inventoryLots().select(
            Query{.where = QStringLiteral("\"reference_type\" = 'purchase_return_cancel'"), .orderBy = QStringLiteral("rowid")});
        ASSERT_EQ(cancelLots.size(), size_t(returnsMade));
        // Every cancel gives a lot with the whole returned quantity at the purchase's cost. Batch
        // and expiry have to be copied from the lot the goods left, as the request names neither.
        for (const InventoryLot& back : cancelLots) {
            EXPECT_EQ(back.batchNumber, std::optional<QString>(QStringLiteral("B-7"))) << "the batch it left from";
            EXPECT_EQ(back.expiryDate, std::optional<QDateTime>(expiry)) << "the expiry it left with";
            EXPECT_DOUBLE_EQ(back.qtyRemaining, c.returnedQty);
            EXPECT_DOUBLE_EQ(back.unitCost, 10.0);
        }
        // Takes 3 pieces out for good, so the purchase can no longer give back all 20 and its
        // reversal has to be refused.
        if (c.soldAfterCancel > 0)
            engine().consumeStock(QStringLiteral("p2"), QStringLiteral("Product p2"), c.soldAfterCancel, QStringLiteral("sale"),
                                  QStringLiteral("w1"));

        // Runs the half that an edit and a delete have in common, the reversal. The edit case
        // posts no new lines, so it too must end with nothing left of the purchase.
        const auto attempt = [&] {
            db().transaction([&] {
                reversePurchaseEffects(db(), invoiceRow(invoice.id), QString::fromLatin1(c.label),
                                       QString::fromLatin1(c.reference), tenant, tradeClock);
            });
        };
        if (c.refused) {
            const auto counts = allRowCounts();
            const std::string before = moneyAndStock();
            EXPECT_EQ(refusalTexts(attempt), catalogueTexts(QStringLiteral("purchaseReversalStockGone")));
            EXPECT_EQ(allRowCounts(), counts);
            EXPECT_EQ(moneyAndStock(), before);
            // What follows holds for a reversal that went through; a refused one has been checked
            // in full by now.
            continue;
        }
        ASSERT_NO_THROW(attempt());
        EXPECT_EQ(moneyAndStock(), empty) << "stock, balances and every account as before the purchase";
        const auto out = movements(QStringLiteral("\"movement_type\" = 'purchase_reversal'"));
        double taken = 0;
        // Movements out carry a negative quantity, hence the sign. They are added up because the
        // 20 may leave in several movements, such as 15 and 5 from two lots.
        for (const StockMovement& movement : out)
            taken += -movement.qtyDelta;
        EXPECT_DOUBLE_EQ(taken, 20.0) << "the whole purchase leaves, the goods the cancel brought back included";
        const std::vector<GoldenEntry> all = journal();
        ASSERT_FALSE(all.empty());
        // One entry takes back the whole purchase, 20 * 10 = 200, with no trace of the return and
        // its cancel, whose own entries have already evened out.
        EXPECT_EQ(all.back(),
                  (GoldenEntry{QString::fromLatin1(c.reference),
                               QString::fromLatin1(c.label) + s(" — ") + invoice.invoiceNumber,
                               {{s("2000"), 200, 0, s("Accounts Payable reversal (") + QString::fromLatin1(c.label) + s(")")},
                                {s("1300"), 0, 200, s("Inventory reversal (") + QString::fromLatin1(c.label) + s(")")}}}));
    }
}

// The goods a cancel brings back take the expiry of the lot they left: the purchase's own lot of
// their batch even when an older lot of it stands beside, the oldest when no purchase is named.
TEST_F(PurchaseReturnTest, ACancelTakesTheExpiryOfThePurchasesOwnLotElseOfTheOldest)
{
    const QDateTime early(QDate(2027, 1, 1), QTime(0, 0));
    const QDateTime late(QDate(2027, 9, 1), QTime(0, 0));
    struct Case {
        const char* name;
        bool ofTheLaterPurchase;
        QDateTime expiry;
    };
    const Case cases[] = {
        {"returned from the later purchase", true, late},
        {"returned naming no purchase", false, early},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        QString later;
        // Both purchases share product, batch, quantity and price, so the expiry alone tells which
        // lot the goods are credited to. The variable ends up with the id of the second purchase,
        // the one with the late expiry.
        for (const QDateTime& expiry : {early, late}) {
            PurchaseLineInput bought = line(QStringLiteral("p2"), 20, 10);
            bought.batchNumber = QStringLiteral("B-7");
            bought.expiryDate = expiry;
            PurchaseInvoiceInput input = purchase({bought}, 0, 0, QStringLiteral("credit"));
            // The invoice dates put the early lot on day 5 and the late one on day 10. Without
            // them both lots would carry the same date, and "the oldest" would not be settled by
            // it.
            input.invoiceDate = day(expiry == early ? 5 : 10); // the lots' own order
            later = buy(input).id;
        }
        const PurchaseReturnResult result
            = returns().createPurchaseReturn(onCredit({returned(5, 10)}, c.ofTheLaterPurchase ? later : QStringLiteral("none")));
        returns().cancelPurchaseReturn(result.id);
        const auto back
            = db().inventoryLots().select(Query{.where = QStringLiteral("\"reference_type\" = 'purchase_return_cancel'")});
        ASSERT_EQ(back.size(), size_t(1));
        EXPECT_EQ(back.front().expiryDate, std::optional<QDateTime>(c.expiry));
        EXPECT_EQ(back.front().batchNumber, std::optional<QString>(QStringLiteral("B-7")));
    }
}

TEST_F(PurchaseReturnTest, CancellingAReturnOfADeletedProductWritesItsStockOffAgain)
{
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 2, 10, 1);
    const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returned(2, 10)}));
    ProductsCompanion deleted;
    // Marks the product as deleted and keeps its row, so the cancel still finds a product to bring
    // the goods back to.
    deleted.isDeleted = true;
    db().products().update(deleted, QStringLiteral("\"id\" = ?"), {QStringLiteral("p2")});
    returns().cancelPurchaseReturn(result.id);
    // The cancel may not leave stock on a deleted product: the 2 pieces come in and go straight
    // out again, and quantity and lot value end at zero.
    EXPECT_EQ(productQty(QStringLiteral("p2")), 0.0);
    EXPECT_NEAR(lotValue(), 0.0, 1e-9);
    // Negative because receive() put nothing on 1300: the return takes it to -20, the cancel to 0
    // and the write-off to -20 again.
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), -20.0, 1e-9) << "the return's 20 out, the cancel's 20 in and out";
    EXPECT_EQ(journal().back().referenceType, QStringLiteral("product_stock"));
}

TEST_F(PurchaseReturnTest, RefusalsComeBeforeAnyWrite)
{
    struct Case {
        const char* name;
        // Breaks a request that would otherwise be accepted in one place, so the refusal can have
        // no other cause.
        std::function<void(PurchaseReturnRequest&)> spoil;
        std::optional<PurchaseReturnException::Reason> reason; // none: another refusal
        QString text;
    };
    // Three cases must be refused with the service's own exception, its reason and its exact text.
    // For the other three it is enough that something is thrown, as long as it is not that
    // exception.
    const Case cases[] = {
        {"no quantity above the tolerance", [](PurchaseReturnRequest& r) { r.lines[0].quantity = 0.0000005; },
         PurchaseReturnException::Reason::NothingToReturn, s("Add at least one item to return.")},
        {"a credit return without vendor", [](PurchaseReturnRequest& r) { r.supplierId = QString(); },
         PurchaseReturnException::Reason::VendorRequired,
         s("Select a vendor — a credit return has to reduce someone’s payable.")},
        {"a bank refund without bank account", [](PurchaseReturnRequest& r) { r.paymentMethod = QStringLiteral("bank"); },
         PurchaseReturnException::Reason::BankAccountRequired, s("Select the bank account the refund arrives in.")},
        {"a line without warehouse", [](PurchaseReturnRequest& r) { r.lines[0].warehouseId.reset(); }, std::nullopt, {}},
        {"an unknown method", [](PurchaseReturnRequest& r) { r.paymentMethod = QStringLiteral("card"); }, std::nullopt, {}},
        {"more than the warehouse holds", [](PurchaseReturnRequest& r) { r.lines[0].quantity = 50; }, std::nullopt, {}},
    };
    // Once for all cases: since none of them may write, the 5 pieces are still there for the next.
    // The last case asks for 50 of them.
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, 8, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseReturnRequest request = onCredit({returned(2, 10)});
        c.spoil(request);
        const auto counts = allRowCounts();
        const std::string before = books();
        try {
            returns().createPurchaseReturn(request);
            ADD_FAILURE() << "not refused";
        } catch (const PurchaseReturnException& refusal) {
            // Must stop here when no reason was expected, because the next line reads the
            // optional.
            ASSERT_TRUE(c.reason.has_value()) << refusal.what();
            EXPECT_EQ(refusal.reason(), *c.reason);
            EXPECT_EQ(QString::fromUtf8(refusal.what()), c.text);
            EXPECT_EQ(refusal.message(), c.text);
        } catch (const std::exception& refusal) {
            EXPECT_FALSE(c.reason.has_value()) << refusal.what();
        }
        EXPECT_EQ(allRowCounts(), counts);
        EXPECT_EQ(books(), before);
    }
    try {
        returns().cancelPurchaseReturn(QStringLiteral("missing"));
        ADD_FAILURE() << "not refused";
    } catch (const PurchaseReturnException& refusal) {
        EXPECT_EQ(QString::fromUtf8(refusal.what()), s("Return not found."));
    }
}

TEST_F(PurchaseReturnTest, AReturnAndACancelCheckThePeriodOfTheirOwnDate)
{
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, 8, 1);
    clockTime = day(20);
    // Made on day 20 while the period is still open. The row counts are taken after the closing,
    // so that the rows the closing writes do not count as a change.
    const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returned(2, 10)}));
    closeFebruary();
    const auto counts = allRowCounts();
    // The cancel is tried on 5 March and is still refused, so it is the date of the return that
    // decides and not the day of the cancel.
    clockTime = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    EXPECT_THROW(returns().cancelPurchaseReturn(result.id), ClosedPeriodException) << "its date lies in a closed year";
    EXPECT_EQ(allRowCounts(), counts);
    // Back to a day inside the closed period: a new return is refused there by its own date, again
    // without a row written.
    clockTime = day(21);
    EXPECT_THROW(returns().createPurchaseReturn(onCredit({returned(1, 10)})), ClosedPeriodException);
    EXPECT_EQ(allRowCounts(), counts);
}

TEST_F(PurchaseReturnTest, NoMoreGoesBackThanTheInvoiceReceivedAndHasNotReturned)
{
    // 10 received of p2 at 10 with 10 % tax; returns that are not cancelled count against it.
    const PurchaseResult invoice = buy(purchase({line(QStringLiteral("p2"), 10, 10, 1, 0, 10)}, 0, 0, QStringLiteral("credit")));
    // Leaves plenty of p2 in the warehouse after the first return, so the refusal can come from
    // the invoice's limit and not from missing stock.
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 20, 10, 20);
    const PurchaseReturnResult first = returns().createPurchaseReturn(onCredit({returned(10, 10)}, invoice.id));
    const auto counts = allRowCounts();
    const std::string before = books();
    // All ten are back already, so even one more is too many, and the text has to name 0.00 as
    // what is left.
    const QStringList texts = refusalTexts([&] { returns().createPurchaseReturn(onCredit({returned(1, 10)}, invoice.id)); });
    EXPECT_EQ(texts, catalogueTexts(QStringLiteral("purchaseReturnMoreThanReturnable"),
                                    {{QStringLiteral("qty"), QStringLiteral("0.00")}, {QStringLiteral("product"), s("Product p2")}}));
    EXPECT_EQ(texts.front(), s("Only 0.00 of Product p2 can still be returned against this invoice."));
    EXPECT_EQ(allRowCounts(), counts) << "the refusal wrote nothing";
    EXPECT_EQ(books(), before);

    returns().cancelPurchaseReturn(first.id);
    struct Case {
        const char* name;
        std::vector<PurchaseReturnLine> lines;
        bool refused;
    };
    // 6 and 5 would each fit into the ten, but together they make 11. The accepted case stands
    // last because it uses up the whole quantity again.
    const Case cases[] = {
        {"two lines of one product are added up", {returned(6, 10), returned(5, 10)}, true},
        {"a product the invoice does not hold", {returned(1, 4, "w1", "p1")}, true},
        {"all ten again once the return is cancelled", {returned(10, 10)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = allRowCounts();
        if (c.refused) {
            EXPECT_THROW(returns().createPurchaseReturn(onCredit(c.lines, invoice.id)), PurchaseOverReturnException);
            EXPECT_EQ(allRowCounts(), rows);
        } else {
            EXPECT_NO_THROW(returns().createPurchaseReturn(onCredit(c.lines, invoice.id)));
        }
    }
}

// The refusal reads what earlier returns took however their rows came in: written here, pulled
// with the items before or after their return, changed or cancelled by a pulled update, and on
// an invoice that a pulled change gave another tenant.
TEST_F(PurchaseReturnTest, TheRefusalCountsEarlierReturnsHoweverTheirRowsCameIn)
{
    // Writes the rows by plain SQL, past the return service, the way a pull from another device
    // would. The fixed id is free in each case because the business is fresh.
    const auto header = [&](const QString& invoiceId) {
        db().customStatement(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, original_invoice_id, return_no, status) "
                                            "VALUES ('pulled', ?, ?, 'PRET-X', 'completed')"),
                             {tenant, invoiceId});
    };
    // Names the return by its id alone, so an item may be written before the return it belongs to
    // exists.
    const auto item = [&](const char* id, double quantity) {
        db().customStatement(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, "
                                            "unit_price, line_total) VALUES (?, 'pulled', 'p2', 'Product p2', ?, 10, ?)"),
                             {QString::fromLatin1(id), quantity, quantity * 10});
    };
    struct Case {
        const char* name;
        std::function<void(const QString& invoiceId)> earlier;
        // What is left of the ten bought: 4 returned leave 6, and so do items of 3 and 1. An item
        // raised from 4 to 7 leaves 3, deleting the 3 beside a 1 leaves 9, and a cancelled return
        // leaves all 10.
        double left;
    };
    const Case cases[] = {
        {"a return written here", [&](const QString& id) { returns().createPurchaseReturn(onCredit({returned(4, 10)}, id)); }, 6},
        {"pulled, its items first", [&](const QString& id) { item("i1", 3); item("i2", 1); header(id); }, 6},
        {"pulled, its return first", [&](const QString& id) { header(id); item("i1", 3); item("i2", 1); }, 6},
        {"an item's quantity changed by a pull",
         [&](const QString& id) {
             header(id);
             item("i1", 4);
             db().customStatement(QStringLiteral("UPDATE purchase_return_items SET quantity = 7 WHERE id = 'i1'"));
         },
         3},
        {"an item deleted by a pull",
         [&](const QString& id) {
             header(id);
             item("i1", 3);
             item("i2", 1);
             db().customStatement(QStringLiteral("DELETE FROM purchase_return_items WHERE id = 'i1'"));
         },
         9},
        {"cancelled by a pull",
         [&](const QString& id) {
             header(id);
             item("i1", 4);
             db().customStatement(QStringLiteral("UPDATE purchase_returns SET status = 'cancelled' WHERE id = 'pulled'"));
         },
         10},
        {"the invoice given another tenant",
         [&](const QString& id) {
             header(id);
             item("i1", 4);
             // The invoice moves to another tenant while the return stays with this one; its 4
             // pieces still count.
             db().customStatement(QStringLiteral("UPDATE purchase_invoices SET tenant_id = 'elsewhere' WHERE id = ?"), {id});
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult invoice = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 20, 10, 20);
        c.earlier(invoice.id);
        const auto rows = allRowCounts();
        try {
            // Asks first for half a piece too many and then for exactly the rest. The order
            // matters, since the accepted return uses up what the refusal is measured against.
            returns().createPurchaseReturn(onCredit({returned(c.left + 0.5, 10)}, invoice.id));
            ADD_FAILURE() << "more than is left went back";
        } catch (const PurchaseOverReturnException& refused) {
            // The exception carries the remaining quantity as a number, so the count is checked
            // itself and not through a formatted text.
            EXPECT_NEAR(refused.returnable(), c.left, 1e-9);
        }
        EXPECT_EQ(allRowCounts(), rows);
        EXPECT_NO_THROW(returns().createPurchaseReturn(onCredit({returned(c.left, 10)}, invoice.id)));
    }
}

TEST_F(PurchaseReturnTest, TheValueShownBeforeTheSaveIsTheValueRecorded)
{
    struct Case {
        const char* name;
        PurchaseLineInput bought;
        double invoiceDiscount;
        double returnedQty;
        double unitFactor;
        double total;
    };
    // Worked out: 5 * 10 plus a quarter of the 20 tax is 55; half of 100 less 20 is 40; and 3 * 10
    // is 30, where a factor of 0 taken as it stands would make the return worth nothing.
    const Case cases[] = {
        {"with its tax share", line(QStringLiteral("p2"), 20, 10, 1, 0, 10), 0, 5, 1, 55},
        {"net of the invoice discount", line(QStringLiteral("p2"), 10, 10), 20, 5, 1, 40},
        {"a unit factor of 0 counts as 1", line(QStringLiteral("p2"), 10, 10), 0, 3, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult invoice = buy(purchase({c.bought}, c.invoiceDiscount, 0, QStringLiteral("credit")));
        const std::optional<PurchaseInvoice> row = db().purchaseInvoices().findByKey(invoice.id);
        PurchaseReturnLine returnedLine = returned(c.returnedQty, 10);
        returnedLine.unitFactor = c.unitFactor;
        // Gets the invoice row, its items and the lines as values and no database, so it can be
        // asked before anything is saved. The same line then goes into the real return, whose
        // recorded total must agree.
        const PurchaseReturnValue shown = purchaseReturnValue(
            row, itemsOf(invoice.id), {{returnedLine.productId, returnedLine.quantity, returnedLine.unitFactor, 10, std::nullopt}});
        EXPECT_NEAR(shown.total, c.total, 1e-9);
        const PurchaseReturnResult result = returns().createPurchaseReturn(onCredit({returnedLine}, invoice.id));
        EXPECT_NEAR(db().purchaseReturns().findByKey(result.id)->returnedTotal, shown.total, 1e-9);
    }
}


// What a return sends is the wire format peers read: every key, in order, and every value.
TEST_F(PurchaseReturnTest, AReturnAndItsCancellationSendTheirRecordsWhole)
{
    const PurchaseResult invoice
        = buy(purchase({line(QStringLiteral("p2"), 20, 10, 1, 0, 10)}, 0, 0, QStringLiteral("credit"), usd));
    PurchaseReturnRequest request = onCredit({returned(5, 10)}, invoice.id);
    request.reason = QStringLiteral("Damaged");
    const PurchaseReturnResult result = returns().createPurchaseReturn(request);
    const SyncRecord created = lastOutboxRecordOf(QStringLiteral("purchase_returns"));
    EXPECT_EQ(created.operation, "create");
    EXPECT_EQ(created.recordId, result.id);
    const PurchaseInvoice bought = *db().purchaseInvoices().findByKey(invoice.id);
    const PurchaseReturn stored = *db().purchaseReturns().findByKey(result.id);
    // Compared as text, so key order, the decimals of whole numbers and the explicit null for
    // empty notes all count. Amounts stay in the invoice's currency, 55 with the rate of 70 beside
    // it, and the date comes from the clock, as the request sets none.
    EXPECT_EQ(created.payload,
              QStringLiteral(R"({"id":"%1","original_invoice_id":"%2","original_invoice_no":"%3","return_no":"%4",)"
                             R"("return_date":"2026-03-02T09:30:00.000","supplier_id":"%5","supplier_name":"Zarif",)"
                             R"("returned_subtotal":50.0,"returned_total":55.0,"net_amount":55.0,"currency_id":"%6",)"
                             R"("exchange_rate_at_return":70.0,"status":"completed","payment_method":"credit",)"
                             R"("reason":"Damaged","notes":null,"items":[{"product_id":"p2","product_name":"Product p2",)"
                             R"("quantity":5.0,"unit_price":10.0,"line_total":50.0,"item_type":"return"}]})")
                  .arg(result.id, invoice.id, bought.invoiceNumber, stored.returnNo, vendor, usd));
    returns().cancelPurchaseReturn(result.id);
    const SyncRecord cancelled = lastOutboxRecordOf(QStringLiteral("purchase_returns"));
    EXPECT_EQ(cancelled.operation, "update");
    // The cancel sends the id and the new status alone; the reversed stock and money are not
    // spelled out in this record.
    EXPECT_EQ(cancelled.payload, QStringLiteral(R"({"id":"%1","status":"cancelled"})").arg(result.id));
}

} // namespace

} // namespace purchase_return_test
