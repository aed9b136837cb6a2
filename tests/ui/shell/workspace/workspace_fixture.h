/*
 * Gives the shell tests an open business with two users, and a WorkspaceApp whose outward requests
 * are recorded in members instead of carried out. SetUp fills the base fixture's database,
 * publishes it as the active account and then invalidates the global providers, which outlive a
 * single test. A test calls showWorkspace and signIn, in either order, and then drives router() or
 * press(), both of which need the workspace to exist. TearDown takes everything down in reverse.
 */
#pragma once

#include "app/workspace_app.h"
#include "base/permission_catalogue.h"
#include "domain/users/password_hashing.h"
#include "platform/business_files/active_account.h"
#include "platform/router/nav_history.h"
#include "platform/router/router.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/role_service.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "support/business_file.h"
#include "support/wait.h"
#include "ui/shell/app_shell.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// An open business with an administrator and a cashier, the workspace on screen.
class WorkspaceTest : public BusinessFileTest {
protected:
    // The base comes first, because addUser and the settings rows write to db().
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        m_admin = addUser(QStringLiteral("Admin"), QStringLiteral("admin@example.com"), QStringLiteral("admin"));
        m_cashier = addUser(QStringLiteral("Cash"), QStringLiteral("cash@example.com"), QStringLiteral("cashier"));
        auto phone = PosSettingsCompanion::insert(AppDatabase::newId(), QStringLiteral("tenant-1"), QStringLiteral("phone"));
        phone.settingValue = std::optional<QString>(QStringLiteral("+93791234567"));
        db().posSettings().insert(phone);
        auto name
            = PosSettingsCompanion::insert(AppDatabase::newId(), QStringLiteral("tenant-1"), QStringLiteral("business_name"));
        name.settingValue = std::optional<QString>(QStringLiteral("Shop"));
        db().posSettings().insert(name);
        AccountMeta meta;
        meta.id = QStringLiteral("b1");
        meta.name = QStringLiteral("Shop");
        meta.dbPath = filePath();
        // The deleter does nothing: the database belongs to the base fixture, and the shared
        // pointer must not delete it.
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), meta);
        // Invalidated only after the account is set, so that the next read finds this test's
        // database and not the previous one's.
        dbProvider().invalidate();
        authStateProvider().invalidate();
        activeLanguagesProvider().invalidate();
    }

    // The widgets go before the account and the database they read from. Deleting a null
    // m_workspace is harmless in tests that never show one. The language is put back because some
    // tests switch it, and pending events run while the database still exists.
    void TearDown() override
    {
        delete m_workspace;
        ActiveAccount::clear();
        dbProvider().invalidate();
        authStateProvider().invalidate();
        localePod().set(QStringLiteral("en"));
        QApplication::processEvents();
        BusinessFileTest::TearDown();
    }

    // A stored hash with a single iteration: quick to check.
    static QString quickHash(const QString& plain)
    {
        // The stored form is scheme, iteration count, salt in hex and digest in hex, joined by
        // colons. The 1 in the text and the 1 passed to the hash function must agree, or the
        // password check fails.
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        return QStringLiteral("pbkdf2:1:") + QString::fromLatin1(salt.toHex()) + QLatin1Char(':')
            + QString::fromLatin1(pbkdf2HmacSha256(plain.toUtf8(), salt, 1).toHex());
    }

    // Returns the new id. Each user gets the password "pw", which signIn() relies on. The role may
    // be a built-in name or the id of a role made with RoleService.
    QString addUser(const QString& name, const QString& email, const QString& role)
    {
        const QString id = AppDatabase::newId();
        auto row = UsersCompanion::insert(id, QStringLiteral("tenant-1"), name);
        row.email = std::optional<QString>(email);
        row.role = role;
        row.passwordHash = std::optional<QString>(quickHash(QStringLiteral("pw")));
        db().users().insert(row);
        return id;
    }

    // Gives the cashier role exactly these view rights.
    void setCashierViews(const QStringList& modules)
    {
        RoleService service(db(), QStringLiteral("tenant-1"),
                            StaffActor{m_admin, QStringLiteral("admin"), allPermissions(), true},
                            [] { return QDateTime::currentDateTime(); });
        // The built-in roles must exist before the cashier role can be updated.
        service.ensureBuiltins();
        PermissionMap map;
        for (const QString& module : modules)
            map.set(module, {PermAction::view});
        service.update(QStringLiteral("cashier"), {}, {}, map);
    }

    // Waits for the permissions as well as the session, since pages and shortcuts depend on both.
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    void signIn(const QString& email)
    {
        authStateProvider().get()->login(email, QStringLiteral("pw"));
        ASSERT_TRUE(processEventsUntil([] {
            return authStateProvider().get()->state().isSignedIn()
                && currentPermissions().phase() == PermissionState::Phase::ready;
        }));
    }

    // Call it once per test: TearDown deletes only the workspace that m_workspace points to last.
    WorkspaceApp& showWorkspace(int width = 1280)
    {
        WorkspaceApp::Hooks hooks;
        // Answering false refuses the exit, so a test can count the questions while the workspace
        // stays open.
        hooks.confirmExit = [this](QWidget*) {
            ++m_exitQuestions;
            return false;
        };
        hooks.closeApplication = [this] { ++m_closes; };
        // One entry per request, its tables joined by commas, so tests can check both the number
        // of requests and the order of tables.
        hooks.prioritizeTables = [this](const QStringList& tables) { m_priorities << tables.join(u','); };
        hooks.syncNow = [this] { ++m_syncRequests; };
        // The workspace keeps using this holder; TearDown deletes the workspace before the members
        // go.
        hooks.syncState = &m_sync;
        m_workspace = new WorkspaceApp(hooks);
        m_workspace->resize(width, 800);
        m_workspace->show();
        QApplication::processEvents();
        return *m_workspace;
    }

    Router& router() { return m_workspace->router(); }

    // A key press where the user is: the focused control, else the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != m_workspace->window())
            target = m_workspace;
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }

    QString m_admin;
    QString m_cashier;
    WorkspaceApp* m_workspace = nullptr;
    int m_exitQuestions = 0;
    int m_closes = 0;
    QStringList m_priorities;
    SyncStateHolder m_sync;
    int m_syncRequests = 0;
};
