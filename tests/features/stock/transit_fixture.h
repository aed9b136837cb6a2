/*
 * Prepares purchases in transit and the environment in which the transit screens and their states
 * run. inTransit saves a purchase, receiving turns one of its lines into a receipt line, and
 * transits() gives the service that books it. The environment refers back to this object for the
 * database, rights, pushes and reads, so the fixture must outlive what is built from it.
 */
#pragma once

#include "domain/trade/purchase_fixture.h"
#include "domain/trade/transit_service.h"
#include "features/stock/stock_environment.h"
#include "session/permission_state.h"

#include <QStringList>

#include <functional>
#include <vector>

// The purchase fixture (two currencies, two warehouses, products p1 and p2, a till, a bank and
// the vendor Zarif) with the environment the transit screens take.
class TransitScreenTest : public PurchaseTest {
public:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        grant(PermActionSet::all());
    }

    void grant(PermActionSet actions)
    {
        PermissionMap map;
        for (const char* module : {"purchases.transit", "accounts.ledger"})
            map.set(QString::fromLatin1(module), actions);
        rights.setPermissions(map);
    }

    StockEnvironment env()
    {
        StockEnvironment e(SignedIn(QStringLiteral("u1"), tenant));
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &rights;
        e.schedulePush = [this] {
            ++pushes;
            // The counter is raised first, so the hook already sees this push included.
            if (onPush)
                onPush();
        };
        e.clock = clock;
        e.currencySymbol = [] { return QStringLiteral("Af"); };
        // By default a read runs at once, inside the call. With holdReads set it is parked in
        // heldReads until a test runs it, so results can come late or in another order.
        e.deferRead = [this](std::function<void()> read) {
            if (holdReads)
                heldReads.push_back(std::move(read));
            else
                read();
        };
        return e;
    }

    // A purchase saved in transit, paid in cash, dated in February.
    QString inTransit(std::vector<PurchaseLineInput> lines, std::optional<QString> currency = std::nullopt)
    {
        return buy(purchase(std::move(lines), 0, -1, QStringLiteral("cash"), std::move(currency), false)).id;
    }

    TransitService transits() { return TransitService(db(), tenant, tradeClock); }

    TransitLineInput receiving(const QString& invoiceId, size_t lineIndex, double qty, const char* warehouse = "w1")
    {
        const PurchaseInvoiceItem item = itemsOf(invoiceId).at(lineIndex);
        // qty is in the line's own unit and the base quantity is derived from it: 2 boxes of 12
        // are passed as 24 and 2.
        return {item.nameEn, item.productId, invoiceId, item.id, qty * item.unitFactor, qty, 0.0, QString::fromLatin1(warehouse)};
    }

    void closeMarch()
    {
        // The year ends at the last second of 31 March, so a time during that day still falls into
        // the closed period.
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-mar"), tenant, QStringLiteral("March"),
                                                 QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                 QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
        year.isClosed = true;
        db().fiscalYears().insert(year);
    }

    PermissionState rights;
    int pushes = 0;
    std::function<void()> onPush;
    bool holdReads = false;
    std::vector<std::function<void()>> heldReads;
};
