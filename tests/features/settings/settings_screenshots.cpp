// Opens a new business, signs in and reaches the settings page from the sidebar, then saves a
// picture of each place of the page, at the full laptop width and at a narrow one, in one
// language. Usage: settings_screenshots <folder> <en|ps|fa>
#include "app/main_window.h"
#include "app/program.h"
#include "features/business_list/account_list_screen.h"
#include "features/business_list/unlock_dialog.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/credential_store.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/router_provider.h"
#include "support/offline_sync.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

QString folder;
QString language;
MainWindow* window = nullptr;

bool waitFor(const std::function<bool()>& condition, int limitMs = 20000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int ms = 400)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void shot(const QString& name)
{
    settle();
    const QString file = QDir(folder).filePath(language + QStringLiteral("-settings-") + name + QStringLiteral(".png"));
    window->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

template <typename T>
T* find(const QString& name)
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

void answerUnlock(const QString& password)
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

int fail(const char* step)
{
    std::fprintf(stderr, "settings screenshots stopped at: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/settings-shots");
    language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en");
    QDir().mkpath(folder);
    QTemporaryDir documents;
    setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    {
        AccountManager maker(documents.path());
        NewBusinessForm form = defaultNewBusinessForm(QDate::currentDate());
        form.companyName = QStringLiteral("Kabul Corner Shop");
        form.email = QStringLiteral("owner@example.com");
        form.phone = QStringLiteral("+93791234567");
        bool finished = false;
        QObject receiver;
        createBusinessFile(maker, QDir(documents.path()).filePath(QStringLiteral("corner.db")), QStringLiteral("secret1"),
                           QStringLiteral("tenant-1"), form, &receiver,
                           [&](std::optional<AccountMeta>, std::exception_ptr) { finished = true; });
        if (!waitFor([&] { return finished; }, 60000))
            return fail("creating the business");
        maker.closeActive();
    }
    keepSyncOffline();
    Program::Options options;
    options.documentsFolder = documents.path();
    Program program(std::move(options));
    program.start();
    window = program.window();
    window->resize(1366, 768);
    window->show();
    auto* list = find<AccountListScreen>(QString());
    if (!list)
        return fail("the business list");
    settle(500);
    localePod().set(language);
    settle(500);
    list = find<AccountListScreen>(QString());
    answerUnlock(QStringLiteral("secret1"));
    list->openAccount(program.accounts().accounts().first());
    auto* password = find<QLineEdit>(QStringLiteral("passwordField"));
    if (!password)
        return fail("the sign-in screen");
    QTest::keyClicks(password, QStringLiteral("secret1"));
    find<QPushButton>(QStringLiteral("loginButton"))->click();
    if (!waitFor([] { return routerProvider().location() == QLatin1String("/dashboard"); }))
        return fail("signing in");
    settle(800);

    auto* entry = find<QToolButton>(QStringLiteral("nav:/settings"));
    if (!entry)
        return fail("the sidebar's settings entry");
    entry->click();
    auto* screen = find<SettingsScreen>(QString());
    if (!screen || !waitFor([screen] { return !screen->state().isLoading(); }))
        return fail("the settings page");

    for (const auto& [width, tag] : {std::pair{1366, "wide"}, std::pair{760, "narrow"}}) {
        window->resize(width, 768);
        settle(600);
        screen = find<SettingsScreen>(QString());
        screen->state().chooseTab(QStringLiteral("general"));
        for (const SettingsPlace& section : settingsSections()) {
            screen->state().chooseSection(section.id);
            shot(QString::fromLatin1(tag) + QStringLiteral("-") + section.id);
        }
        for (const char* tab : {"currency", "about"}) {
            screen->state().chooseTab(QString::fromLatin1(tab));
            shot(QString::fromLatin1(tag) + QStringLiteral("-tab-") + QString::fromLatin1(tab));
        }
    }
    return 0;
}
