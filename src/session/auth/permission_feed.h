#pragma once

#include <QObject>

#include <functional>
#include <memory>

class AppDatabase;
class AuthNotifier;
class LiveQuery;
class PermissionState;

// Feeds the permission state from who is signed in: nobody signed in gives no rights, then
// loading until the user's role has been read, then that role's rights, read again whenever a
// users or roles row changes (an edit on the roles screen reaches every check at once). A user
// whose row is gone has no rights; a database that cannot be read leaves the dashboard only.
class PermissionFeed : public QObject {
    Q_OBJECT
public:
    PermissionFeed(AuthNotifier& auth, std::function<std::shared_ptr<AppDatabase>()> database, PermissionState& state,
                   QObject* parent = nullptr);
    ~PermissionFeed() override;

private:
    void follow();

    AuthNotifier& m_auth;
    std::function<std::shared_ptr<AppDatabase>()> m_database;
    PermissionState& m_state;
    std::shared_ptr<LiveQuery> m_watch;
};
