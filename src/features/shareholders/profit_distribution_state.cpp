/*
 * Keeps the amounts of a profit distribution in base units and converts them to the chosen
 * currency only when they are read. Figures, currency and split arrive separately, and the
 * available amount and the shares are worked out anew on each call, so no derived amount can go
 * stale.
 */
#include "features/shareholders/profit_distribution_state.h"

#include "base/money.h"

#include <cmath>

ProfitDistributionState::ProfitDistributionState(const QDateTime& now)
    : distributionDate(now)
    , periodFrom(QDate(now.date().year(), 1, 1), QTime(0, 0))
    , periodTo(now)
{
}

void ProfitDistributionState::applyCurrency(const ShPickedCurrency& picked)
{
    m_currencyId = picked.id;
    m_rate = picked.rate;
    m_currencyCode = picked.code;
}

bool ProfitDistributionState::takeFigures(int ticket, const ShPeriodFigures& figures)
{
    if (ticket != m_ticket)
        return false;
    m_taken = ticket;
    m_figures = figures;
    return true;
}

double ProfitDistributionState::available() const
{
    // A loss keeps its sign: profit 1000 with 400 distributed leaves 600, and a net of -500 with
    // nothing distributed leaves -500.
    const double left = m_figures.profit.netProfit - m_figures.distributed;
    return std::fabs(left) > profitDistributionMinimum ? left : 0.0;
}

double ProfitDistributionState::inPicked(double base) const
{
    // At a rate of 4, a base amount of 600 becomes 150.
    return m_rate > 0.0 ? base / m_rate : base;
}

void ProfitDistributionState::setSplitInputs(ShSplitInputs inputs)
{
    m_inputs = std::move(inputs);
    // Reads the member because the parameter has just been moved from.
    m_split = shareholderSplitOf(m_inputs.shareholders, m_inputs.balances, m_inputs.currencies);
}

std::vector<ShareholderShare> ProfitDistributionState::shares() const
{
    return shareholderSharesForProfit(m_inputs.shareholders, m_split.percentages, availableInPicked());
}

QStringList ProfitDistributionState::negativeNames() const
{
    QStringList names;
    for (const Account& holder : m_inputs.shareholders)
        if (m_split.negative.value(holder.id) && m_split.percentages.value(holder.id) > 0.0)
            names << holder.name;
    return names;
}

std::optional<ProfitDistributionState::Refusal> ProfitDistributionState::saveRefusal() const
{
    // The exact comparison holds because available() returns a literal 0.0 for remainders at or
    // below the minimum.
    if (available() == 0.0)
        return Refusal{m_figures.distributed != 0.0 ? QStringLiteral("profitAlreadyDistributed") : QStringLiteral("netProfit"),
                       QStringLiteral("0.00")};
    if (shares().empty())
        return Refusal{QStringLiteral("totalPercent"), QStringLiteral("0%")};
    return std::nullopt;
}

bool ProfitDistributionState::beginSave()
{
    if (!mayStartSave())
        return false;
    m_saving = true;
    return true;
}

ShDistributionRequest ProfitDistributionState::request() const
{
    return {m_currencyId, distributionDate, description, periodFrom, periodTo, shares()};
}
