#pragma once

#include "domain/reports/financial_statements.h"
#include "features/reports/statement_layout_view.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

// The balance sheet drawn from its figures and the partner figures it is given.
class _BalanceSheetStatement : public _StatementLayoutView {
    Q_OBJECT
public:
    using Number = std::function<QString(double)>;

    _BalanceSheetStatement(const std::vector<CoaAccount>& accounts, const TotalsMap& totals, const EquityStatement& equity,
                           const Number& amountText, const QString& currencyCode, const std::optional<StatementBiz>& biz,
                           const std::optional<QDateTime>& asOf, const PdfPartnerData& partnerData,
                           const QDateTime& now = QDateTime::currentDateTime(), QWidget* parent = nullptr);

    const BalanceSheetSums& sums() const { return m_sums; }

private:
    _BalanceSheetStatement(BalanceSheetLayout sheet, const QString& currencyCode, const std::optional<StatementBiz>& biz,
                           const QDateTime& now, QWidget* parent);

    BalanceSheetSums m_sums;
};

// The balance sheet tab: the statement with the empty partner figures while they are pending
// (or when their load gave nothing), drawn again once they arrive.
class _BalanceSheetView : public QWidget {
    Q_OBJECT
public:
    using Number = std::function<QString(double)>;

    _BalanceSheetView(std::vector<CoaAccount> accounts, TotalsMap totals, EquityStatement equity, Number amountText,
                      QString currencyCode, std::optional<StatementBiz> biz, std::optional<QDateTime> asOf,
                      std::optional<PdfPartnerData> partnerData, const QDateTime& now = QDateTime::currentDateTime(),
                      QWidget* parent = nullptr);

    // The partner figures arrived (or their load ended without any: none).
    void setPartnerData(std::optional<PdfPartnerData> partnerData);
    _BalanceSheetStatement* statement() const { return m_statement; }

private:
    void rebuild();

    std::vector<CoaAccount> m_accounts;
    TotalsMap m_totals;
    EquityStatement m_equity;
    Number m_amountText;
    QString m_code;
    std::optional<StatementBiz> m_biz;
    std::optional<QDateTime> m_asOf;
    std::optional<PdfPartnerData> m_partners;
    QDateTime m_now;
    QPointer<_BalanceSheetStatement> m_statement;
};
