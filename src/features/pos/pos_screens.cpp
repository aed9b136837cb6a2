/*
 * Binds the till to the running application: applicationPosEnvironment fills a PosEnvironment with
 * functions over the session's providers, the router and the dialogs, and registerPosScreens hands
 * such an environment to each PosScreen it creates. The providers are asked when a function is
 * called, not when it is set, so an open till works with their current values. The till's own code
 * reaches them through the environment and can run on other bindings.
 */
#include "features/pos/pos_screens.h"

#include "database/sync_push.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_choice_dialog.h"
#include "platform/router/router.h"
#include "print/sales_invoice_print_seam.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/feature_flags_provider.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/credit_limit_dialog.h"
#include "ui/widgets/imei_picker_dialog.h"
#include "ui/widgets/pdf_printing.h"
#include "ui/widgets/product_form_opener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

PosEnvironment applicationPosEnvironment(const SignedIn& who)
{
    PosEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    // If the provider throws, loadCurrency catches it and keeps the labels.
    env.baseCurrencySymbol = [] { return baseCurrencyProvider().get(); };
    env.useImei = [] { return useImeiProvider().get(); };
    env.back = [] { routerProvider().go(QStringLiteral("/dashboard")); };
    env.newProduct = [](QWidget* context, const QString& initialName) { return openProductForm(context, initialName); };
    env.chooseImeis = [](QWidget* context, const QList<ProductImei>& options, const QString& productName,
                         const QStringList& initialSelectedIds) {
        return showImeiPickerDialog(context, options, productName, initialSelectedIds);
    };
    env.showCreditLimit
        = [](QWidget* context, const CreditLimitViolation& violation) { showCreditLimitExceededDialog(context, violation); };
    env.chooseProduct = [](QWidget* context, const QString& code, const QList<Product>& candidates) {
        return chooseAmongProducts(context, code, candidates);
    };
    env.newAccount = [](QWidget* context, const QString& type) -> std::optional<QString> {
        // The till needs just the id; a form that ends without a saved account gives none.
        const auto saved = openAccountForm(context, type);
        return saved ? std::optional<QString>(saved->accountId) : std::nullopt;
    };
    env.languageCode = [] { return localePod().get(); };
    env.salesInvoiceDocument
        = [](const QString& customerName, const SalesInvoice& invoice, const QString& languageCode, const PageFormat& format) {
              const SalesInvoicePdfBuilder& build = installedSalesInvoicePdfBuilder();
              // Looked up at each print, so a builder installed after the till opened is found.
              // Without one the exception says so, in place of calling an empty builder.
              if (!build)
                  throw std::runtime_error("the A4 invoice print is not installed");
              return build(customerName, invoice, languageCode, format);
          };
    // Each call makes a dialog of its own, and the caller owns it.
    env.printDialog
        = [](QWidget* context) -> std::unique_ptr<RollPrintDialog> { return std::make_unique<SystemRollPrintDialog>(context); };
    // No share sheet on a desktop: the folder of the written file is opened, as the print
    // preview's share does.
    env.shareFile = [](const QString&, const QString&, const QString& filePath) {
        // The first two arguments are not used; for "/tmp/a.pdf" the folder "/tmp" opens.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
    };
    return env;
}

void registerPosScreens()
{
    // The environment is built inside the function, from the SignedIn it is handed, and not at
    // registration.
    registerScreen(QStringLiteral("PosScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new PosScreen(applicationPosEnvironment(who));
                   }));
}
