#pragma once

#include "bench_business.h"
#include "domain/stock/inventory_service.h"

// A business ready for sale benchmarks: a store, the base currency, five products with three
// large cost lots each, and earlierInvoices invoices before the measured ones, each with four
// audit entries, so that the trail's latest-entry read meets a table of the size such a book has.
inline QString stockedBenchTenant()
{
    return QStringLiteral("bench-tenant");
}
inline QString stockedBenchWarehouse()
{
    return QStringLiteral("bench-store");
}

struct StockedBenchBusiness : BenchBusiness {
    explicit StockedBenchBusiness(qint64 earlierInvoices)
    {
        const QString tenant = stockedBenchTenant();
        const QString warehouse = stockedBenchWarehouse();
        db->warehouses().insert(WarehousesCompanion::insert(warehouse, tenant, QStringLiteral("Store")));
        auto currency = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("AFN"),
                                                    QStringLiteral("Afghani"));
        currency.isBase = true;
        db->currencies().insert(currency);
        InventoryService engine(*db, tenant);
        db->transaction([&] {
            for (int p = 0; p < 5; ++p) {
                const QString product = QStringLiteral("product-%1").arg(p);
                db->products().insert(ProductsCompanion::insert(product, tenant, QStringLiteral("Tea %1").arg(p)));
                for (int lot = 0; lot < 3; ++lot)
                    engine.receiveStock(product, QStringLiteral("purchase_invoice"), warehouse, 1e9, 2.0 + lot);
            }
            for (qint64 i = 1; i <= earlierInvoices; ++i)
                db->salesInvoices().insert(SalesInvoicesCompanion::insert(
                    QStringLiteral("old-%1").arg(i), tenant,
                    QStringLiteral("INV-D-%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(QString::number(1700000000000LL + i, 36))));
            db->customStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 WHERE ? > 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO audit_logs (id, tenant_id, occurred_at, module, action, entity_table, record_id, "
                               "snapshot) SELECT 'old-audit-' || i, ?, 1700000000 + i, 'sales', 'create', CASE i % 4 WHEN 0 "
                               "THEN 'sales_invoices' ELSE 'journal_entries' END, 'old-' || (i / 4), '{}' FROM n"),
                {earlierInvoices * 4, earlierInvoices * 4, tenant});
        });
    }
};
