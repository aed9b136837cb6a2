/*
 * Builds the table, labels and field layout that the depot tabs share. depotMovesTable wraps the
 * grid from depotMovesGrid in a scroller, and the grid makes its texts with depotMovesLabel. The
 * functions keep no state: a table is built anew from the rows given, while depotArrangeFields and
 * depotRefill change widgets that already exist and can be called again on them.
 */
#include "features/depot/depot_moves_widgets.h"

#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>

QLabel* depotMovesLabel(const QString& text, const QString& sheet, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Names and details are typed by users; as plain text, a "<b>" in them shows as written
    // instead of being taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(themedSheet(sheet));
    return label;
}

QWidget* depotMovesGrid(const QStringList& headings, const QList<DepotGridRow>& rows, const DepotGridRow& totals,
                        QWidget* parent)
{
    auto* table = new QFrame(parent);
    const ThemeColors colours = ThemeColors::of(parent);
    table->setObjectName(QStringLiteral("depotMovesTable"));
    table->setStyleSheet(QStringLiteral("QFrame#depotMovesTable { border-top: 1px solid %1; border-left: 1px solid %1; }")
                             .arg(colours.border.name()));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // A cell draws only its right and bottom sides. With no spacing in the grid, neighbours then
    // share one line instead of showing two side by side.
    const QString lines = QStringLiteral("border-right: 1px solid %1; border-bottom: 1px solid %1;").arg(colours.border.name());
    const QString alternate = QStringLiteral(" background: ") + colours.surfaceAlt.name() + u';';
    const auto place = [&](QWidget* content, int row, int col, const QString& background) {
        auto* box = new QFrame(table);
        box->setObjectName(QStringLiteral("depotMovesCell"));
        // The selector names the cell because QLabel is itself a QFrame; a bare QFrame rule would
        // put these borders around the text inside as well.
        box->setStyleSheet(QStringLiteral("QFrame#depotMovesCell { ") + lines + background + QStringLiteral(" }"));
        auto* inside = new QHBoxLayout(box);
        inside->setContentsMargins(6, 4, 6, 4);
        // Null content still gives a framed, empty box, as for the buttons of the totals row.
        // Content that is added becomes a child of the box and is deleted with it.
        if (content)
            inside->addWidget(content, 1, Qt::AlignCenter);
        grid->addWidget(box, row, col);
    };
    const auto textCell = [&](const DepotGridCell& cell, const QString& name) {
        auto* label = depotMovesLabel(cell.text,
                                      cell.bold ? QStringLiteral("font-size: @fontSmall; font-weight: 700; border: none;")
                                                : QStringLiteral("font-size: @fontSmall; border: none;"),
                                      table);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    for (int c = 0; c < headings.size(); ++c) {
        place(textCell({headings[c], true}, QStringLiteral("depotMovesHeading")), 0, c, alternate);
        // The serial and the buttons keep to their content; the cells share the rest.
        grid->setColumnStretch(c, c == 0 || c == headings.size() - 1 ? 0 : 1);
    }
    int r = 1;
    const auto addRow = [&](const DepotGridRow& row, bool isTotals) {
        const QString background = isTotals ? alternate : QString();
        int c = 0;
        for (const DepotGridCell& cell : row.cells) {
            place(textCell(cell, isTotals ? QStringLiteral("depotMovesTotalCell") : QStringLiteral("depotMovesCellText")), r, c,
                  background);
            ++c;
        }
        // c now equals the number of cells, so the buttons land right after the last one. A row
        // needs one cell fewer than there are headings to line up: with 12 headings, 11 cells fill
        // columns 0 to 10 and the buttons go to 11.
        place(row.actions, r, c, background);
        ++r;
    };
    for (const DepotGridRow& row : rows)
        addRow(row, false);
    addRow(totals, true);
    return table;
}

void depotArrangeFields(QGridLayout* grid, const QList<QWidget*>& fields, int perRow)
{
    // removeWidget only takes a field out of the layout; the widget itself lives on and is placed
    // again below.
    for (QWidget* field : fields)
        grid->removeWidget(field);
    // A grid keeps a column's stretch even when the column is empty, so going from 4 per row to 2
    // would leave blank space on the right. Four columns are reset, which makes 4 the largest
    // perRow this covers.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 0);
    // With 3 per row, field 4 goes to row 1, column 1. perRow must be at least 1, as it is the
    // divisor.
    for (int i = 0; i < fields.size(); ++i)
        grid->addWidget(fields[i], i / perRow, i % perRow);
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
}

int depotFieldsPerRow(int formWidth, int wide)
{
    if (formWidth >= breakpoint::wide)
        return wide;
    return formWidth >= breakpoint::stacked ? 2 : 1;
}

void depotRefill(QComboBox* box, const QStringList& entries, std::optional<int> chosen)
{
    const QSignalBlocker quiet(box);
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current.append(box->itemText(i));
    // An unchanged list is left in place, and only the choice is set again.
    if (current != entries) {
        box->clear();
        box->addItems(entries);
    }
    // Set even for no choice, since filling an empty box selects its first entry. A position
    // outside the list also ends as -1: with 3 entries, 3 selects nothing.
    box->setCurrentIndex(chosen && *chosen >= 0 && *chosen < box->count() ? *chosen : -1);
}

QWidget* depotMovesTable(const QStringList& headings, const QList<DepotGridRow>& rows, const DepotGridRow& totals,
                         const QString& name, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setObjectName(name + QStringLiteral("TableScroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget* grid = depotMovesGrid(headings, rows, totals, scroller);
    grid->setObjectName(name + QStringLiteral("Table"));
    scroller->setWidget(grid);
    // With the vertical bar switched off, a lower scroller would cut off the bottom rows, so it is
    // held to at least the grid's full height.
    scroller->setMinimumHeight(grid->sizeHint().height() + 4);
    return scroller;
}

QLabel* depotMovesEmpty(const QString& text, const QString& name, QWidget* parent)
{
    auto* none = depotMovesLabel(text, QStringLiteral("color: palette(mid); font-size: @fontSmall; padding: 24px 0; border: none;"), parent);
    none->setObjectName(name + QStringLiteral("Empty"));
    none->setAlignment(Qt::AlignCenter);
    return none;
}
