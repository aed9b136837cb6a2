/*
 * Keeps files attached to party accounts as base64 text and queues each write for the cloud. The
 * writing methods put the table change and its sync record in one transaction, so an exception
 * undoes both. Reading goes two ways: list() and withContent() yield stored rows with their
 * content, while page() joins the accounts in SQL and yields a file's size in place of its
 * content. The queries are bound to the tenant given to the constructor, so an attachment id of
 * another tenant matches no row.
 */
#include "domain/parties/account_attachment_service.h"

#include "base/domain_input_error.h"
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
    // The limit applies to the raw bytes; the stored text is about a third longer, since base64
    // writes 4 characters for every 3 bytes. Checking here means an oversized file is neither
    // encoded nor starts a transaction.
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
        // The record is a copy of the inserted values without tenant_id and created_at. Resetting
        // a field to {} takes it out of the payload, while the local row keeps both; the tenant
        // reaches queueSyncRecord as an argument of its own.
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

void AccountAttachmentService::replace(const QString& attachmentId, const QString& accountId, const QString& fileName,
                                       const QByteArray& bytes)
{
    if (bytes.size() > kMaxAttachmentBytes)
        throw AttachmentTooLargeError();
    m_db.transaction([&] {
        AccountAttachmentsCompanion change;
        change.accountId = accountId;
        change.fileName = fileName;
        change.mimeType = mimeTypeFor(fileName);
        change.dataBase64 = QString::fromLatin1(bytes.toBase64());
        // The number of updated rows doubles as the existence check: 0 means the id is unknown or
        // belongs to another tenant, and the throw leaves before anything is queued.
        if (m_db.accountAttachments().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {attachmentId, m_tenantId}) == 0)
            throw DomainInputError(QStringLiteral("attachmentNotFound"));
        // Set only after the update, so that the id is not among the columns written, yet the
        // record still names its row.
        change.id = attachmentId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), attachmentId, attachmentsTable, m_tenantId);
    });
}

void AccountAttachmentService::move(const QString& attachmentId, const QString& accountId)
{
    m_db.transaction([&] {
        AccountAttachmentsCompanion change;
        // With only the account set, the update leaves the file's name, type and content as they
        // are.
        change.accountId = accountId;
        if (m_db.accountAttachments().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {attachmentId, m_tenantId}) == 0)
            throw DomainInputError(QStringLiteral("attachmentNotFound"));
        change.id = attachmentId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), attachmentId, attachmentsTable, m_tenantId);
    });
}

AttachmentListPage AccountAttachmentService::page(const QString& accountId, const QString& search, int pageIndex) const
{
    // Conditions are added as text with ? marks, so args must grow in the same order: tenant,
    // account, then the term twice, once for each name compared.
    QString where = QStringLiteral("a.tenant_id = ?");
    SqlArgs args{m_tenantId};
    if (!accountId.isEmpty()) {
        where += QStringLiteral(" AND a.account_id = ?");
        args.push_back(accountId);
    }
    const QString term = search.trimmed();
    if (!term.isEmpty()) {
        where += QStringLiteral(" AND (instr(fold_search(a.file_name), fold_search(?)) > 0"
                                " OR instr(fold_search(coalesce(c.name, '')), fold_search(?)) > 0)");
        args.push_back(term);
        args.push_back(term);
    }
    // The account's conditions stand in ON, not in WHERE, so an attachment whose account is
    // deleted or gone keeps its row and shows an empty name and type.
    const QString from = QStringLiteral(" FROM account_attachments a LEFT JOIN accounts c ON c.id = a.account_id"
                                        " AND c.is_deleted = 0 AND c.tenant_id = a.tenant_id WHERE ")
                         + where;
    AttachmentListPage result;
    result.total = int(m_db.customSelect(QStringLiteral("SELECT count(*)") + from, args).scalar().toInt());
    // The paging values go into a copy because the count uses the filter's arguments alone. Page 2
    // skips 30 rows, so with a total of 31 it holds one row; a negative index reads page 0.
    SqlArgs pageArgs = args;
    pageArgs.push_back(15);
    pageArgs.push_back(std::max(0, pageIndex) * 15);
    // storedFileSizeColumns has to yield exactly two columns, since the loop reads them as row[6]
    // and row[7] and created_at as row[8]. The rowid settles equal times, so that rows do not
    // change places between pages.
    const SqlResult rows = m_db.customSelect(
        QStringLiteral("SELECT a.id, a.account_id, coalesce(c.name, ''), coalesce(c.type, ''), a.file_name, a.mime_type, ")
            + storedFileSizeColumns(QStringLiteral("a.data_base64")) + QStringLiteral(", a.created_at") + from + QStringLiteral(" ORDER BY a.created_at DESC, a.rowid DESC LIMIT ? OFFSET ?"),
        pageArgs);
    for (const auto& row : rows.rows) {
        AttachmentListRow item;
        item.id = row[0].toText();
        item.accountId = row[1].toText();
        item.accountName = row[2].toText();
        item.accountType = row[3].toText();
        item.fileName = row[4].toText();
        item.mimeType = row[5].toText();
        // In base64, 8 characters ending in "==" stand for 8 / 4 * 3 - 2 = 4 bytes.
        item.bytes = approximateBytesOf(row[6].toInt(), row[7].toText());
        item.createdAt = QDateTime::fromSecsSinceEpoch(row[8].toInt());
        result.rows.push_back(std::move(item));
    }
    return result;
}

std::optional<AccountAttachment> AccountAttachmentService::withContent(const QString& attachmentId) const
{
    return m_db.accountAttachments().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {attachmentId, m_tenantId}});
}
