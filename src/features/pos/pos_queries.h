#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The till's product list: the tenant's active products that are not deleted, by English name.
QList<Product> tillProducts(AppDatabase& db, const QString& tenantId);
// Every category, as stored.
QList<Category> tillCategories(AppDatabase& db);
// Unit id to English name, of every unit.
QHash<QString, QString> tillUnitNames(AppDatabase& db);
// The tenant's accounts of one type that are not deleted, in store order; blocked ones only
// when asked for (the bank list shows them, the customer list does not).
QList<Account> tillAccounts(AppDatabase& db, const QString& tenantId, const QString& type, bool withBlocked);
// Whether any "receipt_paper_size" row, of any tenant, holds exactly "A4".
bool tillPrintsA4(AppDatabase& db);
// The value of the first row of a setting by record id, any tenant; empty when none.
QString tillFirstSetting(AppDatabase& db, const QString& key);
std::optional<SalesInvoice> tillInvoice(AppDatabase& db, const QString& invoiceId);
// The name of the account with this id, of any type; none when there is no such account.
std::optional<QString> tillAccountName(AppDatabase& db, const QString& accountId);
