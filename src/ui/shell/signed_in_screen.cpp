/*
 * Guards screens and forms that need a signed-in user by asking signedIn() at the moment of use.
 */
#include "ui/shell/signed_in_screen.h"

#include "session/signed_in_session.h"
#include "ui/widgets/app_notify.h"

#include <QLabel>

ScreenBuilder signedInScreen(SignedInScreenBuilder build)
{
    // The check sits inside the lambda, so it runs at each build, not once when the screen is
    // wrapped.
    return [build = std::move(build)](const RouteMatch& match) -> QWidget* {
        if (const std::optional<SignedIn> who = signedIn())
            return build(match, *who);
        auto* page = new QLabel(QString::fromUtf8(NotSignedInError().what()));
        page->setObjectName(QStringLiteral("notSignedInPage"));
        page->setAlignment(Qt::AlignCenter);
        return page;
    };
}

std::optional<SignedIn> signedInForForm()
{
    std::optional<SignedIn> who = signedIn();
    if (!who)
        AppNotify::error(QString::fromUtf8(NotSignedInError().what()));
    return who;
}
