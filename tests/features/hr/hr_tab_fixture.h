#pragma once

#include "employees_fixture.h"

#include "base/permission_catalogue.h"
#include "features/hr/hr_environment.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// An HR tab's widget test on the employees' business file: every right granted until a test narrows
// them, refusals and notifications caught, pushes counted, and the environment the tab runs in.
class HrTabTest : public EmployeesFileTest {
protected:
    void SetUp() override
    {
        EmployeesFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_rights.setPermissions(allPermissions());
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.messageKey); });
    }
    void TearDown() override
    {
        m_host.reset();
        EmployeesFileTest::TearDown();
    }

    HrEnvironment baseEnv()
    {
        HrEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = [this] { return now; };
        e.confirmDropTyped = [this](QWidget*) {
            ++m_dropAsked;
            return m_dropAnswer;
        };
        return e;
    }

    // Presses the back arrow of the frame's form page of that name, the page's own button.
    static void pressFormBack(QWidget* tab, const QString& formPage)
    {
        QWidget* page = tab->findChild<QWidget*>(formPage);
        ASSERT_NE(page, nullptr) << formPage.toStdString();
        const auto arrows = page->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(arrows.size(), 1) << formPage.toStdString();
        arrows.front()->click();
        pump();
    }

    // Types into the field as a user does: what it held selected and erased, then each key.
    static void type(QLineEdit* field, const QString& typed)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
    }

    // Leaves the open form by its back bar as a user would: with typed input it asks first, a
    // "no" keeps the form with what it shows, a "yes" closes it; untouched, it closes unasked.
    void backOutOfForm(QWidget* tab, const QString& formPage, bool typed, const std::function<bool()>& formOpen,
                       const std::function<QString()>& shown)
    {
        m_dropAsked = 0;
        const QString before = shown();
        if (typed) {
            m_dropAnswer = false;
            pressFormBack(tab, formPage);
            EXPECT_EQ(m_dropAsked, 1) << "typed input is not dropped unasked";
            pump();
            EXPECT_TRUE(formOpen()) << "a \"no\" keeps the form";
            EXPECT_EQ(shown(), before) << "and what it shows";
            m_dropAnswer = true;
        }
        pressFormBack(tab, formPage);
        EXPECT_EQ(m_dropAsked, typed ? 2 : 0);
        EXPECT_TRUE(processEventsUntil([&] { return !formOpen(); }));
    }

    void grantOnly(const QString& module, PermActionSet actions)
    {
        PermissionMap map;
        map.set(module, actions);
        m_rights.setPermissions(map);
    }

    static void pump()
    {
        for (int i = 0; i < 8; ++i)
            QApplication::processEvents();
    }

    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_refusals;
    int m_pushes = 0;
    // The back bar's question before typed input is dropped: counted, answered with m_dropAnswer.
    int m_dropAsked = 0;
    bool m_dropAnswer = false;
};
