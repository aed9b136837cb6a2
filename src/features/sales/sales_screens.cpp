#include "features/sales/sales_screens.h"

#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "base/localization/translate.h"
#include "platform/router/router.h"
#include "session/router_provider.h"
#include "base/domain_exceptions.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "session/signed_in_session.h"
#include "database/sync_queue.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/credit_limit_dialog.h"
#include "ui/widgets/imei_picker_dialog.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/product_form_opener.h"
#include "database/app_database.h"
#include "features/sales/additional_service_dialog.h"
#include "features/sales/sale_create_screen.h"
#include "ui/shell/screen_registry.h"
#include "print/invoice_pdf.h"
#include "features/sales/sale_print.h"
#include "features/sales/sales_hub_screen.h"
#include "features/sales/sales_screen.h"
#include "session/currency_state.h"
#include "session/data_refresh.h"
#include "session/sales_register_state.h"
#include "ui/widgets/date_range_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SalesEnvironment applicationSalesEnvironment()
{
    SalesEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.tenantId = [] {
        const auto notifier = AuthLink::application().get();
        return notifier ? notifier->state().tenantId : std::nullopt;
    };
    env.userId = [] {
        const auto notifier = AuthLink::application().get();
        return notifier ? notifier->state().userId : std::nullopt;
    };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.showTax = [] { return showTaxProvider().get(); };
    env.showTaxChanged = &showTaxProvider();
    env.printRef = [] { return InvoicePrintRef::fromApplication(); };
    env.showCreditLimit = [](QWidget* context, const CreditLimitViolation& violation) {
        showCreditLimitExceededDialog(context, violation);
    };
    env.openPreview = [](QWidget* context, const SalePreviewRequest& request) {
        const auto db = dbProvider().get();
        const auto notifier = AuthLink::application().get();
        const QString tenant = notifier ? notifier->state().tenantId.value_or(QString()) : QString();
        PrintPreviewOptions options;
        options.pageFormats = request.pageFormats;
        const QIcon icon = context ? context->style()->standardIcon(QStyle::SP_FileDialogContentsView) : QIcon();
        showPrintPreviewDialog(request.build, context, icon, request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, request.shareText,
                               request.title, options);
    };
    // The party-account form comes with its own work; until then the link says so.
    env.newAccount = [](QWidget*, const QString&) -> std::optional<QString> {
        AppNotify::info(kv::t(QStringLiteral("formNotAvailableYet")));
        return std::nullopt;
    };
    env.newProduct = [](QWidget* context, const QString& initialName, bool focusPurchasePrice) {
        return openProductForm(context, initialName, focusPurchasePrice);
    };
    env.chooseImeis = [](QWidget* context, const QList<ProductImei>& options, const QString& productName,
                         const QStringList& initialSelectedIds) {
        return showImeiPickerDialog(context, options, productName, initialSelectedIds);
    };
    env.editService = [](QWidget* context, const std::optional<AdditionalServiceEntry>& existing,
                         const std::optional<QString>& currencyId, const QString& symbol, double rate) {
        const auto notifier = AuthLink::application().get();
        const QString tenant = notifier ? notifier->state().tenantId.value_or(QString()) : QString();
        return showAdditionalServiceDialog(context, existing, currencyId, symbol, rate, [] { return dbProvider().get(); },
                                           tenant);
    };
    env.useBatch = [] { return useBatchProvider().get(); };
    env.useImei = [] { return useImeiProvider().get(); };
    env.useExpiry = [] { return useExpiryProvider().get(); };
    env.useBatchChanged = &useBatchProvider();

    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.currencies = [] {
        try {
            return currencyListProvider().get();
        } catch (const std::exception&) {
            // While it loads or after an error the list counts as empty.
            return std::vector<Currency>{};
        }
    };
    env.baseSymbol = [] { return baseCurrencyProvider().get(); };
    env.customerNames = [] { return customerNameByIdProvider().get(); };
    env.customerAccounts = [] { return customerAccountsProvider().get(); };
    env.returnedInvoiceIds = [] { return returnedInvoiceIdsProvider().get(); };
    env.registerNodes = {&currencyListProvider(), &baseCurrencyProvider(), &customerNameByIdProvider(),
                         &customerAccountsProvider(), &returnedInvoiceIdsProvider()};
    env.fiscalYearView = [](const std::optional<FiscalYear>& chosen) { return watchFiscalYearView(chosen); };
    env.onFiscalYearsChanged = [](QObject* context, std::function<void()> onChange) {
        onFiscalYearViewChanged(context, std::move(onChange));
    };
    env.chooseDateRange = [](QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return showAppDateRangeDialog(context, std::move(from), std::move(to));
    };
    env.printInvoice = [](QWidget* context, const QString& customerName, const SalesInvoice& invoice) {
        printSalesInvoice(context, customerName, invoice, [] { return InvoicePrintRef::fromApplication(); });
    };
    env.refetchAll = [] { ::refetchAll(); };
    return env;
}

void registerSalesScreens()
{
    registerScreen(QStringLiteral("SalesHubScreen"),
                   [](const RouteMatch&) -> QWidget* { return new SalesHubScreen(applicationSalesEnvironment()); });
    // "/sales/new": the list's screen in form mode; closing the editor shows its list.
    registerScreen(QStringLiteral("SalesScreen"),
                   [](const RouteMatch&) -> QWidget* { return new SalesScreen(applicationSalesEnvironment(), true); });
}
