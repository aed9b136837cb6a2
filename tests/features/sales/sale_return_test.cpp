// The return and exchange dialog through its state and the service, on real encrypted files.
#include "features/sales/sale_return_dialog.h"
#include "features/sales/sale_return_state.h"
#include "sales_register_fixture.h"
#include "ui/widgets/imei_picker_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives returns and exchanges from a recorded sale through to the rows, notes and numbers they
// leave behind. A test sells with sold(), opens the stored invoice with stateFor(), fills in
// quantities, exchanges and a method as a user would, then calls submit(). The outcome tells where
// an attempt ended: warned or stopped before the service, failed when the service refused, or
// recorded. Row counts, the last note and the push counter then confirm what was or was not
// written. Two tests go through real widgets as well, the dialog for a failed load and the picker
// for IMEI numbers.
class SaleReturnDialogTest : public SalesRegisterTest {
protected:
    // Hands over a state that has already loaded, since the return lines are filled only by
    // load(). It uses EXPECT because a googletest ASSERT cannot be used in a function that returns
    // a value.
    std::unique_ptr<SaleReturnState> stateFor(const SalesInvoice& invoice)
    {
        auto state = std::make_unique<SaleReturnState>(registerEnv(), invoice);
        EXPECT_TRUE(state->load());
        return state;
    }
    // Records the sale through the fixture's service and reads the invoice back, so a return
    // starts from stored rows. Pass std::nullopt for a sale without a customer; leaving the
    // argument out sells to Ali.
    SalesInvoice sold(std::vector<SaleLineInput> lines, double paid,
                      std::optional<QString> customerId = QStringLiteral("acc-customer-Ali"))
    {
        return invoice(record(sale(std::move(lines), paid, QStringLiteral("cash"), std::move(customerId))).id);
    }
    std::vector<std::string> returnRows()
    {
        std::vector<std::string> rows;
        for (const auto& row :
             db().customSelect(
                     QStringLiteral("SELECT return_no, credit_note_no, payment_method FROM sales_returns ORDER BY rowid"))
                 .rows)
            rows.push_back((row[0].toText() + u'|' + row[1].toText() + u'|' + row[2].toText()).toStdString());
        return rows;
    }
};

TEST_F(SaleReturnDialogTest, RefundsExchangesAndTheirSettlement)
{
    // One settlement: what is typed and chosen, then the keys and net the state must derive from
    // it.
    struct Case {
        const char* name;
        QString returnQty;
        int exchangeCount; // exchanges of p2 (selling 50) at quantity 1
        QString method;
        bool bank;
        QString caption;
        QString balance;
        QString button;
        double net;
        bool creditNote;
    };
    // The net is the exchanges minus the returned goods, worth 100 here. Three exchanges give 3 x
    // 50 - 100 = 50 to collect, two give 0, none gives -100 to refund. Zero counts as the
    // collecting side, and it issues no credit note even when that method is chosen.
    const Case cases[] = {
        {"a cash refund", "1", 0, "cash", false, "refundVia", "refundToCustomer", "processRefund", -100, false},
        {"a bank refund", "1", 0, "bank", true, "refundVia", "refundToCustomer", "processRefund", -100, false},
        {"a credit note", "1", 0, "credit_note", false, "refundVia", "refundToCustomer", "issueCreditNote", -100, true},
        {"an exchange that collects", "1", 3, "cash", false, "collectVia", "customerPays", "processExchange", 50, false},
        {"an exchange at net 0 collects nothing", "1", 2, "credit_note", false, "collectVia", "customerPays", "processExchange",
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new invoice for each case, so that a return recorded by one case cannot reduce what
        // the next may return.
        const SalesInvoice invoice = sold({line(QStringLiteral("p1"), 2, 100)}, 200);
        auto state = stateFor(invoice);
        ASSERT_EQ(state->returns.size(), 1);
        state->returns[0].qtyText = c.returnQty;
        for (int i = 0; i < c.exchangeCount; ++i)
            state->addExchange(*db().products().findByKey(QStringLiteral("p2")));
        state->method = c.method;
        // The bank refund keeps the method "cash" and differs from the cash case only by the bank
        // id.
        if (c.bank)
            state->bankId = bank;
        EXPECT_EQ(state->settlementCaptionKey(), c.caption);
        EXPECT_EQ(state->balanceKey(), c.balance);
        EXPECT_EQ(state->submitKey(), c.button);
        EXPECT_DOUBLE_EQ(state->net(), c.net);
        // The counter runs on through the loop, so each case compares with its own start. A
        // recorded return must push exactly once.
        const int pushes = m_pushes;
        ASSERT_EQ(state->submit(nullptr), SaleReturnState::Submit::recorded);
        EXPECT_EQ(m_pushes, pushes + 1);
        // The result is an optional that the next lines dereference, so the test stops here if it
        // is missing.
        ASSERT_TRUE(state->result());
        EXPECT_TRUE(state->result()->returnNo.startsWith(QStringLiteral("RET-")));
        EXPECT_EQ(state->result()->creditNoteNo.has_value(), c.creditNote);
        // A credit note has a message of its own that names both numbers; the other settlements
        // mention the return number alone.
        if (c.creditNote) {
            EXPECT_TRUE(state->result()->creditNoteNo->startsWith(QStringLiteral("CN-")));
            EXPECT_EQ(lastNote()->title,
                      kv::t(QStringLiteral("returnCreditNote"))
                          .replace(QStringLiteral("{returnNo}"), state->result()->returnNo)
                          .replace(QStringLiteral("{creditNote}"), *state->result()->creditNoteNo));
        } else {
            EXPECT_EQ(lastNote()->title,
                      kv::t(QStringLiteral("returnProcessed")).replace(QStringLiteral("{returnNo}"), state->result()->returnNo));
        }
    }
}

TEST_F(SaleReturnDialogTest, QuantitiesAreHeldToWhatWasSoldInThePreviewAndTheRecord)
{
    // A fractional quantity shows the difference between the label, which reads a whole 2, and the
    // limit, which stays at 2.4.
    const SalesInvoice invoice = sold({line(QStringLiteral("p1"), 2.4, 100)}, 240);
    auto state = stateFor(invoice);
    EXPECT_EQ(SaleReturnState::soldLabel(state->returns[0].item), kv::t(QStringLiteral("of")) + QStringLiteral(" 2"));
    struct Case {
        QString typed;
        double counted;
    };
    // The typed text is held between 0 and the sold 2.4, and text that is no number counts as 0.
    // At a price of 100, "5" gives 240, "-3" gives 0 and "1.5" gives 150.
    for (const Case& c : {Case{"5", 2.4}, Case{"2.4", 2.4}, Case{"-3", 0}, Case{"abc", 0}, Case{"1.5", 1.5}}) {
        state->returns[0].qtyText = c.typed;
        EXPECT_DOUBLE_EQ(state->returnTotal(), c.counted * 100)
            << c.typed.toStdString() << ": the preview counts what is recorded";
    }
    state->returns[0].qtyText = QStringLiteral("5");
    ASSERT_EQ(state->submit(nullptr), SaleReturnState::Submit::recorded);
    // The query needs no return id because this test records a single return in its own database.
    const double returned
        = db().customSelect(QStringLiteral("SELECT quantity FROM sales_return_items WHERE item_type = 'return'"))
              .scalar()
              .toReal();
    EXPECT_DOUBLE_EQ(returned, 2.4) << "a quantity above the sold one is recorded as sold";
}

TEST_F(SaleReturnDialogTest, WarningsAndAFailureKeepTheEntries)
{
    const SalesInvoice walkIn = sold({line(QStringLiteral("p1"), 1, 100)}, 100, std::nullopt);
    auto state = stateFor(walkIn);
    struct Case {
        const char* name;
        QString qty;
        QString method;
        QString warning;
    };
    // Each row breaks one rule. The cases share one state, so each sets both quantity and method
    // and leaves nothing over from the row before.
    const Case cases[] = {
        {"nothing to return", "0", "cash", "enterReturnQty"},
        {"a bank refund without a bank", "1", "bank", "selectBankAccount"},
        {"a credit note without customer", "1", "credit_note", "creditNoteNeedsCustomer"},
    };
    // Compared after the loop, to prove that none of the three warnings wrote a row.
    const auto before = allRowCounts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->returns[0].qtyText = c.qty;
        state->method = c.method;
        EXPECT_EQ(state->submit(nullptr), SaleReturnState::Submit::warned);
        EXPECT_EQ(lastNote()->title, kv::t(c.warning));
        EXPECT_FALSE(state->busy());
    }
    EXPECT_EQ(allRowCounts(), before);

    // The service refuses a cancelled invoice: nothing recorded, the entries stay.
    returns().cancelSale(walkIn.id);
    // Counted again because cancelling may change rows itself; only what the refused return does
    // is to be measured.
    const auto cancelled = allRowCounts();
    // The entries are now valid in themselves, so submit() gets past its warnings and the refusal
    // comes from the service.
    state->method = QStringLiteral("cash");
    state->returns[0].qtyText = QStringLiteral("1");
    state->addExchange(*db().products().findByKey(QStringLiteral("p2")));
    EXPECT_EQ(state->submit(nullptr), SaleReturnState::Submit::failed);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("returnFailed")));
    EXPECT_TRUE(lastNote()->message.value_or(QString()).contains(QStringLiteral("cancelled")));
    EXPECT_EQ(allRowCounts(), cancelled);
    // What the user typed and picked must survive the failure, and the state must not stay busy,
    // or a second attempt would be blocked or start from nothing.
    EXPECT_EQ(state->returns[0].qtyText, "1");
    EXPECT_EQ(state->exchanges.size(), 1);
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(m_pushes, 0);
}

TEST_F(SaleReturnDialogTest, ExchangesArePricedInTheInvoicesCurrency)
{
    // Sold at 10 in the invoice's own currency, which the next line makes USD.
    SalesInvoiceRequest request = sale({line(QStringLiteral("p1"), 1, 10)}, 10, QStringLiteral("cash"), customer);
    request.currencyId = usd;
    const SalesInvoice dollars = invoice(record(request).id);
    auto state = stateFor(dollars);
    EXPECT_DOUBLE_EQ(state->rate(), 70.0);
    EXPECT_EQ(state->symbol(), "USD");
    // The new price must be stored before the product is read for addExchange(), which prices the
    // line from the product it is given.
    ProductsCompanion price;
    price.sellingPrice = 1400.0;
    db().products().update(price, QStringLiteral("id = 'p2'"), {});
    state->addExchange(*db().products().findByKey(QStringLiteral("p2")));
    EXPECT_DOUBLE_EQ(state->exchanges[0].price, 20.0) << "1400 AFN at 70 is 20 USD";
    state->returns[0].qtyText = QStringLiteral("1");
    // One unit comes back at 10 USD against an exchange of 20 USD, so the customer owes 20 - 10 =
    // 10, in dollars and not in AFN.
    EXPECT_DOUBLE_EQ(state->net(), 10.0);
}

TEST_F(SaleReturnDialogTest, TheTenantsBanksAndALoadThatFails)
{
    // A bank of another tenant in the same database; the list must leave it out and show Azizi
    // alone.
    addParty(QStringLiteral("bank"), QStringLiteral("Other tenant's bank"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    const SalesInvoice invoice = sold({line(QStringLiteral("p1"), 1, 100)}, 100);
    auto state = stateFor(invoice);
    QStringList banks;
    for (const Account& account : state->banks())
        banks << account.name;
    EXPECT_EQ(banks, QStringList{"Azizi"});

    // Only the environment given to the dialog is broken. The invoice was sold through the working
    // one, so the failure comes from load() opening the database.
    SalesEnvironment broken = registerEnv();
    broken.database = []() -> std::shared_ptr<AppDatabase> { throw std::runtime_error("disk I/O error"); };
    SaleReturnDialog dialog(broken, invoice);
    dialog.load();
    // The exception must not escape load(): it is kept as an error, and its text is shown to the
    // user.
    ASSERT_TRUE(dialog.state().loadError());
    auto* error = dialog.findChild<QLabel*>(QStringLiteral("loadError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "disk I/O error");
    // findChild() also finds hidden widgets, so the spinner has to be gone and not merely
    // invisible. The close button must remain, or the user could not leave the failed dialog.
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("loading")), nullptr) << "no spinner for ever";
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("closeReturn")), nullptr);
}

TEST_F(SaleReturnDialogTest, ImeiCountsFollowTheRoundedQuantityTypedInThePicker)
{
    // Tracking is switched on in both the fixture and the product before the sale, so the sold
    // units carry numbers.
    m_useImei = true;
    ProductsCompanion tracked;
    tracked.trackImei = true;
    db().products().update(tracked, QStringLiteral("id = 'p1'"), {});
    const QString a = addImei(QStringLiteral("p1"), QStringLiteral("351111"));
    const QString b = addImei(QStringLiteral("p1"), QStringLiteral("352222"));
    SaleLineInput two = line(QStringLiteral("p1"), 2, 100);
    // One number for each of the two units sold.
    two.imeiIds = {a, b};
    const SalesInvoice invoice = sold({two}, 200);

    // Captured by reference in the picker callback, so assigning it in the loop decides what the
    // next picker receives. It has to outlive the state that holds the callback.
    QStringList typed;
    SalesEnvironment env = registerEnv();
    // The real picker, driven by keys: each number typed and Enter ticks it, then save.
    env.chooseImeis = [&typed](QWidget*, const QList<ProductImei>& options, const QString& name, const QStringList& initial) {
        ImeiPickerDialog picker(nullptr, options, name, initial);
        picker.show();
        // Lets the picker finish showing before keys are sent to its search field.
        QApplication::processEvents();
        for (const QString& number : typed) {
            QTest::keyClicks(picker.searchField(), number);
            QTest::keyClick(picker.searchField(), Qt::Key_Return);
        }
        picker.saveButton()->click();
        return picker.chosen();
    };
    struct Case {
        QString qty;
        QStringList numbers;
        SaleReturnState::Submit outcome;
    };
    // 1.5 asks for 2 numbers and the dialog hands them on; the service then refuses more
    // numbers than units, and nothing is recorded.
    const Case cases[] = {
        {"1.4", {"351111", "352222"}, SaleReturnState::Submit::stopped},
        {"1.5", {"351111"}, SaleReturnState::Submit::stopped},
        {"1.5", {"351111", "352222"}, SaleReturnState::Submit::failed},
        {"2", {"351111", "352222"}, SaleReturnState::Submit::recorded},
    };
    SaleReturnState state(env, invoice);
    ASSERT_TRUE(state.load());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty.toStdString() + " with " + std::to_string(c.numbers.size()));
        state.returns[0].qtyText = c.qty;
        // Clears the numbers kept from the case before, so the count comes from this case's typing
        // alone.
        state.returns[0].imeis.clear();
        typed = c.numbers;
        EXPECT_EQ(state.submit(nullptr), c.outcome)
            << (lastNote() ? lastNote()->title.toStdString() + " " + lastNote()->message.value_or(QString()).toStdString() : "");
        if (c.outcome == SaleReturnState::Submit::failed) {
            EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("returnFailed")));
        }
        if (c.outcome == SaleReturnState::Submit::stopped) {
            // The message gives the rounded count and not the typed text: "1.4" with two numbers
            // reports 1 against 2, and "1.5" with one number reports 2 against 1.
            EXPECT_EQ(lastNote()->title,
                      kv::t(QStringLiteral("imeiCountMismatch"))
                          .replace(QStringLiteral("{name}"), QStringLiteral("Product p1"))
                          .replace(QStringLiteral("{qty}"), QString::number(SaleReturnState::imeiCount(c.qty.toDouble())))
                          .replace(QStringLiteral("{count}"), QString::number(c.numbers.size())));
        }
    }
    EXPECT_EQ(SaleReturnState::imeiCount(1.4), 1);
    EXPECT_EQ(SaleReturnState::imeiCount(1.5), 2);
    // After the recorded return both sold numbers are available again and can be sold once more.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM product_imeis WHERE status = 'available'")).scalar().toInt(),
              2);
}

} // namespace
