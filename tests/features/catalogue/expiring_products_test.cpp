/*
 * Checks which products count as expiring, first as a plain rule and then as a live feed over a
 * database. The rule is a function of a product list and a day, so a table of dates covers it
 * without a file. The feed is given a clock that reads a member of the fixture, which lets a case
 * move the day forward by hand. Products are written through the fixture, the feed is attached to
 * a tenant, and its items are compared as short texts of id and days left.
 */
#include "features/catalogue/catalogue_fixture.h"
#include "session/expiring_products_provider.h"

#include <gtest/gtest.h>

namespace {

// Whether a product expiring on a day, with its alert months, is listed on today, and with what.
TEST(ExpiringProductsRuleTest, TheWindowOpensAlertMonthsBeforeTheExpiryDay)
{
    struct Case {
        const char* name;
        QDate expiry;
        std::optional<int> months;
        QDate today;
        // Days from today to the expiry day, negative once it has passed.
        std::optional<int> daysLeft; // none: not listed
    };
    // The window opens on the expiry day moved back by the alert months, and one month applies
    // where none are given. A day the target month lacks runs on into the next: 31 March less a
    // month is 31 February, which becomes 3 March in 2025, 28 days ahead, and 2 March in 2024.
    // QDate::addMonths stops at the end of February instead and would list the product on 2 March
    // 2025, failing that case.
    const Case cases[] = {
        {"tomorrow without alert months", QDate(2025, 6, 2), std::nullopt, QDate(2025, 6, 1), 1},
        {"two months away without alert months", QDate(2025, 8, 1), std::nullopt, QDate(2025, 6, 1), std::nullopt},
        {"one month before, without alert months, enters", QDate(2025, 8, 1), std::nullopt, QDate(2025, 7, 1), 31},
        {"three months: the day before 15 March", QDate(2025, 6, 15), 3, QDate(2025, 3, 14), std::nullopt},
        {"three months: from 15 March", QDate(2025, 6, 15), 3, QDate(2025, 3, 15), 92},
        {"31 March runs on to 3 March in a common year", QDate(2025, 3, 31), std::nullopt, QDate(2025, 3, 3), 28},
        {"31 March is not near on 2 March in a common year", QDate(2025, 3, 31), std::nullopt, QDate(2025, 3, 2), std::nullopt},
        {"31 March runs on to 2 March in a leap year", QDate(2024, 3, 31), std::nullopt, QDate(2024, 3, 2), 29},
        {"31 March is not near on 1 March in a leap year", QDate(2024, 3, 31), std::nullopt, QDate(2024, 3, 1), std::nullopt},
        {"zero months: only from the day itself", QDate(2025, 6, 10), 0, QDate(2025, 6, 9), std::nullopt},
        {"zero months on the day", QDate(2025, 6, 10), 0, QDate(2025, 6, 10), 0},
        {"expired a year ago stays listed", QDate(2024, 6, 1), 1, QDate(2025, 6, 1), -365},
    };
    for (const Case& c : cases) {
        Product product;
        product.id = QStringLiteral("p");
        product.expiryDate = QDateTime(c.expiry, QTime(12, 0));
        // Without months the product keeps its own default, which is what those cases are about.
        if (c.months)
            product.expiryAlertMonths = *c.months;
        const std::vector<ExpiringProduct> listed = expiringProductsOn({product}, c.today);
        if (!c.daysLeft) {
            EXPECT_TRUE(listed.empty()) << c.name;
            continue;
        }
        // An assertion, since the next line reads the first element. It ends the whole table,
        // unlike the expectation for products that are not listed.
        ASSERT_EQ(listed.size(), 1u) << c.name;
        EXPECT_EQ(listed[0].daysLeft, *c.daysLeft) << c.name;
    }
}

class ExpiringProductsFeedTest : public CatalogueFileTest {
protected:
    void SetUp() override
    {
        CatalogueFileTest::SetUp();
        // The clock is asked through the member, not copied, so a later change of m_now is seen at
        // the next reading.
        m_feed = std::make_unique<ExpiringProductsProvider>([this] { return m_now; });
    }
    void TearDown() override
    {
        // The feed goes before the base fixture is torn down, because it holds a pointer to the
        // fixture's database.
        m_feed.reset();
        CatalogueFileTest::TearDown();
    }
    void attach(const QString& tenant = QStringLiteral("t1"))
    {
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing.
        m_feed->attach(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), tenant);
    }
    QStringList listed() const
    {
        QStringList out;
        for (const ExpiringProduct& item : m_feed->items())
            out.append(item.product.id + u':' + QString::number(item.daysLeft));
        return out;
    }

    // Mid-afternoon on purpose for the rule on days: an expiry at 00:00 today lies before it and
    // one at 23:59 after it, yet both must give 0 days left.
    QDateTime m_now{QDate(2025, 6, 1), QTime(15, 30)};
    std::unique_ptr<ExpiringProductsProvider> m_feed;
};

TEST_F(ExpiringProductsFeedTest, ExpiredFirstTimeOfDayIgnoredAndOnlyTheTenantsLiveProducts)
{
    const QDate today = m_now.date();
    addProduct({.id = QStringLiteral("today-late"), .name = QStringLiteral("A"), .expiry = QDateTime(today, QTime(23, 59))});
    addProduct(
        {.id = QStringLiteral("yesterday"), .name = QStringLiteral("B"), .expiry = QDateTime(today.addDays(-1), QTime(8, 0))});
    addProduct({.id = QStringLiteral("today-midnight"), .name = QStringLiteral("C"), .expiry = QDateTime(today, QTime(0, 0))});
    // Neither being inactive nor having no stock takes a product off the list; three days ahead is
    // inside the default month.
    addProduct({.id = QStringLiteral("inactive-empty"),
                .name = QStringLiteral("D"),
                .quantity = 0,
                .expiry = QDateTime(today.addDays(3), QTime(9, 0)),
                .active = false});
    addProduct(
        {.id = QStringLiteral("deleted"), .name = QStringLiteral("E"), .expiry = QDateTime(today, QTime(9, 0)), .deleted = true});
    addProduct({.id = QStringLiteral("other-tenant"),
                .name = QStringLiteral("F"),
                .tenant = QStringLiteral("t2"),
                .expiry = QDateTime(today, QTime(9, 0))});
    addProduct({.id = QStringLiteral("no-expiry"), .name = QStringLiteral("G")});
    attach();

    // The first reading is finished when attach returns, so no event loop is needed here.
    EXPECT_FALSE(m_feed->value().loading);
    const QStringList items = listed();
    ASSERT_EQ(items.size(), 4) << items.join(u',').toStdString();
    EXPECT_EQ(items[0], QStringLiteral("yesterday:-1"));
    // Two products with 0 days left may come in either order, so only their presence in the two
    // middle places is checked.
    EXPECT_TRUE(items.mid(1, 2).contains(QStringLiteral("today-late:0")));
    EXPECT_TRUE(items.mid(1, 2).contains(QStringLiteral("today-midnight:0")));
    EXPECT_EQ(items[3], QStringLiteral("inactive-empty:3"));
}

TEST_F(ExpiringProductsFeedTest, ANewExpiryDateShowsAtOnceAndInvalidatingReadsTheClockAgain)
{
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Milk")});
    attach();
    // A product without an expiry date is never near.
    EXPECT_TRUE(listed().isEmpty());
    int told = 0;
    QObject::connect(m_feed.get(), &StateNode::changed, [&told] { ++told; });

    // What the product form's save does to the row.
    db().customStatement(QStringLiteral("UPDATE products SET expiry_date = ? WHERE id = 'p1'"),
                         {QDateTime(QDate(2025, 6, 20), QTime(10, 0)).toSecsSinceEpoch()}, {QStringLiteral("products")});
    // From 1 to 20 June is 19 days. The feed has followed the write without a call, as the
    // statement names the products table.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("p1:19")});
    // At least one, because the number of signals for one change is not part of the promise.
    EXPECT_GE(told, 1);

    // Midnight alone changes nothing; invalidating re-reads against the new day.
    m_now = m_now.addDays(1);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("p1:19")});
    m_feed->invalidate();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("p1:18")});

    // Another tenant signed in: rebuilt on its products.
    attach(QStringLiteral("t2"));
    EXPECT_TRUE(listed().isEmpty());
}

} // namespace
