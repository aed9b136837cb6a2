/*
 * Gathers one loan with its employee, department, repayments and progress for printing, and asks
 * HrLoanService for all the loan's own figures.
 */
#include "domain/payroll/loan_voucher_data.h"

#include "database/app_database.h"

#include <algorithm>

std::optional<LoanVoucherData> loadLoanVoucherData(AppDatabase& db, const QString& tenantId, const QString& loanId)
{
    const HrLoanService loans(db, tenantId);
    const auto loan = loans.byId(loanId);
    if (!loan || loan->tenantId != tenantId)
        return std::nullopt;
    LoanVoucherData data;
    data.loan = *loan;
    data.employee = db.employees().findByKey(loan->employeeId);
    if (data.employee)
        data.department = db.departments().findByKey(data.employee->departmentId);
    data.repayments = loans.repaymentsOf(loanId);
    // The sort is stable, so repayments made on the same date keep the order in which repaymentsOf
    // gave them.
    std::stable_sort(data.repayments.begin(), data.repayments.end(),
                     [](const HrLoanRepayment& a, const HrLoanRepayment& b) { return a.repaymentDate < b.repaymentDate; });
    data.progress = loans.progressOf(loanId);
    return data;
}
