/*
 * Feeds pulled changes to the apply step and checks the stored rows, the log and the queue of
 * records to send. Two outcomes run through the tests: a change that fails on its own is logged as
 * SKIPPED and undone while the page goes on, but a malformed envelope or an empty tenant throws
 * and stores nothing. Rows written by direct SQL stand for local state that pulled data has to
 * respect. The wipe tests add a backup callback, without which a wipe is refused.
 */
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "pulled_apply_fixture.h"

#include <QDir>
#include <QFile>

namespace {

class ApplyChangesTest : public PulledApplyTest {
protected:
    // Seeds through the apply step itself, so the row is what a pulled create leaves. A failed
    // ASSERT ends only this helper, not the calling test.
    void addAccount(const char* id, const char* name)
    {
        apply(QStringLiteral("accounts"), QStringLiteral("create"),
              QJsonObject{{"id", id}, {"type", "customer"}, {"name", name}, {"phone", "0700"}, {"balance", 12.5}});
        ASSERT_EQ(value("accounts", id, "name"), SqlValue(name));
    }
    // Sorted by debit, since the ids are new on each apply and say nothing of the order: the rent
    // entry below gives its cash line (debit 0) before its rent line (debit 100).
    QStringList journalLineIds(const QString& entry)
    {
        QStringList ids;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT id FROM journal_lines WHERE journal_entry_id = ? "
                                                                "ORDER BY debit"),
                                                 {entry})
                                   .rows)
            ids.append(row[0].toText());
        return ids;
    }
};

TEST_F(ApplyChangesTest, AnUpdateSetsThePresentFieldsOnlyAndAnInsertNeedsItsColumns)
{
    addAccount("acc-1", "Karim Traders");
    // Only is_pinned is sent. A field absent from the payload must leave its column alone, so
    // name, phone and balance are read back as seeded; writing defaults for absent fields would
    // blank them.
    apply(QStringLiteral("accounts"), R"({"id":"acc-1","is_pinned":1})");
    EXPECT_EQ(value("accounts", "acc-1", "is_pinned"), SqlValue(1));
    EXPECT_EQ(value("accounts", "acc-1", "name"), SqlValue("Karim Traders"));
    EXPECT_EQ(value("accounts", "acc-1", "phone"), SqlValue("0700"));
    EXPECT_EQ(value("accounts", "acc-1", "balance"), SqlValue(12.5));

    // Nothing but the key updates an existing row as well: the change is not refused.
    LogCapture log;
    apply(QStringLiteral("accounts"), R"({"id":"acc-1"})");
    EXPECT_TRUE(log.matching("SKIPPED").isEmpty());

    // A new account without type and name cannot be inserted: skipped, and its values stay out of the log.
    apply(QStringLiteral("accounts"), R"({"id":"acc-2","is_pinned":1,"phone":"private-0799"})");
    // The payload is much like the one that pinned acc-1, but that one found a row to update. Here
    // there is none, so the insert path is taken and the required columns are missing.
    EXPECT_EQ(count("accounts", "id = 'acc-2'"), 0);
    const QStringList skipped = log.matching("[Sync] SKIPPED bad change table=accounts uuid=acc-2 op=update: ");
    ASSERT_EQ(skipped.size(), 1);
    // The log line may carry the table, the uuid, the operation and the error, but not field
    // values, which can be personal data.
    EXPECT_FALSE(skipped[0].contains("private-0799")) << skipped[0].toStdString();
}

TEST_F(ApplyChangesTest, UpsertUpdatesTheRowWithTheKeyOrInsertsOne)
{
    TableBase& categories = db().documentCategories();
    const TableInfo& info = categories.info();
    const auto row = [&](const char* id, const char* name) {
        return ColumnValues{{info.columnIndex("id"), SqlValue(id)},
                            {info.columnIndex("tenant_id"), SqlValue(kLocalTenant)},
                            {info.columnIndex("name"), SqlValue(name)}};
    };
    // Called without a page around it. The first call finds no dc-1 and inserts it; the second
    // finds it and changes the name, so one row remains.
    SyncNotifier::_upsert(db(), categories, row("dc-1", "Bills"));
    SyncNotifier::_upsert(db(), categories, row("dc-1", "Receipts"));
    EXPECT_EQ(count("document_categories"), 1);
    EXPECT_EQ(value("document_categories", "dc-1", "name"), SqlValue("Receipts"));
}

TEST_F(ApplyChangesTest, APlainInsertOnAnExistingKeyFails)
{
    // A setting is looked up by its setting_key, not by its id. The second change brings a new key
    // under the used id set-1, so it goes to the insert and fails on the primary key instead of
    // overwriting the currency.
    apply(QStringLiteral("pos_settings"), R"({"id":"set-1","setting_key":"currency","setting_value":"AFN"})");
    LogCapture log;
    apply(QStringLiteral("pos_settings"), R"({"id":"set-1","setting_key":"receipt_footer","setting_value":"Thanks"})");
    EXPECT_EQ(log.matching("SKIPPED bad change table=pos_settings uuid=set-1").size(), 1);
    EXPECT_EQ(count("pos_settings", "setting_key = 'receipt_footer'"), 0);
    EXPECT_EQ(value("pos_settings", "set-1", "setting_value"), SqlValue("AFN"));
}

TEST_F(ApplyChangesTest, OperationsOtherThanDeleteWriteAndDeleteNeverWrites)
{
    // An empty or unknown operation writes just as create does; only delete is told apart.
    const char* const writing[] = {"create", "update", "insert", "", "upsert"};
    int n = 0;
    for (const char* op : writing) {
        // A fresh id for each operation, cur-1 to cur-5, so a row left by an earlier round cannot
        // satisfy the check.
        const QString id = QStringLiteral("cur-%1").arg(++n);
        apply(QStringLiteral("currencies"), QString::fromUtf8(op),
              QJsonObject{{"id", id}, {"code", "USD"}, {"symbol", "$"}, {"name_en", "Dollar"}});
        EXPECT_EQ(value("currencies", id, "code"), SqlValue("USD")) << op;
    }
    // A delete for a table that has no delete case leaves the row and writes nothing of the payload.
    apply(QStringLiteral("coa_accounts"), QStringLiteral("create"),
          jsonObject(R"({"id":"coa-9","account_code":"1999","name_en":"Float"})"));
    apply(QStringLiteral("coa_accounts"), QStringLiteral("delete"),
          jsonObject(R"({"id":"coa-9","account_code":"1999","name_en":"Changed"})"));
    EXPECT_EQ(value("coa_accounts", "coa-9", "name_en"), SqlValue("Float"));
    // Here no row has the key, so a delete that fell through to the write path would show up as an
    // inserted coa-10.
    apply(QStringLiteral("coa_accounts"), QStringLiteral("delete"), jsonObject(R"({"id":"coa-10","name_en":"New"})"));
    EXPECT_EQ(count("coa_accounts", "id = 'coa-10'"), 0);
}

TEST_F(ApplyChangesTest, TablesWithoutACaseAreSkippedWithTheErrorTextAndThePageGoesOn)
{
    LogCapture log;
    // The sound change comes last on purpose: its row is there only if the three failures before
    // it did not end the page.
    apply(QJsonArray{change("journal_lines", "create", jsonObject(R"({"id":"jl-1"})")),
                     change("tenants", "update", jsonObject(R"({"id":"t-1","name":"Other"})")),
                     change("employees", "create", jsonObject(R"({"id":"p-1","name":"Ahmad"})")),
                     change("document_categories", "create", jsonObject(R"({"id":"dc-1","name":"Contracts"})"))});
    // Compares the message word for word, dash included, so a change to the error text has to be
    // made here too.
    EXPECT_EQ(log.matching("[Sync] SKIPPED bad change table=journal_lines uuid=jl-1 op=create: UnsupportedSyncTableError: "
                           "no _applyOne case for table \"journal_lines\" — add one in sync_engine or move the table "
                           "out of syncedTables.")
                  .size(),
              1);
    EXPECT_EQ(log.matching("SKIPPED bad change table=tenants uuid=t-1 op=update: UnsupportedSyncTableError").size(), 1);
    // People tables have their mapping now: this one fails on its missing columns, not as unknown.
    EXPECT_EQ(log.matching("SKIPPED bad change table=employees uuid=p-1 op=create").size(), 1);
    // The uuid and operation are the same as in the line above, so this separates a mapping that
    // failed from a table without a mapping.
    EXPECT_TRUE(log.matching("table=employees uuid=p-1 op=create: UnsupportedSyncTableError").isEmpty());
    EXPECT_EQ(value("document_categories", "dc-1", "name"), SqlValue("Contracts"));
    EXPECT_EQ(count("tenants", "id = 't-1'"), 0);
}

TEST_F(ApplyChangesTest, JournalLinesAbsentNullEmptyAndTwoReplaceOrKeepTheStoredLines)
{
    // Debit and credit are both 100 in total: an entry that does not balance would be skipped and
    // leave no lines to work with.
    const char* entry = R"({"id":"je-1","reference_type":"manual","description":"Rent","entry_date":"2024-03-05T10:00:00Z",
        "lines":[{"account_code":"5100","account_name":"Rent","account_type":"expense","debit":100,"credit":0},
                 {"account_code":"1000","account_name":"Cash","debit":0,"credit":100,"description":"paid"}]})";
    apply(QStringLiteral("journal_entries"), entry);
    const QStringList first = journalLineIds("je-1");
    ASSERT_EQ(first.size(), 2);

    struct Case {
        const char* name;
        const char* payload;
        int lines;
    };
    // The cases build on each other. The three that keep must run while both lines are stored;
    // then the single line brings the count from 2 to 1, and the empty list brings it to 0.
    const Case cases[] = {
        {"absent keeps", R"({"id":"je-1","description":"Rent"})", 2},
        {"null keeps", R"({"id":"je-1","lines":null})", 2},
        {"an object keeps", R"({"id":"je-1","lines":{"a":1}})", 2},
        {"one line replaces", R"({"id":"je-1","lines":[{"account_code":"1000","debit":5,"credit":5}]})", 1},
        {"empty removes", R"({"id":"je-1","lines":[]})", 0},
    };
    // The case with one line carries debit 5 and credit 5 on that line, so it balances alone and
    // is not skipped for its amounts.
    for (const Case& c : cases) {
        apply(QStringLiteral("journal_entries"), c.payload);
        EXPECT_EQ(count("journal_lines", "journal_entry_id = 'je-1'"), c.lines) << c.name;
    }
    // The same entry twice: as many lines as sent, each with a new id.
    apply(QStringLiteral("journal_entries"), entry);
    // Sent again, the entry replaces its lines: two are stored, not four.
    apply(QStringLiteral("journal_entries"), entry);
    const QStringList again = journalLineIds("je-1");
    ASSERT_EQ(again.size(), 2);
    // The stored lines are deleted and inserted anew, so a line id from an earlier apply must not
    // be relied on later.
    for (const QString& id : again)
        EXPECT_FALSE(first.contains(id));
    // The UTC text is stored as seconds since the epoch, whatever the time zone of the machine.
    EXPECT_EQ(value("journal_entries", "je-1", "entry_date"),
              SqlValue(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).toSecsSinceEpoch()));
}

TEST_F(ApplyChangesTest, AJournalLineWithAnUnknownCodeCreatesTheAccountAndABadLineLeavesTheEntryAsItWas)
{
    // The line with code 7777 gives a name but no account_type, so the created account takes the
    // name from the line and falls back to asset with a debit nature.
    apply(QStringLiteral("journal_entries"),
          R"({"id":"je-2","lines":[{"account_code":"7777","account_name":"Sundry","debit":3,"credit":0},
                                   {"account_code":"1000","account_name":"Cash","debit":0,"credit":3}]})");
    const SqlResult coa = db().customSelect(QStringLiteral("SELECT id, tenant_id, name_en, account_type, account_nature, "
                                                           "is_system FROM coa_accounts WHERE account_code = '7777'"));
    // Exactly one account for the code; the rest of the test reads its columns by their position
    // in the SELECT above.
    ASSERT_EQ(coa.rows.size(), 1u);
    EXPECT_EQ(coa.rows[0][1], SqlValue(kLocalTenant));
    EXPECT_EQ(coa.rows[0][2], SqlValue("Sundry"));
    EXPECT_EQ(coa.rows[0][3], SqlValue("asset"));
    EXPECT_EQ(coa.rows[0][4], SqlValue("debit"));
    EXPECT_EQ(coa.rows[0][5], SqlValue(1));
    EXPECT_EQ(
        db().customSelect(QStringLiteral("SELECT coa_account_id FROM journal_lines WHERE journal_entry_id = 'je-2'")).rows[0][0],
        coa.rows[0][0]);

    // A text among the lines fails the change whole: the header and the stored line stay.
    apply(QStringLiteral("journal_entries"),
          R"({"id":"je-2","description":"changed","lines":[{"account_code":"8888","debit":1,"credit":1},"stray"]})");
    // The first apply sent no description, so null here shows that the header's "changed" was
    // undone along with the lines.
    EXPECT_EQ(value("journal_entries", "je-2", "description"), SqlValue());
    // The line for 8888 balances by itself (1 and 1), which leaves the stray text as the reason
    // for the failure. The two lines from the first apply must both survive.
    EXPECT_EQ(count("journal_lines", "journal_entry_id = 'je-2'"), 2);
    // An account made for a line belongs to the same change, so none may remain when that change
    // fails.
    EXPECT_EQ(count("coa_accounts", "account_code = '8888'"), 0);
}

TEST_F(ApplyChangesTest, GroupNamesAbsentNullAListEmptyAndTwo)
{
    // Each key of names is a language code and becomes a row of its own in account_group_names, so
    // two languages give two rows.
    apply(QStringLiteral("account_groups"), R"({"id":"g-1","type":"vendor","names":{"en":"Wholesale","fa":"عمده"}})");
    EXPECT_EQ(count("account_group_names", "group_id = 'g-1'"), 2);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT name FROM account_group_names WHERE group_id = 'g-1' AND "
                                               "language_code = 'fa'"))
                  .rows[0][0],
              SqlValue("عمده"));
    struct Case {
        const char* name;
        const char* payload;
        int names;
    };
    // Run in order on one group. The case with "ps":5 also has a good name before or beside the
    // bad one, and still both stored names must stay: the set is replaced whole or not at all.
    // After that the count goes from 2 to 1 and then to 0.
    const Case cases[] = {
        {"absent keeps", R"({"id":"g-1"})", 2},
        {"null keeps", R"({"id":"g-1","names":null})", 2},
        {"a list keeps", R"({"id":"g-1","names":[{"en":"x"}]})", 2},
        {"a name that is no text fails and keeps", R"({"id":"g-1","names":{"en":"ok","ps":5}})", 2},
        {"one replaces", R"({"id":"g-1","names":{"ps":"عمده پلور"}})", 1},
        {"empty removes", R"({"id":"g-1","names":{}})", 0},
    };
    for (const Case& c : cases) {
        apply(QStringLiteral("account_groups"), c.payload);
        EXPECT_EQ(count("account_group_names", "group_id = 'g-1'"), c.names) << c.name;
    }
    // The group was created as vendor and the later payloads leave type out. Unlike the absent
    // fields of an account, this one falls back to customer on the next apply.
    EXPECT_EQ(value("account_groups", "g-1", "type"), SqlValue("customer")); // always written; the default
}

TEST_F(ApplyChangesTest, PosSettingsKeepTheirLocalIdAndTheLanPasswordStaysLocal)
{
    // Written by direct SQL to get local ids and another tenant than the one the apply step uses,
    // so the checks can tell a kept value from a pulled one.
    db().customStatement(QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES "
                                        "('local-1', 'old-tenant', 'invoice_prefix', 'INV'), "
                                        "('local-2', 'old-tenant', 'lan_password', 'host-secret')"));
    LogCapture log;
    // The refused lan_password sits between two sound settings, so the page must pass over it and
    // still insert the theme.
    apply(
        QJsonArray{change("pos_settings", "update",
                          jsonObject(R"({"id":"remote-1","tenant_id":"x","setting_key":"invoice_prefix","setting_value":"S-"})")),
                   change("pos_settings", "update",
                          jsonObject(R"({"id":"remote-2","setting_key":"lan_password","setting_value":"pulled"})")),
                   change("pos_settings", "create", jsonObject(R"({"setting_key":"theme","setting_value":null})"))});
    // The pulled remote-1 has the key of local-1, so only the value moves over. Taking the remote
    // id or tenant would give the setting a second identity on this device.
    EXPECT_EQ(value("pos_settings", "local-1", "setting_value"), SqlValue("S-"));
    EXPECT_EQ(value("pos_settings", "local-1", "tenant_id"), SqlValue("old-tenant"));
    EXPECT_EQ(count("pos_settings", "id = 'remote-1'"), 0);
    EXPECT_EQ(value("pos_settings", "local-2", "setting_value"), SqlValue("host-secret"));
    // Still one row: the pulled password neither replaced the local one nor was stored beside it
    // under remote-2.
    EXPECT_EQ(count("pos_settings", "setting_key = 'lan_password'"), 1);
    const QStringList skipped = log.matching("SKIPPED bad change table=pos_settings uuid=remote-2");
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_FALSE(skipped[0].contains("pulled"));
    // A new key is inserted under the local tenant with a new id when none is sent.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT id, tenant_id, setting_value FROM pos_settings WHERE setting_key = "
                                               "'theme'"))
                  .rows[0],
              (std::vector<SqlValue>{SqlValue("new-1"), SqlValue(kLocalTenant), SqlValue()}));
}

TEST_F(ApplyChangesTest, APendingPasswordResetReachesTheUserWhoseAddressMatchesInAnyLetterCase)
{
    // Emptied so that the counts below see only what the apply step queues.
    db().customStatement(QStringLiteral("DELETE FROM sync_records"));
    db().setPref(QStringLiteral("pending_pw_reset_email"), QStringLiteral("Owner@Shop.af"));
    db().setPref(QStringLiteral("pending_pw_reset_hash"), QStringLiteral("$2b$10$pendinghash"));
    // This address is not the pending one, so the clerk gets the pulled hash and the pending reset
    // stays for a later change.
    apply(QStringLiteral("users"), R"({"id":"u-2","name":"Clerk","email":"clerk@shop.af","password_hash":"h2"})");
    EXPECT_EQ(value("users", "u-2", "password_hash"), SqlValue("h2"));
    EXPECT_EQ(db().getPref(QStringLiteral("pending_pw_reset_email")), QStringLiteral("Owner@Shop.af"));
    // An ordinary pulled row is not queued for sending; otherwise each pull would cause a push of
    // the same data.
    EXPECT_EQ(count("sync_records"), 0);

    apply(QStringLiteral("users"),
          R"({"id":"u-1","name":"Owner","email":"  owner@SHOP.af ","role":"admin","password_hash":"cloud-hash"})");
    // The hash set on this device wins over the one in the payload, which predates the reset.
    EXPECT_EQ(value("users", "u-1", "password_hash"), SqlValue("$2b$10$pendinghash"));
    // Both preferences go once the reset is used; if they stayed, a later pull of this user would
    // set the same hash again.
    EXPECT_EQ(db().getPref(QStringLiteral("pending_pw_reset_email")), std::nullopt);
    EXPECT_EQ(db().getPref(QStringLiteral("pending_pw_reset_hash")), std::nullopt);
    const SqlResult queued = db().customSelect(QStringLiteral("SELECT entity_table, record_id, operation, payload, tenant_id "
                                                              "FROM sync_records"));
    // One record is queued for the owner, so that the new hash reaches the service and the next
    // pull does not bring the old one back.
    ASSERT_EQ(queued.rows.size(), 1u);
    EXPECT_EQ(queued.rows[0][0], SqlValue("users"));
    EXPECT_EQ(queued.rows[0][1], SqlValue("u-1"));
    EXPECT_EQ(queued.rows[0][2], SqlValue("update"));
    // Compared as text, so the order of the keys counts as well. The address is queued trimmed but
    // with its letters as they were sent, and the hash is the pending one.
    EXPECT_EQ(queued.rows[0][3],
              SqlValue(R"({"id":"u-1","name":"Owner","email":"owner@SHOP.af","role":"admin",)"
                       R"("password_hash":"$2b$10$pendinghash"})"));
    EXPECT_EQ(queued.rows[0][4], SqlValue(kLocalTenant));
}

TEST_F(ApplyChangesTest, ANullPayloadIsEmptyAndFailsWhereTheMappingNeedsAnId)
{
    LogCapture log;
    // The first envelope has a null payload and the second has none at all; both read as an empty
    // object. The uuid in the log comes from recordUuid, so it is there for the reminder and blank
    // for the currency.
    apply(QJsonArray{QJsonObject{{"table", "reminders"}, {"op", "create"}, {"payload", QJsonValue::Null}, {"recordUuid", "r-1"}},
                     QJsonObject{{"table", "currencies"}, {"op", "create"}}});
    EXPECT_EQ(log.matching("SKIPPED bad change table=reminders uuid=r-1 op=create").size(), 1);
    EXPECT_EQ(log.matching("SKIPPED bad change table=currencies uuid= op=create").size(), 1);
    EXPECT_EQ(count("reminders"), 0);
}

TEST_F(ApplyChangesTest, AMalformedEnvelopeLeavesTheWholePageOut)
{
    // Placed before each bad envelope below, so a count of 0 shows that sound changes earlier in
    // the page are not kept either.
    const QJsonObject good = change("document_categories", "create", jsonObject(R"({"id":"dc-1","name":"Bills"})"));
    const QJsonValue bad[] = {
        QJsonObject{{"table", 5}, {"op", "create"}},
        QJsonObject{{"table", "documents"}, {"op", QJsonObject{}}},
        QJsonObject{{"table", "documents"}, {"payload", QJsonArray{}}},
        QJsonObject{{"table", "documents"}, {"payload", "text"}},
        QJsonObject{{"table", "documents"}, {"recordUuid", 7}},
        QJsonObject{{"table", "documents"}, {"payload", QJsonObject{{"id", 7}}}},
        QJsonValue(QStringLiteral("not an envelope")),
        QJsonValue(QJsonArray{}),
    };
    for (const QJsonValue& envelope : bad) {
        // A wrong type in the envelope throws out of applyChanges instead of being logged and
        // skipped: the caller learns that the page as a whole was not applied.
        EXPECT_THROW(apply(QJsonArray{good, envelope}), MalformedSyncPageError)
            << QJsonDocument(QJsonArray{envelope}).toJson().toStdString();
        EXPECT_EQ(count("document_categories"), 0);
    }
    // Null or missing fields are not malformed: they read as empty.
    apply(QJsonArray{good, QJsonObject{{"table", QJsonValue::Null}, {"op", QJsonValue::Null}, {"recordUuid", QJsonValue::Null}}});
    // The envelope full of nulls stores nothing but does not throw, so the sound change beside it
    // is applied.
    EXPECT_EQ(count("document_categories"), 1);
}

TEST_F(ApplyChangesTest, AnEmptyTenantIsRefusedBeforeAnythingIsWritten)
{
    const QJsonArray page{change("document_categories", "create", jsonObject(R"({"id":"dc-1","name":"Bills"})"))};
    // Calls applyChanges directly, because the fixture's apply passes the local tenant each time.
    EXPECT_THROW(SyncNotifier::applyChanges(db(), page, QString(), m_options), std::invalid_argument);
    EXPECT_EQ(count("document_categories"), 0);
}

// A wipe erases nothing until a numbered backup has been written and opened again.
class PulledWipeTest : public ApplyChangesTest {
protected:
    // The name decides where backups go: "Karim Store" gives the folder "Karim Store Backups" and
    // files such as "Karim Store (3).db", which the tests below rely on.
    AccountMeta meta(const QString& dbPath) const
    {
        AccountMeta m;
        m.id = QStringLiteral("biz-1");
        m.name = QStringLiteral("Karim Store");
        m.dbPath = dbPath;
        return m;
    }
    // The business is captured by value, as the callback runs later, during the wipe. A path is
    // added only after the backup call returns, so a backup that throws leaves the list as it was.
    void useBackupOf(const AccountMeta& business)
    {
        m_options.backupBeforeWipe = [this, business](AppDatabase&) {
            m_backups.append(
                BackupService::instance().backupCommittedState(business, databaseKeyForPassword(QStringLiteral("secret1"))));
        };
    }
    // One row in a table that a wipe empties and one in users, which it keeps.
    void seed()
    {
        apply(QStringLiteral("document_categories"), R"({"id":"dc-1","name":"Bills"})");
        apply(QStringLiteral("users"), R"({"id":"u-1","name":"Owner"})");
    }
    QStringList m_backups;
};

TEST_F(PulledWipeTest, AWipeWhateverItsOperationErasesTheDataAfterAProvedBackup)
{
    useBackupOf(meta(filePath()));
    // For a wipe the operation is not looked at, so even "create" and an empty text must erase.
    const char* const operations[] = {"delete", "create", ""};
    for (const char* op : operations) {
        // The round before has erased the category, so it is stored again; the user is still there
        // and is only updated.
        seed();
        // Inside the worker's transaction for the page, as the sync worker applies it.
        db().transaction([&] { apply(QStringLiteral("__wipe__"), QString::fromUtf8(op), QJsonValue::Null); });
        EXPECT_EQ(count("document_categories"), 0) << op;
        EXPECT_EQ(count("users"), 1) << op; // users survive a wipe
    }
    // One backup for each wipe, and the third file carries the number 3: a later backup does not
    // overwrite an earlier one.
    ASSERT_EQ(m_backups.size(), 3);
    EXPECT_TRUE(m_backups[2].endsWith(QLatin1String("Karim Store (3).db"))) << m_backups[2].toStdString();
    // This backup was written while the transaction holding the wipe was still open, so it must
    // contain the category that the wipe then erased.
    auto copy = SqliteExecutor::openEncrypted(m_backups[0], databaseKeyForPassword(QStringLiteral("secret1")));
    EXPECT_EQ(copy->select(QStringLiteral("SELECT name FROM document_categories")).rows,
              (std::vector<std::vector<SqlValue>>{{SqlValue("Bills")}}));
}

TEST_F(PulledWipeTest, AWipeIsRefusedAndLoggedWhenNoBackupCanBeWritten)
{
    // No backup callback is set yet, and a wipe without one is refused instead of going ahead
    // unprotected.
    seed();
    LogCapture log;
    apply(QStringLiteral("__wipe__"), QStringLiteral("wipe"), QJsonObject{});
    EXPECT_EQ(count("document_categories"), 1);
    EXPECT_EQ(log.matching("SKIPPED bad change table=__wipe__ uuid= op=wipe: the wipe was refused").size(), 1);

    // A business whose backups folder cannot be made: the backup fails, so the wipe does.
    QFile blocker(path(QStringLiteral("Karim Store Backups")));
    // A plain file under the name of the backups folder makes creating that folder fail, without
    // relying on file permissions.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useBackupOf(meta(filePath()));
    apply(QJsonArray{change("__wipe__", "wipe", QJsonObject{}),
                     change("document_categories", "create", jsonObject(R"({"id":"dc-2","name":"Later"})"))});
    // The category from the seed was not erased, and the refused wipe did not stop the change
    // after it: dc-1 and dc-2 make 2.
    EXPECT_EQ(count("document_categories"), 2);
    EXPECT_EQ(log.matching("op=wipe: the wipe was refused: the backup failed").size(), 1);
    EXPECT_TRUE(m_backups.isEmpty());
}

TEST_F(ApplyChangesTest, PulledEntriesThatWouldBreakTheBooksAreSkippedAndTheRestOfThePageApplies)
{
    // FY 2023 is closed; 2024 is open.
    const auto at = [](int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC).toSecsSinceEpoch(); };
    // Direct SQL, because the closed year has to be there before any entry is pulled. The dates
    // are bound as seconds since the epoch, the form the database stores.
    db().customStatement(QStringLiteral("INSERT INTO fiscal_years (id, tenant_id, name, start_date, end_date, is_closed) VALUES "
                                        "('fy-23', ?, 'FY 2023', ?, ?, 1), ('fy-24', ?, 'FY 2024', ?, ?, 0)"),
                         {kLocalTenant, at(2023, 1, 1), at(2023, 12, 31), kLocalTenant, at(2024, 1, 1), at(2024, 12, 31)});
    apply(QStringLiteral("journal_entries"), R"({"id":"je-old","entry_date":"2024-02-01T00:00:00Z","lines":[
        {"account_code":"1000","account_name":"Cash","debit":40,"credit":0},{"account_code":"4000","account_name":"Sales","debit":0,"credit":40}]})");
    // Moved into the closed year by the local books, as a year's own entries are when it closes.
    db().customStatement(QStringLiteral("UPDATE journal_entries SET entry_date = ? WHERE id = 'je-old'"), {at(2023, 6, 1)});
    // Writes the whole ledger as one text, for example "je-old:40.0/0.0 je-old:0.0/40.0", so one
    // comparison catches a line added, lost or changed anywhere.
    const auto books = [&] {
        return db().customSelect(QStringLiteral("SELECT group_concat(line, ' ') FROM (SELECT e.id || ':' || l.debit || '/' || l.credit "
                                                "AS line FROM journal_entries e JOIN journal_lines l ON l.journal_entry_id = e.id "
                                                "ORDER BY e.id, l.rowid)"))
            .scalar()
            .toText()
            .toStdString();
    };
    // Taken after the entry was moved into the closed year, as this is the state the refused
    // changes must leave.
    const std::string before = books();

    LogCapture log;
    struct Case {
        const char* what;
        QJsonObject change;
        const char* logged;
    };
    // Each case breaks a single rule, and its logged text proves which one. The amounts of -50 on
    // both sides balance, so only the check on the sign can refuse them. The update of je-old
    // sends a date in the open year 2024, yet is refused because the stored entry lies in 2023.
    const Case cases[] = {
        {"lines that differ by a cent",
         change("journal_entries", "create", jsonObject(R"({"id":"je-1","entry_date":"2024-03-01T00:00:00Z","lines":[
            {"account_code":"1000","debit":100.01,"credit":0},{"account_code":"4000","debit":0,"credit":100}]})")),
         "does not balance"},
        {"negative amounts that balance",
         change("journal_entries", "create", jsonObject(R"({"id":"je-2","entry_date":"2024-03-01T00:00:00Z","lines":[
            {"account_code":"1000","debit":-50,"credit":0},{"account_code":"4000","debit":0,"credit":-50}]})")),
         "negative amount"},
        {"an entry dated in the closed year",
         change("journal_entries", "create", jsonObject(R"({"id":"je-3","entry_date":"2023-05-05T00:00:00Z","lines":[
            {"account_code":"1000","debit":5,"credit":0},{"account_code":"4000","debit":0,"credit":5}]})")),
         "closed fiscal year FY 2023"},
        {"a stored entry of the closed year changed",
         change("journal_entries", "update", jsonObject(R"({"id":"je-old","entry_date":"2024-03-01T00:00:00Z","lines":[
            {"account_code":"1000","debit":1,"credit":0},{"account_code":"4000","debit":0,"credit":1}]})")),
         "closed fiscal year FY 2023"},
        {"a stored entry of the closed year removed", change("journal_entries", "delete", jsonObject(R"({"id":"je-old"})")),
         "closed fiscal year FY 2023"},
    };
    QJsonArray page;
    for (const Case& c : cases)
        page.append(c.change);
    // The last change of the page is sound and applies.
    page.append(change("journal_entries", "create", jsonObject(R"({"id":"je-9","entry_date":"2024-04-01T00:00:00Z","lines":[
        {"account_code":"1000","debit":10.004,"credit":0},{"account_code":"4000","debit":0,"credit":10}]})")));
    // The result is the number of changes skipped: the five cases, while je-9 at the end applies.
    // Its sides are 10.004 and 10, a difference of 0.004, less than half a cent and so accepted;
    // the 0.01 of je-1 is not.
    EXPECT_EQ(SyncNotifier::applyChanges(db(), page, kLocalTenant, m_options), 5);
    // The uuid and operation find the line of one change, and the filter then demands the expected
    // reason in it. A change skipped for another reason fails here.
    for (const Case& c : cases)
        EXPECT_EQ(log.matching(QStringLiteral("SKIPPED bad change table=journal_entries uuid=%1 op=%2")
                                   .arg(c.change.value("recordUuid").toString(), c.change.value("op").toString()))
                      .filter(QString::fromLatin1(c.logged))
                      .size(),
                  1)
            << c.what;
    EXPECT_EQ(count("journal_entries", "id IN ('je-1', 'je-2', 'je-3')"), 0);
    // je-9 sorts before je-old, so its lines stand in front of the unchanged ledger. The amount is
    // stored as sent, 10.004, and not rounded to cents.
    EXPECT_EQ(books(), "je-9:10.004/0.0 je-9:0.0/10.0 " + before);
    // Over all lines only the 0.004 of je-9 is left, within the tolerance of 0.005.
    EXPECT_NEAR(db().customSelect(QStringLiteral("SELECT sum(debit) - sum(credit) FROM journal_lines")).scalar().toReal(), 0.0, 0.005);
}

} // namespace
