#pragma once

#include "database/sql_value.h"

#include <QDateTime>
#include <QString>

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
    // The zone's one offset over the period in seconds east of UTC; none when it changes.
    std::optional<int> offset() const { return m_offset; }

private:
    std::optional<int> m_offset;
};
