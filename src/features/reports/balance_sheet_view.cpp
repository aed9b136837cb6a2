/*
 * Draws the balance sheet in two layers: a statement widget built once from fixed figures, and a
 * view that keeps copies of those figures and replaces the whole statement when partner figures
 * come in. The view's constructor and setPartnerData both end in rebuild(), which reads nothing
 * but the stored members. The layout is worked out before the statement's base class exists, so
 * the drawn lines and sums() come from one calculation.
 */
#include "features/reports/balance_sheet_view.h"

#include "base/localization/translate.h"

#include <QVBoxLayout>

namespace {

BalanceSheetLayout sheetOf(const std::vector<CoaAccount>& accounts, const TotalsMap& totals, const EquityStatement& equity,
                           const _BalanceSheetStatement::Number& amountText, const QString& currencyCode,
                           const std::optional<QDateTime>& asOf, const PdfPartnerData& partnerData, const QDateTime& now)
{
    return balanceSheetLayout(
        accounts, totals, equity, amountText, currencyCode, asOf, partnerData, [](const QString& key) { return kv::t(key); },
        statementLongDate, now.date());
}

} // namespace

// Delegates so that sheetOf runs once: its result feeds both the base class, which takes the
// layout, and m_sums.
_BalanceSheetStatement::_BalanceSheetStatement(const std::vector<CoaAccount>& accounts, const TotalsMap& totals,
                                               const EquityStatement& equity, const Number& amountText,
                                               const QString& currencyCode, const std::optional<StatementBiz>& biz,
                                               const std::optional<QDateTime>& asOf, const PdfPartnerData& partnerData,
                                               const QDateTime& now, QWidget* parent)
    : _BalanceSheetStatement(sheetOf(accounts, totals, equity, amountText, currencyCode, asOf, partnerData, now), currencyCode,
                             biz, now, parent)
{
}

_BalanceSheetStatement::_BalanceSheetStatement(BalanceSheetLayout sheet, const QString& currencyCode,
                                               const std::optional<StatementBiz>& biz, const QDateTime& now, QWidget* parent)
    : _StatementLayoutView(std::move(sheet.layout), currencyCode, biz, now, parent)
    , m_sums(sheet.sums)
{
}

_BalanceSheetView::_BalanceSheetView(std::vector<CoaAccount> accounts, TotalsMap totals, EquityStatement equity,
                                     Number amountText, QString currencyCode, std::optional<StatementBiz> biz,
                                     std::optional<QDateTime> asOf, std::optional<PdfPartnerData> partnerData,
                                     const QDateTime& now, QWidget* parent)
    : QWidget(parent)
    , m_accounts(std::move(accounts))
    , m_totals(std::move(totals))
    , m_equity(equity)
    , m_amountText(std::move(amountText))
    , m_code(std::move(currencyCode))
    , m_biz(std::move(biz))
    , m_asOf(std::move(asOf))
    , m_partners(std::move(partnerData))
    , m_now(now)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs the layout set above, because rebuild() adds the statement through layout().
    rebuild();
}

void _BalanceSheetView::setPartnerData(std::optional<PdfPartnerData> partnerData)
{
    m_partners = std::move(partnerData);
    rebuild();
}

// Deletes the earlier statement, so a pointer taken from statement() must not be kept across
// setPartnerData().
void _BalanceSheetView::rebuild()
{
    if (m_statement) {
        layout()->removeWidget(m_statement);
        delete m_statement;
    }
    // Missing partner figures become an empty PdfPartnerData, and m_now is the moment given at
    // construction, so a redraw keeps its date.
    m_statement = new _BalanceSheetStatement(m_accounts, m_totals, m_equity, m_amountText, m_code, m_biz, m_asOf,
                                             m_partners.value_or(PdfPartnerData{}), m_now, parentWidget());
    m_statement->setParent(this);
    layout()->addWidget(m_statement);
}
