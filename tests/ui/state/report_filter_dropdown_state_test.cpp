/*
 * Exercises the searchable dropdown of a report filter without drawing it: options, value, query,
 * highlight, keys and panel placement. Row 0 of the open list means "all" and carries no value,
 * and the matching options follow from row 1, so row numbers are one ahead of result positions. A
 * test fills the state, opens it, then types or presses keys; Enter answers Commit, and the value
 * to hand over is read from the highlighted row. Width and anchoring are static calculations,
 * checked apart from any open panel.
 */
#include "ui/state/report_filter_dropdown_state.h"

#include <gtest/gtest.h>

namespace {

using Key = ReportFilterDropdownState::Key;
using Action = ReportFilterDropdownState::KeyAction;

QList<ReportFilterOption> cashOptions()
{
    return {{QStringLiteral("Main Cash"), QStringLiteral("c1")},
            {QStringLiteral("Petty Cash"), QStringLiteral("c2")},
            {QStringLiteral("Bank Alfalah"), QStringLiteral("b1")}};
}

// The value is set before opening because opening places the highlight on the chosen option's row.
// The window is 1000 wide and the pill starts at 20 with a width of 120, so the panel has its full
// width.
ReportFilterDropdownState opened(QList<ReportFilterOption> options, std::optional<QString> value = std::nullopt)
{
    ReportFilterDropdownState state;
    state.setOptions(std::move(options));
    state.setValue(std::move(value));
    state._open(1000, ReportFilterPillBox{20, 120}, false);
    return state;
}

// Presses the keys in order and answers what the last commit would hand over.
std::optional<QString> pressThenCommit(ReportFilterDropdownState& state, std::initializer_list<Key> keys)
{
    for (Key key : keys)
        state._onKey(key);
    // Enter only reports that a commit is due; the value is then taken from the highlight. With an
    // empty key list this tests Enter by itself.
    EXPECT_EQ(state._onKey(Key::Enter), Action::Commit);
    return state.activeValue();
}

TEST(ReportFilterDropdownStateTest, PillShowsTheChosenLabelOrTheFilterName)
{
    struct Case {
        const char* name;
        std::optional<QString> value;
        QString text;
        bool set;
        int highlightOnOpen;
    };
    // The second option is at index 1 but highlights row 2, since row 0 is "all". An unknown value
    // is treated like none: the filter's name on the pill, not set, row 0 highlighted.
    const Case cases[] = {
        {"nothing chosen", std::nullopt, QStringLiteral("Account"), false, 0},
        {"a value not among the options", QStringLiteral("gone"), QStringLiteral("Account"), false, 0},
        {"the second option", QStringLiteral("c2"), QStringLiteral("Petty Cash"), true, 2},
        {"the last option", QStringLiteral("b1"), QStringLiteral("Bank Alfalah"), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFilterDropdownState state = opened(cashOptions(), c.value);
        EXPECT_EQ(state.pillText(QStringLiteral("Account")), c.text);
        EXPECT_EQ(state.isSet(), c.set);
        EXPECT_EQ(state.active(), c.highlightOnOpen);
    }
}

TEST(ReportFilterDropdownStateTest, SearchMatchesTrimmedLabelsAnywhereIgnoringCase)
{
    struct Case {
        const char* query;
        QList<int> results;
        bool noResults;
    };
    // The query is trimmed before it is compared, so " cash " finds both cash accounts and blanks
    // alone find everything. "lfa" matches inside "Bank Alfalah".
    const Case cases[] = {
        {"", {0, 1, 2}, false},    {" cash ", {0, 1}, false}, {"PETTY", {1}, false},
        {"lfa", {2}, false},       {"c2", {}, true}, // values are never searched
        {"   ", {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ReportFilterDropdownState state = opened(cashOptions());
        state.setQuery(QString::fromLatin1(c.query));
        EXPECT_EQ(state._results(), c.results);
        // The extra row is "all", which stays even when the search finds nothing: "c2" leaves 0
        // results and 1 row.
        EXPECT_EQ(state._rowCount(), c.results.size() + 1);
        EXPECT_EQ(state.showsNoResults(), c.noResults);
    }
}

TEST(ReportFilterDropdownStateTest, KeysCommitWhatTheHighlightShows)
{
    {
        SCOPED_TRACE("no options: Enter commits none");
        ReportFilterDropdownState state = opened({});
        EXPECT_EQ(state._rowCount(), 1);
        // With a single row, Down wraps from row 0 back to row 0, so there is still no value.
        EXPECT_EQ(pressThenCommit(state, {Key::Down}), std::nullopt);
    }
    {
        SCOPED_TRACE("typing then Enter commits none");
        ReportFilterDropdownState state = opened(cashOptions(), QStringLiteral("b1"));
        state.setQuery(QStringLiteral("cash"));
        // Opening on b1 put the highlight on row 3; typing moves it back to row 0. Enter straight
        // after typing thus clears the filter rather than taking a match the user did not point
        // at.
        EXPECT_EQ(state.active(), 0);
        EXPECT_EQ(pressThenCommit(state, {}), std::nullopt);
    }
    {
        SCOPED_TRACE("Arrow Down then Enter commits the first match");
        ReportFilterDropdownState state = opened(cashOptions());
        state.setQuery(QStringLiteral(" cash "));
        // The matches are options 0 and 1, so Down goes from row 0 to row 1, which is option 0
        // with value c1.
        EXPECT_EQ(pressThenCommit(state, {Key::Down}), QStringLiteral("c1"));
    }
    {
        SCOPED_TRACE("Arrow Up on all wraps to the last");
        ReportFilterDropdownState state = opened(cashOptions());
        // Four rows, 0 to 3: Up from row 0 lands on row 3, the third option.
        EXPECT_EQ(pressThenCommit(state, {Key::Up}), QStringLiteral("b1"));
        EXPECT_EQ(state.active(), 3);
    }
    {
        SCOPED_TRACE("Arrow Down on the last wraps to all");
        ReportFilterDropdownState state = opened(cashOptions(), QStringLiteral("b1"));
        EXPECT_EQ(pressThenCommit(state, {Key::Down}), std::nullopt);
    }
    {
        SCOPED_TRACE("a highlight past the options after they shrank counts as the last");
        ReportFilterDropdownState state = opened(cashOptions());
        // Row 3 is the last of four rows. Cutting the options to two leaves rows 0 to 2, so the
        // stale highlight must be read as row 2, c2, and not index past the end.
        state._setActive(3);
        state.setOptions(cashOptions().mid(0, 2));
        EXPECT_EQ(state.activeValue(), QStringLiteral("c2"));
    }
}

TEST(ReportFilterDropdownStateTest, KeyTableClosedAndOpen)
{
    struct Case {
        bool open;
        Key key;
        Action action;
    };
    // Down opens a closed list but Up does not, and Space opens it yet is ignored once it is open.
    const Case cases[] = {
        {false, Key::Enter, Action::Open},  {false, Key::Down, Action::Open},      {false, Key::Space, Action::Open},
        {false, Key::Up, Action::Ignored},  {false, Key::Escape, Action::Ignored}, {false, Key::Other, Action::Ignored},
        {true, Key::Down, Action::Moved},   {true, Key::Up, Action::Moved},        {true, Key::Enter, Action::Commit},
        {true, Key::Escape, Action::Close}, {true, Key::Space, Action::Ignored},   {true, Key::Other, Action::Ignored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.open << " key " << static_cast<int>(c.key));
        ReportFilterDropdownState state;
        state.setOptions(cashOptions());
        if (c.open)
            state._open(1000, std::nullopt, false);
        EXPECT_EQ(state._onKey(c.key), c.action);
    }
}

// The return value tells whether the highlight moved, so repeating the same row answers false and
// leaves it in place.
TEST(ReportFilterDropdownStateTest, SetActiveChangesOnlyOnANewIndex)
{
    ReportFilterDropdownState state = opened(cashOptions());
    EXPECT_TRUE(state._setActive(2));
    EXPECT_FALSE(state._setActive(2));
    EXPECT_EQ(state.active(), 2);
}

TEST(ReportFilterDropdownStateTest, OpeningTwiceKeepsTheQueryAndHighlight)
{
    ReportFilterDropdownState state = opened(cashOptions());
    state.setQuery(QStringLiteral("bank"));
    // The highlight is set after the query because typing would send it back to row 0.
    state._setActive(1);
    state._open(500, std::nullopt, true);
    EXPECT_EQ(state.query(), QStringLiteral("bank"));
    EXPECT_EQ(state.active(), 1);
    EXPECT_EQ(state.panelWidth(), 260);
    // Removing the overlay is what ends the session: the next open starts with an empty query and,
    // as no value is set, on row 0.
    state._removeOverlay();
    state._open(500, std::nullopt, false);
    EXPECT_EQ(state.query(), QString());
    EXPECT_EQ(state.active(), 0);
}

TEST(ReportFilterDropdownStateTest, PanelWidthFollowsTheWindow)
{
    struct Case {
        int window;
        int width;
    };
    // The width is the window less 24, held between 160 and 260: 200 gives 176, 284 gives exactly
    // 260, and 180 gives 156, raised to 160.
    const Case cases[] = {{180, 160}, {100, 160}, {200, 176}, {284, 260}, {1000, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        EXPECT_EQ(ReportFilterDropdownState::panelWidthFor(c.window), c.width);
    }
}

TEST(ReportFilterDropdownStateTest, AnchoringBothWays)
{
    struct Case {
        const char* name;
        int window;
        std::optional<ReportFilterPillBox> pill;
        bool rtl;
        bool rightAnchored;
    };
    // The panel is 260 wide.
    const Case cases[] = {
        {"not laid out, left to right", 1000, std::nullopt, false, false},
        {"not laid out, right to left", 1000, std::nullopt, true, true},
        {"left to right with room on the right", 1000, ReportFilterPillBox{20, 120}, false, false},
        {"left to right near the right edge", 1000, ReportFilterPillBox{850, 120}, false, true},
        {"left to right, fits exactly to the right", 1000, ReportFilterPillBox{728, 120}, false, false},
        {"left to right, one past the room on the right", 1000, ReportFilterPillBox{729, 120}, false, true},
        {"left to right, fits neither way", 270, ReportFilterPillBox{100, 10}, false, false},
        {"right to left with room on the left", 1000, ReportFilterPillBox{850, 120}, true, true},
        {"right to left near the left edge", 1000, ReportFilterPillBox{10, 120}, true, false},
        {"right to left, fits neither way", 270, ReportFilterPillBox{100, 10}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportFilterDropdownState::rightAnchoredFor(c.window, 260, c.pill, c.rtl), c.rightAnchored);
    }
}

} // namespace
