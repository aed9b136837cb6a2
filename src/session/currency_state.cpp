/*
 * Keeps the live currency rows of one tenant and derives a sorted list, an id-to-symbol map and
 * the base symbol from them. Attaching a database and tenant restarts the row query, and a change
 * of the rows refreshes all three derived values. One application-wide instance attaches itself
 * again whenever the active business or the signed-in tenant changes.
 */
#include "session/currency_state.h"

#include "domain/accounting/currency_conversion.h"
#include "platform/business_files/active_account.h"
#include "session/signed_in_session.h"

#include <algorithm>

std::vector<Currency> currencyListOrder(std::vector<Currency> currencies)
{
    // USD, AFN (base), EUR becomes AFN, EUR, USD. The stable sort leaves rows with equal flag and
    // code in the order they came.
    std::stable_sort(currencies.begin(), currencies.end(), [](const Currency& a, const Currency& b) {
        if (a.isBase != b.isBase)
            return a.isBase;
        return a.code < b.code;
    });
    return currencies;
}

QString baseCurrencySymbol(AppDatabase& db, const QString& tenantId)
{
    try {
        // Finding no base is not an error: control falls through to the default below, as it does
        // after a std::exception.
        if (auto base = getBaseCurrency(db, tenantId))
            return base->symbol;
    } catch (const std::exception&) {
        // A symbol for display never fails the screen.
    }
    return QStringLiteral("AFN");
}

CurrencyState::CurrencyState(QObject* parent)
    : QObject(parent)
    , m_currencies(QStringLiteral("currencies"),
                   [this](AppDatabase& database) {
                       // m_tenantId is read when the query runs, not when this lambda is made.
                       return database.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                                 .args = {m_tenantId},
                                                                 .orderBy = QStringLiteral("rowid")});
                   })
    , m_list([this] { return currencyListOrder(currencies().get().value_or(std::vector<Currency>{})); })
    , m_symbolMap([this] {
        // While the rows have not arrived, value_or supplies an empty list and the map is empty.
        QHash<QString, QString> map;
        for (const Currency& currency : currencies().get().value_or(std::vector<Currency>{}))
            map.insert(currency.id, currency.symbol);
        return map;
    })
{
    m_list.dependsOn(currencies());
    m_symbolMap.dependsOn(currencies());
    // The base is read through the base-currency rule (which may settle a missing flag), once
    // per change of the table.
    connect(&currencies(), &StateNode::changed, this, [this] {
        // The lock gives null once the business is gone, and the rows are null until they are
        // read; either case shows the default symbol.
        const auto db = m_db.lock();
        m_baseSymbol.set(db && currencies().get() ? baseCurrencySymbol(*db, m_tenantId) : QStringLiteral("AFN"));
    });
}

void CurrencyState::attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId)
{
    // Tenant and database must be stored before the list is attached, because its query reads
    // m_tenantId and the change handler reads m_db.
    m_tenantId = tenantId;
    m_db = db;
    m_currencies.attach(db, [](std::exception_ptr error) { logReadFailure(QStringLiteral("currencies"), error); });
}

CurrencyState& currencyState()
{
    static CurrencyState* state = [] {
        auto* made = new CurrencyState();
        // Either signal attaches with the current values of both, so the order in which business
        // and tenant change does not matter.
        const auto follow = [made] { made->attach(ActiveAccount::db(), tenantIdProvider().get()); };
        QObject::connect(&ActiveAccount::generation(), &StateNode::changed, made, follow);
        QObject::connect(&tenantIdProvider(), &StateNode::changed, made, follow);
        // The signals report later changes only, so the present state is picked up by hand.
        follow();
        return made;
    }();
    return *state;
}

Pod<QString>& baseCurrencyProvider()
{
    return currencyState().baseSymbol();
}
Provider<std::vector<Currency>>& currencyListProvider()
{
    return currencyState().list();
}
Provider<QHash<QString, QString>>& currencySymbolMapProvider()
{
    return currencyState().symbolMap();
}
