#pragma once

#include "base/page_slice.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppDatabase;

// The loans tab's reads, scoped to the signed-in tenant: the page of live loans, latest loan
// date first, with the filters in SQL and the status as stored; the repaid sums of that page's
// loans only; the employees and departments the rows and pickers name.
struct LoanListFilter {
    QString tenantId;
    QString employeeId;   // empty for every employee
    QString departmentId; // empty for every department
    QString loanType;     // empty for every type
    QString remaining;    // "outstanding", "settled" or empty for both
    std::optional<QDateTime> from;
    std::optional<QDateTime> to; // the whole day counts
};

struct LoanListRow {
    HrLoan loan;
    double repaid = 0.0;
};

struct LoanListPage {
    PageSlice<LoanListRow> slice; // total = the loans the filters leave
    int loanCount = 0;            // the tenant's live loans, before the filters
    QList<Employee> employees;    // live ones, by name
    QList<Department> departments;
};

LoanListPage loadLoanPage(AppDatabase& db, const LoanListFilter& filter, int page);

// The tables whose writes have the tab read again.
QSet<QString> loanListTables();

// What the loan form picks from: the live employees by name, the departments, the tenant's live
// cash and bank accounts by name, the tenant's users by name and the system cash account offered
// when none is chosen.
struct LoanFormLookups {
    QList<Employee> employees;
    QList<Department> departments;
    QList<Account> payers;
    QList<User> users;
    QString defaultCashAccountId;
};
LoanFormLookups loadLoanFormLookups(AppDatabase& db, const QString& tenantId);
