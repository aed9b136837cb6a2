/*
 * Pins down how the till's product panel finds products, answers submitted codes, lays out its
 * tiles and swaps in look-ups made in the background. The search tests insert products, load them
 * into a ProductPanelState and read what its hooks recorded; time comes from the fixture's clock,
 * so repeat windows are exact. The rule tests call the static functions with tables of inputs. The
 * background tests collect the look-up jobs and run them by hand, which lets them check the state
 * before, between and after each swap.
 */
#include "base/localization/translate.h"
#include "features/pos/pos_screen_state.h"
#include "features/pos/product_panel_state.h"
#include "pos_fixture.h"

#include <gtest/gtest.h>

namespace {

// The panel's search over products made in the business, every hook recorded.
class ProductSearchTest : public PosTest {
protected:
    // The base fixture is set up first, then the panel gets hooks that write to this fixture's
    // members. A test changes an outcome through m_chooseAnswer and moves time through advance().
    void SetUp() override
    {
        PosTest::SetUp();
        ProductPanelState::Hooks hooks;
        hooks.onAdd = [this](const Product& product) { m_added << product.id; };
        // Logs the code and the offered ids as one text, such as "88880000 twin-a,twin-b", so a
        // single comparison checks both the candidates and their order. With no answer function
        // set it returns nullopt, which stands for a dismissed dialog.
        hooks.chooseAmong = [this](const QString& code, const QList<Product>& candidates) -> std::optional<Product> {
            QStringList ids;
            for (const Product& candidate : candidates)
                ids << candidate.id;
            m_choices << code + QLatin1Char(' ') + ids.join(u',');
            return m_chooseAnswer ? m_chooseAnswer(candidates) : std::nullopt;
        };
        hooks.warn
            = [this](const QString& title, const QString& message) { m_warnings << title + QStringLiteral(": ") + message; };
        // Does what an emptied search field would do: the text filter goes and the chosen category
        // stays. The count lets a test tell a cleared field from one left alone.
        hooks.clearSearch = [this] {
            ++m_clears;
            m_panel.setFilter(QString(), m_category);
        };
        hooks.refocusSearch = [this] { ++m_refocus; };
        hooks.clock = [this] { return now; };
        m_panel.setHooks(std::move(hooks));
    }

    // Hands the panel the stored products in order of their English names, which is the order the
    // expected lists rely on: "Cola Zero" comes before "Delta Cola". It has to run after the
    // products are inserted, as later rows don't reach the panel by themselves.
    void load()
    {
        QList<Product> products;
        for (const Product& p : db().products().select(Query{.orderBy = QStringLiteral("\"name_en\" ASC")}))
            products.append(p);
        m_panel.setProducts(products);
    }

    // Lower-cases the query before passing it on, as the panel is given its filter in lower case.
    // The category is remembered for the clearSearch hook; leaving it out removes the one set by
    // an earlier call.
    void filter(const QString& query, const std::optional<QString>& category = std::nullopt)
    {
        m_category = category;
        m_panel.setFilter(query.toLower(), category);
    }

    static QStringList ids(const QList<Product>& products)
    {
        QStringList out;
        for (const Product& product : products)
            out << product.id;
        return out;
    }
    QStringList visibleIds() const { return ids(m_panel.visibleProducts()); }

    ProductPanelState m_panel;
    std::optional<QString> m_category;
    QStringList m_added;
    QStringList m_choices;
    QStringList m_warnings;
    int m_clears = 0;
    int m_refocus = 0;
};

// Six digits are enough to be code-like and five are not. Letters alone fail even at seven, while
// "abc_defg" passes through its underscore. A blank anywhere fails, also at the end, so the text
// is not trimmed here.
TEST(ProductSearchRules, CodeLikeTextsAndTheirKeys)
{
    struct Case {
        const char* text;
        bool codeLike;
    };
    const Case cases[] = {
        {"1234567", true},  {"123456", true},   {"12345", false},  {"ABC-12.x9", true},  {"ABCD 123", false},
        {"abcdefg", false}, {"abc_defg", true}, {"0000000", true}, {"12345678 ", false}, {"كولا12345", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProductPanelState::isCodeLike(QString::fromUtf8(c.text)), c.codeLike) << c.text;

    // Keys are trimmed and lower-cased, and leading zeros go when the rest is all digits: "
    // 000120 " gives "120", but "007a" stays whole. A text of zeros keeps one, so "000" becomes
    // "0" and not an empty key.
    struct Key {
        const char* text;
        const char* key;
    };
    const Key keys[] = {
        {"0012345", "12345"},   {"12345", "12345"}, {"000", "0"},         {"0", "0"},
        {" AbC-01 ", "abc-01"}, {"007a", "007a"},   {"  000120 ", "120"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(ProductPanelState::codeKey(QString::fromLatin1(k.text)), QString::fromLatin1(k.key)) << k.text;
}

// The products overlap on purpose, so that each tier has a rival in a later one: 55500011 is
// alpha's barcode and beta's SKU, alp-1 is alpha's SKU and another product's name, and 77 is the
// key of gamma's barcode 0077 and the name of nobar. The first case searches with category c1
// while alpha is in c2, so the exact tiers must ignore the category.
TEST_F(ProductSearchTest, TheFirstTierThatFindsAnythingWinsWhateverTheCategory)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("Drinks"));
    addCategory(QStringLiteral("c2"), QStringLiteral("Food"));
    product({.id = QStringLiteral("alpha"),
             .name = QStringLiteral("Alpha"),
             .barcode = QStringLiteral("55500011"),
             .sku = QStringLiteral("ALP-1"),
             .category = QStringLiteral("c2")});
    product({.id = QStringLiteral("beta"),
             .name = QStringLiteral("Beta"),
             .barcode = QStringLiteral("ZZ-9"),
             .sku = QStringLiteral(" 55500011 ")});
    product({.id = QStringLiteral("gamma"),
             .name = QStringLiteral("Gamma"),
             .barcode = QStringLiteral("0077"),
             .sku = QStringLiteral("GAM")});
    product({.id = QStringLiteral("alp"), .name = QStringLiteral("alp-1")});
    product({.id = QStringLiteral("delta"),
             .name = QStringLiteral("Delta Cola"),
             .nameAr = QStringLiteral("کولا"),
             .category = QStringLiteral("c1")});
    product({.id = QStringLiteral("zero"), .name = QStringLiteral("Cola Zero"), .category = QStringLiteral("c1")});
    product({.id = QStringLiteral("nobar"), .name = QStringLiteral("77")});
    load();

    struct Case {
        const char* name;
        const char* text;
        const char* filter; // the grid's text
        std::optional<QString> category;
        QStringList expected;
    };
    const Case cases[] = {
        {"a barcode before an equal SKU", "55500011", "", QStringLiteral("c1"), {"alpha"}},
        {"a SKU before an equal name, trimmed and in any case", "alp-1", "", std::nullopt, {"alpha"}},
        {"a barcode by its code key before a name", "77", "", std::nullopt, {"gamma"}},
        {"a barcode by its code key, zeros added", "000077", "", std::nullopt, {"gamma"}},
        {"an exact English name", "GAMMA", "", std::nullopt, {"gamma"}},
        {"an exact second name", "کولا", "", std::nullopt, {"delta"}},
        {"the shown products when the text is the filter", "cola", "cola", std::nullopt, {"zero", "delta"}},
        {"the shown products of the chosen category", "a", "a", QStringLiteral("c2"), {"alpha"}},
        {"nothing when the text is not the filter", "cola", "", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The filter has to be set before matches() is asked, because the last tier takes the
        // shown products when the text equals the filter. "cola" with an empty filter therefore
        // finds nothing, though two names hold it.
        filter(QString::fromUtf8(c.filter), c.category);
        EXPECT_EQ(ids(m_panel.matches(QString::fromUtf8(c.text))), c.expected) << c.name;
    }
}

// Both sides are reduced to their key: the scan 000098765 and the stored 0098765 meet at 98765.
// Zeros inside a code with letters count, so "ab-12" does not find " Ab-0012 ", while "AB-0012"
// does once blanks and case are levelled.
TEST_F(ProductSearchTest, LeadingZerosMatchBothWays)
{
    product({.id = QStringLiteral("short"), .name = QStringLiteral("Short"), .barcode = QStringLiteral("12345")});
    product({.id = QStringLiteral("padded"), .name = QStringLiteral("Padded"), .barcode = QStringLiteral("0098765")});
    product({.id = QStringLiteral("zero"), .name = QStringLiteral("Zero"), .barcode = QStringLiteral("0")});
    product({.id = QStringLiteral("letters"), .name = QStringLiteral("Letters"), .barcode = QStringLiteral(" Ab-0012 ")});
    load();
    struct Case {
        const char* scanned;
        QStringList expected;
    };
    const Case cases[] = {
        {"0012345", {"short"}}, {"12345", {"short"}},     {"98765", {"padded"}}, {"000098765", {"padded"}},
        {"000", {"zero"}},      {"AB-0012", {"letters"}}, {"ab-12", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(m_panel.matches(QString::fromLatin1(c.scanned))), c.expected) << c.scanned;
}

// The cases run in sequence on one panel and their order matters. "e" shows all three products,
// "ee" leaves Green Tea, and the next "e" must bring the others back, so a filter can't just
// search within the previous result.
TEST_F(ProductSearchTest, TheGridFiltersByAnyFieldAndTheCategory)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("Drinks"));
    addCategory(QStringLiteral("c3"), QStringLiteral("Empty"));
    product({.id = QStringLiteral("cola"), .name = QStringLiteral("Cola Zero"), .category = QStringLiteral("c1")});
    product({.id = QStringLiteral("tea"), .name = QStringLiteral("Green Tea"), .customField2 = QStringLiteral("Leaf-Grade")});
    product({.id = QStringLiteral("rice"), .name = QStringLiteral("Rice"), .nameAr = QStringLiteral("برنج")});
    load();
    struct Case {
        const char* name;
        const char* query;
        std::optional<QString> category;
        QStringList expected;
    };
    const Case cases[] = {
        {"capitals are passed lower-cased", "COLA", std::nullopt, {"cola"}},
        {"a custom field alone", "leaf-g", std::nullopt, {"tea"}},
        {"the second name alone", "برن", std::nullopt, {"rice"}},
        {"the text narrows as it is typed on", "e", std::nullopt, {"cola", "tea", "rice"}},
        {"", "ee", std::nullopt, {"tea"}},
        {"and widens again", "e", std::nullopt, {"cola", "tea", "rice"}},
        {"the category with the text", "e", QStringLiteral("c1"), {"cola"}},
        {"an empty category", "", QStringLiteral("c3"), {}},
        {"no filter", "", std::nullopt, {"cola", "tea", "rice"}},
    };
    for (const Case& c : cases) {
        filter(QString::fromUtf8(c.query), c.category);
        EXPECT_EQ(visibleIds(), c.expected) << c.name << " " << c.query;
    }
}

// Covers the outcomes of a submission: the product is added, the user chooses, a warning is given,
// or nothing happens. Twins sharing a barcode are settled by the grid when it shows one of them;
// otherwise the dialog lists both, even when the chosen category shows neither.
TEST_F(ProductSearchTest, ASubmittedCodeIsTakenChosenOrReported)
{
    addCategory(QStringLiteral("c1"), QStringLiteral("Drinks"));
    addCategory(QStringLiteral("c2"), QStringLiteral("Food"));
    addCategory(QStringLiteral("c3"), QStringLiteral("Other"));
    product({.id = QStringLiteral("twin-a"),
             .name = QStringLiteral("Twin A"),
             .barcode = QStringLiteral("88880000"),
             .sku = QStringLiteral("TA"),
             .category = QStringLiteral("c1")});
    product({.id = QStringLiteral("twin-b"),
             .name = QStringLiteral("Twin B"),
             .barcode = QStringLiteral("88880000"),
             .category = QStringLiteral("c2")});
    // "AB" is too short to be code-like, so these two share a barcode without the dialog being
    // opened for it.
    product({.id = QStringLiteral("short-a"), .name = QStringLiteral("Short A"), .barcode = QStringLiteral("AB")});
    product({.id = QStringLiteral("short-b"), .name = QStringLiteral("Short B"), .barcode = QStringLiteral("AB")});
    // "sugar" is one product's whole name and part of another's. The exact name wins for "sugar",
    // while "suga" fits both and is left in the field for more typing.
    product({.id = QStringLiteral("sugar"), .name = QStringLiteral("Sugar")});
    product({.id = QStringLiteral("sugarfree"), .name = QStringLiteral("Sugar free gum")});
    product({.id = QStringLiteral("salt"), .name = QStringLiteral("Salt")});
    load();

    struct Case {
        const char* name;
        const char* text;
        const char* filter;
        std::optional<QString> category;
        bool pick; // the dialog answers with its first candidate
        QStringList added;
        QStringList choices;
        int warnings;
        int clears;
    };
    const Case cases[] = {
        {"the twin shown in the grid, without a dialog", "88880000", "", QStringLiteral("c1"), false, {"twin-a"}, {}, 0, 1},
        {"both shown: the dialog lists both, dismissed",
         "88880000",
         "",
         std::nullopt,
         false,
         {},
         {"88880000 twin-a,twin-b"},
         0,
         0},
        {"neither shown: the dialog, answered",
         "88880000",
         "",
         QStringLiteral("c3"),
         true,
         {"twin-a"},
         {"88880000 twin-a,twin-b"},
         0,
         1},
        {"a shared code that is not code-like adds nothing", "AB", "", std::nullopt, false, {}, {}, 0, 0},
        {"an exact name wins over names holding it", "sugar", "sugar", std::nullopt, false, {"sugar"}, {}, 0, 1},
        {"part of one shown name", "sal", "sal", std::nullopt, false, {"salt"}, {}, 0, 1},
        {"part of two shown names, not code-like", "suga", "suga", std::nullopt, false, {}, {}, 0, 0},
        {"a code-like text that finds nothing", "99999999", "99999999", std::nullopt, false, {}, {}, 1, 1},
        {"a plain text that finds nothing", "xyz", "xyz", std::nullopt, false, {}, {}, 0, 0},
        {"an empty field", "   ", "", std::nullopt, false, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        m_added.clear();
        m_choices.clear();
        m_warnings.clear();
        m_clears = 0;
        // The focus counter runs on through the whole loop, so each case is measured against its
        // value just before the submission. The other records start afresh.
        const int refocusBefore = m_refocus;
        // nullptr turns into an empty std::function, which the hook reads as a dismissed dialog.
        m_chooseAnswer = c.pick ? std::function<std::optional<Product>(const QList<Product>&)>(
                             [](const QList<Product>& candidates) { return std::optional<Product>(candidates.first()); })
                                : nullptr;
        filter(QString::fromUtf8(c.filter), c.category);
        // The twins' code is submitted in three cases in a row. Moving the clock by a second puts
        // each beyond the 400 ms repeat window; otherwise the second and third would be dropped as
        // echoes.
        advance(1000);
        m_panel.onSearchSubmitted(QString::fromUtf8(c.text));
        EXPECT_EQ(m_added, c.added) << c.name;
        EXPECT_EQ(m_choices, c.choices) << c.name;
        EXPECT_EQ(m_warnings.size(), c.warnings) << c.name;
        EXPECT_EQ(m_clears, c.clears) << c.name;
        EXPECT_EQ(m_refocus, refocusBefore + 1) << c.name << ": the focus comes back whatever the outcome";
    }
    // Removes the filter left by the last case. That case cleared the warnings and added none, so
    // the one warning expected here comes from this submission, and its text can be checked in
    // full.
    filter(QString());
    advance(1000);
    m_panel.onSearchSubmitted(QStringLiteral("12121212"));
    ASSERT_EQ(m_warnings.size(), 1);
    EXPECT_EQ(m_warnings.first(), kv::t(QStringLiteral("productNotFound")) + QStringLiteral(": 12121212"));
}

// The window is 400 ms with its end left out: a repeat after 399 ms is dropped and one after 400
// ms counts. A dropped repeat starts the window again: with scans at 0, 300 and 600 ms the third
// is 600 ms after the accepted one but 300 ms after the dropped one, and is dropped as well.
TEST_F(ProductSearchTest, ARepeatWithinTheWindowIsDropped)
{
    product({.id = QStringLiteral("cola"), .name = QStringLiteral("Cola"), .barcode = QStringLiteral("4006381333931")});
    product({.id = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .barcode = QStringLiteral("96385074")});
    load();
    struct Step {
        // Counted from the step before, not from the start of the case.
        qint64 afterMs;
        const char* code;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList added;
    };
    const Case cases[] = {
        {"300 ms apart: one", {{0, "4006381333931"}, {300, "4006381333931"}}, {"cola"}},
        {"500 ms apart: two", {{0, "4006381333931"}, {500, "4006381333931"}}, {"cola", "cola"}},
        {"399 ms apart: one", {{0, "4006381333931"}, {399, "4006381333931"}}, {"cola"}},
        {"400 ms apart: two", {{0, "4006381333931"}, {400, "4006381333931"}}, {"cola", "cola"}},
        {"two codes 100 ms apart: both", {{0, "4006381333931"}, {100, "96385074"}}, {"cola", "tea"}},
        {"a third within the window of the dropped second: dropped too",
         {{0, "4006381333931"}, {300, "4006381333931"}, {300, "4006381333931"}},
         {"cola"}},
        {"outer blanks make no other text", {{0, " 96385074"}, {200, "96385074 "}}, {"tea"}},
    };
    for (const Case& c : cases) {
        m_added.clear();
        // Separates the cases, since nearly all of them begin with the same code and the panel
        // remembers the last one across them.
        advance(5000);
        for (const Step& step : c.steps) {
            advance(step.afterMs);
            m_panel.onSearchSubmitted(QString::fromLatin1(step.code));
        }
        EXPECT_EQ(m_added, c.added) << c.name;
    }
}

// A scanner's second send types the code into the field again, so dropping the repeat must still
// clear the field if the first submission did. That is why a taken or unknown code counts two
// clears, while the ambiguous "suga" counts none and keeps its filter.
TEST_F(ProductSearchTest, AnEchoLeavesTheFieldAsTheFirstSubmissionLeftIt)
{
    product({.id = QStringLiteral("cola"), .name = QStringLiteral("Cola"), .barcode = QStringLiteral("4006381333931")});
    product({.id = QStringLiteral("sugar"), .name = QStringLiteral("Sugar")});
    product({.id = QStringLiteral("sugarfree"), .name = QStringLiteral("Sugar free gum")});
    load();
    struct Case {
        const char* name;
        const char* text;
        int clears; // over both submissions
    };
    const Case cases[] = {
        {"a taken code: its echo empties the field again", "4006381333931", 2},
        {"a code found nowhere: likewise", "12121212", 2},
        {"a filter kept in the field stays with its echo", "suga", 0},
    };
    for (const Case& c : cases) {
        m_clears = 0;
        m_added.clear();
        advance(5000);
        filter(QString::fromLatin1(c.text));
        m_panel.onSearchSubmitted(QString::fromLatin1(c.text));
        // 100 ms is inside the repeat window, so this second submission is treated as an echo and
        // may not add the product again.
        advance(100);
        m_panel.onSearchSubmitted(QString::fromLatin1(c.text));
        EXPECT_EQ(m_clears, c.clears) << c.name;
        EXPECT_LE(m_added.size(), 1) << c.name;
    }
}

// Enter is handled whatever the text, even an empty one. Tab is handled for a code-like text and
// otherwise ignored: "12345" is a stored barcode, yet Tab adds nothing because five digits are not
// code-like. Enter with the same text takes the product.
TEST_F(ProductSearchTest, EnterSubmitsAndTabOnlyACodeLikeText)
{
    product({.id = QStringLiteral("short"), .name = QStringLiteral("Short"), .barcode = QStringLiteral("12345")});
    product({.id = QStringLiteral("long"), .name = QStringLiteral("Long"), .barcode = QStringLiteral("1234567")});
    load();
    using Key = ProductPanelState::Key;
    using Result = ProductPanelState::KeyResult;
    struct Case {
        Key key;
        const char* text;
        Result result;
        QStringList added;
    };
    const Case cases[] = {
        {Key::tab, "1234567", Result::handled, {"long"}},  {Key::tab, "12345", Result::ignored, {}},
        {Key::enter, "12345", Result::handled, {"short"}}, {Key::enter, "", Result::handled, {}},
        {Key::other, "1234567", Result::ignored, {}},
    };
    for (const Case& c : cases) {
        m_added.clear();
        // The same texts come back under different keys, so the clock moves past the repeat window
        // between cases.
        advance(1000);
        EXPECT_EQ(m_panel.onSearchKey(c.key, QString::fromLatin1(c.text)), c.result) << c.text;
        EXPECT_EQ(m_added, c.added) << c.text;
    }
}

// The expected numbers follow from tiles of at most 180 with gaps of 8 between them. Width 188
// still gives one column and 189 gives two, each (189 - 8) / 2 = 90.5 wide; 736 gives four of (736
// - 24) / 4 = 178. The height is the tile width / 1.3 + 74. A width of zero still has one column,
// which avoids a division by zero.
TEST(ProductGridRules, TilesFitTheWidthAndTheBadgeCountsWholeUnits)
{
    struct Case {
        double width;
        int columns;
        double tile;
        double height;
    };
    const Case cases[] = {
        {736, 4, 178, 178 / 1.3 + 74},
        {180, 1, 180, 180 / 1.3 + 74},
        {188, 1, 188, 188 / 1.3 + 74},
        {189, 2, 90.5, 90.5 / 1.3 + 74},
        {1000, 6, (1000 - 40) / 6.0, (1000 - 40) / 6.0 / 1.3 + 74},
        {0, 1, 0, 74},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProductPanelState::columnsFor(c.width), c.columns) << c.width;
        EXPECT_DOUBLE_EQ(ProductPanelState::tileWidth(c.width), c.tile) << c.width;
        EXPECT_DOUBLE_EQ(ProductPanelState::tileMainAxisExtent(c.width), c.height) << c.width;
    }
    EXPECT_NEAR(ProductPanelState::tileMainAxisExtent(736), 210.9, 0.05);

    // Product x stands on two lines, of 2.7 and 9. The expected 2 shows that the first line alone
    // is read and its fraction cut off, with no rounding and no sum. A quantity of 0.5 therefore
    // counts as 0.
    std::vector<CartLine> lines(3);
    lines[0].product.id = QStringLiteral("x");
    lines[0].qty = 2.7;
    lines[1].product.id = QStringLiteral("y");
    lines[1].qty = 0.5;
    lines[2].product.id = QStringLiteral("x");
    lines[2].qty = 9;
    EXPECT_EQ(ProductPanelState::inCartQty(lines, QStringLiteral("x")), 2) << "the first line, cut";
    EXPECT_EQ(ProductPanelState::inCartQty(lines, QStringLiteral("y")), 0);
    EXPECT_EQ(ProductPanelState::inCartQty(lines, QStringLiteral("z")), 0);

    Product product;
    product.nameEn = QStringLiteral("Pens");
    // A SKU made of blanks counts as none, so the label is the bare name without a trailing
    // separator.
    product.sku = QStringLiteral("  ");
    EXPECT_EQ(ProductPanelState::choiceLabel(product), QStringLiteral("Pens"));
    product.sku = QStringLiteral("P-1");
    EXPECT_EQ(ProductPanelState::choiceLabel(product), QStringLiteral("Pens · P-1"));
    for (const double quantity : {0.0, -2.0})
        EXPECT_TRUE(ProductPanelState::outOfStock(Product{.quantity = quantity})) << quantity;
    // Half a unit is still in stock, although the cart badge would count it as 0.
    EXPECT_FALSE(ProductPanelState::outOfStock(Product{.quantity = 0.5}));
}

} // namespace

namespace {

// A big catalogue's look-ups are made by a builder the test runs by hand, so what the till
// shows while one is being made, and after, can be checked step by step.
class BackgroundLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProductPanelState::Hooks hooks;
        hooks.onListChanged = [this] { ++m_listChanges; };
        m_state.setHooks(std::move(hooks));
        // Stands in for a background worker: the panel hands over two steps and nothing runs until
        // runJob. The make step produces the look-up, and the take step gives it to the panel and
        // returns the one no longer needed.
        m_state.setLookupBuilder([this](std::function<ProductPanelState::Lookup()> make,
                                        std::function<ProductPanelState::Lookup(ProductPanelState::Lookup)> take) {
            m_jobs.push_back({std::move(make), std::move(take)});
        });
    }

    // The padding makes name order equal number order: item 7 is p00007, "Item 00007" with barcode
    // 99000007. Unpadded, "Item 10" would sort before "Item 7" and an index would no longer match
    // its number.
    static Product item(int n, const QString& name = {})
    {
        Product p;
        p.id = QStringLiteral("p%1").arg(n, 5, 10, QLatin1Char('0'));
        p.nameEn = name.isEmpty() ? QStringLiteral("Item %1").arg(n, 5, 10, QLatin1Char('0')) : name;
        p.barcode = QStringLiteral("99%1").arg(n, 6, 10, QLatin1Char('0'));
        p.quantity = 1;
        return p;
    }
    static QList<Product> catalogue(int size)
    {
        QList<Product> products;
        for (int n = 0; n < size; ++n)
            products.append(item(n));
        return products;
    }
    // The job is moved out before it runs because take() may queue another one, and a growing
    // vector moves its elements, which would pull the running function from under itself. The
    // emptied entry stays in place, so later jobs keep their index, but a job can be run once.
    void runJob(std::size_t index)
    {
        auto job = std::move(m_jobs.at(index));
        m_returned = job.take(job.make());
    }
    static QStringList ids(const QList<Product>& products)
    {
        QStringList out;
        for (const Product& p : products)
            out << p.id;
        return out;
    }

    struct Job {
        std::function<ProductPanelState::Lookup()> make;
        std::function<ProductPanelState::Lookup(ProductPanelState::Lookup)> take;
    };
    ProductPanelState::Lookup m_returned;
    ProductPanelState m_state;
    std::vector<Job> m_jobs;
    int m_listChanges = 0;
};

TEST_F(BackgroundLookupTest, ABigListIsMadeAwayAndTheShownOneServesMeanwhile)
{
    // Exactly the threshold, so this also checks that a list of that size already goes to the
    // builder.
    const int size = int(ProductPanelState::kBackgroundLookupFrom);
    m_state.setProducts(catalogue(size));
    ASSERT_EQ(m_jobs.size(), 1u);
    EXPECT_FALSE(m_state.loaded()) << "the till shows its loading state until the list is made";
    runJob(0);
    ASSERT_TRUE(m_state.loaded());
    EXPECT_EQ(m_state.allProducts().size(), size);
    EXPECT_EQ(m_listChanges, 1);

    // A new product moves the others: the list is made again, away; the old one still answers.
    const Product added = item(size, QStringLiteral("Apple"));
    // No value means that the list itself has to be made again: "Apple" sorts before every "Item"
    // and shifts all the rows. The number size is one past the last catalogue item, so the id is
    // new.
    EXPECT_FALSE(m_state.patchProducts({added.id}, {added}).has_value());
    ASSERT_EQ(m_jobs.size(), 2u);
    EXPECT_TRUE(m_state.makingList());
    EXPECT_EQ(m_state.allProducts().size(), size);
    EXPECT_TRUE(m_state.matches(QStringLiteral("Apple")).isEmpty());
    EXPECT_EQ(ids(m_state.matches(*item(7).barcode)), QStringList{item(7).id});

    // Deliveries meanwhile wait, in order: a price, then the new product's rename.
    Product pricier = item(3);
    pricier.sellingPrice = 12.5;
    Product renamed = added;
    renamed.nameEn = QStringLiteral("Zucchini");
    // An empty list of rows, unlike no value, says that the delivery was accepted but no shown row
    // has changed yet. It is kept until the list being made is in.
    EXPECT_EQ(m_state.patchProducts({pricier.id}, {pricier}), QList<int>());
    EXPECT_EQ(m_state.patchProducts({renamed.id}, {renamed}), QList<int>());
    EXPECT_EQ(m_state.allProducts()[3].sellingPrice, item(3).sellingPrice) << "nothing changes before the list is in";

    runJob(1); // the list with Apple; the rename waits for one more list
    // The count is still the old one, without Apple, which shows that take() returned the replaced
    // list and not the new one.
    EXPECT_EQ(m_returned.all.size(), size) << "the replaced list goes back to be freed away";
    ASSERT_EQ(m_jobs.size(), 3u);
    EXPECT_TRUE(m_state.makingList());
    EXPECT_EQ(m_state.allProducts().first().nameEn, QStringLiteral("Apple"));
    runJob(2);
    EXPECT_FALSE(m_state.makingList());
    // One notice for each list taken in: the first catalogue, the one with Apple and the one with
    // the rename, which moved the product from first to last place.
    EXPECT_EQ(m_listChanges, 3);

    // The same deliveries taken at once give the same list.
    ProductPanelState direct;
    direct.setProducts(catalogue(size));
    direct.patchProducts({added.id}, {added});
    direct.patchProducts({pricier.id}, {pricier});
    direct.patchProducts({renamed.id}, {renamed});
    EXPECT_EQ(ids(m_state.allProducts()), ids(direct.allProducts()));
    EXPECT_EQ(m_state.allProducts().last().nameEn, QStringLiteral("Zucchini"));
    const qsizetype at = ids(m_state.allProducts()).indexOf(pricier.id);
    EXPECT_EQ(m_state.allProducts()[at].sellingPrice, 12.5);
    EXPECT_EQ(ids(m_state.matches(QStringLiteral("zucchini"))), QStringList{renamed.id});
}

TEST_F(BackgroundLookupTest, AWholeListSupersedesOneBeingMadeAndSmallListsAreTakenAtOnce)
{
    // The five extra items make this list's size differ from the others, so the dropped list can
    // be recognised when it comes back.
    m_state.setProducts(catalogue(int(ProductPanelState::kBackgroundLookupFrom) + 5));
    ASSERT_EQ(m_jobs.size(), 1u);
    m_state.setProducts(catalogue(3)); // small: taken at once
    EXPECT_EQ(m_jobs.size(), 1u);
    EXPECT_EQ(m_state.allProducts().size(), 3);
    runJob(0); // the older, bigger list arrives late and is dropped
    // A superseded look-up is handed straight back by take() and leaves the shown list alone.
    EXPECT_EQ(m_returned.all.size(), ProductPanelState::kBackgroundLookupFrom + 5);
    EXPECT_EQ(m_state.allProducts().size(), 3);
    EXPECT_FALSE(m_state.makingList());
    // No notice is given for a list taken at once or for one that was dropped.
    EXPECT_EQ(m_listChanges, 0);

    // A big list being made, then a patch, then a whole list: the patch is dropped with the old list.
    m_state.setProducts(catalogue(int(ProductPanelState::kBackgroundLookupFrom)));
    Product renamed = item(1, QStringLiteral("Renamed"));
    // The patch arrives while a list is being made, so it waits and queues no job of its own; the
    // count of three below is the used first job plus the two whole lists.
    m_state.patchProducts({renamed.id}, {renamed});
    m_state.setProducts(catalogue(int(ProductPanelState::kBackgroundLookupFrom)));
    ASSERT_EQ(m_jobs.size(), 3u);
    // Job 1 belongs to the list replaced by the later setProducts. Running it must not end the
    // making state, as job 2 is still due.
    runJob(1);
    EXPECT_TRUE(m_state.makingList());
    runJob(2);
    EXPECT_FALSE(m_state.makingList());
    // Item 1 keeps its catalogue name: the waiting rename was meant for the old list and must not
    // be applied to the newer one.
    EXPECT_TRUE(m_state.matches(QStringLiteral("Renamed")).isEmpty());
    EXPECT_EQ(m_listChanges, 1);
}

} // namespace
