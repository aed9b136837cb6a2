/*
 * Builds and runs the SQL behind the workforce figures, the employee list and the payslip totals
 * and pages. Conditions are gathered in a ReportSqlFilter whose clauses and bound values grow
 * together, so a query takes where() and variables() from the same filter, and further values go
 * where their ? stands in the text. Payslip reads share payslipConditions and payslipLines, so the
 * totals and the pages of a set cover the same rows. Dates are stored and bound as seconds since
 * the epoch. Payroll is valued at the rate kept with a payslip; advances, and loans without a kept
 * rate, are valued at the lookups' rate.
 */
#include "domain/reports/hr_workforce_queries.h"

#include "database/app_database.h"
#include "database/overtime_month_hours.h"
#include "database/payslip_valuations.h"
#include "domain/hr/hr_rules.h"

#include <QTimeZone>

#include <algorithm>
#include <map>

namespace {

// NULL becomes nullopt, while an empty text stays a value, so "not set" and "blank" remain apart.
std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}
std::optional<QDateTime> optionalMoment(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(value.toInt()));
}

// The WHERE is appended directly, so sql must end in a space after its FROM part and have its
// count as the first column.
qint64 countOf(AppDatabase& db, const QString& sql, const ReportSqlFilter& filter)
{
    const SqlResult result = db.customSelect(sql + filter.where(), filter.variables());
    return result.rows.empty() ? 0 : result.rows.front()[0].toInt();
}

// The rate a payslip is valued at and what its payment posted, from its kept valuation (as p):
// its accrual's posted rate, its payment's base amount, read with the payslip's figures in one row.
const QString kPayslipRate = payslipValuationRateSql(QStringLiteral("p"));
const QString kPaidBase = payslipValuationPaidBaseSql(QStringLiteral("p"));

// The UTC month of a moment as year * 12 + month - 1, as overtimeMonthSql() counts it, and the
// first second of one.
qint64 utcMonthOf(qint64 seconds)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date();
    // March 2024 is 2024 * 12 + 3 - 1 = 24290. Consecutive months differ by 1 across a year's end
    // too, so the callers can step with + 1 and - 1.
    return qint64(day.year()) * 12 + day.month() - 1;
}
qint64 utcMonthStart(qint64 month)
{
    // Rounds down for negative months as well, so the rest stays 0 to 11: month -1 gives year -1
    // and rest 11, where plain division would give year 0 and rest -1, which is no month. 24290
    // gives 2024 and rest 2, so March.
    const qint64 year = month >= 0 ? month / 12 : -((-month + 11) / 12);
    return QDateTime(QDate(int(year), int(month - year * 12) + 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// The live entries' hours of the scoped staff within the period: its whole UTC months from the
// kept month sums, a part of a month at either end from the entries themselves, so the figure is
// the one the entries give.
template <typename Scoped>
double overtimeHoursOf(AppDatabase& db, const Scoped& scoped, const HrWorkforceFilter& f)
{
    // The period's ends in seconds as ReportSqlFilter::dateRange takes them: the last day whole.
    std::optional<qint64> from, to;
    if (f.scope.from)
        from = f.scope.from->toSecsSinceEpoch();
    // The day's end is taken in local time while the kept sums are by UTC month, so a period of
    // full local months seldom meets the UTC ones. At UTC+5, 1 January to 31 March runs from 31
    // December 19:00 to 31 March 18:59:59 UTC: January and February come from the month sums, the
    // five hours before and the March part from the entries.
    if (f.scope.to)
        to = QDateTime(f.scope.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
    std::optional<qint64> firstMonth, lastMonth;
    if (from) {
        const qint64 month = utcMonthOf(*from);
        // A month counts as whole only when the period starts on its very first second; otherwise
        // the whole months begin with the next one.
        firstMonth = utcMonthStart(month) == *from ? month : month + 1;
    }
    if (to) {
        const qint64 month = utcMonthOf(*to);
        // The same test at the other end: the month is whole only when the period reaches its last
        // second, one before the next month starts.
        lastMonth = utcMonthStart(month + 1) - 1 == *to ? month : month - 1;
    }
    double hours = 0;
    // Adds the hours of one span to the running sum, both ends included and a missing end left
    // open. Spans passed to it must not overlap each other or the kept months, or hours count
    // twice. The + before a column keeps SQLite from using an index for that condition.
    const auto entries = [&](std::optional<qint64> since, std::optional<qint64> until) {
        // Unless one employee is chosen, the period's entries are read along the tenant's dates and
        // each tested against the scoped staff; else that one's only.
        ReportSqlFilter overtime = scoped(QStringLiteral("o.tenant_id"),
                                          f.scope.employeeId ? QStringLiteral("o.employee_id") : QStringLiteral("+o.employee_id"));
        overtime.add(QStringLiteral("o.is_deleted = 0"));
        if (since)
            overtime.add(QStringLiteral("o.date >= ?"), {SqlValue(*since)});
        if (until)
            overtime.add(QStringLiteral("o.date <= ?"), {SqlValue(*until)});
        const SqlResult sum =
            db.customSelect(QStringLiteral("SELECT total(o.hours) FROM overtime_entries o ") + overtime.where(), overtime.variables());
        // total() gives 0.0 over no rows where sum() would give NULL, so an empty span adds
        // nothing.
        hours += sum.rows.empty() ? 0.0 : sum.rows.front()[0].toReal();
    };
    // One employee's entries are few, read along that one's index; a span of no whole month is read whole.
    if (f.scope.employeeId || (firstMonth && lastMonth && *firstMonth > *lastMonth)) {
        // Returning here matters for a period inside one month: 10 to 20 March gives firstMonth
        // April and lastMonth February, and the two end reads further down would then both cover
        // those days.
        entries(from, to);
        return hours;
    }
    // Over every date, a row an employee of the all-time sums.
    if (!from && !to) {
        const ReportSqlFilter all = scoped(QStringLiteral("k.tenant_id"), QStringLiteral("k.employee_id"));
        const SqlResult sum =
            db.customSelect(QStringLiteral("SELECT total(k.hours) FROM ") + kOvertimeEmployeeHoursTable + QStringLiteral(" k ") + all.where(),
                            all.variables());
        return sum.rows.empty() ? 0.0 : sum.rows.front()[0].toReal();
    }
    // Read along the months, each row tested against the scoped staff: probing each employee's
    // months reads a page of the table each, cold from the disk.
    ReportSqlFilter kept = scoped(QStringLiteral("k.tenant_id"), QStringLiteral("+k.employee_id"));
    // A period open at one side has no month bound there, so the kept sums run on to the first or
    // last month there is.
    if (firstMonth)
        kept.add(QStringLiteral("k.month >= ?"), {SqlValue(*firstMonth)});
    if (lastMonth)
        kept.add(QStringLiteral("k.month <= ?"), {SqlValue(*lastMonth)});
    const SqlResult sum = db.customSelect(QStringLiteral("SELECT total(k.hours) FROM overtime_month_hours k ") + kept.where(), kept.variables());
    hours += sum.rows.empty() ? 0.0 : sum.rows.front()[0].toReal();
    // firstMonth is set whenever from is, so reading it here is valid. When from is exactly a
    // month's start the two are equal and there is no part to read; otherwise the span stops one
    // second before the first whole month, next to the kept sums without overlap.
    if (from && *from < utcMonthStart(*firstMonth))
        entries(from, utcMonthStart(*firstMonth) - 1);
    // The tail starts where the last whole month ends. When to is itself a month's last second,
    // the next month starts one second after it and nothing is read.
    if (to && *to >= utcMonthStart(*lastMonth + 1))
        entries(utcMonthStart(*lastMonth + 1), to);
    return hours;
}

// Selects the rows of a payslip set, shared by the totals and the page so that both agree. The
// columns are written with the alias p, which the query using the filter has to give to the
// valuations table.
ReportSqlFilter payslipConditions(const QString& tenantId, HrPayslipSet set, const HrPayslipFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    addHrEmployeeScope(filter, QStringLiteral("p.employee_id"), tenantId, f.scope);
    // The paid set goes by the payment's date and fixes the status itself, so the status chip is
    // not read for it. The other sets go by the period's end, so a March payslip paid in April
    // falls under April here and under March there.
    if (set == HrPayslipSet::Paid) {
        filter.add(QStringLiteral("p.status = 'paid'"));
        filter.dateRange(QStringLiteral("p.paid_on"), f.scope.from, f.scope.to);
    } else {
        filter.eq(QStringLiteral("p.status"), f.scope.status);
        filter.dateRange(QStringLiteral("p.period_end"), f.scope.from, f.scope.to);
    }
    // This set has already passed through the else branch, so the status chip and the period's end
    // narrow it too.
    if (set == HrPayslipSet::WithDeductions)
        filter.add(QStringLiteral("p.deductions > 0"));
    filter.eq(QStringLiteral("p.paid_from_account_id"), f.paidAccountId);
    return filter;
}

// The payslips with their figures, one kept row each; without rate or payment the two read as 1
// and none, so an order that needs neither computes neither.
QString payslipLines(const QString& where, bool rate = true, bool payment = true, bool calendar = false)
{
    // The names after AS are what the outer queries sum, sort and read by, so renaming one means
    // changing those as well. The table must keep the alias p, since the rate and payment
    // expressions were built for it.
    return QStringLiteral("SELECT p.payslip_id AS id, p.employee_id AS emp, p.period_year AS py, p.period_month AS pm, p.period_start AS ps,"
                          " p.period_end AS pe, p.basic_salary AS basic, p.overtime_amount AS ot, p.earnings AS earn,"
                          " p.deductions AS ded, p.advance_recovered AS adv, p.loan_deduction AS loan, p.unpaid_leave_days AS uld,"
                          " p.currency_id AS cur, p.status AS st, p.paid_date AS paid, p.paid_from_account_id AS acc, ")
           + (rate ? kPayslipRate : QStringLiteral("1")) + QStringLiteral(" AS rate, ") + (payment ? kPaidBase : QStringLiteral("NULL"))
           + QStringLiteral(" AS paid_base") + (calendar ? QStringLiteral(", p.calendar AS cal") : QString())
           + QStringLiteral(" FROM ") + kPayslipValuationsTable + QStringLiteral(" p ") + where;
}

} // namespace

// Adds the scope's employee chips, then gender, payslip type and employee status as one IN
// subquery on the same column. The subquery does not look at is_deleted; a caller that wants live
// employees alone adds that condition itself, as loadHrEmployeeLines does.
void addHrWorkforceScope(ReportSqlFilter& filter, const QString& employeeColumn, const QString& tenantId, const HrWorkforceFilter& f)
{
    addHrEmployeeScope(filter, employeeColumn, tenantId, f.scope);
    if (!f.gender && !f.payslipType && !f.employeeStatus)
        return;
    QString sub = employeeColumn + QStringLiteral(" IN (SELECT we.id FROM employees we WHERE we.tenant_id = ?");
    SqlArgs args{SqlValue(tenantId)};
    // Extends the text and the values in one step, which keeps the n-th ? with the n-th value.
    // Gender and status chosen give "we.tenant_id = ? AND we.gender = ? AND we.status = ?" with
    // tenant, gender and status in that order. The column name goes into the SQL as text, so it
    // must stay a literal from the calls below; the chosen value is bound.
    const auto narrow = [&](const char* column, const std::optional<QString>& value) {
        if (!value)
            return;
        sub += QStringLiteral(" AND we.%1 = ?").arg(QLatin1String(column));
        args.push_back(SqlValue(*value));
    };
    narrow("gender", f.gender);
    narrow("payslip_type", f.payslipType);
    narrow("status", f.employeeStatus);
    filter.add(sub + u')', args);
}

// Lists the employees not deleted by lower-cased name, with the id settling equal names so the
// order is stable. With joinedOrLeftInRange the period keeps those who joined or left within it;
// without it the period is not applied at all.
std::vector<HrEmployeeLine> loadHrEmployeeLines(AppDatabase& db, const QString& tenantId, const HrWorkforceFilter& f, bool joinedOrLeftInRange)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("e.tenant_id"), tenantId);
    filter.add(QStringLiteral("e.is_deleted = 0"));
    addHrWorkforceScope(filter, QStringLiteral("e.id"), tenantId, f);
    if (joinedOrLeftInRange) {
        // The two ranges are built in filters of their own because conditions added to the main
        // filter are joined by AND, while these need an OR between them.
        ReportSqlFilter joined, left;
        joined.dateRange(QStringLiteral("e.joining_date"), f.scope.from, f.scope.to);
        left.add(QStringLiteral("e.leaving_date IS NOT NULL"));
        left.dateRange(QStringLiteral("e.leaving_date"), f.scope.from, f.scope.to);
        // Without a period there is no joining clause, and the whole condition is left out: empty
        // brackets would be invalid SQL, and the leaving test alone would narrow a list that has
        // no period.
        if (!joined.clauses().isEmpty()) {
            // The joining values come first, then the leaving ones, as their placeholders stand in
            // the text below.
            SqlArgs args = joined.variables();
            for (const SqlValue& v : left.variables())
                args.push_back(v);
            filter.add(QStringLiteral("((") + joined.clauses().join(QStringLiteral(" AND ")) + QStringLiteral(") OR (")
                           + left.clauses().join(QStringLiteral(" AND ")) + QStringLiteral("))"),
                       args);
        }
    }
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT e.id, e.name, e.gender, e.department_id, e.designation_id, e.shift_id, e.joining_date, e.leaving_date,"
                       " e.status, e.payslip_type, e.salary, e.tax_type, e.tax_value, e.currency_id, e.phone, e.taxpayer_id,"
                       " e.bank_name, e.bank_account_holder, e.bank_account_number FROM employees e ")
            + filter.where() + QStringLiteral(" ORDER BY lower(e.name), e.id"),
        filter.variables());
    std::vector<HrEmployeeLine> lines;
    lines.reserve(result.rows.size());
    // The fields are filled by position, so the SELECT's columns, the row indexes and the order of
    // the struct's fields must be changed together.
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText(), row[5].toText(),
                         QDateTime::fromSecsSinceEpoch(row[6].toInt()), optionalMoment(row[7]), row[8].toText(), row[9].toText(),
                         row[10].toReal(), row[11].toText(), row[12].toReal(), optionalText(row[13]), optionalText(row[14]),
                         optionalText(row[15]), optionalText(row[16]), optionalText(row[17]), optionalText(row[18])});
    return lines;
}

// Counts full spans of 86400 seconds up to the leaving moment, or up to now while there is none:
// 10 days and 12 hours give 10. The division cuts towards zero, so a joining a few hours ahead
// gives 0, and nullopt starts at one full day ahead.
std::optional<qint64> hrServiceDays(const QDateTime& joining, const std::optional<QDateTime>& leaving, const QDateTime& now)
{
    const qint64 days = joining.secsTo(leaving.value_or(now)) / 86400;
    if (days < 0)
        return std::nullopt;
    return days;
}

// The staff filter applies to all the figures, the period only to joined, overtimeHours and
// currentPayroll. The others are as of now: today's attendance and leave, pending requests, open
// advances and loans, and unpaid salary of any month.
HrWorkforceFigures loadHrWorkforceFigures(AppDatabase& db, const QString& tenantId, const HrWorkforceFilter& f, const QDateTime& now,
                                          const HrLookups& lookups)
{
    HrWorkforceFigures figures;
    // Local midnight of the current day. Attendance is matched on this exact second, so a row
    // counts for today only if its date is stored as that same midnight.
    const qint64 today = QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch();
    // Starts a fresh filter for one table: the tenant plus the chosen staff. It is also handed to
    // overtimeHoursOf, so overtime covers the same people as the other figures.
    const auto scoped = [&](const QString& tenantColumn, const QString& employeeColumn) {
        ReportSqlFilter filter;
        filter.eq(tenantColumn, tenantId);
        addHrWorkforceScope(filter, employeeColumn, tenantId, f);
        return filter;
    };

    ReportSqlFilter people = scoped(QStringLiteral("e.tenant_id"), QStringLiteral("e.id"));
    people.add(QStringLiteral("e.is_deleted = 0"));
    // A comparison is 1 or 0 in SQLite, so total() counts the rows where it holds; it returns a
    // real, hence the casts. Someone not active and without a leaving date is in the total alone:
    // 7 active, 2 left with a date and 1 without give 10, 7 and 2.
    const SqlResult counts = db.customSelect(
        QStringLiteral("SELECT count(*), total(e.status = 'active'), total(e.status <> 'active' AND e.leaving_date IS NOT NULL)"
                       " FROM employees e ")
            + people.where(),
        people.variables());
    if (!counts.rows.empty()) {
        figures.total = counts.rows.front()[0].toInt();
        figures.active = static_cast<qint64>(counts.rows.front()[1].toReal());
        figures.resigned = static_cast<qint64>(counts.rows.front()[2].toReal());
    }
    // A copy of the headcount's filter, so it keeps the not-deleted condition and counts whoever
    // joined in the period, including those who have left since.
    ReportSqlFilter joined = people;
    joined.dateRange(QStringLiteral("e.joining_date"), f.scope.from, f.scope.to);
    figures.joined = countOf(db, QStringLiteral("SELECT count(*) FROM employees e "), joined);

    // Today's rows are read along the day's index and each tested against the scoped staff: probing
    // every employee's rows for the one day reads a page of the index each, cold from the disk.
    ReportSqlFilter attendance = scoped(QStringLiteral("a.tenant_id"), QStringLiteral("+a.employee_id"));
    attendance.add(QStringLiteral("a.date = ?"), {SqlValue(today)});
    // A late employee is present too: 5 rows "present", 2 "late" and 1 "absent" give 7 present, 1
    // absent and 2 late, so the three must not be added up.
    const SqlResult days = db.customSelect(QStringLiteral("SELECT total(a.status IN ('present', 'late')), total(a.status = 'absent'),"
                                                          " total(a.status = 'late') FROM attendance_records a ")
                                               + attendance.where(),
                                           attendance.variables());
    if (!days.rows.empty()) {
        figures.presentToday = static_cast<qint64>(days.rows.front()[0].toReal());
        figures.absentToday = static_cast<qint64>(days.rows.front()[1].toReal());
        figures.lateToday = static_cast<qint64>(days.rows.front()[2].toReal());
    }

    ReportSqlFilter leave = scoped(QStringLiteral("r.tenant_id"), QStringLiteral("r.employee_id"));
    leave.add(QStringLiteral("r.is_deleted = 0"));
    // Today is bound twice ahead of the filter's values because its two placeholders stand in the
    // SELECT, before the WHERE. Both ends of a leave count, so its first and last day are days on
    // leave.
    SqlArgs leaveArgs{SqlValue(today), SqlValue(today)};
    for (const SqlValue& v : leave.variables())
        leaveArgs.push_back(v);
    const SqlResult requests = db.customSelect(
        QStringLiteral("SELECT total(r.status = 'approved' AND r.from_date <= ? AND r.to_date >= ?), total(r.status = 'pending')"
                       " FROM leave_requests r ")
            + leave.where(),
        leaveArgs);
    if (!requests.rows.empty()) {
        figures.onLeaveToday = static_cast<qint64>(requests.rows.front()[0].toReal());
        figures.pendingLeave = static_cast<qint64>(requests.rows.front()[1].toReal());
    }

    figures.overtimeHours = overtimeHoursOf(db, scoped, f);

    // Each advance with what was recovered of it (EmployeeAdvanceService::recoveredByAdvance's sums,
    // read from the recoveries' index for these advances alone, not every recovery of the book).
    ReportSqlFilter advances = scoped(QStringLiteral("v.tenant_id"), QStringLiteral("v.employee_id"));
    advances.add(QStringLiteral("v.is_deleted = 0"));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT v.amount, v.currency_id, (SELECT total(w.amount) FROM employee_advance_recoveries w"
                                                          " WHERE w.advance_id = v.id AND w.tenant_id = v.tenant_id) FROM employee_advances v ")
                                               + advances.where(),
                                           advances.variables())
                               .rows) {
        // The rule takes a list of recoveries; the subquery has already summed them, so the list
        // holds that one sum.
        const double open = advanceOutstanding(row[0].toReal(), {row[2].toReal()});
        // A negative rest counts as 0, so one advance recovered beyond its amount does not reduce
        // what the others still owe. The rest is converted after that: 300 open at a rate of 2
        // adds 600.
        figures.outstandingAdvances += std::max(0.0, open) * lookups.rateFor(optionalText(row[1]));
    }

    ReportSqlFilter loans = scoped(QStringLiteral("l.tenant_id"), QStringLiteral("l.employee_id"));
    loans.add(QStringLiteral("l.is_deleted = 0"));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT l.amount, l.currency_id, l.exchange_rate_at_loan,"
                                                          " (SELECT total(r.amount) FROM hr_loan_repayments r"
                                                          " WHERE r.loan_id = l.id AND r.tenant_id = l.tenant_id) FROM hr_loans l ")
                                               + loans.where(),
                                           loans.variables())
                               .rows) {
        // A loan keeps the rate it was given at; an older row without one takes today's.
        const double rate = !row[2].isNull() && row[2].toReal() > 0 ? row[2].toReal() : lookups.rateFor(optionalText(row[1]));
        // With 600 outstanding and a kept rate of 1.5 this adds 900, whatever the currency's rate
        // is today.
        figures.outstandingLoans += loanOutstanding(row[0].toReal(), {row[3].toReal()}) * rate;
    }

    ReportSqlFilter payslips = scoped(QStringLiteral("p.tenant_id"), QStringLiteral("p.employee_id"));
    // Copied before the unpaid condition is added further down, so the period's payroll takes in
    // paid and unpaid payslips alike, while the unpaid sum stays free of the period.
    ReportSqlFilter current = payslips;
    current.dateRange(QStringLiteral("p.period_end"), f.scope.from, f.scope.to);
    // Each net is multiplied by its own payslip's rate before summing, as payslips in different
    // currencies cannot be added up first.
    const QString netBase = QStringLiteral("SELECT total((p.earnings - p.deductions) * ") + kPayslipRate + QStringLiteral(") FROM ")
                           + kPayslipValuationsTable + QStringLiteral(" p ");
    const SqlResult range = db.customSelect(netBase + current.where(), current.variables());
    figures.currentPayroll = range.rows.empty() ? 0.0 : range.rows.front()[0].toReal();
    // Read along the index of the payslips not yet paid, a month or two of a book's payslips: the
    // planner would rather seek each employee's payslips along the key and read them all.
    payslips.add(QStringLiteral("p.status <> 'paid'"));
    // INDEXED BY is binding in SQLite: the statement fails if the index is missing or cannot serve
    // the query, so the index and the status condition above have to be changed together. It must
    // stand between the table's alias and the WHERE.
    const SqlResult unpaid = db.customSelect(netBase + QStringLiteral("INDEXED BY idx_payslip_valuations_unpaid ") + payslips.where(),
                                             payslips.variables());
    figures.unpaidSalary = unpaid.rows.empty() ? 0.0 : unpaid.rows.front()[0].toReal();
    return figures;
}

// In the payslip's own currency. The queries write earnings less deductions in SQL, so a change to
// payrollNetPay has to be carried over to them.
double HrPayslipLine::net() const
{
    return payrollNetPay(earnings, deductions);
}

// What is left once advance and loan are taken out: deductions of 100 with 60 and 30 leave 10, and
// with 60 and 50 they give 0 rather than -10. The totals and the page's sorting repeat this
// formula in SQL.
double HrPayslipLine::otherDeductions() const
{
    return std::max(0.0, deductions - advanceRecovered - loanDeduction);
}

// The amount the payment posted wins over the computed one: a net of 1000 at 1.5 gives 1500, but
// 1480 if that was posted. The paid tab's sorting uses the same fallback, so rows sort by the
// figure given here.
double HrPayslipLine::paidNetBase() const
{
    return paidBase.value_or(net() * rate);
}

// Sums the whole set, in the base currency, independent of the page shown. The payment is read for
// the paid set alone; for the others paid_base is NULL and paidNet comes out equal to net. LIMIT
// -1 sets no limit in SQLite.
HrPayslipTotals loadHrPayslipTotals(AppDatabase& db, const QString& tenantId, HrPayslipSet set, const HrPayslipFilter& f)
{
    const ReportSqlFilter filter = payslipConditions(tenantId, set, f);
    // The LIMIT keeps the payslips a subquery of their own, so each one's rate and payment are
    // read once: merged into the sums, the rate's look-up ran again for every sum that names it.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT count(*), total(basic * rate), total(ot * rate), total(earn * rate), total(ded * rate),"
                       " total((earn - ded) * rate), total(adv * rate), total(loan * rate), total(max(0, ded - adv - loan) * rate),"
                       " total(uld), total(COALESCE(paid_base, (earn - ded) * rate)), total(st = 'paid' AND paid IS NULL) FROM (")
            + payslipLines(filter.where(), true, set == HrPayslipSet::Paid) + QStringLiteral(" LIMIT -1)"),
        filter.variables());
    HrPayslipTotals totals;
    if (result.rows.empty())
        return totals;
    const auto& row = result.rows.front();
    totals.rows = row[0].toInt();
    totals.basic = row[1].toReal();
    totals.overtime = row[2].toReal();
    totals.earnings = row[3].toReal();
    totals.deductions = row[4].toReal();
    totals.net = row[5].toReal();
    totals.advance = row[6].toReal();
    totals.loan = row[7].toReal();
    totals.other = row[8].toReal();
    // Days are not money, so this sum is taken without the rate.
    totals.unpaidLeaveDays = static_cast<qint64>(row[9].toReal());
    totals.paidNet = row[10].toReal();
    totals.paidWithoutDate = static_cast<qint64>(row[11].toReal());
    return totals;
}

// Cuts one page of a payslip set: the conditions go into the inner query l, and sorting, joins and
// the cut are done around it.
std::vector<HrPayslipLine> loadHrPayslipPage(AppDatabase& db, const QString& tenantId, HrPayslipSet set, const HrPayslipFilter& f,
                                             const HrReportPage& page)
{
    const ReportSqlFilter filter = payslipConditions(tenantId, set, f);
    const bool paid = set == HrPayslipSet::Paid;
    // Newest first. A paid payslip without a payment date takes its period's end instead, and the
    // id settles equal dates, without which a row could appear on two pages or on none.
    const QString own = paid ? QStringLiteral("COALESCE(l.paid, l.pe) DESC, l.id") : QStringLiteral("l.ps DESC, l.id");
    // The id is turned round as well, making this the exact mirror of the own order.
    const QString ownReversed = paid ? QStringLiteral("COALESCE(l.paid, l.pe) ASC, l.id DESC") : QStringLiteral("l.ps ASC, l.id DESC");
    // Maps a column's label key to its sort expression, written with the aliases l, e, dp, cu and
    // ac. Amounts are multiplied by the rate so that different currencies compare; months sort as
    // one number, 202412 before 202501. Payslips without a payment date sort as -1, and missing
    // names sort under the dash.
    const std::map<QString, QString> sortable{
        {QStringLiteral("payrollMonth"), QStringLiteral("(l.py * 100 + l.pm)")},
        {QStringLiteral("attendanceEmployee"), QStringLiteral("lower(COALESCE(e.name, '—'))")},
        {QStringLiteral("department"), QStringLiteral("lower(COALESCE(dp.name, '—'))")},
        {QStringLiteral("basicSalary"), QStringLiteral("(l.basic * l.rate)")},
        {QStringLiteral("payrollOvertime"), QStringLiteral("(l.ot * l.rate)")},
        {QStringLiteral("payrollEarnings"), QStringLiteral("(l.earn * l.rate)")},
        {QStringLiteral("payrollDeductions"), QStringLiteral("(l.ded * l.rate)")},
        {QStringLiteral("payrollNetSalary"),
         paid ? QStringLiteral("COALESCE(l.paid_base, (l.earn - l.ded) * l.rate)") : QStringLiteral("((l.earn - l.ded) * l.rate)")},
        {QStringLiteral("hrUnpaidLeaveDays"), QStringLiteral("l.uld")},
        {QStringLiteral("advancedSalary"), QStringLiteral("(l.adv * l.rate)")},
        {QStringLiteral("hrLoanInstallment"), QStringLiteral("(l.loan * l.rate)")},
        {QStringLiteral("hrOtherDeductions"), QStringLiteral("(max(0, l.ded - l.adv - l.loan) * l.rate)")},
        {QStringLiteral("currency"), QStringLiteral("COALESCE(cu.symbol, '')")},
        {QStringLiteral("status"), QStringLiteral("(l.st = 'paid')")},
        {QStringLiteral("payrollPaidOn"), QStringLiteral("COALESCE(l.paid, -1)")},
        {QStringLiteral("paidAccount"), QStringLiteral("lower(COALESCE(ac.name, '—'))")},
    };
    const QString order = hrPageOrder(page, own, ownReversed, sortable);
    // Only the tables the order names are joined: each is a look-up for every payslip sorted.
    SqlArgs args = filter.variables();
    QString joins;
    // The joins are chosen by searching the order's text for an alias with its dot, so a sort
    // expression on a further table needs its own test and join here. The department is reached
    // through the employee, hence both joins for it.
    const bool byDepartment = order.contains(QStringLiteral("dp."));
    if (byDepartment || order.contains(QStringLiteral("e."))) {
        // The conditions stand in the ON part so that a payslip whose employee is deleted stays on
        // the page with an empty name; in a WHERE they would drop it, and the page would no longer
        // match the totals.
        joins += QStringLiteral(" LEFT JOIN employees e ON e.id = l.emp AND e.is_deleted = 0 AND e.tenant_id = ?");
        args.push_back(SqlValue(tenantId));
    }
    if (byDepartment)
        joins += QStringLiteral(" LEFT JOIN departments dp ON dp.id = e.department_id AND dp.tenant_id = e.tenant_id");
    if (order.contains(QStringLiteral("cu."))) {
        joins += QStringLiteral(" LEFT JOIN currencies cu ON cu.id = l.cur AND cu.tenant_id = ?");
        args.push_back(SqlValue(tenantId));
    }
    if (order.contains(QStringLiteral("ac."))) {
        joins += QStringLiteral(" LEFT JOIN accounts ac ON ac.id = l.acc AND ac.tenant_id = ?");
        args.push_back(SqlValue(tenantId));
    }
    // Values follow the placeholders' order: the inner filter's, the joins', then limit and
    // offset. A negative limit would mean no limit to SQLite, so it is raised to 0, which gives an
    // empty page. Offset 30 with limit 15 gives rows 31 to 45.
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    // Each payslip is one kept row with its rate and payment, so the page is cut in one pass that
    // keeps only the rows up to its end. Names come from the lookups.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT l.id, l.emp, l.py, l.pm, l.pe, l.basic, l.ot, l.earn, l.ded, l.adv, l.loan, l.uld, l.cur, l.st, l.paid, l.acc,"
                       " l.rate, l.paid_base, l.cal FROM (")
            + payslipLines(filter.where(), true, true, true) + QStringLiteral(") l") + joins + QStringLiteral(" ORDER BY ") + order
            + QStringLiteral(" LIMIT ? OFFSET ?"),
        args);
    std::vector<HrPayslipLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // The indexes follow the outer SELECT, 0 for l.id to 18 for l.cal; a column put in the
        // middle shifts the ones after it.
        HrPayslipLine line;
        line.id = row[0].toText();
        line.employeeId = row[1].toText();
        line.periodYear = static_cast<int>(row[2].toInt());
        line.periodMonth = static_cast<int>(row[3].toInt());
        line.periodEnd = QDateTime::fromSecsSinceEpoch(row[4].toInt());
        line.basicSalary = row[5].toReal();
        line.overtimeAmount = row[6].toReal();
        line.earnings = row[7].toReal();
        line.deductions = row[8].toReal();
        line.advanceRecovered = row[9].toReal();
        line.loanDeduction = row[10].toReal();
        line.unpaidLeaveDays = row[11].toInt();
        line.currencyId = optionalText(row[12]);
        line.status = row[13].toText();
        line.paidDate = optionalMoment(row[14]);
        line.paidFromAccountId = optionalText(row[15]);
        line.rate = row[16].toReal();
        // NULL is kept as none rather than 0, since paidNetBase falls back to the computed net
        // only when there is no value.
        line.paidBase = row[17].isNull() ? std::nullopt : std::optional<double>(row[17].toReal());
        line.calendar = row[18].toText();
        lines.push_back(line);
    }
    return lines;
}
