#pragma once

#include "domain/reports/report_sql_filter.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppDatabase;

struct HrEmployeeRef {
    QString id;
    QString name;
    QString departmentId;
    QString designationId;
    std::optional<QString> currencyId;
    bool operator==(const HrEmployeeRef&) const = default;
};

struct HrShiftRef {
    QString id;
    QString name;
    int checkIn = 0;
    int checkOut = 0;
    bool operator==(const HrShiftRef&) const = default;
};

// The names and rates the HR report tabs resolve ids with, all of the signed-in tenant: its
// employees not deleted (by lower-cased name), every department and designation (soft-deleted
// ones too, so old rows keep their names), shifts and leave types in read order, account
// names, currency symbols and rates (a rate not above 0 counts as 1) and the base symbol.
struct HrLookups {
    std::vector<HrEmployeeRef> employees;
    QHash<QString, QString> departmentNames;
    QHash<QString, QString> designationNames;
    std::vector<HrShiftRef> shifts;
    QHash<QString, QString> leaveTypeNames;
    QHash<QString, QString> accountNames;
    QSet<QString> systemAccounts; // the accounts the program made itself (the default cash account)
    QHash<QString, QString> currencySymbols;
    QHash<QString, double> rates;
    QString baseSymbol;

    static HrLookups load(AppDatabase& db, const QString& tenantId);

    const HrEmployeeRef* employee(const QString& id) const;
    const HrShiftRef* shift(const QString& id) const;
    double rateFor(const std::optional<QString>& currencyId) const;
    QString symbolFor(const std::optional<QString>& currencyId) const;
    // "—" for an id that resolves to nothing.
    QString departmentOf(const HrEmployeeRef* employee) const;
    QString designationOf(const HrEmployeeRef* employee) const;
    // An account's name as a reader sees it: the program's own accounts in the reader's language
    // (tr, the interface language when empty), a name a user gave as typed; "—" for none.
    QString shownAccount(const QString& id, const std::function<QString(const QString&)>& tr = {}) const;

private:
    // The employees by id, made at the first lookup (a tab's rows look up one each); made again
    // when the list grew or shrank since.
    mutable QHash<QString, qsizetype> m_employeeIndex;
    mutable qsizetype m_indexed = -1;
};

// What an HR tab is narrowed by; every value reaches SQL bound.
struct HrReportFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> employeeId;
    std::optional<QString> departmentId;
    std::optional<QString> designationId;
    std::optional<QString> shiftId;
    std::optional<QString> status;
};

// One page of a long HR tab; sortKey is a column's label key, none or unknown: the tab's order.
struct HrReportPage {
    int offset = 0;
    int limit = 15;
    std::optional<QString> sortKey;
    bool ascending = true;
};

// The ORDER BY of a page: the tab's own order (reversed by a descending serial), or the sorted
// column's expression from sortable, then the own order so every page cuts the same list.
QString hrPageOrder(const HrReportPage& page, const QString& own, const QString& ownReversed, const std::map<QString, QString>& sortable);

// The tenant's employees in scope of the three chips, as a condition on the employee column.
void addHrEmployeeScope(ReportSqlFilter& filter, const QString& employeeColumn, const QString& tenantId, const HrReportFilter& f);

// ---- Attendance ----------------------------------------------------------------------------------

// Per employee with rows in the period: the rows of each status and all of them.
struct HrAttendanceCount {
    QString employeeId;
    int present = 0, late = 0, absent = 0, leave = 0, total = 0;
    bool operator==(const HrAttendanceCount&) const = default;
};
// In the lookups' name order.
std::vector<HrAttendanceCount> loadHrAttendanceCounts(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                      const HrLookups& lookups);
// (present + late) × 100 / total, 0 without rows.
double hrAttendancePercent(const HrAttendanceCount& count);

struct HrAttendanceLine {
    QString id;
    QDateTime date;
    QString employeeId;
    QString shiftId;
    std::optional<int> checkIn;
    std::optional<int> checkOut;
    QString status;
    std::optional<QString> note;
    // Check-out less check-in (a day on when it is earlier); 0 without both.
    int worked = 0;
    // Against the row's shift, measured on the shift's own day.
    int lateBy = 0;
    int earlyBy = 0;
    bool operator==(const HrAttendanceLine&) const = default;
};

// The minutes a check-in is late and a check-out early for a shift, on the shift's own day: for a
// shift past midnight a time before noon's turn of its start counts on the next day. 0 to 1440.
int hrLateMinutes(int checkIn, int shiftIn, int shiftOut);
int hrEarlyMinutes(int checkOut, int shiftIn, int shiftOut);

struct HrLineTotals {
    qint64 rows = 0;
    qint64 worked = 0;
    qint64 late = 0;
    qint64 early = 0;
    bool operator==(const HrLineTotals&) const = default;
};

// Every row (the status chip narrows), newest first.
HrLineTotals loadHrDailyTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f);
std::vector<HrAttendanceLine> loadHrDailyPage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f, const HrReportPage& page);
// The rows of a known shift that are late or early (any status).
HrLineTotals loadHrLateEarlyTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f);
std::vector<HrAttendanceLine> loadHrLateEarlyPage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                  const HrReportPage& page);
// The rows recorded "absent".
HrLineTotals loadHrAbsenceTotals(AppDatabase& db, const QString& tenantId, const HrReportFilter& f);
std::vector<HrAttendanceLine> loadHrAbsencePage(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                                const HrReportPage& page);

// ---- Overtime ------------------------------------------------------------------------------------

// Per employee with entries not deleted in the period, in the lookups' name order; the amount is
// in the employee's currency.
struct HrOvertimeSum {
    QString employeeId;
    int entries = 0;
    double hours = 0;
    double amount = 0;
    bool operator==(const HrOvertimeSum&) const = default;
};
std::vector<HrOvertimeSum> loadHrOvertimeSums(AppDatabase& db, const QString& tenantId, const HrReportFilter& f,
                                              const HrLookups& lookups);
