#pragma once

#include "base/page_format.h"
#include "base/reference_labels.h"
#include "database/sql_value.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_filter_dropdown_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <optional>

class AppDatabase;
class PermissionState;

// What one tab is computed for: the period, the screen's filter values, and what the interface
// thread took for the computation (who, when, the screen language's texts), since the
// computation runs on the database's worker and reads no state of the screen.
struct ReportParams {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // Filter id to the chosen value; a filter left on "all" is absent.
    QHash<QString, QString> choices;
    QString tenant;
    QString user;
    // The interface language's code ("en", "fa-AF", ...), for names kept per language.
    QString languageCode;
    QDateTime now;
    TranslateFunction tr;
    // Whether the signed-in role may see what goods cost (canSeeCost): a tab that shows stored
    // values of any field (the audit's) hides cost values without it.
    bool seesCost = true;
    // The currency the screen shows amounts in, for a tab whose filters compare amounts as shown.
    ReportCurrencyView currency;

    std::optional<QString> choice(const QString& id) const;
    QString text(const QString& key) const { return tr ? tr(key) : key; }
};

// One chip of a tab's filter bar. Its value is the screen's, shared by every tab that declares
// the same id: a customer picked on one tab narrows every tab that reads the customer.
struct ReportFilterSpec {
    QString id;
    QString labelKey;
    // A fixed list whose labels are translation keys ("paid", "unpaid", ...) ...
    QList<ReportFilterOption> options;
    // ... or the list of that name among the screen's lookups, read once when it opens.
    QString lookup;
    // Whether the chip is offered (a feature switch); none: always. A chip not offered narrows
    // nothing, whatever was picked before.
    std::function<bool()> offered;
    // A whole-number entry in place of a list (a count of days): the count the screen starts
    // with and the word after it. Only a whole number above zero is taken.
    std::optional<int> countDefault = std::nullopt;
    QString countUnitKey = {};

    // Free text in place of a list (a record number): trimmed, none while empty; numeric asks
    // for a number keyboard.
    bool text = false;
    bool numeric = false;
    // One day in place of a list (a valuation's as-of date), picked in either calendar and
    // clearable; its value is the day as "yyyy-MM-dd", none while cleared.
    bool day = false;

    bool isOffered() const { return !offered || offered(); }
    bool isCount() const { return countDefault.has_value(); }
    bool isText() const { return text; }
    bool isDay() const { return day; }
};

// A day chip's value and back: "yyyy-MM-dd"; none for none or a text that is no day.
QString reportDayChoice(const QDate& day);
std::optional<QDate> parseReportDayChoice(const std::optional<QString>& choice);

// What a count entry takes: a whole number above zero; anything else (empty, 0, negative,
// letters, a fraction) changes nothing.
std::optional<int> parseReportCount(const QString& text);
// What an amount entry takes: a decimal number in Latin, Persian or Arabic-Indic digits, with
// "." or the Persian decimal mark, blanks and thousands separators allowed; anything else none.
std::optional<double> parseReportAmount(const QString& text);

// What a tab with its own paper is printed from, taken on the interface thread at the tap.
struct ReportPrintRequest {
    QString languageCode;
    PageFormat format;
    QDateTime now;
    // What the screen holds for the tab (its figures, its choices), of the type the tab's
    // declaration expects.
    std::any held;
};
// The document's bytes, made on any thread.
using ReportPrintJob = std::function<QByteArray()>;

// A report tab as a module declares it: its id and label, the right it needs, its filters, its
// computation and, when it keeps a document of its own, its print. The report screen does the
// rest: the tab pill, the filter bar, the computation off the interface thread with its
// progress and error, the table, the tiles, the column chooser, the CSV and the preview.
struct ReportTabSpec {
    QString id;
    QString labelKey;
    // The permission module whose view right the tab needs; empty: whoever opens the screen.
    QString right;
    QList<ReportFilterSpec> filters;
    // Whether the period chip narrows the tab (a balance "as of today" does not).
    bool readsPeriod = true;
    // Off the interface thread: the tab's columns, rows, totals, tiles and print heading.
    std::function<ReportModel(AppDatabase& db, const ReportParams& params)> compute;
    // A tab too long to hold whole (every invoice line, every product): compute gives the columns,
    // tiles, totals and ReportModel::pagedRowCount with no rows, and page reads the rows of one
    // page in SQL, in the table's order, off the interface thread. The print and the CSV read
    // every page in turn.
    std::function<QList<ReportRow>(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)> page;
    bool paged() const { return bool(page); }
    // A paged tab whose page sorted by a figure works out every row's figure to find its own:
    // the print and the CSV read its rows as one page, not once a page.
    bool readsEveryRowAtOnce = false;
    // Its own paper: on the interface thread, what the document needs of it; the job lays it out.
    // Without it the tab prints its table as shown through the report preview.
    std::function<ReportPrintJob(const ReportPrintRequest& request)> print;
    // Where the column chooser keeps the hidden columns; none: no chooser.
    QString columnsKey;
    // On the interface thread: the label keys of the columns hidden whatever was chosen (a
    // feature switch that is off); the chooser does not offer them.
    std::function<QStringList()> offColumns;
    QString emptyKey = QStringLiteral("noDataForPeriod");
    // Whether the tab prints at all.
    bool printable = true;
    // A tab that shows something only for one picked record: until its filter of this id has a
    // value the tab shows awaitsKey's text and computes nothing.
    QString awaitsChoice;
    QString awaitsKey;
    // The tables its computation reads: a write to any of them makes its kept figures stale.
    QSet<QString> tables;
    // The label keys of columns the chooser hides until the user shows them.
    QStringList hiddenByDefault;
    // Whether its print carries the period above the table.
    bool printsPeriod = true;
    // Whether its figures depend on the display currency (amount bounds typed as shown): a change
    // of currency then computes it again.
    bool readsDisplayCurrency = false;
    // Whether its print ends with the totals row the table shows.
    bool printsTotals = true;
    // A tab that holds its place before it is built: its page says that it is coming.
    bool comingSoon = false;
    bool built() const { return !comingSoon; }
};

// A report screen's lookups: the option lists of its filter chips by name, read once when the
// screen opens.
using ReportLookups = QHash<QString, QList<ReportFilterOption>>;
// A chip's options from a statement whose rows are (value, label).
QList<ReportFilterOption> readReportOptions(AppDatabase& db, const QString& sql, const SqlArgs& args);

// A report screen as its module declares it: the title, the icon, the tabs and the lookups its
// filter chips offer.
struct ReportScreenSpec {
    QString titleKey;
    QIcon icon;
    QList<ReportTabSpec> tabs;
    // Off the interface thread, once when the screen opens: the chips' option lists by name.
    std::function<ReportLookups(AppDatabase& db, const ReportParams& params)> lookups;
    // Whether a refresh of the screen reads the lookups again, so that a name added meanwhile is
    // offered without closing the screen.
    bool refreshLookups = false;
    // Whether a filter chosen on one tab stays on that tab (each tab keeps its own choices)
    // instead of narrowing every tab that declares it.
    bool choicesPerTab = false;
    // Shown as a tab of a hub: no back bar and no title row (the hub says where the user is),
    // and no pill strip for a single tab.
    bool insideHub = false;
};

// The tabs of a report screen, in tab order, as the module that owns it registers them; a
// second registration of the screen replaces the first.
void registerReportTabs(const QString& screen, QList<ReportTabSpec> tabs);
// None before the module registered its tabs.
QList<ReportTabSpec> registeredReportTabs(const QString& screen);
// The screens whose tabs are registered, in name order.
QStringList registeredReportScreens();

// The label keys of the columns and tiles made of what goods cost (cost, profit, margin, stock
// value). For a role that may not see cost (canSeeCost) they are off in every tab, its chooser,
// CSV and print, and their tiles are not drawn; none for a role that may.
const QStringList& reportCostLabelKeys();
QStringList reportCostOffKeys(const PermissionState* rights);

// The tabs the signed-in user may see, in order; without rights none with a right of its own.
QList<ReportTabSpec> permittedReportTabs(const QList<ReportTabSpec>& tabs, const PermissionState* rights);
// The place of the tab with that id, or -1.
int reportTabIndex(const QList<ReportTabSpec>& tabs, const QString& id);
const ReportTabSpec* findReportTab(const QList<ReportTabSpec>& tabs, const QString& id);

// What a tab shows is known by its id, its period (when it reads one) and the values of its own
// filters: a change of anything else (another tab's filter, a column, the display currency)
// keeps the shown rows.
QString reportTabKey(const ReportTabSpec& tab, const ReportParams& params);

// The print heading of a period: none without either end; "..." for an open one.
QList<ReportMetaLine> reportPeriodLines(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                        const TranslateFunction& tr);
