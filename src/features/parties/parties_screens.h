#pragma once

#include "features/parties/account_detail_screen.h"
#include "features/parties/parties_environment.h"
#include "ui/widgets/account_form_opener.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

// The open business's objects for the party-account screens, as the signed-in user.
PartiesEnvironment applicationPartiesEnvironment(const SignedIn& who);

// The account page opened by name ("AccountDetailScreen") takes its back button's action as the
// argument "close", a std::function<void()>: the opener knows where back leads.
inline const QString kAccountPageCloseArgument = QStringLiteral("close");
AccountDetailScreen::Hooks accountPageHooks(const QVariantMap& arguments);

// Registers the screens of the party accounts with the router's screen registry.
void registerPartiesScreens();

// The party-account form for a new account of the type (none: the user chooses), on the open
// business; what the form's onSaved reported.
std::optional<OpenedAccountIds> openNewAccountForm(QWidget* context, const std::optional<QString>& type,
                                                   const AccountFormTarget& target);
