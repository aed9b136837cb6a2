#pragma once

#include "database/schema_tables.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// A file picked for a document and not stored yet.
struct NewDocumentFile {
    QString fileName;
    QByteArray bytes;
};

// What the documents panel saves: a new document (no id) or the edit of one, its new files and
// the stored files it dropped.
struct DocumentDraft {
    std::optional<QString> id;
    QString name;
    QString details;
    std::optional<QString> categoryId;
    QList<NewDocumentFile> newFiles;
    QStringList removedFileIds;
};

// The document library of the signed-in tenant: documents with their files and the categories
// they are filed under. Each save and delete is one transaction with its outbox records, so a
// failure writes nothing; refusals raise DomainInputError with their key. The caller asks for a
// push.
class DocumentService {
public:
    DocumentService(AppDatabase& db, QString tenantId);

    // A document and its file changes: the header, the dropped files' rows deleted, the new ones
    // inserted. An edit keeps created_at, tenant_id and the files it did not drop.
    Document saveDocument(const DocumentDraft& draft, const QDateTime& now);
    // The document's files, then the document.
    void deleteDocument(const QString& documentId);
    // A new category (no id) or a rename; a blank name is refused, duplicates are not.
    DocumentCategory saveCategory(const std::optional<QString>& id, const QString& name, const QDateTime& now);
    // The tenant's documents filed under the category, oldest first: those a delete moves.
    std::vector<Document> documentsInCategory(const QString& categoryId) const;
    // Moves the category's documents to none, then deletes it; the number moved.
    int deleteCategory(const QString& categoryId);
    // A stored file of the tenant with its content: read one at a time, for a preview or a save.
    std::optional<DocumentFile> fileWithContent(const QString& fileId) const;

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
