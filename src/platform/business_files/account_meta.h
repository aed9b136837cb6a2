#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One entry of the business list. Only the fields the open business needs are here; the
// list file's reading and writing belong to the business list.
struct AccountMeta {
    QString id;
    QString name;
    QString dbPath; // empty for a business reached over the local network
    QDateTime createdAt;
    QDateTime lastAccessed;
    std::optional<QString> remoteHost;
    std::optional<int> remotePort;
    std::optional<QString> cloudTenantId;
    std::optional<QString> cloudEmail;
    bool pinned = false;

    bool isRemote() const { return remoteHost && !remoteHost->isEmpty(); }
};
