#pragma once

#include "database/sync_push.h"
#include "print/invoice_pdf.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "session/fiscal_year_view.h"
#include "session/sales_register_state.h"
#include "session/signed_in_session.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/product_form_opener.h"

#include <QDateTime>

// What the application gives every invoice module's environment alike (the sales and the
// purchases one): the open database, the rights, the push, the clock, the tax and batch
// settings, the print reference, the quick account and product forms, the fiscal years, the
// range dialog and the users' names. Each module adds its own after.
template <typename Environment>
void setApplicationDocumentServices(Environment& env)
{
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.showTax = [] { return showTaxProvider().get(); };
    env.showTaxChanged = &showTaxProvider();
    env.useBatch = [] { return useBatchProvider().get(); };
    env.useExpiry = [] { return useExpiryProvider().get(); };
    env.useBatchChanged = &useBatchProvider();
    env.printRef = [] { return InvoicePrintRef::fromApplication(); };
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
    env.fiscalYearView = [](const std::optional<FiscalYear>& chosen) { return watchFiscalYearView(chosen); };
    env.onFiscalYearsChanged
        = [](QObject* context, std::function<void()> onChange) { onFiscalYearViewChanged(context, std::move(onChange)); };
    env.chooseDateRange = [](QWidget* context, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return showAppDateRangeDialog(context, std::move(from), std::move(to));
    };
    env.userNames = [] { return userNameByIdProvider().get(); };
}
