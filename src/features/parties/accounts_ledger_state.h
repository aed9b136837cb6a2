#pragma once

#include "features/parties/accounts_list_queries.h"
#include "features/parties/parties_environment.h"
#include "ui/theme/breakpoints.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The accounts list without widgets: the filter, the search, the sort, the page and the chosen
// closed year, and what the page shows. The reads run in SQL (see accounts_list_queries).
class AccountsLedgerState {
public:
    enum class HeaderLayout { oneRow, twoRows, stacked };

    // One page as read: its accounts, their balances and the currency codes.
    struct Data {
        AccountsPage page;
        QHash<QString, QList<ListedBalance>> balances;
        QHash<QString, QString> currencyCodes;
    };

    explicit AccountsLedgerState(PartiesEnvironment env, QString typeFilter = QStringLiteral("all"));

    // The type filter values and the sort keys, in drop-down order.
    static QStringList typeFilters();
    static QString typeFilterLabelKey(const QString& filter);
    static QStringList sortKeys();
    static QString sortLabelKey(const QString& sort);

    void setSearch(const QString& text);
    void setTypeFilter(const QString& filter);
    // The blocked view and back to "all".
    void toggleBlocked();
    void setSort(const QString& sort);
    void setPage(int page) { m_query.page = page; }
    // A closed year, or none for the running balances.
    void chooseYear(const std::optional<FiscalYear>& year);
    // The closed years as they now are: a chosen year no longer among them is dropped.
    void closedYearsChanged(const QList<FiscalYear>& closed);

    const AccountsListQuery& query() const { return m_query; }
    const std::optional<FiscalYear>& chosenYear() const { return m_year; }
    // The end of the chosen year's last day: every entry up to it counts.
    std::optional<QDateTime> closingAt() const;

    // Reads the page: runs off the interface thread, touches nothing of the state.
    static Data read(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query,
                     const std::optional<QDateTime>& closingAt);
    void apply(Data data) { m_data = std::move(data); }
    // Reads now, on this thread.
    void reload();
    const Data& data() const { return m_data; }

    bool showsPager() const { return m_data.page.total > kAccountsPageSize; }
    bool isEmpty() const { return m_data.page.total == 0; }
    static bool usesTable(int windowWidth) { return windowWidth >= breakpoint::medium; }
    static HeaderLayout headerLayout(int width);

    // What a row shows.
    static QString shortId(const QString& id);
    static QString avatarLetter(const QString& name);
    static QString typeColour(const QString& type);  // empty: the theme's muted colour
    static QString typeChipKey(const QString& type); // empty: no chip
    // The balance with its sign: whole numbers without decimals, others with two.
    static QString balanceText(double balance);
    QString currencyCode(const QString& currencyId) const;

    const PartiesEnvironment& env() const { return m_env; }

private:
    PartiesEnvironment m_env;
    AccountsListQuery m_query;
    std::optional<FiscalYear> m_year;
    Data m_data;
};
