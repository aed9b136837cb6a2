#include "features/parties/parties_screens.h"

#include "database/app_database.h"
#include "database/sync_queue.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_groups_screen.h"
#include "features/parties/accounts_ledger_screen.h"
#include "features/parties/new_account_dialog.h"
#include "features/parties/party_payment_screen.h"
#include "features/parties/party_refund_screen.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"

PartiesEnvironment applicationPartiesEnvironment()
{
    PartiesEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.tenantId = [] { return tenantIdProvider().get(); };
    env.userId = [] { return signedInUserId(); };
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.languageCode = [] { return localePod().get(); };
    env.activeLanguages = []() -> std::optional<QList<Language>> {
        try {
            const auto db = dbProvider().get();
            if (!db)
                return std::nullopt;
            return readActiveLanguages(*db);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    return env;
}

std::optional<OpenedAccountIds> openNewAccountForm(QWidget* context, const std::optional<QString>& type)
{
    const auto saved = showNewAccountDialog(context, applicationPartiesEnvironment(), type);
    if (!saved)
        return std::nullopt;
    return OpenedAccountIds{saved->accountId, saved->coaAccountId};
}

void registerPartiesScreens()
{
    registerScreen(QStringLiteral("AccountsHubScreen"),
                   [](const RouteMatch&) -> QWidget* { return new AccountsHubScreen(applicationPartiesEnvironment()); });
    // Opened by name with the account's type and id as arguments (the shareholders list).
    registerScreen(QStringLiteral("AccountDetailScreen"), [](const RouteMatch& match) -> QWidget* {
        const QString module = match.arguments.value(QStringLiteral("module"), QStringLiteral("accounts.ledger")).toString();
        return new AccountDetailScreen(applicationPartiesEnvironment(), match.arguments.value(QStringLiteral("entityType")).toString(),
                                       match.arguments.value(QStringLiteral("id")).toString(), module);
    });
    registerScreen(QStringLiteral("AccountGroupsScreen"),
                   [](const RouteMatch&) -> QWidget* { return new AccountGroupsScreen(applicationPartiesEnvironment()); });
    const auto accountId = [](const RouteMatch& match) { return match.arguments.value(QStringLiteral("accountId")).toString(); };
    registerScreen(QStringLiteral("CustomerPaymentScreen"), [accountId](const RouteMatch& match) -> QWidget* {
        return new CustomerPaymentScreen(applicationPartiesEnvironment(), accountId(match));
    });
    registerScreen(QStringLiteral("VendorPaymentScreen"), [accountId](const RouteMatch& match) -> QWidget* {
        return new VendorPaymentScreen(applicationPartiesEnvironment(), accountId(match));
    });
    registerScreen(QStringLiteral("CustomerRefundScreen"), [accountId](const RouteMatch& match) -> QWidget* {
        return new CustomerRefundScreen(applicationPartiesEnvironment(), accountId(match));
    });
    registerScreen(QStringLiteral("VendorRefundScreen"), [accountId](const RouteMatch& match) -> QWidget* {
        return new VendorRefundScreen(applicationPartiesEnvironment(), accountId(match));
    });
}
