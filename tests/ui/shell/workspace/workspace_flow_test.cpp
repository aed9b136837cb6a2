/*
 * Walks two whole journeys through AccountListShell: creating a business, opening it, signing in
 * and signing out again, and changing the language on the business list. Unlike the WorkspaceTest
 * fixture, it goes through a real AccountManager and a business file in a temporary folder, and
 * only the password question is replaced by a callback. Steps finish on the event loop, so the
 * tests wait for a visible result before going on. After a language change they look widgets up
 * again instead of keeping old pointers.
 */
#include "app/account_list_shell.h"
#include "app/workspace_app.h"
#include "base/localization/translate.h"
#include "features/business_list/account_list_screen.h"
#include "features/users/login_screen.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/business_creation.h"
#include "platform/router/router.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/translation_cache.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/top_bar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Saves a picture of the window when KESTROVAN_SHOT_DIR names a folder (for looking at it).
void saveShot(QWidget* window, const QString& name)
{
    // An unset variable and an empty one both mean no pictures, so normal runs write nothing.
    const QString folder = qEnvironmentVariable("KESTROVAN_SHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The result of save() is ignored: a picture that cannot be written does not fail the test.
    window->grab().save(QDir(folder).filePath(name));
}

class WorkspaceFlowTest : public TempFolderTest {
protected:
    // The shell is deleted while the account and providers its widgets use are still in place. The
    // language and the translate hook are global, so both are reset to keep them from reaching the
    // next test.
    void TearDown() override
    {
        delete m_shell;
        ActiveAccount::clear();
        dbProvider().invalidate();
        authStateProvider().invalidate();
        localePod().set(QStringLiteral("en"));
        QApplication::processEvents();
        kv::setTranslateHook({});
        TempFolderTest::TearDown();
    }

    AccountListShell* m_shell = nullptr;
};

TEST_F(WorkspaceFlowTest, FromTheBusinessListThroughSignInToTheDashboard)
{
    AccountManager manager(path(QStringLiteral("docs")));
    NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
    form.companyName = QStringLiteral("Kabul Traders");
    form.email = QStringLiteral("owner@example.com");
    form.phone = QStringLiteral("+93791234567");
    std::optional<AccountMeta> created;
    bool finished = false;
    QString failure;
    QObject receiver;
    QDir().mkpath(path(QStringLiteral("docs")));
    // The password given here is used twice more: to open the file from the list, and to sign the
    // owner in.
    createBusinessFile(manager, path(QStringLiteral("docs/kabul.db")), QStringLiteral("secret1"), QStringLiteral("tenant-1"),
                       form, &receiver, [&](std::optional<AccountMeta> meta, std::exception_ptr error) {
                           created = meta;
                           finished = true;
                           // The error arrives as an exception_ptr, and rethrowing it is the way
                           // to reach its message. The text is kept in failure so that the ASSERT
                           // on created can print it.
                           if (error) {
                               try {
                                   std::rethrow_exception(error);
                               } catch (const std::exception& e) {
                                   failure = QString::fromUtf8(e.what());
                               }
                           }
                       });
    // The callback writes to locals of this test, so nothing goes on until it has run.
    ASSERT_TRUE(processEventsUntil([&finished] { return finished; }, 30000));
    ASSERT_TRUE(created) << failure.toStdString();
    // Closed so that the opening below runs through the list and its password question.
    manager.closeActive();

    m_shell = new AccountListShell(manager, {});
    m_shell->resize(1366, 820);
    m_shell->show();
    auto* list = qobject_cast<AccountListScreen*>(m_shell->accountList());
    ASSERT_TRUE(list);
    // Must be in place before openAccount, which would otherwise have to ask a person.
    list->setPasswordAsker([](const AccountMeta&) { return std::optional<QString>(QStringLiteral("secret1")); });
    list->openAccount(*created);
    // workspace() stays null until the file is open, which makes it the sign that opening has
    // finished.
    ASSERT_TRUE(processEventsUntil([this] { return m_shell->workspace() != nullptr; }, 30000));

    WorkspaceApp* workspace = m_shell->workspace();
    // Opening seeded the business's translations and the router asks for a sign-in.
    EXPECT_EQ(workspace->router().location(), QStringLiteral("/login"));
    auto* signIn = qobject_cast<LoginScreen*>(workspace->currentPage());
    ASSERT_TRUE(signIn);
    // The owner has no PIN yet, so the screen asks for the password.
    ASSERT_TRUE(
        processEventsUntil([signIn] { return signIn->findChild<QLineEdit*>(QStringLiteral("passwordField"))->isVisible(); }));
    saveShot(m_shell, QStringLiteral("login-en.png"));
    // Fields and buttons are found by object name, so renaming one in the screen breaks this test.
    QTest::keyClicks(signIn->findChild<QLineEdit*>(QStringLiteral("passwordField")), QStringLiteral("secret1"));
    signIn->findChild<QPushButton*>(QStringLiteral("loginButton"))->click();
    ASSERT_TRUE(processEventsUntil([workspace] { return workspace->router().location() == QLatin1String("/dashboard"); }, 30000));
    ASSERT_TRUE(workspace->shell());
    ASSERT_TRUE(workspace->currentPage());
    // A route without a real screen would show a PlaceholderPage, so a non-null page alone does
    // not prove that the dashboard is there.
    ASSERT_FALSE(qobject_cast<PlaceholderPage*>(workspace->currentPage())) << "the dashboard's transactions tab stands there";
    AppShell* shell = workspace->shell();
    // The user's name can arrive after the sidebar is built, hence the wait. The window is 1366
    // wide, enough for a fixed sidebar; on a narrow one sidebar() is null.
    ASSERT_TRUE(
        processEventsUntil([shell] { return shell->sidebar() && shell->sidebar()->userName() == QLatin1String("Admin"); }));
    // The first user is named Admin and the role's label is Admin too, so the two checks read
    // alike but cover different fields.
    EXPECT_EQ(shell->sidebar()->userRole(), QStringLiteral("Admin"));
    EXPECT_EQ(shell->sidebar()->syncText(), QStringLiteral("Not synced"));
    QApplication::processEvents();
    saveShot(m_shell, QStringLiteral("workspace-en.png"));

    // Dari: the texts come from the business's own rows and the layout mirrors.
    localePod().set(QStringLiteral("fa"));
    QApplication::processEvents();
    // The shell is fetched again after the language change, because the pointer taken before it
    // may no longer be valid.
    ASSERT_TRUE(processEventsUntil([workspace] { return workspace->shell() && workspace->shell()->sidebar(); }));
    shell = workspace->shell();
    EXPECT_EQ(workspace->layoutDirection(), Qt::RightToLeft);
    // The mirrored layout settles once the page area has taken its new width.
    const auto sidebarOnTheRight = [shell, workspace] {
        return shell->sidebar()->mapTo(workspace, QPoint(0, 0)).x() > shell->topBar()->mapTo(workspace, QPoint(0, 0)).x();
    };
    EXPECT_TRUE(processEventsUntil(sidebarOnTheRight)); // the sidebar stands on the right
    // Only the difference from English is checked, which leaves the wording to the translation
    // rows.
    EXPECT_NE(shell->topBar()->title(), QStringLiteral("Dashboard"));
    QApplication::processEvents();
    saveShot(m_shell, QStringLiteral("workspace-fa.png"));

    // Signing out from the sidebar closes the business and brings the list back.
    shell->sidebar()->signOutButton()->click();
    ASSERT_TRUE(processEventsUntil([this] { return m_shell->accountList() != nullptr; }));
    // The business has to be let go in three places: the global active account, the manager, and
    // the shell's own workspace.
    EXPECT_FALSE(ActiveAccount::db());
    EXPECT_FALSE(manager.openDatabase());
    EXPECT_FALSE(m_shell->workspace());
}

TEST_F(WorkspaceFlowTest, TheBusinessListSpeaksTheLanguageChosenOnIt)
{
    // As at start-up: the built-in texts of the three languages, English shown.
    TranslationCache::setPreloaded(builtinTranslationSet());
    // setPreloaded only stores the set; this line puts it into the state of the cache in use.
    translationCache().state().set(TranslationCache::preloaded());
    AccountManager manager(path(QStringLiteral("docs")));
    m_shell = new AccountListShell(manager, {});
    m_shell->resize(1200, 800);
    m_shell->show();
    // Searches the labels anew on each call, so it still works if the list rebuilds its widgets.
    // It needs the account list to be on screen.
    const auto headingShown = [this](const QString& text) {
        for (const QLabel* label : m_shell->accountList()->findChildren<QLabel*>())
            if (label->text() == text)
                return true;
        return false;
    };
    ASSERT_TRUE(headingShown(QStringLiteral("Choose Account")));
    auto* button = m_shell->accountList()->findChild<QToolButton*>(QStringLiteral("languageButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("EN"));

    // Menu actions are named "language_" followed by the language code.
    QAction* dari = button->menu()->findChild<QAction*>(QStringLiteral("language_fa"));
    ASSERT_TRUE(dari);
    dari->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return headingShown(QString::fromUtf8("انتخاب حساب")); }));
    EXPECT_EQ(localePod().get(), QStringLiteral("fa"));
    // The button is looked up again instead of reusing the pointer from before the switch.
    EXPECT_EQ(m_shell->accountList()->findChild<QToolButton*>(QStringLiteral("languageButton"))->text(), QStringLiteral("FA"));
    // Texts looked up away from any screen follow too, before any business is open.
    EXPECT_EQ(kv::t(QStringLiteral("noAccountsYet"), QStringLiteral("No accounts yet")), QString::fromUtf8("هنوز حسابی نیست"));
    saveShot(m_shell, QStringLiteral("business-list-fa.png"));

    // Going back to English shows that the list follows each change, not only the first.
    localePod().set(QStringLiteral("en"));
    ASSERT_TRUE(processEventsUntil([&] { return headingShown(QStringLiteral("Choose Account")); }));
}

} // namespace
