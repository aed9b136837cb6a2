#pragma once

#include <QDateTime>
#include <QToolButton>

#include <functional>
#include <optional>

// The from/to chip of filter bars: the period it holds ("All Times" without one), highlighted
// while a period is set; a click opens the date-range dialog and a confirmed pick goes to the
// owner, no limit on a side being none.
class ReportDateFilter : public QToolButton {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDateTime> from, std::optional<QDateTime> to)>;
    // Returns false when the user cancelled; else sets both ends.
    using Picker = std::function<bool(QWidget* parent, std::optional<QDateTime>& from, std::optional<QDateTime>& to)>;

    ReportDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to, OnChanged onChanged, QWidget* parent = nullptr);

    static QString textFor(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    // The dialog by default; tests answer in its place.
    Picker pick;
    void open();

private:
    std::optional<QDateTime> m_from;
    std::optional<QDateTime> m_to;
    OnChanged m_onChanged;
};
