// The invoice panel's figures, buttons and cancellation on real encrypted files.
#include "features/sales/sales_detail_panel.h"
#include "features/sales/sales_detail_state.h"
#include "sales_register_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds real panels over the register fixture's database, with the confirmation question replaced
// by a scripted answer. The callbacks capture the fixture and read its fields when they run, so a
// test can change m_confirm or m_whileAsking after the panel exists. They also tie each panel to
// the fixture's lifetime.
class SalesDetailTest : public SalesRegisterTest {
protected:
    bool m_confirm = true;
    int m_asked = 0;
    int m_closed = 0;
    // Runs after the question has been counted and before it is answered, so a test can act while
    // a cancellation is still waiting.
    std::function<void()> m_whileAsking;

    SalesEnvironment panelEnv()
    {
        SalesEnvironment e = registerEnv();
        e.confirmCancel = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            ++m_asked;
            if (m_whileAsking)
                m_whileAsking();
            return m_confirm;
        };
        return e;
    }
    // Returns a shown panel without a parent, owned by the caller. All rights are granted, so
    // differences between the buttons come from the invoice and from the set of returned invoice
    // ids.
    std::unique_ptr<SalesDetailPanel> panel(const SalesInvoice& invoice, QSet<QString> returned = {})
    {
        SalesDetailPanel::Actions actions;
        actions.close = [this] { ++m_closed; };
        // No test here presses the edit button, so an empty body is enough.
        actions.edit = [] {};
        actions.mayEdit = actions.mayDelete = actions.mayReturn = true;
        SalesDetailPanel::Lookups lookups;
        lookups.currencySymbols = {{usd, QStringLiteral("$")}, {afn, QStringLiteral("AFN")}};
        lookups.returnedIds = std::move(returned);
        auto made = std::make_unique<SalesDetailPanel>(panelEnv(), invoice, QStringLiteral("AFN"), actions, lookups);
        made->resize(360, 700);
        made->show();
        // Lets pending show and layout events run before a test looks at the panel's children.
        QApplication::processEvents();
        return made;
    }
    // Records a sale of one p1 at 100 to the customer and reads the stored invoice back. Paid 100
    // it is settled, paid 50 it leaves 50 due. The result is a snapshot, so a test must read the
    // invoice again to see a later change.
    SalesInvoice sold(double paid = 0)
    {
        const SaleResult result = record(sale({line(QStringLiteral("p1"), 1, 100)}, paid, QStringLiteral("cash"), customer));
        return invoice(result.id);
    }
};

TEST(SalesDetailFiguresTest, DueBaseValueAndRate)
{
    const QHash<QString, QString> symbols{{"usd", "$"}, {"afn", "AFN"}};
    struct Case {
        const char* name;
        double total;
        double paid;
        std::optional<QString> currency;
        std::optional<double> rate;
        // Compared as an ordered list, so a missing, extra or moved line fails. This also covers
        // the cases where due or baseValue is empty and their values are not checked.
        QStringList keys;
        QString due;
        QString baseValue;
        QString rateText;
    };
    // A remainder of 0.01 counts as settled and 0.02 does not. The conversion lines need a known
    // currency other than the base and a rate other than 1: 10 at 70 gives 700.00, with the rate
    // written to four decimals.
    const Case cases[] = {
        {"99.99 of 100 paid leaves no due",
         100,
         99.99,
         std::nullopt,
         std::nullopt,
         {"date", "method", "total", "paid"},
         {},
         {},
         {}},
        {"99.98 of 100 paid leaves 0.02",
         100,
         99.98,
         std::nullopt,
         std::nullopt,
         {"date", "method", "total", "paid", "due"},
         "AFN 0.02",
         {},
         {}},
        {"a dollar invoice at 70 shows its base value and rate",
         10,
         10,
         "usd",
         70.0,
         {"date", "method", "total", "paid", "baseValue", "rate"},
         {},
         "AFN 700.00",
         "1 $ = 70.0000 AFN"},
        {"at rate 1 no conversion lines", 10, 10, "usd", 1.0, {"date", "method", "total", "paid"}, {}, {}, {}},
        {"the base currency has none", 10, 10, "afn", 70.0, {"date", "method", "total", "paid"}, {}, {}, {}},
        {"an unknown currency shows the base symbol and no conversion",
         10,
         10,
         "gone",
         70.0,
         {"date", "method", "total", "paid"},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesInvoice invoice;
        invoice.total = c.total;
        invoice.amountPaid = c.paid;
        invoice.currencyId = c.currency;
        invoice.exchangeRateAtInvoice = c.rate;
        invoice.paymentMethod = QStringLiteral("cash");
        const SalesDetailFigures figures = salesDetailFigures(invoice, QStringLiteral("AFN"), symbols);
        QStringList keys;
        // Looking up a missing key gives a default line, so a lost line shows up as a failed
        // comparison and not as a crash.
        QHash<QString, SalesDetailLine> byKey;
        for (const SalesDetailLine& line : figures.lines) {
            keys << line.labelKey;
            byKey.insert(line.labelKey, line);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(byKey.value("method").value, "cash") << "as stored";
        if (!c.due.isEmpty()) {
            EXPECT_EQ(byKey.value("due").value, c.due);
            // An open due is also flagged for emphasis, not just listed.
            EXPECT_TRUE(byKey.value("due").danger);
        }
        if (!c.baseValue.isEmpty()) {
            EXPECT_EQ(byKey.value("baseValue").value, c.baseValue);
            EXPECT_EQ(byKey.value("rate").value, c.rateText);
        }
    }
}

TEST(SalesDetailFiguresTest, QuantitiesCarryTheirUnits)
{
    Unit box;
    box.id = QStringLiteral("u-box");
    box.nameEn = QStringLiteral("Box");
    Unit piece;
    piece.id = QStringLiteral("u-pc");
    // The blanks around the name are there to be trimmed; the expected text has plain "Piece".
    piece.nameEn = QStringLiteral(" Piece ");
    Product product;
    product.id = QStringLiteral("p1");
    product.unitId = QStringLiteral("u-pc");
    // Only p1 is known here. The item's own unit is used first, then the unit of its product, then
    // none: "u-gone" on p1 falls back to Piece, while p9 without a unit gives a bare "1 x $
    // 10.00".
    const SalesItemUnits units = SalesItemUnits::of({box, piece}, {product});
    struct Case {
        double qty;
        std::optional<QString> unitId;
        QString productId;
        QString expected;
    };
    // Whole quantities print without decimals and others with two, so 2 stays "2" and 2.5 becomes
    // "2.50".
    const Case cases[] = {
        {2, "u-box", "p9", "2 Box x $ 10.00"},        {2.5, "u-box", "p9", "2.50 Box x $ 10.00"},
        {3, std::nullopt, "p1", "3 Piece x $ 10.00"}, {3, "u-gone", "p1", "3 Piece x $ 10.00"},
        {1, std::nullopt, "p9", "1 x $ 10.00"},
    };
    for (const Case& c : cases) {
        SalesInvoiceItem item;
        item.quantity = c.qty;
        item.unitId = c.unitId;
        item.productId = c.productId;
        item.unitPrice = 10;
        EXPECT_EQ(salesItemQuantityText(item, units, QStringLiteral("$")), c.expected);
    }
}

TEST(SalesDetailFiguresTest, ButtonsFollowStatusReturnRightsAndTheYear)
{
    SalesInvoice open;
    open.paymentStatus = QStringLiteral("partial");
    SalesInvoice cancelled;
    cancelled.paymentStatus = QStringLiteral("cancelled");
    struct Case {
        const char* name;
        const SalesInvoice* invoice;
        bool returned;
        bool hasEdit; // false while a closed year is chosen
        // These follow the argument order edit, delete, return. The expected value is ordered
        // differently: edit shown, return shown, return enabled, cancel shown.
        bool edit, del, ret;
        SalesDetailActions expected;
    };
    // Rights do not override the invoice's state: the cancelled and closed-year rows hold all
    // three and still expect nothing. An earlier return only disables the return button, whereas a
    // missing right removes it.
    const Case cases[] = {
        {"everything on an open invoice", &open, false, true, true, true, true, {true, true, true, true}},
        {"a returned invoice: the return button disabled", &open, true, true, true, true, true, {true, true, false, true}},
        {"a cancelled invoice offers nothing more", &cancelled, false, true, true, true, true, {}},
        {"a closed year offers nothing more", &open, false, false, true, true, true, {}},
        {"no delete right, no cancel", &open, false, true, true, false, true, {true, true, true, false}},
        {"no return right, no return", &open, false, true, true, true, false, {true, false, false, true}},
        {"no edit right, no edit", &open, false, true, false, true, true, {false, true, true, true}},
        {"no right at all", &open, false, true, false, false, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(salesDetailActions(*c.invoice, c.returned, c.hasEdit, c.edit, c.del, c.ret), c.expected) << c.name;
}

TEST_F(SalesDetailTest, ACancellationClosesThePanelAndThePartsRefusalsWriteNothing)
{
    const SalesInvoice invoice = sold(100);
    auto shown = panel(invoice);
    ASSERT_NE(shown->findChild<QPushButton*>(QStringLiteral("cancelButton")), nullptr);
    // Called directly instead of through a click, which is why the button's presence is asserted
    // first.
    shown->confirmCancel();
    EXPECT_EQ(m_asked, 1);
    // The local invoice hides the fixture's method of the same name, so this-> is needed to read
    // the stored row again.
    EXPECT_EQ(this->invoice(invoice.id).paymentStatus, "cancelled");
    // Recording the sale does not raise this counter, so the 1 belongs to the cancellation.
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(m_closed, 1);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title,
              kv::t(QStringLiteral("invoiceCancelled"))
                  .replace(QStringLiteral("{invoice}"), printableInvoiceNumber(invoice.invoiceNumber)));

    // Not confirmed: nothing at all.
    const SalesInvoice kept = sold(100);
    m_confirm = false;
    panel(kept)->confirmCancel();
    EXPECT_EQ(this->invoice(kept.id).paymentStatus, "paid");
    EXPECT_EQ(m_pushes, 1);
    m_confirm = true;

    // Each case prepares its own invoice when the loop reaches it. The message is a function
    // because the invoice number is known only after make has run.
    struct Refusal {
        const char* name;
        std::function<SalesInvoice()> make;
        std::function<QString(const SalesInvoice&)> message;
    };
    // The closed-year case must stay last. Its fiscal year remains in the database, so a sale
    // recorded afterwards would fall into a closed year.
    const Refusal refusals[] = {
        {"an active return names its returns",
         [&] {
             // The return takes back the whole quantity of 1 and stays active, which is what
             // blocks the cancellation. It is the first return in this test, hence RET-00001 in
             // the message.
             const SalesInvoice returned = sold(100);
             SaleReturnLine back;
             back.productId = QStringLiteral("p1");
             back.productName = QStringLiteral("Product p1");
             back.quantity = 1;
             back.unitPrice = 100;
             back.warehouseId = QStringLiteral("w1");
             returns().createSaleReturn(returned.id, clockTime, {back}, {}, QStringLiteral("cash"));
             return returned;
         },
         [](const SalesInvoice& refused) {
             return QStringLiteral("Invoice ") + refused.invoiceNumber
                 + QStringLiteral(" has active return RET-00001 — cancel the return "
                                  "first, then cancel the invoice.");
         }},
        {"a closed year refuses",
         [&] {
             // Sold before the year is inserted as closed, so the sale is recorded normally and
             // only the cancellation meets the closed year.
             const SalesInvoice old = sold(100);
             auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-closed"), tenant, QStringLiteral("2026"),
                                                      QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
             year.isClosed = true;
             db().fiscalYears().insert(year);
             return old;
         },
         [](const SalesInvoice&) { return QStringLiteral("2026"); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const SalesInvoice refused = r.make();
        // Taken after make, so the rows it wrote are already in the baseline. Counts cannot reveal
        // a changed row, which is why the payment status is checked separately below.
        const auto before = allRowCounts();
        const int pushes = m_pushes;
        const int closed = m_closed;
        // The invoice is marked as returned in both cases; that mark affects the return button and
        // leaves cancelling available.
        panel(refused, {refused.id})->confirmCancel();
        EXPECT_EQ(allRowCounts(), before) << "nothing written";
        EXPECT_EQ(m_pushes, pushes) << "no push after a refusal";
        EXPECT_EQ(m_closed, closed) << "the panel stays open";
        EXPECT_EQ(this->invoice(refused.id).paymentStatus, "paid");
        ASSERT_NE(lastNote(), nullptr);
        EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("cancelFailed")));
        // Both refusals share one title, so the reason is told apart by the message. value_or
        // turns a missing message into a failed check instead of an exception.
        EXPECT_TRUE(lastNote()->message.value_or(QString()).contains(r.message(refused)))
            << lastNote()->message.value_or(QString()).toStdString();
    }
}

TEST_F(SalesDetailTest, ASecondCancellationWaitsForTheFirst)
{
    const SalesInvoice invoice = sold(100);
    auto shown = panel(invoice);
    // Calls the same panel again from inside the first question, before that has an answer, so the
    // two cancellations truly overlap.
    m_whileAsking = [&] {
        // The same invoice asked again while the question is open: not started.
        m_whileAsking = nullptr;
        shown->confirmCancel();
    };
    shown->confirmCancel();
    // One question and one push mean the inner call ended without asking or writing, while the
    // outer one still went through.
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(m_pushes, 1);
    // The running mark is looked up by invoice id, not through the panel, and must be gone once
    // the cancellation ends; a leftover mark would keep reporting the invoice as busy.
    EXPECT_FALSE(saleCancellationRunning(invoice.id));
}

TEST_F(SalesDetailTest, ThePanelShowsBadgesItemsAndOnlyDetailsForACancelledInvoice)
{
    // Half of the 100 is paid, so the due line looked up below has 50 to show.
    SalesInvoice invoice = sold(50);
    auto shown = panel(invoice, {invoice.id});
    EXPECT_NE(shown->findChild<QLabel*>(QStringLiteral("returnedBadge")), nullptr);
    auto* back = shown->findChild<QPushButton*>(QStringLiteral("returnButton"));
    ASSERT_NE(back, nullptr);
    // A returned invoice keeps its return button, disabled and with the reason as its tooltip,
    // matching the rule in the table of buttons.
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(back->toolTip(), kv::t(QStringLiteral("invoiceAlreadyReturned")));
    EXPECT_EQ(shown->findChildren<QWidget*>(QStringLiteral("panelItem")).size(), 1);
    auto* due = shown->findChild<QLabel*>(QStringLiteral("detail_due"));
    ASSERT_NE(due, nullptr);

    // Only the local copy changes and the stored row stays as it was, so the second panel takes
    // its status and badges from the invoice it is handed.
    invoice.paymentStatus = QStringLiteral("cancelled");
    invoice.isEdited = true;
    // No user has this id, so the tooltip falls back to the translated word for someone.
    invoice.editedByUserId = QStringLiteral("nobody");
    auto cancelled = panel(invoice);
    // For a cancelled invoice the buttons are not created at all, so the lookup gives null and not
    // a disabled button.
    EXPECT_EQ(cancelled->findChild<QPushButton*>(QStringLiteral("editButton")), nullptr);
    EXPECT_EQ(cancelled->findChild<QPushButton*>(QStringLiteral("cancelButton")), nullptr);
    EXPECT_NE(cancelled->findChild<QPushButton*>(QStringLiteral("detailsButton")), nullptr);
    EXPECT_EQ(cancelled->findChild<QLabel*>(QStringLiteral("panelStatus"))->text(), "cancelled");
    EXPECT_TRUE(
        cancelled->findChild<QLabel*>(QStringLiteral("editedBadge"))->toolTip().contains(kv::t(QStringLiteral("someone"))));

    SalesInvoice empty = invoice;
    // No item rows belong to this id, so the panel shows its placeholder; the items are looked up
    // by invoice id and are not part of the copied struct.
    empty.id = QStringLiteral("no-items");
    // The temporary panel lives until the end of the full statement, so the label still exists
    // while it is compared.
    EXPECT_NE(panel(empty)->findChild<QLabel*>(QStringLiteral("noItems")), nullptr);
}

} // namespace
