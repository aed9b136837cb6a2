// The product list over a business opened on its own worker, as the application holds it: the
// page, its counts and the ids of select-all are read there, never on the interface thread, and
// the search keeps every key while pages arrive under the typing.
#include "base/localization/translate.h"
#include "features/catalogue/product_rows.h"
#include "features/catalogue/products_screen.h"
#include "features/dashboard/open_business_test.h"
#include "session/permission_state.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

class ProductsOnWorkerTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        // 20 products: quantities 0..19 against a threshold of 5, so five run low.
        for (int i = 0; i < 20; ++i)
            m_interface->customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, quantity, low_quantity_threshold) "
                               "VALUES (?, 't1', ?, ?, 5)"),
                {QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Product %1").arg(i, 2, 10, QLatin1Char('0')),
                 double(i)},
                {QStringLiteral("products")});
        PermissionMap map;
        map.set(ProductsScreen::kModule, PermActionSet::all());
        m_rights.setPermissions(map);
    }
    void TearDown() override
    {
        m_screen.reset();
        OpenBusinessTest::TearDown();
    }
    ProductsScreen& open()
    {
        CatalogueEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        env.database = [this] { return m_interface; };
        env.permissions = &m_rights;
        env.clock = [] { return QDateTime(QDate(2025, 6, 1), QTime(9, 0)); };
        env.currencies = [] { return std::vector<Currency>{}; };
        env.baseSymbol = [] { return QStringLiteral("AFN"); };
        m_screen = std::make_unique<ProductsScreen>(env, false);
        m_screen->resize(1240, 800);
        m_screen->show();
        return *m_screen;
    }
    bool settled() { return processEventsUntil([this] { return m_screen->state().loaded() && !m_screen->state().result().slice.rows.isEmpty(); }); }
    // Holds the worker until the returned promise is kept (or a few seconds pass).
    std::promise<void> holdWorker()
    {
        std::promise<void> release;
        m_business->run(
            m_screen.get(),
            [gate = release.get_future().share()](AppDatabase&) {
                gate.wait_for(std::chrono::seconds(5));
                return 0;
            },
            [](JobResult<int>) {});
        return release;
    }

    PermissionState m_rights;
    std::unique_ptr<ProductsScreen> m_screen;
};

TEST_F(ProductsOnWorkerTest, TheFirstPageAndItsCountsArriveFromTheWorkerAndAKeyTypedMeanwhileLosesNeither)
{
    ProductsScreen& screen = open();
    EXPECT_FALSE(screen.state().loaded()) << "the constructor read nothing on the interface thread";
    auto* empty = screen.findChild<QLabel*>(QStringLiteral("emptyList"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), kv::t(QStringLiteral("loading")));
    // The opening read (with the counts) is overtaken before it is delivered: the counts come
    // with the newer page instead.
    screen.setSearch(QStringLiteral("product 1"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen.state().result().slice.total, 10) << "Product 10 .. Product 19";
    EXPECT_EQ(screen.state().counts().total, 20);
    EXPECT_EQ(screen.state().counts().lowStock, 5);
    EXPECT_NE(screen.findChild<QToolButton*>(QStringLiteral("lowStockChip")), nullptr);
    EXPECT_EQ(screen.findChildren<ProductDataRow*>().size(), 10);
}

TEST_F(ProductsOnWorkerTest, TheSearchKeepsItsTextFocusAndCursorWhilePagesArriveUnderTheTyping)
{
    ProductsScreen& screen = open();
    ASSERT_TRUE(settled());
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QLineEdit* search = screen.searchField();
    search->setFocus();
    std::promise<void> release = holdWorker();
    QTest::keyClicks(search, QStringLiteral("Produ"));
    EXPECT_EQ(screen.state().result().slice.total, 20) << "no page arrived while the worker was held";
    release.set_value();
    // Pages arrive and the list is drawn anew between the keys typed from here on.
    const auto content = [&] { return screen.findChild<QWidget*>(QStringLiteral("productListPage")); };
    ASSERT_TRUE(processEventsUntil([&] { return content() != nullptr; }));
    for (const QChar key : QStringLiteral("ct 0")) {
        const QPointer<QWidget> before = content();
        QTest::keyClicks(screen.searchField(), QString(key));
        ASSERT_TRUE(processEventsUntil([&] { return content() != before.data(); })) << "drawn anew after the key";
    }
    // A new page's content shows in the next turn of the loop.
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().result().slice.total == 10 && screen.searchField()->isVisible(); }));
    QLineEdit* after = screen.searchField();
    EXPECT_EQ(after->text(), QStringLiteral("Product 0"));
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(after->cursorPosition(), 9);

    EXPECT_EQ(screen.state().search(), QStringLiteral("product 0"));
}

TEST_F(ProductsOnWorkerTest, SelectAllReadsEveryVisibleIdOnTheWorkerThenOffersToClearThem)
{
    ProductsScreen& screen = open();
    ASSERT_TRUE(settled());
    screen.toggleSelectMode();
    auto* link = screen.findChild<QToolButton*>(QStringLiteral("selectAllLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), kv::t(QStringLiteral("selectAll")));
    link->click();
    EXPECT_TRUE(screen.state().selectedIds().isEmpty()) << "the ids come from the worker, not from here";
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().selectedIds().size() == 20; }));
    ASSERT_TRUE(processEventsUntil([&] {
        auto* shown = screen.findChild<QToolButton*>(QStringLiteral("selectAllLink"));
        return shown && shown->text() == kv::t(QStringLiteral("clearAll"));
    }));
    // One tick taken away: the link offers to select all again without any read.
    screen.toggleRow(QStringLiteral("p19"));
    EXPECT_EQ(screen.findChild<QToolButton*>(QStringLiteral("selectAllLink"))->text(), kv::t(QStringLiteral("selectAll")));
    // Ticked again by hand, every visible product is ticked: the banner finds it out on the worker.
    screen.toggleRow(QStringLiteral("p19"));
    ASSERT_TRUE(processEventsUntil([&] {
        return screen.findChild<QToolButton*>(QStringLiteral("selectAllLink"))->text() == kv::t(QStringLiteral("clearAll"));
    }));
    screen.findChild<QToolButton*>(QStringLiteral("selectAllLink"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return screen.state().selectedIds().isEmpty(); }));
}

} // namespace
