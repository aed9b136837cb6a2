#pragma once

#include "ui/state/jalali_picker_state.h"

#include <QDialog>

#include <optional>

class QVBoxLayout;

// Picks a Solar Hijri day; fixed Pashto captions, always right to left.
class JalaliDatePickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit JalaliDatePickerDialog(JalaliDate initialDate, QWidget* parent = nullptr);

    // The chosen day, or none when cancelled or dismissed.
    static std::optional<JalaliDate> pick(QWidget* parent, JalaliDate initialDate);

    JalaliPickerState& state() { return m_state; }
    void redraw();

private:
    QWidget* buildDayView();
    QWidget* buildYearView();

    JalaliPickerState m_state;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
