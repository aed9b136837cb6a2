/*
 * Saves and deletes documents, their files and their categories, and queues a sync record beside
 * the row changes. Input that can be judged alone is checked first; the rest runs inside a
 * transaction, where a thrown refusal also undoes the rows and records already written. The tenant
 * id is part of the lookups, so another tenant's row looks like one that does not exist. Records
 * are queued in the order of the row changes: a new document ahead of its files, a deleted one
 * after them.
 */
#include "domain/documents/document_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/documents/document_files.h"

namespace {

const QString documentsTable = QStringLiteral("documents");
const QString documentFilesTable = QStringLiteral("document_files");
const QString categoriesTable = QStringLiteral("document_categories");

// Replaces the time of day in a copy, dropping the milliseconds and keeping the date and time
// zone: 10:15:30.750 becomes 10:15:30.000.
QDateTime wholeSeconds(const QDateTime& now)
{
    QDateTime at = now;
    at.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return at;
}

} // namespace

DocumentService::DocumentService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

Document DocumentService::saveDocument(const DocumentDraft& draft, const QDateTime& now)
{
    const QString name = draft.name.trimmed();
    if (name.isEmpty())
        throw DomainInputError(QStringLiteral("documentNameRequired"));
    // Sizes are checked before the transaction opens, so one oversized file refuses the whole
    // draft. A file of exactly kMaxAttachmentBytes is accepted.
    for (const NewDocumentFile& file : draft.newFiles) {
        if (file.bytes.size() > kMaxAttachmentBytes)
            throw DomainInputError(QStringLiteral("fileTooLarge"));
    }
    const QString detailsText = draft.details.trimmed();
    // Details that are blank after trimming are stored as null, not as an empty text.
    const std::optional<QString> details = detailsText.isEmpty() ? std::nullopt : std::optional<QString>(detailsText);
    const QDateTime at = wholeSeconds(now);
    return m_db.transaction([&] {
        Document saved;
        const QString mine = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?");
        if (draft.id) {
            auto stored = m_db.documents().selectOne(Query{.where = mine, .args = {*draft.id, m_tenantId}});
            if (!stored)
                throw DomainInputError(QStringLiteral("documentNotFound"));
            // Holds just the fields an edit may change. A draft without a category therefore
            // clears the stored one.
            DocumentsCompanion change;
            change.categoryId = draft.categoryId;
            change.name = name;
            change.details = details;
            m_db.documents().update(change, mine, {*draft.id, m_tenantId});
            // The id is set after the update: the payload needs it to name the row, while the
            // update's own columns do not include it.
            change.id = *draft.id;
            queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), *draft.id, documentsTable, m_tenantId);
            // The answer is the row as read before the update with the three new values laid over
            // it, which saves a second read and keeps created_at as stored.
            saved = *stored;
            saved.categoryId = draft.categoryId;
            saved.name = name;
            saved.details = details;
        } else {
            auto insert = DocumentsCompanion::insert(AppDatabase::newId(), m_tenantId, name);
            insert.categoryId = draft.categoryId;
            insert.details = details;
            insert.createdAt = at;
            m_db.documents().insert(insert);
            // The queued copy goes without tenant and creation time; the tenant is handed to
            // queueSyncRecord as its own argument. The local row, inserted just above, keeps both.
            DocumentsCompanion sent = insert;
            sent.tenantId = {};
            sent.createdAt = {};
            queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), insert.id.value(), documentsTable, m_tenantId);
            // The row is read back so the caller gets it as the database holds it. The insert
            // above succeeded in the same transaction, so the key is there to be found.
            saved = *m_db.documents().findByKey(insert.id.value());
        }
        for (const QString& fileId : draft.removedFileIds) {
            m_db.documentFiles().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"document_id\" = ?"),
                                             {fileId, m_tenantId, saved.id});
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(fileId), fileId, documentFilesTable, m_tenantId);
        }
        for (const NewDocumentFile& file : draft.newFiles) {
            // saved.id is set by either branch above, so new files attach the same way to a new
            // and an edited document. The MIME type comes from the name, not the content, and
            // base64 is plain ASCII, so fromLatin1 loses nothing.
            auto insert = DocumentFilesCompanion::insert(AppDatabase::newId(), m_tenantId, saved.id, file.fileName,
                                                         mimeTypeFor(file.fileName), QString::fromLatin1(file.bytes.toBase64()));
            insert.createdAt = at;
            m_db.documentFiles().insert(insert);
            DocumentFilesCompanion sent = insert;
            sent.tenantId = {};
            sent.createdAt = {};
            queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), insert.id.value(), documentFilesTable, m_tenantId);
        }
        return saved;
    });
}

void DocumentService::deleteDocument(const QString& documentId)
{
    m_db.transaction([&] {
        // The rows are listed before deletion because each file needs a delete record of its own,
        // under its own id.
        const auto files = m_db.documentFiles().select(Query{.where = QStringLiteral("\"document_id\" = ? AND \"tenant_id\" = ?"),
                                                             .args = {documentId, m_tenantId},
                                                             .orderBy = QStringLiteral("rowid")});
        for (const DocumentFile& file : files) {
            // The id alone is enough here, since the select above already limited the rows to this
            // tenant.
            m_db.documentFiles().deleteWhere(QStringLiteral("\"id\" = ?"), {file.id});
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(file.id), file.id, documentFilesTable, m_tenantId);
        }
        // A count of zero means the tenant has no such document. The check comes last, but the
        // throw rolls back any file deletions made above.
        if (m_db.documents().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {documentId, m_tenantId}) == 0)
            throw DomainInputError(QStringLiteral("documentNotFound"));
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(documentId), documentId, documentsTable, m_tenantId);
    });
}

DocumentCategory DocumentService::saveCategory(const std::optional<QString>& id, const QString& name, const QDateTime& now)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw DomainInputError(QStringLiteral("nameRequired"));
    return m_db.transaction([&] {
        const QString mine = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?");
        if (id) {
            auto stored = m_db.documentCategories().selectOne(Query{.where = mine, .args = {*id, m_tenantId}});
            if (!stored)
                throw DomainInputError(QStringLiteral("categoryNotFound"));
            DocumentCategoriesCompanion change;
            change.name = trimmed;
            m_db.documentCategories().update(change, mine, {*id, m_tenantId});
            // As in saveDocument, the id joins the change after the update and serves the payload
            // alone.
            change.id = *id;
            queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), *id, categoriesTable, m_tenantId);
            stored->name = trimmed;
            return *stored;
        }
        auto insert = DocumentCategoriesCompanion::insert(AppDatabase::newId(), m_tenantId, trimmed);
        insert.createdAt = wholeSeconds(now);
        m_db.documentCategories().insert(insert);
        // Built from an empty companion, so the payload carries id and name and nothing else.
        DocumentCategoriesCompanion sent;
        sent.id = insert.id;
        sent.name = insert.name;
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), insert.id.value(), categoriesTable, m_tenantId);
        return *m_db.documentCategories().findByKey(insert.id.value());
    });
}

std::vector<Document> DocumentService::documentsInCategory(const QString& categoryId) const
{
    return m_db.documents().select(Query{.where = QStringLiteral("\"category_id\" = ? AND \"tenant_id\" = ?"),
                                         .args = {categoryId, m_tenantId},
                                         .orderBy = QStringLiteral("rowid")});
}

int DocumentService::deleteCategory(const QString& categoryId)
{
    return m_db.transaction([&] {
        // Listed inside the transaction, so the documents moved and the number returned come from
        // the same read.
        const std::vector<Document> filed = documentsInCategory(categoryId);
        for (const Document& document : filed) {
            DocumentsCompanion change;
            // The empty optional is a value to store, a null category. It differs from the bare
            // braces with which saveDocument takes a field out of a payload.
            change.categoryId = std::optional<QString>();
            m_db.documents().update(change, QStringLiteral("\"id\" = ?"), {document.id});
            change.id = document.id;
            queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(change), document.id, documentsTable, m_tenantId);
        }
        // An unknown category is noticed here, after the moves; the throw undoes them with the
        // rest of the transaction.
        if (m_db.documentCategories().deleteWhere(QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {categoryId, m_tenantId}) == 0)
            throw DomainInputError(QStringLiteral("categoryNotFound"));
        queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(categoryId), categoryId, categoriesTable, m_tenantId);
        return int(filed.size());
    });
}

// Gives none for an unknown id and for another tenant's file alike. The content is the base64 text
// that saveDocument stored, not the decoded bytes.
std::optional<DocumentFile> DocumentService::fileWithContent(const QString& fileId) const
{
    return m_db.documentFiles().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {fileId, m_tenantId}});
}
