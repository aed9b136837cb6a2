// The database tab and the wipe on a real encrypted business file: hosting, backups, restore,
// the wipe with its backup, lock and audit row, and the cloud wipe only on request.
#include "base/localization/translate.h"
#include "base/ordered_json.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "domain/settings/lan_settings.h"
#include "domain/users/password_hashing.h"
#include "features/settings/database_tab_state.h"
#include "platform/api/api_exception.h"
#include "platform/backup/data_tools.h"
#include "settings_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs the settings states against a real business file while the services around them are played
// by functions that read and write this fixture's members. A test sets meta, backupsFail, cloud or
// clockNow to choose how the surroundings behave, then reads restarts, posted, replaced or
// backupsMade to see what the code asked for. Backups and their checks are really carried out, but
// a restore's final replacement is only recorded. Several answers come from the event loop, so a
// test must wait for them before it compares anything.
class DatabaseTabTest : public SettingsFileTest {
protected:
    AccountMeta meta;
    bool backupsFail = false;
    int backupsMade = 0;
    // What the host is said to be doing. restartHost changes it and hostState hands out a copy, so
    // the state under test sees the effect of its own request.
    LocalHostState host;
    QList<bool> restarts;
    QList<std::pair<QString, QString>> posted; // path, body
    // Plays the server: it gets one callback for an answer and one for an error and calls one of
    // them. Tests put in another function between wipes.
    std::function<void(std::function<void(const std::optional<QJsonValue>&)>, std::function<void(std::exception_ptr)>)> cloud;
    QList<QString> replaced;
    int checks = 0;
    // Stands still unless a test moves it, so stored times can be compared exactly and a
    // ten-minute lock passes at once.
    QDateTime clockNow = QDateTime(QDate(2025, 3, 5), QTime(9, 0));

    void SetUp() override
    {
        SettingsFileTest::SetUp();
        meta.id = QStringLiteral("biz-1");
        meta.name = QStringLiteral("Main Store");
        meta.dbPath = filePath();
        // Unless a test says otherwise the cloud succeeds with an empty object, an answer that
        // carries no lastChangeId.
        cloud = [](auto onAnswer, auto) { onAnswer(std::optional<QJsonValue>(QJsonObject{})); };
    }

    // The functions capture the fixture, so nothing built from this environment may outlive the
    // test. They read the members at the moment of each call, so a change to meta or backupsFail
    // halfway through a test counts from the next call on.
    SettingsEnvironment tabEnv()
    {
        SettingsEnvironment e = env();
        e.clock = [this] { return clockNow; };
        e.dataTools.business = [this] { return std::optional(meta); };
        e.dataTools.backUp = [this](std::function<void(std::optional<QString>)> done) {
            std::optional<QString> file;
            if (!backupsFail && !meta.isRemote()) {
                // The backup is written at once and only its answer waits for the event loop. The
                // counter rises for each call to the backup service, so it stays put when
                // backupsFail is set or the business is remote. In those cases the answer is an
                // empty optional.
                file = BackupService::instance().backupCommittedState(meta, databaseKeyForPassword(QStringLiteral("secret1")));
                ++backupsMade;
            }
            QTimer::singleShot(0, [done, file] { done(file); });
        };
        // The real check, against the test's business as it stands.
        e.dataTools.checkBackup = [this](const QString& file, std::function<void(std::optional<QString>)> done) {
            ++checks;
            // The identity is read from the open database at each check, so preferences that a
            // test wrote beforehand count.
            const auto refusal
                = BackupService::checkRestorable(file, databaseKeyForPassword(QStringLiteral("secret1")), BackupService::identityOf(db()));
            // No refusal becomes an empty optional, which means the file may be restored.
            // Otherwise the English text is filled in with the refusal's value, and that text is
            // what the tests compare.
            const std::optional<QString> text
                = refusal ? std::optional(kv::t(refusal->key, refusal->english, {{refusal->placeholder, refusal->value}})) : std::nullopt;
            QTimer::singleShot(0, [done, text] { done(text); });
        };
        // Only notes the path. The business file stays open and unchanged, so a test can go on
        // using it after a restore that went through.
        e.dataTools.replaceWithBackup
            = [this](const AccountMeta&, const QString& file, const std::optional<QString>&) { replaced.append(file); };
        e.dataTools.hostState = [this] { return host; };
        // The argument tells whether the host should run afterwards: false stops it. The answer
        // comes within the call, unlike the backup and cloud answers.
        e.dataTools.restartHost = [this](bool start, std::function<void()> done) {
            restarts.append(start);
            host.running = start;
            done();
        };
        e.dataTools.postCloud = [this](const QString& path, const OrderedJson& body, auto onAnswer, auto onError) {
            posted.append({path, body.toJson()});
            // The request was noted before any answer, so a failing one is counted too. The
            // function in cloud is looked up when the timer fires, not when the request is made.
            QTimer::singleShot(0, [this, onAnswer, onError] { cloud(onAnswer, onError); });
        };
        return e;
    }

    // The signals are connected before load, so messages sent while loading also land in notes and
    // errors. The caller owns the state and may hold several one after another.
    std::unique_ptr<DatabaseTabState> loaded()
    {
        auto state = std::make_unique<DatabaseTabState>(tabEnv());
        QObject::connect(state.get(), &DatabaseTabState::notifySuccess, [this](const QString& t) { notes.append(t); });
        QObject::connect(state.get(), &DatabaseTabState::notifyError, [this](const QString& t) { errors.append(t); });
        state->load();
        EXPECT_TRUE(settle());
        return state;
    }
    bool waitSaved(DatabaseTabState& state)
    {
        // Saving ends first, then settle lets what it left behind run. False means that one of the
        // two did not finish in time.
        return processEventsUntil([&] { return !state.isSaving(); }, 20000) && settle();
    }

    // Every table's row count, compared whole.
    std::map<QString, qint64> allCounts()
    {
        std::map<QString, qint64> counts;
        // Walks the generated registry instead of a list kept by hand, so a new table is covered
        // without a change here. Only the number of rows is seen: a row that changes in place
        // leaves the counts equal.
        for (const TableInfo* table : GeneratedDatabase::registry())
            counts[table->sqlName]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table->sqlName)).scalar().toInt();
        return counts;
    }
    // A missing password or PIN leaves that hash null, which makes a user without that credential.
    // The two are hashed the same way.
    void addUser(const QString& id, std::optional<QString> password, std::optional<QString> pin)
    {
        auto row = UsersCompanion::insert(id, tenant, QStringLiteral("Nadia"));
        row.role = QStringLiteral("admin");
        row.passwordHash = password ? std::optional(hashPassword(*password)) : std::nullopt;
        row.pinHash = pin ? std::optional(hashPassword(*pin)) : std::nullopt;
        db().users().insert(row);
    }
    // One setting, a device id, one expense type and one queued sync record: something that a wipe
    // must keep and something that it must erase. The ids are fixed, so a second call in one test
    // would insert the same ids again.
    void someBusinessData()
    {
        setting(QStringLiteral("s-name"), QStringLiteral("business_name"), QStringLiteral("Main Store"));
        db().setPref(QStringLiteral("device_id"), QStringLiteral("device-7"));
        db().customStatement(QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en) VALUES ('e1', ?, 'Rent')"),
                             {tenant}, {QStringLiteral("expense_types")});
        auto record = SyncRecordsCompanion::insert(QStringLiteral("r1"), tenant, QStringLiteral("expense_types"),
                                                   QStringLiteral("e1"), QStringLiteral("create"), QStringLiteral("{}"));
        db().syncRecords().insert(record);
    }

    // The wipe, from the flow's start to its answer.
    std::optional<QString> wipe(const QString& typed, bool alsoCloud, const QString& asUser)
    {
        // A new flow for each wipe, as if the dialog were opened again. Whatever carries over
        // between two calls, such as the count of wrong entries, must therefore come from the
        // database.
        FlashFlowState flow(tabEnv(), asUser);
        bool ready = false;
        QObject::connect(&flow, &FlashFlowState::ready, [&](bool) { ready = true; });
        flow.start();
        // EXPECT and not ASSERT, because Google Test's ASSERT macros return without a value and so
        // do not compile in a function that returns one.
        EXPECT_TRUE(processEventsUntil([&] { return ready; }));
        bool answered = false;
        std::optional<QString> error;
        // An empty error means the wipe went through. A cloud failure is not reported here but by
        // cloudFailed, read below.
        flow.onConfirm(typed, alsoCloud, [&](const std::optional<QString>& e) {
            answered = true;
            error = e;
        });
        EXPECT_TRUE(processEventsUntil([&] { return answered; }, 20000));
        settle();
        // The flow ends with this function, so what tests ask about afterwards is copied into the
        // fixture.
        lastCloudFailed = flow.cloudFailed();
        lastBackup = flow.backupFile();
        return error;
    }

    QStringList notes;
    QStringList errors;
    bool lastCloudFailed = false;
    QString lastBackup;
};

TEST_F(DatabaseTabTest, BackupDatesAndSizes)
{
    // The times are built in the computer's own zone, so the expected clock times hold wherever
    // the test runs.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    EXPECT_EQ(backupDateText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), zone)), QStringLiteral("Tue 05/03/2024 02:07:09 PM"));
    // The twelve-hour clock has no hour 0: five past midnight is 12:05 AM and half past noon is
    // 12:30 PM, while 14:07 becomes 02:07 PM.
    EXPECT_EQ(backupDateText(QDateTime(QDate(2024, 3, 5), QTime(0, 5, 0), zone)), QStringLiteral("Tue 05/03/2024 12:05:00 AM"));
    EXPECT_EQ(backupDateText(QDateTime(QDate(2024, 3, 5), QTime(12, 30, 0), zone)), QStringLiteral("Tue 05/03/2024 12:30:00 PM"));
    EXPECT_EQ(backupDateText(QDateTime(QDate(2024, 3, 5), QTime(0, 30, 0), zone)), QStringLiteral("Tue 05/03/2024 12:30:00 AM"));
    // A Dari or Pashto tile names the weekday and the half of the day in its own words.
    for (const char* language : {"fa", "ps"}) {
        const QString shown = backupDateText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), zone), QString::fromLatin1(language));
        EXPECT_TRUE(shown.contains(QStringLiteral("05/03/2024 02:07:09"))) << shown.toStdString();
        // No Latin letter may remain, which catches an English weekday as well as AM or PM.
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.toStdString();
    }
    EXPECT_EQ(BackupService::formatBytes(3000), QStringLiteral("3 KB"));
    // 5767168 divided by 1024 twice is exactly 5.5. The 3000 bytes above are about 2.93 KB and
    // show as 3.
    EXPECT_EQ(BackupService::formatBytes(5767168), QStringLiteral("5.5 MB"));
}

TEST_F(DatabaseTabTest, TheHostingSwitchShowsTheHostsRuleAndWarnsWithoutAPassword)
{
    struct Case {
        const char* name;
        std::optional<QString> pref;
        bool storedPassword;
        bool on;
        bool warns;
    };
    // Only the text "false" switches hosting off. The warning needs both hosting on and no stored
    // password, so the last case has no password and still does not warn.
    const Case cases[] = {
        {"no preference counts as on", std::nullopt, false, true, true},
        {"\"true\"", QStringLiteral("true"), false, true, true},
        {"anything but false is on", QStringLiteral("yes"), true, true, false},
        {"\"false\"", QStringLiteral("false"), false, false, false},
    };
    for (const Case& c : cases) {
        db().setPref(QStringLiteral("lan_host_enabled"), c.pref);
        // The cases share one database, so the password row of the case before must go. Otherwise
        // the last case would still find the password stored by the third.
        db().customStatement(QStringLiteral("DELETE FROM pos_settings"), {}, {QStringLiteral("pos_settings")});
        if (c.storedPassword)
            setting(QStringLiteral("lp"), QStringLiteral("lan_password"), hashPassword(QStringLiteral("lan-secret")));
        auto state = loaded();
        EXPECT_EQ(state->hostEnabled(), c.on) << c.name;
        EXPECT_EQ(state->warnsOpenHost(), c.warns) << c.name;
        EXPECT_EQ(state->password(), QString()) << c.name << ": the field starts empty";
        EXPECT_EQ(state->hasStoredPassword(), c.storedPassword) << c.name;
    }
}

TEST_F(DatabaseTabTest, SavingTheHostingSettings)
{
    // Hosting on with no password at all is refused, and nothing is written.
    auto state = loaded();
    const auto before = settingRows();
    const auto countsBefore = rowCounts();
    state->setHostEnabled(true);
    state->saveHosting();
    settle();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Set a connect password before switching the local server on.")});
    EXPECT_EQ(settingRows(), before);
    EXPECT_EQ(rowCounts(), countsBefore);
    // Still missing, not "false": setHostEnabled changes only the state in memory, and the
    // preference is written by a save that goes through.
    EXPECT_EQ(db().getPref(QStringLiteral("lan_host_enabled")), std::nullopt);
    EXPECT_TRUE(restarts.isEmpty());

    // A typed password is stored as a hash, locally only, and the host restarts.
    state->setPassword(QStringLiteral("lan secret"));
    state->saveHosting();
    ASSERT_TRUE(waitSaved(*state));
    const QString stored = lanPassword(db());
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2:"))) << "never the plain text";
    EXPECT_TRUE(lanPasswordMatches(QStringLiteral("lan secret"), stored));
    EXPECT_FALSE(lanPasswordMatches(QStringLiteral("lan secre"), stored));
    EXPECT_EQ(db().getPref(QStringLiteral("lan_host_enabled")), QStringLiteral("true"));
    EXPECT_EQ(outboxRows().size(), 0u) << "the connect password is not synced";
    EXPECT_EQ(restarts, QList<bool>{true});
    EXPECT_TRUE(state->hostState().running);
    EXPECT_FALSE(state->warnsOpenHost());
    EXPECT_EQ(notes, QStringList{QStringLiteral("Saved successfully")});

    // An empty field keeps the stored password.
    state->saveHosting();
    ASSERT_TRUE(waitSaved(*state));
    // The stored text itself is compared, not whether the password matches, which shows that the
    // row was not given a new hash.
    EXPECT_EQ(lanPassword(db()), stored);

    // Switching off stops the host and leaves it stopped; the password stays.
    state->setHostEnabled(false);
    state->saveHosting();
    ASSERT_TRUE(waitSaved(*state));
    // One restart for each save that went through, in order: the typed password, the empty field,
    // the switching off. The save with nothing new typed restarts the host as well, and the
    // refused first save is not in the list.
    EXPECT_EQ(restarts, (QList<bool>{true, true, false}));
    EXPECT_FALSE(state->hostState().running);
    EXPECT_EQ(db().getPref(QStringLiteral("lan_host_enabled")), QStringLiteral("false"));
    EXPECT_EQ(lanPassword(db()), stored);

    // Every lan_password row takes a new password, so the host reads it whichever it meets.
    setting(QStringLiteral("0-dup"), QStringLiteral("lan_password"), QStringLiteral("plain-old"));
    state->setPassword(QStringLiteral("second"));
    state->saveHosting();
    ASSERT_TRUE(waitSaved(*state));
    for (const auto& [id, owner, key, value] : settingRows()) {
        if (key == u"lan_password") {
            EXPECT_TRUE(lanPasswordMatches(QStringLiteral("second"), value.value_or(QString()))) << id.toStdString();
        }
    }

    // A view-only user saves nothing.
    viewOnly();
    const auto rows = settingRows();
    state->setPassword(QStringLiteral("third"));
    state->saveHosting();
    settle();
    EXPECT_EQ(settingRows(), rows);
    EXPECT_EQ(refusals.size(), 1);
}

TEST_F(DatabaseTabTest, TheBusinessItsBackupsAndBackUpNow)
{
    auto state = loaded();
    ASSERT_TRUE(state->business());
    EXPECT_EQ(state->databaseSize(), QFileInfo(filePath()).size());
    EXPECT_TRUE(state->backups().isEmpty()) << "no backups folder yet";
    EXPECT_FALSE(QDir(state->backupsFolder()).exists());

    state->backUpNow();
    ASSERT_TRUE(processEventsUntil([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes.last(), QStringLiteral("Backup created: Main Store (1).db"));
    // The list already holds the new backup when the message arrives, with no reloadBackups in
    // between.
    ASSERT_EQ(state->backups().size(), 1);
    EXPECT_EQ(state->backups()[0].name, QStringLiteral("Main Store (1)"));

    // A backup that gives no file is told as an ordinary note, not as an error, so the test waits
    // for a second entry in notes.
    backupsFail = true;
    state->backUpNow();
    ASSERT_TRUE(processEventsUntil([&] { return notes.size() == 2; }));
    EXPECT_EQ(notes.last(), QStringLiteral("Nothing to back up"));

    // Back up now needs the edit right.
    viewOnly();
    // Backups must work again here. With backupsFail still set the counter would not move in any
    // case, and the check below would prove nothing.
    backupsFail = false;
    const int made = backupsMade;
    state->backUpNow();
    settle();
    EXPECT_EQ(backupsMade, made);
    EXPECT_EQ(refusals.size(), 1);

    // A business served by another computer has no file, size or backups here.
    meta.remoteHost = QStringLiteral("192.168.1.20");
    meta.dbPath.clear();
    state->reloadBackups();
    EXPECT_TRUE(state->isRemote());
    EXPECT_EQ(state->databaseSize(), std::nullopt);
    EXPECT_TRUE(state->backups().isEmpty());
    EXPECT_FALSE(state->mayRestore());
}

TEST_F(DatabaseTabTest, ARestoreWithoutItsSafetyBackupIsAbortedAndAFailureAfterTheCloseReachesTheList)
{
    auto state = loaded();
    state->backUpNow();
    ASSERT_TRUE(processEventsUntil([&] { return !notes.isEmpty(); }));
    // A copy, so the choice stays the same whatever happens to the state's list during the
    // restores.
    const BackupInfo chosen = state->backups().at(0);

    backupsFail = true;
    state->restore(chosen);
    ASSERT_TRUE(processEventsUntil([&] { return !errors.isEmpty(); }));
    EXPECT_TRUE(replaced.isEmpty()) << "nothing closed, nothing replaced";
    // The aborted restore must free the state again, or the second attempt below could not start.
    EXPECT_FALSE(state->isBusy());

    backupsFail = false;
    state->restore(chosen);
    ASSERT_TRUE(processEventsUntil([&] { return !replaced.isEmpty(); }));
    EXPECT_EQ(replaced, QStringList{chosen.path});
    // The state's list still holds the one backup from before, while the folder has two: 1 + 1 =
    // 2. The extra file is the safety backup that the restore wrote before replacing anything.
    EXPECT_EQ(state->backups().size() + 1, BackupService::instance().list(meta).size()) << "a fresh safety backup first";

    // The steps after the safety backup, as the workspace runs them.
    QStringList steps;
    RestoreSteps hooks;
    hooks.signOut = [&] { steps << QStringLiteral("sign out"); };
    hooks.closeBusiness = [&] { steps << QStringLiteral("close"); };
    // Plays a failure at the worst point, with the business already closed. The exception's text
    // must reach the report.
    hooks.overwrite = [&](const AccountMeta&, const QString&) { throw std::runtime_error("disk full"); };
    hooks.showBusinessList = [&] { steps << QStringLiteral("list"); };
    hooks.reportOnList = [&](const QString& error) { steps << QStringLiteral("report: ") + error; };
    // The third argument is the path of the safety backup. Without one the function must stop
    // before its first step, so the list of steps stays empty.
    RestoreOutcome outcome = restoreBackupOver(meta, chosen.path, std::nullopt, hooks);
    EXPECT_EQ(outcome.stage, RestoreOutcome::Stage::aborted);
    EXPECT_TRUE(steps.isEmpty()) << "without a safety backup nothing is done";
    outcome = restoreBackupOver(meta, chosen.path, QStringLiteral("safety.db"), hooks);
    EXPECT_EQ(outcome.stage, RestoreOutcome::Stage::failedAfterClose);
    // The order matters: the user is signed out before the file closes, and the business list is
    // shown before the report, which belongs on it. The failed overwrite adds no step of its own.
    EXPECT_EQ(steps, (QStringList{"sign out", "close", "list", "report: disk full"}));
}

// Files in the backups folder that are not a whole backup of this business: each is refused
// with the check that failed, before any safety backup or sign-out, and the business stays as it
// was; only files that pass the cheap header check are listed at all.
TEST_F(DatabaseTabTest, AFileThatIsNotAWholeBackupOfThisBusinessIsRefusedAndTheBusinessStaysAsItWas)
{
    // Gives the business its identity before the backup is made, so the backup carries the same
    // ids and can be told from another business's file.
    db().setPref(QStringLiteral("business_id"), QStringLiteral("biz-1"));
    db().setPref(QStringLiteral("tenant_id"), tenant);
    someBusinessData();
    auto state = loaded();
    state->backUpNow();
    ASSERT_TRUE(processEventsUntil([&] { return !notes.isEmpty(); }));
    QFile good(state->backups().at(0).path);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray whole = good.readAll();
    good.close();
    // At least four pages, so that the half cut below is longer than the first page alone and
    // shorter than the whole file. With 16384 bytes the half is 8192, or two pages.
    ASSERT_GE(whole.size(), 4 * 4096);
    const QString folder = state->backupsFolder();

    // Another business's file under the same password, and a plain engine file.
    const QString key = databaseKeyForPassword(QStringLiteral("secret1"));
    const QString other = path(QStringLiteral("other.db"));
    {
        // The block closes the database before its bytes are read further down, so that what was
        // written is in the file itself.
        auto connection = SqliteExecutor::openEncrypted(other, key);
        AppDatabase otherDb(*connection);
        otherDb.migrate();
        // Same key and same tenant as the tested business; only the business id differs, so the
        // refusal must come from that.
        otherDb.setPref(QStringLiteral("business_id"), QStringLiteral("biz-2"));
        otherDb.setPref(QStringLiteral("tenant_id"), tenant);
    }
    const QString plain = path(QStringLiteral("plain.db"));
    {
        auto connection = SqliteExecutor::openPlain(plain);
        connection->execute(QStringLiteral("CREATE TABLE app_preferences (key TEXT PRIMARY KEY, value TEXT)"));
    }
    // A file that cannot be opened gives empty bytes. Besides building the cases, this shows after
    // each check that the file was not changed.
    const auto bytesOf = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    QByteArray noise(8 * 4096, Qt::Uninitialized);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(127);
    for (char& byte : noise)
        byte = char(random.bounded(256));

    // A page the schema never reads, so only the page check finds it.
    QByteArray changedByte = whole;
    // XOR with a value other than zero always changes the byte. In a file of whole 4096-byte
    // pages, 2000 bytes from the end lies in the last page: of 16384 bytes it is byte 14384, and
    // that page begins at 12288.
    changedByte[changedByte.size() - 2000] = char(changedByte.at(changedByte.size() - 2000) ^ 0x5A);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool listed;
        const char* refusal; // after "Error: " and the file's name
    };
    // The half cut divides down to whole pages before halving, so 21 pages would leave 10 and
    // never a broken one. A case that is not listed can still be handed to restore directly, which
    // is why it has a refusal text as well.
    const Case cases[] = {
        // Whole pages, so that the header check lets them through: the engine cannot read the schema.
        {"a backup cut at half", whole.left(whole.size() / 4096 / 2 * 4096), true,
         "is damaged and cannot be read, so nothing was restored."},
        {"its first 4 KiB", whole.left(4096), true, "is damaged and cannot be read, so nothing was restored."},
        {"a backup with one byte of its last page changed", changedByte, true,
         "fails the encryption check of its pages, so nothing was restored."},
        {"random bytes", noise, true, "does not open with this business's key, so nothing was restored."},
        {"a zip-like file", QByteArray("PK\x03\x04", 4) + QByteArray(600, '\0'), false,
         "is not a database backup of this program, so nothing was restored."},
        {"a plain engine file", bytesOf(plain), false, "is not a database backup of this program, so nothing was restored."},
        {"an empty file", QByteArray(), false, "is not a database backup of this program, so nothing was restored."},
        {"another business's file with the same password", bytesOf(other), true,
         "is not a backup of this business, so nothing was restored."},
    };
    const auto before = allCounts();
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers from 11 on keep these files clear of the real backup, "Main Store (1)". The
        // eight cases use 11 to 18.
        const QString name = QStringLiteral("Main Store (%1)").arg(++number);
        const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        state->reloadBackups();
        const bool listed = std::any_of(state->backups().begin(), state->backups().end(),
                                        [&](const BackupInfo& backup) { return backup.path == file; });
        EXPECT_EQ(listed, c.listed);

        const int made = backupsMade;
        const qsizetype errorsBefore = errors.size();
        // Built by hand and not taken from the list, so files that the list leaves out go through
        // the same check.
        state->restore(BackupInfo{name, QDateTime::currentDateTime(), c.bytes.size(), file});
        ASSERT_TRUE(processEventsUntil([&] { return errors.size() > errorsBefore; }, 20000));
        EXPECT_EQ(errors.last(), QStringLiteral("Error: ") + name + QStringLiteral(".db ") + QString::fromUtf8(c.refusal));
        EXPECT_FALSE(state->isBusy());
        EXPECT_TRUE(replaced.isEmpty()) << "nothing closed, nothing replaced";
        EXPECT_EQ(backupsMade, made) << "a refused file makes no safety backup";
        EXPECT_EQ(allCounts(), before) << "the business is as it was";
        EXPECT_EQ(bytesOf(file), c.bytes) << "the file checked is left as it was";
        // SQLite can create these companion files when it opens a database, so the check must not
        // leave them next to a backup.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")) || QFile::exists(file + QStringLiteral("-shm")));
        // The file goes before the next case, and after the loop the folder must again hold just
        // the one real backup.
        QFile::remove(file);
    }
    // The backup the business wrote itself still passes.
    const qsizetype errorsBefore = errors.size();
    state->reloadBackups();
    ASSERT_EQ(state->backups().size(), 1);
    state->restore(state->backups().at(0));
    // Waits for either outcome, so a wrongly refused backup ends the wait at once and shows its
    // message.
    ASSERT_TRUE(processEventsUntil([&] { return !replaced.isEmpty() || errors.size() > errorsBefore; }, 20000));
    EXPECT_EQ(errors.size(), errorsBefore) << errors.last().toStdString();
    EXPECT_EQ(replaced.size(), 1);
}

TEST_F(DatabaseTabTest, TheWipeChecksTheUserBacksUpFirstAndLeavesItsOwnAuditRow)
{
    // The four users cover each combination of credentials: PIN only, password only, both and
    // none. Only the last may confirm with the word.
    addUser(QStringLiteral("u-pin"), std::nullopt, QStringLiteral("1357"));
    addUser(QStringLiteral("u-pass"), QStringLiteral("account-pass"), std::nullopt);
    addUser(QStringLiteral("u-both"), QStringLiteral("both-pass"), QStringLiteral("2468"));
    addUser(QStringLiteral("u-none"), std::nullopt, std::nullopt);
    const QString wrong = QStringLiteral("Incorrect PIN or password.");
    const QString word = QStringLiteral("Type FLASH exactly to confirm.");
    struct Refusal {
        const char* name;
        QString user;
        QString typed;
        QString message;
    };
    // The word counts only for a user with no credential at all, and with one extra character it
    // does not count. No user gets more than two wrong entries here, fewer than the three that
    // lock the wipe in the next test.
    const Refusal refusals[] = {
        {"a PIN user's password-like text", QStringLiteral("u-pin"), QStringLiteral("account-pass"), wrong},
        {"the word with more", QStringLiteral("u-none"), QStringLiteral("FLASH!"), word},
        {"only blanks", QStringLiteral("u-none"), QStringLiteral("   "), word},
        {"the word for a user with a PIN", QStringLiteral("u-both"), QStringLiteral("FLASH"), wrong},
    };
    someBusinessData();
    for (const Refusal& c : refusals) {
        const auto before = allCounts();
        EXPECT_EQ(wipe(c.typed, false, c.user), c.message) << c.name;
        // The users table changes only by the counted miss.
        auto after = allCounts();
        EXPECT_EQ(after, before) << c.name;
        EXPECT_EQ(backupsMade, 0) << c.name << ": no backup for a refused check";
    }

    // A failing backup erases nothing.
    backupsFail = true;
    // The PIN given here is right, so only the missing backup can stop the wipe. It must do so
    // before the first row is erased.
    const auto before = allCounts();
    EXPECT_EQ(wipe(QStringLiteral("1357"), false, QStringLiteral("u-pin")),
              QStringLiteral("No backup could be written, so nothing was erased."));
    EXPECT_EQ(allCounts(), before);
    backupsFail = false;

    // The PIN works; the cloud is not asked.
    EXPECT_EQ(wipe(QStringLiteral("1357"), false, QStringLiteral("u-pin")), std::nullopt);
    EXPECT_TRUE(posted.isEmpty()) << "the local wipe never asks the cloud by itself";
    ASSERT_FALSE(lastBackup.isEmpty());
    EXPECT_TRUE(QFile::exists(lastBackup));
    const auto after = allCounts();
    // The last branch takes in each table that is not named, so a table added later must either be
    // emptied by the wipe or be listed here. Among the sync records the queued row from before is
    // gone, and the one left is new.
    for (const auto& [table, rows] : after) {
        // NOLINTNEXTLINE(bugprone-branch-clone)
        if (table == u"users")
            EXPECT_EQ(rows, 4) << "users survive";
        else if (table == u"pos_settings")
            EXPECT_EQ(rows, 1) << "settings survive";
        else if (table == u"audit_logs")
            EXPECT_EQ(rows, 1) << "only the wipe's own row";
        else if (table == u"sync_records")
            EXPECT_EQ(rows, 1) << "only the wipe's row, queued";
        else if (table == u"roles")
            EXPECT_EQ(rows, 3) << "the built-in roles return";
        else if (table == u"languages" || table == u"translations" || table == u"app_preferences" || table == u"currencies"
                 || table == u"tenants")
            EXPECT_EQ(rows, before.at(table)) << table.toStdString() << " survives";
        else
            EXPECT_EQ(rows, 0) << table.toStdString() << " is emptied";
    }
    const auto audit = db().auditLogs().select(Query{});
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].action, QStringLiteral("database_wiped"));
    EXPECT_EQ(audit[0].module, QStringLiteral("settings"));
    EXPECT_EQ(audit[0].userId, QStringLiteral("u-pin"));
    EXPECT_EQ(audit[0].userName, QStringLiteral("Nadia"));
    EXPECT_EQ(audit[0].occurredAt, clockNow);
    // The record id is the backup's file name alone, while the description holds its full path.
    EXPECT_EQ(audit[0].recordId, QFileInfo(lastBackup).fileName());
    // The device id was stored as a preference before the wipe, and preferences survive it.
    EXPECT_EQ(audit[0].deviceId, QStringLiteral("device-7"));
    EXPECT_TRUE(audit[0].description.value_or(QString()).contains(lastBackup));
    {
        // The queued row whole: every key in its place, the empty ones null, and the wipe's time in
        // UTC whole seconds.
        const auto queued = db().syncRecords().select(Query{});
        ASSERT_EQ(queued.size(), 1u);
        // Turns a value into quoted JSON text, or into null when it is missing. The address,
        // device name, system and program version depend on the computer, so the expected text
        // takes them from the audit row.
        const auto text = [](const std::optional<QString>& value) { return OrderedJson(value).toJson(); };
        const QString file = QFileInfo(lastBackup).fileName();
        EXPECT_EQ(queued[0].entityTable, QStringLiteral("audit_logs"));
        // The file name fills two places, record_id and record_label. All values go into one arg
        // call, so a percent sign within a value is not taken for another place to fill. Comparing
        // as std::string lets a failure print readable text.
        EXPECT_EQ(queued[0].payload.toStdString(),
                  QStringLiteral(R"({"id":"%1","occurred_at":"%2","user_id":"u-pin","user_name":"Nadia","module":"settings",)"
                                 R"("action":"database_wiped","entity_table":"database","record_id":"%3","record_label":"%3",)"
                                 R"("description":%4,"changes":null,"snapshot":null,"reason":null,"ip_address":%5,)"
                                 R"("device_name":%6,"os":%7,"app_version":%8,"device_id":"device-7"})")
                      .arg(audit[0].id, clockNow.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")), file,
                           text(QStringLiteral("Database wiped; backup written first: ") + lastBackup), text(audit[0].ipAddress),
                           text(audit[0].deviceName), text(audit[0].os), text(audit[0].appVersion))
                      .toStdString());
    }
    // The backup holds what the wipe erased.
    {
        auto copy = SqliteExecutor::openEncrypted(lastBackup, databaseKeyForPassword(QStringLiteral("secret1")));
        // The expense type is still in the backup though the table in the business is empty, so
        // the backup was written before the erasing.
        EXPECT_EQ(copy->select(QStringLiteral("SELECT COUNT(*) FROM expense_types")).rows[0][0].toInt(), 1);
    }

    // Either of two credentials, and the word typed small with blanks.
    EXPECT_EQ(wipe(QStringLiteral("both-pass"), false, QStringLiteral("u-both")), std::nullopt);
    EXPECT_EQ(wipe(QStringLiteral("2468"), false, QStringLiteral("u-both")), std::nullopt);
    EXPECT_EQ(wipe(QStringLiteral("account-pass"), false, QStringLiteral("u-pass")), std::nullopt);
    // Blanks around the word and small letters are accepted, while "FLASH!" was refused above.
    EXPECT_EQ(wipe(QStringLiteral("  flash "), false, QStringLiteral("u-none")), std::nullopt);
}

TEST_F(DatabaseTabTest, ThreeWrongEntriesLockTheWipeForTenMinutes)
{
    addUser(QStringLiteral("u1"), QStringLiteral("account-pass"), QStringLiteral("1357"));
    someBusinessData();
    EXPECT_EQ(wipe(QStringLiteral("1"), false, QStringLiteral("u1")), QStringLiteral("Incorrect PIN or password."));
    EXPECT_EQ(wipe(QStringLiteral("2"), false, QStringLiteral("u1")), QStringLiteral("Incorrect PIN or password."));
    // The third wrong entry already answers with the lock, not with the plain message of the first
    // two.
    EXPECT_TRUE(wipe(QStringLiteral("3"), false, QStringLiteral("u1"))->contains(QStringLiteral("10 minutes")));
    const auto before = allCounts();
    // 599 of the lock's 600 seconds have passed. The one second left is told as "1 minute", so the
    // remaining time is rounded up.
    clockNow = clockNow.addSecs(599);
    const auto fourth = wipe(QStringLiteral("1357"), false, QStringLiteral("u1"));
    ASSERT_TRUE(fourth) << "the fourth, right, entry is refused while locked";
    EXPECT_TRUE(fourth->contains(QStringLiteral("1 minute")));
    EXPECT_EQ(allCounts(), before);
    EXPECT_EQ(backupsMade, 0);
    // The lock still ends 600 seconds after the third miss, one second from now, so the refused
    // fourth entry did not lengthen it.
    EXPECT_EQ(db().users().findByKey(QStringLiteral("u1"))->pinLockedUntil, clockNow.addSecs(1)) << "shared with the sign-in";
    // Exactly at the end time the lock no longer holds. The right entry then also clears the
    // stored time, as the user's row survives the wipe.
    clockNow = clockNow.addSecs(1);
    EXPECT_EQ(wipe(QStringLiteral("1357"), false, QStringLiteral("u1")), std::nullopt);
    EXPECT_EQ(db().users().findByKey(QStringLiteral("u1"))->pinLockedUntil, std::nullopt);
}

TEST_F(DatabaseTabTest, TheCloudWipeOnlyOnRequestAndOfflineTheLocalWipeStands)
{
    addUser(QStringLiteral("u1"), QStringLiteral("account-pass"), std::nullopt);
    // The sync cursor from before the wipe. Of the three cloud answers below, only one that brings
    // a lastChangeId may move it.
    db().setPref(QStringLiteral("last_change_id"), QStringLiteral("41"));
    // Offline: the request fails, the local wipe stands, the warning follows.
    someBusinessData();
    cloud = [](auto, auto onError) { onError(std::make_exception_ptr(std::runtime_error("offline"))); };
    // The wipe itself reports success although the cloud failed. The two results are kept apart so
    // that the user can be warned without being told that nothing was erased.
    EXPECT_EQ(wipe(QStringLiteral("account-pass"), true, QStringLiteral("u1")), std::nullopt);
    EXPECT_TRUE(lastCloudFailed);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].first, QStringLiteral("/sync/wipe"));
    EXPECT_EQ(posted[0].second, QStringLiteral("{\"deviceId\":\"device-7\"}"));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM expense_types")).scalar().toInt(), 0);
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("41"));

    // An answer without lastChangeId leaves the cursor.
    cloud = [](auto onAnswer, auto) { onAnswer(std::optional<QJsonValue>(QJsonObject{{"ok", true}})); };
    EXPECT_EQ(wipe(QStringLiteral("account-pass"), true, QStringLiteral("u1")), std::nullopt);
    EXPECT_FALSE(lastCloudFailed);
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("41"));

    // With one, the next pull starts after it.
    cloud = [](auto onAnswer, auto) { onAnswer(std::optional<QJsonValue>(QJsonObject{{"lastChangeId", 977}})); };
    EXPECT_EQ(wipe(QStringLiteral("account-pass"), true, QStringLiteral("u1")), std::nullopt);
    // The answer's number is stored as text in place of the old 41.
    EXPECT_EQ(db().getPref(QStringLiteral("last_change_id")), QStringLiteral("977"));
    // One request for each of the three wipes, so the failed one was not sent again.
    EXPECT_EQ(posted.size(), 3);
}

TEST_F(DatabaseTabTest, TheWipeDialogsForm)
{
    int submits = 0;
    bool cloudAsked = false;
    // The answer callback is left uncalled, so the form stays busy from the first accepted
    // confirmation to the end of the test. The last check depends on that.
    FlashDialogState form(true, [&](const QString&, bool alsoCloud, SubmitAnswer) {
        ++submits;
        cloudAsked = alsoCloud;
    });
    std::optional<QString> refused;
    QObject::connect(&form, &FlashDialogState::refused, [&](const QString& m) { refused = m; });
    form.confirm(QString());
    EXPECT_EQ(refused, QStringLiteral("This field is required."));
    EXPECT_EQ(submits, 0);
    EXPECT_FALSE(form.alsoCloud()) << "the cloud copy is off at first";
    form.setAlsoCloud(true);
    // The second argument asks the extra question for the cloud copy. It comes before the submit,
    // and a no leaves the form free, as the next confirmation shows.
    form.confirm(QStringLiteral("1357"), [] { return false; });
    EXPECT_EQ(submits, 0) << "the cloud's own question said no: nothing goes";
    form.confirm(QStringLiteral("1357"), [] { return true; });
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(cloudAsked);
    EXPECT_TRUE(form.isBusy());
    form.confirm(QStringLiteral("1357"), [] { return true; });
    EXPECT_EQ(submits, 1) << "one confirmation at a time";
}

TEST_F(DatabaseTabTest, AViewOnlyUserNeverReachesTheWipeDialog)
{
    viewOnly();
    FlashFlowState flow(tabEnv(), QStringLiteral("u1"));
    bool ready = false;
    QObject::connect(&flow, &FlashFlowState::ready, [&](bool) { ready = true; });
    flow.start();
    // Gives a late ready signal the chance to arrive. Without the wait the check below would pass
    // even if the dialog were about to open.
    settle();
    EXPECT_FALSE(ready);
    EXPECT_EQ(refusals.size(), 1);
}

} // namespace
