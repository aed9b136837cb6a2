#pragma once

#include "features/sales/estimate_create_state.h"
#include "ui/widgets/entry_line_grid.h"

class QLineEdit;

// The estimate editor's line grid: product, warehouse, unit, quantity, price, discount in
// percent and amount, on the entry grid the sale and purchase editors share.
class EstimateLineGrid : public EntryLineGrid {
    Q_OBJECT
public:
    explicit EstimateLineGrid(EstimateCreateViewState& state, QWidget* parent = nullptr);

    // The cells of a line by its position in the state's lines, for tests and the page.
    QWidget* cell(size_t line, EstimateCreateViewState::Cell cell) const;
    QLineEdit* textCell(size_t line, EstimateCreateViewState::Cell cell) const;

protected:
    void readColumns() override {}
    QList<EntryGridColumn> columns() const override;
    int fixedColsWidth() const override { return EstimateCreateViewState::kFixedColsWidth; }
    EntryGridRow* makeRow(int lineId) override;
    void updateRow(EntryGridRow& row, size_t index, int number, bool stripe) override;

private:
    EstimateCreateViewState& m_state;
};
