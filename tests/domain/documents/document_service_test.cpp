/*
 * Drives DocumentService and AccountAttachmentService against a database and checks both the
 * stored rows and the sync_records outbox that their writes fill. Payloads are compared as exact
 * text and records in queue order, so a changed key, key order or write order fails. Tests that
 * look at one write empty the outbox just before it. The later tests check that refused or failed
 * writes leave the tables as they were, and that the attachments page filters, counts and sorts
 * correctly.
 */
#include "base/domain_input_error.h"
#include "domain/accounting/accounting_fixture.h"
#include "domain/documents/document_service.h"
#include "domain/parties/account_attachment_service.h"

namespace document_service_test {

namespace {

// The documents library's writes on a real encrypted file, the rows and the outbox compared whole.
class DocumentServiceTest : public AccountingTest {
protected:
    // Each queued record of a table as "operation record-id payload", oldest first.
    QStringList outbox(const QString& table)
    {
        QStringList lines;
        // SQLite promises no order without ORDER BY. New rows get rising rowids, also after the
        // table has been emptied, so sorting by rowid gives the order in which the records were
        // queued.
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid")})) {
            // The tenant is not part of the returned line, so it is checked here, for the records
            // of every test that reads the outbox through this helper.
            EXPECT_EQ(record.tenantId, tenant);
            lines << record.operation + u' ' + record.recordId + u' ' + record.payload;
        }
        return lines;
    }
    qint64 count(const QString& table)
    {
        // A table name cannot be bound as an SQL argument, so it is joined into the text. The
        // callers pass fixed names.
        return db().customSelect(QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt();
    }
    // Every table the library writes, with the outbox.
    QList<qint64> counts()
    {
        // Two results are compared position by position, so the order here has to stay the same
        // between calls. Counting sync_records as well catches a write that leaves a queued record
        // behind without its row.
        return {count(QStringLiteral("documents")), count(QStringLiteral("document_files")),
                count(QStringLiteral("document_categories")), count(QStringLiteral("account_attachments")),
                count(QStringLiteral("sync_records"))};
    }
    // A new service for each call keeps nothing in memory between steps, so what a later step sees
    // must have come from the database.
    DocumentService service() { return DocumentService(db(), tenant); }
};

} // namespace

TEST_F(DocumentServiceTest, PayloadsAreWrittenInTheirKeyOrder)
{
    // No id means a new category; with an id the same method renames. The name is trimmed before
    // it is stored and queued.
    const DocumentCategory licences = service().saveCategory(std::nullopt, QStringLiteral("  Licences "), at(2026, 3, 1));
    EXPECT_EQ(licences.name, QStringLiteral("Licences"));
    DocumentDraft draft;
    draft.name = QStringLiteral(" Trade licence ");
    // Details of nothing but spaces are stored as no details: the payload below has null, not an
    // empty string.
    draft.details = QStringLiteral("  ");
    draft.categoryId = licences.id;
    // The file name keeps its capitals, while the type is found from the extension whatever its
    // case: "scan.PDF" is queued as application/pdf. The bytes travel as base64, "hello" as
    // "aGVsbG8=".
    draft.newFiles = {{QStringLiteral("scan.PDF"), QByteArrayLiteral("hello")}};
    const Document created = service().saveDocument(draft, at(2026, 3, 2));
    const DocumentFile file = db().documentFiles().select({}).front();

    EXPECT_EQ(outbox(QStringLiteral("document_categories")),
              QStringList{QStringLiteral("create %1 {\"id\":\"%1\",\"name\":\"Licences\"}").arg(licences.id)});
    EXPECT_EQ(outbox(QStringLiteral("documents")),
              QStringList{QStringLiteral("create %1 {\"id\":\"%1\",\"name\":\"Trade licence\",\"details\":null,\"category_id\":\"%2\"}")
                              .arg(created.id, licences.id)});
    // "%1" stands twice in the pattern and arg() fills both places, which ties the record id to
    // the id inside the payload. The second argument ties the file to its document.
    EXPECT_EQ(outbox(QStringLiteral("document_files")),
              QStringList{QStringLiteral("create %1 {\"id\":\"%1\",\"document_id\":\"%2\",\"file_name\":\"scan.PDF\","
                                         "\"mime_type\":\"application/pdf\",\"data_base64\":\"aGVsbG8=\"}")
                              .arg(file.id, created.id)});

    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    const QString supplier = addParty(QStringLiteral("supplier"), QStringLiteral("Karim"));
    AccountAttachmentService attachments(db(), tenant);
    const AccountAttachment added = attachments.add(customer, QStringLiteral("id.png"), QByteArrayLiteral("png"), at(2026, 3, 3));
    // A move queues just the id and the new account, so the contents are not sent again. A replace
    // queues the name, type and contents too. Both are updates of the same record id.
    attachments.move(added.id, supplier);
    attachments.replace(added.id, supplier, QStringLiteral("id.jpg"), QByteArrayLiteral("jpg"));
    EXPECT_EQ(outbox(QStringLiteral("account_attachments")),
              (QStringList{QStringLiteral("create %1 {\"id\":\"%1\",\"account_id\":\"%2\",\"file_name\":\"id.png\","
                                          "\"mime_type\":\"image/png\",\"data_base64\":\"cG5n\"}")
                               .arg(added.id, customer),
                           QStringLiteral("update %1 {\"id\":\"%1\",\"account_id\":\"%2\"}").arg(added.id, supplier),
                           QStringLiteral("update %1 {\"id\":\"%1\",\"account_id\":\"%2\",\"file_name\":\"id.jpg\","
                                          "\"mime_type\":\"image/jpeg\",\"data_base64\":\"anBn\"}")
                               .arg(added.id, supplier)}));
    // Read back from the database after both writes: the account and the contents are the new
    // ones, while the creation time is still that of the add.
    const AccountAttachment moved = *attachments.withContent(added.id);
    EXPECT_EQ(moved.accountId, supplier);
    EXPECT_EQ(moved.createdAt, added.createdAt);
    EXPECT_EQ(moved.dataBase64, QStringLiteral("anBn"));
}

TEST_F(DocumentServiceTest, AnEditKeepsWhatItDoesNotChangeAndFilesGoOnlyOnSave)
{
    DocumentDraft draft;
    draft.name = QStringLiteral("Lease");
    draft.details = QStringLiteral("Shop lease");
    draft.newFiles = {{QStringLiteral("a.pdf"), QByteArrayLiteral("a")},
                      {QStringLiteral("b.png"), QByteArrayLiteral("b")},
                      {QStringLiteral("b.png"), QByteArrayLiteral("b")}}; // the same file twice is two files
    // The 640 milliseconds are dropped from the returned document as well, so it equals the row
    // read back later; the creation times are compared further down.
    const Document created = service().saveDocument(draft, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15, 640)));
    EXPECT_EQ(created.createdAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 15))) << "whole seconds";
    const auto files = db().documentFiles().select(Query{.orderBy = QStringLiteral("rowid")});
    // Fatal on a mismatch, because the steps below index into this list.
    ASSERT_EQ(files.size(), 3u);
    // The condition holds for every row, so the outbox is emptied and the comparisons below see
    // the records of the edit alone.
    db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});

    // An edit states the document's own fields in full but its files as changes. The null details
    // and the category left unset are written as null, while files named in neither list stay.
    DocumentDraft edit;
    edit.id = created.id;
    edit.name = QStringLiteral("Lease 2026");
    edit.details = QString();
    // Removal goes by id: files[1] and files[2] have the same name and contents, and just the
    // first of them may go.
    edit.removedFileIds = {files[1].id};
    edit.newFiles = {{QStringLiteral("c.txt"), QByteArrayLiteral("c")}};
    const Document edited = service().saveDocument(edit, at(2026, 4, 1));
    const Document stored = *db().documents().findByKey(created.id);
    EXPECT_EQ(stored, edited);
    EXPECT_EQ(stored.createdAt, created.createdAt);
    EXPECT_EQ(stored.tenantId, tenant);
    EXPECT_EQ(stored.details, std::nullopt);
    // The new file gets the highest rowid, so it comes after the two kept ones: a.pdf, the second
    // b.png, then c.txt.
    const auto kept = db().documentFiles().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], files[0]) << "a kept file is never rewritten";
    EXPECT_EQ(kept[1], files[2]);
    EXPECT_EQ(kept[2].fileName, QStringLiteral("c.txt"));
    EXPECT_EQ(outbox(QStringLiteral("documents")),
              QStringList{QStringLiteral("update %1 {\"id\":\"%1\",\"name\":\"Lease 2026\",\"details\":null,\"category_id\":null}")
                              .arg(created.id)});
    // Removed files are queued before new ones, and a delete carries nothing but the id. The two
    // untouched files queue no record.
    EXPECT_EQ(outbox(QStringLiteral("document_files")),
              (QStringList{QStringLiteral("delete %1 {\"id\":\"%1\"}").arg(files[1].id),
                           QStringLiteral("create %1 {\"id\":\"%1\",\"document_id\":\"%2\",\"file_name\":\"c.txt\","
                                          "\"mime_type\":\"text/plain\",\"data_base64\":\"Yw==\"}")
                               .arg(kept[2].id, created.id)}));

    // Deleting takes the files first, then the document.
    db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});
    service().deleteDocument(created.id);
    EXPECT_EQ(count(QStringLiteral("documents")), 0);
    EXPECT_EQ(count(QStringLiteral("document_files")), 0);
    // outbox() filters by one table and so cannot show the order between tables; the whole queue
    // is read instead.
    QStringList order;
    for (const SyncRecord& record : db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}))
        order << record.entityTable + u' ' + record.recordId;
    EXPECT_EQ(order, (QStringList{QStringLiteral("document_files ") + kept[0].id, QStringLiteral("document_files ") + kept[1].id,
                                  QStringLiteral("document_files ") + kept[2].id, QStringLiteral("documents ") + created.id}));
}

TEST_F(DocumentServiceTest, ADeletedCategoryLeavesItsDocumentsUncategorised)
{
    const DocumentCategory used = service().saveCategory(std::nullopt, QStringLiteral("Contracts"), at(2026, 3, 1));
    const DocumentCategory twin = service().saveCategory(std::nullopt, QStringLiteral("Contracts"), at(2026, 3, 1));
    EXPECT_NE(used.id, twin.id) << "names need not be unique";
    // The ids are kept in the order of saving, which is also the order expected for the updates
    // when the category is deleted.
    QStringList filed;
    for (const char* name : {"One", "Two", "Three"}) {
        DocumentDraft draft;
        draft.name = QString::fromLatin1(name);
        draft.categoryId = used.id;
        filed << service().saveDocument(draft, at(2026, 3, 2)).id;
    }
    // This document is filed under the twin, which has the same category name. A delete that
    // matched by name and not by id would move it too.
    DocumentDraft other;
    other.name = QStringLiteral("Other");
    other.categoryId = twin.id;
    const QString untouched = service().saveDocument(other, at(2026, 3, 2)).id;

    // Renaming ignores the time given for the creation date: May is passed, and the date from
    // March stays. Documents refer to the category by id, so the three remain filed under it.
    const DocumentCategory renamed = service().saveCategory(used.id, QStringLiteral(" Deals "), at(2026, 5, 1));
    EXPECT_EQ(renamed.name, QStringLiteral("Deals"));
    EXPECT_EQ(renamed.createdAt, used.createdAt);
    EXPECT_EQ(service().documentsInCategory(used.id).size(), 3u);

    db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});
    // The result is the number of documents that lost their category, here the three filed above
    // and not the one under the twin.
    EXPECT_EQ(service().deleteCategory(used.id), 3);
    for (const QString& id : filed)
        EXPECT_EQ(db().documents().findByKey(id)->categoryId, std::nullopt);
    EXPECT_EQ(db().documents().findByKey(untouched)->categoryId, twin.id);
    // The updates name just the changed field. Queueing the whole document would fail this
    // comparison.
    QStringList expected;
    for (const QString& id : filed)
        expected << QStringLiteral("update %1 {\"id\":\"%1\",\"category_id\":null}").arg(id);
    EXPECT_EQ(outbox(QStringLiteral("documents")), expected);
    EXPECT_EQ(outbox(QStringLiteral("document_categories")),
              QStringList{QStringLiteral("delete %1 {\"id\":\"%1\"}").arg(used.id)});
    // Whoever applies the queue in order clears the references first, so no document points at a
    // category that is already gone.
    EXPECT_EQ(db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")}).back().entityTable,
              QStringLiteral("document_categories")) << "the category goes after its documents moved";

    // An unused category deletes alone.
    db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});
    // The twin still holds "Other", so one document is moved. The outbox is emptied again before
    // the unused category goes, which must return 0 and queue no document record.
    EXPECT_EQ(service().deleteCategory(twin.id), 1);
    const DocumentCategory unused = service().saveCategory(std::nullopt, QStringLiteral("Spare"), at(2026, 3, 1));
    db().syncRecords().deleteWhere(QStringLiteral("1 = 1"), {});
    EXPECT_EQ(service().deleteCategory(unused.id), 0);
    EXPECT_EQ(outbox(QStringLiteral("documents")), QStringList());
}

TEST_F(DocumentServiceTest, RefusalsAndFailedWritesLeaveEveryRowAsItWas)
{
    const DocumentCategory kept = service().saveCategory(std::nullopt, QStringLiteral("Kept"), at(2026, 3, 1));
    DocumentDraft first;
    first.name = QStringLiteral("First");
    first.newFiles = {{QStringLiteral("a.pdf"), QByteArrayLiteral("a")}};
    const Document document = service().saveDocument(first, at(2026, 3, 1));
    // Taken after the valid rows are in place and compared after every case, so the cases must all
    // leave the counts alone, whatever order they run in.
    const QList<qint64> before = counts();

    struct Case {
        const char* name;
        // The writes are stored as functions and run later in the loop. They capture the drafts by
        // reference, so the drafts have to outlive the table.
        std::function<void()> write;
        const char* key; // empty: a failure of the database, not a refusal
    };
    DocumentDraft blank;
    blank.name = QStringLiteral("   ");
    DocumentDraft oversized;
    oversized.name = QStringLiteral("Big");
    oversized.newFiles = {{QStringLiteral("big.pdf"), QByteArray(kMaxAttachmentBytes + 1, 'x')}};
    // The id is real but belongs to the fixture's tenant. A service for another tenant must answer
    // as if the document did not exist.
    DocumentDraft foreign;
    foreign.id = document.id;
    foreign.name = QStringLiteral("Theirs");
    // "one.pdf" goes in before "two.pdf" fails, so there is already something to undo: the
    // document, its first file and the records queued for them.
    DocumentDraft withFiles;
    withFiles.name = QStringLiteral("Half");
    withFiles.newFiles = {{QStringLiteral("one.pdf"), QByteArrayLiteral("1")}, {QStringLiteral("two.pdf"), QByteArrayLiteral("2")}};
    const Case cases[] = {
        {"a blank name", [&] { service().saveDocument(blank, at(2026, 3, 2)); }, "documentNameRequired"},
        {"a file over the limit", [&] { service().saveDocument(oversized, at(2026, 3, 2)); }, "fileTooLarge"},
        {"a blank category name", [&] { service().saveCategory(std::nullopt, QStringLiteral(" "), at(2026, 3, 2)); }, "nameRequired"},
        {"another tenant's document",
         [&] { DocumentService(db(), QStringLiteral("other")).saveDocument(foreign, at(2026, 3, 2)); }, "documentNotFound"},
        {"another tenant's delete", [&] { DocumentService(db(), QStringLiteral("other")).deleteDocument(document.id); },
         "documentNotFound"},
        {"another tenant's category", [&] { DocumentService(db(), QStringLiteral("other")).deleteCategory(kept.id); },
         "categoryNotFound"},
        {"the second file fails to be written", [&] { service().saveDocument(withFiles, at(2026, 3, 2)); }, ""},
    };
    // ABORT undoes the failing statement but not the transaction around it, so the earlier rows
    // vanish only if the service rolls back. The trigger is active during the whole loop, but no
    // other case inserts a file named "two.pdf".
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_second_file BEFORE INSERT ON document_files "
                                        "WHEN NEW.file_name = 'two.pdf' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the first character: an empty key starts with the closing zero and takes the other
        // branch.
        if (*c.key) {
            try {
                c.write();
                // Reached only when the write returned without throwing. An exception of another
                // type is not caught here and fails the test by itself.
                ADD_FAILURE() << "not refused";
            } catch (const DomainInputError& refusal) {
                EXPECT_EQ(refusal.key(), QString::fromLatin1(c.key));
            }
        } else {
            EXPECT_THROW(c.write(), std::exception);
        }
        EXPECT_EQ(counts(), before);
    }
    // Counts cannot show a changed value, so the name that the other tenant tried to overwrite is
    // checked separately.
    EXPECT_EQ(db().documents().findByKey(document.id)->name, QStringLiteral("First"));
}

TEST_F(DocumentServiceTest, TheAttachmentsPageIsReadInSqlWithoutContents)
{
    const QString customer = addParty(QStringLiteral("customer"), QStringLiteral("Zahra Ahmadi"));
    const QString bank = addParty(QStringLiteral("bank"), QStringLiteral("Azizi Bank"));
    AccountAttachmentService attachments(db(), tenant);
    // Even numbers go to the bank and odd ones to the customer: 0 to 16 makes 9 and 8. One second
    // between them makes "newest first" a definite order, and the two-digit numbers let the
    // searches below tell file-0x from file-1x.
    for (int i = 0; i < 17; ++i)
        attachments.add(i % 2 ? customer : bank, QStringLiteral("file-%1.pdf").arg(i, 2, 10, QChar(u'0')),
                        QByteArray(10, 'x'), at(2026, 3, 1).addSecs(i));
    attachments.add(customer, QStringLiteral("قرارداد.pdf"), QByteArrayLiteral("x"), at(2026, 3, 2));
    // Newer than all the others, so without the tenant filter it would stand first and make the
    // total 19.
    AccountAttachmentService(db(), QStringLiteral("other")).add(customer, QStringLiteral("theirs.pdf"), "x", at(2026, 3, 3));

    const AttachmentListPage first = attachments.page(QString(), QString(), 0);
    EXPECT_EQ(first.total, 18) << "the tenant's rows only";
    ASSERT_EQ(first.rows.size(), 15u);
    EXPECT_EQ(first.rows[0].fileName, QStringLiteral("قرارداد.pdf")) << "newest first";
    // Row 1 is file-16 of the bank, whose 10 bytes are reported as its size. Row 2 is file-15, an
    // odd number, so its account is the customer.
    EXPECT_EQ(first.rows[1].bytes, 10);
    EXPECT_EQ(first.rows[2].accountName, QStringLiteral("Zahra Ahmadi"));
    EXPECT_EQ(first.rows[2].accountType, QStringLiteral("customer"));
    // Pages count from 0 and hold 15 rows: 18 rows leave three for page 1.
    EXPECT_EQ(attachments.page(QString(), QString(), 1).rows.size(), 3u) << "row 16 is on the second page";

    struct Case {
        const char* name;
        QString account;
        QString search;
        int total;
    };
    // "FILE-1" matches file-10 to file-16, which makes 7. "azizi" matches no file name but the
    // bank's name, so its 9 files. "file-0" within the customer's account leaves the odd numbers
    // 01, 03, 05, 07 and 09.
    const Case cases[] = {
        {"one account", bank, QString(), 9},
        {"a file name, case folded and trimmed", QString(), QStringLiteral("  FILE-1 "), 7},
        {"an account name", QString(), QStringLiteral("azizi"), 9},
        {"Dari letters", QString(), QStringLiteral("قرارداد"), 1},
        {"an account and a search", customer, QStringLiteral("file-0"), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attachments.page(c.account, c.search, 0).total, c.total) << c.name;

    // A deleted account's attachments stay listed, without its name.
    AccountsCompanion gone;
    gone.isDeleted = true;
    db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {bank});
    // The filter goes by the account id, so it finds the same nine rows once the account is marked
    // deleted; the name alone is blank.
    const AttachmentListPage orphaned = attachments.page(bank, QString(), 0);
    EXPECT_EQ(orphaned.total, 9);
    EXPECT_EQ(orphaned.rows[0].accountName, QString());
}

} // namespace document_service_test
