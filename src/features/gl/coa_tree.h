#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// One account code of the chart with everything below it. The balance is the debit-minus-credit
// total of the whole subtree, shown on the account's own normal side.
struct CoaNode {
    CoaAccount account;            // the canonical row of its code
    std::vector<CoaNode> children; // by code
    double balance = 0.0;

    // The node, then each child's subtree in order (pre-order).
    std::vector<const CoaNode*> selfAndDescendants() const;
    // Every node below, not counting this one.
    int descendantCount() const;
};

// Raw balance per chart account id: debit minus credit of its lines.
using CoaBalances = QHash<QString, double>;

// The tenant's chart as a forest in which each code occurs once. Rows sharing a code fold into
// the oldest (then smallest id) one, balances included; a parent that is missing, empty or the
// row's own code makes a root; rows caught in a parent cycle follow the roots. Never fails.
std::vector<CoaNode> buildCoaForest(const std::vector<CoaAccount>& accounts, const CoaBalances& balances);

// The top-level nodes by type, in the order asset, liability, equity, income, expense; empty
// types are left out, as are nodes of any other type.
std::vector<std::pair<QString, std::vector<CoaNode>>> groupCoaByType(const std::vector<CoaNode>& roots);

// Ordinal comparison of two codes, so 1000-10 sorts before 1000-2.
bool coaCodeLess(const QString& a, const QString& b);
