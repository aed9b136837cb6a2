#pragma once

#include "domain/reports/report_model.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The CSV of what a report shows: the visible columns' labels, the rows (in the given display
// order, else the model's), then the totals row. Text cells are quoted and neutralised; a cell
// made from a number goes out as that number, in the display currency for money, with its
// decimals and without grouping, so that "-5.00" stays a negative number.
QString reportCsvText(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                      const std::optional<QList<int>>& order = std::nullopt);

// Writes it through a temporary file and a rename: false, and nothing at path, when it could
// not be written.
bool writeReportCsv(const QString& path, const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const std::optional<QList<int>>& order = std::nullopt);
