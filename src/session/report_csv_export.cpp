/*
 * Writes a report's CSV into a folder and answers with either the path or a translated error.
 * Hidden columns, column order and the currency go to the writer unchanged.
 */
#include "session/report_csv_export.h"

#include "base/localization/translate.h"
#include "base/log.h"
#include "domain/reports/report_csv.h"
#include "platform/business_files/safe_file_name.h"
#include "session/report_currency.h"

#include <QDir>

ReportCsvExport exportReportCsv(const ReportModel& model, const QSet<QString>& hidden, const QString& folder,
                                const std::optional<QList<int>>& order)
{
    // A report named after a party carries that name: it must stay one file inside folder.
    const QString name = sanitizedFileName(model.csvFileName());
    // An empty name is kept out of filePath, which would name the folder itself; the empty path
    // then takes the failure route below.
    const QString path = name.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (!path.isEmpty() && writeReportCsv(path, model, hidden, reportCurrencyProvider().get(), order))
        return {path, QString()};
    logWarning("Reports", QStringLiteral("could not write the export ") + model.csvFileName());
    return {std::nullopt, kv::t(QStringLiteral("exportFailed"))};
}
