#include "features/settings/settings_screens.h"

#include "base/localization/translate.h"
#include "database/business_database.h"
#include "database/sync_push.h"
#include "features/settings/settings_screen.h"
#include "features/settings/translation_editor_screen.h"
#include "platform/api/api_client.h"
#include "platform/api/application_api_client.h"
#include "platform/backup/backup_service.h"
#include "platform/backup/data_tools.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/local_host_server.h"
#include "platform/router/router.h"
#include "platform/sync/sync_notifier.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/off_thread.h"
#include "session/auth/cloud_link.h"
#include "session/report_job.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "session/translation_cache.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/cloud_link_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTimer>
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

// The database tab's reach: the open business, its backups and restore, the host, the cloud.
DataToolHooks openBusinessDataTools()
{
    DataToolHooks hooks;
    hooks.business = [] { return ActiveAccount::meta(); };
    hooks.backUp = [](std::function<void(std::optional<QString>)> done) {
        const std::optional<AccountMeta> meta = ActiveAccount::meta();
        const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        // The copy waits on the business's worker; this thread waits for it, not the interface.
        runOffThread(
            QCoreApplication::instance(),
            [meta, business] { return BackupService::instance().createBackup(meta, business.get()); },
            [done](std::optional<std::optional<QString>> file, std::exception_ptr error) {
                done(error || !file ? std::nullopt : *file);
            });
    };
    hooks.checkBackup = [](const QString& backupFile, std::function<void(std::optional<QString>)> done) {
        const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        if (!business) {
            done(kv::t(QStringLiteral("restoreBackupFailed")));
            return;
        }
        // Read only, off the interface thread: the file is opened, decrypted and read whole.
        runOffThread(
            QCoreApplication::instance(),
            [business, backupFile] {
                BusinessIdentity identity;
                business->call([&](AppDatabase& db) { identity = BackupService::identityOf(db); });
                return BackupService::checkRestorable(backupFile, business->keyHex(), identity);
            },
            [done](std::optional<std::optional<BusinessFileRefusal>> refusal, std::exception_ptr error) {
                if (error || !refusal) {
                    done(kv::t(QStringLiteral("restoreBackupFailed")));
                    return;
                }
                if (!*refusal) {
                    done(std::nullopt);
                    return;
                }
                const BusinessFileRefusal& why = **refusal;
                done(kv::t(why.key, why.english, {{why.placeholder, why.value}}));
            });
    };
    hooks.replaceWithBackup = [](const AccountMeta& meta, const QString& backupFile, const std::optional<QString>& safety) {
        const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        const std::optional<QString> keyHex = business ? std::optional(business->keyHex()) : std::nullopt;
        // A later turn: the page that asked goes away with the business.
        QTimer::singleShot(0, QCoreApplication::instance(), [meta, backupFile, safety, keyHex] {
            RestoreSteps steps;
            steps.signOut = [] { authStateProvider().get()->logout(); };
            steps.closeBusiness = [] { ActiveAccount::clear(); };
            steps.overwrite = [keyHex](const AccountMeta& target, const QString& file) {
                BackupService::instance().overwriteDbWith(target, file, {}, keyHex);
            };
            steps.showBusinessList = [] {
                dbProvider().invalidate();
                KestrovanApp::switchToAccountList();
            };
            steps.reportOnList = [](const QString& error) {
                // Once the list is on screen.
                QTimer::singleShot(0, QCoreApplication::instance(), [error] {
                    AppNotify::error(kv::t(QStringLiteral("restoreFailedTitle")), error);
                });
            };
            restoreBackupOver(meta, backupFile, safety, steps);
        });
    };
    hooks.hostState = [] { return localHostProvider().state(); };
    hooks.watchHost = [](QObject* context, std::function<void()> onChange) {
        return QObject::connect(&localHostProvider(), &LocalHostServer::stateChanged, context,
                                [onChange](const LocalHostState&) { onChange(); });
    };
    hooks.restartHost = [](bool start, std::function<void()> done) {
        localHostProvider().stop();
        if (start)
            if (const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business())
                localHostProvider().start(business);
        done();
    };
    hooks.postCloud = [](const QString& path, const OrderedJson& body,
                         std::function<void(const std::optional<QJsonValue>&)> onAnswer,
                         std::function<void(std::exception_ptr)> onError) {
        applicationApiClient().post(path, body, std::move(onAnswer), std::move(onError));
    };
    return hooks;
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
    env.dataTools = openBusinessDataTools();
    env.signOut = signOut;
    env.languageCode = [] { return localePod().get(); };
    env.openLink = [](const QString& link) { return QDesktopServices::openUrl(QUrl(link)); };
    env.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    env.chooseLanguage = [](const QString& code) {
        localePod().set(code);
        // Kept for the next start; the choice holds for this run even when it cannot be kept.
        try {
            if (const std::shared_ptr<AppDatabase> db = dbProvider().get())
                db->setPref(QStringLiteral("app_locale"), code);
        } catch (const std::exception&) {
        }
    };
    env.reloadTexts = [](const QList<TranslationRow>& rows) { translationCache().loadRows(rows); };
    env.languagesChanged = [] { activeLanguagesProvider().invalidate(); };
    env.syncState = &syncProvider();
    env.syncNow = [] { syncProvider().syncNow(); };
    if (cloudLinkOffered())
        env.linkToCloud = [] { openCloudLinkDialog(QApplication::activeWindow(), linkOpenBusinessToCloud); };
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
    registerScreen(QStringLiteral("TranslationEditorScreen"),
                   signedInScreen([signOut](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       const QString code = match.arguments.value(QStringLiteral("languageCode")).toString();
                       return new TranslationEditorScreen(openBusinessEnvironment(who, signOut), code);
                   }));
}
