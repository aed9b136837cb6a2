#pragma once

#include "ui/state/returns_list_state.h"

#include <exception>

class AppDatabase;

// The sales returns list's state: the shared returns list state of the sales kind. Returns
// are recorded in the sales register; this list only shows and cancels them.
class SalesReturnsScreenState : public ReturnsListState {
public:
    SalesReturnsScreenState()
        : ReturnsListState(ReturnsKind::sales)
    {
    }
};

// Cancels a sales return through the sales return service as the signed-in user. A return that
// is no longer there (another device removed it) is refused with "Return not found" in the
// user's language.
void cancelSalesReturn(AppDatabase& db, const QString& tenantId, const QString& userId, const QString& returnId);
// A failed cancel's text as the service gave it (a refusal of the rules in the user's language).
QString salesReturnFailureText(const std::exception& error);
