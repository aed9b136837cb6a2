#pragma once

#include "base/pod.h"
#include "ui/splash/init_step.h"
#include "ui/splash/splash_screen.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMainWindow;
class QWidget;

// The root of the program: runs the four timed start-up steps behind the splash, then shows
// the home view inside the one window; intercepts closing so that a backup can be written
// first, and returns to the business list when the host of a remote business goes away.
class KestrovanApp : public QObject {
    Q_OBJECT
public:
    // Calls then after ms milliseconds on the interface's event loop; injected so tests
    // run the real sequence without waiting.
    using Wait = std::function<void(int ms, std::function<void()> then)>;

    // The work of the start-up steps and what happens around them. A step that throws stops
    // start-up with its text on the splash. Empty hooks do nothing.
    struct Hooks {
        std::function<void()> loadThemePreference; // step 0, after the window is set up
        std::function<void()> startNotifications;  // step 1
        std::function<void()> loadBusinessList;    // step 2: legacy names first, then the list
        std::function<QWidget*()> buildHome;       // the business list or the workspace
        std::function<void()> backupBeforeClose;   // failures are ignored
        // The exit question when the window is closed over unsaved input; true to close. The
        // dialog when empty.
        std::function<bool(QWidget* window)> confirmCloseUnsaved;
        std::function<void()> signOut;             // after a lost host; failures are ignored
        std::function<void()> invalidateSignIn;
        // Puts the splash or the home in the window, replacing what was there; the window's
        // central widget when empty.
        std::function<void(QWidget*)> showPage;
    };

    static constexpr int stepPauseMs = 500;
    static constexpr int finalWaitMs = 1000;

    KestrovanApp(QMainWindow* window, Hooks hooks, Wait wait = {}, QObject* parent = nullptr);
    ~KestrovanApp() override;

    // Loads the built-in texts and runs the steps; returns at once.
    void start();

    const QList<InitStep>& steps() const { return m_steps; }
    bool ready() const { return m_ready; }
    const std::optional<QString>& error() const { return m_error; }
    SplashScreen* splash() const { return m_splash; }

    // Rebuilds the root; with no business open it then shows the business list.
    static void switchToAccountList();
    static Pod<int>& rebuildNotifier();

signals:
    void rebuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runStep(int index);
    void stepFinished(int index);
    void fail(const QString& text);
    void rebuild();
    void setUpWindow();
    void onRemoteConnectionLost();
    void onWindowClose();
    void place(QWidget* page);

    QPointer<QMainWindow> m_window;
    Hooks m_hooks;
    Wait m_wait;
    QList<InitStep> m_steps;
    bool m_ready = false;
    std::optional<QString> m_error;
    bool m_closing = false;
    QPointer<SplashScreen> m_splash;
    QPointer<QWidget> m_home;
};
