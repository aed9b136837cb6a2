#pragma once

#include "domain/reports/financial_statements.h"
#include "features/reports/statement_layout_view.h"

#include <QDateTime>

#include <functional>
#include <optional>

// The profit and loss on its paper: revenue and costs-and-expenses, in one row from 640 wide,
// and the net income or loss under them.
class _ProfitLossView : public _StatementLayoutView {
    Q_OBJECT
public:
    using Number = std::function<QString(double)>;

    _ProfitLossView(const ProfitLossData& data, const Number& number, const QString& currencyCode,
                    const std::optional<StatementBiz>& biz, const std::optional<QDateTime>& from,
                    const std::optional<QDateTime>& to, const QDateTime& now = QDateTime::currentDateTime(),
                    QWidget* parent = nullptr);
};
