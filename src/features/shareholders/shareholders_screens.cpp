#include "features/shareholders/shareholders_screens.h"

#include "features/shareholders/shareholders_hub_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/state/permission_guard.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/shareholder_print_preview.h"

ShareholdersEnvironment applicationShareholdersEnvironment(const SignedIn& who)
{
    ShareholdersEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirmDelete = [rights = env.permissions](QWidget* parent, const QString& message, const QString& title,
                                                   const QString& module) {
        return confirmDeleteAction(parent, message, title, [rights, module](const QString&, char action) {
            return rights && guardPermission(*rights, permActionOfLetter(action), module);
        });
    };
    env.printEntry = [who](QWidget* context, const QString& entryId, const QString& accountName) {
        openShareholderVoucherPreview(context, dbProvider().get(), who.tenantId(), entryId, accountName);
    };
    return env;
}

void registerShareholdersScreens()
{
    registerScreen(QStringLiteral("ShareholdersHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ShareholdersHubScreen(applicationShareholdersEnvironment(who));
                   }));
}
