#pragma once

#include "base/permission_map.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One report of the report centre: its title in the current language, the route of its
// screen (with the tab it opens on, for the statements that share one screen), and a module
// the user must also be allowed to view (only Profit & Loss has one).
struct _Report {
    QString title;
    QString route;
    std::optional<QString> module;
    // The feature switch the report needs ("use_batch", "use_expiry"); none: always offered.
    std::optional<QString> feature = std::nullopt;
    bool operator==(const _Report&) const = default;
};

// Whether a feature switch is on; none counts every switch as on.
using ReportsHubFeatureCheck = std::function<bool(const QString& feature)>;

// The glyph of a group card.
enum class ReportsHubIcon { Overview, Trend, Wallet, Quote, Machine, Building, Cart, Box, People, Audit };

struct _Group {
    ReportsHubIcon icon = ReportsHubIcon::Overview;
    QString title;
    QColor color;
    QList<_Report> reports;
    bool operator==(const _Group&) const = default;
};

// The report centre without widgets: the fixed catalogue of ten groups and 76 reports, built
// anew in the current language on every render, narrowed by the user's rights and the query.
// The only state is the query.
class _ReportsHubScreenState {
public:
    static QList<_Group> _buildGroups();

    void setQuery(QString query) { m_query = std::move(query); }
    const QString& query() const { return m_query; }

    // Groups and reports to show, in catalogue order. No rights (none signed in yet, or still
    // loading) hides nothing. Only titles are searched, trimmed and lower-cased; a group whose
    // title matches keeps all its visible reports unless some of them match themselves.
    // A report whose feature switch is off is not offered (its tab is not on its screen).
    QList<_Group> _filtered(const PermissionMap* permissions, const ReportsHubFeatureCheck& featureOn = {}) const;
    // The route Enter opens: with no query the first visible report, else the first whose
    // title matches; none when nothing (or only a group title) matches.
    std::optional<QString> _openFirstMatch(const PermissionMap* permissions, const ReportsHubFeatureCheck& featureOn = {}) const;

    // Cards per line for the width the groups get: 3 from 900, 2 from 600, else one column.
    static int columnsFor(int width);

private:
    QString m_query;
};
