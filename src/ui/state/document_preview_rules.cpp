/*
 * Turns window sizes, sheet and word contents and row counts into the figures and texts the
 * stored-file preview draws with. The free functions keep no state. DocumentsTablePage does:
 * configure stores the row count first, then setPage holds the page within it, and rowsOnPage
 * counts from that page.
 */
#include "ui/state/document_preview_rules.h"

#include "base/localization/translate.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/typography.h"

#include <algorithm>

PreviewDialogGeometry previewDialogGeometry(QSize window)
{
    PreviewDialogGeometry geometry;
    if (window.width() < breakpoint::tablet) {
        geometry.fullScreen = true;
        geometry.size = window;
        return geometry;
    }
    const int width = std::min(window.width() - 48, 1100);
    // The 48 px margin decides below a height of 480, the 90 % above: 400 gives 352, 1000 gives
    // 900.
    const int height = std::min(int(0.9 * window.height()), window.height() - 48);
    geometry.size = QSize(width, height);
    return geometry;
}

QString sheetColumnLetters(int n)
{
    QString letters;
    while (n > 0) {
        // The letters have no zero, so one comes off before each division: 28 gives B, then A, so
        // "AB". Zero or less gives an empty text.
        const int m = n - 1;
        letters.prepend(QChar(u'A' + m % 26));
        n = m / 26;
    }
    return letters;
}

int sheetGridWidth(int columns)
{
    return columns * sheetGrid::columnWidth + sheetGrid::cornerWidth;
}

int sheetShownColumns(const SheetData& sheet)
{
    return std::max<int>(1, int(sheet.columnCount()));
}

bool isNumericSheetCell(const QString& text)
{
    if (text.isEmpty())
        return false;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool ok = false;
    plain.toDouble(&ok);
    return ok;
}

bool sheetCellHasTooltip(const QString& text)
{
    return text.size() >= sheetGrid::tooltipFromCharacters;
}

QString sheetRowsNotice(const SheetData& sheet)
{
    if (sheet.totalRows <= sheet.rows.size())
        return {};
    return kv::t(QStringLiteral("showingFirstRows"))
        .replace(QStringLiteral("{count}"), QString::number(sheet.rows.size()))
        .replace(QStringLiteral("{total}"), QString::number(sheet.totalRows));
}

int wordHeadingPixelSize(int level)
{
    switch (level) {
    case 1:
        return fontPx::display;
    case 2:
        return fontPx::heading;
    default:
        return fontPx::title;
    }
}

WordPageMargins wordPageMargins(int windowWidth)
{
    if (windowWidth < breakpoint::tablet)
        return WordPageMargins{18, 8, 10};
    return WordPageMargins{};
}

bool wordDocumentHasContent(const QList<DocBlock>& blocks)
{
    return std::any_of(blocks.cbegin(), blocks.cend(), [](const DocBlock& block) {
        // A table counts by its rows alone, even when their cells are blank.
        return block.kind == DocBlockKind::table ? !block.rows.isEmpty() : !block.text.trimmed().isEmpty();
    });
}

int wordTableColumns(const QList<QStringList>& rows)
{
    qsizetype widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, row.size());
    return int(widest);
}

bool DocumentsTablePage::configure(int rowCount)
{
    const bool changed = rowCount != m_rows;
    m_rows = rowCount;
    // The count starts at -1, so a first configuration with 0 rows is a change too.
    if (changed)
        m_page = 0;
    setPage(m_page);
    return changed && rowCount >= 0;
}

void DocumentsTablePage::setPage(int page)
{
    // pageCount() is at least 1, which keeps the upper bound from falling below 0.
    m_page = std::clamp(page, 0, pageCount() - 1);
}

int DocumentsTablePage::pageCount() const
{
    // Rounds up: 31 rows give 45 / 15 = 3 pages.
    return std::max(1, (std::max(0, m_rows) + rowsPerPage - 1) / rowsPerPage);
}

int DocumentsTablePage::rowsOnPage() const
{
    // With 31 rows, page 2 starts at row 30 and holds 1.
    return std::clamp(std::max(0, m_rows) - firstRow(), 0, rowsPerPage);
}
