#pragma once

#include "database/schema_fixed_assets.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

class AppDatabase;

// One active asset's months not yet charged by a posted depreciation voucher.
struct DepreciationScheduleRow {
    // The months' charges, each in cents; never beyond what is left down to the salvage value.
    double amount = 0.0;
    FixedAsset asset;
    int months = 0;
    // The first day of the first month (00:00 local) and the last day of the up-to month.
    QDateTime periodFrom;
    QDateTime periodTo;
};

// The asset vouchers of one tenant.
class AssetVoucherService {
public:
    AssetVoucherService(AppDatabase& db, QString tenantId);

    // Every active asset with something to charge from its first uncharged month up to the
    // month of upTo, by code. Reads the whole register: run it off the interface thread.
    std::vector<DepreciationScheduleRow> unpostedSchedule(const QDate& upTo);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};
