/*
 * Drives the date range dialog, the Solar Hijri picker and the Hijri date line through real
 * widgets, finding children by object name and clicking them as a user would. A fixed clock goes
 * into the range dialogs whose expected month depends on today. Because a change replaces a
 * dialog's body, clicks are followed by a flush of pending deletions before the next lookup, and
 * widget pointers are fetched afresh. Tests of blocking calls queue their action on a zero timer
 * first, so that it runs inside the nested event loop.
 */
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/jalali_date_picker_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The day is captured by value, so the clock stays valid after this call returns. With 10 March
// 2025 the dialog sees 18:00 on that day however often it asks.
DateRangeState::Clock clockAt(QDate day)
{
    return [day] { return QDateTime(day, QTime(18, 0)); };
}

// The dialog rebuilds its body on every change; the old body goes on the next event pass.
void settle()
{
    // Deferred deletions are asked for by type, since a plain event pass outside a running loop
    // can leave them queued. Without this, findChild could return a button of the old body under
    // the same name.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Flushes first, so the result belongs to the current body and holds only until the next change.
// An unknown name gives null, which the callers here dereference directly.
QPushButton* button(QWidget& dialog, const QString& name)
{
    settle();
    return dialog.findChild<QPushButton*>(name);
}

} // namespace

TEST(DateRangeDialog, OpensEmptyOnTheCurrentMonthAndAppliesWithoutBounds)
{
    DateRangeDialog dialog(std::nullopt, std::nullopt, nullptr, clockAt(QDate(2025, 3, 10)));
    dialog.show();
    settle();
    EXPECT_EQ(button(dialog, QStringLiteral("fromBox"))->text(), QStringLiteral("Select Date"));
    EXPECT_EQ(button(dialog, QStringLiteral("toBox"))->text(), QStringLiteral("Select Date"));
    EXPECT_TRUE(button(dialog, QStringLiteral("preset_custom"))->isChecked());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("monthTitle"))->text(), QStringLiteral("Mar 2025"));
    EXPECT_EQ(button(dialog, QStringLiteral("preset_last7"))->text(), QStringLiteral("Last 7 Days"));

    button(dialog, QStringLiteral("apply"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Applying with nothing picked is accepted, and a missing bound stays empty instead of turning
    // into today.
    EXPECT_FALSE(dialog.state().result().from);
    EXPECT_FALSE(dialog.state().result().to);
}

TEST(DateRangeDialog, TappingDaysInTheGridSetsTheEndpoints)
{
    DateRangeDialog dialog(std::nullopt, std::nullopt, nullptr, clockAt(QDate(2025, 3, 10)));
    dialog.show();
    settle();
    // The later day is tapped first, so the second tap has to become the start: 20 then 5 March
    // gives from 5 and to 20.
    dialog.findChild<QToolButton*>(QStringLiteral("day_2025-03-20"))->click();
    settle();
    dialog.findChild<QToolButton*>(QStringLiteral("day_2025-03-05"))->click();
    settle();
    EXPECT_EQ(button(dialog, QStringLiteral("fromBox"))->text(), QStringLiteral("05/03/2025 | ۱۴۰۳ / ۱۲ / ۱۵"));
    EXPECT_TRUE(button(dialog, QStringLiteral("toBox"))->text().startsWith(QStringLiteral("20/03/2025")));
    // 12 March was not tapped; it gets its mark from lying between 5 and 20 March.
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("day_2025-03-12"))->property("mark").toInt(),
              int(DateRangeState::DayMark::Inside));
}

TEST(DateRangeDialog, SolarHijriGridIsRightToLeftAndSwitchesMonths)
{
    // Only the end is set. 14 March 2025 is 24 Hoot 1403, so the Solar Hijri grid is expected to
    // open on Hoot.
    DateRangeDialog dialog(std::nullopt, QDateTime(QDate(2025, 3, 14), QTime(0, 0)), nullptr, clockAt(QDate(2025, 3, 10)));
    dialog.show();
    button(dialog, QStringLiteral("hijri"))->click();
    settle();
    QWidget* grid = dialog.findChild<QWidget*>(QStringLiteral("jalaliGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(grid->findChild<QLabel*>(QStringLiteral("monthTitle"))->text(), QStringLiteral("حوت ۱۴۰۳"));
    // 1 Hoot 1403 is 19 February 2025 and is shown as ۱.
    EXPECT_EQ(grid->findChild<QToolButton*>(QStringLiteral("day_2025-02-19"))->text(), QStringLiteral("۱"));

    grid->findChild<QToolButton*>(QStringLiteral("nextMonth"))->click();
    settle();
    // The grid is looked up again because the click replaced the body and the earlier pointer may
    // be gone.
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("jalaliGrid"))->findChild<QLabel*>(QStringLiteral("monthTitle"))->text(),
              QStringLiteral("حمل ۱۴۰۴"));
    button(dialog, QStringLiteral("gregorian"))->click();
    settle();
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("monthTitle"))->text(), QStringLiteral("Mar 2025"));
}

TEST(DateRangeDialog, PresetsMoveToAStripWhenNarrow)
{
    DateRangeDialog dialog(std::nullopt, std::nullopt, nullptr, clockAt(QDate(2025, 3, 10)));
    dialog.resize(640, 560);
    dialog.show();
    EXPECT_TRUE(dialog.presetsInSideColumn());
    // The resize reaches the layout through events, so they are processed first and the replaced
    // body is flushed after. 640 px keeps the side column, 420 px needs the strip.
    dialog.resize(420, 560);
    QApplication::processEvents();
    settle();
    EXPECT_FALSE(dialog.presetsInSideColumn());
    EXPECT_NE(dialog.findChild<QWidget*>(QStringLiteral("presetStrip")), nullptr);
}

TEST(DateRangeDialog, CancelAndCloseGiveNoResult)
{
    for (const char* name : {"cancel", "close"}) {
        // Queued before the blocking call below, so it fires once the modal dialog runs its loop.
        // The lookup uses QAbstractButton so that it matches either button class.
        QTimer::singleShot(0, [name] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QAbstractButton*>(QLatin1String(name))->click();
        });
        EXPECT_FALSE(showAppDateRangeDialog(nullptr).has_value()) << name;
    }
}

TEST(JalaliDatePickerDialog, DayViewYearViewAndConfirm)
{
    JalaliDatePickerDialog dialog({1403, 12, 12});
    dialog.show();
    EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("monthTitle"))->text(), QStringLiteral("حوت ۱۴۰۳"));
    // 1403 is a leap year, so Hoot has 30 days instead of 29. Day buttons here are named by day
    // number, not by ISO date as in the range dialog.
    EXPECT_EQ(dialog.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^day_"))).size(), 30);
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("day_12"))->text(), QStringLiteral("۱۲"));
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("previousMonth"))->toolTip(), QStringLiteral("مخکینۍ میاشت"));

    dialog.findChild<QToolButton*>(QStringLiteral("monthTitle"))->click();
    settle();
    ASSERT_NE(dialog.findChild<QWidget*>(QStringLiteral("yearView")), nullptr);
    // Both end years are offered, which makes 102 buttons.
    EXPECT_EQ(dialog.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^year_"))).size(), 1479 - 1378 + 1);
    dialog.findChild<QToolButton*>(QStringLiteral("year_1390"))->click();
    settle();
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("monthTitle"))->text(), QStringLiteral("حوت ۱۳۹۰"));
    // Choosing a year moves only the page shown, to Hoot 1390; the selected day stays 12 Hoot
    // 1403.
    EXPECT_EQ(dialog.state().selected(), (JalaliDate{1403, 12, 12}));
}

// A screen drawn again while the picker waits deletes the line and, with it, the open picker:
// the picker's loop ends, nothing is reported and nothing freed twice.
TEST(HijriDateLine, AScreenDrawnAgainWhileThePickerWaitsTakesTheOpenPickerWithIt)
{
    // Allocated on the heap without an owner because the deferred delete below frees it. A stack
    // object would be destroyed a second time at the end of the test.
    auto* screen = new QWidget;
    bool changed = false;
    auto* line = new HijriDateLine(QDateTime(QDate(2025, 3, 2), QTime(9, 0)), [&](const QDateTime&) { changed = true; }, screen);
    screen->show();
    QPointer<QWidget> gone(screen);
    bool pickerShown = false;
    // Runs inside the picker's own loop, as a live list's redraw would.
    QTimer::singleShot(0, screen, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            pickerShown = pickerShown || (qobject_cast<JalaliDatePickerDialog*>(top) && top->isVisible());
        gone->deleteLater();
    });
    // Returns only after the picker's loop has ended. By then line and screen are deleted, so the
    // checks below read locals and the QPointer, which turned null by itself.
    line->click();
    EXPECT_TRUE(pickerShown) << "the picker was open when the screen went";
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(changed);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<JalaliDatePickerDialog*>(top), nullptr) << "no picker is left behind";
}

TEST(HijriDateLine, ShowsTheDayFirstAndReportsThePickedDayAtTheSameTime)
{
    const QDateTime when(QDate(2025, 3, 2), QTime(14, 35, 20));
    std::optional<QDateTime> changed;
    std::optional<JalaliDate> offered;
    std::optional<JalaliDate> answer = JalaliDate{1403, 12, 15};
    // The last argument stands in for the picker dialog: it records the day offered and returns
    // the prepared answer without opening a window.
    HijriDateLine line(
        when, [&](const QDateTime& d) { changed = d; }, nullptr,
        [&](QWidget*, JalaliDate initial) {
            offered = initial;
            return answer;
        });
    EXPECT_EQ(line.text(), QStringLiteral("۱۲ / ۱۲ / ۱۴۰۳"));
    line.click();
    EXPECT_EQ(offered, (JalaliDate{1403, 12, 12}));
    // 15 Hoot 1403 is 5 March 2025. The date changes while 14:35:20 is carried over to the second.
    EXPECT_EQ(changed, QDateTime(QDate(2025, 3, 5), QTime(14, 35, 20)));

    changed.reset();
    answer.reset();
    line.click();
    EXPECT_FALSE(changed.has_value()) << "a cancelled picker changes nothing";
}
