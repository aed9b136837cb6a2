#pragma once

#include "ui/widgets/list_pager.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

// A frameless scroll area over a column of rows packed at its top. Rows are made as children
// of rows() and added in order.
class RowScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit RowScroll(QWidget* parent = nullptr);
    QWidget* rows() const { return m_rows; }
    void addRow(QWidget* row);

private:
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// Into the column of box: the note makeEmpty(box) answers when the slice has no rows, else
// makeRow(row, its place in the whole list, parent) for each row in a RowScroll; then the pager.
template <typename T, typename MakeEmpty, typename MakeRow>
void addPagedRows(QBoxLayout* column, QWidget* box, const PageSlice<T>& slice, MakeEmpty makeEmpty, MakeRow makeRow,
                  ListPager::OnPage onPage)
{
    if (slice.rows.isEmpty()) {
        column->addWidget(makeEmpty(box), 1);
    } else {
        auto* scroll = new RowScroll(box);
        for (int i = 0; i < slice.rows.size(); ++i)
            scroll->addRow(makeRow(slice.rows[i], slice.start + i, scroll->rows()));
        column->addWidget(scroll, 1);
    }
    if (ListPager* pager = ListPager::forSlice(slice, std::move(onPage), box))
        column->addWidget(pager);
}

// The same in a box of its own, named, without margins: a narrow screen's list of cards.
template <typename T, typename MakeEmpty, typename MakeRow>
QWidget* pagedRowBox(const QString& name, QWidget* parent, const PageSlice<T>& slice, MakeEmpty makeEmpty, MakeRow makeRow,
                     ListPager::OnPage onPage)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addPagedRows(column, box, slice, std::move(makeEmpty), std::move(makeRow), std::move(onPage));
    return box;
}
