/*
 * Opens the settings page, or single sections of it, over a test business file and checks
 * navigation, permissions, saving and notices, mostly through the widgets a user touches. The
 * environment from the base fixture records links, copied text and visited routes instead of
 * performing them, and runs database work on a later event-loop turn, so tests wait before they
 * read rows. Notices are read from a notification host that the fixture keeps alive. The sign-out
 * test uses the workspace fixture instead, because it checks the effect on the whole program.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/settings/account_section.h"
#include "features/settings/account_section_state.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "features/settings/share_section.h"
#include "features/settings/system_section.h"
#include "features/settings/system_section_state.h"
#include "platform/business_files/credential_store.h"
#include "session/auth/sign_in_service.h"
#include "settings_fixture.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/shell/workspace/workspace_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Adds a notification host and at most one open screen to the business file. Tests call open() and
// then choose(), and read the notices raised meanwhile through noteTitles().
class SettingsScreenTest : public SettingsFileTest {
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // Sections raise their notices without being handed this host, so it has to exist before a
        // test opens one.
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
    }
    void TearDown() override
    {
        // The order matters: the screen goes first, work it queued then runs while the file is
        // still open, and the host goes after that work, which may still raise a notice. Deleting
        // a null pointer is harmless, so tests without a screen need no special case.
        delete m_screen;
        settle();
        m_host.reset();
        // The hook is shared by the whole process; left in place, it would translate the texts of
        // later tests.
        kv::setTranslateHook({});
        SettingsFileTest::TearDown();
    }

    // Builds the screen, shows it, waits until its state has loaded and gives the layout one more
    // turn. The fixture keeps the pointer and deletes it at the end. A test that opens several
    // screens must delete each one and set m_screen to null before the next call, since the
    // pointer is simply replaced.
    SettingsScreen& open(int width = 1200, std::optional<QString> tab = std::nullopt)
    {
        m_screen = new SettingsScreen(env(), tab);
        m_screen->resize(width, 700);
        m_screen->show();
        EXPECT_TRUE(processEventsUntil([this] { return !m_screen->state().isLoading(); }));
        QApplication::processEvents();
        return *m_screen;
    }
    // Switches the section through the state and runs the event loop, so that sectionContent() can
    // be read right after.
    void choose(const QString& section)
    {
        m_screen->state().chooseSection(section);
        QApplication::processEvents();
    }

    // Titles come in the order of the queue, and a repeated notice appears twice, so comparing the
    // whole list also proves that a message was given once.
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    // Owned by the fixture; null whenever no screen is open.
    SettingsScreen* m_screen = nullptr;

private:
    std::unique_ptr<NotificationHost> m_host;
};

TEST_F(SettingsScreenTest, TheGeneralSectionsMoveFromSidebarToRowAcross900PixelsKeepingTheChoice)
{
    SettingsScreen& screen = open(1200);
    EXPECT_TRUE(screen.showsSidebar());
    choose(QStringLiteral("share"));
    // The pointer is kept to compare identity: a section rebuilt at the new width would look the
    // same but lose what the user had typed.
    QWidget* shown = screen.sectionContent();
    ASSERT_TRUE(qobject_cast<_ShareSection*>(shown));
    // 899 is the widest width with the row and 900 the narrowest with the sidebar, so both sides
    // of the limit are tried.
    screen.resize(899, 700);
    QApplication::processEvents();
    EXPECT_FALSE(screen.showsSidebar());
    EXPECT_TRUE(screen.findChild<QWidget*>(QStringLiteral("sectionRow"))->isVisible());
    EXPECT_EQ(screen.sectionContent(), shown) << "the section and what it holds stay";
    screen.resize(900, 700);
    QApplication::processEvents();
    EXPECT_TRUE(screen.showsSidebar());
    EXPECT_EQ(screen.sectionContent(), shown);
}

TEST_F(SettingsScreenTest, TabsFromTheRouteAndTheirContent)
{
    struct Case {
        const char* name;
        std::optional<QString> tab;
        QString highlighted; // object name of the one accent tab, empty for none
        bool emptyBody;
    };
    const Case cases[] = {
        {"no tab given opens general", std::nullopt, QStringLiteral("settingsTab_general"), false},
        {"the about tab", QStringLiteral("about"), QStringLiteral("settingsTab_about"), false},
        {"an unknown tab: none highlighted, nothing shown", QStringLiteral("backup"), QString(), true},
    };
    for (const Case& c : cases) {
        SettingsScreen& screen = open(1200, c.tab);
        QStringList accented;
        for (QToolButton* button : screen.findChildren<QToolButton*>()) {
            // The accent tab is recognised by "700" in its style sheet, so a change to the tab
            // styling has to keep this check in step.
            if (button->objectName().startsWith(QStringLiteral("settingsTab_")) && button->styleSheet().contains(QStringLiteral("700")))
                accented.append(button->objectName());
        }
        // The whole list is compared, so a second highlighted tab fails as surely as a missing
        // one.
        EXPECT_EQ(accented, c.highlighted.isEmpty() ? QStringList{} : QStringList{c.highlighted}) << c.name;
        ASSERT_TRUE(screen.tabContent()) << c.name;
        // For an unknown tab the content widget still exists, but it has no children.
        EXPECT_EQ(screen.tabContent()->children().isEmpty(), c.emptyBody) << c.name;
        // Clearing the pointer after the delete keeps TearDown from deleting the same screen
        // again.
        delete m_screen;
        m_screen = nullptr;
    }
}

TEST_F(SettingsScreenTest, TheCurrencyTabStandsInTheScopeOfTheCurrenciesModule)
{
    struct Case {
        const char* name;
        bool mayViewCurrencies;
    };
    for (const Case& c : {Case{"may view the currencies", true}, Case{"may not", false}}) {
        PermissionMap map = allPermissions();
        // An empty set of actions takes away viewing as well, for this module alone; the settings
        // page itself stays open to the user.
        if (!c.mayViewCurrencies)
            map.set(QStringLiteral("accounts.currencies"), {});
        rights.setPermissions(map);
        SettingsScreen& screen = open(1200, QStringLiteral("currency"));
        ASSERT_TRUE(screen.tabContent()) << c.name;
        // The tab is not hidden from a user without the right: its content is replaced by the
        // no-access view.
        EXPECT_EQ(screen.tabContent()->objectName() == u"noAccessView", !c.mayViewCurrencies) << c.name;
        delete m_screen;
        m_screen = nullptr;
    }
}

TEST_F(SettingsScreenTest, AViewOnlyUserSeesBannersAndNoSaveButton)
{
    viewOnly();
    SettingsScreen& screen = open();
    EXPECT_TRUE(screen.sectionContent()->findChild<_NoEditBanner*>()) << "the account form";
    choose(QStringLiteral("system"));
    auto* system = qobject_cast<_SystemSection*>(screen.sectionContent());
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->findChild<_NoEditBanner*>());
    EXPECT_FALSE(system->saveButton());
    EXPECT_FALSE(system->findChild<QWidget*>(QStringLiteral("systemFooter")));
    // The save is called on the state directly, because a view-only user has no button to press.
    // The counts of settings, outbox and audit rows must all stay equal, so a refusal leaves no
    // trace in any of the three.
    const auto before = rowCounts();
    system->state()._saveAll();
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowCounts(), before);
    // One attempt gives one refusal, not one for each setting it would have saved.
    EXPECT_EQ(refusals.size(), 1);
}

// An option tab as the next issues bring them: its state is savable.
class OneKeyTab : public QWidget, public _SavablePart {
public:
    OneKeyTab(QString key, GetSetting get)
        : m_key(std::move(key))
        , m_get(std::move(get))
    {
    }
    QString partTitleKey() const override { return QStringLiteral("receipt"); }
    // The stored value is handed back, or 80mm when the key has none. The test below starts
    // without stored settings, so both its tabs offer 80mm.
    QList<std::pair<QString, QString>> settingsToSave() const override { return {{m_key, m_get(m_key, QStringLiteral("80mm"))}}; }

private:
    QString m_key;
    GetSetting m_get;
};

TEST_F(SettingsScreenTest, SaveChangesTurnsBusyWritesTheHostedTabsAndTellsOnce)
{
    SettingsScreenState store(env());
    // Loading is queued on the event loop, so the store has to settle before its getters are
    // passed on.
    store.load();
    ASSERT_TRUE(settle());
    QList<SystemHostedTab> tabs;
    for (const char* key : {"receipt_paper_size", "receipt_footer"})
        tabs.append({QStringLiteral("receipt"), [key](const GetSetting& get, const GetSettingBool&, const SaveSetting&) -> QWidget* {
                         // The key is captured by value because this function runs after the loop
                         // variable has moved on; the literal it points to lives as long as the
                         // program.
                         return new OneKeyTab(QString::fromLatin1(key), get);
                     }});
    _SystemSection section(env(), store.getter(), store.boolGetter(), store.saver(), tabs);
    section.resize(900, 600);
    section.show();
    ASSERT_TRUE(section.saveButton());
    QTest::mouseClick(section.saveButton()->button(), Qt::LeftButton);
    // The database work waits for a later turn of the event loop, so the section is still saving
    // here and the next click meets a busy button.
    EXPECT_TRUE(section.saveButton()->isBusy());
    QTest::mouseClick(section.saveButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !section.state().isSaving(); }));
    EXPECT_FALSE(section.saveButton()->isBusy());
    // One settings row and one outbox record for each of the two hosted tabs, yet a single notice
    // for the whole save.
    EXPECT_EQ(settingRows().size(), 2u);
    EXPECT_EQ(outboxRows().size(), 2u);
    EXPECT_EQ(noteTitles(), QStringList{kv::t(QStringLiteral("systemSettingsSaved"))});
    // The value can be read from the store at once, without loading the settings again.
    EXPECT_EQ(store._get(QStringLiteral("receipt_paper_size")), QStringLiteral("80mm"));
}

TEST_F(SettingsScreenTest, TheShareMessageFollowsTheLanguageAndEveryWayOfSendingIt)
{
    struct Case {
        const char* name;
        QString code;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"Pashto, right to left", QStringLiteral("ps"), Qt::RightToLeft},
        {"Dari, right to left", QStringLiteral("fa"), Qt::RightToLeft},
        {"another language reads English", QStringLiteral("de"), Qt::LeftToRight},
    };
    for (const Case& c : cases) {
        // The environment reads this member when asked for the language, so it must be set before
        // the section is built.
        language = c.code;
        QWidget host;
        host.setLayoutDirection(c.direction);
        auto* share = new _ShareSection(env(), &host);
        host.resize(1000, 700);
        host.show();
        const auto* box = share->findChild<QLabel*>(QStringLiteral("shareMessage"));
        ASSERT_TRUE(box) << c.name;
        EXPECT_EQ(box->text(), share->message()) << c.name;
        EXPECT_EQ(box->layoutDirection(), c.direction) << c.name;
        // The wording is checked apart from the widget's direction: English text in a
        // right-to-left box would pass the line above and fail here.
        EXPECT_EQ(box->text().isRightToLeft(), c.direction == Qt::RightToLeft) << c.name;
        // The recorded lists belong to the fixture and would otherwise carry over from the
        // previous language.
        openedLinks.clear();
        share->findChild<QPushButton*>(QStringLiteral("shareWhatsApp"))->click();
        ASSERT_EQ(openedLinks.size(), 1) << c.name;
        // The message travels percent-encoded in the link, so the query is decoded before its
        // first ten characters are looked for.
        EXPECT_TRUE(QUrl(openedLinks[0]).query(QUrl::FullyDecoded).contains(share->message().left(10))) << c.name;
        copied.clear();
        share->findChild<QPushButton*>(QStringLiteral("shareCopy"))->click();
        EXPECT_EQ(copied, QStringList{share->message()}) << c.name << ": the same text is copied";
    }
}

TEST_F(SettingsScreenTest, ALinkThatFailsToOpenSaysSoInTheUsersLanguage)
{
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // The environment records a link before it answers false, so openedLinks is filled even though
    // nothing opens.
    linksOpen = false;
    _ShareSection share(env());
    share.show();
    const QList<QToolButton*> chips = share.findChildren<QToolButton*>(QStringLiteral("contactChip"));
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[1]->text().contains(QStringLiteral("WhatsApp")), true) << "the service's name stays as written";
    chips[0]->click();
    share.findChild<QPushButton*>(QStringLiteral("shareWhatsApp"))->click();
    const QString fa = QStringLiteral("fa");
    // The two failures have their own texts: the first chip gives the general link message, the
    // share button the one for WhatsApp, in the order of the clicks.
    EXPECT_EQ(noteTitles(), (QStringList{BuiltinCatalogue::instance().ownText(fa, QStringLiteral("couldNotOpenLink")),
                                         BuiltinCatalogue::instance().ownText(fa, QStringLiteral("couldNotOpenWhatsApp"))}));
    EXPECT_TRUE(openedLinks[0].startsWith(QStringLiteral("tel:+93 "))) << "the call uses the number as written";
}

TEST_F(SettingsScreenTest, TheAccountSectionRenamesItsUserAndTheCloseButtonGoesToTheDashboard)
{
    auto row = UsersCompanion::insert(userId, tenant, QStringLiteral("Nadia"));
    row.email = std::optional<QString>(QStringLiteral("nadia@example.com"));
    row.role = QStringLiteral("admin");
    // The row must be in the table before the screen opens, because the section loads its user
    // from there.
    db().users().insert(row);
    SettingsScreen& screen = open();
    auto* account = qobject_cast<_AccountSection*>(screen.sectionContent());
    ASSERT_TRUE(account);
    // open() waits for the screen's own loading only; the user's name may arrive on a later turn.
    ASSERT_TRUE(processEventsUntil([&] { return account->state().name() == u"Nadia"; }));
    auto* name = account->findChild<QLabel*>(QStringLiteral("profileName"));
    EXPECT_EQ(name->text(), QStringLiteral("Nadia"));
    EXPECT_EQ(account->findChild<QLabel*>(QStringLiteral("roleBadge"))->text(), QStringLiteral("Admin"));
    const QList<QLineEdit*> edits = account->findChildren<QLineEdit*>(QStringLiteral("inpEdit"));
    ASSERT_EQ(edits.size(), 2);
    EXPECT_FALSE(edits[1]->isEnabled()) << "the e-mail cannot be changed here";
    // Selecting everything makes the typed text replace "Nadia" instead of being added to it.
    edits[0]->selectAll();
    QTest::keyClicks(edits[0], QStringLiteral("  Nadia K "));
    EXPECT_EQ(name->text(), QStringLiteral("  Nadia K ")) << "the header follows the field";
    QTest::mouseClick(account->findChild<QPushButton*>(QStringLiteral("saveBtnButton")), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return noteTitles().contains(kv::t(QStringLiteral("profileSaved"))); }));
    // The header shows the text as typed, "  Nadia K ", while the stored name has lost the spaces
    // at both ends. The row is read only after the notice, when the write is done.
    EXPECT_EQ(db().users().selectOne(Query{.where = "\"id\" = ?", .args = {userId}})->name, QStringLiteral("Nadia K"));

    screen.findChild<QToolButton*>(QStringLiteral("settingsClose"))->click();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/dashboard")});
}

// Signing out has to close a real business here, whereas the environment of the other fixture only
// counts the request.
class SettingsSignOutTest : public WorkspaceTest {};

TEST_F(SettingsSignOutTest, LogOutInTheAdvancedSectionClosesTheBusinessAndDropsTheStoredSession)
{
    // The store is replaced before signing in, so the session is written to memory and not to the
    // credential store of the machine.
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    signIn(QStringLiteral("admin@example.com"));
    // Without this precondition the final check for a missing session would pass even if none had
    // ever been stored.
    ASSERT_TRUE(credentialStore().readOptional(kLocalSessionCredentialKey).has_value());
    // Read before the sign-out, since the notifier's value may already be above zero; only the
    // increase matters.
    const int rebuilds = KestrovanApp::rebuildNotifier().get();
    showWorkspace();
    router().go(QStringLiteral("/settings"));
    QApplication::processEvents();
    auto* screen = m_workspace->findChild<SettingsScreen*>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(processEventsUntil([&] { return !screen->state().isLoading(); }));
    screen->state().chooseSection(QStringLiteral("advance"));
    QApplication::processEvents();
    auto* logOut = screen->findChild<QPushButton*>(QStringLiteral("logOutButton"));
    ASSERT_TRUE(logOut);
    logOut->click();
    // Sign-out ends on a later turn; the account losing its database marks the point from which
    // the rest can be checked.
    ASSERT_TRUE(processEventsUntil([] { return !ActiveAccount::db(); }));
    EXPECT_FALSE(credentialStore().readOptional(kLocalSessionCredentialKey).has_value()) << "the stored session is gone";
    EXPECT_FALSE(authStateProvider().get()->state().isSignedIn());
    EXPECT_GT(KestrovanApp::rebuildNotifier().get(), rebuilds) << "the business list is asked for";
}

} // namespace
