/*
 * Lays out two PDFs from payroll records: the payslip of one record and the ledger of one
 * employee. Each builder turns its input into table rows and layout nodes, lists them in print
 * order and hands them to a pdf::Document, which measures them, breaks them over pages and returns
 * the bytes. The small helpers at the top give both prints the same labels, net, colours and
 * mirrored columns. The builders read no database: the overtime rows come in with the input, and
 * payslipOvertimeEntries() is the query that finds them. Nothing is kept between calls.
 */
#include "print/payroll_pdf.h"

#include "base/money.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/reports/report_format.h"
#include "print/pdf_fonts.h"

#include <cmath>
#include <QRegularExpression>

#include <map>

namespace {

// Green marks overtime, earnings and paid amounts, red marks deductions and unpaid ones; the band
// fills heading, net and total rows, and the rule colours the table lines.
const QColor kPayrollGreen(56, 142, 60);
const QColor kPayrollRed(211, 47, 47);
const QColor kPayrollBand(238, 238, 238);
const QColor kPayrollRule(189, 189, 189);

using namespace pdf;

// Holds a reference, so the lookup must outlive it; both builders make one from their own
// parameter and drop it on return.
struct Labels {
    const PayrollPrintText& text;
    QString operator()(const QString& key, const QString& english) const
    {
        // Calling an empty std::function throws, so a missing lookup is tested first and counts as
        // a key without a text.
        const QString found = text ? text(key) : QString();
        return found.isEmpty() || found == key ? english : found;
    }
    QString operator()(const char* key, const char* english) const
    {
        return (*this)(QString::fromLatin1(key), QString::fromUtf8(english));
    }
};

// Blanks at the ends are dropped and each run inside becomes one hyphen: "  Anna   Maria " gives
// "Anna-Maria". A name of blanks alone gives an empty text.
QString dashed(const QString& name)
{
    return name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u'-');
}

// The key serves as its own fallback here, so a period text missing from the catalogue prints as
// its key rather than as a gap.
QString periodLabel(const PayrollRecord& record, bool rtl, const Labels& tr)
{
    return payrollPeriodLabel(payrollPeriodOf(record), rtl, [&tr](const QString& key) { return tr(key, key); });
}

// The stored type is both the catalogue key and the fallback, so a type the catalogue does not
// know prints as it was stored.
QString typeText(const PayrollRecord& record, const Labels& tr)
{
    return tr(record.payslipType, record.payslipType);
}

// Any status other than paid takes the unpaid label; without a translation the stored status
// itself prints.
QString statusText(const PayrollRecord& record, const Labels& tr)
{
    return record.status == PayrollStatus::paid ? tr(QStringLiteral("payrollPaid"), record.status)
                                                : tr(QStringLiteral("payrollUnpaid"), record.status);
}

// Derived from earnings and deductions at each use, so the net row, the net in words and the
// ledger's totals all rest on one calculation.
double netOf(const PayrollRecord& record)
{
    return payrollNetPay(record.earnings, record.deductions);
}

// The same day twice, by fmtDate() and in the solar Hijri calendar; midnight is added because
// fmtDate() is given a date with a time.
QString todayLine(const QDate& today, bool rtl, const QString& between)
{
    return fmtDate(QDateTime(today, QTime(0, 0))) + between + voucherHijriStr(today, rtl);
}

// Widths are given in left-to-right order and mirrored here, so columns must equal the number of
// cells in a row or the widths land on the wrong columns. The first row has to be the heading,
// since one header row is what the table repeats on later pages.
TableOptions tableOptions(const ColumnWidths& widths, int columns, bool rtl, Sides padding)
{
    return {.widths = rtlColumnWidths(widths, columns, rtl),
            .borders = TableBorders::all({0.6, kPayrollRule}),
            .cellPadding = padding,
            .headerRows = 1};
}

// Absolute sides, because rtlCells() moves the last column to the left edge: figures then line up
// on the table's outer edge in either direction.
Align amountAlign(bool rtl)
{
    return rtl ? Align::Left : Align::Right;
}

// The print language's hours: "2h 30m" in English, the words in Dari and Pashto.
QString hoursText(int minutes, const Labels& tr)
{
    // Whole hours drop the minutes: 120 gives "2h", 150 gives "2h 30m" and 45 gives "0h 45m". The
    // figures go in after the lookup, so a translation may place them in its own order.
    const QString hours = QString::number(minutes / 60);
    if (minutes % 60 == 0)
        return tr("payrollHoursOnly", "{hours}h").replace(QStringLiteral("{hours}"), hours);
    return tr("payrollHoursMinutes", "{hours}h {minutes}m")
        .replace(QStringLiteral("{hours}"), hours)
        .replace(QStringLiteral("{minutes}"), QString::number(minutes % 60));
}

// Without a colour the amount prints in the theme's text colour.
struct AmountLine {
    QString label;
    double amount = 0.0;
    std::optional<QColor> color;
};

// Builds the payslip's rows in reading order: what makes up the earnings, then their total, then
// the deductions and their total. Basic salary, earnings and deductions are listed even at zero;
// the others need an amount above zero. A record with overtime and tax alone gives basic,
// overtime, earnings, tax, deductions.
std::vector<AmountLine> amountLines(const PayrollRecord& record, const Labels& tr)
{
    std::vector<AmountLine> lines{{tr("basicSalary", "Basic Salary"), record.basicSalary, std::nullopt}};
    if (record.overtimeAmount > 0.0) {
        QString label = tr("payrollOvertime", "Overtime");
        // Below one minute the label stays bare; 150 minutes make it "Overtime (2h 30m)".
        if (record.overtimeMinutes >= 1)
            label += QStringLiteral(" (") + hoursText(int(record.overtimeMinutes), tr) + u')';
        lines.push_back({label, record.overtimeAmount, kPayrollGreen});
    }
    lines.push_back({tr("payrollEarnings", "Earnings"), record.earnings, kPayrollGreen});
    if (record.taxDeduction > 0.0)
        lines.push_back({tr("salaryTax", "Salary Tax"), record.taxDeduction, kPayrollRed});
    if (record.advanceRecovered > 0.0)
        lines.push_back({tr("advancedSalary", "Advanced Salary"), record.advanceRecovered, kPayrollRed});
    if (record.loanDeduction > 0.0)
        lines.push_back({tr("loanDeduction", "Loan Installment"), record.loanDeduction, kPayrollRed});
    // Without it the deduction lines would not add up to the deductions.
    const double unpaid = roundMoney(
        unpaidLeaveDeduction(record.deductions, record.taxDeduction, record.advanceRecovered, record.loanDeduction));
    // Tested after rounding, so an amount that rounds to zero adds no row.
    if (unpaid > 0.0) {
        const QString label = tr("payrollUnpaidLeaveNote", "Unpaid leave ({days} days)")
                                  .replace(QStringLiteral("{days}"), QString::number(record.unpaidLeaveDays));
        lines.push_back({label, unpaid, kPayrollRed});
    }
    lines.push_back({tr("payrollDeductions", "Deductions"), record.deductions, kPayrollRed});
    return lines;
}

// The label takes its own width first and the value gets what is left of the row. The 4 points
// above and below put 8 points between neighbouring lines.
Node labelValue(const QString& label, const QString& value, bool boldValue = false)
{
    return column({space(4),
                   row({Item(text(label, {9.5, true, std::nullopt, Align::Start, false})),
                        expanded(text(value, {9.5, boldValue}))},
                       {.spacing = 8}),
                   space(4)});
}

} // namespace

QString payslipFileName(const QString& employeeName, const PayrollRecord& record)
{
    return QStringLiteral("payslip-") + dashed(employeeName) + u'-'
           + payrollPeriodKey(record.calendar, int(record.periodYear), int(record.periodMonth)) + QStringLiteral(".pdf");
}

QString payrollLedgerFileName(const QString& employeeName)
{
    return QStringLiteral("payroll-ledger-") + dashed(employeeName) + QStringLiteral(".pdf");
}

// buildPayslipPdf() passes its right-to-left flag as dari, so the words follow the print's
// direction. An empty currency code leaves the words alone, without a trailing blank.
QString payrollAmountInWords(double net, const QString& currencyCode, bool dari)
{
    const QString words = voucherAmountInWords(net, dari);
    return currencyCode.isEmpty() ? words : words + u' ' + voucherCurrencyName(currencyCode, dari);
}

std::vector<OvertimeEntry> payslipOvertimeEntries(AppDatabase& db, const QString& tenantId, const PayrollRecord& record)
{
    const PayrollPeriod period = payrollPeriodOf(record);
    const QDate first = period.periodStart.toLocalTime().date();
    const QDate last = period.periodEnd.toLocalTime().date();
    // A half-open range: a period of 1 to 31 March asks for dates from 1 March 00:00 up to but not
    // including 1 April 00:00, so an entry late on the last day still counts. The arguments must
    // stay in the order of the question marks. The row id settles the order of entries with the
    // same date, which keeps reprints alike.
    return db.overtimeEntries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"employee_id\" = ? AND \"is_deleted\" = 0 AND \"date\" >= ? "
                                      "AND \"date\" < ?"),
              .args = {tenantId, record.employeeId, hrStoredSeconds(QDateTime(first, QTime(0, 0))),
                       hrStoredSeconds(QDateTime(last.addDays(1), QTime(0, 0)))},
              .orderBy = QStringLiteral("\"date\", rowid")});
}

QByteArray buildPayslipPdf(const PayslipPrint& input, const QString& languageCode, const PayrollPrintText& text,
                           const PageFormat& format, pdf::Theme theme)
{
    const bool rtl = isRtlPrintLanguage(languageCode);
    const Labels tr{text};
    const PayrollRecord& record = input.record;
    const QString amountHeading = tr("amount", "Amount") + QStringLiteral(" (") + input.currencyCode + u')';
    const Sides padding = Sides::symmetric(6, 7);
    // A table paints its cells from the left whatever the direction, so each of its rows must pass
    // through here. A row() mirrors itself and must not be reversed as well.
    const auto cells = [rtl](QList<Cell> row) { return rtlCells(row, rtl); };

    std::vector<Node> start{labelValue(tr("attendanceEmployee", "Employee"), input.employee.name, true),
                            labelValue(tr("department", "Department"), input.employee.department),
                            labelValue(tr("designation", "Designation"), input.employee.designation)};
    // Left out when absent or blank, while department and designation keep their line even when
    // empty.
    if (input.employee.nationalId && !input.employee.nationalId->trimmed().isEmpty())
        start.push_back(labelValue(tr("nationalIdNumber", "National ID Number"), *input.employee.nationalId));
    std::vector<Node> end{labelValue(tr("payrollMonth", "Month"), periodLabel(record, rtl, tr), true),
                          labelValue(tr("payslipType", "Payslip Type"), typeText(record, tr)),
                          labelValue(tr("status", "Status"), statusText(record, tr))};
    // Depends on the date alone, not on the status printed above it.
    if (record.paidDate)
        end.push_back(labelValue(tr("payrollPaidOn", "Paid on"), fmtDate(*record.paidDate)));

    QList<TableRow> amounts{{cells({Cell(pdf::text(tr("description", "Description"), {9.5, true})),
                                    Cell(pdf::text(amountHeading, {9.5, true, std::nullopt, amountAlign(rtl)}))}),
                             kPayrollBand}};
    for (const AmountLine& line : amountLines(record, tr))
        amounts.append({cells({Cell(pdf::text(line.label, {9.5})),
                               Cell(pdf::text(voucherMoney(line.amount), {9.5, false, line.color, amountAlign(rtl)}))}),
                        std::nullopt});
    amounts.append({cells({Cell(pdf::text(tr("payrollNetSalary", "Net Salary"), {9.5, true})),
                           Cell(pdf::text(voucherMoney(netOf(record)), {9.5, true, std::nullopt, amountAlign(rtl)}))}),
                    kPayrollBand});
    // Shares of the table's width: in 500 points the description gets 300 and the amount 200, and
    // tableOptions() swaps them for a right-to-left print.
    const ColumnWidths amountWidths{{0, ColumnWidth::flex(3)}, {1, ColumnWidth::flex(2)}};

    // The order here is the order on paper. The row with the employee and the period flows as one
    // piece, so a page break cannot split it.
    std::vector<Node> blocks{letterheadBody(input.letterhead, tr("payslip", "Payslip")),
                             letterheadRule(),
                             space(10),
                             row({expanded(column(std::move(start))), expanded(column(std::move(end)))}, {.spacing = 16}),
                             space(12),
                             table(amounts, tableOptions(amountWidths, 2, rtl, padding))};
    // The details only explain: the overtime in the amounts table comes from the record, and these
    // entries are not added up or compared with it.
    if (!input.overtime.empty()) {
        QList<TableRow> overtime{{cells({Cell(pdf::text(tr("date", "Date"), {9.5, true})),
                                         Cell(pdf::text(tr("overtimeHours", "Overtime Hours"), {9.5, true})),
                                         Cell(pdf::text(tr("description", "Description"), {9.5, true})),
                                         Cell(pdf::text(amountHeading, {9.5, true, std::nullopt, amountAlign(rtl)}))}),
                                  kPayrollBand}};
        for (const OvertimeEntry& entry : input.overtime) {
            // Hourly entries show hours × rate; any other mode shows the fixed amount label, and
            // the entry's amount stands in the last column either way.
            const QString hours = entry.mode == OvertimeMode::hourly
                                      ? voucherMoney(entry.hours) + QStringLiteral(" × ") + voucherMoney(entry.rate)
                                      : tr("overtimeFixed", "Fixed Amount");
            const QString description
                = entry.description && !entry.description->trimmed().isEmpty() ? *entry.description : QStringLiteral("-");
            overtime.append({cells({Cell(pdf::text(fmtDate(entry.date), {9.5})), Cell(pdf::text(hours, {9.5})),
                                    Cell(pdf::text(description, {9.5})),
                                    Cell(pdf::text(voucherMoney(entry.amount), {9.5, false, std::nullopt, amountAlign(rtl)}))}),
                             std::nullopt});
        }
        const ColumnWidths widths{{0, ColumnWidth::flex(2)}, {1, ColumnWidth::flex(2)}, {2, ColumnWidth::flex(4)},
                                  {3, ColumnWidth::flex(2)}};
        blocks.push_back(space(10));
        blocks.push_back(pdf::text(tr("payrollOvertimeDetails", "Overtime"), {9.5, true}));
        blocks.push_back(space(4));
        blocks.push_back(table(overtime, tableOptions(widths, 4, rtl, padding)));
    }
    blocks.push_back(space(8));
    // Uses the same netOf() as the net row, so figures and words cannot differ in their source.
    blocks.push_back(labelValue(tr("payrollNetSalary", "Net Salary") + QStringLiteral(" (") + tr("amountInWords", "in words") + u')',
                                payrollAmountInWords(netOf(record), input.currencyCode, rtl)));
    if (record.note && !record.note->trimmed().isEmpty())
        blocks.push_back(labelValue(tr("narration", "Description"), *record.note));
    blocks.push_back(space(10));
    blocks.push_back(labelValue(tr("date", "Date"), todayLine(input.today, rtl, QStringLiteral("   ·   "))));
    blocks.push_back(space(34));
    // The childless box, filled black and 0.6 points high, is the line to sign on, with the
    // caption 4 points beneath it.
    const auto signature = [](const QString& caption) {
        return box(column({box(nullptr, {.fill = QColor(0, 0, 0), .height = 0.6}), space(4), pdf::text(caption, {9})}),
                   {.width = 170});
    };
    // The empty expanded item takes all the width left over and so pushes the signatures to
    // opposite edges. As one row, both stay on the same page.
    blocks.push_back(row({Item(signature(tr("payrollEmployeeSignature", "Employee Signature"))), expanded(space(0)),
                          Item(signature(tr("treasurerSignature", "Treasurer's Signature")))}));

    // The theme is moved into the document and must not be read after this.
    pdf::Document document(std::move(theme), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The caller's format is constant, so a copy takes the 24 point margins; the paper size stays
    // as given and the margins that came with it are replaced.
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 24;
    document.addFlow(page, std::move(blocks));
    // While a PrintCapture is active on this thread, the pages go to its printer and the returned
    // bytes are empty.
    return document.save();
}

QByteArray buildPayrollLedgerPdf(const PayrollLedgerPrint& input, const QString& languageCode, const PayrollPrintText& text,
                                 const PageFormat& format, pdf::Theme theme)
{
    const bool rtl = isRtlPrintLanguage(languageCode);
    const Labels tr{text};
    const auto cells = [rtl](QList<Cell> row) { return rtlCells(row, rtl); };
    // Smaller type than the payslip's 9.5 points, as seven columns share the width.
    const auto cell = [](const QString& value, bool bold = false, std::optional<QColor> color = std::nullopt,
                         Align align = Align::Start) { return Cell(pdf::text(value, {8.5, bold, color, align})); };
    const Align money = amountAlign(rtl);

    QList<TableRow> rows{{cells({cell(tr("payrollMonth", "Month"), true), cell(tr("payslipType", "Payslip Type"), true),
                                 cell(tr("basicSalary", "Basic Salary"), true, std::nullopt, money),
                                 cell(tr("payrollEarnings", "Earnings"), true, std::nullopt, money),
                                 cell(tr("payrollDeductions", "Deductions"), true, std::nullopt, money),
                                 cell(tr("payrollNetSalary", "Net Salary"), true, std::nullopt, money),
                                 cell(tr("status", "Status"), true)}),
                          kPayrollBand}};
    // One currency's running totals. Each net goes into net and into either paid or unpaid: a paid
    // 900 and an unpaid 500 leave net 1400, paid 900, unpaid 500.
    struct Sums {
        double basic = 0, earnings = 0, deductions = 0, net = 0, paid = 0, unpaid = 0;
    };
    // Currencies in the order first met; amounts of different currencies are never added.
    std::vector<QString> order;
    // The map sorts by code, so it serves for look-up while order decides how the totals are
    // listed. Lines in AFN, USD and AFN give two totals, AFN first.
    std::map<QString, Sums> sums;
    const auto withCode = [](double amount, const QString& code) {
        return code.isEmpty() ? voucherMoney(amount) : voucherMoney(amount) + u' ' + code;
    };
    for (const PayrollLedgerLine& line : input.lines) {
        const PayrollRecord& record = line.record;
        const double net = netOf(record);
        const bool paid = record.status == PayrollStatus::paid;
        rows.append({cells({cell(periodLabel(record, rtl, tr)), cell(typeText(record, tr)),
                            cell(voucherMoney(record.basicSalary), false, std::nullopt, money),
                            cell(voucherMoney(record.earnings), false, kPayrollGreen, money),
                            cell(voucherMoney(record.deductions), false, kPayrollRed, money),
                            cell(withCode(net, line.currencyCode), true, std::nullopt, money),
                            cell(statusText(record, tr), false, paid ? kPayrollGreen : kPayrollRed)}),
                     std::nullopt});
        // Has to come before the look-up below, which inserts the code: asked afterwards, it would
        // find every code present and order would stay empty.
        if (!sums.contains(line.currencyCode))
            order.push_back(line.currencyCode);
        Sums& sum = sums[line.currencyCode];
        sum.basic += record.basicSalary;
        sum.earnings += record.earnings;
        sum.deductions += record.deductions;
        sum.net += net;
        (paid ? sum.paid : sum.unpaid) += net;
    }
    // A ledger without lines still gets one total row, of zeros and without a currency; the
    // look-up in the loop below creates its empty sums.
    if (order.empty())
        order.push_back(QString());
    // Filled together, one entry per currency, so the two columns list the currencies in the same
    // order.
    std::vector<Node> paidParts;
    std::vector<Node> unpaidParts;
    for (const QString& code : order) {
        const Sums sum = sums[code];
        const QString label = code.isEmpty() ? tr("total", "Total") : tr("total", "Total") + QStringLiteral(" (") + code + u')';
        rows.append({cells({cell(label, true), cell(QString()), cell(voucherMoney(sum.basic), true, std::nullopt, money),
                            cell(voucherMoney(sum.earnings), true, std::nullopt, money),
                            cell(voucherMoney(sum.deductions), true, std::nullopt, money),
                            cell(withCode(sum.net, code), true, std::nullopt, money), cell(QString())}),
                     kPayrollBand});
        paidParts.push_back(pdf::text(tr("payrollPaid", "Paid") + QStringLiteral(": ") + withCode(sum.paid, code),
                                      {9.5, true, kPayrollGreen}));
        unpaidParts.push_back(pdf::text(tr("payrollUnpaid", "UnPaid") + QStringLiteral(": ") + withCode(sum.unpaid, code),
                                        {9.5, true, kPayrollRed, Align::End}));
    }
    const ColumnWidths widths{{0, ColumnWidth::flex(3)}, {1, ColumnWidth::flex(2)}, {2, ColumnWidth::flex(2)},
                              {3, ColumnWidth::flex(2)}, {4, ColumnWidth::flex(2)}, {5, ColumnWidth::flex(2)},
                              {6, ColumnWidth::flex(2)}};
    TableOptions options = tableOptions(widths, 7, rtl, Sides::symmetric(5, 6));
    // The last total row starts a new page, under a repeated heading, when it and the piece after
    // it do not both fit.
    options.keepLastRowWithNext = true;

    // The name comes first even if empty; empty parts after it are skipped, so no separator stands
    // without a text behind it.
    QStringList subtitle{input.employee.name};
    for (const QString& part : {input.employee.department, input.employee.designation})
        if (!part.isEmpty())
            subtitle << part;
    std::vector<Node> blocks{buildLetterhead(input.letterhead, tr("payrollLedger", "Payroll Ledger"),
                                             subtitle.join(QStringLiteral("  ·  "))),
                             space(12),
                             table(rows, options),
                             space(10),
                             row({expanded(column(std::move(paidParts))), expanded(column(std::move(unpaidParts)))}),
                             space(6),
                             pdf::text(tr("date", "Date") + QStringLiteral(": ") + todayLine(input.today, rtl, QStringLiteral("  ·  ")),
                                       {9})};
    pdf::Document document(std::move(theme), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    PageFormat page = format;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 24;
    document.addFlow(page, std::move(blocks));
    return document.save();
}
