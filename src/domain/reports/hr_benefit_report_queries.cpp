/*
 * Reads employee advances, employee loans and loan repayments for the report tabs, as full lists,
 * single pages and totals. Each query is put together from shared SQL fragments that rely on fixed
 * table aliases, and from a filter whose condition text and bound values must be used together and
 * in the same order. Pages and totals of a tab take their conditions from the same function, so a
 * total covers the rows of its pages. Advance totals without a date bound come from kept sums
 * instead. Result rows are read by column position, so a select list and the code that reads it
 * have to change together.
 */
#include "domain/reports/hr_benefit_report_queries.h"

#include "database/app_database.h"
#include "database/employee_advance_figures.h"
#include "database/employee_advance_sums.h"
#include "domain/hr/hr_rules.h"

#include <algorithm>
#include <map>

namespace {

// Only SQL NULL becomes "none"; an empty text stays a present, empty value.
std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}
// A stored rate of 0 or below is treated like NULL, so a line carries either a usable rate or
// none.
std::optional<double> positiveRate(const SqlValue& value)
{
    return !value.isNull() && value.toReal() > 0 ? std::optional<double>(value.toReal()) : std::nullopt;
}

// A repayment's base amount as the books kept it. An old row kept 0 there: then the loan's
// rate, and only without one today's rate of the loan's currency (1 when not above 0).
const QString kTodaysRate = QStringLiteral(
    "COALESCE((SELECT CASE WHEN c.exchange_rate > 0 THEN c.exchange_rate ELSE 1 END FROM currencies c"
    " WHERE c.id = l.currency_id AND c.tenant_id = l.tenant_id), 1)");
// The amount is tested too, because a repayment of 0 rightly has a base of 0 and needs no
// replacement rate.
const QString kNoBase = QStringLiteral("(r.base_amount = 0 AND r.amount <> 0)");
QString repaymentBase()
{
    return QStringLiteral("(CASE WHEN NOT ") + kNoBase + QStringLiteral(" THEN r.base_amount WHEN l.exchange_rate_at_loan > 0"
                                                                        " THEN r.amount * l.exchange_rate_at_loan ELSE r.amount * ")
           + kTodaysRate + QStringLiteral(" END)");
}
// Gives 1 for just those repayments that repaymentBase values at today's rate, so the two must
// keep the same conditions. The COALESCE is needed because a NULL loan rate makes the comparison
// NULL, and NOT NULL would again be NULL instead of 1.
QString repaymentAtToday()
{
    return QStringLiteral("(") + kNoBase + QStringLiteral(" AND NOT COALESCE(l.exchange_rate_at_loan > 0, 0))");
}

// The period is tested on the repayment's date and the employee on the loan, since the employee is
// read from l. The resulting conditions therefore need both r and l in the query.
ReportSqlFilter repaymentConditions(const QString& tenantId, const HrBenefitFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("r.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("r.repayment_date"), f.scope.from, f.scope.to);
    filter.eq(QStringLiteral("r.source"), f.repaymentSource);
    addHrEmployeeScope(filter, QStringLiteral("l.employee_id"), tenantId, f.scope);
    return filter;
}

// Repayments of deleted loans never show.
const QString kRepaymentsJoined = QStringLiteral(
    " FROM hr_loan_repayments r JOIN hr_loans l ON l.id = r.loan_id AND l.tenant_id = r.tenant_id AND l.is_deleted = 0 ");

} // namespace

// Never negative: an advance of 100 with 130 recovered has 0 due, not -30.
double HrAdvanceLine::due() const
{
    return std::max(0.0, amount - recovered);
}

bool HrAdvanceLine::isDue() const
{
    return amount - (recovered - recoveredUnpaid) > 0.009;
}

namespace {

// An advance's own figures, on the advance row a and its kept figures k (employee_advance_figures,
// one look-up): the rate of its first posting, what was recovered of it (the sums of
// EmployeeAdvanceService::recoveredByAdvance, kept in cents) and the part of that by payslips not
// yet paid.
const QString kFiguresJoined = QStringLiteral(
    " LEFT JOIN employee_advance_figures k ON k.tenant_id = a.tenant_id AND k.advance_id = a.id ");
// The fragments from here on are concatenated while the program initialises its globals, in the
// order they stand in the file. A fragment must stay below the ones it is built from, or it would
// be joined from an empty string.
const QString kPostedRate = QStringLiteral("k.posted_rate");
const QString kRecovered = employeeAdvanceRecoveredSql(QStringLiteral("k"));
// Cents become currency units here: 2500 recovered and 2000 paid give 5.0. An advance without a
// figures row has NULL in both columns through the left join and comes out as 0.
const QString kRecoveredUnpaid = QStringLiteral("((coalesce(k.recovered_cents, 0) - coalesce(k.paid_cents, 0)) / 100.0)");
// The posting rate when above 0 (none otherwise), and the rate the advance is valued at: that,
// else today's rate of its currency (1 when not above 0).
const QString kPositivePostedRate = QStringLiteral("NULLIF(max(") + kPostedRate + QStringLiteral(", 0), 0)");
// Both arguments are SQL column expressions pasted into the text, not values. A missing currency,
// an unknown one and a rate that is NULL or not above 0 all end as 1, so a product with this rate
// never turns NULL because of it.
QString todaysRate(const QString& currency, const QString& tenant)
{
    return QStringLiteral("COALESCE((SELECT CASE WHEN cu.exchange_rate > 0 THEN cu.exchange_rate ELSE 1 END FROM currencies cu WHERE cu.id = ")
           + currency + QStringLiteral(" AND cu.tenant_id = ") + tenant + QStringLiteral("), 1)");
}
// With a posted rate of 1.25 the advance stays at 1.25 even if its currency stands at 1.4 today. A
// posted rate of 0 or below is raised to 0 by max and turned into NULL by NULLIF, and a NULL one
// stays NULL, so both fall through to 1.4.
const QString kAdvanceRate = QStringLiteral("COALESCE(") + kPositivePostedRate + u',' + todaysRate(QStringLiteral("a.currency_id"), QStringLiteral("a.tenant_id")) + u')';
// HrAdvanceLine::isDue in SQL: more than 0.009 owed after what paid payslips recovered.
QString advanceIsDue()
{
    // One test serves the status chip, plain for "due" and negated for "received", and the sort by
    // status, so filter and order agree on which advances are owed.
    return QStringLiteral("(a.amount - ") + employeeAdvancePaidSql(QStringLiteral("k")) + QStringLiteral(" > 0.009)");
}

// The advances of the tab before its status chip.
ReportSqlFilter advanceRowConditions(const QString& tenantId, const HrBenefitFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    filter.add(QStringLiteral("a.is_deleted = 0"));
    // The "+" put before the employee column below leaves its value unchanged but stops SQLite
    // from using an index on that column for the condition.
    filter.dateRange(QStringLiteral("a.advance_date"), f.scope.from, f.scope.to);
    // Unless one employee is chosen, the advances are read in the book's order and each tested
    // against the scoped staff: probing each employee's advances reads a page apart for each.
    addHrEmployeeScope(filter, f.scope.employeeId ? QStringLiteral("a.employee_id") : QStringLiteral("+a.employee_id"), tenantId, f.scope);
    return filter;
}

// The conditions of the tab with its status chip, on the advance row and its figures k.
ReportSqlFilter advanceConditions(const QString& tenantId, const HrBenefitFilter& f)
{
    // A status other than "due" or "received", or none, adds no condition and shows both kinds.
    // Because the status test reads k, a query with these conditions has to include
    // kFiguresJoined.
    ReportSqlFilter filter = advanceRowConditions(tenantId, f);
    if (f.advanceStatus == QStringLiteral("due"))
        filter.add(advanceIsDue());
    else if (f.advanceStatus == QStringLiteral("received"))
        filter.add(QStringLiteral("NOT ") + advanceIsDue());
    return filter;
}

// These are columns 0 to 6 of advanceLineOf, and the trailing comma expects kAdvanceFigures right
// after it. The department recorded on the advance wins over the employee's own one, with an empty
// text when neither is set.
const QString kAdvanceColumns = QStringLiteral(
    "a.id, a.advance_number, a.advance_date, a.employee_id, COALESCE(a.department_id, e.department_id, ''), a.amount, a.currency_id,");
// Columns 7 to 11. The posted rate is selected raw, and positiveRate drops it when it is not above
// 0, so the line shows no rate where kAdvanceRate falls back to today's.
const QString kAdvanceFigures = kPostedRate + u',' + QStringLiteral(" COALESCE(a.paid_from_account_id, ''), a.paid_by, ") + kRecovered + u','
                                + kRecoveredUnpaid;
// Creation time and then rowid settle advances of the same date. Without a definite last key, rows
// with equal dates could appear on two pages or on none.
const QString kAdvanceOwnOrder = QStringLiteral("a.advance_date DESC, a.created_at DESC, a.rowid DESC");
// The employee is joined loosely and without a test for deletion, so an advance stays in the list
// when its employee is deleted or has no row.
const QString kAdvanceRowsJoined = QStringLiteral(
    " FROM employee_advances a LEFT JOIN employees e ON e.id = a.employee_id AND e.tenant_id = a.tenant_id") + kFiguresJoined;

// The values fill the members of HrAdvanceLine in order, from the positions set by kAdvanceColumns
// and kAdvanceFigures. Inserting a column in either list shifts every later index here. Dates are
// stored as seconds since 1970.
HrAdvanceLine advanceLineOf(const std::vector<SqlValue>& row)
{
    return {row[0].toText(),   row[1].toText(),     QDateTime::fromSecsSinceEpoch(row[2].toInt()), row[3].toText(),
            row[4].toText(),   row[5].toReal(),     optionalText(row[6]),                          positiveRate(row[7]),
            row[8].toText(),   row[9].toText(),     row[10].toReal(),                              row[11].toReal()};
}

} // namespace

// The whole list at once in the tab's own order, under the same conditions as the pages and the
// dated totals.
std::vector<HrAdvanceLine> loadHrAdvances(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    const ReportSqlFilter filter = advanceConditions(tenantId, f);
    const SqlResult result = db.customSelect(QStringLiteral("SELECT ") + kAdvanceColumns + kAdvanceFigures + kAdvanceRowsJoined
                                                 + filter.where() + QStringLiteral(" ORDER BY ") + kAdvanceOwnOrder,
                                             filter.variables());
    std::vector<HrAdvanceLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows)
        lines.push_back(advanceLineOf(row));
    return lines;
}

namespace {

// Over all dates the totals are the kept sums of the scoped employees' advances: a few rows each
// instead of every advance and its figures. Those at today's rate are valued at it here.
HrAdvanceTotals keptAdvanceTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    // The chip is answered by the due flag stored on the sum rows, not by advanceIsDue(), because
    // single advances are not read on this path.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    if (f.advanceStatus == QStringLiteral("due"))
        filter.add(QStringLiteral("s.due = 1"));
    else if (f.advanceStatus == QStringLiteral("received"))
        filter.add(QStringLiteral("s.due = 0"));
    addHrEmployeeScope(filter, QStringLiteral("s.employee_id"), tenantId, f.scope);
    // Sums are stored in millionths: 150000000 is 150.0. A row flagged at_today is multiplied by
    // the currency's present rate, so at 1.2 it gives 180. The other rows are multiplied by 1 and
    // stay 150. The last column counts the advances in flagged rows.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT total(advances), total(amount * rate), total(recovered * rate), total(owed * rate), total(at_today * advances)"
                       " FROM (SELECT s.advances AS advances, s.amount / 1000000.0 AS amount, s.recovered / 1000000.0 AS recovered,"
                       " s.owed / 1000000.0 AS owed, s.at_today AS at_today, CASE WHEN s.at_today THEN ")
            + todaysRate(QStringLiteral("s.currency_id"), QStringLiteral("s.tenant_id")) + QStringLiteral(" ELSE 1 END AS rate FROM ")
            + kEmployeeAdvanceSumsTable + QStringLiteral(" s ") + filter.where() + u')',
        filter.variables());
    HrAdvanceTotals totals;
    if (!result.rows.empty()) {
        const auto& row = result.rows.front();
        // SQLite's total() returns a floating-point number even for counts, and 0.0 over no rows,
        // hence the conversion from real for the two counts.
        totals = {qint64(row[0].toReal()), row[1].toReal(), row[2].toReal(), row[3].toReal(), qint64(row[4].toReal())};
    }
    return totals;
}

} // namespace

// Both paths fill the same five values in the same order: number of advances, amount, recovered,
// owed, and how many were valued at today's rate.
HrAdvanceTotals loadHrAdvanceTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    // One bound alone already rules out the kept sums, as they are read without any date
    // condition.
    if (!f.scope.from && !f.scope.to)
        return keptAdvanceTotals(db, tenantId, f);
    // Each advance's rate, recovered sum and status come from its kept figures: one look-up each,
    // summed as the tab sums its rows.
    const ReportSqlFilter filter = advanceConditions(tenantId, f);
    // What is owed is cut off at 0 for each advance before summing, so one recovered beyond its
    // amount does not lower the debt of others: amount 100, recovered 130 and rate 2 add 200, 260
    // and 0. The last column counts advances that have a currency but no usable posted rate. Only
    // a and k are joined, so the conditions may name no other table.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT count(*), total(amount * rate), total(recovered * rate), total(max(0.0, amount - recovered) * rate),"
                       " total(posted IS NULL AND cur IS NOT NULL) FROM (SELECT a.amount AS amount, a.currency_id AS cur, ")
            + kPositivePostedRate + QStringLiteral(" AS posted, ") + kRecovered + QStringLiteral(" AS recovered, ") + kAdvanceRate
            + QStringLiteral(" AS rate FROM employee_advances a") + kFiguresJoined + filter.where() + u')',
        filter.variables());
    HrAdvanceTotals totals;
    if (!result.rows.empty()) {
        const auto& row = result.rows.front();
        totals = {row[0].toInt(), row[1].toReal(), row[2].toReal(), row[3].toReal(), row[4].toInt()};
    }
    return totals;
}

// Works in two steps: the first query sorts, filters and cuts down to rowids, the second reads the
// full columns of each advance found.
std::vector<HrAdvanceLine> loadHrAdvancePage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                             const HrReportPage& page)
{
    const ReportSqlFilter filter = advanceConditions(tenantId, f);
    // Every key of kAdvanceOwnOrder is turned round, including the tie-breakers, so the reversed
    // list is the exact mirror and its pages do not overlap.
    const QString ownReversed = QStringLiteral("a.advance_date ASC, a.created_at ASC, a.rowid ASC");
    // Money columns sort by converted value, so 10 at rate 5 ranks above 30 at rate 1. Names are
    // compared in lower case with "—" for a missing one. The employee name comes from se, which
    // leaves out deleted employees, while the department fallback uses e, which does not. An
    // advance without a matching currency sorts under the base currency's symbol.
    const std::map<QString, QString> sortable{
        {QStringLiteral("date"), QStringLiteral("a.advance_date")},
        {QStringLiteral("advanceNo"), QStringLiteral("a.advance_number")},
        {QStringLiteral("attendanceEmployee"), QStringLiteral("lower(COALESCE(se.name, '—'))")},
        {QStringLiteral("department"), QStringLiteral("lower(COALESCE(dp.name, '—'))")},
        {QStringLiteral("newAdvance"), QStringLiteral("(a.amount * ") + kAdvanceRate + u')'},
        {QStringLiteral("hrRecovered"), u'(' + kRecovered + QStringLiteral(" * ") + kAdvanceRate + u')'},
        {QStringLiteral("totalAdvanceDue"), QStringLiteral("(max(0.0, a.amount - ") + kRecovered + QStringLiteral(") * ") + kAdvanceRate + u')'},
        {QStringLiteral("currency"), QStringLiteral("COALESCE(cu.symbol, (SELECT b.symbol FROM currencies b WHERE b.tenant_id = a.tenant_id"
                                                    " AND b.is_base ORDER BY b.rowid LIMIT 1), '')")},
        {QStringLiteral("paidAccount"), QStringLiteral("lower(COALESCE(ac.name, '—'))")},
        {QStringLiteral("paidBy"), QStringLiteral("(a.paid_by = 'bank')")},
        {QStringLiteral("status"), advanceIsDue()},
    };
    // The limit and offset placeholders stand last in the statement, so their values must follow
    // those of the filter. Negative numbers are raised to 0 because SQLite reads a negative LIMIT
    // as no limit at all.
    SqlArgs args = filter.variables();
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    // The page is cut first; only its advances have their figures read. The joins serve the order.
    const SqlResult cut = db.customSelect(
        QStringLiteral("SELECT a.rowid FROM employee_advances a LEFT JOIN employees e ON e.id = a.employee_id AND e.tenant_id = a.tenant_id"
                       " LEFT JOIN employees se ON se.id = a.employee_id AND se.tenant_id = a.tenant_id AND se.is_deleted = 0"
                       " LEFT JOIN departments dp ON dp.id = COALESCE(a.department_id, e.department_id) AND dp.tenant_id = a.tenant_id"
                       " LEFT JOIN currencies cu ON cu.id = a.currency_id AND cu.tenant_id = a.tenant_id"
                       " LEFT JOIN accounts ac ON ac.id = a.paid_from_account_id AND ac.tenant_id = a.tenant_id")
            + kFiguresJoined + filter.where() + QStringLiteral(" ORDER BY ") + hrPageOrder(page, kAdvanceOwnOrder, ownReversed, sortable)
            + QStringLiteral(" LIMIT ? OFFSET ?"),
        args);
    std::vector<HrAdvanceLine> lines;
    lines.reserve(cut.rows.size());
    // Reading one rowid at a time keeps the order of the cut. A single query over all the rowids
    // would need the sort and its joins again.
    for (const auto& at : cut.rows) {
        const SqlResult one = db.customSelect(
            QStringLiteral("SELECT ") + kAdvanceColumns + kAdvanceFigures + kAdvanceRowsJoined + QStringLiteral(" WHERE a.rowid = ?"), {at[0]});
        // An advance that is no longer found by the second query is passed over, so a page can
        // hold fewer lines than the cut.
        if (!one.rows.empty())
            lines.push_back(advanceLineOf(one.rows.front()));
    }
    return lines;
}

// The repaid sum is handed over as a single repayment, so the rule for what remains of a loan
// stays in loanOutstanding.
double HrLoanLine::outstanding() const
{
    return loanOutstanding(amount, {repaid});
}

// A loan of 500 with 520 repaid is overpaid by 20. A negative loan amount counts as 0, so it does
// not inflate the result.
double HrLoanLine::overpaid() const
{
    return std::max(0.0, repaid - std::max(amount, 0.0));
}

std::vector<HrLoanLine> loadHrLoans(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("l.tenant_id"), tenantId);
    filter.add(QStringLiteral("l.is_deleted = 0"));
    filter.dateRange(QStringLiteral("l.loan_date"), f.scope.from, f.scope.to);
    filter.eq(QStringLiteral("l.loan_type"), f.loanType);
    // Any status other than "settled" selects every loan whose stored status differs from it;
    // without a status both kinds are listed.
    if (f.loanStatus == QStringLiteral("settled"))
        filter.add(QStringLiteral("l.status = 'settled'"));
    else if (f.loanStatus)
        filter.add(QStringLiteral("l.status <> 'settled'"));
    addHrEmployeeScope(filter, QStringLiteral("l.employee_id"), tenantId, f.scope);
    // Everything ever repaid, also outside the period.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT l.id, l.loan_number, l.loan_date, l.employee_id, l.loan_type, l.amount, l.currency_id, l.exchange_rate_at_loan,"
                       " l.installment_count, l.repayment_method, COALESCE(l.payment_account_id, ''), l.status,"
                       " (SELECT total(r.amount) FROM hr_loan_repayments r WHERE r.loan_id = l.id AND r.tenant_id = l.tenant_id)"
                       " FROM hr_loans l ")
            + filter.where() + QStringLiteral(" ORDER BY l.loan_date DESC, l.id"),
        filter.variables());
    std::vector<HrLoanLine> lines;
    lines.reserve(result.rows.size());
    // Columns are taken by position, 0 to 12, in the order of the select list above, the repaid
    // sum being the last.
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), row[1].toText(), QDateTime::fromSecsSinceEpoch(row[2].toInt()), row[3].toText(), row[4].toText(),
                         row[5].toReal(), optionalText(row[6]), positiveRate(row[7]), static_cast<int>(row[8].toInt()), row[9].toText(),
                         row[10].toText(), row[11].toText(), row[12].toReal()});
    return lines;
}

HrRepaymentTotals loadHrRepaymentTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    const ReportSqlFilter filter = repaymentConditions(tenantId, f);
    // max() over the 0 or 1 of repaymentAtToday is 1 as soon as one repayment was valued at
    // today's rate, which tells the caller that the total can move with the currency.
    const SqlResult result = db.customSelect(QStringLiteral("SELECT count(*), total(") + repaymentBase() + QStringLiteral("), max(")
                                                 + repaymentAtToday() + u')' + kRepaymentsJoined + filter.where(),
                                             filter.variables());
    HrRepaymentTotals totals;
    if (!result.rows.empty()) {
        const auto& row = result.rows.front();
        totals = {row[0].toInt(), row[1].toReal(), row[2].toInt() != 0};
    }
    return totals;
}

// Unlike the advance page, one query both cuts the page and reads its columns, since the loan is
// joined anyway and the base is worked out from r, l and the currency.
std::vector<HrRepaymentLine> loadHrRepaymentPage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                                 const HrReportPage& page)
{
    const ReportSqlFilter filter = repaymentConditions(tenantId, f);
    const QString own = QStringLiteral("r.repayment_date DESC, r.id");
    // The id is reversed along with the date, so this is the true mirror of the own order.
    const QString ownReversed = QStringLiteral("r.repayment_date ASC, r.id DESC");
    // The amount sorts by its base value, so currencies compare fairly. A repayment from salary
    // sorts with an empty account name, ahead of every named account and of the "—" of a missing
    // one. An empty note counts as "—".
    const std::map<QString, QString> sortable{
        {QStringLiteral("date"), QStringLiteral("r.repayment_date")},
        {QStringLiteral("hrLoanNo"), QStringLiteral("l.loan_number")},
        {QStringLiteral("attendanceEmployee"), QStringLiteral("lower(COALESCE(e.name, '—'))")},
        {QStringLiteral("department"), QStringLiteral("lower(COALESCE(dp.name, '—'))")},
        {QStringLiteral("amount"), repaymentBase()},
        {QStringLiteral("hrRepaymentSource"), QStringLiteral("r.source")},
        {QStringLiteral("paidAccount"), QStringLiteral("(CASE WHEN r.source = 'salary' THEN '' ELSE lower(COALESCE(ac.name, '—')) END)")},
        {QStringLiteral("attendanceNote"), QStringLiteral("lower(COALESCE(NULLIF(r.note, ''), '—'))")},
    };
    QString order = own;
    // The serial number is no column: ascending means the own order itself and descending its
    // mirror.
    if (page.sortKey == QStringLiteral("srNo")) {
        order = page.ascending ? own : ownReversed;
    } else if (page.sortKey) {
        // The key is only looked up and never written into the SQL; an unknown one leaves the own
        // order. The own order is appended after the chosen column so that equal values still fall
        // in a fixed sequence across pages.
        const auto found = sortable.find(*page.sortKey);
        if (found != sortable.end())
            order = found->second + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
    }
    // The joins come before the conditions in the statement, so their three tenant placeholders
    // take the first values. Adding a placeholder to a join means adding its value here, in the
    // same place.
    SqlArgs args{SqlValue(tenantId), SqlValue(tenantId), SqlValue(tenantId)};
    for (const SqlValue& v : filter.variables())
        args.push_back(v);
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT r.id, r.repayment_date, r.loan_id, l.loan_number, l.employee_id, r.amount, ") + repaymentBase() + u','
            + repaymentAtToday() + QStringLiteral(", r.source, COALESCE(r.account_id, ''), r.note") + kRepaymentsJoined
            + QStringLiteral("LEFT JOIN employees e ON e.id = l.employee_id AND e.tenant_id = ?"
                             " LEFT JOIN departments dp ON dp.id = e.department_id AND dp.tenant_id = ?"
                             " LEFT JOIN accounts ac ON ac.id = r.account_id AND ac.tenant_id = ? ")
            + filter.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
        args);
    std::vector<HrRepaymentLine> lines;
    lines.reserve(result.rows.size());
    // Position 5 is the amount as repaid, 6 its base value and 7 whether that base rests on
    // today's rate. A missing account arrives as an empty text, a missing note as none.
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), row[2].toText(), row[3].toText(), row[4].toText(),
                         row[5].toReal(), row[6].toReal(), row[7].toInt() != 0, row[8].toText(), row[9].toText(), optionalText(row[10])});
    return lines;
}
