#pragma once

#include "domain/reports/report_model.h"
#include "ui/state/report_tab_declaration.h"

#include <gtest/gtest.h>

// Checks of a tab read a page at a time against the same tab computed whole.

inline QStringList shownTexts(const QList<ReportCell>& cells, const ReportCurrencyView& view)
{
    QStringList out;
    for (const ReportCell& cell : cells)
        out << cell.shownText(view);
    return out;
}

inline QList<QStringList> shownTiles(const ReportModel& model, const ReportCurrencyView& view)
{
    QList<QStringList> out;
    for (const ReportTile& tile : model.tiles)
        out << QStringList{tile.label, tile.value.shownText(view)};
    return out;
}

// The figures of the paged tab: no rows, the whole table's count, columns, title, file name,
// totals row and tiles.
inline void expectFiguresOfWhole(const ReportModel& figures, const ReportModel& whole, const ReportCurrencyView& view)
{
    EXPECT_TRUE(figures.rows().isEmpty());
    ASSERT_EQ(figures.pagedRowCount, whole.rows().size());
    EXPECT_EQ(figures.columns, whole.columns);
    EXPECT_EQ(figures.title, whole.title);
    EXPECT_EQ(figures.pdfFileName, whole.pdfFileName);
    EXPECT_EQ(figures.totalsTexts({}, view), whole.totalsTexts({}, view));
    EXPECT_EQ(shownTiles(figures, view), shownTiles(whole, view));
}

// Every page in one order (none: the tab's own), read until a short one, against the whole
// table's rows in the order it puts them in when sorted in memory: texts and tones.
inline void expectPagesOfWhole(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params, const ReportModel& whole,
                               const std::optional<QString>& label, bool ascending, const ReportCurrencyView& view)
{
    const QList<int> order = whole.displayOrder(label, ascending, view);
    QList<ReportRow> paged;
    for (int offset = 0;; offset += 15) {
        const QList<ReportRow> page = tab.page(db, params, {offset, 15, label, ascending});
        paged += page;
        if (page.size() < 15)
            break;
    }
    const std::string by = label.value_or(QStringLiteral("own order")).toStdString() + (ascending ? " up" : " down");
    ASSERT_EQ(paged.size(), order.size()) << by;
    for (int i = 0; i < order.size(); ++i) {
        const QList<ReportCell>& expected = whole.rows()[order[i]].cells;
        ASSERT_EQ(shownTexts(paged[i].cells, view), shownTexts(expected, view)) << "place " << i << " by " << by;
        for (int c = 0; c < expected.size(); ++c)
            EXPECT_EQ(paged[i].cells.value(c).tone, expected[c].tone) << "place " << i << " column " << c << " by " << by;
    }
}

// The same in each of the orders (none: the tab's own, which has no direction), each both ways.
inline void expectPagesInOrdersOfWhole(const ReportTabSpec& tab, AppDatabase& db, const ReportParams& params, const ReportModel& whole,
                                       const QList<std::optional<QString>>& labels, const ReportCurrencyView& view)
{
    for (const std::optional<QString>& label : labels)
        for (const bool ascending : {true, false}) {
            expectPagesOfWhole(tab, db, params, whole, label, ascending, view);
            if (::testing::Test::HasFatalFailure() || !label)
                break;
        }
}
