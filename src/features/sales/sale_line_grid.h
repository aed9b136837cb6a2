#pragma once

#include "features/sales/sale_create_state.h"
#include "ui/widgets/entry_line_grid.h"

#include <QList>

class QLabel;
class QLineEdit;

// The sale editor's line grid (`itemsTable`): one row per line, the service rows, the trailing
// blank row, and the one drop-down of its picker cells. Its rows carry a sale price with the
// margin it makes, and the lots of a line when batches are on.
class SaleLineGrid : public EntryLineGrid {
    Q_OBJECT
public:
    explicit SaleLineGrid(SaleCreateViewState& state, QWidget* parent = nullptr);

    // The cells of a line by its position in the state's lines, for tests and the page.
    QLineEdit* productCell(size_t line) const;
    QLineEdit* qtyCell(size_t line) const;
    QLineEdit* priceCell(size_t line) const;
    QLineEdit* discCell(size_t line) const;
    QLineEdit* taxCell(size_t line) const;
    QWidget* pickerCell(size_t line, SaleCreateViewState::PickKind kind) const;
    QLabel* badgeLabel(size_t line) const;
    QList<QLabel*> serviceNumbers() const;

protected:
    void readColumns() override;
    QList<EntryGridColumn> columns() const override;
    int fixedColsWidth() const override;
    EntryGridRow* makeRow(int lineId) override;
    void updateRow(EntryGridRow& row, size_t index, int number, bool stripe) override;
    void placeRows() override;
    void dropOwnRows() override;
    void productWidthChanged(int width) override;

private:
    struct Row;
    void placeServiceRow(const SaleCreateViewState::GridRow& entry);

    SaleCreateViewState& m_state;
    QList<QWidget*> m_serviceRows;
    QList<QLabel*> m_serviceNumbers;
    QList<QWidget*> m_serviceProducts;
    bool m_batchShown = false;
    bool m_taxShown = false;
};
