#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>

class AppDatabase;

// The till's product list: the tenant's active products that are not deleted, by English name.
QList<Product> tillProducts(AppDatabase& db, const QString& tenantId);
// Every category, as stored.
QList<Category> tillCategories(AppDatabase& db);
// Unit id to English name, of every unit.
QHash<QString, QString> tillUnitNames(AppDatabase& db);
