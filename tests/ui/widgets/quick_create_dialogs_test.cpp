/*
 * Checks the small dialogs that create a brand, a unit or a warehouse without leaving the current
 * screen. Keys and clicks go to widgets found by object name, and the outcome is read from the
 * recorded calls or the database and from the dialog's result. A save must happen once however
 * often it is triggered, and a blank name or a failed save must leave the dialog open with its
 * text intact. The master data tests use a recorded operation in place of storage, while the
 * warehouse tests write to a real business file.
 */
#include "ui/widgets/create_master_data_dialog.h"
#include "ui/widgets/create_warehouse_dialog.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "support/business_file.h"
#include "support/wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Stands in for the storing operation. The function it returns points back to this object, so the
// object must outlive the dialog, and setting fail later affects a dialog that is already open.
struct CreateCalls {
    QList<MasterDataNames> received;
    bool fail = false;
    CreateMasterDataDialog::OnCreate operation()
    {
        return [this](const MasterDataNames& names) -> QVariant {
            // Recorded before the failure is raised, so an attempt that throws is counted too.
            received.append(names);
            if (fail)
                throw std::runtime_error("disk full");
            // The id follows the number of calls so far: the first gives "row-1", and a second
            // save would give "row-2".
            return QStringLiteral("row-%1").arg(received.size());
        };
    }
};

// Key events sent to a field tell little unless it really has the focus, and focus needs an active
// window, so both are waited for.
void showAndFocus(QDialog& dialog, QLineEdit* first)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(processEventsUntil([first] { return first->hasFocus(); })) << "the name field takes the focus";
}

} // namespace

TEST(CreateMasterDataDialog, EnterMovesOnUntilTheDescriptionWhichSavesOnce)
{
    CreateCalls calls;
    CreateMasterDataDialog dialog(MasterDataType::brand, calls.operation());
    auto* nameEn = dialog.findChild<QLineEdit*>(QStringLiteral("nameEn"));
    auto* nameAr = dialog.findChild<QLineEdit*>(QStringLiteral("nameAr"));
    auto* description = dialog.findChild<QTextEdit*>(QStringLiteral("description"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Create Brand"));
    showAndFocus(dialog, nameEn);

    QTest::keyClicks(nameEn, "  Nike ");
    QTest::keyClick(nameEn, Qt::Key_Return);
    EXPECT_TRUE(nameAr->hasFocus());
    EXPECT_TRUE(calls.received.isEmpty()) << "Enter in the English name does not save";
    // A name made only of blanks counts as not given, so it arrives as nullopt rather than as an
    // empty string.
    QTest::keyClicks(nameAr, "   ");
    QTest::keyClick(nameAr, Qt::Key_Return);
    EXPECT_TRUE(description->hasFocus());
    QTest::keyClicks(description, " sports ");
    // Both the main and the keypad Enter are pressed in the description; the first saves and the
    // second must not save again.
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClick(description, Qt::Key_Enter);
    ASSERT_EQ(calls.received.size(), 1);
    // Surrounding blanks are trimmed from each field: "  Nike " arrives as "Nike" and " sports "
    // as "sports".
    EXPECT_EQ(calls.received[0], (MasterDataNames{QStringLiteral("Nike"), std::nullopt, QStringLiteral("sports")}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.created(), QVariant(QStringLiteral("row-1")));
}

TEST(CreateMasterDataDialog, ABlankNameOrAFailureKeepsTheDialogOpen)
{
    CreateCalls calls;
    CreateMasterDataDialog dialog(MasterDataType::unit, calls.operation());
    auto* nameEn = dialog.findChild<QLineEdit*>(QStringLiteral("nameEn"));
    showAndFocus(dialog, nameEn);
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("create"));
    nameEn->setText(QStringLiteral("   "));
    create->click();
    EXPECT_TRUE(calls.received.isEmpty()) << "a blank English name never reaches the operation";
    EXPECT_TRUE(dialog.isVisible());

    // The operation now throws. The dialog has to absorb that, leave its saving state and enable
    // the button again, so the user can retry with the same name.
    calls.fail = true;
    nameEn->setText(QStringLiteral("Kilogram"));
    create->click();
    EXPECT_EQ(calls.received.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isSaving());
    EXPECT_TRUE(create->isEnabled());
    EXPECT_EQ(nameEn->text(), QStringLiteral("Kilogram"));

    dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The failed attempt must leave nothing behind that a caller could take for a created row.
    EXPECT_FALSE(dialog.created());
}

class CreateWarehouseDialogTest : public BusinessFileTest {
protected:
    // Counts rows in the table itself, so the check does not rest on what the dialog reports.
    qint64 warehouses() { return db().customSelect(QStringLiteral("SELECT COUNT(*) FROM warehouses")).scalar().toInt(); }
};

TEST_F(CreateWarehouseDialogTest, ADoubleClickStoresOneDefaultWarehouse)
{
    CreateWarehouseDialog dialog(db(), QStringLiteral("t1"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("nameEn"));
    showAndFocus(dialog, name);
    QTest::keyClicks(name, " Main Warehouse ");
    auto* create = dialog.findChild<QPushButton*>(QStringLiteral("create"));
    // The double click and the extra click press the button several times in a row; only the first
    // press may store a row.
    QTest::mouseDClick(create, Qt::LeftButton);
    QTest::mouseClick(create, Qt::LeftButton);
    EXPECT_EQ(warehouses(), 1);
    ASSERT_TRUE(dialog.created());
    EXPECT_EQ(dialog.created()->nameEn, QStringLiteral("Main Warehouse"));
    // No warehouse existed before this one, so it becomes the default.
    EXPECT_TRUE(dialog.created()->isDefault);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CreateWarehouseDialogTest, EnterOnTheCancelButtonSavesAndABlankNameDoesNot)
{
    // Stores a first warehouse, so the one made through the dialog cannot become the default.
    createQuickWarehouse(db(), QStringLiteral("Main"), {});
    CreateWarehouseDialog dialog(db(), QString());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("nameEn"));
    showAndFocus(dialog, name);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(warehouses(), 1) << "a blank name is refused";
    EXPECT_TRUE(dialog.isVisible());

    name->setText(QStringLiteral("Depot"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancel"));
    // With the focus on Cancel, Enter still saves: the key means save anywhere in this dialog, and
    // only a click cancels.
    cancel->setFocus();
    ASSERT_TRUE(processEventsUntil([cancel] { return cancel->hasFocus(); }));
    QTest::keyClick(cancel, Qt::Key_Enter);
    EXPECT_EQ(warehouses(), 2);
    ASSERT_TRUE(dialog.created());
    EXPECT_FALSE(dialog.created()->isDefault) << "only the first warehouse is the default";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(CreateWarehouseDialogTest, ADatabaseFailureKeepsTheDialogOpenWithTheName)
{
    // Without its table the insert must fail, which stands for any database error during the save.
    db().customStatement(QStringLiteral("DROP TABLE warehouses"));
    CreateWarehouseDialog dialog(db(), QString());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("nameEn"));
    showAndFocus(dialog, name);
    name->setText(QStringLiteral("Depot"));
    dialog.findChild<QPushButton*>(QStringLiteral("create"))->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.created());
    EXPECT_FALSE(dialog.isSaving());
    EXPECT_EQ(name->text(), QStringLiteral("Depot"));
}

TEST(QuickCreateDialogs, TitlesAndFieldsSpeakTheChosenLanguage)
{
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    CreateMasterDataDialog brand(MasterDataType::brand, [](const MasterDataNames&) { return QVariant(); });
    EXPECT_EQ(brand.findChild<QLabel*>(QStringLiteral("title"))->text(), QString::fromUtf8("ایجاد برند"));
    EXPECT_EQ(brand.findChild<QPushButton*>(QStringLiteral("create"))->text(), QString::fromUtf8("ایجاد"));
    // Checks every label for the English word, so a field caption left untranslated is caught even
    // though only the title and the button are compared exactly.
    for (const QLabel* label : brand.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Name"))) << label->text().toStdString();
    // The hook is global: it is cleared so that the next dialog, and later tests, get the English
    // texts again.
    kv::setTranslateHook({});
    CreateMasterDataDialog english(MasterDataType::brand, [](const MasterDataNames&) { return QVariant(); });
    EXPECT_EQ(english.findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Create Brand"));
}
