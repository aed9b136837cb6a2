/*
 * Turns flat account rows and raw balances into a sorted forest. Rows sharing a code are first
 * folded into the oldest one, and their balances are added together under its id. ForestBuilder
 * then nests the remaining rows by parent and totals from the leaves up, with a visited set that
 * keeps broken parent links from recursing forever. Raw amounts are summed in one common sign and
 * flipped for credit accounts only when stored in a node.
 */
#include "features/gl/coa_tree.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace {

// Converts between raw and shown balances in either direction: a credit account with raw -500
// shows 500, and multiplying by -1 again gives back -500.
double signOf(const CoaAccount& account)
{
    return account.accountNature == QLatin1String("credit") ? -1.0 : 1.0;
}

bool canonicalBefore(const CoaAccount& a, const CoaAccount& b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    // Equal creation times fall back to the id, so the choice doesn't depend on the order of the
    // rows.
    return QString::compare(a.id, b.id, Qt::CaseSensitive) < 0;
}

// The oldest row of each code stands for it.
QHash<QString, const CoaAccount*> canonicalByCode(const std::vector<CoaAccount>& accounts)
{
    // The map points into the accounts vector, which must outlive it and not be resized meanwhile.
    QHash<QString, const CoaAccount*> byCode;
    for (const CoaAccount& account : accounts) {
        auto found = byCode.find(account.accountCode);
        if (found == byCode.end())
            byCode.insert(account.accountCode, &account);
        else if (canonicalBefore(account, **found))
            *found = &account;
    }
    return byCode;
}

void sortByCode(std::vector<const CoaAccount*>& rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const CoaAccount* a, const CoaAccount* b) { return coaCodeLess(a->accountCode, b->accountCode); });
}

struct ForestBuilder {
    QHash<QString, double> merged;                           // canonical id -> raw balance
    QHash<QString, std::vector<const CoaAccount*>> children; // canonical parent id -> rows
    QSet<QString> visited;

    bool build(const CoaAccount& row, CoaNode& node)
    {
        if (visited.contains(row.id))
            return false;
        // Marked before descending, so a cycle that leads back to this row stops there.
        visited.insert(row.id);
        node.account = row;
        std::vector<const CoaAccount*> kids = children.value(row.id);
        sortByCode(kids);
        double total = merged.value(row.id);
        for (const CoaAccount* kid : kids) {
            CoaNode child;
            if (!build(*kid, child))
                continue;
            // The child's shown balance goes back to raw before it is added. A debit parent with
            // 800 of its own and a credit child showing 500 totals 300.
            total += child.balance * signOf(child.account);
            node.children.push_back(std::move(child));
        }
        node.balance = total * signOf(row);
        return true;
    }
};

} // namespace

bool coaCodeLess(const QString& a, const QString& b)
{
    // Codes compare as text, not as numbers: "1000" sorts before "200".
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Lists the node first, then its subtree in display order. The pointers hold only while the tree
// is neither changed nor destroyed.
std::vector<const CoaNode*> CoaNode::selfAndDescendants() const
{
    std::vector<const CoaNode*> out;
    std::vector<const CoaNode*> stack{this};
    while (!stack.empty()) {
        const CoaNode* node = stack.back();
        stack.pop_back();
        out.push_back(node);
        // Pushed in reverse because the stack hands back the last one first.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            stack.push_back(&*child);
    }
    return out;
}

int CoaNode::descendantCount() const
{
    int count = 0;
    for (const CoaNode& child : children)
        count += 1 + child.descendantCount();
    return count;
}

std::vector<CoaNode> buildCoaForest(const std::vector<CoaAccount>& accounts, const CoaBalances& balances)
{
    const QHash<QString, const CoaAccount*> byCode = canonicalByCode(accounts);
    QHash<QString, QString> canonicalId; // any row id -> the id of its code's canonical row
    for (const CoaAccount& account : accounts)
        canonicalId.insert(account.id, byCode.value(account.accountCode)->id);

    ForestBuilder builder;
    // Two rows of one code with 70 and 30 give 100 under the older row's id. A row without a
    // balance adds zero.
    for (const CoaAccount& account : accounts)
        builder.merged[canonicalId.value(account.id)] += balances.value(account.id, 0.0);

    std::vector<const CoaAccount*> canonical;
    canonical.reserve(size_t(byCode.size()));
    for (const CoaAccount* row : byCode)
        canonical.push_back(row);
    // Hash order is arbitrary; sorting here fixes the order of the roots.
    sortByCode(canonical);

    std::vector<const CoaAccount*> roots;
    for (const CoaAccount* row : canonical) {
        // Maps the parent to its code's oldest row. A parent id not among the accounts yields an
        // empty string, and a parent folded into this same row yields its own id; both make the
        // row a root.
        const QString parent = row->parentId ? canonicalId.value(*row->parentId) : QString();
        if (!parent.isEmpty() && parent != row->id)
            builder.children[parent].push_back(row);
        else
            roots.push_back(row);
    }

    std::vector<CoaNode> forest;
    auto add = [&](const CoaAccount* row) {
        CoaNode node;
        if (builder.build(*row, node))
            forest.push_back(std::move(node));
    };
    for (const CoaAccount* row : roots)
        add(row);
    // What is left sits in a parent cycle, or under one.
    for (const CoaAccount* row : canonical) {
        // With A under B and B under A, neither is a root. The lower code, say A, is added here
        // with B as its child, and B is then skipped as visited.
        if (!builder.visited.contains(row->id))
            add(row);
    }
    return forest;
}

// Groups follow the fixed order below and empty ones are left out. Only the root's type decides,
// so children go along whatever theirs is, and a root of any other type appears in no group.
std::vector<std::pair<QString, std::vector<CoaNode>>> groupCoaByType(const std::vector<CoaNode>& roots)
{
    static const std::array<QLatin1String, 5> types
        = {QLatin1String("asset"), QLatin1String("liability"), QLatin1String("equity"), QLatin1String("income"),
           QLatin1String("expense")};
    std::vector<std::pair<QString, std::vector<CoaNode>>> groups;
    for (const QLatin1String type : types) {
        std::vector<CoaNode> nodes;
        for (const CoaNode& node : roots) {
            if (node.account.accountType == type)
                nodes.push_back(node);
        }
        if (!nodes.empty())
            groups.emplace_back(QString(type), std::move(nodes));
    }
    return groups;
}
