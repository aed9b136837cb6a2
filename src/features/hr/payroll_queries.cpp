#include "features/hr/payroll_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QRegularExpression>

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

} // namespace

QSet<QString> payrollListTables()
{
    return {QStringLiteral("payroll_records"), QStringLiteral("employees"), QStringLiteral("departments"),
            QStringLiteral("designations"), QStringLiteral("users"), QStringLiteral("currencies")};
}

PayrollListPage loadPayrollPage(AppDatabase& db, const PayrollListFilter& filter, int page)
{
    PayrollListPage result;
    result.currencies = db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    ListWhere where(QStringLiteral("p.\"tenant_id\" = ?"), {filter.tenantId});
    result.payslipCount = static_cast<int>(db.customSelect(QStringLiteral("SELECT COUNT(*)") + kFrom + QStringLiteral(" WHERE ") + where.sql, where.args)
                                               .scalar()
                                               .toInt());
    for (const auto& row : db.customSelect(QStringLiteral("SELECT \"calendar\", \"period_year\", \"period_month\" FROM \"payroll_records\" "
                                                          "WHERE \"tenant_id\" = ? GROUP BY 1, 2, 3 ORDER BY MAX(\"period_start\") DESC, 1, 2 DESC, 3 DESC"),
                                           {filter.tenantId})
                               .rows) {
        const QString calendar = row[0].toText();
        const int year = static_cast<int>(row[1].toInt());
        const int month = static_cast<int>(row[2].toInt());
        result.periods.push_back(payrollPeriod(calendar, year, month).value_or(PayrollPeriod{{}, {}, calendar, year, month}));
    }

    if (!filter.status.isEmpty())
        where.add(QStringLiteral("p.\"status\" = ?"), {filter.status});
    if (!filter.periodKey.isEmpty()) {
        if (const auto parts = keyParts(filter.periodKey))
            where.add(QStringLiteral("p.\"calendar\" = ? AND p.\"period_year\" = ? AND p.\"period_month\" = ?"),
                      {std::get<0>(*parts), qint64(std::get<1>(*parts)), qint64(std::get<2>(*parts))});
        else
            where.add(QStringLiteral("0"));
    }
    const QString needle = foldForSearch(filter.search.trimmed());
    if (!needle.isEmpty())
        where.add(QStringLiteral("e.\"id\" IS NOT NULL AND instr(fold_search(e.\"name\"), ?) > 0"), {needle});
    const int total = static_cast<int>(
        db.customSelect(QStringLiteral("SELECT COUNT(*)") + kFrom + QStringLiteral(" WHERE ") + where.sql, where.args).scalar().toInt());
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
