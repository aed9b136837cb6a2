#pragma once

#include <QList>
#include <QString>

class AppDatabase;

// The shifts tab's read: the signed-in tenant's live shifts by check-in, then name, each with the
// live employees assigned to it, in SQL.
struct ShiftRow {
    QString id;
    QString name;
    int checkInMinutes = 0;
    int checkOutMinutes = 0;
    int employeeCount = 0;
    bool operator==(const ShiftRow&) const = default;
};

struct ShiftListFilter {
    QString tenantId;
};

// No paging: the page is always the whole list.
QList<ShiftRow> loadShiftRows(AppDatabase& db, const ShiftListFilter& filter, int page);
