/*
 * Stacks three views, an empty one, the no-access one and the page, and shows one at a time.
 * decide asks routeGate about the path and switches the stack; it runs once at the end of
 * construction and again whenever the permissions change. The page is built beforehand and stays
 * in the stack while hidden.
 */
#include "ui/shell/route_access_gate.h"

#include "base/localization/translate.h"
#include "session/permission_checks.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

RouteAccessGate::RouteAccessGate(const QString& path, QWidget* page, PermissionState& permissions, QWidget* parent)
    : QWidget(parent)
    , m_path(path)
    , m_page(page)
    , m_permissions(permissions)
{
    m_stack = new QStackedLayout(this);
    m_waiting = new QWidget(this);
    m_noAccess = new QWidget(this);
    m_noAccess->setObjectName(QStringLiteral("noAccessView"));
    auto* layout = new QVBoxLayout(m_noAccess);
    layout->addStretch(1);
    auto* title = new QLabel(kv::t(QStringLiteral("noPermissionTitle"), QStringLiteral("No permission")), m_noAccess);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto* message
        = new QLabel(kv::t(QStringLiteral("noPermissionView"),
                           QStringLiteral("Your role can't open this page. Ask an admin to give your role Read on it.")),
                     m_noAccess);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto* toDashboard = new QPushButton(kv::t(QStringLiteral("dashboard"), QStringLiteral("Dashboard")), m_noAccess);
    m_dashboardButton = toDashboard;
    connect(toDashboard, &QPushButton::clicked, this, &RouteAccessGate::dashboardRequested);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(toDashboard, 0, Qt::AlignCenter);
    layout->addStretch(2);
    // The first widget added to a stacked layout becomes the current one, so the blank view shows
    // until decide picks another.
    m_stack->addWidget(m_waiting);
    m_stack->addWidget(m_noAccess);
    if (m_page)
        m_stack->addWidget(m_page);
    connect(&m_permissions, &PermissionState::changed, this, &RouteAccessGate::decide);
    decide();
}

bool RouteAccessGate::showsPage() const
{
    // The QPointer turns null once the page is destroyed, and the answer is then false.
    return m_page && m_stack->currentWidget() == m_page;
}

bool RouteAccessGate::showsNoAccess() const
{
    return m_stack->currentWidget() == m_noAccess;
}

void RouteAccessGate::decide()
{
    const RouteGateDecision decision = routeGate(m_permissions, m_path);
    switch (decision.outcome) {
    case RouteGateDecision::Outcome::showPage:
        // Without a page the stack stays on the view it had.
        if (m_page)
            m_stack->setCurrentWidget(m_page);
        break;
    case RouteGateDecision::Outcome::waitForRights:
        m_stack->setCurrentWidget(m_waiting);
        break;
    case RouteGateDecision::Outcome::noAccess:
        // Set on every refusal, as a change of rights can also give or take away the dashboard.
        m_dashboardButton->setVisible(decision.canOpenDashboard);
        m_stack->setCurrentWidget(m_noAccess);
        break;
    }
}
