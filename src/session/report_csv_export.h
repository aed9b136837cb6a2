#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class ReportModel;

struct ReportCsvExport {
    // The written file; none when it could not be written.
    std::optional<QString> path;
    // The translated "exportFailed" text when it could not be written.
    QString error;
};

// Writes the CSV of what a report shows, in the display currency of all reports, into folder
// under the report's PDF name ending ".csv". The file is replaced as a whole or not at all.
ReportCsvExport exportReportCsv(const ReportModel& model, const QSet<QString>& hidden, const QString& folder,
                                const std::optional<QList<int>>& order = std::nullopt);
