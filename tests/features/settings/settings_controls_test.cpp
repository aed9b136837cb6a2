/*
 * Drives the settings widgets one at a time, without a database or a settings page, and compares
 * what they draw with what they report. Callbacks write into locals of the test, so an assertion
 * can tell a value merely shown from a value handed on. Input comes as mouse and key events or as
 * an emitted signal. A widget that its own callback calls back into is kept in a pointer declared
 * before it is built.
 */
#include "features/settings/settings_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SettingsControls, ADropDownWhoseValueMatchesNoOptionShowsTheFirstAndReportsItWhenPicked)
{
    // Both fields append to this one list, so the emptiness check below covers the matching field
    // too.
    QStringList picked;
    const _DropField::Options options{{QStringLiteral("fifo"), QStringLiteral("FIFO")}, {QStringLiteral("lifo"), QStringLiteral("LIFO")}};
    _DropField matching(QStringLiteral("Costing"), QStringLiteral("lifo"), options, [&](const QString& v) { picked.append(v); });
    EXPECT_EQ(matching.box()->currentText(), QStringLiteral("LIFO"));

    // "average" is neither fifo nor lifo, so the box falls back to index 0.
    _DropField field(QStringLiteral("Costing"), QStringLiteral("average"), options, [&](const QString& v) { picked.append(v); });
    EXPECT_EQ(field.box()->currentIndex(), 0);
    EXPECT_EQ(field.box()->currentText(), QStringLiteral("FIFO"));
    EXPECT_TRUE(picked.isEmpty()) << "showing the first option stores nothing";
    // Picking the option already shown still reports its value.
    emit field.box()->activated(0);
    // QComboBox sends activated for every user choice, while currentIndexChanged stays silent when
    // index 0 is picked again. Emitting it does not move the box; only the report is tested.
    emit field.box()->activated(1);
    EXPECT_EQ(picked, (QStringList{QStringLiteral("fifo"), QStringLiteral("lifo")}));
}

TEST(SettingsControls, AnInputKeepsTheCaretOnItsOwnEchoAndTakesAValueFromOutside)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The callback captures this pointer by reference and uses it after the assignment, so it must
    // not run while the field is being built.
    _Inp* input = nullptr;
    QString held;
    // The parent stores every change and rebuilds the field with it, as sections do.
    input = new _Inp(QStringLiteral("Kabul"), QStringLiteral("City"), InpKeyboard::text, [&](const QString& text) {
        held = text;
        // QLineEdit::setText puts the caret at the end. If the echo were written back
        // unconditionally, X would give "KaXbul" with the caret at 6, and Y would land last, as
        // "KaXbulY".
        input->setValue(held);
    });
    layout->addWidget(input);
    window.show();
    QLineEdit* edit = input->edit();
    edit->setFocus();
    // Position 2 lies between "Ka" and "bul"; two typed characters bring the caret to 4.
    edit->setCursorPosition(2);
    QTest::keyClicks(edit, QStringLiteral("XY"));
    EXPECT_EQ(held, QStringLiteral("KaXYbul"));
    EXPECT_EQ(edit->text(), QStringLiteral("KaXYbul"));
    EXPECT_EQ(edit->cursorPosition(), 4) << "the caret stays where the user typed";

    input->setValue(QStringLiteral("KaXYbul")); // the same value again: nothing moves
    EXPECT_EQ(edit->cursorPosition(), 4);
    input->setValue(QStringLiteral("Herat")); // a value replaced from outside
    EXPECT_EQ(edit->text(), QStringLiteral("Herat"));
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal) << "nothing is masked";

    // The last argument is the enabled flag; the empty callback is enough because nothing is typed
    // here.
    _Inp disabled(QStringLiteral("a@b.c"), QString(), InpKeyboard::email, {}, false);
    EXPECT_FALSE(disabled.edit()->isEnabled());
}

TEST(SettingsControls, ASaveButtonPressedTwiceWhileBusyRunsOnce)
{
    int presses = 0;
    _SaveBtn* button = nullptr;
    button = new _SaveBtn(false, [&] {
        ++presses;
        // Busy is set inside the press handler, before the first click returns. Set on a later
        // event-loop turn, it would let the second click through and presses would be 2.
        button->setBusy(true);
    }, QStringLiteral("Save Changes"));
    // The button has no parent, so this pointer frees it.
    std::unique_ptr<_SaveBtn> owner(button);
    button->show();
    EXPECT_TRUE(button->button()->text().contains(QStringLiteral("Save Changes")));
    QTest::mouseClick(button->button(), Qt::LeftButton);
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button->button()->isEnabled());
    EXPECT_TRUE(button->button()->text().isEmpty()) << "busy shows the spinner alone";
    button->setBusy(false);
    // This press turns the button busy again, which is why the count stops at 2.
    QTest::mouseClick(button->button(), Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(SettingsControls, TheEditLockShowsTheValuesUnderItsBannerAndLetsNothingThrough)
{
    struct Case {
        const char* name;
        bool canEdit;
        bool reacts;
    };
    const Case cases[] = {{"a user who may edit", true, true}, {"a user who may only view", false, false}};
    for (const Case& c : cases) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* form = new QWidget;
        auto* column = new QVBoxLayout(form);
        QStringList changes;
        // The switch and the input report into the same list, so a single report from either fails
        // the view-only case.
        auto* toggle = new _Toggle(QStringLiteral("Use batches"), QString(), true, [&](bool on) { changes.append(on ? "on" : "off"); });
        auto* input = new _Inp(QStringLiteral("INV-"), QString(), InpKeyboard::text, [&](const QString& t) { changes.append(t); });
        column->addWidget(toggle);
        column->addWidget(input);
        auto* lock = new _EditLock(c.canEdit, form);
        layout->addWidget(lock);
        window.resize(500, 300);
        window.show();
        // The layout must have run before the click below, which is placed by the switch's height.
        QApplication::processEvents();
        EXPECT_EQ(lock->findChild<_NoEditBanner*>() != nullptr, !c.canEdit) << c.name;
        EXPECT_TRUE(toggle->toggle()->isChecked()) << c.name << ": the value is drawn";
        EXPECT_EQ(input->edit()->text(), QStringLiteral("INV-")) << c.name;
        // The point is given, 8 pixels from the left edge at half height, because QTest would
        // otherwise click the centre of the widget.
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton, {}, QPoint(8, toggle->toggle()->height() / 2));
        input->edit()->setFocus();
        QTest::keyClicks(input->edit(), QStringLiteral("9"));
        EXPECT_EQ(!changes.isEmpty(), c.reacts) << c.name << ": " << changes.join(u',').toStdString();
        // A locked control must also keep its drawn value: a switch that flipped without reporting
        // would pass the check above.
        if (!c.canEdit) {
            EXPECT_TRUE(toggle->toggle()->isChecked()) << c.name;
            EXPECT_EQ(input->edit()->text(), QStringLiteral("INV-")) << c.name;
        }
    }
}

// A switch shows its state by where its knob stands, not only by colour: at the end of the
// track when on, at the start when off, and the ends swap in right-to-left.
TEST(SettingsControls, ASwitchDrawsAKnobAtTheEndItsStateNames)
{
    struct Case {
        const char* name;
        bool on;
        Qt::LayoutDirection direction;
        bool knobOnTheRight;
    };
    // The knob is on the right exactly when "on" and "right to left" differ: on in left-to-right
    // gives right, on in right-to-left gives left.
    const Case cases[] = {
        {"off, left to right", false, Qt::LeftToRight, false},
        {"on, left to right", true, Qt::LeftToRight, true},
        {"off, right to left", false, Qt::RightToLeft, true},
        {"on, right to left", true, Qt::RightToLeft, false},
    };
    for (const Case& c : cases) {
        _Toggle toggle(QStringLiteral("Print Automatically"), QString(), c.on, [](bool) {});
        toggle.setLayoutDirection(c.direction);
        toggle.resize(300, 40);
        toggle.show();
        QApplication::processEvents();
        auto* box = toggle.findChild<QCheckBox*>(QStringLiteral("toggleSwitch"));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->isChecked(), c.on) << c.name;
        // RGB32 pixels read back fully opaque, as qRgb builds them, so whole values can be
        // compared.
        const QImage picture = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The knob is the white disc: count its pixels in each half of the middle row band.
        int left = 0;
        int right = 0;
        // Seven rows around the middle are read; for a height of 24 these are rows 9 to 15.
        for (int y = picture.height() / 2 - 3; y <= picture.height() / 2 + 3; ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == qRgb(255, 255, 255))
                    ++(x < picture.width() / 2 ? left : right);
        // More than 20 white pixels is at least three a row on average. Only pure white counts, so
        // blended edge pixels drop out, and the other half may hold up to four strays.
        EXPECT_GT(c.knobOnTheRight ? right : left, 20) << c.name;
        EXPECT_LT(c.knobOnTheRight ? left : right, 5) << c.name;
    }
}

TEST(SettingsControls, SeparatedPutsADividerBetweenEveryTwoViews)
{
    QWidget a, b, c;
    // Three views need two dividers, five entries in all, with the views in their given order.
    const QList<QWidget*> three = _separated({&a, &b, &c});
    ASSERT_EQ(three.size(), 5);
    EXPECT_EQ(three[0], &a);
    EXPECT_TRUE(qobject_cast<_OptionDivider*>(three[1]));
    EXPECT_EQ(three[2], &b);
    EXPECT_TRUE(qobject_cast<_OptionDivider*>(three[3]));
    EXPECT_EQ(three[4], &c);
    // No layout has taken the dividers, so the test deletes them; the views live on the stack and
    // must not be deleted.
    delete three[1];
    delete three[3];
    // A lone view gets no divider, and an empty list stays empty rather than following the 2n - 1
    // rule down to -1.
    EXPECT_EQ(_separated({&a}), QList<QWidget*>{&a});
    EXPECT_TRUE(_separated({}).isEmpty());
}

} // namespace
