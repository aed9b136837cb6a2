/*
 * Drives the product form through its controls and keys and checks what it shows, stores,
 * announces and navigates to. The fixture gives each test a database with one warehouse and two
 * units, full rights, and an environment whose callbacks answer with fixed values or record the
 * call. A test arranges settings or rights, opens the form, acts, and lets settle() handle pending
 * events before it looks. The form is also tried as a modal dialog, as a tab of the products hub
 * and as a routed page, which differ in their leading button and in what follows a save.
 */
#include "base/permission_catalogue.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/catalogue_screens.h"
#include "features/catalogue/products_hub_screen.h"
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"
#include "session/permission_state.h"
#include "support/application_sign_in.h"
#include "ui/shell/screen_registry.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"
#include "ui/widgets/product_form_opener.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ProductFormScreenTest : public CatalogueFileTest {
protected:
    void SetUp() override
    {
        // The base goes first because the statements below need the database it provides.
        CatalogueFileTest::SetUp();
        // The host collects the notes that noteTitles() reads, and it is the window from which the
        // dialogs take their size.
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1300, 900);
        // Every right is granted at the start. A test that needs fewer takes this map, narrows one
        // module and sets the whole map again.
        m_rights.setPermissions(allPermissions());
        // With one warehouse, marked as default, a new form starts with one stock row and has no
        // second one to offer.
        db().customStatement(
            QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en, is_default) VALUES ('w1', 't1', 'Main', 1)"), {},
            {QStringLiteral("warehouses")});
        addUnit(QStringLiteral("pc"), QStringLiteral("Piece"));
        addUnit(QStringLiteral("box"), QStringLiteral("Box"));
    }
    void TearDown() override
    {
        // The screen and the host go before the base. The environment of the screen refers to the
        // database without owning it, so the screen must not outlive it.
        m_screen.reset();
        m_host.reset();
        CatalogueFileTest::TearDown();
    }
    // Callbacks that reach the database, count pushes or record routes capture the fixture, so an
    // environment and the screens built from it must not outlive the test.
    CatalogueEnvironment env()
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        // The deleter does nothing because the fixture owns the database. With the default
        // deleter, the last copy of the pointer to go would delete an object it does not own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // A pointer and not a copy, so a later setPermissions() reaches a form that is already
        // open.
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // A fixed time keeps the results independent of the day on which the tests run.
        e.clock = [] { return QDateTime(QDate(2026, 6, 1), QTime(9, 0)); };
        e.navigate = [this](const QString& to) { m_visited.append(to); };
        // With no currencies, the price fields have only the base symbol from the next callback to
        // show.
        e.currencies = [] { return std::vector<Currency>{}; };
        e.baseSymbol = [] { return QStringLiteral("؋"); };
        return e;
    }
    // Replaces any earlier screen and returns once the first events are handled. The helpers that
    // read m_screen need this call first, since the pointer is null until then.
    AddEditProductScreen& open(AddEditProductOptions options = {})
    {
        m_screen = std::make_unique<AddEditProductScreen>(env(), options);
        m_screen->resize(1200, 900);
        m_screen->show();
        settle();
        return *m_screen;
    }
    // Handling one event can post another, such as a new layout after a change of data, so the
    // queue is run three times. It does not wait for timers that are not yet due.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // A control that is switched off is not built at all, so control() returns null for it;
    // isVisible() plays no part. The fixed list sets the order of the result, and a control whose
    // name is not in it is never reported, so a new field has to be added here as well.
    QStringList shownControls() const
    {
        QStringList names;
        for (const char* name : {"imageTile",
                                 "name",
                                 "genericName",
                                 "barcode",
                                 "sku",
                                 "batch",
                                 "productType",
                                 "category",
                                 "brand",
                                 "manufacturer",
                                 "pricingCurrency",
                                 "purchasePrice",
                                 "sellingPrice",
                                 "lowStock",
                                 "stockWarehouse",
                                 "stockQty",
                                 "unit1",
                                 "unit2",
                                 "unit2Factor",
                                 "unit3",
                                 "unit3Factor",
                                 "trackImeiToggle",
                                 "expiryDateBox",
                                 "alertMonths",
                                 "details",
                                 "custom1",
                                 "custom2",
                                 "custom3"})
            if (m_screen->control(QString::fromLatin1(name)))
                names << QString::fromLatin1(name);
        return names;
    }
    // Works because the controls carry their name as object name. Without any focus the result is
    // empty, which matches none of the expected names.
    QString focusedName() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : m_host->queue().notes())
            titles.append(note.title);
        return titles;
    }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<AddEditProductScreen> m_screen;
    int m_pushes = 0;
    // Holds the requested routes in order. Nothing clears it within a test, so a comparison covers
    // every navigation since the start.
    QStringList m_visited;
};

TEST_F(ProductFormScreenTest, WithoutSettingsRowsOnlyTheBasicFieldsShow)
{
    open();
    EXPECT_EQ(shownControls(),
              (QStringList{"imageTile", "name", "barcode", "sku", "productType", "category", "pricingCurrency", "purchasePrice",
                           "sellingPrice", "lowStock", "stockWarehouse", "stockQty", "unit1", "unit2", "unit2Factor", "unit3",
                           "unit3Factor", "details"}));
    EXPECT_EQ(m_screen->findChild<QWidget*>(QStringLiteral("section_customFieldsCount")), nullptr);
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("productFormTitle"))->text(), QStringLiteral("Add Product"));
    // The currency table is empty here, so the prefix is the base symbol of the environment with a
    // space added.
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("purchasePricePrefix"))->text(), QStringLiteral("؋ "));
    EXPECT_EQ(qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("stockQty")))->text(), QStringLiteral("0"));
    // The first stock row comes preset with the default warehouse, which its label marks.
    EXPECT_EQ(qobject_cast<QComboBox*>(m_screen->control(QStringLiteral("stockWarehouse")))->currentText(),
              QStringLiteral("Main (default)"));
    EXPECT_EQ(m_screen->findChild<QToolButton*>(QStringLiteral("stockRemove_0")), nullptr) << "one row, no remove";
    EXPECT_EQ(m_screen->findChild<QPushButton*>(QStringLiteral("addStockRowButton")), nullptr) << "as many rows as warehouses";
}

TEST_F(ProductFormScreenTest, SwitchesShowTheirFieldsAndLayTheFormOutAgain)
{
    // The form is opened before the settings are written, so the test shows that an open form
    // follows them.
    open();
    for (const char* key : {"show_generic_name", "use_batch", "show_brand", "show_manufacturer", "use_imei", "use_expiry"})
        setSetting(QString::fromLatin1(key), QStringLiteral("true"));
    // Only the exact text "false" hides the category, so an empty value keeps it.
    setSetting(QStringLiteral("show_category"), QStringLiteral(""));
    setSetting(QStringLiteral("misc_custom_fields_count"), QStringLiteral("7"));
    setSetting(QStringLiteral("custom_field2_label"), QStringLiteral("  "));
    settle();
    EXPECT_EQ(
        shownControls(),
        (QStringList{
            "imageTile",       "name",          "genericName",  "barcode",         "sku",           "batch",        "productType",
            "category",        "brand",         "manufacturer", "pricingCurrency", "purchasePrice", "sellingPrice", "lowStock",
            "stockWarehouse",  "stockQty",      "unit1",        "unit2",           "unit2Factor",   "unit3",        "unit3Factor",
            "trackImeiToggle", "expiryDateBox", "details",      "custom1",         "custom2",       "custom3"}))
        << "seven custom fields show three; alert months wait for a date";
    EXPECT_EQ(m_screen->switches().customFieldLabels.at(1), QStringLiteral("Custom Field 2"));
    m_screen->setExpiryDate(QDate(2027, 1, 31));
    settle();
    EXPECT_NE(m_screen->control(QStringLiteral("alertMonths")), nullptr);
    EXPECT_EQ(m_screen->findChild<QPushButton*>(QStringLiteral("expiryDateBox"))->text(), QStringLiteral("2027-01-31"));
    struct Months {
        const char* stored;
        int index;
    };
    // The index is one less than the months: "3" selects index 2. "12" is a number the box does
    // not offer and leaves it without a selection, -1. A text that is no number falls back to the
    // first entry, 0.
    for (const Months c : {Months{"3", 2}, Months{"12", -1}, Months{"soon", 0}}) {
        // This writes straight into the fields, past the form, so the same date is set again to
        // make the form show the new value. The box is looked up anew in each round because a new
        // layout may have replaced it.
        m_screen->state().fields().alertMonths = QString::fromLatin1(c.stored);
        m_screen->setExpiryDate(QDate(2027, 1, 31));
        settle();
        EXPECT_EQ(qobject_cast<QComboBox*>(m_screen->control(QStringLiteral("alertMonths")))->currentIndex(), c.index)
            << c.stored;
    }
    // Taking the date away must take the alert control away with it.
    m_screen->setExpiryDate(std::nullopt);
    settle();
    EXPECT_EQ(m_screen->control(QStringLiteral("alertMonths")), nullptr);
}

TEST_F(ProductFormScreenTest, EnterWalksTheFocusTableAndSavesFromTheLastField)
{
    setSetting(QStringLiteral("misc_custom_fields_count"), QStringLiteral("2"));
    open();
    auto* name = qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("name")));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Walnuts"));
    // The walk is tested in stretches, each begun by a setFocus(). This one ends at sku, and the
    // next starts at the purchase price.
    const QStringList walk{"barcode", "sku"};
    for (const QString& expected : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusedName(), expected);
    }
    m_screen->control(QStringLiteral("purchasePrice"))->setFocus();
    for (const QString& expected :
         {QStringLiteral("sellingPrice"), QStringLiteral("lowStock"), QStringLiteral("stockWarehouse")}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusedName(), expected);
    }
    // The quantity typed here is the one found in the stored product at the end.
    m_screen->control(QStringLiteral("stockQty"))->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("unit1"));
    m_screen->control(QStringLiteral("unit2Factor"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("unit3"));
    m_screen->control(QStringLiteral("unit3Factor"))->setFocus();
    for (const QString& expected : {QStringLiteral("details"), QStringLiteral("custom1"), QStringLiteral("custom2")}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focusedName(), expected);
    }
    // None of the Enter keys so far may have saved; only the one pressed in the last custom field
    // does.
    EXPECT_EQ(db().products().count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const auto products = db().products().select({});
    ASSERT_EQ(products.size(), 1u) << "Enter in the last custom field saves";
    EXPECT_EQ(products[0].nameEn, QStringLiteral("Walnuts"));
    // No unit was picked, so the typed 3 is stored without conversion.
    EXPECT_DOUBLE_EQ(products[0].quantity, 3);
    EXPECT_EQ(m_visited, QStringList{QStringLiteral("/products")});
    EXPECT_TRUE(noteTitles().contains(QStringLiteral("Product created")));
}

TEST_F(ProductFormScreenTest, ABlankNameShowsRequiredAndWritesNothing)
{
    open();
    // The button is used although nothing was typed. The refusal has to show the message at the
    // field and put the focus there, so the user can type at once.
    m_screen->findChild<QPushButton*>(QStringLiteral("saveProductButton"))->click();
    settle();
    EXPECT_TRUE(m_screen->findChild<QLabel*>(QStringLiteral("nameError"))->isVisible());
    EXPECT_EQ(focusedName(), QStringLiteral("name"));
    EXPECT_EQ(db().products().count(), 0);
}

TEST_F(ProductFormScreenTest, ANumberThatIsNotFiniteIsRefusedWithAMessageAtItsField)
{
    open();
    // The name is set in the state so that the check for a blank name cannot refuse first and hide
    // the one under test.
    m_screen->state().fields().nameEn = QStringLiteral("Figs");
    auto* price = qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("sellingPrice")));
    price->setFocus();
    // Selecting everything makes the typed text replace what the field holds, so exactly "inf" is
    // read.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("inf"));
    m_screen->findChild<QPushButton*>(QStringLiteral("saveProductButton"))->click();
    settle();
    EXPECT_EQ(db().products().count(), 0);
    // ASSERT ends the test here because last() must not be called on an empty list.
    ASSERT_FALSE(m_host->queue().notes().isEmpty());
    const AppNote note = m_host->queue().notes().last();
    EXPECT_EQ(note.title, QStringLiteral("Error"));
    EXPECT_EQ(note.message, QStringLiteral("Enter a real number for Selling Price."));
    // The focus goes to the refused field, not to the first one of the form.
    EXPECT_EQ(focusedName(), QStringLiteral("sellingPrice"));
}

TEST_F(ProductFormScreenTest, NoQuickAddBesideTheUnitsWithoutTheUnitRight)
{
    PermissionMap rights = allPermissions();
    // Units may be seen but not added. The other modules keep their rights, so the category button
    // checked below shows that the form dropped only the buttons of this module.
    rights.set(QStringLiteral("products.units"), PermActionSet{PermAction::view});
    m_rights.setPermissions(rights);
    open();
    for (const char* name : {"unit1QuickAdd", "unit2QuickAdd", "unit3QuickAdd"})
        EXPECT_EQ(m_screen->findChild<QToolButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(m_screen->findChild<QToolButton*>(QStringLiteral("categoryQuickAdd")), nullptr);
    // There is no new open() here: the form has to notice the change of rights by itself.
    m_rights.setPermissions(allPermissions());
    settle();
    EXPECT_NE(m_screen->findChild<QToolButton*>(QStringLiteral("unit1QuickAdd")), nullptr) << "the right, once granted, shows it";
}

TEST_F(ProductFormScreenTest, AWarehouseQuickAddWithoutTheRightIsRefusedWithoutADialog)
{
    PermissionMap rights = allPermissions();
    rights.set(QStringLiteral("products.warehouses"), PermActionSet{PermAction::view});
    m_rights.setPermissions(rights);
    QStringList refused;
    // Records the module of each refusal, so the test can tell that the click was refused once and
    // for which right.
    m_rights.setRefusalReporter([&refused](const PermissionRefusal& refusal) { refused << refusal.module; });
    open();
    auto* add = m_screen->findChild<QToolButton*>(QStringLiteral("stockQuickAdd_0"));
    ASSERT_NE(add, nullptr) << "the row's add button is always there";
    // Unlike the unit buttons, this one stays without the right, and the check comes at the click.
    // The click must be reported, open nothing and leave the table with the one warehouse from
    // SetUp().
    add->click();
    EXPECT_EQ(refused, QStringList{QStringLiteral("products.warehouses")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(db().warehouses().count(), 1);
}

TEST_F(ProductFormScreenTest, UnitPicksUpdateTheHintsAndStockRowsOfferWhatOthersHaveNotTaken)
{
    // A second warehouse makes room for a second stock row. With the one from SetUp() alone, the
    // form would show no button to add a row.
    db().customStatement(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES ('w2', 't1', 'Shop')"), {},
                         {QStringLiteral("warehouses")});
    open();
    auto* unit1 = qobject_cast<QComboBox*>(m_screen->control(QStringLiteral("unit1")));
    unit1->setCurrentIndex(unit1->findData(QStringLiteral("box")));
    // Qt sends activated() only when the user picks an entry, not for setCurrentIndex(), so the
    // test emits it by hand. Without it the form would not take the change for a pick.
    emit unit1->activated(unit1->currentIndex());
    auto* unit2 = qobject_cast<QComboBox*>(m_screen->control(QStringLiteral("unit2")));
    unit2->setCurrentIndex(unit2->findData(QStringLiteral("pc")));
    emit unit2->activated(unit2->currentIndex());
    auto* factor = qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("unit2Factor")));
    factor->setFocus();
    factor->selectAll();
    QTest::keyClicks(factor, QStringLiteral("12"));
    // The hints are read without settle(), so they must follow the keystrokes at once. Unit 1 is
    // the larger unit, which makes 12 the number of pieces in a box.
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("unitChainHint"))->text(),
              QStringLiteral("1 Box = 12 Piece · Stock is counted in Piece"));
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("pricePerUnitHint"))->text(), QStringLiteral("Prices are per Box"));

    auto* add = m_screen->findChild<QPushButton*>(QStringLiteral("addStockRowButton"));
    ASSERT_NE(add, nullptr);
    add->click();
    settle();
    // Two rows now use both warehouses, so there is nothing left to add. The first row has gained
    // a remove button, since another row would remain.
    EXPECT_EQ(m_screen->findChild<QPushButton*>(QStringLiteral("addStockRowButton")), nullptr);
    EXPECT_NE(m_screen->findChild<QToolButton*>(QStringLiteral("stockRemove_0")), nullptr);
    // The second box is found under a name with its index, _1, while the first answers to the bare
    // name.
    auto* second = m_screen->findChild<QComboBox*>(QStringLiteral("stockWarehouse_1"));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->count(), 1) << "the first row has taken Main";
    EXPECT_EQ(second->itemData(0).toString(), QStringLiteral("w2"));
    EXPECT_EQ(focusedName(), QStringLiteral("stockWarehouse_1"));
    // Adding a stock row must not lose what was typed elsewhere in the form.
    EXPECT_EQ(m_screen->state().fields().unit2Factor, QStringLiteral("12"));
}

TEST_F(ProductFormScreenTest, TheDialogYieldsTheProductAsStored)
{
    std::optional<Product> yielded;
    bool ran = false;
    // show() blocks in the event loop of the dialog, so the steps inside it are queued first and
    // run once that loop is turning. Capturing the locals by reference works because they are
    // still in scope while show() runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* form = dialog->findChild<AddEditProductScreen*>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->state().fields().nameEn, QStringLiteral("Dates"));
        EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("leadingButton"))->toolTip(), QStringLiteral("Cancel"));
        // Row 0 is there without any action, since a new form starts with one stock row.
        form->state().stockRows()[0].quantity = QStringLiteral("4");
        form->save();
        ran = true;
    });
    // The blanks around the proposed name are already gone when the form shows it.
    yielded = AddEditProductScreen::show(m_host.get(), env(), QStringLiteral("  Dates "), true);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(yielded);
    EXPECT_EQ(yielded->nameEn, QStringLiteral("Dates"));
    EXPECT_DOUBLE_EQ(yielded->quantity, 4) << "the engine's quantity, re-read";
    // The whole product is compared with the row in the table, so the caller gets what was stored
    // and not merely what was typed.
    EXPECT_EQ(*db().products().findByKey(yielded->id), *yielded);
    EXPECT_TRUE(m_visited.isEmpty()) << "a dialog does not navigate";

    // Closing yields none; without the add right nothing opens.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QToolButton*>(QStringLiteral("leadingButton"))->click();
    });
    EXPECT_EQ(AddEditProductScreen::show(m_host.get(), env()), std::nullopt);
    PermissionMap rights = allPermissions();
    // View and edit are left, but not add. No step is queued for the call that follows: if it
    // opened a dialog, the test would block there.
    rights.set(QStringLiteral("products.items"), PermActionSet{PermAction::view, PermAction::edit});
    m_rights.setPermissions(rights);
    EXPECT_EQ(AddEditProductScreen::show(m_host.get(), env()), std::nullopt);
}

TEST_F(ProductFormScreenTest, TheDialogIsARoundedCardInsideTheWindowsInsetsAndThePickerIsDark)
{
    // For 1300 × 900, 94 % of the width is 1222, cut to 1180, which leaves 60 at each side; 94 %
    // of the height is 846, which leaves 27. For 1000 × 700 a height of 658 would leave only 21,
    // so it becomes 700 − 48 = 652. For 340 × 400 both limits apply: 340 − 32 = 308 and 400 − 48 =
    // 352.
    struct Case {
        QSize window;
        QRect card; // where the card lies in the window
    };
    // 94 % of the width up to 1180, 94 % of the height; at least 16 to the sides and 24 to the ends.
    const Case cases[] = {
        {QSize(1300, 900), QRect(60, 27, 1180, 846)},
        {QSize(1000, 700), QRect(30, 24, 940, 652)},
        {QSize(340, 400), QRect(16, 24, 308, 352)},
    };
    for (const Case& c : cases) {
        // The dialog takes its size from the host, so the host is resized before the dialog is
        // created.
        m_host->resize(c.window);
        // Owned by the loop body, so each dialog is gone before the next size is tried.
        std::unique_ptr<QDialog> dialog(AddEditProductScreen::createDialog(m_host.get(), env(), QString(), false));
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground)) << "only the card is drawn";
        dialog->show();
        QApplication::processEvents();
        auto* card = dialog->findChild<QFrame*>(QStringLiteral("productFormCard"));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->styleSheet().contains(QStringLiteral("border-radius: 8px"))) << card->styleSheet().toStdString();
        // The dialog covers the whole window, and only the card inside it keeps the insets.
        EXPECT_EQ(dialog->size(), c.window);
        EXPECT_EQ(card->geometry(), c.card) << c.window.width();
        dialog->reject();
    }

    // The expiry date's calendar opens in the dark scheme, whatever the form's own.
    m_host->resize(1300, 900);
    std::unique_ptr<QDialog> dialog(AddEditProductScreen::createDialog(m_host.get(), env(), QString(), false));
    auto* form = dialog->findChild<AddEditProductScreen*>();
    ASSERT_NE(form, nullptr);
    QColor pickerWindow;
    // pickExpiryDate() blocks as show() does, so the colour has to be read from inside the open
    // picker, which is then rejected to let the call return.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->objectName(), QStringLiteral("expiryDateDialog"));
        pickerWindow = picker->palette().color(QPalette::Window);
        picker->reject();
    });
    form->pickExpiryDate();
    EXPECT_EQ(pickerWindow, AppTheme::dark().palette.color(QPalette::Window));
    // Backs up the comparison before it, which would also pass if the dark palette itself were
    // bright. Lightness runs from 0 to 255.
    EXPECT_LT(pickerWindow.lightness(), 100);
    EXPECT_EQ(form->state().fields().expiryDate, std::nullopt) << "a cancelled pick changes nothing";
}

TEST_F(ProductFormScreenTest, EditingLoadsTheProductAndTheHubTabHoldsANewForm)
{
    // The product is stored with its smallest unit first and its cost per piece, while the form
    // starts from the largest unit. Box with its 10 pieces therefore lands in unit 1, and the cost
    // reads 3 × 10 = 30.00.
    addProduct({.id = QStringLiteral("p1"),
                .name = QStringLiteral("Saffron"),
                .unitId = QStringLiteral("pc"),
                .unit2Id = QStringLiteral("box"),
                .unit2Factor = 10,
                .purchase = 3});
    AddEditProductOptions options;
    options.productId = QStringLiteral("p1");
    open(options);
    EXPECT_EQ(m_screen->findChild<QLabel*>(QStringLiteral("productFormTitle"))->text(), QStringLiteral("Edit"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("name")))->text(), QStringLiteral("Saffron"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("purchasePrice")))->text(), QStringLiteral("30.00"));
    EXPECT_EQ(qobject_cast<QComboBox*>(m_screen->control(QStringLiteral("unit1")))->currentText(), QStringLiteral("Box"));
    m_screen->findChild<QToolButton*>(QStringLiteral("leadingButton"))->click();
    EXPECT_EQ(m_visited, QStringList{QStringLiteral("/products")});

    ProductsHubScreen hub(env(), false);
    hub.resize(1200, 800);
    hub.show();
    // The tab is found by its key and not by its position. indexOf() gives -1 for an unknown key,
    // which the next check catches before select() is called.
    const int tab = int(hub.tabKeys().indexOf(QStringLiteral("newProduct")));
    ASSERT_GE(tab, 0);
    hub.hub()->select(tab);
    settle();
    // The cast gives null when the tab holds some other widget, so the check after it also proves
    // the type of the body.
    auto* form = qobject_cast<AddEditProductScreen*>(hub.hub()->currentBody());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->state().isEdit());
    EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("leadingButton")), nullptr) << "embedded: no leading button";

    auto* name = qobject_cast<QLineEdit*>(form->control(QStringLiteral("name")));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Cumin"));
    form->findChild<QPushButton*>(QStringLiteral("saveProductButton"))->click();
    settle();
    EXPECT_EQ(db().products().count(Query{.where = QStringLiteral("name_en = 'Cumin'")}), 1);
    EXPECT_EQ(qobject_cast<QLineEdit*>(form->control(QStringLiteral("name")))->text(), QString()) << "the tab starts anew";
    // The form is the same object but its name is blank again, so this second save has nothing
    // valid to store and the count stays at 1.
    form->findChild<QPushButton*>(QStringLiteral("saveProductButton"))->click();
    settle();
    EXPECT_EQ(db().products().count(Query{.where = QStringLiteral("name_en = 'Cumin'")}), 1) << "no second copy";
}

TEST_F(ProductFormScreenTest, TheRoutesBuildTheFormAsAPageAndOtherModulesReachTheDialog)
{
    // Makes the page builders known and installs the dialog that openProductForm() reaches, so it
    // has to come before both are used below.
    registerCatalogueScreens();
    const Router router(workspaceRoutes(), QStringLiteral("/products"), {});
    // Nobody is signed in to the application yet: the installed dialog refuses before opening,
    // and the form's route shows the refusal in place of a form that would write for nobody.
    EXPECT_EQ(openProductForm(nullptr, QStringLiteral("Figs")), std::nullopt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    {
        // The inner block destroys this page before the sign-in that follows.
        std::unique_ptr<QWidget> page(buildScreen(router.match(QStringLiteral("/products/add"))));
        EXPECT_EQ(qobject_cast<AddEditProductScreen*>(page.get()), nullptr);
        EXPECT_EQ(page->objectName(), QStringLiteral("notSignedInPage"));
    }

    // From here on somebody is signed in, on the database of the fixture, and the route that was
    // refused above must now give the real form.
    const ApplicationSignIn session(db(), QStringLiteral("t1"), filePath());
    ASSERT_TRUE(session.signedIn);
    struct Case {
        const char* location;
        std::optional<QString> productId;
    };
    // No product p9 was added. The test checks only that the id in the path reaches the options
    // and that the add route leaves it unset.
    for (const Case& c : {Case{"/products/add", std::nullopt}, Case{"/products/p9/edit", QStringLiteral("p9")}}) {
        SCOPED_TRACE(c.location);
        const RouteMatch match = router.match(QString::fromLatin1(c.location));
        std::unique_ptr<QWidget> page(buildScreen(match));
        auto* form = qobject_cast<AddEditProductScreen*>(page.get());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->state().options().productId, c.productId);
        EXPECT_FALSE(form->state().options().asDialog);
        EXPECT_FALSE(form->state().options().embedded);
        // On a page the leading button reads "Back", where the dialog has "Cancel" and the hub tab
        // has no such button.
        EXPECT_EQ(form->findChild<QToolButton*>(QStringLiteral("leadingButton"))->toolTip(), QStringLiteral("Back"));
    }
}

// A role that may not read purchase invoices edits a product without seeing its cost, and
// the stored cost stays as it was.
TEST_F(ProductFormScreenTest, TheCostFieldNeedsTheRightToReadPurchaseInvoicesAndStaysStored)
{
    // The piece is the only unit of this product, so the cost of 3 needs no conversion on the way
    // in or out.
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Saffron"), .unitId = QStringLiteral("pc"), .purchase = 3});
    PermissionMap rights = allPermissions();
    // An empty set takes away even the view of purchase invoices, while the right to edit products
    // stays.
    rights.set(QStringLiteral("purchases.invoices"), PermActionSet{});
    m_rights.setPermissions(rights);
    AddEditProductOptions options;
    options.productId = QStringLiteral("p1");
    open(options);
    EXPECT_FALSE(shownControls().contains(QStringLiteral("purchasePrice")));
    EXPECT_TRUE(shownControls().contains(QStringLiteral("sellingPrice")));
    auto* name = qobject_cast<QLineEdit*>(m_screen->control(QStringLiteral("name")));
    name->selectAll();
    // The new name proves that the save went through. Without it, an unchanged cost could also
    // mean that nothing was written.
    QTest::keyClicks(name, QStringLiteral("Saffron Gold"));
    m_screen->findChild<QPushButton*>(QStringLiteral("saveProductButton"))->click();
    settle();
    // Reads the columns by SQL, so the stored cost is seen directly and not through the form,
    // which hides it.
    const SqlResult stored = db().customSelect(QStringLiteral("SELECT name_en, purchase_price FROM products WHERE id = 'p1'"));
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0][0].toText(), QStringLiteral("Saffron Gold"));
    EXPECT_DOUBLE_EQ(stored.rows[0][1].toReal(), 3.0);
}

} // namespace
