#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

struct Product;

// The product suggestions of the entry screens (sale editor, till, purchase editor). Each
// product's searchable fields are lower-cased once when it is added, so a key press only
// compares; the owner keeps the products and reads the answer as positions in its list.
class ProductSearch {
public:
    static constexpr int kLimit = 8;
    // From this many characters of searched text a fresh search runs on every core.
    static constexpr qsizetype kParallelSearchFrom = qsizetype(1) << 20;
    // From this many places of the shorter text a text typed on is looked for on every core.
    static constexpr qsizetype kParallelNarrowFrom = qsizetype(1) << 17;

    ProductSearch() = default;
    explicit ProductSearch(const QList<Product>& products);

    void reset(const QList<Product>& products);
    void append(const Product& product);
    qsizetype size() const { return m_starts.size(); }

    // The first `limit` products, in list order, whose name, second name, barcode, SKU or a
    // custom field holds the text trimmed and lower-cased; none for a blank text.
    QList<int> matches(const QString& text, int limit = kLimit) const;
    // Every product, in list order, one of whose fields holds the needle exactly as given
    // (the caller lower-cases it). With `within`, only those positions are looked at, which is
    // how a filter narrows as a word is typed on.
    QList<int> containing(const QString& needle, const QList<int>* within = nullptr) const;

    // What one search found: the products, in list order, and every place in the searched
    // text where the needle stands, so that the same text typed on is looked for only there.
    struct Found {
        QString needle;
        QList<int> products;
        std::vector<qint32> at;
    };
    // The products containing would give for the needle, without `within`; from what an
    // earlier search found when the needle starts with that search's needle.
    Found find(const QString& needle, const Found* before = nullptr) const;

private:
    QStringView fieldsOf(qsizetype index) const;
    QList<int> scan(const QString& needle, int limit) const;

    // Every product's lower-cased fields in one text, in list order, and where each product
    // starts in it: a key press is one search through one text.
    QString m_text;
    QList<qsizetype> m_starts;
};
