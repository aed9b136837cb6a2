#pragma once

#include "database/sql_value.h"

#include <QDateTime>
#include <QString>

#include <QHash>

#include <optional>

// The local calendar day of a stored moment as SQL. While the zone keeps one offset over the
// period (no daylight saving, as in Kabul) it is the whole days after that offset, so that the
// engine converts no row to local time; otherwise the engine's local date.
class ReportLocalDay {
public:
    ReportLocalDay(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);

    QString sql(const QString& column) const;
    // "2025-03-05", from what sql() selected.
    QString text(const SqlValue& value) const;
    // The zone's offset from UTC over the whole period, in seconds; none when it changes.
    std::optional<int> offset() const { return m_offset; }

private:
    std::optional<int> m_offset;
};

// Stored moments (whole seconds) as local date-times for a long list of rows. A UTC day in
// which the zone keeps one offset gives its moments at that offset, worked out once for the
// day; a day with a change of offset converts each moment by itself.
class ReportLocalMoments {
public:
    QDateTime at(qint64 seconds);

private:
    QHash<qint64, std::optional<int>> m_dayOffsets;
};
