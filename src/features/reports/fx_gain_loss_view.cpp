#include "features/reports/fx_gain_loss_view.h"

#include "base/localization/translate.h"
#include "ui/widgets/report_column_filter.h"

namespace {

const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kBlue(0x3B, 0x82, 0xF6);

} // namespace

ReportCellColors _FxGainLossView::cellColors(const std::vector<FxGainLossRow>& rows)
{
    ReportCellColors colors;
    for (const FxGainLossRow& row : rows) {
        const QColor shade = row.amount >= 0.0 ? kGreen : kRed;
        colors.append({std::nullopt, std::nullopt, std::nullopt, shade, shade});
    }
    return colors;
}

_FxGainLossView::_FxGainLossView(const std::vector<FxGainLossRow>& rows, LedgerMoneyText money, QSet<QString> hidden,
                                 std::function<void(const QSet<QString>&)> onHidden, double factor, QWidget* parent)
    : LedgerViewFrame(parent)
{
    const TranslateFunction tr = [](const QString& key) { return kv::t(key); };
    QStringList labels{QStringLiteral("#")};
    for (const QString& key : fxColumnKeys())
        labels.append(kv::t(key));
    auto* columns = ledgerColumnFilter(QStringLiteral("rep_cols_financial_fx_gain_loss"), labels, std::move(onHidden));
    const LedgerTotals totals = fxGainsAndLosses(rows);
    const double net = totals.first - totals.second;
    QList<ReportStat*> stats{ledgerStat(QStringLiteral("exchangeBenefit"), money(totals.first), kGreen, ReportGlyph::ArrowUp),
                             ledgerStat(QStringLiteral("exchangeLoss"), money(totals.second), kRed, ReportGlyph::ArrowDown),
                             ledgerStat(QStringLiteral("net"), money(net), net >= 0.0 ? kGreen : kRed, ReportGlyph::Chart),
                             ledgerStat(QStringLiteral("count"), QString::number(rows.size()), kBlue, ReportGlyph::Filter)};
    build(kv::t(QStringLiteral("fxGainLossReport")), {}, columns, stats,
          std::make_shared<const ReportModel>(fxGainLossModel(rows, money, factor, tr)),
          kv::t(QStringLiteral("noFxEntriesForFilter")), hidden, cellColors(rows));
}
