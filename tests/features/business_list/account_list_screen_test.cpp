/*
 * Tests the business list in three layers: the list state, which sorts, filters and pages entries
 * without widgets; the screen, which draws them as cards over an account manager; and the unlock
 * dialog, which takes a password. Tests with a manager work in a temporary folder and with a
 * credential store held in memory. Opening a business uses the cached password if there is one and
 * asks otherwise. It ends with the openFinished signal, so those tests run the event loop until
 * the signal has arrived.
 */
#include "features/business_list/account_card.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/account_list_state.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/widgets/list_pager.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a list entry that is never opened, so its path need not exist. The remote account is made
// only to take a fresh id from it. Created and last opened get the same time, hoursAgo before now.
AccountMeta entry(const QString& name, int hoursAgo, bool pinned = false)
{
    AccountMeta meta;
    meta.id = AccountManager::makeRemoteAccount({}, {}, 0).id;
    meta.name = name;
    meta.dbPath = QStringLiteral("/nowhere/") + name + QStringLiteral(".db");
    meta.createdAt = meta.lastAccessed = QDateTime::currentDateTime().addSecs(-3600LL * hoursAgo);
    meta.pinned = pinned;
    return meta;
}

QStringList names(const QList<AccountMeta>& list)
{
    QStringList out;
    for (const AccountMeta& meta : list)
        out.append(meta.name);
    return out;
}

class AccountListScreenTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Each test gets its own empty store, so a password cached in one cannot be found by the
        // next.
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }
};

TEST(AccountListState, SearchSortAndPagesOfFifteen)
{
    AccountListState state;
    // Zed is pinned and leads in both orders, though by name it would be last. Names are compared
    // without regard to case: apple comes before Bakery, whereas plain character codes would put
    // the capital first.
    QList<AccountMeta> list = {entry("Zed", 1, true), entry("Bakery", 2), entry("apple", 3), entry("Corner", 4)};
    state.setAccounts(list);
    state.setSort(AccountListState::SortBy::name);
    EXPECT_EQ(names(state.filtered()), QStringList({"Zed", "apple", "Bakery", "Corner"}));
    state.setSort(AccountListState::SortBy::recent);
    EXPECT_EQ(names(state.filtered()), QStringList({"Zed", "Bakery", "apple", "Corner"}));
    // The blanks around the search are dropped and case is ignored, so "  AK " finds Bakery.
    state.setSearch(QStringLiteral("  AK "));
    EXPECT_EQ(names(state.filtered()), QStringList({"Bakery"}));
    state.setSearch(QStringLiteral("nothing"));
    EXPECT_EQ(state.shownPage().total, 0);

    struct Case {
        int count;
        int pages;
        bool pager;
    };
    // The limits of a page of fifteen: 15 entries fit on one page, the 16th opens a second and
    // brings the pager. An empty list still counts as one page.
    for (const Case c : {Case{15, 1, false}, Case{16, 2, true}, Case{0, 1, false}}) {
        QList<AccountMeta> many;
        for (int i = 0; i < c.count; ++i)
            many.append(entry(QStringLiteral("Shop %1").arg(i), i));
        state.setAccounts(many);
        // The search for "nothing" is still set from above and would hide all the entries.
        state.setSearch({});
        EXPECT_EQ(state.shownPage().pageCount, c.pages) << c.count;
        EXPECT_EQ(state.shownPage().needsPager(), c.pager) << c.count;
    }
    // The last case left the list empty, so page 1 does not exist and page 0 is shown.
    state.setPage(1);
    EXPECT_EQ(state.shownPage().page, 0) << "clamped to the only page";
}

TEST(AccountListState, LabelsColumnsAndImportNames)
{
    // The present time is passed in, so the labels do not depend on the clock. Both 23 and 30
    // hours earlier fall on 9 March, at 13:00 and 06:00, yet only the first counts as active:
    // hours decide that, not the calendar day.
    const QDateTime now(QDate(2025, 3, 10), QTime(12, 0));
    EXPECT_TRUE(AccountListState::lastOpenedLabel(now.addSecs(-23 * 3600), now).active);
    EXPECT_EQ(AccountListState::lastOpenedLabel(now.addSecs(-30 * 3600), now).text, QStringLiteral("Yesterday"));
    EXPECT_EQ(AccountListState::lastOpenedLabel(QDateTime(QDate(2025, 3, 5), QTime(9, 0)), now).text, QStringLiteral("5/3/2025"));
    // There is at least one column, however narrow the list, and a very wide one stops at five. At
    // 428 two cards of 207 take 414, which leaves 14 for the gap between them.
    EXPECT_EQ(AccountListState::columnsFor(100), 1);
    EXPECT_EQ(AccountListState::columnsFor(428), 2);
    EXPECT_EQ(AccountListState::columnsFor(5000), 5);
    EXPECT_EQ(AccountListState::cardWidth(428), 207);
    // The ending is cut only when its case matches too: .sqlite3 goes, but .DB stays part of the
    // name.
    EXPECT_EQ(AccountListState::proposedImportName(QStringLiteral("Shop.sqlite3")), QStringLiteral("Shop"));
    EXPECT_EQ(AccountListState::proposedImportName(QStringLiteral("Shop.DB")), QStringLiteral("Shop.DB"));
}

TEST_F(AccountListScreenTest, ShowsFifteenCardsAPagerAndFiltersAsYouType)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    for (int i = 0; i < 20; ++i)
        manager.registerAccount(path(QStringLiteral("s%1.db").arg(i)), QStringLiteral("Shop %1").arg(i));
    AccountListScreen screen(manager, {});
    screen.resize(1200, 800);
    screen.show();
    // The first page holds fifteen of the twenty businesses, so a pager is needed.
    EXPECT_EQ(screen.cards().size(), 15);
    EXPECT_EQ(screen.findChildren<ListPager*>().size(), 1);

    // Sent as key events, as a user would type. The cards are counted straight afterwards, so the
    // filter must act at once, without a delay.
    QTest::keyClicks(screen.searchField(), QStringLiteral("shop 1"));
    // Shop 1 and Shop 10 to Shop 19.
    EXPECT_EQ(screen.cards().size(), 11);
    // Eleven cards fit on one page. The pager must be gone, not just hidden, since findChildren
    // would still find a hidden one.
    EXPECT_TRUE(screen.findChildren<ListPager*>().isEmpty());
    screen.searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(screen.cards().isEmpty());
    // A search without hits has its own view, distinct from the one for a list with no businesses
    // at all.
    EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("noResultsView"));
}

TEST_F(AccountListScreenTest, PinningPutsTheCardFirstAndTheMenuSaysUnpin)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    for (const char* file : {"a.db", "b.db", "c.db"}) {
        QFile present(path(QString::fromLatin1(file)));
        ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    }
    manager.registerAccount(path(QStringLiteral("a.db")), QStringLiteral("Alpha"));
    const AccountMeta beta = manager.registerAccount(path(QStringLiteral("b.db")), QStringLiteral("Beta"));
    manager.registerAccount(path(QStringLiteral("c.db")), QStringLiteral("Gamma"));
    AccountListScreen screen(manager, {});
    screen.resize(1200, 800);
    // By name Alpha would come first, so Beta in front can only be due to its pin.
    screen.setSort(AccountListState::SortBy::name);
    screen.runCardAction(beta, AccountCard::CardAction::pin);
    // The cards may be redrawn later than the action returns, so the test waits until Beta's card
    // is the first. The check for an empty list guards the index while cards are being replaced.
    ASSERT_TRUE(processEventsUntil([&] { return !screen.cards().isEmpty() && screen.cards()[0]->meta().id == beta.id; }));
    screen.setSort(AccountListState::SortBy::name);
    ASSERT_EQ(names(screen.state().filtered()), QStringList({"Beta", "Alpha", "Gamma"}));
    // Only the pinned card is looked at: its first menu entry must offer the opposite action.
    for (AccountCard* card : screen.cards()) {
        if (card->meta().id != beta.id)
            continue;
        EXPECT_EQ(card->menuTexts(),
                  QStringList({"Unpin", "Open Database Folder", "Change Database Location", "Delete This Store"}));
    }
}

// One business on a wide list: its card keeps the card width at the leading edge, in both
// directions, instead of being spread over the empty columns.
TEST_F(AccountListScreenTest, ALoneCardStandsAtTheLeadingEdge)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    manager.registerAccount(path(QStringLiteral("a.db")), QStringLiteral("Alpha"));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // As the program sets it for the chosen language.
        QApplication::setLayoutDirection(direction);
        // A new screen is built for each direction, after the direction has been set.
        AccountListScreen screen(manager, {});
        screen.resize(1200, 800);
        screen.show();
        ASSERT_TRUE(processEventsUntil([&] { return screen.cards().size() == 1 && screen.cards().front()->isVisible(); }));
        // The result of this wait is not checked; after 300 ms at most, the measurements below
        // decide.
        AccountCard* card = screen.cards().front();
        // The grid places the card once its layout runs.
        processEventsUntil([&] { return card->geometry().left() > 0; }, 300);
        QWidget* page = card->parentWidget();
        // The leading edge is the left one or, from right to left, the right one. A card from 920
        // to 1179 on a page 1200 wide has a leading gap of 1200 - 1179 = 21 in the second case.
        const int leadingGap = direction == Qt::LeftToRight ? card->geometry().left() : page->width() - card->geometry().right();
        EXPECT_LT(leadingGap, 40) << direction << " card " << card->geometry().left() << ".." << card->geometry().right()
                                  << " of " << page->width() << " rtl " << (page->layoutDirection() == Qt::RightToLeft);
        EXPECT_LT(card->width(), page->width() / 2) << direction;
    }
    // The direction belongs to the whole application and would otherwise carry over into the tests
    // that follow.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(AccountListScreenTest, NoBusinessesShowsTheEmptyViewWithoutTheToolRow)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    AccountListScreen screen(manager, {});
    // The screen has to be shown, because isVisible is false for any widget in a window that is
    // not, and the check on the search field would prove nothing.
    screen.show();
    EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("emptyView"));
    EXPECT_FALSE(screen.searchField()->isVisible());
    bool create = false;
    QObject::connect(&screen, &AccountListScreen::createRequested, [&] { create = true; });
    screen.findChild<QPushButton*>(QStringLiteral("createFirst"))->click();
    EXPECT_TRUE(create);
}

TEST_F(AccountListScreenTest, WrongCachedPasswordIsDroppedAndTheNextOpenAsks)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    const AccountMeta meta = manager.createAccount(QStringLiteral("Shop"), QStringLiteral("secret1")).account;
    // Written straight into the store under the manager's own key, so that the cached password no
    // longer fits the business.
    credentialStore().write(AccountManager::passwordKey(meta.id), QStringLiteral("stale1"));
    int opened = 0;
    AccountListScreen screen(manager, [&](std::shared_ptr<BusinessDatabase> db, AccountMeta) {
        EXPECT_TRUE(db);
        ++opened;
    });
    int asked = 0;
    screen.setPasswordAsker([&](const AccountMeta&) {
        ++asked;
        return std::optional<QString>(QStringLiteral("secret1"));
    });
    std::optional<bool> result;
    QObject::connect(&screen, &AccountListScreen::openFinished, [&](bool ok) { result = ok; });

    // The first open takes the cached password without asking. It fails, and the wrong password is
    // removed from the cache, so that it cannot block the next attempt.
    screen.openAccount(meta);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(manager.getCachedPassword(meta.id).has_value());

    // Without the reset the wait below would end at once on the result of the first open.
    result.reset();
    screen.openAccount(meta);
    ASSERT_TRUE(processEventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    // With nothing cached the password is asked for once. The one that worked is then cached
    // again, so later opens need no question.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(manager.getCachedPassword(meta.id), QStringLiteral("secret1"));
    // The second open left the business open in the manager, so it is closed before the test ends.
    manager.closeActive();
}

TEST(UnlockDialog, BlankIsRefusedAndBlanksAroundAPasswordStay)
{
    AccountMeta meta;
    UnlockDialog dialog(meta);
    // A business without a name has no first letter, so a question mark stands in its place.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("initial"))->text(), QStringLiteral("?"));
    // Blanks alone count as no password: the dialog shows an error and is not accepted. The next
    // key typed clears the error, even before another submit.
    dialog.field()->setText(QStringLiteral("   "));
    dialog.submit();
    EXPECT_TRUE(dialog.hasError());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    QTest::keyClicks(dialog.field(), QStringLiteral("a"));
    EXPECT_FALSE(dialog.hasError());
    // Blanks matter only in the test for an empty field. The password itself is passed on
    // untouched, since blanks at its ends may be part of it.
    dialog.field()->setText(QStringLiteral(" pass word "));
    dialog.submit();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral(" pass word "));
}

// A 200-character business name is cut to the room it has, wherever it is shown, and the whole
// name stays in the tooltip.
TEST(LongBusinessName, IsElidedInTheCardAndTheUnlockDialog)
{
    AccountMeta meta;
    meta.id = QStringLiteral("long");
    meta.name = QString(200, QLatin1Char('W'));
    meta.dbPath = QStringLiteral("/tmp/long.db");

    AccountCard card(
        meta, 260, QStringLiteral("Active now"), true, true, [] {}, [](AccountCard::CardAction) {});
    card.show();
    // The name is cut to the width the label really has, so pending layout events must run before
    // its text is read.
    QApplication::processEvents();
    UnlockDialog dialog(meta);
    dialog.show();
    QApplication::processEvents();

    struct Case {
        const char* where;
        QWidget* frame;
        int widest;
    };
    const Case cases[] = {{"card", &card, 260}, {"unlock dialog", &dialog, 380}};
    for (const Case& c : cases) {
        auto* name = c.frame->findChild<QLabel*>(QStringLiteral("name"));
        ASSERT_TRUE(name) << c.where;
        EXPECT_LE(c.frame->width(), c.widest) << c.where;
        EXPECT_LE(name->width(), c.frame->width()) << c.where;
        // The label's own text is shortened and ends in the ellipsis character, so it must be
        // shorter than the 200 letters of the name; only the tooltip keeps them all.
        EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << c.where << ": " << name->text().size();
        EXPECT_LT(name->text().size(), meta.name.size()) << c.where;
        EXPECT_EQ(name->toolTip(), meta.name) << c.where;
    }
}

TEST(AccountListLanguages, BuiltInLanguagesFirstThenOtherCodesWithTexts)
{
    // The codes are given out of order on purpose. English, Pashto and Dari lead in a fixed order;
    // the others follow by code, de before uz, with the code as their label. The star marks the
    // current language.
    const QList<AccountListState::LanguageItem> items = AccountListState::languageItems(
        QStringLiteral("de"),
        {QStringLiteral("fa"), QStringLiteral("en"), QStringLiteral("uz"), QStringLiteral("de"), QStringLiteral("ps")});
    QStringList shown;
    for (const auto& item : items)
        shown << item.code + u'=' + item.label + (item.current ? QStringLiteral("*") : QString());
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("en=English"), QString::fromUtf8("ps=پښتو"), QString::fromUtf8("fa=دری"),
                           QStringLiteral("de=de*"), QStringLiteral("uz=uz")}));
    // With no texts loaded the built-in three are still offered.
    EXPECT_EQ(AccountListState::languageItems(QStringLiteral("fa"), {}).size(), 3);
    // Dari is the third built-in entry, and it is marked as current even with no texts loaded.
    EXPECT_TRUE(AccountListState::languageItems(QStringLiteral("fa"), {}).at(2).current);
}

} // namespace
