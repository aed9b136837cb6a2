/*
 * Works out the page chips and the texts of a list's pager. Page numbers come in zero-based and
 * are raised by one only in the texts.
 */
#include "base/page_slice.h"

#include "base/localization/translate.h"

#include <set>

QList<int> pagerWindow(int page, int pageCount)
{
    QList<int> chips;
    if (pageCount <= 7) {
        for (int i = 0; i < pageCount; ++i)
            chips.append(i);
        return chips;
    }
    const int last = pageCount - 1;
    // The set sorts the pages and merges duplicates, as when the current page is also the first or
    // last.
    std::set<int> pages = {0, last, page};
    if (page - 1 > 0 && page - 1 < last)
        pages.insert(page - 1);
    if (page + 1 > 0 && page + 1 < last)
        pages.insert(page + 1);
    int previous = -2;
    for (int p : pages) {
        // Page 5 of 10 holds 0, 4, 5, 6, 9 and yields 0, gap, 4, 5, 6, gap, 9.
        if (previous >= 0 && p - previous > 1)
            chips.append(kPagerGap);
        chips.append(p);
        previous = p;
    }
    return chips;
}

QString pagerRangeText(int page, int total, int pageSize)
{
    const int first = page * pageSize + 1;
    const int last = std::min(page * pageSize + pageSize, total);
    return QStringLiteral("%1–%2 / %3").arg(first).arg(last).arg(total);
}

QString pagerPageOfText(int page, int pageCount)
{
    return kv::t(QStringLiteral("pageOf"), QStringLiteral("Page {page} of {total}"),
                 {{QStringLiteral("page"), QString::number(page + 1)}, {QStringLiteral("total"), QString::number(pageCount)}});
}
