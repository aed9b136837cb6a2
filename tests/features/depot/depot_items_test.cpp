// The depot hub and its items tab as widgets on real encrypted business files: adds, edits and
// deletes through the buttons compared with the rows, the outbox (payload whole) and the audit
// trail; refusals told in the user's language with nothing written and the form kept; the
// pages, the two layouts of the list and of the form, and the rights deciding what is shown.
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/sync_queue.h"
#include "domain/depot/depot_fixture.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_items_tab.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "session/permission_state.h"
#include "support/fake_audit_platform.h"
#include "support/wait.h"
#include "ui/theme/breakpoints.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <tuple>

namespace {

// The fixture under every test here. Database work asked for by a tab runs at once on the test's
// own thread, but its answer comes through the event queue, so a test has to pump or wait before
// it looks at widgets. What the tab asks of its surroundings (pushes, delete questions, refusals)
// ends up in the members at the bottom, while what it wrote is read straight from the tables.
class DepotItemsTabTest : public DepotTest {
protected:
    void SetUp() override
    {
        DepotTest::SetUp();
        AuditContext::reset();
        // The clock stands still at 10:00 on 5 March 2025, so by the audit context's time nothing
        // passes between an add and a later edit in the same test.
        AuditContext::setSources(
            {[] { return QDateTime(QDate(2025, 3, 5), QTime(10, 0)); }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("user-1"), QStringLiteral("Zahra"));
        installAuditTrail();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        // Tests start with every right; those about rights narrow this before they open a tab.
        m_rights.setPermissions(allPermissions());
        // Only the message key is kept, which is enough to count how often a refusal was told.
        m_rights.setRefusalReporter([this](const PermissionRefusal& refusal) { m_refusals.append(refusal.messageKey); });
    }
    void TearDown() override
    {
        // The hook is global, so one left behind by a test would translate the texts of the tests
        // after it.
        kv::setTranslateHook({});
        m_host.reset();
        // Runs the event loop until a reload of the audit context has ended, so that the recorder
        // hook and the context are not taken away in the middle of it.
        processEventsUntil([] { return !AuditContext::reloadUnderWay(); });
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
        DepotTest::TearDown();
    }

    // Builds the surroundings a tab or the hub works in. The callbacks hold this fixture, so a
    // widget made from them must be gone before the fixture is.
    DepotEnvironment env()
    {
        DepotEnvironment e(SignedIn(QStringLiteral("user-1"), tenant));
        // The fixture owns the database, hence the deleter that does nothing: the last copy of
        // this pointer to go must not delete it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // Read afresh at each call, so a currency that a test has deleted is missing from the next
        // answer.
        e.currencies = [this] { return db().currencies().select(Query{.orderBy = QStringLiteral("rowid")}); };
        // The work at once, its answer on a later turn, and none for a tab that is gone.
        e.runOnWorker
            = [this](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
                  // Stays null when the work succeeds; otherwise it carries the exception to the
                  // answer, as nothing may be thrown out of the call itself.
                  std::exception_ptr error;
                  try {
                      // Runs before runOnWorker returns, so whatever a save writes is already in
                      // the tables while its answer is still waiting in the queue.
                      work(db());
                  } catch (...) {
                      error = std::current_exception();
                  }
                  // The receiver is the context of the queued call, and Qt drops such a call when
                  // its context object is destroyed first. The callback and the error are captured
                  // by copy because the locals are gone by the time it runs.
                  QMetaObject::invokeMethod(
                      receiver, [done, error] { done(error); }, Qt::QueuedConnection);
              };
        // Stands in for the dialog. The question is counted before the guard is asked, so a count
        // of zero means the tab never got as far as asking. An empty guard permits; otherwise a
        // yes needs both the guard's consent and m_answerYes.
        e.confirmDelete = [this](QWidget*, const PermissionTest& guard) {
            ++m_questions;
            return (!guard || guard(QString(), 'd')) && m_answerYes;
        };
        return e;
    }

    // The list may not have been delivered yet when this returns, so callers go on with
    // waitForTotal. The width picks the layout.
    std::unique_ptr<DepotItemsTab> open(int width = 1100)
    {
        auto tab = std::make_unique<DepotItemsTab>(env());
        tab->resize(width, 700);
        tab->show();
        return tab;
    }

    // Waits for a delivered list with this total. The total counts the items of all pages, not the
    // rows on screen: with 16 items it is 16 while the first page shows 15. A timeout is reported
    // as a failure, but the test goes on.
    void waitForTotal(DepotItemsTab& tab, int total)
    {
        EXPECT_TRUE(processEventsUntil([&] { return tab.state().delivered() && tab.state().result().slice.total == total; }))
            << "items " << total;
        // The state can be ahead of the widgets, so a few more turns let the rows on screen catch
        // up.
        pump();
    }

    // Goes round several times because handling one event can queue another, such as a worker's
    // answer that then leads to new rows and a new layout.
    static void pump()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The title of the newest notification, or an empty string when there is none.
    QString lastNote() const
    {
        const auto& notes = m_host->queue().notes();
        return notes.isEmpty() ? QString() : notes.last().title;
    }

    // Replaces the text through key presses, so the field sends the signals it sends for a user,
    // textEdited among them, which setText would not. With an empty text the Backspace alone does
    // the work and the field ends up empty.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Finds widgets by object name at any depth and leaves out those hidden themselves or inside a
    // hidden parent. isVisibleTo judges this relative to the root, so the root itself need not be
    // on screen.
    template <class W>
    static QList<W*> visible(QWidget* root, const QString& name)
    {
        QList<W*> shown;
        for (W* w : root->findChildren<W*>(name))
            if (w->isVisibleTo(root))
                shown.append(w);
        return shown;
    }

    // Null when no save button is showing, that is, when the form is closed.
    static QPushButton* saveButton(QWidget* root)
    {
        const auto buttons = visible<QPushButton>(root, QStringLiteral("depotSave"));
        return buttons.isEmpty() ? nullptr : buttons.front();
    }

    // Reads the table's cells and then the narrow layout's lines. Only one of the two layouts is
    // visible at a time, so an item is not listed twice.
    QStringList namesShown(QWidget* root) const
    {
        QStringList names;
        for (QLabel* cell : visible<QLabel>(root, QStringLiteral("depotItemNameCell")))
            names << cell->text();
        for (QLabel* line : visible<QLabel>(root, QStringLiteral("depotItemLineName")))
            names << line->text();
        return names;
    }

    // The sizes of the three tables a write can touch. An edit or a delete leaves the number of
    // items as it was, but it queues a sync record, so comparing all three still shows it.
    struct Counts {
        qint64 items, records, audits;
        bool operator==(const Counts&) const = default;
    };
    Counts counts() { return {db().depotItems().count(), db().syncRecords().count(), db().auditLogs().count()}; }

    // The records a write queued besides the audit trail's own.
    std::vector<SyncRecord> recordsSince(qint64 before)
    {
        // In rowid order the first `before` rows are the ones that were there when the caller
        // counted. With a count of 3 taken earlier, the result starts at the fourth row. This
        // holds as long as no row is removed in between.
        const auto all = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid")});
        std::vector<SyncRecord> found;
        for (auto row = all.begin() + before; row != all.end(); ++row)
            if (row->entityTable != QLatin1String("audit_logs"))
                found.push_back(*row);
        return found;
    }

    // The audit entries written since: table, record and action.
    std::vector<std::tuple<QString, QString, QString>> auditsSince(qint64 before)
    {
        std::vector<std::tuple<QString, QString, QString>> found;
        // SQLite takes OFFSET only together with LIMIT, and a LIMIT of -1 means no limit, so this
        // returns all rows after the first `before` ones.
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT entity_table, record_id, action FROM audit_logs ORDER BY rowid LIMIT -1 OFFSET ?"), {before});
        for (const auto& row : rows.rows)
            found.emplace_back(row[0].toText(), row[1].toText(), row[2].toText());
        return found;
    }
    // The newest audit entry of a record: its action and snapshot.
    std::pair<QString, QString> latestAudit(const QString& recordId)
    {
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT action, snapshot FROM audit_logs WHERE record_id = ? ORDER BY rowid DESC LIMIT 1"),
            {recordId});
        // A record without an audit entry gives a pair of empty strings, not an error.
        return rows.rows.empty() ? std::pair<QString, QString>{} : std::pair{rows.rows[0][0].toText(), rows.rows[0][1].toText()};
    }

    // Tabs get a pointer to this. They are locals of the test bodies, so they are gone before it
    // is.
    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    QStringList m_refusals;
    int m_pushes = 0;
    int m_questions = 0;
    // The answer the next delete question gets, provided that the guard agrees.
    bool m_answerYes = true;
};

TEST_F(DepotItemsTabTest, AnAddStoresTheTrimmedItemWithItsRecordAndAuditAndAsksNoPush)
{
    auto tab = open();
    waitForTotal(*tab, 0);
    ASSERT_EQ(visible<QLabel>(tab.get(), QStringLiteral("depotItemsEmpty")).size(), 1);
    const QList<QPushButton*> adds = visible<QPushButton>(tab.get(), QStringLiteral("depotAddButton"));
    ASSERT_EQ(adds.size(), 1);
    adds.front()->click();
    pump();
    EXPECT_TRUE(tab->nameField()->hasFocus()) << "a new item starts in its name";
    typeInto(tab->nameField(), QStringLiteral("  Printer paper  "));
    QTest::keyClick(tab->nameField(), Qt::Key_Return);
    pump();
    EXPECT_TRUE(tab->currencyPicker()->hasFocus()) << "Enter in the name moves on to the currency";
    typeInto(tab->unitField(), QStringLiteral(" ream "));
    // Counted right before the key that saves, so that the lists read afterwards hold this save's
    // rows and nothing older.
    const qint64 records = db().syncRecords().count();
    const qint64 audits = db().auditLogs().count();
    QTest::keyClick(tab->unitField(), Qt::Key_Return); // Enter in the unit saves
    waitForTotal(*tab, 1);

    const auto items = db().depotItems().select();
    ASSERT_EQ(items.size(), 1u);
    const DepotItem& item = items.front();
    EXPECT_EQ(item.name, QStringLiteral("Printer paper"));
    EXPECT_EQ(item.unit, QStringLiteral("ream"));
    EXPECT_EQ(item.currencyId, std::nullopt) << "the base currency is stored as none";
    EXPECT_EQ(item.tenantId, tenant);
    const auto added = recordsSince(records);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].entityTable, QStringLiteral("depot_items"));
    EXPECT_EQ(added[0].operation, QStringLiteral("create"));
    // The payload is compared as one string, so the order of its keys and the explicit null for
    // the currency are checked along with the values.
    EXPECT_EQ(
        added[0].payload,
        QStringLiteral(R"({"id":"%1","name":"Printer paper","unit":"ream","currency_id":null,"is_deleted":false})").arg(item.id));
    EXPECT_EQ(
        auditsSince(audits),
        (std::vector<std::tuple<QString, QString, QString>>{{QStringLiteral("depot_items"), item.id, QStringLiteral("create")}}));
    const auto audit = db().auditLogs().select(Query{.where = QStringLiteral("record_id = ?"), .args = {item.id}});
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].module, QStringLiteral("depot"));
    EXPECT_EQ(m_pushes, 0) << "an item's record leaves with the next push";

    EXPECT_FALSE(tab->state().formShown());
    EXPECT_EQ(namesShown(tab.get()), QStringList{QStringLiteral("Printer paper")});
    const auto codes = visible<QLabel>(tab.get(), QStringLiteral("depotItemCurrencyCell"));
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.front()->text(), QStringLiteral("AFN")) << "no currency shows the base's code";
}

TEST_F(DepotItemsTabTest, RefusalsAndFailuresWriteNothingKeepTheFormAndSpeakTheUsersLanguage)
{
    // Gives the last case a real row to copy, and every case a table that is not empty.
    const QString kept = addItem(QStringLiteral("Toner"));
    kv::setTranslateHook([](const QString& key) {
        if (key == QLatin1String("depotNameUnitRequired"))
            return QStringLiteral("نام و واحد ضروری است");
        if (key == QLatin1String("depotEntryNotFound"))
            return QStringLiteral("این مورد دیگر نیست");
        return QString();
    });
    auto tab = open();
    waitForTotal(*tab, 1);
    const struct {
        const char* what;
        QString name;
        QString unit;
        bool editGone;
        QString note;
    } cases[] = {
        {"a name of spaces", QStringLiteral("   "), QStringLiteral("box"), false, QStringLiteral("نام و واحد ضروری است")},
        {"an empty unit", QStringLiteral("Paper"), QString(), false, QStringLiteral("نام و واحد ضروری است")},
        {"an edit of an item removed meanwhile", QStringLiteral("Paper"), QStringLiteral("box"), true,
         QStringLiteral("این مورد دیگر نیست")},
    };
    for (const auto& c : cases) {
        if (c.editGone) {
            // A copy of a real item under an id that no row has. The form opens on it as on any
            // other item, and only the save finds that there is nothing to update.
            DepotItem gone = db().depotItems().findByKey(kept).value();
            gone.id = QStringLiteral("item-elsewhere");
            tab->startEdit(gone);
        } else {
            tab->openNew();
        }
        pump();
        typeInto(tab->nameField(), c.name);
        typeInto(tab->unitField(), c.unit);
        // Taken after the typing and before the click, so a difference can come only from the
        // save.
        const Counts before = counts();
        QPushButton* save = saveButton(tab.get());
        ASSERT_NE(save, nullptr) << c.what;
        save->click();
        pump();
        EXPECT_EQ(counts(), before) << c.what;
        EXPECT_EQ(lastNote(), c.note) << c.what;
        EXPECT_TRUE(tab->state().formShown()) << c.what;
        // The saving mark has to be cleared after a refusal too, and the button enabled again, or
        // the user could not correct the entry and try once more.
        EXPECT_FALSE(tab->state().saving()) << c.what;
        EXPECT_EQ(tab->nameField()->text(), c.name) << c.what << ": the form keeps what was typed";
        EXPECT_EQ(tab->unitField()->text(), c.unit) << c.what;
        ASSERT_NE(saveButton(tab.get()), nullptr);
        EXPECT_TRUE(saveButton(tab.get())->isEnabled()) << c.what;
        // The form is still open after a refusal, so it is closed here for the next case to start
        // from its own.
        tab->closeForm();
        pump();
    }
}

TEST_F(DepotItemsTabTest, EditsUpdateTheRowBackLeavesItAndTheNextAddStartsEmpty)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    auto tab = open();
    waitForTotal(*tab, 1);
    const auto edits = visible<QToolButton>(tab.get(), QStringLiteral("depotEdit"));
    ASSERT_EQ(edits.size(), 1);

    // Back after typing: nothing written.
    edits.front()->click();
    pump();
    EXPECT_EQ(tab->nameField()->text(), QStringLiteral("Paper"));
    typeInto(tab->nameField(), QStringLiteral("Changed"));
    tab->currencyPicker()->setCurrencyId(usd);
    // The name and the currency have been changed in the form by now, but not saved, so going back
    // must leave these counts as they are.
    const Counts before = counts();
    const auto backs = visible<QToolButton>(tab.get(), QStringLiteral("depotFormBack"));
    ASSERT_EQ(backs.size(), 1);
    backs.front()->click();
    pump();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(db().depotItems().findByKey(paper)->name, QStringLiteral("Paper"));
    visible<QPushButton>(tab.get(), QStringLiteral("depotAddButton")).front()->click();
    pump();
    // Nothing of the abandoned edit may remain. An editing id left over would be the worst of it,
    // as the next add would then be saved as a change to Paper.
    EXPECT_EQ(tab->nameField()->text(), QString());
    EXPECT_EQ(tab->unitField()->text(), QString());
    EXPECT_EQ(tab->state().currencyId(), std::nullopt) << "the next add starts on the base currency";
    EXPECT_EQ(tab->state().editingId(), std::nullopt);
    tab->closeForm();
    pump();

    // An edit saved: the row and an "update" record with the whole payload.
    visible<QToolButton>(tab.get(), QStringLiteral("depotEdit")).front()->click();
    pump();
    // The trailing space is typed on purpose: an edit has to trim as an add does, and "Paper A4"
    // is what gets stored.
    typeInto(tab->nameField(), QStringLiteral("Paper A4 "));
    const int usdIndex = tab->currencyPicker()->findData(usd);
    ASSERT_GE(usdIndex, 0);
    tab->currencyPicker()->setCurrentIndex(usdIndex);
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the test
    // sends it itself to let the tab learn of the choice.
    emit tab->currencyPicker()->activated(usdIndex);
    const qint64 records = db().syncRecords().count();
    const qint64 audits = db().auditLogs().count();
    saveButton(tab.get())->click();
    // An edit leaves the total at 1, so waitForTotal could return before the answer has come. The
    // closing of the form is what shows that the save is done.
    ASSERT_TRUE(processEventsUntil([&] { return !tab->state().formShown(); }));
    // An edit this soon after the add folds into the add's entry, which now shows the edit.
    EXPECT_EQ(auditsSince(audits).size(), 0u);
    EXPECT_EQ(latestAudit(paper).first, QStringLiteral("create"));
    EXPECT_TRUE(latestAudit(paper).second.contains(QStringLiteral("Paper A4"))) << latestAudit(paper).second.toStdString();
    const DepotItem stored = db().depotItems().findByKey(paper).value();
    EXPECT_EQ(stored.name, QStringLiteral("Paper A4"));
    EXPECT_EQ(stored.currencyId, std::optional<QString>(usd));
    const auto updated = recordsSince(records);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0].operation, QStringLiteral("update"));
    EXPECT_EQ(
        updated[0].payload,
        QStringLiteral(R"({"id":"%1","name":"Paper A4","unit":"box","currency_id":"%2","is_deleted":false})").arg(paper, usd));
}

TEST_F(DepotItemsTabTest, ADeleteAsksHidesTheItemKeepsItsStockAndAsksForAPush)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    addItem(QStringLiteral("Tea"), usd);
    // Stock in both directions gives the item a history, which the delete below must leave alone.
    service().saveStockIn(stockIn(paper, 10, 5));
    service().saveStockOut(
        {.entryDate = at(2025, 3, 6), .itemId = paper, .qty = 2, .expenseTypeId = QStringLiteral("type-fuel")});
    const qint64 ins = db().depotStockIns().count();
    const qint64 outs = db().depotStockOuts().count();
    auto tab = open();
    waitForTotal(*tab, 2);
    EXPECT_EQ(namesShown(tab.get()), (QStringList{QStringLiteral("Paper"), QStringLiteral("Tea")}));

    m_answerYes = false;
    // Paper comes before Tea in the list, so the first delete button belongs to Paper.
    visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).front()->click();
    pump();
    EXPECT_EQ(m_questions, 1);
    EXPECT_FALSE(db().depotItems().findByKey(paper)->isDeleted) << "a no deletes nothing";

    m_answerYes = true;
    const qint64 records = db().syncRecords().count();
    const qint64 audits = db().auditLogs().count();
    visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).front()->click();
    waitForTotal(*tab, 1);
    EXPECT_EQ(
        auditsSince(audits),
        (std::vector<std::tuple<QString, QString, QString>>{{QStringLiteral("depot_items"), paper, QStringLiteral("delete")}}));
    EXPECT_TRUE(db().depotItems().findByKey(paper)->isDeleted);
    EXPECT_EQ(db().depotStockIns().count(), ins);
    EXPECT_EQ(db().depotStockOuts().count(), outs);
    const auto deleted = recordsSince(records);
    ASSERT_EQ(deleted.size(), 1u);
    // A delete only sets a mark on the row, so the outbox carries it as an "update" with
    // is_deleted true, while the audit trail calls the same step "delete".
    EXPECT_EQ(deleted[0].operation, QStringLiteral("update"));
    EXPECT_EQ(deleted[0].payload,
              QStringLiteral(R"({"id":"%1","name":"Paper","unit":"box","currency_id":null,"is_deleted":true})").arg(paper));
    // One push for the confirmed delete and none for the declined one, unlike an add, which asks
    // for no push at all.
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(namesShown(tab.get()), QStringList{QStringLiteral("Tea")});
}

TEST_F(DepotItemsTabTest, NamesSortInPlainTextOrderTwinsStayAndARemovedCurrencyShowsAQuestionMark)
{
    addItem(QStringLiteral("tea"));
    addItem(QStringLiteral("Tea"), usd);
    addItem(QStringLiteral("Tea"));
    // Removes the currency underneath an item that still refers to it, so that the list meets an
    // id it cannot find.
    db().customStatement(QStringLiteral("DELETE FROM currencies WHERE id = '%1'").arg(usd));
    auto tab = open();
    waitForTotal(*tab, 3);
    // Plain text order compares character codes, and a capital T comes before a small t, so "tea"
    // is last. The two equal names are both listed.
    EXPECT_EQ(namesShown(tab.get()), (QStringList{QStringLiteral("Tea"), QStringLiteral("Tea"), QStringLiteral("tea")}));
    QStringList codes;
    for (QLabel* cell : visible<QLabel>(tab.get(), QStringLiteral("depotItemCurrencyCell")))
        codes << cell->text();
    EXPECT_EQ(codes.size(), 3);
    // An id that finds no currency shows "?", while an item without any currency shows the base's
    // code. The codes are counted, not compared by position, because the order of the twins is not
    // fixed here.
    EXPECT_EQ(codes.count(QStringLiteral("?")), 1);
    EXPECT_EQ(codes.count(QStringLiteral("AFN")), 2);
}

TEST_F(DepotItemsTabTest, SixteenItemsMakeTwoPagesAndDeletingTheSixteenthGoesBackToTheFirst)
{
    // The numbers are padded to two digits, "Item 01" to "Item 16", so that text order is also
    // number order. Unpadded, "Item 10" would come before "Item 2" and the last page would hold a
    // different item.
    for (int i = 1; i <= 16; ++i)
        addItem(QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
    auto tab = open();
    waitForTotal(*tab, 16);
    // A page holds 15 rows, so 16 items fill the first and leave one for the second.
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("depotItemSerialCell")).size(), 15);
    ASSERT_EQ(visible<ListPager>(tab.get(), QStringLiteral("depotItemsPager")).size(), 1);
    tab->setPage(1);
    // Pages count from 0, so this is the second one. The total is 16 on both pages and cannot tell
    // them apart, hence the wait for the page number.
    ASSERT_TRUE(processEventsUntil([&] { return tab->state().result().slice.page == 1; }));
    pump();
    const auto serials = visible<QLabel>(tab.get(), QStringLiteral("depotItemSerialCell"));
    ASSERT_EQ(serials.size(), 1);
    // Serials run on across the pages: the only row of the second page is 16, not 1.
    EXPECT_EQ(serials.front()->text(), QStringLiteral("16"));
    EXPECT_EQ(namesShown(tab.get()), QStringList{QStringLiteral("Item 16")});

    visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).front()->click();
    waitForTotal(*tab, 15);
    // With 15 items left the second page no longer exists, so the tab has to step back to the
    // first instead of showing an empty page. One page needs no pager either.
    EXPECT_EQ(tab->state().page(), 0);
    EXPECT_EQ(visible<QLabel>(tab.get(), QStringLiteral("depotItemSerialCell")).size(), 15);
    EXPECT_TRUE(visible<ListPager>(tab.get(), QStringLiteral("depotItemsPager")).isEmpty());
}

TEST_F(DepotItemsTabTest, TheListAndTheFormChangeLayoutAtTheirSteps)
{
    addItem(QStringLiteral("Paper"));
    // One pixel below the step and exactly on it, which pins the side the step itself belongs to.
    for (const int width : {breakpoint::oneRow - 1, breakpoint::oneRow}) {
        auto tab = open(width);
        waitForTotal(*tab, 1);
        const bool table = width >= breakpoint::oneRow;
        EXPECT_EQ(visible<QWidget>(tab.get(), QStringLiteral("depotItemsTable")).size(), table ? 1 : 0) << width;
        EXPECT_EQ(visible<QWidget>(tab.get(), QStringLiteral("depotItemsLines")).size(), table ? 0 : 1) << width;
        if (!table) {
            const auto detail = visible<QLabel>(tab.get(), QStringLiteral("depotItemLineDetail"));
            ASSERT_EQ(detail.size(), 1);
            EXPECT_EQ(detail.front()->text(), QStringLiteral("AFN \u00B7 box"));
        }
    }
    // The fields' room inside the card is the tab less its margins, the card's inset and border.
    auto tab = open(1100);
    waitForTotal(*tab, 1);
    tab->openNew();
    pump();
    QWidget* fields = tab->findChild<QWidget*>(QStringLiteral("depotItemFields"));
    ASSERT_NE(fields, nullptr);
    // What surrounds the fields is measured rather than assumed. Adding it to the wanted room
    // gives the tab's width, and the assertion after the resize confirms that the fields got
    // exactly that room.
    const int around = tab->width() - fields->width();
    for (const int room : {breakpoint::editorTop - 1, breakpoint::editorTop}) {
        tab->resize(room + around, 700);
        pump();
        ASSERT_EQ(fields->width(), room);
        const bool oneRow = room >= breakpoint::editorTop;
        EXPECT_EQ(tab->fieldsInOneRow(), oneRow) << room;
        // The field's parent is measured, not the field, since it is the parent that gets the
        // place in the row or the column.
        const QRect name = tab->nameField()->parentWidget()->geometry();
        const QRect unit = tab->unitField()->parentWidget()->geometry();
        if (oneRow) {
            EXPECT_EQ(name.top(), unit.top());
            // In one row the name gets a third of the room that remains after 24 pixels. The
            // tolerance of 1 takes up the rounding to whole pixels.
            EXPECT_NEAR(name.width(), (room - 24) / 3.0, 1.0);
        } else {
            EXPECT_GT(unit.top(), name.bottom());
            EXPECT_EQ(name.width(), room);
        }
    }
}

TEST_F(DepotItemsTabTest, RightsHideTheButtonsAndTheSaveAsksAgain)
{
    const QString paper = addItem(QStringLiteral("Paper"));
    {
        PermissionMap viewOnly;
        viewOnly.set(QStringLiteral("production.depot"), {PermAction::view});
        m_rights.setPermissions(viewOnly);
        auto tab = open();
        waitForTotal(*tab, 1);
        EXPECT_TRUE(visible<QPushButton>(tab.get(), QStringLiteral("depotAddButton")).isEmpty());
        EXPECT_TRUE(visible<QToolButton>(tab.get(), QStringLiteral("depotEdit")).isEmpty());
        EXPECT_TRUE(visible<QToolButton>(tab.get(), QStringLiteral("depotDelete")).isEmpty());
        // The delete behind a chip that is not shown refuses too.
        const Counts before = counts();
        // Called directly, as no button leads here without the right. The refusal has to come
        // before the question, which is why m_questions stays 0.
        tab->deleteItem(db().depotItems().findByKey(paper).value());
        pump();
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(m_questions, 0);
        EXPECT_EQ(m_refusals.size(), 1) << "the refusal is told";
    }
    {
        PermissionMap addOnly;
        addOnly.set(QStringLiteral("production.depot"), {PermAction::view, PermAction::add});
        m_rights.setPermissions(addOnly);
        auto tab = open();
        waitForTotal(*tab, 1);
        EXPECT_EQ(visible<QPushButton>(tab.get(), QStringLiteral("depotAddButton")).size(), 1);
        EXPECT_TRUE(visible<QToolButton>(tab.get(), QStringLiteral("depotEdit")).isEmpty());
        // The form opens even without the right to edit; it is the save that asks for it and
        // refuses, leaving the row alone and the form open.
        tab->startEdit(db().depotItems().findByKey(paper).value());
        pump();
        typeInto(tab->nameField(), QStringLiteral("Renamed"));
        const Counts before = counts();
        saveButton(tab.get())->click();
        pump();
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(db().depotItems().findByKey(paper)->name, QStringLiteral("Paper"));
        EXPECT_TRUE(tab->state().formShown());
        // The list of refusals runs on through the whole test: one from the delete above and one
        // from this save.
        EXPECT_EQ(m_refusals.size(), 2) << "the refused edit is told";
    }
}

TEST_F(DepotItemsTabTest, ASaveAnsweredAfterTheTabClosedTouchesNoWidgetAndIsWhole)
{
    auto tab = open();
    waitForTotal(*tab, 0);
    tab->openNew();
    pump();
    typeInto(tab->nameField(), QStringLiteral("Soap"));
    typeInto(tab->unitField(), QStringLiteral("bar"));
    const qint64 records = db().syncRecords().count();
    // The row and its record are written inside this call; only the answer is still in the queue.
    tab->save();
    // Destroys the receiver of that answer, so the pump that follows has a queue from which Qt has
    // dropped it.
    tab.reset(); // closed before the answer comes
    pump();
    const auto items = db().depotItems().select();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().name, QStringLiteral("Soap"));
    const auto added = recordsSince(records);
    ASSERT_EQ(added.size(), 1u);
    // The one queued record names the stored item, so the write is complete although nobody was
    // left to hear of it.
    EXPECT_EQ(added[0].recordId, items.front().id);
}

TEST_F(DepotItemsTabTest, TheHubOpensOnItsItemsAndAViewOnlyRoleSeesFourTabsAndNoButtons)
{
    addItem(QStringLiteral("Paper"));
    PermissionMap viewOnly;
    viewOnly.set(QStringLiteral("production.depot"), {PermAction::view});
    m_rights.setPermissions(viewOnly);
    DepotHubScreen hub(env());
    hub.resize(1100, 700);
    hub.show();
    pump();
    QStringList labels;
    for (QToolButton* button : hub.hub()->tabButtons())
        labels << button->text();
    EXPECT_EQ(labels,
              (QStringList{kv::t(QStringLiteral("depotItems")), kv::t(QStringLiteral("depotIn")),
                           kv::t(QStringLiteral("depotOut")), kv::t(QStringLiteral("depotInOut"))}));
    // The cast gives null if the body in front is another kind of widget, so it also checks which
    // tab the hub opens on.
    auto* items = qobject_cast<DepotItemsTab*>(hub.hub()->currentBody());
    ASSERT_NE(items, nullptr) << "the items tab comes first";
    waitForTotal(*items, 1);
    // Each tab is brought to the front in turn, since only the current body is looked at for
    // buttons.
    for (int i = 0; i < 4; ++i) {
        hub.hub()->select(i);
        pump();
        QWidget* body = hub.hub()->currentBody();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(visible<QPushButton>(body, QStringLiteral("depotAddButton")).isEmpty()) << i;
        EXPECT_TRUE(visible<QToolButton>(body, QStringLiteral("depotEdit")).isEmpty()) << i;
        EXPECT_TRUE(visible<QToolButton>(body, QStringLiteral("depotDelete")).isEmpty()) << i;
    }
}

} // namespace
