/*
 * Turns the shared returns list into the sales one: salesLook() supplies the kind, permission
 * module, text keys and callbacks, and the constructor passes them to ReturnsListView with the
 * environment.
 */
#include "features/sales/sales_returns_screen.h"

#include "features/sales/sales_returns_state.h"

namespace {

ReturnsListLook salesLook()
{
    ReturnsListLook look;
    look.kind = ReturnsKind::sales;
    look.module = QStringLiteral("sales.returns");
    look.name = QStringLiteral("salesReturnsScreen");
    look.titleKey = QStringLiteral("salesReturns");
    look.subtitleKey = QStringLiteral("viewAndManageReturns");
    look.emptyKey = QStringLiteral("noSaleReturnsFound");
    look.confirmKey = QStringLiteral("cancelReturnBody");
    look.icon = QStringLiteral("↩");
    // Tenant and user are asked of the environment when the cancel happens, not when the look is
    // built.
    look.cancel = [](AppDatabase& db, const ReturnsListEnvironment& env, const QString& id) {
        cancelSalesReturn(db, env.tenant(), env.user(), id);
    };
    look.failureText = salesReturnFailureText;
    return look;
}

} // namespace

SalesReturnsScreen::SalesReturnsScreen(ReturnsListEnvironment env, QWidget* parent)
    : ReturnsListView(std::move(env), salesLook(), parent)
{
}
