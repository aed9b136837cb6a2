/*
 * Checks the text search over a product list. A search is built from the list and answers with
 * positions in it, in list order, which the tests turn back into names. There are two ways in:
 * matches gives a short capped list of suggestions, while find gives all hits and can continue
 * from the result for a shorter text. The later tests hold find against containing, a plain search
 * of the same text, so that neither continuing nor splitting the work changes an answer.
 */
#include "domain/stock/product_search.h"

#include "database/schema_tables.h"

#include <gtest/gtest.h>

namespace product_search_test {

namespace {

// Fields left out stay without a value, so a test controls exactly which texts can match.
Product product(const char* name, std::optional<QString> sku = {}, std::optional<QString> barcode = {})
{
    Product row;
    row.id = QString::fromLatin1(name);
    row.nameEn = QString::fromUtf8(name);
    row.sku = std::move(sku);
    row.barcode = std::move(barcode);
    return row;
}

// The positions are valid just for the list the search was built from, or one that has grown in
// step with it; they are used here without a range check.
QStringList names(const QList<Product>& products, const QList<int>& at)
{
    QStringList out;
    for (const int i : at)
        out << products[i].nameEn;
    return out;
}

// Twelve of the fourteen products hold "tea" in some field. The first eight in list order are
// positions 0, 1, 2, 3, 5, 7, 8 and 9, so the cap cuts off the last four samples. A match at the
// start of a name gets no preference.
TEST(ProductSearch, MatchesAnyFieldInListOrderAndStopsAtEight)
{
    QList<Product> products = {product("Black Tea"), product("Coffee beans", QStringLiteral("TEA-SKU-1")),
                               product("Green Tea"), product("Kettle", {}, QStringLiteral("9tea77")),
                               product("Sugar"),     product("Teapot")};
    Product second = product("Cardamom");
    second.nameAr = QStringLiteral("Chai masala");
    Product custom = product("Cups");
    custom.customField2 = QStringLiteral("for TEA");
    products << second << custom;
    for (int i = 0; i < 6; ++i)
        products << product(qPrintable(QStringLiteral("Tea sample %1").arg(i)));
    // Built after the list is complete; a product added later has to be handed over with append,
    // as the next test does.
    const ProductSearch search(products);

    struct Case {
        const char* name;
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {"names, SKU, barcode and a custom field, capped at 8 in list order",
         QStringLiteral("tea"),
         {QStringLiteral("Black Tea"), QStringLiteral("Coffee beans"), QStringLiteral("Green Tea"), QStringLiteral("Kettle"),
          QStringLiteral("Teapot"), QStringLiteral("Cups"), QStringLiteral("Tea sample 0"), QStringLiteral("Tea sample 1")}},
        {"trimmed and case-blind", QStringLiteral("  GREEN "), {QStringLiteral("Green Tea")}},
        {"the second name", QStringLiteral("masala"), {QStringLiteral("Cardamom")}},
        {"blank text suggests nothing", QStringLiteral("   "), {}},
        {"no match", QStringLiteral("rice"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(products, search.matches(c.text)), c.expected) << c.name;
}

TEST(ProductSearch, AnAppendedProductIsFoundAtTheEnd)
{
    QList<Product> products = {product("Black Tea")};
    ProductSearch search(products);
    products << product("Tea towel");
    // The list and the search must grow in the same order, since the new product's position in the
    // search, here 1, is used to index the list.
    search.append(products.last());
    EXPECT_EQ(names(products, search.matches(QStringLiteral("tea"))),
              (QStringList{QStringLiteral("Black Tea"), QStringLiteral("Tea towel")}));
    // Both products match, so the single result comes from the limit given as second argument.
    EXPECT_EQ(search.matches(QStringLiteral("tea"), 1).size(), 1);
}

} // namespace

namespace {

// A search typed on, rubbed back and typed again finds what a fresh search of each text finds:
// where a longer text stands is found from where its start stood, even when the start stands
// twice in one product and the longer text only at the second place.
TEST(ProductSearch, ATextTypedOnFindsWhatAFreshSearchFinds)
{
    // "abcab d" holds "ab" at 0 and 3, but "ab " at 3 alone. A search that remembered just the
    // first place would lose this product when the space is typed.
    QList<Product> products = {product("abcab d"), product("ab", QStringLiteral("ab d")), product("cab"),
                               product("چای سبز", {}, QStringLiteral("6210001")), product("x"),
                               product("tea", QStringLiteral("bag")), product("abab ab d", {}, QStringLiteral("62100"))};
    const ProductSearch search(products);
    struct Case {
        const char* typed; // each text in turn, each searched from the one before when it starts with it
        QStringList last;  // what the last text finds
    };
    // Apart from growing texts, the cases repeat a text, shorten it and end with an empty one.
    // "ba" after "bag" must bring back "abab ab d", which the longer text had excluded. Empty text
    // finds all products here, while matches suggests none for blank text.
    const Case cases[] = {
        {"a|ab|ab |ab d", {QStringLiteral("abcab d"), QStringLiteral("ab"), QStringLiteral("abab ab d")}},
        {"c|ca|cab|cab ", {QStringLiteral("abcab d")}},
        {"6|62|621|6210|62100|621000", {QStringLiteral("چای سبز")}},
        {"چ|چا|چای|چای س", {QStringLiteral("چای سبز")}},
        {"t|te|tea|teab", {}}, // a field ends where the next begins
        {"b|ba|bag|bag|ba", {QStringLiteral("tea"), QStringLiteral("abab ab d")}},
        {"d|d|", {QStringLiteral("abcab d"), QStringLiteral("ab"), QStringLiteral("cab"), QStringLiteral("چای سبز"),
                  QStringLiteral("x"), QStringLiteral("tea"), QStringLiteral("abab ab d")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empty for the first text, which is therefore searched without a starting point.
        std::optional<ProductSearch::Found> before;
        for (const QString& text : QString::fromUtf8(c.typed).split(u'|')) {
            ProductSearch::Found found = search.find(text, before ? &*before : nullptr);
            EXPECT_EQ(found.products, search.containing(text)) << qPrintable(text);
            EXPECT_EQ(found.products, search.find(text).products) << qPrintable(text);
            // The old result is replaced after the comparisons, because find reads it while
            // working out the new one.
            before = std::move(found);
        }
        EXPECT_EQ(names(products, before->products), c.last);
    }
}

// A shop big enough that a fresh search is cut into parts, one per core: the parts' answers
// together are what one pass finds, and a text typed on from them finds what a fresh one does.
TEST(ProductSearch, ASearchCutIntoPartsFindsWhatOnePassFinds)
{
    static const char* words[] = {"green tea", "basmati rice", "چای سبز", "cola", "mineral water", "shampoo", "saffron"};
    QList<Product> products;
    qsizetype searched = 0;
    // The list grows until its text exceeds twice the threshold, so the test keeps reaching the
    // split search if the constant is changed.
    for (int i = 0; searched <= 2 * ProductSearch::kParallelSearchFrom; ++i) {
        Product row;
        row.id = QString::number(i);
        row.nameEn = QStringLiteral("%1 No.%2").arg(QString::fromUtf8(words[i % 7])).arg(i);
        // The barcodes count up with i and all have ten digits: product 42 gets 6210000042, which
        // no other product contains.
        row.barcode = QStringLiteral("62%1").arg(10000000 + i);
        if (i % 3 == 0)
            row.sku = QStringLiteral("SKU-%1").arg(i);
        searched += row.nameEn.size() + row.barcode->size() + (row.sku ? row.sku->size() : 0) + 3;
        products.append(row);
    }
    const ProductSearch search(products);
    // Some steps add several characters at once, such as 6210 to 6210000042. No product contains
    // "q", so "qz" continues from an empty result and must stay empty.
    for (const char* typed : {"6|62|621|6210|6210000042", "0|00|000|0000042", "c|co|col|cola", "چ|چا|چای س", "n|no.|no.1|no.12", "q|qz"}) {
        SCOPED_TRACE(typed);
        std::optional<ProductSearch::Found> before;
        for (const QString& text : QString::fromUtf8(typed).split(u'|')) {
            ProductSearch::Found found = search.find(text, before ? &*before : nullptr);
            EXPECT_EQ(found.products, search.containing(text)) << qPrintable(text);
            before = std::move(found);
        }
    }
    EXPECT_EQ(search.find(QStringLiteral("6210000042")).products, QList<int>{42});
    EXPECT_TRUE(search.find(QStringLiteral("qz")).products.isEmpty());
    // A search built without a list has nothing to find and answers with an empty result.
    EXPECT_TRUE(ProductSearch().find(QStringLiteral("a")).products.isEmpty());
}

} // namespace

} // namespace product_search_test
