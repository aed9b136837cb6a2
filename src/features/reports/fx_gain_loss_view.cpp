/*
 * Builds the exchange gain and loss tab from a finished report model. The constructor prepares the
 * column chooser, the four figures and the cell colours, then hands them with the model to the
 * build step of the base frame. Colours come from the tones already marked on the cells, so no
 * amount is examined here.
 */
#include "features/reports/fx_gain_loss_view.h"

#include "base/localization/translate.h"
#include "ui/widgets/report_column_filter.h"

namespace {

const QColor kGreen(0x10, 0xB9, 0x81);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kBlue(0x3B, 0x82, 0xF6);

} // namespace

ReportCellColors _FxGainLossView::cellColors(const ReportModel& model)
{
    ReportCellColors colors;
    for (const ReportRow& row : model.rows()) {
        QList<std::optional<QColor>> cells;
        for (const ReportCell& cell : row.cells) {
            // A cell without a tone gets an empty entry rather than being skipped, so colours stay
            // aligned with cells by position: tones none, Good, none give empty, green, empty.
            if (cell.tone)
                cells.append(*cell.tone == ReportCellTone::Good ? kGreen : kRed);
            else
                cells.append(std::nullopt);
        }
        colors.append(std::move(cells));
    }
    return colors;
}

_FxGainLossView::_FxGainLossView(std::shared_ptr<const ReportModel> model, QSet<QString> hidden,
                                 std::function<void(const QSet<QString>&)> onHidden, QWidget* parent)
    : LedgerViewFrame(parent)
{
    // The "#" label comes first, so the label of key i stands at position i + 1.
    QStringList labels{QStringLiteral("#")};
    for (const QString& key : fxColumnKeys())
        labels.append(kv::t(key));
    auto* columns = ledgerColumnFilter(QStringLiteral("rep_cols_financial_fx_gain_loss"), labels, std::move(onHidden));
    // The net's colour follows its tone.
    const bool netGain = model->tiles.size() > 2 && model->tiles[2].tone != ReportTile::Tone::Negative;
    // With fewer than three tiles the net is drawn red, since its tone cannot be read.
    QList<ReportStat*> stats = ledgerStats(*model, {{QStringLiteral("exchangeBenefit"), kGreen, ReportGlyph::ArrowUp},
                                                    {QStringLiteral("exchangeLoss"), kRed, ReportGlyph::ArrowDown},
                                                    {QStringLiteral("net"), netGain ? kGreen : kRed, ReportGlyph::Chart},
                                                    {QStringLiteral("count"), kBlue, ReportGlyph::Filter}});
    // Must be computed before the model is moved into build, which leaves this pointer empty.
    const ReportCellColors colors = cellColors(*model);
    build(kv::t(QStringLiteral("fxGainLossReport")), {}, columns, stats, std::move(model),
          kv::t(QStringLiteral("noFxEntriesForFilter")), hidden, colors);
}
