/*
 * Exercises a tabbed shell that builds its screens on demand under a permission test, and the
 * modal questions that block until they are answered. The shell tests read build counts and the
 * granted list from one small fixture. The dialog tests queue a zero-delay timer before the
 * blocking call; the dialog's own event loop then runs it, and it presses a button or deletes the
 * screen underneath.
 */
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/day_time_pickers.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds a shell three tabs and counts how often each one is built. The builders and the permission
// test hold a pointer to this object, so it has to be declared before the shell and outlive it.
struct Hub {
    int built[3] = {0, 0, 0};
    QStringList granted = {QStringLiteral("staff.users"), QStringLiteral("staff.roles"), QStringLiteral("staff.audit")};

    QList<TabHubItem> items()
    {
        QList<TabHubItem> list;
        const char* modules[] = {"staff.users", "staff.roles", "staff.audit"};
        for (int i = 0; i < 3; ++i) {
            list.append({QIcon(), QStringLiteral("Tab %1").arg(i),
                         [this, i] {
                             ++built[i];
                             auto* edit = new QLineEdit;
                             edit->setObjectName(QStringLiteral("field"));
                             return edit;
                         },
                         QString::fromLatin1(modules[i]), 'v'});
        }
        return list;
    }
    PermissionTest can()
    {
        // The list is read at each call, not copied, so a test can withdraw a module and have the
        // shell notice on its next refresh.
        return [this](const QString& module, char) { return granted.contains(module); };
    }
};

// Presses a button of the dialog that opens next, once it is on screen.
void pressInNextDialog(const QString& buttonName, QString* seenTexts = nullptr)
{
    // This must be queued before the call that opens the dialog, since that call does not return
    // until the dialog closes. The name is captured by value because this function has returned by
    // the time the timer fires; the string behind seenTexts must still be alive then.
    QTimer::singleShot(0, [buttonName, seenTexts] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (seenTexts) {
            // Each button is recorded as "name=text;". The closing semicolon lets a later search
            // match the whole label, so "confirm=Delete;" would not match a button reading "Delete
            // role".
            for (auto* b : dialog->findChildren<QPushButton*>())
                seenTexts->append(b->objectName() + u'=' + b->text() + u';');
        }
        if (buttonName.isEmpty())
            dialog->reject();
        else
            dialog->findChild<QPushButton*>(buttonName)->click();
    });
}

} // namespace

TEST(TabHubShell, BuildsTabsLazilyAndKeepsVisitedOnes)
{
    Hub hub;
    hub.granted.removeAll(QStringLiteral("staff.users"));
    // The shell is asked to start at item 0, which is not granted, so it starts at item 1. The
    // state's index counts all items, while tabButtons holds just the granted ones: button 0 is
    // item 1 and button 1 is item 2.
    TabHubShell shell(hub.items(), 0, hub.can());
    shell.show();
    ASSERT_EQ(shell.tabButtons().size(), 2);
    EXPECT_EQ(shell.state().index(), 1);
    EXPECT_EQ(hub.built[0], 0);
    EXPECT_EQ(hub.built[1], 1);

    // findChild looks below a widget and never returns the widget itself, so the cast covers a
    // body that is the line edit with no wrapper around it.
    auto* typed = shell.currentBody()->findChild<QLineEdit*>() ? shell.currentBody()->findChild<QLineEdit*>()
                                                               : qobject_cast<QLineEdit*>(shell.currentBody());
    ASSERT_NE(typed, nullptr);
    typed->setText(QStringLiteral("half-typed"));
    shell.tabButtons()[1]->click();
    EXPECT_EQ(shell.state().index(), 2);
    shell.tabButtons()[0]->click();
    EXPECT_EQ(qobject_cast<QLineEdit*>(shell.currentBody())->text(), QStringLiteral("half-typed"));
    EXPECT_EQ(hub.built[1], 1) << "a visited tab is not built again";

    // Item 1 is the open tab when its right is withdrawn, so the refresh has to move to item 2,
    // the last one granted.
    hub.granted.removeAll(QStringLiteral("staff.roles"));
    shell.refresh();
    EXPECT_EQ(shell.state().index(), 2);
    EXPECT_EQ(shell.tabButtons().size(), 1);
}

TEST(TabHubShell, NoAllowedTabShowsTheNoAccessViewWithoutStrip)
{
    Hub hub;
    hub.granted.clear();
    TabHubShell shell(hub.items(), 0, hub.can(), nullptr, {}, [] { return new QLabel(QStringLiteral("no access")); });
    shell.show();
    EXPECT_TRUE(shell.tabButtons().isEmpty());
    EXPECT_FALSE(shell.findChild<QWidget*>(QStringLiteral("tabStrip"))->isVisible());
    auto* view = shell.findChild<QLabel*>(QStringLiteral("noAccessView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // A denied tab must not be built even once, so the sum over all three counters stays 0.
    EXPECT_EQ(hub.built[0] + hub.built[1] + hub.built[2], 0);
}

TEST(TabHubShell, EachScreenGoesIntoItsModulesScope)
{
    Hub hub;
    QStringList scopes;
    TabHubShell shell(hub.items(), 0, hub.can(), nullptr, [&](QWidget* body, const QString& module) {
        scopes.append(module);
        return body;
    });
    // Item 0 was built at construction and item 2 is built here. Item 1 is granted but never
    // visited, so its module does not appear among the scopes.
    shell.select(2);
    EXPECT_EQ(scopes, (QStringList{QStringLiteral("staff.users"), QStringLiteral("staff.audit")}));
}

TEST(ConfirmDeleteAction, WithoutTheDeleteRightNoDialogAndNo)
{
    QList<char> asked;
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] { dialogSeen = QApplication::activeModalWidget() != nullptr; });
    const bool answer = confirmDeleteAction(nullptr, QStringLiteral("This cannot be undone."), QStringLiteral("Delete"),
                                            [&](const QString& module, char action) {
                                                EXPECT_TRUE(module.isEmpty()) << "the scope's module decides";
                                                asked.append(action);
                                                return false;
                                            });
    // No dialog opens, so nothing has run the timer yet. Running it here, while dialogSeen still
    // exists, makes the check below meaningful and keeps the timer from writing to a dead local
    // later.
    QApplication::processEvents();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(asked, QList<char>{'d'});
}

TEST(ConfirmDeleteAction, AnswersFollowTheButtonPressed)
{
    struct Case {
        const char* name;
        const char* button; // "" closes the dialog another way
        bool answer;
    };
    const Case cases[] = {{"confirm", "confirm", true}, {"cancel", "cancel", false}, {"closed outside", "", false}};
    const PermissionTest allowAll = [](const QString&, char) { return true; };
    for (const Case& c : cases) {
        pressInNextDialog(QString::fromLatin1(c.button));
        EXPECT_EQ(confirmDeleteAction(nullptr, QString(), QStringLiteral("Delete role"), allowAll), c.answer) << c.name;
    }

    QString texts;
    pressInNextDialog(QStringLiteral("cancel"), &texts);
    // The empty permission test differs from one that refuses: here the question is still asked,
    // with the default button labels.
    confirmDeleteAction(nullptr, QStringLiteral("m"), QStringLiteral("t"), {});
    EXPECT_TRUE(texts.contains(QStringLiteral("cancel=Cancel;")) && texts.contains(QStringLiteral("confirm=Delete;")))
        << texts.toStdString() << " (no permission data: the dialog shows)";

    texts.clear();
    pressInNextDialog(QStringLiteral("cancel"), &texts);
    confirmDeleteAction(nullptr, QStringLiteral("m"), QStringLiteral("t"), allowAll,
                        {QStringLiteral("Void Transit"), QStringLiteral("Keep")});
    EXPECT_TRUE(texts.contains(QStringLiteral("cancel=Keep;")) && texts.contains(QStringLiteral("confirm=Void Transit;")))
        << texts.toStdString();
}

// A screen redrawn while its question waits (a list reloaded, a route followed) deletes the widget
// the question was asked over: the question goes with it, answered no, and nothing is freed twice.
TEST(ConfirmDeleteAction, AQuestionWhoseScreenIsDeletedMeanwhileAnswersNo)
{
    struct Case {
        const char* name;
        std::function<bool(QWidget*)> ask;
    };
    const PermissionTest allowAll = [](const QString&, char) { return true; };
    const Case cases[] = {
        {"delete", [&](QWidget* over) { return confirmDeleteAction(over, QStringLiteral("m"), QStringLiteral("t"), allowAll); }},
        {"day", [](QWidget* over) { return pickDayInRange(over, QDate(2026, 3, 1), QDate(2026, 1, 1), QDate(2026, 12, 31)).has_value(); }},
        {"time", [](QWidget* over) { return pickTimeOfDay(over, QTime(9, 30)).has_value(); }},
    };
    for (const Case& c : cases) {
        QPointer<QWidget> screen = new QWidget;
        screen->show();
        bool askedOpen = false;
        // Runs inside the question's event loop, so the screen is deleted while the call that
        // asked over it is still on the stack.
        QTimer::singleShot(0, [&] {
            askedOpen = QApplication::activeModalWidget() != nullptr;
            delete screen.data();
        });
        EXPECT_FALSE(c.ask(screen)) << c.name;
        EXPECT_TRUE(askedOpen) << c.name << ": the question was on view when its screen went";
        EXPECT_TRUE(screen.isNull()) << c.name;
        // No dialog may stay behind as the active modal widget, or it would block input and be
        // mistaken for the next case's question.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
}
