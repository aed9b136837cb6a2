/*
 * Lays out a loan as a one-table PDF voucher: the loan's terms as meta lines, its repayments as
 * rows, and repaid and remaining sums as the totals row. loanVoucherPdfBuilder fills a report
 * builder, and buildLoanVoucherPdf renders it for a page format. Instalment, repaid and remaining
 * figures are taken from data.progress and not recomputed here, so that must be filled to match
 * the repayments beforehand.
 */
#include "print/loan_voucher_pdf.h"

#include "base/depot_money.h"
#include "domain/hr/hr_rules.h"
#include "domain/reports/report_format.h"

namespace {

const QString kNone = QStringLiteral("—");

// Any source other than salary is labelled as manual.
QString sourceLabel(const QString& source, const LoanVoucherText& text)
{
    return source == LoanRepaymentSource::salary ? text(QStringLiteral("repaymentMethod_salary"))
                                                 : text(QStringLiteral("repaymentMethod_manual"));
}

} // namespace

QString loanVoucherFileName(const QString& loanNumber)
{
    return QStringLiteral("Loan_") + loanNumber + QStringLiteral(".pdf");
}

QString loanVoucherTitle(const QString& loanNumber, const LoanVoucherText& text)
{
    return text(QStringLiteral("hrLoans")) + QStringLiteral(" · ") + loanNumber;
}

ReportPdfBuilder2 loanVoucherPdfBuilder(const LoanVoucherData& data, const PrintLetterhead& letterhead,
                                        const QString& languageCode, const LoanVoucherText& text, ReportPdfTheme theme)
{
    const HrLoan& loan = data.loan;
    ReportPdfBuilder2 builder;
    builder.theme = std::move(theme);
    builder.title = loanVoucherTitle(loan.loanNumber, text);
    builder.letterhead = letterhead;
    builder.languageCode = languageCode;
    // Appends one meta line, so the order of the calls below is the printed order. It holds
    // references to builder and text and is used within this function only.
    const auto line = [&](const char* key, const QString& value) {
        builder.meta.append(ReportMetaLine{text(QString::fromLatin1(key)), value});
    };
    line("loanNo", loan.loanNumber);
    line("date", fmtDate(loan.loanDate));
    line("attendanceEmployee", data.employee ? data.employee->name : kNone);
    line("hrDepartments", data.department ? data.department->name : kNone);
    // The text key is built from the stored value, so a new loan type needs a text under loanType_
    // plus that value; repaymentMethod works alike.
    line("loanType", text(QStringLiteral("loanType_") + loan.loanType));
    line("loanAmount", depotMoney(loan.amount));
    line("repaymentMethod", text(QStringLiteral("repaymentMethod_") + loan.repaymentMethod));
    // Count and instalment stand together: 12 instalments of 50 read as 12 × 50.00.
    line("installments", QString::number(loan.installmentCount) + QStringLiteral(" × ") + depotMoney(data.progress.installment));
    line("firstInstallmentDate", fmtDate(loan.firstInstallmentDate));
    line("lastInstallmentDate", fmtDate(loan.lastInstallmentDate));
    // Absent and empty are treated alike: no line, where a missing employee or department prints a
    // dash.
    if (loan.referenceNo && !loan.referenceNo->isEmpty())
        line("referenceNo", *loan.referenceNo);
    if (loan.description && !loan.description->isEmpty())
        line("description", *loan.description);

    builder.columns = {{1, text(QStringLiteral("srNo")), false},
                       {3, text(QStringLiteral("date")), false},
                       {3, text(QStringLiteral("repaymentMethod")), false},
                       {3, text(QStringLiteral("loanAmount")), true}};
    int position = 0;
    // Rows keep the order of data.repayments and are numbered from 1; nothing is sorted here.
    for (const HrLoanRepayment& repayment : data.repayments)
        builder.rows.append({QString::number(++position), fmtDate(repayment.repaymentDate), sourceLabel(repayment.source, text),
                             depotMoney(repayment.amount)});
    // Four cells for the four columns above: the number column stays blank, and the last cell
    // carries its own label because it holds the remainder, not a sum of its column.
    builder.footer = QStringList{QString(), text(QStringLiteral("totalRepaid")), depotMoney(data.progress.repaid),
                                 text(QStringLiteral("remaining")) + QStringLiteral(": ") + depotMoney(data.progress.remaining)};
    builder.style.totalsWithoutRows = true; // a loan not yet repaid still reads 0.00 repaid
    builder.style.boldFirstColumn = false;
    return builder;
}

QByteArray buildLoanVoucherPdf(const LoanVoucherData& data, const PrintLetterhead& letterhead, const QString& languageCode,
                               const LoanVoucherText& text, const PageFormat& format)
{
    return loanVoucherPdfBuilder(data, letterhead, languageCode, text, ReportPdfTheme::create()).build(format);
}
