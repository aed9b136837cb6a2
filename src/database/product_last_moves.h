#pragma once

#include <QString>

class AppDatabase;

// Per product, the date of its newest purchase into stock (a purchase movement that adds), of
// its newest sale out of stock on an invoice that was not cancelled, and of its newest movement
// out for good (such a sale of any sign, or a production run); a product with none has no row. Local derived data kept by triggers on the movements and the sales invoices in the
// transaction of every change, whoever writes; not in the registry, so never synchronised or
// exported. The stock lists sort and show these dates by one look-up per product instead of a
// walk along its movements.
inline const QString kProductLastMovesTable = QStringLiteral("product_last_moves");

// The two dates of the product named by an SQL expression, read along its movements: what the
// table keeps, and what it is checked against.
QString productLastPurchaseSql(const QString& productId);
QString productLastSaleSql(const QString& productId);
QString productLastOutSql(const QString& productId);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the dates are taken again from the movements.
void ensureProductLastMoves(AppDatabase& db, bool rebuild);
// Drops its triggers before the movements or the sales invoices are rebuilt.
void dropProductLastMovesTriggers(AppDatabase& db);
