#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QFrame;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// A column of the services screens' tables: its heading key, its width (0: it takes what is
// left) and how its heading and cells stand.
struct ServicesGridColumn {
    const char* key;
    int width = 0;
    Qt::Alignment align = Qt::AlignLeading;
};

// The services screens' table: a heading row on the alternate surface, thin lines in the
// border colour around every cell, cells centred in height.
class ServicesGridTable {
public:
    ServicesGridTable(QWidget* parent, const QString& name, QList<ServicesGridColumn> columns);
    QFrame* frame() const { return m_frame; }
    // One row of cells, in the columns' order.
    void addRow(const QList<QWidget*>& cells);
    // A cell's text without a border of its own.
    QLabel* text(const QString& text, const QString& sheet = {}) const;

private:
    void place(QWidget* content, int row, int column, const QString& background);

    QFrame* m_frame;
    QGridLayout* m_grid;
    QList<ServicesGridColumn> m_columns;
    QString m_cellSheet;
    QString m_cellName;
    int m_rows = 0;
};

// The services screens' cards on a narrow window: one frame per row, a line in the border
// colour under each.
class ServicesCardList {
public:
    ServicesCardList(QWidget* parent, const QString& name, QString cardName);
    QWidget* box() const { return m_box; }
    QFrame* addCard();

private:
    QWidget* m_box;
    QVBoxLayout* m_column;
    QString m_cardName;
    QString m_sheet;
};
