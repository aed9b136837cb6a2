/*
 * Configures the shared returns list for purchases: a look with the keys, module and cancel
 * action, and an environment that gets a default new-return dialog when the caller set none. Both
 * are complete before the base constructor receives them.
 */
#include "features/purchases/purchase_returns_screen.h"

#include "features/purchases/new_purchase_return_dialog.h"
#include "features/purchases/new_purchase_return_state.h"
#include "features/purchases/purchase_returns_state.h"

namespace {

ReturnsListLook purchaseLook()
{
    ReturnsListLook look;
    look.kind = ReturnsKind::purchase;
    look.module = QStringLiteral("purchases.returns");
    look.name = QStringLiteral("purchaseReturnsScreen");
    look.titleKey = QStringLiteral("purchaseReturns");
    look.subtitleKey = QStringLiteral("viewManagePurchaseReturns");
    look.emptyKey = QStringLiteral("noPurchaseReturnsFound");
    look.confirmKey = QStringLiteral("cancelReturnConfirm");
    look.icon = QStringLiteral("⇄");
    look.offersNewReturn = true;
    // The tenant is asked for when a cancel runs, not when the screen is built.
    look.cancel = [](AppDatabase& db, const ReturnsListEnvironment& env, const QString& id) {
        cancelPurchaseReturnOf(db, env.tenant(), id);
    };
    look.failureText = purchaseReturnFailureText;
    return look;
}

} // namespace

PurchaseReturnsScreen::PurchaseReturnsScreen(ReturnsListEnvironment env, QWidget* parent)
    : ReturnsListView(
          [&env] {
              // The copy is taken before the assignment, so its own newReturn is still empty and
              // the closure does not contain itself.
              if (!env.newReturn)
                  env.newReturn = [copy = env](QWidget* context) { return showNewPurchaseReturnDialog(context, copy); };
              return std::move(env);
          }(),
          purchaseLook(), parent)
{
}
