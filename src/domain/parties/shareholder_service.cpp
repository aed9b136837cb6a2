#include "domain/parties/shareholder_service.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"

#include <QSet>
#include <QTime>

#include <cmath>

namespace {

const QString referenceType = QStringLiteral("profit_distribution");

QString percentText(double percent)
{
    if (percent == std::floor(percent))
        return QString::number(static_cast<qint64>(percent)) + QLatin1Char('%');
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

} // namespace

ShareholderService::ShareholderService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

std::vector<Account> ShareholderService::loadShareholders()
{
    return m_db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'shareholder' AND \"is_deleted\" = 0"),
              .args = {m_tenantId},
              .orderBy = QStringLiteral("\"name\" ASC")});
}

std::vector<CurrencyRunningBalance> ShareholderService::loadAllShareholderBalances()
{
    return m_db.currencyRunningBalances().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = 'shareholder'"), .args = {m_tenantId}});
}

std::vector<Currency> ShareholderService::loadCurrencies()
{
    return m_db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}});
}

PeriodProfit ShareholderService::profitForPeriod(const QDateTime& start, const QDateTime& end)
{
    const QDateTime last(end.toLocalTime().date(), QTime(23, 59, 59, 999));
    const SqlResult result = m_db.customSelect(
        QStringLiteral("SELECT "
                       "COALESCE(SUM(CASE WHEN lower(a.\"account_type\") = 'income' THEN l.\"credit\" - l.\"debit\" END), 0), "
                       "COALESCE(SUM(CASE WHEN lower(a.\"account_type\") = 'expense' THEN l.\"debit\" - l.\"credit\" END), 0) "
                       "FROM \"journal_lines\" l JOIN \"journal_entries\" e ON e.\"id\" = l.\"journal_entry_id\" "
                       "JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" "
                       "WHERE e.\"tenant_id\" = ? AND e.\"entry_date\" >= ? AND e.\"entry_date\" <= ?"),
        {m_tenantId, start.toSecsSinceEpoch(), last.toSecsSinceEpoch()});
    PeriodProfit profit;
    if (!result.rows.empty()) {
        profit.revenue = result.rows.front().at(0).toReal();
        profit.expenses = result.rows.front().at(1).toReal();
    }
    profit.netProfit = profit.revenue - profit.expenses;
    return profit;
}

DistributionPosted ShareholderService::postDistribution(const std::optional<QString>& currencyId, const QDateTime& date,
                                                        const QString& note, const QDateTime& periodStart,
                                                        const QDateTime& periodEnd, const std::vector<ShareholderShare>& shares)
{
    assertPeriodOpen(m_db, m_tenantId, date);
    return m_db.transaction([&] {
        const SqlResult counted = m_db.customSelect(
            QStringLiteral(
                "SELECT COUNT(DISTINCT \"reference_id\") FROM \"currency_ledger_entries\" WHERE \"reference_type\" = ?"),
            {referenceType});
        const qint64 existing = counted.rows.empty() ? 0 : counted.rows.front().at(0).toInt();
        const QString number = QStringLiteral("DIST-%1").arg(existing + 1, 5, 10, QLatin1Char('0'));
        const QString referenceId = AppDatabase::newId();
        const QString period = periodStart.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QString::fromUtf8(" – ")
            + periodEnd.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
        for (const ShareholderShare& share : shares) {
            if (std::fabs(share.amount) < profitDistributionMinimum)
                continue;
            QStringList parts;
            if (!note.trimmed().isEmpty())
                parts.append(note);
            parts << number << period << percentText(share.percent);
            postCurrencyLedgerEntry(
                m_db,
                {.amount = std::fabs(share.amount),
                 .currencyId = currencyId,
                 .description = parts.join(QStringLiteral(" - ")),
                 .direction = share.amount > 0 ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit),
                 .entityId = share.shareholderId,
                 .entityType = QString(PartyType::shareholder),
                 .referenceType = referenceType,
                 .tenantId = m_tenantId,
                 .referenceId = referenceId,
                 .entryDate = date});
        }
        return DistributionPosted{number, referenceId};
    });
}

void ShareholderService::removeDistribution(const QString& referenceId)
{
    const auto rows = m_db.currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"reference_type\" = ? AND \"reference_id\" = ?"), .args = {referenceType, referenceId}});
    if (rows.empty())
        return;
    m_db.transaction([&] {
        struct Touched {
            QString tenantId;
            QString entityType;
            QString entityId;
            QString currencyId;
        };
        std::vector<Touched> touched;
        QSet<QString> seen;
        for (const CurrencyLedgerEntry& row : rows) {
            queueSyncRecord(m_db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id,
                            QStringLiteral("currency_ledger_entries"), m_tenantId);
            m_db.currencyLedgerEntries().deleteByKey(row.id);
            const QString key = row.tenantId + QLatin1Char('\n') + row.entityType + QLatin1Char('\n') + row.entityId
                + QLatin1Char('\n') + row.currencyId;
            if (!seen.contains(key)) {
                seen.insert(key);
                touched.push_back({row.tenantId, row.entityType, row.entityId, row.currencyId});
            }
        }
        for (const Touched& party : touched) {
            double balance = 0.0;
            for (const CurrencyLedgerEntry& left : m_db.currencyLedgerEntries().select(Query{
                     .where
                     = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
                     .args = {party.tenantId, party.entityType, party.entityId, party.currencyId}}))
                balance += signedLedgerDelta(party.entityType, left.direction, left.amount);
            const auto running = m_db.currencyRunningBalances().selectOne(
                Query{.where
                      = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
                      .args = {party.tenantId, party.entityType, party.entityId, party.currencyId},
                      .orderBy = QStringLiteral("\"id\" ASC"),
                      .limit = 1});
            if (!running)
                continue;
            writeRunningBalanceQueued(m_db, m_tenantId, *running, balance);
        }
    });
}

std::pair<QHash<QString, double>, QHash<QString, double>>
shareholderSplitFromBalances(const std::vector<Account>& shareholders, const std::vector<CurrencyRunningBalance>& balances,
                             const std::vector<Currency>& currencies)
{
    QHash<QString, double> values;
    QHash<QString, double> percentages;
    if (shareholders.empty())
        return {values, percentages};
    QHash<QString, double> rates;
    for (const Currency& currency : currencies)
        rates.insert(currency.id, currency.isBase ? 1.0 : currency.exchangeRate);
    QSet<QString> ids;
    for (const Account& holder : shareholders) {
        ids.insert(holder.id);
        values.insert(holder.id, 0.0);
    }
    for (const CurrencyRunningBalance& balance : balances)
        if (ids.contains(balance.entityId))
            values[balance.entityId] += balance.balance * rates.value(balance.currencyId, 1.0);
    double total = 0.0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        it.value() = std::fabs(it.value());
        total += it.value();
    }
    for (const Account& holder : shareholders) {
        if (shareholders.size() == 1)
            percentages.insert(holder.id, 100.0);
        else if (total > 0.0)
            percentages.insert(holder.id, values.value(holder.id) / total * 100.0);
        else
            percentages.insert(holder.id, 100.0 / static_cast<double>(shareholders.size()));
    }
    return {values, percentages};
}

std::vector<ShareholderShare> shareholderSharesForProfit(const std::vector<Account>& shareholders,
                                                         const QHash<QString, double>& percentages, double profit)
{
    std::vector<ShareholderShare> shares;
    if (profit == 0.0 || std::fabs(profit) < profitDistributionMinimum)
        return shares;
    for (const Account& holder : shareholders) {
        const double percent = percentages.value(holder.id, 0.0);
        if (percent > 0.0)
            shares.push_back({percent / 100.0 * profit, percent, holder.id});
    }
    return shares;
}
