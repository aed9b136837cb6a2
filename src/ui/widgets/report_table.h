#pragma once

#include "ui/state/report_table_state.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class ElidedLabel;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ReportPageScope;
class _ReportPager;
class _ReportRow;

// The one table of every report: hides the columns the user chose to hide, sorts by a clicked
// header, shows 15 rows a page with a pager, stripes and highlights rows, shows the totals row
// and an empty state, and fits its columns to narrow windows. Only the shown page's rows are
// built; sorting moves row positions, never rows. A report read a page at a time is paged and
// sorted by whoever reads its pages.
class ReportTable : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kHeaderHeight = 28;

    explicit ReportTable(QString emptyText, bool wrap = false, QWidget* parent = nullptr);
    ~ReportTable() override;

    // New rows: a different row count than before returns to the first page.
    void setModel(std::shared_ptr<const ReportModel> model, QSet<QString> hidden = {}, ReportCellColors cellColors = {});
    // A report read a page at a time (its pagedRowCount set): the rows it holds are shown as the
    // page of shown, in the order they were read; the pager counts every row of the report, and a
    // page chip or a header tap asks the page reader for rows instead of paging or sorting here.
    void setPagedModel(std::shared_ptr<const ReportModel> model, const ReportPageRequest& shown, QSet<QString> hidden = {},
                       ReportCellColors cellColors = {});
    void setPageReader(std::function<void(const ReportPageRequest&)> read) { m_pageReader = std::move(read); }
    bool paged() const { return m_model && m_model->pagedRowCount.has_value(); }
    void setHidden(QSet<QString> hidden);
    // What an empty table says from the next model on.
    void setEmptyText(QString emptyText) { m_emptyText = std::move(emptyText); }
    const QString& emptyText() const { return m_emptyText; }
    const ReportModel* model() const { return m_model.get(); }
    // The colour of each cell of the model's rows, as the screen gave them.
    const ReportCellColors& cellColors() const { return m_colors; }

    const _ReportTableState& state() const { return m_state; }
    // The positions of the model's rows in display order (all pages; of a paged table, the page held).
    const QList<int>& displayOrder() const { return m_order; }
    ReportPageWindow pageWindow() const { return m_state.pageWindow(rowCount()); }
    QList<ReportEffectiveColumn> effectiveColumns() const;
    QList<int> shownColumnWidths() const { return m_widths; }
    // The model rows of the page as shown, top to bottom.
    QList<int> shownRows() const;
    QList<_ReportRow*> rowViews() const { return m_rows; }
    QStringList shownTexts(int pageRow) const;
    _ReportPager* pager() const { return m_pager; }
    QWidget* header() const { return m_header; }
    QWidget* totalsRow() const { return m_totals; }
    QWidget* emptyState() const { return m_empty; }
    QScrollArea* horizontalScroll() const { return m_hscroll; }

    void _onHeaderTap(const QString& label);
    void _goToPage(int page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Every row of the report, also those of a paged report not read.
    int rowCount() const
    {
        return !m_model ? 0 : m_model->pagedRowCount ? *m_model->pagedRowCount : static_cast<int>(m_model->rows().size());
    }
    void bringTopIntoView();
    bool heightBounded() const;
    void reorder();
    void rebuild();
    void layoutColumns();
    void buildHeader();
    void buildRows();
    void buildTotals();
    void attachScope();
    int naturalBodyHeight() const;

    QString m_emptyText;
    bool m_wrap = false;
    std::shared_ptr<const ReportModel> m_model;
    QSet<QString> m_hidden;
    ReportCellColors m_colors;
    _ReportTableState m_state;
    std::function<void(const ReportPageRequest&)> m_pageReader;
    QList<int> m_order;
    QList<ReportEffectiveColumn> m_effective;
    QList<int> m_widths;
    int m_contentWidth = 0;

    QScrollArea* m_hscroll = nullptr;
    QWidget* m_canvas = nullptr;
    QVBoxLayout* m_canvasLayout = nullptr;
    QWidget* m_header = nullptr;
    QScrollArea* m_bodyScroll = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_totals = nullptr;
    QWidget* m_empty = nullptr;
    _ReportPager* m_pager = nullptr;
    QList<_ReportRow*> m_rows;
    QPointer<ReportPageScope> m_scope;
};

// One shown row: the cells of the visible columns, striped by its place on the page, lighter
// under the pointer.
class _ReportRow : public QWidget {
    Q_OBJECT
public:
    _ReportRow(const QList<ReportEffectiveColumn>& columns, const QList<int>& widths, QStringList cells,
               QList<std::optional<QColor>> colors, bool even, bool wrap, QWidget* parent = nullptr);
    bool _hovered() const { return m_hovered; }
    bool even() const { return m_even; }
    const QStringList& cells() const { return m_cells; }
    QList<QLabel*> cellLabels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStringList m_cells;
    QList<QLabel*> m_labels;
    bool m_even = true;
    bool m_hovered = false;
};

// The strip under a paged table: the rows shown, and first, previous, the page chips (or
// "Page 1 of 4" when narrow), next and last.
class _ReportPager : public QWidget {
    Q_OBJECT
public:
    _ReportPager(ReportPageWindow window, std::function<void(int)> onPage, QWidget* parent = nullptr);
    QString rangeText() const;
    bool compact() const { return m_compact; }
    // The chips and gaps as they read, one-based ("1", "2", "…").
    QStringList chipTexts() const;
    void setWindow(ReportPageWindow window);
    QList<QAbstractButton*> buttons() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    ReportPageWindow m_window;
    std::function<void(int)> m_onPage;
    bool m_compact = false;
    ElidedLabel* m_range = nullptr;
    QWidget* m_controls = nullptr;
};

// The cell of a row or the totals row: the text cut with an ellipsis (or wrapped), at the end
// for a numeric column; a colour makes it bold.
QLabel* _cell(const QString& text, const ReportColumn& column, const QFont& font, const QColor& colour,
              std::optional<QColor> colorOverride, bool wrap, QWidget* parent);
