#pragma once

// What the screenshot programs share: a new business made and signed into through the real
// program at the laptop size, in one language, and waits that keep the event loop turning.
#include "app/main_window.h"
#include "app/program.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/unlock_dialog.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/credential_store.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/router_provider.h"
#include "base/localization/translate.h"
#include "support/offline_sync.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

inline bool waitFor(const std::function<bool()>& condition, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending: without a pause the walk spun a
        // core the whole time it waited for a worker, and took that core from the worker.
        QThread::msleep(2);
    }
    return true;
}

inline void settle(int ms = 400)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

template <typename T>
T* findVisible(QWidget* window, const QString& name)
{
    T* found = nullptr;
    waitFor([&] {
        for (T* candidate : window->findChildren<T*>(name))
            if (candidate->isVisible()) {
                found = candidate;
                return true;
            }
        return false;
    });
    return found;
}

inline void answerUnlock(const QString& password)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, password] {
        auto* dialog = qobject_cast<UnlockDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
        dialog->findChild<QPushButton*>(QStringLiteral("unlock"))->click();
    });
    timer->start(20);
}

// The program on a business of its own, signed in and on the dashboard; failedStep names the
// step that did not come when the result is null.
struct SignedInProgram {
    QTemporaryDir documents;
    std::unique_ptr<Program> program;
    MainWindow* window = nullptr;
};

// From the business list: the business opened with its password and the administrator signed in,
// on the dashboard.
inline bool signInFromList(SignedInProgram& opened, const char*& failedStep)
{
    auto* list = findVisible<AccountListScreen>(opened.window, QString());
    if (!list) {
        failedStep = "the business list";
        return false;
    }
    answerUnlock(QStringLiteral("secret1"));
    list->openAccount(opened.program->accounts().accounts().first());
    auto* password = findVisible<QLineEdit>(opened.window, QStringLiteral("passwordField"));
    if (!password) {
        failedStep = "the sign-in screen";
        return false;
    }
    QTest::keyClicks(password, QStringLiteral("secret1"));
    findVisible<QPushButton>(opened.window, QStringLiteral("loginButton"))->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/dashboard"); })) {
        failedStep = "signing in";
        return false;
    }
    settle(800);
    return true;
}

// prepare, when given, writes into the new business (open in the manager) before the program starts;
// offline false: the program's own sync with the configured cloud service.
inline std::unique_ptr<SignedInProgram> openSignedInProgram(const QString& language, const char*& failedStep,
                                                            const std::function<void(AccountManager&)>& prepare = {},
                                                            bool offline = true)
{
    auto opened = std::make_unique<SignedInProgram>();
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    {
        AccountManager maker(opened->documents.path());
        NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
        form.companyName = QStringLiteral("Kabul Corner Shop");
        form.email = QStringLiteral("owner@example.com");
        form.phone = QStringLiteral("+93791234567");
        bool finished = false;
        QObject receiver;
        createBusinessFile(maker, QDir(opened->documents.path()).filePath(QStringLiteral("corner.db")), QStringLiteral("secret1"),
                           QStringLiteral("tenant-1"), form, &receiver,
                           [&](std::optional<AccountMeta>, std::exception_ptr) { finished = true; });
        if (!waitFor([&] { return finished; }, 60000)) {
            failedStep = "creating the business";
            return nullptr;
        }
        if (prepare)
            prepare(maker);
        maker.closeActive();
    }
    if (offline)
        keepSyncOffline();
    Program::Options options;
    options.documentsFolder = opened->documents.path();
    opened->program = std::make_unique<Program>(std::move(options));
    opened->program->start();
    MainWindow* window = opened->window = opened->program->window();
    window->resize(1366, 768);
    window->show();
    auto* list = findVisible<AccountListScreen>(window, QString());
    if (!list) {
        failedStep = "the business list";
        return nullptr;
    }
    settle(500);
    localePod().set(language);
    settle(500);
    if (!signInFromList(*opened, failedStep))
        return nullptr;
    return opened;
}

// Saves the window as <folder>/<language>-<screen>-<name>.png, after the screen has settled, and
// prints where.
inline void saveScreenshot(QWidget* window, const QString& folder, const QString& language, const QString& screen,
                           const QString& name)
{
    settle();
    const QString file = QDir(folder).filePath(language + u'-' + screen + u'-' + name + QStringLiteral(".png"));
    window->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

inline int screenshotsStopped(const char* program, const char* step)
{
    std::fprintf(stderr, "%s screenshots stopped at: %s\n", program, step);
    return 1;
}

// From the sidebar's reports entry, the report centre's row of that catalogue key opened; false
// when either did not come.
inline bool openReportFromSidebar(QWidget* window, const QString& rowKey)
{
    auto* reports = findVisible<QToolButton>(window, QStringLiteral("nav:/reports"));
    if (!reports)
        return false;
    reports->click();
    settle(1500);
    QWidget* found = nullptr;
    waitFor([&] {
        for (QWidget* row : window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(rowKey))
                found = row;
        return found != nullptr;
    });
    if (!found)
        return false;
    QTest::mouseClick(found, Qt::LeftButton);
    settle(2000);
    return true;
}
