#pragma once

#include "ui/state/line_picker_state.h"

#include <functional>
#include <memory>

// What an entry editor's state needs of its line grid on screen (tests give their own), and
// the picker hooks every editor wires the same way over it. Cell numbers start with the
// picker kinds, so a kind is its cell.
template <typename Cell>
struct EntryGridView {
    std::function<bool(int line, Cell cell)> hasFocus;
    std::function<void(int line, Cell cell)> focus; // the quantity with its text selected
    std::function<void(int line, Cell cell)> unfocus;
    std::function<void()> redraw; // the lines or their texts changed
    std::function<void()> overlayChanged;
    std::function<void(std::function<void()>)> afterFrame; // without it, at once
    std::function<bool()> shown;                           // without it, shown

    void redrawNow() const
    {
        if (redraw)
            redraw();
    }
    void focusCell(int line, Cell cell) const
    {
        if (focus)
            focus(line, cell);
    }
    // Still open and on screen.
    bool isShown(const std::shared_ptr<bool>& alive) const { return *alive && (!shown || shown()); }
    // The work after the frame, dropped when the editor went meanwhile.
    void later(const std::shared_ptr<bool>& alive, std::function<void()> work) const
    {
        if (!afterFrame) {
            work();
            return;
        }
        afterFrame([alive, work = std::move(work)] {
            if (*alive)
                work();
        });
    }
};

// The picker's hooks over the grid that `grid` points at (the member the screen replaces).
template <typename Cell>
LinePickerState::Hooks entryPickerHooks(const EntryGridView<Cell>* grid, std::function<int(int, int)> optionsCount,
                                        std::function<int(int, int)> startIndex, std::shared_ptr<bool> alive)
{
    LinePickerState::Hooks hooks;
    hooks.optionsCount = std::move(optionsCount);
    hooks.startIndex = std::move(startIndex);
    hooks.hasFocus = [grid](int line, int kind) { return grid->hasFocus && grid->hasFocus(line, static_cast<Cell>(kind)); };
    hooks.focus = [grid](int line, int kind) { grid->focusCell(line, static_cast<Cell>(kind)); };
    hooks.unfocus = [grid](int line, int kind) {
        if (grid->unfocus)
            grid->unfocus(line, static_cast<Cell>(kind));
    };
    hooks.overlayChanged = [grid] {
        if (grid->overlayChanged)
            grid->overlayChanged();
    };
    hooks.afterFrame = [grid, alive](std::function<void()> work) { grid->later(alive, std::move(work)); };
    hooks.shown = [grid, alive] { return grid->isShown(alive); };
    return hooks;
}
