/*
 * Opens saved sales again in the sale editor, saves them once more and compares what the database
 * holds before and after. Most tests go through saved(), which types a sale into a fresh editor
 * and checks it out, then reopen(), which builds a second editor from the stored invoice, and end
 * with a second checkout(). The stock these sales draw on is received in SetUp. Tests of a refused
 * edit take the row counts and the state of the books right before the checkout, after all other
 * writes, and expect both to be unchanged. The last test covers only the joining and splitting of
 * notes and needs no database.
 */
#include "base/localization/translate.h"
#include "sales_fixture.h"

#include <algorithm>
#include <cmath>

namespace sale_edit_test {

namespace {

using State = SaleCreateViewState;

// Sales saved through the editor, then opened again with their invoice as the sales list does.
class SaleEditTest : public SaleEditorTest {
protected:
    // The base setup comes first, since the tenant and the products used here come from it. The
    // units are inserted before p2 refers to them. p2 is then counted in pieces and also sold in
    // boxes of four, so one box takes 4 from stock; p1 is given no second unit here.
    void SetUp() override
    {
        SaleEditorTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
        ProductsCompanion boxed;
        boxed.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        boxed.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
        boxed.unit2Factor = 4.0;
        db().products().update(boxed, QStringLiteral("\"id\" = ?"), {QStringLiteral("p2")});
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 40, 42, 2);
        receive(QStringLiteral("p2"), QStringLiteral("w1"), 40, 21, 2);
    }

    // A saved sale made in a fresh editor; `fill` types it.
    QString saved(const std::function<void(State&)>& fill)
    {
        auto state = editor();
        fill(*state);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // A sale that was not saved gives an empty id where the editor has none, so a caller that
        // depends on it can check for that.
        EXPECT_EQ(state->checkout(), State::CheckoutResult::saved);
        // Forgets the events of the first save, so what a test finds in the list later comes from
        // the edit.
        m_events.clear();
        return state->savedId.value_or(QString());
    }

    // The editor is built from the invoice as it is looked up at this moment, so call this after
    // any direct change to the stored row. The onSaved function is set before load(), and the
    // fixture must outlive the editor because that function holds `this`.
    std::unique_ptr<State> reopen(const QString& invoiceId)
    {
        auto state = std::make_unique<State>(env(), invoice(invoiceId));
        state->onSaved = [this](const QString& id) { m_events << QStringLiteral("saved ") + id; };
        state->load();
        return state;
    }

    // Ordered by rowid so that two calls give the same order when nothing was rewritten, and the
    // lists can be compared as a whole.
    QStringList itemIds(const QString& invoiceId)
    {
        QStringList ids;
        for (const SalesInvoiceItem& item : db().salesInvoiceItems().select(
                 Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")}))
            ids << item.id;
        return ids;
    }

    void setTracked(const QString& product)
    {
        ProductsCompanion tracked;
        tracked.trackImei = true;
        db().products().update(tracked, QStringLiteral("\"id\" = ?"), {product});
    }
    // The result of the lookup is dereferenced without a check, so the id must exist. It returns a
    // copy: a row taken before another sale changes it keeps the old status.
    ProductImei imeiRow(const QString& id) { return *db().productImeis().findByKey(id); }

    // The year runs from the first moment of 1 January to 23:59:59 on 31 December, so a sale at
    // any time of its last day still falls within it.
    void addFiscalYear(const QString& id, int year, bool closed)
    {
        auto row = FiscalYearsCompanion::insert(id, tenant, QStringLiteral("FY ") + QString::number(year),
                                                QDateTime(QDate(year, 1, 1), QTime(0, 0)),
                                                QDateTime(QDate(year, 12, 31), QTime(23, 59, 59)));
        row.isClosed = closed;
        db().fiscalYears().insert(row);
    }
};

// --- An unchanged re-save ---------------------------------------------------------------------

TEST_F(SaleEditTest, AnUnchangedReSaveLeavesEveryLotStockBalanceAndJournalAsItWas)
{
    const QString drawer = addParty(QStringLiteral("cash"), QStringLiteral("Drawer 2"), 0.0,
                                    addChart(QStringLiteral("1000-2"), QStringLiteral("Drawer 2")));
    // `between` may be left empty, which is why the loop tests it before calling.
    struct Case {
        const char* name;
        std::function<void(State&)> fill;
        // Run once between the first save and the snapshot: what the later re-save must keep.
        std::function<void(const QString& invoiceId)> between;
    };
    const Case cases[] = {
        {"a customer's part payment in cash, with a discount and a service",
         [this](State& s) {
             // The third text is a discount, in percent unless the argument after it is false. The
             // lines come to 180 (200 less 10%) and 145 (150 less a flat 5), so the 200 received
             // is a part payment even after the invoice discount of 4.
             addLine(s, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("10"));
             addLine(s, QStringLiteral("p2"), QStringLiteral("3"), QStringLiteral("50"), QStringLiteral("5"), false);
             s.services.push_back(AdditionalServiceEntry{vendor, QStringLiteral("Delivery"), 2, QStringLiteral("trip"),
                                                         std::nullopt, 5, 15, 5, 15});
             s.customerId = customer;
             s.discountText = QStringLiteral("4");
             s.receivedText = QStringLiteral("200");
         },
         {}},
        {"a bank payment in full",
         [this](State& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("120"));
             s.customerId = customer;
             s.paymentMethod = QStringLiteral("bank");
             s.bankAccountId = bank;
             s.receivedText = QStringLiteral("120");
         },
         {}},
        {"a walk-in sale in dollars whose rate has moved since",
         [this](State& s) {
             // The currency is chosen before the line is added, so the price of 3 is typed in
             // dollars and no later change of currency touches it.
             ASSERT_TRUE(s.applyCurrency(usd, std::nullopt));
             addLine(s, QStringLiteral("p2"), QStringLiteral("2"), QStringLiteral("3"));
             s.walkIn = true;
             s.receivedText = QStringLiteral("6");
         },
         [this](const QString&) {
             // The rate was 70 when the sale was made. If the re-save took the current rate, the 6
             // dollars would be booked as 510 instead of 420, and the comparison of the books
             // would fail.
             CurrenciesCompanion moved;
             moved.exchangeRate = 85.0;
             db().currencies().update(moved, QStringLiteral("\"id\" = ?"), {usd});
         }},
        {"cash taken into a second drawer",
         [this](State& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
             s.walkIn = true;
             s.receivedText = QStringLiteral("100");
         },
         [this, drawer](const QString& id) {
             // As the till stores it; one edit moves the money there, the next must keep it.
             SalesInvoicesCompanion into;
             into.cashAccountId = std::optional<QString>(drawer);
             db().salesInvoices().update(into, QStringLiteral("\"id\" = ?"), {id});
             auto first = reopen(id);
             ASSERT_EQ(first->checkout(), State::CheckoutResult::saved);
             // Makes sure the money really stands in the second drawer before the snapshot is
             // taken. Without this, the re-save could keep it in the first one and the books would
             // still compare as equal.
             ASSERT_EQ(accountBalance(QStringLiteral("1000-2")), 100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = saved(c.fill);
        ASSERT_FALSE(id.isEmpty());
        if (c.between)
            c.between(id);
        // Taken after `between`, so the changes made there belong to the state that the re-save
        // must keep and are not counted as its own.
        const SalesInvoice before = invoice(id);
        const QStringList itemsBefore = itemIds(id);
        const auto books = bookState();

        auto state = reopen(id);
        ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
        // The re-save takes back what the old version did to stock, balances and journal and
        // applies the new version. With nothing changed the two must cancel out exactly, although
        // the item rows themselves are replaced.
        EXPECT_EQ(bookState(), books);

        const SalesInvoice after = invoice(id);
        EXPECT_EQ(after.invoiceNumber, before.invoiceNumber);
        EXPECT_EQ(after.createdAt, before.createdAt);
        EXPECT_EQ(after.soldByUserId, before.soldByUserId);
        EXPECT_EQ(after.exchangeRateAtInvoice, before.exchangeRateAtInvoice);
        EXPECT_EQ(after.cashAccountId, before.cashAccountId);
        EXPECT_EQ(after.notes, before.notes);
        EXPECT_DOUBLE_EQ(after.total, before.total);
        EXPECT_DOUBLE_EQ(after.amountPaid, before.amountPaid);
        EXPECT_EQ(after.paymentMethod, before.paymentMethod);
        EXPECT_TRUE(after.isEdited);
        EXPECT_EQ(after.editedByUserId, std::optional<QString>(seller));
        const QStringList itemsAfter = itemIds(id);
        EXPECT_EQ(itemsAfter.size(), itemsBefore.size());
        for (const QString& item : itemsAfter)
            EXPECT_FALSE(itemsBefore.contains(item)) << "items are written anew";
        // Only the last event is compared, since the drawer case has already saved an edit of its
        // own inside `between`.
        EXPECT_EQ(m_events.last(), QStringLiteral("saved ") + id);
        ASSERT_NE(lastNote(), nullptr);
        EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("saleUpdated")));
        m_events.clear();
    }
}

TEST_F(SaleEditTest, TheUpdateRecordCarriesItsKeysInOrder)
{
    const QString id = saved([this](State& s) {
        addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
        s.customerId = customer;
        s.receivedText = QStringLiteral("100");
    });
    auto state = reopen(id);
    // The mark is set after the editor has loaded, so only the records written by this checkout
    // are looked at.
    const qint64 mark = outboxMark();
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    QString payload;
    for (const StockOutboxRecord& record : outboxSince(mark)) {
        if (record.table == QLatin1String("sales_invoices")) {
            EXPECT_EQ(record.operation, "update");
            EXPECT_EQ(record.recordId, id);
            payload = record.payload;
        }
    }
    ASSERT_FALSE(payload.isEmpty());
    const QStringList header{"id",
                             "warehouse_id",
                             "customer_id",
                             "invoice_number",
                             "subtotal",
                             "discount_amount",
                             "discount_type",
                             "tax_amount",
                             "total",
                             "amount_paid",
                             "payment_method",
                             "bank_account_id",
                             "cash_account_id",
                             "payment_status",
                             "notes",
                             "currency_id",
                             "exchange_rate_at_invoice",
                             "invoice_date",
                             "is_edited",
                             "edited_by_user_id",
                             "items"};
    const QStringList item{"product_id", "name_en", "name_ar",      "warehouse_id",  "quantity",
                           "unit_price", "unit_id", "unit_factor",  "discount_rate", "tax_percent",
                           "tax_amount", "total",   "batch_number", "imei_numbers"};
    // Keys such as "warehouse_id" and "total" occur both in the header and in the items, so the
    // two parts are searched apart. Otherwise a key missing from the header could be found in an
    // item.
    const qsizetype itemsAt = payload.indexOf(QStringLiteral("\"items\":"));
    ASSERT_GT(itemsAt, 0);
    // Gives back the first key that is missing or out of order, or an empty string when all are in
    // place. A missing key makes indexOf() return -1, which is never greater than `at`, so one
    // test covers both cases. Other keys in between are allowed.
    const auto inOrder = [](const QString& text, const QStringList& keys) {
        qsizetype at = -1;
        for (const QString& key : keys) {
            // The quotes and the colon are part of the search, so "total" does not match inside
            // "subtotal".
            const qsizetype next = text.indexOf(QStringLiteral("\"") + key + QStringLiteral("\":"), at + 1);
            if (next <= at)
                return key;
            at = next;
        }
        return QString();
    };
    // The 8 added characters are the length of "items": with its quotes and colon. They keep that
    // key in the left part, where it is the last one expected.
    EXPECT_EQ(inOrder(payload.left(itemsAt + 8), header), QString()) << payload.toStdString();
    EXPECT_EQ(inOrder(payload.mid(itemsAt), item), QString()) << payload.toStdString();
    EXPECT_TRUE(payload.contains(QStringLiteral("\"is_edited\":true")));
    // The update leaves the seller out and names only the user who edited, so it cannot overwrite
    // who made the sale.
    EXPECT_FALSE(payload.contains(QStringLiteral("sold_by_user_id")));
}

// --- Loading ----------------------------------------------------------------------------------

TEST_F(SaleEditTest, LoadingBringsBackThePaymentTheCustomerAndTheNotes)
{
    struct Case {
        const char* name;
        std::function<void(State&)> fill;
        QString method;
        bool walkIn;
        QString walkInName;
        QString notes;
        QString received;
    };
    // In the first two cases nothing is received, so the sales are stored as credit. On loading,
    // the bank account kept on the invoice decides whether the editor shows bank or cash.
    const Case cases[] = {
        {"credit with a bank account loads as bank",
         [this](State& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
             s.customerId = customer;
             s.paymentMethod = QStringLiteral("bank");
             s.bankAccountId = bank;
             s.notes = QStringLiteral("on account");
         },
         "bank",
         false,
         {},
         "on account",
         "0.00"},
        {"credit without one loads as cash",
         [this](State& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
             s.customerId = customer;
         },
         "cash",
         false,
         {},
         {},
         "0.00"},
        {"a walk-in's name and remarks come apart again",
         [](State& s) {
             addLine(s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
             s.walkIn = true;
             s.walkInName = QStringLiteral("Hamid");
             // The remarks contain the same separator that joins them to the name, so the split
             // has to stop at the first one. Splitting at each would cut this text after
             // "fragile".
             s.notes = QStringLiteral("fragile | keep dry");
             s.receivedText = QStringLiteral("50");
         },
         "cash", true, "Hamid", "fragile | keep dry", "50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = saved(c.fill);
        const std::optional<QString> storedNotes = invoice(id).notes;
        auto state = reopen(id);
        EXPECT_EQ(state->paymentMethod, c.method);
        EXPECT_EQ(state->walkIn, c.walkIn);
        // A customer is set exactly when the sale is not a walk-in; the editor must not come back
        // with both or with neither.
        EXPECT_EQ(state->customerId.has_value(), !c.walkIn);
        if (c.walkIn) {
            EXPECT_EQ(state->walkInName, c.walkInName);
        }
        EXPECT_EQ(state->notes, c.notes);
        EXPECT_EQ(state->receivedText, c.received);
        // Saved again, the notes are the same and no second "Walk-in: " creeps in.
        ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
        EXPECT_EQ(invoice(id).notes, storedNotes);
    }
}

TEST_F(SaleEditTest, LinesComeBackWithTheirUnitDiscountTaxAndWarehouse)
{
    // Turned on before the sale is typed, so that the tax on the first line is saved with it and
    // editHadTax has something to find.
    m_showTax.set(true);
    const QString id = saved([](State& s) {
        addLine(s, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("20"), false,
                QStringLiteral("10"));
        addLine(s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("180"));
        s.walkIn = true;
        s.discountIsPercent = true;
        s.discountText = QStringLiteral("5");
        // Far more than the lines can come to, so the sale is covered however the tax and the
        // discounts work out.
        s.receivedText = QStringLiteral("1000");
    });
    auto state = reopen(id);
    // Loading ends with an empty line for further typing. It has no product, so code that goes
    // through the lines has to expect one without.
    ASSERT_EQ(state->lines.size(), 3u) << "two lines and the blank one";
    const State::Line& first = state->lines[0];
    EXPECT_EQ(first.product->id, "p1");
    EXPECT_EQ(first.qtyText, "2");
    EXPECT_EQ(first.priceText, "100");
    EXPECT_TRUE(first.discIsPercent);
    EXPECT_EQ(first.discText, "10") << "a flat 20 on 200 comes back as its percentage";
    EXPECT_EQ(first.taxText, "10");
    EXPECT_EQ(first.warehouseId, std::optional<QString>(QStringLiteral("w1")));
    EXPECT_TRUE(first.cost.has_value()) << "the cost is previewed again";
    const State::Line& second = state->lines[1];
    ASSERT_TRUE(second.unit);
    EXPECT_EQ(second.unit->unitId, std::optional<QString>(QStringLiteral("u-box"))) << "the largest unit was sold";
    EXPECT_FALSE(state->lines[2].product);
    EXPECT_TRUE(state->editHadTax);
    EXPECT_TRUE(state->discountIsPercent);
    EXPECT_EQ(state->discountText, "5.00");
    // The total worked out from the loaded lines must match the stored one. This shows that
    // turning the flat 20 into 10% lost nothing on the way.
    EXPECT_DOUBLE_EQ(state->total(), invoice(id).total);
}

TEST_F(SaleEditTest, AChangedQuantityAndUnitAreStockedAndPostedAnew)
{
    const QString id = saved([this](State& s) {
        // No unit is chosen, so the line takes the largest one: a box at 180, which removes four
        // pieces from stock. Nothing is received, so the customer owes the whole amount.
        addLine(s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("180"));
        s.customerId = customer;
    });
    const double stockBefore = productQty(QStringLiteral("p2"));
    auto state = reopen(id);
    State::Line& line = state->lines[0];
    const auto piece = std::find_if(line.units.begin(), line.units.end(), [](const UnitOption& o) { return o.factor == 1.0; });
    ASSERT_NE(piece, line.units.end());
    // The unit is written straight into the line, so the quantity and the price for pieces are
    // typed along with it. Three pieces at 50 give the new total of 150.
    line.unit = *piece;
    line.qtyText = QStringLiteral("3");
    line.priceText = QStringLiteral("50");
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    EXPECT_EQ(productQty(QStringLiteral("p2")), stockBefore + 4 - 3) << "one box of four back, three pieces out";
    const SalesInvoice after = invoice(id);
    EXPECT_DOUBLE_EQ(after.total, 150);
    // The old 180 has to be taken back before the 150 is posted; adding the new amount alone would
    // leave the customer owing 330.
    EXPECT_EQ(balanceOf(customer), 150) << "the receivable follows the new total";
    const auto items = db().salesInvoiceItems().select(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {id}});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].unitId, std::optional<QString>(QStringLiteral("u-pc")));
    EXPECT_DOUBLE_EQ(items[0].unitFactor, 1);
    EXPECT_DOUBLE_EQ(items[0].quantity, 3);
}

TEST_F(SaleEditTest, ADeletedProductComesBackAsASubstituteWithoutCost)
{
    const QString id = saved([](State& s) {
        addLine(s, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
        s.walkIn = true;
        s.receivedText = QStringLiteral("200");
    });
    // The product is only marked as deleted and its row stays. The editor must still give the line
    // a product to show and save, built from what the sale kept: the name, and the line's price of
    // 100 as the selling price.
    ProductsCompanion gone;
    gone.isDeleted = true;
    db().products().update(gone, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    auto state = reopen(id);
    const State::Line& line = state->lines[0];
    ASSERT_TRUE(line.product);
    EXPECT_EQ(line.product->id, "p1");
    EXPECT_EQ(line.product->nameEn, "Product p1");
    EXPECT_DOUBLE_EQ(line.product->purchasePrice, 0);
    EXPECT_DOUBLE_EQ(line.product->sellingPrice, 100);
    EXPECT_FALSE(line.product->isDeleted);
    // The empty line at the end is left out of the inputs, so only the one sold line reaches the
    // save.
    ASSERT_EQ(state->lineInputs().size(), 1u);
    EXPECT_DOUBLE_EQ(state->lineInputs()[0].cost, 0) << "stock beyond the lots is taken at no cost";
    const double stockBefore = productQty(QStringLiteral("p1"));
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    // The two pieces go back and the same two go out again, so stock does not move even though the
    // product is deleted.
    EXPECT_EQ(productQty(QStringLiteral("p1")), stockBefore);
}

TEST_F(SaleEditTest, AForeignInvoiceWithoutAStoredRateTakesTheCurrentOne)
{
    const QString id = saved([this](State& s) {
        ASSERT_TRUE(s.applyCurrency(usd, std::nullopt));
        addLine(s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("3"));
        s.walkIn = true;
        s.receivedText = QStringLiteral("3");
    });
    SalesInvoicesCompanion noRate;
    // An empty optional assigned here counts as a value and clears the stored rate. A field that
    // is left alone would not be part of the update.
    noRate.exchangeRateAtInvoice = std::optional<double>();
    db().salesInvoices().update(noRate, QStringLiteral("\"id\" = ?"), {id});
    auto state = reopen(id);
    EXPECT_EQ(state->currencyId, std::optional<QString>(usd));
    EXPECT_EQ(state->currencySymbol, "USD");
    EXPECT_DOUBLE_EQ(state->exchangeRate, 70);
    EXPECT_EQ(state->lines[0].priceText, "3") << "the saved price stays until the currency changes";
}

TEST_F(SaleEditTest, EachLineGetsBackOnlyTheImeisItsOwnItemSold)
{
    setTracked(QStringLiteral("p1"));
    // Both units belong to the same product, so the product id alone cannot tell which line sold
    // which. The two prices, 100 and 90, make up the 190 received.
    const QString a = addImei(QStringLiteral("p1"), QStringLiteral("111"));
    const QString b = addImei(QStringLiteral("p1"), QStringLiteral("222"));
    const QString id = saved([this, a, b](State& s) {
        addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
        s.lines[0].imeis = {imeiRow(a)};
        addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("90"));
        s.lines[1].imeis = {imeiRow(b)};
        s.walkIn = true;
        s.receivedText = QStringLiteral("190");
    });
    auto state = reopen(id);
    ASSERT_GE(state->lines.size(), 2u);
    ASSERT_EQ(state->lines[0].imeis.size(), 1);
    EXPECT_EQ(state->lines[0].imeis[0].id, a);
    ASSERT_EQ(state->lines[1].imeis.size(), 1);
    EXPECT_EQ(state->lines[1].imeis[0].id, b);
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    // The rewrite releases the units and sells them again, so both must end up as sold and neither
    // may be left free.
    EXPECT_EQ(imeiRow(a).status, "sold");
    EXPECT_EQ(imeiRow(b).status, "sold");
}

// --- Refusals ---------------------------------------------------------------------------------

TEST_F(SaleEditTest, AClosedYearRefusesTheEditWithNothingWritten)
{
    struct Case {
        const char* name;
        bool closeTheSalesYear;
        QDate movedTo; // invalid: the date stays
    };
    const Case cases[] = {
        {"moving an open invoice into a closed year", false, QDate(2025, 6, 1)},
        {"editing an invoice dated in a closed year", true, QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases add years under the same ids, so each one starts with a fresh business.
        freshBusiness();
        addFiscalYear(QStringLiteral("fy2025"), 2025, true);
        const QString id = saved([](State& s) {
            addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
            s.walkIn = true;
            s.receivedText = QStringLiteral("100");
        });
        // The sale's own year is added after the sale is saved. In the second case it is closed
        // already, and the first save is needed to have an invoice to edit.
        addFiscalYear(QStringLiteral("fy2026"), 2026, c.closeTheSalesYear);
        auto state = reopen(id);
        if (c.movedTo.isValid())
            state->date = QDateTime(c.movedTo, QTime(10, 0));
        // The three checks complement each other: the counts show added or removed rows, the books
        // show changed figures, and isEdited shows whether the invoice row itself was updated in
        // place.
        const auto rows = allRowCounts();
        const auto books = bookState();
        EXPECT_EQ(state->checkout(), State::CheckoutResult::failed);
        EXPECT_EQ(allRowCounts(), rows);
        EXPECT_EQ(bookState(), books);
        EXPECT_FALSE(invoice(id).isEdited);
        ASSERT_NE(lastNote(), nullptr);
        EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("couldNotUpdateSale")));
    }
}

TEST_F(SaleEditTest, AFailureInsideTheRewriteRollsEverythingBack)
{
    setTracked(QStringLiteral("p1"));
    struct Case {
        const char* name;
        // Prepares the reopened editor and what happens meanwhile; gives a piece of the text.
        std::function<QString(State& state, const QString& invoiceId)> meanwhile;
    };
    const Case cases[] = {
        {"an IMEI chosen in the edit is sold by another sale",
         [this](State& state, const QString&) {
             const QString extra = addImei(QStringLiteral("p1"), QStringLiteral("999"));
             state.lines[0].qtyText = QStringLiteral("2");
             // The editor gets a copy of the row while the unit is still free. The other sale
             // takes the unit afterwards, so the editor does not know of it and the conflict comes
             // up only during the save.
             state.lines[0].imeis.append(imeiRow(extra));
             // The first line now comes to 200 and the second to 50, so the payment is raised to
             // the new total and does not itself become a reason to refuse.
             state.receivedText = QStringLiteral("250");
             const SaleResult other = record([&] {
                 SaleLineInput taken = line(QStringLiteral("p1"), 1, 100);
                 taken.imeiIds = {extra};
                 taken.imeiNumbers = {QStringLiteral("999")};
                 return sale({taken}, 100);
             }());
             EXPECT_FALSE(other.id.isEmpty());
             // An empty text means that this case expects some message but no particular wording.
             // The other case returns the invoice number, which the message must contain.
             return QString();
         }},
        {"a live return stands against the invoice",
         [this](State&, const QString& invoiceId) {
             SaleReturnLine back;
             back.productId = QStringLiteral("p2");
             back.productName = QStringLiteral("Product p2");
             back.quantity = 1;
             back.unitPrice = 12.5; // a piece of the box sold at 50
             back.warehouseId = QStringLiteral("w1");
             returns().createSaleReturn(invoiceId, clockTime, {back}, {}, QStringLiteral("cash"));
             return invoice(invoiceId).invoiceNumber;
         }},
    };
    int caseNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The business is not renewed between the cases, so each one gets its own number: 1001,
        // then 1002.
        const QString first = addImei(QStringLiteral("p1"), QString::number(1000 + ++caseNumber));
        const QString id = saved([this, first](State& s) {
            addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
            s.lines[0].imeis = {imeiRow(first)};
            addLine(s, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
            s.walkIn = true;
            s.receivedText = QStringLiteral("150");
        });
        auto state = reopen(id);
        const QString expected = c.meanwhile(*state, id);
        // Taken after `meanwhile`, because the other sale or the return writes rows of its own
        // that must stay.
        const auto rows = allRowCounts();
        const auto books = bookState();
        const QStringList items = itemIds(id);
        EXPECT_EQ(state->checkout(), State::CheckoutResult::failed);
        EXPECT_EQ(allRowCounts(), rows);
        EXPECT_EQ(bookState(), books);
        // Equal counts would not show items that were deleted and written anew under other ids.
        // The same ids in the same order prove that the old rows are back.
        EXPECT_EQ(itemIds(id), items);
        EXPECT_FALSE(invoice(id).isEdited);
        // The unit sold at first must not be left free by a rewrite that released it and then
        // failed.
        EXPECT_EQ(imeiRow(first).status, "sold");
        ASSERT_NE(lastNote(), nullptr);
        EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("couldNotUpdateSale")));
        ASSERT_TRUE(lastNote()->message);
        EXPECT_FALSE(lastNote()->message->isEmpty());
        if (!expected.isEmpty()) {
            EXPECT_TRUE(lastNote()->message->contains(expected)) << lastNote()->message->toStdString();
        }
        // The flag must drop after a failure too, or the editor would stay busy and the user could
        // not try again.
        EXPECT_FALSE(state->saving);
    }
}

// Joins and splits the notes without an editor or a database. What matters is that the two
// functions undo each other, so the stored text itself is not compared and its form is not fixed
// here.
TEST(SaleEditorNotes, StoredNotesComeApartAsTheyWereJoined)
{
    struct Case {
        const char* name;
        QString walkInName;
        QString remarks;
    };
    const Case cases[] = {
        {"a name and remarks", "Hamid", "fragile"},
        {"a name alone", "Hamid", ""},
        {"remarks alone", "", "call first"},
        {"remarks that hold the separator", "Hamid", "a | b"},
    };
    for (const Case& c : cases) {
        // The joined notes are optional, and an empty result is passed on to the split as an empty
        // string.
        const QString stored = saleEditorNotes(c.walkInName, c.remarks).value_or(QString());
        const SaleEditorNoteParts parts = splitSaleEditorNotes(stored);
        EXPECT_EQ(parts.walkInName, c.walkInName) << c.name;
        EXPECT_EQ(parts.remarks, c.remarks) << c.name;
    }
}

} // namespace

} // namespace sale_edit_test
