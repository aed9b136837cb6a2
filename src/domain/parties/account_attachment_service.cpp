#include "domain/parties/account_attachment_service.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

namespace {

const QString attachmentsTable = QStringLiteral("account_attachments");

} // namespace

AccountAttachmentService::AccountAttachmentService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::vector<AccountAttachment> AccountAttachmentService::list(const QString& accountId) const
{
    return m_db.accountAttachments().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_id\" = ?"),
                                                  .args = {m_tenantId, accountId},
                                                  .orderBy = QStringLiteral("rowid")});
}

AccountAttachment AccountAttachmentService::add(const QString& accountId, const QString& fileName, const QByteArray& bytes,
                                                const QDateTime& now)
{
    if (bytes.size() > kMaxAttachmentBytes)
        throw AttachmentTooLargeError();
    AccountAttachment row;
    row.id = AppDatabase::newId();
    row.tenantId = m_tenantId;
    row.accountId = accountId;
    row.fileName = fileName;
    row.mimeType = attachmentMimeType(fileName);
    row.dataBase64 = QString::fromLatin1(bytes.toBase64());
    row.createdAt = now;
    m_db.transaction([&] {
        auto insert = AccountAttachmentsCompanion::insert(row.id, row.tenantId, row.accountId, row.fileName, row.mimeType,
                                                          row.dataBase64);
        insert.createdAt = now;
        m_db.accountAttachments().insert(insert);
        AccountAttachmentsCompanion sent = insert;
        sent.tenantId = {};
        sent.createdAt = {};
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), row.id, attachmentsTable, m_tenantId);
    });
    return row;
}

void AccountAttachmentService::remove(const QString& attachmentId)
{
    m_db.transaction([&] {
        m_db.accountAttachments().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {attachmentId, m_tenantId});
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(attachmentId), attachmentId, attachmentsTable, m_tenantId);
    });
}
