#pragma once

#include "base/page_slice.h"
#include "database/schema_tables.h"
#include "domain/parties/account_attachment_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The lists of the documents screens, read a page at a time with filters, order and limit in
// SQL, and never the stored files' contents: a file is listed by its name, type and the length
// of its base64 text; its content is read when it is previewed or saved, one file at a time.

inline const QString kAllCategories = QStringLiteral("__all__");
inline const QString kNoCategory = QStringLiteral("__none__");

struct DocumentFileSummary {
    QString id;
    QString fileName;
    QString mimeType;
    qint64 bytes = 0; // from the base64 text's length and padding
    bool operator==(const DocumentFileSummary&) const = default;
};

struct DocumentListRow {
    QString id;
    QString name;
    std::optional<QString> details;
    std::optional<QString> categoryId;
    QString categoryName; // empty: uncategorised, or its category is gone
    QDateTime createdAt;
    QList<DocumentFileSummary> files; // in the order they were stored
    bool operator==(const DocumentListRow&) const = default;
};

struct DocumentsFilter {
    QString tenantId;
    QString search;                    // trimmed and folded for the comparison
    QString category = kAllCategories; // kAllCategories, kNoCategory or a category id
};

struct DocumentsPage {
    PageSlice<DocumentListRow> slice;
    int allCount = 0; // the tenant's documents, whatever the filters
};

// The tenant's documents, newest first, with their category names and file summaries.
DocumentsPage loadDocumentsPage(AppDatabase& db, const DocumentsFilter& filter, int page);
// The tenant's categories by name, each with the number of documents filed under it.
struct CategoryListRow {
    DocumentCategory category;
    int documents = 0;
    bool operator==(const CategoryListRow&) const = default;
};
struct CategoriesFilter {
    QString tenantId;
};
struct CategoriesPage {
    PageSlice<CategoryListRow> slice;
};
CategoriesPage loadCategoriesPage(AppDatabase& db, const CategoriesFilter& filter, int page);
std::vector<DocumentCategory> loadCategories(AppDatabase& db, const QString& tenantId);
// A document's stored files, oldest first, without their contents.
QList<DocumentFileSummary> loadDocumentFiles(AppDatabase& db, const QString& tenantId, const QString& documentId);

struct AttachmentsFilter {
    QString tenantId;
    QString search;
    QString accountId; // empty: every account
};
struct AttachmentsPage {
    PageSlice<AttachmentListRow> slice;
    int allCount = 0;
};
AttachmentsPage loadAttachmentsPage(AppDatabase& db, const AttachmentsFilter& filter, int page);
// The party accounts an attachment may belong to: not deleted, by name.
std::vector<Account> loadAttachableAccounts(AppDatabase& db, const QString& tenantId);
