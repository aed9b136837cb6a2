#pragma once

#include "base/page_format.h"
#include "domain/payroll/loan_voucher_data.h"
#include "print/letterhead.h"
#include "print/report_pdf.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The loan voucher: the loan's terms as the summary lines, one row per repayment in date order
// and the repaid and remaining totals last, under the business letterhead. A long repayment
// table goes on over further pages with its header repeated.

// The print language's text of a catalogue key; on the interface thread statementPrintLookup()
// of print/statement_pdf.h gives it for the language the preview chose.
using LoanVoucherText = std::function<QString(const QString& key)>;

// "Loan_" + the loan number + ".pdf".
QString loanVoucherFileName(const QString& loanNumber);
// The preview's title: the loans heading, " · " and the number.
QString loanVoucherTitle(const QString& loanNumber, const LoanVoucherText& text);

// The report builder set up with the voucher's labels already in the print language. Made on the
// interface thread (fonts); build() of the result may run anywhere.
ReportPdfBuilder2 loanVoucherPdfBuilder(const LoanVoucherData& data, const PrintLetterhead& letterhead,
                                        const QString& languageCode, const LoanVoucherText& text, ReportPdfTheme theme);
QByteArray buildLoanVoucherPdf(const LoanVoucherData& data, const PrintLetterhead& letterhead, const QString& languageCode,
                               const LoanVoucherText& text, const PageFormat& format);
