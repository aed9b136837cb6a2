/*
 * Exercises the reminder dialog against a real database, from its quick choices of day and time to
 * the rows it leaves behind. The fixture supplies the database, the signed-in user, the clock and
 * a counter of requested pushes through callbacks, so a test can change them while a dialog is
 * open. A save or delete must change the reminder and queue its sync record together, then ask for
 * one push. When it is refused or fails, neither is written and the dialog stays open.
 */
#include "ui/widgets/reminder_dialog.h"

#include "base/localization/translate.h"
#include "database/app_database.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ReminderDialogTest : public GlFileTest {
protected:
    ReminderDialogEnvironment reminderEnv()
    {
        ReminderDialogEnvironment e;
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // otherwise the last copy to go would delete it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // Read through the fixture at each call, so emptying the member signs the user out of a
        // dialog that is already open.
        e.signedIn = [this] { return who; };
        e.schedulePush = [this] { ++pushes; };
        e.clock = [this] { return clockTime; };
        // A plain pointer into the fixture, which therefore has to outlive the dialog.
        e.permissions = &rights;
        e.permissionModule = QStringLiteral("journal");
        return e;
    }
    // Shows the dialog and handles pending events, so its buttons exist and count as visible
    // before a test looks for them.
    std::unique_ptr<ReminderDialog> dialog(ReminderDialogState::Inputs inputs)
    {
        auto d = std::make_unique<ReminderDialog>(reminderEnv(), std::move(inputs));
        d->show();
        QCoreApplication::processEvents();
        return d;
    }
    // Writes the row directly, past the dialog, so no sync record is queued and the tests can
    // count those from zero. The row is read back to hand out what the database really holds.
    Reminder stored(const QString& id, const QDateTime& at, bool done = false)
    {
        auto row = RemindersCompanion::insert(id, tenant, QStringLiteral("call back"), at);
        row.done = done;
        row.referenceType = QStringLiteral("exchange_journal");
        db().reminders().insert(row);
        return *db().reminders().findByKey(id);
    }
    // Returns null when no shown button has the name, which is how a test checks that one is
    // absent. A result is good until the next choice, so look the button up again after each
    // click.
    static QPushButton* chip(ReminderDialog& d, const QString& name)
    {
        // Rebuilt on every choice: the shown one is the last made.
        const auto all = d.findChildren<QPushButton*>(name);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->isVisibleTo(&d))
                return *it;
        return nullptr;
    }
    int count(const char* table)
    {
        // A table name cannot be bound as an SQL parameter, so it is joined into the text; callers
        // pass fixed names.
        return db().customSelect(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).scalar().toInt();
    }

    // Who the dialog writes as; a test signs out by emptying it.
    std::optional<SignedIn> who = SignedIn(QStringLiteral("user-1"), tenant);
};

TEST_F(ReminderDialogTest, QuickDaysFollowTheClock)
{
    struct Case {
        QDate today;
        QDate saturday;
        QDate sunday;
    };
    // 2026-03-07 is a Saturday.
    const Case cases[] = {{QDate(2026, 3, 7), QDate(2026, 3, 7), QDate(2026, 3, 8)},
                          {QDate(2026, 3, 8), QDate(2026, 3, 14), QDate(2026, 3, 8)},
                          {QDate(2026, 3, 11), QDate(2026, 3, 14), QDate(2026, 3, 15)}};
    for (const Case& c : cases) {
        // The clock stands at 18:00, to show that a late hour does not push today's choices on to
        // the next week.
        const ReminderDialogState s({}, QDateTime(c.today, QTime(18, 0)));
        EXPECT_EQ(s.quickDay(0), c.today);
        EXPECT_EQ(s.quickDay(1), c.saturday) << c.today.toString().toStdString();
        EXPECT_EQ(s.quickDay(2), c.sunday) << c.today.toString().toStdString();
    }
    // An overdue reminder's picker opens inside its range.
    Reminder old;
    old.remindAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
    const ReminderDialogState overdue({std::nullopt, std::nullopt, std::nullopt, old},
                                      QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    // The range begins the day before the clock's date, so the start of 2025-01-01 is pulled up to
    // 2026-03-09.
    EXPECT_EQ(overdue.firstPickable(), QDate(2026, 3, 9));
    // This is 730 days after 2026-03-10. The leap day in February 2028 makes it one day short of
    // two calendar years.
    EXPECT_EQ(overdue.lastPickable(), QDate(2028, 3, 9));
    EXPECT_EQ(overdue.pickerStart(), QDate(2026, 3, 9));
}

TEST_F(ReminderDialogTest, ANewReminderOpensOnTodayWithoutATimeAndRefusesToSave)
{
    // The inputs begin with the reference type; the third is a suggested note and the last an
    // existing reminder, absent here.
    auto d = dialog({QStringLiteral("exchange_journal"), std::nullopt, QStringLiteral("Rent"), std::nullopt});
    EXPECT_EQ(d->findChild<QPlainTextEdit*>(QStringLiteral("reminderNote"))->toPlainText(), QStringLiteral("Rent"));
    EXPECT_TRUE(chip(*d, QStringLiteral("reminderDay0"))->isChecked());
    // The fourth chip of each row reads as an invitation to pick until it holds a value of its
    // own.
    EXPECT_EQ(chip(*d, QStringLiteral("reminderDay3"))->text(), kv::t(QStringLiteral("pickDate")));
    EXPECT_EQ(chip(*d, QStringLiteral("reminderTime3"))->text(), kv::t(QStringLiteral("pickTime")));
    // There is no summary before a time is chosen, and no delete button for a reminder that is not
    // stored yet.
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("reminderSummary")), nullptr);
    EXPECT_EQ(chip(*d, QStringLiteral("reminderDelete")), nullptr);
    QTest::mouseClick(chip(*d, QStringLiteral("reminderSave")), Qt::LeftButton);
    // The missing time is reported as a note, nothing is written, and the dialog stays open so it
    // can be filled in.
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("pickDateTimeReminder"))));
    EXPECT_EQ(count("reminders"), 0);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(ReminderDialogTest, ExistingTimesLightTheirChip)
{
    struct Case {
        QTime at;
        int lit;
    };
    // 10:00 and 15:30 are fixed chips, the first and the third. 9:15 is none of them and lights
    // the fourth, which then shows that time.
    for (const Case& c : {Case{QTime(15, 30), 2}, Case{QTime(10, 0), 0}, Case{QTime(9, 15), 3}}) {
        const Reminder r = stored(AppDatabase::newId(), QDateTime(QDate(2026, 3, 10), c.at));
        // The suggested note loses to the note already stored with the reminder.
        auto d = dialog({std::nullopt, std::nullopt, QStringLiteral("ignored"), r});
        EXPECT_EQ(d->findChild<QPlainTextEdit*>(QStringLiteral("reminderNote"))->toPlainText(), QStringLiteral("call back"));
        // Checks all four chips, so a second one lit by mistake is noticed too.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(chip(*d, QStringLiteral("reminderTime%1").arg(i))->isChecked(), i == c.lit)
                << c.at.toString().toStdString() << " " << i;
        EXPECT_EQ(chip(*d, QStringLiteral("reminderTime3"))->text(),
                  c.lit == 3 ? reminderTimeText(c.at) : kv::t(QStringLiteral("pickTime")));
        EXPECT_NE(d->findChild<QLabel*>(QStringLiteral("reminderSummary")), nullptr);
    }
    // A day that is none of the quick days lights the fourth chip with that day.
    const Reminder later = stored(QStringLiteral("later"), QDateTime(QDate(2026, 4, 2), QTime(8, 0)));
    auto d = dialog({std::nullopt, std::nullopt, std::nullopt, later});
    EXPECT_TRUE(chip(*d, QStringLiteral("reminderDay3"))->isChecked());
    EXPECT_EQ(chip(*d, QStringLiteral("reminderDay3"))->text(), reminderDayText(QDate(2026, 4, 2)));
}

TEST_F(ReminderDialogTest, SavingANewReminderWritesItsRowAndRecordTogether)
{
    // A note of only spaces is stored as an empty one.
    auto d = dialog({QStringLiteral("exchange_journal"), std::nullopt, QStringLiteral("   "), std::nullopt});
    QTest::mouseClick(chip(*d, QStringLiteral("reminderTime2")), Qt::LeftButton);
    // The click rebuilds the chips, so events are handled before the next lookup.
    QCoreApplication::processEvents();
    EXPECT_TRUE(chip(*d, QStringLiteral("reminderTime2"))->isChecked());
    QTest::mouseClick(chip(*d, QStringLiteral("reminderSave")), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    const auto rows = db().reminders().select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].note, QString());
    // The day was never touched: it comes from the clock, and only 15:30 was clicked.
    EXPECT_EQ(rows[0].remindAt, QDateTime(QDate(2026, 3, 10), QTime(15, 30)));
    EXPECT_EQ(rows[0].referenceType, QStringLiteral("exchange_journal"));
    EXPECT_FALSE(rows[0].done);
    const auto queued
        = db().customSelect(QStringLiteral("SELECT operation, payload FROM sync_records WHERE entity_table = 'reminders'")).rows;
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0][0].toText(), QStringLiteral("create"));
    // The payload is compared as text, so the order of its keys, the null reference id and the
    // milliseconds all count.
    EXPECT_EQ(queued[0][1].toText(),
              QStringLiteral("{\"id\":\"") + rows[0].id
                  + QStringLiteral("\",\"reference_type\":\"exchange_journal\",\"reference_id\":null,\"note\":\"\",\"remind_at\":"
                                   "\"2026-03-10T15:30:00.000\",\"done\":false}"));
    // One push for the whole save, though two rows were written.
    EXPECT_EQ(pushes, 1);
}

TEST_F(ReminderDialogTest, ReschedulingKeepsADoneReminderDone)
{
    // Stored as done, with a time that matches no fixed chip.
    const Reminder r = stored(QStringLiteral("r1"), QDateTime(QDate(2026, 3, 10), QTime(9, 15)), true);
    auto d = dialog({std::nullopt, std::nullopt, std::nullopt, r});
    // The spaces around the note are trimmed on saving.
    d->findChild<QPlainTextEdit*>(QStringLiteral("reminderNote"))->setPlainText(QStringLiteral("  moved  "));
    QTest::mouseClick(chip(*d, QStringLiteral("reminderTime0")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(chip(*d, QStringLiteral("reminderSave")), Qt::LeftButton);
    const Reminder after = *db().reminders().findByKey(QStringLiteral("r1"));
    EXPECT_TRUE(after.done);
    EXPECT_EQ(after.note, QStringLiteral("moved"));
    EXPECT_EQ(after.remindAt, QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    EXPECT_EQ(after.referenceType, QStringLiteral("exchange_journal"));
    // An update sends just the id and the two fields the dialog can change. The done flag and the
    // reference are left out, which is why they survive in the row.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE operation = 'update'")).scalar().toText(),
              QStringLiteral("{\"id\":\"r1\",\"note\":\"moved\",\"remind_at\":\"2026-03-10T10:00:00.000\"}"));
}

TEST_F(ReminderDialogTest, AFailingQueueLeavesNoRowAndTheDialogOpen)
{
    // The trigger makes SQLite abort each insert into the queue, so the save fails after its work
    // has begun. The reminder must vanish with it, which needs both writes in one transaction.
    db().executor().execute(
        QStringLiteral("CREATE TRIGGER outbox_down BEFORE INSERT ON sync_records BEGIN SELECT RAISE(ABORT, 'outbox down'); END"));
    auto d = dialog({QStringLiteral("exchange_journal"), std::nullopt, QStringLiteral("note"), std::nullopt});
    QTest::mouseClick(chip(*d, QStringLiteral("reminderTime1")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(chip(*d, QStringLiteral("reminderSave")), Qt::LeftButton);
    EXPECT_EQ(count("reminders"), 0);
    EXPECT_TRUE(d->isVisible());
    // The saving flag has to drop again after a failure, or the dialog would remain busy and could
    // not be retried.
    EXPECT_FALSE(d->state().saving);
    EXPECT_EQ(pushes, 0);
    ASSERT_FALSE(noteTitles().isEmpty());
    // The database's own message reaches the user.
    EXPECT_TRUE(noteTitles().last().contains(QStringLiteral("outbox down"))) << noteTitles().last().toStdString();
}

TEST_F(ReminderDialogTest, DeletingAsksAndClosingWritesNothing)
{
    const Reminder r = stored(QStringLiteral("r2"), QDateTime(QDate(2026, 3, 11), QTime(14, 0)));
    auto d = dialog({std::nullopt, std::nullopt, std::nullopt, r});
    bool answer = false;
    // The question is a replaceable function, so the test answers it without a message box.
    // Answering no leaves the row alone.
    d->confirmDelete = [&](QWidget*) { return answer; };
    QTest::mouseClick(chip(*d, QStringLiteral("reminderDelete")), Qt::LeftButton);
    EXPECT_EQ(count("reminders"), 1);
    d->reject();
    EXPECT_EQ(count("reminders"), 1);
    // Neither the declined delete nor closing the dialog may queue anything.
    EXPECT_EQ(count("sync_records"), 0);
    auto again = dialog({std::nullopt, std::nullopt, std::nullopt, r});
    again->confirmDelete = [](QWidget*) { return true; };
    QTest::mouseClick(chip(*again, QStringLiteral("reminderDelete")), Qt::LeftButton);
    EXPECT_EQ(count("reminders"), 0);
    // A delete sends nothing but the id.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE operation = 'delete'")).scalar().toText(),
              QStringLiteral("{\"id\":\"r2\"}"));
    EXPECT_EQ(pushes, 1);
}

TEST_F(ReminderDialogTest, AfterASignOutASaveOrADeleteIsRefusedAndWritesNothing)
{
    // This one row stays throughout, so a count of 1 covers every case: no new reminder was added
    // and the stored one was not removed.
    const Reminder r = stored(QStringLiteral("r3"), QDateTime(QDate(2026, 3, 11), QTime(14, 0)));
    struct Case {
        const char* name;
        std::optional<Reminder> existing;
        bool remove;
    };
    const Case cases[] = {{"a new reminder's save", std::nullopt, false}, {"a reschedule", r, false}, {"a delete", r, true}};
    for (const Case& c : cases) {
        // The previous round signed the user out, and each dialog is to be opened by someone
        // signed in.
        who = SignedIn(QStringLiteral("user-1"), tenant);
        auto d = dialog({QStringLiteral("exchange_journal"), std::nullopt, QStringLiteral("Rent"), c.existing});
        d->confirmDelete = [](QWidget*) { return true; };
        // Time and note are set on the state directly, so a save has everything it needs and the
        // sign-out is what stops it.
        d->state().time = QTime(10, 0);
        d->state().note = QStringLiteral("moved");
        who.reset();
        if (c.remove)
            d->remove();
        else
            d->save();
        EXPECT_EQ(noteTitles().last(), QStringLiteral("Nobody is signed in. Please sign in again.")) << c.name;
        EXPECT_TRUE(d->isVisible()) << c.name << ": the dialog stays for a retry";
        EXPECT_EQ(count("reminders"), 1) << c.name;
        // The old note proves that the reschedule did not reach the row.
        EXPECT_EQ(db().reminders().findByKey(QStringLiteral("r3"))->note, QStringLiteral("call back")) << c.name;
        EXPECT_EQ(count("sync_records"), 0) << c.name;
        EXPECT_EQ(pushes, 0) << c.name;
    }
}

TEST_F(ReminderDialogTest, TheOpenerReturnsWhenAPressOnTheDimClosesIt)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    bool pressed = false;
    // The opener blocks until the dialog closes, so the press is queued first and arrives while it
    // is open.
    QTimer::singleShot(0, &window, [&] {
        auto* dim = window.findChild<QWidget*>(QStringLiteral("dialogBarrier"));
        ASSERT_NE(dim, nullptr);
        auto* dialog = window.findChild<ReminderDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // Opened with a note and a reference but no time: nothing to write yet.
        EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("reminderNote"))->toPlainText(), QStringLiteral("Rent"));
        // A point near the corner of the 800 by 600 window, on the dim and away from the dialog.
        QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(10, 10));
        pressed = true;
    });
    showReminderDialog(&window, reminderEnv(), QStringLiteral("exchange_journal"), QStringLiteral("Rent"));
    // A failed ASSERT inside the lambda leaves the lambda alone, so the flag confirms that it ran
    // to its end.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(count("reminders"), 0);
    EXPECT_EQ(count("sync_records"), 0);
}

} // namespace
