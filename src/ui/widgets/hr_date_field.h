#pragma once

#include "base/solar_hijri.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class HijriDateLine;
class QLabel;
class QPushButton;
class QToolButton;

// A date of a form in both calendars: an underlined box with the calendar mark and the day as
// "dd/MM/yyyy" (or "selectDate" while there is none) that opens a Gregorian picker between
// 1 January 1940 and the last date, and under it the day in the Solar Hijri calendar, pickable
// there; with no day, a "solarHijriDate" line opens the Solar Hijri picker. Picks and a clear
// (when clearable) are told through onChanged; a cancelled picker changes nothing. The field
// shows what its owner sets: after onChanged the owner calls setValue with what it keeps.
class HrDateField : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<QDateTime>&)>;
    using Picker
        = std::function<std::optional<QDate>(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)>;
    using HijriPicker = std::function<std::optional<JalaliDate>(QWidget* parent, JalaliDate initial)>;

    struct Options {
        bool clearable = false;
        QDateTime lastDate = QDateTime(QDate(2100, 12, 31), QTime(0, 0));
        // The pickers; the program's dialogs when not given.
        Picker picker;
        HijriPicker hijriPicker;
    };

    HrDateField(std::optional<QDateTime> value, OnChanged onChanged, Options options, QWidget* parent = nullptr);
    HrDateField(std::optional<QDateTime> value, OnChanged onChanged, QWidget* parent = nullptr);

    static QDateTime firstDate() { return QDateTime(QDate(1940, 1, 1), QTime(0, 0)); }

    const std::optional<QDateTime>& value() const { return m_value; }
    void setValue(const std::optional<QDateTime>& value);
    QPushButton* box() const { return m_box; }
    QString text() const;
    // The Solar Hijri line of a day, or the "solarHijriDate" line without one; the other is hidden.
    HijriDateLine* hijriLine() const { return m_hijri; }
    QToolButton* solarLine() const { return m_solar; }
    QToolButton* clearButton() const { return m_clear; }
    // Opens the Gregorian picker, as a tap, Enter or Space on the box does.
    void open();
    // Opens the Solar Hijri picker of an empty field, as a tap on its line does.
    void openSolar();

private:
    // Where a picker starts: the day, or now, within the field's range.
    QDateTime startDate() const;
    void choose(const std::optional<QDateTime>& date, bool moveOn);
    void restyle();

    std::optional<QDateTime> m_value;
    OnChanged m_onChanged;
    Options m_options;
    QPushButton* m_box = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_clear = nullptr;
    HijriDateLine* m_hijri = nullptr;
    QToolButton* m_solar = nullptr;
};
