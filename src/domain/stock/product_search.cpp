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

ProductSearch::Found ProductSearch::find(const QString& needle, const Found* before) const
{
    Found found;
    found.needle = needle;
    if (needle.isEmpty()) {
        found.products = scan(needle, -1);
        return found;
    }
    if (!searchable(needle))
        return found;
    const char16_t* text = reinterpret_cast<const char16_t*>(m_text.utf16());
    const qsizetype size = m_text.size();
    const char16_t* wanted = reinterpret_cast<const char16_t*>(needle.utf16());
    const qsizetype length = needle.size();
    if (before && !before->needle.isEmpty() && needle.startsWith(before->needle)) {
        // Typed on: the longer text can stand only where the shorter one stood.
        const qsizetype known = before->needle.size();
        found.at.reserve(before->at.size());
        for (const qint32 at : before->at) {
            if (at + length <= size && std::equal(wanted + known, wanted + length, text + at + known))
                found.at.push_back(at);
        }
        // The places come in text order: their products are found walking on through the starts.
        qsizetype product = 0;
        for (const qint32 at : found.at) {
            while (product + 1 < m_starts.size() && m_starts[product + 1] <= at)
                ++product;
            if (found.products.isEmpty() || found.products.constLast() != product)
                found.products.append(static_cast<int>(product));
        }
        return found;
    }
    // One pass over the whole text, counting the products as it passes their ends: the
    // needle's first letter is looked for and the rest compared where it stands. A plain loop:
    // with a frequent first letter every call of a library search costs more than it passes.
    const char16_t first = wanted[0];
    const char16_t end = productSeparator.unicode();
    const qsizetype last = size - length; // the last place the needle fits
    found.at.reserve(static_cast<size_t>(m_starts.size()));
    int product = 0;
    for (qsizetype at = 0; at <= last; ++at) {
        const char16_t letter = text[at];
        if (letter == end) {
            ++product;
        } else if (letter == first && std::equal(wanted + 1, wanted + length, text + at + 1)) {
            found.at.push_back(static_cast<qint32>(at));
            if (found.products.isEmpty() || found.products.constLast() != product)
                found.products.append(product);
        }
    }
    return found;
}
