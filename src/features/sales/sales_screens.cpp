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
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/credit_limit_dialog.h"
#include "ui/widgets/imei_picker_dialog.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/product_form_opener.h"
#include "database/app_database.h"
#include "features/sales/additional_service_dialog.h"
#include "features/sales/sale_create_screen.h"
#include "ui/shell/screen_registry.h"
#include "print/invoice_pdf.h"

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
    // The party-account form the composition root installs; an empty type lets the user choose.
    env.newAccount = [](QWidget* context, const QString& type) -> std::optional<QString> {
        const auto saved = openAccountForm(context, type.isEmpty() ? std::nullopt : std::optional<QString>(type));
        if (!saved)
            return std::nullopt;
        return saved->accountId;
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
    return env;
}

SalesScreen::SalesScreen(SalesEnvironment environment, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), kv::t(QStringLiteral("back")));
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [onBack] {
        if (onBack)
            onBack();
    });
    bar->addWidget(back);
    bar->addStretch();
    layout->addLayout(bar);
    m_editor = new SaleCreateView(std::move(environment), std::nullopt, onBack, [onBack](const QString&) {
        if (onBack)
            onBack();
    });
    layout->addWidget(m_editor, 1);
}

void registerSalesScreens()
{
    registerScreen(QStringLiteral("SalesScreen"), [](const RouteMatch&) -> QWidget* {
        return new SalesScreen(applicationSalesEnvironment(), [] { routerProvider().go(QStringLiteral("/sales")); });
    });
}
