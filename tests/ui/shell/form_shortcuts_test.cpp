/*
 * Sends key presses to a window with two FormShortcuts and counts which handlers run. One form at
 * a time is in charge: the one that holds the focus or, when neither does, the one opened last.
 * Each test therefore sets the focus before it presses a key.
 */
#include "ui/shell/form_shortcuts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Two forms side by side in one window, each with a field and a save that counts.
class FormShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        m_firstField = new QLineEdit;
        m_secondField = new QLineEdit;
        // The order of creation matters: the second form is made later and so counts as the last
        // opened.
        m_first = new FormShortcuts({{QStringLiteral("saveSale"), [this] { ++m_firstSaves; }}}, m_firstField);
        m_second = new FormShortcuts({{QStringLiteral("savePurchase"), [this] { ++m_secondSaves; }},
                                      {QStringLiteral("newVendor"), [this] { ++m_vendors; }}},
                                     m_secondField);
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        m_window->show();
        // Focus only takes effect in an active window, and the pending events must run before the
        // first key press.
        QApplication::setActiveWindow(m_window);
        QApplication::processEvents();
    }
    void TearDown() override { delete m_window; }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }

    QWidget* m_window = nullptr;
    QLineEdit* m_firstField = nullptr;
    QLineEdit* m_secondField = nullptr;
    FormShortcuts* m_first = nullptr;
    FormShortcuts* m_second = nullptr;
    int m_firstSaves = 0;
    int m_secondSaves = 0;
    int m_vendors = 0;
};

TEST_F(FormShortcutsTest, TheFormHoldingTheFocusActsElseTheLastOpened)
{
    m_firstField->setFocus();
    press(m_firstField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_firstSaves, 1);
    EXPECT_EQ(m_secondSaves, 0);

    m_secondField->setFocus();
    press(m_secondField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_secondSaves, 1);
    EXPECT_EQ(m_firstSaves, 1);

    m_secondField->clearFocus();
    m_firstField->clearFocus();
    press(m_window, Qt::Key_S, Qt::ControlModifier);
    // Neither field has the focus now, so the last opened form acts and its count goes from 1 to
    // 2.
    EXPECT_EQ(m_secondSaves, 2);
}

TEST_F(FormShortcutsTest, CtrlShiftSIsNoSaveAndAnAbsentHandlerDoesNothing)
{
    m_firstField->setFocus();
    press(m_firstField, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_firstSaves, 0);
    // The field got the key instead.
    m_first->setHandler(QStringLiteral("saveSale"), {});
    // The action is still bound, but its handler is an empty function, which must be passed over:
    // calling it would throw.
    press(m_firstField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_firstSaves, 0);
    // Ctrl+Shift+A is the second form's; the first, in charge, does not pass it on.
    press(m_firstField, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_vendors, 0);
    m_secondField->setFocus();
    press(m_secondField, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_vendors, 1);
}

TEST_F(FormShortcutsTest, ARebindingTakesEffect)
{
    // The override names the saveSale action, and its new key replaces the old one instead of
    // adding to it: Ctrl+S stops saving and F11 alone saves.
    ShortcutMap bindings = resolveShortcuts(QStringLiteral(R"({"saveSale": {"key": 4294969355, "label": "F11"}})"));
    m_first->setBindings(bindings);
    m_firstField->setFocus();
    press(m_firstField, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_firstSaves, 0);
    press(m_firstField, Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(m_firstSaves, 1);
}

} // namespace
