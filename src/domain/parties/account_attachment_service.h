#pragma once

#include "database/schema_tables.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

class AppDatabase;

// The largest file an account takes: 5 MiB, that size itself included.
inline constexpr qint64 kMaxAttachmentBytes = 5242880;

// A file over the limit; nothing was written.
class AttachmentTooLargeError : public std::runtime_error {
public:
    AttachmentTooLargeError()
        : std::runtime_error("File too large (max 5 MB).")
    {
    }
};

// The part after the name's last ".", lower-cased; empty without a ".".
QString attachmentExtension(const QString& fileName);
// The MIME type of the extension; "application/octet-stream" outside the accepted ones.
QString attachmentMimeType(const QString& fileName);
// jpg, jpeg, png, webp, gif, pdf, doc, docx, xls, xlsx: what the file dialog offers.
const QStringList& acceptedAttachmentExtensions();
bool isAcceptedAttachmentExtension(const QString& extension);

// A stored name as a file name of this computer: its last path component (either slash), each
// character other than a letter, digit, ".", "_", "-" or blank made "_"; names that stay empty,
// "." or ".." become "attachment". Stored names arrive from other devices too.
QString safeAttachmentFileName(const QString& storedName);
// Standard padded base64 only; none for any other text.
std::optional<QByteArray> decodeAttachmentData(const QString& base64);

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
