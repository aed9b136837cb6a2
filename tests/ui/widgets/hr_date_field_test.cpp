// The HR forms' date field offscreen: what it shows with and without a day, where its pickers
// start and end, what a pick, a cancel and a clear tell the owner, and that it shows only what
// the owner sets.
#include "base/localization/translate.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/hr_date_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void hrDatePump()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The field in a window with a field after it, its pickers answering what the test sets and
// recording what they were asked.
struct HrDateBench {
    QWidget window;
    HrDateField* field = nullptr;
    DepotTextField* after = nullptr;
    std::optional<QDate> gregorianAnswer;
    std::optional<JalaliDate> hijriAnswer;
    QDate askedStart, askedFirst, askedLast;
    std::optional<JalaliDate> askedHijri;
    QList<std::optional<QDateTime>> told;

    HrDateBench(std::optional<QDateTime> value, bool clearable)
    {
        auto* column = new QVBoxLayout(&window);
        HrDateField::Options options;
        options.clearable = clearable;
        options.picker = [this](QWidget*, const QDate& start, const QDate& first, const QDate& last) {
            askedStart = start;
            askedFirst = first;
            askedLast = last;
            return gregorianAnswer;
        };
        options.hijriPicker = [this](QWidget*, JalaliDate start) {
            askedHijri = start;
            return hijriAnswer;
        };
        field = new HrDateField(
            value, [this](const std::optional<QDateTime>& date) { told.append(date); }, options);
        after = new DepotTextField({});
        column->addWidget(field);
        column->addWidget(after);
        window.show();
        hrDatePump();
    }
};

TEST(HrDateFields, ADayShowsItInBothCalendarsAndNoDayOffersBothPickers)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> value;
        bool clearable;
        QString text;
        bool hijriShown, solarShown, clearShown;
    };
    const QDateTime day(QDate(2025, 3, 21), QTime(9, 30));
    const Case cases[] = {
        {"a day", day, false, QStringLiteral("21/03/2025"), true, false, false},
        {"a day, clearable", day, true, QStringLiteral("21/03/2025"), true, false, true},
        {"no day", std::nullopt, false, kv::t(QStringLiteral("selectDate")), false, true, false},
        {"no day, clearable: nothing to clear", std::nullopt, true, kv::t(QStringLiteral("selectDate")), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HrDateBench bench(c.value, c.clearable);
        EXPECT_EQ(bench.field->text(), c.text);
        EXPECT_EQ(bench.field->hijriLine()->isVisible(), c.hijriShown);
        EXPECT_EQ(bench.field->solarLine()->isVisible(), c.solarShown);
        EXPECT_EQ(bench.field->clearButton()->isVisible(), c.clearShown);
        if (c.hijriShown) {
            EXPECT_EQ(bench.field->hijriLine()->text(), hijriDateLineText(*c.value));
        }
        EXPECT_GE(bench.field->box()->height(), 38);
    }
}

TEST(HrDateFields, ThePickerStartsAtTheDayOrNowWithinTheRange)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> value;
        QDate start;
    };
    const Case cases[] = {
        {"inside", QDateTime(QDate(1999, 6, 1), QTime(8, 0)), QDate(1999, 6, 1)},
        {"before the first date", QDateTime(QDate(1930, 5, 5), QTime(8, 0)), QDate(1940, 1, 1)},
        {"after the last date", QDateTime(QDate(2200, 1, 1), QTime(8, 0)), QDate(2100, 12, 31)},
        {"no day", std::nullopt, QDate::currentDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HrDateBench bench(c.value, false);
        bench.field->open();
        EXPECT_EQ(bench.askedStart, c.start);
        EXPECT_EQ(bench.askedFirst, QDate(1940, 1, 1));
        EXPECT_EQ(bench.askedLast, QDate(2100, 12, 31));
        EXPECT_TRUE(bench.told.isEmpty()) << "a cancelled picker tells nothing";
    }
    // An emptied field's Solar Hijri picker starts today, not at the day it had.
    HrDateBench empty(QDateTime(QDate(1930, 5, 5), QTime(8, 0)), false);
    empty.field->setValue(std::nullopt);
    empty.field->openSolar();
    ASSERT_TRUE(empty.askedHijri);
    EXPECT_EQ(gregorianFromJalali(*empty.askedHijri), QDate::currentDate());
}

TEST(HrDateFields, APickIsToldAndTheFieldShowsOnlyWhatItsOwnerSets)
{
    const QDateTime day(QDate(2025, 3, 21), QTime(9, 30));
    HrDateBench bench(day, true);
    bench.field->box()->setFocus();
    hrDatePump();

    // Enter on the box opens the Gregorian picker; the pick keeps the time of day and moves on.
    bench.gregorianAnswer = QDate(2025, 3, 25);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bench.field->box(), &enter);
    hrDatePump();
    ASSERT_EQ(bench.told.size(), 1);
    EXPECT_EQ(bench.told[0], QDateTime(QDate(2025, 3, 25), QTime(9, 30)));
    EXPECT_TRUE(bench.after->hasFocus()) << "the pick moves the focus to the next field";
    EXPECT_EQ(bench.field->value(), day) << "the field keeps showing its owner's day until told";
    EXPECT_EQ(bench.field->text(), QStringLiteral("21/03/2025"));

    // The Solar Hijri line under a day: 5 Hamal 1404 is 25 March 2025, at the day's time.
    bench.hijriAnswer = JalaliDate{1404, 1, 5};
    bench.field->hijriLine()->click();
    hrDatePump();
    ASSERT_EQ(bench.told.size(), 2);
    EXPECT_EQ(bench.told[1], QDateTime(QDate(2025, 3, 25), QTime(9, 30)));

    // A clear tells none; the owner then shows the field empty, which offers the Solar Hijri
    // picker, whose day starts at midnight.
    bench.field->clearButton()->click();
    hrDatePump();
    ASSERT_EQ(bench.told.size(), 3);
    EXPECT_FALSE(bench.told[2]);
    bench.field->setValue(std::nullopt);
    hrDatePump();
    EXPECT_EQ(bench.field->text(), kv::t(QStringLiteral("selectDate")));
    bench.hijriAnswer = JalaliDate{1403, 12, 30};
    bench.field->solarLine()->click();
    hrDatePump();
    ASSERT_EQ(bench.told.size(), 4);
    EXPECT_EQ(bench.told[3], QDateTime(QDate(2025, 3, 20), QTime(0, 0)));

    // An empty field's Gregorian pick starts its day at midnight too.
    bench.gregorianAnswer = QDate(2024, 2, 29);
    bench.field->open();
    ASSERT_EQ(bench.told.size(), 5);
    EXPECT_EQ(bench.told[4], QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

} // namespace
