#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;
class RowChangeLog;

// The till's product list: the tenant's active products that are not deleted, by English name
// (equal names by id, so a patched list keeps the order a full read gives).
QList<Product> tillProducts(AppDatabase& db, const QString& tenantId);

// One delivery of the till's live list: the whole list, or only the products written since the
// last delivery.
struct TillProductDelivery {
    bool whole = true;
    // Whole: the list. Otherwise the written products that still belong in it, in no order.
    QList<Product> products;
    // Not whole: the ids of every written product, listed or not any more.
    QStringList changedIds;
};
// Reads what the log says was written: only those rows, or everything when it cannot tell.
TillProductDelivery tillProductChanges(AppDatabase& db, const QString& tenantId, RowChangeLog& log);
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
