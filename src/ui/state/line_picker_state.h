#pragma once

#include <functional>
#include <optional>

// The one drop-down of an entry grid whose cells choose from lists (a product, a warehouse, a
// unit, a batch …), without widgets. Lines are known by a stable id and lists by a kind number;
// what a list holds and which cell has the focus the owner answers through its hooks. Three
// states: closed (no line), active (line and kind set, the drop-down hidden because the cell
// lacks focus or the list is empty) and open (the drop-down shown).
class LinePickerState {
public:
    struct Hooks {
        std::function<int(int line, int kind)> optionsCount;
        std::function<int(int line, int kind)> startIndex; // 0 when not given
        std::function<bool(int line, int kind)> hasFocus;
        std::function<void(int line, int kind)> focus;
        std::function<void(int line, int kind)> unfocus;
        // The drop-down is to be shown, hidden or redrawn from this state.
        std::function<void()> overlayChanged;
        // Runs the work after the next frame; without it the work runs at once.
        std::function<void(std::function<void()>)> afterFrame;
        // Whether the screen is still shown; without it, always.
        std::function<bool()> shown;
    };

    // Key-down and key-repeat events only; releases never reach a picker.
    enum class Key { down, up, enter, escape, other };
    enum class KeyResult { notHandled, moved, accept, closed };

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    std::optional<int> line() const { return m_line; }
    std::optional<int> kind() const { return m_kind; }
    bool isActive(int line, int kind) const { return m_line == line && m_kind == kind; }
    int index() const { return m_index; }
    bool overlayShown() const { return m_overlayShown; }

    void activate(int line, int kind);
    // After the next frame, while shown: the cell takes the focus and its list activates.
    void open(int line, int kind);
    // Shows the drop-down when the active cell has focus and options, else hides it.
    void rebuild();
    void close();
    // Takes the focus from the active cell; the focus tie then closes the picker.
    void unfocus();

    // The focus ties of one cell.
    void focusGained(int line, int kind) { activate(line, kind); }
    void focusLost(int line, int kind);
    void lineRemoved(int line);

    // The mouse over a row, or a new text that starts the list again.
    void setIndex(int index);
    void resetIndex() { m_index = 0; }
    // Moves the highlight over count options, wrapping at both ends; false with none.
    bool move(int step, int count);
    // The highlight held to the options; none without options.
    static std::optional<int> clampedIndex(int index, int count);

    // The keys of an enabled list cell: a key first activates the cell's list when another
    // is active (so the list reopens at the current choice), then the arrows move, Enter
    // accepts the highlight and Escape closes. No options: not handled.
    KeyResult listKey(int line, int kind, Key key);

private:
    int optionsCount(int line, int kind) const;
    bool cellHasFocus(int line, int kind) const;
    bool isShown() const;
    void later(std::function<void()> work) const;
    void notify() const;

    Hooks m_hooks;
    std::optional<int> m_line;
    std::optional<int> m_kind;
    int m_index = 0;
    bool m_overlayShown = false;
};
