/*
 * Reports money advanced or lent to staff, on three tabs: advances, loans and loan repayments.
 * Advances and repayments are paged, with totals read separately from the rows, while loans are
 * read in full and totalled here. Amounts are shown converted, at the rate kept with the record
 * where there is one and at today's rate otherwise, and the headings say which applies. Cells
 * match columns by position, and one filter builder serves every loader, so the totals and the
 * pages of a tab follow the same choices.
 */
#include "features/reports/hr_benefit_reports_screen.h"

#include "features/reports/report_icon_state.h"

#include <QPainter>

namespace {
namespace hr_benefit_reports_screen {

const QString kDash = QStringLiteral("—");

// Twelve columns. The three amounts sit at indexes 5 to 7, and both the row cells and the totals
// row depend on that position.
const QList<HrColumn> kAdvanceColumns{{"srNo", true},      {"date", false, true}, {"advanceNo"},           {"attendanceEmployee"},
                                      {"department"},      {"newAdvance", true},  {"hrRecovered", true},   {"totalAdvanceDue", true},
                                      {"currency"},        {"paidAccount"},       {"paidBy"},              {"status"}};
// Fifteen columns, with the four amounts at indexes 6 to 9. Some of these keys are repeated in
// hiddenByDefault of the loans tab, so renaming one here means renaming it there too.
const QList<HrColumn> kLoanColumns{{"srNo", true},        {"date", false, true},  {"hrLoanNo"},       {"attendanceEmployee"},
                                   {"department"},        {"hrLoanType"},         {"amount", true},   {"hrRepaid", true},
                                   {"hrOutstanding", true}, {"hrOverpaid", true}, {"currency"},       {"hrInstallments", true},
                                   {"hrRepaymentMethod"}, {"paidAccount"},        {"status"}};
// The single amount is at index 5, after the serial, date, loan number, employee and department.
const QList<HrColumn> kRepaymentColumns{{"srNo", true},   {"date", false, true}, {"hrLoanNo"},     {"attendanceEmployee"},
                                        {"department"},   {"amount", true},      {"hrRepaymentSource"}, {"paidAccount"},
                                        {"attendanceNote"}};

ReportCell text(const QString& t)
{
    return ReportCell::ofText(t);
}

QString employeeName(const HrEmployeeRef* e)
{
    return e ? e->name : kDash;
}

// An empty id means no account is recorded and gives a dash. The account lookup is consulted for
// other ids only.
QString accountName(const HrLookups& lookups, const QString& id, const TranslateFunction& tr)
{
    return id.isEmpty() ? kDash : lookups.shownAccount(id, tr);
}

// The heading line and, when any figure is at today's rate, a tile with how many rows are.
void sayWhichRates(ReportModel& model, const char* amountKey, qint64 atToday, const TranslateFunction& tr)
{
    // The key names the amount column the statement is about. With a count of 0 the heading says
    // booked rates and no tile appears; with 3 it says that some figures are at today's rate, and
    // the tile shows 3.
    model.meta << ReportMetaLine{tr(QString::fromLatin1(amountKey)),
                                 tr(atToday > 0 ? QStringLiteral("hrSomeAtTodaysRate") : QStringLiteral("hrValuedAtBookedRates"))};
    if (atToday > 0)
        model.tiles << ReportTile{tr(QStringLiteral("hrFiguresAtTodaysRate")), hrCountCell(atToday), ReportTile::Tone::Neutral,
                                  tr(QStringLiteral("hrSomeAtTodaysRate"))};
}

// Gathers the shared scope and the choices of all three tabs into one filter. The ids read here
// must equal those given to optionsChip in hrBenefitReportTabs, or a chip's choice would not reach
// the loader.
HrBenefitFilter benefitFilterOf(const ReportParams& params)
{
    HrBenefitFilter f;
    f.scope = hrReportFilterOf(params);
    f.advanceStatus = params.choice(QStringLiteral("advanceStatus"));
    f.loanStatus = params.choice(QStringLiteral("loanStatus"));
    f.loanType = params.choice(QStringLiteral("loanType"));
    f.repaymentSource = params.choice(QStringLiteral("repaymentSource"));
    return f;
}

// Makes a chip from a fixed list of options. The id and the label are separate, so the advance and
// loan status chips can both be labelled as status and still keep their choices apart.
ReportFilterSpec optionsChip(const char* id, const char* labelKey, QList<ReportFilterOption> options)
{
    return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(labelKey), std::move(options), {}, {}};
}

// A coin over a hand-drawn note: money lent to staff.
QIcon benefitIcon()
{
    return reportLineIcon([](QPainter& p) {
        p.drawRect(QRectF(1.5, 5.5, 10, 6));
        p.drawEllipse(QPointF(6.5, 8.5), 1.6, 1.6);
        p.drawEllipse(QPointF(11, 4), 2.5, 2.5);
    });
}

} // namespace hr_benefit_reports_screen
} // namespace

// Builds the advances tab without rows. The totals arrive already summed and converted, and go
// straight into the three amount columns.
ReportModel hrAdvanceModel(const HrAdvanceTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_benefit_reports_screen;
    ReportModel model = hrReportModel(kAdvanceColumns, "advanceReport", "Employee_Advances.pdf", tr);
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows), text({}), text({}), text({}),
                                  ReportCell::ofMoney(totals.amount), ReportCell::ofMoney(totals.recovered), ReportCell::ofMoney(totals.due)});
    // Called outside the check for rows, so an empty report still states its rates.
    sayWhichRates(model, "newAdvance", totals.atTodaysRate, tr);
    return hrPagedModel(std::move(model), totals.rows);
}

// Builds one page of advances, numbered on from the offset: an offset of 20 makes the first row
// 21. Each line is converted at its own rate, so two advances in the same currency can be shown at
// different rates.
QList<ReportRow> hrAdvanceRows(const std::vector<HrAdvanceLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_benefit_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    qint64 serial = offset;
    for (const HrAdvanceLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // At the rate the advance was posted at; only one without its ledger row at today's.
        const double rate = l.postedRate.value_or(lookups.rateFor(l.currencyId));
        ReportCell recoveredCell = ReportCell::ofMoney(l.recovered * rate);
        // Part of what was recovered can come from payslips not yet paid, and the cell then
        // carries a hint with that part. The comparison is made before conversion: 0.005 gives no
        // hint, while 20 at a rate of 70 gives one of 1400.
        if (l.recoveredUnpaid > 0.009)
            recoveredCell = recoveredCell.withHint(tr(QStringLiteral("hrRecoveredByUnpaidPayslips")), l.recoveredUnpaid * rate);
        // The department is looked up from the id on the advance itself, not through the employee
        // as in the other two tabs. For the way of payment, every value other than "bank" reads as
        // cash.
        rows.append({{hrCountCell(++serial), ReportCell::ofDate(l.date), text(l.number), text(employeeName(e)),
                      text(lookups.departmentNames.value(l.departmentId, kDash)), ReportCell::ofMoney(l.amount * rate), recoveredCell,
                      ReportCell::ofMoney(l.due() * rate), text(lookups.symbolFor(l.currencyId)), text(accountName(lookups, l.paidFromAccountId, tr)),
                      text(tr(l.paidBy == QLatin1String("bank") ? QStringLiteral("bank") : QStringLiteral("cash"))),
                      text(tr(l.isDue() ? QStringLiteral("advanceStatusDue") : QStringLiteral("advanceStatusReceived")))},
                     std::nullopt});
    }
    return hrFitRows(std::move(rows), kAdvanceColumns.size());
}

// Builds the loans table in full and adds up its totals from the same lines. Each figure is
// converted before it is added, since loans may be in different currencies: 100 at a rate of 70
// plus 50 at a rate of 1 gives 7050.
ReportModel hrLoanModel(const std::vector<HrLoanLine>& lines, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_benefit_reports_screen;
    ReportModel model = hrReportModel(kLoanColumns, "employeeLoanReport", "Employee_Loans.pdf", tr);
    double amount = 0, repaid = 0, outstanding = 0, overpaid = 0;
    qint64 serial = 0, atToday = 0;
    for (const HrLoanLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        const double rate = l.rateAtLoan.value_or(lookups.rateFor(l.currencyId));
        // Counts the loans that name a currency but keep no rate. A loan without a currency is
        // left out of the count, even though its rate also comes from the lookup, so it does not
        // trigger the note about today's rate.
        if (!l.rateAtLoan && l.currencyId)
            ++atToday;
        // An overpayment is shown on its own, so it never lowers what another loan still owes.
        hrAddFittedRow(model, {hrCountCell(++serial), ReportCell::ofDate(l.date), text(l.number), text(employeeName(e)),
                               text(lookups.departmentOf(e)), text(tr(QStringLiteral("hrLoanType_") + l.loanType)),
                               ReportCell::ofMoney(l.amount * rate), ReportCell::ofMoney(l.repaid * rate),
                               ReportCell::ofMoney(l.outstanding() * rate), ReportCell::ofMoney(l.overpaid() * rate),
                               text(lookups.symbolFor(l.currencyId)), hrCountCell(l.installmentCount),
                               text(tr(QStringLiteral("hrRepayment_") + l.repaymentMethod)), text(accountName(lookups, l.paymentAccountId, tr)),
                               text(tr(l.status == QLatin1String("settled") ? QStringLiteral("hrLoanSettled")
                                                                            : QStringLiteral("assetStatusActive")))});
        amount += l.amount * rate;
        repaid += l.repaid * rate;
        // Outstanding and overpaid are kept as two sums and never netted: one loan owing 100 and
        // another overpaid by 20 total 100 and 20, not 80.
        outstanding += l.outstanding() * rate;
        overpaid += l.overpaid() * rate;
    }
    if (!lines.empty())
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(serial), text({}), text({}), text({}), text({}),
                                  ReportCell::ofMoney(amount), ReportCell::ofMoney(repaid), ReportCell::ofMoney(outstanding),
                                  ReportCell::ofMoney(overpaid)});
    sayWhichRates(model, "amount", atToday, tr);
    return model;
}

// Builds the repayments tab without rows, from a sum that is already converted.
ReportModel hrRepaymentModel(const HrRepaymentTotals& totals, const TranslateFunction& tr)
{
    using namespace hr_benefit_reports_screen;
    ReportModel model = hrReportModel(kRepaymentColumns, "loanInstallmentReport", "Loan_Installments.pdf", tr);
    if (totals.rows > 0)
        hrSetFittedTotals(model, {text(tr(QStringLiteral("total"))), hrCountCell(totals.rows), text({}), text({}), text({}),
                                  ReportCell::ofMoney(totals.baseAmount)});
    // Uses the same two phrases as sayWhichRates but writes the line itself: the totals are read
    // here as a yes or no, not as a count, so there is no number to put on a tile.
    model.meta << ReportMetaLine{tr(QStringLiteral("amount")),
                                 tr(totals.anyAtTodaysRate ? QStringLiteral("hrSomeAtTodaysRate") : QStringLiteral("hrValuedAtBookedRates"))};
    return hrPagedModel(std::move(model), totals.rows);
}

// Builds one page of repayments, with serials running on from the offset. No rate is applied here,
// because each line already carries its converted amount and multiplying again would convert it
// twice.
QList<ReportRow> hrRepaymentRows(const std::vector<HrRepaymentLine>& lines, int offset, const HrLookups& lookups, const TranslateFunction& tr)
{
    using namespace hr_benefit_reports_screen;
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    qint64 serial = offset;
    for (const HrRepaymentLine& l : lines) {
        const HrEmployeeRef* e = lookups.employee(l.employeeId);
        // A repayment taken from salary shows the word for payslip in the account column, and its
        // account id is not looked at. Any other source shows the account, or a dash when the id
        // is empty.
        const bool bySalary = l.source == QLatin1String("salary");
        // The source shares its key prefix with the loans' repayment method, so "salary" gives the
        // same label in both tables.
        rows.append({{hrCountCell(++serial), ReportCell::ofDate(l.date), hrTextOrDash(l.loanNumber), text(employeeName(e)),
                      text(lookups.departmentOf(e)), ReportCell::ofMoney(l.baseAmount), text(tr(QStringLiteral("hrRepayment_") + l.source)),
                      text(bySalary ? tr(QStringLiteral("payslip")) : accountName(lookups, l.accountId, tr)),
                      hrTextOrDash(l.note.value_or(QString()))},
                     std::nullopt});
    }
    return hrFitRows(std::move(rows), kRepaymentColumns.size());
}

QList<ReportTabSpec> hrBenefitReportTabs()
{
    using namespace hr_benefit_reports_screen;
    const QList<ReportFilterSpec> scoped{hrEmployeeChip(), hrDepartmentChip(), hrDesignationChip()};
    const QSet<QString> staff{QStringLiteral("employees"), QStringLiteral("departments"), QStringLiteral("designations"),
                              QStringLiteral("currencies"), QStringLiteral("accounts")};
    // Adds a tab's own tables to the staff tables they all read. It refers to the local sets by
    // reference and is meant for use inside this function; the compute and page steps capture
    // nothing, so they stay valid in the specs that are returned.
    const auto tab = [&](const char* id, const char* labelKey, const char* emptyKey, QSet<QString> own) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(labelKey);
        spec.right = QStringLiteral("reports.hr");
        spec.emptyKey = QString::fromLatin1(emptyKey);
        spec.tables = staff + own;
        spec.filters = scoped;
        return spec;
    };

    // Besides the advances themselves, this tab declares the recoveries, the payroll records and
    // the currency ledger entries, since recovered amounts and posted rates are among its figures.
    ReportTabSpec advances = tab("hr_benefit_advances", "advanceReport", "noAdvancesYet",
                                 {QStringLiteral("employee_advances"), QStringLiteral("employee_advance_recoveries"),
                                  QStringLiteral("payroll_records"), QStringLiteral("currency_ledger_entries")});
    advances.filters << optionsChip("advanceStatus", "status",
                                    {{QStringLiteral("advanceStatusDue"), QStringLiteral("due")},
                                     {QStringLiteral("advanceStatusReceived"), QStringLiteral("received")}});
    advances.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrAdvanceModel(loadHrAdvanceTotals(db, params.tenant, benefitFilterOf(params)), params.tr);
    };
    // Reuses benefitFilterOf, as the compute step does. A filter that differed between the two
    // would give a total that does not match the rows on the pages.
    advances.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrAdvanceRows(loadHrAdvancePage(db, params.tenant, benefitFilterOf(params),
                                               hrReportPageOf(request, hrColumnKeys(kAdvanceColumns), params.tr)),
                             request.offset, lookups, params.tr);
    };

    ReportTabSpec loans = tab("hr_benefit_loans", "employeeLoanReport", "noLoansYet",
                              {QStringLiteral("hr_loans"), QStringLiteral("hr_loan_repayments")});
    // The second text of each option is the stored value handed to the filter. The type values
    // double as the endings of the label keys built in hrLoanModel, so the two must stay in step.
    loans.filters << optionsChip("loanType", "hrLoanType",
                                 {{QStringLiteral("hrLoanType_personal"), QStringLiteral("personal")},
                                  {QStringLiteral("hrLoanType_emergency"), QStringLiteral("emergency")},
                                  {QStringLiteral("hrLoanType_housing"), QStringLiteral("housing")},
                                  {QStringLiteral("hrLoanType_other"), QStringLiteral("other")}})
                  << optionsChip("loanStatus", "status",
                                 {{QStringLiteral("assetStatusActive"), QStringLiteral("active")},
                                  {QStringLiteral("hrLoanSettled"), QStringLiteral("settled")}});
    // Fifteen columns do not fit a laptop's width: the loan's terms (instalments, how it is repaid,
    // the paying account) and the department, which its chip narrows, start hidden; what is owed
    // stays. The chooser shows them again.
    loans.columnsKey = QStringLiteral("rep_cols_hr_loans");
    // These must be spelled exactly as in kLoanColumns. With the four hidden, eleven columns are
    // left, among them all four amounts.
    loans.hiddenByDefault = {QStringLiteral("department"), QStringLiteral("hrInstallments"), QStringLiteral("hrRepaymentMethod"), QStringLiteral("paidAccount")};
    advances.columnsKey = QStringLiteral("rep_cols_hr_advances");
    // The loans tab has no page step: every loan the filter admits is read here, since the model
    // adds up its totals from the lines.
    loans.compute = [](AppDatabase& db, const ReportParams& params) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrLoanModel(loadHrLoans(db, params.tenant, benefitFilterOf(params)), lookups, params.tr);
    };

    // Declares the loans table as well as the repayments, because each row shows the number of the
    // loan it belongs to.
    ReportTabSpec installments = tab("hr_benefit_installments", "loanInstallmentReport", "noLoanRepaymentsYet",
                                     {QStringLiteral("hr_loans"), QStringLiteral("hr_loan_repayments")});
    installments.filters << optionsChip("repaymentSource", "hrRepaymentSource",
                                        {{QStringLiteral("hrRepayment_salary"), QStringLiteral("salary")},
                                         {QStringLiteral("hrRepayment_manual"), QStringLiteral("manual")}});
    installments.compute = [](AppDatabase& db, const ReportParams& params) {
        return hrRepaymentModel(loadHrRepaymentTotals(db, params.tenant, benefitFilterOf(params)), params.tr);
    };
    installments.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const HrLookups lookups = HrLookups::load(db, params.tenant);
        return hrRepaymentRows(loadHrRepaymentPage(db, params.tenant, benefitFilterOf(params),
                                                   hrReportPageOf(request, hrColumnKeys(kRepaymentColumns), params.tr)),
                               request.offset, lookups, params.tr);
    };
    return {advances, loans, installments};
}

ReportScreenSpec hrBenefitReportsScreenSpec()
{
    using namespace hr_benefit_reports_screen;
    return hrReportScreenSpec(QStringLiteral("advanceLoanReports"), benefitIcon(), hrBenefitReportTabs());
}

// Moves the given spec in when there is one and builds the standard screen otherwise, so a caller
// can supply different tabs without a subclass.
HrBenefitReportsScreen::HrBenefitReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : hrBenefitReportsScreenSpec(), std::move(environment), parent)
{
}
