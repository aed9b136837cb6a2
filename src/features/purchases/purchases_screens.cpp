/*
 * Connects the purchase screens to the running application. applicationPurchasesEnvironment fills
 * an environment with functions for previews, dates, barcodes, deletion and printing, so the
 * screens reach these services through it. registerPurchasesScreens stores a factory under each
 * screen name; when a factory runs, it builds a new environment for the signed-in user and hands
 * it to the new screen.
 */
#include "features/purchases/purchases_screens.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_print.h"
#include "features/purchases/purchase_returns_screen.h"
#include "features/purchases/purchases_hub_screen.h"
#include "features/purchases/purchases_screen.h"
#include "print/invoice_pdf.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "session/fiscal_year_view.h"
#include "session/sales_register_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/barcode_scan_sheet.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/document_environment.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/product_form_opener.h"
#include "ui/widgets/owned_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {
namespace purchases_screens {

// Asks for a day in a modal calendar and gives nothing when the dialog is cancelled or closed.
std::optional<QDate> pickDay(QWidget* context, const QDate& initial, const QDate& first, const QDate& last)
{
    OwnedDialog<QDialog> dialog(context);
    dialog->setWindowTitle(kv::t(QStringLiteral("expiry")));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* calendar = new QCalendarWidget;
    // The range comes before the selected day, so that an initial day outside it is moved to the
    // nearer end: with a range from the 10th to the 20th, the 5th becomes the 10th.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    // Activating a day, by double click or the Return key, accepts the dialog without the OK
    // button.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog.get(), &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The calendar belongs to the dialog, which lives until this function returns, so it can still
    // be read here.
    return calendar->selectedDate();
}

} // namespace purchases_screens
} // namespace

PurchasesEnvironment applicationPurchasesEnvironment(const SignedIn& who)
{
    using namespace purchases_screens;
    PurchasesEnvironment env(who);
    // Runs before the assignments below, so a field set in both places keeps the value given here.
    setApplicationDocumentServices(env);
    env.useExpiryChanged = &useExpiryProvider();
    // The tenant is copied into the function, because who is only a reference and the function
    // outlives this call. The database and the language are read anew for each preview.
    env.openPreview = [tenant = who.tenantId()](QWidget* context, const PurchasePreviewRequest& request) {
        const auto db = dbProvider().get();
        PrintPreviewOptions options;
        // An empty list of formats in the request leaves the default formats of the options in
        // place.
        if (!request.pageFormats.empty())
            options.pageFormats = request.pageFormats;
        // The style comes from the context widget; without one the preview gets an empty icon.
        const QIcon icon = context ? context->style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon();
        showPrintPreviewDialog(request.build, context, icon, request.fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, request.shareText, request.title,
                               options);
    };
    env.pickDate = [](QWidget* context, const QDate& initial, const QDate& first, const QDate& last) {
        return pickDay(context, initial, first, last);
    };
    env.scanBarcode = [](QWidget* context) { return BarcodeScanSheet::scan(context); };

    env.userNamesChanged = &userNameByIdProvider();
    env.confirmDelete = [](QWidget* context, const QString& title, const QString& message, const PermissionTest& guard) {
        // The two texts change places here: confirmDeleteAction takes the message before the
        // title.
        return confirmDeleteAction(context, message, title, guard);
    };
    env.printInvoice = [](QWidget* context, const PurchaseInvoice& invoice, const QString& vendorName) {
        printPurchaseInvoice(
            context, invoice, [] { return InvoicePrintRef::fromApplication(); }, vendorName);
    };
    return env;
}

void registerPurchasesScreens()
{
    registerScreen(QStringLiteral("PurchasesHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new PurchasesHubScreen(applicationPurchasesEnvironment(who));
                   }));
    registerScreen(QStringLiteral("PurchaseReturnsScreen"),
                   signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // The returns screen has an environment of its own, built by another
                       // function than that of the other two screens.
                       return new PurchaseReturnsScreen(applicationReturnsEnvironment(who));
                   }));
    // "/purchases/new": the list in form mode; "/purchases/" and an id: the list with that
    // purchase's panel open after the first read.
    registerScreen(QStringLiteral("PurchasesScreen"),
                   signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       // A route without these arguments gives false and an empty id, which opens
                       // the plain list. The empty id is turned into no id, so the screen never
                       // gets an empty one to look for.
                       const bool form = match.arguments.value(QStringLiteral("newPurchase")).toBool();
                       const QString id = match.arguments.value(QStringLiteral("purchaseId")).toString();
                       return new PurchasesScreen(applicationPurchasesEnvironment(who), form,
                                                  id.isEmpty() ? std::nullopt : std::optional<QString>(id));
                   }));
}
