#include "domain/reports/hr_benefit_report_queries.h"

#include "database/app_database.h"
#include "domain/hr/hr_rules.h"

#include <algorithm>
#include <map>

namespace {

std::optional<QString> optionalText(const SqlValue& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toText());
}
std::optional<double> positiveRate(const SqlValue& value)
{
    return !value.isNull() && value.toReal() > 0 ? std::optional<double>(value.toReal()) : std::nullopt;
}

// A repayment's base amount as the books kept it. An old row kept 0 there: then the loan's
// rate, and only without one today's rate of the loan's currency (1 when not above 0).
const QString kTodaysRate = QStringLiteral(
    "COALESCE((SELECT CASE WHEN c.exchange_rate > 0 THEN c.exchange_rate ELSE 1 END FROM currencies c"
    " WHERE c.id = l.currency_id AND c.tenant_id = l.tenant_id), 1)");
const QString kNoBase = QStringLiteral("(r.base_amount = 0 AND r.amount <> 0)");
QString repaymentBase()
{
    return QStringLiteral("(CASE WHEN NOT ") + kNoBase + QStringLiteral(" THEN r.base_amount WHEN l.exchange_rate_at_loan > 0"
                                                                        " THEN r.amount * l.exchange_rate_at_loan ELSE r.amount * ")
           + kTodaysRate + QStringLiteral(" END)");
}
QString repaymentAtToday()
{
    return QStringLiteral("(") + kNoBase + QStringLiteral(" AND NOT COALESCE(l.exchange_rate_at_loan > 0, 0))");
}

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

double HrAdvanceLine::due() const
{
    return std::max(0.0, amount - recovered);
}

bool HrAdvanceLine::isDue() const
{
    return amount - (recovered - recoveredUnpaid) > 0.009;
}

namespace {

// An advance's own figures, on the advance row a: the rate of its first posting, what was
// recovered of it (the sums of EmployeeAdvanceService::recoveredByAdvance) and what payslips not
// yet paid recovered. The first posting is the row of least rowid, whose rate min() carries: read
// from the advance rows' own index alone, where an ORDER BY would take the reference index that
// lists the rows in rowid order and read each from the table.
const QString kPostedRate = QStringLiteral(
    "(SELECT rate FROM (SELECT c.exchange_rate_at_entry AS rate, min(c.rowid) FROM currency_ledger_entries c"
    " INDEXED BY idx_currency_ledger_entries_advance_rate WHERE c.reference_id = a.id"
    " AND c.reference_type = 'employee_advance' AND c.tenant_id = a.tenant_id))");
const QString kRecovered = QStringLiteral(
    "(SELECT total(w.amount) FROM employee_advance_recoveries w WHERE w.advance_id = a.id AND w.tenant_id = a.tenant_id)");
const QString kRecoveredUnpaid = QStringLiteral(
    "(SELECT total(v.amount) FROM employee_advance_recoveries v LEFT JOIN payroll_records p"
    " ON p.id = v.payroll_record_id AND p.tenant_id = v.tenant_id"
    " WHERE v.advance_id = a.id AND v.tenant_id = a.tenant_id AND COALESCE(p.status, '') <> 'paid')");
// The posting rate when above 0 (none otherwise), and the rate the advance is valued at: that,
// else today's rate of its currency (1 when not above 0).
const QString kPositivePostedRate = QStringLiteral("NULLIF(max(") + kPostedRate + QStringLiteral(", 0), 0)");
QString todaysRate(const QString& currency, const QString& tenant)
{
    return QStringLiteral("COALESCE((SELECT CASE WHEN cu.exchange_rate > 0 THEN cu.exchange_rate ELSE 1 END FROM currencies cu WHERE cu.id = ")
           + currency + QStringLiteral(" AND cu.tenant_id = ") + tenant + QStringLiteral("), 1)");
}
const QString kAdvanceRate = QStringLiteral("COALESCE(") + kPositivePostedRate + u',' + todaysRate(QStringLiteral("a.currency_id"), QStringLiteral("a.tenant_id")) + u')';
// What was recovered of the advance when no recovery of it is below 0, else none.
const QString kRecoveredNoneBelowZero = QStringLiteral(
    "(SELECT CASE WHEN min(g.amount) < 0 THEN NULL ELSE total(g.amount) END FROM employee_advance_recoveries g"
    " WHERE g.advance_id = a.id AND g.tenant_id = a.tenant_id)");
// HrAdvanceLine::isDue, in SQL, with what recovered and recoveredUnpaid stand for. An advance
// still owing more than 0.009 after every recovery, none of them below 0, owes at least that
// after its paid ones alone: due without reading a payslip. Only the others read the status of
// each recovery's payslip, a row apart in the payslips' table.
QString isDueOf(const QString& amount, const QString& noneBelowZero, const QString& recovered, const QString& unpaid)
{
    return QStringLiteral("((") + noneBelowZero + QStringLiteral(" IS NOT NULL AND ") + amount + QStringLiteral(" - ") + noneBelowZero
           + QStringLiteral(" > 0.009) OR ") + amount + QStringLiteral(" - (") + recovered + QStringLiteral(" - ") + unpaid
           + QStringLiteral(") > 0.009)");
}
QString advanceIsDue()
{
    return isDueOf(QStringLiteral("a.amount"), kRecoveredNoneBelowZero, kRecovered, kRecoveredUnpaid);
}

// The advances of the tab before its status chip.
ReportSqlFilter advanceRowConditions(const QString& tenantId, const HrBenefitFilter& f)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    filter.add(QStringLiteral("a.is_deleted = 0"));
    filter.dateRange(QStringLiteral("a.advance_date"), f.scope.from, f.scope.to);
    // Unless one employee is chosen, the advances are read in the book's order and each tested
    // against the scoped staff: probing each employee's advances reads a page apart for each.
    addHrEmployeeScope(filter, f.scope.employeeId ? QStringLiteral("a.employee_id") : QStringLiteral("+a.employee_id"), tenantId, f.scope);
    return filter;
}

ReportSqlFilter advanceConditions(const QString& tenantId, const HrBenefitFilter& f)
{
    ReportSqlFilter filter = advanceRowConditions(tenantId, f);
    if (f.advanceStatus == QStringLiteral("due"))
        filter.add(advanceIsDue());
    else if (f.advanceStatus == QStringLiteral("received"))
        filter.add(QStringLiteral("NOT ") + advanceIsDue());
    return filter;
}

const QString kAdvanceColumns = QStringLiteral(
    "a.id, a.advance_number, a.advance_date, a.employee_id, COALESCE(a.department_id, e.department_id, ''), a.amount, a.currency_id,");
const QString kAdvanceFigures = kPostedRate + u',' + QStringLiteral(" COALESCE(a.paid_from_account_id, ''), a.paid_by, ") + kRecovered + u','
                                + kRecoveredUnpaid;
const QString kAdvanceOwnOrder = QStringLiteral("a.advance_date DESC, a.created_at DESC, a.rowid DESC");

HrAdvanceLine advanceLineOf(const std::vector<SqlValue>& row)
{
    return {row[0].toText(),   row[1].toText(),     QDateTime::fromSecsSinceEpoch(row[2].toInt()), row[3].toText(),
            row[4].toText(),   row[5].toReal(),     optionalText(row[6]),                          positiveRate(row[7]),
            row[8].toText(),   row[9].toText(),     row[10].toReal(),                              row[11].toReal()};
}

} // namespace

std::vector<HrAdvanceLine> loadHrAdvances(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    const ReportSqlFilter filter = advanceConditions(tenantId, f);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT ") + kAdvanceColumns + kAdvanceFigures
            + QStringLiteral(" FROM employee_advances a LEFT JOIN employees e ON e.id = a.employee_id AND e.tenant_id = a.tenant_id ")
            + filter.where() + QStringLiteral(" ORDER BY ") + kAdvanceOwnOrder,
        filter.variables());
    std::vector<HrAdvanceLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows)
        lines.push_back(advanceLineOf(row));
    return lines;
}

HrAdvanceTotals loadHrAdvanceTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    const ReportSqlFilter filter = advanceRowConditions(tenantId, f);
    // Each advance's rate and recovered sum read once, the chip tested on them, then summed as the
    // tab sums its rows. LIMIT -1 keeps each level a co-routine: neither flattened, which would
    // read the sums again for every use, nor written to a table of its own first. Under the chip
    // the sum is read with its sign's guard, and what payslips not yet paid recovered only for an
    // advance the guarded sum does not settle (isDueOf).
    const bool chip = f.advanceStatus == QStringLiteral("due") || f.advanceStatus == QStringLiteral("received");
    const QString own = QStringLiteral("SELECT a.amount AS amount, a.currency_id AS cur, a.tenant_id AS t, ") + kPositivePostedRate
                        + QStringLiteral(" AS posted, ");
    QString figures = own + kRecovered + QStringLiteral(" AS recovered FROM employee_advances a ") + filter.where();
    QString chosen;
    if (chip) {
        // The plain sum is read again only for an advance with a recovery below 0.
        figures = QStringLiteral("SELECT amount, cur, t, posted, aid, guarded, COALESCE(guarded, (SELECT total(w.amount) FROM"
                                 " employee_advance_recoveries w WHERE w.advance_id = aid AND w.tenant_id = t)) AS recovered FROM (")
                  + own + QStringLiteral("a.id AS aid, ") + kRecoveredNoneBelowZero + QStringLiteral(" AS guarded FROM employee_advances a ")
                  + filter.where() + QStringLiteral(" LIMIT -1)");
        const QString unpaid = QStringLiteral(
            "(SELECT total(v.amount) FROM employee_advance_recoveries v LEFT JOIN payroll_records p ON p.id = v.payroll_record_id"
            " AND p.tenant_id = v.tenant_id WHERE v.advance_id = aid AND v.tenant_id = t AND COALESCE(p.status, '') <> 'paid')");
        chosen = (f.advanceStatus == QStringLiteral("due") ? QStringLiteral(" WHERE ") : QStringLiteral(" WHERE NOT "))
                 + isDueOf(QStringLiteral("amount"), QStringLiteral("guarded"), QStringLiteral("recovered"), unpaid);
    }
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT count(*), total(amount * rate), total(recovered * rate), total(max(0.0, amount - recovered) * rate),"
                       " total(posted IS NULL AND cur IS NOT NULL) FROM (SELECT amount, cur, posted, recovered, COALESCE(posted, ")
            + todaysRate(QStringLiteral("cur"), QStringLiteral("t")) + QStringLiteral(") AS rate FROM (") + figures
            + QStringLiteral(" LIMIT -1)") + chosen + QStringLiteral(" LIMIT -1)"),
        filter.variables());
    HrAdvanceTotals totals;
    if (!result.rows.empty()) {
        const auto& row = result.rows.front();
        totals = {row[0].toInt(), row[1].toReal(), row[2].toReal(), row[3].toReal(), row[4].toInt()};
    }
    return totals;
}

std::vector<HrAdvanceLine> loadHrAdvancePage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                             const HrReportPage& page)
{
    const ReportSqlFilter filter = advanceConditions(tenantId, f);
    const QString ownReversed = QStringLiteral("a.advance_date ASC, a.created_at ASC, a.rowid ASC");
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
    SqlArgs args = filter.variables();
    args.push_back(SqlValue(qint64(std::max(0, page.limit))));
    args.push_back(SqlValue(qint64(std::max(0, page.offset))));
    // The page is cut first; only its advances have their figures read. The joins serve the order.
    const SqlResult cut = db.customSelect(
        QStringLiteral("SELECT a.rowid FROM employee_advances a LEFT JOIN employees e ON e.id = a.employee_id AND e.tenant_id = a.tenant_id"
                       " LEFT JOIN employees se ON se.id = a.employee_id AND se.tenant_id = a.tenant_id AND se.is_deleted = 0"
                       " LEFT JOIN departments dp ON dp.id = COALESCE(a.department_id, e.department_id) AND dp.tenant_id = a.tenant_id"
                       " LEFT JOIN currencies cu ON cu.id = a.currency_id AND cu.tenant_id = a.tenant_id"
                       " LEFT JOIN accounts ac ON ac.id = a.paid_from_account_id AND ac.tenant_id = a.tenant_id ")
            + filter.where() + QStringLiteral(" ORDER BY ") + hrPageOrder(page, kAdvanceOwnOrder, ownReversed, sortable)
            + QStringLiteral(" LIMIT ? OFFSET ?"),
        args);
    std::vector<HrAdvanceLine> lines;
    lines.reserve(cut.rows.size());
    for (const auto& at : cut.rows) {
        const SqlResult one = db.customSelect(
            QStringLiteral("SELECT ") + kAdvanceColumns + kAdvanceFigures
                + QStringLiteral(" FROM employee_advances a LEFT JOIN employees e ON e.id = a.employee_id AND e.tenant_id = a.tenant_id"
                                 " WHERE a.rowid = ?"),
            {at[0]});
        if (!one.rows.empty())
            lines.push_back(advanceLineOf(one.rows.front()));
    }
    return lines;
}

double HrLoanLine::outstanding() const
{
    return loanOutstanding(amount, {repaid});
}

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
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), row[1].toText(), QDateTime::fromSecsSinceEpoch(row[2].toInt()), row[3].toText(), row[4].toText(),
                         row[5].toReal(), optionalText(row[6]), positiveRate(row[7]), static_cast<int>(row[8].toInt()), row[9].toText(),
                         row[10].toText(), row[11].toText(), row[12].toReal()});
    return lines;
}

HrRepaymentTotals loadHrRepaymentTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f)
{
    const ReportSqlFilter filter = repaymentConditions(tenantId, f);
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

std::vector<HrRepaymentLine> loadHrRepaymentPage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                                 const HrReportPage& page)
{
    const ReportSqlFilter filter = repaymentConditions(tenantId, f);
    const QString own = QStringLiteral("r.repayment_date DESC, r.id");
    const QString ownReversed = QStringLiteral("r.repayment_date ASC, r.id DESC");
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
    if (page.sortKey == QStringLiteral("srNo")) {
        order = page.ascending ? own : ownReversed;
    } else if (page.sortKey) {
        const auto found = sortable.find(*page.sortKey);
        if (found != sortable.end())
            order = found->second + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
    }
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
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), row[2].toText(), row[3].toText(), row[4].toText(),
                         row[5].toReal(), row[6].toReal(), row[7].toInt() != 0, row[8].toText(), row[9].toText(), optionalText(row[10])});
    return lines;
}
