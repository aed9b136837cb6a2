/*
 * Drives KestrovanApp through its startup, its return to the business list and the closing of its
 * window, without real delays. The app gets its work from hooks, which the tests fill with notes
 * and counters, and its delays from FakeTimer, which queues each one until the test fires it. One
 * fire() thus moves the startup on by one wait, and the state between two waits can be checked.
 * The open business is process-wide, so the fixture clears it after each test.
 */
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/splash/splash_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace {

// Holds every wait until the test lets it run, so the sequence is driven without sleeping.
struct FakeTimer {
    struct Pending {
        int ms;
        std::function<void()> then;
    };
    std::deque<Pending> pending;
    // Every delay asked for, in order; entries stay after their wait has fired, so a test can
    // check the whole sequence at the end.
    QList<int> waited;

    KestrovanApp::Wait wait()
    {
        // The lambda keeps a pointer to this timer, so the timer must outlive the app that was
        // given it.
        return [this](int ms, std::function<void()> then) {
            waited.append(ms);
            pending.push_back({ms, std::move(then)});
        };
    }
    // Runs the oldest pending wait; false when none is left.
    bool fire()
    {
        if (pending.empty())
            return false;
        // Taken off the queue before it runs, because the function may ask for the next wait and
        // so append to the same queue.
        auto next = std::move(pending.front());
        pending.pop_front();
        next.then();
        return true;
    }
    void fireAll()
    {
        // Also runs the waits that fired ones add, and ends when a step asks for no more.
        while (fire()) {
        }
    }
};

int doneCount(const KestrovanApp& app)
{
    int done = 0;
    for (const InitStep& step : app.steps())
        done += step.done ? 1 : 0;
    return done;
}

class KestrovanAppTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ActiveAccount::clear();
        // A test that closes the window may have destroyed it already; the QPointer is null then.
        if (window)
            delete window.data();
    }

    QPointer<QMainWindow> window = new QMainWindow;
    FakeTimer timer;
    QStringList calls;
};

// Gives a non-null pointer to hold and test, with one static byte behind it and no database.
// Nothing may call a method through it.
std::shared_ptr<AppDatabase> fakeDatabase()
{
    static char storage;
    return std::shared_ptr<AppDatabase>(reinterpret_cast<AppDatabase*>(&storage), [](AppDatabase*) {});
}

TEST_F(KestrovanAppTest, RunsTheFourStepsEachFollowedByItsPauseThenShowsHome)
{
    KestrovanApp::Hooks hooks;
    hooks.loadThemePreference = [&] { calls << "theme"; };
    hooks.startNotifications = [&] { calls << "notifications"; };
    hooks.loadBusinessList = [&] { calls << "businessList"; };
    hooks.buildHome = [&] {
        calls << "home";
        return new QLabel("business list");
    };
    KestrovanApp app(window, hooks, timer.wait());

    app.start();
    EXPECT_EQ(window->windowTitle(), "Kestrovan");
    EXPECT_TRUE(window->isVisible());
    // The first step's work runs inside start() itself, before any wait.
    EXPECT_EQ(calls, QStringList{"theme"});
    EXPECT_EQ(doneCount(app), 0) << "a step shows done only after its pause";
    ASSERT_NE(app.splash(), nullptr);
    EXPECT_EQ(window->centralWidget(), app.splash());

    // Each fired pause marks one step done and starts the next. The third adds no call, because
    // the last step has no hook here and only waits.
    const QStringList expectedCalls[]
        = {{"theme", "notifications"}, {"theme", "notifications", "businessList"}, {"theme", "notifications", "businessList"}};
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(timer.fire());
        EXPECT_EQ(doneCount(app), step + 1);
        EXPECT_EQ(calls, expectedCalls[step]);
        EXPECT_EQ(app.splash()->progress().completed, step + 1) << "the splash follows each step";
    }
    ASSERT_TRUE(timer.fire()); // the 1 s wait of the last step
    // The last step has two waits: its own work and then the pause. Only the pause marks it done,
    // so the count is still 3.
    EXPECT_EQ(doneCount(app), 3);
    EXPECT_FALSE(app.ready());
    ASSERT_TRUE(timer.fire()); // its pause
    EXPECT_EQ(doneCount(app), 4);
    EXPECT_TRUE(app.ready());
    EXPECT_FALSE(timer.fire());

    // 500 + 500 + 500 + 1000 + 500 = 3000 ms.
    EXPECT_EQ(timer.waited, (QList<int>{500, 500, 500, 1000, 500})) << "at least 3 s in all";
    EXPECT_EQ(calls.last(), "home");
    auto* home = qobject_cast<QLabel*>(window->centralWidget());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), "business list");
}

TEST_F(KestrovanAppTest, AFailingStepLeavesTheSplashWithItsTextAndRunsNothingAfter)
{
    KestrovanApp::Hooks hooks;
    // The second step fails; the first has no hook, which counts as nothing to do, so it still
    // ends as done.
    hooks.startNotifications = [] { throw std::runtime_error("Notification service unavailable"); };
    hooks.loadBusinessList = [&] { calls << "businessList"; };
    hooks.buildHome = [&] {
        calls << "home";
        return new QLabel;
    };
    KestrovanApp app(window, hooks, timer.wait());

    app.start();
    // Would run any later step if the failed one had asked for another wait.
    timer.fireAll();

    EXPECT_EQ(app.error(), "Notification service unavailable");
    EXPECT_FALSE(app.ready());
    EXPECT_EQ(doneCount(app), 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(window->centralWidget(), app.splash());
    auto* errorBox = app.splash()->findChild<QLabel*>("splashError");
    ASSERT_NE(errorBox, nullptr);
    EXPECT_TRUE(errorBox->text().contains("Notification service unavailable"));
}

TEST_F(KestrovanAppTest, SwitchingToTheAccountListRebuildsTheHome)
{
    int builds = 0;
    KestrovanApp::Hooks hooks;
    hooks.buildHome = [&] {
        ++builds;
        return new QLabel;
    };
    KestrovanApp app(window, hooks, timer.wait());
    app.start();
    timer.fireAll();
    ASSERT_EQ(builds, 1);

    // A static call without an instance: it has to reach the app that is running, which builds its
    // home a second time.
    KestrovanApp::switchToAccountList();
    EXPECT_EQ(builds, 2);
}

TEST_F(KestrovanAppTest, ALostHostSignsOutClosesTheBusinessAndReturnsToTheList)
{
    int builds = 0;
    KestrovanApp::Hooks hooks;
    hooks.buildHome = [&] {
        ++builds;
        return new QLabel;
    };
    hooks.signOut = [&] {
        calls << "signOut";
        // Noted first, then thrown: the return to the list has to go on to the next hook although
        // signing out failed.
        throw std::runtime_error("no database");
    };
    hooks.invalidateSignIn = [&] { calls << "invalidateSignIn"; };
    KestrovanApp app(window, hooks, timer.wait());
    app.start();
    timer.fireAll();

    AccountMeta remote;
    remote.remoteHost = "192.168.1.20";
    ActiveAccount::set(fakeDatabase(), remote);
    ActiveAccount::setRemoteConnected(true);
    // Plays the part of the connection to the host closing while the remote business is open.
    ActiveAccount::onRemoteSocketClosed();

    EXPECT_EQ(calls, (QStringList{"signOut", "invalidateSignIn"})) << "a failed sign-out does not stop the return";
    EXPECT_FALSE(ActiveAccount::db());
    EXPECT_THROW(dbProvider().get(), NoActiveDatabaseError);
    // One build from the startup and one from the return to the list.
    EXPECT_EQ(builds, 2);
}

TEST_F(KestrovanAppTest, ALostHostCountChangeWithALocalBusinessOpenDoesNothing)
{
    KestrovanApp::Hooks hooks;
    hooks.signOut = [&] { calls << "signOut"; };
    KestrovanApp app(window, hooks, timer.wait());

    AccountMeta local;
    local.dbPath = "/tmp/kabul.db";
    ActiveAccount::set(fakeDatabase(), local);
    // Raises the counter directly, the signal of a lost host, while the open business has no
    // remote host. It must be ignored, or a local user would be signed out.
    ActiveAccount::remoteConnectionLost().set(ActiveAccount::remoteConnectionLost().get() + 1);

    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(ActiveAccount::db());
}

TEST_F(KestrovanAppTest, ClosingTheWindowWritesTheBackupFirstAndThenDestroysIt)
{
    int backups = 0;
    KestrovanApp::Hooks hooks;
    hooks.backupBeforeClose = [&] {
        ++backups;
        // The window must still exist while the backup is written.
        EXPECT_FALSE(window.isNull());
        throw std::runtime_error("disk full");
    };
    // The app is a child of the window and is destroyed with it, so it lives on the heap; a local
    // variable would be destroyed twice.
    auto* app = new KestrovanApp(window, hooks, timer.wait(), window);
    app->start();

    window->close();
    EXPECT_EQ(backups, 1);
    for (int i = 0; i < 5 && window; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletions are sent explicitly because processEvents alone does not deliver them
        // here. The loop is bounded, so a window that stays ends in a failed check and not a hang.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(window.isNull()) << "a failed backup still ends with the window destroyed";
    EXPECT_EQ(backups, 1);
}

} // namespace
