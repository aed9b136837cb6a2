// The password and PIN section's submit operations and its dialogs' forms, on a real encrypted
// business file: users, outbox and audit rows compared whole, PBKDF2 off the interface thread.
#include "domain/users/own_credentials.h"
#include "domain/users/password_hashing.h"
#include "features/settings/password_section_state.h"
#include "settings_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A user row as compared whole, the hashes reduced to whether they verify a text.
struct UserRow {
    QString name;
    bool hasPassword = false;
    bool hasPin = false;
    qint64 failedAttempts = 0;
    std::optional<QDateTime> lockedUntil;
    bool operator==(const UserRow&) const = default;
};

class PasswordPinTest : public SettingsFileTest {
protected:
    // Time stands still unless a test moves it. timedEnv() reads this member on each call, so
    // moving it also affects states that were built earlier.
    QDateTime clockNow = QDateTime(QDate(2025, 3, 5), QTime(9, 0));

    SettingsEnvironment timedEnv()
    {
        SettingsEnvironment e = env();
        // Captures the fixture and not the current value; a copy would freeze the time and the
        // lock could never run out.
        e.clock = [this] { return clockNow; };
        return e;
    }

    // The row is inserted straight into the table, so it queues no sync record and asks for no
    // push. The counts in the tests therefore start from zero. A nullopt credential leaves its
    // hash null.
    void addUser(const QString& id, std::optional<QString> password, std::optional<QString> pin)
    {
        auto row = UsersCompanion::insert(id, tenant, QStringLiteral("Nadia"));
        row.email = std::optional(QStringLiteral("nadia@example.com"));
        row.role = QStringLiteral("admin");
        row.passwordHash = password ? std::optional(hashPassword(*password)) : std::nullopt;
        row.pinHash = pin ? std::optional(hashPassword(*pin)) : std::nullopt;
        db().users().insert(row);
    }
    // Dereferences the lookup directly, so the id must have a row.
    User user(const QString& id) { return *db().users().findByKey(id); }
    // Reads the row afresh on each call, so it reflects what is stored now. A null hash yields
    // false without any verification; pinIs() works the same way, since PINs are hashed by the
    // same function as passwords.
    bool passwordIs(const QString& id, const QString& text)
    {
        const User row = user(id);
        return row.passwordHash && verifyPassword(text, *row.passwordHash);
    }
    bool pinIs(const QString& id, const QString& text)
    {
        const User row = user(id);
        return row.pinHash && verifyPassword(text, *row.pinHash);
    }
    // Ordering by rowid gives the order of insertion, which lets a test take back() as the record
    // just queued.
    std::vector<SyncRecord> userRecords()
    {
        return db().syncRecords().select(
            Query{.where = QStringLiteral("\"entity_table\" = 'users'"), .orderBy = QStringLiteral("rowid")});
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; the callers
    // pass fixed names.
    qint64 count(const char* table)
    {
        return db().customSelect(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)).scalar().toInt();
    }

    // Runs a submit and waits for its answer (threads and worker turns).
    template <class Submit>
    std::optional<QString> answerOf(Submit submit)
    {
        // These locals are captured by reference, which holds because the function does not return
        // before the answer or the time limit. An answer of nullopt means success. A timeout also
        // returns nullopt, but is recorded as a failed expectation.
        bool answered = false;
        std::optional<QString> error;
        submit([&](const std::optional<QString>& e) {
            answered = true;
            error = e;
        });
        EXPECT_TRUE(processEventsUntil([&] { return answered; }, 20000));
        // The answer may come before the work around it has finished, so that is let run before
        // the caller looks at rows and pushes.
        settle();
        return error;
    }
};

// Runs one table of cases against the same two users. Each case checks the answer, the stored
// hash, the number of pushes and the queued record together, so a refusal is also shown to leave
// no trace.
TEST_F(PasswordPinTest, ChangingThePasswordChecksTheCurrentOneAndQueuesOneRecordOfSevenKeys)
{
    addUser(QStringLiteral("u1"), QStringLiteral("old-secret"), std::nullopt);
    addUser(QStringLiteral("u2"), std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        QString userId;
        QString current;
        std::optional<QString> error;
        bool changed;
    };
    // The order matters. The two wrong entries for u1 stay below the three that lock the checks,
    // and the right one follows directly; a third miss before it would have it refused. That
    // success also replaces u1's password, so no later case can use the old one for u1.
    const Case cases[] = {
        {"a wrong current password", QStringLiteral("u1"), QStringLiteral("old-secreT"),
         QStringLiteral("Current password is incorrect."), false},
        {"an empty current password reaches the check and fails it", QStringLiteral("u1"), QString(),
         QStringLiteral("Current password is incorrect."), false},
        {"the right current password", QStringLiteral("u1"), QStringLiteral("old-secret"), std::nullopt, true},
        {"no password hash: the current one is not tested", QStringLiteral("u2"), QStringLiteral("anything"), std::nullopt,
         true},
        {"a user without a row", QStringLiteral("u-gone"), QStringLiteral("old-secret"), QStringLiteral("Error"), false},
        {"nobody signed in", QString(), QStringLiteral("old-secret"), QStringLiteral("Error"), false},
    };
    for (const Case& c : cases) {
        // The user id is fixed when the state is built, so each case needs its own.
        PasswordSectionState state(timedEnv(), c.userId);
        // Pushes and records pile up over the cases, so only the differences from here on are
        // compared.
        const int pushesBefore = pushes;
        const size_t recordsBefore = userRecords().size();
        const auto error = answerOf([&](SubmitAnswer a) { state.submitPasswordChange(c.current, QStringLiteral("new secret 1"), a); });
        EXPECT_EQ(error, c.error) << c.name;
        // passwordIs() needs an existing row, so the unknown user and the empty id are left out.
        // For a refused case the new password must not verify.
        if (c.userId.startsWith(u'u') && c.userId != u"u-gone") {
            EXPECT_EQ(passwordIs(c.userId, QStringLiteral("new secret 1")), c.changed) << c.name;
        }
        EXPECT_EQ(pushes - pushesBefore, c.changed ? 1 : 0) << c.name;
        const auto records = userRecords();
        // An ASSERT, because records.back() below needs at least one record.
        ASSERT_EQ(records.size() - recordsBefore, c.changed ? 1u : 0u) << c.name;
        if (c.changed) {
            const SyncRecord& record = records.back();
            EXPECT_EQ(record.operation, QStringLiteral("update")) << c.name;
            EXPECT_EQ(record.recordId, c.userId) << c.name;
            EXPECT_EQ(record.tenantId, tenant) << c.name;
            const QJsonObject payload = QJsonDocument::fromJson(record.payload.toUtf8()).object();
            // QJsonObject returns its keys sorted, so the expected list is alphabetical. The
            // record carries the whole user and not only the changed hash, including the PIN hash,
            // which this operation does not touch.
            EXPECT_EQ(payload.keys(), (QStringList{"email", "id", "name", "password_hash", "phone", "pin_hash", "role"})) << c.name;
            // Searches the raw text of the payload, so the password would be found under any key.
            EXPECT_FALSE(record.payload.contains(QStringLiteral("new secret 1"))) << "never the plain text";
        }
    }
    // The two wrong tries were counted with the sign-in's PIN counter.
    EXPECT_EQ(user(QStringLiteral("u1")).pinFailedAttempts, 0) << "the right password cleared them";
}

// One user goes through the life of a PIN: none, first, changed, removed by the password, set
// again, removed by the PIN. Each step builds on the row left by the one before, so the order
// cannot be changed.
TEST_F(PasswordPinTest, PinsAreSetChangedAndRemovedAndEveryChangeClearsTheLock)
{
    addUser(QStringLiteral("u1"), QStringLiteral("account-pass"), std::nullopt);
    const QString id = QStringLiteral("u1");
    PasswordSectionState state(timedEnv(), id);
    state.loadPinStatus();
    // The status is loaded asynchronously; before this, isLoading() and pinSet() say nothing about
    // the row.
    settle();
    EXPECT_FALSE(state.isLoading());
    EXPECT_FALSE(state.pinSet()) << "no PIN: the section offers Add PIN Code";

    // Changing a PIN the user does not have.
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPin(true, QStringLiteral("1234"), QStringLiteral("5678"), a); }),
              QStringLiteral("Current PIN is incorrect."));
    EXPECT_EQ(user(id).pinFailedAttempts, 0) << "nothing to guess, nothing counted";

    // A first PIN: no current PIN asked; a lock left from before is cleared.
    UsersCompanion lock;
    // Two misses and a lock that ran out five seconds ago: it no longer refuses anything, but its
    // traces are still in the row for the next change to clear. Only these two columns are set, so
    // the update leaves the rest of the user alone.
    lock.pinFailedAttempts = qint64(2);
    lock.pinLockedUntil = std::optional(clockNow.addSecs(-5));
    db().users().update(lock, QStringLiteral("\"id\" = ?"), {id});
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPin(false, QString(), QStringLiteral("ab12"), a); }), std::nullopt);
    EXPECT_TRUE(pinIs(id, QStringLiteral("ab12"))) << "two letters and two digits make a PIN";
    EXPECT_EQ(user(id).pinFailedAttempts, 0);
    EXPECT_EQ(user(id).pinLockedUntil, std::nullopt);
    // Called by hand, as no dialog takes part in this test; pinRemoved() below is its counterpart.
    state.pinSaved();
    EXPECT_TRUE(state.pinSet()) << "Change PIN and Remove PIN follow";

    // Changing with a wrong current PIN, then the right one.
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPin(true, QStringLiteral("0000"), QStringLiteral("9999"), a); }),
              QStringLiteral("Current PIN is incorrect."));
    // The miss on a PIN that exists counts, unlike the earlier one where there was none to compare
    // with.
    EXPECT_EQ(user(id).pinFailedAttempts, 1) << "counted with the sign-in's misses";
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPin(true, QStringLiteral("ab12"), QStringLiteral("9999"), a); }),
              std::nullopt);
    EXPECT_TRUE(pinIs(id, QStringLiteral("9999")));
    EXPECT_EQ(user(id).pinFailedAttempts, 0) << "the change cleared the counter";

    // Removing: a wrong entry keeps the PIN; the password or the PIN both work.
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("nope"), a); }),
              QStringLiteral("Incorrect PIN or password."));
    // The refused removal also counted a miss, so the zero expected after the next removal is a
    // real reset.
    EXPECT_TRUE(pinIs(id, QStringLiteral("9999")));
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("account-pass"), a); }), std::nullopt);
    EXPECT_EQ(user(id).pinHash, std::nullopt) << "the account password removes the PIN";
    EXPECT_EQ(user(id).pinFailedAttempts, 0);
    state.pinRemoved();
    EXPECT_FALSE(state.pinSet());
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPin(false, QString(), QStringLiteral("4321"), a); }), std::nullopt);
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("4321"), a); }), std::nullopt);
    EXPECT_EQ(user(id).pinHash, std::nullopt) << "and so does the PIN itself";

    // Every change queued exactly one update of the user, and asked for one push each.
    EXPECT_EQ(userRecords().size(), 5u);
    EXPECT_EQ(pushes, 5);
    for (const SyncRecord& record : userRecords())
        EXPECT_EQ(record.operation, QStringLiteral("update"));
}

// Follows the lock from the third miss to its last second and past its end, with the clock moved
// by hand, so no real time has to pass.
TEST_F(PasswordPinTest, ThreeWrongEntriesLockTheChecksForTenMinutesSharedWithSignIn)
{
    addUser(QStringLiteral("u1"), QStringLiteral("account-pass"), QStringLiteral("1357"));
    const QString id = QStringLiteral("u1");
    PasswordSectionState state(timedEnv(), id);
    const QString wrong = QStringLiteral("Incorrect PIN or password.");
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("1"), a); }), wrong);
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("2"), a); }), wrong);
    // The third miss is answered with the lock message and no longer with the plain refusal, so it
    // is kept apart from the first two.
    const auto third = answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("3"), a); });
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->contains(QStringLiteral("10 minutes"))) << third->toStdString();
    // The end can be compared exactly because the clock stood still during the tries.
    EXPECT_EQ(user(id).pinLockedUntil, clockNow.addSecs(600));
    // The fourth try, even the right PIN, is refused while locked; nothing is written.
    clockNow = clockNow.addSecs(599);
    // With 599 of the 600 seconds gone, one second is left, and the message is expected to speak
    // of "1 minute", not of zero. The row counts of three tables are taken so that a record or
    // audit entry written by the refused try would show.
    const auto before = std::tuple{count("users"), count("sync_records"), count("audit_logs")};
    const auto fourth = answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("1357"), a); });
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(fourth->contains(QStringLiteral("1 minute"))) << fourth->toStdString();
    EXPECT_TRUE(pinIs(id, QStringLiteral("1357")));
    EXPECT_EQ(before, (std::tuple{count("users"), count("sync_records"), count("audit_logs")}));
    // The same lock holds the change of the password.
    EXPECT_TRUE(answerOf([&](SubmitAnswer a) {
                    state.submitPasswordChange(QStringLiteral("account-pass"), QStringLiteral("another one"), a);
                }).has_value());
    // The current password given was the right one, so the lock alone kept the change from going
    // through.
    EXPECT_TRUE(passwordIs(id, QStringLiteral("account-pass")));
    // After 600 s the right entry goes through again.
    clockNow = clockNow.addSecs(1);
    // The clock now stands exactly at the end of the lock, which no longer counts as locked.
    // Success also clears the stored time.
    EXPECT_EQ(answerOf([&](SubmitAnswer a) { state.submitPinRemoval(QStringLiteral("1357"), a); }), std::nullopt);
    EXPECT_EQ(user(id).pinLockedUntil, std::nullopt);
}

// Tests the forms without widgets or a database. A refusal must emit its message, submit nothing
// and leave the form free; an accepted entry must submit once and stay silent.
TEST_F(PasswordPinTest, TheDialogFormsRefuseShortPasswordsMalformedPinsAndEmptyFields)
{
    int submits = 0;
    QString lastCurrent;
    QString lastNext;
    // Notes its arguments and never answers, so an accepted form stays busy, which the checks
    // below rely on.
    const auto submit = [&](const QString& current, const QString& next, SubmitAnswer) {
        ++submits;
        lastCurrent = current;
        lastNext = next;
    };
    struct PasswordCase {
        const char* name;
        QString next;
        QString confirmation;
        std::optional<QString> refusal;
    };
    // Seven and eight characters sit on either side of the limit. The spaces show that nothing is
    // trimmed, and the last pair differs only in the case of one letter.
    const PasswordCase passwords[] = {
        {"3 characters", QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("Password must be at least 8 characters.")},
        {"7 characters", QStringLiteral("abcdefg"), QStringLiteral("abcdefg"),
         QStringLiteral("Password must be at least 8 characters.")},
        {"8 spaces count as typed", QStringLiteral("        "), QStringLiteral("        "), std::nullopt},
        {"a different confirmation", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgH"), QStringLiteral("Passwords do not match.")},
    };
    for (const PasswordCase& c : passwords) {
        // Built anew for each case, because an accepted form remains busy while its submit is
        // unanswered.
        ChangePasswordDialogState form(submit);
        std::optional<QString> refused;
        QObject::connect(&form, &ChangePasswordDialogState::refused, [&](const QString& m) { refused = m; });
        const int before = submits;
        form.save(QString(), c.next, c.confirmation);
        // With no signal the value stays nullopt, so this one comparison covers both the right
        // message and the absence of any.
        EXPECT_EQ(refused, c.refusal) << c.name;
        EXPECT_EQ(submits - before, c.refusal ? 0 : 1) << c.name;
        EXPECT_EQ(form.isBusy(), !c.refusal) << c.name;
    }
    EXPECT_EQ(lastCurrent, QString()) << "an empty current password still reaches the submit";

    struct PinCase {
        const char* name;
        bool changing;
        QString current;
        QString next;
        QString confirmation;
        std::optional<QString> refusal;
    };
    const QString format = QStringLiteral("The PIN must be exactly 4 digits.");
    // Three characters are refused on either side, current or new. Despite the wording of the
    // message, letters are accepted: "ab12" to "cd34" goes through. The last pair has the same
    // digits in another order, so it is the sequence that must match.
    const PinCase pins[] = {
        {"a first PIN", false, QString(), QStringLiteral("1234"), QStringLiteral("1234"), std::nullopt},
        {"3 current boxes", true, QStringLiteral("123"), QStringLiteral("1234"), QStringLiteral("1234"), format},
        {"3 new boxes", false, QString(), QStringLiteral("123"), QStringLiteral("123"), format},
        {"letters count", true, QStringLiteral("ab12"), QStringLiteral("cd34"), QStringLiteral("cd34"), std::nullopt},
        {"no match", false, QString(), QStringLiteral("1234"), QStringLiteral("1243"), QStringLiteral("PINs do not match.")},
    };
    for (const PinCase& c : pins) {
        // The flag decides whether the current PIN is examined: the first case passes with an
        // empty one, while a change with three characters is refused.
        PinDialogState form(c.changing, submit);
        std::optional<QString> refused;
        QObject::connect(&form, &PinDialogState::refused, [&](const QString& m) { refused = m; });
        // This form collects its parts through setters before save(), whereas the password form
        // takes them as arguments.
        form.setCurrent(c.current);
        form.setNext(c.next);
        form.setConfirmation(c.confirmation);
        const int before = submits;
        form.save();
        EXPECT_EQ(refused, c.refusal) << c.name;
        EXPECT_EQ(submits - before, c.refusal ? 0 : 1) << c.name;
        if (!c.refusal && !c.changing) {
            EXPECT_EQ(lastCurrent, QString()) << "a first PIN submits an empty current PIN";
        }
    }

    int removals = 0;
    RemovePinDialogState remove([&](const QString&, SubmitAnswer) { ++removals; });
    std::optional<QString> refused;
    QObject::connect(&remove, &RemovePinDialogState::refused, [&](const QString& m) { refused = m; });
    // The empty entry has to come first: its refusal leaves the form free for the next one, while
    // the accepted entry after it is never answered.
    remove.confirm(QString());
    EXPECT_EQ(refused, QStringLiteral("This field is required."));
    EXPECT_EQ(removals, 0);
    remove.confirm(QStringLiteral("   "));
    EXPECT_EQ(removals, 1) << "blanks are not empty";

    // An answered message leaves the form for another try.
    ChangePasswordDialogState again([](const QString&, const QString&, SubmitAnswer answer) { answer(QStringLiteral("Error")); });
    std::optional<QString> shown;
    QObject::connect(&again, &ChangePasswordDialogState::refused, [&](const QString& m) { shown = m; });
    // The submit answers inside save(), before it returns. The form must cope with that order too:
    // the message goes out through the same signal as its own refusals, and the busy state has
    // ended by the time save() is back.
    again.save(QString(), QStringLiteral("12345678"), QStringLiteral("12345678"));
    EXPECT_EQ(shown, QStringLiteral("Error"));
    EXPECT_FALSE(again.isBusy());
}

// Checks the rules behind the PIN boxes as plain functions on four texts; the second argument of
// pinBackspaceTarget() is the box index, counted from zero.
TEST_F(PasswordPinTest, BackspaceInAnEmptyBoxClearsThePreviousOne)
{
    // Empty boxes add nothing to the joined text, so its length shows how many boxes are filled.
    EXPECT_EQ(joinedPin({QStringLiteral("1"), QStringLiteral("2"), QString(), QString()}), QStringLiteral("12"));
    // The result is the index of the box to clear: box 2 is empty, so 2 - 1 = 1. No value means
    // that Backspace reaches no other box.
    EXPECT_EQ(pinBackspaceTarget({QStringLiteral("1"), QStringLiteral("2"), QString(), QString()}, 2), 1)
        << "the empty third box clears the second";
    EXPECT_EQ(pinBackspaceTarget({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()}, 2), std::nullopt)
        << "a box with a character deletes its own";
    EXPECT_EQ(pinBackspaceTarget({QString(), QString(), QString(), QString()}, 0), std::nullopt) << "nothing before the first";
}

} // namespace
