#pragma once

#include "ui/state/line_picker_state.h"

#include <QString>

#include <algorithm>

// The keyboard rules the sale and purchase line grids share, over an editor state that has
// lines known by id (lineById, indexOf, lines), the picker, the product search (resultsFor)
// and the choices (selectProduct, openQuickAddProduct, advanceFromProduct, pickOption).

// Typing in a product cell: a blank text drops the product; the search list starts again.
template <typename State>
void entryProductTextEdited(State& state, int id, const QString& text)
{
    auto* line = state.lineById(id);
    if (!line)
        return;
    line->productText = text;
    if (text.trimmed().isEmpty())
        line->product.reset();
    state.grid.redrawNow();
    state.activatePicker(id, State::PickKind::product);
}

// The product cell's keys: arrows move over the matches, Enter takes the highlighted one, or
// on a filled line moves on, or offers the typed name as a new product; Escape closes.
template <typename State>
bool entryProductKey(State& state, int id, LinePickerState::Key key)
{
    using Key = LinePickerState::Key;
    const auto* line = state.lineById(id);
    if (!line)
        return false;
    const auto results = state.resultsFor(line->productText);
    const int count = static_cast<int>(results.size());
    switch (key) {
    case Key::down:
        return state.picker.move(1, count);
    case Key::up:
        return state.picker.move(-1, count);
    case Key::enter:
        if (count > 0) {
            const auto chosen = results[*LinePickerState::clampedIndex(state.picker.index(), count)];
            state.selectProduct(id, chosen);
            return true;
        }
        if (line->product) {
            state.advanceFromProduct(id);
            return true;
        }
        if (line->productText.trimmed().isEmpty())
            return false;
        state.openQuickAddProduct(id);
        return true;
    case Key::escape:
        state.closePicker();
        return true;
    case Key::other:
        break;
    }
    return false;
}

// An enabled list cell's keys: the picker moves, Enter picks the highlighted option.
template <typename State>
bool entryPickKey(State& state, int id, typename State::PickKind kind, LinePickerState::Key key)
{
    const auto* line = state.lineById(id);
    if (!line || kind == State::PickKind::product
        || !state.cellEnabled(*line, static_cast<typename State::Cell>(static_cast<int>(kind))))
        return false;
    const auto result = state.picker.listKey(id, static_cast<int>(kind), key);
    if (result == LinePickerState::KeyResult::accept)
        state.pickOption(id, kind, state.picker.index());
    return result != LinePickerState::KeyResult::notHandled;
}

// Leaving a line: the last one first gets a blank after it; then, after the frame, the next
// line's product cell takes the focus.
template <typename State>
void entryFocusNextRowProduct(State& state, const std::shared_ptr<bool>& alive, int id)
{
    const auto at = state.indexOf(id);
    if (!at)
        return;
    if (*at + 1 == state.lines.size()) {
        state.ensureTrailingBlank();
        state.grid.redrawNow();
    }
    state.grid.later(alive, [&state, id] {
        const auto now = state.indexOf(id);
        if (!now || state.lines.empty())
            return;
        const size_t next = std::min(*now + 1, state.lines.size() - 1);
        state.grid.focusCell(state.lines[next].id, State::Cell::product);
    });
}

// The percent/flat switch of a line with a product.
template <typename State>
void entryToggleDiscountMode(State& state, int id)
{
    auto* line = state.lineById(id);
    if (!line || !line->product)
        return;
    line->discIsPercent = !line->discIsPercent;
    state.grid.redrawNow();
}
