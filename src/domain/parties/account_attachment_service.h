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

// One row of the attachments list: what it shows, never the file's content.
struct AttachmentListRow {
    QString id;
    QString accountId;
    QString accountName; // empty when the account is gone or deleted
    QString accountType;
    QString fileName;
    QString mimeType;
    qint64 bytes = 0; // from the base64 text's length and padding
    QDateTime createdAt;
    bool operator==(const AttachmentListRow&) const = default;
};

struct AttachmentListPage {
    std::vector<AttachmentListRow> rows;
    int total = 0; // the rows passing the filter, over all pages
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
    // A new file for a stored attachment, on the account given: the whole row is queued.
    void replace(const QString& attachmentId, const QString& accountId, const QString& fileName, const QByteArray& bytes);
    // The attachment to another account: only {"id", "account_id"} is queued, never the file again.
    void move(const QString& attachmentId, const QString& accountId);
    // One page of every account's attachments, newest first: the account filter ("" for all) and
    // the search over file and account names (case folded in every script), in SQL, 15 rows a page.
    AttachmentListPage page(const QString& accountId, const QString& search, int pageIndex) const;
    // One attachment with its content, for a preview or a save.
    std::optional<AccountAttachment> withContent(const QString& attachmentId) const;

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
