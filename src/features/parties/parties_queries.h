#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>

class AppDatabase;

// The reads of the party-account screens, each the signed-in tenant's.

// Active currencies in stored order.
QList<Currency> activePartyCurrencies(AppDatabase& db, const QString& tenantId);

// The groups of a type (every type when empty), oldest first, and each one's name for the language.
struct PartyGroups {
    QList<AccountGroup> groups;
    QHash<QString, QString> names;
};
PartyGroups partyGroups(AppDatabase& db, const QString& tenantId, const QString& type, const QString& languageCode);

// An account's opening-balance rows (entity type = its type) and credit-limit rows
// (type + "_credit"), in stored order.
QList<CurrencyBalance> storedOpeningBalances(AppDatabase& db, const QString& tenantId, const QString& type,
                                             const QString& accountId);
QList<CurrencyBalance> storedCreditLimits(AppDatabase& db, const QString& tenantId, const QString& type,
                                          const QString& accountId);

// The bank accounts a transfer from the given one may go to: the tenant's other bank accounts
// that are not deleted, blocked and locked ones included, in stored order.
QList<Account> otherBankAccounts(AppDatabase& db, const QString& tenantId, const QString& exceptAccountId);
