#pragma once

#include "database/schema_hr.h"
#include "domain/payroll/hr_loan_service.h"

#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the loan voucher prints of one loan: the loan, its employee (deleted ones too) and the
// employee's department when they are still on file, its repayments oldest first and its
// progress.
struct LoanVoucherData {
    HrLoan loan;
    std::optional<Employee> employee;
    std::optional<Department> department;
    std::vector<HrLoanRepayment> repayments;
    LoanProgress progress;
};

// None when the tenant has no such loan.
std::optional<LoanVoucherData> loadLoanVoucherData(AppDatabase& db, const QString& tenantId, const QString& loanId);
