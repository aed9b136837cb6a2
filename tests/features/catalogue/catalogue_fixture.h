/*
 * Inserts catalogue rows straight into the database that the business file fixture opens, so a
 * test can set up products, prices, units, stock movements and settings without going through the
 * services. The writers use tenant t1, except that a product takes its tenant from its seed. Each
 * insert also passes the name of the table it changes. The rows go in before or during a case, and
 * syncRows then reads back what the code under test queued for products.
 */
#pragma once

#include "support/business_file.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A business file and a few writers of catalogue rows with only the columns a case cares about.
struct ProductSeed {
    // Designated initialisers must follow the declaration order, so moving a field breaks callers
    // such as {.id, .name, .expiry, .active}.
    QString id;
    QString name;
    QString tenant = QStringLiteral("t1");
    // An unset optional is written as NULL, which is not the same as an empty text or zero.
    std::optional<QString> nameAr;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    double quantity = 0.0;
    double threshold = 0.0;
    std::optional<QDateTime> expiry;
    std::optional<int> alertMonths;
    bool active = true;
    bool deleted = false;
    std::optional<QString> categoryId;
    std::optional<QString> unitId;
    std::optional<QString> unit2Id;
    double unit2Factor = 1.0;
    double purchase = 0.0;
    double selling = 0.0;
};

class CatalogueFileTest : public BusinessFileTest {
protected:
    void addProduct(const ProductSeed& p)
    {
        // The 18 values below must stay in the order of the column list; a swap between two text
        // columns would go unnoticed by SQLite.
        const auto opt = [](const std::optional<QString>& v) { return v ? SqlValue(*v) : SqlValue(); };
        db().customStatement(
            QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, sku, barcode, quantity, "
                           "low_quantity_threshold, expiry_date, expiry_alert_months, is_active, is_deleted, category_id, "
                           "unit_id, unit2_id, unit2_factor, purchase_price, selling_price) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p.id, p.tenant, p.name, opt(p.nameAr), opt(p.sku), opt(p.barcode), p.quantity, p.threshold,
             p.expiry ? SqlValue(p.expiry->toSecsSinceEpoch()) : SqlValue(),
             p.alertMonths ? SqlValue(*p.alertMonths) : SqlValue(), p.active ? 1 : 0, p.deleted ? 1 : 0, opt(p.categoryId),
             opt(p.unitId), opt(p.unit2Id), p.unit2Factor, p.purchase, p.selling},
            {QStringLiteral("products")});
    }
    // The id joins product, currency and purchase price, so addPrice("p1", "usd", 1.5, 2) writes
    // pp_p1_usd1.5. A second price for the same pair needs another purchase price to get another
    // id.
    void addPrice(const QString& productId, const QString& currencyId, double purchase, double selling)
    {
        db().customStatement(QStringLiteral("INSERT INTO product_prices (id, tenant_id, product_id, currency_id, purchase_price, "
                                            "selling_price) VALUES (?, 't1', ?, ?, ?, ?)"),
                             {QStringLiteral("pp_") + productId + u'_' + currencyId + QString::number(purchase), productId,
                              currencyId, purchase, selling},
                             {QStringLiteral("product_prices")});
    }
    void addUnit(const QString& id, const QString& name)
    {
        db().customStatement(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES (?, 't1', ?)"), {id, name},
                             {QStringLiteral("units")});
    }
    // The movement date is stored as epoch seconds, while createdAt goes in exactly as given, so a
    // case can order movements of one moment.
    void addMovement(const QString& productId, double delta, const QDateTime& date, qint64 createdAt, const QString& type)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                           "movement_type, movement_date, created_at) VALUES (?, 't1', ?, 'w1', ?, 0, ?, ?, ?)"),
            {AppDatabase::newId(), productId, delta, type, date.toSecsSinceEpoch(), createdAt},
            {QStringLiteral("stock_movements")});
    }
    void setSetting(const QString& key, const QString& value)
    {
        db().customStatement(
            QStringLiteral("INSERT INTO pos_settings (id, tenant_id, setting_key, setting_value) VALUES (?, 't1', ?, ?)"),
            {AppDatabase::newId(), key, value}, {QStringLiteral("pos_settings")});
    }
    // Counts over all tenants, and only entries queued for the products table.
    int syncRows(const QString& operation = QStringLiteral("update"))
    {
        return int(db().customSelect(
                           QStringLiteral("SELECT count(*) FROM sync_records WHERE entity_table = 'products' AND operation = ?"),
                           {operation})
                       .scalar()
                       .toInt());
    }
    // Midday local time keeps the calendar day clear of clock changes around midnight.
    static QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }
};
