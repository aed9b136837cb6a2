#pragma once

#include "features/production/formula_product_typeahead_state.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class FloatingPanel;
class QVBoxLayout;

// A product field of the formula editor: typing lists up to 8 matching products in a panel under
// the field (each tagged "primaryRawItem" or "producedItem"), or, when nothing matches, a row
// that opens the product form with the typed name. The arrows move the highlight round, Enter
// picks, Escape closes the panel. A pick sets the text to the product's English name and tells
// onSelected; a product made here is told to onCreated first.
class FormulaProductTypeahead : public QLineEdit {
    Q_OBJECT
public:
    FormulaProductTypeahead(const QList<Product>& products, std::function<void(const Product&)> onSelected,
                            std::function<void(const Product&)> onCreated, QWidget* parent = nullptr);
    ~FormulaProductTypeahead() override;

    FormulaProductTypeaheadState& state() { return m_state; }
    bool panelOpen() const;
    // The product form for a new product named as typed; the program's form when not given.
    void setProductFormOpener(std::function<std::optional<Product>(QWidget*, const QString&)> opener)
    {
        m_openForm = std::move(opener);
    }
    void select(const Product& product);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textWasChanged(const QString& text);
    void createNew(const QString& name);
    void rebuildPanel();

    FormulaProductTypeaheadState m_state;
    std::function<void(const Product&)> m_onSelected;
    std::function<void(const Product&)> m_onCreated;
    std::function<std::optional<Product>(QWidget*, const QString&)> m_openForm;
    FloatingPanel* m_panel = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
