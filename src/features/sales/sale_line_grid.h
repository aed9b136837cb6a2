#pragma once

#include "features/sales/sale_create_state.h"

#include <QHash>
#include <QWidget>

#include <functional>

class LinePickerPanel;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The sale editor's line grid (`itemsTable`): one row per line, the service rows, the trailing
// blank row, and the one drop-down of its picker cells. It draws the state's lines and hands
// typing, keys, focus and clicks to the state; the state leads the way from cell to cell.
class SaleLineGrid : public QWidget {
    Q_OBJECT
public:
    explicit SaleLineGrid(SaleCreateViewState& state, QWidget* parent = nullptr);
    ~SaleLineGrid() override;

    // Redraws rows and texts from the state; the focused cell keeps its focus and caret.
    void sync();
    // Told after the lines changed, so the page's figures follow.
    std::function<void()> onLinesChanged;

    // The cells of a line by its position in the state's lines, for tests and the page.
    QLineEdit* productCell(size_t line) const;
    QLineEdit* qtyCell(size_t line) const;
    QLineEdit* priceCell(size_t line) const;
    QLineEdit* discCell(size_t line) const;
    QLineEdit* taxCell(size_t line) const;
    QWidget* pickerCell(size_t line, SaleCreateViewState::PickKind kind) const;
    QToolButton* removeButton(size_t line) const;
    QLabel* numberLabel(size_t line) const;
    QLabel* amountLabel(size_t line) const;
    QLabel* badgeLabel(size_t line) const;
    QList<QLabel*> serviceNumbers() const;
    QWidget* table() const { return m_table; }
    QScrollArea* scrollArea() const { return m_scroll; }
    LinePickerPanel* dropDown() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    Row* rowOf(int lineId) const;
    Row* rowAt(size_t line) const;
    Row* makeRow(int lineId);
    QWidget* cellWidget(const Row& row, SaleCreateViewState::Cell cell) const;
    void applyWidths();
    void drawOverlay();
    void updateRow(Row& row, const SaleCreateViewState::Line& line, int number, bool stripe);

    SaleCreateViewState& m_state;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_header = nullptr;
    QHash<int, Row*> m_rows;
    QList<QWidget*> m_serviceRows;
    QList<QLabel*> m_serviceNumbers;
    QList<QWidget*> m_serviceProducts;
    LinePickerPanel* m_panel = nullptr;
    int m_productWidth = 200;
    bool m_batchShown = false;
    bool m_taxShown = false;
    bool m_headerBatch = false;
    bool m_headerTax = false;
};
