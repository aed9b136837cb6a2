#pragma once

#include "features/hr/hr_environment.h"

class QWidget;

// The print action of a loan row: reads the voucher's data off the interface thread, then opens
// the report preview (A4 or A5, the print language) that builds the PDF on a worker thread.
// Writes nothing; a loan gone meanwhile or a failure is told through AppNotify.
void printLoanVoucher(QWidget* context, const HrEnvironment& env, const QString& loanId);
