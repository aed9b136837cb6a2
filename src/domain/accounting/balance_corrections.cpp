/*
 * Compares till and bank money as the journal shows it with the running balances, and turns a gap
 * into one balanced journal entry. The preview gathers the live accounts' names, picks a chart
 * account for the correction, computes a journal total and a ledger total per family and proposes
 * the gaps that are material. Posting takes such proposals with their figures as given, without
 * recomputing them, and puts the net on the equity account 3900. The family list is the shared
 * key: labels, journal totals and ledger totals are vectors indexed in its order.
 */
#include "domain/accounting/balance_corrections.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/period_lock.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A group of accounts compared as one sum. partyType selects the accounts on the ledger side,
// roots select the chart accounts on the journal side.
struct MoneyFamily {
    QLatin1String partyType;
    // Identifies the family in a proposal and in the sort order. The correction line may still
    // land on another root, such as 2500 when no 1100 account exists.
    QLatin1String accountCode;
    // Chart codes whose accounts, with their "-" children, hold the family's money; the first
    // present one takes the correction line.
    QStringList roots;
};

const std::vector<MoneyFamily>& moneyFamilies()
{
    // Built once and then read by index from several functions, so a new family needs an entry
    // here and its party type in the queries that bind cash and bank by name.
    static const std::vector<MoneyFamily> families = {
        {PartyType::cash, QLatin1String("1000"), {QStringLiteral("1000")}},
        {PartyType::bank, QLatin1String("1100"), {QStringLiteral("1100"), QStringLiteral("2500")}},
    };
    return families;
}

// An SQL condition on "account_code" (bound values appended to args) that holds for the family.
QString familyCondition(const MoneyFamily& family, SqlArgs& args)
{
    QStringList parts;
    for (const QString& root : family.roots) {
        // Each root binds the exact code and a child pattern. For 1100 these are "1100" and
        // "1100-%", so 1100-7 matches while 11005 does not.
        parts << QStringLiteral("account_code = ? OR account_code LIKE ?");
        args.emplace_back(root);
        args.emplace_back(root + QStringLiteral("-%"));
    }
    // The outer parentheses hold the OR chain together; without them the tenant condition that
    // callers put in front with AND would cover just the first alternative.
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString familyAccountIds(const MoneyFamily& family, const QString& tenantId, SqlArgs& args)
{
    // Placeholders are positional: the tenant must be appended before familyCondition() appends
    // the codes, because its question mark comes first in the text.
    args.emplace_back(tenantId);
    return QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND ") + familyCondition(family, args);
}

// The in-memory counterpart of familyCondition(); the two must accept the same codes, or the
// correction could go to an account whose lines are not in the compared total.
bool inFamily(const MoneyFamily& family, const QString& code)
{
    return std::any_of(family.roots.cbegin(), family.roots.cend(),
                       [&](const QString& root) { return code == root || code.startsWith(root + QLatin1Char('-')); });
}

// The oldest account coded with the first root present, else the oldest of the family.
std::optional<QString> correctionAccount(const MoneyFamily& family, const std::vector<CoaAccount>& oldestFirst)
{
    // Roots form the outer loop so that their order beats age: a 1100 account is chosen even when
    // the 2500 account was created earlier.
    for (const QString& root : family.roots) {
        for (const CoaAccount& account : oldestFirst) {
            if (account.accountCode == root)
                return account.id;
        }
    }
    // Reached when no root itself exists, for instance when the chart holds just 1000-1 and
    // 1000-2; the older of those is then used.
    for (const CoaAccount& account : oldestFirst) {
        if (inFamily(family, account.accountCode))
            return account.id;
    }
    return std::nullopt;
}

// Debit − credit per family in one pass over the lines.
std::vector<double> journalBalances(AppDatabase& db, const QString& tenantId)
{
    SqlArgs args;
    QStringList totals;
    // The CASE has no ELSE, so lines of other families give NULL and TOTAL skips them; with no
    // match it yields 0.0 rather than NULL. This loop must finish before the next one starts,
    // since the values have to follow the placeholders: 3 for the tills and 5 for the banks in the
    // select list, then the same 8 again for the WHERE clause.
    for (const MoneyFamily& family : moneyFamilies())
        totals << QStringLiteral("TOTAL(CASE WHEN coa_account_id IN (%1) THEN debit - credit END)")
                      .arg(familyAccountIds(family, tenantId, args));
    QStringList anyFamily;
    // The tenant restriction on journal lines comes from these account subqueries; the outer query
    // has no tenant condition of its own.
    for (const MoneyFamily& family : moneyFamilies())
        anyFamily << QStringLiteral("coa_account_id IN (%1)").arg(familyAccountIds(family, tenantId, args));
    const SqlResult result = db.customSelect(QStringLiteral("SELECT %1 FROM journal_lines WHERE %2")
                                                 .arg(totals.join(QStringLiteral(", ")), anyFamily.join(QStringLiteral(" OR "))),
                                             args);
    std::vector<double> balances(moneyFamilies().size(), 0.0);
    if (!result.rows.empty()) {
        // Column i is the total of family i, as the select list was built in family order.
        for (size_t i = 0; i < balances.size(); ++i)
            balances[i] = result.rows.front().at(i).toReal();
    }
    return balances;
}

// The running balances of the family's live accounts, each at its currency's rate (1 for the
// base currency and for a currency the tenant does not have).
std::vector<double> ledgerBalances(AppDatabase& db, const QString& tenantId)
{
    // A balance of 100 at rate 3.5 counts as 350. The LEFT JOIN keeps a balance whose currency is
    // not found, which then counts at 1, as does a currency with a NULL rate.
    const SqlResult result
        = db.customSelect(QStringLiteral("SELECT a.type, TOTAL(b.balance * CASE WHEN c.id IS NULL OR c.is_base = 1 THEN 1.0 "
                                         "ELSE COALESCE(c.exchange_rate, 1.0) END) "
                                         "FROM currency_running_balances b "
                                         "JOIN accounts a ON a.id = b.entity_id "
                                         "LEFT JOIN currencies c ON c.id = b.currency_id AND c.tenant_id = ? "
                                         "WHERE b.tenant_id = ? AND a.tenant_id = ? AND a.is_deleted = 0 AND a.type IN (?, ?) "
                                         "GROUP BY a.type"),
                          {tenantId, tenantId, tenantId, QString(PartyType::cash), QString(PartyType::bank)});
    // A type without balances yields no row after GROUP BY and keeps this 0.0. Rows are matched by
    // type below because their order is not fixed.
    std::vector<double> balances(moneyFamilies().size(), 0.0);
    for (const auto& row : result.rows) {
        const QString type = row.at(0).toText();
        for (size_t i = 0; i < balances.size(); ++i) {
            if (type == moneyFamilies()[i].partyType)
                balances[i] = row.at(1).toReal();
        }
    }
    return balances;
}

} // namespace

// A NaN difference compares false and so counts as immaterial, while an infinite one counts as
// material and reaches the check made when posting.
bool BalanceCorrection::isMaterial() const
{
    // Differences come from sums of doubles: one that reads 0.005 may be a hair below.
    return std::abs(difference()) >= 0.005 - 1e-9;
}

std::vector<BalanceCorrection> previewBalanceCorrections(AppDatabase& db, const QString& tenantId)
{
    const auto& families = moneyFamilies();
    std::vector<QStringList> labels(families.size());
    for (const Account& account :
         db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"type\" IN (?, ?)"),
         .args = {tenantId, QString(PartyType::cash), QString(PartyType::bank)},
         .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC")})) {
        for (size_t i = 0; i < families.size(); ++i) {
            if (account.type == families[i].partyType)
                labels[i] << account.name;
        }
    }
    // Without a live till or bank there is nothing to name in a proposal, so the chart and balance
    // queries are skipped.
    if (std::all_of(labels.cbegin(), labels.cend(), [](const QStringList& names) { return names.isEmpty(); }))
        return {};

    SqlArgs chartArgs{tenantId};
    QStringList anyFamily;
    for (const MoneyFamily& family : families)
        anyFamily << familyCondition(family, chartArgs);
    const auto chart = db.coaAccounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND (") + anyFamily.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
              .args = chartArgs,
              .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC")});

    const std::vector<double> current = journalBalances(db, tenantId);
    const std::vector<double> target = ledgerBalances(db, tenantId);
    std::vector<BalanceCorrection> proposals;
    for (size_t i = 0; i < families.size(); ++i) {
        // A family without live accounts gets no proposal, even if journal lines remain on its
        // codes.
        if (labels[i].isEmpty())
            continue;
        const auto accountId = correctionAccount(families[i], chart);
        // The preview writes nothing, so it does not create a missing chart account; the family is
        // left out instead.
        if (!accountId)
            continue;
        // With 950 in the journal and 1000 in the ledgers the difference is +50, which posting
        // turns into a debit of 50.
        BalanceCorrection adjustment{*accountId, families[i].accountCode, labels[i].join(QStringLiteral(", ")), current[i],
                                     target[i]};
        if (adjustment.isMaterial())
            proposals.push_back(std::move(adjustment));
    }
    std::sort(proposals.begin(), proposals.end(),
              [](const BalanceCorrection& a, const BalanceCorrection& b) { return a.accountCode < b.accountCode; });
    return proposals;
}

std::optional<QString> postBalanceCorrections(AppDatabase& db, const std::vector<BalanceCorrection>& adjustments,
                                              const QString& tenantId, const std::optional<QString>& userId,
                                              std::optional<QDateTime> at)
{
    // Holds pointers into the caller's vector, which outlives this call, so nothing is copied.
    std::vector<const BalanceCorrection*> kept;
    for (const BalanceCorrection& adjustment : adjustments) {
        if (adjustment.isMaterial())
            kept.push_back(&adjustment);
    }
    if (kept.empty())
        return std::nullopt;
    // Resolved once, so that the date checked against the closed periods is the very date the
    // entry gets.
    const QDateTime entryDate = at.value_or(QDateTime::currentDateTime());
    assertPeriodOpen(db, tenantId, entryDate);
    return db.transaction([&] {
        // Fetched inside the transaction because this may create the account, which then belongs
        // to the same unit of work as the entry.
        const CoaAccount equity = getOrCreateCoaAccount(db, QStringLiteral("3900"), QStringLiteral("Opening Balance Equity"),
                                                        LedgerDirection::credit, tenantId, ChartAccountType::equity);
        std::vector<DirectJournalLine> lines;
        QStringList codes;
        double total = 0.0;
        for (const BalanceCorrection* adjustment : kept) {
            const double d = adjustment->difference();
            // Throws before writeJournalEntry() is reached, so one unusable amount stops the whole
            // entry instead of dropping a line.
            if (!isFiniteAmount(d))
                throw std::invalid_argument("balance correction for " + adjustment->accountCode.toStdString()
                                            + " is not a number");
            // These are debit accounts: a positive difference raises the balance through the debit
            // column, a negative one lowers it through the credit column with its sign removed.
            lines.push_back({adjustment->coaAccountId, d > 0.0 ? d : 0.0, d < 0.0 ? -d : 0.0,
                             QStringLiteral("Corrected to ") + adjustment->label});
            codes << adjustment->accountCode;
            total += d;
        }
        // Equity takes the opposite of the net so that debits equal credits. Tills at +50 and
        // banks at -20 give a debit of 50 and a credit of 20, with 30 credited here.
        lines.push_back({equity.id, total < 0.0 ? -total : 0.0, total > 0.0 ? total : 0.0, QStringLiteral("Balance correction")});
        const QString entryId
            = writeJournalEntry(db, tenantId, std::nullopt, QStringLiteral("balance_correction"),
                                QStringLiteral("Balance correction — ") + codes.join(QStringLiteral(", ")), entryDate, lines);
        // writeJournalEntry() is not given the user, so the author is filled in afterwards within
        // the same transaction; without a user the column is left as written.
        if (userId) {
            JournalEntriesCompanion change;
            change.createdBy = userId;
            db.journalEntries().update(change, QStringLiteral("\"id\" = ?"), {entryId});
        }
        return entryId;
    });
}
