#pragma once

#include "ui/state/entry_grid_view.h"
#include "ui/widgets/line_picker_panel.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

// The pieces the entry grids of the sale and purchase editors are built from.

// A column heading: numeric ones stand at the right, over their figures, in either direction.
QLabel* entryGridHeaderLabel(const QString& text, int width, bool numeric);
// A right-aligned number cell of a fixed height (and width when above 0).
QLineEdit* entryGridNumberField(int width, int height);
// Writes back only a text the state changed by itself, so typing keeps its caret.
void followEntryText(QLineEdit* field, const QString& text);

// The grid view an editor state drives: cells are found through `cellOf`; the quantity cell
// takes the focus with its text selected; work after the frame runs on the owner's loop.
template <typename Cell>
EntryGridView<Cell> entryGridViewOf(QWidget* owner, QScrollArea* scroll, std::function<QWidget*(int line, Cell cell)> cellOf,
                                    Cell qtyCell, std::function<void()> redraw, std::function<void()> overlayChanged)
{
    EntryGridView<Cell> view;
    view.hasFocus = [cellOf](int line, Cell cell) {
        QWidget* widget = cellOf(line, cell);
        return widget && widget->hasFocus();
    };
    view.focus = [cellOf, scroll, qtyCell](int line, Cell cell) {
        QWidget* widget = cellOf(line, cell);
        if (!widget || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            return;
        widget->setFocus(Qt::OtherFocusReason);
        if (cell == qtyCell)
            if (auto* field = qobject_cast<QLineEdit*>(widget))
                field->selectAll();
        scroll->ensureWidgetVisible(widget, 20, 0);
    };
    view.unfocus = [cellOf](int line, Cell cell) {
        if (QWidget* widget = cellOf(line, cell))
            widget->clearFocus();
    };
    view.redraw = std::move(redraw);
    view.overlayChanged = std::move(overlayChanged);
    view.afterFrame = [owner](std::function<void()> work) { QTimer::singleShot(0, owner, std::move(work)); };
    view.shown = [owner] { return owner->isVisible(); };
    return view;
}

// The drop-down's mouse handed to the editor state: hover highlights, a click picks, a press
// outside takes the focus from the cell.
template <typename State, typename PickKind>
void wireEntryPickerPanel(LinePickerPanel* panel, State& state)
{
    panel->onHover = [&state](int row) { state.picker.setIndex(row); };
    panel->onPick = [&state](int row) {
        const auto line = state.picker.line();
        const auto kind = state.picker.kind();
        if (line && kind)
            state.pickOption(*line, static_cast<PickKind>(*kind), row);
    };
    panel->onPressOutside = [&state] { state.unfocusPicker(); };
}
