/*
 * Checks the master-data lists, such as units and categories, at three levels. The service
 * functions run on a real database, where each change must write its row and a sync entry
 * together. The list state is tried in memory for search and paging. The screen joins both: its
 * actions write through the service, a live query brings the rows back to the cards, and rights
 * decide which actions are offered and carried out. The screen fixture builds on the file fixture,
 * so both share the same helpers for reading rows and queued entries.
 */
#include "base/localization/translate.h"
#include "domain/parties/quick_create.h"
#include "domain/stock/master_data_service.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/master_data_list.h"
#include "features/catalogue/master_data_list_state.h"
#include "features/catalogue/master_data_screen.h"
#include "session/permission_state.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace master_data_test {

namespace {

// A fixed time for every write, so stored times can be compared exactly.
const QDateTime kNow(QDate(2025, 6, 1), QTime(9, 0));

// Takes the description before the Arabic name, because cases set it more often, while the struct
// has them the other way round. Both are optional texts, so a mix-up would compile.
MasterDataNames names(const QString& en, std::optional<QString> description = {}, std::optional<QString> ar = {})
{
    return MasterDataNames{en, std::move(ar), std::move(description)};
}

class MasterDataFileTest : public CatalogueFileTest {
protected:
    // Counts queued entries for one table and operation, whatever the tenant.
    int outbox(const QString& table, const QString& operation)
    {
        return int(db().customSelect(QStringLiteral("SELECT count(*) FROM sync_records WHERE entity_table = ? AND operation = ?"),
                                     {table, operation})
                       .scalar()
                       .toInt());
    }
    // The rowid gives the order of insertion, so this is the entry queued last for the table.
    QString lastPayload(const QString& table)
    {
        return db()
            .customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = ? ORDER BY rowid DESC LIMIT 1"),
                          {table})
            .scalar()
            .toText();
    }
    // The table name is joined into the statement, as SQLite cannot bind an identifier; callers
    // pass fixed names.
    int rows(const QString& table)
    {
        return int(db().customSelect(QStringLiteral("SELECT count(*) FROM ") + table).scalar().toInt());
    }
    // Makes every later insert into the sync queue fail, so rows needed for a case must be added
    // first. ABORT undoes only the failing statement; a row written earlier in the same
    // transaction goes away only when the transaction is rolled back.
    void refuseOutbox()
    {
        db().customStatement(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'disk full'); END"),
            {});
    }
};

TEST_F(MasterDataFileTest, AnAddWritesTheRowAndQueuesItsFourKeys)
{
    const MasterDataRow first
        = addMasterDataRow(db(), MasterTable::units, QStringLiteral("t1"), names(QStringLiteral("Kilogram")), kNow);
    const MasterDataRow second
        = addMasterDataRow(db(), MasterTable::units, QStringLiteral("t1"),
                           names(QStringLiteral("Kilogram"), QStringLiteral("weight"), QStringLiteral("کیلو")), kNow);

    // No duplicate test: the same name twice is two rows, both listed.
    EXPECT_NE(first.id, second.id);
    const QList<MasterDataRow> listed = loadMasterDataRows(db(), MasterTable::units, QStringLiteral("t1"));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].nameEn, QStringLiteral("Kilogram"));
    EXPECT_EQ(listed[1].nameEn, QStringLiteral("Kilogram"));
    EXPECT_EQ(second.nameAr, QStringLiteral("کیلو"));
    EXPECT_EQ(second.createdAt, kNow.toSecsSinceEpoch());
    EXPECT_EQ(outbox(QStringLiteral("units"), QStringLiteral("create")), 2);
    // Compared as text, so the order of the keys counts as well as their values. Tenant and
    // creation time are not among them.
    EXPECT_EQ(lastPayload(QStringLiteral("units")),
              QStringLiteral("{\"id\":\"%1\",\"name_en\":\"Kilogram\",\"name_ar\":\"کیلو\",\"description\":\"weight\"}")
                  .arg(second.id));
    EXPECT_FALSE(first.nameAr);
    EXPECT_FALSE(first.description);
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE record_id = ?"), {first.id}).scalar().toText(),
        QStringLiteral(R"({"id":"%1","name_en":"Kilogram","name_ar":null,"description":null})").arg(first.id))
        << "an unnamed translation and description go out as nulls";
}

TEST_F(MasterDataFileTest, RowsAreTheTenantsInPlainTextOrder)
{
    // Added out of order, so a list that merely kept the order of insertion would fail.
    for (const char* name : {"banana", "Apple", "cherry"})
        addMasterDataRow(db(), MasterTable::brands, QStringLiteral("t1"), names(QString::fromLatin1(name)), kNow);
    addMasterDataRow(db(), MasterTable::brands, QStringLiteral("t2"), names(QStringLiteral("Other tenant")), kNow);

    QStringList order;
    for (const MasterDataRow& row : loadMasterDataRows(db(), MasterTable::brands, QStringLiteral("t1")))
        order.append(row.nameEn);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Apple"), QStringLiteral("banana"), QStringLiteral("cherry")}));
}

TEST_F(MasterDataFileTest, DeletingAUsedCategoryQueuesTheIdAloneAndLeavesTheProducts)
{
    const MasterDataRow food
        = addMasterDataRow(db(), MasterTable::categories, QStringLiteral("t1"), names(QStringLiteral("Food")), kNow);
    // The product refers to the category, which must neither block the deletion nor be changed by
    // it.
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Rice"), .categoryId = food.id});

    deleteMasterDataRow(db(), MasterTable::categories, QStringLiteral("t1"), food.id);

    EXPECT_EQ(rows(QStringLiteral("categories")), 0);
    EXPECT_EQ(outbox(QStringLiteral("categories"), QStringLiteral("delete")), 1);
    EXPECT_EQ(lastPayload(QStringLiteral("categories")), QStringLiteral("{\"id\":\"%1\"}").arg(food.id));
    // The product keeps the id of a category that no longer exists, so readers of products have to
    // cope with a reference that finds nothing.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT category_id FROM products WHERE id = 'p1'")).scalar().toText(), food.id);
}

TEST_F(MasterDataFileTest, AFailingQueueLeavesNoRowBehind)
{
    // Added while the queue still accepts entries; it is the one row both counts below expect.
    const MasterDataRow kept
        = addMasterDataRow(db(), MasterTable::manufacturers, QStringLiteral("t1"), names(QStringLiteral("Acme")), kNow);
    refuseOutbox();

    EXPECT_ANY_THROW(
        addMasterDataRow(db(), MasterTable::manufacturers, QStringLiteral("t1"), names(QStringLiteral("Bolt")), kNow));
    EXPECT_EQ(rows(QStringLiteral("manufacturers")), 1) << "an added row that is never queued would never reach other devices";

    EXPECT_ANY_THROW(deleteMasterDataRow(db(), MasterTable::manufacturers, QStringLiteral("t1"), kept.id));
    EXPECT_EQ(rows(QStringLiteral("manufacturers")), 1) << "a deletion that is never queued would be undone by the next pull";
}

// The search and paging of the list, over rows that need no file.
QList<MasterDataRow> unitsNamed(const QList<std::pair<QString, std::optional<QString>>>& rows)
{
    // The id is made from the name, so two rows of one name would share an id.
    QList<MasterDataRow> list;
    for (const auto& [name, description] : rows)
        list.append(MasterDataRow{QStringLiteral("id-") + name, QStringLiteral("t1"), name, std::nullopt, description, 0});
    return list;
}

// The state knows nothing about the row type beyond the two functions that give it a title and an
// optional subtitle.
MasterDataListState listState(QList<MasterDataRow> rows)
{
    MasterDataListState state([](const MasterDataRow& row) { return row.nameEn; },
                              [](const MasterDataRow& row) { return row.description; });
    state.setItems(std::move(rows));
    return state;
}

TEST(MasterDataListStateTest, SearchIsOnePlainLowerCasedSubstringOfTitleOrSubtitle)
{
    const QList<MasterDataRow> rows = unitsNamed({{QStringLiteral("kg"), std::nullopt},
                                                  {QStringLiteral("Sack"), QStringLiteral("25 Kg bag")},
                                                  {QStringLiteral("Litre"), std::nullopt},
                                                  {QStringLiteral("Box of 12"), QStringLiteral(" dozen")},
                                                  {QStringLiteral("Pack"), QStringLiteral("second name only")}});
    struct Case {
        const char* name;
        QString query;
        QStringList expected;
    };
    // The query is lower-cased but not trimmed or split. KG becomes kg and is found in the title
    // kg and in 25 kg bag. The query with a leading blank finds only the description that begins
    // with one, and box 12 is not a piece of box of 12.
    const Case cases[] = {
        {"an empty query keeps every row", QString(), {"kg", "Sack", "Litre", "Box of 12", "Pack"}},
        {"KG finds kg and a description holding Kg", QStringLiteral("KG"), {"kg", "Sack"}},
        {"a leading blank matches only texts holding it", QStringLiteral(" d"), {"Box of 12"}},
        {"words are not split", QStringLiteral("box 12"), {}},
        {"nothing matches", QStringLiteral("zzz"), {}},
    };
    for (const Case& c : cases) {
        // A new state for each case, so no query or page carries over.
        MasterDataListState state = listState(rows);
        state.setQuery(c.query);
        QStringList found;
        for (const MasterDataRow& row : state.filtered())
            found.append(row.nameEn);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(MasterDataListStateTest, PagesOfFifteenClampAndComeBackToTheFirstOnSearch)
{
    // Numbers are padded to two digits, from Unit 00 on, so the sixteenth row is Unit 15.
    const auto numbered = [](int count) {
        QList<std::pair<QString, std::optional<QString>>> rows;
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("Unit %1").arg(i, 2, 10, QLatin1Char('0')), std::nullopt});
        return unitsNamed(rows);
    };
    // Exactly one full page needs no pager; one row more does.
    MasterDataListState fifteen = listState(numbered(15));
    EXPECT_FALSE(fifteen.slice().needsPager());

    MasterDataListState sixteen = listState(numbered(16));
    // Pages count from 0, so this is the second page, with 16 - 15 = 1 row.
    sixteen.setPage(1);
    const PageSlice<MasterDataRow> second = sixteen.slice();
    EXPECT_TRUE(second.needsPager());
    EXPECT_EQ(second.pageCount, 2);
    ASSERT_EQ(second.rows.size(), 1);
    EXPECT_EQ(second.rows[0].nameEn, QStringLiteral("Unit 15"));

    // The only row of the last page deleted: the list moves back a page.
    QList<MasterDataRow> fewer = numbered(16);
    fewer.removeLast();
    sixteen.setItems(fewer);
    // Both the slice and the stored page must move back. If only the slice were limited, the list
    // would jump to the second page again as soon as a row was added.
    EXPECT_EQ(sixteen.slice().page, 0);
    EXPECT_EQ(sixteen.page(), 0);

    MasterDataListState searched = listState(numbered(16));
    searched.setPage(1);
    // All 16 names contain this text, so the second page still exists after the search. Page 0
    // therefore shows that a new query goes back to the start, not that the page was limited to
    // the last one.
    searched.setQuery(QStringLiteral("unit"));
    EXPECT_EQ(searched.page(), 0);
}

// The screen on a real file: rights decide the buttons, the live query shows every change.
class MasterDataScreenTest : public MasterDataFileTest {
protected:
    void SetUp() override
    {
        MasterDataFileTest::SetUp();
        // The host is in place before any screen is opened and is removed after the screen.
        m_host = std::make_unique<NotificationHost>(new QWidget);
        grant(PermActionSet::all());
    }
    void TearDown() override
    {
        // The screen goes first: it uses the rights, the host and the database, the last of which
        // belongs to the base fixture.
        m_screen.reset();
        m_host.reset();
        MasterDataFileTest::TearDown();
    }
    // Replaces all rights with the given actions on the units module alone. Called again before
    // open, it narrows the full rights from SetUp.
    void grant(PermActionSet actions)
    {
        PermissionMap map;
        map.set(UnitsScreen::kModule, actions);
        m_rights.setPermissions(map);
    }
    CatalogueEnvironment env()
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        // The fixture keeps ownership of the database, hence the deleter that does nothing.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        // Counts the requests for a push and sends nothing.
        e.schedulePush = [this] { ++m_pushes; };
        e.clock = [] { return kNow; };
        return e;
    }
    // The reference is valid until the next open or the teardown. The window is really shown,
    // because isVisible is false for children of a hidden one.
    UnitsScreen& open()
    {
        m_screen = std::make_unique<UnitsScreen>(env());
        m_screen->resize(900, 1200);
        m_screen->show();
        QApplication::processEvents();
        return *m_screen;
    }
    // Reads the cards in the widget tree. Cards replaced by a refresh stay there until their
    // deferred deletion, so settle has to run first after a change.
    QStringList titles() const
    {
        QStringList shown;
        for (auto* card : m_screen->findChildren<QFrame*>(QStringLiteral("masterDataCard")))
            shown.append(card->findChild<QLabel*>(QStringLiteral("title"))->text());
        return shown;
    }
    QList<QToolButton*> deleteButtons() const { return m_screen->findChildren<QToolButton*>(QStringLiteral("masterDataDelete")); }
    // Answers the next modal dialog by pressing the named button.
    static void answerNextDialog(const QString& button)
    {
        QTimer::singleShot(0, [button] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                if (auto* pressed = dialog->findChild<QPushButton*>(button))
                    pressed->click();
        });
    }
    // Lets the screen catch up with a change before its widgets are counted.
    void settle()
    {
        // Old bodies go with deleteLater.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // This alone would not be enough, as processEvents leaves deferred deletions waiting; they
        // are sent explicitly just before.
        QApplication::processEvents();
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    // Declared after the rights and the host that it uses, so even without the reset in TearDown
    // it would be destroyed before them.
    std::unique_ptr<UnitsScreen> m_screen;
    int m_pushes = 0;
};

TEST_F(MasterDataScreenTest, AddedAndDeletedRowsShowThroughTheLiveQueryAndArePushed)
{
    UnitsScreen& screen = open();
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("emptyText"))->text(), kv::t(QStringLiteral("noUnitsYet")));

    // Saves directly, without the entry form. Two equal names are accepted and make two cards and
    // two pushes.
    screen.save(names(QStringLiteral("Kilogram"), QStringLiteral("weight")));
    screen.save(names(QStringLiteral("Kilogram")));
    settle();
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Kilogram"), QStringLiteral("Kilogram")}));
    EXPECT_EQ(m_pushes, 2);
    // A blank description shows a single line.
    EXPECT_EQ(screen.findChildren<QLabel*>(QStringLiteral("subtitle")).size(), 1);

    ASSERT_EQ(deleteButtons().size(), 2);
    // Queued before the click, since the click waits for the answer.
    answerNextDialog(QStringLiteral("confirm"));
    deleteButtons().front()->click();
    settle();
    EXPECT_EQ(titles().size(), 1);
    EXPECT_EQ(rows(QStringLiteral("units")), 1);
    // Two additions and one confirmed deletion; the declined one below must leave the count as it
    // is.
    EXPECT_EQ(m_pushes, 3);

    answerNextDialog(QStringLiteral("cancel"));
    deleteButtons().front()->click();
    settle();
    EXPECT_EQ(rows(QStringLiteral("units")), 1) << "a declined confirmation deletes nothing";
    EXPECT_EQ(m_pushes, 3);
}

TEST_F(MasterDataScreenTest, ViewOnlyUsersSeeTheListWithoutAddOrDelete)
{
    // Written through the service before the screen opens, so the list has a row whose delete
    // button could appear.
    addMasterDataRow(db(), MasterTable::units, QStringLiteral("t1"), names(QStringLiteral("Piece")), kNow);
    grant(PermActionSet{PermAction::view});
    UnitsScreen& screen = open();

    EXPECT_EQ(titles(), QStringList{QStringLiteral("Piece")});
    // The add button exists but is hidden, while for deletion no button is made at all.
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("masterDataAdd"))->isVisible());
    EXPECT_TRUE(deleteButtons().isEmpty());
    EXPECT_TRUE(screen.findChild<QLineEdit*>(QStringLiteral("masterDataSearch"))->isVisible());

    // Called anyway, the actions are refused with the guard's notice and write nothing.
    QStringList refused;
    // Records the refusals here in the order they happen.
    m_rights.setRefusalReporter([&refused](const PermissionRefusal& refusal) { refused.append(refusal.messageKey); });
    screen.add();
    // No answer is queued for a confirmation, so the refusal has to come before the dialog would
    // open.
    screen.remove(loadMasterDataRows(db(), MasterTable::units, QStringLiteral("t1")).front());
    EXPECT_EQ(rows(QStringLiteral("units")), 1);
    EXPECT_EQ(refused, (QStringList{QStringLiteral("noPermissionAdd"), QStringLiteral("noPermissionDelete")}));
}

TEST_F(MasterDataScreenTest, SearchAndPagerFollowTheTypedText)
{
    // One row more than a page holds, the smallest number that brings up the pager.
    for (int i = 0; i < 16; ++i)
        addMasterDataRow(db(), MasterTable::units, QStringLiteral("t1"),
                         names(QStringLiteral("Unit %1").arg(i, 2, 10, QLatin1Char('0'))), kNow);
    UnitsScreen& screen = open();
    EXPECT_EQ(titles().size(), 15);
    EXPECT_TRUE(screen.findChild<ListPager*>());

    // Moves off the first page, so that the search below has something to reset.
    screen.list()->setPage(1);
    settle();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Unit 15")});

    screen.findChild<QLineEdit*>(QStringLiteral("masterDataSearch"))->setText(QStringLiteral("zz"));
    settle();
    // The text matches no unit. The page returns to 0, and the empty list says that nothing was
    // found, not that there are no units yet.
    EXPECT_EQ(screen.list()->state().page(), 0);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("emptyText"))->text(), kv::t(QStringLiteral("noResults")));
}

} // namespace

} // namespace master_data_test
