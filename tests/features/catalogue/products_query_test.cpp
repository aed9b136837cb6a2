/*
 * Runs the product list queries on a SQLite database and compares what they give with fixed
 * expected lists, with row tests in C++ or with a plain SQL scan. The tests write products through
 * the fixture or in raw SQL, build a filter from base(), and read it back through
 * visibleProductIds, loadProductListPage and the status counts. The early tests fix single rules
 * with small tables of cases, such as the edges of the expiry window and the escaping of
 * wildcards. The later ones compare the search index, the kept counts and the paging with
 * plainList or a direct count after random or raw writes. Random runs take their seed from
 * seedOfRun and print it, so that a failure can be run again.
 */
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/catalogue_queries.h"
#include "database/search_candidates.h"

#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace {

// Both helpers are fixed to the tenant t1. Products seeded without a tenant are found through
// them, while rows given the tenant t2 are there to show that they stay out.
class ProductQueryTest : public CatalogueFileTest {
protected:
    // Returns a fresh filter by value with just the tenant set, so each test states the conditions
    // it is about and a change to one filter cannot reach the next case.
    ProductListFilter base() const
    {
        ProductListFilter f;
        f.tenantId = QStringLiteral("t1");
        return f;
    }
    // The ids come back in the order of the query. Tests that compare them unsorted therefore
    // check the name order too, and those that don't care about it sort first. The fixed default
    // moment keeps expiry out of the tests that give none.
    QStringList ids(const ProductListFilter& f, const QDateTime& now = QDateTime(QDate(2025, 6, 1), QTime(9, 0)))
    {
        return visibleProductIds(db(), f, now);
    }
};

// Two conditions must hold: the threshold is above zero and the quantity is strictly below it. A
// quantity of -3 against a threshold of 0 is below it and still not low, because 0 switches the
// test off; 5 of 5 fails on the strict comparison.
TEST_F(ProductQueryTest, LowStockIsAQuantityBelowAThresholdAboveZero)
{
    struct Case {
        const char* name;
        double quantity;
        double threshold;
        bool low;
    };
    const Case cases[] = {{"4.5 of 5 is low", 4.5, 5, true},
                          {"5 of 5 is not low", 5, 5, false},
                          {"threshold 0 never is", -3, 0, false},
                          {"a negative threshold never is", -3, -1, false}};
    // The counter numbers the products p0 to p3 in the order of the cases. It goes back to 0
    // before the checks, so that each case meets its own product again.
    int i = 0;
    for (const Case& c : cases)
        addProduct({.id = QStringLiteral("p%1").arg(i++),
                    .name = QString::fromLatin1(c.name),
                    .quantity = c.quantity,
                    .threshold = c.threshold});
    ProductListFilter f = base();
    f.lowStockOnly = true;
    const QStringList low = ids(f);
    i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(low.contains(QStringLiteral("p%1").arg(i++)), c.low) << c.name;
    // Of the four products 4.5 of 5 alone qualifies, so the count must be 1. This holds the status
    // count to the same rule as the filtered list.
    EXPECT_EQ(countProductStatuses(db(), QStringLiteral("t1"), QDateTime::currentDateTime()).lowStock, 1);
}

// The near-expiry window runs from the expiry day less the alert months up to the expiry day, both
// included, and expired begins the day after. Where the earlier month is too short the start falls
// on its last day: 31 March less the default one month is 28 February 2025, or 29 February in
// 2024.
TEST_F(ProductQueryTest, NearExpiryClampsToTheMonthEndAndNeverOverlapsExpired)
{
    struct Case {
        const char* name;
        QDate expiry;
        std::optional<int> months;
        QDate today;
        bool near;
        bool expired;
    };
    // The cases stand in pairs around an edge: 27 and 28 February, 31 March and 1 April, 30 and 31
    // March with 0 months. An edge moved by one day makes at least one of a pair fail. No case
    // expects both flags.
    const Case cases[] = {
        {"a day before the clamped start", {2025, 3, 31}, std::nullopt, {2025, 2, 27}, false, false},
        {"the last day of February starts it", {2025, 3, 31}, std::nullopt, {2025, 2, 28}, true, false},
        {"29 February in a leap year", {2024, 3, 31}, std::nullopt, {2024, 2, 29}, true, false},
        {"28 February in a leap year is too early", {2024, 3, 31}, std::nullopt, {2024, 2, 28}, false, false},
        {"the expiry day itself", {2025, 3, 31}, std::nullopt, {2025, 3, 31}, true, false},
        {"the day after is expired only", {2025, 3, 31}, std::nullopt, {2025, 4, 1}, false, true},
        {"months 0: the day before", {2025, 3, 31}, 0, {2025, 3, 30}, false, false},
        {"months 0: only the expiry day", {2025, 3, 31}, 0, {2025, 3, 31}, true, false},
        {"31 May minus 3 months is 28 February", {2025, 5, 31}, 3, {2025, 2, 28}, true, false},
        {"across the year", {2025, 1, 15}, 2, {2024, 11, 15}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied so that each count can be 0 or 1 and the id "p" can be used again.
        // Without this the second insert would meet the row of the first case.
        db().customStatement(QStringLiteral("DELETE FROM products"), {}, {QStringLiteral("products")});
        // The expiry is at 15:30 and the current time at 08:00, so days have to be compared, not
        // moments. With 0 alert months a window starting at 15:30 would not be open yet at 08:00
        // on the expiry day, and that case expects it open.
        ProductSeed seed{.id = QStringLiteral("p"),
                         .name = QStringLiteral("Milk"),
                         .expiry = QDateTime(c.expiry, QTime(15, 30)),
                         .alertMonths = c.months};
        addProduct(seed);
        const QDateTime now(c.today, QTime(8, 0));
        const ProductStatusCounts counts = countProductStatuses(db(), QStringLiteral("t1"), now);
        EXPECT_EQ(counts.nearExpiry, c.near ? 1 : 0);
        EXPECT_EQ(counts.expired, c.expired ? 1 : 0);
        ProductListFilter f = base();
        f.nearExpiryOnly = true;
        EXPECT_EQ(ids(f, now).size(), c.near ? 1 : 0);
        // The first switch goes off before the second goes on, so that the expired list is asked
        // for alone. No product is both near expiry and expired, so with both conditions in force
        // the list would be empty.
        f.nearExpiryOnly = false;
        f.expiredOnly = true;
        EXPECT_EQ(ids(f, now).size(), c.expired ? 1 : 0);
        // The row tests the widgets use say the same.
        Product product;
        product.expiryDate = QDateTime(c.expiry, QTime(15, 30));
        // The field is left unset when the case gives no months, so that the row test has to apply
        // its own default. That default must be the same one month that the SQL takes for a
        // missing value.
        if (c.months)
            product.expiryAlertMonths = *c.months;
        EXPECT_EQ(isNearExpiry(product, now), c.near);
        EXPECT_EQ(isExpired(product, now), c.expired);
    }
}

// The search text is one run of characters, compared without regard to ASCII case and with no
// trimming, splitting or wildcards. The sample products are chosen so that each of these mistakes
// would add or lose a row.
TEST_F(ProductQueryTest, SearchIsOnePlainSubstringOverNameCodesAndCustomFields)
{
    addProduct({.id = QStringLiteral("sku"), .name = QStringLiteral("Widget"), .sku = QStringLiteral("XAB-1")});
    addProduct({.id = QStringLiteral("generic"), .name = QStringLiteral("Pill"), .nameAr = QStringLiteral("Tabarin")});
    addProduct({.id = QStringLiteral("blank"), .name = QStringLiteral("Cab ab")});
    addProduct({.id = QStringLiteral("none"), .name = QStringLiteral("Hammer")});
    // Abacus and Abbey both contain "ab", but one belongs to t2 and the other is deleted. Neither
    // may appear in the cases that search for it.
    addProduct({.id = QStringLiteral("other"), .name = QStringLiteral("Abacus"), .tenant = QStringLiteral("t2")});
    addProduct({.id = QStringLiteral("gone"), .name = QStringLiteral("Abbey"), .deleted = true});
    // These two names tell an escaped sign from a wildcard. Read as a wildcard, "50%" would find
    // Cream 500 as well, and "m_5" would match the "m 5" in both.
    addProduct({.id = QStringLiteral("percent"), .name = QStringLiteral("Cream 50%")});
    addProduct({.id = QStringLiteral("digits"), .name = QStringLiteral("Cream 500")});
    struct Case {
        const char* name;
        QString search;
        bool generic;
        QStringList found;
    };
    const Case cases[] = {
        {"ab finds the SKU XAB-1 and names", QStringLiteral("ab"), false, {QStringLiteral("blank"), QStringLiteral("sku")}},
        {"the generic name only with its switch",
         QStringLiteral("ab"),
         true,
         {QStringLiteral("blank"), QStringLiteral("generic"), QStringLiteral("sku")}},
        {"a leading blank is part of the query", QStringLiteral(" ab"), false, {QStringLiteral("blank")}},
        {"no word splitting", QStringLiteral("cab hammer"), false, {}},
        {"a percent sign is the sign itself", QStringLiteral("50%"), false, {QStringLiteral("percent")}},
        {"an underscore is the character itself", QStringLiteral("m_5"), false, {}},
    };
    for (const Case& c : cases) {
        ProductListFilter f = base();
        f.search = c.search;
        f.searchGenericName = c.generic;
        QStringList found = ids(f);
        // Sorting by id takes the name order out of the comparison, as the expected lists are
        // written in id order.
        found.sort();
        EXPECT_EQ(found, c.found) << c.name;
    }
}

// Searches of three letters or more are first asked of the substring index; what it answers
// must be exactly what the plain scan finds, for text it folds differently, text written after
// it was filled, and searches too short for it.
TEST_F(ProductQueryTest, IndexedSearchFindsExactlyWhatThePlainScanFinds)
{
    // Each product stands for one way in which an index can differ from a scan: letter case
    // outside ASCII, Arabic script, characters of two UTF-16 units, a quote that has a meaning in
    // an index phrase, and LIKE's wildcards.
    addProduct({.id = QStringLiteral("apple"), .name = QStringLiteral("Green Apple"), .sku = QStringLiteral("GA-100")});
    addProduct({.id = QStringLiteral("upper"), .name = QStringLiteral("ÄPFEL Saft")});
    addProduct({.id = QStringLiteral("lower"), .name = QStringLiteral("äpfel mus")});
    addProduct({.id = QStringLiteral("dari"), .name = QStringLiteral("شیر گاو"), .barcode = QStringLiteral("6290001")});
    addProduct({.id = QStringLiteral("cake"), .name = QStringLiteral("Cake 🎂🎉")});
    addProduct({.id = QStringLiteral("pipe"), .name = QStringLiteral("12\" Pipe")});
    addProduct({.id = QStringLiteral("part"), .name = QStringLiteral("Part a_b7 100%")});
    addProduct(
        {.id = QStringLiteral("generic"), .name = QStringLiteral("Fever tablets"), .nameAr = QStringLiteral("Paracetamol")});
    addProduct({.id = QStringLiteral("renamed"), .name = QStringLiteral("Walnut")});
    addProduct({.id = QStringLiteral("removed"), .name = QStringLiteral("Zucchini")});
    addProduct({.id = QStringLiteral("away"), .name = QStringLiteral("Green Tea"), .tenant = QStringLiteral("t2")});
    // Written after the index took the rows in.
    db().customStatement(QStringLiteral("UPDATE products SET name_en = 'Pecan' WHERE id = 'renamed'"), {},
                         {QStringLiteral("products")});
    // Deleting Zucchini leaves no "z" in the searched texts, so the one-letter case expects
    // nothing. An entry left behind in the index would show up in the search for the full name.
    db().customStatement(QStringLiteral("DELETE FROM products WHERE id = 'removed'"), {}, {QStringLiteral("products")});
    // One statement changes a searched column and one that is not searched. The product must then
    // be found by its new custom field and still by its code, as the cases "h-77" and "ga-1" ask.
    db().customStatement(QStringLiteral("UPDATE products SET custom_field2 = 'Batch-778', quantity = 4 WHERE id = 'apple'"), {},
                         {QStringLiteral("products")});
    // Only the quantity changes here, so the product must keep its index entry. The three searches
    // with wildcard characters that follow rely on this row.
    db().customStatement(QStringLiteral("UPDATE products SET quantity = 9 WHERE id = 'part'"), {}, {QStringLiteral("products")});

    struct Case {
        const char* name;
        QString search;
        bool generic;
        QStringList found;
    };
    // "äpfel" must leave out ÄPFEL, because LIKE folds ASCII letters only, even where the index
    // offers both rows. The two emoji are four UTF-16 units but two characters, so a length taken
    // in units would wrongly send them to the index. "00%" taken as a wildcard would also find the
    // code GA-100.
    const Case cases[] = {
        {"a code", QStringLiteral("ga-1"), false, {QStringLiteral("apple")}},
        {"a custom field set later", QStringLiteral("h-77"), false, {QStringLiteral("apple")}},
        {"ASCII letters fold", QStringLiteral("green"), false, {QStringLiteral("apple")}},
        {"other letters match only as written", QStringLiteral("äpfel"), false, {QStringLiteral("lower")}},
        {"Arabic script", QStringLiteral("شیر"), false, {QStringLiteral("dari")}},
        {"two Arabic letters", QStringLiteral("گا"), false, {QStringLiteral("dari")}},
        {"two emoji are two characters", QStringLiteral("🎂🎉"), false, {QStringLiteral("cake")}},
        {"one letter", QStringLiteral("z"), false, {}},
        {"a quote", QStringLiteral("12\" p"), false, {QStringLiteral("pipe")}},
        {"an underscore is itself", QStringLiteral("a_b"), false, {QStringLiteral("part")}},
        {"a percent sign is itself", QStringLiteral("a%b"), false, {}},
        {"a trailing percent sign", QStringLiteral("00%"), false, {QStringLiteral("part")}},
        {"the old name is gone", QStringLiteral("walnut"), false, {}},
        {"the new name is found", QStringLiteral("pecan"), false, {QStringLiteral("renamed")}},
        {"a deleted row is gone", QStringLiteral("zucchini"), false, {}},
        {"the generic name without its switch", QStringLiteral("acetam"), false, {}},
        {"the generic name with its switch", QStringLiteral("acetam"), true, {QStringLiteral("generic")}},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductListFilter f = base();
        f.search = c.search;
        f.searchGenericName = c.generic;
        QStringList found = ids(f);
        found.sort();
        EXPECT_EQ(found, c.found);
        // The same filter goes through the paged query too, which works out its total as well as
        // its rows. Each case finds one product at the most, so the first page has room for the
        // whole result and both numbers must equal the expected size.
        const ProductListPage page = loadProductListPage(db(), f, 0, now, false);
        EXPECT_EQ(page.slice.total, c.found.size());
        EXPECT_EQ(page.slice.rows.size(), c.found.size());
    }
}

// The index is filled again from the rows whenever its triggers were lost, as they are with a
// rebuilt products table, so rows written meanwhile are found after the next open.
TEST_F(ProductQueryTest, TheSearchIndexRefillsWhenItsTriggersWereLost)
{
    addProduct({.id = QStringLiteral("before"), .name = QStringLiteral("Saffron")});
    // From here on an insert no longer reaches the index, so the next product is in the table but
    // unknown to the index. The drop stands for the loss of triggers when a table is rebuilt.
    db().customStatement(QStringLiteral("DROP TRIGGER products_search_insert"));
    addProduct({.id = QStringLiteral("unseen"), .name = QStringLiteral("Saffron threads")});
    // Running the migration on the open database has to notice the missing trigger, create it
    // again and fill the index from the rows. Creating the trigger alone would leave "unseen" out
    // of the search below.
    db().migrate();
    ProductListFilter f = base();
    f.search = QStringLiteral("saffron");
    EXPECT_EQ(ids(f), (QStringList{QStringLiteral("before"), QStringLiteral("unseen")}));
    // This insert comes after the refill, so it is found only if the trigger works again. The
    // earlier check would also pass with an index filled once and no longer kept up.
    addProduct({.id = QStringLiteral("after"), .name = QStringLiteral("Saffron box")});
    EXPECT_EQ(ids(f).size(), 3);
}

TEST_F(ProductQueryTest, NamesSortLowerCasedBothWaysAndPagesClamp)
{
    // Upper and lower case alternate, so a sort by bytes would put the names with a capital first.
    // The numbers are padded to two digits, which makes the order of the text that of the numbers.
    for (int i = 0; i < 40; ++i)
        addProduct({.id = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                    .name = (i % 2 ? QStringLiteral("item %1") : QStringLiteral("Item %1")).arg(i, 2, 10, QLatin1Char('0'))});
    addProduct({.id = QStringLiteral("apple"), .name = QStringLiteral("apple")});
    addProduct({.id = QStringLiteral("banana"), .name = QStringLiteral("Banana")});
    ProductListFilter f = base();
    const QDateTime now = QDateTime::currentDateTime();
    ProductListPage first = loadProductListPage(db(), f, 0, now);
    // 40 items and the two fruits make 42 rows. Pages of 15 give 15, 15 and 12 rows, hence three
    // pages.
    EXPECT_EQ(first.slice.total, 42);
    EXPECT_EQ(first.slice.pageCount, 3);
    // An assertion that ends the test is used because the lines below index into the rows, which a
    // short page would not allow.
    ASSERT_EQ(first.slice.rows.size(), 15);
    EXPECT_EQ(first.slice.rows[0].id, QStringLiteral("apple"));
    EXPECT_EQ(first.slice.rows[1].id, QStringLiteral("banana"));
    EXPECT_EQ(first.slice.rows[2].id, QStringLiteral("p00"));
    EXPECT_EQ(first.slice.rows[3].id, QStringLiteral("p01"));
    // Pages count from 0, so page 9 of three becomes page 2, the last. It starts at row 2 * 15 =
    // 30 and holds the remaining 42 - 30 = 12 rows.
    const ProductListPage last = loadProductListPage(db(), f, 9, now);
    EXPECT_EQ(last.slice.page, 2);
    EXPECT_EQ(last.slice.start, 30);
    EXPECT_EQ(last.slice.rows.size(), 12);
    EXPECT_EQ(last.slice.rows.last().id, QStringLiteral("p39"));
    f.sortAsc = false;
    first = loadProductListPage(db(), f, 0, now);
    EXPECT_EQ(first.slice.rows[0].id, QStringLiteral("p39"));
    EXPECT_EQ(first.counts.total, 42);
}

// A product's registered currency is that of the price row written last, and a product with no
// price row counts under the base currency. "moved" has USD and then EUR, so it is found under EUR
// and no longer under USD.
TEST_F(ProductQueryTest, RegisteredCurrencyIsTheLastPriceRowElseTheBase)
{
    addProduct({.id = QStringLiteral("plain"), .name = QStringLiteral("A")});
    addProduct({.id = QStringLiteral("usd"), .name = QStringLiteral("B")});
    addProduct({.id = QStringLiteral("moved"), .name = QStringLiteral("C")});
    addPrice(QStringLiteral("usd"), QStringLiteral("USD"), 1, 2);
    addPrice(QStringLiteral("moved"), QStringLiteral("USD"), 1, 2);
    addPrice(QStringLiteral("moved"), QStringLiteral("EUR"), 3, 4);
    struct Case {
        const char* name;
        QString registered;
        std::optional<QString> baseId;
        QStringList found;
    };
    // The base currency is optional in the filter. When it is absent, a search for AFN must not
    // treat "plain" as registered in AFN, so the last case expects an empty list.
    const Case cases[] = {
        {"the base takes the products without prices", QStringLiteral("AFN"), QStringLiteral("AFN"), {QStringLiteral("plain")}},
        {"a further currency its registered ones", QStringLiteral("USD"), QStringLiteral("AFN"), {QStringLiteral("usd")}},
        {"the later row decides", QStringLiteral("EUR"), QStringLiteral("AFN"), {QStringLiteral("moved")}},
        {"without a loaded base nothing counts as base", QStringLiteral("AFN"), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        ProductListFilter f = base();
        f.regCurrencyId = c.registered;
        f.baseCurrencyId = c.baseId;
        QStringList found = ids(f);
        found.sort();
        EXPECT_EQ(found, c.found) << c.name;
    }
    const ProductListPage page = loadProductListPage(db(), base(), 0, QDateTime::currentDateTime());
    // The check ends the test if the key is missing, since value() on a missing key would give a
    // default price and blur the cause in the checks below. The later row has the prices 3 and 4,
    // and 4 must come back as the selling price.
    ASSERT_TRUE(page.prices.contains(QStringLiteral("moved")));
    EXPECT_EQ(page.prices.value(QStringLiteral("moved")).currencyId, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(page.prices.value(QStringLiteral("moved")).selling, 4.0);
    EXPECT_FALSE(page.prices.contains(QStringLiteral("plain")));
}

TEST_F(ProductQueryTest, AttributeAndStatusFiltersAllHoldTogether)
{
    addProduct({.id = QStringLiteral("a"), .name = QStringLiteral("A"), .active = true, .categoryId = QStringLiteral("c1")});
    addProduct({.id = QStringLiteral("b"), .name = QStringLiteral("B"), .active = false, .categoryId = QStringLiteral("c1")});
    addProduct({.id = QStringLiteral("c"), .name = QStringLiteral("C"), .active = false});
    // One filter is changed step by step, so each step keeps the conditions set before it.
    // Inactive gives b and c, the category c1 then drops c, which has none, and changing to active
    // leaves a.
    ProductListFilter f = base();
    f.status = QStringLiteral("inactive");
    EXPECT_EQ(ids(f), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    f.categoryId = QStringLiteral("c1");
    EXPECT_EQ(ids(f), QStringList{QStringLiteral("b")});
    f.status = QStringLiteral("active");
    EXPECT_EQ(ids(f), QStringList{QStringLiteral("a")});
    // The status count takes no filter, only the tenant. It still counts both inactive products
    // although the filter now asks for the active one in c1.
    EXPECT_EQ(countProductStatuses(db(), QStringLiteral("t1"), QDateTime::currentDateTime()).inactive, 2);
}

TEST_F(ProductQueryTest, BulkActivationWritesEveryRowWithItsRecordOrNothing)
{
    for (const char* id : {"p1", "p2", "p3"})
        addProduct({.id = QString::fromLatin1(id), .name = QString::fromLatin1(id)});
    const QStringList ticked{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3")};
    // The return value is the number of products written, and each of them must leave one record
    // in sync_records within the same call. So three ticked products mean three changed rows and
    // three records.
    EXPECT_EQ(setProductsActive(db(), QStringLiteral("t1"), ticked, false), 3);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM products WHERE is_active = 0")).scalar().toInt(), 3);
    EXPECT_EQ(syncRows(), 3);
    // The oldest record is read by rowid, which shows that the records follow the order of the
    // ticked ids. The flag must be written as the JSON value false, although the column holds 0.
    const SqlResult payload
        = db().customSelect(QStringLiteral("SELECT payload, record_id, tenant_id FROM sync_records ORDER BY rowid LIMIT 1"));
    EXPECT_EQ(payload.rows[0][0].toText(), QStringLiteral("{\"id\":\"p1\",\"is_active\":false}"));
    EXPECT_EQ(payload.rows[0][1].toText(), QStringLiteral("p1"));
    EXPECT_EQ(payload.rows[0][2].toText(), QStringLiteral("t1"));
    // The undo writes three rows and three records more.
    EXPECT_EQ(setProductsActive(db(), QStringLiteral("t1"), ticked, true), 3);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM products WHERE is_active = 1")).scalar().toInt(), 3);
    EXPECT_EQ(syncRows(), 6);

    // A write that fails on the third product leaves the first two and the outbox untouched.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_p3 BEFORE UPDATE ON products WHEN NEW.id = 'p3' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // RAISE(ABORT) takes back only the statement it stops. If p1 and p2 were written by earlier
    // statements, only a rollback of the whole transaction restores them. All three products were
    // active before the call, so three active rows and still six records prove that nothing was
    // kept.
    EXPECT_THROW(setProductsActive(db(), QStringLiteral("t1"), ticked, false), DatabaseException);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM products WHERE is_active = 1")).scalar().toInt(), 3);
    EXPECT_EQ(syncRows(), 6);
}

TEST_F(ProductQueryTest, SwitchesReadAsTheSettingsSay)
{
    // Read before the test writes a setting, so these are the defaults: the category column shows,
    // the brand column does not, and there are no custom fields.
    CatalogueSwitches none = readCatalogueSwitches(db());
    EXPECT_TRUE(none.showCategory);
    EXPECT_FALSE(none.showBrand);
    EXPECT_EQ(none.customFieldCount, 0);
    setSetting(QStringLiteral("show_category"), QStringLiteral("false"));
    setSetting(QStringLiteral("show_brand"), QStringLiteral("True"));
    setSetting(QStringLiteral("misc_custom_fields_count"), QStringLiteral("2"));
    setSetting(QStringLiteral("custom_field1_label"), QStringLiteral("  Colour "));
    const CatalogueSwitches set = readCatalogueSwitches(db());
    EXPECT_FALSE(set.showCategory);
    EXPECT_FALSE(set.showBrand) << "only exactly \"true\" switches on";
    EXPECT_EQ(set.customFieldCount, 2);
    // Three labels come back although the count is 2. The stored label is trimmed to "Colour", and
    // places without a stored label get a numbered default.
    EXPECT_EQ(set.customFieldLabels,
              (QStringList{QStringLiteral("Colour"), QStringLiteral("Custom Field 2"), QStringLiteral("Custom Field 3")}));
}

// The total and the inactive count are kept by triggers: after every kind of write they agree
// with a count of the rows, and writes made while a trigger was gone are counted at the next open.
TEST_F(ProductQueryTest, TheTotalAndInactiveCountsFollowEveryWrite)
{
    const QDateTime now(QDate(2025, 6, 1), QTime(9, 0));
    // For both tenants this compares the kept counts with a fresh count of the rows. Checking both
    // each time matters for a product that changes its tenant, since one count must fall and the
    // other rise.
    const auto expectAgree = [&](const char* step) {
        for (const QString& tenant : {QStringLiteral("t1"), QStringLiteral("t2")}) {
            const ProductStatusCounts counts = countProductStatuses(db(), tenant, now);
            const auto rows = [&](const QString& test) {
                return int(db().customSelect(QStringLiteral("SELECT count(*) FROM products WHERE tenant_id = ? AND is_deleted = 0")
                                                 + test,
                                             {tenant})
                               .scalar()
                               .toInt());
            };
            EXPECT_EQ(counts.total, rows(QString())) << step << " " << qPrintable(tenant);
            EXPECT_EQ(counts.inactive, rows(QStringLiteral(" AND is_active = 0"))) << step << " " << qPrintable(tenant);
        }
    };
    // The four rows cover the ways a product can count: active, inactive, deleted, and in another
    // tenant. For t1 that makes a total of 2 with 1 inactive, for t2 a total of 1 with 1 inactive.
    addProduct({.id = QStringLiteral("a"), .name = QStringLiteral("A")});
    addProduct({.id = QStringLiteral("b"), .name = QStringLiteral("B"), .active = false});
    addProduct({.id = QStringLiteral("c"), .name = QStringLiteral("C"), .deleted = true});
    addProduct({.id = QStringLiteral("d"), .name = QStringLiteral("D"), .tenant = QStringLiteral("t2"), .active = false});
    expectAgree("inserts");
    EXPECT_EQ(countProductStatuses(db(), QStringLiteral("t1"), now).total, 2) << "the deleted product is not counted";
    EXPECT_EQ(countProductStatuses(db(), QStringLiteral("t1"), now).inactive, 1);

    // Followed through for t1: a and b become inactive (total 2, inactive 2), c is restored (3 and
    // 2), and a moves to t2 (2 and 1). Meanwhile t2 goes from 1 and 1 to 2 and 2.
    setProductsActive(db(), QStringLiteral("t1"), {QStringLiteral("a"), QStringLiteral("b")}, false);
    db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 0 WHERE id = 'c'"));
    db().customStatement(QStringLiteral("UPDATE products SET tenant_id = 't2' WHERE id = 'a'"));
    db().customStatement(QStringLiteral("UPDATE products SET quantity = 7 WHERE id = 'b'")); // counted columns untouched
    expectAgree("updates");
    db().customStatement(QStringLiteral("DELETE FROM products WHERE id = 'd'"));
    expectAgree("a delete");

    // Without this trigger the insert of e is not counted. The rows of t1 are then b, c and e, but
    // the kept total stays at 2, which is why the next check wants it to differ from 3. Reopening
    // must count the rows again and bring it to 3.
    db().executor().execute(QStringLiteral("DROP TRIGGER product_status_counts_insert"));
    addProduct({.id = QStringLiteral("e"), .name = QStringLiteral("E")});
    EXPECT_NE(countProductStatuses(db(), QStringLiteral("t1"), now).total, 3) << "the insert went uncounted";
    reopen();
    expectAgree("after the reopen");
}

// The near-expiry count takes most alert months from cutoffs worked out once, the rest from the
// date arithmetic of each row: over many expiry days, alert months (none, 0, fractions, beyond
// the cutoffs, negative) and todays around month ends it counts what the row test and the
// filtered list say.
TEST_F(ProductQueryTest, TheNearExpiryCountAgreesWithTheRowTestAndTheFilteredList)
{
    // A missing value stands for the default, -1 puts the start after the expiry day, and 1.5 is
    // not a whole month. Such values test the count where no cutoff for whole months fits them.
    const std::optional<double> months[] = {std::nullopt, 0, 1, 2, 3, 6, 11, 12, 24, 25, 36, -1, 1.5};
    int n = 0;
    const QDate origin(2024, 1, 1);
    // One transaction around the inserts saves a commit for each. The loops make 188 expiry days
    // with 13 alert values each, 2444 products in all.
    db().transaction([&] {
        for (int day = -40; day < 900; day += 5)
            for (const std::optional<double>& m : months) {
                const QString id = QStringLiteral("p%1").arg(n++);
                // n was already raised in the line before, so the expiry times alternate between
                // 00:00 and 23:59 starting with 00:00. The number of alert values is odd, so each
                // value gets the other time on the next expiry day and meets both.
                addProduct({.id = id, .name = id, .expiry = QDateTime(origin.addDays(day), QTime(n % 2 ? 0 : 23, n % 2 ? 0 : 59))});
                // The months are set by a separate statement as a double, so that 1.5 reaches the
                // column as a fraction. With no value the column is left as the insert made it.
                if (m)
                    db().customStatement(QStringLiteral("UPDATE products SET expiry_alert_months = ? WHERE id = ?"), {*m, id});
            }
    });
    // The products are loaded once and tested in memory for each moment. They were seeded without
    // another tenant or a deleted mark, so counting over the whole list is comparable with the
    // count for t1.
    const std::vector<Product> all = db().products().select();
    for (const QDate today : {QDate(2024, 1, 31), QDate(2024, 2, 28), QDate(2024, 2, 29), QDate(2024, 3, 31), QDate(2024, 4, 30),
                              QDate(2024, 12, 31), QDate(2025, 2, 28), QDate(2025, 5, 17)})
        for (const QTime time : {QTime(0, 0), QTime(23, 59, 59)}) {
            const QDateTime now(today, time);
            int expected = 0;
            for (const Product& product : all)
                expected += isNearExpiry(product, now) ? 1 : 0;
            ProductListFilter f = base();
            f.nearExpiryOnly = true;
            SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
            // Guards against agreement on nothing: three counts of 0 would be equal and prove
            // little.
            EXPECT_GT(expected, 0);
            EXPECT_EQ(countProductStatuses(db(), QStringLiteral("t1"), now).nearExpiry, expected);
            EXPECT_EQ(ids(f, now).size(), expected);
        }
}

// Pieces of text the random products and searches are made of: ASCII letters in both cases,
// Cyrillic in both cases (LIKE folds only ASCII), Dari letters, Arabic-Indic and Western
// digits, LIKE's wildcards, a blank and a letter outside the basic plane.
const QStringList kLetters{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("Д"),
                           QStringLiteral("д"), QStringLiteral("ж"), QStringLiteral("ش"), QStringLiteral("ک"),
                           QStringLiteral("٣"), QStringLiteral("3"), QStringLiteral("%"), QStringLiteral("_"),
                           QStringLiteral(" "), QStringLiteral("𝄞")};
// Letters few products hold, so that the index is asked for them: ASCII in both cases, a Dari
// letter, and Cyrillic in both cases (the index folds them, LIKE does not).
const QStringList kRareLetters{QStringLiteral("q"), QStringLiteral("Q"), QStringLiteral("ژ"), QStringLiteral("ё"),
                               QStringLiteral("Ё")};

// Takes the seed from the environment when it is set, which repeats a run whose seed a failure has
// printed, and otherwise draws a new one. A value that is not a number gives the seed 0, as toUInt
// returns 0 on failure.
quint32 seedOfRun()
{
    const QByteArray given = qgetenv("KESTROVAN_SEED");
    return given.isEmpty() ? std::random_device{}() : given.toUInt();
}

// The plain list of a search: every product of t1 tested by LIKE, no index asked, with the
// filter's activity, second-name switch and order, and the further test given in SQL.
QStringList plainList(AppDatabase& db, const ProductListFilter& f, const QString& test = {})
{
    // The backslash is escaped first. Done last, it would double the backslashes just put before %
    // and _, and these would be wildcards again. A search for 50% becomes 50\% and, between the
    // outer wildcards, %50\%%.
    QString pattern = f.search;
    pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    pattern = u'%' + pattern + u'%';
    // The further test is added after the closing parenthesis, so its AND applies to the whole
    // group of ORs and not just to the last column. A column that is NULL makes its LIKE NULL,
    // which neither selects a row nor hides one that another column matches.
    QString sql = QStringLiteral("SELECT id FROM products p NOT INDEXED WHERE tenant_id = 't1' AND is_deleted = 0 "
                                 "AND (name_en LIKE ?1 ESCAPE '\\' OR sku LIKE ?1 ESCAPE '\\' OR barcode LIKE ?1 "
                                 "ESCAPE '\\' OR custom_field1 LIKE ?1 ESCAPE '\\' OR custom_field2 LIKE ?1 "
                                 "ESCAPE '\\' OR custom_field3 LIKE ?1 ESCAPE '\\'")
        + (f.searchGenericName ? QStringLiteral(" OR name_ar LIKE ?1 ESCAPE '\\')") : QStringLiteral(")")) + test;
    // A status other than these two, such as "all" or the default, adds no condition.
    if (f.status == u"active")
        sql += QStringLiteral(" AND is_active = 1");
    else if (f.status == u"inactive")
        sql += QStringLiteral(" AND is_active = 0");
    // Equal names are settled by rowid in the same direction as the names, so the descending list
    // is the exact reverse of the ascending one. Without this, products with the same name could
    // change places between pages and the comparison would not be stable.
    sql += f.sortAsc ? QStringLiteral(" ORDER BY lower(name_en) ASC, rowid ASC")
                     : QStringLiteral(" ORDER BY lower(name_en) DESC, rowid DESC");
    QStringList found;
    for (const auto& row : db.customSelect(sql, {pattern}).rows)
        found << row[0].toText();
    return found;
}

// Searches of one and two letters are counted from kept pieces and paged along the name order
// or among the index's candidates where few hold them; longer ones that most names hold are
// counted along the names and paged along the name order: after random writes (added, renamed,
// deactivated, deleted, restored, removed products), each count and page of every activity,
// sort and second-name switch is the plain filtered list's.
TEST_F(ProductQueryTest, SearchesCountAndPageAsThePlainListAfterRandomWrites)
{
    const quint32 seed = seedOfRun();
    SCOPED_TRACE(QStringLiteral("KESTROVAN_SEED=%1").arg(seed).toStdString());
    std::mt19937 random(seed);
    // The remainder is taken directly from the generator, whose sequence is fixed by the standard,
    // while the results of the library's distributions may differ between implementations. The
    // argument must be above 0, as it is the divisor.
    const auto pick = [&](int below) { return int(random() % quint32(below)); };
    const auto letter = [&] {
        return pick(60) ? kLetters[pick(int(kLetters.size()))] : kRareLetters[pick(int(kRareLetters.size()))];
    };
    // One value in five is NULL, and the length may also be 0, so the searched columns see NULL,
    // empty text and short text alike.
    const auto text = [&](int longest) -> SqlValue {
        if (pick(5) == 0)
            return SqlValue();
        QString out;
        for (int n = pick(longest + 1); n > 0; --n)
            out += letter();
        return out;
    };
    // A name holds at least one letter: the column takes no NULL.
    const auto name = [&] {
        QString out;
        for (int n = 1 + pick(5); n > 0; --n)
            out += letter();
        return out;
    };
    const QSet<QString> products{QStringLiteral("products")};
    int next = 0;
    const auto add = [&] {
        // The values stand in a braced list, which C++ evaluates from left to right, so the random
        // numbers are drawn in a fixed order. About one product in six goes to t2 and about one in
        // four is inactive.
        db().customStatement(
            QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, sku, barcode, custom_field1, custom_field3, "
                           "is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("p%1").arg(next++), pick(6) ? QStringLiteral("t1") : QStringLiteral("t2"),
             name(), text(4), text(3), text(3), text(2), text(2), pick(4) ? 1 : 0},
            products);
    };
    // Many products whose names share a text, first in the names' order, so that the random
    // ones are few among them; a few of them hold it in their code only, a few are inactive, and
    // two are renamed to hold a rare letter in a longer text.
    db().transaction([&] {
        for (int i = 0; i < 1200; ++i)
            db().customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, sku, is_active) VALUES (?, 't1', ?, ?, ?)"),
                {QStringLiteral("f%1").arg(i), i % 40 ? QStringLiteral("%B_ش filler %1").arg(i) : QStringLiteral("Other %1").arg(i),
                 QStringLiteral("F-%1 %Bfiller").arg(i), i % 13 ? 1 : 0},
                products);
    });
    // After this the two products have "iql" in the name, a piece no other seeded filler holds,
    // and keep "filler" in their code. Their old pieces must leave the kept counts without the
    // products vanishing from a search for "FILLER".
    db().customStatement(QStringLiteral("UPDATE products SET name_en = '%B_ش fiqler' WHERE id IN ('f7', 'f1199')"), {}, products);
    for (int i = 0; i < 120; ++i)
        add();
    for (int step = 0; step < 150; ++step) {
        // Numbers are never given out again, so the id may name a product that was removed before.
        // The statement then changes no row, which is harmless here because the expected lists are
        // read from the table afterwards.
        const QString id = QStringLiteral("p%1").arg(pick(next));
        switch (pick(7)) {
        case 0:
            add();
            break;
        case 1:
            db().customStatement(QStringLiteral("UPDATE products SET name_en = ? WHERE id = ?"),
                                 {name(), id}, products);
            break;
        case 2:
            db().customStatement(QStringLiteral("UPDATE products SET name_ar = ?, sku = ? WHERE id = ?"), {text(4), text(3), id},
                                 products);
            break;
        case 3:
            db().customStatement(QStringLiteral("UPDATE products SET is_active = 1 - is_active WHERE id = ?"), {id}, products);
            break;
        case 4:
            db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 - is_deleted WHERE id = ?"), {id}, products);
            break;
        case 5:
            db().customStatement(QStringLiteral("DELETE FROM products WHERE id = ?"), {id}, products);
            break;
        default:
            // What a sale writes: no searched text changes.
            db().customStatement(QStringLiteral("UPDATE products SET quantity = quantity - 1 WHERE id = ?"), {id}, products);
        }
    }
    // The list mixes one, two, three and more letters, as these lengths are answered in different
    // ways. With the random ones it has 69 searches, each run under 2 * 3 * 2 filters and for four
    // pages.
    QStringList searches = kLetters + kRareLetters;
    searches << QStringLiteral("A") << QStringLiteral("zz") << QStringLiteral("aB") << QStringLiteral("Дд")
             << QStringLiteral("شک") << QStringLiteral("%_") << QStringLiteral("𝄞a") << QStringLiteral("ab3")
             << QStringLiteral("%b_") << QStringLiteral("B_ش") << QStringLiteral("_ش F") << QStringLiteral("FILLER")
             << QStringLiteral("ler 1") << QStringLiteral("f-1") << QStringLiteral("iql");
    for (int i = 0; i < 25; ++i)
        searches << letter() + letter();
    for (int i = 0; i < 10; ++i)
        searches << letter() + letter() + letter();
    const QDateTime now = QDateTime::currentDateTime();
    int broad = 0;
    for (const QString& search : std::as_const(searches)) {
        for (const bool generic : {false, true}) {
            for (const char* status : {"all", "active", "inactive"}) {
                for (const bool ascending : {true, false}) {
                    ProductListFilter f = base();
                    f.search = search;
                    f.searchGenericName = generic;
                    f.status = QString::fromLatin1(status);
                    f.sortAsc = ascending;
                    const QStringList expected = plainList(db(), f);
                    // Rounds up to whole pages of 15 and gives an empty result one page: 0 rows
                    // give 1, 15 give 1 and 16 give 2.
                    const int pages = std::max(1, int((expected.size() + 14) / 15));
                    broad += pages > 1;
                    // Asks for the first, second and last page and one past the end. With a single
                    // page the list is 0, 1, 0 and 3, and each of these must end on page 0.
                    for (const int asked : {0, 1, pages - 1, pages + 2}) {
                        const std::string where = QStringLiteral("search \"%1\", generic %2, %3, %4, page %5")
                                                      .arg(search)
                                                      .arg(generic)
                                                      .arg(QString::fromLatin1(status))
                                                      .arg(ascending ? "ascending" : "descending")
                                                      .arg(asked)
                                                      .toStdString();
                        // The last argument is true for page 0 and false for the others, so the
                        // total and the rows are checked with it both ways.
                        const ProductListPage page = loadProductListPage(db(), f, asked, now, asked == 0);
                        const int shown = std::clamp(asked, 0, pages - 1);
                        QStringList ids;
                        for (const Product& row : page.slice.rows)
                            ids << row.id;
                        EXPECT_EQ(page.slice.total, expected.size()) << where;
                        EXPECT_EQ(page.slice.page, shown) << where;
                        // mid() gives a shorter list at the end, so the last page is compared with
                        // just the rows that remain. The order counts here as well as the members.
                        EXPECT_EQ(ids, expected.mid(shown * 15, 15)) << where;
                    }
                }
            }
        }
    }
    EXPECT_GT(broad, 10) << "enough searches run over more than a page";
}

// A text with the category or low-stock filter is tested either on the filter's rows, read
// along the filter's index, or on the search index's candidates, whichever are fewer: over
// random products (broad names, codes, categories of every size, stock about the threshold),
// every count and page of every text, filter, activity and sort is the plain filtered list's,
// and both reads are taken.
TEST_F(ProductQueryTest, FilteredSearchesCountAndPageAsThePlainFilteredList)
{
    const quint32 seed = seedOfRun();
    SCOPED_TRACE(QStringLiteral("KESTROVAN_SEED=%1").arg(seed).toStdString());
    std::mt19937 random(seed);
    const auto pick = [&](int below) { return int(random() % quint32(below)); };
    const auto letter = [&] { return kLetters[pick(int(kLetters.size()))]; };
    // c0 holds most products, c1 some, c2 a few, c9 none; some products have no category.
    const auto category = [&]() -> SqlValue {
        const int n = pick(20);
        return n < 12 ? SqlValue(QStringLiteral("c0")) : n < 16 ? SqlValue(QStringLiteral("c1")) : n < 18 ? SqlValue(QStringLiteral("c2")) : SqlValue();
    };
    const QSet<QString> products{QStringLiteral("products")};
    db().transaction([&] {
        for (int i = 0; i < 700; ++i) {
            QString name = pick(8) ? QStringLiteral("Broad item ") : QString();
            for (int n = 1 + pick(4); n > 0; --n)
                name += letter();
            // Quantities run from -1 to 10 and thresholds from 0 to 7, so low, sufficient and
            // switched-off stock all can occur. About one product in 15 is deleted and one in
            // eight belongs to t2, and these must stay out of each result.
            db().customStatement(
                QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, sku, category_id, quantity, "
                               "low_quantity_threshold, is_active, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("p%1").arg(i), pick(8) ? QStringLiteral("t1") : QStringLiteral("t2"), name,
                 pick(3) ? SqlValue() : SqlValue(letter() + letter() + letter()),
                 pick(4) ? SqlValue(QStringLiteral("SKU-%1").arg(i)) : SqlValue(), category(), double(pick(12) - 1),
                 double(pick(8)), pick(5) ? 1 : 0, pick(15) ? 0 : 1},
                products);
        }
    });
    // A sale's write moves products in and out of low stock after the index was filled.
    for (int i = 0; i < 60; ++i)
        db().customStatement(QStringLiteral("UPDATE products SET quantity = quantity - 3 WHERE id = ?"),
                             {QStringLiteral("p%1").arg(pick(700))}, products);

    // The texts range from one that is in seven of eight names or so to "zzz", which no product
    // holds. "m " and "a" are too short for the index.
    QStringList searches{QStringLiteral("broad item"), QStringLiteral("ITE"), QStringLiteral("sku-1"), QStringLiteral("m "),
                         QStringLiteral("a"), QStringLiteral("zzz")};
    for (int i = 0; i < 8; ++i)
        searches << letter() + letter() + letter();
    const QDateTime now = QDateTime::currentDateTime();
    int byFilter = 0;
    int byText = 0;
    int lowByFilter = 0;
    for (const QString& search : std::as_const(searches)) {
        // Length is counted in characters through toUcs4, since a letter outside the basic plane
        // takes two units in a QString. A text too short for the index is given 700, the number of
        // products inserted, so the filter's rows are then the smaller side. The index count has
        // no test for tenant or deletion, so it is of raw hits.
        const qint64 candidates
            = search.toUcs4().size() < 3
            ? 700
            : db().customSelect(QStringLiteral("SELECT count(*) FROM products_search WHERE products_search MATCH ?"),
                                {searchIndexPhrase(search)})
                  .scalar()
                  .toInt();
        struct Filter {
            const char* label;
            std::optional<QString> categoryId;
            bool lowStock;
        };
        const Filter filters[] = {{"most", QStringLiteral("c0"), false}, {"some", QStringLiteral("c1"), false},
                                  {"few", QStringLiteral("c2"), false},  {"none", QStringLiteral("c9"), false},
                                  {"low", std::nullopt, true},            {"few and low", QStringLiteral("c2"), true},
                                  {"most and low", QStringLiteral("c0"), true}};
        for (const Filter& filter : filters) {
            // The same SQL text serves the row count below and plainList, so both speak of the
            // same products. It has to say what the filter fields set further down say, including
            // the threshold above zero.
            QString test;
            if (filter.categoryId)
                test += QStringLiteral(" AND category_id = '%1'").arg(*filter.categoryId);
            if (filter.lowStock)
                test += QStringLiteral(" AND low_quantity_threshold > 0 AND quantity < low_quantity_threshold");
            const qint64 filterRows
                = db().customSelect(QStringLiteral("SELECT count(*) FROM products p NOT INDEXED WHERE tenant_id = 't1' AND "
                                                   "is_deleted = 0")
                                        + test)
                      .scalar()
                      .toInt();
            // The low-stock index holds the texts: the text's candidates are read only where
            // they are fewer than an eighth of its rows.
            const bool alongFilter = filter.lowStock && !filter.categoryId ? filterRows / 8 < candidates : filterRows < candidates;
            (alongFilter ? byFilter : byText) += 1;
            // With 200 low rows 200 / 8 is 25, so a text with 26 candidates falls on the filter's
            // side and one with 25 on the text's side. A filter with a category compares the two
            // numbers directly. The rule is worked out here from the sizes, so a change to it in
            // the query has to be followed here.
            lowByFilter += alongFilter && filter.lowStock && !filter.categoryId;
            for (const char* status : {"all", "active", "inactive"}) {
                for (const bool ascending : {true, false}) {
                    ProductListFilter f = base();
                    f.search = search;
                    f.categoryId = filter.categoryId;
                    f.lowStockOnly = filter.lowStock;
                    f.status = QString::fromLatin1(status);
                    f.sortAsc = ascending;
                    const QStringList expected = plainList(db(), f, test);
                    // In one call: a text holding a "%" would otherwise be read as a place to fill.
                    const std::string where = QStringLiteral("search \"%1\", %2, %3, %4")
                                                  .arg(search, QString::fromLatin1(filter.label), QString::fromLatin1(status),
                                                       ascending ? QStringLiteral("ascending") : QStringLiteral("descending"))
                                                  .toStdString();
                    EXPECT_EQ(countVisibleProducts(db(), f, now), expected.size()) << where;
                    // The call reaches the fixture's ids(). The list of the same name declared in
                    // the page loop below hides it only inside that loop.
                    EXPECT_EQ(ids(f, now), expected) << where;
                    const int pages = std::max(1, int((expected.size() + 14) / 15));
                    for (const int asked : {0, 1, pages - 1}) {
                        const ProductListPage page = loadProductListPage(db(), f, asked, now, asked == 0);
                        const int shown = std::clamp(asked, 0, pages - 1);
                        QStringList ids;
                        for (const Product& row : page.slice.rows)
                            ids << row.id;
                        EXPECT_EQ(page.slice.total, expected.size()) << where << ", page " << asked;
                        EXPECT_EQ(ids, expected.mid(shown * 15, 15)) << where << ", page " << asked;
                    }
                }
            }
        }
    }
    // These three keep the test from passing with one side hardly met. "zzz" has no candidates, so
    // its seven filters fall on the text's side, and the two short texts fall on the filter's
    // side. The low-stock count also needs a text long enough for the index, such as "broad item".
    EXPECT_GT(byFilter, 5) << "filters narrower than the text's candidates";
    EXPECT_GT(byText, 5) << "texts with fewer candidates than the filter";
    EXPECT_GT(lowByFilter, 2) << "the low-stock products alone walked in name order";
}

// One or two letters few products hold are found through the search index by the three-letter
// pieces they make with their neighbours, or along the names where the index cannot name them
// all (a code that is the letters alone): either way the page is the plain list's.
TEST_F(ProductQueryTest, LettersFewProductsHoldArePagedAsThePlainList)
{
    // The 150 items hold none of the letters searched for below, so a search has to pick one or
    // two products out of 153.
    db().transaction([&] {
        for (int i = 0; i < 150; ++i)
            addProduct({.id = QStringLiteral("item%1").arg(i, 3, 10, QLatin1Char('0')), .name = QStringLiteral("Item %1").arg(i)});
        addProduct({.id = QStringLiteral("inside"), .name = QStringLiteral("Zqx box")});
        // A code of two letters makes no piece of three, so an index of such pieces has nothing to
        // find it by. The searches "ZQ" and "Q" would lose this product if they relied on the
        // index alone.
        addProduct({.id = QStringLiteral("alone"), .name = QStringLiteral("Plain"), .sku = QStringLiteral("zq")});
        addProduct({.id = QStringLiteral("dari"), .name = QStringLiteral("شیر"), .barcode = QStringLiteral("62شی")});
    });
    struct Case {
        const char* search;
        QStringList found; // in name order
    };
    const Case cases[] = {
        {"qx", {QStringLiteral("inside")}},
        {"ZQ", {QStringLiteral("alone"), QStringLiteral("inside")}},
        {"شی", {QStringLiteral("dari")}},
        {"x ", {QStringLiteral("inside")}},
        {"qq", {}},
        {"x", {QStringLiteral("inside")}},
        {"Q", {QStringLiteral("alone"), QStringLiteral("inside")}},
        {"ر", {QStringLiteral("dari")}},
        {"ی", {QStringLiteral("dari")}},
        {"j", {}},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Case& c : cases) {
        ProductListFilter f = base();
        // The text is read as UTF-8 because some cases are in Arabic script. Read as Latin-1, each
        // byte would become a character of its own and nothing would match.
        f.search = QString::fromUtf8(c.search);
        EXPECT_EQ(ids(f), c.found) << c.search << ": the plain list";
        const ProductListPage page = loadProductListPage(db(), f, 0, now, true);
        QStringList shown;
        for (const Product& row : page.slice.rows)
            shown << row.id;
        // The total is compared apart from the rows because the two can be worked out by different
        // means. No case finds more than two products, so the first page must show them all.
        EXPECT_EQ(page.slice.total, c.found.size()) << c.search;
        EXPECT_EQ(shown, c.found) << c.search;
    }
}

} // namespace
