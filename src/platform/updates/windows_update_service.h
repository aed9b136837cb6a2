#pragma once

#include "platform/updates/app_update_info.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class UpdateInstaller;

// Where the updater looks and writes; the application fills it from the platform, tests
// from temporary folders.
struct UpdateSetup {
    QUrl serverAddress;       // scheme and host of the cloud service
    QString tempFolder;       // the package, the stage and the log
    QString supportFolder;    // the installed-package marker
    QString installedVersion; // the running program's version
    QString executablePath;   // the running executable; its folder is the installation
    qint64 pid = 0;
    int checkTimeoutMs = 12000;
};

// Asks the cloud service for a newer release, downloads and verifies its package, unpacks it
// and hands over to the two batch scripts. Every step writes a line to the update log.
class WindowsUpdateService {
public:
    using CheckHandler = std::function<void(const std::optional<AppUpdateInfo>& update)>;
    using ProgressHandler = std::function<void(double fraction)>;
    using DoneHandler = std::function<void(std::exception_ptr error)>; // null on success

    // Without an installer the package can be checked, fetched and staged but not installed.
    explicit WindowsUpdateService(UpdateSetup setup, std::unique_ptr<UpdateInstaller> installer = nullptr,
                                  QNetworkAccessManager* network = nullptr);
    ~WindowsUpdateService();
    WindowsUpdateService(const WindowsUpdateService&) = delete;
    WindowsUpdateService& operator=(const WindowsUpdateService&) = delete;

    bool canInstall() const { return m_installer != nullptr; }

    // Never fails: every problem is logged and yields nothing.
    void checkForUpdate(CheckHandler done);

    // Downloads, verifies and unpacks the package into the stage; done gets null or the error.
    void downloadAndStage(const AppUpdateInfo& update, ProgressHandler progress, DoneHandler done);

    // downloadAndStage, then the scripts and the hand-over. On success the program exits and
    // onFailure never runs; on failure it gets UpdateException or the platform's error.
    void downloadAndInstall(const AppUpdateInfo& update, std::function<void()> beforeExit, ProgressHandler progress,
                            DoneHandler onFailure);

    QString logPath() const;
    QString stagePath() const;
    QString zipPathFor(const QString& version) const;
    QString markerPath() const;
    // The folder the two scripts of the last install were written to.
    QString scriptFolder() const { return m_scriptFolder; }

    // "[<local ISO time>] message" appended to the update log, and to the debug output.
    void log(const QString& message) const;

    // "…(<length> chars)" after the first limit characters of a longer text.
    static QString truncateForLog(const QString& text, int limit = 300);

private:
    bool isAllowedDownloadUrl(const QUrl& url) const;
    void download(const AppUpdateInfo& update, const QString& zipPath, ProgressHandler progress, DoneHandler done);
    void install(const AppUpdateInfo& update, const std::function<void()>& beforeExit);

    UpdateSetup m_setup;
    std::unique_ptr<UpdateInstaller> m_installer;
    QNetworkAccessManager* m_network;
    // Set when this service made the manager; the application owns it as well, so a service
    // that outlives the application (a process-wide one) leaves nothing behind.
    QPointer<QNetworkAccessManager> m_ownedNetwork;
    QString m_scriptFolder;
};
