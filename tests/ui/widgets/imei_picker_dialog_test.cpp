/*
 * Drives the number picker the way a scanner, a keyboard and a mouse would, against four offered
 * rows. The fixture shows a host window and opens the dialog over it with real focus, because a
 * scan goes to whichever widget has the focus. Ticks live in the dialog's state, and the entry
 * narrows the rows listed. Just saving turns the ticks into a result; the other ways of closing
 * leave none.
 */
#include "base/localization/translate.h"
#include "ui/widgets/imei_picker_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

ProductImei imeiRow(const char* id, const char* number)
{
    ProductImei row;
    row.id = QString::fromLatin1(id);
    row.productId = QStringLiteral("phone");
    row.imei = QString::fromLatin1(number);
    row.status = QStringLiteral("available");
    return row;
}

QStringList idsOf(const QList<ProductImei>& rows)
{
    QStringList ids;
    for (const ProductImei& row : rows)
        ids << row.id;
    return ids;
}

// A window for the dialog to stand over, and the dialog shown on it with the focus where a
// user would find it.
class ImeiDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        // The host's own activation must not arrive after the dialog's.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Returns the dialog shown, active and with its pending events handled, so the focus has
    // settled before a test types. An empty offer is replaced by the four standard rows, so a test
    // that needs an empty dialog has to construct it directly.
    std::unique_ptr<ImeiPickerDialog> open(const QStringList& initial = {}, QList<ProductImei> offered = {})
    {
        if (offered.isEmpty())
            offered = options;
        auto dialog = std::make_unique<ImeiPickerDialog>(&host, offered, QStringLiteral("Phone X"), initial);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QApplication::processEvents();
        return dialog;
    }
    // A scanner: the characters, then Enter, into whatever has the focus.
    static void scan(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
        // The focus is looked up again for Enter, as a real scanner would reach whatever has the
        // focus after the last character.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Reads the rows in the list widget itself, so a row filtered out is absent from the result.
    static QStringList shownNumbers(const ImeiPickerDialog& dialog)
    {
        QStringList numbers;
        for (int i = 0; i < dialog.list()->count(); ++i)
            numbers << dialog.list()->item(i)->text();
        return numbers;
    }
    static void clickRow(ImeiPickerDialog& dialog, const QString& number)
    {
        for (int i = 0; i < dialog.list()->count(); ++i) {
            QListWidgetItem* item = dialog.list()->item(i);
            if (item->text() == number) {
                // visualItemRect gives viewport coordinates, so the click goes to the viewport and
                // not to the list.
                QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, dialog.list()->visualItemRect(item).center());
                return;
            }
        }
        FAIL() << "no row " << number.toStdString();
    }

    QWidget host;
    // The order matters, since results are expected in it. The first two share "AA" so that a
    // filter can leave two rows and then one, and the last is stored in lower case to show that
    // just the typed side is converted.
    const QList<ProductImei> options
        = {imeiRow("i1", "AAA111"), imeiRow("i2", "AAB222"), imeiRow("i3", "BBB333"), imeiRow("i4", "ccc444")};
};

TEST_F(ImeiDialogTest, AScanTicksAndASecondScanUnticks)
{
    auto dialog = open();
    EXPECT_EQ(QApplication::focusWidget(), dialog->searchField()) << "the entry has the focus from the start";
    scan(QStringLiteral("AAA111"));
    EXPECT_TRUE(dialog->state().isSelected(QStringLiteral("i1")));
    EXPECT_EQ(dialog->searchField()->text(), "") << "a match empties the entry";
    EXPECT_TRUE(dialog->isVisible()) << "the scanner's Enter presses no button";
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("imeiSelectedCount"))->text(),
              kv::t(QStringLiteral("imeiSelectedCount"), {{QStringLiteral("count"), QStringLiteral("1")}}));
    scan(QStringLiteral("AAA111"));
    EXPECT_FALSE(dialog->state().isSelected(QStringLiteral("i1")));
    EXPECT_EQ(QApplication::focusWidget(), dialog->searchField());
}

TEST_F(ImeiDialogTest, TypedTextIsComparedUpperCaseWithoutSpaces)
{
    auto dialog = open();
    struct Case {
        const char* name;
        QString typed;
        QStringList ticked;
        QString left; // what stays in the entry
    };
    // The cases share one dialog, so ticks add up: i3 after the first, then i2 and i3, listed in
    // offered order. In the last, "ccc444" is compared as "CCC444", which is not the stored
    // "ccc444", so nothing is ticked and the text stays.
    const Case cases[] = {
        {"lower case finds an upper-case number", QStringLiteral("bbb333"), {QStringLiteral("i3")}, QString()},
        {"spaces inside a scan are dropped", QStringLiteral("AAB 222"), {QStringLiteral("i2"), QStringLiteral("i3")}, QString()},
        {"a lower-case stored number is not found by its own letters",
         QStringLiteral("ccc444"),
         {QStringLiteral("i2"), QStringLiteral("i3")},
         QStringLiteral("ccc444")},
    };
    for (const Case& c : cases) {
        scan(c.typed);
        EXPECT_EQ(idsOf(dialog->state().chosen()), c.ticked) << c.name;
        EXPECT_EQ(dialog->searchField()->text(), c.left) << c.name;
        // Text left by one case would otherwise run together with the next scan, as "ccc444" does
        // stay in the entry.
        dialog->searchField()->clear();
        dialog->state().setQuery(QString());
    }
    QTest::keyClicks(dialog->searchField(), QStringLiteral(" a\tb "));
    EXPECT_EQ(dialog->searchField()->text(), "ab") << "white space cannot be entered";
}

TEST_F(ImeiDialogTest, EnterTicksTheOneVisibleRowAndDoesNothingWithTwo)
{
    auto dialog = open();
    QTest::keyClicks(dialog->searchField(), QStringLiteral("aa"));
    EXPECT_EQ(shownNumbers(*dialog), (QStringList{QStringLiteral("AAA111"), QStringLiteral("AAB222")}));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_EQ(dialog->state().selectedCount(), 0) << "two rows visible and no exact number";
    EXPECT_EQ(dialog->searchField()->text(), "aa");

    // The entry now reads "aab", which is no full number but leaves a single row, and that is
    // enough for Enter to tick it.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("b"));
    EXPECT_EQ(shownNumbers(*dialog), QStringList{QStringLiteral("AAB222")});
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_TRUE(dialog->state().isSelected(QStringLiteral("i2")));
    EXPECT_EQ(shownNumbers(*dialog).size(), 4) << "the filter is cleared with the entry";

    // All four rows are listed again, and the one tick made above must neither be undone nor
    // joined by another.
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_EQ(dialog->state().selectedCount(), 1) << "Enter on an empty entry does nothing";
}

TEST_F(ImeiDialogTest, TheResultKeepsTheOfferedOrderAndFilteredTicksStay)
{
    // i4 is ticked from the start, then i3 and i1 are clicked, yet the result comes back as i1,
    // i3, i4. The filter typed before saving hides all three, which must not drop them.
    auto dialog = open({QStringLiteral("i4")});
    clickRow(*dialog, QStringLiteral("BBB333"));
    clickRow(*dialog, QStringLiteral("AAA111"));
    QTest::keyClicks(dialog->searchField(), QStringLiteral("AAB"));
    EXPECT_EQ(shownNumbers(*dialog), QStringList{QStringLiteral("AAB222")});
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->chosen());
    EXPECT_EQ(idsOf(*dialog->chosen()), (QStringList{QStringLiteral("i1"), QStringLiteral("i3"), QStringLiteral("i4")}));
}

TEST_F(ImeiDialogTest, SavingNothingIsAnEmptyListAndEveryOtherCloseIsNone)
{
    {
        auto dialog = open();
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The result is an optional list: saving without ticks gives a list that is present but
        // empty, while a cancelled dialog gives no list. Callers can therefore tell "none wanted"
        // from "leave as it was".
        ASSERT_TRUE(dialog->chosen());
        EXPECT_TRUE(dialog->chosen()->isEmpty());
    }
    const auto tick = [](ImeiPickerDialog& d) { d.state().toggle(QStringLiteral("i1")); };
    struct Case {
        const char* name;
        std::function<void(ImeiPickerDialog&)> close;
    };
    const Case cases[] = {
        {"cancel", [](ImeiPickerDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        {"the close icon",
         [](ImeiPickerDialog& d) { QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton); }},
        {"a press beside the card", [](ImeiPickerDialog& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"Escape", [](ImeiPickerDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        auto dialog = open();
        // A tick is made first, so the check proves that closing throws away a real selection and
        // not merely an empty one.
        tick(*dialog);
        c.close(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        EXPECT_FALSE(dialog->chosen()) << c.name;
    }
}

TEST_F(ImeiDialogTest, AnEmptyOfferSaysSoAndStillSaves)
{
    // Built directly because open would swap the empty offer for the standard rows.
    ImeiPickerDialog empty(&host, {}, QStringLiteral("Phone X"));
    empty.show();
    QApplication::processEvents();
    EXPECT_TRUE(empty.findChild<QLabel*>(QStringLiteral("imeiEmpty"))->isVisible());
    EXPECT_FALSE(empty.list()->isVisible());
    QTest::mouseClick(empty.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(empty.chosen());
    EXPECT_TRUE(empty.chosen()->isEmpty());
}

TEST_F(ImeiDialogTest, TheModalCallWaitsForTheChoice)
{
    // Queued first, since the modal call below returns only once the dialog has closed; its event
    // loop runs this lambda.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ImeiPickerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(dialog->searchField(), QStringLiteral("bbb333"));
        QTest::keyClick(dialog->searchField(), Qt::Key_Return);
        dialog->saveButton()->click();
    });
    // i2 comes in ticked and typing "bbb333" adds i3, so the saved result holds both.
    const auto chosen = showImeiPickerDialog(&host, options, QStringLiteral("Phone X"), {QStringLiteral("i2")});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(idsOf(*chosen), (QStringList{QStringLiteral("i2"), QStringLiteral("i3")}));
}

} // namespace
