#include "domain/stock/product_search.h"

#include "database/schema_tables.h"

namespace {

QStringList searchableFields(const Product& product)
{
    QStringList fields;
    fields.reserve(7);
    const auto add = [&fields](const std::optional<QString>& value) {
        if (value && !value->isEmpty())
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

QList<int> ProductSearch::matches(const QString& text, int limit) const
{
    QList<int> found;
    const QString query = text.trimmed().toLower();
    if (query.isEmpty() || limit <= 0)
        return found;
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        for (const QString& field : m_fields[i]) {
            if (field.contains(query)) {
                found.append(static_cast<int>(i));
                break;
            }
        }
        if (found.size() >= limit)
            break;
    }
    return found;
}
