/*
 * Connects the party-account screens and the account form to the running application.
 * applicationPartiesEnvironment() gathers the database, permissions, sync, clock and languages for
 * the signed-in user, and each screen or dialog opened here receives an environment built that
 * way. Screens are created by builders registered under a name, while openNewAccountForm() shows
 * the dialog directly after its own checks. registerPartiesScreens() has to run before a route
 * asks for one of these names.
 */
#include "features/parties/parties_screens.h"

#include "database/app_database.h"
#include "database/sync_push.h"
#include "features/parties/account_detail_screen.h"
#include "features/parties/account_groups_screen.h"
#include "features/parties/accounts_ledger_screen.h"
#include "features/parties/new_account_dialog.h"
#include "features/parties/party_payment_screen.h"
#include "features/parties/party_refund_screen.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/permission_checks.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"

PartiesEnvironment applicationPartiesEnvironment(const SignedIn& who)
{
    PartiesEnvironment env(who);
    // Looked up on each call and not captured once, so an environment that lives on follows a
    // change of database. The language code below works the same way.
    env.database = [] { return dbProvider().get(); };
    // A pointer to the application's permission state, not a copy: later changes are seen through
    // it, and it has to outlive the environment.
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.languageCode = [] { return localePod().get(); };
    // An empty optional means the languages could not be read, through a missing database or a
    // failed read. An empty list would mean the read worked and found none.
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

// Not signed in, refused, account not found and cancelled all come back as an empty optional, so
// the caller cannot tell them apart.
std::optional<OpenedAccountIds> openNewAccountForm(QWidget* context, const std::optional<QString>& type,
                                                   const AccountFormTarget& target)
{
    const std::optional<SignedIn> who = signedInForForm();
    if (!who)
        return std::nullopt;
    const PartiesEnvironment env = applicationPartiesEnvironment(*who);
    // A quick add from a document screen creates a party account: the ledger's add right
    // decides, unless the caller names the module whose list it is (the shareholders list).
    const PermAction action = target.accountId ? PermAction::edit : PermAction::add;
    // Checked before the account is read. A missing permission state counts as a refusal.
    if (!env.permissions || !guardPermission(*env.permissions, action, target.module))
        return std::nullopt;
    std::optional<Account> existing;
    if (target.accountId) {
        const std::shared_ptr<AppDatabase> db = env.openDatabase();
        // The id alone is not enough: the tenant and the deleted flag are part of the condition,
        // so another tenant's account or a deleted one is not found.
        if (db)
            existing = db->accounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                      .args = {*target.accountId, who->tenantId()}});
        // Has to stop here, because an empty existing account would open the dialog in create mode
        // although an edit was asked for.
        if (!existing)
            return std::nullopt;
    }
    const auto saved = showNewAccountDialog(context, env, type, existing);
    if (!saved)
        return std::nullopt;
    return OpenedAccountIds{saved->accountId, saved->coaAccountId};
}

namespace {
namespace parties_screens {

// A party-account screen over the signed-in user's business.
template <typename Screen>
ScreenBuilder partiesScreen()
{
    // The builder makes a new screen with a new environment each time it is called, for the user
    // it is given. The widget has no parent yet, so it is the receiver's to place.
    return signedInScreen(
        [](const RouteMatch&, const SignedIn& who) -> QWidget* { return new Screen(applicationPartiesEnvironment(who)); });
}

// A payment or refund screen of the account the route names.
template <typename Screen>
ScreenBuilder accountMoneyScreen()
{
    return signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
        // A route without "accountId" gives the screen an empty id, as a missing QVariant converts
        // to an empty string.
        return new Screen(applicationPartiesEnvironment(who), match.arguments.value(QStringLiteral("accountId")).toString());
    });
}

} // namespace parties_screens
} // namespace

AccountDetailScreen::Hooks accountPageHooks(const QVariantMap& arguments)
{
    AccountDetailScreen::Hooks hooks;
    const QVariant close = arguments.value(kAccountPageCloseArgument);
    // When the argument is absent or holds something that cannot become this function type,
    // hooks.close keeps its default. An opener should therefore store a std::function<void()> in
    // the variant, not a bare lambda.
    if (close.canConvert<std::function<void()>>())
        hooks.close = close.value<std::function<void()>>();
    return hooks;
}

// The names are plain strings that callers repeat when they open a screen, so renaming one here
// means changing its openers too.
void registerPartiesScreens()
{
    using namespace parties_screens;
    registerScreen(QStringLiteral("AccountsHubScreen"), partiesScreen<AccountsHubScreen>());
    // Opened by name with the account's type and id as arguments (the shareholders list).
    registerScreen(
        QStringLiteral("AccountDetailScreen"), signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
            // The module falls back to the ledger only when the argument is absent; an opener such
            // as the shareholders list can pass its own.
            const QString module = match.arguments.value(QStringLiteral("module"), QStringLiteral("accounts.ledger")).toString();
            return new AccountDetailScreen(applicationPartiesEnvironment(who),
                                           match.arguments.value(QStringLiteral("entityType")).toString(),
                                           match.arguments.value(QStringLiteral("id")).toString(), module,
                                           accountPageHooks(match.arguments));
        }));
    registerScreen(QStringLiteral("AccountGroupsScreen"), partiesScreen<AccountGroupsScreen>());
    registerScreen(QStringLiteral("CustomerPaymentScreen"), accountMoneyScreen<CustomerPaymentScreen>());
    registerScreen(QStringLiteral("VendorPaymentScreen"), accountMoneyScreen<VendorPaymentScreen>());
    registerScreen(QStringLiteral("CustomerRefundScreen"), accountMoneyScreen<CustomerRefundScreen>());
    registerScreen(QStringLiteral("VendorRefundScreen"), accountMoneyScreen<VendorRefundScreen>());
}
