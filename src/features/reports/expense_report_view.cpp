#include "features/reports/expense_report_view.h"

#include "base/localization/translate.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"

namespace {

const QColor kRed(0xEF, 0x44, 0x44);
const QColor kBlue(0x3B, 0x82, 0xF6);

} // namespace

_ExpenseReportView::_ExpenseReportView(const std::vector<ExpenseType>& types, const std::vector<ExpenseReportRow>& rows,
                                       LedgerMoneyText money, std::optional<QString> typeId,
                                       std::function<void(std::optional<QString>)> onType, QSet<QString> hidden,
                                       std::function<void(const QSet<QString>&)> onHidden, double factor, QWidget* parent)
    : LedgerViewFrame(parent)
{
    const TranslateFunction tr = [](const QString& key) { return kv::t(key); };
    QList<ReportFilterOption> options;
    for (const ExpenseType& type : types)
        options.append({type.nameEn, type.id});
    m_type = new ReportFilterDropdown(kv::t(QStringLiteral("expenseCategory")), std::move(typeId), options, std::move(onType));
    m_type->setObjectName(QStringLiteral("expenseTypeFilter"));
    QStringList labels;
    for (const QString& key : expenseColumnKeys())
        labels.append(kv::t(key));
    auto* columns = ledgerColumnFilter(QStringLiteral("rep_cols_financial_expense_report"), labels, std::move(onHidden));
    QList<ReportStat*> stats{ledgerStat(QStringLiteral("totalExpenses"), money(expenseTotal(rows)), kRed, ReportGlyph::Inbox),
                             ledgerStat(QStringLiteral("count"), QString::number(rows.size()), kBlue, ReportGlyph::Filter)};
    build(kv::t(QStringLiteral("expenseReportTab")), {m_type}, columns, stats,
          std::make_shared<const ReportModel>(expenseReportModel(rows, money, factor, tr)),
          kv::t(QStringLiteral("noExpensesForFilter")), hidden);
}
