#pragma once

#include "database/schema_hr.h"
#include "features/hr/hr_environment.h"
#include "print/payroll_pdf.h"

#include <vector>

class QWidget;

// The payroll prints from a screen: the overtime entries and the letterhead are read off the
// interface thread, then the preview opens (the page formats and the print language) and builds
// each PDF on a worker thread. Writes nothing; a failure is told through AppNotify.
void printPayslip(QWidget* context, const HrEnvironment& env, const QString& currencyCode,
                  const PayrollPrintEmployee& employee, const PayrollRecord& record);
void printPayrollLedger(QWidget* context, const HrEnvironment& env, const PayrollPrintEmployee& employee,
                        const std::vector<PayrollLedgerLine>& lines);
