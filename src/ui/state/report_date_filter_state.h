#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// A report's period: either bound may be absent; both absent is all dates.
struct ReportPeriod {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    bool operator==(const ReportPeriod&) const = default;
};

// True when first is present and both fall on the same calendar day, each in its own zone.
bool _sameDay(const std::optional<QDateTime>& first, const QDateTime& second);

// The period chip of a report's filter bar: accented with its clear icon once either bound is
// set; it reads the two days only when both are.
struct ReportDateChip {
    bool active = false;
    QString label;
};
ReportDateChip reportDateChip(const ReportPeriod& period);

// One entry of the fiscal-year drop-down: "__all__" or a year's id, and its text.
struct ReportYearItem {
    QString value;
    QString text;
    bool operator==(const ReportYearItem&) const = default;
};

inline const QString reportAllDatesValue = QStringLiteral("__all__");

// The fiscal-year choice beside the chip: the working year first (when there is one), then the
// closed years in their order without the working one.
class ReportYearChoice {
public:
    ReportYearChoice(std::optional<FiscalYear> workingYear, const std::vector<FiscalYear>& closedYears);

    const QList<FiscalYear>& years() const { return m_years; }
    // With no years only the chip is shown.
    bool isShown() const { return !m_years.isEmpty(); }
    // The first year whose first and last days are those of the period; none when either bound
    // is absent.
    std::optional<int> selectedIndex(const ReportPeriod& period) const;
    // "All dates", then each year by name; the working year's name with " · " and "Current".
    QList<ReportYearItem> items() const;
    // The text of the closed drop-down: the selected year's entry, or none for the hint.
    std::optional<QString> shownText(const ReportPeriod& period) const;
    // The period an entry sets; "__all__" (and an unknown value) clears it.
    ReportPeriod choose(const QString& value) const;

private:
    QList<FiscalYear> m_years;
    std::optional<QString> m_workingId;
};
