#pragma once

#include "features/parties/group_form_state.h"
#include "features/parties/parties_environment.h"
#include "ui/theme/breakpoints.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class LiveQuery;

// The account-groups screen without widgets: the tenant's groups oldest first, followed live,
// the type filter and what each card shows.
class AccountGroupsState {
public:
    struct Card {
        AccountGroup group;
        QString title;
        QString otherNames; // empty: no second line
        QString typeLabel;
        QString typeColour; // "#RRGGBB", empty for the theme's muted colour
    };

    explicit AccountGroupsState(PartiesEnvironment env);
    ~AccountGroupsState();

    // Starts following the groups; onChange runs after every new result.
    void watch(std::function<void()> onChange);

    static QStringList filters() { return {QStringLiteral("all"), QStringLiteral("customer"), QStringLiteral("vendor")}; }
    void setFilter(const QString& filter) { m_filter = filter; }
    const QString& filter() const { return m_filter; }
    static bool isWide(int width) { return width >= breakpoint::medium; }

    const QList<AccountGroup>& groups() const { return m_groups; }
    // The groups the filter keeps, each as its card shows it.
    QList<Card> cards() const;

    // Deletes the tenant's group and asks for a push; the failure's text, empty on success.
    QString remove(const QString& groupId);

    const PartiesEnvironment& env() const { return m_env; }

private:
    PartiesEnvironment m_env;
    QString m_filter = QStringLiteral("all");
    QList<AccountGroup> m_groups;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_live;
};

// A card's second line: the stored names that are not blank and differ from the title, each
// once, in stored order, joined with " · ".
QString otherGroupNames(const QList<AccountGroupName>& names, const QString& title);
