/*
 * Lays the profit and loss data out once, on construction, and hands the finished layout to the
 * base view, with translation and long dates plugged in and nothing kept here.
 */
#include "features/reports/profit_loss_view.h"

#include "base/localization/translate.h"

_ProfitLossView::_ProfitLossView(const ProfitLossData& data, const Number& number, const QString& currencyCode,
                                 const std::optional<StatementBiz>& biz, const std::optional<QDateTime>& from,
                                 const std::optional<QDateTime>& to, const QDateTime& now, QWidget* parent)
    : _StatementLayoutView(
        profitLossLayout(
            data, number, currencyCode, from, to, [](const QString& key) { return kv::t(key); }, statementLongDate),
        currencyCode, biz, now, parent)
{
}
