#include "ui/state/register_list_state.h"

#include "support/memory_prefs.h"

#include <gtest/gtest.h>

namespace {

const QStringList kColumns{QStringLiteral("No"), QStringLiteral("Date"), QStringLiteral("Party"), QStringLiteral("Amount")};

// The two ways the registers differ, the sales list's and the purchases list's.
RegisterListState::Options wholeRanges()
{
    return {QStringLiteral("_Whole"), [] { return kColumns; }, QStringLiteral(" - "), true, true, false};
}

RegisterListState::Options openRanges()
{
    return {QStringLiteral("_Open"), [] { return kColumns; }, QStringLiteral(" – "), false, false, true};
}

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 2, d), QTime(12, 0));
}

FiscalYear year(const QString& id, int firstDay, int lastDay)
{
    FiscalYear fy;
    fy.id = id;
    fy.startDate = QDateTime(QDate(2026, 2, firstDay), QTime(0, 0));
    fy.endDate = QDateTime(QDate(2026, 2, lastDay), QTime(0, 0));
    fy.isClosed = true;
    return fy;
}

} // namespace

TEST(RegisterListState, EveryFilterSendsTheListBackToItsFirstPageAndOnlyAChangeDoes)
{
    struct Case {
        const char* name;
        std::function<void(RegisterListState&)> change;
    };
    const Case cases[] = {
        {"search", [](RegisterListState& s) { s.setSearch(QStringLiteral("INV-7")); }},
        {"status", [](RegisterListState& s) { s.chooseStatus(QStringLiteral("paid")); }},
        {"no status after one", [](RegisterListState& s) { s.chooseStatus(std::nullopt); }},
        {"party", [](RegisterListState& s) { s.setPartyFilter(QStringLiteral("acc-1")); }},
        {"range", [](RegisterListState& s) { s.setRange(day(1), day(28)); }},
        {"order", [](RegisterListState& s) { s.toggleSort(); }},
        {"fiscal year", [](RegisterListState& s) { s.chooseFiscalYear(year(QStringLiteral("fy"), 1, 28)); }},
    };
    for (const Case& c : cases) {
        MemoryPrefs prefs;
        RegisterListState state(openRanges(), prefs.load(), prefs.save());
        state.chooseStatus(QStringLiteral("unpaid"));
        state.setSearch(QStringLiteral("Inv"));
        EXPECT_EQ(state.pageToLoad(), 0) << c.name;
        state.setPage(3);
        // The same search in other letters is no change.
        state.setSearch(QStringLiteral("INV"));
        EXPECT_EQ(state.pageToLoad(), 3) << c.name;
        c.change(state);
        EXPECT_EQ(state.pageToLoad(), 0) << c.name;
        state.setPage(2);
        EXPECT_EQ(state.pageToLoad(), 2) << c.name;
    }
}

TEST(RegisterListState, TheOptionsDecideTheRangeTheOrdersPageAndTheStoredColumns)
{
    MemoryPrefs prefs;
    RegisterListState whole(wholeRanges(), prefs.load(), prefs.save());
    RegisterListState open(openRanges(), prefs.load(), prefs.save());

    for (RegisterListState* state : {&whole, &open})
        state->setRange(day(1), std::nullopt);
    EXPECT_FALSE(whole.hasRange());
    EXPECT_FALSE(whole.rangeFrom());
    EXPECT_TRUE(open.hasRange());
    EXPECT_EQ(open.rangeFrom(), day(1));
    // Half a range is labelled as none.
    EXPECT_EQ(open.rangeLabel(), whole.rangeLabel());

    for (RegisterListState* state : {&whole, &open})
        state->setRange(day(1), day(28));
    EXPECT_EQ(whole.rangeLabel(), QStringLiteral("01/02/2026 - 28/02/2026"));
    EXPECT_EQ(open.rangeLabel(), QStringLiteral("01/02/2026 – 28/02/2026"));

    for (RegisterListState* state : {&whole, &open}) {
        state->pageToLoad();
        state->setPage(4);
        state->toggleSort();
    }
    EXPECT_EQ(whole.page(), 0);
    EXPECT_EQ(open.page(), 4);
    EXPECT_EQ(prefs.values.value(QStringLiteral("sort_asc__Whole")), QStringLiteral("1"));
    EXPECT_EQ(prefs.values.value(QStringLiteral("sort_asc__Open")), QStringLiteral("1"));

    // Nothing stored: the whole-range list starts its columns afresh, the other keeps its own.
    whole.toggleColumn(QStringLiteral("Party"));
    open.toggleColumn(QStringLiteral("Party"));
    prefs.values.clear();
    prefs.values.insert(QStringLiteral("sort_asc__Whole"), QStringLiteral("0"));
    prefs.values.insert(QStringLiteral("sort_asc__Open"), QStringLiteral("0"));
    whole.loadColumnPrefs();
    open.loadColumnPrefs();
    EXPECT_TRUE(whole.hiddenCols().isEmpty());
    EXPECT_EQ(open.hiddenCols(), QSet<QString>{QStringLiteral("Party")});
    EXPECT_FALSE(whole.sortAsc());
    EXPECT_FALSE(open.sortAsc());

    // A stored choice is read by both.
    prefs.values.insert(QStringLiteral("hidden_cols__Whole"), QStringLiteral("Date"));
    prefs.values.insert(QStringLiteral("hidden_cols__Open"), QStringLiteral("Date"));
    whole.loadColumnPrefs();
    open.loadColumnPrefs();
    EXPECT_EQ(whole.visibleColumns(), (QStringList{QStringLiteral("No"), QStringLiteral("Party"), QStringLiteral("Amount")}));
    EXPECT_EQ(open.hiddenCols(), QSet<QString>{QStringLiteral("Date")});
}

TEST(RegisterListState, AChosenYearThatReopensGivesWayAndAClosedOneIsReadOnly)
{
    MemoryPrefs prefs;
    RegisterListState state(openRanges(), prefs.load(), prefs.save());
    const FiscalYear january = year(QStringLiteral("fy-1"), 1, 14);
    FiscalYearView view;
    view.closedYears = {january};
    state.setFiscalYearView(view);
    state.chooseFiscalYear(january);
    EXPECT_TRUE(state.readOnly());
    EXPECT_EQ(state.fiscalYearView().selectedYear, january);

    state.setFiscalYearView(view);
    EXPECT_EQ(state.fiscalYear(), january);
    state.setFiscalYearView(FiscalYearView{});
    EXPECT_FALSE(state.fiscalYear());
    EXPECT_FALSE(state.readOnly());
    EXPECT_FALSE(state.fiscalYearView().selectedYear);
}
