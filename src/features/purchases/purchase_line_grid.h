#pragma once

#include "features/purchases/purchase_create_state.h"
#include "ui/widgets/entry_line_grid.h"

class QLabel;
class QLineEdit;
class QToolButton;

// The purchase editor's line grid: one row per line and the one drop-down of its picker
// cells. Its rows carry a cost, a scan button by the product, and a typed batch number and a
// picked expiry date when those are on.
class PurchaseLineGrid : public EntryLineGrid {
    Q_OBJECT
public:
    explicit PurchaseLineGrid(PurchaseCreateViewState& state, QWidget* parent = nullptr);

    // The cells of a line by its position in the state's lines, for tests and the page.
    QWidget* cell(size_t line, PurchaseCreateViewState::Cell cell) const;
    QLineEdit* textCell(size_t line, PurchaseCreateViewState::Cell cell) const;
    QToolButton* scanButton(size_t line) const;
    QToolButton* expiryClearButton(size_t line) const;
    QLabel* expiryLabel(size_t line) const;

protected:
    void readColumns() override;
    QList<EntryGridColumn> columns() const override;
    int fixedColsWidth() const override;
    EntryGridRow* makeRow(int lineId) override;
    void updateRow(EntryGridRow& row, size_t index, int number, bool stripe) override;

private:
    struct Row;

    PurchaseCreateViewState& m_state;
    bool m_batchShown = false;
    bool m_expiryShown = false;
    bool m_taxShown = false;
};
