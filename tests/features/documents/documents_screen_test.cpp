// The documents hub's tabs driven as the user would on a real business file: the rows and the
// outbox compared after each action, refusals told in words and writing nothing.
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "domain/accounting/accounting_fixture.h"
#include "domain/documents/document_service.h"
#include "domain/parties/account_attachment_service.h"
#include "features/documents/account_attachments_screen.h"
#include "features/documents/document_categories_screen.h"
#include "features/documents/documents_hub_screen.h"
#include "features/documents/documents_kit.h"
#include "features/documents/documents_screen.h"
#include "session/permission_state.h"
#include "support/screenshot_language.h"
#include "support/wait.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace documents_screen_test {

namespace {

// The fixture runs the tabs on the accounting fixture's database and replaces what would leave the
// screen. Questions, previews, downloads and pushes are recorded in the fields below, and files to
// pick come from a queue, so a test can compare them after an action.
class DocumentsScreenTest : public AccountingTest {
protected:
    void SetUp() override
    {
        AccountingTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // A test starts with full rights; one about missing rights narrows them before it builds
        // its screen.
        m_rights.setPermissions(allPermissions());
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the notification host is gone before the
        // base fixture is taken down.
        m_host.reset();
        AccountingTest::TearDown();
    }
    // Each call builds a new environment whose callbacks point back to this fixture, so a screen
    // must not outlive the test that opened it.
    DocumentsEnvironment env()
    {
        DocumentsEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The database belongs to the fixture, so the shared pointer gets a deleter that does
        // nothing. With the default one, the last screen to let go would delete it a second time.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++pushes; };
        // A fixed clock makes rows saved through a screen sort predictably: 10 March is later than
        // the dates the tests give to rows they store through the services.
        e.clock = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0)); };
        e.confirm = [this](QWidget*, const QString& message, const QString&, const PermissionTest& guard) {
            // The question is recorded before it is answered, so it can be checked for a declined
            // action too. The answer is yes only when answerYes is set and the guard, if there is
            // one, grants the 'd' right.
            questions << message;
            return (!guard || guard(QString(), 'd')) && answerYes;
        };
        e.pickFile = [this](QWidget*) -> std::optional<DocumentsPickedFile> {
            // An empty queue acts like a file dialog that was cancelled. Otherwise the files are
            // handed out in the order in which they were queued.
            if (toPick.isEmpty())
                return std::nullopt;
            return toPick.takeFirst();
        };
        // Name and content are recorded as one text with a space between them, the content in
        // Base64: the bytes "pdf" of licence.pdf become "licence.pdf cGRm".
        e.previewFile
            = [this](QWidget*, const QString& dataBase64, const QString& fileName) { previewed << fileName + u' ' + dataBase64; };
        e.downloadFile = [this](QWidget*, const QString& dataBase64, const QString& fileName) {
            downloaded << fileName + u' ' + dataBase64;
        };
        return e;
    }
    template <class Screen>
    std::unique_ptr<Screen> open(int width = 1366)
    {
        auto screen = std::make_unique<Screen>(env());
        // The size is set before the screen is shown, so its first layout is already made for the
        // width under test.
        screen->resize(width, 720);
        screen->show();
        // The rows arrive after the screen is shown, so a screen is handed over once its first
        // delivery is in. Tests may then read page() directly.
        EXPECT_TRUE(processEventsUntil([&] { return screen->delivered(); }));
        return screen;
    }
    // Waits until the list holds rows in all.
    template <class Screen>
    void settle(Screen& screen, int rows)
    {
        // The total counts the matches on all pages, not the rows in view: 17 documents settle at
        // 17 while 15 are shown. Turning a page leaves the total as it was, so there the short
        // wait after this line gives the new page its time.
        EXPECT_TRUE(processEventsUntil([&] { return screen.page().slice.total == rows; })) << "rows " << rows;
        QTest::qWait(20);
    }
    QStringList notes() const
    {
        // Titles come in the order of the queue, so last() is the newest note. It may be called
        // only once a note exists.
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles << note.title;
        return titles;
    }
    QList<qint64> counts()
    {
        QList<qint64> all;
        // The order matters to callers: index 0 is documents, and mid(0, 2) is documents with
        // their files. sync_records is counted too, so a queued change shows up even where the
        // number of rows stays the same.
        for (const char* table : {"documents", "document_files", "document_categories", "account_attachments", "sync_records"})
            all << db().customSelect(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).scalar().toInt();
        return all;
    }
    QStringList operations(const QString& table)
    {
        QStringList ops;
        // Sorting by rowid gives the operations in the order in which they were queued, so mid()
        // can skip those of the setup and last() is the newest.
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT operation FROM sync_records WHERE entity_table = ? ORDER BY rowid"),
                               {table})
                 .rows)
            ops << row[0].toText();
        return ops;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    // Filled by a test before it picks; each pick takes one file from the front.
    QList<DocumentsPickedFile> toPick;
    QStringList questions;
    QStringList previewed;
    QStringList downloaded;
    // Set to false, it declines the next questions, which are still recorded.
    bool answerYes = true;
    int pushes = 0;
};

} // namespace

TEST_F(DocumentsScreenTest, ADocumentIsSavedWithTwoFilesPreviewedEditedAndDeleted)
{
    // Stored through the service and not through a screen, so it does not count in pushes, which
    // is expected to be 1 after the save below.
    const DocumentCategory licences
        = DocumentService(db(), tenant).saveCategory(std::nullopt, QStringLiteral("Licences"), at(2026, 3, 1));
    auto screen = open<DocumentsScreen>();
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("documentsEmptyText"))->text(), kv::t(QStringLiteral("noDocumentsYet")));

    // A new document takes the filtered category; a blank name is refused with nothing written.
    screen->chooseCategory(licences.id);
    screen->openCreate();
    EXPECT_EQ(screen->state().panelCategory(), licences.id);
    // Counted after the category is stored and the panel opened, so any difference can come only
    // from the refused save.
    const QList<qint64> before = counts();
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("documentNameRequired")));
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(screen->state().panelOpen()) << "the panel keeps its content";

    screen->state().setNameText(QStringLiteral("Trade licence"));
    // The contents are three bytes long, which is the size the first file's row must report
    // further down.
    toPick = {{QStringLiteral("licence.pdf"), QByteArrayLiteral("pdf")}, {QStringLiteral("stamp.png"), QByteArrayLiteral("png")}};
    screen->attachFile();
    screen->attachFile();
    ASSERT_EQ(screen->state().pending().size(), 2);
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("documentSaved")));
    EXPECT_FALSE(screen->state().panelOpen());
    EXPECT_FALSE(screen->state().saving());
    // The document and its two files are one save, so one push is scheduled and not three.
    EXPECT_EQ(pushes, 1);
    settle(*screen, 1);
    const DocumentListRow row = screen->page().slice.rows.front();
    EXPECT_EQ(row.categoryName, QStringLiteral("Licences"));
    ASSERT_EQ(row.files.size(), 2);
    EXPECT_EQ(row.files[0].bytes, 3);
    QStringList badges;
    for (QLabel* badge : screen->findChildren<QLabel*>(QStringLiteral("documentsBadge")))
        badges << badge->text();
    EXPECT_TRUE(badges.contains(QStringLiteral("📎 ")
                                + kv::t(QStringLiteral("nFiles")).replace(QStringLiteral("{count}"), QStringLiteral("2"))));
    EXPECT_EQ(operations(QStringLiteral("documents")), QStringList{QStringLiteral("create")});
    EXPECT_EQ(operations(QStringLiteral("document_files")), (QStringList{QStringLiteral("create"), QStringLiteral("create")}));

    // Preview and download read one file's content, the first of the two here.
    screen->downloadDocument(DocumentListRow{row.id, row.name, {}, {}, {}, {}, {row.files[0]}});
    EXPECT_EQ(downloaded, QStringList{QStringLiteral("licence.pdf cGRm")});

    // An edit drops one file: it stays until the save.
    screen->openEdit(row);
    // Removing a kept file changes the panel's state alone: the panel shows one file while the
    // table still has two, until the save carries it out.
    screen->state().removeKept(row.files[1].id);
    EXPECT_EQ(screen->state().shownKept().size(), 1);
    EXPECT_EQ(db().documentFiles().select({}).size(), 2u) << "nothing written before the save";
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("documentUpdated")));
    EXPECT_EQ(db().documentFiles().select({}).size(), 1u);

    // Deleting the document being edited closes its panel.
    screen->openEdit(row);
    screen->deleteDocument(row);
    EXPECT_FALSE(screen->state().panelOpen());
    // The first two counts are documents and document_files, so the remaining file must go
    // together with its document.
    EXPECT_EQ(counts().mid(0, 2), (QList<qint64>{0, 0}));
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("documentDeleted")));
}

TEST_F(DocumentsScreenTest, TheListSearchesFiltersAndPagesInSql)
{
    DocumentService service(db(), tenant);
    const DocumentCategory contracts = service.saveCategory(std::nullopt, QStringLiteral("قراردادها"), at(2026, 3, 1));
    // Sixteen documents and the orphan make 17, a full page of 15 and a second one of 2. They are
    // saved a second apart so that newest first has one clear answer.
    for (int i = 0; i < 16; ++i) {
        DocumentDraft draft;
        draft.name = QStringLiteral("Doc %1").arg(i);
        draft.details = i == 3 ? QStringLiteral("Shop LEASE") : QString();
        // Documents 0 to 3 get the category and 4 to 15 get none, which is where the counts of 4
        // and 13 below come from.
        draft.categoryId = i < 4 ? std::optional<QString>(contracts.id) : std::nullopt;
        service.saveDocument(draft, at(2026, 3, 1).addSecs(i));
    }
    // A document whose category is gone counts as uncategorised.
    DocumentDraft orphan;
    orphan.name = QStringLiteral("Orphan");
    orphan.categoryId = QStringLiteral("gone");
    // Dated a month before the others, so it must be the very last row of the second page.
    service.saveDocument(orphan, at(2026, 2, 1));
    auto screen = open<DocumentsScreen>();
    settle(*screen, 17);
    EXPECT_EQ(screen->page().slice.rows.size(), 15);
    EXPECT_EQ(screen->page().slice.rows.front().name, QStringLiteral("Doc 15")) << "newest first";
    screen->choosePage(1);
    settle(*screen, 17);
    ASSERT_EQ(screen->page().slice.rows.size(), 2);
    EXPECT_EQ(screen->page().slice.rows.back().name, QStringLiteral("Orphan"));
    EXPECT_EQ(screen->page().slice.rows.back().categoryName, QString());

    struct Case {
        const char* search;
        QString category;
        int rows;
    };
    // The 13 without a category are the twelve documents 4 to 15 and the orphan. "doc 1" finds 7:
    // Doc 1 itself and Doc 10 to Doc 15.
    const Case cases[] = {
        {"  lease ", kAllCategories, 1}, // details, trimmed and case-free
        {"قرارداد", kAllCategories, 4},  // the category's name, in Dari
        {"", kNoCategory, 13},           // none, and the gone category
        {"", contracts.id, 4},           {"doc 1", kAllCategories, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // Category and search are both set in each pass, so nothing of the previous case's filter
        // carries over.
        screen->chooseCategory(c.category);
        screen->setSearch(QString::fromUtf8(c.search));
        settle(*screen, c.rows);
        // The first case begins on the second page, chosen above. Had the page been kept, its
        // single match would lie on a page that no longer exists.
        EXPECT_EQ(screen->page().slice.page, 0) << "a narrower list starts at its first page";
    }
    screen->setSearch(QStringLiteral("nothing like it"));
    settle(*screen, 0);
    // Documents exist here but none match, so the text differs from the "noDocumentsYet" of a list
    // that has nothing in it.
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("documentsEmptyText"))->text(),
              kv::t(QStringLiteral("noDocumentsMatchFilters")));
}

TEST_F(DocumentsScreenTest, ACategoryInUseIsDeletedAfterItsDocumentsMove)
{
    DocumentService service(db(), tenant);
    const DocumentCategory used = service.saveCategory(std::nullopt, QStringLiteral("Deals"), at(2026, 3, 1));
    for (int i = 0; i < 3; ++i) {
        DocumentDraft draft;
        draft.name = QStringLiteral("Deal %1").arg(i);
        draft.categoryId = used.id;
        service.saveDocument(draft, at(2026, 3, 2));
    }
    auto screen = open<DocumentCategoriesScreen>();
    settle(*screen, 1);
    // The row carries the number of documents in its category, the same 3 that the question before
    // the delete must name.
    EXPECT_EQ(screen->page().slice.rows.front().documents, 3);
    screen->openCreate();
    const QList<qint64> before = counts();
    // A name of blanks counts as no name: it is refused, and neither a row nor an outbox entry is
    // written.
    screen->state().setNameText(QStringLiteral("   "));
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("nameRequired")));
    EXPECT_EQ(counts(), before);
    answerYes = false;
    screen->deleteCategory(used);
    EXPECT_EQ(counts(), before) << "a declined delete writes nothing";
    answerYes = true;
    screen->deleteCategory(used);
    EXPECT_EQ(questions.last(),
              kv::t(QStringLiteral("deleteCategoryInUseConfirm"))
                  .replace(QStringLiteral("{name}"), QStringLiteral("Deals"))
                  .replace(QStringLiteral("{count}"), QStringLiteral("3")));
    // The first three entries are the creates of the setup and are skipped. What follows must be
    // one update for each of the three documents moved out of the category.
    EXPECT_EQ(operations(QStringLiteral("documents")).mid(3),
              (QStringList{QStringLiteral("update"), QStringLiteral("update"), QStringLiteral("update")}));
    EXPECT_EQ(operations(QStringLiteral("document_categories")).last(), QStringLiteral("delete"));
}

TEST_F(DocumentsScreenTest, AnAttachmentMovesWithoutItsFileAndADeletedAccountShowsInItalics)
{
    // Opened before any account is added, to see the panel with nothing to choose from: it shows a
    // hint, and a save asks for an account first.
    auto empty = open<AccountAttachmentsScreen>();
    empty->openCreate();
    QTest::qWait(20);
    EXPECT_TRUE(empty->findChild<QLabel*>(QStringLiteral("noAccountsYet")));
    empty->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("selectAnAccount")));
    empty.reset();

    const QString zia = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    const QString karim = addParty(QStringLiteral("supplier"), QStringLiteral("Karim"));
    auto screen = open<AccountAttachmentsScreen>();
    screen->chooseAccount(karim);
    screen->openCreate();
    EXPECT_EQ(screen->state().selectedAccount(), karim) << "the filtered account is preselected";
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("attachAFileFirst")));
    toPick = {{QStringLiteral("id.png"), QByteArrayLiteral("png")}};
    screen->pickFile();
    // The chosen account overrides the preselected one, so the attachment goes to Zia although the
    // list is still filtered by Karim.
    screen->state().selectAccount(zia);
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("attachmentSaved")));
    // The new row belongs to Zia and would stay hidden under the filter on Karim, so the filter is
    // lifted before the row is read.
    screen->chooseAccount(kAllCategories);
    settle(*screen, 1);
    const AttachmentListRow row = screen->page().slice.rows.front();
    screen->openEdit(row);
    screen->state().selectAccount(karim);
    screen->save();
    // In rowid order the last record is the one the move has just queued. Its payload is compared
    // as a whole, so any field beyond the id and the account would fail the test.
    const auto records = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
    EXPECT_EQ(records.back().payload, QStringLiteral("{\"id\":\"%1\",\"account_id\":\"%2\"}").arg(row.id, karim))
        << "a move queues no file";

    // The account is marked deleted directly in the database, behind the screen's back. Its row
    // stays, and the open list must notice the change by itself.
    AccountsCompanion gone;
    gone.isDeleted = true;
    db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {karim});
    EXPECT_TRUE(
        processEventsUntil([&] { return screen->findChild<QLabel*>(QStringLiteral("attachmentDeletedAccount")) != nullptr; }));
    // With false the file goes to the preview and not to the download. cG5n is the Base64 of
    // "png".
    screen->open(screen->page().slice.rows.front(), false);
    EXPECT_EQ(previewed, QStringList{QStringLiteral("id.png cG5n")});
}

TEST_F(DocumentsScreenTest, TheHubShowsOnlyTheTabsTheUserMayView)
{
    PermissionMap rights = allPermissions();
    // An empty entry takes away the rights on the categories tab and leaves the other tabs as they
    // were. It is set before the hub is built.
    rights.set(QStringLiteral("documents.categories"), {});
    m_rights.setPermissions(rights);
    DocumentsHubScreen hub(env());
    hub.resize(1366, 720);
    hub.show();
    QStringList tabs;
    // Buttons are counted by being visible, so a tab the user may not view can be hidden or
    // absent. The expected list also fixes the order of the other two.
    for (QToolButton* tab : hub.hub()->tabButtons())
        if (tab->isVisible())
            tabs << tab->text();
    EXPECT_EQ(tabs, (QStringList{kv::t(QStringLiteral("documentsTab")), kv::t(QStringLiteral("accountAttachments"))}));
}

// Beside the table while both fit, over it when not: 1000 px for documents and attachments,
// 900 px for categories, whose panel is 320 wide.
TEST_F(DocumentsScreenTest, AnOpenPanelStandsBesideTheTableOrCoversItWhenNarrow)
{
    struct Case {
        const char* screen;
        int width;
        bool covers;
        // Read only when the panel stands beside the table. The covering cases leave it at 0 and
        // are checked against the area's width.
        int panelWidth;
    };
    // The limits are tested at the tab's width, 40 above the area's: 1040 leaves 1000, which fits,
    // and 1039 leaves 999, which does not. For categories 940 leaves 900 and 939 leaves 899.
    const Case cases[] = {
        {"documents", 1126, false, 360}, // 1366 less the open sidebar
        {"documents", 1040, false, 360}, {"documents", 1039, true, 0},    {"attachments", 1126, false, 360},
        {"attachments", 1040, false, 360}, {"attachments", 1039, true, 0}, // the area is 40 narrower than the tab
        {"categories", 940, false, 320}, {"categories", 939, true, 0},
    };
    for (const Case& c : cases) {
        // The three tabs are different classes, so each is opened as its own type and then held as
        // the common base, through which the checks below read the panel.
        std::unique_ptr<DocumentsTab> screen;
        const QString which = QString::fromLatin1(c.screen);
        if (which == u"documents") {
            auto shown = open<DocumentsScreen>(c.width);
            shown->openCreate();
            screen = std::move(shown);
        } else if (which == u"attachments") {
            auto shown = open<AccountAttachmentsScreen>(c.width);
            shown->openCreate();
            screen = std::move(shown);
        } else {
            auto shown = open<DocumentCategoriesScreen>(c.width);
            shown->openCreate();
            screen = std::move(shown);
        }
        ASSERT_TRUE(processEventsUntil([&] { return screen->panel() != nullptr; })) << c.screen << ' ' << c.width;
        QTest::qWait(20);
        // No rows are stored in this test, so the text for an empty list also counts as the table
        // being there.
        const bool tableShown = screen->findChild<QWidget*>(QStringLiteral("documentsTable")) != nullptr
            || screen->findChild<QLabel*>(QStringLiteral("documentsEmptyText")) != nullptr;
        EXPECT_EQ(tableShown, !c.covers) << c.screen << ' ' << c.width;
        // A covering panel takes the whole area, for example 1039 - 40 = 999, and not its usual
        // 360 or 320.
        if (c.covers)
            EXPECT_EQ(screen->panel()->width(), c.width - 40) << c.screen << ' ' << c.width;
        else
            EXPECT_EQ(screen->panel()->width(), c.panelWidth) << c.screen << ' ' << c.width;
    }
}

// The system's own cash account is named in the interface language, in the row and the filter.
TEST_F(DocumentsScreenTest, TheSystemsCashAccountIsNamedInTheInterfaceLanguage)
{
    // The language outlives a screen, so it is set before the tab is opened and put back to
    // English at the end, for the tests that follow.
    useLanguage(QStringLiteral("fa"));
    const QString cash = addParty(QStringLiteral("cash"), QStringLiteral("Cash"));
    // The account is turned into the system's own by SQL, as the name is translated for such an
    // account and not for one a user happened to call Cash.
    db().customStatement(QStringLiteral("UPDATE accounts SET is_system = 1 WHERE id = ?"), {cash}, {QStringLiteral("accounts")});
    AccountAttachmentService(db(), tenant)
        .add(cash, QStringLiteral("till.png"), QByteArrayLiteral("png"), QDateTime::currentDateTime());
    const QString shown = account_names::partyAccount(QStringLiteral("Cash"), true);
    // If the translation were the same word, the two label checks below would contradict each
    // other, so the test stops here with the reason.
    ASSERT_NE(shown, QStringLiteral("Cash")) << "the standard name has a Dari text";
    {
        // The screen lives in a block of its own, so it is gone before the language is switched
        // back.
        auto screen = open<AccountAttachmentsScreen>();
        settle(*screen, 1);
        // The first entry stands for all accounts, so more than one means that the accounts have
        // arrived.
        ASSERT_TRUE(processEventsUntil([&] { return screen->accountFilter()->count() > 1; }));
        QTest::qWait(40);
        QStringList labels;
        for (QLabel* label : screen->findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(shown)) << labels.join(u'|').toStdString();
        // The list is searched for a label that is exactly "Cash"; a longer text with the word in
        // it would not count.
        EXPECT_FALSE(labels.contains(QStringLiteral("Cash")));
        EXPECT_GE(screen->accountFilter()->findText(shown), 0);
    }
    useLanguage(QStringLiteral("en"));
}

namespace {

// Every label text under a widget, to find a row by what it shows.
QStringList labelsOf(const QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The table row showing this text, or none.
QWidget* rowShowing(const QWidget* screen, const QString& text)
{
    // A label must match the text as a whole, so looking for "Doc 1" does not stop at the row of
    // "Doc 15". The first match in the order of the rows wins.
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("documentsRow")))
        if (labelsOf(row).contains(text))
            return row;
    return nullptr;
}

// Answers the file chooser when it opens: the entry at index, or none when it should not open.
// Answers the next file chooser as soon as it is up, however late that is under load; the
// timer dies with the answer, so an answer left over never clicks a later chooser or writes into
// a finished case.
struct ChooserAnswer {
    QString title;
    // Tells whether a chooser came up at all, which is how a test proves that a single file opens
    // without one.
    bool seen = false;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    // Must be called before the action that opens the chooser: that action returns only after the
    // dialog is closed, so the answer has to come from a timer inside the dialog's own event loop.
    // The callback keeps a pointer to this object, which must therefore stay in place while the
    // timer runs.
    void answerLater(int entry)
    {
        auto* poll = new QTimer(context.get());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, context.get(), [this, entry, poll] {
            // With no modal window the cast gives null, and another dialog has another name. In
            // both cases the timer simply tries again 10 ms later.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != u"documentChooseFile")
                return;
            // The timer is stopped before the click, so the answer is given once even if closing
            // the dialog handles more events.
            poll->stop();
            seen = true;
            // Title and entries are read while the dialog is open, as it may be gone after the
            // click.
            title = dialog->windowTitle();
            const QList<QPushButton*> entries = dialog->findChildren<QPushButton*>(QStringLiteral("documentChooseEntry"));
            // An index past the last entry dismisses the dialog; a test passes 9 for a chooser of
            // three files to do so.
            if (entry < entries.size())
                entries[entry]->click();
            else
                dialog->reject();
        });
        poll->start();
    }
};

} // namespace

// One file is opened at once and named in its badge, three open the chooser, none leave both
// actions inert with their reason; blank details show a dash; numbers run on over the pages.
TEST_F(DocumentsScreenTest, EachRowShowsItsFilesItsDetailsAndItsNumberOverAllPages)
{
    DocumentService service(db(), tenant);
    for (int i = 0; i < 16; ++i) {
        DocumentDraft draft;
        draft.name = QStringLiteral("Doc %1").arg(i);
        // Doc 0 gets details of blanks alone, which must be shown like missing details. As the
        // oldest of sixteen it is also the one on the second page.
        draft.details = i == 0 ? QStringLiteral("   ") : QStringLiteral("Kept %1").arg(i);
        if (i == 15)
            draft.newFiles = {{QStringLiteral("a.pdf"), QByteArrayLiteral("a")},
                              {QStringLiteral("b.png"), QByteArrayLiteral("bb")},
                              {QStringLiteral("c.txt"), QByteArrayLiteral("ccc")}};
        if (i == 14)
            draft.newFiles = {{QStringLiteral("deed.pdf"), QByteArrayLiteral("deed")}};
        service.saveDocument(draft, at(2026, 3, 1).addSecs(i));
    }
    auto screen = open<DocumentsScreen>();
    settle(*screen, 16);

    struct Case {
        const char* name;
        QString badge; // empty: none
        bool actionsLive;
    };
    const QString three = QStringLiteral("📎 ") + kv::t(QStringLiteral("nFiles")).replace(QStringLiteral("{count}"), QStringLiteral("3"));
    const Case cases[] = {
        {"Doc 15", three, true},
        {"Doc 14", QStringLiteral("📎 deed.pdf"), true},
        {"Doc 13", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* row = rowShowing(screen.get(), QString::fromLatin1(c.name));
        ASSERT_TRUE(row);
        QStringList badges;
        for (const QLabel* badge : row->findChildren<QLabel*>(QStringLiteral("documentsBadge")))
            badges << badge->text();
        EXPECT_EQ(badges, c.badge.isEmpty() ? QStringList() : QStringList{c.badge});
        const QList<DocumentsIconAction*> actions = row->findChildren<DocumentsIconAction*>();
        // The actions come in the order in which they were created: the first two need a file and
        // the third is edit. That is why the loop checks two of them and the edit action is
        // checked on its own.
        ASSERT_EQ(actions.size(), 4);
        for (int a = 0; a < 2; ++a) {
            EXPECT_EQ(actions[a]->property("inert").toBool(), !c.actionsLive) << a;
            if (!c.actionsLive) {
                EXPECT_EQ(actions[a]->toolTip(), kv::t(QStringLiteral("noFilesAttached"))) << a;
            }
        }
        EXPECT_FALSE(actions[2]->property("inert").toBool()) << "edit";
    }

    // Returns a copy, so the row stays valid when the list is delivered again. A name that is not
    // on the page gives an empty row.
    const auto rowNamed = [&](const QString& name) {
        for (const DocumentListRow& row : screen->page().slice.rows)
            if (row.name == name)
                return row;
        return DocumentListRow{};
    };
    {
        ChooserAnswer single;
        single.answerLater(0);
        screen->previewDocument(rowNamed(QStringLiteral("Doc 14")));
        // Twelve poll intervals pass, enough for a chooser to be noticed had one opened.
        QTest::qWait(120);
        EXPECT_FALSE(single.seen) << "one file needs no choice";
    }
    EXPECT_EQ(previewed, QStringList{QStringLiteral("deed.pdf ") + QString::fromLatin1(QByteArrayLiteral("deed").toBase64())});

    for (const bool download : {false, true}) {
        ChooserAnswer chooser;
        // Entry 1 is the second file, b.png, so a screen that took the first file regardless of
        // the choice would fail. YmI= is the Base64 of "bb".
        chooser.answerLater(1);
        if (download)
            screen->downloadDocument(rowNamed(QStringLiteral("Doc 15")));
        else
            screen->previewDocument(rowNamed(QStringLiteral("Doc 15")));
        EXPECT_TRUE(chooser.seen) << download;
        EXPECT_EQ(chooser.title, kv::t(download ? QStringLiteral("chooseFileToDownload") : QStringLiteral("chooseFileToPreview")));
        EXPECT_EQ((download ? downloaded : previewed).last(), QStringLiteral("b.png YmI="));
    }
    ChooserAnswer dismissed;
    dismissed.answerLater(9);
    screen->previewDocument(rowNamed(QStringLiteral("Doc 15")));
    EXPECT_TRUE(dismissed.seen);
    // The two are deed.pdf and b.png from the steps above.
    EXPECT_EQ(previewed.size(), 2) << "a dismissed chooser opens nothing";

    // The sixteenth document is alone on the second page, numbered 16, its blank details a dash.
    screen->choosePage(1);
    // The total stays at 16 when the page turns, so the wait is for the row itself.
    ASSERT_TRUE(processEventsUntil([&] { return rowShowing(screen.get(), QStringLiteral("Doc 0")) != nullptr; }));
    const QStringList last = labelsOf(rowShowing(screen.get(), QStringLiteral("Doc 0")));
    // The number goes on after the first page's fifteen rows, 15 + 1 = 16, and does not start
    // again at 1.
    EXPECT_TRUE(last.contains(QStringLiteral("16"))) << last.join(u'|').toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("—"))) << last.join(u'|').toStdString();
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("documentsRow")).size(), 1);
}

// The panel's category follows a category filter only; a file removed and the panel closed is
// still stored; deleting another document leaves the open panel alone.
TEST_F(DocumentsScreenTest, ThePanelTakesItsCategoryFromTheFilterAndKeepsStoredFilesUntilSaved)
{
    DocumentService service(db(), tenant);
    const DocumentCategory licences = service.saveCategory(std::nullopt, QStringLiteral("Licences"), at(2026, 3, 1));
    DocumentDraft filed;
    filed.name = QStringLiteral("Lease");
    filed.categoryId = licences.id;
    filed.newFiles = {{QStringLiteral("a.pdf"), QByteArrayLiteral("a")}, {QStringLiteral("b.pdf"), QByteArrayLiteral("b")}};
    // The id is kept to tell the two rows apart later, without relying on their order in the list.
    const QString leaseId = service.saveDocument(filed, at(2026, 3, 1)).id;
    DocumentDraft other;
    other.name = QStringLiteral("Receipt");
    service.saveDocument(other, at(2026, 3, 2));
    auto screen = open<DocumentsScreen>();
    settle(*screen, 2);

    // In each pair the first is the filter and the second the category a new panel must start
    // with. The filter for all categories names none, so it gives "no category".
    for (const auto& [filter, panel] : {std::pair{kAllCategories, kNoCategory}, std::pair{kNoCategory, kNoCategory},
                                        std::pair{licences.id, licences.id}}) {
        screen->chooseCategory(filter);
        screen->openCreate();
        EXPECT_EQ(screen->state().panelCategory(), panel) << filter.toStdString();
        // Closed before the next pass, so that the panel takes its category from the new filter
        // and keeps nothing of the last one.
        screen->closePanel();
    }
    screen->chooseCategory(kAllCategories);
    settle(*screen, 2);

    DocumentListRow lease;
    DocumentListRow receipt;
    // The list holds exactly two rows, so the one that is not the lease is the receipt.
    for (const DocumentListRow& row : screen->page().slice.rows)
        (row.id == leaseId ? lease : receipt) = row;
    const QList<qint64> before = counts();
    screen->openEdit(lease);
    screen->state().removeKept(lease.files[0].id);
    EXPECT_EQ(screen->state().shownKept().size(), 1);
    screen->closePanel();
    screen->openEdit(lease);
    // Opening the document again reads its files from the row, and both are there because the
    // removal lived in the closed panel's state.
    EXPECT_EQ(screen->state().shownKept().size(), 2) << "closing the panel drops the removal";
    EXPECT_EQ(counts(), before);

    screen->deleteDocument(receipt);
    EXPECT_TRUE(screen->state().panelOpen()) << "another document's delete leaves the panel open";
    EXPECT_EQ(screen->state().editingId(), std::optional<QString>(leaseId));
    // Index 0 is the documents table: the receipt is gone and the lease remains.
    EXPECT_EQ(counts()[0], 1);
}

// The attachment panel names its file with its size, "pendingSave" for one just picked, and says
// update when it edits; an account deleted meanwhile keeps its attachments and their account.
TEST_F(DocumentsScreenTest, TheAttachmentPanelNamesItsFileAndAnAttachmentKeepsItsDeletedAccount)
{
    const QString zia = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    const QString karim = addParty(QStringLiteral("supplier"), QStringLiteral("Karim"));
    const QString bahar = addParty(QStringLiteral("bank"), QStringLiteral("Bahar Bank"));
    AccountAttachmentService service(db(), tenant);
    // Sixteen attachments, one more than a page holds, saved a second apart: bill-15 is the newest
    // and bill-0 the oldest.
    for (int i = 0; i < 16; ++i)
        service.add(karim, QStringLiteral("bill-%1.pdf").arg(i), QByteArray(100, 'x'), at(2026, 3, 1).addSecs(i));
    auto screen = open<AccountAttachmentsScreen>();
    settle(*screen, 16);
    // Four entries are the one for all accounts and the three accounts added above. The
    // preselection checked next needs them in place.
    ASSERT_TRUE(processEventsUntil([&] { return screen->accountFilter()->count() == 4; }));

    screen->openCreate();
    EXPECT_EQ(screen->state().selectedAccount(), bahar) << "with every account listed, the first by name";
    toPick = {{QStringLiteral("id.png"), QByteArray(2048, 'p')}};
    screen->pickFile();
    ASSERT_TRUE(processEventsUntil([&] { return screen->findChild<QLabel*>(QStringLiteral("attachmentPanelSize")) != nullptr; }));
    QTest::qWait(20);
    struct Shown {
        const char* title;
        const char* button;
        // A new attachment needs an account and a file, so two labels carry the star. An edit
        // already has its file and marks the account alone.
        bool fileRequired;
        QString size;
    };
    // The assert in here leaves only the lambda, not the test, and it needs a lambda that returns
    // nothing.
    const auto expectPanel = [&](const Shown& shown) {
        ASSERT_TRUE(screen->panel());
        EXPECT_EQ(screen->panel()->findChild<QLabel*>(QStringLiteral("documentsPanelTitle"))->text(),
                  kv::t(QString::fromLatin1(shown.title)));
        // The button's text follows its symbol.
        EXPECT_TRUE(screen->panel()->saveButton()->text().endsWith(kv::t(QString::fromLatin1(shown.button))))
            << screen->panel()->saveButton()->text().toStdString();
        QStringList required;
        for (const QLabel* label : screen->panel()->findChildren<QLabel*>(QStringLiteral("documentsFieldLabel")))
            if (label->text().contains(QStringLiteral(" *")))
                required << label->text();
        EXPECT_EQ(required.size(), shown.fileRequired ? 2 : 1) << required.join(u'|').toStdString();
        EXPECT_EQ(screen->panel()->findChild<QLabel*>(QStringLiteral("attachmentPanelSize"))->text(), shown.size);
    };
    expectPanel({"newAttachment", "saveAttachment", true,
                 documentSizeText(2048) + QStringLiteral(" · ") + kv::t(QStringLiteral("pendingSave"))});
    screen->state().selectAccount(zia);
    screen->save();
    settle(*screen, 17);

    // The screen's clock says 10 March and the bills are from 1 March, so the attachment just
    // saved stands first.
    const AttachmentListRow newest = screen->page().slice.rows.front();
    screen->openEdit(newest);
    ASSERT_TRUE(processEventsUntil(
        [&] { return screen->panel() && screen->panel()->saveButton()->text().endsWith(kv::t(QStringLiteral("updateAttachment"))); }));
    // The file is stored by now, so its size stands alone, without the "pendingSave" added for one
    // just picked.
    expectPanel({"editAttachment", "updateAttachment", false, documentSizeText(2048)});
    screen->closePanel();

    // Row 17 of the list is the second row of page 2, numbered on from the first page.
    screen->choosePage(1);
    ASSERT_TRUE(processEventsUntil([&] { return rowShowing(screen.get(), QStringLiteral("bill-0.pdf")) != nullptr; }));
    // Newest first, id.png is number 1 and bill-15 number 2, which puts bill-1 at 16 and bill-0 at
    // 17.
    EXPECT_TRUE(labelsOf(rowShowing(screen.get(), QStringLiteral("bill-0.pdf"))).contains(QStringLiteral("17")));
    EXPECT_TRUE(labelsOf(rowShowing(screen.get(), QStringLiteral("bill-1.pdf"))).contains(QStringLiteral("16")));

    // Karim's account is deleted while the filter names it.
    screen->chooseAccount(karim);
    settle(*screen, 16);
    AccountsCompanion gone;
    gone.isDeleted = true;
    db().accounts().update(gone, QStringLiteral("\"id\" = ?"), {karim});
    // The account is deleted in the database alone, so the test waits until the filter has dropped
    // its entry.
    ASSERT_TRUE(processEventsUntil([&] { return screen->accountFilter()->findData(karim) < 0; }));
    QTest::qWait(40);
    EXPECT_EQ(screen->accountFilter()->currentText(), kv::t(QStringLiteral("allAccounts")));
    // 17 would mean that the list had lost its filter together with the entry; 16 are Karim's
    // bills without Zia's id.png.
    EXPECT_EQ(screen->page().slice.total, 16) << "the list still holds the gone account's files only";

    // Its attachment edited without touching the account keeps the gone account.
    const AttachmentListRow orphan = screen->page().slice.rows.front();
    screen->openEdit(orphan);
    ASSERT_TRUE(processEventsUntil([&] { return screen->panel() != nullptr; }));
    QTest::qWait(20);
    auto* accounts = screen->panel()->findChild<QComboBox*>(QStringLiteral("attachmentPanelAccount"));
    ASSERT_TRUE(accounts);
    EXPECT_EQ(accounts->currentData().toString(), bahar) << "the drop-down shows the first listed account";
    // The drop-down cannot show an account it no longer lists, so the state is what holds the true
    // one. The save must go by the state, or the attachment would move to Bahar Bank unasked.
    EXPECT_EQ(screen->state().selectedAccount(), karim);
    const QList<qint64> before = counts();
    screen->save();
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("attachmentUpdated")));
    // Read back through the service, so this checks the stored account and not what the panel
    // believes.
    EXPECT_EQ(service.withContent(orphan.id)->accountId, karim);
    EXPECT_EQ(counts(), before) << "nothing changed, so nothing is written or queued";
}

// Deleting a category open in the panel closes it; deleting another, unused one asks the short
// question and leaves the panel open.
TEST_F(DocumentsScreenTest, DeletingACategoryClosesThePanelOnlyWhenItShowsThatCategory)
{
    DocumentService service(db(), tenant);
    const DocumentCategory deals = service.saveCategory(std::nullopt, QStringLiteral("Deals"), at(2026, 3, 1));
    const DocumentCategory spare = service.saveCategory(std::nullopt, QStringLiteral("Spare"), at(2026, 3, 1));
    auto screen = open<DocumentCategoriesScreen>();
    settle(*screen, 2);
    screen->openEdit(deals);
    // The panel shows Deals while Spare is deleted, so the panel has to compare ids and not close
    // on any delete.
    screen->deleteCategory(spare);
    EXPECT_EQ(questions.last(), kv::t(QStringLiteral("deleteCategoryConfirm")).replace(QStringLiteral("{name}"), QStringLiteral("Spare")));
    EXPECT_EQ(operations(QStringLiteral("documents")), QStringList()) << "an unused category moves no document";
    EXPECT_TRUE(screen->state().panelOpen());
    // Checked before it is dereferenced on the next line, as nothing is being edited when the
    // panel is closed.
    ASSERT_TRUE(screen->state().editing());
    EXPECT_EQ(screen->state().editing()->id, deals.id);
    screen->deleteCategory(deals);
    EXPECT_FALSE(screen->state().panelOpen());
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("categoryDeleted")));
    // Both categories are deleted now, so the list falls back to its text for having none at all.
    settle(*screen, 0);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("documentsEmptyText"))->text(), kv::t(QStringLiteral("noCategoriesYet")));
}

} // namespace documents_screen_test

namespace documents_screen_test {

// A write the database refuses leaves every row as it was, says so in the user's language under a
// title of its own, ends the saving and keeps the panel with what was typed; once the database
// takes it, a second press right after the first writes nothing more and says nothing.
TEST_F(DocumentsScreenTest, AFailedWriteKeepsThePanelAndSaysWhyAndASecondPressWritesNothing)
{
    useLanguage(QStringLiteral("fa"));
    // The note must be in the user's language. If the Dari text equalled the English one, the
    // comparison below could not show that.
    ASSERT_NE(kv::t(QStringLiteral("couldNotSave")), QStringLiteral("Could not save"));
    const QString zia = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
    // The three tabs go through the same steps: fill the panel, be refused, succeed, press again.
    // The callbacks hide their different types behind the common base, and table names the one
    // whose inserts are refused.
    struct Case {
        const char* tab;
        const char* table;
        std::function<std::unique_ptr<DocumentsTab>()> fill; // opens the tab with its panel filled
        std::function<void(DocumentsTab&)> save;
        std::function<bool(DocumentsTab&)> panelKept; // open, saving ended, its content still there
        const char* savedKey;
    };
    // For documents the inserts into document_files are refused, not those into documents.
    // Unchanged counts therefore also show that no document is left behind without its files.
    const Case cases[] = {
        {"documents", "document_files",
         [&]() -> std::unique_ptr<DocumentsTab> {
             auto screen = open<DocumentsScreen>();
             screen->openCreate();
             screen->state().setNameText(QStringLiteral("سند فروشگاه"));
             toPick = {{QStringLiteral("a.pdf"), QByteArrayLiteral("a")}, {QStringLiteral("b.pdf"), QByteArrayLiteral("b")}};
             screen->attachFile();
             screen->attachFile();
             return screen;
         },
         [](DocumentsTab& tab) { static_cast<DocumentsScreen&>(tab).save(); },
         [](DocumentsTab& tab) {
             const DocumentsScreenState& state = static_cast<DocumentsScreen&>(tab).state();
             // The typed name and both picked files must still be there, so the user can press
             // save again without entering anything anew.
             return state.panelOpen() && !state.saving() && state.nameText() == QStringLiteral("سند فروشگاه")
                 && state.pending().size() == 2;
         },
         "documentSaved"},
        {"categories", "document_categories",
         [&]() -> std::unique_ptr<DocumentsTab> {
             auto screen = open<DocumentCategoriesScreen>();
             screen->openCreate();
             screen->state().setNameText(QStringLiteral("قراردادها"));
             return screen;
         },
         [](DocumentsTab& tab) { static_cast<DocumentCategoriesScreen&>(tab).save(); },
         [](DocumentsTab& tab) {
             const CategoriesScreenState& state = static_cast<DocumentCategoriesScreen&>(tab).state();
             return state.panelOpen() && !state.saving() && state.nameText() == QStringLiteral("قراردادها");
         },
         "categoryCreated"},
        {"attachments", "account_attachments",
         [&]() -> std::unique_ptr<DocumentsTab> {
             auto screen = open<AccountAttachmentsScreen>();
             // Two entries are the one for all accounts and Zia. The panel preselects from the
             // listed accounts, and panelKept later expects Zia.
             EXPECT_TRUE(processEventsUntil([&] { return screen->accountFilter()->count() == 2; }));
             screen->openCreate();
             toPick = {{QStringLiteral("id.png"), QByteArrayLiteral("png")}};
             screen->pickFile();
             return screen;
         },
         [](DocumentsTab& tab) { static_cast<AccountAttachmentsScreen&>(tab).save(); },
         [&](DocumentsTab& tab) {
             const AttachmentsScreenState& state = static_cast<AccountAttachmentsScreen&>(tab).state();
             return state.panelOpen() && !state.saving() && state.picked() && state.selectedAccount() == zia;
         },
         "attachmentSaved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const QString table = QString::fromLatin1(c.table);
        // The trigger makes the database itself refuse the insert, so the whole path from the
        // failed statement to the note is run. The text 'disk full' is looked up in the note
        // afterwards.
        db().customStatement(QStringLiteral("CREATE TRIGGER refuse_write BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                 .arg(table));
        std::unique_ptr<DocumentsTab> screen = c.fill();
        // Counted once the tab is open and its panel filled, so a difference could come only from
        // the save.
        const QList<qint64> before = counts();
        const int pushed = pushes;
        c.save(*screen);
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(pushes, pushed) << "nothing written, nothing pushed";
        EXPECT_EQ(notes().last(), kv::t(QStringLiteral("couldNotSave")));
        EXPECT_TRUE(m_host->queue().notes().last().message.value_or(QString()).contains(QStringLiteral("disk full")))
            << "the database's words as the detail";
        EXPECT_TRUE(c.panelKept(*screen));

        // Dropped here so that the next save can succeed, and also because the next pass creates a
        // trigger of the same name.
        db().customStatement(QStringLiteral("DROP TRIGGER refuse_write"));
        c.save(*screen);
        EXPECT_EQ(notes().last(), kv::t(QString::fromLatin1(c.savedKey)));
        const QList<qint64> saved = counts();
        // No events are handled between the two presses, so the panel looks as before and the
        // state alone must know that the save is done.
        c.save(*screen); // the second press, before the panel is drawn again
        EXPECT_EQ(counts(), saved);
        EXPECT_EQ(notes().last(), kv::t(QString::fromLatin1(c.savedKey))) << "no refusal for a panel already saved";
    }

    // A delete the database refuses keeps the document and its files.
    auto screen = open<DocumentsScreen>();
    // The one document is the one saved by the first case above.
    settle(*screen, 1);
    // The delete is refused on documents, not on document_files, so files removed along with it
    // would have to come back for the counts to stay equal.
    db().customStatement(
        QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON documents BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const QList<qint64> before = counts();
    screen->deleteDocument(screen->page().slice.rows.front());
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(notes().last(), kv::t(QStringLiteral("couldNotDelete")));
    // The English text must not appear, which shows that the title was translated and did not
    // merely fall back.
    EXPECT_NE(notes().last(), QStringLiteral("Could not delete"));
    // Puts the language back for the tests that run after this one.
    useLanguage(QStringLiteral("en"));
}

} // namespace documents_screen_test
