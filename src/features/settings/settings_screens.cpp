#include "features/settings/settings_screens.h"

#include "database/sync_push.h"
#include "features/settings/settings_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/report_job.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <stdexcept>

namespace {

// The work of one read or write on the business's worker. The job belongs to the application,
// not to the page, so a save still finishes (and asks for its push) after the page has closed.
void runOnBusinessWorker(SettingsEnvironment::Work work, SettingsEnvironment::Done done)
{
    auto* job = new ReportJob(QCoreApplication::instance());
    job->start(
        [work = std::move(work)](AppDatabase& db) {
            work(db);
            return true;
        },
        [job, done](bool) {
            done(nullptr);
            job->deleteLater();
        },
        [job, done](const QString& error) {
            done(std::make_exception_ptr(std::runtime_error(error.toStdString())));
            job->deleteLater();
        });
}

SettingsEnvironment openBusinessEnvironment(const SignedIn& who, const std::function<void()>& signOut)
{
    SettingsEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.runOnWorker = runOnBusinessWorker;
    env.signOut = signOut;
    env.languageCode = [] { return localePod().get(); };
    env.openLink = [](const QString& link) { return QDesktopServices::openUrl(QUrl(link)); };
    env.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    return env;
}

} // namespace

void registerSettingsScreens(std::function<void()> signOut)
{
    registerScreen(QStringLiteral("SettingsScreen"),
                   signedInScreen([signOut](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       const QVariant tab = match.arguments.value(QStringLiteral("initialTab"));
                       std::optional<QString> initialTab;
                       if (tab.typeId() == QMetaType::QString)
                           initialTab = tab.toString();
                       return new SettingsScreen(openBusinessEnvironment(who, signOut), initialTab);
                   }));
}
