/*
 * Supplies the data and the environment that the stock screen tests start from. SetUp fills the
 * test database with warehouses and units and grants full rights, and the add helpers write single
 * rows straight into the tables without passing through a service. env() ties a screen to this
 * object: the screen reads the fixture's database and rights and reports pushes and navigation
 * back into its fields, so the fixture must outlive every screen built from it.
 */
#pragma once

#include "domain/stock/stock_fixture.h"
#include "features/stock/stock_environment.h"
#include "session/permission_state.h"

#include <QStringList>

// A business with three warehouses and units, the stock engine's fixture underneath, and the
// environment the stock screens take.
class StockScreenTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(QStringLiteral("w1"), true);
        addWarehouse(QStringLiteral("w2"));
        addWarehouse(QStringLiteral("w3"));
        addUnit(QStringLiteral("pcs"), QStringLiteral("Piece"));
        addUnit(QStringLiteral("box"), QStringLiteral("Box"));
        addUnit(QStringLiteral("carton"), QStringLiteral("Carton"));
        grant(PermActionSet::all());
    }

    void addUnit(const QString& id, const QString& name) { db().units().insert(UnitsCompanion::insert(id, tenant, name)); }
    // A product counted in pieces, optionally also in a larger unit.
    QString addUnitProduct(const QString& id, const QString& name, const std::optional<QString>& bigUnit = {}, double factor = 1,
                           const std::optional<QString>& sku = {})
    {
        auto row = ProductsCompanion::insert(id, tenant, name);
        row.unitId = std::optional<QString>(QStringLiteral("pcs"));
        // The factor is stored only together with a larger unit: "box" with 12 makes one box
        // twelve pieces, while a factor passed without a unit is ignored.
        if (bigUnit) {
            row.unit2Id = bigUnit;
            row.unit2Factor = factor;
        }
        row.sku = sku;
        row.purchasePrice = 2.0;
        db().products().insert(row);
        return id;
    }
    void addTransfer(const QString& id, const QString& from, const QString& to, const QDateTime& date,
                     const QString& status = QStringLiteral("completed"))
    {
        // Writes the header row alone. The transfer has no lines until addTransferItem is called
        // for it, and no stock is moved.
        auto row = WarehouseTransfersCompanion::insert(id, tenant, from, to);
        row.transferDate = date;
        row.status = status;
        db().warehouseTransfers().insert(row);
    }
    void addTransferItem(const QString& transferId, const QString& productId, double quantity,
                         const std::optional<QString>& unitId, double unitFactor)
    {
        auto row = WarehouseTransferItemsCompanion::insert(AppDatabase::newId(), transferId, productId, quantity);
        row.unitId = unitId;
        row.unitFactor = unitFactor;
        db().warehouseTransferItems().insert(row);
    }
    void grant(PermActionSet actions)
    {
        // Each call builds a fresh map, so a later grant can also take rights away: view and add
        // after all() leaves no delete right.
        PermissionMap map;
        for (const char* module : {"products.transfers", "products.warehouses"})
            map.set(QString::fromLatin1(module), actions);
        rights.setPermissions(map);
    }
    StockEnvironment env()
    {
        StockEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the default one would delete an object that was never its own.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        e.schedulePush = [this] { ++pushes; };
        e.clock = clock;
        e.navigate = [this](const QString& to) { visited.append(to); };
        return e;
    }

    PermissionState rights;
    int pushes = 0;
    QStringList visited;
};
