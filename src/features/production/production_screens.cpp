/*
 * Connects the production screens to the running application. applicationProductionEnvironment
 * fills an environment with functions over the application's database, permissions, clock, worker,
 * translations and print preview, so the screens reach these services through it.
 * registerProductionScreens puts three screens into the registry, each built with a fresh
 * environment for the signed-in user.
 */
#include "features/production/production_screens.h"

#include "database/sync_push.h"
#include "features/production/auto_production_screen.h"
#include "features/production/manual_production_screen.h"
#include "features/production/production_hub_screen.h"
#include "print/production_voucher_pdf.h"
#include "session/app_state.h"
#include "session/business_worker_job.h"
#include "session/feature_flags_provider.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "session/translation_cache.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/confirm_delete.h"

ProductionEnvironment applicationProductionEnvironment(const SignedIn& who)
{
    ProductionEnvironment env(who);
    // The provider is asked on each call instead of once here, so a screen does not hold on to the
    // database that was current when its environment was made.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.runOnWorker = runOnBusinessWorker;
    // The texts are translated when the question is asked, so they follow the language in use at
    // that moment.
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) {
        return confirmDeleteAction(parent, kv::t(QStringLiteral("cannotBeUndone")), kv::t(QStringLiteral("deleteThisEntry")), guard);
    };
    env.printTexts = [](const QString& language) {
        ProductionVoucherTexts texts;
        // A copy of the set is held for the loop, so that both iterators belong to the same
        // object.
        const TranslationSet all = translationCache().state().get();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            texts.insert(it.key(), it.value());
        return productionVoucherLookup(texts, translationCache().currentTranslations().get(), language);
    };
    env.useBatch = [] { return useBatchProvider().get(); };
    env.useBatchNode = &useBatchProvider();
    // The tenant is fixed when the environment is made, while the database and locale are read
    // each time a preview opens.
    env.showPrint = [tenant = who.tenantId()](QWidget* context, const ProductionPrintRequest& request) {
        const auto db = dbProvider().get();
        PrintPreviewOptions options;
        options.pageFormats = invoicePageFormats();
        // prepare gathers its input and returns a job that can run in the background; build does
        // both steps in one call.
        options.prepareInBackground = request.prepare;
        showPrintPreviewDialog(request.build, context, QIcon(), request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, request.shareText, request.title,
                               options);
    };
    return env;
}

void registerProductionScreens()
{
    registerScreen(QStringLiteral("ProductionHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ProductionHubScreen(applicationProductionEnvironment(who));
                   }));
    // The hub finds its automatic tab by this name, so the two spellings must stay equal.
    registerScreen(QStringLiteral("AutomaticProductionScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new AutomaticProductionScreen(applicationProductionEnvironment(who));
                   }));
    registerScreen(QStringLiteral("ManualProductionScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ManualProductionScreen(applicationProductionEnvironment(who));
                   }));
}
