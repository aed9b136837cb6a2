/*
 * Builds the views for text, spreadsheets and word files from data that is already decoded or
 * parsed. A view first checks whether there is anything to show; if not, it lays out a muted label
 * and its constructor returns before the other widgets are made. The spreadsheet view keeps the
 * sheets and feeds the selected one to a single model and grid, with a tab's click going through
 * selectSheet to showSelected. The word view writes its blocks into one text document through one
 * cursor, so the order of insertion is the order on the page.
 */
#include "ui/widgets/document_preview/document_viewers.h"

#include "base/localization/translate.h"
#include "ui/state/document_preview_rules.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

namespace {

// The key is the object name as well as the source of the text, so the label can be found whatever
// the language.
QLabel* centredMutedLabel(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(kv::t(key), parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(parent).muted.name()));
    return label;
}

// QColor::name() gives no alpha by default, so a tint is written out as rgba(): red 255, green
// 160, blue 0 at 0.12 becomes "rgba(255, 160, 0, 0.12)".
QString tintSheet(const QColor& colour, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

} // namespace

PreviewNoticeBar::PreviewNoticeBar(const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewNotice"));
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const ThemeColors colours = ThemeColors::of(parent);
    // The selector ties the tint to this widget by its object name; a rule without one would reach
    // the labels inside too and lay the tint over itself. The name set above and the selector must
    // stay the same.
    setStyleSheet(QStringLiteral("#previewNotice { background: %1; }").arg(tintSheet(colours.warning, 0.12)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* mark = new QLabel(QStringLiteral("ⓘ"), this);
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(colours.warning.name()));
    // Held at the top, so the mark stays beside the first line when the text wraps.
    row->addWidget(mark, 0, Qt::AlignTop);
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.text.name()).arg(fontPx::small));
    row->addWidget(m_text, 1);
}

QString PreviewNoticeBar::text() const
{
    return m_text->text();
}

void PreviewNoticeBar::setText(const QString& text)
{
    m_text->setText(text);
}

PreviewTextView::PreviewTextView(const QString& text, bool truncated, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A text of nothing but white space counts as empty; the constructor stops here, without
    // notice or text area.
    if (text.trimmed().isEmpty()) {
        m_empty = centredMutedLabel(QStringLiteral("emptyDocument"), this);
        column->addWidget(m_empty);
        return;
    }
    if (truncated) {
        m_notice = new PreviewNoticeBar(kv::t(QStringLiteral("textTruncated")), this);
        column->addWidget(m_notice);
    }
    m_area = new QPlainTextEdit(this);
    m_area->setObjectName(QStringLiteral("previewText"));
    m_area->setReadOnly(true);
    // setReadOnly sets interaction flags of its own, with the mouse alone, so this call has to
    // follow it to let the keyboard select text too.
    m_area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Lines wrap at the widget's width; a bar that is always there keeps that width the same for
    // short and long texts.
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_area->setFrameShape(QFrame::NoFrame);
    QFont font = m_area->font();
    font.setPixelSize(fontPx::body);
    m_area->setFont(font);
    m_area->document()->setDocumentMargin(20);
    // Set as plain text, so markup in a file is shown as its characters and not rendered.
    m_area->setPlainText(text);
    column->addWidget(m_area, 1);
}

SheetTableModel::SheetTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Rows and columns change between the two reset calls, so an attached view drops what it knew of
// the old sheet and asks again. The column count is worked out once here, as views ask for it
// often.
void SheetTableModel::setSheet(const SheetData& sheet)
{
    beginResetModel();
    m_sheet = sheet;
    m_columns = sheetShownColumns(sheet);
    endResetModel();
}

// A valid parent is a cell, and the cells of a table have no children, so the answer is 0 there.
// columnCount follows the same rule.
int SheetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sheet.rows.size());
}

int SheetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant SheetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_sheet.rows.size())
        return {};
    // A row may hold fewer cells than the sheet shows columns: with 2 cells in a sheet of 5
    // columns, value() gives empty text for the last three, where indexing would run past the end.
    const QString text = m_sheet.rows[index.row()].value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::TextAlignmentRole:
        // Numbers stand at the trailing edge and other text at the leading one, so both sides swap
        // in a right-to-left layout.
        return QVariant::fromValue(Qt::AlignVCenter | (isNumericSheetCell(text) ? Qt::AlignTrailing : Qt::AlignLeading));
    case Qt::ToolTipRole:
        // An invalid QVariant tells the view that the cell has no tooltip.
        return sheetCellHasTooltip(text) ? QVariant(text) : QVariant();
    default:
        return {};
    }
}

// Sections count from 0 and the labels from 1: row section 0 shows "1", and sheetColumnLetters is
// given 1 for the first column.
QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? sheetColumnLetters(section + 1) : QString::number(section + 1);
}

// Without sheets neither the model nor the grid is made, which is why gridContentWidth and
// selectSheet check before they use them. showSelected makes no such check and may be called just
// when there is a sheet.
PreviewSpreadsheetView::PreviewSpreadsheetView(QList<SheetData> sheets, QWidget* parent)
    : QWidget(parent)
    , m_sheets(std::move(sheets))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const ThemeColors colours = ThemeColors::of(parent);
    if (m_sheets.isEmpty()) {
        m_empty = centredMutedLabel(QStringLiteral("emptySheet"), this);
        column->addWidget(m_empty);
        return;
    }
    // A single sheet needs no tabs. The band is a scroll area, so many tabs scroll sideways
    // instead of widening the dialog.
    if (m_sheets.size() > 1) {
        auto* band = new QScrollArea(this);
        band->setObjectName(QStringLiteral("sheetTabs"));
        band->setFixedHeight(46);
        band->setFrameShape(QFrame::NoFrame);
        band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        band->setWidgetResizable(true);
        auto* strip = new QWidget;
        auto* tabs = new QHBoxLayout(strip);
        tabs->setContentsMargins(12, 8, 12, 8);
        tabs->setSpacing(6);
        for (int i = 0; i < m_sheets.size(); ++i) {
            // A sheet without a name gets its place as its label: the third one shows "3".
            auto* tab = new QPushButton(m_sheets[i].name.isEmpty() ? QString::number(i + 1) : m_sheets[i].name, strip);
            tab->setObjectName(QStringLiteral("sheetTab"));
            // A click flips a checkable button before the signal arrives. showSelected then sets
            // the state of the tabs from m_selected, so clicking the selected tab again leaves it
            // checked.
            tab->setCheckable(true);
            tab->setCursor(Qt::PointingHandCursor);
            // A call of arg fills the lowest markers still open, so the values have to come in the
            // order of %1 to %5.
            tab->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 4px; padding: 0 12px; "
                                              "font-size: %2px; font-weight: 500; color: %3; background: transparent; }"
                                              "QPushButton:checked { border-color: %4; color: %4; font-weight: bold; "
                                              "background: %5; }")
                                   .arg(colours.border.name())
                                   .arg(fontPx::small)
                                   .arg(colours.text.name(), colours.accent.name(), tintSheet(colours.accent, 0.14)));
            // The index is captured by value, as i changes with the loop. It is the tab's place in
            // m_tabs and the sheet's place in m_sheets alike, so the two lists must keep the same
            // order.
            connect(tab, &QPushButton::clicked, this, [this, i] { selectSheet(i); });
            tabs->addWidget(tab);
            m_tabs << tab;
        }
        tabs->addStretch();
        // The band takes over the strip, which was made without a parent; its layout and tabs are
        // in place before the call.
        band->setWidget(strip);
        column->addWidget(band);
    }
    // Starts without text: showSelected fills the bar for the chosen sheet or hides it.
    m_notice = new PreviewNoticeBar(QString(), this);
    column->addWidget(m_notice);
    m_empty = centredMutedLabel(QStringLiteral("emptySheet"), this);
    // The label and the grid both have a place in the column with the same stretch; showSelected
    // leaves one of them visible, and that one fills the space.
    column->addWidget(m_empty, 1);
    m_model = new SheetTableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("sheetGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // By default a table scrolls by whole cells, which would jump a full column at a time here.
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* letters = m_grid->horizontalHeader();
    // One fixed width for the columns means that no cell has to be measured, and the header's
    // length is the column count times sheetGrid::columnWidth.
    letters->setSectionResizeMode(QHeaderView::Fixed);
    letters->setDefaultSectionSize(sheetGrid::columnWidth);
    letters->setMinimumSectionSize(sheetGrid::columnWidth);
    letters->setFixedHeight(sheetGrid::headerHeight);
    letters->setStretchLastSection(false);
    QHeaderView* numbers = m_grid->verticalHeader();
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setDefaultSectionSize(sheetGrid::rowHeight);
    numbers->setMinimumSectionSize(sheetGrid::rowHeight);
    // Fixed, so the band of row numbers does not widen with the digits of a long sheet.
    numbers->setFixedWidth(sheetGrid::cornerWidth);
    // The empty corner over the row numbers is a button of the table's own: it gets a name.
    for (QAbstractButton* corner : m_grid->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setAccessibleName(kv::t(QStringLiteral("sheetCorner")));
    QFont cellFont = m_grid->font();
    cellFont.setPixelSize(fontPx::small);
    m_grid->setFont(cellFont);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background: %1; gridline-color: %2; }"
                                         "QHeaderView::section { background: %3; color: %4; font-size: %5px; "
                                         "font-weight: 600; border: none; border-right: 1px solid %2; "
                                         "border-bottom: 1px solid %2; }")
                              .arg(colours.surface.name(), colours.border.name(), colours.surfaceAlt.name(),
                                   colours.muted.name())
                              .arg(fontPx::caption));
    column->addWidget(m_grid, 1);
    // Comes last, because it uses the notice, the empty label, the grid and the model.
    showSelected();
}

// The width of the columns together plus the band of row numbers, without frame or scroll bar; 0
// when no grid was made.
int PreviewSpreadsheetView::gridContentWidth() const
{
    if (!m_grid)
        return 0;
    return m_grid->horizontalHeader()->length() + m_grid->verticalHeader()->width();
}

void PreviewSpreadsheetView::selectSheet(int index)
{
    // With no sheets the upper bound of the clamp below would be -1, under its lower bound, which
    // std::clamp does not allow.
    if (m_sheets.isEmpty())
        return;
    // Scrolled back before the sheet changes, so the next one opens at its first cell and not
    // where the last one was left.
    if (m_grid) {
        m_grid->verticalScrollBar()->setValue(0);
        m_grid->horizontalScrollBar()->setValue(0);
    }
    // An index out of range goes to the nearest sheet: of three sheets, 7 selects the last (2) and
    // -1 the first (0).
    m_selected = std::clamp(index, 0, int(m_sheets.size()) - 1);
    showSelected();
}

// The one place that brings the tabs, the notice, the empty label and the grid in line with
// m_selected; the constructor and selectSheet both end here.
void PreviewSpreadsheetView::showSelected()
{
    const SheetData& sheet = m_sheets[std::clamp(m_selected, 0, int(m_sheets.size()) - 1)];
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setChecked(i == m_selected);
    const QString notice = sheetRowsNotice(sheet);
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    const bool empty = sheet.isEmpty();
    m_empty->setVisible(empty);
    m_grid->setVisible(!empty);
    // An empty sheet is handed over too, so the hidden grid does not keep the rows of the one
    // before.
    m_model->setSheet(sheet);
}

// The margins are taken once from the width of the program's window, not from the view's own size,
// and do not follow a later resize.
PreviewWordView::PreviewWordView(QList<DocBlock> blocks, int windowWidth, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!wordDocumentHasContent(blocks)) {
        m_empty = centredMutedLabel(QStringLiteral("emptyDocument"), this);
        column->addWidget(m_empty);
        return;
    }
    const ThemeColors colours = ThemeColors::of(parent);
    const WordPageMargins margins = wordPageMargins(windowWidth);
    m_pageSide = margins.pageSide;
    column->setContentsMargins(margins.outerSide, margins.outerVertical, margins.outerSide, margins.outerVertical);
    // The page takes the width up to its maximum and the two stretches share the rest: in a row of
    // 1000 pixels the page gets 820 and 90 are left on each side.
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    m_page = new QTextBrowser(this);
    m_page->setObjectName(QStringLiteral("wordPage"));
    m_page->setMaximumWidth(820);
    m_page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A QTextBrowser loads the target of a clicked link into itself by default, which would
    // replace the document.
    m_page->setOpenLinks(false);
    m_page->setStyleSheet(QStringLiteral("QTextBrowser { background: %1; color: %2; border: 1px solid %3; }")
                              .arg(colours.surface.name(), colours.text.name(), colours.border.name()));
    m_page->document()->setDocumentMargin(margins.pageSide);
    centre->addWidget(m_page, 1);
    centre->addStretch();
    column->addLayout(centre, 1);

    QTextCursor cursor(m_page->document());
    bool first = true;
    // A new text document already holds one empty block. The first block of the file takes that
    // one over by setting its formats; inserting there as well would leave a blank line at the
    // top.
    const auto nextBlock = [&](const QTextBlockFormat& format, const QTextCharFormat& chars) {
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(format, chars);
        }
    };
    QTextCharFormat body;
    QFont bodyFont = m_page->font();
    bodyFont.setPixelSize(fontPx::bodyLarge);
    body.setFont(bodyFont);
    for (const DocBlock& block : blocks) {
        switch (block.kind) {
        case DocBlockKind::heading: {
            QTextBlockFormat format;
            format.setTopMargin(14);
            format.setBottomMargin(6);
            format.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
            QTextCharFormat chars;
            QFont font = m_page->font();
            font.setPixelSize(wordHeadingPixelSize(block.level));
            font.setBold(true);
            chars.setFont(font);
            nextBlock(format, chars);
            cursor.insertText(block.text, chars);
            break;
        }
        case DocBlockKind::paragraph: {
            QTextBlockFormat format;
            format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
            // A blank paragraph stays as an empty line that keeps blocks apart: its white space is
            // not inserted, and it gets a margin of 10 where one with text gets 8.
            format.setBottomMargin(block.text.trimmed().isEmpty() ? 10 : 8);
            nextBlock(format, body);
            if (!block.text.trimmed().isEmpty())
                cursor.insertText(block.text, body);
            break;
        }
        // The bullet is a character in front of the text, not a list of the document's own, so a
        // wrapped line starts below the bullet and not below the text.
        case DocBlockKind::bullet: {
            QTextBlockFormat format;
            format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
            format.setBottomMargin(4);
            format.setIndent(0);
            format.setLeftMargin(8);
            nextBlock(format, body);
            cursor.insertText(QStringLiteral("•  ") + block.text, body);
            break;
        }
        case DocBlockKind::table: {
            const int columns = wordTableColumns(block.rows);
            // insertTable returns null for zero rows or columns, and the table is used right after
            // it.
            if (block.rows.isEmpty() || columns == 0)
                break;
            QTextBlockFormat format;
            format.setTopMargin(10);
            // Opens a block of its own, so the table is not put into the paragraph before it, and
            // marks the first block as used when the file begins with a table.
            nextBlock(format, body);
            QTextTableFormat tableFormat;
            tableFormat.setBorder(0.8);
            tableFormat.setBorderBrush(colours.border);
            tableFormat.setBorderCollapse(true);
            tableFormat.setCellPadding(7);
            tableFormat.setCellSpacing(0);
            tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            QList<QTextLength> widths;
            // The columns share the width equally, whatever their content: four columns get 25
            // percent each.
            for (int c = 0; c < columns; ++c)
                widths << QTextLength(QTextLength::PercentageLength, 100.0 / columns);
            tableFormat.setColumnWidthConstraints(widths);
            QTextTable* table = cursor.insertTable(int(block.rows.size()), columns, tableFormat);
            table->setObjectName(QStringLiteral("wordTable"));
            for (int r = 0; r < block.rows.size(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    QTextTableCell cell = table->cellAt(r, c);
                    // Starts from the cell's present format, so just the background changes.
                    QTextCharFormat cellFormat = cell.format();
                    // The first row is shown as a heading row, with a background and a heavier
                    // font of its own.
                    cellFormat.setBackground(r == 0 ? colours.surfaceAlt : colours.surface);
                    cell.setFormat(cellFormat);
                    QTextCharFormat chars;
                    QFont font = m_page->font();
                    font.setPixelSize(fontPx::body);
                    font.setWeight(r == 0 ? QFont::DemiBold : QFont::Normal);
                    chars.setFont(font);
                    // The cell is filled through a cursor of its own, so the one that builds the
                    // document does not move with it.
                    QTextCursor inCell = cell.firstCursorPosition();
                    // A row shorter than the widest one leaves its last cells empty, as value()
                    // gives empty text past the end.
                    inCell.insertText(block.rows[r].value(c), chars);
                }
            }
            // insertTable leaves the cursor in the first cell, so without this move the next block
            // would land inside the table. The end of the document is the block Qt keeps behind a
            // table.
            cursor.movePosition(QTextCursor::End);
            QTextBlockFormat after;
            after.setTopMargin(10);
            // The next block is inserted after this one, so it stays as an empty line under the
            // table.
            cursor.setBlockFormat(after);
            break;
        }
        }
    }
    // The browser's own cursor was pushed along by the inserted text; back at the start, the page
    // opens at its top.
    m_page->moveCursor(QTextCursor::Start);
}
