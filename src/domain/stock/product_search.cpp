#include "domain/stock/product_search.h"

#include "database/schema_tables.h"

#include <algorithm>

namespace {

// Between the fields of one product, and between products: neither occurs in a searched text,
// so a hit never spans two fields or two products.
constexpr QChar fieldSeparator(u'\x1f');
constexpr QChar productSeparator(u'\x1e');

void appendFields(QString& text, const Product& product)
{
    bool first = true;
    const auto add = [&](const std::optional<QString>& value) {
        if (!value || value->isEmpty())
            return;
        if (!first)
            text.append(fieldSeparator);
        first = false;
        text.append(value->toLower());
    };
    add(product.nameEn);
    add(product.nameAr);
    add(product.barcode);
    add(product.sku);
    add(product.customField1);
    add(product.customField2);
    add(product.customField3);
}

bool searchable(const QString& needle)
{
    return !needle.contains(fieldSeparator) && !needle.contains(productSeparator);
}

} // namespace

ProductSearch::ProductSearch(const QList<Product>& products)
{
    reset(products);
}

void ProductSearch::reset(const QList<Product>& products)
{
    m_text.clear();
    m_starts.clear();
    m_starts.reserve(products.size() + 1);
    for (const Product& product : products)
        append(product);
}

void ProductSearch::append(const Product& product)
{
    m_starts.append(m_text.size());
    appendFields(m_text, product);
    m_text.append(productSeparator);
}

QStringView ProductSearch::fieldsOf(qsizetype index) const
{
    const qsizetype start = m_starts[index];
    const qsizetype end = index + 1 < m_starts.size() ? m_starts[index + 1] - 1 : m_text.size() - 1;
    return QStringView(m_text).mid(start, end - start);
}

QList<int> ProductSearch::matches(const QString& text, int limit) const
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty() || limit <= 0)
        return {};
    return scan(query, limit);
}

QList<int> ProductSearch::containing(const QString& needle, const QList<int>* within) const
{
    if (!within)
        return scan(needle, -1);
    QList<int> found;
    if (!searchable(needle))
        return found;
    for (const int index : *within) {
        if (index >= 0 && index < m_starts.size() && fieldsOf(index).contains(needle))
            found.append(index);
    }
    return found;
}

QList<int> ProductSearch::scan(const QString& needle, int limit) const
{
    QList<int> found;
    if (!searchable(needle))
        return found;
    if (needle.isEmpty()) {
        for (qsizetype i = 0; i < m_starts.size() && (limit < 0 || found.size() < limit); ++i)
            found.append(static_cast<int>(i));
        return found;
    }
    // One search through all products' text; each hit names its product, and the search
    // goes on from the next product.
    qsizetype from = 0;
    while (limit < 0 || found.size() < limit) {
        const qsizetype at = m_text.indexOf(needle, from);
        if (at < 0)
            break;
        const auto next = std::upper_bound(m_starts.cbegin(), m_starts.cend(), at);
        const qsizetype index = (next - m_starts.cbegin()) - 1;
        found.append(static_cast<int>(index));
        if (next == m_starts.cend())
            break;
        from = *next;
    }
    return found;
}
