/*
 * Holds the accounts, balances and open rows behind the page and derives the tree from them on
 * request. Nothing derived is stored: grouping, counting and expanding each rebuild the forest
 * from m_accounts and m_balances, so a new set of either shows at the next call. Database work
 * goes through the environment's callbacks, and loadAll, previewFix and postFix turn exceptions
 * into a log line or an outcome. The balance fix runs in two calls, previewFix to obtain the
 * corrections and postFix to write them.
 */
#include "features/gl/coa_screen_state.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/standard_chart.h"
#include "session/permission_checks.h"
#include "ui/theme/palette.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Half a cent: a balance of 0.004 counts as unmoved, 0.005 or -0.005 as moved.
constexpr double kMoved = 0.005;

// Adds the ids of the nodes that have children. A leaf has nothing to open, so its id stays out of
// the set.
void collectParents(const CoaNode& node, QSet<QString>& ids)
{
    if (node.children.empty())
        return;
    ids.insert(node.account.id);
    for (const CoaNode& child : node.children)
        collectParents(child, ids);
}

} // namespace

CoaScreenState::TypeMeta CoaScreenState::typeMeta(const QString& type)
{
    if (type == QLatin1String("asset"))
        return {QStringLiteral("assets"), QStringLiteral("Assets"), hue::blue400};
    if (type == QLatin1String("liability"))
        return {QStringLiteral("liabilities"), QStringLiteral("Liabilities"), hue::rose400};
    if (type == QLatin1String("equity"))
        return {QStringLiteral("equity"), QStringLiteral("Equity"), hue::violet400};
    if (type == QLatin1String("income"))
        return {QStringLiteral("revenue"), QStringLiteral("Revenue"), hue::emerald400};
    if (type == QLatin1String("expense"))
        return {QStringLiteral("expenses"), QStringLiteral("Expenses"), hue::amber400};
    // An unknown type serves as its own label key and name, so its accounts still get a readable
    // heading.
    return {type, type, hue::slate400};
}

CoaScreenState::CoaScreenState(GlEnvironment environment)
    : m_env(std::move(environment))
{
}

// The order matters: seeding comes before reading, so a new tenant's standard accounts are in the
// first result. A throw skips the steps after it but keeps what earlier ones stored, so a failure
// in the asset figures leaves the fresh accounts in place.
void CoaScreenState::loadAll()
{
    m_loading = true;
    try {
        const auto db = m_env.database ? m_env.database() : nullptr;
        if (!db)
            throw std::runtime_error("no open business");
        seedStandardCoa(*db, m_env.tenant());
        m_env.push();
        loadAccounts();
        loadFixedAssetTotals();
    } catch (...) {
        logDebug("Coa", QStringLiteral("loading the chart stopped: %1").arg(exceptionText(std::current_exception())));
    }
    // Sits after the catch so that a failed load also ends the loading state.
    m_loading = false;
}

void CoaScreenState::loadAccounts()
{
    const auto db = m_env.database();
    m_accounts = loadCoaAccounts(*db, m_env.tenant());
}

void CoaScreenState::loadFixedAssetTotals()
{
    const auto db = m_env.database();
    // The leading :: picks the free function; without it the name finds this member, which takes
    // no arguments, and the call does not compile.
    m_assets = ::loadFixedAssetTotals(*db, m_env.tenant());
}

bool CoaScreenState::offerAccounts(std::vector<CoaAccount> rows)
{
    // A rename keeps the count and waits for Refresh, as the page always did.
    if (rows.size() == m_accounts.size())
        return false;
    m_accounts = std::move(rows);
    return true;
}

int CoaScreenState::systemAccounts() const
{
    return int(std::count_if(m_accounts.cbegin(), m_accounts.cend(), [](const CoaAccount& a) { return a.isSystem; }));
}

std::vector<CoaNode> CoaScreenState::forest() const
{
    return buildCoaForest(m_accounts, m_balances);
}

bool CoaScreenState::expenseInUse(const CoaNode& root)
{
    const auto nodes = root.selfAndDescendants();
    // Tests each node by absolute value, not the root's total, so children at 100 and -100 that
    // cancel out still keep the root listed.
    return std::any_of(nodes.cbegin(), nodes.cend(), [](const CoaNode* node) { return std::abs(node->balance) >= kMoved; });
}

CoaScreenState::Groups CoaScreenState::grouped(bool showAll) const
{
    Groups groups;
    for (auto& [type, roots] : groupCoaByType(forest())) {
        std::vector<CoaNode> kept;
        for (CoaNode& root : roots) {
            // Idle expense roots drop out before the cut below, so they don't use up one of the
            // places.
            if (type == QLatin1String("expense") && !expenseInUse(root))
                continue;
            kept.push_back(std::move(root));
        }
        if (kept.empty())
            continue;
        // The limit applies per type and counts roots, not rows: with five asset roots, three stay
        // while showAll is off, and their subtrees come along whole.
        if (!showAll && kept.size() > size_t(kRootsPerGroup))
            kept.resize(size_t(kRootsPerGroup));
        groups.emplace_back(type, std::move(kept));
    }
    return groups;
}

namespace {

int rootCount(const CoaScreenState::Groups& groups)
{
    int count = 0;
    for (const auto& group : groups)
        count += int(group.second.size());
    return count;
}

} // namespace

int CoaScreenState::groupedVisibleCount() const
{
    return rootCount(grouped(m_showAll));
}

// Counts past the per-type limit but still without idle expense roots, so it differs from the
// visible count only by what showing all would reveal.
int CoaScreenState::groupedTotalCount() const
{
    return rootCount(grouped(true));
}

void CoaScreenState::toggleExpanded(const QString& accountId)
{
    // remove() yields false when the id was not in the set, which means the row was closed and now
    // opens.
    if (!m_expanded.remove(accountId))
        m_expanded.insert(accountId);
}

void CoaScreenState::expandAll()
{
    m_showAll = true;
    // Clearing first drops ids that are no longer parents in the current tree.
    m_expanded.clear();
    for (const CoaNode& root : forest())
        collectParents(root, m_expanded);
}

void CoaScreenState::collapseAll()
{
    m_showAll = false;
    m_expanded.clear();
}

QString CoaScreenState::fmt(double amount)
{
    double rounded = roundMoney(amount);
    if (rounded == 0.0)
        rounded = 0.0; // drops the sign of a negative zero
    return QString::number(rounded, 'f', 2);
}

// A node carries only the id of its code's oldest row, yet its balance includes the other rows
// with that code. The second pass adds their ids, so the entries listed cover the same accounts as
// the balance.
QSet<QString> CoaScreenState::entryAccountIds(const CoaNode& node) const
{
    QSet<QString> ids;
    QSet<QString> codes;
    for (const CoaNode* each : node.selfAndDescendants()) {
        ids.insert(each->account.id);
        codes.insert(each->account.accountCode);
    }
    for (const CoaAccount& account : m_accounts) {
        if (codes.contains(account.accountCode))
            ids.insert(account.id);
    }
    return ids;
}

std::vector<CoaEntryLine> CoaScreenState::loadEntries(const CoaNode& node) const
{
    const auto db = m_env.database();
    return loadCoaAccountEntries(*db, m_env.tenant(), entryAccountIds(node),
                                 node.account.accountNature == QLatin1String("credit"));
}

CoaScreenState::FixPreview CoaScreenState::previewFix()
{
    FixPreview preview;
    // Returns with the default outcome, refused, before the fixing flag is raised.
    if (!m_env.permissions || !guardPermission(*m_env.permissions, PermAction::add, kModule))
        return preview;
    m_fixing = true;
    try {
        const auto db = m_env.database();
        preview.adjustments = previewBalanceCorrections(*db, m_env.tenant());
        preview.outcome = preview.adjustments.empty() ? FixPreview::Outcome::agree : FixPreview::Outcome::confirm;
    } catch (...) {
        preview.outcome = FixPreview::Outcome::failed;
        preview.error = exceptionText(std::current_exception());
    }
    m_fixing = false;
    return preview;
}

// Posts the list as given and does not compute it again, so the caller should pass the adjustments
// that were confirmed.
CoaScreenState::FixOutcome CoaScreenState::postFix(const std::vector<BalanceCorrection>& adjustments)
{
    FixOutcome outcome;
    m_fixing = true;
    try {
        const auto db = m_env.database();
        const QString user = m_env.user();
        postBalanceCorrections(*db, adjustments, m_env.tenant(), user.isEmpty() ? std::nullopt : std::optional<QString>(user),
                               m_env.now());
        m_env.push();
        outcome.posted = true;
    } catch (...) {
        outcome.error = exceptionText(std::current_exception());
    }
    m_fixing = false;
    return outcome;
}
