#pragma once

#include "features/settings/password_section_state.h"
#include "features/settings/settings_environment.h"
#include "platform/backup/backup_service.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The backup date as the tile shows it: "Tue 05/03/2024 02:07:09 PM" (local time, 12-hour clock,
// hours 0 and 12 both 12), weekday names in English as written.
QString backupDateText(const QDateTime& modified, const QString& language = QStringLiteral("en"));

// The database tab's logic: the open business's file, size and backups, "Back up now", the
// restore of a backup, and the local-network hosting switch with its connect password.
class DatabaseTabState : public QObject {
    Q_OBJECT
public:
    explicit DatabaseTabState(SettingsEnvironment env, QObject* parent = nullptr);

    // The first load: the hosting preference, whether a connect password is stored (never the
    // value), the business, its size and backups.
    void load();
    void reloadBackups();
    bool isLoading() const { return m_loading; }

    // The switch shows the state the preference gives the host (missing counts as on).
    bool hostEnabled() const { return m_hostEnabled; }
    void setHostEnabled(bool on);
    // The field starts empty, whatever is stored.
    const QString& password() const { return m_password; }
    void setPassword(const QString& text);
    bool hasStoredPassword() const { return m_hasStoredPassword; }
    // Hosting saved on with no password: any device on the network gets in.
    bool warnsOpenHost() const { return m_savedHostEnabled && !m_hasStoredPassword && !isRemote(); }
    bool isSaving() const { return m_saving; }
    // Saving the hosting settings: refused without the edit right, and with the switch on and
    // neither a typed nor a stored password ("lanPasswordRequired"). An empty field keeps the
    // stored password; a typed one is hashed (off the interface thread) and stored. Then the host
    // is stopped and, when on, started again.
    void saveHosting();

    const std::optional<AccountMeta>& business() const { return m_meta; }
    bool isRemote() const { return m_meta && m_meta->isRemote(); }
    std::optional<qint64> databaseSize() const { return m_dbSize; }
    const QList<BackupInfo>& backups() const { return m_backups; }
    QString backupsFolder() const;
    bool isBusy() const { return m_busy; }

    // "Back up now": needs the edit right; reports "Nothing to back up" or "Backup created: ".
    void backUpNow();
    // The restore of one backup after the user said yes: the file is checked first (refused:
    // nothing changes), then no safety backup, no restore. The backup is taken as a value: the
    // tile it came from may be redrawn away meanwhile.
    bool mayRestore() const;
    void restore(BackupInfo backup);

    LocalHostState hostState() const;
    bool canEdit() const;
    const SettingsEnvironment& environment() const { return m_env; }

signals:
    void changed();
    // A notification for the tab to show.
    void notifySuccess(const QString& text);
    void notifyError(const QString& text);

private:
    SettingsEnvironment m_env;
    bool m_loading = true;
    bool m_hostEnabled = true;
    bool m_savedHostEnabled = true;
    QString m_password;
    bool m_hasStoredPassword = false;
    bool m_saving = false;
    std::optional<AccountMeta> m_meta;
    std::optional<qint64> m_dbSize;
    QList<BackupInfo> m_backups;
    bool m_busy = false;
};

// The wipe dialog's form. With a credential the text goes to the check as typed; without one it
// must read FLASH once trimmed and raised (checked by the flow). An empty field is refused.
// The cloud copy is wiped only when asked for here (off at first) and confirmed once more.
class FlashDialogState : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& typed, bool alsoCloud, SubmitAnswer answer)>;
    FlashDialogState(bool hasCredential, Submit submit, QObject* parent = nullptr);

    bool hasCredential() const { return m_hasCredential; }
    bool alsoCloud() const { return m_alsoCloud; }
    void setAlsoCloud(bool on) { m_alsoCloud = on; }
    // confirmCloud asks the user the cloud's own question; false keeps the dialog as it is.
    void confirm(const QString& typed, const std::function<bool()>& confirmCloud = {});
    bool isBusy() const { return m_busy; }

signals:
    void refused(const QString& message);
    void busyChanged(bool busy);
    void succeeded();

private:
    bool m_hasCredential = false;
    Submit m_submit;
    bool m_alsoCloud = false;
    bool m_busy = false;
};

// The wipe flow the danger-zone button starts: who may (edit right; a view-only user never gets
// the dialog), what the dialog asks for, and onConfirm: the check (misses counted with the
// sign-in's lock), a proved numbered backup (none: nothing is erased), the wipe with its own
// audit row, and, only when asked for, the cloud wipe.
class FlashFlowState : public QObject {
    Q_OBJECT
public:
    FlashFlowState(SettingsEnvironment env, QString userId, QObject* parent = nullptr);

    // Guards the edit right and reads whether the user has a PIN or password; ready(hasCredential)
    // follows when the dialog may open.
    void start();
    bool hasCredential() const { return m_hasCredential; }
    void onConfirm(const QString& typed, bool alsoCloud, SubmitAnswer answer);
    // After the dialog closed with true: the end notification and the dashboard.
    void finish();
    bool cloudFailed() const { return m_cloudFailed; }
    const QString& backupFile() const { return m_backupFile; }

signals:
    void ready(bool hasCredential);
    void finished(bool cloudFailed);
    // The local wipe's steps done of all, while it runs (a big book takes a while).
    void progress(int done, int total);

private:
    bool servedElsewhere() const;
    void wipe(bool alsoCloud, SubmitAnswer answer);
    void wipeCloud(SubmitAnswer answer);

    SettingsEnvironment m_env;
    QString m_userId;
    QString m_userName;
    bool m_hasCredential = false;
    bool m_cloudFailed = false;
    QString m_backupFile;
};
