#pragma once

#include "base/page_format.h"
#include "database/schema_hr.h"
#include "print/letterhead.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// The payslip of one payroll record and the payroll ledger of one employee, laid out in the print
// language (right to left for the right-to-left ones) under the business letterhead.

// The employee as the prints head it; callers pass the empty text for a name not found.
struct PayrollPrintEmployee {
    QString department;
    QString designation;
    QString name;
    std::optional<QString> nationalId;
};

// The print language's text of a catalogue key; empty (or the key itself) when it has none, and
// the English fallback prints instead.
using PayrollPrintText = std::function<QString(const QString& key)>;

// "payslip-" + the name with "-" for blanks + "-" + the period key + ".pdf".
QString payslipFileName(const QString& employeeName, const PayrollRecord& record);
// "payroll-ledger-" + the name with "-" for blanks + ".pdf".
QString payrollLedgerFileName(const QString& employeeName);

// The net in words to the cent with its currency: "minus" first when negative, the whole units,
// the cents as hundredths, then the currency's name; Dari words when dari.
QString payrollAmountInWords(double net, const QString& currencyCode, bool dari);

// The employee's live overtime entries dated within the payslip's period (first and last day
// included), oldest first.
std::vector<OvertimeEntry> payslipOvertimeEntries(AppDatabase& db, const QString& tenantId, const PayrollRecord& record);

struct PayslipPrint {
    QString currencyCode;
    PayrollPrintEmployee employee;
    PayrollRecord record;
    std::vector<OvertimeEntry> overtime;
    PrintLetterhead letterhead;
    QDate today;
};

// One of the ledger's payslips with the code of its own currency.
struct PayrollLedgerLine {
    PayrollRecord record;
    QString currencyCode;
};

struct PayrollLedgerPrint {
    PayrollPrintEmployee employee;
    std::vector<PayrollLedgerLine> lines; // in the order listed
    PrintLetterhead letterhead;
    QDate today;
};

// A payslip that does not fit one page goes on over the next with its signatures last.
QByteArray buildPayslipPdf(const PayslipPrint& input, const QString& languageCode, const PayrollPrintText& text,
                           const PageFormat& format, pdf::Theme theme);
// The table repeats its header on every page; the totals, one row per currency, follow the last row.
QByteArray buildPayrollLedgerPdf(const PayrollLedgerPrint& input, const QString& languageCode, const PayrollPrintText& text,
                                 const PageFormat& format, pdf::Theme theme);
