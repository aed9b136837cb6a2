#include "ui/state/entry_grid_choices.h"

const ProductSearch& entrySearchOver(ProductSearch& search, const QList<Product>& products)
{
    // The list is public; a product added behind the search's back is picked up here.
    if (search.size() != products.size())
        search.reset(products);
    return search;
}

QList<Product> entrySearchResults(const ProductSearch& search, const QList<Product>& products, const QString& text)
{
    QList<Product> found;
    for (const int at : search.matches(text))
        found.append(products[at]);
    return found;
}

QString entryUnitCostText(const Product& product, const QString& symbol, double rate)
{
    const double perUnitOne = priceForUnitOne(product, product.purchasePrice);
    return symbol + QString::number(rate == 0.0 ? perUnitOne : perUnitOne / rate, 'f', 2);
}
