#pragma once

#include <QString>

// The typing and the Enter key of the figure cells every entry grid has (quantity, price or
// cost, discount, tax), over an editor state like the one entry_grid_keys.h describes.

// Stores the typed text of a figure cell, the price (or cost) cell being `priceCell` with its
// text in `priceText`, and redraws; false for any other cell.
template <typename State, typename Cell>
bool entryFigureEdited(State& state, int id, Cell cell, const QString& text, Cell priceCell, QString State::Line::*priceText)
{
    auto* line = state.lineById(id);
    if (!line)
        return false;
    QString* typed = nullptr;
    if (cell == Cell::qty)
        typed = &line->qtyText;
    else if (cell == priceCell)
        typed = &(line->*priceText);
    else if (cell == Cell::disc)
        typed = &line->discText;
    else if (cell == Cell::tax)
        typed = &line->taxText;
    if (!typed)
        return false;
    *typed = text;
    state.grid.redrawNow();
    return true;
}

// Enter at the end of a line: the discount goes on to the tax while the tax shows, else to the
// next line's product, as the tax does. False for a cell before them.
template <typename State>
bool entrySubmitLineEnd(State& state, int id, typename State::Cell cell)
{
    using Cell = typename State::Cell;
    if (cell == Cell::disc && state.showTaxUi()) {
        state.grid.focusCell(id, Cell::tax);
        return true;
    }
    if (cell == Cell::disc || cell == Cell::tax) {
        state.focusNextRowProduct(id);
        return true;
    }
    return false;
}

// A choice from a line's list: the list closes, the line takes the change and is drawn again.
// False when the line is gone.
template <typename State, typename Change>
bool entryChooseOnLine(State& state, int id, Change change)
{
    state.closePicker();
    auto* line = state.lineById(id);
    if (!line)
        return false;
    change(*line);
    state.grid.redrawNow();
    return true;
}
