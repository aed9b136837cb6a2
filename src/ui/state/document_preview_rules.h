#pragma once

#include "platform/documents/document_types.h"

#include <QSize>
#include <QString>

// The measures of the stored-file preview and its viewers, without widgets.

// The dialog over a window: full screen below breakpoint::tablet, else 24 px in from the edges,
// at most 1,100 wide and at most 90 % of the window high.
struct PreviewDialogGeometry {
    bool fullScreen = false;
    QSize size;
};
PreviewDialogGeometry previewDialogGeometry(QSize window);

namespace sheetGrid {
inline constexpr int columnWidth = 140;
inline constexpr int cornerWidth = 52;
inline constexpr int rowHeight = 34;
inline constexpr int headerHeight = 30;
inline constexpr int tooltipFromCharacters = 19;
} // namespace sheetGrid

// The letters of column n, counted from 1: A, Z, AA, AZ, BA, ZZ, AAA.
QString sheetColumnLetters(int n);
// The grid's width: each column and the row-number corner.
int sheetGridWidth(int columns);
// The column count the grid draws: the widest row, at least one.
int sheetShownColumns(const SheetData& sheet);
// A cell whose text, every "," removed, reads as a decimal number: aligned to the end side.
bool isNumericSheetCell(const QString& text);
bool sheetCellHasTooltip(const QString& text);
// The notice over a sheet cut by the reader: "showingFirstRows" with its counts; empty when every
// row of the source is held.
QString sheetRowsNotice(const SheetData& sheet);

// A word document's heading sizes by level: 1 a display line, 2 a heading, any other a title.
int wordHeadingPixelSize(int level);
// The page margins: narrow below breakpoint::tablet.
struct WordPageMargins {
    int pageSide = 48;
    int outerSide = 24;
    int outerVertical = 28;
};
WordPageMargins wordPageMargins(int windowWidth);
// A document with something to show: a table with rows, or a block whose text is not blank.
bool wordDocumentHasContent(const QList<DocBlock>& blocks);
// The column count of a table: its longest row.
int wordTableColumns(const QList<QStringList>& rows);

// The page a documents table shows: back to the first when the row count changes, pulled back to
// the last page when it lies beyond.
class DocumentsTablePage {
public:
    static constexpr int rowsPerPage = 15;
    // A new configuration of rowCount rows; true when the page went back to the first.
    bool configure(int rowCount);
    void setPage(int page);
    int page() const { return m_page; }
    int rowCount() const { return m_rows; }
    int pageCount() const;
    int firstRow() const { return m_page * rowsPerPage; }
    int rowsOnPage() const;

private:
    int m_rows = -1;
    int m_page = 0;
};
