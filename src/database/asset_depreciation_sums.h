#pragma once

#include <QString>

class AppDatabase;

// Per tenant and asset, the count and sum of its lines on posted, live depreciation vouchers; an
// asset never charged has no row (or a row of 0 lines). Local derived data kept by triggers on the
// voucher lines and the vouchers in the transaction of every change, whoever writes; not in the
// registry, so never synchronised or exported. The asset reports read an asset's charge whatever
// the date by one look-up instead of a walk along its lines and their vouchers.
inline const QString kAssetDepreciationSumsTable = QStringLiteral("asset_depreciation_sums");

// Per voucher id of any type, the count of every line naming it, and of its lines on assets live
// in the voucher's tenant their count, their whole cents and how many have a part of a cent. Kept by triggers on the lines, the vouchers and
// the assets, likewise local. A range that cuts through the depreciation vouchers adds its charge
// from the vouchers it holds, when none of their lines has a part of a cent, instead of every line; the acquisition and disposal counts add the lines of a range's vouchers.
inline const QString kAssetVoucherCentsTable = QStringLiteral("asset_voucher_cents");

// Per tenant, asset status and method (none: the empty text), the live assets' count and, in whole
// cents as the depreciation report shows each row at the stored figures, their cost, kept charge,
// accumulated depreciation and book value; kept on the assets and on the charges above. The
// report's totals over a range that holds every charge read a few rows under a status or method.
inline const QString kAssetDepreciationBucketsTable = QStringLiteral("asset_depreciation_buckets");

// Creates the three tables and their triggers where missing; when any was missing, or when rebuild is set,
// the sums are taken again from the lines.
void ensureAssetDepreciationSums(AppDatabase& db, bool rebuild);
// Drops their triggers before the vouchers, their lines or the assets are rebuilt.
void dropAssetDepreciationSumsTriggers(AppDatabase& db);
