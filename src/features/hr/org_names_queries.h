#pragma once

#include <QList>
#include <QSet>
#include <QString>

class AppDatabase;

// The departments and designations tabs' read: the signed-in tenant's live rows of one of the two
// tables by name, each with the live employees that carry it, all in SQL.
struct HrNameRow {
    QString id;
    QString name;
    int employeeCount = 0;
    bool operator==(const HrNameRow&) const = default;
};

struct HrNameFilter {
    QString tenantId;
    QString table;          // "departments" or "designations"
    QString employeeColumn; // "department_id" or "designation_id"
};

// No paging: the page is always the whole list.
QList<HrNameRow> loadHrNames(AppDatabase& db, const HrNameFilter& filter, int page);
