/*
 * Connects the shareholder screens to the running application. One function fills an environment
 * with callbacks for the database, permissions, clock, dialogs, printing and account pages; the
 * other registers two screen builders by name. A builder makes a fresh environment from the
 * signed-in user when its screen is built, so registration itself creates no widget. The callbacks
 * run later, when a screen calls them, and therefore carry copies of what they need.
 */
#include "features/shareholders/shareholders_screens.h"

#include "base/localization/translate.h"
#include "domain/reports/report_model.h"
#include "features/shareholders/other_income_tab.h"
#include "features/shareholders/shareholders_hub_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/state/permission_guard.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/account_form_opener.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/report_print_preview.h"

#include <QMessageBox>
#include <QPushButton>
#include "ui/widgets/shareholder_print_preview.h"
#include "ui/widgets/owned_dialog.h"

ShareholdersEnvironment applicationShareholdersEnvironment(const SignedIn& who)
{
    ShareholdersEnvironment env(who);
    // The provider is asked on each call, not once when the screen is built.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.clock = [] { return QDateTime::currentDateTime(); };
    // The capture copies the permissions pointer at this point, so env.permissions must be set
    // before this line; with a null pointer the inner check refuses every action. A reference to
    // env would dangle once this function returns.
    env.confirmDelete = [rights = env.permissions](QWidget* parent, const QString& message, const QString& title,
                                                   const QString& module) {
        return confirmDeleteAction(parent, message, title, [rights, module](const QString&, char action) {
            return rights && guardPermission(*rights, permActionOfLetter(action), module);
        });
    };
    env.printEntry = [who](QWidget* context, const QString& entryId, const QString& accountName) {
        openShareholderVoucherPreview(context, dbProvider().get(), who.tenantId(), entryId, accountName);
    };
    // Anything but Yes counts as a refusal, a closed box included, and No is the default so that a
    // stray Enter confirms nothing.
    env.confirm = [](QWidget* parent, const QString& title, const QString& message) {
        OwnedDialog<QMessageBox> box(QMessageBox::Question, title, message, QMessageBox::Yes | QMessageBox::No, parent);
        box->button(QMessageBox::Yes)->setText(kv::t(QStringLiteral("yes")));
        box->button(QMessageBox::No)->setText(kv::t(QStringLiteral("no")));
        box->setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    env.printStatement = [who](QWidget* context, const QString& accountId, const QString& accountName) {
        openShareholderStatementPreview(context, dbProvider().get(), who.tenantId(), accountId, accountName);
    };
    env.accountForm = [](QWidget* context, const std::optional<QString>& accountId, const QString& module) {
        return openAccountForm(context, QStringLiteral("shareholder"), AccountFormTarget{accountId, module}).has_value();
    };
    // The close callback travels inside a QVariant, so the page has to take it out as exactly
    // std::function<void()>.
    env.accountPage = [](const QString& type, const QString& accountId, std::function<void()> close) -> QWidget* {
        RouteMatch match;
        match.screen = QStringLiteral("AccountDetailScreen");
        // The page's back button runs "close".
        match.arguments = {{QStringLiteral("entityType"), type},
                           {QStringLiteral("id"), accountId},
                           {QStringLiteral("module"), QStringLiteral("shareholders.list")},
                           {QStringLiteral("close"), QVariant::fromValue(std::move(close))}};
        return buildScreen(match);
    };
    env.printReport = [who](QWidget* context, const ReportModel& model, const QString& fileName, const QString& title) {
        // A std::exception from getting the database or from printing ends as an error notice here
        // and does not leave the callback.
        try {
            // Kept in a local because the print environment receives only the raw pointer; this
            // share holds the database alive until printReportTab returns.
            const std::shared_ptr<AppDatabase> db = dbProvider().get();
            printReportTab(context, model, {}, ReportCurrencyView::fallback(), fileName, title,
                           PrintPreviewEnvironment{db.get(), localePod().get(), who.tenantId()});
        } catch (const std::exception& error) {
            AppNotify::error(kv::t(QStringLiteral("error")), AppNotify::withoutExceptionPrefix(QString::fromUtf8(error.what())));
        }
    };
    return env;
}

void registerShareholdersScreens()
{
    registerScreen(QStringLiteral("ShareholdersHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ShareholdersHubScreen(applicationShareholdersEnvironment(who));
                   }));
    // The sales hub's "otherIncome" tab builds it by this name.
    registerScreen(QStringLiteral("OtherIncomeTab"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new OtherIncomeTab(applicationShareholdersEnvironment(who));
                   }));
}
