#pragma once

#include "domain/reports/ledger_report_tables.h"
#include "features/reports/ledger_view_frame.h"

#include <functional>

// The exchange gain and loss tab: the column chooser, the gains, losses, net and count, and the
// exchange lines newest first, gains in green and losses in red, amounts without their sign.
class _FxGainLossView : public LedgerViewFrame {
    Q_OBJECT
public:
    _FxGainLossView(std::shared_ptr<const ReportModel> model, QSet<QString> hidden,
                    std::function<void(const QSet<QString>&)> onHidden, QWidget* parent = nullptr);

    // The description and amount cells green for a gain (0 or more), red for a loss, as the
    // model's cells are marked.
    static ReportCellColors cellColors(const ReportModel& model);
};
