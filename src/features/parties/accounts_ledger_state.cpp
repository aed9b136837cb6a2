/*
 * Keeps the list's query, the chosen year and the last page read, and turns them into the texts
 * and colours of a row. The setters change only the query or the year; the data stays as it was
 * until reload() reads on the calling thread, or until the result of read() is handed to apply().
 * A new search, filter, sort or year also goes back to page 0, so that a page number from the
 * earlier view is not carried over.
 */
#include "features/parties/accounts_ledger_state.h"

#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"

#include <cmath>

AccountsLedgerState::AccountsLedgerState(PartiesEnvironment env, QString typeFilter)
    : m_env(std::move(env))
{
    m_query.typeFilter = std::move(typeFilter);
}

QStringList AccountsLedgerState::typeFilters()
{
    return {QStringLiteral("all"),    QStringLiteral("cash"), QStringLiteral("bank"),        QStringLiteral("customer"),
            QStringLiteral("vendor"), QStringLiteral("loan"), QStringLiteral("shareholder"), QStringLiteral("blocked")};
}

QString AccountsLedgerState::typeFilterLabelKey(const QString& filter)
{
    static const QHash<QString, QString> keys
        = {{"all", "filterAllAccounts"}, {"cash", "cash"},  {"bank", "banksLabel"},          {"customer", "customers"},
           {"vendor", "vendors"},        {"loan", "loans"}, {"shareholder", "shareholders"}, {"blocked", "blockedAccounts"}};
    // An unknown filter is labelled as all accounts, the same fallback that setTypeFilter() takes.
    return keys.value(filter, QStringLiteral("filterAllAccounts"));
}

QStringList AccountsLedgerState::sortKeys()
{
    return {QStringLiteral("type"), QStringLiteral("name_asc"), QStringLiteral("name_desc")};
}

QString AccountsLedgerState::sortLabelKey(const QString& sort)
{
    if (sort == QStringLiteral("name_asc"))
        return QStringLiteral("sortNameAsc");
    if (sort == QStringLiteral("name_desc"))
        return QStringLiteral("sortNameDesc");
    return QStringLiteral("sortTypeThenName");
}

void AccountsLedgerState::setSearch(const QString& text)
{
    // Held in lower case: "Cash Box" is kept as "cash box", so query() does not give back the text
    // as typed.
    m_query.search = text.toLower();
    m_query.page = 0;
}

void AccountsLedgerState::setTypeFilter(const QString& filter)
{
    m_query.typeFilter = typeFilters().contains(filter) ? filter : QStringLiteral("all");
    m_query.page = 0;
}

void AccountsLedgerState::toggleBlocked()
{
    // The earlier filter is not remembered: from "vendor" the first call gives "blocked" and the
    // second "all". Going through setTypeFilter() also resets the page.
    setTypeFilter(m_query.typeFilter == QStringLiteral("blocked") ? QStringLiteral("all") : QStringLiteral("blocked"));
}

void AccountsLedgerState::setSort(const QString& sort)
{
    m_query.sort = sortKeys().contains(sort) ? sort : QStringLiteral("type");
    m_query.page = 0;
}

void AccountsLedgerState::chooseYear(const std::optional<FiscalYear>& year)
{
    m_year = year;
    m_query.page = 0;
}

void AccountsLedgerState::closedYearsChanged(const QList<FiscalYear>& closed)
{
    if (!m_year)
        return;
    // Matched by id alone; a year that is still listed leaves the chosen copy as it was.
    for (const FiscalYear& year : closed)
        if (year.id == m_year->id)
            return;
    // closingAt() is empty from here on, so the next read asks for running balances.
    m_year.reset();
}

std::optional<QDateTime> AccountsLedgerState::closingAt() const
{
    if (!m_year)
        return std::nullopt;
    // The end date's own time is dropped for the day's last millisecond, so an entry made at 18:30
    // that day still counts.
    return QDateTime(m_year->endDate.date(), QTime(23, 59, 59, 999));
}

AccountsLedgerState::Data AccountsLedgerState::read(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query,
                                                    const std::optional<QDateTime>& closingAt)
{
    Data data;
    data.page = accountsPage(db, tenantId, query);
    // Needs the page read first: balances are asked for its rows only, not for the whole list.
    data.balances = listedBalances(db, tenantId, data.page.rows, closingAt);
    for (const Currency& currency :
         db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}))
        data.currencyCodes.insert(currency.id, currency.code);
    return data;
}

void AccountsLedgerState::reload()
{
    const auto db = m_env.openDatabase();
    if (!db) {
        // Without a database the old page is cleared, not left standing as current; the query and
        // the year are kept.
        m_data = {};
        return;
    }
    m_data = read(*db, m_env.tenant(), m_query, closingAt());
}

AccountsLedgerState::HeaderLayout AccountsLedgerState::headerLayout(int width)
{
    if (width >= breakpoint::toolbar)
        return HeaderLayout::oneRow;
    if (width >= breakpoint::cardGrid)
        return HeaderLayout::twoRows;
    return HeaderLayout::stacked;
}

QString AccountsLedgerState::shortId(const QString& id)
{
    // Time-ordered ids share their head across a day's accounts: the tail tells them apart.
    return shortRefCode(id);
}

QString AccountsLedgerState::avatarLetter(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

QString AccountsLedgerState::typeColour(const QString& type)
{
    static const QHash<QString, QRgb> colours
        = {{"cash", hue::emerald500}, {"bank", hue::violet500},      {"customer", hue::green500},   {"vendor", hue::amber500},
           {"loan", hue::red500},     {"shareholder", hue::pink500}, {"other_income", hue::cyan500}};
    const auto found = colours.constFind(type);
    // The empty string marks a type outside the table, and typeChipKey() relies on it.
    return found == colours.constEnd() ? QString() : cssHex(*found);
}

QString AccountsLedgerState::typeChipKey(const QString& type)
{
    if (type == QStringLiteral("other_income"))
        return QStringLiteral("otherIncome");
    // A type gets a chip only if it has a colour, and its own name is then the label key. A type
    // added to the colour table therefore gets a chip too.
    return typeColour(type).isEmpty() ? QString() : type;
}

QString AccountsLedgerState::balanceText(double balance)
{
    // The sign is written, never left to the colour alone: a reader without red still sees it.
    const double size = std::abs(balance);
    // 1500 gives "1500" and 12.5 gives "12.50".
    const QString digits = size == std::floor(size) ? QString::number(size, 'f', 0) : QString::number(size, 'f', 2);
    // The digits are checked after rounding: -0.004 becomes "0.00" and takes no minus, while -12.5
    // becomes "-12.50".
    return balance < 0.0 && digits != u"0" && digits != u"0.00" ? u'-' + digits : digits;
}

QString AccountsLedgerState::currencyCode(const QString& currencyId) const
{
    return m_data.currencyCodes.value(currencyId, QStringLiteral("?"));
}
