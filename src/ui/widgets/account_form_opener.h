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

// The party-account form as the document screens of other modules open it to create an
// account on the spot: the composition root installs it. type: the account type the form is
// fixed to, none to let the user choose. None when closed without a save or when no form is
// installed.
using AccountFormOpener = std::function<std::optional<OpenedAccountIds>(QWidget* context, const std::optional<QString>& type)>;

void installAccountFormOpener(AccountFormOpener opener);
std::optional<OpenedAccountIds> openAccountForm(QWidget* context, const std::optional<QString>& type);
