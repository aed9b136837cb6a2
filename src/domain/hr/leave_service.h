#pragma once

#include "database/schema_hr.h"
#include "domain/hr/hr_exceptions.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AppDatabase;
class LiveQuery;

// The tenant's leave types and leave requests. Every write is one transaction holding the row, its
// outbox record and its audit entry; the caller asks for the push.
class LeaveService {
public:
    using Clock = std::function<QDateTime()>;
    LeaveService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // Live types by name in the engine's plain text order (upper case first).
    std::shared_ptr<LiveQuery> watchTypes(std::function<void(std::vector<LeaveType>)> onResult) const;
    std::vector<LeaveType> types() const;
    QString createType(const QString& name, int defaultDays, const QString& description, bool isPaid);
    void updateType(const QString& id, const QString& name, int defaultDays, const QString& description, bool isPaid);
    // Soft; the requests of the type keep it.
    void deleteType(const QString& id);

    // Live requests, latest first day first.
    std::shared_ptr<LiveQuery> watchRequests(std::function<void(std::vector<LeaveRequest>)> onResult) const;
    std::vector<LeaveRequest> requests() const;
    QString createRequest(const QString& employeeId, const QString& leaveTypeId, const std::optional<QDateTime>& fromDate,
                          const std::optional<QDateTime>& toDate, const QString& status, const QString& note);
    void updateRequest(const QString& id, const QString& employeeId, const QString& leaveTypeId,
                       const std::optional<QDateTime>& fromDate, const std::optional<QDateTime>& toDate, const QString& status,
                       const QString& note);
    // Any status from any other; approving a request that overlaps another pending or approved one
    // of the employee is refused, since both would count. A status outside the three is a
    // programming error (std::invalid_argument).
    void setStatus(const QString& id, const QString& status);
    void deleteRequest(const QString& id);

    std::optional<LeaveType> typeById(const QString& id) const;
    std::optional<LeaveRequest> requestById(const QString& id) const;

    // The checks of a request in their fixed order, the first failure raised; gives the first and
    // last day (local midnight). exceptId: the request being edited.
    std::pair<QDateTime, QDateTime> _validateRequest(const QString& employeeId, const QString& leaveTypeId,
                                                     const std::optional<QDateTime>& fromDate,
                                                     const std::optional<QDateTime>& toDate, const QString& status,
                                                     const std::optional<QString>& exceptId = std::nullopt) const;

    const std::optional<QString>& userId() const { return m_userId; }

private:
    QString checkedType(const QString& name, int defaultDays, const std::optional<QString>& exceptId) const;
    void refuseOverlap(const QString& employeeId, const QDateTime& firstDay, const QDateTime& lastDay,
                       const std::optional<QString>& exceptId) const;

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
