#pragma once

#include "domain/reports/hr_report_queries.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// A leave type as the leave reports name and allow it; deleted ones are kept so old requests
// keep their names.
struct HrLeaveTypeRef {
    QString id;
    QString name;
    int defaultDays = 0;
    bool isPaid = true;
    bool isDeleted = false;
    bool operator==(const HrLeaveTypeRef&) const = default;
};

// Every leave type of the tenant, deleted ones included, in read order.
std::vector<HrLeaveTypeRef> loadHrLeaveTypes(AppDatabase& db, const QString& tenantId);

// What the leave tabs are narrowed by beyond the three chips and the period.
struct HrLeaveFilter {
    HrReportFilter scope;
    std::optional<QString> leaveTypeId;
    // The request status; the transaction tab alone applies it.
    std::optional<QString> status;
};

struct HrLeaveRequestLine {
    QString id;
    QString employeeId;
    QString leaveTypeId;
    QDateTime fromDate;
    QDateTime toDate;
    // As stored on the request.
    int days = 0;
    // The request's calendar days that fall inside the period.
    int daysInRange = 0;
    QString status;
    std::optional<QString> note;
    bool operator==(const HrLeaveRequestLine&) const = default;
};

// The request's days inside from … to by date; an open bound does not cut.
int hrLeaveDaysInPeriod(const QDateTime& requestFrom, const QDateTime& requestTo, const std::optional<QDateTime>& from,
                        const std::optional<QDateTime>& to);

// The live requests of scoped employees that overlap the period (any day of theirs inside it),
// newest from date first.
std::vector<HrLeaveRequestLine> loadHrLeaveRequests(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f);

// The requests of one employee, leave type and status, and their days inside the period.
struct HrLeaveDayGroup {
    QString employeeId;
    QString leaveTypeId;
    QString status;
    int requests = 0;
    int daysInRange = 0;
    bool operator==(const HrLeaveDayGroup&) const = default;
};
// The same requests as loadHrLeaveRequests, grouped and counted in SQL: a long period reads no
// request into the program.
std::vector<HrLeaveDayGroup> loadHrLeaveDayGroups(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f);
// Request lines as groups of one.
std::vector<HrLeaveDayGroup> hrLeaveDayGroups(const std::vector<HrLeaveRequestLine>& requests);

struct HrLeaveTotals {
    qint64 rows = 0;
    qint64 days = 0;
    qint64 daysInRange = 0;
    bool operator==(const HrLeaveTotals&) const = default;
};
HrLeaveTotals loadHrLeaveTransactionTotals(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f);
// One page of the same requests; sortKey is a column's label key.
std::vector<HrLeaveRequestLine> loadHrLeaveTransactionPage(AppDatabase& db, const QString& tenantId, const HrLeaveFilter& f,
                                                           const HrReportPage& page);

// Per scoped employee with requests, in the lookups' order: the days inside the period.
struct HrLeaveSummaryLine {
    QString employeeId;
    int requests = 0;
    int approved = 0, pending = 0, rejected = 0;
    int paid = 0, unpaid = 0;
    bool operator==(const HrLeaveSummaryLine&) const = default;
};
std::vector<HrLeaveSummaryLine> hrLeaveSummary(const std::vector<HrLeaveDayGroup>& requests, const std::vector<HrLeaveTypeRef>& types,
                                               const std::vector<const HrEmployeeRef*>& employees);

// Per scoped employee and live leave type (by lower-cased name): the allowance against the days
// taken and pending inside the period. A type without allowance has no balance.
struct HrLeaveBalanceLine {
    QString employeeId;
    QString leaveTypeId;
    QString leaveTypeName;
    int allowed = 0, taken = 0, pending = 0;
    std::optional<int> balance;
    bool operator==(const HrLeaveBalanceLine&) const = default;
};
std::vector<HrLeaveBalanceLine> hrLeaveBalances(const std::vector<HrLeaveDayGroup>& requests, const std::vector<HrLeaveTypeRef>& types,
                                                const std::vector<const HrEmployeeRef*>& employees,
                                                const std::optional<QString>& leaveTypeId);

// The lookups' employees that pass the three chips, in their order.
std::vector<const HrEmployeeRef*> hrScopedEmployees(const HrLookups& lookups, const HrReportFilter& f);
