/*
 * Turns short literal rows into accounts, builds them into a forest with buildCoaForest and checks
 * the nesting, order and summed balances of the result. For the table of cases the forest is
 * flattened by render into one string, so a wrong parent, order or sum shows up in a single
 * comparison. That table runs over the rows as given and again reversed, because the outcome must
 * not hang on input order. The later tests cover counting, walking and grouping the built nodes.
 */
#include "features/gl/coa_tree.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Cases fill the fields by position and leave the defaults off the end, so a row that sets its
// nature must spell out the created time as well.
struct Row {
    const char* id;
    const char* code;
    const char* parent; // nullptr: none
    qint64 created = 100;
    const char* nature = "debit";
    const char* type = "asset";
};

std::vector<CoaAccount> accountsOf(const std::vector<Row>& rows)
{
    std::vector<CoaAccount> accounts;
    for (const Row& row : rows) {
        CoaAccount a;
        a.id = QString::fromUtf8(row.id);
        a.tenantId = QStringLiteral("t1");
        a.accountCode = QString::fromUtf8(row.code);
        a.nameEn = a.accountCode;
        // A null parent leaves parentId untouched, while "" sets it to an empty string. The case
        // of missing, empty and own-code parents needs both forms.
        if (row.parent)
            a.parentId = QString::fromUtf8(row.parent);
        // Seconds since the epoch: the small numbers matter by their order alone, the lower one
        // being the account created first.
        a.createdAt = QDateTime::fromSecsSinceEpoch(row.created);
        a.accountNature = QString::fromUtf8(row.nature);
        a.accountType = QString::fromUtf8(row.type);
        accounts.push_back(a);
    }
    return accounts;
}

// "code#id=balance[child, child]" for each top-level node, joined with "; ".
QString render(const CoaNode& node)
{
    // QString::number writes a double with at most six significant digits and no trailing zeros,
    // so 16.0 reads "16". A case with a longer sum would be compared rounded.
    QString text = node.account.accountCode + u'#' + node.account.id + u'=' + QString::number(node.balance);
    if (!node.children.empty()) {
        QStringList children;
        for (const CoaNode& child : node.children)
            children << render(child);
        text += u'[' + children.join(QStringLiteral(", ")) + u']';
    }
    return text;
}

QString render(const std::vector<CoaNode>& forest)
{
    QStringList roots;
    for (const CoaNode& node : forest)
        roots << render(node);
    return roots.join(QStringLiteral("; "));
}

struct ForestCase {
    const char* name;
    std::vector<Row> rows;
    // Keyed by account id, not by code, so two duplicates of one code can each bring a balance. An
    // account left out here counts as 0.
    std::vector<std::pair<const char*, double>> balances;
    const char* expected;
};

// Balances come in with debit positive, and each node shows its sum by its own nature. The first
// case gives early 5 + 10 from its duplicate + 1 from the child = 16, though the child names late
// as its parent. A credit child given -20 shows 20, yet its debit parent of 50 falls to 30; a
// credit parent over a debit child of 100 shows -100. Row d names d2, which has d's own code, so d
// is a root. In the loop, a takes the top with 4 + 6 = 10.
const ForestCase forestCases[] = {
    {"the duplicate created first stands for its code and takes the other's balance and children",
     {{"late", "1000", nullptr, 200}, {"early", "1000", nullptr, 100}, {"child", "1000-1", "late", 300}},
     {{"late", 10}, {"early", 5}, {"child", 1}},
     "1000#early=16[1000-1#child=1]"},
    {"between duplicates of one moment the smaller id stands for the code, whatever the input order",
     {{"zeta", "1000", nullptr, 100}, {"alpha", "1000", nullptr, 100}},
     {{"zeta", 2}, {"alpha", 3}},
     "1000#alpha=5"},
    {"a missing, empty or own-code parent makes a root",
     {{"a", "1000", "ghost"}, {"b", "1100", ""}, {"c", "1200", "c"}, {"d", "1300", "d2", 100}, {"d2", "1300", nullptr, 200}},
     {},
     "1000#a=0; 1100#b=0; 1200#c=0; 1300#d=0"},
    {"two rows naming each other follow the roots, the smaller code on top",
     {{"root", "3000", nullptr}, {"b", "2100", "a"}, {"a", "2000", "b"}},
     {{"a", 4}, {"b", 6}},
     "3000#root=0; 2000#a=10[2100#b=6]"},
    {"a credit parent over a debit child shows the child's debit as its own credit balance",
     {{"p", "2000", nullptr, 100, "credit", "liability"}, {"c", "2000-1", "p", 100, "debit", "liability"}},
     {{"c", 100}},
     "2000#p=-100[2000-1#c=100]"},
    {"a credit child's balance counts back as credit in a debit parent",
     {{"p", "1000", nullptr}, {"c", "1000-1", "p", 100, "credit"}},
     {{"p", 50}, {"c", -20}},
     "1000#p=30[1000-1#c=20]"},
    {"codes sort by their text, so 1100-10 comes before 1100-2 and 1100 before 2",
     {{"two", "2", nullptr}, {"b2", "1100-2", "b"}, {"b10", "1100-10", "b"}, {"b", "1100", nullptr}},
     {},
     "1100#b=0[1100-10#b10=0, 1100-2#b2=0]; 2#two=0"},
    {"balances of unknown ids are ignored", {{"a", "1000", nullptr}}, {{"nobody", 99}, {"a", 1}}, "1000#a=1"},
    {"no rows give no forest", {}, {}, ""},
};

TEST(CoaTreeTest, BuildsTheForestByTheRules)
{
    for (const ForestCase& c : forestCases) {
        CoaBalances balances;
        for (const auto& [id, value] : c.balances)
            balances.insert(QString::fromUtf8(id), value);
        const auto accounts = accountsOf(c.rows);
        EXPECT_EQ(render(buildCoaForest(accounts, balances)), QString::fromUtf8(c.expected)) << c.name;
        // The same rows in the other order give the same forest.
        const std::vector<CoaAccount> reversed(accounts.rbegin(), accounts.rend());
        EXPECT_EQ(render(buildCoaForest(reversed, balances)), QString::fromUtf8(c.expected)) << c.name << " (reversed)";
    }
}

TEST(CoaTreeTest, CountsDescendantsAndWalksInPreOrder)
{
    const auto forest = buildCoaForest(accountsOf({{"r", "1000", nullptr},
                                                   {"a", "1000-1", "r"},
                                                   {"a1", "1000-1-1", "a"},
                                                   {"b", "1000-2", "r"},
                                                   {"leaf", "9000", nullptr}}),
                                       {});
    // Stops the test here on a wrong size, since the lines below index both roots.
    ASSERT_EQ(forest.size(), 2u);
    // Children at every depth count, the node itself does not: a, a1 and b make 3.
    EXPECT_EQ(forest[0].descendantCount(), 3);
    EXPECT_EQ(forest[1].descendantCount(), 0);
    QStringList order;
    // The walk hands out pointers to nodes, so the forest is kept in a local while they are read.
    for (const CoaNode* node : forest[0].selfAndDescendants())
        order << node->account.id;
    // a1 comes before b because a branch is finished before its next sibling starts; a walk level
    // by level would swap them.
    EXPECT_EQ(order, (QStringList{QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("b")}));
}

TEST(CoaTreeTest, GroupsTopLevelNodesByTypeInTheFixedOrder)
{
    const auto forest = buildCoaForest(accountsOf({{"x", "5000", nullptr, 100, "debit", "expense"},
                                                   {"r", "4000", nullptr, 100, "credit", "revenue"},
                                                   {"a2", "1100", nullptr, 100, "debit", "asset"},
                                                   {"a1", "1000", nullptr, 100, "debit", "asset"},
                                                   {"e", "3000", nullptr, 100, "credit", "equity"},
                                                   {"child", "1000-1", "a1", 100, "debit", "expense"}}),
                                       {});
    const auto groups = groupCoaByType(forest);
    QStringList seen;
    // The groups come as a sequence of pairs, so the comparison below checks the order of the
    // types as well as their nodes, whatever order the rows were given in.
    for (const auto& [type, nodes] : groups) {
        QStringList ids;
        for (const CoaNode& node : nodes)
            ids << node.account.id;
        seen << type + u':' + ids.join(u',');
    }
    // "revenue" is no type of the chart; the expense child stays under its asset parent.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("asset:a1,a2"), QStringLiteral("equity:e"), QStringLiteral("expense:x")}));
    // No nodes give no groups at all, rather than one empty group for each type.
    EXPECT_TRUE(groupCoaByType({}).empty());
}

} // namespace
