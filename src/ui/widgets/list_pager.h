#pragma once

#include "base/page_slice.h"
#include "ui/theme/breakpoints.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar under a list: the rows shown, first / previous / pages / next / last. Below 520 px
// it is compact: no first and last buttons, and "Page 3 of 8" instead of the chips.
class ListPager : public QFrame {
    Q_OBJECT

public:
    using OnPage = std::function<void(int page)>;
    static constexpr int kCompactBelow = breakpoint::pager;

    ListPager(int page, int pageCount, int total, OnPage onPage, QWidget* parent = nullptr, int pageSize = 15);

    // A pager for a slice, or none when the list fits on one page.
    template <typename T>
    static ListPager* forSlice(const PageSlice<T>& slice, OnPage onPage, QWidget* parent = nullptr)
    {
        return slice.needsPager() ? new ListPager(slice.page, slice.pageCount, slice.total, std::move(onPage), parent) : nullptr;
    }

    bool isCompact() const { return m_compact; }
    // Shows another page of the list in place: a pager made anew is polished again, and its
    // first layout at its default width draws it twice.
    void showPage(int page, int pageCount, int total);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the bar's widgets for its width (full or compact), then fills them.
    void rebuild();
    // Fills the widgets with the page shown: the range, the arrows' states, the chips.
    void refresh();
    QToolButton* button(const QString& name, int iconKind, std::function<int()> target);
    // A new chip, or a gap.
    QWidget* middleItem(bool gap);

    int m_page;
    int m_pageCount;
    int m_total;
    int m_pageSize;
    OnPage m_onPage;
    bool m_compact = false;
    QHBoxLayout* m_row = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_pageOf = nullptr;
    // The arrows, each enabled when there is a page behind (back) or ahead of the page shown.
    struct Step {
        QToolButton* button;
        bool back;
    };
    std::vector<Step> m_steps;
    // The chips and gaps, in the order of m_window, from the row's item m_middleAt on.
    QList<QPointer<QWidget>> m_middle;
    QList<int> m_window;
    int m_middleAt = 0;
};
