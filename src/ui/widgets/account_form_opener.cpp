/*
 * Keeps one opener for the whole program, so that screens can call the form without depending on
 * it. Installing again replaces the earlier opener.
 */
#include "ui/widgets/account_form_opener.h"

namespace {

AccountFormOpener& installedOpener()
{
    // Empty until installed, which openAccountForm() answers with none.
    static AccountFormOpener opener;
    return opener;
}

} // namespace

void installAccountFormOpener(AccountFormOpener opener)
{
    installedOpener() = std::move(opener);
}

std::optional<OpenedAccountIds> openAccountForm(QWidget* context, const std::optional<QString>& type,
                                                const AccountFormTarget& target)
{
    const AccountFormOpener& opener = installedOpener();
    if (!opener)
        return std::nullopt;
    return opener(context, type, target);
}
