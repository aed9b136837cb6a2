#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;

// The bordered table of the stock-in and stock-out lists: a heading row, one row per entry
// (serial, cells, the row's buttons) and a totals row, every cell centred.
struct DepotGridCell {
    QString text;
    bool bold = false;
};
struct DepotGridRow {
    QList<DepotGridCell> cells; // the serial first
    QWidget* actions = nullptr; // the row's buttons; none in the totals row
};
QWidget* depotMovesGrid(const QStringList& headings, const QList<DepotGridRow>& rows, const DepotGridRow& totals,
                        QWidget* parent);
// That table in a sideways scroller as tall as the table, named name + "Table" and
// name + "TableScroll", for a list card's body.
QWidget* depotMovesTable(const QStringList& headings, const QList<DepotGridRow>& rows, const DepotGridRow& totals,
                         const QString& name, QWidget* parent);
// A list's centred text while it has no entry, named name + "Empty".
QLabel* depotMovesEmpty(const QString& text, const QString& name, QWidget* parent);

// A plain-text label of the depot tabs, styled with the theme's words (@fontSmall …).
QLabel* depotMovesLabel(const QString& text, const QString& sheet, QWidget* parent);

// Puts the fields into rows of perRow, each as wide as the others.
void depotArrangeFields(QGridLayout* grid, const QList<QWidget*>& fields, int perRow);
// Fields per row of a form: `wide` from 900 px, two from breakpoint::stacked, else one.
int depotFieldsPerRow(int formWidth, int wide);

// A combo box refilled with new entries, keeping the choice by position; the user's picks only
// are told (activated), so a refill tells nothing.
void depotRefill(QComboBox* box, const QStringList& entries, std::optional<int> chosen);
