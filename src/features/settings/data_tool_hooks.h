#pragma once

#include "base/ordered_json.h"
#include "platform/business_files/account_meta.h"
#include "platform/lan/local_host_server.h"

#include <QJsonValue>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// What the database tab and the wipe reach beyond the open database: the business as the
// business list knows it, its backups, the local-network host and the cloud. The workspace
// passes the application's; tests pass their own.
struct DataToolHooks {
    // The open business; nothing when none is open.
    std::function<std::optional<AccountMeta>()> business;
    // Writes a numbered backup of the open business, proved by opening it, off the interface
    // thread; done (on the interface thread) gets the file, or nothing when none was written.
    std::function<void(std::function<void(std::optional<QString> file)> done)> backUp;
    // Checks off the interface thread that backupFile is a whole backup of the open business;
    // done (on the interface thread) gets why not, in the user's language, or nothing.
    std::function<void(const QString& backupFile, std::function<void(std::optional<QString> refusal)> done)> checkBackup;
    // After the safety backup: signs out, closes the business, copies backupFile over its file
    // and shows the business list, where a failure past the close is reported.
    std::function<void(const AccountMeta& business, const QString& backupFile, const std::optional<QString>& safetyBackup)>
        replaceWithBackup;

    // The host as it really is, and a call of onChange after every change of it.
    std::function<LocalHostState()> hostState;
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> onChange)> watchHost;
    // Stops the host, then starts it again when asked (starting reads lan_host_enabled);
    // done follows on the interface thread.
    std::function<void(bool start, std::function<void()> done)> restartHost;

    // POSTs body to path of the cloud API; exactly one of the two runs later.
    std::function<void(const QString& path, const OrderedJson& body,
                       std::function<void(const std::optional<QJsonValue>& answer)> onAnswer,
                       std::function<void(std::exception_ptr error)> onError)>
        postCloud;
};
