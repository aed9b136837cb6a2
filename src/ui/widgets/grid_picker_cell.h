#pragma once

#include "ui/state/line_picker_state.h"

#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

// The picker key of a key press (presses and repeats only; releases never reach a picker).
LinePickerState::Key gridPickerKeyOf(const QKeyEvent* event);

// A cell of an entry grid that chooses from a list: focusable only while enabled, tinted
// while its list is the active one, its text cut with an ellipsis and a chevron at the end.
class GridPickerCell : public QWidget {
public:
    std::function<void()> onTap;
    std::function<bool(LinePickerState::Key)> onKey;
    std::function<void()> onFocusIn;
    std::function<void()> onFocusOut;

    explicit GridPickerCell(int height, QWidget* parent = nullptr);

    void setState(const QString& text, bool enabled, bool active);
    void setActive(bool active) { setState(m_text, m_enabled, active); }
    const QString& text() const { return m_text; }
    bool cellEnabled() const { return m_enabled; }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_text;
    bool m_enabled = false;
    bool m_active = false;
};
