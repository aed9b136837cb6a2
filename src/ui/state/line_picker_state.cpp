/*
 * Tracks which cell's list is active, its highlight and whether the drop-down shows. Focus and key
 * events lead to activate, which sets the cell and start index, and rebuild then asks the hooks
 * whether to show anything. Work that depends on settled focus goes through later and checks the
 * state again when it runs. State changes end in notify, so the screen redraws from this object.
 */
#include "ui/state/line_picker_state.h"

int LinePickerState::optionsCount(int line, int kind) const
{
    return m_hooks.optionsCount ? m_hooks.optionsCount(line, kind) : 0;
}

bool LinePickerState::cellHasFocus(int line, int kind) const
{
    return m_hooks.hasFocus && m_hooks.hasFocus(line, kind);
}

bool LinePickerState::isShown() const
{
    return !m_hooks.shown || m_hooks.shown();
}

// The queued work captures this object, so an afterFrame hook must drop it once the picker is
// gone.
void LinePickerState::later(std::function<void()> work) const
{
    if (m_hooks.afterFrame)
        m_hooks.afterFrame(std::move(work));
    else
        work();
}

void LinePickerState::notify() const
{
    if (m_hooks.overlayChanged)
        m_hooks.overlayChanged();
}

void LinePickerState::activate(int line, int kind)
{
    m_line = line;
    m_kind = kind;
    m_index = m_hooks.startIndex ? m_hooks.startIndex(line, kind) : 0;
    rebuild();
}

void LinePickerState::open(int line, int kind)
{
    later([this, line, kind] {
        if (!isShown())
            return;
        // Focus comes before activation, because rebuild shows the drop-down only for a cell that
        // already has it.
        if (m_hooks.focus)
            m_hooks.focus(line, kind);
        activate(line, kind);
    });
}

void LinePickerState::rebuild()
{
    m_overlayShown = m_line && m_kind && cellHasFocus(*m_line, *m_kind) && optionsCount(*m_line, *m_kind) > 0;
    notify();
}

// Forgets the cell but keeps the index; the next activate sets that anew.
void LinePickerState::close()
{
    m_line.reset();
    m_kind.reset();
    m_overlayShown = false;
    notify();
}

void LinePickerState::unfocus()
{
    if (m_line && m_kind && m_hooks.unfocus)
        m_hooks.unfocus(*m_line, *m_kind);
}

void LinePickerState::focusLost(int line, int kind)
{
    // A press on the drop-down itself takes no focus, and a cell rebuilt in place takes it
    // back within the frame: only a focus still gone after it closes the picker.
    later([this, line, kind] {
        // Another cell may have become active within the frame; isActive keeps this late check
        // from closing that cell's list.
        if (isShown() && isActive(line, kind) && !cellHasFocus(line, kind))
            close();
    });
}

void LinePickerState::lineRemoved(int line)
{
    // With no active line the comparison is false, so removing a line leaves a closed picker
    // alone.
    if (m_line == line)
        close();
}

void LinePickerState::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    notify();
}

bool LinePickerState::move(int step, int count)
{
    if (count <= 0)
        return false;
    // From 0, a step of -1 over 5 options gives -1 % 5 = -1, then 4. Adding count is needed
    // because C++ keeps the sign in a remainder.
    m_index = ((m_index + step) % count + count) % count;
    notify();
    return true;
}

std::optional<int> LinePickerState::clampedIndex(int index, int count)
{
    if (count <= 0)
        return std::nullopt;
    // The list may have shrunk since the index was set: 7 over 3 options gives 2.
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

LinePickerState::KeyResult LinePickerState::listKey(int line, int kind, Key key)
{
    const int count = optionsCount(line, kind);
    if (count <= 0)
        return KeyResult::notHandled;
    // Activation resets the highlight to the start index, so it is skipped for the active cell,
    // where it would undo earlier arrow moves.
    if (!isActive(line, kind))
        activate(line, kind);
    switch (key) {
    case Key::down:
        move(1, count);
        return KeyResult::moved;
    case Key::up:
        move(-1, count);
        return KeyResult::moved;
    case Key::enter:
        // The picker changes nothing here: the caller reads index() and applies the choice.
        return KeyResult::accept;
    case Key::escape:
        close();
        return KeyResult::closed;
    case Key::other:
        break;
    }
    return KeyResult::notHandled;
}
