/*
 * Reads the lists of the documents screens, with every query bound to one tenant. A page read
 * takes a count first, lets listPageWindow turn that total and the wanted page into a slice with a
 * start and a size, and then fills the slice. Documents need one more query for their files,
 * matched back to the rows by id, while attachment rows come from AccountAttachmentService. The
 * functions share no state, so a caller gets the data as it stands at the time of the call.
 */
#include "features/documents/documents_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "domain/documents/document_files.h"
#include "ui/state/list_frame_state.h"

#include <QHash>

DocumentsPage loadDocumentsPage(AppDatabase& db, const DocumentsFilter& filter, int page)
{
    DocumentsPage result;
    // Counted before the filters apply, so the screen can tell a tenant without documents from a
    // search without matches.
    result.allCount = int(db.customSelect(QStringLiteral("SELECT count(*) FROM documents WHERE tenant_id = ?"), {filter.tenantId})
                              .scalar()
                              .toInt());
    // A category id that names no category of the tenant counts as none.
    const QString from = QStringLiteral(" FROM documents d LEFT JOIN document_categories c ON c.id = d.category_id"
                                        " AND c.tenant_id = d.tenant_id");
    // Conditions and arguments are added together because the placeholders bind by position:
    // tenant first, then category, then the needle.
    ListWhere where(QStringLiteral("d.tenant_id = ?"), {filter.tenantId});
    // Asking for a missing joined row, not for a null category_id, also finds documents whose
    // category no longer exists.
    if (filter.category == kNoCategory)
        where.add(QStringLiteral("c.id IS NULL"));
    else if (filter.category != kAllCategories)
        where.add(QStringLiteral("d.category_id = ?"), {filter.category});
    // The same needle is bound three times, once for each instr call. instr compares literally, so
    // a % or _ typed in the search is no wildcard.
    const QString needle = foldForSearch(filter.search.trimmed());
    if (!needle.isEmpty())
        where.add(QStringLiteral("(instr(fold_search(d.name), ?) > 0 OR instr(fold_search(coalesce(d.details, '')), ?) > 0"
                                 " OR instr(fold_search(coalesce(c.name, '')), ?) > 0)"),
                  {needle, needle, needle});
    // Unfiltered, the list is every document: its count is the one just read, not a second scan.
    // The join to the categories costs a look-up a document: counted only when a filter names them.
    const bool filtered = filter.category != kAllCategories || !needle.isEmpty();
    // A plain category id is tested on d.category_id and needs no join. The other two conditions
    // name c, so their SQL would fail without it.
    const bool byCategoryRow = filter.category == kNoCategory || !needle.isEmpty();
    const int total = filtered ? int(db.customSelect(QStringLiteral("SELECT count(*)")
                                                         + (byCategoryRow ? from : QStringLiteral(" FROM documents d"))
                                                         + QStringLiteral(" WHERE ") + where.sql,
                                                     where.args)
                                         .scalar()
                                         .toInt())
                               : result.allCount;
    result.slice = listPageWindow<DocumentListRow>(total, page);
    if (total == 0)
        return result;
    SqlArgs args = where.args;
    args.push_back(result.slice.pageSize);
    args.push_back(result.slice.start);
    // created_at holds whole seconds, so rowid settles ties: without it two documents of the same
    // second could swap between reads and show on two pages or on none.
    const SqlResult rows
        = db.customSelect(QStringLiteral("SELECT d.id, d.name, d.details, d.category_id, coalesce(c.name, ''), d.created_at")
                              + from + QStringLiteral(" WHERE ") + where.sql
                              + QStringLiteral(" ORDER BY d.created_at DESC, d.rowid DESC LIMIT ? OFFSET ?"),
                          args);
    // Positions by document id, not pointers, since appending to the list may move its rows.
    QHash<QString, qsizetype> at;
    QStringList marks;
    SqlArgs ids{filter.tenantId};
    for (const auto& r : rows.rows) {
        DocumentListRow row;
        row.id = r[0].toText();
        row.name = r[1].toText();
        if (!r[2].isNull())
            row.details = r[2].toText();
        if (!r[3].isNull())
            row.categoryId = r[3].toText();
        row.categoryName = r[4].toText();
        row.createdAt = QDateTime::fromSecsSinceEpoch(r[5].toInt());
        at.insert(row.id, result.slice.rows.size());
        result.slice.rows.append(row);
        marks << QStringLiteral("?");
        ids.push_back(row.id);
    }
    // The page's files by name, type and text length only: the contents stay in the file.
    const SqlResult files
        = db.customSelect(QStringLiteral("SELECT document_id, id, file_name, mime_type, %1 FROM document_files"
                                         " WHERE tenant_id = ? AND document_id IN (%2) ORDER BY created_at, rowid")
                              .arg(storedFileSizeColumns(QStringLiteral("data_base64")), marks.join(u',')),
                          ids);
    // The files come ordered by time over the whole page, so appending them in turn leaves each
    // document's own files in stored order. The size columns fill two places, f[4] and f[5].
    for (const auto& f : files.rows) {
        const auto found = at.constFind(f[0].toText());
        if (found != at.cend())
            result.slice.rows[*found].files.append(
                {f[1].toText(), f[2].toText(), f[3].toText(), approximateBytesOf(f[4].toInt(), f[5].toText())});
    }
    return result;
}

CategoriesPage loadCategoriesPage(AppDatabase& db, const CategoriesFilter& filter, int page)
{
    CategoriesPage result;
    const int total
        = int(db.customSelect(QStringLiteral("SELECT count(*) FROM document_categories WHERE tenant_id = ?"), {filter.tenantId})
                  .scalar()
                  .toInt());
    result.slice = listPageWindow<CategoryListRow>(total, page);
    if (total == 0)
        return result;
    const auto categories = db.documentCategories().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                                 .args = {filter.tenantId},
                                                                 .orderBy = QStringLiteral("\"name\", rowid"),
                                                                 .limit = result.slice.pageSize,
                                                                 .offset = result.slice.start});
    for (const DocumentCategory& category : categories) {
        // One count for each category shown, so the number of these queries follows the page size
        // and not the tenant's whole list.
        const int filed
            = int(db.customSelect(QStringLiteral("SELECT count(*) FROM documents WHERE tenant_id = ? AND category_id = ?"),
                                  {filter.tenantId, category.id})
                      .scalar()
                      .toInt());
        result.slice.rows.append({category, filed});
    }
    return result;
}

std::vector<DocumentCategory> loadCategories(AppDatabase& db, const QString& tenantId)
{
    return db.documentCategories().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name\", rowid")});
}

// Same columns and order as the page's file query, but for a single document; the edit panel
// starts from this list.
QList<DocumentFileSummary> loadDocumentFiles(AppDatabase& db, const QString& tenantId, const QString& documentId)
{
    QList<DocumentFileSummary> files;
    const SqlResult rows = db.customSelect(QStringLiteral("SELECT id, file_name, mime_type, %1 FROM document_files"
                                                          " WHERE tenant_id = ? AND document_id = ? ORDER BY created_at, rowid")
                                               .arg(storedFileSizeColumns(QStringLiteral("data_base64"))),
                                           {tenantId, documentId});
    for (const auto& r : rows.rows)
        files.append({r[0].toText(), r[1].toText(), r[2].toText(), approximateBytesOf(r[3].toInt(), r[4].toText())});
    return files;
}

// The service is read first because the window is made from its total. If the window settles on
// another page, the rows just read are the wrong ones: asked for page 3 and answered with 2, it
// reads again with 2.
AttachmentsPage loadAttachmentsPage(AppDatabase& db, const AttachmentsFilter& filter, int page)
{
    AttachmentsPage result;
    AccountAttachmentService service(db, filter.tenantId);
    result.allCount
        = int(db.customSelect(QStringLiteral("SELECT count(*) FROM account_attachments WHERE tenant_id = ?"), {filter.tenantId})
                  .scalar()
                  .toInt());
    AttachmentListPage read = service.page(filter.accountId, filter.search, page);
    result.slice = listPageWindow<AttachmentListRow>(read.total, page);
    if (result.slice.page != page)
        read = service.page(filter.accountId, filter.search, result.slice.page);
    result.slice.rows = QList<AttachmentListRow>(read.rows.begin(), read.rows.end());
    return result;
}

// Equal names fall back to rowid, so the choice of accounts keeps one order between reads.
std::vector<Account> loadAttachableAccounts(AppDatabase& db, const QString& tenantId)
{
    return db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("\"name\", rowid")});
}
