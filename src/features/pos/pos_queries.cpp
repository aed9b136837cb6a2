#include "features/pos/pos_queries.h"

#include "database/app_database.h"

QList<Product> tillProducts(AppDatabase& db, const QString& tenantId)
{
    const auto rows = db.products().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"name_en\" ASC")});
    return QList<Product>(rows.begin(), rows.end());
}

QList<Category> tillCategories(AppDatabase& db)
{
    const auto rows = db.categories().select();
    return QList<Category>(rows.begin(), rows.end());
}

QHash<QString, QString> tillUnitNames(AppDatabase& db)
{
    QHash<QString, QString> names;
    for (const Unit& unit : db.units().select())
        names.insert(unit.id, unit.nameEn);
    return names;
}
