/*
 * Tests the notification queue by itself and then the host that draws its notes as cards. Both run
 * on a fake clock, so times are stepped exactly and nothing waits. A note that leaves is first
 * marked dismissing, after 200 ms collapsing, and 180 ms later it is gone from the list. Calls to
 * AppNotify reach the queue through the current host, and a card's buttons and hover act back on
 * it.
 */
#include "fake_scheduler.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/notification_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace notification_test {

class NotificationQueueTest : public ::testing::Test {
protected:
    // Has to stand before the queue, whose initializer uses it. The state is shared because the
    // scheduler moves into the queue, while the test still needs to advance the time.
    std::shared_ptr<FakeScheduler::Shared> clock = std::make_shared<FakeScheduler::Shared>();
    NotificationQueue queue{std::make_unique<FakeScheduler>(clock)};

    int show(const QString& title, int durationMs = 4000)
    {
        return queue.show(title, AppNoteType::info, std::nullopt, {}, durationMs, {});
    }
    void advance(qint64 ms) { FakeScheduler::advance(*clock, ms); }
    int liveCount() const
    {
        // Leaving notes stay in the list until their exit ends, so its size would count them as
        // well.
        int live = 0;
        for (const AppNote& note : queue.notes())
            live += note.dismissing ? 0 : 1;
        return live;
    }
};

class NotificationHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        // Making the host also makes it the current one, which is how the AppNotify calls in these
        // tests find it.
        host = new NotificationHost(new QWidget, window.get(), std::make_unique<FakeScheduler>(clock));
        window->show();
    }
    std::shared_ptr<FakeScheduler::Shared> clock = std::make_shared<FakeScheduler::Shared>();
    std::unique_ptr<QWidget> window;
    NotificationHost* host = nullptr;
};

TEST_F(NotificationQueueTest, AFifthNotificationPushesTheOldestOut)
{
    for (int i = 1; i <= 4; ++i)
        show(QStringLiteral("n%1").arg(i));
    EXPECT_EQ(liveCount(), 4);
    // Four notes may be live. The fifth starts the exit of "n1" instead of removing it, so for a
    // while the list holds five.
    const int fifth = show(QStringLiteral("n5"));
    EXPECT_EQ(liveCount(), 4);
    EXPECT_TRUE(queue.notes().first().dismissing);
    EXPECT_EQ(queue.notes().first().title, QStringLiteral("n1"));
    EXPECT_FALSE(queue.find(fifth)->dismissing);

    // Stops 1 ms short of the fade's 200, so the next step pins the boundary. The collapse then
    // takes 180 more.
    advance(199);
    EXPECT_EQ(queue.notes().size(), 5) << "a leaving note stays until its exit ends";
    advance(1);
    EXPECT_TRUE(queue.notes().first().collapsing);
    advance(180);
    EXPECT_EQ(queue.notes().size(), 4);
    EXPECT_EQ(queue.notes().first().title, QStringLiteral("n2"));
}

TEST_F(NotificationQueueTest, PauseUnderThePointerKeepsWhatWasLeft)
{
    // Of the error's 6000 ms, 2000 pass before the pause and the 10000 under the pointer do not
    // count. That leaves 4000, checked as 3999 and 1.
    const int id = show(QStringLiteral("error"), AppNotify::kErrorDurationMs);
    advance(2000);
    queue.pauseTimer(id);
    advance(10000);
    EXPECT_FALSE(queue.find(id)->dismissing);
    queue.resumeTimer(id);
    advance(3999);
    EXPECT_FALSE(queue.find(id)->dismissing);
    advance(1);
    EXPECT_TRUE(queue.find(id)->dismissing);
}

TEST_F(NotificationQueueTest, ExitRunsOnceWhateverStartsIt)
{
    int changes = 0;
    queue.onChanged = [&] { ++changes; };
    const int id = show(QStringLiteral("twice"), 300);
    // Starts the count after the note was shown, so that the exit's changes alone are counted.
    changes = 0;
    queue.beginDismiss(id);
    queue.beginDismiss(id);
    EXPECT_EQ(changes, 1);
    // The note's own 300 ms would run out here, while its exit is already in the collapse: 200 of
    // fade and 100 of 180. The next 200 carry it past the end at 380.
    advance(300); // the cancelled timer must not start a second exit
    advance(200);
    EXPECT_TRUE(queue.notes().isEmpty());
    EXPECT_EQ(changes, 3); // fade, collapse, removal

    queue.pauseTimer(id); // an id no longer in the list
    queue.resumeTimer(id);
    queue.dismissImmediately(id);
    EXPECT_EQ(changes, 3);
}

TEST_F(NotificationQueueTest, SwipeRemovesAtOnceAndUnmountSilencesLateSteps)
{
    const int swiped = show(QStringLiteral("swiped"));
    // No fade or collapse here: the note is out of the list when the call returns.
    queue.dismissImmediately(swiped);
    EXPECT_EQ(queue.find(swiped), nullptr);

    const int leaving = show(QStringLiteral("leaving"));
    queue.beginDismiss(leaving);
    // Freezes the note where it is. Its fade would have ended at 200 ms, yet after 1000 it is
    // still in the list and not collapsing.
    queue.unmount();
    advance(1000);
    ASSERT_NE(queue.find(leaving), nullptr);
    EXPECT_FALSE(queue.find(leaving)->collapsing);
    EXPECT_TRUE(clock->due.empty()) << "timers of an unmounted host are cancelled";
}

// A message handler is a plain function without captures, so the lines it collects need a place it
// can reach by itself.
QStringList& capturedWarnings()
{
    static QStringList lines;
    return lines;
}

void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        capturedWarnings().append(text);
}

TEST(AppNotify, DroppedWithoutAHostAndNotShownLater)
{
    ASSERT_EQ(NotificationHost::current(), nullptr);
    capturedWarnings().clear();
    // Installed around the one call and then put back, so that warnings from elsewhere are not
    // counted.
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    // The warning joins title and message with ": " and drops the "Exception: " prefix, just as a
    // card would show the text.
    AppNotify::error(QStringLiteral("Exception: Incorrect password."), QStringLiteral("try again"));
    qInstallMessageHandler(previous);
    // The text the user would have read reaches the log instead of vanishing.
    ASSERT_EQ(capturedWarnings().size(), 1);
    EXPECT_TRUE(capturedWarnings().first().contains(QStringLiteral("Incorrect password.: try again")));
    EXPECT_FALSE(capturedWarnings().first().contains(QStringLiteral("Exception:")));
    NotificationHost host(nullptr);
    EXPECT_TRUE(host.queue().notes().isEmpty());
}

TEST_F(NotificationHostTest, FacadeBuildsActionsDetailsAndDurations)
{
    int undone = 0;
    AppNotifyOptions options;
    // The single action comes before the list of actions, so the buttons read Undo, Share, Email.
    options.actionLabel = QStringLiteral("Undo");
    options.onAction = [&] { ++undone; };
    options.actions = {{QStringLiteral("Share"), [] {}}, {QStringLiteral("Email"), [] {}}};
    // Set but empty, which must look the same as no message at all.
    options.message = QString();
    AppNotify::success(QStringLiteral("Saved"), options);
    AppNotify::error(QStringLiteral("Failed"), QStringLiteral("Exception: disk full"));

    const QList<AppNote>& notes = host->queue().notes();
    ASSERT_EQ(notes.size(), 2);
    ASSERT_EQ(notes[0].actions.size(), 3);
    EXPECT_EQ(notes[0].actions[0].caption, QStringLiteral("Undo"));
    EXPECT_EQ(notes[0].actions[2].caption, QStringLiteral("Email"));
    EXPECT_EQ(notes[0].remainingMs, 4000);
    EXPECT_EQ(notes[1].remainingMs, 6000);
    EXPECT_EQ(notes[1].message, QStringLiteral("disk full"));

    QWidget* card = host->cardOf(notes[0].id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("message")), nullptr) << "an empty message shows no line";
    EXPECT_TRUE(card->findChildren<QLabel*>(QStringLiteral("detail")).isEmpty());
    const auto buttons = card->findChildren<QAbstractButton*>(QStringLiteral("action"));
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Undo"));
    // The click does two things: it runs the action and starts the exit of the card.
    buttons[0]->click();
    EXPECT_EQ(undone, 1);
    EXPECT_TRUE(host->queue().notes()[0].dismissing) << "an action closes its card";

    AppNotifyOptions detailed;
    detailed.details = {QStringLiteral("3 items"), QStringLiteral("2 payments")};
    AppNotify::show(QStringLiteral("Sale"), AppNoteType::info, detailed);
    const auto details = host->cardOf(host->queue().notes().last().id)->findChildren<QLabel*>(QStringLiteral("detail"));
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0]->text(), QStringLiteral("• 3 items"));
}

TEST_F(NotificationHostTest, InnermostHostIsCurrent)
{
    EXPECT_EQ(NotificationHost::current(), host);
    {
        // Takes over as current for this scope; its destruction gives the place back to the host
        // outside.
        NotificationHost inner(nullptr);
        EXPECT_EQ(NotificationHost::current(), &inner);
    }
    EXPECT_EQ(NotificationHost::current(), host);
}

TEST_F(NotificationHostTest, CloseButtonAndHoverDriveTheQueue)
{
    AppNotify::info(QStringLiteral("hover me"));
    const int id = host->queue().notes().first().id;
    QWidget* card = host->cardOf(id);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QAbstractButton*>(QStringLiteral("close"))->toolTip(), QStringLiteral("Close"));

    // Uses 1000 of the note's 4000 ms. The pause on entering then stores 3000 and drops the timer,
    // and leaving sets a new one.
    FakeScheduler::advance(*clock, 1000);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(card, &enter);
    EXPECT_FALSE(host->queue().find(id)->timer.has_value());
    EXPECT_EQ(host->queue().find(id)->remainingMs, 3000);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    EXPECT_TRUE(host->queue().find(id)->timer.has_value());

    card->findChild<QAbstractButton*>(QStringLiteral("close"))->click();
    EXPECT_TRUE(host->queue().find(id)->dismissing);
    // Fade and collapse together, 200 + 180 ms: the card goes along with its note.
    FakeScheduler::advance(*clock, 380);
    EXPECT_EQ(host->cardOf(id), nullptr);
}

TEST_F(NotificationHostTest, ColumnSitsOnTheTrailingSideOfTheWindow)
{
    struct Case {
        int windowWidth;
        int cardWidth;
    };
    // At 400 the card takes the window less 12 on each side, 376. At 500 and 1200 the limits of
    // 380 and 420 hold instead.
    const Case widths[] = {{400, 376}, {500, 380}, {1200, 420}};
    for (const Case& c : widths)
        EXPECT_EQ(NotificationHost::cardMaxWidth(c.windowWidth), c.cardWidth) << c.windowWidth;

    AppNotify::info(QStringLiteral("where"));
    QWidget* column = host->column();
    ASSERT_TRUE(column->isVisible());
    EXPECT_EQ(column->parentWidget(), window.get());
    // right() is the last pixel inside the column, so 1 is added to reach its edge, 12 from the
    // window's.
    EXPECT_EQ(column->geometry().right() + 1, 1200 - 12);
    EXPECT_EQ(column->y(), 64);

    // Right to left, the trailing side is the left one. The column also follows the narrower
    // window, to the 380 listed above for 500.
    host->setLayoutDirection(Qt::RightToLeft);
    window->resize(500, 800);
    QApplication::processEvents();
    EXPECT_EQ(column->x(), 12);
    EXPECT_EQ(column->width(), 380);
}

} // namespace notification_test
