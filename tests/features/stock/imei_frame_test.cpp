// The serial-number register over a business opened on its own worker, as the application holds
// it: the tracked products and every page are read there, never on the interface thread; a write
// made elsewhere reads the page again, and the search keeps every key typed while the worker is
// busy.
#include "features/dashboard/open_business_test.h"
#include "features/stock/imei_screen.h"
#include "session/permission_state.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// The products and numbers are written through m_interface, while the screen's own reads go to the
// worker of m_business. A test can therefore hold that worker and see what the screen shows in the
// meantime.
class ImeiOnWorkerTest : public OpenBusinessTest {
protected:
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        for (const auto& [id, name] : {std::pair{"phone", "Zeta Phone"}, std::pair{"tab", "Alpha Tablet"}})
            m_interface->customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, track_imei) VALUES (?, 't1', ?, 1)"),
                {QString::fromLatin1(id), QString::fromLatin1(name)}, {QStringLiteral("products")});
        // 20 numbers in stock, PH-000 .. PH-019, one a minute.
        for (int i = 0; i < 20; ++i)
            addNumber(QStringLiteral("PH-%1").arg(i, 3, 10, QLatin1Char('0')), i);
        // With the view right alone the screen opens on the in-stock list and not on the add tab,
        // so its first page is asked for without a tab being chosen.
        PermissionMap map;
        map.set(ImeiScreenState::kModule, PermActionSet{PermAction::view});
        m_rights.setPermissions(map);
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down, since its environment still
        // reaches m_interface and points at m_rights.
        m_screen.reset();
        OpenBusinessTest::TearDown();
    }
    // The number doubles as the row's id. The minute is counted from 08:00, so PH-019 is stamped
    // 08:19 and a number added with minute 100 is stamped 09:40 and leads the list.
    void addNumber(const QString& imei, int minute)
    {
        m_interface->customStatement(
            QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, updated_at) "
                           "VALUES (?, 't1', 'phone', ?, 'available', ?)"),
            {imei, imei, QDateTime(QDate(2026, 2, 1), QTime(8, 0)).addSecs(60 * minute).toSecsSinceEpoch()},
            {QStringLiteral("product_imeis")});
    }
    ImeiScreen& open()
    {
        StockEnvironment env(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        env.database = [this] { return m_interface; };
        env.permissions = &m_rights;
        m_screen = std::make_unique<ImeiScreen>(env);
        m_screen->resize(1100, 600);
        m_screen->show();
        return *m_screen;
    }
    // Holds the worker until the returned promise is kept (or a few seconds pass).
    std::promise<void> holdWorker()
    {
        std::promise<void> release;
        // The screen has to be open already, as it is passed along with the job. The future is
        // shared so that the job can be copied, and a promise dropped by a test that ends early
        // makes it ready too, so the worker is let go either way.
        m_business->run(
            m_screen.get(),
            [gate = release.get_future().share()](AppDatabase&) {
                gate.wait_for(std::chrono::seconds(5));
                return 0;
            },
            [](JobResult<int>) {});
        return release;
    }
    // -1 tells "no page yet" from a page of an empty list, whose total is 0.
    int total() const { return m_screen->state().listPage() ? m_screen->state().listPage()->total : -1; }

    PermissionState m_rights;
    std::unique_ptr<ImeiScreen> m_screen;
};

TEST_F(ImeiOnWorkerTest, ProductsAndPagesComeFromTheWorkerAndAWriteElsewhereReadsThePageAgain)
{
    ImeiScreen& screen = open();
    // The hold is queued before the event loop turns for the first time, so whatever the screen
    // asks for waits behind it.
    std::promise<void> release = holdWorker();
    // The first turn of the loop asks for the products and the in-stock list's first page.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(screen.state().loading()) << "the products are not read on the interface thread";
    EXPECT_FALSE(screen.state().listPage().has_value()) << "nor is the page";
    release.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return !screen.state().loading() && total() == 20; }));
    EXPECT_EQ(screen.state().products().size(), 2);
    // 20 numbers at 15 a page fill the first page and leave five for a second, which is why the
    // pager is there.
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("imeiNumberCell")).size(), 15);
    EXPECT_NE(screen.findChild<QWidget*>(QStringLiteral("imeiPager")), nullptr);

    addNumber(QStringLiteral("PH-100"), 100);
    ASSERT_TRUE(processEventsUntil([&] { return total() == 21; })) << "a number registered elsewhere shows";
    EXPECT_EQ(screen.state().listPage()->rows.front().imei, QStringLiteral("PH-100")) << "newest first";
}

TEST_F(ImeiOnWorkerTest, TheSearchKeepsEveryKeyTypedWhileTheWorkerIsBusy)
{
    ImeiScreen& screen = open();
    ASSERT_TRUE(processEventsUntil([&] { return !screen.state().loading() && total() == 20; }));
    screen.activateWindow();
    // hasFocus() below is true only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    auto* search = screen.findChild<QLineEdit*>(QStringLiteral("imeiSearch"));
    ASSERT_NE(search, nullptr);
    search->setFocus();
    std::promise<void> release = holdWorker();
    QTest::keyClicks(search, QStringLiteral("ph-01"));
    EXPECT_EQ(total(), 20) << "no page arrived while the worker was held";
    release.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return total() == 10; })) << "PH-010 .. PH-019";
    QTest::keyClicks(search, QStringLiteral("9"));
    ASSERT_TRUE(processEventsUntil([&] { return total() == 1; }));
    // The text stands as typed, in lower case, though it finds PH-019. The cursor at 6 is the end
    // of "ph-019", so no arriving page moved it.
    EXPECT_EQ(search->text(), QStringLiteral("ph-019"));
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->cursorPosition(), 6);
    EXPECT_EQ(screen.findChildren<QWidget*>(QStringLiteral("imeiNumberCell")).size(), 1);
}

} // namespace
