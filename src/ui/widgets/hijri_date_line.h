#pragma once

#include "ui/state/jalali_picker_state.h"

#include <QDateTime>
#include <QToolButton>

#include <functional>
#include <optional>

// The Solar Hijri line under a Gregorian date field; a click picks the day in that calendar.
class HijriDateLine : public QToolButton {
    Q_OBJECT

public:
    using OnChanged = std::function<void(const QDateTime&)>;
    using Picker = std::function<std::optional<JalaliDate>(QWidget* parent, JalaliDate initial)>;

    HijriDateLine(QDateTime date, OnChanged onChanged, QWidget* parent = nullptr, Picker picker = {});

    void setDate(const QDateTime& date);

private:
    void openPicker();

    QDateTime m_date;
    OnChanged m_onChanged;
    Picker m_picker;
};
