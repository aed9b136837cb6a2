/*
 * Drives a real ProductsScreen over a seeded test database and checks what it builds, writes and
 * reports. The fixture seeds twenty products, and open() builds the screen at a chosen content
 * width with an environment whose callbacks record pushes, visited routes and add requests in
 * fixture members. Tests then click widgets found by object name, or call the screen directly, let
 * Qt deliver pending events, and compare widgets, screen state, sync rows and notification titles.
 * Rights and environment overrides are normally set before open(), because the screen receives its
 * environment on construction. Many expected numbers follow from the seed: five low-stock
 * products, one inactive, fifteen rows on the first page.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/product_detail_panel.h"
#include "features/catalogue/product_rows.h"
#include "features/catalogue/products_screen.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"
#include "ui/widgets/sort_order_button.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

namespace products_screen_test {

namespace {

// The counters and lists below are filled by the callbacks that env() hands to the screen, so they
// describe what the screen asked for, not what an application would have done with it.
class ProductsScreenTest : public CatalogueFileTest {
protected:
    void SetUp() override
    {
        CatalogueFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        m_host->resize(1400, 900);
        grant(PermActionSet::all());
        // Ids and names are padded to two digits, so sorting by name equals sorting by number:
        // without it "Product 10" would come before "Product 2". Quantity equals the index, which
        // makes p00 to p04 the low-stock set, and p03 is the only inactive product. Changing any
        // of these shifts the totals expected in nearly every test.
        for (int i = 0; i < 20; ++i)
            addProduct({.id = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                        .name = QStringLiteral("Product %1").arg(i, 2, 10, QLatin1Char('0')),
                        .quantity = double(i),
                        .threshold = 5,
                        .active = i != 3});
    }
    void TearDown() override
    {
        // The screen goes first because its environment points back at this fixture: at m_rights,
        // at the counters and at the database from db(). The base fixture's teardown runs only
        // when no screen is left to use them.
        m_screen.reset();
        m_host.reset();
        CatalogueFileTest::TearDown();
    }
    // Replaces the whole permission map rather than adding to it, so rights for every other module
    // are dropped. The default grant therefore leaves out the right to read purchase invoices.
    void grant(PermActionSet actions)
    {
        PermissionMap map;
        map.set(ProductsScreen::kModule, actions);
        m_rights.setPermissions(map);
    }
    CatalogueEnvironment env()
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        // The shared pointer has a deleter that does nothing: the fixture keeps ownership of the
        // database, and the screen letting go of its last copy must not delete it.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.schedulePush = [this] { ++m_pushes; };
        // A fixed clock keeps date-dependent results stable; the export test relies on it for the
        // suggested file name.
        e.clock = [] { return QDateTime(QDate(2025, 6, 1), QTime(9, 0)); };
        e.navigate = [this](const QString& to) { m_visited.append(to); };
        e.currencies = [] { return std::vector<Currency>{}; };
        e.baseSymbol = [] { return QStringLiteral("AFN"); };
        e.addProduct = [this](QWidget* parent) { m_addedFrom.append(parent); };
        // Runs last so that a test can replace any of the defaults set above.
        if (m_tweak)
            m_tweak(e);
        return e;
    }
    // Takes the width of the content without margins, which is the figure the layout breakpoints
    // are tested against. Calling it again replaces the previous screen, so references, rows and
    // widget pointers taken from the earlier one are dead afterwards.
    ProductsScreen& open(int contentWidth, bool lowStockOnly = false)
    {
        m_screen = std::make_unique<ProductsScreen>(env(), lowStockOnly);
        m_screen->resize(contentWidth + 2 * ProductsScreen::kMargin, 800);
        m_screen->show();
        QApplication::processEvents();
        return *m_screen;
    }
    // Searches all descendants and returns null when the name is absent, so tests use it both to
    // fetch a widget and to prove that it does not exist. It needs an open screen.
    template <class T>
    T* find(const QString& name) const
    {
        return m_screen->findChild<T*>(name);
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
    std::unique_ptr<ProductsScreen> m_screen;
    int m_pushes = 0;
    QStringList m_visited;
    QList<QWidget*> m_addedFrom;
    // Must be set before open(), since env() applies it while the screen is being built.
    std::function<void(CatalogueEnvironment&)> m_tweak;
};

TEST_F(ProductsScreenTest, NarrowBelow900AndWideFrom900)
{
    struct Case {
        int width;
        bool wide;
    };
    // The two widths sit on either side of the breakpoint: 900 itself already counts as wide.
    for (const Case c : {Case{899, false}, Case{900, true}}) {
        ProductsScreen& screen = open(c.width);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(screen.isWide(), c.wide);
        // findChild also returns hidden widgets, so these checks demand that the other layout is
        // not built at all, not merely hidden. That is also why rows and cards can be added up
        // below: one of the two counts is zero.
        EXPECT_EQ(find<QWidget>(QStringLiteral("wideToolbar")) != nullptr, c.wide);
        EXPECT_EQ(find<QWidget>(QStringLiteral("narrowToolbar")) != nullptr, !c.wide);
        EXPECT_EQ(find<QWidget>(QStringLiteral("productGrid")) != nullptr, c.wide);
        EXPECT_EQ(find<QWidget>(QStringLiteral("productCards")) != nullptr, !c.wide);
        // 20 products: two pages, the first with 15.
        EXPECT_EQ(m_screen->findChildren<ProductDataRow*>().size() + m_screen->findChildren<ProductMobileCard*>().size(), 15);
        EXPECT_NE(find<QWidget>(QStringLiteral("pager")), nullptr);
    }
}

TEST_F(ProductsScreenTest, ChipsShowOnlyWithACountAndFilterTheList)
{
    ProductsScreen& screen = open(1200);
    // Quantities 0..4 are below the threshold 5; product 3 is inactive.
    auto* low = find<QToolButton>(QStringLiteral("lowStockChip"));
    ASSERT_NE(low, nullptr);
    EXPECT_TRUE(low->text().contains(QStringLiteral("5")));
    // No seeded product is given an expiry, so this count is zero and the chip is missing
    // altogether.
    EXPECT_EQ(find<QToolButton>(QStringLiteral("expiredChip")), nullptr);
    EXPECT_NE(find<QToolButton>(QStringLiteral("inactiveChip")), nullptr);
    low->click();
    QApplication::processEvents();
    EXPECT_TRUE(screen.state().lowStockOnly());
    // The five include p03: being inactive does not take a product out of the low-stock list.
    EXPECT_EQ(screen.state().result().slice.total, 5);
    EXPECT_EQ(m_screen->findChildren<ProductDataRow*>().size(), 5);
}

TEST_F(ProductsScreenTest, LowStockRouteOpensWithTheFilterOn)
{
    ProductsScreen& screen = open(1200, true);
    EXPECT_TRUE(screen.state().lowStockOnly());
    EXPECT_EQ(screen.state().result().slice.total, 5);
}

TEST_F(ProductsScreenTest, DetailPanelBesideTheTableOrOverTheCards)
{
    struct Case {
        int body;
        int panel; // 0: covers the body
    };
    // The panel takes 32 percent of the body, held between 280 and 340. A body of 1000 gives 320,
    // and 1200 gives 384, cut to 340. At 800 the screen is narrow and the panel covers the cards
    // instead.
    for (const Case c : {Case{1000, 320}, Case{1200, 340}, Case{800, 0}}) {
        SCOPED_TRACE(c.body);
        // The table body measures two pixels less than the content, so they are added here to
        // reach the exact body width in the case.
        ProductsScreen& screen = open(c.body + 2);
        const Product first = screen.state().result().slice.rows.first();
        screen.tapProduct(first);
        QApplication::processEvents();
        ProductDetailPanel* panel = screen.detailPanel();
        ASSERT_NE(panel, nullptr);
        auto* body = find<QWidget>(QStringLiteral("tableBody"));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->width(), c.body);
        if (c.panel > 0) {
            EXPECT_EQ(panel->width(), c.panel);
            EXPECT_NE(find<QWidget>(QStringLiteral("productGrid")), nullptr);
        } else {
            EXPECT_EQ(panel->width(), body->width());
            EXPECT_EQ(find<QWidget>(QStringLiteral("productCards")), nullptr);
        }
        // The static function knows nothing of the layout: for 800 it computes 256 and returns
        // 280, although the panel on screen fills the whole body.
        EXPECT_EQ(ProductsScreen::detailPanelWidth(c.body), std::clamp(int(c.body * 0.32), 280, 340));
    }
}

TEST_F(ProductsScreenTest, PanelShowsUnitLevelsAndGoesBackToThemForAnotherProduct)
{
    addUnit(QStringLiteral("pcs"), QStringLiteral("Pcs"));
    addUnit(QStringLiteral("box"), QStringLiteral("Box"));
    // The name sorts ahead of every "Product nn", which puts this product in the first row. Its
    // units are created beforehand, and the panel is expected to list the second unit before the
    // base unit.
    addProduct({.id = QStringLiteral("aa"),
                .name = QStringLiteral("AA boxed"),
                .unitId = QStringLiteral("pcs"),
                .unit2Id = QStringLiteral("box"),
                .unit2Factor = 12});
    ProductsScreen& screen = open(1200);
    const Product boxed = screen.state().result().slice.rows.first();
    ASSERT_EQ(boxed.id, QStringLiteral("aa"));
    screen.tapProduct(boxed);
    QApplication::processEvents();
    ProductDetailPanel* panel = screen.detailPanel();
    ASSERT_NE(panel, nullptr);
    QStringList names;
    for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("unitName")))
        names.append(label->text());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Box"), QStringLiteral("Pcs")}));
    ASSERT_NE(panel->findChild<QLabel*>(QStringLiteral("unitBase")), nullptr);
    panel->setShowLedger(true);
    QApplication::processEvents();
    auto* ledger = panel->findChild<ProductLedgerPane*>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_NE(ledger->findChild<QLabel*>(QStringLiteral("ledgerEmpty")), nullptr);
    ledger->findChild<QToolButton*>(QStringLiteral("fullLedger"))->click();
    EXPECT_EQ(m_visited, QStringList{QStringLiteral("/products/aa/ledger")});
    // Row 1 is p00, a different product, so the ledger opened for the first one must not carry
    // over to it.
    screen.tapProduct(screen.state().result().slice.rows.at(1));
    QApplication::processEvents();
    EXPECT_FALSE(screen.detailPanel()->showLedger());
}

TEST_F(ProductsScreenTest, SelectModeWithoutTheEditRightOffersOnlyCancel)
{
    // Narrows the full rights from SetUp before the screen is built, so the edit controls are
    // never offered.
    grant({PermAction::view});
    ProductsScreen& screen = open(1200);
    EXPECT_EQ(find<QWidget>(QStringLiteral("editButton")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("deactivateButton")), nullptr);
    screen.toggleSelectMode();
    QApplication::processEvents();
    EXPECT_NE(find<QPushButton>(QStringLiteral("bulkCancel")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("bulkActivate")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("bulkDeactivate")), nullptr);
    // Forced through, the guard refuses and nothing is written.
    screen.toggleRow(QStringLiteral("p05"));
    // Called directly because the button is absent, which shows that the action checks the right
    // itself and does not rely on the hidden control. The one inactive product counted below is
    // p03 from the seed.
    screen.deactivateSelected();
    EXPECT_EQ(syncRows(), 0);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM products WHERE is_active = 0")).scalar().toInt(), 1);
}

TEST_F(ProductsScreenTest, BulkDeactivateLeavesSelectModeAndUndoRestores)
{
    ProductsScreen& screen = open(1200);
    screen.toggleSelectMode();
    QApplication::processEvents();
    auto* deactivate = find<QPushButton>(QStringLiteral("bulkDeactivate"));
    ASSERT_NE(deactivate, nullptr);
    EXPECT_FALSE(deactivate->isEnabled()) << "nothing ticked yet";
    for (const char* id : {"p10", "p11", "p12"})
        screen.toggleRow(QString::fromLatin1(id));
    QApplication::processEvents();
    // Looked up again instead of reusing the earlier pointer, so the test does not depend on the
    // button surviving the ticks.
    find<QPushButton>(QStringLiteral("bulkDeactivate"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(screen.state().selectMode());
    // One sync row is written per product but the whole batch schedules a single push. The
    // inactive count goes from 1 to 4, as p03 was already inactive.
    EXPECT_EQ(syncRows(), 3);
    EXPECT_EQ(m_pushes, 1);
    EXPECT_EQ(screen.state().counts().inactive, 4);
    ASSERT_FALSE(m_host->queue().notes().isEmpty());
    const AppNote note = m_host->queue().notes().last();
    EXPECT_EQ(note.title, QStringLiteral("3 products deactivated"));
    ASSERT_FALSE(note.actions.isEmpty());
    // Undo is a write of its own: three more sync rows make six, and a second push follows. The
    // inactive count returns to 1, not 0, because only the three products of this batch are
    // restored and p03 stays as it was.
    note.actions.first().onPressed();
    QApplication::processEvents();
    EXPECT_EQ(syncRows(), 6);
    EXPECT_EQ(m_pushes, 2);
    EXPECT_EQ(screen.state().counts().inactive, 1);
}

TEST_F(ProductsScreenTest, RowButtonSetsOneProductActive)
{
    ProductsScreen& screen = open(1200);
    // p03 is the one inactive product and lies on the first page, so its row exists and activating
    // it brings the count to zero.
    auto* row = find<ProductDataRow>(QStringLiteral("productRow_p03"));
    ASSERT_NE(row, nullptr);
    auto* activate = row->findChild<QToolButton*>(QStringLiteral("activateButton"));
    ASSERT_NE(activate, nullptr);
    activate->click();
    QApplication::processEvents();
    EXPECT_EQ(screen.state().counts().inactive, 0);
    EXPECT_EQ(syncRows(), 1);
    EXPECT_TRUE(noteTitles().contains(QStringLiteral("\"Product 03\" activated")));
}

TEST_F(ProductsScreenTest, FilterSheetBelow720AppliesEachChoiceAtOnce)
{
    ProductsScreen& screen = open(700);
    EXPECT_EQ(find<QWidget>(QStringLiteral("inlineFilters")), nullptr);
    auto* button = find<QToolButton>(QStringLiteral("filtersButton"));
    ASSERT_NE(button, nullptr);
    // The click has to return while the sheet is still open; a sheet that ran its own blocking
    // event loop would hold the test here.
    button->click();
    QApplication::processEvents();
    QDialog* sheet = screen.filterSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QComboBox*>(QStringLiteral("sheetCurrency")), nullptr)
        << "no currency control below two currencies";
    auto* status = sheet->findChild<QComboBox*>(QStringLiteral("sheetStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->count(), 3);
    status->setCurrentIndex(2);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand. The second round of events lets work queued during the first one finish.
    emit status->activated(2);
    QApplication::processEvents();
    QApplication::processEvents();
    // The list is checked while the sheet is open and before sheetDone is pressed, so the choice
    // must take effect without confirmation.
    EXPECT_EQ(screen.state().status(), QStringLiteral("inactive"));
    EXPECT_EQ(screen.state().result().slice.total, 1);
    auto* clear = sheet->findChild<QToolButton*>(QStringLiteral("sheetClear"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(screen.state().status(), QStringLiteral("all"));
    EXPECT_EQ(screen.state().result().slice.total, 20);
    sheet->findChild<QPushButton*>(QStringLiteral("sheetDone"))->click();
}

TEST_F(ProductsScreenTest, AnUpdateElsewhereRereadsThePage)
{
    ProductsScreen& screen = open(1200);
    EXPECT_EQ(screen.state().counts().total, 20);
    addProduct({.id = QStringLiteral("new"), .name = QStringLiteral("AAA new")});
    // No events are processed in between: the write itself must trigger the reread before
    // addProduct returns. The new name sorts ahead of the seeded ones and so takes the first row.
    EXPECT_EQ(screen.state().counts().total, 21);
    EXPECT_EQ(screen.state().result().slice.rows.first().id, QStringLiteral("new"));
}

TEST_F(ProductsScreenTest, TheAddButtonOfEitherToolbarOpensTheProductForm)
{
    grant({PermAction::view, PermAction::add});
    for (const int width : {1200, 600}) {
        open(width);
        SCOPED_TRACE(width);
        auto* add = find<QPushButton>(QStringLiteral("addProductButton"));
        ASSERT_NE(add, nullptr);
        // Emptied on each pass, because the list still holds the pointer to the previous screen,
        // which open() has destroyed.
        m_addedFrom.clear();
        add->click();
        EXPECT_EQ(m_addedFrom, QList<QWidget*>{m_screen.get()}) << "the form opens over the list";
    }
}

TEST_F(ProductsScreenTest, HiddenColumnLeavesHeaderAndRows)
{
    ProductsScreen& screen = open(1200);
    EXPECT_NE(find<QWidget>(QStringLiteral("header_Barcode")), nullptr);
    screen.toggleColumn(QStringLiteral("Barcode"));
    QApplication::processEvents();
    EXPECT_EQ(find<QWidget>(QStringLiteral("header_Barcode")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("cell_Barcode")), nullptr);
    // The preference stores the keys of hidden columns, not of the visible ones.
    EXPECT_EQ(db().getPref(ProductsScreenState::colPrefKey()), QStringLiteral("Barcode"));
}

TEST_F(ProductsScreenTest, TheExportReadsOnTheWorkerAndAsksWhereToSaveOnlyAfterwards)
{
    struct Job {
        std::function<void(AppDatabase&)> work;
        std::function<void(std::exception_ptr)> done;
    };
    std::vector<Job> jobs;
    QStringList asked;
    const QString target = path(QStringLiteral("export.csv"));
    m_tweak = [&](CatalogueEnvironment& e) {
        // Nothing runs here: the job is only kept, so the test decides when the worker reads and
        // when it reports back. That makes the moment between the two observable.
        e.runOnWorker = [&](QObject*, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
            jobs.push_back({std::move(work), std::move(done)});
        };
        e.chooseSavePath = [&](QWidget*, const QString& suggested) {
            asked.append(suggested);
            return target;
        };
    };
    ProductsScreen& screen = open(1200);
    for (const bool fails : {false, true}) {
        jobs.clear();
        screen.exportCsv();
        ASSERT_EQ(jobs.size(), 1u);
        // The list of questions is not cleared between passes, so the second pass starts with the
        // one entry from the first. It must still be one after the failure, which proves that a
        // failed read never asks for a path.
        EXPECT_EQ(asked.size(), fails ? 1 : 0) << "nothing is asked while the worker reads";
        std::exception_ptr error;
        try {
            if (fails)
                throw std::runtime_error("disk gone");
            jobs[0].work(db());
        } catch (...) {
            error = std::current_exception();
        }
        // Plays the worker's completion: a null exception pointer means success, any other carries
        // the failure to the screen.
        jobs[0].done(error);
        if (fails) {
            EXPECT_EQ(asked.size(), 1);
            EXPECT_TRUE(noteTitles().contains(QStringLiteral("The file could not be written.")));
            continue;
        }
        ASSERT_EQ(asked, QStringList{QStringLiteral("Products_2025-06-01.csv")});
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Splitting gives 21 parts for one header and twenty products only if the text has no
        // trailing newline; one at the end would add an empty part.
        EXPECT_EQ(text.split(u'\n').size(), 21) << "the header and every listed product, not only the first page";
        EXPECT_TRUE(text.contains(QStringLiteral("Product 19")));
    }
}

// Costs come from purchases: a role that may not read purchase invoices sees no buy price,
// neither as a column nor among the columns to choose.
TEST_F(ProductsScreenTest, TheBuyPriceNeedsTheRightToReadPurchaseInvoices)
{
    // The order matters: the last pass leaves a screen open that does show the buy price, and the
    // check after the loop takes that right away from it.
    for (const bool readsPurchases : {false, true}) {
        PermissionMap map;
        map.set(ProductsScreen::kModule, PermActionSet::all());
        if (readsPurchases)
            map.set(QStringLiteral("purchases.invoices"), PermActionSet{PermAction::view});
        m_rights.setPermissions(map);
        ProductsScreen& screen = open(1200);
        QStringList texts;
        for (const QLabel* label : screen.findChildren<QLabel*>())
            if (label->isVisible())
                texts.append(label->text());
        EXPECT_EQ(texts.contains(QStringLiteral("Buy Price")), readsPurchases) << readsPurchases;
        // Guards the check above, which would also pass for a missing price if no table were shown
        // at all.
        EXPECT_TRUE(texts.contains(QStringLiteral("Sell Price"))) << "the table is shown";
        EXPECT_EQ(screen.state().columnKeys().contains(QStringLiteral("Buy Price")), readsPurchases);
    }
    // Rights that change while the list is open take the column away at once.
    m_rights.setPermissions([] {
        PermissionMap map;
        map.set(ProductsScreen::kModule, PermActionSet::all());
        return map;
    }());
    QApplication::processEvents();
    // Visibility is tested because findChildren also returns labels that are hidden but not yet
    // deleted.
    for (const QLabel* label : m_screen->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("Buy Price"));
}

TEST_F(ProductsScreenTest, TheSortButtonReadsInTheUsersLanguage)
{
    // The hook is global to the process, so it is cleared at the end; otherwise later tests would
    // find Persian text where they expect English.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    // One width for each layout, since both must show a translated sort button.
    for (const int width : {1000, 800}) {
        open(width);
        SCOPED_TRACE(width);
        const auto buttons = m_screen->findChildren<SortOrderButton*>();
        ASSERT_FALSE(buttons.isEmpty());
        for (const SortOrderButton* button : buttons) {
            // A key without a translation would show through as Latin letters.
            EXPECT_FALSE(button->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << button->text().toStdString();
            EXPECT_TRUE(button->text().contains(QStringLiteral("الف"))) << button->text().toStdString();
        }
    }
    kv::setTranslateHook({});
}

TEST_F(ProductsScreenTest, AKeystrokeReadsThePageOnlyAndAWriteReadsTheCountsAgain)
{
    ProductsScreen& screen = open(1200);
    EXPECT_EQ(screen.state().counts().inactive, 1);
    // Written without telling the live queries: only a new count read could see it.
    db().customStatement(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = 'p05'"));
    // The term matches all twenty names, so the total stays at 20 while the page is read anew.
    screen.setSearch(QStringLiteral("product"));
    EXPECT_EQ(screen.state().result().slice.total, 20);
    EXPECT_EQ(screen.state().counts().inactive, 1) << "the keystroke read the page only";
    // Naming the table in the last argument is what notifies the live queries. The count then
    // rises from 1 to 3 in one step, as p05 from the silent write is now seen together with p06.
    db().customStatement(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = 'p06'"), {}, {QStringLiteral("products")});
    EXPECT_EQ(screen.state().counts().inactive, 3) << "a write reads the counts with the page";
    EXPECT_EQ(screen.searchField()->text(), QStringLiteral("product"));
}

TEST_F(ProductsScreenTest, TurningTheOrderKeepsThePageAndAChipGoesBackToTheFirst)
{
    ProductsScreen& screen = open(1200);
    // Pages count from zero. Setting the page changes only the state; applyChange then reads the
    // rows.
    screen.state().setPage(1);
    screen.applyChange();
    ASSERT_EQ(screen.state().result().slice.page, 1);
    EXPECT_EQ(screen.state().result().slice.rows.first().id, QStringLiteral("p15"));
    screen.toggleSort();
    EXPECT_EQ(screen.state().result().slice.page, 1);
    // Descending, the first page holds p19 down to p05, so the second begins with p04.
    EXPECT_EQ(screen.state().result().slice.rows.first().id, QStringLiteral("p04")) << "Z to A, second page";
    find<QToolButton>(QStringLiteral("lowStockChip"))->click();
    QApplication::processEvents();
    // Five matches fit on one page, so staying on page 1 would leave the list empty.
    EXPECT_EQ(screen.state().result().slice.page, 0);
    EXPECT_EQ(screen.state().result().slice.total, 5);
}

} // namespace

} // namespace products_screen_test
