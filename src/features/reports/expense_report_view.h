#pragma once

#include "domain/reports/ledger_report_tables.h"
#include "features/reports/ledger_view_frame.h"
#include "ui/state/report_filter_dropdown_state.h"

#include <functional>
#include <optional>

class ReportFilterDropdown;

// The expense report tab: the expense-type filter and the column chooser, the total and the
// count, and the period's expense vouchers newest first.
class _ExpenseReportView : public LedgerViewFrame {
    Q_OBJECT
public:
    // types: the chip's options; model: the tab's figures.
    _ExpenseReportView(QList<ReportFilterOption> types, std::shared_ptr<const ReportModel> model, std::optional<QString> typeId,
                       std::function<void(std::optional<QString>)> onType, QSet<QString> hidden,
                       std::function<void(const QSet<QString>&)> onHidden, QWidget* parent = nullptr);

    ReportFilterDropdown* typeFilter() const { return m_type; }

private:
    ReportFilterDropdown* m_type = nullptr;
};
