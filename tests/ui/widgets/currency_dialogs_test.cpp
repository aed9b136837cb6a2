/*
 * Drives the currency dialogs and the fiscal year notice through their own widgets: it types,
 * clicks and presses Escape, then checks labels, field messages and returned results. A dialog
 * built directly in a test is stepped through line by line without blocking. One opened by a call
 * that waits for its answer needs its actions queued beforehand with inNextDialog, which runs them
 * inside the dialog's event loop; the result is checked once the call returns. What such an action
 * sees is copied into locals of the test, because the dialog belongs to the call that opened it.
 */
#include "database/schema_tables.h"
#include "ui/widgets/base_currency_switch_dialog.h"
#include "ui/widgets/currency_edit_dialog.h"
#include "ui/widgets/currency_rate_calculator.h"
#include "ui/widgets/no_fiscal_year_notice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs once the next modal dialog is on screen.
template <typename Dialog>
void inNextDialog(std::function<void(Dialog&)> act)
{
    // The zero timer fires only when an event loop turns, which happens once the blocking call has
    // opened its dialog. So this must be called before that call, and locals that the action
    // captures by reference must live until it returns.
    QTimer::singleShot(0, [act = std::move(act)] {
        // The cast gives null when no modal dialog is active or when it is of another class, so an
        // action never runs on the wrong dialog.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "the dialog is open";
        act(*dialog);
    });
}

void pressEscape(QWidget& dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
}

// An existing row for the dialogs to edit. Its rate of 70 differs from the 1.0 a new currency
// starts with, so a test can tell the row's own rate from a fallback.
Currency usDollar()
{
    Currency row;
    row.id = QStringLiteral("usd");
    row.code = QStringLiteral("USD");
    row.symbol = QStringLiteral("$");
    row.nameEn = QStringLiteral("US Dollar");
    row.exchangeRate = 70;
    row.isActive = true;
    return row;
}

} // namespace

TEST(CurrencyEditDialog, TheSwitchRowAnswersOnTheSwitchAndBesideIt)
{
    // A null row means a new currency; the code is that of the present base currency, which the
    // note under the switch names.
    CurrencyEditDialog dialog(nullptr, QStringLiteral("AFN"));
    dialog.show();
    QWidget* row = dialog.baseSwitchRow();
    QAbstractButton* toggle = dialog.baseSwitch();
    ASSERT_TRUE(row && toggle);
    EXPECT_TRUE(dialog.baseSwitchNote()->isHidden());

    // Each click below flips the same state once: off to on by the switch, on to off beside it,
    // off to on by the label. A click handled by both the switch and its row would flip twice and
    // end where it began.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(dialog.state().isBase());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_FALSE(dialog.baseSwitchNote()->isHidden());
    EXPECT_TRUE(dialog.baseSwitchNote()->text().contains(QStringLiteral("(AFN)")));

    // Eight pixels in from the left edge at half height; childAt must find no child there, or the
    // click would test that child instead of the row.
    const QPoint beside(8, row->height() / 2);
    ASSERT_EQ(row->childAt(beside), nullptr) << "the click lands on the row itself";
    QTest::mouseClick(row, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(dialog.state().isBase());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(dialog.baseSwitchNote()->isHidden());

    // The label is part of the row too.
    auto* label = row->findChild<QLabel*>();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(dialog.state().isBase());

    // The two switches are independent: turning the currency inactive leaves it marked as base.
    QTest::mouseClick(dialog.activeSwitch(), Qt::LeftButton);
    EXPECT_FALSE(dialog.state().isActive());
    EXPECT_TRUE(dialog.state().isBase());
}

// Saves twice: first with fields that fail, which must leave the dialog open without a result,
// then with valid ones, which must clear the messages and accept.
TEST(CurrencyEditDialog, SaveShowsTheMessagesUnderTheFieldsAndStaysOpen)
{
    CurrencyEditDialog dialog(nullptr, QStringLiteral("AFN"));
    dialog.show();
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("New Currency"));
    EXPECT_EQ(dialog.deleteButton(), nullptr);
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("Save"));
    EXPECT_EQ(dialog.rateField()->text(), QStringLiteral("1.0"));
    EXPECT_EQ(dialog.codeChip()->text(), QStringLiteral("—"));
    EXPECT_TRUE(dialog.nameArField()->alignment() & Qt::AlignRight);

    // Two letters are enough to update the chip, shown in capitals, but too few to pass the check
    // for three characters on saving.
    dialog.codeField()->setText(QStringLiteral("us"));
    EXPECT_EQ(dialog.codeChip()->text(), QStringLiteral("US")) << "the chip follows the typing";
    dialog.rateField()->setText(QStringLiteral("abc"));
    dialog.saveButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.currencyResult().has_value());
    EXPECT_EQ(dialog.errorOf(dialog.nameEnField()), QStringLiteral("Required"));
    EXPECT_EQ(dialog.errorOf(dialog.codeField()), QStringLiteral("3 characters"));
    EXPECT_EQ(dialog.errorOf(dialog.symbolField()), QStringLiteral("Required"));
    EXPECT_EQ(dialog.errorOf(dialog.rateField()), QStringLiteral("Valid number"));
    // The Arabic name may stay empty, so it gets no message although it was never filled.
    EXPECT_EQ(dialog.errorOf(dialog.nameArField()), QString());

    dialog.nameEnField()->setText(QStringLiteral("US Dollar"));
    // The spaces and small letters are deliberate: the result must hold the trimmed code in
    // capitals, " usd " becoming "USD".
    dialog.codeField()->setText(QStringLiteral(" usd "));
    dialog.symbolField()->setText(QStringLiteral("$"));
    dialog.rateField()->setText(QStringLiteral("70"));
    dialog.saveButton()->click();
    EXPECT_EQ(dialog.currencyResult(), (CurrencyDialogResult{"save", "US Dollar", "", "USD", "$", 70.0, false, true}));
    EXPECT_EQ(dialog.errorOf(dialog.rateField()), QString()) << "passed fields lose their message";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(CurrencyEditDialog, DeleteReturnsAtOnceAndCloseReturnsNothing)
{
    const Currency usd = usDollar();
    inNextDialog<CurrencyEditDialog>([](CurrencyEditDialog& dialog) {
        // A rate that would stop a save. Deleting must return all the same, as it does not check
        // the fields.
        dialog.rateField()->setText(QStringLiteral("abc"));
        ASSERT_NE(dialog.deleteButton(), nullptr);
        dialog.deleteButton()->click();
    });
    const auto deleted = showCurrencyEditDialog(nullptr, &usd, QStringLiteral("AFN"));
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(deleted->action, QStringLiteral("delete"));
    // The text "abc" is no number, so the result carries 1.0 and not the 70 of the row.
    EXPECT_EQ(deleted->rate, 1.0);

    inNextDialog<CurrencyEditDialog>([](CurrencyEditDialog& dialog) {
        // An edit is made before Escape to show that typed changes are dropped, not returned.
        dialog.nameEnField()->setText(QStringLiteral("Changed"));
        pressEscape(dialog);
    });
    EXPECT_FALSE(showCurrencyEditDialog(nullptr, &usd, QStringLiteral("AFN")).has_value()) << "Escape";
    inNextDialog<CurrencyEditDialog>([](CurrencyEditDialog& dialog) { dialog.closeButton()->click(); });
    EXPECT_FALSE(showCurrencyEditDialog(nullptr, &usd, QStringLiteral("AFN")).has_value()) << "the close button";
}

// The calculator opens on top of the edit dialog, and its figure must reach both the rate field
// and the state behind it.
TEST(CurrencyEditDialog, TheCalculatorLinkFillsTheRate)
{
    CurrencyEditDialog dialog(nullptr, QStringLiteral("AFN"));
    dialog.show();
    dialog.codeField()->setText(QStringLiteral("usd"));
    QString title;
    inNextDialog<CurrencyRateCalculatorDialog>([&title](CurrencyRateCalculatorDialog& calculator) {
        title = calculator.titleLabel()->text();
        // 1000 divided by 14.3 is 69.93006993006..., which arrives rounded to ten decimals as
        // 69.9300699301. Division is what the calculator starts with, so no mode is pressed here.
        calculator.amountField()->setText(QStringLiteral("1000"));
        calculator.rateField()->setText(QStringLiteral("14.3"));
        calculator.applyButton()->click();
    });
    dialog.calculatorLink()->click();
    EXPECT_EQ(title, QStringLiteral("1 AFN == USD"));
    EXPECT_EQ(dialog.rateField()->text(), QStringLiteral("69.9300699301"));
    EXPECT_EQ(dialog.state().rate, QStringLiteral("69.9300699301"));
    EXPECT_TRUE(dialog.isVisible()) << "the edit dialog stays open";
}

TEST(CurrencyEditDialog, TheBaseRowShowsItsRateNoteAndNoSwitch)
{
    // Turns the dollar row into the base currency, whose rate is 1. Such a row can be neither
    // deleted nor switched, so those accessors return null and a note stands in the switch's
    // place.
    Currency afn = usDollar();
    afn.code = QStringLiteral("AFN");
    afn.exchangeRate = 1;
    afn.isBase = true;
    CurrencyEditDialog dialog(&afn, QStringLiteral("AFN"));
    EXPECT_EQ(dialog.deleteButton(), nullptr);
    EXPECT_EQ(dialog.baseSwitchRow(), nullptr);
    ASSERT_NE(dialog.baseRowNote(), nullptr);
    EXPECT_EQ(dialog.rateLabel()->text(), QStringLiteral("Exchange Rate"));
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Update Currency"));
    EXPECT_EQ(dialog.saveButton()->text(), QStringLiteral("Update"));
}

TEST(CurrencyRateCalculatorDialog, FollowsTheTypingAndAppliesBeforeClosing)
{
    int applied = 0;
    bool openWhenApplied = false;
    // Set by the action below while the dialog is open, so that the callback can ask whether the
    // dialog is still visible at the moment it applies.
    CurrencyRateCalculatorDialog* seen = nullptr;
    QString received;
    auto onApply = [&](const QString& text) {
        ++applied;
        received = text;
        openWhenApplied = seen && seen->isVisible();
    };
    inNextDialog<CurrencyRateCalculatorDialog>([&](CurrencyRateCalculatorDialog& dialog) {
        seen = &dialog;
        EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("1 AFN == USD"));
        EXPECT_TRUE(dialog.divideButton()->isChecked());
        EXPECT_FALSE(dialog.multiplyButton()->isChecked());
        EXPECT_EQ(dialog.applyButton()->text(), QStringLiteral("Apply (1)"));
        // Dividing by zero has no result, so there is nothing to apply and the button is disabled.
        dialog.rateField()->setText(QStringLiteral("0"));
        EXPECT_FALSE(dialog.applyButton()->isEnabled());
        // An emptied amount counts as 0 in the title.
        dialog.amountField()->clear();
        EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("0 AFN == USD"));
        // Multiplying gives 0.5 × 140 = 70, the figure on the button and the text the callback
        // receives. Dividing would give a different one, so this also shows that the mode took
        // effect.
        dialog.amountField()->setText(QStringLiteral("0.5"));
        dialog.rateField()->setText(QStringLiteral("140"));
        QTest::mouseClick(dialog.multiplyButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.multiplyButton()->isChecked());
        EXPECT_FALSE(dialog.divideButton()->isChecked());
        QTest::mouseClick(dialog.multiplyButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.multiplyButton()->isChecked()) << "a second press keeps the choice";
        EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("0.5 AFN == USD"));
        EXPECT_EQ(dialog.applyButton()->text(), QStringLiteral("Apply (70)"));
        dialog.applyButton()->click();
    });
    showCurrencyRateCalculator(nullptr, QStringLiteral("AFN"), onApply, QStringLiteral("USD"));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(received, QStringLiteral("70"));
    EXPECT_TRUE(openWhenApplied) << "the field gets the figure before the dialog goes";

    // Escape and the close button are tried with the same callback, so the count staying at 1
    // covers both ways out.
    inNextDialog<CurrencyRateCalculatorDialog>([](CurrencyRateCalculatorDialog& dialog) { pressEscape(dialog); });
    showCurrencyRateCalculator(nullptr, QStringLiteral("AFN"), onApply, QStringLiteral("USD"));
    inNextDialog<CurrencyRateCalculatorDialog>([](CurrencyRateCalculatorDialog& dialog) { dialog.closeButton()->click(); });
    showCurrencyRateCalculator(nullptr, QStringLiteral("AFN"), onApply, QStringLiteral("USD"));
    EXPECT_EQ(applied, 1) << "closing never applies";
}

TEST(BaseCurrencySwitchDialog, YesOnlyFromTheConfirmButton)
{
    struct Case {
        const char* what;
        const char* button; // null: Escape
        bool answer;
    };
    // The null button stands for Escape, which must answer no just like the cancel button.
    const Case cases[] = {{"confirm", "confirm", true}, {"cancel", "cancel", false}, {"Escape", nullptr, false}};
    for (const Case& c : cases) {
        QString title;
        QString message;
        inNextDialog<QDialog>([&](QDialog& dialog) {
            // The dialog is reached only as a QDialog, so its parts are found by object name;
            // "title", "message", "confirm" and "cancel" have to stay as they are in the dialog.
            title = dialog.findChild<QLabel*>(QStringLiteral("title"))->text();
            message = dialog.findChild<QLabel*>(QStringLiteral("message"))->text();
            if (c.button)
                dialog.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            else
                pressEscape(dialog);
        });
        // The new base comes first, then the old one, then the rate read as old units for one new
        // unit: 1 USD = 69.5 AFN.
        EXPECT_EQ(confirmBaseCurrencySwitch(nullptr, QStringLiteral("USD"), QStringLiteral("AFN"), 69.5), c.answer) << c.what;
        EXPECT_EQ(title, QStringLiteral("Change base currency to USD?")) << c.what;
        EXPECT_TRUE(message.contains(QStringLiteral("1 USD = 69.5 AFN"))) << c.what;
    }
}

TEST(NoFiscalYearNotice, ItsButtonGoesToTheAccountsHub)
{
    // Declared before the host, and so destroyed after it: the notice, a child of the host, keeps
    // a callback that refers to this list.
    QStringList visited;
    QWidget host;
    host.resize(1000, 600);
    auto* notice = new NoFiscalYearNotice([&](const QString& location) { visited.append(location); }, &host);
    notice->resize(host.size());
    host.show();
    // Lets the layout run first; the width and the click position below depend on it.
    QApplication::processEvents();
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("No open fiscal year covers today"));
    EXPECT_EQ(notice->fiscalYearButton()->text(), QStringLiteral("Fiscal Year"));
    // The host is 1000 wide, so the limit of 420 shows that the panel around the button does not
    // stretch with it.
    EXPECT_LE(notice->fiscalYearButton()->parentWidget()->width(), 420);
    QTest::mouseClick(notice->fiscalYearButton(), Qt::LeftButton);
    EXPECT_EQ(visited, QStringList{QStringLiteral("/accounts")});
}
