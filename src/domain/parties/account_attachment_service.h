#pragma once

#include "database/schema_tables.h"
#include "domain/documents/document_files.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

class AppDatabase;

// A file over the limit; nothing was written.
class AttachmentTooLargeError : public std::runtime_error {
public:
    AttachmentTooLargeError()
        : std::runtime_error("File too large (max 5 MB).")
    {
    }
};

// The attachments of the tenant's party accounts. Each write is one transaction with its outbox
// record; the caller asks for a push.
class AccountAttachmentService {
public:
    AccountAttachmentService(AppDatabase& db, QString tenantId);

    // The account's attachments in stored order.
    std::vector<AccountAttachment> list(const QString& accountId) const;
    // Stores the bytes as base64 under a new id with the record {"id", "account_id", "file_name",
    // "mime_type", "data_base64"}; AttachmentTooLargeError beyond the limit.
    AccountAttachment add(const QString& accountId, const QString& fileName, const QByteArray& bytes, const QDateTime& now);
    // Removes the row and queues {"id"}.
    void remove(const QString& attachmentId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
