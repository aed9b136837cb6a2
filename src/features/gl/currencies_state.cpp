/*
 * Holds the currency list, the two chosen positions and the arithmetic behind the cross-rate
 * table, and turns dialog answers into database writes. setList() must run before the rates mean
 * anything and keeps the choices valid for the new list. The three write methods share one
 * pattern: write, push, and report through an Outcome, with exceptions turned into a title instead
 * of reaching the caller. None of them changes the list held here, so the caller has to supply the
 * new rows.
 */
#include "features/gl/currencies_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "session/permission_checks.h"

#include <cmath>

std::vector<Currency> loadCurrencyRows(AppDatabase& db, const QString& tenantId)
{
    return db.currencies().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}

CurrenciesState::CurrenciesState(GlEnvironment environment)
    : m_env(std::move(environment))
{
}

// With choices 1 and 2 and a new list of two, the second is out of range and becomes 1, which
// equals the first, so the last step moves it to (1 + 1) % 2 = 0. An empty list or a single
// currency leaves both at 0.
void CurrenciesState::setList(std::vector<Currency> list)
{
    m_list = std::move(list);
    m_loading = false;
    const int n = int(m_list.size());
    if (m_first >= n)
        m_first = 0;
    if (m_second >= n)
        m_second = n > 1 ? 1 : 0;
    if (n > 1 && m_first == m_second)
        m_second = (m_first + 1) % n;
}

// Never returns 0, so rate() can divide by it; a position outside the list also counts as 1.
double CurrenciesState::erOf(int index) const
{
    if (index < 0 || index >= int(m_list.size()))
        return 1.0;
    const double rate = m_list[size_t(index)].exchangeRate;
    return rate == 0.0 ? 1.0 : rate;
}

// Both stored rates are against the same base, so their quotient is the cross rate: 4.0 in the row
// and 0.5 chosen give 8.
double CurrenciesState::rate(int row, int chosen) const
{
    return erOf(row) / erOf(chosen);
}

// Whole numbers below 100000 keep one decimal, so 3 reads "3.0". Everything else is written with
// eight decimals and loses its trailing zeros: 3.75 gives "3.75" and 250000 gives "250000".
// Stripping is limited to text with a decimal point, so zeros of the whole part survive.
QString CurrenciesState::rateText(double rate)
{
    if (rate == std::floor(rate) && std::abs(rate) < 100000)
        return QString::number(rate, 'f', 1);
    QString text = QString::number(rate, 'f', 8);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString CurrenciesState::baseCode() const
{
    for (const Currency& currency : m_list)
        if (currency.isBase)
            return currency.code;
    return m_list.empty() ? QString() : m_list.front().code;
}

bool CurrenciesState::can(PermAction action) const
{
    // Without a permission object nothing is allowed. The leading colons reach the free function,
    // which this method's own name would otherwise hide.
    return m_env.permissions && ::can(*m_env.permissions, action, kModule);
}

bool CurrenciesState::guard(PermAction action) const
{
    return m_env.permissions && guardPermission(*m_env.permissions, action, kModule);
}

// The base moves when a currency is made base that wasn't, unless no other currency is there to
// lose the role: the first currency of an empty list and the only one in the list need no
// question.
CurrenciesState::SavePlan CurrenciesState::planSave(const std::optional<Currency>& edited,
                                                    const CurrencyDialogResult& answer) const
{
    SavePlan plan;
    plan.wasBase = edited && edited->isBase;
    const bool onlyThisOne = edited && m_list.size() == 1;
    plan.baseMoves = answer.isBase && !plan.wasBase && !m_list.empty() && !onlyThisOne;
    return plan;
}

// The request carries the dialog's wish to be base; baseMoves affects nothing but the success
// title. Without it a successful outcome has an empty title.
CurrenciesState::Outcome CurrenciesState::save(const std::optional<Currency>& edited, const CurrencyDialogResult& answer,
                                               bool baseMoves)
{
    Outcome outcome;
    CurrencySaveRequest request;
    request.code = answer.code;
    request.existing = edited;
    request.isActive = answer.isActive;
    request.makeBase = answer.isBase;
    request.nameAr = answer.nameAr;
    request.nameEn = answer.nameEn;
    request.rate = answer.rate;
    request.symbol = answer.symbol;
    try {
        const auto db = m_env.database();
        saveCurrency(*db, m_env.tenant(), request);
        m_env.push();
    } catch (...) {
        outcome.title
            = kv::t(QStringLiteral("errorSavingCurrency")) + QStringLiteral(": ") + exceptionText(std::current_exception());
        return outcome;
    }
    outcome.done = true;
    if (baseMoves)
        outcome.title = kv::t(QStringLiteral("baseCurrencyChanged"), {{QStringLiteral("code"), answer.code}});
    return outcome;
}

CurrenciesState::Outcome CurrenciesState::remove(const Currency& currency)
{
    Outcome outcome;
    try {
        const auto db = m_env.database();
        deleteCurrency(*db, m_env.tenant(), currency);
        m_env.push();
    } catch (const CannotDeleteBaseCurrency&) {
        // This handler has to stand before the catch-all, which would otherwise take the exception
        // and show the general error text.
        outcome.title = kv::t(QStringLiteral("cannotDeleteBaseCurrency"));
        return outcome;
    } catch (...) {
        outcome.title
            = kv::t(QStringLiteral("errorDeletingCurrency")) + QStringLiteral(": ") + exceptionText(std::current_exception());
        return outcome;
    }
    outcome.done = true;
    outcome.title = kv::t(QStringLiteral("currencyDeleted"),
                          {{QStringLiteral("name"), currency.nameEn}, {QStringLiteral("code"), currency.code}});
    return outcome;
}

// Puts a deleted currency back for the undo. Success carries no title, and a failure uses the same
// text as a failed save.
CurrenciesState::Outcome CurrenciesState::restore(const Currency& currency)
{
    Outcome outcome;
    try {
        const auto db = m_env.database();
        restoreCurrency(*db, m_env.tenant(), currency);
        m_env.push();
    } catch (...) {
        outcome.title
            = kv::t(QStringLiteral("errorSavingCurrency")) + QStringLiteral(": ") + exceptionText(std::current_exception());
        return outcome;
    }
    outcome.done = true;
    return outcome;
}
