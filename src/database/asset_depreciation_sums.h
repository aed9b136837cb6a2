#pragma once

#include <QString>

class AppDatabase;

// Per tenant and asset, the count and sum of its lines on posted, live depreciation vouchers; an
// asset never charged has no row (or a row of 0 lines). Local derived data kept by triggers on the
// voucher lines and the vouchers in the transaction of every change, whoever writes; not in the
// registry, so never synchronised or exported. The asset reports read an asset's charge whatever
// the date by one look-up instead of a walk along its lines and their vouchers.
inline const QString kAssetDepreciationSumsTable = QStringLiteral("asset_depreciation_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is set,
// the sums are taken again from the lines.
void ensureAssetDepreciationSums(AppDatabase& db, bool rebuild);
// Drops its triggers before the vouchers or their lines are rebuilt.
void dropAssetDepreciationSumsTriggers(AppDatabase& db);
