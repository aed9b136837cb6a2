/*
 * Wipes business files and checks what is left: the survivor tables with their rows, the built-in
 * roles made afresh, and nothing in the other registered tables. The first fixture plants rows on
 * both sides of that line and compares text dumps of the registered tables. The book fixture looks
 * past the registry, at kept tables, triggers, search indexes and the raw bytes on disk. A wipe
 * runs alone or inside an outer transaction; in the second case the file is rebuilt at the next
 * open, so those tests reopen it before they judge its size.
 */
#include "base/permission_catalogue.h"
#include "business_generator.h"
#include "database/data_wipe.h"
#include "database/kept_tables.h"
#include "database/sync_queue.h"
#include "support/business_file.h"

#include <QFile>

#include <numeric>

namespace {

// The roles table is missing on purpose: it is emptied and then filled with the built-in roles, so
// it is neither kept nor left empty.
const QStringList kSurvivors = {"languages", "translations", "app_preferences", "currencies", "tenants", "pos_settings", "users"};

class DataWipeTest : public BusinessFileTest {
protected:
    // Every survivor table gets at least one row here, which the first test asserts; an empty one
    // would pass its comparison without proving anything.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        db().setPref(QStringLiteral("tenant_id"), QStringLiteral("t1"));
        db().setPref(QStringLiteral("device_id"), QStringLiteral("dev-1"));
        db().setPref(QStringLiteral("device_api_key"), QStringLiteral("key-1"));
        db().setPref(QStringLiteral("last_change_id"), QStringLiteral("77"));
        db().languages().insert(LanguagesCompanion::insert(QStringLiteral("l1"), QStringLiteral("ps"), QStringLiteral("Pashto"),
                                                           QStringLiteral("پښتو")));
        db().translations().insert(TranslationsCompanion::insert(QStringLiteral("tr1"), QStringLiteral("ps"),
                                                                 QStringLiteral("save"), QStringLiteral("ساتل")));
        db().currencies().insert(CurrenciesCompanion::insert(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("AFN"),
                                                             QStringLiteral("؋"), QStringLiteral("Afghani")));
        db().customStatement(QStringLiteral("INSERT INTO tenants (id, name, slug) VALUES ('t1', 'Kabul Traders', 'kabul')"));
        db().posSettings().insert(
            PosSettingsCompanion::insert(QStringLiteral("s1"), QStringLiteral("t1"), QStringLiteral("tax")));
        // This user survives the wipe and holds the role "manager", so that role has to exist
        // again afterwards with its rights.
        UsersCompanion user = UsersCompanion::insert(QStringLiteral("u1"), QStringLiteral("t1"), QStringLiteral("Ahmad"));
        user.role = QStringLiteral("manager");
        db().users().insert(user);

        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("a1"), QStringLiteral("t1"), QStringLiteral("1000"),
                                                               QStringLiteral("Cash"), QStringLiteral("asset")));
        db().branches().insert(BranchesCompanion::insert(QStringLiteral("b1"), QStringLiteral("t1"), QStringLiteral("Main")));
        RolesCompanion custom = RolesCompanion::insert(QStringLiteral("r-custom"), QStringLiteral("t1"), QStringLiteral("Stock"));
        db().roles().insert(custom);
        // A built-in id under another name. After the wipe the name tells the seeded row from this
        // one.
        db().roles().insert(RolesCompanion::insert(QStringLiteral("manager"), QStringLiteral("t1"), QStringLiteral("Renamed")));
        // A queued record and an audit row, so that the wipe has something to remove there too.
        // The failing-delete test needs this queued record, as its trigger fires for a deleted
        // row.
        queueSyncRecord(db(), QStringLiteral("create"), OrderedJson::object(), QStringLiteral("a1"),
                        QStringLiteral("coa_accounts"), QStringLiteral("t1"), false);
        db().auditLogs().insert(AuditLogsCompanion::insert(
            QStringLiteral("al1"), QStringLiteral("t1"), QDateTime::currentDateTime(), QStringLiteral("m"),
            QStringLiteral("create"), QStringLiteral("coa_accounts"), QStringLiteral("a1")));
        db().customStatement(QStringLiteral("INSERT INTO login_activities (id, tenant_id, activity, status, login_at) "
                                            "VALUES ('la1', 't1', 'login', 'success', 1)"));
    }

    // Every row of a table as text, in rowid order.
    QStringList dump(const QString& table)
    {
        // NULL is written as a marker of its own, so a value that turns from NULL into empty text
        // shows up as a difference.
        QStringList lines;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table)).rows) {
            QStringList values;
            for (const SqlValue& value : row)
                values.append(value.isNull() ? QStringLiteral("<null>") : value.toText());
            lines.append(values.join(u'|'));
        }
        return lines;
    }
    std::map<QString, QStringList> dumpAll()
    {
        // Covers the tables in the registry. Tables the file keeps beside them are read by
        // wipeKeptPicture.
        std::map<QString, QStringList> all;
        for (const TableInfo* table : GeneratedDatabase::registry())
            all[table->sqlName] = dump(table->sqlName);
        return all;
    }
    // Foreign key enforcement is a setting of the connection, not of the file. It must be on again
    // after a wipe, whether that succeeds or fails.
    qint64 foreignKeys() { return db().customSelect(QStringLiteral("PRAGMA foreign_keys")).scalar().toInt(); }
};

TEST_F(DataWipeTest, TheSurvivorsKeepTheirRowsAndEveryOtherTableIsEmptied)
{
    const auto before = dumpAll();
    // Asserted before the wipe, because comparing an empty table with itself would hide a lost
    // row.
    for (const QString& table : kSurvivors)
        ASSERT_FALSE(before.at(table).isEmpty()) << table.toStdString() << " has a row to keep";

    db().flashAllData();

    const auto after = dumpAll();
    for (const TableInfo* table : GeneratedDatabase::registry()) {
        SCOPED_TRACE(table->sqlName.toStdString());
        if (kSurvivors.contains(table->sqlName)) {
            EXPECT_EQ(after.at(table->sqlName), before.at(table->sqlName));
        } else if (table->sqlName != QStringLiteral("roles")) {
            // Roles are left to the next test, as they hold the seeded rows at this point.
            EXPECT_TRUE(after.at(table->sqlName).isEmpty());
        }
    }
    EXPECT_EQ(db().getPref(QStringLiteral("device_id")), QStringLiteral("dev-1"));
    EXPECT_EQ(db().getPref(QStringLiteral("device_api_key")), QStringLiteral("key-1"));
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("77"));
    EXPECT_EQ(foreignKeys(), 1);
}

TEST_F(DataWipeTest, OnlyTheBuiltInRolesComeBackWithTheirDefaultRights)
{
    db().flashAllData();
    // Rowid order is the order of insertion after the wipe, so the loop below also fixes the
    // seeding order: admin, manager, cashier.
    const auto roles = db().roles().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(roles.size(), 3u);
    // A fixed local midnight, not the time of the wipe. With the current time in these rows, a
    // second wipe would give a different dump and the next test would fail.
    const QDateTime stamp(QDate(2026, 1, 1), QTime(0, 0));
    const char* const ids[] = {"admin", "manager", "cashier"};
    const char* const names[] = {"Admin", "Manager", "Cashier"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(roles[i].id, QString::fromLatin1(ids[i]));
        EXPECT_EQ(roles[i].name, QString::fromLatin1(names[i])) << "the seeded row, not the wiped one";
        EXPECT_EQ(roles[i].tenantId, QStringLiteral("t1"));
        // Compared in encoded form, so the stored text has to match exactly, not just the rights
        // it stands for.
        EXPECT_EQ(roles[i].permissions, encodePermissions(builtinDefaultPermissions(QString::fromLatin1(ids[i]))));
        EXPECT_TRUE(roles[i].isSystem);
        EXPECT_FALSE(roles[i].isDeleted);
        EXPECT_EQ(roles[i].createdAt, stamp);
        EXPECT_EQ(roles[i].updatedAt, stamp);
    }
    // The comparison in the loop would also hold if the manager's defaults were empty; this rules
    // that out.
    EXPECT_NE(roles[1].permissions, QStringLiteral("{}")) << "the manager user keeps rights";
}

TEST_F(DataWipeTest, AWipeOfAnEmptiedFileChangesNothing)
{
    db().flashAllData();
    const auto once = dumpAll();
    db().flashAllData();
    EXPECT_EQ(dumpAll(), once);
}

TEST_F(DataWipeTest, OneRefreshReachesTheLiveQueriesAfterTheCommit)
{
    // Declared before the two subscriptions, whose callbacks hold references to them, so the
    // counters are destroyed after the subscriptions.
    int coaRuns = 0;
    int roleRuns = 0;
    qint64 lastCoa = -1;
    auto coa = db().watch(
        {QStringLiteral("coa_accounts")}, [](AppDatabase& d) { return d.coaAccounts().count(); },
        [&](qint64 count) {
            ++coaRuns;
            lastCoa = count;
        });
    auto roles = db().watch(
        {QStringLiteral("roles")}, [](AppDatabase& d) { return d.roles().count(); }, [&](qint64) { ++roleRuns; });
    // A watch reports once when it is set up. The wipe may add exactly one more run for each
    // query, however many tables it empties.
    ASSERT_EQ(coaRuns, 1);
    db().flashAllData();
    EXPECT_EQ(coaRuns, 2);
    // The count delivered last is the one after the wipe; a refresh sent before the delete would
    // have left 1, the planted account.
    EXPECT_EQ(lastCoa, 0);
    EXPECT_EQ(roleRuns, 2);
}

TEST_F(DataWipeTest, AFailingDeleteLeavesEveryTableAsItWas)
{
    // The trigger refuses the deletion of the queued record planted in SetUp, which makes the wipe
    // fail part of the way through.
    db().customStatement(QStringLiteral("CREATE TRIGGER keep_entries BEFORE DELETE ON sync_records "
                                        "BEGIN SELECT RAISE(ABORT, 'sync rows are kept'); END"));
    // Taken after the trigger is made, right before the attempt. Everything must read the same
    // afterwards, including tables the wipe may already have emptied.
    const auto before = dumpAll();
    try {
        db().flashAllData();
        FAIL() << "the wipe should fail";
    } catch (const DatabaseException& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("sync rows are kept")), -1);
    }
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(foreignKeys(), 1);
}

// The tables the file keeps beside the registry's (totals, counts, search pieces), each as text,
// and every trigger with its text. A search index's own store is left out: how it lays out its
// pages is its own; its integrity check says whether it matches its rows.
struct WipeKeptPicture {
    std::map<QString, QStringList> tables;
    std::map<QString, QString> triggers;
    QStringList searchIndexes;
};

// Collects what the registry does not describe. It reads the table list from sqlite_master, sets
// aside registered tables and search indexes, and dumps the rest, so a newly added kept table is
// covered without a change here.
WipeKeptPicture wipeKeptPicture(AppDatabase& db)
{
    QSet<QString> registered;
    for (const TableInfo* table : GeneratedDatabase::registry())
        registered.insert(table->sqlName);
    WipeKeptPicture picture;
    // Names starting with sqlite_ belong to SQLite itself and are left out.
    const SqlResult all = db.customSelect(QStringLiteral("SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type = 'table' "
                                                         "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    // A pass of its own, so that all index names are known before the second pass decides which
    // tables belong to an index.
    for (const auto& row : all.rows)
        if (row[1].toText().startsWith(QLatin1String("CREATE VIRTUAL TABLE")))
            picture.searchIndexes << row[0].toText();
    for (const auto& row : all.rows) {
        const QString name = row[0].toText();
        // A full-text index stores its data in ordinary tables named after it: an index "s" has
        // tables such as "s_data". Matching the name plus an underscore leaves out those and the
        // index itself.
        const bool indexStore = std::any_of(picture.searchIndexes.begin(), picture.searchIndexes.end(),
                                            [&](const QString& index) { return name == index || name.startsWith(index + u'_'); });
        if (registered.contains(name) || indexStore)
            continue;
        QStringList lines;
        for (const auto& values : db.customSelect(QStringLiteral("SELECT * FROM \"%1\"").arg(name)).rows) {
            QStringList cells;
            for (const SqlValue& value : values)
                cells << (value.isNull() ? QStringLiteral("<null>") : value.toText());
            lines << cells.join(u'|');
        }
        // The rows are read without an order, so they are sorted here; two pictures then differ
        // just when their rows do.
        lines.sort();
        picture.tables[name] = lines;
    }
    for (const auto& row : db.customSelect(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'")).rows)
        picture.triggers[row[0].toText()] = row[1].toText();
    return picture;
}

// A generated book wiped whole leaves every kept table as a recount from the rows left makes
// it, every trigger back in its own words, and every search index matching its rows.
class DataWipeBookTest : public TempFolderTest {};

TEST_F(DataWipeBookTest, AWipeLeavesTheKeptTablesAsARecountMakesThem)
{
    GeneratorOptions options;
    options.invoices = 60;
    options.products = 12;
    options.parties = 8;
    options.encrypted = false;
    options.path = path(QStringLiteral("book.db"));
    options.password = QStringLiteral("pw");
    generateBusiness(options);

    OpenedBusiness book = openGeneratedBusiness(options.path, options.password, false);
    AppDatabase& db = *book.db;
    const WipeKeptPicture before = wipeKeptPicture(db);
    const qint64 keptRows = std::accumulate(before.tables.begin(), before.tables.end(), qint64(0),
                                            [](qint64 sum, const auto& table) { return sum + table.second.size(); });
    // A book with empty kept tables would make the comparison below pass without testing anything.
    ASSERT_GT(keptRows, 100) << "the book fills its kept tables";
    ASSERT_FALSE(before.searchIndexes.isEmpty());

    std::vector<std::pair<int, int>> steps;
    // Each progress report is stored as a pair of done and total, to be checked at the end.
    flashAllDataWith(db, {}, [&](int done, int total) { steps.emplace_back(done, total); });
    // Must be taken before the recount below, which writes to the same tables.
    const WipeKeptPicture wiped = wipeKeptPicture(db);
    EXPECT_EQ(wiped.triggers, before.triggers) << "every trigger is back, word for word";
    // This insert is a command to the full-text index and adds no row. The index checks itself,
    // and a mismatch comes back as an SQL error, which arrives here as an exception.
    for (const QString& index : wiped.searchIndexes)
        EXPECT_NO_THROW(db.customStatement(QStringLiteral("INSERT INTO %1(%1) VALUES('integrity-check')").arg(index)))
            << index.toStdString();
    // The reference: the kept tables counted again from the rows that are left. Whatever the wipe
    // left in them must equal this.
    db.transaction([&] { ensureKeptTables(db, true); });
    const WipeKeptPicture recounted = wipeKeptPicture(db);
    QStringList differing;
    // Walks the recounted tables, so a table found just after the wipe is not seen here; the
    // comparison of sizes further down catches that. In the message -1 rows means the table was
    // missing after the wipe.
    for (const auto& [name, rows] : recounted.tables)
        if (wiped.tables.count(name) == 0 || wiped.tables.at(name) != rows)
            differing << QStringLiteral("%1 (%2 rows wiped, %3 recounted)")
                             .arg(name)
                             .arg(wiped.tables.count(name) ? wiped.tables.at(name).size() : -1)
                             .arg(rows.size());
    EXPECT_TRUE(differing.isEmpty()) << "a recount changes " << differing.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(wiped.tables.size(), recounted.tables.size());

    ASSERT_FALSE(steps.empty());
    // The reports must count up by one with an unchanged total and end on it, as in 1 of 3, 2 of
    // 3, 3 of 3.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].first, static_cast<int>(i) + 1);
        EXPECT_EQ(steps[i].second, steps.front().second);
    }
    EXPECT_EQ(steps.back().first, steps.back().second) << "the last step says it is done";
}

// The row triggers of the wiped tables never run during the wipe: a table they keep is emptied
// whole, and the trigger is there again afterwards and keeps it from then on.
TEST_F(DataWipeTest, TheWipedTablesRowTriggersRunOnASmallBookAndAreSetAsideOnABigOne)
{
    // A table outside the registry, filled by a delete trigger on a wiped table. The count of
    // trigger runs goes to app_preferences instead, since this table is emptied by the wipe and
    // could not tell how often the trigger ran.
    db().customStatement(QStringLiteral("CREATE TABLE probe_kept (n INTEGER)"));
    db().customStatement(QStringLiteral(
        "CREATE TRIGGER probe_kept_delete AFTER DELETE ON coa_accounts FOR EACH ROW BEGIN INSERT INTO probe_kept VALUES (1); END"));
    // Every row the probe's trigger writes is counted where the wipe keeps rows.
    db().customStatement(QStringLiteral("CREATE TRIGGER probe_count AFTER INSERT ON probe_kept FOR EACH ROW BEGIN UPDATE "
                                        "app_preferences SET value = CAST(value AS INTEGER) + 1 WHERE key = 'probe_runs'; END"));
    // The first case leaves the book at a few dozen rows. The second adds 5001 branches, enough
    // for the wipe to drop the triggers and create them again.
    const struct {
        const char* name;
        int moreRows;  // rows of a wiped table without the probe's trigger
        bool triggersRun;
    } cases[] = {
        {"a small book: deleted with its triggers running, no schema change", 0, true},
        {"a big book: the triggers are set aside and made again", 5001, false},
    };
    const auto schemaVersion = [&] { return db().customSelect(QStringLiteral("PRAGMA schema_version")).scalar().toInt(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().setPref(QStringLiteral("probe_runs"), QStringLiteral("0"));
        // Codes are padded to three digits, so account 7 gets 9007 and the codes run from 9000 to
        // 9049.
        for (int i = 0; i < 50; ++i)
            db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("bulk-%1").arg(i), QStringLiteral("t1"),
                                                                   QStringLiteral("9%1").arg(i, 3, 10, QLatin1Char('0')),
                                                                   QStringLiteral("Bulk"), QStringLiteral("asset")));
        // The recursion yields its first row even when the limit is 0, so the outer condition is
        // what keeps the small case free of rows. The ids start at b1, which SetUp also plants; by
        // the time the big case inserts, the first wipe has removed that one.
        db().customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                            "INSERT INTO branches (id, tenant_id, name_en) SELECT 'b' || i, 't1', 'Branch' FROM n "
                                            "WHERE ? > 0"),
                             {c.moreRows, c.moreRows});
        // A row that comes from no deleted account. It must go as well, even where the triggers
        // never run. Inserting it already counts one probe run.
        db().customStatement(QStringLiteral("INSERT INTO probe_kept VALUES (7)"));
        // The probe's own row, then one per deleted account where the triggers run.
        const qint64 probeRuns
            = 1 + (c.triggersRun ? db().customSelect(QStringLiteral("SELECT count(*) FROM coa_accounts")).scalar().toInt() : 0);
        // SQLite raises this number with each schema change, so an equal value afterwards shows
        // that no trigger was dropped or created.
        const qint64 versionBefore = schemaVersion();
        // Inside a transaction, as a pulled wipe runs, the file's rebuild waits for the next open.
        db().transaction([&] { db().flashAllData(); });
        // In the small case the accounts are the 50 above and the one from SetUp, so 1 + 51 = 52
        // runs. In the big case the count stays at 1.
        EXPECT_EQ(db().getPref(QStringLiteral("probe_runs")), QString::number(probeRuns));
        EXPECT_EQ(schemaVersion() == versionBefore, c.triggersRun) << "a trigger made again changes the schema";
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM probe_kept")).scalar().toInt(), 0)
            << "emptied whole with the table it follows";
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM branches")).scalar().toInt(), 0);
        // Whichever way the wipe went, the trigger must exist once, neither lost nor doubled.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'probe_kept_delete'"))
                      .scalar()
                      .toInt(),
                  1);
        // One account inserted and deleted again proves that the trigger works and is not merely
        // listed: it writes one row and adds one run, so 52 becomes 53, or 1 becomes 2.
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("after"), QStringLiteral("t1"), QStringLiteral("1000"),
                                                               QStringLiteral("Cash"), QStringLiteral("asset")));
        db().customStatement(QStringLiteral("DELETE FROM coa_accounts WHERE id = 'after'"));
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM probe_kept")).scalar().toInt(), 1);
        EXPECT_EQ(db().getPref(QStringLiteral("probe_runs")), QString::number(probeRuns + 1));
        // Leaves the probe table empty for the next case; the count of runs is reset at the top of
        // the loop.
        db().customStatement(QStringLiteral("DELETE FROM probe_kept"));
    }
}

} // namespace

namespace {

qint64 pragmaValue(AppDatabase& db, const char* pragma)
{
    return db.customSelect(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))).scalar().toInt();
}

// Adds the write-ahead log to the main file, since recent pages may still stand there alone. A
// file that cannot be opened adds nothing, so a missing log is fine.
QByteArray fileBytes(const QString& file)
{
    QByteArray bytes;
    for (const QString& name : {file, file + QStringLiteral("-wal")}) {
        QFile part(name);
        if (part.open(QIODevice::ReadOnly))
            bytes += part.readAll();
    }
    return bytes;
}

// A wipe leaves no wiped text in the file (a plain one, to read it) and the file as small as the
// rows it keeps, alone or inside an outer transaction (as a pulled wipe may run): then the open
// after it finishes the file.
TEST_F(DataWipeBookTest, AWipedFileHoldsNoneOfTheWipedRowsAndShrinksToWhatItKeeps)
{
    struct Case {
        const char* name;
        bool insideATransaction;
    };
    const Case cases[] = {{"alone", false}, {"inside an outer transaction", true}};
    // Part of each planted account name, so one search through the bytes finds any of the wiped
    // rows.
    const QByteArray marker = "wiped-row-QZX-";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("plain-%1.db").arg(int(c.insideATransaction)));
        qint64 pagesFilled = 0;
        qint64 pagesEmpty = 0;
        {
            OpenedBusiness opened = openGeneratedBusiness(file, QString(), false);
            AppDatabase& db = *opened.db;
            // The size of the file before the accounts go in, used as the yardstick for how far it
            // has to shrink.
            pagesEmpty = pragmaValue(db, "page_count");
            db.customStatement(QStringLiteral("INSERT INTO tenants (id, name, slug) VALUES ('t1', 'Kabul Traders', 'kabul')"));
            db.transaction([&] {
                // Each name is over 3000 characters long, so 1500 accounts add more than 1500
                // pages, as asserted below. The growth is then far larger than the 100 pages of
                // slack allowed at the end.
                for (int i = 0; i < 1500; ++i)
                    db.coaAccounts().insert(CoaAccountsCompanion::insert(
                        QStringLiteral("a%1").arg(i), QStringLiteral("t1"), QStringLiteral("9%1").arg(i),
                        QString::fromLatin1(marker) + QString::number(i) + QString(3000, u'x'), QStringLiteral("asset")));
            });
            pagesFilled = pragmaValue(db, "page_count");
            ASSERT_GT(pagesFilled, pagesEmpty + 1500);
            if (c.insideATransaction) {
                db.transaction([&] { db.flashAllData(); });
                // SQLite cannot rebuild a file inside a transaction. The rows are gone, but their
                // pages wait on the free list, where the old text may still be read.
                EXPECT_GT(pragmaValue(db, "freelist_count"), 1000) << "the file is not built again inside a transaction";
            } else {
                db.flashAllData();
            }
            EXPECT_EQ(db.coaAccounts().count(), 0);
        }
        // Opened and closed at once: this open does the rebuild that the wipe could not. The bytes
        // are read afterwards, when no connection holds the file.
        if (c.insideATransaction)
            OpenedBusiness reopened = openGeneratedBusiness(file, QString(), false);
        EXPECT_FALSE(fileBytes(file).contains(marker)) << "a wiped row is still in the file";
        OpenedBusiness after = openGeneratedBusiness(file, QString(), false);
        // No free pages are left, so the file was really rebuilt and not just emptied.
        EXPECT_EQ(pragmaValue(*after.db, "freelist_count"), 0);
        EXPECT_LT(pragmaValue(*after.db, "page_count"), pagesEmpty + 100) << "filled " << pagesFilled;
        // Must read as not set in both cases, as the rebuild is done by now.
        EXPECT_FALSE(after.db->getPref(QStringLiteral("wipe_rebuild_owed")));
        // The rebuild writes the whole file again, so a surviving row is checked once more.
        EXPECT_EQ(after.db->customSelect(QStringLiteral("SELECT name FROM tenants WHERE id = 't1'")).scalar().toText(),
                  QStringLiteral("Kabul Traders"));
    }
}

} // namespace
