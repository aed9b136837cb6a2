/*
 * Assembles the expense tab from a type dropdown, a column chooser and two figures, then hands
 * them with the model to build() of the frame.
 */
#include "features/reports/expense_report_view.h"

#include "base/localization/translate.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);
const QColor kBlue(0x3B, 0x82, 0xF6);

} // namespace

// The model must not be null, as it is dereferenced for the figures.
_ExpenseReportView::_ExpenseReportView(QList<ReportFilterOption> types, std::shared_ptr<const ReportModel> model,
                                       std::optional<QString> typeId, std::function<void(std::optional<QString>)> onType,
                                       QSet<QString> hidden, std::function<void(const QSet<QString>&)> onHidden, QWidget* parent)
    : LedgerViewFrame(parent)
{
    m_type = new ReportFilterDropdown(kv::t(QStringLiteral("expenseCategory")), std::move(typeId), std::move(types),
                                      std::move(onType));
    m_type->setObjectName(QStringLiteral("expenseTypeFilter"));
    // The labels follow the order of expenseColumnKeys(), one for each key.
    QStringList labels;
    for (const QString& key : expenseColumnKeys())
        labels.append(kv::t(key));
    auto* columns = ledgerColumnFilter(QStringLiteral("rep_cols_financial_expense_report"), labels, std::move(onHidden));
    // The figures are made before build(), since the shared pointer is moved away there and *model
    // could no longer be read.
    QList<ReportStat*> stats = ledgerStats(
        *model, {{QStringLiteral("totalExpenses"), kRed, ReportGlyph::Inbox}, {QStringLiteral("count"), kBlue, ReportGlyph::Filter}});
    build(kv::t(QStringLiteral("expenseReportTab")), {m_type}, columns, stats, std::move(model),
          kv::t(QStringLiteral("noExpensesForFilter")), hidden);
}
