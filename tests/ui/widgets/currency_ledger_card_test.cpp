/*
 * Checks the ledger card by posting entries into the fixture's database and reading back the
 * texts, sizes and clicks of its named child widgets. The card reaches the outside only through
 * the callbacks made by environment(), which point at members of the fixture: whom it reads for,
 * where it navigates, and the sums held back until a test releases them. A typical test posts,
 * builds a card, lets events run and then inspects the rows. After a change, events have to run
 * again before anything is read, and widgets must be looked up anew because the card rebuilds its
 * content.
 */
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/ledger_fixture.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/currency_ledger_card.h"
#include "ui/widgets/elided_label.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString cash = QStringLiteral("acc-cash-Main");
const QString customer = QStringLiteral("acc-customer-Karim");

// A database handle the card may hold without owning the fixture's file.
std::shared_ptr<AppDatabase> borrowed(AppDatabase& db)
{
    // The empty deleter leaves ownership with the fixture, so no handle may be used after the
    // fixture is torn down. The cards are locals of the tests and go before that.
    return std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {});
}

class LedgerCardWidgetTest : public LedgerTest {
protected:
    void SetUp() override
    {
        // The base class opens the database and must run first. The dollar sign set afterwards is
        // what the expected texts such as "$|1,234.50" rely on.
        LedgerTest::SetUp();
        db().customStatement(QStringLiteral("UPDATE currencies SET symbol = '$' WHERE id = ?"), {usd});
    }

    // The callbacks capture the fixture and look at its members when called, so a test can change
    // the reader or the list of visits after the card was built.
    CurrencyLedgerCardEnvironment environment()
    {
        CurrencyLedgerCardEnvironment env;
        env.database = [this] { return borrowed(db()); };
        env.signedIn = [this] { return reader; };
        env.navigate = [this](const QString& location) { visited << location; };
        // The sums are held until the test hands them over.
        env.runAggregates = [this](QObject*, std::function<LedgerStatementAggregates(AppDatabase&)> work,
                                   std::function<void(LedgerStatementAggregates)> done) {
            // Only the latest request is kept; a newer one replaces it. The sums are worked out
            // when the test calls this, so they reflect the database at that moment.
            pendingSums = [this, work, done] { done(work(db())); };
        };
        return env;
    }

    // Builds the full card at a known size, shows it and lets events run, so that rows exist and
    // geometry is final when it is returned. The caller owns the widget.
    std::unique_ptr<CurrencyLedgerCard> card(const QString& type, const QString& id, int width = 900)
    {
        auto widget = std::make_unique<CurrencyLedgerCard>(environment(), type, id, CurrencyLedgerCardMode::fullPanel, true, true,
                                                           true, true);
        widget->resize(width, 700);
        widget->show();
        QCoreApplication::processEvents();
        return widget;
    }

    // Rows share one object name and are told apart by their "kind" property: "entry" for what is
    // in the ledger, "invoice" for an invoice without an entry.
    static QList<QWidget*> rowsOf(QWidget* card, const QString& kind)
    {
        QList<QWidget*> rows;
        for (QWidget* row : card->findChildren<QWidget*>(QStringLiteral("ledgerRow"))) {
            if (row->property("kind").toString() == kind)
                rows << row;
        }
        return rows;
    }

    // The texts of the amount cells of a row: debit, credit, balance.
    static QStringList amountTexts(QWidget* row)
    {
        // Each cell becomes "symbol|figure", so a missing symbol still leaves the bar, as in
        // "|25.00", and an empty cell becomes its dash.
        QStringList texts;
        for (QWidget* cell : row->findChildren<QWidget*>(QStringLiteral("ledgerAmount"))) {
            // A row's own amount cells sit two levels below it. Those of detail lines are deeper
            // and would otherwise be mixed into the result.
            if (cell->parentWidget()->parentWidget() != row)
                continue; // a detail line's amounts
            if (auto* dash = cell->findChild<QLabel*>(QStringLiteral("ledgerPlaceholder")))
                texts << dash->text();
            else {
                const auto* symbol = cell->findChild<QLabel*>(QStringLiteral("ledgerSymbol"));
                const auto* figure = cell->findChild<QLabel*>(QStringLiteral("ledgerFigure"));
                texts << (symbol ? symbol->text() : QString()) + QLatin1Char('|') + figure->text();
            }
        }
        return texts;
    }

    QStringList visited;
    // Empty until the card first asks for its sums, so check it before calling.
    std::function<void()> pendingSums;
    // Whose ledger the card reads; a test signs out by emptying it.
    std::optional<SignedIn> reader = SignedIn(QStringLiteral("u1"), tenant);
};

TEST_F(LedgerCardWidgetTest, WithoutATenantTheConversionPreviewReadsNothing)
{
    QString signedInTenant = tenant;
    // The tenant is captured by reference, so emptying the variable signs out under a preview that
    // already exists. The counted database records the statements run on it.
    CurrencyConversionPreview preview([this] { return borrowed(counted()); }, [&signedInTenant] { return signedInTenant; });
    preview.setValue(usd, 2);
    ASSERT_FALSE(preview.isHidden()) << "the signed-in tenant's rate is shown";
    EXPECT_TRUE(preview.text().contains(QStringLiteral("≈"))) << preview.text().toStdString();

    signedInTenant.clear();
    // Cleared after the first, permitted read, so that whatever is recorded from here on was run
    // without a tenant.
    counter().statements.clear();
    preview.setValue(usd, 3);
    EXPECT_TRUE(preview.isHidden());
    EXPECT_EQ(preview.text(), QString());
    EXPECT_EQ(counter().statements, QStringList()) << "no read ran with the tenant \"\"";
}

TEST_F(LedgerCardWidgetTest, WhileNobodyIsSignedInTheCardReadsNothingAndShowsNothing)
{
    post(QStringLiteral("cash"), cash, usd, 20, QStringLiteral("debit"), at(2026, 3, 1));
    CurrencyLedgerCardEnvironment env = environment();
    // Swapped for the recording database before the card is built, so the card's reads are all
    // seen. The entry itself was posted through the plain one.
    env.database = [this] { return borrowed(counted()); };
    CurrencyLedgerCard widget(env, QStringLiteral("cash"), cash, CurrencyLedgerCardMode::fullPanel, true, true, true, true);
    widget.resize(900, 700);
    widget.show();
    QCoreApplication::processEvents();
    // Shows that the card does read while someone is signed in; without this, the empty card below
    // would prove nothing.
    ASSERT_EQ(rowsOf(&widget, QStringLiteral("entry")).size(), 1);

    reader.reset();
    counter().statements.clear();
    // Emptying the reader tells the card nothing by itself; it asks again only when it reloads.
    widget.reload();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowsOf(&widget, QStringLiteral("entry")).isEmpty()) << "what was read before the sign-out is gone";
    EXPECT_TRUE(widget.state().runningBalances().empty());
    EXPECT_FALSE(widget.state().source());
    EXPECT_EQ(counter().statements, QStringList()) << "no read ran without a tenant";

    // Signing in again brings the entry back, so the emptied card is still in working order.
    reader = SignedIn(QStringLiteral("u1"), tenant);
    widget.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(&widget, QStringLiteral("entry")).size(), 1);
}

TEST_F(LedgerCardWidgetTest, AmountsAndBalancesInTheirColumns)
{
    post(QStringLiteral("cash"), cash, usd, 1234.5, QStringLiteral("debit"), at(2026, 3, 1));
    // Fifty more than came in, so the balance falls below zero: 1,234.50 − 1,284.50 = −50.00.
    post(QStringLiteral("cash"), cash, usd, 1284.5, QStringLiteral("credit"), at(2026, 3, 2));
    auto widget = card(QStringLiteral("cash"), cash);
    const auto rows = rowsOf(widget.get(), QStringLiteral("entry"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(amountTexts(rows[0]),
              (QStringList{QStringLiteral("$|1,234.50"), QStringLiteral("—"), QStringLiteral("$|1,234.50")}));
    EXPECT_EQ(amountTexts(rows[1]), (QStringList{QStringLiteral("—"), QStringLiteral("$|1,284.50"), QStringLiteral("$|-50.00")}));
    // The negative balance is drawn in the danger colour.
    const auto figures = rows[1]->findChildren<QLabel*>(QStringLiteral("ledgerFigure"));
    ASSERT_FALSE(figures.isEmpty());
    // The balance is the last figure in a row, after debit and credit. The colour is compared with
    // its alpha part, the form the style sheet is expected to hold.
    EXPECT_TRUE(figures.last()->styleSheet().contains(ThemeColors::of(widget.get()).danger.name(QColor::HexArgb)));
    EXPECT_TRUE(rowsOf(widget.get(), QStringLiteral("invoice")).isEmpty()) << "a cash account lists no invoices";
}

TEST_F(LedgerCardWidgetTest, ASaleRowOpensItsInvoiceAndAPurchaseRowStaysInert)
{
    // The first invoice gets a ledger entry below and shows as an entry row; the second gets none
    // and shows as an invoice row. Both must open their sale.
    addSalesInvoice(QStringLiteral("si-1"), customer, QStringLiteral("INV-7"), 40, at(2026, 3, 1));
    addSalesInvoice(QStringLiteral("si-2"), customer, QStringLiteral("INV-8"), 15, at(2026, 3, 4));
    post(QStringLiteral("customer"), customer, afn, 40, QStringLiteral("debit"), at(2026, 3, 1), QStringLiteral("sales_invoice"),
         QStringLiteral("si-1"));
    auto widget = card(QStringLiteral("customer"), customer);
    const auto entries = rowsOf(widget.get(), QStringLiteral("entry"));
    const auto invoices = rowsOf(widget.get(), QStringLiteral("invoice"));
    ASSERT_EQ(entries.size(), 1);
    ASSERT_EQ(invoices.size(), 1);
    // These labels may cut their text to the width at hand, so the full text is compared rather
    // than the one on screen.
    const auto texts = entries[0]->findChildren<ElidedLabel*>(QStringLiteral("ledgerText"));
    QStringList shown;
    for (const ElidedLabel* label : texts)
        shown << label->fullText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Sale • INV-7 (AFN)"))) << shown.join(QStringLiteral(" | ")).toStdString();
    QTest::mouseClick(entries[0], Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(invoices[0], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(visited, (QStringList{QStringLiteral("/sales/si-1"), QStringLiteral("/sales/si-2")}));

    const QString vendor = QStringLiteral("acc-vendor-Zahir");
    addPurchaseInvoice(QStringLiteral("pi-1"), vendor, QStringLiteral("P-3"), 12, at(2026, 3, 1));
    auto vendorCard = card(QStringLiteral("vendor"), vendor);
    const auto purchase = rowsOf(vendorCard.get(), QStringLiteral("invoice"));
    ASSERT_EQ(purchase.size(), 1);
    // Drops the two sales visited above, so the list staying empty speaks for the purchase row
    // alone.
    visited.clear();
    QTest::mouseClick(purchase[0], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(visited.isEmpty());
}

TEST_F(LedgerCardWidgetTest, TheTableScrollsSidewaysBelowItsLeastWidth)
{
    post(QStringLiteral("cash"), cash, afn, 10, QStringLiteral("debit"), at(2026, 3, 1));
    struct Case {
        int available;
        int tableWidth;
        bool scrolls;
    };
    // One pixel below the least width of 748, exactly at it, and well above. At 747 the table
    // keeps 748 and scrolls; from 748 on it fills what is available.
    for (const Case& c : {Case{747, 748, true}, Case{748, 748, false}, Case{1000, 1000, false}}) {
        auto widget = card(QStringLiteral("cash"), cash, c.available + 2); // the panel's border takes 1 on each side
        const auto* table = widget->findChild<QWidget*>(QStringLiteral("ledgerTable"));
        const auto* scroll = widget->findChild<QScrollArea*>(QStringLiteral("ledgerTableScroll"));
        ASSERT_TRUE(table && scroll);
        EXPECT_EQ(table->width(), c.tableWidth) << c.available;
        EXPECT_EQ(scroll->property("scrolls").toBool(), c.scrolls) << c.available;
        EXPECT_EQ(scroll->horizontalScrollBarPolicy(), c.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

TEST_F(LedgerCardWidgetTest, RightToLeftPutsAmountsAtTheLeftEdgeSymbolFirst)
{
    post(QStringLiteral("cash"), cash, usd, 1234.5, QStringLiteral("debit"), at(2026, 3, 1));
    // The direction applies to the whole application. It is set before the card is built and put
    // back once the positions are read, so that later tests run left to right.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    auto widget = card(QStringLiteral("cash"), cash);
    const auto rows = rowsOf(widget.get(), QStringLiteral("entry"));
    ASSERT_EQ(rows.size(), 1);
    QWidget* cell = rows[0]->findChildren<QWidget*>(QStringLiteral("ledgerAmount")).first();
    const auto* strip = cell->findChild<QWidget*>(QStringLiteral("ledgerAmountStrip"));
    const auto* symbol = strip->findChild<QLabel*>(QStringLiteral("ledgerSymbol"));
    const auto* figure = strip->findChild<QLabel*>(QStringLiteral("ledgerFigure"));
    const int stripLeft = strip->geometry().left();
    const int stripRight = strip->geometry().right();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(stripLeft, 0) << "at the left edge of its cell";
    // A strip filling its cell would end exactly at width − 1. Ending before that shows it is
    // really placed at the left and not just stretched across.
    EXPECT_LT(stripRight, cell->width() - 1);
    EXPECT_LT(symbol->geometry().left(), figure->geometry().left()) << "the symbol reads first";
    EXPECT_EQ(strip->layoutDirection(), Qt::LeftToRight);
}

// Follows one sale of 2.5 pieces at 10, total 25, through the tile that waits for its sums and
// then through the item line of the detailed view.
TEST_F(LedgerCardWidgetTest, SumsArriveLaterAndTheDetailedLedgerAddsItsBlocks)
{
    db().units().insert(UnitsCompanion::insert(QStringLiteral("u-1"), tenant, QStringLiteral("pcs")));
    auto product = ProductsCompanion::insert(QStringLiteral("p-1"), tenant, QStringLiteral("Tea"));
    product.unitId = QStringLiteral("u-1");
    db().products().insert(product);
    addSalesInvoice(QStringLiteral("si-1"), customer, QStringLiteral("INV-7"), 25, at(2026, 3, 1));
    db().salesInvoiceItems().insert(SalesInvoiceItemsCompanion::insert(
        QStringLiteral("it-1"), QStringLiteral("si-1"), QStringLiteral("p-1"), QStringLiteral("Tea"), 2.5, 10, 25));
    post(QStringLiteral("customer"), customer, afn, 25, QStringLiteral("debit"), at(2026, 3, 1), QStringLiteral("sales_invoice"),
         QStringLiteral("si-1"));
    auto widget = card(QStringLiteral("customer"), customer);

    // Looks the tile up on each call, since the one found earlier may have been replaced. A
    // missing tile gives an empty text, which fails the comparison.
    const auto debitTile = [&] {
        const auto* tile = widget->findChild<QWidget*>(QStringLiteral("ledgerTileDebit"));
        return tile ? tile->findChild<QLabel*>(QStringLiteral("ledgerFigure"))->text() : QString();
    };
    EXPECT_EQ(debitTile(), QStringLiteral("0.00")) << "the sums count as empty until they arrive";
    ASSERT_TRUE(pendingSums);
    pendingSums();
    QCoreApplication::processEvents();
    EXPECT_EQ(debitTile(), QStringLiteral("25.00"));

    EXPECT_TRUE(widget->findChildren<QWidget*>(QStringLiteral("ledgerItemLine")).isEmpty());
    // The body's height is fixed by the mode: 260 in the summary, 520 once detailed.
    EXPECT_EQ(widget->findChild<QScrollArea*>(QStringLiteral("ledgerBody"))->height(), 260);
    widget->toggleDetailed();
    QCoreApplication::processEvents();
    const auto lines = widget->findChildren<QWidget*>(QStringLiteral("ledgerItemLine"));
    ASSERT_EQ(lines.size(), 1);
    const auto* qty = lines[0]->findChild<ElidedLabel*>(QStringLiteral("ledgerNumber"));
    // The unit comes from the product's row, not the invoice line, which is why both a unit and a
    // product were inserted above.
    EXPECT_EQ(qty->fullText(), QStringLiteral("2.50 pcs"));
    EXPECT_EQ(widget->findChild<QScrollArea*>(QStringLiteral("ledgerBody"))->height(), 520);
}

TEST_F(LedgerCardWidgetTest, TheCardReadsAgainWhenTheLedgerChanges)
{
    post(QStringLiteral("cash"), cash, afn, 10, QStringLiteral("debit"), at(2026, 3, 1));
    auto widget = card(QStringLiteral("cash"), cash);
    EXPECT_EQ(rowsOf(widget.get(), QStringLiteral("entry")).size(), 1);
    EXPECT_EQ(widget->findChildren<QWidget*>(QStringLiteral("ledgerCurrencyFilter")).size(), 0);
    // Posted while the card is open and without a reload: the card has to notice the change
    // itself. The second currency also brings up the currency filter, which one currency alone
    // does not need.
    post(QStringLiteral("cash"), cash, usd, 4, QStringLiteral("debit"), at(2026, 3, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(widget.get(), QStringLiteral("entry")).size(), 2);
    EXPECT_EQ(widget->findChildren<QWidget*>(QStringLiteral("ledgerCurrencyFilter")).size(), 1);
    // Of the two entries only the dollar one remains.
    widget->selectCurrency(usd);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(widget.get(), QStringLiteral("entry")).size(), 1);
}

TEST_F(LedgerCardWidgetTest, CompactChipsOrNothing)
{
    auto widget = std::make_unique<CurrencyLedgerCard>(environment(), QStringLiteral("cash"), cash,
                                                       CurrencyLedgerCardMode::compactChips, false, false, false, false);
    widget->show();
    QCoreApplication::processEvents();
    // With no balance to show, the chips take up no height at all in the layout around them.
    EXPECT_EQ(widget->height(), 0);
    post(QStringLiteral("cash"), cash, usd, 7, QStringLiteral("credit"), at(2026, 3, 1));
    QCoreApplication::processEvents();
    const auto amounts = widget->findChildren<QLabel*>(QStringLiteral("ledgerChipAmount"));
    ASSERT_EQ(amounts.size(), 1);
    // A credit lowers a cash balance, as the table's −50.00 above shows, yet the chip gives the
    // amount without a minus sign.
    EXPECT_EQ(amounts[0]->text(), QStringLiteral("$7.00"));
    EXPECT_TRUE(widget->findChildren<QWidget*>(QStringLiteral("ledgerRow")).isEmpty());
}

} // namespace
