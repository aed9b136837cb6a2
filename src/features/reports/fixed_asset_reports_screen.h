#pragma once

#include "domain/reports/asset_report_queries.h"
#include "ui/state/report_environment.h"
#include "ui/widgets/report_tabs_screen.h"

// The name the fixed-asset reports' tabs are registered under.
inline constexpr char kFixedAssetReportTabs[] = "fixed_assets";

// The texts of stored codes, in the reader's language: a value the tables do not name reads as
// the first state of its kind (a registered asset, straight line, a service, a draft, a sale).
QString assetStatusText(const QString& status, const TranslateFunction& tr);
QString assetMethodText(const QString& method, const TranslateFunction& tr);
QString assetMaintenanceTypeText(const QString& type, const TranslateFunction& tr);
QString assetPostingStatusText(const QString& status, const TranslateFunction& tr);
QString assetDisposalMethodText(const QString& method, const TranslateFunction& tr);

// A base-currency amount as the asset reports show it: in the display currency when it has a
// symbol; else baseText (the base currency's symbol, "AFN" without one) right before the figure.
QString assetReportMoney(double baseAmount, const ReportCurrencyView& view, const QString& baseText);

// What every asset tab's figures are shown with.
struct AssetReportMoneyView {
    ReportCurrencyView view;
    QString baseText;
    TranslateFunction tr;
};

// The loaders' query of a tab: the period, the tab's chips as bound selections; the valuation
// reads its as-of chip as the end of the period.
AssetReportQuery assetReportQueryOf(const ReportParams& params, bool asOf);

// Every tab but the disposals is read a page at a time: its figures, totals and count from the
// loaders' sums, its rows a page at a time; every cell as the table, the print and the CSV show it.
ReportModel assetRegisterFigures(const AssetReportSums& sums, const AssetReportMoneyView& money);
QList<ReportRow> assetRegisterRows(const std::vector<AssetRegisterReportRow>& rows, const AssetReportMoneyView& money);
ReportModel assetMaintenanceFigures(const AssetReportSums& sums, const AssetReportMoneyView& money);
QList<ReportRow> assetMaintenanceRows(const std::vector<AssetMaintenanceReportRow>& rows, const AssetReportMoneyView& money);
ReportModel assetDepreciationFigures(const AssetReportSums& sums, const AssetReportMoneyView& money);
QList<ReportRow> assetDepreciationRows(const std::vector<AssetDepreciationReportRow>& rows, const AssetReportMoneyView& money);
// In the vouchers' own currencies, totalled only while the rows share one.
ReportModel assetAcquisitionFigures(const AssetReportSums& sums, const TranslateFunction& tr);
QList<ReportRow> assetAcquisitionRows(const std::vector<AssetAcquisitionReportRow>& rows, const TranslateFunction& tr);
// The proceeds and gains in the vouchers' own currencies, totalled only while the rows share one.
QList<ReportRow> assetDisposalRows(const std::vector<AssetDisposalReportRow>& rows, const AssetReportMoneyView& money);
ReportModel assetDisposalFigures(const AssetReportSums& sums, const AssetReportMoneyView& money);
// asOf is the valuation's day, for its print heading.
ReportModel assetValuationFigures(const AssetReportSums& sums, const std::optional<QDate>& asOf, const AssetReportMoneyView& money);
QList<ReportRow> assetValuationRows(const std::vector<AssetValuationReportRow>& rows, const AssetReportMoneyView& money);

QList<ReportTabSpec> fixedAssetReportTabs();
// The chips' lists for the signed-in tenant.
ReportLookups loadFixedAssetReportLookups(AppDatabase& db, const ReportParams& params);
ReportScreenSpec fixedAssetReportsScreenSpec();

// "/reports/fixed-assets": register, depreciation, acquisitions, maintenance, disposals and
// valuation on the declared report tabs; every entry of the report centre opens the first.
class FixedAssetReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit FixedAssetReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                     QWidget* parent = nullptr);
};
