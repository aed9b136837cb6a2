/*
 * A service bound to the given tenant is built for each cancel and dropped afterwards.
 */
#include "features/purchases/purchase_returns_state.h"

#include "database/app_database.h"
#include "domain/trade/purchase_return_service.h"

void cancelPurchaseReturnOf(AppDatabase& db, const QString& tenantId, const QString& returnId)
{
    PurchaseReturnService(db, tenantId).cancelPurchaseReturn(returnId);
}
