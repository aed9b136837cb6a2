/*
 * Drives the journal screen, its voucher form and its edit dialog as a user would, with clicks,
 * keys and picks, then checks the widgets, the screen's state and the rows in the database. The
 * base fixture owns the currencies and fiscal years that the screen reads through callbacks, and
 * the two derived fixtures add data for posting and an opened screen for editing. A test writes
 * its vouchers first, then builds or reloads the screen, because rows written later stay unseen
 * until a reload. Callbacks stand in for pickers, print previews and confirmations, so that no
 * test waits on a modal window. Widgets are found by object name, which makes those names part of
 * what the tests rely on.
 */
#include "features/gl/account_picker_field.h"
#include "features/gl/journal_cards.h"
#include "features/gl/journal_screen.h"
#include "features/gl/journal_voucher_card.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/report_date_filter.h"
#include "ui/widgets/tab_hub_shell.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Base for the journal tests: the ledger fixture plus two currencies and a chart of accounts. The
// derived fixtures call its SetUp first and its TearDown last.
class JournalScreenTest : public GlFileTest {
protected:
    // The environment's callback reads this list when it is called, so the fixture has to outlive
    // the screens built on it.
    std::vector<Currency> currencies;

    void SetUp() override
    {
        GlFileTest::SetUp();
        // AFN is the base currency at rate 1 and one USD is worth 70 AFN. The conversions in the
        // later tests rest on this pair, for example 100 USD giving 7000.00 AFN.
        currencies = {testCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), 1.0, true),
                      testCurrency(QStringLiteral("usd"), QStringLiteral("USD"), 70.0, false)};
        journalChart();
    }
    void TearDown() override
    {
        // The layout direction belongs to the whole application, so a test that turned it to
        // right-to-left would otherwise change the tests that run after it.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        GlFileTest::TearDown();
    }

    // Empty by default, which leaves no year closed. A test fills it to close one, and may do so
    // after the screen is built.
    FiscalYearView years;

    // Takes the fixture's environment and replaces two of its callbacks. Both capture the fixture
    // and not a copy of its data, so changes to the currencies or years show at the next call.
    GlEnvironment journalEnv()
    {
        GlEnvironment e = env();
        e.currencies = [this] { return currencies; };
        e.fiscalYearView = [this](const std::optional<FiscalYear>& selected) {
            // The view is a copy with the caller's selection put in, so one screen's selected year
            // never leaks into the shared fixture data.
            FiscalYearView view = years;
            view.selectedYear = selected;
            return view;
        };
        return e;
    }

    // Builds a screen in the state a user would meet: sized, shown, loaded and drawn, with pending
    // events handled so that layout and visibility can be checked at once. Vouchers have to be in
    // the database before this call to appear. The caller owns the screen.
    std::unique_ptr<JournalScreen> shown(bool bookMode, int width)
    {
        auto screen = std::make_unique<JournalScreen>(journalEnv(), bookMode);
        screen->resize(width, 800);
        screen->show();
        screen->start();
        screen->render();
        QCoreApplication::processEvents();
        return screen;
    }

    // Writes a balanced entry of two lines, 10 debited to cash and 10 credited to bank. The
    // default type makes it a voucher of the voucher list, while a type of nullopt makes a manual
    // entry, which the book names as such.
    void voucher(const QString& id, const QDateTime& date, std::optional<QString> type = QStringLiteral("exchange_journal"))
    {
        // Tests that write many vouchers call this inside a transaction of their own, so this one
        // then runs nested.
        db().transaction([&] {
            entry(id, date, std::nullopt, type);
            line(id, QStringLiteral("cash"), 10.0, 0.0);
            line(id, QStringLiteral("bank"), 0.0, 10.0);
        });
    }

    // Finds the children of that name that would be visible if the root were. Hidden widgets are
    // left out, so a size of 0 means that the user sees none, not that none was built.
    template <typename T>
    static QList<T*> named(QWidget& root, const QString& name)
    {
        QList<T*> out;
        for (T* child : root.findChildren<T*>(name))
            if (child->isVisibleTo(&root))
                out << child;
        return out;
    }
};

// Both tabs hold the same screen class and differ in bookMode, so the test checks that flag as
// well as the labels. The current body is asked for again after the second tab is selected.
TEST_F(JournalScreenTest, TheHubOffersTheVoucherTabAndTheBookTab)
{
    JournalHubScreen hub(journalEnv());
    hub.resize(1000, 700);
    hub.show();
    auto* shell = hub.findChild<TabHubShell*>();
    ASSERT_NE(shell, nullptr);
    QStringList labels;
    for (QToolButton* tab : shell->tabButtons())
        labels << tab->text();
    EXPECT_EQ(labels, (QStringList{kv::t(QStringLiteral("navJournal")), kv::t(QStringLiteral("allJournalEntries"))}));
    auto* first = qobject_cast<JournalScreen*>(shell->currentBody());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->bookMode());
    shell->select(1);
    auto* second = qobject_cast<JournalScreen*>(shell->currentBody());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->bookMode());
}

// Widths on both sides of the limit are tried. A window of 690 leaves 690 - 40 = 650 for the list
// and stays wide, while 660 leaves 620 and turns compact.
TEST_F(JournalScreenTest, CardsAreCompactBelow640AndOnlyWideListsHaveTheHeading)
{
    voucher(QStringLiteral("m1"), clockTime, std::nullopt);
    struct Case {
        int width;
        bool compact;
    };
    // The list is narrow below 640 of its own width, inside the page's margins of 20.
    for (const Case c : {Case{1000, false}, Case{690, false}, Case{660, true}, Case{420, true}}) {
        auto screen = shown(true, c.width);
        const auto cards = named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard"));
        ASSERT_EQ(cards.size(), 1) << c.width;
        EXPECT_EQ(cards[0]->compact(), c.compact) << c.width;
        // The column heading belongs to the wide layout, so a compact list has to show none at
        // all.
        EXPECT_EQ(named<JournalCardHeading>(*screen, QStringLiteral("journalCardHeading")).size(), c.compact ? 0 : 1) << c.width;
        // The book names each entry's kind under its date.
        const auto kinds = named<ElidedLabel>(*cards[0], QStringLiteral("journalCardRefLabel"));
        ASSERT_EQ(kinds.size(), 1);
        EXPECT_EQ(kinds[0]->fullText(), kv::t(QStringLiteral("refTypeManual")));
    }
}

TEST_F(JournalScreenTest, ACompactCardPointsTheArrowInTheReadingDirection)
{
    voucher(QStringLiteral("m1"), clockTime, std::nullopt);
    for (const auto& [direction, arrow] : {std::pair{Qt::LeftToRight, "→"}, std::pair{Qt::RightToLeft, "←"}}) {
        // Set before the screen is built, so that the card is made under the direction being
        // tested.
        QApplication::setLayoutDirection(direction);
        auto screen = shown(true, 500);
        const auto arrows = named<QLabel>(*screen, QStringLiteral("journalCardArrow"));
        ASSERT_EQ(arrows.size(), 1);
        EXPECT_EQ(arrows[0]->text(), QString::fromUtf8(arrow));
    }
}

// Covers the two reasons for a read-only view: an entry that came from a document and an entry
// with too many lines for the voucher form.
TEST_F(JournalScreenTest, ADocumentEntryOpensReadOnlyWithItsHint)
{
    voucher(QStringLiteral("sale"), clockTime, QStringLiteral("sales_invoice"));
    // One minute later than the sale, so the two entries do not share a time.
    voucher(QStringLiteral("manual"), clockTime.addSecs(60), std::nullopt);
    // A second debit makes the manual entry compound: no two-sided voucher to edit.
    line(QStringLiteral("manual"), QStringLiteral("cash"), 5.0, 0.0);
    line(QStringLiteral("manual"), QStringLiteral("bank"), 0.0, 5.0);
    auto screen = shown(true, 1000);
    // The book lists the manual entry only; a document's entry reached another way opens the same view.
    EXPECT_EQ(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard")).size(), 1);
    // Built by hand because the book does not list the sale, so it cannot be taken from the
    // screen's entries.
    JournalWithLines sale;
    sale.entry.id = QStringLiteral("sale");
    sale.entry.referenceType = QStringLiteral("sales_invoice");
    sale.entry.entryDate = clockTime;
    // Borrows the four lines of the manual entry, the only one listed. Both cases below then have
    // the same compound shape and differ in their reference type, which shows that the document
    // hint wins when both reasons apply.
    sale.lines = screen->state().entries().front().lines;
    for (const auto& [entry, key] :
         {std::pair{sale, "entryFromDocumentHint"}, std::pair{screen->state().entries().front(), "entryMultiLegHint"}}) {
        screen->openEntry(entry);
        QDialog* dialog = screen->readOnlyDialog();
        ASSERT_NE(dialog, nullptr);
        auto* hint = dialog->findChild<QLabel*>(QStringLiteral("readOnlyHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), kv::t(QString::fromLatin1(key)));
        // Two lines from the helper and two added above make four, for the sale as well because it
        // borrowed them.
        EXPECT_EQ(dialog->findChildren<QFrame*>(QStringLiteral("readOnlyLine")).size(), 4);
        // Closed before the next round, so that the following check meets the dialog of the next
        // entry.
        dialog->reject();
    }
    // A click on the card opens the same view.
    QTest::mouseClick(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard"))[0], Qt::LeftButton);
    ASSERT_NE(screen->readOnlyDialog(), nullptr);
    EXPECT_TRUE(screen->readOnlyDialog()->isVisible());
}

// Tests both sides of the page size: 15 vouchers fill one page exactly and need no pager, while
// the sixteenth starts a second page.
TEST_F(JournalScreenTest, SixteenVouchersShowAPagerAndFifteenNone)
{
    db().transaction([&] {
        for (int i = 0; i < 15; ++i)
            voucher(QStringLiteral("v%1").arg(i), clockTime.addSecs(i));
    });
    auto fifteen = shown(false, 1000);
    EXPECT_EQ(named<JournalEntryCard>(*fifteen, QStringLiteral("journalEntryCard")).size(), 15);
    EXPECT_TRUE(named<ListPager>(*fifteen, QStringLiteral("journalPager")).isEmpty());
    voucher(QStringLiteral("v15"), clockTime.addSecs(15));
    // A second screen is built because the first one loaded its list before the sixteenth voucher
    // was written.
    auto sixteen = shown(false, 1000);
    // Still 15 cards, since the sixteenth voucher is on the other page.
    EXPECT_EQ(named<JournalEntryCard>(*sixteen, QStringLiteral("journalEntryCard")).size(), 15);
    EXPECT_EQ(named<ListPager>(*sixteen, QStringLiteral("journalPager")).size(), 1);
    // The voucher list carries no kind.
    EXPECT_TRUE(named<QLabel>(*sixteen, QStringLiteral("journalCardRefLabel")).isEmpty());
}

TEST_F(JournalScreenTest, TheBookTotalsShowTheCountAndWithAnAccountBothSums)
{
    db().transaction([&] {
        for (int i = 0; i < 3; ++i)
            voucher(QStringLiteral("m%1").arg(i), clockTime.addSecs(i), std::nullopt);
    });
    auto screen = shown(true, 1000);
    const auto total = named<QLabel>(*screen, QStringLiteral("journalBookTotal"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0]->text(), kv::t(QStringLiteral("totalRecordsLabel")) + QStringLiteral(": 3"));
    // Without an account the sums are left out and the count stands alone.
    EXPECT_TRUE(named<QLabel>(*screen, QStringLiteral("journalBookDebit")).isEmpty());
    // Has to be the cash account for the sums below to hold, so the test also depends on cash
    // coming first in the list. The state change is not drawn until render is called.
    screen->state().setBookAccount(screen->state().accounts()[0]);
    screen->render();
    const auto debit = named<QLabel>(*screen, QStringLiteral("journalBookDebit"));
    const auto credit = named<QLabel>(*screen, QStringLiteral("journalBookCredit"));
    ASSERT_EQ(debit.size(), 1);
    ASSERT_EQ(credit.size(), 1);
    // Each of the three entries debits cash by 10, so the debit sum is 3 x 10 = 30.00. Nothing is
    // credited to cash, and its credit sum still shows, as 0.00.
    EXPECT_EQ(debit[0]->text(), kv::t(QStringLiteral("debit")) + QStringLiteral("  30.00"));
    EXPECT_EQ(credit[0]->text(), kv::t(QStringLiteral("accountingCredit")) + QStringLiteral("  0.00"));
    EXPECT_EQ(named<QToolButton>(*screen, QStringLiteral("journalBookAccountClear")).size(), 1);
}

TEST_F(JournalScreenTest, TheBookFiltersNarrowTheBookAndGoBackToItsFirstPage)
{
    db().transaction([&] {
        // One entry a day from 1 January, m00 to m39. Numbers divisible by 4 become exchange
        // vouchers and the other three of every four become manual entries, so that both filters
        // have something to cut away.
        for (int i = 0; i < 40; ++i)
            voucher(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i),
                    i % 4 ? std::optional<QString>() : QStringLiteral("exchange_journal"));
    });
    auto screen = shown(true, 1000);
    // Pages count from zero. Starting beyond the first page is what makes the later check for page
    // 0 mean something.
    screen->state().setPage(2);
    screen->render();
    // The date chip hands its picked period on; the dialog is answered in its place.
    auto* dates = screen->findChild<ReportDateFilter*>(QStringLiteral("journalBookDates"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->chip()->chip().label, kv::t(QStringLiteral("allDates")));
    // The replacement answers at once with 11 to 20 January. The end carries 23:59:59 so that the
    // last day counts in full.
    dates->setOpenDialog([&](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) {
        return std::optional<DateRangeResult>(DateRangeResult{at(2026, 1, 11, 0, 0), at(2026, 1, 20, 23, 59, 59)});
    });
    dates->_openDialog();
    QCoreApplication::processEvents();
    // Left on page 2, the narrowed book would have nothing to show, so changing a filter also has
    // to return to the start.
    EXPECT_EQ(screen->state().page(), 0);
    // Day 11 is m10 and day 20 is m19, which makes ten entries.
    EXPECT_EQ(screen->state().bookTotal(), 10);
    // Looked up again and not reused, because a redraw after the filter change may have replaced
    // the widget behind the old pointer.
    dates = screen->findChild<ReportDateFilter*>(QStringLiteral("journalBookDates"));
    EXPECT_TRUE(dates->chip()->chip().active);
    EXPECT_TRUE(dates->chip()->chip().label.contains(QStringLiteral(" – ")));
    // The kinds offered are those the book holds, after "all".
    auto* kind = screen->findChild<DepotDropdown*>(QStringLiteral("journalBookKind"));
    ASSERT_NE(kind, nullptr);
    // Three items: the entry for all kinds, then the two kinds that the loop wrote.
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(0), kv::t(QStringLiteral("all")));
    EXPECT_EQ(kind->itemText(1), kv::t(QStringLiteral("refTypeManual")));
    EXPECT_EQ(kind->itemText(2), kv::t(QStringLiteral("refTypeExchangeJournal")));
    EXPECT_EQ(kind->currentIndex(), 0);
    kind->setCurrentIndex(2);
    // Setting the index from code does not count as a user's choice, so the signal that reports
    // one is sent by hand.
    emit kind->activated(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().bookRefType(), QStringLiteral("exchange_journal"));
    EXPECT_EQ(screen->state().bookTotal(), 2); // m12 and m16
    kind = screen->findChild<DepotDropdown*>(QStringLiteral("journalBookKind"));
    // The choice has to survive the redraw, or the dropdown would show all kinds over a filtered
    // list.
    EXPECT_EQ(kind->currentIndex(), 2);
    // A cancelled dialog changes nothing.
    dates = screen->findChild<ReportDateFilter*>(QStringLiteral("journalBookDates"));
    // An empty result stands for cancel. It must not be taken as a request to clear the period,
    // which would raise the total above 2.
    dates->setOpenDialog(
        [](QWidget*, std::optional<QDateTime>, std::optional<QDateTime>) { return std::optional<DateRangeResult>(); });
    dates->_openDialog();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().bookTotal(), 2);
}

TEST_F(JournalScreenTest, AnEmptyListOffersRetry)
{
    auto screen = shown(false, 1000);
    EXPECT_EQ(named<QLabel>(*screen, QStringLiteral("journalNoData")).size(), 1);
    // Written after the screen loaded its empty list, so the card can appear only if the button
    // reads the database again.
    voucher(QStringLiteral("late"), clockTime);
    auto* retry = screen->findChild<QPushButton*>(QStringLiteral("journalRetry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard")).size(), 1);
}

} // namespace

namespace {

// Adds the currencies and parties that the voucher form needs for its pickers and for posting.
class JournalFormScreenTest : public JournalScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the fixture and the chart of accounts
        // that the added data builds on.
        JournalScreenTest::SetUp();
        journalCurrenciesAndParties();
    }
};

// Follows the add action of a picker: the opener makes an account, and the picker selects it on
// the side the action was started from. It then repeats the action without the right to add
// accounts.
TEST_F(JournalFormScreenTest, AnAccountMadeFromAPickerIsPickedOnItsSide)
{
    auto screen = shown(false, 1000);
    int opened = 0;
    // Stands in for the account form and does what a successful one would: it writes a ledger
    // account and a party linked to it, then returns both ids. The count shows whether the form
    // was opened at all.
    installAccountFormOpener([&](QWidget*, const std::optional<QString>& type, const AccountFormTarget&) -> std::optional<OpenedAccountIds> {
        ++opened;
        EXPECT_FALSE(type.has_value());
        account(QStringLiteral("new-coa"), QStringLiteral("1100-7"), QStringLiteral("asset"), QStringLiteral("debit"),
                std::nullopt, 2000, QString(), false, QStringLiteral("Second Bank"));
        auto party
            = AccountsCompanion::insert(QStringLiteral("p-new"), tenant, QStringLiteral("bank"), QStringLiteral("Second Bank"));
        // Ties the party to its ledger account, so that both ids returned below describe the same
        // account.
        party.coaAccountId = QStringLiteral("new-coa");
        db().accounts().insert(party);
        return OpenedAccountIds{QStringLiteral("p-new"), QStringLiteral("new-coa")};
    });
    const auto addOf = [](AccountPickerField* field) { return field->findChild<QAction*>(QStringLiteral("accountPickerAdd")); };
    JournalVoucherCard* form = screen->form();
    ASSERT_NE(addOf(form->creditAccount()), nullptr);
    addOf(form->creditAccount())->trigger();
    EXPECT_EQ(opened, 1);
    // The voucher takes the ledger account's id and not the party's, though the opener returns
    // both.
    EXPECT_EQ(screen->state().form().creditAccountId, QStringLiteral("new-coa"));
    EXPECT_EQ(form->creditAccount()->text(), QStringLiteral("Second Bank"));
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("accountCreatedSuccessfully"))));
    // Without the right to add ledger accounts the form does not open.
    PermissionMap journalOnly;
    // Rights to the journal alone. The form stays usable, but making an account needs a right of
    // its own.
    journalOnly.set(QStringLiteral("journal"), {PermAction::view, PermAction::add});
    rights.setPermissions(journalOnly);
    // The picker was built while the right was still held, so this shows that the right is checked
    // when the action runs. The refusal is recorded and the opener is not called again, so the
    // count stays at 1.
    addOf(form->debitAccount())->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(refusals, QStringList{QStringLiteral("accounts.ledger")});
    // The installed opener captures local variables of this test by reference, so it is taken out
    // before they go out of scope.
    installAccountFormOpener({});
}

TEST_F(JournalFormScreenTest, ThePrintBoxShowsThePostedVoucher)
{
    auto screen = shown(false, 1000);
    std::vector<JournalVoucherValues> printed;
    // Collects the values in place of a preview window. The parent is checked because the preview
    // should belong to the screen.
    screen->previewVoucher = [&](QWidget* parent, const JournalVoucherValues& values) {
        EXPECT_EQ(parent, screen.get());
        printed.push_back(values);
    };
    JournalVoucherCard* form = screen->form();
    ASSERT_NE(form->printBox(), nullptr);
    EXPECT_TRUE(form->printBox()->isVisibleTo(form));
    form->printBox()->setChecked(true);
    // A reference into the screen's state, so these assignments skip the input widgets. The credit
    // currency is left unset and is expected to come out as AFN, the base currency.
    JournalVoucherForm& fields = screen->state().form();
    fields.debitAccountId = QStringLiteral("bank");
    fields.creditAccountId = QStringLiteral("cash");
    fields.debitCurrencyId = QStringLiteral("usd");
    fields.debitText = QStringLiteral("100");
    fields.creditText = QStringLiteral("6993.01");
    fields.narration = QStringLiteral(" Deposit ");
    form->save();
    QCoreApplication::processEvents();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].debitCurrencyCode, QStringLiteral("USD"));
    EXPECT_EQ(printed[0].creditCurrencyCode, QStringLiteral("AFN"));
    EXPECT_EQ(printed[0].baseSymbol, QStringLiteral("؋"));
    // 100 USD at 70 is 7000 AFN, and 7000 - 6993.01 leaves 6.99. The tolerance allows for binary
    // rounding.
    EXPECT_NEAR(printed[0].difference, 6.99, 1e-9);
    // The spaces around the typed text are gone by the time it is printed.
    EXPECT_EQ(printed[0].narration, QStringLiteral("Deposit"));
    // The printed values carry the id of a stored entry, so the preview shows what was posted and
    // not a draft.
    EXPECT_TRUE(db().journalEntries().findByKey(printed[0].entryId).has_value());
    // The choice stays for the next voucher.
    EXPECT_TRUE(screen->form()->printBox()->isChecked());
}

// Fills in a voucher with typed text and Return alone. Return picks an account in a picker, moves
// on from an amount, and posts from the narration.
TEST_F(JournalFormScreenTest, TheFormTakesAVoucherFromTheKeyboardAndPostsIt)
{
    auto screen = shown(false, 1000);
    JournalVoucherCard* form = screen->form();
    ASSERT_NE(form, nullptr);
    // One currency on both sides: no rate, no difference.
    EXPECT_FALSE(form->rateRow()->isVisibleTo(form));
    // The typed keys go to the widget named in the call, but the checks below follow the real
    // focus, so focus is set the way a user would have it.
    form->debitAccount()->setFocus();
    QTest::keyClicks(form->debitAccount(), QStringLiteral("bank"));
    QTest::keyClick(form->debitAccount(), Qt::Key_Return);
    form->debitAmount()->setFocus();
    QTest::keyClicks(form->debitAmount(), QStringLiteral("100"));
    // With one currency the credit amount follows the debit amount while it is being typed, and
    // shows two decimals.
    EXPECT_EQ(form->creditAmount()->text(), QStringLiteral("100.00"));
    QTest::keyClick(form->debitAmount(), Qt::Key_Return);
    EXPECT_TRUE(form->creditAccount()->hasFocus());
    QTest::keyClicks(form->creditAccount(), QStringLiteral("cash"));
    QTest::keyClick(form->creditAccount(), Qt::Key_Return);
    form->creditAmount()->setFocus();
    QTest::keyClick(form->creditAmount(), Qt::Key_Return);
    EXPECT_TRUE(form->narration()->hasFocus());
    QTest::keyClicks(form->narration(), QStringLiteral("Deposit"));
    QTest::keyClick(form->narration(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(noteTitles(), QStringList{kv::t(QStringLiteral("journalEntryPosted"))});
    // Exactly one row is expected, so a Return that posted the voucher twice would fail here too.
    EXPECT_EQ(
        db()
            .customSelect(QStringLiteral(
                "SELECT count(*) FROM journal_entries WHERE reference_type = 'exchange_journal' AND description = 'Deposit'"))
            .scalar()
            .toInt(),
        1);
    // The list shows it and the new form is empty.
    EXPECT_EQ(named<JournalEntryCard>(*screen, QStringLiteral("journalEntryCard")).size(), 1);
    // Asked for again, because the form after posting need not be the one typed into.
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_TRUE(screen->form()->debitAmount()->text().isEmpty());
}

TEST_F(JournalFormScreenTest, TwoCurrenciesShowTheRateAndTheDifference)
{
    auto screen = shown(false, 1000);
    JournalVoucherCard* form = screen->form();
    ASSERT_NE(form, nullptr);
    // The currencies are set in the state and not through the form's widgets, so the form has to
    // be told to refresh its derived fields. A credit currency of nullopt means the base currency.
    screen->state().form().pickDebitCurrency(QStringLiteral("usd"), currencies);
    screen->state().form().pickCreditCurrency(std::nullopt, currencies);
    form->refreshDerived();
    EXPECT_TRUE(form->rateRow()->isVisibleTo(form));
    QTest::keyClicks(form->debitAmount(), QStringLiteral("100"));
    // 100 x 70 = 7000.00, which equals the base value of the debit side, so the difference starts
    // at 0.00.
    EXPECT_EQ(form->creditAmount()->text(), QStringLiteral("7000.00"));
    EXPECT_EQ(form->difference()->text(), QStringLiteral("0.00"));
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("voucherDivide")), Qt::LeftButton);
    // Turned round, the rate is 1 / 70 = 0.01428..., shown as 0.0143. The amount is then worked
    // out from that rounded rate: 100 / 0.0143 = 6993.01. The loss against 7000 is the difference
    // of 6.99.
    EXPECT_EQ(form->rate()->text(), QStringLiteral("0.0143"));
    EXPECT_EQ(form->creditAmount()->text(), QStringLiteral("6993.01"));
    EXPECT_EQ(form->difference()->text(), QStringLiteral("6.99"));
    EXPECT_TRUE(form->rateHint()->text().contains(QStringLiteral("1 AFN")));
}

TEST_F(JournalFormScreenTest, ASolarHijriPickWritesTheGregorianDate)
{
    auto screen = shown(false, 1000);
    JournalVoucherCard* form = screen->form();
    ASSERT_NE(form, nullptr);
    // 1 Hamal 1404 is 21 March 2025.
    form->pickHijriDate = [](QWidget*, const QDate&) { return std::optional<QDate>(gregorianFromJalali({1404, 1, 1})); };
    auto* hijri = form->findChild<QPushButton*>(QStringLiteral("voucherHijriDate"));
    ASSERT_NE(hijri, nullptr);
    hijri->click();
    // The pick is made in one calendar and stored in the other, as text in year-month-day order.
    // The plain date button has to follow it.
    EXPECT_EQ(screen->state().form().entryDate, QStringLiteral("2025-03-21"));
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("voucherDate"))->text(), QStringLiteral("2025-03-21"));
    EXPECT_TRUE(hijri->text().endsWith(QStringLiteral("۱ / ۱ / ۱۴۰۴")));
    // A date pick replaces the day alone, so the time stays as it was.
    EXPECT_EQ(screen->state().form().entryTime, QStringLiteral("10:00"));
}

// Two separate limits: a missing right leaves the form visible with saving off, while a closed
// year takes the form away completely.
TEST_F(JournalFormScreenTest, AClosedYearHidesTheFormAndWithoutTheAddRightSaveIsOff)
{
    PermissionMap viewOnly;
    viewOnly.set(QStringLiteral("journal"), {PermAction::view});
    rights.setPermissions(viewOnly);
    auto screen = shown(false, 1000);
    ASSERT_NE(screen->form(), nullptr);
    EXPECT_FALSE(screen->form()->saveButton()->isEnabled());
    FiscalYear closed;
    closed.id = QStringLiteral("fy25");
    closed.isClosed = true;
    closed.startDate = at(2025, 1, 1, 0, 0);
    closed.endDate = at(2025, 12, 31, 0, 0);
    // The environment reads this view when asked, so it is filled in before the year is selected.
    years.hasAnyYears = true;
    years.closedYears = {closed};
    screen->state().selectYear(closed);
    screen->render();
    EXPECT_EQ(screen->form(), nullptr);
}

} // namespace

#include "features/gl/gl_widgets.h"
#include "features/gl/journal_edit_dialog.h"

#include <QLineEdit>

namespace {

// The edit dialog over a real file: vouchers written as the posting writes them.
class JournalEditDialogTest : public JournalScreenTest {
protected:
    // Opens one voucher screen for the whole test and replaces its preview, delete confirmation
    // and reminder with callbacks that record or answer.
    void SetUp() override
    {
        JournalScreenTest::SetUp();
        journalCurrenciesAndParties();
        screen = shown(false, 1100);
        screen->previewVoucher = [this](QWidget*, const JournalVoucherValues& values) { previews.push_back(values); };
        screen->confirmDelete = [this](QWidget*) { return confirmAnswer; };
        screen->openReminder = [this](QWidget*, const QString& note) { reminderNotes << note; };
    }
    void TearDown() override
    {
        // The screen works on the fixture's environment, so it is destroyed before the base class
        // takes that down.
        screen.reset();
        JournalScreenTest::TearDown();
    }

    // 100 USD on the bank against 7,000 AFN from the till.
    void twoCurrencies(const QString& id)
    {
        db().transaction([&] {
            entry(id, clockTime, QStringLiteral("fx"), QStringLiteral("exchange_journal"));
            auto debit = JournalLinesCompanion::insert(AppDatabase::newId(), id, QStringLiteral("bank"));
            // The debit holds the value in the base currency, while the original amount holds what
            // was paid in the line's own currency. The rate of 7000 / 100 = 70 follows from the
            // two.
            debit.debit = 7000.0;
            debit.currencyId = QStringLiteral("usd");
            debit.originalAmount = 100.0;
            db().journalLines().insert(debit);
            auto credit = JournalLinesCompanion::insert(AppDatabase::newId(), id, QStringLiteral("cash"));
            credit.credit = 7000.0;
            credit.currencyId = QStringLiteral("afn");
            credit.originalAmount = 7000.0;
            db().journalLines().insert(credit);
        });
    }

    // Opens a stored voucher through the screen's own route and returns the edit dialog. An id
    // that is not among the loaded entries opens nothing, so callers check the result before using
    // it.
    JournalEditDialog* open(const QString& id)
    {
        // The screen was loaded in SetUp, before the test wrote its voucher, so the list is read
        // again first.
        screen->state().loadAll();
        for (const JournalWithLines& e : screen->state().entries())
            if (e.entry.id == id)
                screen->openEntry(e);
        QCoreApplication::processEvents();
        return screen->editDialog();
    }

    // Finds a child whether or not it is visible and gives null when there is none. Tests can
    // therefore tell a button that was never made from one that is hidden.
    template <typename T>
    static T* child(QWidget* root, const char* name)
    {
        return root->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<JournalScreen> screen;
    std::vector<JournalVoucherValues> previews;
    QStringList reminderNotes;
    // Read each time a delete is confirmed, so a test can refuse first and agree later with the
    // same dialog open.
    bool confirmAnswer = true;
};

TEST_F(JournalEditDialogTest, TwoCurrenciesShowTheRateAndItTurns)
{
    twoCurrencies(QStringLiteral("v1"));
    JournalEditDialog* dialog = open(QStringLiteral("v1"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* rate = child<QLineEdit>(dialog, "journalEditRate");
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->isVisibleTo(dialog));
    // The rate is worked out from the stored line, 7000 / 100, and shown with four decimals.
    EXPECT_EQ(rate->text(), QStringLiteral("70.0000"));
    EXPECT_EQ(child<QLineEdit>(dialog, "journalEditDebitAmount")->text(), QStringLiteral("100.00"));
    EXPECT_EQ(child<QLineEdit>(dialog, "journalEditCreditAmount")->text(), QStringLiteral("7000.00"));
    EXPECT_TRUE(child<QLabel>(dialog, "journalEditRateHint")->text().contains(QStringLiteral("1 USD")));
    // The same turn as in the voucher form: the rate becomes 0.0143, and 100 / 0.0143 gives
    // 6993.01, which is 6.99 short of 7000.
    QTest::mouseClick(child<QToolButton>(dialog, "journalEditDivide"), Qt::LeftButton);
    EXPECT_EQ(rate->text(), QStringLiteral("0.0143"));
    EXPECT_TRUE(child<QLabel>(dialog, "journalEditRateHint")->text().contains(QStringLiteral("1 AFN")));
    EXPECT_EQ(child<QLineEdit>(dialog, "journalEditCreditAmount")->text(), QStringLiteral("6993.01"));
    EXPECT_EQ(child<QLabel>(dialog, "journalEditDifference")->text(), QStringLiteral("6.99"));
    // The PDF shows the unsaved fields and writes nothing.
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditPdf"), Qt::LeftButton);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].creditAmount, 6993.01);
    EXPECT_EQ(previews[0].debitCurrencyCode, QStringLiteral("USD"));
    EXPECT_NEAR(previews[0].difference, 6.99, 1e-9);
    EXPECT_EQ(previews[0].entryId, QStringLiteral("v1"));
    // The stored credit is still 7000 although the dialog shows 6993.01, which proves that the
    // preview did not save. TOTAL returns a real number in SQLite even when there are no rows.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT TOTAL(credit) FROM journal_lines")).scalar().toReal(), 7000.0);
    // The reminder proposes the narration.
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditReminder"), Qt::LeftButton);
    EXPECT_EQ(reminderNotes, QStringList{QStringLiteral("fx")});
}

TEST_F(JournalEditDialogTest, OneCurrencyHidesTheRateAndAnUpdateClosesWithItsPrint)
{
    voucher(QStringLiteral("v2"), clockTime);
    JournalEditDialog* dialog = open(QStringLiteral("v2"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(child<QLineEdit>(dialog, "journalEditRate")->isVisibleTo(dialog));
    EXPECT_FALSE(child<QLabel>(dialog, "journalEditDifference")->isVisibleTo(dialog));
    auto* debit = child<QLineEdit>(dialog, "journalEditDebitAmount");
    // Typing adds to the text already there, so the stored amount is cleared first.
    debit->clear();
    QTest::keyClicks(debit, QStringLiteral("25"));
    EXPECT_EQ(child<QLineEdit>(dialog, "journalEditCreditAmount")->text(), QStringLiteral("25.00"));
    child<QCheckBox>(dialog, "journalEditPrint")->setChecked(true);
    QTest::keyClicks(child<QLineEdit>(dialog, "journalEditNarration"), QStringLiteral("fixed"));
    // Closing may delete the dialog while events are handled. The guarded pointer turns null in
    // that case, and the check below accepts a deleted dialog as well as a hidden one.
    QPointer<JournalEditDialog> alive(dialog);
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditUpdate"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!alive || !alive->isVisible());
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("journalEntryUpdated"))));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].narration, QStringLiteral("fixed"));
    // The voucher started at 10, so a total of exactly 25 shows that the debit was replaced and
    // that no second debit line was added beside it.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT TOTAL(debit) FROM journal_lines WHERE journal_entry_id = 'v2'"))
                  .scalar()
                  .toReal(),
              25.0);
    EXPECT_EQ(db().journalEntries().findByKey(QStringLiteral("v2"))->description, QStringLiteral("fixed"));
}

TEST_F(JournalEditDialogTest, RightsHideTheButtonsAndTheChipStaysStill)
{
    voucher(QStringLiteral("v3"), clockTime);
    // The rights given in a round, and whether the update and delete buttons should then exist.
    struct Case {
        PermActionSet actions;
        bool update;
        bool remove;
    };
    for (const Case& c : {Case{{PermAction::view, PermAction::edit}, true, false}, Case{{PermAction::view}, false, false},
                          Case{{PermAction::view, PermAction::edit, PermAction::delete_}, true, true}}) {
        PermissionMap map;
        map.set(QStringLiteral("journal"), c.actions);
        rights.setPermissions(map);
        JournalEditDialog* dialog = open(QStringLiteral("v3"));
        ASSERT_NE(dialog, nullptr);
        // Without the right, the update and delete buttons are not made at all. The verified chip
        // is always there and is switched off instead, so that its state can still be read.
        EXPECT_EQ(child<QPushButton>(dialog, "journalEditUpdate") != nullptr, c.update);
        EXPECT_EQ(child<QPushButton>(dialog, "journalEditDelete") != nullptr, c.remove);
        EXPECT_EQ(child<QToolButton>(dialog, "journalEditVerified")->isEnabled(), c.update);
        // Closed before the next round, which then opens a dialog built under its own rights.
        dialog->reject();
        QCoreApplication::processEvents();
    }
}

TEST_F(JournalEditDialogTest, VerifyingRedrawsTheChipsAndDeleteAsksFirst)
{
    // Gives the verifying user a name to look up. The voucher's creator has no such name, which is
    // why that chip falls back to the word for unknown.
    db().users().insert(UsersCompanion::insert(QStringLiteral("user-1"), tenant, QStringLiteral("Mina")));
    voucher(QStringLiteral("v4"), clockTime);
    JournalEditDialog* dialog = open(QStringLiteral("v4"));
    ASSERT_NE(dialog, nullptr);
    // The creator is not known: "unknown" and its first letter.
    const QString unknown = kv::t(QStringLiteral("unknown"));
    QWidget* created = dialog->findChild<QWidget*>(QStringLiteral("journalAudit_createdAt"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->findChild<QLabel*>(QStringLiteral("journalAuditAvatar"))->text(), unknown.left(1).toUpper());
    EXPECT_TRUE(created->findChild<QLabel*>(QStringLiteral("journalAuditText"))->text().contains(unknown));
    // No chip for verification exists until the entry is verified, so its later appearance comes
    // from the click.
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("journalAudit_verifiedAt")), nullptr);
    QTest::mouseClick(child<QToolButton>(dialog, "journalEditVerified"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QWidget* verified = dialog->findChild<QWidget*>(QStringLiteral("journalAudit_verifiedAt"));
    ASSERT_NE(verified, nullptr);
    EXPECT_TRUE(verified->isVisibleTo(dialog));
    EXPECT_TRUE(verified->findChild<QLabel*>(QStringLiteral("journalAuditText"))->text().contains(QStringLiteral("Mina")));
    EXPECT_TRUE(verified->findChild<QLabel*>(QStringLiteral("journalAuditText"))->text().contains(QStringLiteral("10:00 AM")));
    // The click alone stores the change, without the update button, and the dialog stays open
    // afterwards.
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("v4"))->isVerified);
    EXPECT_TRUE(dialog->isVisible());

    // Refused first: the entry has to survive, and the dialog must still be usable for the second
    // attempt.
    confirmAnswer = false;
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditDelete"), Qt::LeftButton);
    EXPECT_TRUE(db().journalEntries().findByKey(QStringLiteral("v4")).has_value());
    confirmAnswer = true;
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditDelete"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(db().journalEntries().findByKey(QStringLiteral("v4")).has_value());
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("entryDeleted"))));
}

// Making the dialog narrow may leave more than one widget with the same name, so the test looks
// for the visible one and compares positions before and after.
TEST_F(JournalEditDialogTest, ANarrowDialogStacksItsFieldsAndKeepsWhatWasTyped)
{
    voucher(QStringLiteral("v5"), clockTime);
    JournalEditDialog* dialog = open(QStringLiteral("v5"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(child<QLineEdit>(dialog, "journalEditNarration"), QStringLiteral("kept"));
    // Returns the debit amount field that the user can see, or null when none is visible.
    const auto visibleAmount = [&] {
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>(QStringLiteral("journalEditDebitAmount")))
            if (edit->isVisibleTo(dialog))
                return edit;
        return static_cast<QLineEdit*>(nullptr);
    };
    const QLineEdit* wideAmount = visibleAmount();
    ASSERT_NE(wideAmount, nullptr);
    // Positions are mapped to the dialog because the fields may sit in different parent widgets,
    // where their own coordinates could not be compared.
    const int wideTop = wideAmount->mapTo(dialog, QPoint()).y();
    const int wideDate = child<QPushButton>(dialog, "journalEditDate")->mapTo(dialog, QPoint()).y();
    // The limit on the width keeps the dialog from growing back beyond 500 when its layout is
    // worked out again.
    dialog->setMaximumWidth(500);
    dialog->resize(500, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QLineEdit* narrowAmount = visibleAmount();
    ASSERT_NE(narrowAmount, nullptr);
    QPushButton* date = nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>(QStringLiteral("journalEditDate")))
        if (b->isVisibleTo(dialog))
            date = b;
    ASSERT_NE(date, nullptr);
    // Side by side when wide, one under another when narrow.
    EXPECT_LT(std::abs(wideTop - wideDate), 40);
    EXPECT_GT(narrowAmount->mapTo(dialog, QPoint()).y() - date->mapTo(dialog, QPoint()).y(), 100);
    // Whichever narration field is visible now has to hold the text typed in the wide layout.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>(QStringLiteral("journalEditNarration"))) {
        if (edit->isVisibleTo(dialog)) {
            EXPECT_EQ(edit->text(), QStringLiteral("kept"));
        }
    }
}

TEST_F(JournalEditDialogTest, APressBesideTheDialogClosesItWritingNothing)
{
    voucher(QStringLiteral("v6"), clockTime);
    // Guarded, because the press on the barrier can lead to the dialog being deleted before the
    // checks run.
    QPointer<JournalEditDialog> dialog = open(QStringLiteral("v6"));
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(child<QLineEdit>(dialog, "journalEditNarration"), QStringLiteral("dropped"));
    QWidget* barrier = screen->findChild<QWidget*>(QStringLiteral("dialogBarrier"));
    ASSERT_NE(barrier, nullptr);
    // The barrier covers the whole screen, so a press at any point beside the dialog lands on it.
    // The corner point used below is clear of the dialog.
    EXPECT_EQ(barrier->geometry(), screen->rect());
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    // The voucher was written without a description, so a saved draft would show up here as a
    // value.
    EXPECT_FALSE(db().journalEntries().findByKey(QStringLiteral("v6"))->description.has_value());
    // Plain event processing leaves deferred deletions waiting, so they are sent explicitly before
    // checking that the barrier is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("dialogBarrier")), nullptr);
}

// The voucher has an afternoon time of 16:45, so a pick that reset the time to midnight or to the
// current time would be noticed.
TEST_F(JournalEditDialogTest, EitherCalendarReplacesTheDayAndKeepsTheTime)
{
    voucher(QStringLiteral("v7"), QDateTime(QDate(2026, 3, 10), QTime(16, 45)));
    QDate offered;
    screen->pickEditDate = [&](QWidget*, const QDate& initial) {
        // Keeps the day that the picker was offered, which should be the entry's own day.
        offered = initial;
        return std::optional<QDate>(QDate(2026, 2, 20));
    };
    // 1 Hamal 1405 is 21 March 2026.
    screen->pickEditHijriDate = [](QWidget*, const QDate&) { return std::optional<QDate>(gregorianFromJalali({1405, 1, 1})); };
    JournalEditDialog* dialog = open(QStringLiteral("v7"));
    ASSERT_NE(dialog, nullptr);
    auto* date = child<QPushButton>(dialog, "journalEditDate");
    EXPECT_TRUE(date->text().startsWith(QStringLiteral("2026-03-10")));
    QTest::mouseClick(date, Qt::LeftButton);
    EXPECT_EQ(offered, QDate(2026, 3, 10));
    EXPECT_EQ(dialog->state().entryDate, QDateTime(QDate(2026, 2, 20), QTime(16, 45)));
    EXPECT_TRUE(date->text().startsWith(QStringLiteral("2026-02-20")));
    QTest::mouseClick(child<QPushButton>(dialog, "journalEditHijri"), Qt::LeftButton);
    // The second pick works on the date already changed by the first, and 16:45 has survived both.
    EXPECT_EQ(dialog->state().entryDate, QDateTime(QDate(2026, 3, 21), QTime(16, 45)));
    EXPECT_EQ(child<QPushButton>(dialog, "journalEditHijri")->text(), glHijriLine(QDate(2026, 3, 21)));
}

TEST_F(JournalEditDialogTest, AClosedYearShowsItsHintAndOpensNothing)
{
    FiscalYear closed;
    closed.id = QStringLiteral("fy");
    closed.name = QStringLiteral("FY 2026");
    closed.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    closed.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    closed.isClosed = true;
    // Never written to the database: it is handed straight to the dialog call, because the refusal
    // has to come before anything is read or opened.
    JournalWithLines entry;
    entry.entry.id = QStringLiteral("x");
    entry.entry.entryDate = clockTime;
    entry.entry.referenceType = QStringLiteral("exchange_journal");
    years.closedYears = {closed};
    years.hasAnyYears = true;
    // Puts the closed year into the screen's state directly, without selecting a year or drawing
    // again.
    screen->state().applyFiscalYearView(years);
    screen->showEditEntryDialog(entry);
    EXPECT_EQ(screen->editDialog(), nullptr);
    // The note names the year and its range, with the day before the month, as 31/12/2026 shows.
    // The titles found are printed if the check fails.
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("fiscalYearReadOnlyHint"))
                                      + QStringLiteral(" — FY 2026 (01/01/2026 – 31/12/2026)")))
        << noteTitles().join(u'\n').toStdString();
}

} // namespace
