#include "domain/stock/product_search.h"

#include "database/schema_tables.h"

namespace {

constexpr QChar fieldSeparator(u'\x1f');

QString searchableFields(const Product& product)
{
    QString fields;
    const auto add = [&fields](const std::optional<QString>& value) {
        if (!value || value->isEmpty())
            return;
        if (!fields.isEmpty())
            fields.append(fieldSeparator);
        fields.append(value->toLower());
    };
    add(product.nameEn);
    add(product.nameAr);
    add(product.barcode);
    add(product.sku);
    add(product.customField1);
    add(product.customField2);
    add(product.customField3);
    return fields;
}

} // namespace

ProductSearch::ProductSearch(const QList<Product>& products)
{
    reset(products);
}

void ProductSearch::reset(const QList<Product>& products)
{
    m_fields.clear();
    m_fields.reserve(products.size());
    for (const Product& product : products)
        append(product);
}

void ProductSearch::append(const Product& product)
{
    m_fields.append(searchableFields(product));
}

bool ProductSearch::holds(qsizetype index, const QString& needle) const
{
    return m_fields[index].contains(needle);
}

QList<int> ProductSearch::matches(const QString& text, int limit) const
{
    QList<int> found;
    const QString query = text.trimmed().toLower();
    if (query.isEmpty() || limit <= 0 || query.contains(fieldSeparator))
        return found;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (holds(i, query)) {
            found.append(static_cast<int>(i));
            if (found.size() >= limit)
                break;
        }
    }
    return found;
}

QList<int> ProductSearch::containing(const QString& needle, const QList<int>* within) const
{
    QList<int> found;
    if (needle.contains(fieldSeparator))
        return found;
    if (within) {
        for (const int index : *within) {
            if (index >= 0 && index < m_fields.size() && holds(index, needle))
                found.append(index);
        }
        return found;
    }
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (holds(i, needle))
            found.append(static_cast<int>(i));
    }
    return found;
}
