#pragma once

#include "ui/state/date_range_state.h"

#include <QDialog>

#include <optional>

class QVBoxLayout;

// The period picker of list screens and reports: nine presets, the two endpoints and a month
// grid in the Gregorian or the Solar Hijri calendar.
class DateRangeDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kSideColumnFrom = 460;

    DateRangeDialog(std::optional<QDateTime> initialFrom, std::optional<QDateTime> initialTo, QWidget* parent = nullptr,
                    DateRangeState::Clock clock = &QDateTime::currentDateTime);

    DateRangeState& state() { return m_state; }
    DateRangeResult rangeResult() const { return m_state.result(); }
    bool presetsInSideColumn() const { return m_sideColumn; }
    // Draws the state again; the dialog does so after every change of its own.
    void redraw();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPresets();
    QWidget* buildCalendar();
    QWidget* buildGregorianGrid();
    QWidget* buildJalaliGrid();
    QWidget* dayCell(QDate day, const QString& text);

    DateRangeState m_state;
    bool m_sideColumn = true;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

// Completes with the picked period, or none when the dialog was cancelled or closed.
std::optional<DateRangeResult> showAppDateRangeDialog(QWidget* parent, std::optional<QDateTime> initialFrom = {},
                                                      std::optional<QDateTime> initialTo = {});
