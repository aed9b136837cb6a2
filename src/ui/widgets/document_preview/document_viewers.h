#pragma once

#include "platform/documents/document_types.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextBrowser;

// The read-only views of a previewed file's content: a text, a workbook's sheets, a word
// document laid out as a page, and the notice over a file shown only in part.

// An amber band with an information mark and a text, over the content it speaks of.
class PreviewNoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit PreviewNoticeBar(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

private:
    QLabel* m_text = nullptr;
};

// A text file as decoded once by the body: the truncation notice when cut, "emptyDocument" when
// blank.
class PreviewTextView : public QWidget {
    Q_OBJECT
public:
    PreviewTextView(const QString& text, bool truncated, QWidget* parent = nullptr);
    QPlainTextEdit* textArea() const { return m_area; }
    PreviewNoticeBar* notice() const { return m_notice; }
    QLabel* emptyLabel() const { return m_empty; }

private:
    QPlainTextEdit* m_area = nullptr;
    PreviewNoticeBar* m_notice = nullptr;
    QLabel* m_empty = nullptr;
};

// One sheet for the grid: rows are laid out only as they scroll into view, each 34 px high.
class SheetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetTableModel(QObject* parent = nullptr);
    void setSheet(const SheetData& sheet);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SheetData m_sheet;
    int m_columns = 1;
};

// A workbook's sheets: tabs when there is more than one, the rows notice of a cut sheet,
// "emptySheet" for a sheet without text, else the grid.
class PreviewSpreadsheetView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewSpreadsheetView(QList<SheetData> sheets, QWidget* parent = nullptr);
    void selectSheet(int index);
    int selected() const { return m_selected; }
    QList<QPushButton*> tabs() const { return m_tabs; }
    QTableView* grid() const { return m_grid; }
    PreviewNoticeBar* notice() const { return m_notice; }
    QLabel* emptyLabel() const { return m_empty; }
    // The width the grid's content takes: columns × 140 + 52.
    int gridContentWidth() const;

private:
    void showSelected();

    QList<SheetData> m_sheets;
    int m_selected = 0;
    QList<QPushButton*> m_tabs;
    SheetTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    PreviewNoticeBar* m_notice = nullptr;
    QLabel* m_empty = nullptr;
};

// A word document as one page: headings by level, paragraphs, bullets and tables padded to their
// widest row, in a column at most 820 px wide; narrow margins below breakpoint::tablet.
class PreviewWordView : public QWidget {
    Q_OBJECT
public:
    PreviewWordView(QList<DocBlock> blocks, int windowWidth, QWidget* parent = nullptr);
    QTextBrowser* page() const { return m_page; }
    QLabel* emptyLabel() const { return m_empty; }
    int pageSideMargin() const { return m_pageSide; }

private:
    QTextBrowser* m_page = nullptr;
    QLabel* m_empty = nullptr;
    int m_pageSide = 0;
};
