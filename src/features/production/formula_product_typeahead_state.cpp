/*
 * Keeps a product list and a search index side by side and turns typed text into matches, a
 * highlight and an Enter result. The index answers with positions in the list, so both are
 * replaced and extended together.
 */
#include "features/production/formula_product_typeahead_state.h"

#include <algorithm>

void FormulaProductTypeaheadState::setProducts(const QList<Product>& products)
{
    m_products = products;
    m_search.reset(m_products);
    // Searches again with the text already there, since the old results were found in the replaced
    // list.
    setText(m_text);
}

void FormulaProductTypeaheadState::append(const Product& product)
{
    m_products.append(product);
    m_search.append(product);
}

void FormulaProductTypeaheadState::setText(const QString& text)
{
    m_text = text;
    m_highlight = 0;
    m_closed = false;
    m_results.clear();
    for (const int index : m_search.matches(text))
        m_results.append(m_products[index]);
}

void FormulaProductTypeaheadState::setHighlight(int row)
{
    if (row >= 0 && row < rowCount())
        m_highlight = row;
}

bool FormulaProductTypeaheadState::moveDown()
{
    const int count = rowCount();
    if (count == 0)
        return false;
    m_highlight = (m_highlight + 1) % count;
    return true;
}

bool FormulaProductTypeaheadState::moveUp()
{
    const int count = rowCount();
    if (count == 0)
        return false;
    // Adding count first keeps the dividend from going negative: with 8 rows, row 0 gives (0 + 7)
    // % 8 = 7, the last row.
    m_highlight = (m_highlight + count - 1) % count;
    return true;
}

FormulaProductTypeaheadState::Submit FormulaProductTypeaheadState::submit() const
{
    if (showAddNew())
        return {std::nullopt, m_text.trimmed()};
    if (m_results.isEmpty())
        return {};
    return {m_results[std::clamp(m_highlight, 0, int(m_results.size()) - 1)], std::nullopt};
}

QString FormulaProductTypeaheadState::tagKey(const Product& product)
{
    return product.productType == QStringLiteral("raw_material") ? QStringLiteral("primaryRawItem")
                                                                 : QStringLiteral("producedItem");
}
