#include "features/hr/payroll_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kFrom = QStringLiteral(
    " FROM \"payroll_records\" p"
    " LEFT JOIN \"employees\" e ON e.\"id\" = p.\"employee_id\" AND e.\"tenant_id\" = p.\"tenant_id\"");

// A period key as its calendar, year and month; none for text that is no key.
std::optional<std::tuple<QString, int, int>> keyParts(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^(gregorian|hijri)_(\\d{1,4})_(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return std::tuple{match.captured(1), match.captured(2).toInt(), match.captured(3).toInt()};
}

// A search's payslips up to this many are sorted rather than read in the list's order.
constexpr int kSortedSearchRows = 2000;

} // namespace

QSet<QString> payrollListTables()
{
    return {QStringLiteral("payroll_records"), QStringLiteral("employees"), QStringLiteral("departments"),
            QStringLiteral("designations"), QStringLiteral("users"), QStringLiteral("currencies")};
}

PayrollListPage loadPayrollPage(AppDatabase& db, const PayrollListFilter& filter, int page)
{
    PayrollListPage result;
    result.currencies = db.currencies().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {filter.tenantId}, .orderBy = QStringLiteral("rowid")});
    // The totals and the months come from the kept counts: a row a month and status, so years of
    // payslips are read as a few hundred rows.
    const QString counts = payrollPeriodCounts().name;
    result.payslipCount = static_cast<int>(
        db.customSelect(QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM ") + counts + QStringLiteral(" WHERE tenant_id = ?"), {filter.tenantId})
            .scalar()
            .toInt());
    for (const auto& row : db.customSelect(QStringLiteral("SELECT calendar, period_year, period_month FROM ") + counts
                                               + QStringLiteral(" WHERE tenant_id = ? AND n > 0 GROUP BY 1, 2, 3"),
                                           {filter.tenantId})
                               .rows) {
        const QString calendar = row[0].toText();
        const int year = row[1].toText().toInt();
        const int month = row[2].toText().toInt();
        result.periods.push_back(payrollPeriod(calendar, year, month).value_or(PayrollPeriod{{}, {}, calendar, year, month}));
    }
    // Newest first by the days a month begins on, the calendars apart where they begin alike.
    std::sort(result.periods.begin(), result.periods.end(), [](const PayrollPeriod& a, const PayrollPeriod& b) {
        if (a.periodStart != b.periodStart)
            return a.periodStart > b.periodStart;
        if (a.calendar != b.calendar)
            return a.calendar < b.calendar;
        return a.year != b.year ? a.year > b.year : a.month > b.month;
    });

    const QString needle = foldForSearch(filter.search.trimmed());
    const bool month = !filter.periodKey.isEmpty();
    ListWhere where(QStringLiteral("p.\"tenant_id\" = ?"), {filter.tenantId});
    ListWhere counted(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (!filter.status.isEmpty()) {
        where.add(QStringLiteral("p.\"status\" = ?"), {filter.status});
        counted.add(QStringLiteral("status = ?"), {filter.status});
    }
    if (month) {
        if (const auto parts = keyParts(filter.periodKey)) {
            where.add(QStringLiteral("p.\"calendar\" = ? AND p.\"period_year\" = ? AND p.\"period_month\" = ?"),
                      {std::get<0>(*parts), qint64(std::get<1>(*parts)), qint64(std::get<2>(*parts))});
            counted.add(QStringLiteral("calendar = ? AND period_year = ? AND period_month = ?"),
                        {std::get<0>(*parts), QString::number(std::get<1>(*parts)), QString::number(std::get<2>(*parts))});
        } else {
            where.add(QStringLiteral("0"));
            counted.add(QStringLiteral("0"));
        }
    }
    // A name matches through the tenant's employees, so a payslip whose employee is gone never does.
    const QString matching = QStringLiteral("\"employee_id\" IN (SELECT m.\"id\" FROM \"employees\" m WHERE m.\"tenant_id\" = ? "
                                            "AND instr(fold_search(m.\"name\"), ?) > 0)");
    if (!needle.isEmpty()) {
        where.add(QStringLiteral("p.") + matching, {filter.tenantId, needle});
        counted.add(matching, {filter.tenantId, needle});
    }
    // Every total but a month searched by name is read from a kept count.
    int total = 0;
    if (needle.isEmpty())
        total = static_cast<int>(
            db.customSelect(QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM ") + counts + QStringLiteral(" WHERE ") + counted.sql, counted.args)
                .scalar()
                .toInt());
    else if (!month)
        total = static_cast<int>(db.customSelect(QStringLiteral("SELECT IFNULL(SUM(n), 0) FROM ") + payrollEmployeeCounts().name
                                                     + QStringLiteral(" WHERE ") + counted.sql,
                                                 counted.args)
                                     .scalar()
                                     .toInt());
    else
        total = static_cast<int>(
            db.customSelect(QStringLiteral("SELECT COUNT(*) FROM \"payroll_records\" p WHERE ") + where.sql, where.args).scalar().toInt());
    // A search over every month that few payslips match reads them along the employees' index and
    // sorts them (the unary plus keeps the planner off the tenant's list index); one many match is
    // read along the list's order, where its first page comes soon.
    if (!needle.isEmpty() && !month && total <= kSortedSearchRows)
        where.sql.prepend(u'+');
    result.slice = listPageWindow<PayrollListRow>(total, page);

    // The window's two integers go into the text: binding them after the copied arguments trips a
    // false maybe-uninitialized in GCC 12.
    const auto found = db.customSelect(
        QStringLiteral("SELECT p.\"id\", e.\"id\", e.\"name\", e.\"photo\", d.\"name\", g.\"name\", u.\"name\"") + kFrom
            + QStringLiteral(" LEFT JOIN \"departments\" d ON d.\"id\" = e.\"department_id\""
                             " LEFT JOIN \"designations\" g ON g.\"id\" = e.\"designation_id\""
                             " LEFT JOIN \"users\" u ON u.\"id\" = p.\"updated_by\""
                             " WHERE ")
            + where.sql + QStringLiteral(" ORDER BY p.\"period_start\" DESC, p.\"updated_at\" DESC, p.rowid DESC LIMIT %1 OFFSET %2")
                  .arg(result.slice.pageSize)
                  .arg(result.slice.start),
        where.args);
    QStringList ids;
    for (const auto& row : found.rows)
        ids << row[0].toText();
    QHash<QString, PayrollRecord> payslips;
    if (!ids.isEmpty()) {
        SqlArgs idArgs;
        for (const QString& id : ids)
            idArgs.push_back(id);
        const QString marks = QStringLiteral("?, ").repeated(ids.size()).chopped(2);
        for (PayrollRecord& payslip : db.payrollRecords().select(Query{.where = QStringLiteral("\"id\" IN (") + marks + u')', .args = idArgs}))
            payslips.insert(payslip.id, std::move(payslip));
    }
    for (const auto& row : found.rows) {
        PayrollListRow shown;
        shown.payslip = payslips.value(row[0].toText());
        if (!row[1].isNull()) {
            shown.employeeName = row[2].toText();
            if (!row[3].isNull())
                shown.photo = row[3].toText();
            shown.departmentName = row[4].isNull() ? QString() : row[4].toText();
            shown.designationName = row[5].isNull() ? QString() : row[5].toText();
        }
        if (!row[6].isNull())
            shown.updatedByName = row[6].toText();
        result.slice.rows.append(shown);
    }
    return result;
}
