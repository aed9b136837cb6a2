#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What the party-account form reports after a save: the account and its chart account.
struct OpenedAccountIds {
    QString accountId;
    QString coaAccountId;
};

// Which account the form opens on and whose right decides: none for a new account; the
// module's add right for a new one, its edit right for an existing one.
struct AccountFormTarget {
    std::optional<QString> accountId;
    QString module = QStringLiteral("accounts.ledger");
};

// The party-account form as the screens of other modules open it to create an account on the
// spot or to edit one: the composition root installs it. type: the account type the form is
// fixed to, none to let the user choose. None when closed without a save, when refused or when
// no form is installed.
using AccountFormOpener = std::function<std::optional<OpenedAccountIds>(QWidget* context, const std::optional<QString>& type,
                                                                        const AccountFormTarget& target)>;

void installAccountFormOpener(AccountFormOpener opener);
std::optional<OpenedAccountIds> openAccountForm(QWidget* context, const std::optional<QString>& type,
                                                const AccountFormTarget& target = {});
