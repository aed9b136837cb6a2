#pragma once

#include "domain/accounting/balance_corrections.h"
#include "features/gl/coa_account_entries.h"
#include "features/gl/coa_tree.h"
#include "features/gl/gl_environment.h"
#include "features/gl/gl_queries.h"

#include <QRgb>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

// The chart of accounts without widgets: the tenant's rows, their live balances, the asset
// figures, which rows are open, the groups the table lists, and the balance fix.
class CoaScreenState {
public:
    static inline const QString kModule = QStringLiteral("accounts.coa");
    static constexpr int kRootsPerGroup = 3;

    struct TypeMeta {
        QString labelKey;
        QString english;
        QRgb color = 0;
    };
    // The look of an account type; an unknown type gets the muted grey.
    static TypeMeta typeMeta(const QString& type);

    using Groups = std::vector<std::pair<QString, std::vector<CoaNode>>>;

    explicit CoaScreenState(GlEnvironment environment);

    const GlEnvironment& environment() const { return m_env; }

    // Seeds the standard chart, asks for a push, then reads the accounts and the asset figures.
    // A failure ends the load quietly (logged): the page shows what it has.
    void loadAll();
    void loadAccounts();
    void loadFixedAssetTotals();
    // A result of the chart's live query: taken when the number of rows changed.
    // Yields whether it was taken.
    bool offerAccounts(std::vector<CoaAccount> rows);
    void setBalances(CoaBalances balances) { m_balances = std::move(balances); }

    bool loading() const { return m_loading; }
    bool fixing() const { return m_fixing; }
    const std::vector<CoaAccount>& accounts() const { return m_accounts; }
    const CoaBalances& balances() const { return m_balances; }
    int totalAccounts() const { return int(m_accounts.size()); }
    int systemAccounts() const;
    const FixedAssetTotals& assetTotals() const { return m_assets; }

    // The tree as it stands.
    std::vector<CoaNode> forest() const;
    // An expense root is listed only when its subtree has moved.
    static bool expenseInUse(const CoaNode& root);
    Groups grouped(bool showAll) const;
    int groupedVisibleCount() const;
    int groupedTotalCount() const;

    bool showAll() const { return m_showAll; }
    const QSet<QString>& expanded() const { return m_expanded; }
    bool isExpanded(const QString& accountId) const { return m_expanded.contains(accountId); }
    void toggleExpanded(const QString& accountId);
    void expandAll();
    void collapseAll();

    // Money as the table writes it: 2 decimals, halves away from zero, never "-0.00".
    static QString fmt(double amount);

    // Every account id behind a node: its subtree and the rows folded into any of its codes.
    QSet<QString> entryAccountIds(const CoaNode& node) const;
    std::vector<CoaEntryLine> loadEntries(const CoaNode& node) const;

    // The balance fix in its two halves, around the confirmation the screen asks for.
    struct FixPreview {
        enum class Outcome { refused, failed, agree, confirm };
        Outcome outcome = Outcome::refused;
        std::vector<BalanceCorrection> adjustments;
        QString error;
    };
    FixPreview previewFix();
    struct FixOutcome {
        bool posted = false;
        QString error; // when not posted
    };
    FixOutcome postFix(const std::vector<BalanceCorrection>& adjustments);

private:
    GlEnvironment m_env;
    bool m_loading = true;
    bool m_fixing = false;
    std::vector<CoaAccount> m_accounts;
    bool m_showAll = false;
    FixedAssetTotals m_assets;
    QSet<QString> m_expanded;
    CoaBalances m_balances;
};
