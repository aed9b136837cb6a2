#pragma once

#include "base/provider.h"
#include "session/open_business_list.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// The values the sales register reads beside its invoices, for the signed-in tenant of the open
// business: account names, the customers to filter by and the invoices that were returned.
// Each follows its table through a live query; while it loads it is empty.
class SalesRegisterState : public QObject {
public:
    explicit SalesRegisterState(QObject* parent = nullptr);

    // Follows this database; null stops following.
    void attach(const std::shared_ptr<AppDatabase>& db, const QString& tenantId);

    // Account id to name over every account of the tenant, of every type, deleted ones included.
    Provider<QHash<QString, QString>>& customerNameById() { return m_names; }
    // The customers that are not deleted, by name.
    Provider<std::vector<Account>>& customerAccounts() { return m_customers; }
    // The invoices with a completed return.
    Provider<QSet<QString>>& returnedInvoiceIds() { return m_returned; }

private:
    QString m_tenantId;
    OpenBusinessList<Account> m_accounts;
    OpenBusinessList<QString> m_returnedRows;
    Provider<QHash<QString, QString>> m_names;
    Provider<std::vector<Account>> m_customers;
    Provider<QSet<QString>> m_returned;
};

// The application's instance, attached to whatever business is open.
SalesRegisterState& salesRegisterState();
Provider<QHash<QString, QString>>& customerNameByIdProvider();
Provider<std::vector<Account>>& customerAccountsProvider();
Provider<QSet<QString>>& returnedInvoiceIdsProvider();
