/*
 * Drives the picker of the line grid by hand, with a fake grid answering its hooks. The picker
 * keeps one active cell and a highlighted index, and asks the grid for option counts, current
 * choices and focus. The fake does not report focus changes back, so each test sets the focus and
 * then calls focusGained or focusLost itself. Delayed work is queued until a test runs the next
 * frame, which makes the order of focus events and frames explicit.
 */
#include "ui/state/line_picker_state.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace {

using Key = LinePickerState::Key;
using Result = LinePickerState::KeyResult;

// The grid a picker serves, as plain data: options per cell, the focused cell, the current
// choice of each cell, and the frames still to run.
struct FakeGrid {
    std::map<std::pair<int, int>, int> counts;
    // A cell without an entry starts at index 0, again through operator[].
    std::map<std::pair<int, int>, int> choices;
    std::optional<std::pair<int, int>> focused;
    std::deque<std::function<void()>> frames;
    bool shown = true;
    int overlayCalls = 0;

    // The hooks capture this grid by address, so it must stay where it is for as long as the
    // picker may call them.
    LinePickerState::Hooks hooks()
    {
        LinePickerState::Hooks h;
        h.optionsCount = [this](int line, int kind) { return counts[{line, kind}]; };
        h.startIndex = [this](int line, int kind) { return choices[{line, kind}]; };
        h.hasFocus = [this](int line, int kind) { return focused == std::make_pair(line, kind); };
        h.focus = [this](int line, int kind) { focused = std::make_pair(line, kind); };
        // Lets go only if this cell holds the focus, so a late call for one cell cannot take the
        // focus from another.
        h.unfocus = [this](int line, int kind) {
            if (focused == std::make_pair(line, kind))
                focused.reset();
        };
        h.overlayChanged = [this] { ++overlayCalls; };
        h.afterFrame = [this](std::function<void()> work) { frames.push_back(std::move(work)); };
        h.shown = [this] { return shown; };
        return h;
    }
    void nextFrame()
    {
        // The queue is taken out before it runs, so work queued by a running callback waits for
        // the following frame and the loop does not walk a container that is growing.
        auto pending = std::move(frames);
        frames.clear();
        for (auto& work : pending)
            work();
    }
};

class LinePickerTest : public ::testing::Test {
protected:
    static constexpr int kWarehouse = 1;
    static constexpr int kUnit = 2;

    void SetUp() override
    {
        grid.counts[{7, kWarehouse}] = 3;
        grid.counts[{7, kUnit}] = 2;
        grid.counts[{8, kWarehouse}] = 3;
        picker.setHooks(grid.hooks());
    }

    // Declared before the picker, so it is destroyed after it and the hooks stay valid for the
    // picker's whole life.
    FakeGrid grid;
    LinePickerState picker;
};

TEST_F(LinePickerTest, ArrowsWrapAtBothEnds)
{
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);
    struct Step {
        Key key;
        int index;
    };
    // Three options, starting at 0: up wraps to 2, then 1; down goes to 2, wraps to 0, then 1.
    const Step steps[] = {{Key::up, 2}, {Key::up, 1}, {Key::down, 2}, {Key::down, 0}, {Key::down, 1}};
    for (const Step& step : steps) {
        EXPECT_EQ(picker.listKey(7, kWarehouse, step.key), Result::moved);
        EXPECT_EQ(picker.index(), step.index);
    }
    // Enter only reports that the highlighted option is to be taken; applying it is left to the
    // caller.
    EXPECT_EQ(picker.listKey(7, kWarehouse, Key::enter), Result::accept);
    EXPECT_EQ(picker.listKey(7, kWarehouse, Key::other), Result::notHandled);
}

TEST_F(LinePickerTest, TheDropDownShowsOnlyForTheFocusedCellWithOptions)
{
    picker.activate(7, kWarehouse);
    EXPECT_TRUE(picker.isActive(7, kWarehouse));
    EXPECT_FALSE(picker.overlayShown()) << "active, but the cell has no focus";

    grid.focused = {7, kWarehouse};
    // The grid's focus and counts change without the picker being told, so rebuild makes it ask
    // again.
    picker.rebuild();
    EXPECT_TRUE(picker.overlayShown());

    grid.counts[{7, kWarehouse}] = 0;
    picker.rebuild();
    EXPECT_FALSE(picker.overlayShown());
    EXPECT_TRUE(picker.isActive(7, kWarehouse)) << "hiding the list keeps the active cell";
}

TEST_F(LinePickerTest, EscapeClosesAndAnyKeyAfterItReopensAtTheCurrentChoice)
{
    grid.choices[{7, kWarehouse}] = 1;
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);
    EXPECT_EQ(picker.index(), 1) << "the list opens on the line's own choice";
    picker.listKey(7, kWarehouse, Key::down);
    EXPECT_EQ(picker.index(), 2);

    EXPECT_EQ(picker.listKey(7, kWarehouse, Key::escape), Result::closed);
    EXPECT_FALSE(picker.line());
    EXPECT_FALSE(picker.overlayShown());
    EXPECT_EQ(grid.focused, std::make_pair(7, kWarehouse)) << "the focus stays in the cell";

    // After Escape no cell is active, but the key still arrives because the focus never left. It
    // activates the cell again and moves in the same press.
    EXPECT_EQ(picker.listKey(7, kWarehouse, Key::down), Result::moved);
    EXPECT_TRUE(picker.isActive(7, kWarehouse));
    EXPECT_TRUE(picker.overlayShown());
    EXPECT_EQ(picker.index(), 2) << "reopened at the choice (1), then one below";
}

TEST_F(LinePickerTest, AKeyInAnotherCellMovesTheActiveList)
{
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);
    picker.listKey(7, kWarehouse, Key::down);
    // The unit cell gets no focusGained here, so the key alone has to move the list over and load
    // that cell's own choice.
    grid.choices[{7, kUnit}] = 1;
    grid.focused = {7, kUnit};
    EXPECT_EQ(picker.listKey(7, kUnit, Key::down), Result::moved);
    EXPECT_TRUE(picker.isActive(7, kUnit));
    EXPECT_EQ(picker.index(), 0) << "from the unit's choice 1, wrapping over its 2 options";
}

TEST_F(LinePickerTest, ACellWithoutOptionsLetsItsKeysPass)
{
    grid.focused = {9, kWarehouse};
    EXPECT_EQ(picker.listKey(9, kWarehouse, Key::down), Result::notHandled);
    EXPECT_EQ(picker.listKey(9, kWarehouse, Key::enter), Result::notHandled);
    EXPECT_FALSE(picker.line()) << "nothing was activated";
}

TEST_F(LinePickerTest, FocusLossClosesAfterTheFrameOnlyWhenTheFocusStayedAway)
{
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);

    grid.focused.reset();
    // The loss only queues a check for after the frame. Closing at once would shut the list when
    // the focus leaves the cell for a moment and comes back.
    picker.focusLost(7, kWarehouse);
    EXPECT_TRUE(picker.isActive(7, kWarehouse)) << "not before the frame";
    grid.focused = {7, kWarehouse}; // taken back within the frame
    grid.nextFrame();
    EXPECT_TRUE(picker.isActive(7, kWarehouse));

    grid.focused = {8, kWarehouse};
    picker.focusLost(7, kWarehouse);
    picker.focusGained(8, kWarehouse);
    grid.nextFrame();
    EXPECT_TRUE(picker.isActive(8, kWarehouse)) << "a late loss of another cell closes nothing";

    grid.focused.reset();
    picker.focusLost(8, kWarehouse);
    grid.nextFrame();
    EXPECT_FALSE(picker.line());
}

TEST_F(LinePickerTest, UnfocusTakesTheFocusAndTheTieCloses)
{
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);
    // This only gives up the focus through the hook. The list closes by the usual path, a reported
    // loss followed by a frame.
    picker.unfocus();
    EXPECT_FALSE(grid.focused);
    picker.focusLost(7, kWarehouse);
    grid.nextFrame();
    EXPECT_FALSE(picker.line());
}

TEST_F(LinePickerTest, OpeningWaitsForTheFrameAndTheScreen)
{
    // Opening is put off by a frame, and the focus is requested only then. No focusGained is sent,
    // yet the list shows, so open activates the cell itself.
    picker.open(8, kWarehouse);
    EXPECT_FALSE(grid.focused);
    grid.nextFrame();
    EXPECT_EQ(grid.focused, std::make_pair(8, kWarehouse));
    EXPECT_TRUE(picker.overlayShown());

    picker.close();
    // Clears the focus left by the first opening, so the check below can only see a focus set by
    // the second.
    grid.focused.reset();
    picker.open(7, kUnit);
    // The screen goes away between the request and the frame, so shown has to be asked when the
    // work runs and not when it is queued.
    grid.shown = false;
    grid.nextFrame();
    EXPECT_FALSE(grid.focused) << "a screen gone by then opens nothing";
    EXPECT_FALSE(picker.line());
}

TEST_F(LinePickerTest, RemovingTheActiveLineClosesItsListOnly)
{
    grid.focused = {7, kWarehouse};
    picker.focusGained(7, kWarehouse);
    picker.lineRemoved(8);
    EXPECT_TRUE(picker.isActive(7, kWarehouse));
    picker.lineRemoved(7);
    EXPECT_FALSE(picker.line());
    EXPECT_FALSE(picker.overlayShown());
}

TEST(LinePickerIndex, TheHighlightIsHeldToTheOptions)
{
    struct Case {
        int index;
        int count;
        std::optional<int> expected;
    };
    // No options means no highlight at all rather than index 0. Otherwise the index is pulled to
    // the nearest end: 5 of 3 becomes 2, and -1 becomes 0.
    const Case cases[] = {{0, 0, std::nullopt}, {5, 3, 2}, {-1, 3, 0}, {1, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LinePickerState::clampedIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
}

} // namespace
