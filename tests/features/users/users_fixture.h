/*
 * Prepares common ground for tests of the user screens, which are built from env(). Its callbacks
 * lead back to the fixture's database, notifier, clock and rights, and to the lists that record
 * questions, refusals and pushes. Since the environment points into the fixture, a screen has to
 * be gone before the fixture is.
 */
#pragma once

#include "base/permission_catalogue.h"
#include "features/users/users_environment.h"
#include "session/permission_state.h"
#include "session/permissions/auth_notifier_fixture.h"
#include "ui/widgets/notification_host.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// A business file with a notifier, rights the test sets, a mounted notification host and a
// delete question that answers as the test says.
class UsersScreenTest : public AuthNotifierTest {
protected:
    void SetUp() override
    {
        AuthNotifierTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1200, 800);
        m_rights.setPermissions(allPermissions());
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.module); });
    }
    void TearDown() override
    {
        m_host.reset();
        AuthNotifierTest::TearDown();
    }

    UsersEnvironment env()
    {
        UsersEnvironment e;
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the usual one would delete an object it does not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.auth = AuthLink::borrowed(notifier());
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = clock();
        e.confirmDelete = [this](QWidget*, const QString& message, const QString&, const PermissionTest& guard) {
            // Recorded before the guard is asked, so a refused question is listed too. The guard
            // outranks m_answerYes.
            m_questions.append(message);
            if (guard && !guard(QString(), 'd'))
                return false;
            return m_answerYes;
        };
        return e;
    }

    // Signs in as a new user of tenant-1 with the password "password1".
    QString signInAs(const QString& name, const QString& email, const QString& role = QStringLiteral("admin"))
    {
        const QString id = addUser(name, email, role, quickHash(QStringLiteral("password1")));
        settle([&] { notifier().login(email, QStringLiteral("password1")); });
        EXPECT_TRUE(notifier().state().isSignedIn());
        return id;
    }

    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }
    const AppNote* lastNote() const
    {
        // nullptr when there are no notes. The pointer leads into the host's list, so fetch it
        // again after further notes.
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? nullptr : &notes.last();
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_refusals;
    QStringList m_questions;
    bool m_answerYes = true;
};
