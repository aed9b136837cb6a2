#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct Product;

// The product suggestions of the entry screens (sale editor, till, purchase editor). Each
// product's searchable fields are lower-cased once when it is added, so a key press only
// compares; the owner keeps the products and reads the answer as positions in its list.
class ProductSearch {
public:
    static constexpr int kLimit = 8;

    ProductSearch() = default;
    explicit ProductSearch(const QList<Product>& products);

    void reset(const QList<Product>& products);
    void append(const Product& product);
    qsizetype size() const { return m_fields.size(); }

    // The first `limit` products, in list order, whose name, second name, barcode, SKU or a
    // custom field holds the text trimmed and lower-cased; none for a blank text.
    QList<int> matches(const QString& text, int limit = kLimit) const;
    // Every product, in list order, one of whose fields holds the needle exactly as given
    // (the caller lower-cases it). With `within`, only those positions are looked at, which is
    // how a filter narrows as a word is typed on.
    QList<int> containing(const QString& needle, const QList<int>* within = nullptr) const;

private:
    bool holds(qsizetype index, const QString& needle) const;

    // All fields of one product in one text, so one comparison serves them all; the
    // separator never occurs in a needle that is searched this way.
    QList<QString> m_fields;
};
