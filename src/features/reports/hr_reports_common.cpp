/*
 * Holds the parts that HR report tabs are assembled from: filter chips and their lists, the
 * translation of screen choices into query filters and pages, and helpers that keep rows as wide
 * as their columns. A chip and its list meet through a shared name, and a column, its heading and
 * its sort key meet through a shared label key, so such a name must be changed on both sides at
 * once.
 */
#include "features/reports/hr_reports_common.h"

#include "database/app_database.h"

namespace {

// The first text is the id under which the choice is read back in hrReportFilterOf, the last the
// name of the list in loadHrReportLookups. The option list stays empty because the options come
// from that lookup.
ReportFilterSpec chip(const char* id, const char* labelKey, const char* lookup)
{
    return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), {}, QString::fromLatin1(lookup), {}};
}

} // namespace

ReportFilterSpec hrEmployeeChip()
{
    return chip("employee", "attendanceEmployee", "employees");
}
ReportFilterSpec hrDepartmentChip()
{
    return chip("department", "department", "departments");
}
ReportFilterSpec hrDesignationChip()
{
    return chip("designation", "designation", "designations");
}
ReportFilterSpec hrShiftChip()
{
    return chip("shift", "shift", "shifts");
}

ReportLookups loadHrReportLookups(AppDatabase& db, const ReportParams& params)
{
    // One argument list serves the four queries, each of which has the tenant as its single
    // placeholder.
    const SqlArgs tenant{SqlValue(params.tenant)};
    ReportLookups lookups;
    // The id as second sort key gives two people of the same name a fixed order from one read to
    // the next.
    lookups.insert(QStringLiteral("employees"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM employees WHERE tenant_id = ? AND is_deleted = 0"
                                                        " ORDER BY lower(name), id"),
                                     tenant));
    lookups.insert(QStringLiteral("departments"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM departments WHERE tenant_id = ? ORDER BY lower(name), id"), tenant));
    lookups.insert(QStringLiteral("designations"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM designations WHERE tenant_id = ? ORDER BY lower(name), id"), tenant));
    lookups.insert(QStringLiteral("shifts"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM shifts WHERE tenant_id = ? ORDER BY rowid"), tenant));
    return lookups;
}

// The caller may still change the returned spec, for instance to put its own lookup function in
// place of the standard one.
ReportScreenSpec hrReportScreenSpec(const QString& titleKey, const QIcon& icon, QList<ReportTabSpec> tabs)
{
    ReportScreenSpec spec;
    spec.titleKey = titleKey;
    spec.icon = icon;
    spec.tabs = std::move(tabs);
    spec.lookups = &loadHrReportLookups;
    spec.refreshLookups = true;
    return spec;
}

// The texts must be the ids given to the chips, since a choice is found by that id alone.
HrReportFilter hrReportFilterOf(const ReportParams& params)
{
    HrReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.employeeId = params.choice(QStringLiteral("employee"));
    filter.departmentId = params.choice(QStringLiteral("department"));
    filter.designationId = params.choice(QStringLiteral("designation"));
    filter.shiftId = params.choice(QStringLiteral("shift"));
    filter.status = params.choice(QStringLiteral("status"));
    return filter;
}

// The screen knows the sorted column by its translated heading, so each key is translated and
// compared. This works only with the same translation function that made the headings. Without a
// sorted column, or when no label matches, the sort key keeps its default; if two keys share one
// label, the later key wins.
HrReportPage hrReportPageOf(const ReportPageRequest& request, const QStringList& labelKeys, const TranslateFunction& tr)
{
    HrReportPage page;
    page.offset = request.offset;
    page.limit = request.limit;
    page.ascending = request.ascending;
    if (request.sortLabel)
        for (const QString& key : labelKeys)
            if (tr(key) == *request.sortLabel)
                page.sortKey = key;
    return page;
}

QList<ReportColumn> hrColumns(const QList<HrColumn>& columns, const TranslateFunction& tr)
{
    QList<ReportColumn> list;
    for (const HrColumn& c : columns) {
        // Number is tested first, so a column marked both number and date sorts as a number.
        const ReportSortKind sort = c.numeric ? ReportSortKind::Number : c.date ? ReportSortKind::Date : ReportSortKind::Text;
        ReportColumn column = ReportColumn::flexible(tr(QString::fromLatin1(c.key)), c.flex, sort);
        column.numeric = c.numeric;
        list << column;
    }
    return list;
}

QStringList hrColumnKeys(const QList<HrColumn>& columns)
{
    QStringList keys;
    for (const HrColumn& c : columns)
        keys << QString::fromLatin1(c.key);
    return keys;
}

// With 12 columns a row of 9 cells gets 3 empty texts at its end, and one of 13 loses its last
// cell. Cells are never shifted, so a cell left out in the middle still has to be given as a blank
// by the caller.
QList<ReportCell> hrFitRow(QList<ReportCell> cells, qsizetype count)
{
    if (cells.size() > count)
        cells.resize(count);
    while (cells.size() < count)
        cells << ReportCell::ofText({});
    return cells;
}

// The number serves sorting and the text is what is shown, so 10 comes after 9 and no decimals
// appear.
ReportCell hrCountCell(qint64 n)
{
    return ReportCell::ofNumber(static_cast<double>(n), QString::number(n));
}

ReportModel hrReportModel(const QList<HrColumn>& columns, const char* titleKey, const char* pdfFileName, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QString::fromLatin1(titleKey));
    model.pdfFileName = QString::fromLatin1(pdfFileName);
    model.columns = hrColumns(columns, tr);
    return model;
}

// The width is taken from the model, so its columns must be set before the first row is added.
void hrAddFittedRow(ReportModel& model, QList<ReportCell> cells)
{
    model.addRow(hrFitRow(std::move(cells), model.columns.size()));
}

void hrSetFittedTotals(ReportModel& model, QList<ReportCell> cells)
{
    model.setTotals(hrFitRow(std::move(cells), model.columns.size()));
}

QList<ReportRow> hrFitRows(QList<ReportRow> rows, qsizetype count)
{
    for (ReportRow& row : rows)
        row.cells = hrFitRow(std::move(row.cells), count);
    return rows;
}

// The count is narrowed to int, the type the model keeps it in; the rows themselves are not part
// of this model.
ReportModel hrPagedModel(ReportModel model, qint64 rows)
{
    model.pagedRowCount = static_cast<int>(rows);
    return model;
}

ReportCell hrTextOrDash(const QString& text)
{
    return ReportCell::ofText(text.isEmpty() ? QStringLiteral("—") : text);
}

// Gives only what HR tabs have in common. The filters, the compute function and, for a paged tab,
// the page function are left for the caller to set.
ReportTabSpec hrReportTab(const char* id, const char* labelKey, const char* emptyKey, QSet<QString> tables)
{
    ReportTabSpec spec;
    spec.id = QString::fromLatin1(id);
    spec.labelKey = QString::fromLatin1(labelKey);
    spec.right = QStringLiteral("reports.hr");
    spec.emptyKey = QString::fromLatin1(emptyKey);
    spec.tables = std::move(tables);
    return spec;
}
