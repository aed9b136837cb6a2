/*
 * Drives the goods-in-transit receipt screen as a user would, with ticks, keystrokes and clicks,
 * and checks what its widgets then show. The fixture seeds invoices through inTransit() and
 * supplies the environment. A test opens the screen, acts on it and calls settle() before it looks
 * at anything that arrives through the event loop. Widgets are found by object name, so those
 * names are part of what is tested. Messages to the user are read back from the notification
 * host's queue.
 */
#include "features/stock/stock_screens.h"
#include "features/stock/transit_screen.h"
#include "transit_fixture.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class TransitScreenWidgetTest : public TransitScreenTest {
public:
    void SetUp() override
    {
        TransitScreenTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
    }
    // The screen goes first because it was built on the fixture's environment, which the base
    // TearDown may take apart. Left to the member destructors, it would outlive that call.
    void TearDown() override
    {
        m_screen.reset();
        m_host.reset();
        TransitScreenTest::TearDown();
    }
    static void settle()
    {
        // processEvents() does not deliver deferred deletes, so they are sent by hand; without
        // that, widgets released with deleteLater() would still be found. Three rounds let work
        // posted by one round run in the next.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The screen has to be shown, since isVisible() is false for a child of a hidden window. The
    // reference holds until TearDown or another openScreen().
    TransitScreen& openScreen()
    {
        m_screen = std::make_unique<TransitScreen>(env());
        m_screen->resize(1200, 900);
        m_screen->show();
        settle();
        return *m_screen;
    }
    // Gives null when no descendant has both this type and this name. It searches m_screen, so
    // openScreen() must come first.
    template <class T>
    T* find(const QString& name) const
    {
        return m_screen->findChild<T*>(name);
    }
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles << note.title;
        return titles;
    }

    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<TransitScreen> m_screen;
};

TEST_F(TransitScreenWidgetTest, TickingAnInvoiceShowsItsLinesAndTheFiguresFollowTheTyping)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 4, 10)});
    TransitScreen& screen = openScreen();
    EXPECT_FALSE(find<QWidget>(QStringLiteral("transitLoading"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("transitItemsCard"))->isVisible()) << "no grid before a tick";
    EXPECT_FALSE(screen.saveButton()->isVisible());

    screen.toggleInvoice(invoice);
    settle();
    ASSERT_TRUE(find<QWidget>(QStringLiteral("transitItemsCard"))->isVisible());
    ASSERT_NE(screen.receivedField(1), nullptr);
    EXPECT_EQ(screen.receivedField(0)->text(), QStringLiteral("10"));

    // The total counts a line only up to what is outstanding: 12 typed for 10 counts as 10, and
    // with the untouched 4 of the second line that makes 14, not 16.
    QLineEdit* field = screen.receivedField(0);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("12"));
    const auto lefts = screen.findChildren<QLabel*>(QStringLiteral("transitLeft"));
    ASSERT_EQ(lefts.size(), 2);
    EXPECT_EQ(lefts[0]->text(), QStringLiteral("0")) << "12 typed for 10 outstanding leaves nothing";
    EXPECT_EQ(find<QLabel>(QStringLiteral("transitTotalReceived"))->text(), QStringLiteral("14"));
    QTest::keyClicks(field, QStringLiteral("x-")); // not a quantity character
    EXPECT_EQ(field->text(), QStringLiteral("12"));

    screen.receivedField(1)->clear();
    // QLineEdit::clear() does not emit textEdited as typing does, so the state is given the empty
    // text directly. The emptied line leaves the item count, yet still shows its own price of 10
    // as landed cost.
    screen.state().setReceivedText(1, QString());
    EXPECT_EQ(find<QLabel>(QStringLiteral("transitItemsBadge"))->text(), QStringLiteral("1 ") + kv::t(QStringLiteral("items")));
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("transitLanded"))[1]->text(), QStringLiteral("AFN 10.00"));
}

TEST_F(TransitScreenWidgetTest, ARowsFieldLivesUntilTheRowsThatReplaceItAreShown)
{
    const QString first = inTransit({line(QStringLiteral("p1"), 2, 5)});
    const QString second = inTransit({line(QStringLiteral("p2"), 3, 1)});
    TransitScreen& screen = openScreen();
    screen.toggleInvoice(first);
    settle();
    QPointer<QLineEdit> shown = screen.receivedField(0);
    ASSERT_TRUE(shown);

    // With reads held, the second tick stops halfway: its read waits in heldReads until the test
    // runs it. The QPointer turns null by itself when the field is deleted, which shows exactly
    // when the old row goes.
    holdReads = true;
    screen.toggleInvoice(second);
    settle();
    ASSERT_EQ(heldReads.size(), 1u);
    EXPECT_TRUE(shown) << "the read is still running: the row stays with its field";
    EXPECT_EQ(screen.receivedField(0), shown.data());
    heldReads.front()();
    settle();
    EXPECT_FALSE(shown) << "replaced rows release their fields";
    EXPECT_EQ(screen.findChildren<QLineEdit*>(QStringLiteral("transitReceived")).size(), 2);
}

TEST_F(TransitScreenWidgetTest, TheSaveButtonIsDisabledWhileTheSaveRuns)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    TransitScreen& screen = openScreen();
    screen.toggleInvoice(invoice);
    settle();
    // Starts empty, so the comparison with false also fails if the hook never ran during the save.
    std::optional<bool> enabledDuringSave;
    onPush = [&] { enabledDuringSave = screen.saveButton()->isEnabled(); };
    QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(enabledDuringSave, false);
    EXPECT_EQ(noteTitles(), QStringList{kv::t(QStringLiteral("transitSaved"))});
    EXPECT_EQ(db().transits().count(), 1);
    EXPECT_FALSE(screen.saveButton()->isVisible()) << "the form is empty again";
}

TEST_F(TransitScreenWidgetTest, EnterInTheAmountAddsTheExpenseOrSaysWhatIsMissing)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    TransitScreen& screen = openScreen();
    screen.toggleInvoice(invoice);
    settle();
    QLineEdit* amount = screen.amountField();
    ASSERT_NE(amount, nullptr);
    amount->setFocus();
    QTest::keyClicks(amount, QStringLiteral("inf"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_EQ(noteTitles(), QStringList{kv::t(QStringLiteral("enterAmount"))});
    EXPECT_TRUE(screen.state().expenses().isEmpty());

    amount->clear();
    screen.state().setAmountText(QString());
    QTest::keyClicks(amount, QStringLiteral("25"));
    QTest::keyClick(amount, Qt::Key_Return);
    settle();
    ASSERT_EQ(screen.state().expenses().size(), 1);
    EXPECT_TRUE(amount->text().isEmpty());
    EXPECT_EQ(screen.rateField()->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), amount);
    EXPECT_EQ(find<QLabel>(QStringLiteral("transitCardTotal"))->text(), QStringLiteral("AFN 25.00"));
    EXPECT_EQ(screen.findChildren<QFrame*>(QStringLiteral("transitExpenseRow")).size(), 1);
    // The expense of 25 is spread over 10 pieces, 2.50 each, on top of the price of 5: 7.50.
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("transitLanded"))[0]->text(), QStringLiteral("AFN 7.50"));
}

TEST_F(TransitScreenWidgetTest, ChoosingASupplierEmptiesTheGrid)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    TransitScreen& screen = openScreen();
    screen.toggleInvoice(invoice);
    settle();
    ASSERT_TRUE(find<QWidget>(QStringLiteral("transitItemsCard"))->isVisible());
    // The ticked invoice is dropped along with its lines, so the expenses card and the save button
    // have nothing left to belong to and hide too.
    screen.chooseSupplier(vendor);
    settle();
    EXPECT_FALSE(find<QWidget>(QStringLiteral("transitItemsCard"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("transitExpensesCard"))->isVisible());
    EXPECT_FALSE(screen.saveButton()->isVisible());
}

TEST_F(TransitScreenWidgetTest, BothScreensAreRegisteredForThePurchasesHub)
{
    // Registration is by name, so these strings must match the ones the screens are registered
    // under.
    registerStockScreens();
    for (const char* name : {"TransitScreen", "TransitListScreen"})
        EXPECT_TRUE(isScreenRegistered(QString::fromLatin1(name))) << name;
}

} // namespace
