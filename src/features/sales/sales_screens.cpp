/*
 * Connects the sales and estimates screens to the running application. It fills environments of
 * callbacks through which the screens reach the database, the router, the dialogs and the shared
 * providers, and registers a factory for each screen under a name. A factory builds a new
 * environment for the signed-in user it is given and hands it to the new screen. The provider
 * callbacks read their provider when they are called, so a screen gets the value of that moment
 * and not the one from its construction. The estimates environment is the sales one with its own
 * confirmations.
 */
#include "features/sales/sales_screens.h"

#include "base/atomic_file.h"
#include "base/domain_exceptions.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/sales/additional_service_dialog.h"
#include "features/sales/invoice_print_screen.h"
#include "features/sales/sale_create_screen.h"
#include "features/sales/sale_detail_screen.h"
#include "features/sales/sale_print.h"
#include "features/sales/sale_return_dialog.h"
#include "platform/router/router.h"
#include "print/invoice_pdf.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/credit_limit_dialog.h"
#include "ui/widgets/document_environment.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/imei_picker_dialog.h"
#include "ui/widgets/pdf_printing.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/product_form_opener.h"

#include "features/sales/estimates_screen.h"
#include "features/sales/sales_hub_screen.h"
#include "features/sales/sales_returns_screen.h"
#include "features/sales/sales_screen.h"
#include "session/active_languages.h"
#include "session/currency_state.h"
#include "session/data_refresh.h"
#include "session/sales_register_state.h"
#include "ui/widgets/date_range_dialog.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SalesEnvironment applicationSalesEnvironment(const SignedIn& who)
{
    SalesEnvironment env(who);
    // The shared document services go in first, so a member that is assigned again further down
    // ends with the later value.
    setApplicationDocumentServices(env);
    env.showCreditLimit
        = [](QWidget* context, const CreditLimitViolation& violation) { showCreditLimitExceededDialog(context, violation); };
    // The tenant id is copied into the closure, because who is only a reference and the callback
    // may run long after this function has returned.
    env.openPreview = [tenant = who.tenantId()](QWidget* context, const SalePreviewRequest& request) {
        // The preview gets the bare pointer, so this handle is kept in a local until the call
        // returns.
        const auto db = dbProvider().get();
        PrintPreviewOptions options;
        options.pageFormats = request.pageFormats;
        // Without a context there is no style to ask, so the dialog gets an empty icon.
        const QIcon icon = context ? context->style()->standardIcon(QStyle::SP_FileDialogContentsView) : QIcon();
        showPrintPreviewDialog(request.build, context, icon, request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, request.shareText, request.title,
                               options);
    };
    env.chooseImeis = [](QWidget* context, const QList<ProductImei>& options, const QString& productName,
                         const QStringList& initialSelectedIds) {
        return showImeiPickerDialog(context, options, productName, initialSelectedIds);
    };
    // The dialog receives a function for the database instead of an open handle, so the database
    // is fetched when the dialog asks for it.
    env.editService = [tenant = who.tenantId()](QWidget* context, const std::optional<AdditionalServiceEntry>& existing,
                                                const std::optional<QString>& currencyId, const QString& symbol, double rate) {
        return showAdditionalServiceDialog(
            context, existing, currencyId, symbol, rate, [] { return dbProvider().get(); }, tenant);
    };
    env.useImei = [] { return useImeiProvider().get(); };

    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.currencies = [] {
        try {
            return currencyListProvider().get();
        } catch (const std::exception&) {
            // While it loads or after an error the list counts as empty.
            return std::vector<Currency>{};
        }
    };
    // These readers let an exception from the provider through to the caller; the currency list
    // above is the one that turns it into an empty value.
    env.baseSymbol = [] { return baseCurrencyProvider().get(); };
    env.customerNames = [] { return customerNameByIdProvider().get(); };
    env.customerAccounts = [] { return customerAccountsProvider().get(); };
    env.returnedInvoiceIds = [] { return returnedInvoiceIdsProvider().get(); };
    // The list holds the addresses of the providers that the callbacks read. This assignment
    // replaces the whole list, so the appends further down must stay after it.
    env.registerNodes = {&currencyListProvider(), &baseCurrencyProvider(), &customerNameByIdProvider(),
                         &customerAccountsProvider(), &returnedInvoiceIdsProvider()};
    env.printInvoice = [](QWidget* context, const QString& customerName, const SalesInvoice& invoice) {
        printSalesInvoice(context, customerName, invoice, [] { return InvoicePrintRef::fromApplication(); });
    };
    env.refetchAll = [] { ::refetchAll(); };

    env.currencySymbols = [] { return currencySymbolMapProvider().get(); };
    env.registerNodes.append(&currencySymbolMapProvider());
    env.registerNodes.append(&userNameByIdProvider());
    // The guard is built at the moment of asking, so it works on the permissions current then.
    // confirmDeleteAction takes the message before the title, the reverse of this callback's
    // order; both are strings, so a swap would still compile.
    env.confirmCancel = [](QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                           const QString& cancelLabel) {
        return confirmDeleteAction(context, message, title,
                                   PermissionGuard(&currentPermissions(), QStringLiteral("sales.invoices")).deleteGuard(),
                                   ConfirmDeleteLabels{confirmLabel, cancelLabel});
    };
    // The return dialog gets a full environment, built when it opens. Capturing env here would
    // copy it half filled, and a reference to it would dangle once this function returns, so the
    // closure keeps who by value.
    env.openReturn = [who](QWidget* context, const SalesInvoice& invoice) {
        showSaleReturnDialog(context, applicationSalesEnvironment(who), invoice);
    };
    env.languageCode = [] { return localePod().get(); };
    env.activeLanguages = [] {
        QList<PreviewLanguage> languages;
        for (const Language& language : activeLanguagesProvider().get())
            languages.append(PreviewLanguage{language.code, language.nameEn, language.nameNative});
        return languages;
    };
    // No share sheet on a desktop: the folder holding the file opens, as the print preview does.
    env.shareFile = [](const QString&, const QString& path) {
        // absolutePath drops the file name: "/docs/out/a.pdf" opens "/docs/out".
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
    env.savePdf = [](QWidget* context, const QString& fileName, const QByteArray& bytes) {
        const QString path = pickFileToSave(context, kv::t(QStringLiteral("saveAsPdf")), fileName, QStringLiteral("PDF (*.pdf)"),
                                            PickedKind::document);
        // An empty path means that no file was chosen, so nothing is written.
        if (path.isEmpty())
            return;
        writeFileAtomically(path, bytes);
    };
    // Each call makes a new dialog that the caller owns. The written-out unique_ptr type makes the
    // lambda return the base type instead of SystemRollPrintDialog.
    env.printDialog = [](QWidget* context) { return std::unique_ptr<RollPrintDialog>(new SystemRollPrintDialog(context)); };
    return env;
}

// Starts from the complete sales environment, so a callback added there reaches the estimates as
// well. Only what differs is set afterwards.
EstimatesEnvironment applicationEstimatesEnvironment(const SignedIn& who)
{
    EstimatesEnvironment env(applicationSalesEnvironment(who));
    // Cancelling an estimate asks under the estimates' own delete right.
    env.confirmCancel = [](QWidget* context, const QString& title, const QString& message, const QString& confirmLabel,
                           const QString& cancelLabel) {
        return confirmDeleteAction(context, message, title,
                                   PermissionGuard(&currentPermissions(), QStringLiteral("sales.estimates")).deleteGuard(),
                                   ConfirmDeleteLabels{confirmLabel, cancelLabel});
    };
    // A plain question needs no right: the guard passed here answers true for whatever it is
    // asked, while confirmCancel above goes through a permission.
    env.ask = [](QWidget* context, const QString& title, const QString& message, const QString& yes) {
        return confirmDeleteAction(context, message, title, [](const QString&, char) { return true; },
                                   ConfirmDeleteLabels{yes, kv::t(QStringLiteral("cancel"))});
    };
    return env;
}

// The factories return a new widget without a parent, so the code that calls them takes over
// ownership. The names are the keys under which the screens are found, so they have to change
// together with the routes that use them.
void registerSalesScreens()
{
    registerScreen(QStringLiteral("EstimatesScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new EstimatesScreen(applicationEstimatesEnvironment(who));
                   }));
    registerScreen(QStringLiteral("SalesHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new SalesHubScreen(applicationSalesEnvironment(who));
                   }));
    // "/sales/new": the list's screen in form mode; closing the editor shows its list.
    registerScreen(QStringLiteral("SalesScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new SalesScreen(applicationSalesEnvironment(who), true);
                   }));
    registerScreen(QStringLiteral("SalesReturnsScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // The returns list has an environment builder of its own and does not use
                       // the sales one.
                       return new SalesReturnsScreen(applicationReturnsEnvironment(who));
                   }));
    registerScreen(QStringLiteral("SaleDetailScreen"),
                   signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       // A route without "saleId" yields an empty id here, not an error, because
                       // an absent argument converts to an empty string.
                       return new SaleDetailScreen(applicationSalesEnvironment(who),
                                                   match.arguments.value(QStringLiteral("saleId")).toString());
                   }));
    registerScreen(QStringLiteral("InvoicePrintScreen"),
                   signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       return new InvoicePrintScreen(applicationSalesEnvironment(who),
                                                     match.arguments.value(QStringLiteral("saleId")).toString());
                   }));
}
