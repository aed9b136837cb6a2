#pragma once

#include "ui/widgets/report_table.h"

#include <QStringList>

// The column captions a report table shows, hidden columns left out, in the order shown.
inline QStringList shownReportHeaders(const ReportTable& table)
{
    QStringList labels;
    for (const ReportEffectiveColumn& column : table.effectiveColumns())
        labels << column.column.label;
    return labels;
}
