#pragma once

#include "database/schema_hr.h"
#include "domain/hr/hr_exceptions.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// What an overtime entry stores once checked: its amount to the cent and its day.
struct CheckedOvertime {
    double amount = 0.0;
    QDateTime day;
};

// The tenant's overtime entries: hours at a rate, or a fixed amount, for one employee and day
// (several a day may stand). Every write is one transaction holding the row, its outbox record
// and its audit entry; the caller asks for the push.
class OvertimeService {
public:
    using Clock = std::function<QDateTime()>;
    OvertimeService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // Live entries, latest day first.
    std::shared_ptr<LiveQuery> watchAll(std::function<void(std::vector<OvertimeEntry>)> onResult) const;
    std::vector<OvertimeEntry> entries() const;
    // The three numbers come whatever the mode; the mode decides which count.
    QString create(const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode, double hours, double rate,
                   double amount, const QString& description);
    void update(const QString& id, const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode,
                double hours, double rate, double amount, const QString& description);
    // Soft: the row stays, marked deleted, and travels as an update.
    void remove(const QString& id);
    std::optional<OvertimeEntry> byId(const QString& id) const;

    // The checks in their fixed order, the first failure raised.
    static CheckedOvertime _validate(const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode,
                                     double hours, double rate, double amount);

    const std::optional<QString>& userId() const { return m_userId; }

private:
    OvertimeEntriesCompanion rowValues(const QString& employeeId, const std::optional<QDateTime>& date, const QString& mode,
                                       double hours, double rate, double amount, const QString& description) const;

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
