/*
 * Exercises the chart of accounts screen and the journal screen as live widgets over a fixture
 * database, finding their parts by object name and reading figures from label texts and dynamic
 * properties. The open() helpers build a screen, show it and run the event queue once, because the
 * data is loaded after construction. From there a test clicks, resizes or writes rows and checks
 * that the widgets follow. Effects outside the widgets are read from what the base fixture
 * gathers, such as pushes, note titles and visited routes, and from counts in the database.
 */
#include "features/gl/coa_journal_screen.h"
#include "features/gl/coa_screen.h"

#include "gl_fixture.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "ui/widgets/horizontal_scroll_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Matches on the accountCode property, since the rows share one object name. Null means the
// account is not listed at the moment, as with a child whose parent is collapsed, so a test can
// also use it to prove absence.
QWidget* rowOf(QWidget* screen, const QString& code)
{
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("coaRow")))
        if (row->property("accountCode").toString() == code)
            return row;
    return nullptr;
}

QStringList rowCodes(QWidget* screen)
{
    QStringList codes;
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("coaRow")))
        codes << row->property("accountCode").toString();
    return codes;
}

// A missing row gives a readable text instead of a null dereference, so a failed comparison shows
// what went wrong.
QString balanceText(QWidget* screen, const QString& code)
{
    QWidget* row = rowOf(screen, code);
    if (!row)
        return QStringLiteral("(no row)");
    // The cell may carry more text after a double space. Field 0 is the part before it, or the
    // whole text if there is no double space, so the amount can be compared alone.
    return row->findChild<QPushButton*>(QStringLiteral("balanceCell"))->text().section(QStringLiteral("  "), 0, 0);
}

class CoaScreenTest : public GlFileTest {
protected:
    // Hands back a loaded screen that the caller owns. Widgets found through it are its children
    // and die with it, so they must not be used after the pointer goes out of scope.
    std::unique_ptr<CoaScreen> open(int width = 1000)
    {
        auto screen = std::make_unique<CoaScreen>(env());
        screen->resize(width, 900);
        screen->show();
        QApplication::processEvents(); // the load after the first frame
        return screen;
    }
    // Seeded accounts are reached by code because their ids are not fixed in these tests. Call it
    // after open(), whose load fills the chart of an empty tenant.
    QString coaIdOf(const QString& code)
    {
        return db()
            .customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ?"), {tenant, code})
            .scalar()
            .toText();
    }
    // Sets up what the till really holds without writing a journal line, so the books and the till
    // can differ by a chosen amount. It needs the seeded account 1000, so open() comes first, and
    // its fixed ids mean one call per test.
    void heldInTill(double amount)
    {
        auto base = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("؋"),
                                                QStringLiteral("Afghani"));
        base.isBase = true;
        db().currencies().insert(base);
        auto till
            = AccountsCompanion::insert(QStringLiteral("till"), tenant, QStringLiteral("cash"), QStringLiteral("Main till"));
        // This link ties the till to chart account 1000, the account whose book balance the fix
        // compares with the held amount.
        till.coaAccountId = coaIdOf(QStringLiteral("1000"));
        db().accounts().insert(till);
        auto balance = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_till"), tenant, QStringLiteral("cash"),
                                                                QStringLiteral("till"), QStringLiteral("afn"));
        balance.balance = amount;
        db().currencyRunningBalances().insert(balance);
    }
    // Counts entries, not their lines, so one confirmed fix adds 1 however many accounts it
    // corrects.
    qint64 corrections()
    {
        return db()
            .customSelect(QStringLiteral("SELECT count(*) FROM journal_entries WHERE reference_type = 'balance_correction'"))
            .scalar()
            .toInt();
    }
};

// Takes widths on both sides of the layout changes: 1000 fits the table and four summary cards in
// a row, 700 makes the table scroll, and 500 leaves two cards a row.
TEST_F(CoaScreenTest, OpensOnASeededChartAndFollowsTheWidth)
{
    auto screen = open(1000);
    // The load that seeds the chart asks for one push. A count of 2 here would mean that opening
    // the screen loaded twice.
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(screen->state().loading());
    EXPECT_FALSE(rowCodes(screen.get()).isEmpty());
    auto* refresh = screen->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("printButton")));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("coaSummary"))->property("perRow").toInt() == 4);
    EXPECT_TRUE(screen->findChildren<QFrame*>(QStringLiteral("glCard")).front()->property("oneRow").toBool());
    EXPECT_FALSE(screen->findChild<HorizontalScrollArea*>());
    EXPECT_TRUE(screen->findChildren<QWidget*>(QStringLiteral("summaryPlaceholder")).isEmpty());

    screen->resize(700, 900);
    // No events are processed after the resize. Qt sends the resize event to a visible widget at
    // once, so the new layout has to be in place when resize() returns.
    EXPECT_TRUE(screen->findChild<HorizontalScrollArea*>());
    // Inside the scroll area the table keeps its full fixed width instead of being squeezed into
    // the 700 pixels.
    EXPECT_EQ(screen->findChild<HorizontalScrollArea*>()->widget()->width(), CoaScreen::kTableWidth);
    EXPECT_FALSE(screen->findChildren<QFrame*>(QStringLiteral("glCard")).front()->property("oneRow").toBool());
    screen->resize(500, 900);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("coaSummary"))->property("perRow").toInt(), 2);
}

TEST_F(CoaScreenTest, ShowsPlaceholdersUntilTheFirstLoadEnds)
{
    // Built directly rather than through open(), which would already have run the load and so
    // skipped the state checked here. The screen is not shown either: the queued load runs on the
    // next processEvents() all the same.
    CoaScreen screen(env());
    EXPECT_TRUE(screen.state().loading());
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("summaryPlaceholder")).size(), 4);
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("refreshButton"))->isEnabled());
    QApplication::processEvents();
    EXPECT_TRUE(screen.findChildren<QWidget*>(QStringLiteral("summaryPlaceholder")).isEmpty());
}

// The amount is debited to 1000 and credited to 4000, and both rows read a positive 125.50,
// because the income account counts its credits as an increase. The test makes no event loop turn
// between the posting and the checks.
TEST_F(CoaScreenTest, ANewPostingMovesTheBalanceWithoutARefresh)
{
    auto screen = open();
    EXPECT_EQ(balanceText(screen.get(), QStringLiteral("1000")), QStringLiteral("0.00"));
    posting(QStringLiteral("sale"), at(2026, 3, 1), coaIdOf(QStringLiteral("1000")), coaIdOf(QStringLiteral("4000")), 125.5);
    EXPECT_EQ(balanceText(screen.get(), QStringLiteral("1000")), QStringLiteral("125.50"));
    EXPECT_EQ(balanceText(screen.get(), QStringLiteral("4000")), QStringLiteral("125.50"));
}

TEST_F(CoaScreenTest, ExpandsARowAndOpensTheEntriesBehindABalance)
{
    auto screen = open();
    const QString cash = coaIdOf(QStringLiteral("1000"));
    // The new account hangs under cash by its parent id. The events are then processed so that the
    // changed chart reaches the table before the row is looked up.
    account(QStringLiteral("drawer"), QStringLiteral("1000-1"), QStringLiteral("asset"), QStringLiteral("debit"), cash);
    QApplication::processEvents();
    // The child is in the chart by now, but its parent is still collapsed, so it has no row until
    // the toggle is clicked.
    EXPECT_FALSE(rowOf(screen.get(), QStringLiteral("1000-1")));
    auto* toggle = rowOf(screen.get(), QStringLiteral("1000"))->findChild<QToolButton*>(QStringLiteral("expandButton"));
    ASSERT_TRUE(toggle);
    toggle->click();
    ASSERT_TRUE(rowOf(screen.get(), QStringLiteral("1000-1")));
    EXPECT_EQ(rowOf(screen.get(), QStringLiteral("1000-1"))->property("depth").toInt(), 1);

    // One posting goes to the child and one to the parent itself. The parent's dialog has to
    // gather both: 40 + 60 gives the 100.00 and the two entries checked below.
    posting(QStringLiteral("a"), at(2026, 3, 1), QStringLiteral("drawer"), coaIdOf(QStringLiteral("4000")), 40);
    posting(QStringLiteral("b"), at(2026, 3, 2), cash, coaIdOf(QStringLiteral("4000")), 60);
    rowOf(screen.get(), QStringLiteral("1000"))->findChild<QPushButton*>(QStringLiteral("balanceCell"))->click();
    QDialog* dialog = screen->entriesDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("entriesCount"))->text(), QStringLiteral("2 Entries"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("entriesBalance"))->text(), QStringLiteral("100.00"));
    // The newest line's running balance is the node's balance.
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("entryBalance")).front()->text(), QStringLiteral("100.00"));
    // The newest line is a debit, and its credit side is left blank rather than written as 0.00.
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("entryCredit")).front()->text(), QString());
    dialog->reject();

    // An account without lines says so.
    rowOf(screen.get(), QStringLiteral("2000"))->findChild<QPushButton*>(QStringLiteral("balanceCell"))->click();
    ASSERT_TRUE(screen->entriesDialog());
    EXPECT_TRUE(screen->entriesDialog()->findChild<QLabel*>(QStringLiteral("noEntriesFound")));
    EXPECT_EQ(screen->entriesDialog()->findChild<QLabel*>(QStringLiteral("entriesCount"))->text(), QStringLiteral("0 Entries"));
}

// Each line behind a balance names its document's kind and its date as the reader reads them:
// a payslip's accrual on the salary expense account, in each language.
TEST_F(CoaScreenTest, TheEntriesNameEachLinesKindAndDateInTheReadersLanguage)
{
    auto screen = open();
    // The last second of the day is chosen on purpose: a conversion that moved the time forward
    // would show the 11th instead of the 10th.
    const QDateTime date = at(2026, 3, 10, 23, 59, 59);
    entry(QStringLiteral("je_payroll_accrual_p1"), date, QStringLiteral("Payroll: Karim Ahmadi"), QStringLiteral("payroll_accrual"),
          QStringLiteral("p1"));
    line(QStringLiteral("je_payroll_accrual_p1"), coaIdOf(QStringLiteral("5100")), 29500.55, 0);
    line(QStringLiteral("je_payroll_accrual_p1"), coaIdOf(QStringLiteral("2050")), 0, 29500.55);
    QApplication::processEvents();
    struct Case {
        const char* language;
        const char* source;
    };
    for (const Case& c : {Case{"en", "5100  ·  Payroll Accrual"}, Case{"fa", "5100  ·  تعهد معاش"},
                          Case{"ps", "5100  ·  د معاش تعهد"}}) {
        const QString code = QString::fromLatin1(c.language);
        // The hook takes the language code by value because it is kept beyond this statement and
        // called whenever a text is translated. It must be set before the click, since the
        // dialog's texts are made when it opens.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        rowOf(screen.get(), QStringLiteral("5100"))->findChild<QPushButton*>(QStringLiteral("balanceCell"))->click();
        QDialog* dialog = screen->entriesDialog();
        ASSERT_TRUE(dialog) << c.language;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("entrySource"))->text(), QString::fromUtf8(c.source)) << c.language;
        // The date stands in both calendars, the Gregorian day first and the solar Hijri one
        // below: 10 March 2026 is 19 Esfand 1404. The text is the same in the three languages.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("entryDate"))->text(), QStringLiteral("10/03/2026\n۱۴۰۴ / ۱۲ / ۱۹"))
            << c.language;
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("entryDebit"))->text(), QStringLiteral("29500.55")) << c.language;
        dialog->reject();
    }
    // The hook belongs to the process, not to this screen. Left in place, it would make later
    // tests read their labels in the last language of the loop.
    kv::setTranslateHook({});
}

// The title holds one button at a time: expanding replaces the expand button with the collapse
// button and back again. The old pointer is therefore not used after its click, and each button is
// looked up afresh.
TEST_F(CoaScreenTest, ExpandAllAndCollapseFromTheTableTitle)
{
    auto screen = open();
    auto* expand = screen->findChild<QPushButton*>(QStringLiteral("expandAllButton"));
    ASSERT_TRUE(expand);
    const QString before = screen->findChild<QLabel*>(QStringLiteral("countShown"))->text();
    expand->click();
    EXPECT_TRUE(screen->state().showAll());
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("expandAllButton")));
    const QString after = screen->findChild<QLabel*>(QStringLiteral("countShown"))->text();
    // Only the difference is checked, since the numbers in the label depend on the size of the
    // seeded chart. The return to the first text is checked after collapsing.
    EXPECT_NE(before, after);
    screen->findChild<QPushButton*>(QStringLiteral("collapseAllButton"))->click();
    EXPECT_FALSE(screen->state().showAll());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("countShown"))->text(), before);
}

TEST_F(CoaScreenTest, AFixAsksFirstAndCancellingWritesNothing)
{
    auto screen = open();
    // The till holds 950 while the posting below brings the books to 1000, so the correction is
    // 950 - 1000 = -50.00.
    heldInTill(950);
    posting(QStringLiteral("cash-in"), at(2026, 3, 1), coaIdOf(QStringLiteral("1000")), coaIdOf(QStringLiteral("3000")), 1000);
    screen->findChild<QPushButton*>(QStringLiteral("fixBalancesButton"))->click();
    QDialog* dialog = screen->fixDialog();
    ASSERT_TRUE(dialog);
    // The Fix button is usable again under the dialog.
    EXPECT_TRUE(screen->findChild<QPushButton*>(QStringLiteral("fixBalancesButton"))->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("fixBooks"))->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("fixActual"))->text(), QStringLiteral("950.00"));
    QLabel* correction = dialog->findChild<QLabel*>(QStringLiteral("fixCorrection"));
    EXPECT_EQ(correction->text(), QStringLiteral("-50.00"));
    // A negative correction is marked by its colour as well as by its sign.
    EXPECT_TRUE(correction->styleSheet().contains(QStringLiteral("#fb7185")));
    dialog->findChild<QPushButton*>(QStringLiteral("fixCancel"))->click();
    // Lets whatever the cancel left in the queue run before counting, so a correction written late
    // would still be caught.
    QApplication::processEvents();
    EXPECT_EQ(corrections(), 0);
    EXPECT_TRUE(noteTitles().isEmpty());

    // The second round starts from the same figures, which shows that cancelling changed neither
    // the books nor the screen's readiness for another fix.
    screen->findChild<QPushButton*>(QStringLiteral("fixBalancesButton"))->click();
    ASSERT_TRUE(screen->fixDialog());
    screen->fixDialog()->findChild<QPushButton*>(QStringLiteral("fixConfirm"))->click();
    EXPECT_EQ(corrections(), 1);
    EXPECT_EQ(noteTitles(), QStringList{"Balances corrected."});
    // The correction reaches the table through the live balances.
    EXPECT_EQ(balanceText(screen.get(), QStringLiteral("1000")), QStringLiteral("950.00"));
}

TEST_F(CoaScreenTest, AFixTellsWhenTheBooksAgreeOrThePeriodIsClosed)
{
    auto screen = open();
    // With nothing posted the books stand at 0, equal to the till, so the fix ends with a note and
    // opens no dialog.
    heldInTill(0);
    screen->fixBalances();
    EXPECT_FALSE(screen->fixDialog());
    EXPECT_EQ(noteTitles(), QStringList{"The books already agree with the tills and banks."});

    // Raises the held amount to 20 against books of 0, so there is now something to correct. The
    // last argument names the table that the raw statement changes.
    db().customStatement(QStringLiteral("UPDATE currency_running_balances SET balance = 20"), {},
                         {QStringLiteral("currency_running_balances")});
    auto year = FiscalYearsCompanion::insert(QStringLiteral("fy"), tenant, QStringLiteral("FY 2026"), at(2026, 1, 1, 0, 0),
                                             at(2026, 12, 31, 23, 59, 59));
    year.isClosed = true;
    db().fiscalYears().insert(year);
    screen->fixBalances();
    // The closed year does not stop the preview. The dialog opens as usual, and the refusal comes
    // only when the correction is confirmed and posted.
    ASSERT_TRUE(screen->fixDialog());
    screen->fixDialog()->findChild<QPushButton*>(QStringLiteral("fixConfirm"))->click();
    EXPECT_EQ(corrections(), 0);
    const QStringList titles = noteTitles();
    // The notes add up over the test: the first is from the agreeing books above, the second is
    // the refusal that names the closed year.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.back().contains(QStringLiteral("FY 2026"))) << titles.back().toStdString();
    EXPECT_FALSE(screen->state().fixing());
}

// Works on a chart of two accounts with known ids, so the tests can post to "cash" and "sales"
// before any screen is open.
class CoaJournalScreenTest : public GlFileTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because account() writes through the fixture it
        // prepares.
        GlFileTest::SetUp();
        account(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Cash"));
        account(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("income"), QStringLiteral("credit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Sales"));
    }
    std::unique_ptr<CoaJournalScreen> open(int width = 1000)
    {
        auto screen = std::make_unique<CoaJournalScreen>(env());
        screen->resize(width, 800);
        screen->show();
        QApplication::processEvents();
        return screen;
    }
    // A label that does not exist gives "(none)" instead of a crash, and the comparison then
    // reports the missing widget.
    static QString text(QWidget* screen, const QString& name)
    {
        auto* label = screen->findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("(none)");
    }
};

TEST_F(CoaJournalScreenTest, AnEmptyJournalSaysSoWithoutAPager)
{
    auto screen = open();
    EXPECT_EQ(text(screen.get(), QStringLiteral("journalCount")), QStringLiteral("(0)"));
    EXPECT_EQ(text(screen.get(), QStringLiteral("noJournalEntries")), QStringLiteral("No journal entries."));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("journalPager")));
    // A posting elsewhere shows up at once.
    posting(QStringLiteral("new"), at(2026, 1, 1), QStringLiteral("cash"), QStringLiteral("sales"), 5);
    EXPECT_EQ(text(screen.get(), QStringLiteral("journalCount")), QStringLiteral("(1)"));
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("journalRow")).size(), 1);
}

TEST_F(CoaJournalScreenTest, PagesFifteenRowsAndStepsOn)
{
    // Writes 16 entries, one more than a page holds, so the second page has exactly one row. The
    // padded numbers je-00 to je-15 sort as text in the same order as their dates.
    db().transaction([&] {
        for (int i = 0; i < 16; ++i)
            posting(QStringLiteral("je-%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i), QStringLiteral("cash"),
                    QStringLiteral("sales"), 1250);
    });
    auto screen = open();
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("journalRow")).size(), 15);
    EXPECT_EQ(text(screen.get(), QStringLiteral("pageOf")), QStringLiteral("Page 1 of 2"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("lineTotalDebit"))->text(), QStringLiteral("AFN1250.00"));
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("previousPage"))->isEnabled());
    screen->findChild<QToolButton*>(QStringLiteral("nextPage"))->click();
    EXPECT_EQ(text(screen.get(), QStringLiteral("pageOf")), QStringLiteral("Page 2 of 2"));
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("journalRow")).size(), 1);
    // At either end the pager button that leads nowhere is disabled, not removed: the previous
    // button on page 1, this one on page 2.
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("nextPage"))->isEnabled());
    screen->findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    EXPECT_EQ(visited, QStringList{"/reports"});
}

TEST_F(CoaJournalScreenTest, TheDetailsShowTheLinesAndTheBalanceCheck)
{
    db().transaction([&] {
        // The ids are picked to show the shortening. The reference loses its dashes and keeps its
        // last eight characters in capitals, so inv-0001-long becomes 0001LONG. The entry id gives
        // 89ABCDEF in the same way.
        entry(QStringLiteral("0123456789abcdef"), at(2026, 2, 1), QStringLiteral("Rounding"), QStringLiteral("sales_invoice"),
              QStringLiteral("inv-0001-long"));
        line(QStringLiteral("0123456789abcdef"), QStringLiteral("cash"), 100.00, 0);
        // The account id "gone" has no row in the chart, so its line appears with "?" instead of
        // being dropped. The credit is 0.02 short of the debit, which gives the unbalanced status.
        line(QStringLiteral("0123456789abcdef"), QStringLiteral("gone"), 0, 99.98);
    });
    auto screen = open();
    QWidget* row = screen->findChild<QWidget*>(QStringLiteral("journalRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("journalReference"))->text(), QStringLiteral("0001LONG"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("journalLines"))->text(), QStringLiteral("2"));
    QTest::mouseClick(row, Qt::LeftButton);
    QDialog* dialog = screen->detailsDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(text(dialog, QStringLiteral("detailsTitle")), QStringLiteral("Journal Entry 89ABCDEF"));
    EXPECT_EQ(text(dialog, QStringLiteral("detailsReference")), QStringLiteral("Reference: Sale Invoice"));
    EXPECT_EQ(text(dialog, QStringLiteral("detailsStatus")), QStringLiteral("Unbalanced: AFN0.02"));
    QStringList names;
    for (auto* label : dialog->findChildren<QLabel*>(QStringLiteral("detailAccount")))
        names << label->text();
    EXPECT_EQ(names, (QStringList{"Cash", "?"}));
    // The dialog follows its lines while open.
    line(QStringLiteral("0123456789abcdef"), QStringLiteral("sales"), 0, 0.02);
    EXPECT_EQ(text(dialog, QStringLiteral("detailsStatus")), QStringLiteral("✓ Balanced"));
    EXPECT_EQ(text(dialog, QStringLiteral("detailsCredit")), QStringLiteral("AFN100.00"));
}

// Goes through both ways of closing in turn. The second round also shows that the row opens its
// details again after the first dialog and its barrier are gone.
TEST_F(CoaJournalScreenTest, APressBesideTheDetailsOrTheirCloseButtonClosesThem)
{
    posting(QStringLiteral("je-1"), at(2026, 1, 1), QStringLiteral("cash"), QStringLiteral("sales"), 10);
    auto screen = open();
    for (const bool beside : {true, false}) {
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("journalRow")), Qt::LeftButton);
        // QPointer turns null when the dialog is destroyed, so the check below can tell a deleted
        // dialog from one that is merely hidden.
        QPointer<QDialog> dialog = screen->detailsDialog();
        ASSERT_TRUE(dialog) << beside;
        EXPECT_TRUE(dialog->isVisible()) << beside;
        QWidget* barrier = screen->findChild<QWidget*>(QStringLiteral("dialogBarrier"));
        ASSERT_TRUE(barrier) << beside;
        // The barrier covers the whole screen, so a press in its corner at (5, 5) lands beside the
        // dialog.
        EXPECT_EQ(barrier->geometry(), screen->rect()) << beside;
        if (beside)
            QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
        else
            dialog->findChild<QPushButton*>(QStringLiteral("detailsClose"))->click();
        // An object released with deleteLater() goes only when its DeferredDelete event is
        // delivered, and processEvents() outside a running event loop does not do that. This call
        // delivers those events directly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog) << beside;
        EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("dialogBarrier"))) << beside;
    }
    // The list below is as it was.
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("journalRow")).size(), 1);
}

TEST_F(CoaJournalScreenTest, DatesFilterTheListAndANarrowScreenScrollsTheTableSideways)
{
    db().transaction([&] {
        for (int i = 0; i < 5; ++i)
            posting(QStringLiteral("je-%1").arg(i), at(2026, 1, 1).addDays(i), QStringLiteral("cash"), QStringLiteral("sales"),
                    10);
    });
    auto screen = open(1000);
    EXPECT_FALSE(screen->findChild<HorizontalScrollArea*>());
    // Takes the place of the date picker, so the test needs no dialog. The entries lie on 1 to 5
    // January, and the start date counts itself, so from the 4th two of them remain.
    screen->pickDate = [](QWidget*, const QDate&) { return std::optional<QDate>(QDate(2026, 1, 4)); };
    screen->findChild<QToolButton*>(QStringLiteral("fromButton"))->click();
    EXPECT_EQ(text(screen.get(), QStringLiteral("journalCount")), QStringLiteral("(2)"));
    EXPECT_TRUE(screen->findChild<QToolButton*>(QStringLiteral("clearDates")));
    screen->findChild<QToolButton*>(QStringLiteral("clearDates"))->click();
    EXPECT_EQ(text(screen.get(), QStringLiteral("journalCount")), QStringLiteral("(5)"));
    // The clear button exists only while a date filter is set.
    EXPECT_FALSE(screen->findChild<QToolButton*>(QStringLiteral("clearDates")));
    screen->findChild<QToolButton*>(QStringLiteral("sortButton"))->click();
    // After one click on the sort button the newest entry leads: je-4 was posted on 1 January plus
    // 4 days.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("journalRow"))->property("entryId").toString(), QStringLiteral("je-4"));
    screen->resize(500, 800);
    EXPECT_TRUE(screen->findChild<HorizontalScrollArea*>());
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("journalToolbar"))->property("oneRow").toBool());
}

} // namespace
