/*
 * Wires the services screens to the running application: it fills a ServicesEnvironment with the
 * application's database, permissions, clock, dialogs and printing, and registers the hub screen
 * that receives it. The screens reach these through the environment's functions, so the lookups
 * inside them happen at each call and not when the environment is made. permissions is the
 * exception, a pointer taken once.
 */
#include "features/services/services_screens.h"

#include "database/sync_push.h"
#include "features/services/service_invoice_print.h"
#include "features/services/services_hub_screen.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QStyle>
#include <QWidget>

ServicesEnvironment applicationServicesEnvironment(const SignedIn& who)
{
    ServicesEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    env.printRef = [] { return InvoicePrintRef::fromApplication(); };
    env.printInvoice = [](QWidget* context, const ServiceInvoice& invoice, const QString& customerName) {
        printServiceInvoice(context, customerName, invoice, [] { return InvoicePrintRef::fromApplication(); });
    };
    // The tenant id is copied into the lambda, since who is a reference that may be gone by the
    // time a preview opens.
    env.openPreview = [tenant = who.tenantId()](QWidget* context, const ServicePreviewRequest& request) {
        // Held in a local so the raw pointer handed to the dialog stays valid during the call.
        const auto db = dbProvider().get();
        PrintPreviewOptions options;
        if (!request.pageFormats.empty())
            options.pageFormats = request.pageFormats;
        const QIcon icon = context ? context->style()->standardIcon(QStyle::SP_FileDialogContentsView) : QIcon();
        showPrintPreviewDialog(request.build, context, icon, request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, request.shareText, request.title,
                               options);
    };
    env.chooseDateRange = [](QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return showAppDateRangeDialog(context, std::move(from), std::move(to));
    };
    return env;
}

void registerServicesScreens()
{
    // Each run of this factory builds its own environment from the SignedIn it is given.
    registerScreen(QStringLiteral("ServicesHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ServicesHubScreen(applicationServicesEnvironment(who));
                   }));
}
