#pragma once

#include "ui/state/returns_list_state.h"

class AppDatabase;

// The purchase returns list's state: the shared returns list state of the purchase kind.
class PurchaseReturnsScreenState : public ReturnsListState {
public:
    PurchaseReturnsScreenState()
        : ReturnsListState(ReturnsKind::purchase)
    {
    }
};

// Cancels a purchase return through the purchase return service.
void cancelPurchaseReturnOf(AppDatabase& db, const QString& tenantId, const QString& returnId);
