#pragma once

#include "base/provider.h"
#include "session/open_business_list.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

// The base first, then by code in plain text order.
std::vector<Currency> currencyListOrder(std::vector<Currency> currencies);
// The base currency's symbol for display; "AFN" when there is none or it cannot be read.
QString baseCurrencySymbol(AppDatabase& db, const QString& tenantId);

// The signed-in tenant's currencies of the open business for screens, following the table and
// the open business.
class CurrencyState : public QObject {
public:
    explicit CurrencyState(QObject* parent = nullptr);

    // Follows this database; null stops following.
    void attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId);

    Pod<std::optional<std::vector<Currency>>>& currencies() { return m_currencies.rows(); }
    // "AFN" while loading or with no business open.
    Pod<QString>& baseSymbol() { return m_baseSymbol; }
    Provider<std::vector<Currency>>& list() { return m_list; }
    Provider<QHash<QString, QString>>& symbolMap() { return m_symbolMap; }

private:
    QString m_tenantId;
    // Not an owner: a closed business must be let go even before this state follows the close.
    std::weak_ptr<AppDatabase> m_db;
    OpenBusinessList<Currency> m_currencies;
    Pod<QString> m_baseSymbol{QStringLiteral("AFN")};
    Provider<std::vector<Currency>> m_list;
    Provider<QHash<QString, QString>> m_symbolMap;
};

// The application's instance, attached to whatever business is open.
CurrencyState& currencyState();
Pod<QString>& baseCurrencyProvider();
Provider<std::vector<Currency>>& currencyListProvider();
Provider<QHash<QString, QString>>& currencySymbolMapProvider();
