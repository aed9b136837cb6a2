#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class PermissionState;
class QStackedLayout;

// Stands in front of a page: shows it when the user may view one of the route's modules,
// nothing while the rights load, and the no-access view otherwise. Follows the rights as
// they change.
class RouteAccessGate : public QWidget {
    Q_OBJECT
public:
    RouteAccessGate(const QString& path, QWidget* page, PermissionState& permissions, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    bool showsPage() const;
    bool showsNoAccess() const;

signals:
    void dashboardRequested();

private:
    void decide();

    QString m_path;
    QPointer<QWidget> m_page;
    PermissionState& m_permissions;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_waiting = nullptr;
    QWidget* m_noAccess = nullptr;
    QWidget* m_dashboardButton = nullptr;
};
