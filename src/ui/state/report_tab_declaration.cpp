/*
 * Keeps the report tabs registered for each screen and gives the helpers around them: which tabs
 * and cost labels a user's rights leave, a key for a tab's parameters, and the reading of typed or
 * stored filter values. Registration and lookup share one table behind a mutex, and lookups return
 * copies, so a later registration does not alter a list already handed out. The other functions
 * take their tabs as arguments and do not touch that table.
 */
#include "ui/state/report_tab_declaration.h"

#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "session/permission_checks.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, QList<ReportTabSpec>> tabs;
};

Registry& registry()
{
    // Built at the first call, so a registration made while other static objects are being
    // constructed still finds it.
    static Registry instance;
    return instance;
}

QString momentKey(const std::optional<QDateTime>& moment)
{
    return moment ? QString::number(moment->toMSecsSinceEpoch()) : QString();
}

} // namespace

std::optional<QString> ReportParams::choice(const QString& id) const
{
    const auto found = choices.constFind(id);
    if (found == choices.constEnd())
        return std::nullopt;
    return *found;
}

void registerReportTabs(const QString& screen, QList<ReportTabSpec> tabs)
{
    QMutexLocker lock(&registry().mutex);
    // Replaces the list registered for the screen before; it does not add to it.
    registry().tabs.insert(screen, std::move(tabs));
}

QList<ReportTabSpec> registeredReportTabs(const QString& screen)
{
    QMutexLocker lock(&registry().mutex);
    return registry().tabs.value(screen);
}

QStringList registeredReportScreens()
{
    QMutexLocker lock(&registry().mutex);
    QStringList screens = registry().tabs.keys();
    // The hash has no fixed order; sorting makes the answer repeatable.
    screens.sort();
    return screens;
}

const QStringList& reportCostLabelKeys()
{
    static const QStringList keys{
        QStringLiteral("cost"),           QStringLiteral("costOfSales"),         QStringLiteral("totalCost"),
        QStringLiteral("unitCost"),       QStringLiteral("additionalServiceCost"), QStringLiteral("additionalServiceVendorOwed"),
        QStringLiteral("profit"),         QStringLiteral("grossProfit"),         QStringLiteral("marginPct"),
        QStringLiteral("grossMarginPct"), QStringLiteral("stockValue"),          QStringLiteral("totalStockValue"),
        QStringLiteral("totalValue"),     QStringLiteral("availableQuantityValue"), QStringLiteral("valueAtLotCost"),
        QStringLiteral("valueAtPurchasePrice"), QStringLiteral("averagePurchasePrice"), QStringLiteral("buyCost"),
        QStringLiteral("landedCost"),
        // A production run's cost, its parts, and the value and profit set against it.
        QStringLiteral("materialCost"),   QStringLiteral("expenses"),            QStringLiteral("totalProductionCost"),
        QStringLiteral("costPerUnit"),    QStringLiteral("profitPercent"),       QStringLiteral("wastageCost"),
        QStringLiteral("salesValue"),
        // What an asset cost and what it is still worth on the books.
        QStringLiteral("acquisitionCost"), QStringLiteral("netBookValue"),
    };
    return keys;
}

QStringList reportCostOffKeys(const PermissionState* rights)
{
    return canSeeCost(rights) ? QStringList() : reportCostLabelKeys();
}

QList<ReportTabSpec> permittedReportTabs(const QList<ReportTabSpec>& tabs, const PermissionState* rights)
{
    QList<ReportTabSpec> shown;
    for (const ReportTabSpec& tab : tabs) {
        // A tab that names no right is shown to everyone, even when rights is null; a tab with one
        // needs both rights and a grant to view.
        if (tab.right.isEmpty() || (rights && can(*rights, PermAction::view, tab.right)))
            shown.append(tab);
    }
    return shown;
}

int reportTabIndex(const QList<ReportTabSpec>& tabs, const QString& id)
{
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id == id)
            return i;
    }
    return -1;
}

const ReportTabSpec* findReportTab(const QList<ReportTabSpec>& tabs, const QString& id)
{
    const int index = reportTabIndex(tabs, id);
    // Points into the caller's list, so it must not outlive that list or a change to it.
    return index < 0 ? nullptr : &tabs[index];
}

// Joins only what the tab reads, so a change it ignores leaves the key equal. A tab "a" that reads
// the period, with no bounds and one filter chosen as "x", gives the parts "a", "", "" and "=x".
QString reportTabKey(const ReportTabSpec& tab, const ReportParams& params)
{
    QStringList parts{tab.id};
    if (tab.readsPeriod)
        parts << momentKey(params.from) << momentKey(params.to);
    for (const ReportFilterSpec& filter : tab.filters) {
        // A filter not on offer still takes an empty part, which keeps later parts in place and
        // ignores a choice left over from before.
        const std::optional<QString> value = filter.isOffered() ? params.choice(filter.id) : std::nullopt;
        // "=" marks a chosen value, so that nothing chosen never reads as an empty choice.
        parts << (value ? QLatin1Char('=') + *value : QString());
    }
    // Seventeen significant digits tell any two different finite doubles apart, so even a slight
    // change of rate gives a new key.
    if (tab.readsDisplayCurrency)
        parts << params.currency.code + QLatin1Char('@') + QString::number(params.currency.rate, 'g', 17);
    return parts.join(QLatin1Char('\x1f'));
}

QList<ReportMetaLine> reportPeriodLines(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to,
                                        const TranslateFunction& tr)
{
    if (!from && !to)
        return {};
    // The reader's calendar, as the rows below it read their dates.
    const auto end = [](const std::optional<QDateTime>& moment) { return moment ? reportReaderDate(*moment) : QStringLiteral("..."); };
    const QString label = QStringLiteral("dateRange");
    return {{tr ? tr(label) : label, end(from) + QStringLiteral(" – ") + end(to)}};
}

QList<ReportFilterOption> readReportOptions(AppDatabase& db, const QString& sql, const SqlArgs& args)
{
    QList<ReportFilterOption> options;
    // The query must select the value first and the label second.
    for (const auto& row : db.customSelect(sql, args).rows)
        options.append({row[1].toText(), row[0].toText()});
    return options;
}

QString reportDayChoice(const QDate& day)
{
    return day.toString(Qt::ISODate);
}

std::optional<QDate> parseReportDayChoice(const std::optional<QString>& choice)
{
    if (!choice)
        return std::nullopt;
    const QDate day = QDate::fromString(*choice, Qt::ISODate);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

std::optional<int> parseReportCount(const QString& text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    // Blank, zero, negative, fractional and overflowing text all give none.
    if (!ok || count <= 0)
        return std::nullopt;
    return count;
}

std::optional<double> parseReportAmount(const QString& text)
{
    QString latin;
    for (const QChar c : text.trimmed()) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            latin += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            latin += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B || u == u'.')
            latin += u'.';
        else if (u == u',' || u == 0x066C || c.isSpace())
            continue;
        else
            latin += c;
    }
    if (latin.isEmpty())
        return std::nullopt;
    for (const QChar c : std::as_const(latin))
        if (!c.isDigit() && c != u'.' && c != u'-')
            return std::nullopt;
    bool ok = false;
    const double amount = latin.toDouble(&ok);
    if (!ok || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}
