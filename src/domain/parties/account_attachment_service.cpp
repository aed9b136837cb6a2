#include "domain/parties/account_attachment_service.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <QHash>

#include <algorithm>

namespace {

const QString table = QStringLiteral("account_attachments");

const QHash<QString, QString>& mimeTypes()
{
    static const QHash<QString, QString> types{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("docx"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
    };
    return types;
}

} // namespace

QString attachmentExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QString attachmentMimeType(const QString& fileName)
{
    return mimeTypes().value(attachmentExtension(fileName), QStringLiteral("application/octet-stream"));
}

const QStringList& acceptedAttachmentExtensions()
{
    static const QStringList extensions{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("gif"),
        QStringLiteral("pdf"), QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx")};
    return extensions;
}

bool isAcceptedAttachmentExtension(const QString& extension)
{
    return mimeTypes().contains(extension);
}

QString safeAttachmentFileName(const QString& storedName)
{
    const qsizetype slash = std::max(storedName.lastIndexOf(QLatin1Char('/')), storedName.lastIndexOf(QLatin1Char('\\')));
    QString name = storedName.mid(slash + 1);
    for (QChar& c : name) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-' || c == u' '))
            c = u'_';
    }
    name = name.trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("attachment");
    return name;
}

std::optional<QByteArray> decodeAttachmentData(const QString& base64)
{
    for (QChar c : base64) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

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
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), row.id, table, m_tenantId);
    });
    return row;
}

void AccountAttachmentService::remove(const QString& attachmentId)
{
    m_db.transaction([&] {
        m_db.accountAttachments().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {attachmentId, m_tenantId});
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(attachmentId), attachmentId, table, m_tenantId);
    });
}
