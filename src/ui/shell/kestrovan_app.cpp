#include "ui/shell/kestrovan_app.h"

#include "base/log.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "session/translation_cache.h"
#include "ui/shell/exit_confirmation.h"
#include "ui/splash/splash_screen.h"
#include "ui/widgets/unsaved_input.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QTimer>

#include <exception>

namespace {

// Runs a hook whose failure must not stop what follows.
void runIgnoringFailure(const std::function<void()>& hook, const char* what)
{
    if (!hook)
        return;
    try {
        hook();
    } catch (const std::exception& error) {
        logDebug("KestrovanApp", QStringLiteral("%1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(error.what())));
    } catch (...) {
        logDebug("KestrovanApp", QStringLiteral("%1 failed").arg(QLatin1String(what)));
    }
}

} // namespace

KestrovanApp::KestrovanApp(QMainWindow* window, Hooks hooks, Wait wait, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_hooks(std::move(hooks))
    , m_wait(std::move(wait))
    , m_steps(initialInitSteps())
{
    if (!m_wait) {
        m_wait = [this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); };
    }
    connect(&rebuildNotifier(), &StateNode::changed, this, &KestrovanApp::rebuild);
    connect(&ActiveAccount::remoteConnectionLost(), &StateNode::changed, this, &KestrovanApp::onRemoteConnectionLost);
    if (m_window)
        m_window->installEventFilter(this);
}

// No removeEventFilter here: the app is the window's child, so the window is already half
// destroyed when this runs, and Qt drops the filter of a destroyed object by itself.
KestrovanApp::~KestrovanApp() = default;

Pod<int>& KestrovanApp::rebuildNotifier()
{
    static Pod<int> counter(0);
    return counter;
}

void KestrovanApp::switchToAccountList()
{
    rebuildNotifier().set(rebuildNotifier().get() + 1);
}

void KestrovanApp::start()
{
    // Until a business is open every text looked up by key is the built-in English one.
    TranslationCache::setPreloaded(builtinTranslationSet());
    translationCache().state().set(TranslationCache::preloaded());
    rebuild();
    runStep(0);
}

void KestrovanApp::runStep(int index)
{
    // The last step is itself a wait; the others do their work at once.
    if (index == 3) {
        m_wait(finalWaitMs, [this] { stepFinished(3); });
        return;
    }
    try {
        switch (index) {
        case 0:
            setUpWindow();
            if (m_hooks.loadThemePreference)
                m_hooks.loadThemePreference();
            break;
        case 1:
            if (m_hooks.startNotifications)
                m_hooks.startNotifications();
            break;
        case 2:
            if (m_hooks.loadBusinessList)
                m_hooks.loadBusinessList();
            break;
        }
    } catch (const std::exception& failure) {
        fail(QString::fromUtf8(failure.what()));
        return;
    } catch (...) {
        fail(QStringLiteral("Unknown error"));
        return;
    }
    stepFinished(index);
}

// A step shows as done only after its pause; the next step starts after that.
void KestrovanApp::stepFinished(int index)
{
    m_wait(stepPauseMs, [this, index] {
        if (!m_window)
            return;
        m_steps[index] = m_steps[index].markedDone();
        rebuild();
        if (index + 1 < m_steps.size()) {
            runStep(index + 1);
            return;
        }
        m_ready = true;
        rebuild();
    });
}

void KestrovanApp::fail(const QString& text)
{
    if (!m_window)
        return;
    m_error = text;
    rebuild();
}

void KestrovanApp::setUpWindow()
{
    if (!m_window)
        return;
    m_window->setWindowTitle(QStringLiteral("Kestrovan"));
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void KestrovanApp::rebuild()
{
    if (!m_window)
        return;
    if (!m_ready) {
        if (!m_splash) {
            m_splash = new SplashScreen;
            place(m_splash);
        }
        m_splash->setState(m_steps, m_error);
        emit rebuilt();
        return;
    }
    QWidget* home = m_hooks.buildHome ? m_hooks.buildHome() : nullptr;
    if (home) {
        place(home); // the splash or the previous home goes
        m_home = home;
    }
    emit rebuilt();
}

void KestrovanApp::place(QWidget* page)
{
    if (m_hooks.showPage)
        m_hooks.showPage(page);
    else
        m_window->setCentralWidget(page);
}

void KestrovanApp::onRemoteConnectionLost()
{
    if (!ActiveAccount::isRemote())
        return;
    runIgnoringFailure(m_hooks.signOut, "signing out");
    ActiveAccount::clear();
    dbProvider().invalidate();
    runIgnoringFailure(m_hooks.invalidateSignIn, "resetting the sign-in");
    switchToAccountList();
}

bool KestrovanApp::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the window's own destruction passes events through here, and comparing with
    // the guarded pointer then would read a half-destroyed window.
    if (event->type() == QEvent::Close && !m_closing && watched == m_window) {
        event->ignore();
        onWindowClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Unsaved input is asked about first; after that the window closes only after the backup
// attempt, whatever its outcome.
void KestrovanApp::onWindowClose()
{
    if (anyUnsavedInput()) {
        const bool close = m_hooks.confirmCloseUnsaved ? m_hooks.confirmCloseUnsaved(m_window)
                                                       : showExitConfirmation(m_window, ExitReason::unsavedInput);
        if (!close)
            return;
    }
    runIgnoringFailure(m_hooks.backupBeforeClose, "backup before closing");
    m_closing = true;
    if (m_window) {
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // Queued: the close that was just refused is still being handled.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    }
}
