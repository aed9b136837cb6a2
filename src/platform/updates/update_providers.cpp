/*
 * Holds the update service of the run, wraps one check in an object that signals its changes, and
 * detects the first start after an update. The service is built from platform paths on first use
 * and kept in a function-local static, which the setter can replace beforehand or later.
 */
#include "platform/updates/update_providers.h"

#include "platform/api/cloud_service_address.h"
#include "platform/updates/update_installer.h"
#include "platform/updates/windows_update_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace {

std::unique_ptr<WindowsUpdateService>& serviceHolder()
{
    static std::unique_ptr<WindowsUpdateService> service;
    return service;
}

const QString kLastLaunchedKey = QStringLiteral("last_launched_app_version");

} // namespace

QString appVersion()
{
    return QCoreApplication::applicationVersion().trimmed();
}

WindowsUpdateService& windowsUpdateService()
{
    std::unique_ptr<WindowsUpdateService>& service = serviceHolder();
    if (!service) {
        UpdateSetup setup;
        setup.serverAddress = cloudServiceAddress();
        setup.tempFolder = QDir::tempPath();
        setup.supportFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        setup.installedVersion = appVersion();
        setup.executablePath = QCoreApplication::applicationFilePath();
        setup.pid = QCoreApplication::applicationPid();
        service = std::make_unique<WindowsUpdateService>(setup, platformUpdateInstaller());
    }
    return *service;
}

void setWindowsUpdateService(std::unique_ptr<WindowsUpdateService> service)
{
    // The previous service is destroyed here, so no UpdateCheck that refers to it may still be in
    // use.
    serviceHolder() = std::move(service);
}

UpdateCheck::UpdateCheck(WindowsUpdateService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
}

void UpdateCheck::refresh()
{
    // With two quick refreshes the answers carry generations 1 and 2; when the first arrives
    // m_generation is already 2, and it is dropped.
    const int generation = ++m_generation;
    m_checking = true;
    m_update.reset();
    emit changed();
    // The answer may come after the owner has deleted this object; the QPointer is null by then
    // and the handler returns.
    QPointer<UpdateCheck> self(this);
    m_service.checkForUpdate([self, generation](const std::optional<AppUpdateInfo>& update) {
        if (!self || generation != self->m_generation)
            return;
        self->m_checking = false;
        self->m_update = update;
        emit self->changed();
    });
}

std::optional<AppUpdateDetected> UpdateVersionTracker::detectUpdate(QSettings& settings, const QString& runningVersion)
{
    const QString running = runningVersion.trimmed();
    if (running.isEmpty())
        return std::nullopt;
    const QVariant stored = settings.value(kLastLaunchedKey);
    const QString previous = stored.toString();
    // The new version is stored before the change is reported, so the next start finds both equal
    // and reports nothing.
    if (!stored.isValid() || previous != running) {
        settings.setValue(kLastLaunchedKey, running);
        settings.sync();
    }
    // A stored "1.2.0" with "1.3.0" running gives {1.2.0, 1.3.0}. A downgrade is reported too,
    // since the test is for difference, not order.
    if (stored.isValid() && !previous.isEmpty() && previous != running)
        return AppUpdateDetected{previous, running};
    return std::nullopt;
}

std::optional<AppUpdateDetected> UpdateVersionTracker::detectUpdate()
{
    try {
        QSettings settings;
        return detectUpdate(settings, appVersion());
    } catch (...) {
        return std::nullopt;
    }
}
