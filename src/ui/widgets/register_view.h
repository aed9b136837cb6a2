#pragma once

#include "ui/state/hidden_columns.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;
class SearchableAccountDropdown;
struct FiscalYearView;
struct FiscalYear;
struct PickableAccount;

// The controls an invoice register's screen (the sales and the purchases list) builds its list
// page from, besides its rows.

// The open database the screen reads, none when opening it fails.
std::shared_ptr<AppDatabase> registerDatabase(const std::function<std::shared_ptr<AppDatabase>()>& open);

// The list's stored preferences in the business it reads; a preference that cannot be written
// leaves the screen with its values in memory.
struct RegisterPrefs {
    HiddenColumns::Load load;
    HiddenColumns::Save save;
};
RegisterPrefs registerPrefs(const std::weak_ptr<AppDatabase>& db);

// The bar of fiscal years over the list, showing the closed ones and the chosen one.
QWidget* registerYearBar(const FiscalYearView& view, const std::optional<FiscalYear>& chosen,
                         std::function<void(const std::optional<FiscalYear>&)> onChoose, QWidget* parent);

// The toolbar's title: large and bold.
QLabel* registerTitle(const QString& text, const QString& name, QWidget* parent);

// A count in white on a round chip of the colour.
QLabel* registerCountBadge(int count, const QColor& colour, QWidget* parent, const QString& name);

// "allInvoices" in bold with the count chip, and the number order's button at the far end.
QWidget* registerListHeading(int count, const QString& badgeName, bool sortAsc, std::function<void()> toggleSort,
                             const QMargins& margins, QWidget* parent);

// The × that clears the date range.
QToolButton* registerClearRangeButton(const QString& glyph, std::function<void()> onClear, QWidget* parent);

// The party filter of the toolbar (190 by 34), with its clear row.
struct RegisterPartyFilter {
    QString name;
    QString hint;
    QString clearLabel;
    std::optional<QColor> accent;
};
SearchableAccountDropdown* registerPartyFilter(const RegisterPartyFilter& look, QList<PickableAccount> entries,
                                               std::optional<QString> chosen,
                                               std::function<void(std::optional<QString>)> onChanged, QWidget* parent);

// The picture and the text of a list without rows.
QWidget* registerEmptyState(const QString& icon, const QString& iconStyle, const QString& text, const QString& textStyle,
                            QWidget* parent);

// A scroll area of rows or cards, flat, resizing its rows to its width; rowsLayout is the
// rows' column (no margins, spacing between them).
struct RegisterRowsScroll {
    QScrollArea* scroll = nullptr;
    QWidget* rows = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
};
// A grid's rows keep the vertical scroll bar always, so that the header over them can leave its room.
RegisterRowsScroll registerRowsScroll(QWidget* parent, int spacing, bool gridRows);

// The muted line under the grid.
QLabel* registerFooter(const QString& text, const QColor& muted, QWidget* parent);
