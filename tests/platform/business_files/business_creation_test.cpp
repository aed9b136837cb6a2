/*
 * Runs a business creation to its end and inspects the result from outside: the encrypted
 * database, the JSON list entry, the stored password and the files left on disk. The later tests
 * cover the record of working files, which a creation keeps while it runs and the next start uses
 * to clear up after killed ones. Such a record names one working path per line, and a lock beside
 * a working file marks its creation as still running. The last test checks the starting exchange
 * rate from a table of cases.
 */
#include "base/atomic_file.h"
#include "base/localization/builtin_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/users/password_hashing.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/business_creation.h"
#include "platform/business_files/business_list_file.h"
#include "platform/business_files/credential_store.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>

#include <gtest/gtest.h>

namespace {

// Each test gets its own credential store in memory, so a password saved by one test cannot
// satisfy a check in another and the keyring of the machine stays out of it.
class BusinessCreationTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        setCredentialStore(std::make_unique<InMemoryCredentialStore>());
    }

    // Runs the creation as the wizard does and waits for its answer.
    std::optional<AccountMeta> create(AccountManager& manager, const QString& file, const NewBusinessForm& form,
                                      std::exception_ptr* failure = nullptr)
    {
        // The callback writes into the locals of this function, which is why the function pumps
        // events until it has been called instead of returning at once.
        QObject receiver;
        bool finished = false;
        std::optional<AccountMeta> made;
        createBusinessFile(manager, file, QStringLiteral("secret1"), m_tenant, form, &receiver,
                           [&](std::optional<AccountMeta> meta, std::exception_ptr error) {
                               made = meta;
                               // A caller that passes no pointer sees a failed creation only as an
                               // empty result.
                               if (failure)
                                   *failure = error;
                               finished = true;
                           });
        EXPECT_TRUE(processEventsUntil([&] { return finished; }));
        return made;
    }

    // Reads the first column of the first row, so the statement must yield a row. COUNT(*) does so
    // even on an empty table.
    static qint64 count(AppDatabase& db, const QString& sql) { return db.customSelect(sql).rows.at(0).at(0).toInt(); }

    // create() hands this id to every creation. The SQL of the first test repeats it as a literal,
    // so the two must change together.
    QString m_tenant = QStringLiteral("5f0c7a2e-1d3b-4c8e-9a6f-2b1d3e4f5a6b");
};

TEST_F(BusinessCreationTest, MyCornerShopGetsExactlyTheInitialRowsAndAListEntry)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    NewBusinessForm form = defaultNewBusinessForm(QDate(2025, 6, 1));
    // The spaces around the name are deliberate: the list entry, the returned account and the
    // settings row must all hold it trimmed.
    form.companyName = QStringLiteral("  My Corner Shop ");
    form.email = QStringLiteral("shop@example.com");
    form.phone = QStringLiteral("+93701234567");
    const QString file = path(QStringLiteral("KestrovanPOS/my_corner_shop.db"));
    QDir().mkpath(path(QStringLiteral("KestrovanPOS")));

    const std::optional<AccountMeta> meta = create(manager, file, form);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->id, m_tenant);
    EXPECT_EQ(meta->name, QStringLiteral("My Corner Shop"));
    // The password is filed under a fixed prefix followed by the tenant id, which is also the id
    // of the list entry.
    EXPECT_EQ(credentialStore().readOptional(QStringLiteral("kestrovan_pass_") + m_tenant), QStringLiteral("secret1"));

    QFile list(manager.listFilePath());
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray listJson = list.readAll();
    // Compares raw bytes, so compact output without spaces and the order id, name, dbPath are part
    // of what is checked.
    EXPECT_TRUE(listJson.startsWith("[{\"id\":\"" + m_tenant.toUtf8() + "\",\"name\":\"My Corner Shop\",\"dbPath\":"));
    // Cutting the first and last byte removes the array brackets and leaves one object, which
    // works because the list holds a single entry. The keys are read from the text because a
    // QJsonObject would sort them and hide their order.
    EXPECT_EQ(orderedJsonKeys(listJson.mid(1, listJson.size() - 2)),
              QStringList({"id", "name", "dbPath", "createdAt", "lastAccessed"}));

    // Opening with the key of another password has to throw, which shows that the file really
    // depends on the password given at creation.
    EXPECT_THROW(SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret2"))),
                 InvalidAccountPasswordException);
    // The key is spelled out here instead of being derived, so a change to the derivation fails
    // this test even when writing and reading change together.
    auto connection
        = SqliteExecutor::openEncrypted(file, QStringLiteral("5b11618c2e44027877d0cd0921ed166b9f176f50587fc91e7534dd2946db77d6"));
    AppDatabase db(*connection);

    // One counting query with the number it must return; the text is printed when the count
    // differs.
    struct Expected {
        const char* what;
        const char* sql;
        qint64 rows;
    };
    // Totals are paired with narrower counts to rule out extra rows. One currency in total and one
    // row matching AFN as base means that AFN is the only currency; two queued records in total
    // and two for coa_accounts means that nothing else was queued.
    const Expected expected[] = {
        {"five settings rows without a logo", "SELECT COUNT(*) FROM pos_settings", 5},
        {"phone_2 stored as NULL", "SELECT COUNT(*) FROM pos_settings WHERE setting_key = 'phone_2' AND setting_value IS NULL",
         1},
        {"address stored as NULL", "SELECT COUNT(*) FROM pos_settings WHERE setting_key = 'address' AND setting_value IS NULL",
         1},
        {"the trimmed business name",
         "SELECT COUNT(*) FROM pos_settings WHERE setting_key = 'business_name' AND setting_value = 'My Corner Shop'", 1},
        {"one currency", "SELECT COUNT(*) FROM currencies", 1},
        {"AFN as base at rate 1",
         "SELECT COUNT(*) FROM currencies WHERE code = 'AFN' AND is_base = 1 AND exchange_rate = 1.0 AND name_ar = 'افغانی'", 1},
        {"one fiscal year", "SELECT COUNT(*) FROM fiscal_years WHERE name = 'FY 2025' AND is_closed = 0 AND code IS NULL", 1},
        {"one administrator", "SELECT COUNT(*) FROM users WHERE role = 'admin' AND name = 'Admin' AND email = 'shop@example.com'",
         1},
        {"both preferences", "SELECT COUNT(*) FROM app_preferences WHERE key IN ('tenant_id', 'user_id')", 2},
        {"chart accounts 1000 and 1000-1", "SELECT COUNT(*) FROM coa_accounts", 2},
        {"1000 a system asset on the debit side",
         "SELECT COUNT(*) FROM coa_accounts WHERE account_code = '1000' AND name_en = 'Cash' AND account_type = 'asset' AND "
         "account_nature = 'debit' AND is_system = 1 AND parent_id IS NULL",
         1},
        {"1000-1 named Cash and not a system account",
         "SELECT COUNT(*) FROM coa_accounts WHERE account_code = '1000-1' AND name_en = 'Cash' AND account_type = 'asset' AND "
         "account_nature = 'debit' AND is_system = 0",
         1},
        {"the child under 1000",
         "SELECT COUNT(*) FROM coa_accounts c JOIN coa_accounts p ON c.parent_id = p.id WHERE c.account_code = '1000-1' AND "
         "p.account_code = '1000'",
         1},
        {"one system cash account on the child",
         "SELECT COUNT(*) FROM accounts a JOIN coa_accounts c ON a.coa_account_id = c.id WHERE a.type = 'cash' AND a.is_system = "
         "1 AND c.account_code = '1000-1'",
         1},
        {"only the chart accounts queued", "SELECT COUNT(*) FROM sync_records", 2},
        {"queued as coa_accounts",
         "SELECT COUNT(*) FROM sync_records WHERE entity_table = 'coa_accounts' AND tenant_id = "
         "'5f0c7a2e-1d3b-4c8e-9a6f-2b1d3e4f5a6b'",
         2},
        {"three languages", "SELECT COUNT(*) FROM languages", 3},
        {"no tenants, branches or roles",
         "SELECT (SELECT COUNT(*) FROM tenants) + (SELECT COUNT(*) FROM branches) + (SELECT COUNT(*) FROM roles)", 0},
        {"every row of the tenant", "SELECT COUNT(*) FROM users WHERE tenant_id <> '5f0c7a2e-1d3b-4c8e-9a6f-2b1d3e4f5a6b'", 0},
    };
    // EXPECT rather than ASSERT lets one run report each wrong count. The SQL goes through
    // fromUtf8 because one query holds a name in Arabic script.
    for (const Expected& e : expected)
        EXPECT_EQ(count(db, QString::fromUtf8(e.sql)), e.rows) << e.what;
    // Only the presence of English texts is required, so adding translations does not break the
    // test.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM translations WHERE language_code = 'en'")), 0);
    EXPECT_EQ(db.appPreferences().findByKey(QStringLiteral("tenant_id"))->value, m_tenant);

    const User admin = db.users().select().at(0);
    // The stored user_id must point at the administrator row made in the same creation.
    EXPECT_EQ(db.appPreferences().findByKey(QStringLiteral("user_id"))->value, admin.id);
    // One password serves twice: it opens the file and is also the login of the first
    // administrator, kept as a hash.
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret1"), admin.passwordHash.value_or(QString())));
    const FiscalYear year = db.fiscalYears().select().at(0);
    // The form was built for 1 June 2025, yet the year runs from 1 January to 31 December. Both
    // ends are stored as midnight at the start of their day.
    EXPECT_EQ(year.startDate, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(year.endDate, QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
}

// Covers two failures: a target name that is already in use, and an error while the rows are
// written.
TEST_F(BusinessCreationTest, ExistingFileIsRefusedAndAFailedCreationLeavesNoFileOrEntry)
{
    AccountManager manager(path(QStringLiteral("Documents")));
    NewBusinessForm form = defaultNewBusinessForm(QDate(2025, 6, 1));
    form.companyName = QStringLiteral("Shop");
    const QString taken = path(QStringLiteral("taken.db"));
    QFile occupied(taken);
    ASSERT_TRUE(occupied.open(QIODevice::WriteOnly));
    occupied.write("not ours");
    occupied.close();
    std::exception_ptr failure;
    // The refusal arrives through the callback as an exception with no account, and the file that
    // was there must survive it.
    EXPECT_FALSE(create(manager, taken, form, &failure));
    EXPECT_TRUE(failure);
    EXPECT_TRUE(QFile::exists(taken));

    // A start date that is no date reaches the engine as NULL in a NOT NULL column: the
    // rows roll back, and the file made for them goes too.
    form.fiscalYearStart = QDate();
    const QString file = path(QStringLiteral("fails.db"));
    // Cleared so that the check below cannot pass on the exception of the first attempt.
    failure = nullptr;
    EXPECT_FALSE(create(manager, file, form, &failure));
    EXPECT_TRUE(failure);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    // Both attempts used the same manager and tenant id, so these two checks cover them together:
    // neither may leave a list entry or a saved password.
    EXPECT_TRUE(manager.accounts().isEmpty());
    EXPECT_FALSE(credentialStore().readOptional(QStringLiteral("kestrovan_pass_") + m_tenant).has_value());
}

// Sets up what a killed creation, a running one and a wrongly recorded file look like on disk,
// then lets the start of the program sort them out.
TEST_F(BusinessCreationTest, TheNextStartRemovesOnlyTheWorkingFilesOfKilledCreations)
{
    const QString documents = path(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    QDir().mkpath(path(QStringLiteral("Shops")));
    auto touch = [](const QString& file) {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(4096, '\x5a'));
    };
    const QString killed = creationWorkingPath(path(QStringLiteral("Shops/killed.db")));
    const QString running = creationWorkingPath(path(QStringLiteral("Shops/running.db")));
    // An ordinary business path, not one made by creationWorkingPath. It is put in the record
    // below to show that being recorded is not enough for a file to be deleted.
    const QString notOurs = path(QStringLiteral("Shops/kept.db"));
    for (const QString& file : {killed, killed + QStringLiteral("-wal"), killed + QStringLiteral("-shm"), running, notOurs})
        touch(file);
    // A creation under way in another process of the program holds its lock.
    QLockFile held(running + QStringLiteral(".lock"));
    // A wait of zero makes the attempt answer at once. The lock stays held until it is released
    // further down, which keeps the running file out of the first removal.
    ASSERT_TRUE(held.tryLock(0));
    // The -wal and -shm files are not recorded; they have to go along with the working file they
    // belong to.
    writeFileAtomically(creationsRecordPath(documents), (QStringList{killed, running, notOurs}.join(u'\n') + u'\n').toUtf8());

    AccountManager manager(documents);
    // Loading the list is what triggers the removal, so no separate call is needed at the start of
    // the program.
    manager.loadAccounts();

    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killed + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(killed + QStringLiteral("-shm")));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(notOurs));
    QFile record(creationsRecordPath(documents));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // Of the three recorded lines only the running one stays: the killed one has been dealt with
    // and the ordinary path is dropped without touching its file.
    EXPECT_EQ(record.readAll(), running.toUtf8() + '\n');
    // Closed before the next removal, since some platforms refuse to delete a file that is open.
    record.close();

    // Once that creation has ended, its working file goes at the next start too, and the
    // record with it.
    held.unlock();
    // Called directly this time to see the returned list of removed paths.
    EXPECT_EQ(removeAbandonedCreations(documents, {}), QStringList{running});
    EXPECT_FALSE(QFile::exists(running));
    EXPECT_FALSE(QFile::exists(creationsRecordPath(documents)));
}

// Models a creation killed after its entry was listed but before its file got the final name. The
// working file is then the only copy of the data.
TEST_F(BusinessCreationTest, AWorkingFileAListedEntryWaitsForIsNeverRemoved)
{
    const QString documents = path(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    const QString target = path(QStringLiteral("listed.db"));
    const QString working = creationWorkingPath(target);
    QFile out(working);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, '\x5a'));
    out.close();
    writeFileAtomically(creationsRecordPath(documents), working.toUtf8() + '\n');
    AccountMeta listed;
    listed.id = QStringLiteral("listed");
    // The entry names the final path while only the working file exists; that link has to be
    // recognised through creationWorkingPath.
    listed.dbPath = target;
    // No lock is held here, so the listed entry alone must keep the file from being removed.
    EXPECT_EQ(removeAbandonedCreations(documents, {listed}), QStringList());
    EXPECT_TRUE(QFile::exists(working));
}

TEST_F(BusinessCreationTest, ACreationNotesItsWorkingFileOnlyWhileItRuns)
{
    const QString documents = path(QStringLiteral("Documents"));
    AccountManager manager(documents);
    NewBusinessForm form = defaultNewBusinessForm(QDate(2025, 6, 1));
    form.companyName = QStringLiteral("Shop");
    const QString file = path(QStringLiteral("shop.db"));
    const QString working = creationWorkingPath(file);
    // Becomes true if the record was seen at one step or more; it need not be there at every step.
    bool notedDuringTheRun = false;
    QObject receiver;
    bool finished = false;
    createBusinessFile(
        manager, file, QStringLiteral("secret1"), m_tenant, form, &receiver,
        [&](std::optional<AccountMeta>, std::exception_ptr) { finished = true; },
        [&](const QString&) {
            // The step hook reads the record from disk during the run, as another process would
            // find it.
            QFile record(creationsRecordPath(documents));
            notedDuringTheRun
                = notedDuringTheRun || (record.open(QIODevice::ReadOnly) && record.readAll() == working.toUtf8() + '\n');
        });
    ASSERT_TRUE(processEventsUntil([&] { return finished; }));
    EXPECT_TRUE(notedDuringTheRun);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(creationsRecordPath(documents)));
    // The lock file has to go with the record, leaving nothing but the finished business file.
    EXPECT_FALSE(QFile::exists(working + QStringLiteral(".lock")));
}

// The rate is the base rate divided by the rate of the row, with fallbacks for input that cannot
// be divided.
TEST(InitialExchangeRate, IsBaseRateOverRowRate)
{
    struct Case {
        const char* what;
        NewCurrencyRow row;
        const char* baseRate;
        double expected;
    };
    // With a base of 70 and a row of 1 the result is 70 / 1 = 70. Text that is no number counts as
    // 1 on either side, so "abc" gives 70 / 1 = 70 and a base of "x" gives 1 / 4 = 0.25. A row
    // rate of zero gives 1.0 instead of a division by zero.
    const Case cases[] = {
        {"the base itself", {"Afghani", "", "", "AFN", "70", true}, "70", 1.0},
        {"another currency", {"Dollar", "", "$", "USD", "1", false}, "70", 70.0},
        {"a zero rate", {"Dollar", "", "$", "USD", "0", false}, "70", 1.0},
        {"a rate that is not a number", {"Dollar", "", "$", "USD", "abc", false}, "70", 70.0},
        {"a base rate that is not a number", {"Dollar", "", "$", "USD", "4", false}, "x", 0.25},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(initialExchangeRate(c.row, QString::fromUtf8(c.baseRate)), c.expected) << c.what;
}

} // namespace
