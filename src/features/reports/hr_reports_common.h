#pragma once

#include "domain/reports/hr_report_queries.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_tab_declaration.h"

#include <QIcon>

class AppDatabase;

// The three chips every HR report tab shares; their values are the screen's, so a department
// picked on one tab narrows every tab.
ReportFilterSpec hrEmployeeChip();
ReportFilterSpec hrDepartmentChip();
ReportFilterSpec hrDesignationChip();
ReportFilterSpec hrShiftChip();

// The chips' lists for the signed-in tenant: employees not deleted, every department and
// designation (soft-deleted ones too) by lower-cased name, shifts in read order.
ReportLookups loadHrReportLookups(AppDatabase& db, const ReportParams& params);

// An HR report screen: read again on a refresh, so an employee added meanwhile is offered.
ReportScreenSpec hrReportScreenSpec(const QString& titleKey, const QIcon& icon, QList<ReportTabSpec> tabs);

// The chips' values and the period of a tab.
HrReportFilter hrReportFilterOf(const ReportParams& params);
// A page request in a tab's terms: the sorted column's label turned back into its key.
HrReportPage hrReportPageOf(const ReportPageRequest& request, const QStringList& labelKeys, const TranslateFunction& tr);

// A column of an HR table by its label key: figures right-aligned with a number sort.
struct HrColumn {
    const char* key;
    bool numeric = false;
    bool date = false;
    // Its share of the free width.
    int flex = 3;
};
QList<ReportColumn> hrColumns(const QList<HrColumn>& columns, const TranslateFunction& tr);
QStringList hrColumnKeys(const QList<HrColumn>& columns);
// A row brought to the column count: cells beyond it dropped, missing ones "".
QList<ReportCell> hrFitRow(QList<ReportCell> cells, qsizetype count);
// A serial number or a count, sorted as a number.
ReportCell hrCountCell(qint64 n);

// An HR tab's model: its title, PDF file name and columns.
ReportModel hrReportModel(const QList<HrColumn>& columns, const char* titleKey, const char* pdfFileName, const TranslateFunction& tr);
// A row and the totals row brought to the model's column count.
void hrAddFittedRow(ReportModel& model, QList<ReportCell> cells);
void hrSetFittedTotals(ReportModel& model, QList<ReportCell> cells);
// The rows of one page brought to the column count.
QList<ReportRow> hrFitRows(QList<ReportRow> rows, qsizetype count);
// A paged tab's model: its rows are read a page at a time.
ReportModel hrPagedModel(ReportModel model, qint64 rows);
// "—" for an empty text.
ReportCell hrTextOrDash(const QString& text);
// An HR tab with right "reports.hr", its empty text and the tables whose writes make it stale.
ReportTabSpec hrReportTab(const char* id, const char* labelKey, const char* emptyKey, QSet<QString> tables);
