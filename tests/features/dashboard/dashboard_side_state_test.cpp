/*
 * Checks the rules behind the dashboard's side column: expiry, rate and sync wording, reminders,
 * local backup, currency edits, the sync button and the update check. The wording rules are plain
 * functions and are run over tables of cases without a database. The rest drive a
 * DashboardScreenState over an open test business, through an environment that leads back to the
 * fixture: notices collect in a list, requested pushes are counted and the clock stands still. A
 * test acts on the state, lets events run where the work finishes later, then compares those
 * records with the rows in the database.
 */
#include "features/dashboard/dashboard_screen_state.h"
#include "features/dashboard/dashboard_side_state.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/backup/backup_service.h"
#include "session/permission_state.h"
#include "support/wait.h"
#include "ui/state/currency_edit_dialog_state.h"
#include "open_business_test.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace dashboard_side_state_test {

namespace {

const QString kTenant = QStringLiteral("t1");
// The fixture's clock always gives this moment, so "due exactly now" can be tested to the second.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// The English texts of the keys, as the default table gives them.
QString english(const QString& key)
{
    // The placeholders in braces are left as they are; filling them in is the work of the
    // functions under test.
    static const QHash<QString, QString> texts{
        {"expiredDaysAgo", "Expired {days} day(s) ago"}, {"expiresToday", "Expires today"},
        {"expiresInDays", "Expires in {days} day(s)"},    {"expiresInMonths", "Expires in {months} month(s)"},
        {"allSynced", "All synced"},                      {"syncPending", "Sync pending"},
        {"backupNow", "Back Up Now"},                     {"syncNow", "Sync Now"},
        {"syncPendingMsg", "You have {count} change(s) waiting to sync. Back up your database to keep it safe."},
        {"runningAt", "Running at"},                      {"localServerStopped", "Not running"},
        {"syncFailedOffline", "Sync failed: the cloud service could not be reached; will retry"},
        {"notLinkedToCloud", "Not linked to the cloud"}, {"linkToCloud", "Link to the cloud"},
        {"notSynced", "Not synced"},
    };
    // A key missing from the table comes back as itself, so a failed comparison shows which text
    // was asked for.
    return texts.value(key, key);
}

// The code also serves as symbol and English name, so tests that care about those fields set them
// separately.
Currency currencyOf(const char* id, const char* code, double rate, bool base)
{
    Currency c;
    c.id = QString::fromLatin1(id);
    c.tenantId = kTenant;
    c.code = QString::fromLatin1(code);
    c.symbol = QString::fromLatin1(code);
    c.nameEn = QString::fromLatin1(code);
    c.exchangeRate = rate;
    c.isBase = base;
    return c;
}

TEST(DashboardSideCards, ExpiryLinesByDaysLeft)
{
    struct Case {
        int days;
        const char* text;
        bool expired;
    };
    // The cases sit on the edges. Day 0 is not yet expired, and 31 is the last value told in days.
    // Beyond that the results fit months of 30 days with halves rounded up: 44 / 30 = 1.47 gives
    // 1, 45 / 30 = 1.5 gives 2 and 75 / 30 = 2.5 gives 3.
    const Case cases[] = {{-3, "Expired 3 day(s) ago", true},     {0, "Expires today", false},
                          {31, "Expires in 31 day(s)", false},    {32, "Expires in 1 month(s)", false},
                          {44, "Expires in 1 month(s)", false},   {45, "Expires in 2 month(s)", false},
                          {75, "Expires in 3 month(s)", false}};
    for (const Case& c : cases) {
        const ExpiryStatus status = expiryStatus(c.days, english);
        EXPECT_EQ(status.text, QString::fromLatin1(c.text)) << c.days;
        EXPECT_EQ(status.expired, c.expired) << c.days;
    }
}

TEST(DashboardSideCards, RatesAndTheirInversesAgainstTheBase)
{
    struct Case {
        double rate;
        const char* shown;
        const char* inverse;
    };
    // Values below 1 take four decimals, those from 1 take two, and 1250 takes one. The inverse is
    // 1 / rate under the same rule: 1 / 0.0125 = 80.00 and 1 / 71.25 = 0.0140. A rate of 0 is
    // shown as 1, which avoids dividing by zero.
    const Case cases[] = {{0.0125, "0.0125", "80.00"}, {1.5, "1.50", "0.6667"}, {71.25, "71.25", "0.0140"},
                          {1250, "1250.0", "0.0008"},  {0, "1.00", "1.00"},     {1, "1.00", "1.00"}};
    for (const Case& c : cases) {
        // The base goes in first and the rows keep that order, so row 1 is the currency under
        // test. The expected "AFN" shows that a flagged base is named by its code, not by the text
        // passed beside it.
        const std::vector<CurrencyCardRow> rows = currencyCardRows({currencyOf("afn", "AFN", 1, true), currencyOf("x", "XXX", c.rate, false)}, "₨");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].rate, QString::fromLatin1(c.shown) + QStringLiteral(" AFN")) << c.rate;
        EXPECT_EQ(rows[1].inverse, QString::fromLatin1(c.inverse) + QStringLiteral(" XXX")) << c.rate;
    }
    EXPECT_EQ(dashboardRate(-0.5), QStringLiteral("-0.5000")) << "below 1, negatives included";
    // With no currency flagged the rate names the dashboard's base text.
    EXPECT_EQ(currencyCardRows({currencyOf("u", "USD", 70, false)}, QStringLiteral("₨"))[0].rate, QStringLiteral("70.00 ₨"));
    EXPECT_TRUE(currencyCardRows({}, QStringLiteral("₨")).empty());
    // Only a move of the base away from another currency asks first.
    const std::vector<Currency> two{currencyOf("afn", "AFN", 1, true), currencyOf("u", "USD", 70, false)};
    // The last argument says whether the edit asks for the currency to be the base. USD taking
    // over from AFN is the case that needs a question.
    EXPECT_TRUE(currencySwitchNeedsConfirmation(two, two[1], true));
    EXPECT_FALSE(currencySwitchNeedsConfirmation(two, two[1], false));
    // AFN is the base already, so saving it as the base moves nothing.
    EXPECT_FALSE(currencySwitchNeedsConfirmation(two, two[0], true));
    EXPECT_FALSE(currencySwitchNeedsConfirmation({two[1]}, two[1], true)) << "the only currency becomes the base unasked";
}

TEST(DashboardSideCards, SyncWordingAndTheLocalServerLine)
{
    // With synced false the time of the last sync stays unset, which is how a business that has
    // never finished a sync is told from one that is up to date.
    const auto stateOf = [](SyncStatus status, int pending, bool synced, std::optional<SyncFailure> failure = std::nullopt) {
        SyncState state;
        state.status = status;
        state.pendingCount = pending;
        if (synced)
            state.lastSyncAt = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
        state.failure = failure;
        return state;
    };
    // "All synced" is expected here with all three conditions met: idle, nothing pending and a
    // sync already finished. The cases below break one or more of them.
    const SyncCardText none = syncCardText(stateOf(SyncStatus::idle, 0, true), english);
    EXPECT_TRUE(none.allSynced);
    EXPECT_EQ(none.status, QStringLiteral("All synced"));
    EXPECT_EQ(none.button, QStringLiteral("Back Up Now"));
    const SyncCardText three = syncCardText(stateOf(SyncStatus::idle, 3, true), english);
    EXPECT_FALSE(three.allSynced);
    EXPECT_EQ(three.status, QStringLiteral("Sync pending"));
    EXPECT_EQ(three.message, QStringLiteral("You have 3 change(s) waiting to sync. Back up your database to keep it safe."));
    EXPECT_EQ(three.button, QStringLiteral("Sync Now"));
    // A single waiting change is enough to lose the "All synced" state.
    EXPECT_FALSE(syncCardText(stateOf(SyncStatus::idle, 1, true), english).allSynced);

    // The card never says "All synced" when the chip and the sidebar say otherwise.
    struct Case {
        const char* name;
        SyncState state;
        bool linkOffered;
        const char* status;
        const char* button;
        bool offersLink;
    };
    // The first case has 12750 changes pending and a failure, and the failure is what the status
    // names. An unlinked business offers the link only when linkOffered is true; otherwise its
    // button stays "Sync Now". The last case has nothing pending, yet without a finished sync it
    // may not claim to be synced.
    const Case cases[] = {
        {"the service out of reach", stateOf(SyncStatus::error, 12750, true, SyncFailure::offline), false,
         "Sync failed: the cloud service could not be reached; will retry", "Sync Now", false},
        {"not linked, with the link offered", stateOf(SyncStatus::unlinked, 0, false), true, "Not linked to the cloud",
         "Link to the cloud", true},
        {"not linked, nothing to offer (no cloud service)", stateOf(SyncStatus::unlinked, 0, false), false,
         "Not linked to the cloud", "Sync Now", false},
        {"linked, no sync finished yet", stateOf(SyncStatus::idle, 0, false), false, "Not synced", "Sync Now", false},
    };
    for (const Case& c : cases) {
        // The checks are shared by all the cases, so the trace names the one that failed.
        SCOPED_TRACE(c.name);
        const SyncCardText text = syncCardText(c.state, english, c.linkOffered);
        EXPECT_FALSE(text.allSynced);
        EXPECT_EQ(text.status, QString::fromUtf8(c.status));
        // Comparing with syncHeadline, and not just with the fixed text, makes the test fail if
        // the card's wording drifts from the headline's.
        EXPECT_EQ(text.status, syncHeadline(c.state, english)) << "the chip's and the sidebar's words";
        EXPECT_EQ(text.button, QString::fromUtf8(c.button));
        EXPECT_EQ(text.offersLink, c.offersLink);
    }

    // A stopped server shows neither address nor port, even when both are known.
    EXPECT_EQ(localServerStatusText(false, QStringLiteral("192.168.1.4"), 54921, english), QStringLiteral("Not running"));
    // An unknown address becomes a dash, and the port is still shown.
    EXPECT_EQ(localServerStatusText(true, std::nullopt, 54921, english), QStringLiteral("Running at —:54921"));
    EXPECT_EQ(localServerStatusText(true, QStringLiteral("10.0.0.2"), 54921, english), QStringLiteral("Running at 10.0.0.2:54921"));
}

TEST(DashboardSideCards, BeforeTheUpdateExitsEveryStepRunsWhateverFails)
{
    QStringList ran;
    BeforeExitSteps steps;
    // Each failing step notes its name before it throws, so the list shows what was started and
    // not what succeeded.
    steps.stopSync = [&] {
        ran << "stop";
        throw std::runtime_error("worker gone");
    };
    steps.backup = [&] {
        ran << "backup";
        throw std::runtime_error("disk full");
    };
    steps.close = [&] { ran << "close"; };
    runBeforeExitSteps(steps);
    // The close step has to come last and still run after two exceptions. If either one escaped
    // runBeforeExitSteps, the test would fail before reaching this line.
    EXPECT_EQ(ran, (QStringList{"stop", "backup", "close"}));
}

// The open business, its database interface and the temporary paths come from the base class. This
// class adds the permissions and the records of what the state under test did.
class DashboardSideTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        // Every right is granted at the start, so a test takes away just the one it is about.
        m_permissions.setPermissions(allPermissions());
        // Refusals by the permission guard go into the same list as the notices, but without the
        // "ok: " or "error: " in front.
        m_permissions.setRefusalReporter([this](const PermissionRefusal& refusal) { m_told << refusal.message; });
    }
    // The functions capture the fixture and read its members when they are called. A test can
    // therefore change m_meta or the permissions after building the state, and the state must not
    // outlive the fixture.
    DashboardEnvironment env()
    {
        DashboardEnvironment e(SignedIn(QStringLiteral("u1"), kTenant));
        e.database = [this] { return m_interface; };
        e.permissions = &m_permissions;
        e.clock = [] { return kNow; };
        // Gives keys back untranslated, so the expected notices below contain keys such as
        // cannotDeleteBaseCurrency.
        e.translate = [](const QString& key) { return key; };
        e.schedulePush = [this] { ++m_pushes; };
        e.notify = [this](bool success, const QString& title, const std::optional<QString>& message) {
            // A notice becomes one line: "ok: title / message", or "error: title" when there is no
            // message.
            m_told << (success ? QStringLiteral("ok: ") : QStringLiteral("error: ")) + title + (message ? QStringLiteral(" / ") + *message : QString());
        };
        e.currencies = [this] {
            std::vector<Currency> rows = m_interface->currencies().select();
            // Puts the base first and, being stable, leaves the others in the order they were
            // read. The currency test relies on this when it takes entry 0 as the base.
            std::stable_sort(rows.begin(), rows.end(), [](const Currency& a, const Currency& b) { return a.isBase > b.isBase; });
            return rows;
        };
        e.openBusiness = [this] { return m_meta; };
        return e;
    }
    qint64 count(const QString& table) const
    {
        // A table name can't be bound as a parameter, so it is put into the text of the query.
        return m_interface->customSelect(QStringLiteral("SELECT count(*) FROM %1").arg(table)).scalar().toInt();
    }
    void addReminder(const QString& id, const QDateTime& at)
    {
        m_interface->customStatement(QStringLiteral("INSERT INTO reminders (id, tenant_id, note, remind_at) VALUES (?, ?, ?, ?)"),
                                     {id, kTenant, QStringLiteral("note ") + id, at.toSecsSinceEpoch()}, {QStringLiteral("reminders")});
    }
    void addCurrency(const Currency& c)
    {
        m_interface->customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, exchange_rate, is_base) "
                                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                     {c.id, kTenant, c.code, c.symbol, c.nameEn, c.exchangeRate, c.isBase ? 1 : 0},
                                     {QStringLiteral("currencies")});
    }

    PermissionState m_permissions;
    QStringList m_told;
    int m_pushes = 0;
    // Empty means that no business is open, which is one of the cases the backup test goes
    // through.
    std::optional<AccountMeta> m_meta;
};

TEST_F(DashboardSideTest, TheFiveSoonestRemindersDueFromTheirMomentAndTickedOnlyWithTheRight)
{
    // The offsets run from one minute before now for r0 to four minutes after for r5, which gives
    // a past, a present and four future reminders.
    for (int i = 0; i < 6; ++i)
        addReminder(QStringLiteral("r%1").arg(i), kNow.addSecs(60 * (i - 1))); // r1 exactly now
    DashboardScreenState state(env());
    state.start();
    ASSERT_TRUE(processEventsUntil([&] { return !state.reminders().loading; }));
    // Six were written, but the list stops at five, so r5, the latest, is left out.
    ASSERT_EQ(state.reminders().rows.size(), 5u);
    EXPECT_TRUE(reminderIsDue(state.reminders().rows[1], kNow)) << "a reminder set for exactly now is due";
    EXPECT_FALSE(reminderIsDue(state.reminders().rows[2], kNow)) << "a minute ahead is not";
    EXPECT_EQ(reminderTimeText(QDateTime(QDate(2025, 6, 15), QTime(14, 5))), QStringLiteral("Jun 15, 2025 • 02:05 PM"));

    // Ticking one off brings the sixth up.
    state.tickReminder(QStringLiteral("r0"));
    // With r0 ticked the list becomes r1 to r5. The reload arrives through the event loop, so the
    // test waits for r5 to appear at the end.
    ASSERT_TRUE(processEventsUntil([&] { return state.reminders().rows.back().id == QLatin1String("r5"); }));
    EXPECT_EQ(state.reminders().rows.size(), 5u);
    EXPECT_EQ(m_pushes, 1);

    // Without the edit right on the journal nothing is ticked.
    PermissionMap readOnly = allPermissions();
    // The right that counts for reminders is the one on the journal; here it is cut down to
    // viewing.
    readOnly.set(QStringLiteral("journal"), {PermAction::view});
    m_permissions.setPermissions(readOnly);
    EXPECT_FALSE(state.canEditReminders());
    state.tickReminder(QStringLiteral("r1"));
    // Read from the database rather than from the list, to show that the refused tick wrote
    // nothing.
    EXPECT_EQ(m_interface->customSelect(QStringLiteral("SELECT done FROM reminders WHERE id = 'r1'")).scalar().toInt(), 0);
}

TEST_F(DashboardSideTest, ABackupIsRefusedWithoutTheRightOrTheFileAndOtherwiseOpensWithTheBusinessKey)
{
    DashboardEnvironment e = env();
    // The job holds its own copies of the business's details and of its handle, so it doesn't
    // depend on the caller's variables when it runs later.
    e.backupJob = [this](const AccountMeta& meta) -> std::function<std::optional<QString>()> {
        return [meta, business = m_business] { return BackupService::instance().createBackup(meta, business.get()); };
    };
    AccountMeta local;
    local.id = QStringLiteral("b1");
    local.name = QStringLiteral("Shop");
    local.dbPath = path(QStringLiteral("shop.db"));
    // Three businesses share one id and name: local has a database file, remote has a host
    // instead, and noFile has neither.
    AccountMeta remote = local;
    remote.dbPath.clear();
    remote.remoteHost = QStringLiteral("192.168.1.7");
    AccountMeta noFile = local;
    noFile.dbPath.clear();
    const QString folder = BackupService::backupsDirFor(local);

    DashboardScreenState state(e);
    // The third entry is an empty optional, for no open business at all. All three must end in the
    // same single notice with no backup started.
    for (const std::optional<AccountMeta>& refused : {std::optional(remote), std::optional(noFile), std::optional<AccountMeta>()}) {
        m_told.clear();
        m_meta = refused;
        state.backupLocally();
        EXPECT_EQ(m_told, QStringList{QStringLiteral("error: Local backup is only available on the device that stores the database file.")});
        EXPECT_FALSE(state.backupRunning());
    }
    m_meta = local;
    PermissionMap noSettings = allPermissions();
    // Now the file is there but the settings right is only to view, so the refusal can come from
    // nothing but the permission.
    noSettings.set(QStringLiteral("settings"), {PermAction::view});
    m_permissions.setPermissions(noSettings);
    m_told.clear();
    state.backupLocally();
    EXPECT_EQ(m_told.size(), 1) << "the guard says why";
    EXPECT_FALSE(state.backupRunning());
    // Not even the backups folder may exist, which shows that the earlier refusals came before any
    // work on disk.
    EXPECT_FALSE(QFileInfo::exists(folder));

    m_permissions.setPermissions(allPermissions());
    // Written just before the backup, so finding it in the copy proves that recent changes are
    // included.
    m_interface->customStatement(QStringLiteral("INSERT INTO reminders (id, tenant_id, note, remind_at) VALUES ('kept', ?, 'x', 0)"),
                                 {kTenant});
    m_told.clear();
    state.backupLocally();
    // The state is busy as soon as the call returns and is freed while events are processed, so
    // the result can't be checked without the wait below.
    EXPECT_TRUE(state.backupRunning());
    ASSERT_TRUE(processEventsUntil([&] { return !state.backupRunning(); }));
    ASSERT_EQ(m_told.size(), 1);
    // The file is named after the business with a number, and the first backup gets 1.
    EXPECT_EQ(m_told[0], QStringLiteral("ok: Manual backup successful / Shop (1).db"));
    // The copy opens with the business's key and holds what was written.
    const auto copy = SqliteExecutor::openEncrypted(QDir(folder).filePath(QStringLiteral("Shop (1).db")),
                                                    databaseKeyForPassword(QStringLiteral("pw")));
    // Opening the copy with the key made from the business's password, then reading the row,
    // checks both the encryption key and the contents.
    EXPECT_EQ(copy->select(QStringLiteral("SELECT count(*) FROM reminders WHERE id = 'kept'")).scalar().toInt(), 1);
}

TEST_F(DashboardSideTest, CurrencyEditsWriteTheirRowsAndRefusalsWriteNothing)
{
    addCurrency(currencyOf("afn", "AFN", 1, true));
    addCurrency(currencyOf("usd", "USD", 70, false));
    DashboardScreenState state(env());
    // Counting the outbox rows beside the currencies catches a refusal that changed no currency
    // but still queued something to sync.
    const auto counts = [&] { return std::pair{count(QStringLiteral("currencies")), count(QStringLiteral("sync_records"))}; };
    const std::vector<Currency> listed = state.currencies();
    ASSERT_EQ(listed.size(), 2u);
    const Currency afn = listed[0];
    const Currency usd = listed[1];

    // The base currency cannot be deleted.
    const auto before = counts();
    CurrencyDialogResult remove;
    remove.action = QStringLiteral("delete");
    // No confirmation function is passed, as a delete has no question to ask here. A rule that
    // refuses gives failed with a notice, while a missing right or a declined question gives
    // stopped.
    EXPECT_EQ(state.applyCurrencyEdit(afn, remove, {}).kind, CurrencyEditOutcome::Kind::failed);
    EXPECT_EQ(m_told.back(), QStringLiteral("error: cannotDeleteBaseCurrency"));
    EXPECT_EQ(counts(), before);

    // A currency a document names is refused with the currencies screen's words.
    m_interface->customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, currency_id) "
                                                "VALUES ('s1', ?, 'INV-1', 10, 'usd')"),
                                 {kTenant});
    // The invoice above points at usd by id, and that alone makes the delete fail. The notice must
    // name the currency by its code.
    EXPECT_EQ(state.applyCurrencyEdit(usd, remove, {}).kind, CurrencyEditOutcome::Kind::failed);
    EXPECT_TRUE(m_told.back().contains(QStringLiteral("USD"))) << m_told.back().toStdString();
    EXPECT_EQ(counts(), before);

    // Without the delete right the guard stops it.
    PermissionMap noDelete = allPermissions();
    noDelete.set(QStringLiteral("accounts.currencies"), {PermAction::view, PermAction::edit});
    m_permissions.setPermissions(noDelete);
    // The invoice goes first, so the missing delete right is the only thing left that can stop
    // this attempt.
    m_interface->customStatement(QStringLiteral("DELETE FROM sales_invoices"));
    EXPECT_EQ(state.applyCurrencyEdit(usd, remove, {}).kind, CurrencyEditOutcome::Kind::stopped);
    EXPECT_EQ(counts(), before);

    // Making USD the base with two currencies asks; a refusal saves nothing.
    CurrencyDialogResult rebase;
    rebase.action = QStringLiteral("save");
    rebase.code = QStringLiteral("USD");
    rebase.nameEn = QStringLiteral("US Dollar");
    rebase.symbol = QStringLiteral("$");
    rebase.rate = 70;
    rebase.isBase = true;
    int asked = 0;
    // The question receives the new base, the old base and the rate, in that order. Answering
    // false must end the edit before anything is written.
    EXPECT_EQ(state.applyCurrencyEdit(usd, rebase, [&](const QString& to, const QString& from, double rate) {
        ++asked;
        EXPECT_EQ(to, QStringLiteral("USD"));
        EXPECT_EQ(from, QStringLiteral("AFN"));
        EXPECT_EQ(rate, 70);
        return false;
    }).kind,
              CurrencyEditOutcome::Kind::stopped);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(m_pushes, 0) << "nothing is pushed after a refusal";

    // A plain save writes the row and its outbox record, and asks for a push.
    CurrencyDialogResult rename = rebase;
    rename.isBase = false;
    // Differs from the stored 70, so reading back 72 proves that the row was really updated.
    rename.rate = 72;
    // The base stays where it is, so no question is asked and none is supplied. The delete right
    // is still missing at this point; view and edit are enough for a save.
    const CurrencyEditOutcome saved = state.applyCurrencyEdit(usd, rename, {});
    EXPECT_EQ(saved.kind, CurrencyEditOutcome::Kind::saved);
    EXPECT_FALSE(saved.baseChanged);
    const SqlResult row = m_interface->customSelect(
        QStringLiteral("SELECT code, symbol, name_en, exchange_rate, is_base FROM currencies WHERE id = 'usd'"));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].toText(), QStringLiteral("USD"));
    EXPECT_EQ(row.rows[0][1].toText(), QStringLiteral("$"));
    EXPECT_EQ(row.rows[0][2].toText(), QStringLiteral("US Dollar"));
    EXPECT_EQ(row.rows[0][3].toReal(), 72);
    EXPECT_EQ(row.rows[0][4].toInt(), 0);
    // Takes the newest outbox record. Two records can share a creation time, so rowid settles
    // which came last.
    const SqlResult outbox = m_interface->customSelect(
        QStringLiteral("SELECT entity_table, record_id, operation, tenant_id FROM sync_records ORDER BY created_at DESC, rowid DESC LIMIT 1"));
    ASSERT_EQ(outbox.rows.size(), 1u);
    EXPECT_EQ(outbox.rows[0][0].toText(), QStringLiteral("currencies"));
    EXPECT_EQ(outbox.rows[0][1].toText(), QStringLiteral("usd"));
    EXPECT_EQ(outbox.rows[0][2].toText(), QStringLiteral("update"));
    EXPECT_EQ(outbox.rows[0][3].toText(), kTenant);
    // The count was 0 after all the refusals, so this one push belongs to the save.
    EXPECT_EQ(m_pushes, 1);
}

TEST_F(DashboardSideTest, TheOnlyCurrencyBecomesTheBaseWithoutAQuestion)
{
    addCurrency(currencyOf("usd", "USD", 70, false));
    DashboardScreenState state(env());
    CurrencyDialogResult rebase;
    rebase.action = QStringLiteral("save");
    rebase.code = QStringLiteral("USD");
    rebase.nameEn = QStringLiteral("USD");
    rebase.symbol = QStringLiteral("$");
    rebase.rate = 1;
    rebase.isBase = true;
    int asked = 0;
    // Takes any arguments and agrees. Had the question been asked, the save would still go
    // through, so only the counter can show it.
    const CurrencyEditOutcome outcome = state.applyCurrencyEdit(state.currencies().front(), rebase, [&](auto&&...) {
        ++asked;
        return true;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(outcome.kind, CurrencyEditOutcome::Kind::saved);
    // The outcome alone would not show that the flag was stored, so the row is read as well.
    EXPECT_EQ(m_interface->customSelect(QStringLiteral("SELECT is_base FROM currencies WHERE id = 'usd'")).scalar().toInt(), 1);
}

TEST_F(DashboardSideTest, TheSyncButtonRestsFromATapUntilTheEngineAnswers)
{
    int asked = 0;
    DashboardSyncState sync;
    sync.pendingCount = 2;
    DashboardEnvironment e = env();
    // The variable is captured by reference, so the test plays the engine by changing sync and
    // then calling syncStateChanged.
    e.syncState = [&] { return sync; };
    e.syncNow = [&] { ++asked; };
    DashboardScreenState state(e);
    state.syncNowTapped();
    state.syncNowTapped();
    state.syncNowTapped();
    EXPECT_EQ(asked, 1) << "repeated taps queue one request";
    // The engine has not reported anything yet, so the button is held back by the tap itself and
    // not by the sync status.
    EXPECT_FALSE(state.syncButtonEnabled());
    sync.status = SyncStatus::syncing;
    state.syncStateChanged();
    EXPECT_FALSE(state.syncButtonEnabled()) << "resting while the sync runs";
    // A fresh state with no sync running stands for the engine's answer, and it releases the
    // button.
    sync = DashboardSyncState{};
    state.syncStateChanged();
    EXPECT_TRUE(state.syncButtonEnabled());
    state.syncNowTapped();
    // The second request shows that the hold from the first tap is fully cleared and doesn't block
    // later ones.
    EXPECT_EQ(asked, 2);
}

TEST_F(DashboardSideTest, WhereNoUpdateCanBeInstalledNoneIsAskedFor)
{
    DashboardScreenState state(env()); // no update service at all
    state.start();
    state.checkForUpdates();
    // With no service to answer, the check must not leave the state waiting, and there is no
    // update to offer.
    EXPECT_FALSE(state.updateChecking());
    EXPECT_FALSE(state.offeredUpdate());
}

} // namespace

} // namespace dashboard_side_state_test
