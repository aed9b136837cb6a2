#include "features/purchases/purchases_screens.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "features/purchases/purchase_create_view.h"
#include "platform/router/router.h"
#include "print/invoice_pdf.h"
#include "session/app_state.h"
#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "session/feature_flags_provider.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/barcode_scan_sheet.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/product_form_opener.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

std::optional<QString> signedInTenant()
{
    const auto notifier = AuthLink::application().get();
    return notifier ? notifier->state().tenantId : std::nullopt;
}

std::optional<QDate> pickDay(QWidget* context, const QDate& initial, const QDate& first, const QDate& last)
{
    QDialog dialog(context);
    dialog.setWindowTitle(kv::t(QStringLiteral("expiry")));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget;
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

} // namespace

PurchasesEnvironment applicationPurchasesEnvironment()
{
    PurchasesEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.tenantId = [] { return signedInTenant(); };
    env.userId = [] {
        const auto notifier = AuthLink::application().get();
        return notifier ? notifier->state().userId : std::nullopt;
    };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.showTax = [] { return showTaxProvider().get(); };
    env.useBatch = [] { return useBatchProvider().get(); };
    env.useExpiry = [] { return useExpiryProvider().get(); };
    env.showTaxChanged = &showTaxProvider();
    env.useBatchChanged = &useBatchProvider();
    env.useExpiryChanged = &useExpiryProvider();
    env.printRef = [] { return InvoicePrintRef::fromApplication(); };
    env.openPreview = [](QWidget* context, const PurchasePreviewRequest& request) {
        const auto db = dbProvider().get();
        PrintPreviewOptions options;
        if (!request.pageFormats.empty())
            options.pageFormats = request.pageFormats;
        const QIcon icon = context ? context->style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
        showPrintPreviewDialog(request.build, context, icon, request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), signedInTenant().value_or(QString())},
                               request.shareText, request.title, options);
    };
    // The party-account form comes with its own work; until then the link says so.
    env.newAccount = [](QWidget*, const QString&) -> std::optional<QString> {
        AppNotify::info(kv::t(QStringLiteral("formNotAvailableYet")));
        return std::nullopt;
    };
    env.newProduct = [](QWidget* context, const QString& initialName, bool focusPurchasePrice) {
        return openProductForm(context, initialName, focusPurchasePrice);
    };
    env.pickDate = [](QWidget* context, const QDate& initial, const QDate& first, const QDate& last) {
        return pickDay(context, initial, first, last);
    };
    env.scanBarcode = [](QWidget* context) { return BarcodeScanSheet::scan(context); };
    return env;
}

PurchasesScreen::PurchasesScreen(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing,
                                 std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("purchasesScreen"));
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
    m_editor = new PurchaseCreateView(std::move(environment), std::move(existing), onBack, [onBack](const QString&) {
        if (onBack)
            onBack();
    });
    layout->addWidget(m_editor, 1);
}

void registerPurchasesScreens()
{
    registerScreen(QStringLiteral("PurchasesScreen"), [](const RouteMatch& match) -> QWidget* {
        PurchasesEnvironment env = applicationPurchasesEnvironment();
        // A saved purchase's id opens it for editing, when it is the signed-in tenant's.
        std::optional<PurchaseInvoice> existing;
        const QString id = match.arguments.value(QStringLiteral("purchaseId")).toString();
        if (!id.isEmpty()) {
            try {
                existing = env.database()->purchaseInvoices().selectOne(
                    Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, env.tenant()}});
            } catch (const std::exception&) {
                // Without an open business the editor opens empty and says so when it saves.
            }
        }
        return new PurchasesScreen(std::move(env), std::move(existing), [] { routerProvider().go(QStringLiteral("/purchases")); });
    });
}
