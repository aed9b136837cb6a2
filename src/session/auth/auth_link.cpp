#include "session/auth/auth_link.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "session/auth/auth_notifier.h"

#include <QPointer>

std::shared_ptr<AuthNotifier> AuthLink::get() const
{
    if (!current)
        return nullptr;
    try {
        return current();
    } catch (...) {
        logDebug("Auth", QStringLiteral("no sign-in state: ") + exceptionText(std::current_exception()));
        return nullptr;
    }
}

AuthLink AuthLink::application()
{
    return AuthLink{[] { return authStateProvider().get(); }, &authStateProvider()};
}

AuthLink AuthLink::borrowed(AuthNotifier& notifier)
{
    // Aliasing constructor: shares no ownership, the caller keeps the notifier alive.
    AuthNotifier* raw = &notifier;
    return AuthLink{[raw] { return std::shared_ptr<AuthNotifier>(std::shared_ptr<void>(), raw); }, nullptr};
}

namespace {

// Lives as a child of the receiver, so neither connection outlives it.
class AuthFollower : public QObject {
public:
    AuthFollower(QObject* receiver, AuthLink link, std::function<void()> onChange)
        : QObject(receiver)
        , m_link(std::move(link))
        , m_onChange(std::move(onChange))
    {
        follow();
        if (m_link.replaced)
            connect(m_link.replaced, &StateNode::changed, this, [this] {
                follow();
                m_onChange();
            });
    }

private:
    void follow()
    {
        const std::shared_ptr<AuthNotifier> notifier = m_link.get();
        if (notifier.get() == m_followed.data() && m_followed)
            return;
        disconnect(m_connection);
        m_followed = notifier.get();
        if (notifier)
            m_connection = connect(notifier.get(), &AuthNotifier::stateChanged, this, [this] { m_onChange(); });
    }

    AuthLink m_link;
    std::function<void()> m_onChange;
    QPointer<AuthNotifier> m_followed;
    QMetaObject::Connection m_connection;
};

} // namespace

void followAuth(QObject* receiver, const AuthLink& link, std::function<void()> onChange)
{
    if (receiver && link && onChange)
        new AuthFollower(receiver, link, std::move(onChange));
}
