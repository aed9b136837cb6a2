#pragma once

#include "features/purchases/purchase_create_state.h"

#include <QHash>
#include <QWidget>

#include <functional>

class GridPickerCell;
class LinePickerPanel;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The purchase editor's line grid: one row per line and the one drop-down of its picker
// cells. It draws the state's lines and hands typing, keys, focus and clicks to the state;
// the state leads the way from cell to cell.
class PurchaseLineGrid : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseLineGrid(PurchaseCreateViewState& state, QWidget* parent = nullptr);
    ~PurchaseLineGrid() override;

    // Redraws rows and texts from the state; the focused cell keeps its focus and caret.
    void sync();
    // Told after the lines changed, so the page's figures follow.
    std::function<void()> onLinesChanged;

    // The cells of a line by its position in the state's lines, for tests and the page.
    QWidget* cell(size_t line, PurchaseCreateViewState::Cell cell) const;
    QLineEdit* textCell(size_t line, PurchaseCreateViewState::Cell cell) const;
    QToolButton* scanButton(size_t line) const;
    QToolButton* removeButton(size_t line) const;
    QToolButton* discModeButton(size_t line) const;
    QToolButton* expiryClearButton(size_t line) const;
    QLabel* amountLabel(size_t line) const;
    QLabel* expiryLabel(size_t line) const;
    QWidget* header() const { return m_header; }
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
    QWidget* cellWidget(const Row& row, PurchaseCreateViewState::Cell cell) const;
    void rebuildHeader();
    void applyWidths();
    void drawOverlay();
    void updateRow(Row& row, const PurchaseCreateViewState::Line& line, int number, bool stripe);

    PurchaseCreateViewState& m_state;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_table = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_header = nullptr;
    QHash<int, Row*> m_rows;
    LinePickerPanel* m_panel = nullptr;
    int m_productWidth = 200;
    bool m_batchShown = false;
    bool m_expiryShown = false;
    bool m_taxShown = false;
    int m_headerColumns = -1;
};
