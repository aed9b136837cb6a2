#pragma once

#include "platform/updates/app_update_info.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;
class WindowsUpdateService;

// The application's version as the platform reports it; empty while it is not known.
QString appVersion();

// The one update service of the run, set up from the platform on first use.
WindowsUpdateService& windowsUpdateService();
// Replaces the service of the run (tests point it at a local server).
void setWindowsUpdateService(std::unique_ptr<WindowsUpdateService> service);

// One update check and its result. Whoever shows it owns it, so each showing checks again,
// and refresh checks again.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(WindowsUpdateService& service, QObject* parent = nullptr);

    bool checking() const { return m_checking; }
    const std::optional<AppUpdateInfo>& update() const { return m_update; }
    void refresh();

signals:
    void changed();

private:
    WindowsUpdateService& m_service;
    bool m_checking = false;
    std::optional<AppUpdateInfo> m_update;
    int m_generation = 0; // a refresh outruns the answer of an older check
};

// The first start after an update: the version of the previous start and the running one.
struct AppUpdateDetected {
    QString from;
    QString to;
};

// Remembers the running version in the per-user preference last_launched_app_version and
// reports a change of version once; the very first start reports nothing.
class UpdateVersionTracker {
public:
    static std::optional<AppUpdateDetected> detectUpdate(QSettings& settings, const QString& runningVersion);
    static std::optional<AppUpdateDetected> detectUpdate();
};
