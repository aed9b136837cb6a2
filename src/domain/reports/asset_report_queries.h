#pragma once

#include "database/schema_fixed_assets.h"
#include "domain/reports/report_model.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The rows of the six fixed-asset reports, each read by one bound statement over the tenant's
// rows with its lookups joined. A name not found reads "—", a currency not found the empty text.
// Voucher-line amounts are stored in base currency; the acquisition and disposal amounts are
// shown in the voucher's currency (divided by its rate when above 0, rounded to cents).

// The report's selections, each bound into its loader's statement; none lets every row through.
// Names are matched as the rows show them, "—" for a missing one.
struct AssetReportFilter {
    std::optional<QString> assetCode;
    std::optional<QString> category;
    std::optional<QString> location;
    // "registered", "active", "disposed".
    std::optional<QString> assetStatus;
    std::optional<QString> method;
    std::optional<QString> supplier;
    std::optional<QString> paymentAccount;
    std::optional<QString> currency;
    std::optional<QString> maintenanceType;
    std::optional<QString> provider;
    // A maintenance record's "posted" or "draft".
    std::optional<QString> postingStatus;
    // A disposal line's method, "sale" when it has none.
    std::optional<QString> disposalMethod;
    // "gain": a gain or loss of 0 or more; "loss": below 0.
    std::optional<QString> gainLoss;
};

struct AssetReportQuery {
    QString tenantId;
    // The range covers whole local days: from its first second to the last second of to's day.
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // One page in the report's order; none: every row.
    std::optional<ReportPageRequest> page;
    AssetReportFilter filter = {};
    // The register: only the assets acquired in the range.
    bool acquiredInRange = false;
    // A page's order: the label key of a column of the register, the depreciation, the
    // valuation, the acquisition or the maintenance report (none, or a key the report cannot sort by: the
    // report's own order), ties in the report's order.
    std::optional<QString> sortKey = std::nullopt;
    bool ascending = true;
};

struct AssetRegisterReportRow {
    FixedAsset asset;
    QString category;
    QString location;
    double cost = 0.0;
    double accumulated = 0.0;
    double bookValue = 0.0;
    double monthlyCharge = 0.0;
    bool operator==(const AssetRegisterReportRow&) const = default;
};

struct AssetValuationReportRow {
    FixedAsset asset;
    QString category;
    QString location;
    QString currency;
    double acquisitionCost = 0.0;
    double additions = 0.0;
    // As of the day: the stored figure less the depreciation booked for periods after it.
    double accumulated = 0.0;
    double currentDepreciation = 0.0;
    double disposal = 0.0;
    double bookValue = 0.0;
    bool operator==(const AssetValuationReportRow&) const = default;
};

struct AssetDepreciationReportRow {
    FixedAsset asset;
    QString category;
    QString method;
    double currentPeriod = 0.0;
    std::optional<QDateTime> periodFrom;
    std::optional<QDateTime> periodTo;
    double accumulated = 0.0;
    double bookValue = 0.0;
    double ratePercent = 0.0;
    bool operator==(const AssetDepreciationReportRow&) const = default;
};

struct AssetAcquisitionReportRow {
    QString assetCode;
    QString assetName;
    QString category;
    double cost = 0.0;
    double voucherTotal = 0.0;
    QString currency;
    QDateTime date;
    QString voucherNo;
    QString paymentAccount;
    QString supplier;
    bool operator==(const AssetAcquisitionReportRow&) const = default;
};

struct AssetDisposalReportRow {
    QString assetCode;
    QString assetName;
    QString category;
    double originalCost = 0.0;
    double accumulated = 0.0;
    double bookValue = 0.0;
    double disposalAmount = 0.0;
    double gainLoss = 0.0;
    QString disposalMethod;
    QString currency;
    QDateTime date;
    QString voucherNo;
    bool operator==(const AssetDisposalReportRow&) const = default;
};

struct AssetMaintenanceReportRow {
    QString assetCode;
    QString assetName;
    QString category;
    double cost = 0.0;
    QDateTime date;
    QString description;
    QString maintenanceNo;
    QString maintenanceType;
    QString serviceProvider;
    QString status;
    bool operator==(const AssetMaintenanceReportRow&) const = default;
};

// A posted voucher line with its voucher and asset (none when the asset row does not exist).
struct AssetPostedLine {
    std::optional<FixedAsset> asset;
    AssetVoucherLine line;
    AssetVoucher voucher;
};

// The live assets by code; the range bounds the acquisition date when acquiredInRange is set.
std::vector<AssetRegisterReportRow> loadAssetRegister(AppDatabase& db, const AssetReportQuery& query);
// Assets acquired by the end of the as-of day (query.to; none: all) with the figures of that day.
std::vector<AssetValuationReportRow> loadAssetValuation(AppDatabase& db, const AssetReportQuery& query);
// Every live asset by code with the posted depreciation of the range.
std::vector<AssetDepreciationReportRow> loadAssetDepreciation(AppDatabase& db, const AssetReportQuery& query);
// One row per posted line of the range, by voucher date, then as the vouchers and lines were written.
std::vector<AssetAcquisitionReportRow> loadAcquisitions(AppDatabase& db, const AssetReportQuery& query);
std::vector<AssetDisposalReportRow> loadDisposals(AppDatabase& db, const AssetReportQuery& query);
// Drafts and posted records of the range, newest date first.
std::vector<AssetMaintenanceReportRow> loadMaintenance(AppDatabase& db, const AssetReportQuery& query);

enum class AssetReport { Register, Valuation, Depreciation, Acquisitions, Disposals, Maintenance };
// The rows the report's loader answers without a page.
qint64 assetReportRowCount(AppDatabase& db, AssetReport report, const AssetReportQuery& query);

// Over every row the query reads, its page aside: the row count and the sums of the report's
// figures as shown, each amount divided by divisor and rounded to cents before it is added. The
// register: cost, accumulated depreciation, book value; depreciation: cost, the period's charge,
// accumulated depreciation, book value; valuation: acquisition cost, additions, disposal,
// accumulated and current depreciation, book value; maintenance: cost; acquisitions: the number
// of currencies and the costs in the vouchers' own currencies (not divided); disposals: the assets'
// cost, the accumulated depreciation and book value at posting, the number of currencies, and the
// proceeds and the gain or loss in the vouchers' own currencies (not divided).
struct AssetReportSums {
    qint64 rows = 0;
    std::vector<double> figures;
    // Acquisitions and disposals: the rows' one currency code, empty for none or more than one.
    QString currency = {};
    bool operator==(const AssetReportSums&) const = default;
};
AssetReportSums assetReportSums(AppDatabase& db, AssetReport report, const AssetReportQuery& query, double divisor);

// The posted, live lines of one voucher type in the range, in the reports' order.
std::vector<AssetPostedLine> postedAssetLines(AppDatabase& db, const QString& voucherType, const AssetReportQuery& query);

// Percent a year: the written-down-value rate, 0 for "none", a life, cost or depreciable
// amount of 0 or less; else (cost − salvage) ÷ cost × 12 ÷ life × 100 for every other method.
double assetAnnualRatePercent(const FixedAsset& asset);

// Whether moment lies from the start of from's local day to the last second of to's.
bool assetReportInRange(const QDateTime& moment, const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
