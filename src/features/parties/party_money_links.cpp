/*
 * Turns the links of partyMoneyLinks into a row of buttons, one for each link. Nothing is created
 * until the type is known to have links and the user to have the right, so a null result leaves no
 * stray widget behind.
 */
#include "features/parties/party_money_links.h"

#include "base/localization/translate.h"
#include "features/parties/party_money_form_state.h"
#include "platform/router/router.h"
#include "session/permission_checks.h"
#include "session/router_provider.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QPushButton>

QWidget* partyMoneyLinkPills(const PartiesEnvironment& env, const QString& accountType, const QString& accountId,
                             std::function<void(const QString& location)> navigate, QWidget* parent)
{
    // The right is read once, when the row is built; a later change of permissions does not alter
    // an existing row.
    const QList<PartyMoneyLink> links = partyMoneyLinks(accountType, accountId);
    if (links.isEmpty() || !env.permissions
        || !can(*env.permissions, PermAction::add, QString::fromLatin1(PartyMoneyFormState::ledgerModule)))
        return nullptr;
    if (!navigate)
        navigate = [](const QString& location) { routerProvider().go(location); };
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("partyMoneyLinks"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PartyMoneyLink& link : links) {
        auto* pill = new QPushButton(kv::t(link.titleKey), box);
        // The key keeps the names distinct: "payVendor" becomes "payVendorPill".
        pill->setObjectName(link.titleKey + QStringLiteral("Pill"));
        pill->setCursor(Qt::PointingHandCursor);
        pill->setStyleSheet(
            themedSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid @accent; color: @accent; border-radius: 10px; "
                                       "padding: 5px 14px; font-weight: 600; }")));
        // Both captures are copies, because the list and the navigate parameter are gone by the
        // time of a click.
        QObject::connect(pill, &QPushButton::clicked, pill, [navigate, location = link.location] { navigate(location); });
        layout->addWidget(pill);
    }
    layout->addStretch();
    return box;
}
