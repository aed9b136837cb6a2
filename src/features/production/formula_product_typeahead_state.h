#pragma once

#include "database/schema_inventory.h"
#include "domain/stock/product_search.h"

#include <QList>
#include <QString>

#include <optional>

// A product field of the formula editor without widgets: the matches of the typed text (at
// most 8, in the list's order, through a name, the second name, the SKU, the barcode or a custom
// field), the add-new row when nothing matches, the highlighted row with wrap-around, and
// whether the panel shows.
class FormulaProductTypeaheadState {
public:
    void setProducts(const QList<Product>& products);
    void append(const Product& product);

    // Any change of the text, typed or set from outside: the highlight goes back to the first row
    // and a closed panel may open again.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    const QList<Product>& results() const { return m_results; }
    bool showAddNew() const { return m_results.isEmpty() && !m_text.trimmed().isEmpty(); }
    int rowCount() const { return showAddNew() ? 1 : int(m_results.size()); }
    int highlight() const { return m_highlight; }
    void setHighlight(int row);
    // The arrows, wrapping around; false with nothing to move over.
    bool moveDown();
    bool moveUp();

    // What Enter does: the highlighted match, the add-new form with the trimmed text, or nothing.
    struct Submit {
        std::optional<Product> chosen;
        std::optional<QString> createNamed;
    };
    Submit submit() const;

    // The panel shows while the field has the focus and there is something to show, unless
    // Escape or a choice closed it since the last change.
    bool panelShown(bool focused) const { return focused && !m_closed && rowCount() > 0; }
    void closePanel() { m_closed = true; }
    void focusChanged() { m_closed = false; }

    // The row's tag: "primaryRawItem" for a raw material, else "producedItem".
    static QString tagKey(const Product& product);

private:
    QList<Product> m_products;
    ProductSearch m_search;
    QString m_text;
    QList<Product> m_results;
    int m_highlight = 0;
    bool m_closed = false;
};
